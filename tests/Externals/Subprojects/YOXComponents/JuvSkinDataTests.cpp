/*
 * Checks how a skin section keeps named pairs of rectangles and how it makes a bitmap with alpha
 * from two skin pictures. Loading takes the names from RectNames and its numbered continuations,
 * then looks up one key per name and a ".Client" key for the second rectangle. Saving goes the
 * other way, which lets a round trip compare both directions. The bitmap part needs a TspSkinData
 * holding the pictures, which are chosen by their index in the order of adding.
 */
#include "Externals/Subprojects/YOXComponents/JuvSkinData.h"
#include "platform/skin/IniFiles.h"
#include "platform/skin/SkinData.h"
#include "platform/vcl/Bitmap.h"

#include <QImage>

#include <gtest/gtest.h>

TEST(JuvSkinData, NamesSplitAtBlankRunsAndAreFoundWithoutRegardToCase)
{
    // The name list has leading, doubled and trailing blanks, none of which may produce an empty
    // entry: the count must be two, although a ".Client" key without a name is present.
    auto ini = TMemIniFile::FromText(
        "[j]\nRectNames=  Zeta  alpha \nalpha=1,2,3,4\nalpha.Client=5,6,7,8\nZeta=-1,0,9,9\n.Client=1,1,1,1\n");
    JuvSkinData juv("j");
    juv.LoadFromFile(ini.get());
    ASSERT_EQ(juv.RectCount(), 2);
    EXPECT_EQ(juv.RectInfo(0).Name, "alpha");  // sorted
    EXPECT_EQ(juv.GetRect("ALPHA"), TRect(1, 2, 3, 4));
    EXPECT_EQ(juv.GetRect("Alpha.Client"), TRect(5, 6, 7, 8));
    EXPECT_EQ(juv.GetRect("zeta"), TRect(-1, 0, 9, 9));
    EXPECT_EQ(juv.GetRect("alpha.client"), TRect());  // the suffix is exact-case
    EXPECT_EQ(juv.GetRect(".Client"), TRect());       // looks for an entry named ".Client"
    EXPECT_EQ(juv.GetRect("missing"), TRect());

    // The text has no section of this name; loading must then leave the object empty rather than
    // fail.
    JuvSkinData empty("e");
    empty.LoadFromFile(ini.get());
    EXPECT_EQ(empty.GetRect("alpha"), TRect());
}

TEST(JuvSkinData, LongNameListsAreChunkedAndGluedBack)
{
    JuvSkinData juv("j");
    // "A", then 14-character names: the cut at 2047 falls inside a name.
    std::vector<std::string> names = {"A"};
    std::string all = "A";
    // Each step adds a blank and 14 characters, so 200 steps lead to 1 + 200 * 15 = 3001
    // characters. Cutting one character off the last name below makes the list exactly 3000 long,
    // and that name stays unique.
    for (int i = 0; all.size() < 3000; ++i) {
        names.push_back("Views.Item" + std::to_string(1000 + i));
        all += " " + names.back();
    }
    names.back().resize(names.back().size() - (all.size() - 3000));
    // Positions 2046 and 2047 are the last character of the first chunk and the first of the
    // second. Neither may be a blank, or the cut would not test a split name.
    ASSERT_NE(all[2046], ' ');
    ASSERT_NE(all[2047], ' ');
    // The index goes into Left of one rectangle and Top of the other, so a mix-up of names or of
    // the two rectangles shows at once.
    for (size_t i = 0; i < names.size(); ++i) juv.AddRect(names[i], TRect(int(i), 0, 1, 1), TRect(0, int(i), 1, 1));

    TMemIniFile ini;
    juv.SaveToFile(&ini);
    EXPECT_EQ(ini.ReadString("j", "RectNames", "").size(), 2047u);
    // The rest after the first chunk: 3000 - 2047 = 953.
    EXPECT_EQ(ini.ReadString("j", "RectNames1", "").size(), 953u);
    EXPECT_FALSE(ini.ValueExists("j", "RectNames2"));

    JuvSkinData back("j");
    back.LoadFromFile(&ini);
    ASSERT_EQ(back.RectCount(), static_cast<int>(names.size()));
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(back.GetRect(names[i]), TRect(int(i), 0, 1, 1)) << names[i];
        EXPECT_EQ(back.GetRect(names[i] + ".Client"), TRect(0, int(i), 1, 1));
    }

    // Reading stops at the first empty continuation.
    auto gap = TMemIniFile::FromText("[g]\nRectNames=a b\nRectNames1=\nRectNames2= c\n");
    JuvSkinData stopped("g");
    stopped.LoadFromFile(gap.get());
    EXPECT_EQ(stopped.RectCount(), 2);
}

TEST(JuvSkinData, RgbaCopyPremultipliesByTheMaskBlue)
{
    TspSkinData skin(nullptr);
    QImage picture(2, 1, QImage::Format_RGB32), mask(2, 1, QImage::Format_RGB32);
    picture.setPixel(0, 0, qRgb(255, 0, 0));
    picture.setPixel(1, 0, qRgb(200, 100, 50));
    // The first mask pixel has full blue; the second has full red and green but no blue, which
    // shows that blue alone decides the alpha.
    mask.setPixel(0, 0, qRgb(0, 0, 255));
    mask.setPixel(1, 0, qRgb(255, 255, 0));
    auto* p = new TBitmap;
    p->SetImage(picture);
    auto* m = new TBitmap;
    m->SetImage(mask);
    skin.AddPicture("p.png", p);
    skin.AddPicture("m.png", m);
    skin.AddPicture("small.png", new TBitmap(1, 1));

    JuvSkinData juv("j");
    juv.PictureIndex = 0;
    juv.MaskPictureIndex = 1;
    EXPECT_EQ(juv.GetRgbaHdc(&skin), nullptr);  // RgbaSupport off
    juv.RgbaSupport = true;
    TBitmap* rgba = juv.GetRgbaHdc(&skin);
    ASSERT_NE(rgba, nullptr);
    const uint8_t* line = rgba->ScanLine(0);  // B,G,R,A
    // Full red under a full mask gives 254, not 255, as 255 * 255 / 256 rounds down to 254.
    EXPECT_EQ(line[2], 254);
    EXPECT_EQ(line[3], 255);
    EXPECT_EQ(line[4] | line[5] | line[6] | line[7], 0);  // mask blue 0: transparent black
    EXPECT_EQ(juv.GetRgbaHdc(&skin), rgba);                // built once

    JuvSkinData mismatched("k");
    mismatched.RgbaSupport = true;
    mismatched.PictureIndex = 0;
    // Index 2 is the 1 x 1 picture, which does not match the 2 x 1 source. Index 7 lies beyond the
    // three pictures added. Both yield null.
    mismatched.MaskPictureIndex = 2;
    EXPECT_EQ(mismatched.GetRgbaHdc(&skin), nullptr);
    mismatched.MaskPictureIndex = 7;
    EXPECT_EQ(mismatched.GetRgbaHdc(&skin), nullptr);
}
