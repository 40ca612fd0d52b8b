// TFrameDocumentPreview: the right-hand side of the main window. It shows the selected
// document's pages and thumbnails in the two viewer controls fed by one XML single source,
// with a bottom bar for the page and the zoom, scroll bars of its own kept in step with the
// viewers, auto-scroll, keypad page typing, the overlay telling what the document is doing,
// the panel that invites the user to add files and the start page.
#pragma once

#include "Externals/ActiveXCtrls/IQELDocumentViewer.h"
#include "Externals/ActiveXCtrls/IQELThumbnailsViewer.h"
#include "Externals/ActiveXCtrls/IQELXMLOfficeSource.h"
#include "app/frames/PreviewNavigation.h"
#include "app/frames/PreviewOwner.h"
#include "platform/com/ComPtr.h"
#include "platform/vcl/Frame.h"
#include "platform/win/WinTypes.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <Qt>
#include <QPoint>

class CPreviewScreenshot;
class QComboBox;
class QAction;
class TMenuItem;
class TPopupMenu;
class QFrame;
class QLabel;
class QLineEdit;
class QScrollBar;
class QToolButton;
class QWidget;
class TDocumentInfo;
class TFrameStartPage2;
class TTimer;
class TsiLang;
namespace AppCtrlEvents {
class CAdditionalEvents;
}
namespace AppCOMEvents {
class CViewerEvents;
class CThumbanilsViewerEvents;
}  // namespace AppCOMEvents

class TFrameDocumentPreview : public TFrame {
public:
    static constexpr int kPageView = -239;
    static constexpr int kThumbnailsView = -238;
    static constexpr int kTypedPageTag = -254;
    static constexpr int kAutoScrollRunningTag = -237;

    TFrameDocumentPreview(TComponent* owner, QWidget* parent, IPreviewOwner* host);
    ~TFrameDocumentPreview() override;

    // Once, when the main window is first shown, with the converter's files cache.
    void InitViewers(IUnknown* filesCache);
    void SelectDocument(TDocumentInfo* document);
    void OpenDocumentInViewers();
    void CloseDocument();
    void ClearPreview();
    void ClosePreview();
    TDocumentInfo* GetCurrentDocument() const { return document_; }
    int GetCurrentPage() const { return currentPage_; }

    // Navigation, zoom, views and auto-scroll (the commands of the actions).
    void NavigatePage(int command);
    void GoToPage(int target);
    void ZoomCommand(int command);
    bool ApplyZoom(int command, bool preset);
    void SelectZoomPreset(int preset, double zoom);
    void SetViewMode(int mode);
    void AutoScroll(int command, bool start);
    void UpdateControls(bool reset);
    void UpdatePageNumber(int number);
    // A key the main window did not use (virtual-key code); `handled` when the preview used it.
    void HandleKey(WPARAM key, bool& handled);
    // A press on the page viewer with the left button alone gives it the focus.
    void FocusViewerOnClick(QWidget* target, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
    // A double click on a thumbnail (viewer coordinates) shows that page in the page view.
    void ThumbnailDoubleClick(QWidget* target, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, QPoint at);

    // The messages of the preview (WM_DOC_*); true when handled.
    bool Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
    void ShowState(int state);
    void ShowStartPage();
    void HideStartPage();
    bool StartPageShown() const { return startPageShown_; }
    int LastState() const { return lastState_; }
    void siLang_ChangeLanguage();
    // A text of the language with the preview's English default.
    std::string Text(const std::string& key) const;

    // Handlers.
    void cmbZoomPreset_Change();
    void sbtnPreviewMode_Click();
    void txtPageNumber_Enter();
    void ScrollTimer_OnTimer();
    void ActionTimer_OnTimer();
    void Overlay_MouseUp();
    void Frame_Resize();

    // Viewer events (from the sinks).
    void DocumentSizeChanged(double width, double height);
    void DocumentPositionChanged(double positionHor, double positionVer);
    void DocumentPageChanged(int page);
    void DocumentCountPagesChanged(int count);
    void ThumbnailsSizeChanged(double height);
    void ThumbnailsPositionChanged(double positionVer);

    int ViewMode() const { return viewMode_; }
    double Zoom() const { return zoom_; }
    double AutoScrollStepValue() const { return autoScrollStep_; }
    int AutoScrollIndexInUse() const { return autoScrollIndex_; }
    bool AutoScrollRunning() const { return scrollTimerTag_ == kAutoScrollRunningTag; }
    int ActionTimerTag() const { return actionTimerTag_; }
    int PageCount() const;
    IQELXMLOfficeSource* Source() const { return source_.Get(); }
    const std::string& WatermarkXml() const { return watermarkXml_; }

    // Whether the Ctrl key is held (the keyboard's state; tests set their own).
    std::function<bool()> ControlHeld;

    // Components.
    QWidget* PanelBottom = nullptr;
    QLabel* LabelPages = nullptr;
    QToolButton* sbtnPrevPage = nullptr;
    QToolButton* sbtnNextPage = nullptr;
    QLineEdit* txtPageNumber = nullptr;
    QLabel* LabelPageNum = nullptr;
    QLabel* LabelZoom = nullptr;
    QComboBox* cmbZoomPreset = nullptr;
    // The page viewer's pop-up menu: pages, the zoom with its preset radio items, auto-scroll
    // and the document commands, bound to the application's actions.
    TPopupMenu* PopupMenuPreview = nullptr;
    TMenuItem* ppiZoom = nullptr;
    std::vector<TMenuItem*> ZoomMenuItems;
    QToolButton* sbtnPreviewMode = nullptr;
    QToolButton* sbtnPrint = nullptr;
    QWidget* PanelView = nullptr;
    QWidget* PanelNoFiles = nullptr;
    QLabel* LabelClickHere = nullptr;
    QLabel* LabelDragnDrop = nullptr;
    QWidget* PanelImageView = nullptr;
    QScrollBar* sbarPreviewH = nullptr;
    QScrollBar* sbarPreviewV = nullptr;
    QWidget* PanelImageViewBackground = nullptr;
    QWidget* PanelHideBorder = nullptr;
    QFrame* ViewerFocusFrame = nullptr;
    QLabel* imgStartPageShadow = nullptr;
    TFrameStartPage2* FrameStartPage = nullptr;
    CPreviewScreenshot* Overlay = nullptr;
    TTimer* ScrollTimer = nullptr;
    TTimer* ActionTimer = nullptr;
    TsiLang* siLang = nullptr;
    ComPtr<IQELDocumentViewer> DocumentViewer;
    ComPtr<IQELThumbnailsViewer> ThumbnailsViewer;
    QWidget* DocumentViewerWidget() const;
    QWidget* ThumbnailsViewerWidget() const;

private:
    void BuildBottomBar();
    void BuildView();
    void BuildMenu();
    void LayoutViewers();
    void SetOverlayText(const std::string& text);
    void ShowOverlay();
    void HideOverlay();
    void RefreshOverlay();
    void ShowErrorState();
    std::string ProgressFormat() const;
    void ShowProgress(int32_t overall, int32_t document);
    void SendWatermark();
    void TypePageDigit(int digit);
    bool ScrollVertical(WPARAM key);
    bool ScrollHorizontal(WPARAM key);
    void SetBar(QScrollBar* bar, const preview::BarSetting& setting, int largeChange);
    void BarChanged(QScrollBar* bar);
    void ThumbsBarChanged();
    // Hands the viewer's mouse presses and double clicks to FocusViewerOnClick and
    // ThumbnailDoubleClick.
    void WatchViewerMouse(QWidget* viewer);
    // Shows the current page again when the page box loses the focus.
    std::unique_ptr<AppCtrlEvents::CAdditionalEvents> pageNumberHook_;
    void StopAutoScroll();

    IPreviewOwner* host_;
    TDocumentInfo* document_ = nullptr;
    int currentPage_ = -1;
    bool startPageShown_ = false;
    double zoom_ = 1.0;
    double autoScrollStep_ = 0;
    int autoScrollIndex_ = 0;
    int lastState_ = 1;
    int viewMode_ = kPageView;
    bool hBarShown_ = false, vBarEnabled_ = false, thumbsBarEnabled_ = false;
    double positionHor_ = 0, positionVer_ = 0;
    int rangeHor_ = 0, rangeVer_ = 0;
    int pageStep_ = 0, thumbsPageStep_ = 0;
    preview::TypedPage typedPage_;
    int scrollTimerTag_ = 0;
    int actionTimerTag_ = 0;
    bool thumbsBarActive_ = false;  // the vertical bar drives the thumbnails viewer
    bool barsUpdating_ = false;     // the bars are being set: their change is not the user's
    std::map<QScrollBar*, int> barEcho_;  // a bar moved the viewer: its next position event is an echo
    ComPtr<IQELXMLOfficeSource> source_;
    std::string watermarkXml_;
    AppCOMEvents::CViewerEvents* viewerSink_ = nullptr;
    AppCOMEvents::CThumbanilsViewerEvents* thumbsSink_ = nullptr;
    std::map<std::string, std::string> texts_;
};
