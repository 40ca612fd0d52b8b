/*
 * Checks how skinned controls find their object in a skin, draw from it and fall back to a
 * built-in look when the object, its picture or the whole skin is missing. A control holds a skin
 * and an object name, and the two meet in SkinObject(), which has to follow reloads, clearing and
 * destruction of the skin. Further tests cover the edit, the form's skin component, the hint
 * window and the image list.
 */
#include "platform/skin/DynamicSkinForm.h"
#include "platform/skin/GraphicSkinControl.h"
#include "platform/skin/IniFiles.h"
#include "platform/skin/PngImageList.h"
#include "platform/skin/SkinComponent.h"
#include "platform/skin/SkinCustomControl.h"
#include "platform/skin/SkinCustomEdit.h"
#include "platform/skin/SkinDataControls.h"
#include "platform/skin/SkinHint.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Form.h"

#include <QApplication>
#include <QLineEdit>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

namespace {
// A skin of one picture (left half red, right half blue) and one button object over it.
std::unique_ptr<TspSkinData> RedBlueSkin(const char* type = "button")
{
    auto skin = std::make_unique<TspSkinData>(nullptr);
    // The type goes into the table entry, as in "0=thing:button". The skin rectangle covers the
    // whole 8 by 4 picture, and the client rectangle 2,1,6,3 leaves borders two pixels wide at the
    // sides and one pixel high above and below.
    auto ini = TMemIniFile::FromText(std::string("[SKINCONTROLS]\ncount=1\n0=thing:") + type +
                                     "\n[thing]\npictureindex=0\nskinrect=0,0,8,4\nlefttoppoint=2,1\n"
                                     "righttoppoint=6,1\nleftbottompoint=2,3\nrightbottompoint=6,3\nclientrect=2,1,6,3\n"
                                     "leftstretch=1\ntopstretch=1\nrightstretch=1\nbottomstretch=1\nstretcheffect=1\n");
    skin->LoadFromCustomIniFile(ini.get(), "");
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    for (int y = 0; y < 4; ++y)
        for (int x = 4; x < 8; ++x) image.setPixel(x, y, qRgb(0, 0, 255));
    // The skin takes over the picture, so it is not deleted here. It becomes index 0, the
    // pictureindex of the object loaded above.
    auto* picture = new TBitmap;
    picture->SetImage(image);
    skin->AddPicture("sheet.png", picture);
    return skin;
}

// Counts which of the two drawing paths is taken, then lets the base class do the drawing.
class Plain : public TspSkinCustomControl {
public:
    using TspSkinCustomControl::TspSkinCustomControl;
    int skinned = 0, plain = 0;

protected:
    void CreateControlSkinImage(TBitmap* bitmap) override
    {
        ++skinned;
        TspSkinCustomControl::CreateControlSkinImage(bitmap);
    }
    void CreateControlDefaultImage(TBitmap* bitmap) override
    {
        ++plain;
        TspSkinCustomControl::CreateControlDefaultImage(bitmap);
    }
};
}  // namespace

TEST(SkinCustomControl, DrawsItsSkinObjectOrTheBuiltInLook)
{
    auto skin = RedBlueSkin();
    Plain control(nullptr);
    // At 16 by 8 the control is twice the picture's size, so the picture has to be stretched; the
    // first pixel stays red and the last stays blue.
    control.SetBounds(0, 0, 16, 8);
    control.SetSkinDataName("thing");
    control.SetSkinData(skin.get());
    ASSERT_NE(control.SkinObject(), nullptr);
    auto image = control.PaintImage();
    EXPECT_EQ(control.skinned, 1);
    EXPECT_EQ(QColor(image->Image().pixel(0, 0)), QColor(Qt::red));
    EXPECT_EQ(QColor(image->Image().pixel(15, 7)), QColor(Qt::blue));

    // A name the skin lacks, and a skin that goes away: the built-in look, never a crash.
    control.SetSkinDataName("missing");
    control.PaintImage();
    EXPECT_EQ(control.plain, 1);
    control.SetSkinDataName("thing");
    // The control still refers to the skin here, so destroying it has to clear that reference or
    // the next paint would use freed memory.
    skin.reset();
    EXPECT_EQ(control.SkinData(), nullptr);
    control.PaintImage();
    EXPECT_EQ(control.plain, 2);
}

TEST(SkinCustomControl, ALoadLooksTheObjectUpAnew)
{
    auto skin = RedBlueSkin();
    Plain control(nullptr);
    control.SetSkinDataName("thing");
    control.SetSkinData(skin.get());
    // The name moves from index 0 to 1 and from button to panel, so an index or object remembered
    // from before the load would be wrong.
    auto ini = TMemIniFile::FromText("[SKINCONTROLS]\ncount=2\n0=other:label\n1=thing:panel\n");
    skin->LoadFromCustomIniFile(ini.get(), "");
    EXPECT_NE(control.SkinObject(), nullptr);
    EXPECT_EQ(control.SkinIndex(), 1);
    EXPECT_NE(dynamic_cast<TspDataSkinPanelControl*>(control.SkinObject()), nullptr);
    // The object now has no picture: the built-in look.
    control.PaintImage();
    EXPECT_EQ(control.plain, 1);
}

TEST(GraphicSkinControl, FollowsItsSkinAndClampsTheBlend)
{
    auto skin = RedBlueSkin("label");
    TspGraphicSkinControl label(nullptr);
    label.SetSkinDataName("thing");
    label.SetSkinData(skin.get());
    EXPECT_NE(dynamic_cast<TspDataSkinLabelControl*>(label.SkinObject()), nullptr);
    label.SetAlphaBlendValue(400);
    EXPECT_EQ(label.AlphaBlendValue(), 255);
    label.SetAlphaBlendValue(-3);
    EXPECT_EQ(label.AlphaBlendValue(), 0);
    // The skin stays alive but loses its objects, so the control has to let go of its object even
    // though the skin is still there.
    skin->ClearSkin();
    EXPECT_EQ(label.SkinObject(), nullptr);
}

TEST(SkinCustomEdit, ChangeButtonAndLength)
{
    TspSkinCustomEdit edit(nullptr);
    int changes = 0, clicks = 0;
    edit.OnChange = [&](TComponent*) { ++changes; };
    edit.OnButtonClick = [&](TComponent*) { ++clicks; };
    edit.SetMaxLength(5);
    // Eight characters are cut to five, and the cut does not count as a second change.
    edit.SetText("abcdefgh");
    EXPECT_EQ(edit.Text(), "abcde");
    EXPECT_EQ(changes, 1);
    edit.ClickButton();
    EXPECT_EQ(clicks, 0);  // no button yet
    edit.SetButtonMode(true);
    edit.ClickButton();
    EXPECT_EQ(clicks, 1);
    edit.SetMaxLength(0);
    EXPECT_EQ(edit.MaxLength(), 0);

    // Declared after edit, the skin is destroyed before it, so the edit also has to outlive its
    // skin.
    auto skin = RedBlueSkin("edit");
    edit.SetSkinDataName("thing");
    edit.SetSkinData(skin.get());
    EXPECT_NE(dynamic_cast<TspDataSkinEditControl*>(edit.SkinObject()), nullptr);
}

TEST(SkinForms, SkinFormMirrorsTheWindowStateAndComponentsDropAGoneSkin)
{
    TForm form(nullptr);
    auto* skinForm = new TspDynamicSkinForm(&form);
    EXPECT_EQ(TspDynamicSkinForm::FindOf(&form), skinForm);
    EXPECT_EQ(skinForm->WindowState(), wsNormal);
    // The state is set on the widget itself, so the component has to take it from the window.
    form.Widget()->setWindowState(Qt::WindowMaximized);
    EXPECT_EQ(skinForm->WindowState(), wsMaximized);
    form.Widget()->setWindowState(Qt::WindowMinimized);
    EXPECT_EQ(skinForm->WindowState(), wsMinimized);

    auto skin = std::make_unique<TspSkinData>(nullptr);
    skinForm->SetSkinData(skin.get());
    skin.reset();
    EXPECT_EQ(skinForm->SkinData(), nullptr);
}

TEST(SkinHint, StaysWithinTheScreen)
{
    TspSkinHint hint(nullptr);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // 5000 letters without a blank offer no place to wrap, and the requested width of 100000 is no
    // real bound, which leaves the screen as the limit.
    const std::string longText(5000, 'w');
    const TRect r = hint.CalcHintRect(100000, longText);
    EXPECT_LE(r.Width(), screen.width());
    EXPECT_GT(r.Height(), 0);
    EXPECT_LE(hint.CalcHintRect(120, "a few words that wrap in a narrow hint").Width(), 120);
    // The point lies 500 pixels beyond the far corner, so the window has to be moved back to fit.
    hint.ActivateHint(TPoint(screen.right() + 500, screen.bottom() + 500), "hint");
    EXPECT_TRUE(hint.Visible());
    EXPECT_LE(hint.Window()->geometry().right(), screen.right());
    hint.HideHint();
    EXPECT_FALSE(hint.Visible());
}

TEST(PngImageList, KeepsAlpha)
{
    TspPngImageList list(nullptr);
    QImage image(2, 2, QImage::Format_ARGB32);
    image.fill(qRgba(255, 0, 0, 64));
    EXPECT_EQ(list.Add(image), 0);
    EXPECT_EQ(list.AddFromFile("/nonexistent.png"), -1);
    EXPECT_EQ(qAlpha(list.PngImage(0).pixel(1, 1)), 64);
    EXPECT_TRUE(list.PngImage(5).isNull());

    TBitmap target(2, 2, pf32bit);
    target.Canvas()->Brush()->Color = clWhite;
    target.Canvas()->FillRect(TRect(0, 0, 2, 2));
    list.Draw(target.Canvas(), 0, 0, 0);
    // Alpha 64 over white: red stays 255 as both colours have it full, while green becomes about
    // 255 * (255 - 64) / 255 = 191.
    const QRgb blended = target.Image().pixel(0, 0);
    EXPECT_EQ(qRed(blended), 255);
    EXPECT_LT(qGreen(blended), 255);  // blended, not copied
    EXPECT_GT(qGreen(blended), 0);
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
