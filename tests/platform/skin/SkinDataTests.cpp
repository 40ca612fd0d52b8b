/*
 * Checks how a skin loads compressed text held by a stored skin, and how resource strings answer
 * per key with a fallback supplied by the caller. Handing over the same stored skin again makes
 * the skin read its data anew, so a damaged block must also wipe the text loaded before it. The
 * components belong to a local owner, which frees them.
 */
#include "platform/skin/SkinData.h"
#include "platform/skin/SkinResourceStrings.h"
#include "platform/skin/StoredSkin.h"
#include "platform/vcl/Graphics.h"

#include <gtest/gtest.h>

TEST(SkinData, LoadsTheStoredSkinAndRejectsDamagedData)
{
    TComponent owner(nullptr);
    auto* stored = new TStoredSkin(&owner);
    auto* skin = new TspSkinData(&owner);
    stored->SetFileName("skin.ini");
    const std::string text = "[version]\nname=Default\n";
    stored->SetCompressedData(TStoredSkin::Compress(text));
    skin->SetStoredSkin(stored);
    EXPECT_TRUE(skin->Loaded());
    EXPECT_EQ(skin->SkinText(), text);

    // The length 11 is given because the data begins with zero bytes, where a plain C string would
    // end.
    for (std::string damaged : {std::string(), std::string("\x00\x00\x00\x10garbage", 11), std::string("ab")}) {
        stored->SetCompressedData(damaged);
        skin->SetStoredSkin(stored);
        EXPECT_FALSE(skin->Loaded()) << damaged.size();
        EXPECT_EQ(skin->SkinText(), "");
    }
    std::string truncated = TStoredSkin::Compress(std::string(1000, 'x'));
    // The block starts out valid and lacks only its last three bytes, so the early end has to be
    // noticed and the part already unpacked refused.
    truncated.resize(truncated.size() - 3);
    stored->SetCompressedData(truncated);
    skin->SetStoredSkin(stored);
    EXPECT_FALSE(skin->Loaded());
}

TEST(SkinData, ResourceStringsCarryACharacterSetAndFallBackToEnglish)
{
    TComponent owner(nullptr);
    auto* skin = new TspSkinData(&owner);
    auto* strings = new TSkinResourceStrings(&owner);
    EXPECT_EQ(skin->ResourceStrings(), nullptr);
    EXPECT_EQ(strings->CharSet(), DEFAULT_CHARSET);
    skin->SetResourceStrings(strings);
    strings->SetCharSet(SHIFTJIS_CHARSET);
    strings->SetText("MI_CLOSECAPTION", "閉じる");
    EXPECT_EQ(skin->ResourceStrings()->CharSet(), 128);
    EXPECT_EQ(skin->ResourceStrings()->Text("MI_CLOSECAPTION", "Close"), "閉じる");
    EXPECT_EQ(skin->ResourceStrings()->Text("MI_MINCAPTION", "Minimize"), "Minimize");
}
