// The preview's navigation: pages, the keypad page number, zoom, the page and thumbnails
// views with the frame's own scroll bars, auto-scroll, keys and the state of the controls.
#include "app/frames/FramePreview.h"
#include "platform/vcl/Menus.h"

#include "app/frames/PreviewScreenshot.h"
#include "app/frames/PreviewStates.h"
#include "app/model/AppMessages.h"
#include "app/model/DocumentInfo.h"
#include "platform/com/BString.h"
#include "platform/vcl/ControlTypes.h"
#include "platform/vcl/Timer.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QToolButton>

#include <algorithm>

namespace {
constexpr WPARAM vkNumpad9 = VK_NUMPAD0 + 9;
}  // namespace

// ---- navigation

void TFrameDocumentPreview::NavigatePage(int command) { GoToPage(command); }

void TFrameDocumentPreview::GoToPage(int target)
{
    if (target == pcPrevious) {
        if (currentPage_ <= 0) return;
        target = currentPage_ - 1;
    } else if (target == pcNext) {
        if (currentPage_ + 1 >= PageCount()) return;
        target = currentPage_ + 1;
    } else if (target == pcFirst) {
        target = 0;
    } else if (target == pcKeep) {
        return;
    }
    if (target == currentPage_) return;
    if (target < 0 || target >= PageCount()) return;
    currentPage_ = target;
    QWidget* pages = DocumentViewerWidget();
    QWidget* thumbs = ThumbnailsViewerWidget();
    if (pages && pages->isVisibleTo(Widget())) {
        DocumentViewer->set_CurrentPage(target);
        pages->setFocus();
    } else if (thumbs && thumbs->isVisibleTo(Widget())) {
        ThumbnailsViewer->set_CurrentPage(target);
        thumbs->setFocus();
    }
    UpdatePageNumber(target + 1);
    UpdateControls(false);
    RefreshOverlay();
}

void TFrameDocumentPreview::UpdatePageNumber(int number)
{
    txtPageNumber->setText(QString::number(number < 0 ? 0 : number));
    LabelPageNum->setText("/ " + QString::number(PageCount()));
}

void TFrameDocumentPreview::txtPageNumber_Enter()
{
    GoToPage(txtPageNumber->text().toInt() - 1);
    txtPageNumber->setText(QString::number(currentPage_ + 1));
    txtPageNumber->selectAll();
}

void TFrameDocumentPreview::TypePageDigit(int digit)
{
    using namespace preview;
    switch (typedPage_.Type(digit, PageCount())) {
        case TypedPage::Timer::Wait:
            if (!ActionTimer->Enabled() && actionTimerTag_ != kTypedPageTag) {
                actionTimerTag_ = kTypedPageTag;
                ActionTimer->SetInterval(TypedPage::kWaitMs);
                ActionTimer->SetEnabled(true);
            }
            break;
        case TypedPage::Timer::Due:
            ActionTimer->SetEnabled(false);
            actionTimerTag_ = kTypedPageTag;
            ActionTimer->SetInterval(TypedPage::kDueMs);
            ActionTimer->SetEnabled(true);
            break;
        case TypedPage::Timer::Keep: break;
    }
}

void TFrameDocumentPreview::ActionTimer_OnTimer()
{
    ActionTimer->SetEnabled(false);
    if (actionTimerTag_ != kTypedPageTag) return;
    GoToPage(typedPage_.Take() - 1);
    actionTimerTag_ = 0;
}

// ---- zoom

void TFrameDocumentPreview::ZoomCommand(int command) { ApplyZoom(command, true); }

bool TFrameDocumentPreview::ApplyZoom(int command, bool preset)
{
    using namespace preview;
    int value = command;
    if (command == pcZoomIn || command == pcZoomOut) {
        value = ZoomStepPreset(command, zoom_);
        if (value == 0) return false;
    }
    if (DocumentViewer) {
        if (value == pcFitPage || value == pcFitWidth) {
            DocumentViewer->set_ViewMode(value == pcFitPage ? 0 : 1);
            DocumentViewer->get_Zoom(&zoom_);
        } else if (value > 0) {
            zoom_ = value * 0.01;
            DocumentViewer->set_ViewMode(3);
            DocumentViewer->set_Zoom(zoom_);
        }
    }
    if (preset) SelectZoomPreset(value, zoom_);
    return true;
}

void TFrameDocumentPreview::SelectZoomPreset(int preset, double zoom)
{
    using namespace preview;
    const QSignalBlocker quiet(cmbZoomPreset);
    const int index = ZoomPresetIndex(preset, zoom);
    cmbZoomPreset->setCurrentIndex(index);
    cmbZoomPreset->update();
    if (index < static_cast<int>(ZoomMenuItems.size())) ZoomMenuItems[index]->SetChecked(true);
}

void TFrameDocumentPreview::cmbZoomPreset_Change()
{
    if (cmbZoomPreset->currentIndex() < 0) return;
    ApplyZoom(cmbZoomPreset->currentData().toInt(), false);
    SendWatermark();
    ZoomMenuItems[cmbZoomPreset->currentIndex()]->SetChecked(true);
    if (startPageShown_) RefreshOverlay();
}

void TFrameDocumentPreview::SendWatermark()
{
    watermarkXml_ = host_->BuildUserWatermarkXml();
    if (source_) source_->set_Watermark(vpcom::BString(watermarkXml_).Get());
}

// ---- views and scroll bars

void TFrameDocumentPreview::SetBar(QScrollBar* bar, const preview::BarSetting& setting, int largeChange)
{
    barsUpdating_ = true;
    bar->setRange(0, std::max(0, setting.range));
    bar->setPageStep(setting.pageSize);
    bar->setSingleStep(largeChange);  // the large change of the bar's owner; below 2: not set up
    bar->setValue(setting.position);
    barsUpdating_ = false;
}

void TFrameDocumentPreview::SetViewMode(int mode)
{
    using namespace preview;
    QWidget* pages = DocumentViewerWidget();
    QWidget* thumbs = ThumbnailsViewerWidget();
    if (mode == kThumbnailsView) {
        StopAutoScroll();
        viewMode_ = kThumbnailsView;
        if (thumbs) {
            thumbs->show();
            thumbs->raise();
            thumbs->setFocus();
        }
        if (pages) pages->hide();
        sbarPreviewH->hide();
        thumbsBarActive_ = true;
        DOUBLE extent = 0, position = 0;
        if (ThumbnailsViewer) {
            ThumbnailsViewer->get_DocumentExtent(&extent);
            ThumbnailsViewer->get_PositionVer(&position);
        }
        const int height = thumbs ? thumbs->height() : 0;
        SetBar(sbarPreviewV, ScrollBarSetting(extent, height, position), thumbsBarEnabled_ ? thumbsPageStep_ : 1);
        sbarPreviewV->setEnabled(thumbsBarEnabled_);
        sbtnPreviewMode->setText(QString::fromStdString(Text("sPagePreview")));
        cmbZoomPreset->setEnabled(false);
        LabelZoom->setEnabled(false);
        return;
    }
    viewMode_ = kPageView;
    if (pages) {
        pages->show();
        pages->raise();
        pages->setFocus();
    }
    if (thumbs) thumbs->hide();
    thumbsBarActive_ = false;
    DOUBLE extent = 0;
    if (DocumentViewer) DocumentViewer->get_DocumentExtent(&extent);
    const int height = pages ? pages->height() : 0;
    BarSetting bar = vBarEnabled_ && extent > 0 ? ScrollBarSetting(extent, height, positionVer_)
                                                 : ScrollBarSetting(height * 0.1, height, positionVer_);
    SetBar(sbarPreviewV, bar, vBarEnabled_ && extent > 0 ? pageStep_ : 1);
    rangeVer_ = bar.range;
    sbarPreviewV->setEnabled(vBarEnabled_);
    sbarPreviewH->setVisible(hBarShown_);
    sbtnPreviewMode->setText(QString::fromStdString(Text("sThumbsPreview")));
    cmbZoomPreset->setEnabled(true);
    LabelZoom->setEnabled(true);
}

void TFrameDocumentPreview::sbtnPreviewMode_Click()
{
    SetViewMode(viewMode_ == kThumbnailsView ? kPageView : kThumbnailsView);
    RefreshOverlay();
}

void TFrameDocumentPreview::BarChanged(QScrollBar* bar)
{
    if (barsUpdating_ || bar->singleStep() < 2 || !DocumentViewer) return;
    const bool vertical = bar == sbarPreviewV;
    const int range = vertical ? rangeVer_ : rangeHor_;
    if (range <= 0) return;
    const double position = static_cast<double>(bar->value()) / range;
    barEcho_[bar] = 1;
    if (vertical) {
        positionVer_ = position;
        DocumentViewer->set_PositionVer(position);
    } else {
        positionHor_ = position;
        DocumentViewer->set_PositionHor(position);
    }
}

void TFrameDocumentPreview::ThumbsBarChanged()
{
    if (barsUpdating_ || sbarPreviewV->singleStep() < 2 || !ThumbnailsViewer) return;
    const int range = sbarPreviewV->maximum();
    if (range <= 0) return;
    barEcho_[sbarPreviewV] = 1;
    ThumbnailsViewer->set_PositionVer(static_cast<double>(sbarPreviewV->value()) / range);
}

void TFrameDocumentPreview::DocumentSizeChanged(double width, double height)
{
    using namespace preview;
    QWidget* pages = DocumentViewerWidget();
    if (!pages) return;
    LONG mode = 1;
    DocumentViewer->get_ViewMode(&mode);
    hBarShown_ = ExtentExceeds(width, pages->width()) && mode == 3;
    vBarEnabled_ = ExtentExceeds(height, pages->height());
    pageStep_ = PageStep(pages->height());
    if (viewMode_ != kPageView) return;
    DOUBLE hor = 0, ver = 0;
    DocumentViewer->get_PositionHor(&hor);
    DocumentViewer->get_PositionVer(&ver);
    if (hBarShown_) {
        const BarSetting bar = ScrollBarSetting(width, pages->width(), hor);
        SetBar(sbarPreviewH, bar, 10);
        rangeHor_ = bar.range;
    } else {
        sbarPreviewH->setSingleStep(1);
    }
    if (vBarEnabled_) {
        const BarSetting bar = ScrollBarSetting(height, pages->height(), ver);
        SetBar(sbarPreviewV, bar, pageStep_);
        rangeVer_ = bar.range;
    } else {
        sbarPreviewV->setSingleStep(1);
    }
    sbarPreviewH->setVisible(hBarShown_);
    sbarPreviewV->setEnabled(vBarEnabled_);
}

void TFrameDocumentPreview::DocumentPositionChanged(double positionHor, double positionVer)
{
    if (viewMode_ != kPageView) return;
    const struct {
        QScrollBar* bar;
        bool inUse;
        double position;
        double* stored;
        int range;
    } bars[] = {{sbarPreviewH, hBarShown_, positionHor, &positionHor_, rangeHor_},
                {sbarPreviewV, vBarEnabled_, positionVer, &positionVer_, rangeVer_}};
    for (const auto& b : bars) {
        if (!b.inUse) continue;
        if (barEcho_[b.bar] != 0) {
            barEcho_[b.bar] = 0;
            continue;
        }
        *b.stored = b.position;
        barsUpdating_ = true;
        b.bar->setValue(static_cast<int>(b.position * b.range));
        barsUpdating_ = false;
    }
}

void TFrameDocumentPreview::DocumentPageChanged(int page)
{
    currentPage_ = page;
    UpdateControls(false);
    UpdatePageNumber(page + 1);
}

void TFrameDocumentPreview::DocumentCountPagesChanged(int count)
{
    using namespace preview;
    if (!document_ || count <= 0) return;
    if (!startPageShown_) {
        if (count > 1) {
            if (lastState_ == stAdded) HideOverlay();
            else ShowState(lastState_ == stPleaseWait ? stHidden : lastState_);
        } else if (Overlay->isVisible()) {
            RefreshOverlay();
        }
        UpdateControls(true);
    }
    UpdatePageNumber(currentPage_ + 1);
}

void TFrameDocumentPreview::ThumbnailsSizeChanged(double height)
{
    using namespace preview;
    QWidget* thumbs = ThumbnailsViewerWidget();
    if (!thumbs) return;
    thumbsBarEnabled_ = ExtentExceeds(height, thumbs->height());
    thumbsPageStep_ = PageStep(thumbs->height());
    if (viewMode_ != kThumbnailsView) return;
    sbarPreviewV->setSingleStep(1);
    if (thumbsBarEnabled_) {
        DOUBLE position = 0;
        ThumbnailsViewer->get_PositionVer(&position);
        SetBar(sbarPreviewV, ScrollBarSetting(height, thumbs->height(), position), thumbsPageStep_);
    }
    sbarPreviewV->setEnabled(thumbsBarEnabled_);
}

void TFrameDocumentPreview::ThumbnailsPositionChanged(double positionVer)
{
    if (!sbarPreviewV->isEnabled() || viewMode_ != kThumbnailsView) return;
    if (barEcho_[sbarPreviewV] != 0) {
        barEcho_[sbarPreviewV] = 0;
        return;
    }
    barsUpdating_ = true;
    sbarPreviewV->setValue(static_cast<int>(sbarPreviewV->maximum() * positionVer));
    barsUpdating_ = false;
}

// ---- auto-scroll

void TFrameDocumentPreview::StopAutoScroll()
{
    ScrollTimer->SetEnabled(false);
    scrollTimerTag_ = 0;
    UpdateControls(false);
}

void TFrameDocumentPreview::AutoScroll(int command, bool start)
{
    using namespace preview;
    if (!document_) return;
    int index = autoScrollIndex_;
    if (command == pcAutoScroll) {
        if (AutoScrollRunning()) {
            StopAutoScroll();
            return;
        }
    } else if (command == -234) {
        StopAutoScroll();
        return;
    } else {
        index = AutoScrollIndex(command, autoScrollIndex_);
        if (index < 0) return;
    }
    const AutoScrollParams& step = kAutoScrollSteps[index];
    autoScrollStep_ = AutoScrollStep(step.pixels, rangeVer_);
    ScrollTimer->SetInterval(step.interval);
    autoScrollIndex_ = index;
    if (start && !ScrollTimer->Enabled()) {
        scrollTimerTag_ = kAutoScrollRunningTag;
        ScrollTimer->SetEnabled(true);
        UpdateControls(false);
    }
}

void TFrameDocumentPreview::ScrollTimer_OnTimer()
{
    ScrollTimer->SetEnabled(false);
    if (scrollTimerTag_ != kAutoScrollRunningTag) return;
    DOUBLE position = 0;
    if (DocumentViewer) DocumentViewer->get_PositionVer(&position);
    // A viewer that keeps its position at the end would never pass 1: the end stops it too.
    if (!document_ || !DocumentViewer || position >= 1.0 || autoScrollStep_ <= 0) {
        StopAutoScroll();
        return;
    }
    DocumentViewer->set_PositionVer(std::min(1.0, position + autoScrollStep_));
    ScrollTimer->SetEnabled(true);
}

// ---- keys

void TFrameDocumentPreview::HandleKey(WPARAM key, bool& handled)
{
    if (host_->IsClosing()) return;
    if (AutoScrollRunning()) {
        if (key == VK_UP) AutoScroll(pcAutoScrollSlower, false);
        else if (key == VK_DOWN) AutoScroll(pcAutoScrollFaster, false);
        else if (key >= '1' && key <= '9') AutoScroll(static_cast<int>(key - '1'), false);
        else if (key > VK_NUMPAD0 && key <= vkNumpad9) AutoScroll(static_cast<int>(key - VK_NUMPAD0 - 1), false);
        else if (key == '0' || key == VK_NUMPAD0) AutoScroll(-234, false);
        return;
    }
    QWidget* pages = DocumentViewerWidget();
    QWidget* thumbs = ThumbnailsViewerWidget();
    const bool viewerFocused = pages && pages->hasFocus();
    const bool viewShown = PanelImageView->isVisibleTo(Widget());
    if (key == VK_PRIOR || key == VK_NEXT || key == VK_END || key == VK_HOME || key == VK_UP || key == VK_DOWN) {
        if (viewerFocused && viewShown && !startPageShown_) handled = ScrollVertical(key);
    } else if (key == VK_LEFT || key == VK_RIGHT) {
        if (viewerFocused && viewShown && !startPageShown_) handled = ScrollHorizontal(key);
    } else if (key >= VK_NUMPAD0 && key <= vkNumpad9) {
        if (document_) TypePageDigit(static_cast<int>(key - VK_NUMPAD0));
    } else if (key == 'T' && ControlHeld() && viewShown) {
        if ((viewerFocused || (thumbs && thumbs->hasFocus())) && !startPageShown_) sbtnPreviewMode_Click();
        handled = true;
    }
}

void TFrameDocumentPreview::FocusViewerOnClick(QWidget* target, Qt::MouseButtons buttons,
                                               Qt::KeyboardModifiers modifiers)
{
    if (host_->IsClosing() || !PanelImageView->isVisibleTo(Widget()) || startPageShown_ || !document_) return;
    QWidget* pages = DocumentViewerWidget();
    if (target == pages && buttons == Qt::LeftButton && modifiers == Qt::NoModifier && !pages->hasFocus())
        pages->setFocus();
}

void TFrameDocumentPreview::ThumbnailDoubleClick(QWidget* target, Qt::MouseButtons buttons,
                                                 Qt::KeyboardModifiers modifiers, QPoint at)
{
    if (host_->IsClosing() || !PanelImageView->isVisibleTo(Widget()) || startPageShown_ || !document_) return;
    if (target != ThumbnailsViewerWidget() || buttons != Qt::LeftButton || modifiers != Qt::NoModifier ||
        viewMode_ != kThumbnailsView)
        return;
    LONG page = -1;
    ThumbnailsViewer->GetPagePointInside(at.x(), at.y(), &page);
    // The viewers follow each other: the page viewer already went to that page.
    if (page >= 0) SetViewMode(kPageView);
}

bool TFrameDocumentPreview::ScrollVertical(WPARAM key)
{
    if (!sbarPreviewV->isEnabled() || ControlHeld()) return false;
    const int step = pageStep_ ? pageStep_ : 20;
    const int position = sbarPreviewV->value();
    const int end = sbarPreviewV->maximum();
    int move = 0;
    switch (key) {
        case VK_PRIOR: move = position < 1 ? 0 : -step; break;
        case VK_NEXT: move = position >= end ? 0 : step; break;
        case VK_UP: move = position < 1 ? 0 : -20; break;
        case VK_DOWN: move = position >= end ? 0 : 20; break;
        case VK_HOME: sbarPreviewV->setValue(0); return false;
        case VK_END: sbarPreviewV->setValue(end); return false;
        default: return false;
    }
    if (move == 0) return false;
    sbarPreviewV->setValue(position + move);
    return true;
}

bool TFrameDocumentPreview::ScrollHorizontal(WPARAM key)
{
    if (!sbarPreviewH->isVisibleTo(Widget()) || ControlHeld()) return false;
    const int step = 2 * sbarPreviewH->singleStep();
    const int position = sbarPreviewH->value();
    if (key == VK_LEFT && position >= 1) sbarPreviewH->setValue(position - step);
    else if (key == VK_RIGHT && position < sbarPreviewH->maximum()) sbarPreviewH->setValue(position + step);
    else return false;
    return true;
}

// ---- controls

void TFrameDocumentPreview::UpdateControls(bool reset)
{
    TPreviewActionStates actions;
    actions.autoScrollCaption = Text(AutoScrollRunning() ? "sAutoScrollOff" : "sAutoScrollOn");
    const bool disabled = !document_ || document_->HasState(dsError) || startPageShown_;
    if (disabled) {
        if (reset) {
            const QSignalBlocker quiet(cmbZoomPreset);
            cmbZoomPreset->setCurrentIndex(-1);
            txtPageNumber->setText("1");
            LabelPageNum->setText("/ 1");
        }
        for (QWidget* c : std::initializer_list<QWidget*>{cmbZoomPreset, sbtnPrevPage, sbtnNextPage, sbtnPreviewMode,
                                                          LabelPageNum, txtPageNumber, LabelPages, LabelZoom, sbtnPrint})
            c->setEnabled(false);
    } else {
        for (QWidget* c : std::initializer_list<QWidget*>{sbtnPreviewMode, LabelPageNum, LabelPages, LabelZoom,
                                                          txtPageNumber, sbtnPrint})
            c->setEnabled(true);
        const int count = PageCount();
        actions.prevPage = count > 0 && currentPage_ >= 1;
        actions.nextPage = count > 0 && currentPage_ + 1 < count;
        sbtnPrevPage->setEnabled(actions.prevPage);
        sbtnNextPage->setEnabled(actions.nextPage);
        cmbZoomPreset->setEnabled(count > 0 && viewMode_ == kPageView);
        actions.zoom = true;
        actions.autoScroll = true;
    }
    ppiZoom->SetEnabled(!disabled);
    host_->UpdateActions(actions);
}
