// The option panels of the main window's left column: the target's settings opening and
// closing, the roll button and double clicks on caption strips, and how the panels make room
// for each other in a column that is too short.
#include "app/MainForm.h"
#include "app/frames/FrameFormatSettings.h"
#include "app/window/ControlExpander.h"
#include "app/window/RollPanel.h"

#include <QApplication>
#include <QLayout>
#include <QMouseEvent>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {
class OptionPanels : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<TfrmMain>(nullptr);
        form->Show();
        Settle();
    }
    void TearDown() override
    {
        form.reset();
        AnimationRunning = true;
    }
    void Settle()
    {
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
    }
    void SetColumnHeight(int height)
    {
        form->PanelConvertOptions->setFixedHeight(height);
        form->PanelConvertOptions->parentWidget()->layout()->activate();
        Settle();
    }
    int Caption() const { return form->FrameAdditional->CaptionBarHeight(); }
    int FullSettings() const { return form->FrameAdditional->PanelSettings->minimumHeight(); }
    int Settings() const { return form->PanelFormatsAdditional->Height(); }
    static void DoubleClick(QWidget* widget, QPoint point)
    {
        QMouseEvent event(QEvent::MouseButtonDblClick, point, widget->mapToGlobal(point), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }

    std::unique_ptr<TfrmMain> form;
};
}  // namespace

TEST_F(OptionPanels, TheTargetsSettingsOpenAndClose)
{
    // PDF is chosen when the window shows: watermark and security.
    EXPECT_GT(FullSettings(), Caption());
    EXPECT_EQ(Settings(), FullSettings());
    form->SelectOutputFormat(69, 0);  // TXT: the encoding alone
    EXPECT_EQ(Settings(), FullSettings());
    EXPECT_EQ(form->FormatsExpander()->Step(), 10);
    form->SelectOutputFormat(66, 0);  // DOC has no settings
    EXPECT_EQ(Settings(), 0);
    form->SelectOutputFormat(513, 0);
    EXPECT_EQ(Settings(), FullSettings());
}

TEST_F(OptionPanels, TheRollButtonAndTheCaptionStrips)
{
    form->FrameAdditional->RollButton->click();
    EXPECT_TRUE(form->FrameAdditional->Rolled());
    EXPECT_TRUE(form->SettingsRolledByUser());
    EXPECT_EQ(Settings(), Caption());
    // Another target keeps the settings as the user left them.
    form->SelectOutputFormat(1024, 0);
    EXPECT_EQ(Settings(), Caption());

    QWidget* settings = form->FrameAdditional->PanelSettings;
    DoubleClick(settings, QPoint(5, Caption() + 5));  // below the strip: nothing
    EXPECT_TRUE(form->FrameAdditional->Rolled());
    DoubleClick(settings, QPoint(5, 5));
    EXPECT_FALSE(form->FrameAdditional->Rolled());
    EXPECT_FALSE(form->SettingsRolledByUser());
    EXPECT_EQ(Settings(), FullSettings());

    for (TRollPanel* panel : {form->PanelRename, form->PanelExtractImages}) {
        SCOPED_TRACE(panel->objectName().toStdString());
        const bool rolled = panel->Rolled();
        DoubleClick(panel, QPoint(5, TRollPanel::kCaptionHeight + 5));
        EXPECT_EQ(panel->Rolled(), rolled);
        DoubleClick(panel, QPoint(5, 5));
        EXPECT_EQ(panel->Rolled(), !rolled);
        EXPECT_EQ(panel->Height(), panel->Rolled() ? TRollPanel::kCaptionHeight : panel->FullHeight());
    }
}

TEST_F(OptionPanels, OpeningAPanelInAShortColumnRollsOthersUp)
{
    // One after the other, in a column too short for more than one open panel.
    struct Step {
        const char* title;
        std::function<void(TfrmMain&)> act;
        bool settingsOpen, renameRolled, extractRolled;
    };
    const Step steps[] = {
        {"the column shrinks: the settings keep their room, rename rolls up", [this](TfrmMain&) { SetColumnHeight(300); },
         true, true, true},
        {"extraction opens: the settings close to their caption",
         [](TfrmMain& f) { f.PanelExtractImages->SetRolled(false); }, false, true, false},
        {"rename opens: extraction rolls up", [](TfrmMain& f) { f.PanelRename->SetRolled(false); }, false, false, true},
        {"the settings open: rename rolls up", [](TfrmMain& f) { f.FrameAdditional->RollButton->click(); }, true, true,
         true},
        {"extraction opens again", [](TfrmMain& f) { f.PanelExtractImages->SetRolled(false); }, false, true, false},
        {"the settings open with the extraction open: extraction rolls up",
         [](TfrmMain& f) { f.FrameAdditional->RollButton->click(); }, true, true, true},
    };
    SetColumnHeight(2000);
    form->PanelRename->SetRolled(false);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.title);
        step.act(*form);
        EXPECT_EQ(Settings() > Caption(), step.settingsOpen);
        EXPECT_EQ(form->PanelRename->Rolled(), step.renameRolled);
        EXPECT_EQ(form->PanelExtractImages->Rolled(), step.extractRolled);
    }
    // Closed to their caption by the column, not by the user: a new target opens them again.
    form->PanelExtractImages->SetRolled(false);
    EXPECT_EQ(Settings(), Caption());
    EXPECT_FALSE(form->SettingsRolledByUser());
    SetColumnHeight(2000);
    form->SelectOutputFormat(69, 0);
    EXPECT_EQ(Settings(), FullSettings());
}

TEST_F(OptionPanels, ATallColumnLeavesEveryPanelAsItIs)
{
    SetColumnHeight(2000);
    form->PanelRename->SetRolled(false);
    form->PanelExtractImages->SetRolled(false);
    EXPECT_EQ(Settings(), FullSettings());
    EXPECT_FALSE(form->PanelRename->Rolled());
}
