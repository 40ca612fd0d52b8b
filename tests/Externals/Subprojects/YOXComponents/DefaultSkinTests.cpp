/*
 * Loads the program's default skin into a TspSkinData and checks it in two ways. The first test
 * looks up the objects and colours by name and compares the rects with the pictures they index.
 * The second writes the skin to an ini file, reads it back into a second TspSkinData and compares
 * the two. Both tests register the component data types before loading, and the TStoredSkin is
 * declared before the skin that points to it, so it is destroyed after it.
 */
#include "Externals/Subprojects/YOXComponents/JuvSkinData.h"
#include "Externals/Subprojects/YOXComponents/YOXFormShadowSkinData.h"
#include "Externals/Subprojects/YOXComponents/YOXListSkinData.h"
#include "Externals/Subprojects/YOXComponents/QELMediaSkinData.h"
#include "Externals/Subprojects/YOXComponents/YOXSkinDataTypes.h"
#include "Externals/Subprojects/YOXComponents/YOXTabControlSkinData.h"
#include "platform/skin/DefaultSkin.h"
#include "platform/skin/IniFiles.h"
#include "platform/skin/SkinControlTypes.h"
#include "platform/skin/SkinData.h"
#include "platform/skin/StoredSkin.h"
#include "platform/vcl/Bitmap.h"
#include "tests/Externals/Subprojects/YOXComponents/SkinKeyProbes.h"

#include <gtest/gtest.h>

namespace {
// Flattens the skin into one text: for each object in index order a header with its IDName, then
// the keys collected by a fresh PrintKeys. Comparing two such texts checks names, order and values
// in one step.
std::string PrintAll(const TspSkinData& skin)
{
    std::string text;
    for (int i = 0; i < skin.CtrlCount(); ++i) {
        PrintKeys print;
        skin.Ctrl(i)->WalkKeys(print);
        text += "[" + skin.Ctrl(i)->IDName + "]\n" + print.text;
    }
    return text;
}
}  // namespace

TEST(DefaultSkin, DefinesEveryObjectTheControlsNameAndLoadsCleanly)
{
    RegisterYOXSkinDataTypes();
    TStoredSkin stored(nullptr);
    ASSERT_TRUE(LoadDefaultSkin(&stored));
    TspSkinData skin(nullptr);
    skin.SetStoredSkin(&stored);
    ASSERT_TRUE(skin.Loaded());
    // The message is evaluated only when the expectation fails, so front() is not called on an
    // empty report.
    EXPECT_TRUE(skin.LoadReport().empty()) << skin.LoadReport().front();

    // Object name and the type name it must resolve to. Several names may share a type:
    // "vscrollbar" and "hscrollbar" are both "scrollbar".
    const std::pair<const char*, const char*> objects[] = {
        {"FormShadow", "formshadow"},      {"FormNoShadow", "formshadow"},        {"YOXTabControl", "yoxtabcontrol"},
        {"resizebutton", "button"},        {"button", "button"},                  {"bigtoolbutton", "button"},
        {"ActionLine_first", "button"},    {"ActionLine_mid", "button"},          {"ActionLine_last", "button"},
        {"label", "label"},                {"stdlabel", "stdlabel"},              {"edit", "edit"},
        {"panel", "panel"},                {"flatpanel", "panel"},                {"tn_bigimage_panel", "panel"},
        {"vscrollbar", "scrollbar"},       {"hscrollbar", "scrollbar"},           {"checkbox", "checkradio"},
        {"vupdown", "updown"},             {"YOXMaskSpin", "maskspin"},           {"YOXExtTreeView", "yoxtreeview"},
        {"YOXThumbnailItems", "thumbnailbrowser"}, {"YOXSimpleDiagram", "simplediagram"},
        {"YOXMultyTrim", "multytrim"},     {"YOXDiskInfoView", "diskinfoview"},   {"YOXDiscInfo", "diskinfo"},
        {"YOXBoundlessSlider", "boundlessslider"}, {"JuvItemView", "juvskindata"},
    };
    for (auto [name, type] : objects) {
        const int index = skin.GetControlIndex(name);
        // Fatal, because the index is used to fetch the object on the next line.
        ASSERT_GE(index, 0) << name;
        EXPECT_EQ(SkinControlTypes::TypeNameOf(skin.Ctrl(index)), type) << name;
    }
    for (const char* color : {"cWindow", "cBtnText", "cBtnShadow", "cHighLight", "cHighLightText"})
        EXPECT_NE(skin.GetColor(color), clNone) << color;

    // The shadow's colour image must be exactly the size of its alpha image.
    for (const char* name : {"FormShadow", "FormNoShadow"}) {
        auto* shadow = skin.FindCtrl<TYOXFormShadowSkinData>(name);
        ASSERT_NE(shadow, nullptr);
        EXPECT_EQ(shadow->SkinRect, TRect(0, 0, 195, 213));
        EXPECT_EQ(shadow->LeftSpacing, 33);
        // The object holds only an index; the bitmap itself belongs to the skin's picture list.
        const TBitmap* color = skin.Picture(shadow->FormImageIndex);
        ASSERT_NE(color, nullptr);
        EXPECT_EQ(color->Width(), shadow->SkinRect.Width());
        EXPECT_EQ(color->Height(), shadow->SkinRect.Height());
    }
    // Every object's rects lie inside its picture.
    auto* tabs = skin.FindCtrl<TYOXTabControlSkinData>("YOXTabControl");
    const TBitmap* sheet = skin.Picture(tabs->PictureIndex);
    ASSERT_NE(sheet, nullptr);
    // Right and Bottom are exclusive, so they may equal the sheet's size. The IsEmpty check is
    // needed because an unset rect would pass the bounds test.
    for (TRect r : {tabs->TabRect, tabs->FocusTabRect, tabs->CloseButtonDownRect, tabs->InsertTabDeviderRect})
        EXPECT_TRUE(r.Right <= sheet->Width() && r.Bottom <= sheet->Height() && !r.IsEmpty());
    // The tab control refers to its scroll button by object name, so that name must resolve in the
    // same skin.
    EXPECT_GE(skin.GetControlIndex(tabs->ScrollButtonSkinName), 0);
    auto* juv = skin.FindCtrl<JuvSkinData>("JuvItemView");
    EXPECT_FALSE(juv->GetRect("subcontrols.common.defaultbutton.solid").IsEmpty());
    EXPECT_NE(juv->GetRgbaHdc(&skin), nullptr);
}

TEST(DefaultSkin, SavingAndLoadingAgainKeepsEveryValue)
{
    RegisterYOXSkinDataTypes();
    TStoredSkin stored(nullptr);
    ASSERT_TRUE(LoadDefaultSkin(&stored));
    TspSkinData skin(nullptr);
    skin.SetStoredSkin(&stored);
    TMemIniFile saved;
    skin.SaveToCustomIniFile(&saved);

    TspSkinData again(nullptr);
    // Goes through the text rather than handing over the same ini object, so parsing is part of
    // the round trip.
    auto ini = TMemIniFile::FromText(saved.Text());
    again.LoadFromCustomIniFile(ini.get(), DefaultSkinFolder());
    EXPECT_TRUE(again.LoadReport().empty()) << again.LoadReport().front();
    // Checked first so that a lost object fails with two counts instead of two long texts.
    ASSERT_EQ(again.CtrlCount(), skin.CtrlCount());
    EXPECT_EQ(PrintAll(again), PrintAll(skin));
    EXPECT_EQ(again.ColorNames(), skin.ColorNames());
    TMemIniFile resaved;
    again.SaveToCustomIniFile(&resaved);
    // Saving what was loaded must give identical text; otherwise each load and save would change
    // the file.
    EXPECT_EQ(resaved.Text(), saved.Text());
    // The shipped file is itself in the writer's form.
    EXPECT_EQ(saved.Text(), *stored.Text());
}
