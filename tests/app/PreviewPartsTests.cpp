// The preview's overlay (text layout, capture) and the start page (items, the show-at-start-up
// box, captions that change the layout).
#include "Externals/Subprojects/YOXComponents/QELGraphicControl.h"
#include "Externals/Subprojects/YOXComponents/QELGraphicControlRect.h"
#include "app/frames/FrameStartPage.h"
#include "app/frames/PreviewScreenshot.h"

#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

TEST(PreviewOverlay, LinesBoldMarkupAndACommonBox)
{
    QWidget panel;
    panel.resize(400, 300);
    CPreviewScreenshot overlay(nullptr);
    overlay.SetSourcePanel(&panel);

    struct Case {
        std::string text;
        std::vector<std::pair<std::string, bool>> lines;
    } cases[] = {
        {"<b>Document is opening</b>\nPlease wait...", {{"Document is opening", true}, {"Please wait...", false}}},
        {"a\r\nb\rc", {{"a", false}, {"b", false}, {"c", false}}},
        {"<b>open only", {{"<b>open only", false}}},                 // no closing tag: as it stands
        {"x <b>mid</b> y", {{"mid", true}}},                          // outside the tags is dropped
        {"", {{"", false}}},
    };
    for (const Case& c : cases) {
        overlay.SetText(c.text);
        ASSERT_EQ(overlay.Lines().size(), c.lines.size()) << c.text;
        int top = 0;
        for (size_t i = 0; i < c.lines.size(); ++i) {
            const auto& line = overlay.Lines()[i];
            EXPECT_EQ(line.text, c.lines[i].first) << c.text;
            EXPECT_EQ(line.bold, c.lines[i].second) << c.text;
            EXPECT_EQ(line.rect.top(), top);
            EXPECT_EQ(line.rect.width(), overlay.TextBlock().width());  // one box for all lines
            top += line.rect.height();
        }
        EXPECT_EQ(overlay.TextBlock().height(), top);
    }

    overlay.SetText("one\ntwo");
    const auto* first = &overlay.Lines()[0];
    overlay.SetText("one\ntwo");  // the same text keeps the laid-out lines
    EXPECT_EQ(&overlay.Lines()[0], first);
}

TEST(PreviewOverlay, CaptureDrawsThePanelShadedWithTheTextCentred)
{
    QWidget panel;
    panel.resize(200, 100);
    panel.setAutoFillBackground(true);
    QPalette palette = panel.palette();
    palette.setColor(QPalette::Window, Qt::white);
    panel.setPalette(palette);
    CPreviewScreenshot overlay(nullptr);
    overlay.SetSourcePanel(&panel);
    QImage shade(4, 4, QImage::Format_ARGB32);
    shade.fill(QColor(0, 0, 0, 128));
    overlay.SetShadePicture(shade);
    QPalette text = overlay.palette();
    text.setColor(QPalette::WindowText, Qt::red);
    overlay.setPalette(text);

    overlay.Capture();  // empty text: the panel and the shade only
    const QColor grey = overlay.Picture().pixelColor(5, 5);
    EXPECT_NEAR(grey.red(), 127, 2);
    EXPECT_EQ(grey.red(), grey.green());
    auto reddish = [&] {
        int n = 0;
        const QImage& p = overlay.Picture();
        for (int y = 0; y < p.height(); ++y)
            for (int x = 0; x < p.width(); ++x) n += p.pixelColor(x, y).red() > p.pixelColor(x, y).green() + 60;
        return n;
    };
    EXPECT_EQ(reddish(), 0);
    overlay.SetText("<b>W</b>");
    overlay.Capture();
    EXPECT_GT(reddish(), 0);
    EXPECT_EQ(overlay.Picture().pixelColor(2, 2), grey);  // the corners stay the shaded panel
}

// Each line is drawn whole: none is cut short by the rounding of the widest line's width (which
// cut "Click here to hide this message." under a failed conversion's first line).
TEST(PreviewOverlay, EveryLineIsDrawnWhole)
{
    QWidget panel;
    panel.resize(600, 160);
    CPreviewScreenshot overlay(nullptr);
    overlay.SetSourcePanel(&panel);
    QFont font = overlay.font();
    font.setPointSize(14);
    overlay.setFont(font);
    const std::vector<std::string> lines = {"Error -2147220588", "Click here to hide this message.",
                                            "The document could not be converted", "Summary process: 56 %",
                                            "Current document: 99 %", "Please wait..."};
    for (const std::string& line : lines) {
        overlay.SetText("x\n" + line);
        overlay.Capture();
        const QRect row(0, overlay.Lines()[1].rect.top() + (panel.height() - overlay.Lines().size() * overlay.Lines()[1].rect.height()) / 2,
                        panel.width(), overlay.Lines()[1].rect.height());
        const QImage drawn = overlay.Picture().copy(row);
        // The line as a whole, centred on the same row, within a pixel either way.
        bool whole = false;
        for (int shift = -1; shift <= 1 && !whole; ++shift) {
            QImage reference = overlay.Picture().copy(row);
            QPainter painter(&reference);
            painter.fillRect(reference.rect(), drawn.pixelColor(0, 0));
            painter.setFont(font);
            painter.setPen(overlay.palette().color(QPalette::WindowText));
            painter.drawText(reference.rect().translated(shift, 0), Qt::AlignHCenter | Qt::AlignTop,
                             QString::fromStdString(line));
            painter.end();
            whole = reference == drawn;
        }
        EXPECT_TRUE(whole) << line;
    }
}

TEST(StartPage, ItemsShowAtStartupAndClicks)
{
    QWidget host;
    TFrameStartPage2 page(nullptr, &host);
    page.InitStartPage();
    const int rects[][4] = {{588, 10, 14, 14}, {0, 30, 575, 50},   {79, 110, 131, 150}, {253, 110, 131, 150},
                            {425, 110, 131, 150}, {22, 355, 250, 20}, {20, 290, 570, 56}};
    for (int i = 0; i < TFrameStartPage2::itCount; ++i) {
        auto& r = page.ItemAt(i)->StartRect();
        EXPECT_EQ((std::vector<int>{r.Left(), r.Top(), r.Width(), r.Height()}),
                  (std::vector<int>{rects[i][0], rects[i][1], rects[i][2], rects[i][3]}))
            << i;
    }
    EXPECT_EQ(page.ItemAt(TFrameStartPage2::itWelcome)->Caption(), "Welcome to QEL Vellumport");
    EXPECT_TRUE(page.GetShowAtStartup());

    int added = 0;
    std::vector<std::string> urls;
    page.OnAddFiles = [&] { ++added; };
    page.OnOpenUrl = [&](const std::string& name) { urls.push_back(name); };
    auto click = [&](int i) { page.GraphicPanel_Click(nullptr, page.ItemAt(i)); };
    click(TFrameStartPage2::itShowAgain);
    EXPECT_FALSE(page.GetShowAtStartup());
    EXPECT_EQ(page.ItemAt(TFrameStartPage2::itShowAgain)->IconImageIndex(), 1);
    click(TFrameStartPage2::itShowAgain);
    EXPECT_TRUE(page.GetShowAtStartup());
    click(TFrameStartPage2::itClose);  // no close callback: nothing
    click(TFrameStartPage2::itAddFiles);
    click(TFrameStartPage2::itUserGuides);
    click(TFrameStartPage2::itOnlineHelp);
    page.GraphicPanel_Click(nullptr, nullptr);
    EXPECT_EQ(added, 1);
    EXPECT_EQ(urls, (std::vector<std::string>{"UserGuidesUrl", "OnlineHelpPageUrl"}));
    page.SetShowAtStartup(false);
    EXPECT_FALSE(page.GetShowAtStartup());
}

TEST(StartPage, TwoLineCaptionGrowsTheButtonOnceWhateverTheLanguageChanges)
{
    QWidget host;
    TFrameStartPage2 page(nullptr, &host);
    TQELGraphicControl* item = page.ItemAt(TFrameStartPage2::itUserGuides);
    for (int round = 0; round < 3; ++round) {  // language changes that each give two lines
        page.SetButtonCaption(TFrameStartPage2::itUserGuides, "User\r\nGuides");
        EXPECT_EQ(item->StartRect().Height(), 174);
        EXPECT_EQ(item->TextStartRect().Top(), 127);
        EXPECT_EQ(item->TextStartRect().Height(), 47);
    }
    page.siLang_ChangeLanguage();  // English again: one line, the design size
    EXPECT_EQ(item->StartRect().Height(), 150);
    EXPECT_EQ(item->TextStartRect().Height(), 19);
    EXPECT_TRUE(page.PanelRichEdit->isVisibleTo(&host));  // English: the description is the label
    EXPECT_FALSE(page.ItemAt(TFrameStartPage2::itDescription)->Visible());
}

}  // namespace
