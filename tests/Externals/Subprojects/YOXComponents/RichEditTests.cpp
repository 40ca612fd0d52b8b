#include "Externals/Subprojects/YOXComponents/YOXRichEdit.h"
#include "platform/skin/IniFiles.h"
#include "platform/skin/SkinData.h"
#include "platform/vcl/Bitmap.h"

#include <QApplication>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

namespace {
// Every character is 7 px wide and 14 px high, whatever the font.
class FixedMeasure : public ::testing::Environment {
public:
    void SetUp() override
    {
        TCanvas::SetDefaultTextMeasurer([](const TFont&, const std::string& text) {
            int characters = 0;
            for (unsigned char c : text) characters += (c & 0xC0) != 0x80;
            return TSize{7 * characters, 14};
        });
    }
};
const auto* const g_measure = ::testing::AddGlobalTestEnvironment(new FixedMeasure);

std::vector<TYOXRichEdit::OneString> Lines(const std::string& text, int width)
{
    TYOXRichEdit label(nullptr);
    label.SetText(text);
    TBitmap bitmap(width, 10);
    return label.CreateStringList(bitmap.Canvas(), width);
}
}  // namespace

TEST(RichEdit, WrapsWordsWithoutMeasuringTags)
{
    struct Case {
        std::string text;
        std::vector<std::pair<std::string, int>> lines;  // text and recorded width
    } cases[] = {
        {"aaa bbb ccc", {{"aaa bbb ccc", 84}}},
        {"aaaa bbbb cccc dddd", {{"aaaa bbbb ", 70}, {"cccc dddd", 70}}},
        {"<b>bold<~b> text", {{"<b>bold<~b> text", 70}}},
        // An over-wide word gets a line of its own with width 0.
        {"a wwwwwwwwwwwwwwwwwww b", {{"a ", 14}, {"wwwwwwwwwwwwwwwwwww", 0}, {" b", 14}}},
        // "<br>" breaks only with at least two characters after it; the word before is not counted.
        {"one two<br>three four", {{"one two<br>", 28}, {"three four", 77}}},
        {"one two<br>x", {{"one two<br>x", 63}}},  // "two<br>x" stays one word
        // Without spaces: one line, but a line break still breaks it.
        {"abcdef", {{"abcdef", 42}}},
        {"abc<br>def", {{"abc<br>", 0}, {"def", 28}}},
    };
    for (const Case& c : cases) {
        const auto lines = Lines(c.text, 100);
        ASSERT_EQ(lines.size(), c.lines.size()) << c.text;
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].text, c.lines[i].first) << c.text;
            EXPECT_EQ(lines[i].width, c.lines[i].second) << c.text << " line " << i;
        }
    }
    EXPECT_EQ(Lines("aaa bbb ccc", 100)[0].words, 3);
    EXPECT_EQ(Lines("aaaa bbbb cccc dddd", 100)[1].start, 10);
}

TEST(RichEdit, HoverAndClickReportTheLinkAndOpenOnlyWebAndMail)
{
    TYOXRichEdit label(nullptr);
    label.SetBounds(0, 0, 300, 40);
    label.SetText("see <l=https://example.org/docs>here<~l> and <l=/usr/bin/xterm>there<~l>");
    label.TextBitmap();
    ASSERT_EQ(label.LinkRects().size(), 2u);
    EXPECT_EQ(label.LinkRects()[0].rect, TRect(28, 0, 56, 14));
    // Left and top edges inside, right and bottom outside.
    EXPECT_EQ(label.HitTest(28, 0), 0);
    EXPECT_EQ(label.HitTest(56, 5), -1);
    EXPECT_EQ(label.HitTest(30, 14), -1);

    std::vector<std::string> entered, opened, clicked;
    label.OnLinkEnter = [&](TComponent*, const std::string& link, const std::string& text) {
        entered.push_back(link + "|" + text);
    };
    label.OnLinkClick = [&](TComponent*, const std::string& link, const std::string&, bool&) { clicked.push_back(link); };
    label.LinkOpener = [&](const std::string& target) { opened.push_back(target); };

    label.MouseMove(30, 5);
    EXPECT_EQ(entered, std::vector<std::string>{"https://example.org/docs|here"});
    EXPECT_EQ(label.HotLink(), 0);
    EXPECT_EQ(label.Widget()->cursor().shape(), Qt::PointingHandCursor);
    label.MouseDown(Qt::LeftButton, 30, 5);
    label.MouseUp(Qt::LeftButton, 31, 6);
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/docs"});

    // A target that is no web or mail address is reported but never opened.
    const int there = label.LinkRects()[1].rect.Left + 2;
    label.MouseDown(Qt::LeftButton, there, 5);
    label.MouseUp(Qt::LeftButton, there, 5);
    EXPECT_EQ(clicked.back(), "/usr/bin/xterm");
    EXPECT_EQ(opened.size(), 1u);

    // Press on one link and release on the other: nothing.
    label.MouseDown(Qt::LeftButton, 30, 5);
    label.MouseUp(Qt::LeftButton, there, 5);
    EXPECT_EQ(clicked.size(), 2u);

    // A handler that declines keeps the link closed.
    label.OnLinkClick = [](TComponent*, const std::string&, const std::string&, bool& defaul) { defaul = false; };
    label.MouseDown(Qt::LeftButton, 30, 5);
    label.MouseUp(Qt::LeftButton, 30, 5);
    EXPECT_EQ(opened.size(), 1u);

    label.MouseLeave();  // clears the hover without a leave event
    EXPECT_EQ(label.HotLink(), -1);
}

TEST(RichEdit, OpenableLinks)
{
    const std::pair<const char*, bool> cases[] = {
        {"https://example.org/a?b=c", true}, {"HTTP://example.org", true},  {"mailto:someone@example.org", true},
        {"file:///etc/passwd", false},       {"/usr/bin/xterm", false},     {"javascript:alert(1)", false},
        {"http://", false},                  {"-e http://example.org", false}, {"calc.exe", false},
    };
    for (auto [target, ok] : cases) EXPECT_EQ(TYOXRichEdit::IsOpenableLink(target), ok) << target;
}

TEST(RichEdit, ColoursPersistBetweenPaintsUntilTheTextChanges)
{
    TYOXRichEdit label(nullptr);
    label.SetBounds(0, 0, 200, 20);
    label.SetText("first <c=255>second");
    label.TextBitmap();
    EXPECT_EQ(label.TextColor(), 255);
    EXPECT_EQ(label.LinkColor(), 0xFF0000);
    EXPECT_EQ(label.HotLinkColor(), 0x0000FF);
    // The next picture starts red: "first" is drawn in the colour the last one ended with.
    label.SetAlignText(altCenter);
    label.SetAlignText(altLeft);
    const QImage image = label.TextBitmap()->Image();
    bool red = false;
    for (int y = 0; y < 14 && !red; ++y)
        for (int x = 0; x < 35 && !red; ++x) {
            const QRgb p = image.pixel(x, y);
            red = qRed(p) > 150 && qGreen(p) < 100 && qBlue(p) < 100;
        }
    EXPECT_TRUE(red);
    label.SetText("other");
    EXPECT_EQ(label.TextColor(), 0);
}

TEST(RichEdit, SmoothedTextLeavesNoHaloWhereItIsSeeThrough)
{
    // White text over a dark page: every pixel the picture covers is the text's own colour, at
    // some opacity; a colour key would leave its blended edges as a light halo.
    TYOXRichEdit label(nullptr);
    label.SetTransparent(true);
    label.SetBounds(0, 0, 200, 20);
    label.SetText("<c=$FFFFFF>Smoothed text");
    QImage page(200, 20, QImage::Format_RGB32);
    page.fill(QColor(40, 40, 40));
    {
        QPainter painter(&page);
        painter.drawImage(0, 0, label.TextBitmap()->DrawableImage());
    }
    int lit = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QRgb p = page.pixel(x, y);
            // Grey from dark to white only: no coloured or lighter-than-text fringe.
            EXPECT_LE(std::abs(qRed(p) - qGreen(p)) + std::abs(qGreen(p) - qBlue(p)), 6) << x << "," << y;
            lit += qRed(p) > 40;
        }
    EXPECT_GT(lit, 20);
    const QImage picture = label.TextBitmap()->DrawableImage();
    EXPECT_EQ(qAlpha(picture.pixel(199, 19)), 0);  // beyond the text, the page shows
}

TEST(RichEdit, AutoSizeAndRightAlignedWideWords)
{
    TYOXRichEdit label(nullptr);
    label.SetAutoSize(true);
    label.SetText("<b>bold<~b> text");
    EXPECT_EQ(label.Widget()->width(), 7 * 16);  // tags included
    EXPECT_EQ(label.Widget()->height(), 14);

    TYOXRichEdit right(nullptr);
    right.SetBounds(0, 0, 100, 60);
    right.SetAlignText(altRight);
    right.SetText("a <l=http://example.org>wwwwwwwwwwwwwwwwwww<~l>");
    right.TextBitmap();
    ASSERT_EQ(right.LinkRects().size(), 1u);
    EXPECT_EQ(right.LinkRects()[0].rect.Left, 100);  // a line of width 0 starts at the right edge
    EXPECT_EQ(right.LinkRects()[0].rect.Top, 14);
}

TEST(RichEdit, FontsFromTheSkinAndTheSkinResetTags)
{
    TspSkinData skin(nullptr);
    auto ini = TMemIniFile::FromText(
        "[SKINCONTROLS]\ncount=2\n0=label:label\n1=stdlabel:stdlabel\n"
        "[label]\nfontheight=16\nfontstyle=fsunderline\nfontcolor=32768\n"
        "[stdlabel]\nfontstyle=fsstrikeout\nfontcolor=65280\nactivefontcolor=128\n");
    skin.LoadFromCustomIniFile(ini.get(), "");
    TYOXRichEdit label(nullptr);
    label.SetBounds(0, 0, 200, 40);
    label.SetSkinData(&skin);
    EXPECT_EQ(label.TextColor(), 32768);
    EXPECT_EQ(label.LinkColor(), 65280);
    EXPECT_EQ(label.HotLinkColor(), 128);
    // A colour tag changes the text colour; "<sk>" takes the skin's back, links keep theirs.
    label.SetText("a <c=255>b <lnc=5>c");
    label.TextBitmap();
    EXPECT_EQ(label.TextColor(), 255);
    EXPECT_EQ(label.LinkColor(), 5);
    label.SetText("a <c=255>b <lnc=5>c <sk>d");
    label.TextBitmap();
    EXPECT_EQ(label.TextColor(), 32768);
    EXPECT_EQ(label.LinkColor(), 5);
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
