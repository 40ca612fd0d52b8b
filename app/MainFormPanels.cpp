// The main window's option panels on the left: the target's format settings (rolled open and
// closed by an expander), the rename panel and the extraction panel, and how they share the
// column's height: when a panel opens and the column is too short, others roll up.
#include "app/MainForm.h"
#include "app/data/AppDataModule.h"

#include "app/frames/FrameExtractImages.h"
#include "app/frames/FrameFormatSettings.h"
#include "app/frames/FrameRename.h"
#include "app/window/ControlExpander.h"
#include "app/window/RollPanel.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {
// The few events of the option panels that have no signal: the column's resizing and a
// double click on the settings panel.
class PanelEvents : public QObject {
public:
    PanelEvents(QObject* parent, QWidget* column, QWidget* settings) : QObject(parent), column_(column), settings_(settings)
    {
        column->installEventFilter(this);
        settings->installEventFilter(this);
    }
    std::function<void()> OnColumnResize;
    std::function<void(QPoint point)> OnSettingsDblClick;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == column_ && event->type() == QEvent::Resize && OnColumnResize) OnColumnResize();
        if (watched == settings_ && event->type() == QEvent::MouseButtonDblClick && OnSettingsDblClick) {
            OnSettingsDblClick(static_cast<QMouseEvent*>(event)->position().toPoint());
            return true;
        }
        return false;
    }

private:
    QWidget* column_;
    QWidget* settings_;
};

// The smallest step a collapse to the caption takes.
constexpr int kMinCollapseStep = 10;
constexpr int kRolledSettingsStep = 8;
// Room the column keeps free below its panels.
constexpr int kColumnReserve = 10;

int SixthStep(int height) { return std::max(height / 6, kMinCollapseStep); }
}  // namespace

void TfrmMain::BuildOptionPanels(QWidget* column, QVBoxLayout* layout)
{
    AnimationRunning = true;
    PanelFormatsAdditional = new TSizedPanel(column);
    PanelFormatsAdditional->setObjectName("PanelFormatsAdditional");
    FrameAdditional = new TFrameAdditional(this, PanelFormatsAdditional);
    FrameAdditional->Widget()->setObjectName("FrameAdditional");
    PanelFormatsAdditional->SetContent(FrameAdditional->Widget());
    FrameAdditional->OnClickRollButton = [this] { FrameAdditional_PanelSettings_ClickRollButton(); };
    layout->addWidget(PanelFormatsAdditional);
    // Closed until a target with settings is chosen.
    PanelFormatsAdditional->SetConstraints(0, 0);
    PanelFormatsAdditional->SetHeight(0);
    formatsExpander_ = std::make_unique<CControlExpander>();
    formatsExpander_->SetPanel(PanelFormatsAdditional, false);
    formatsExpander_->SetStep(-1);
    formatsExpander_->OnAfterCollapse = [this](TSizedPanel*, bool) { FormatsExpander_AfterCollapse(); };

    PanelRename = new TRollPanel(QStringLiteral("Rename"), column);
    PanelRename->setObjectName("PanelRename");
    FrameRename = new TFrameRename(this, PanelRename);
    PanelRename->SetContent(FrameRename->Widget());
    PanelRename->SetRolled(false);
    PanelRename->OnChangeRollState = [this](TRollPanel* sender) { PanelRename_ChangeRollState(sender); };
    PanelRename->OnDblClick = [this](TRollPanel* sender, QPoint point) { PanelExtractImages_DblClick(sender, point); };
    SetTranslatedText(PanelRename->CaptionLabel, "PanelRename", "Rename");
    layout->addWidget(PanelRename);

    PanelExtractImages = new TRollPanel(QStringLiteral("Extract Images"), column);
    PanelExtractImages->setObjectName("PanelExtractImages");
    FrameExtractImages = new TFrameExtract(this, PanelExtractImages);
    PanelExtractImages->SetContent(FrameExtractImages->Widget());
    // One button starts an extraction and stops the one that runs.
    QObject::connect(FrameExtractImages->btnExtract, &QPushButton::clicked, [this] {
        if (AppDataModule && AppDataModule->HasState(asExtracting)) StopConversion();
        else FrameExtractImages_btnExtract_Click();
    });
    PanelExtractImages->SetRolled(true);
    PanelExtractImages->OnChangeRollState = [this](TRollPanel* sender) { PanelExtractImages_ChangeRollState(sender); };
    PanelExtractImages->OnDblClick = [this](TRollPanel* sender, QPoint point) { PanelExtractImages_DblClick(sender, point); };
    SetTranslatedText(PanelExtractImages->CaptionLabel, "PanelExtractImages", "Extract Images");
    layout->addWidget(PanelExtractImages);

    auto* events = new PanelEvents(column, column, FrameAdditional->PanelSettings);
    events->OnColumnResize = [this] { PanelConvertOptions_Resize(); };
    events->OnSettingsDblClick = [this](QPoint point) { FrameAdditional_PanelSettings_DblClick(point); };
    optionPanelEvents_ = events;
}

void TfrmMain::StopOptionPanels()
{
    // Any animation running under a handler ends at its next step.
    AnimationRunning = false;
    if (formatsExpander_) formatsExpander_->ClearCallbacks();
    if (auto* events = static_cast<PanelEvents*>(optionPanelEvents_)) {
        events->OnColumnResize = nullptr;
        events->OnSettingsDblClick = nullptr;
    }
}

void TfrmMain::FormatsExpander_AfterCollapse()
{
    // Closed down to its caption while the target has settings: the content rolls up with it.
    if (targetHasSettings_ && !FrameAdditional->Rolled() &&
        PanelFormatsAdditional->Height() <= FrameAdditional->CaptionBarHeight())
        FrameAdditional->PanelSettings_ClickRollButton();
}

void TfrmMain::CollapseSettingsToCaption()
{
    TSizedPanel* panel = PanelFormatsAdditional;
    const int caption = FrameAdditional->CaptionBarHeight();
    if (panel->Height() <= caption) return;
    panel->SetConstraints(caption, panel->MaxHeight());
    formatsExpander_->SetStep(SixthStep(panel->Height()));
    formatsExpander_->Collapse();
    settingsRolledByUser_ = false;
}

void TfrmMain::FitOptionPanels(QWidget* panel)
{
    if (!PanelConvertOptions || !AnimationRunning) return;
    // The panels stand one under the other with the layout's spacing between them.
    const auto* layout = PanelConvertOptions->layout();
    const int spacing = layout ? std::max(layout->spacing(), 0) : 0;
    int needed = kColumnReserve;
    int shown = 0;
    for (QWidget* part : {PanelFormatsCaption, PanelFileType, static_cast<QWidget*>(PanelFormatsAdditional),
                          static_cast<QWidget*>(PanelRename), static_cast<QWidget*>(PanelExtractImages), PanelButtons}) {
        if (!part || part->isHidden()) continue;
        const auto* sized = dynamic_cast<const TSizedPanel*>(part);
        needed += sized ? sized->Height() : part->sizeHint().height();
        ++shown;
    }
    needed += spacing * std::max(shown - 1, 0);
    if (PanelConvertOptions->height() >= needed) return;

    if (panel == PanelExtractImages) {
        CollapseSettingsToCaption();
    } else if (panel == PanelRename) {
        if (PanelExtractImages->Rolled()) {
            CollapseSettingsToCaption();
        } else {
            PanelExtractImages->SetRolled(true);
            FitOptionPanels(panel);
        }
    } else if (panel == PanelFormatsAdditional) {
        if (PanelExtractImages->Rolled()) {
            if (!PanelRename->Rolled()) PanelRename->SetRolled(true);
        } else {
            PanelExtractImages->SetRolled(true);
            FitOptionPanels(panel);
        }
    }
}

void TfrmMain::PanelRename_ChangeRollState(TRollPanel* sender)
{
    if (!sender->Rolled()) FitOptionPanels(sender);
}

void TfrmMain::PanelExtractImages_ChangeRollState(TRollPanel* sender)
{
    if (!sender->Rolled()) FitOptionPanels(sender);
}

void TfrmMain::PanelConvertOptions_Resize() { FitOptionPanels(PanelFormatsAdditional); }

void TfrmMain::PanelExtractImages_DblClick(TRollPanel* sender, QPoint point)
{
    if (sender->CaptionRect().contains(point)) sender->SetRolled(!sender->Rolled());
}

void TfrmMain::FrameAdditional_PanelSettings_ClickRollButton()
{
    FrameAdditional->PanelSettings_ClickRollButton();
    const int height = FrameAdditional->PanelSettings->minimumHeight();
    PanelFormatsAdditional->SetConstraints(PanelFormatsAdditional->MinHeight(), height);
    PanelFormatsAdditional->SetHeight(height);
    if (!FrameAdditional->Rolled()) {
        formatsExpander_->Expand();
        FitOptionPanels(PanelFormatsAdditional);
    }
    settingsRolledByUser_ = FrameAdditional->Rolled();
}

void TfrmMain::FrameAdditional_PanelSettings_DblClick(QPoint point)
{
    QWidget* caption = FrameAdditional->PanelSettings;
    // The caption strip: the panel's bounds above its content.
    if (point.y() >= 0 && point.y() < FrameAdditional->CaptionBarHeight() && point.x() >= 0 && point.x() < caption->width())
        FrameAdditional_PanelSettings_ClickRollButton();
}

void TfrmMain::ShowFormatSettings(bool hasSettings, int expandStep)
{
    TSizedPanel* panel = PanelFormatsAdditional;
    const int caption = FrameAdditional->CaptionBarHeight();
    targetHasSettings_ = hasSettings;
    // Close what the last target showed.
    if (!FrameAdditional->Rolled()) {
        const int bottom = hasSettings ? caption : 0;
        panel->SetConstraints(bottom, panel->MaxHeight());
        formatsExpander_->SetStep(panel->Height() <= bottom ? -1 : SixthStep(panel->Height()));
        formatsExpander_->Collapse();
    } else if (!hasSettings) {
        panel->SetConstraints(0, panel->MaxHeight());
        formatsExpander_->SetStep(panel->Height() == 0 ? -1 : kRolledSettingsStep);
        formatsExpander_->Collapse();
    }
    if (!hasSettings) return;
    // Open it for this one: rolled up as the user left it, else with the target's panels.
    if (settingsRolledByUser_) {
        if (!FrameAdditional->Rolled()) FrameAdditional->PanelSettings_ClickRollButton();
        panel->SetConstraints(caption, caption);
        formatsExpander_->SetStep(kRolledSettingsStep);
    } else {
        if (FrameAdditional->Rolled()) FrameAdditional->PanelSettings_ClickRollButton();
        panel->SetConstraints(caption, FrameAdditional->PanelSettings->minimumHeight());
        formatsExpander_->SetStep(expandStep);
    }
    formatsExpander_->Expand();
    FitOptionPanels(panel);
}
