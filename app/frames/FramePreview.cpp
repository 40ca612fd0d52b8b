#include "app/frames/FramePreview.h"

#include "Externals/ActiveXCtrls/IQELOfficeFilesCache.h"
#include "Externals/ActiveXCtrls/IViewerWindow.h"
#include "app/com/CreateComponent.h"
#include "app/com/ThumbanilsViewerEvents.h"
#include "app/com/ViewerEvents.h"
#include "app/frames/FrameStartPage.h"
#include "app/frames/PreviewScreenshot.h"
#include "app/frames/PreviewStates.h"
#include "app/model/AppMessages.h"
#include "app/model/DocumentInfo.h"
#include "app/ui/DialogLook.h"
#include "app/ui/FrameLook.h"
#include "app/ui/SkinDataModule.h"
#include "app/window/AdditionalEvents.h"
#include "platform/com/BString.h"
#include "platform/lang/TranslationComponent.h"
#include "platform/vcl/Action.h"
#include "platform/vcl/Timer.h"

#include <QComboBox>
#include <QFrame>
#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QActionGroup>
#include <QLabel>
#include <QLineEdit>
#include "platform/vcl/Menus.h"
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int kBottomHeight = 34;
constexpr int kStartPageOffset = 23;  // the start page's place on its drop shadow

// A darkening picture laid over the frozen view.
QImage ShadePicture()
{
    QImage shade(16, 16, QImage::Format_ARGB32);
    shade.fill(QColor(0, 0, 0, 180));
    return shade;
}

// The soft shadow the start page sits on.
QImage StartPageShadow()
{
    const int w = TFrameStartPage2::kWidth + 2 * kStartPageOffset, h = TFrameStartPage2::kHeight + 2 * kStartPageOffset;
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    for (int i = 0; i < kStartPageOffset; ++i) {
        p.setPen(QColor(0, 0, 0, 6 + i * 4));
        p.drawRect(i, i, w - 2 * i - 1, h - 2 * i - 1);
    }
    return image;
}

}  // namespace

TFrameDocumentPreview::TFrameDocumentPreview(TComponent* owner, QWidget* parent, IPreviewOwner* host)
    : TFrame(owner, parent), siLang(new TsiLang(this)), host_(host)
{
    using namespace preview;
    SetName("FramePreview");
    DialogLook::AttachLanguage(siLang);
    ControlHeld = [] { return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier); };
    QWidget* w = Widget();
    w->setAutoFillBackground(true);
    QPalette palette = w->palette();
    palette.setColor(QPalette::Window, QColor(0x65, 0x65, 0x65));
    w->setPalette(palette);

    CreateComponent(CLSID_CQELXMLSingleOfficeSource, source_);
    CreateComponent(CLSID_CQELDocumentViewer, DocumentViewer);
    CreateComponent(CLSID_CQELThumbnailsViewer, ThumbnailsViewer);
    if (DocumentViewer && ThumbnailsViewer) {
        ThumbnailsViewer->set_DocumentViewer(DocumentViewer.Get());
        DocumentViewer->set_ThumbnailsViewer(ThumbnailsViewer.Get());
    }

    auto* column = new QVBoxLayout(w);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    BuildView();
    BuildBottomBar();
    column->addWidget(PanelView, 1);
    column->addWidget(PanelBottom);
    BuildMenu();

    ScrollTimer = new TTimer(this);
    ScrollTimer->SetEnabled(false);
    ScrollTimer->SetInterval(50);
    ScrollTimer->OnTimer = [this](TComponent*) { ScrollTimer_OnTimer(); };
    ActionTimer = new TTimer(this);
    ActionTimer->SetEnabled(false);
    ActionTimer->SetInterval(TypedPage::kWaitMs);
    ActionTimer->OnTimer = [this](TComponent*) { ActionTimer_OnTimer(); };

    Overlay = new CPreviewScreenshot(w);
    Overlay->setObjectName("PreviewScreenshot");
    Overlay->hide();
    Overlay->SetSourcePanel(PanelView);
    Overlay->SetShadePicture(ShadePicture());
    QFont font = Overlay->font();
    font.setPointSize(14);
    Overlay->setFont(font);
    QPalette overlayPalette = Overlay->palette();
    overlayPalette.setColor(QPalette::WindowText, Qt::white);
    Overlay->setPalette(overlayPalette);
    Overlay->OnMouseUp = [this](Qt::MouseButton) { Overlay_MouseUp(); };

    pageNumberHook_ = std::make_unique<AppCtrlEvents::CAdditionalEvents>(&txtPageNumber);
    pageNumberHook_->OnFocusChange = [this](QWidget*, bool focused) {
        if (focused) return;
        const bool shown = currentPage_ >= 0 && PanelImageView->isVisible();
        txtPageNumber->setText(QString::number(shown ? currentPage_ + 1 : 0));
    };

    imgStartPageShadow->setParent(Overlay);
    imgStartPageShadow->hide();
    FrameStartPage = new TFrameStartPage2(this, w);
    FrameStartPage->Widget()->hide();
    FrameStartPage->Widget()->lower();
    FrameStartPage->OnAddFiles = [this] { host_->AddFiles(); };
    FrameStartPage->OnOpenUrl = [this](const std::string& name) { host_->OpenUrl(name); };
    if (SkinData) FrameStartPage->SetSkinData(SkinData->GlobalSkinData);

    FrameLook::OnResize(w, [this] { Frame_Resize(); });
    siLang->OnChangeLanguage = [this](TComponent*) { siLang_ChangeLanguage(); };
    siLang_ChangeLanguage();
}

TFrameDocumentPreview::~TFrameDocumentPreview()
{
    if (viewerSink_) {
        viewerSink_->ClearCallbacks();
        viewerSink_->Unadvise();
        viewerSink_->Release();
    }
    if (thumbsSink_) {
        thumbsSink_->ClearCallbacks();
        thumbsSink_->Unadvise();
        thumbsSink_->Release();
    }
    if (source_) source_->Close();
}

void TFrameDocumentPreview::BuildBottomBar()
{
    using namespace preview;
    PanelBottom = new QWidget(Widget());
    PanelBottom->setObjectName("PanelBottom");
    PanelBottom->setFixedHeight(kBottomHeight);
    auto* row = new QHBoxLayout(PanelBottom);
    row->setContentsMargins(6, 2, 6, 2);
    row->addStretch(1);
    auto button = [this](const char* name, const QString& text) {
        auto* b = new QToolButton(PanelBottom);
        b->setObjectName(name);
        b->setText(text);
        b->setAutoRaise(true);
        return b;
    };
    LabelPages = new QLabel("Page", PanelBottom);
    LabelPages->setObjectName("LabelPages");
    sbtnPrevPage = button("sbtnPrevPage", QString::fromUtf8("\u25C0"));
    sbtnNextPage = button("sbtnNextPage", QString::fromUtf8("\u25B6"));
    txtPageNumber = new QLineEdit("0", PanelBottom);
    txtPageNumber->setObjectName("txtPageNumber");
    txtPageNumber->setAlignment(Qt::AlignRight);
    txtPageNumber->setValidator(new QIntValidator(0, 99999, txtPageNumber));
    txtPageNumber->setFixedWidth(52);
    LabelPageNum = new QLabel("/0", PanelBottom);
    LabelZoom = new QLabel("Zoom", PanelBottom);
    LabelZoom->setObjectName("LabelZoom");
    cmbZoomPreset = new QComboBox(PanelBottom);
    cmbZoomPreset->setObjectName("cmbZoomPreset");
    for (int preset : kZoomPresets) {
        QString caption = preset == -249 ? "Zoom to Page" : preset == -248 ? "Zoom to Width" : QString("%1 %").arg(preset);
        cmbZoomPreset->addItem(caption, preset);
    }
    cmbZoomPreset->setCurrentIndex(-1);
    sbtnPreviewMode = button("sbtnPreviewMode", "Preview");
    sbtnPreviewMode->setToolButtonStyle(Qt::ToolButtonTextOnly);
    sbtnPrint = button("sbtnPrint", "Print");
    for (QWidget* c : std::initializer_list<QWidget*>{LabelPages, sbtnPrevPage, sbtnNextPage, txtPageNumber, LabelPageNum})
        row->addWidget(c);
    row->addSpacing(16);
    for (QWidget* c : std::initializer_list<QWidget*>{LabelZoom, cmbZoomPreset, sbtnPreviewMode, sbtnPrint})
        row->addWidget(c);
    row->addStretch(1);
    // White on the dark bar in every state: the style's own hover, focus and pressed faces are
    // light, and would leave white text on white.
    for (QWidget* c : std::initializer_list<QWidget*>{LabelPages, LabelPageNum, LabelZoom})
        c->setStyleSheet("QLabel { color: white; } QLabel:disabled { color: rgba(255, 255, 255, 110); }");
    for (QWidget* c : std::initializer_list<QWidget*>{sbtnPrevPage, sbtnNextPage, sbtnPreviewMode, sbtnPrint})
        c->setStyleSheet(
            "QToolButton { color: white; background: transparent; border: 1px solid transparent;"
            " border-radius: 2px; padding: 1px 4px; }"
            "QToolButton:hover { background: rgba(255, 255, 255, 40); border-color: rgba(255, 255, 255, 120); }"
            "QToolButton:focus { border-color: rgba(255, 255, 255, 170); }"
            "QToolButton:pressed { background: rgba(0, 0, 0, 70); }"
            "QToolButton:disabled { color: rgba(255, 255, 255, 110); }");

    QObject::connect(sbtnPrevPage, &QToolButton::clicked, [this] { NavigatePage(pcPrevious); });
    QObject::connect(sbtnNextPage, &QToolButton::clicked, [this] { NavigatePage(pcNext); });
    QObject::connect(sbtnPreviewMode, &QToolButton::clicked, [this] { sbtnPreviewMode_Click(); });
    // The application's print command, as the menu's Print item and Ctrl+P run it.
    QObject::connect(sbtnPrint, &QToolButton::clicked, [this] {
        if (TAction* print = host_ ? host_->FindAction("actPrint") : nullptr) print->Execute();
    });
    QObject::connect(txtPageNumber, &QLineEdit::returnPressed, [this] { txtPageNumber_Enter(); });
    QObject::connect(cmbZoomPreset, &QComboBox::currentIndexChanged, [this] { cmbZoomPreset_Change(); });
}

void TFrameDocumentPreview::BuildMenu()
{
    using namespace preview;
    PopupMenuPreview = new TPopupMenu(this);
    PopupMenuPreview->SetName("PopupMenuPreview");
    // An item bound to the application's action, or running the preview's own command when
    // the holder has no such action.
    auto add = [this](TMenuItem* parent, const std::string& name, const std::string& action,
                      const std::string& caption, std::function<void()> command = nullptr) {
        auto* item = new TMenuItem(this);
        item->SetName(name);
        if (TAction* a = host_ ? host_->FindAction(action) : nullptr) item->SetAction(a);
        else {
            item->SetCaption(caption);
            if (command) item->OnClick = [command](TComponent*) { command(); };
        }
        parent->Add(item);
        return item;
    };
    auto line = [this](TMenuItem* parent) {
        auto* item = new TMenuItem(this);
        item->SetCaption("-");
        parent->Add(item);
    };
    TMenuItem* root = PopupMenuPreview->Items();
    add(root, "ppiNextPage", "actNextPage", "Next Page", [this] { NavigatePage(pcNext); });
    add(root, "ppiPrevPage", "actPrevPage", "Previous Page", [this] { NavigatePage(pcPrevious); });
    ppiZoom = add(root, "ppiZoom", "", "Zoom");
    add(ppiZoom, "ppiZoomIn", "actZoomIn", "Zoom In", [this] { ZoomCommand(pcZoomIn); });
    add(ppiZoom, "ppiZoomOut", "actZoomOut", "Zoom Out", [this] { ZoomCommand(pcZoomOut); });
    line(ppiZoom);
    for (int i = 0; i < kZoomPresetCount; ++i) {
        auto* item = new TMenuItem(this);
        item->SetCaption(cmbZoomPreset->itemText(i).toStdString());
        item->SetRadioItem(true);
        item->SetTag(i);
        // Choosing a preset item is choosing it in the combo box, which applies it.
        item->OnClick = [this](TComponent* sender) { cmbZoomPreset->setCurrentIndex(static_cast<int>(sender->Tag())); };
        ppiZoom->Add(item);
        ZoomMenuItems.push_back(item);
    }
    TMenuItem* autoScroll = add(root, "AutoScroll1", "actAutoScroll", "Auto Scroll");
    add(autoScroll, "ppiAScrollOn", "actAutoScrollSwitch", "Switch On", [this] { AutoScroll(pcAutoScroll, true); });
    line(autoScroll);
    add(autoScroll, "ppiAScrollSpeedUp", "actAutoScrollUp", "Increase speed",
        [this] { AutoScroll(pcAutoScrollFaster, true); });
    add(autoScroll, "ppiAScrollSpeedDown", "actAutoScrollDown", "Decrease speed",
        [this] { AutoScroll(pcAutoScrollSlower, true); });
    line(root);
    add(root, "ppiConvertCurrent", "actCurrConvert", "Convert Current");
    add(root, "SetAvailableFormat1", "actSetAvailableFormat", "Set Available Format");
    add(root, "FindTarget1", "actFindTarget", "Find Target");
    add(root, "ppiPrint", "actPrint", "Print");
    add(root, "ppiAddFiles", "actAddFiles", "Add File(s)...", [this] {
        if (host_) host_->AddFiles();
    });
    add(root, "ppiClose", "actDeleteFiles", "Close");
    if (QWidget* pages = DocumentViewerWidget()) {
        pages->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(pages, &QWidget::customContextMenuRequested,
                         [this, pages](const QPoint& at) {
                             const QPoint global = pages->mapToGlobal(at);
                             PopupMenuPreview->Popup(global.x(), global.y());
                         });
        WatchViewerMouse(pages);
    }
    if (QWidget* thumbs = ThumbnailsViewerWidget()) WatchViewerMouse(thumbs);
}

void TFrameDocumentPreview::WatchViewerMouse(QWidget* viewer)
{
    FrameLook::OnEvent(viewer, [this, viewer](QEvent* event) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            FocusViewerOnClick(viewer, mouse->buttons(), mouse->modifiers());
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            ThumbnailDoubleClick(viewer, mouse->buttons(), mouse->modifiers(), mouse->position().toPoint());
        } else if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            ViewerFocusFrame->setVisible(event->type() == QEvent::FocusIn);
            ViewerFocusFrame->raise();
        }
        return false;
    });
}

void TFrameDocumentPreview::BuildView()
{
    PanelView = new QWidget(Widget());
    PanelView->setObjectName("PanelView");
    PanelView->setAutoFillBackground(true);
    auto* stack = new QGridLayout(PanelView);
    stack->setContentsMargins(0, 0, 0, 0);

    PanelNoFiles = new QWidget(PanelView);
    PanelNoFiles->setObjectName("PanelNoFiles");
    auto* invite = new QVBoxLayout(PanelNoFiles);
    invite->addStretch(1);
    LabelClickHere = new QLabel("Click here to add files", PanelNoFiles);
    LabelClickHere->setStyleSheet("color: white; font-size: 16pt;");
    LabelDragnDrop = new QLabel("or drag'n'drop your files here", PanelNoFiles);
    LabelDragnDrop->setStyleSheet("color: #d0d0d0;");
    for (QLabel* l : {LabelClickHere, LabelDragnDrop}) {
        l->setAlignment(Qt::AlignCenter);
        invite->addWidget(l);
    }
    invite->addStretch(1);

    PanelImageView = new QWidget(PanelView);
    PanelImageView->setObjectName("PanelImageView");
    auto* grid = new QGridLayout(PanelImageView);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    PanelImageViewBackground = new QWidget(PanelImageView);
    PanelImageViewBackground->setObjectName("PanelImageViewBackground");
    sbarPreviewV = new QScrollBar(Qt::Vertical, PanelImageView);
    sbarPreviewH = new QScrollBar(Qt::Horizontal, PanelImageView);
    sbarPreviewV->hide();
    sbarPreviewH->hide();
    grid->addWidget(PanelImageViewBackground, 0, 0);
    grid->addWidget(sbarPreviewV, 0, 1);
    grid->addWidget(sbarPreviewH, 1, 0);
    PanelHideBorder = new QWidget(PanelImageViewBackground);
    PanelHideBorder->setObjectName("PanelHideBorder");
    if (QWidget* v = DocumentViewerWidget()) v->setParent(PanelHideBorder);
    if (QWidget* t = ThumbnailsViewerWidget()) {
        t->setParent(PanelHideBorder);
        t->hide();
    }
    // A frame over the viewers while one of them has the keyboard focus: the page itself
    // shows no focus of its own.
    ViewerFocusFrame = new QFrame(PanelImageViewBackground);
    ViewerFocusFrame->setObjectName("ViewerFocusFrame");
    ViewerFocusFrame->setAttribute(Qt::WA_TransparentForMouseEvents);
    ViewerFocusFrame->setStyleSheet(
        "QFrame#ViewerFocusFrame { border: 2px solid palette(highlight); background: transparent; }");
    ViewerFocusFrame->hide();
    FrameLook::OnResize(PanelImageViewBackground, [this] { LayoutViewers(); });
    stack->addWidget(PanelImageView, 0, 0);
    stack->addWidget(PanelNoFiles, 0, 0);
    PanelImageView->hide();

    imgStartPageShadow = new QLabel(PanelView);
    imgStartPageShadow->setObjectName("imgStartPageShadow");
    imgStartPageShadow->setPixmap(QPixmap::fromImage(StartPageShadow()));
    imgStartPageShadow->resize(imgStartPageShadow->pixmap().size());

    QObject::connect(sbarPreviewV, &QScrollBar::valueChanged, [this] {
        if (thumbsBarActive_) ThumbsBarChanged();
        else BarChanged(sbarPreviewV);
    });
    QObject::connect(sbarPreviewH, &QScrollBar::valueChanged, [this] { BarChanged(sbarPreviewH); });
}

QWidget* TFrameDocumentPreview::DocumentViewerWidget() const { return ViewerWidget(DocumentViewer.Get()); }

QWidget* TFrameDocumentPreview::ThumbnailsViewerWidget() const
{
    return ViewerWidget(ThumbnailsViewer.Get());
}

void TFrameDocumentPreview::LayoutViewers()
{
    const QSize size = PanelImageViewBackground->size();
    PanelHideBorder->setGeometry(-1, -1, size.width() + 2, size.height() + 2);
    if (QWidget* v = DocumentViewerWidget()) v->setGeometry(1, 1, size.width(), size.height());
    if (QWidget* t = ThumbnailsViewerWidget()) t->setGeometry(1, 1, size.width(), size.height());
    ViewerFocusFrame->setGeometry(0, 0, size.width(), size.height());
}

void TFrameDocumentPreview::InitViewers(IUnknown* filesCache)
{
    LayoutViewers();
    ComPtr<IQELOfficeFilesCache> cache;
    if (source_ && filesCache && SUCCEEDED(filesCache->QueryInterface(__uuidof(IQELOfficeFilesCache), cache.AsVoidOut())))
        source_->set_OfficeFilesCache(cache.Get());
    // A click anywhere on the empty view opens the add-files dialog.
    for (QWidget* click : std::initializer_list<QWidget*>{PanelNoFiles, LabelClickHere, LabelDragnDrop}) {
        click->setCursor(Qt::PointingHandCursor);
        FrameLook::OnEvent(click, [this](QEvent* event) {
            if (event->type() == QEvent::MouseButtonRelease && !host_->IsClosing() && !document_) host_->AddFiles();
            return false;
        });
    }
    if (DocumentViewer) {
        DocumentViewer->Init();
        DocumentViewer->set_ViewMode(1);
        DocumentViewer->set_Zoom(1.0);
        viewerSink_ = new AppCOMEvents::CViewerEvents(this);
        viewerSink_->AddRef();
        viewerSink_->OnDocumentSizeChanged = [this](void*, double w, double h, double, double) { DocumentSizeChanged(w, h); };
        viewerSink_->OnDocumentPositionChanged = [this](void*, double x, double y) { DocumentPositionChanged(x, y); };
        viewerSink_->OnDocumentPageChanged = [this](void*, LONG page) { DocumentPageChanged(page); };
        viewerSink_->OnDocumentCountPagesChanged = [this](void*, LONG count) { DocumentCountPagesChanged(count); };
        viewerSink_->Advise(DocumentViewer.Get());
    }
    if (ThumbnailsViewer) {
        ThumbnailsViewer->Init();
        thumbsSink_ = new AppCOMEvents::CThumbanilsViewerEvents(this);
        thumbsSink_->AddRef();
        thumbsSink_->OnDocumentSizeChanged = [this](void*, double, double h, double, double) { ThumbnailsSizeChanged(h); };
        thumbsSink_->OnDocumentPositionChanged = [this](void*, double, double y) { ThumbnailsPositionChanged(y); };
        thumbsSink_->Advise(ThumbnailsViewer.Get());
    }
    FrameStartPage->InitStartPage();
    UpdateControls(true);
}

int TFrameDocumentPreview::PageCount() const
{
    LONG count = 0;
    if (!source_ || FAILED(source_->GetPageCount(&count))) return 0;
    return count;
}

void TFrameDocumentPreview::SelectDocument(TDocumentInfo* document)
{
    if (!document || document->HasState(dsCancel)) return;
    if (!document_ || document_->Id != document->Id) {
        if (source_) source_->Close();
        document_ = document;
        document->IncludeState(dsShown);
        positionHor_ = document->Preview.positionHor;
        positionVer_ = document->Preview.positionVer;
        hBarShown_ = document->Preview.scrollHorShown;
        vBarEnabled_ = document->Preview.scrollVerShown;
        currentPage_ = -1;
        sbarPreviewH->setVisible(hBarShown_);
        sbarPreviewV->setEnabled(vBarEnabled_);
        sbarPreviewV->show();
    }
    UpdateControls(true);
}

void TFrameDocumentPreview::OpenDocumentInViewers()
{
    using namespace preview;
    if (!document_ || document_->HasState(dsCancel) || document_->Format() == 0 || !source_) return;
    if (startPageShown_) HideStartPage();
    // The document replaces the empty-list panel even when no "added" notice came first, so
    // that its page-count events do not bring the panel back.
    PanelNoFiles->hide();
    PanelImageView->show();
    if (lastState_ == stNoFiles) lastState_ = stHidden;
    const std::string xml = "<SingleSource><Source id=\"" + std::to_string(document_->Id) + "\" /></SingleSource>";
    source_->Open(vpcom::BString(xml).Get());
    DOUBLE viewerZoom = zoom_;
    if (DocumentViewer) DocumentViewer->get_Zoom(&viewerZoom);
    const ViewSetting setting = SavedZoomSetting(document_->Preview.zoom, viewerZoom, zoom_);
    zoom_ = setting.zoom;
    if (DocumentViewer) DocumentViewer->SetSource(source_.Get(), setting.mode, zoom_, positionVer_, positionHor_);
    if (ThumbnailsViewer) ThumbnailsViewer->SetSource(source_.Get(), -1.0, -1.0, -1.0);
    SetViewMode(kPageView);
    UpdateControls(true);
    // This document's count now, not the last one's until the viewer reports a page.
    UpdatePageNumber(currentPage_ + 1);
    SelectZoomPreset(document_->Preview.zoom, zoom_);
    const int state = StateAfterOpen(document_->State(), PageCount());
    if (state != stUnchanged) ShowState(state);
    if (state == stConverting) ShowOverlay();
}

void TFrameDocumentPreview::CloseDocument()
{
    StopAutoScroll();
    if (document_) {
        if (source_) source_->Close();
        if (DocumentViewer) DocumentViewer->CloseFile();
        if (ThumbnailsViewer) ThumbnailsViewer->CloseFile();
        document_->Preview.positionHor = positionHor_;
        document_->Preview.positionVer = positionVer_;
        document_->Preview.scrollHorShown = hBarShown_;
        document_->Preview.scrollVerShown = vBarEnabled_;
        if (cmbZoomPreset->currentIndex() >= 0) document_->Preview.zoom = cmbZoomPreset->currentData().toInt();
        document_->ExcludeState(dsShown);
    }
    document_ = nullptr;
    currentPage_ = -1;
    positionHor_ = positionVer_ = 0;
}

void TFrameDocumentPreview::ClearPreview()
{
    using namespace preview;
    StopAutoScroll();
    if (DocumentViewer) DocumentViewer->CloseFile();
    if (ThumbnailsViewer) ThumbnailsViewer->CloseFile();
    ShowState(stNoFiles);
    UpdateControls(true);
    if (startPageShown_) RefreshOverlay();
}

void TFrameDocumentPreview::ClosePreview()
{
    if (ThumbnailsViewer) ThumbnailsViewer->set_Source(nullptr);
    if (DocumentViewer) DocumentViewer->set_Source(nullptr);
    FrameStartPage->OnClose = nullptr;
    if (Overlay) {
        Overlay->OnMouseUp = nullptr;
        Overlay->hide();
    }
    if (startPageShown_) host_->WriteShowWelcomePage(FrameStartPage->GetShowAtStartup());
}

// ---- states and messages

std::string TFrameDocumentPreview::Text(const std::string& key) const
{
    using namespace preview;
    const auto it = texts_.find(key);
    return it != texts_.end() ? it->second : siLang->GetTextOrDefault(key, DefaultStateText(key));
}

void TFrameDocumentPreview::SetOverlayText(const std::string& text) { Overlay->SetText(text); }

void TFrameDocumentPreview::ShowOverlay()
{
    Overlay->Capture();
    Overlay->show();
    Overlay->raise();
    if (startPageShown_) FrameStartPage->Widget()->raise();
    Overlay->update();
}

void TFrameDocumentPreview::HideOverlay()
{
    Overlay->hide();
    QPalette palette = Overlay->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    Overlay->setPalette(palette);
}

void TFrameDocumentPreview::RefreshOverlay()
{
    if (Overlay->isVisible()) {
        Overlay->Capture();
        Overlay->update();
    }
    if (FrameStartPage->Widget()->isVisible()) {
        // The same place as when the page was shown: a refresh never moves it.
        const QPoint shadow = imgStartPageShadow->pos() + Overlay->pos();
        FrameStartPage->Widget()->move(shadow.x() + kStartPageOffset, shadow.y() + kStartPageOffset);
    }
}

void TFrameDocumentPreview::ShowState(int state)
{
    using namespace preview;
    lastState_ = state;
    if (startPageShown_) return;
    switch (state) {
        case stNoFiles:
            PanelImageView->hide();
            sbarPreviewH->hide();
            sbarPreviewV->hide();
            HideOverlay();
            PanelNoFiles->show();
            PanelNoFiles->raise();
            break;
        case stPleaseWait: SetOverlayText(Text("sPleaseWait")); break;
        case stOpening:
            SetOverlayText(Text("sDocState1"));
            ShowOverlay();
            break;
        case stError: ShowErrorState(); break;
        case stHidden: HideOverlay(); break;
        case stAdded:
            PanelNoFiles->hide();
            PanelImageView->show();
            if (DocumentViewer) DocumentViewer->CloseFile();
            if (ThumbnailsViewer) ThumbnailsViewer->CloseFile();
            SetOverlayText(Text("sDocState1"));
            ShowOverlay();
            break;
        case stPrinting:
            SetOverlayText(Text("sDocState2"));
            ShowOverlay();
            break;
        case stConverting:
            ShowProgress(host_->LastProgress(), document_ ? document_->Progress.load() : 0);
            if (Overlay->isVisible()) RefreshOverlay();
            break;
        case stPrepareConverting:
            SetOverlayText(Text("sDocState3"));
            ShowOverlay();
            break;
        default: break;
    }
}

std::string TFrameDocumentPreview::ProgressFormat() const
{
    return Text(document_ && document_->HasState(dsInJob) ? "sDocState7" : "sDocState4");
}

void TFrameDocumentPreview::ShowProgress(int32_t overall, int32_t document)
{
    using namespace preview;
    SetOverlayText(ProgressText(ProgressFormat(), overall, document));
    Overlay->Capture();
    Overlay->update();
}

void TFrameDocumentPreview::ShowErrorState()
{
    using namespace preview;
    SetOverlayText(Text("sDocState6"));
    if (document_ && document_->HasState(dsConvertFailed)) {
        SetOverlayText(FailedConversionText(Text("errDocState3"), Text("sHideDescription")));
    } else {
        if (DocumentViewer) DocumentViewer->CloseFile();
        if (ThumbnailsViewer) ThumbnailsViewer->CloseFile();
        if (document_) SetOverlayText(Text(OpenErrorKey(document_->Progress.load())));
    }
    ShowOverlay();
}

void TFrameDocumentPreview::Overlay_MouseUp()
{
    if (!document_ || !document_->HasState(dsConvertFailed)) return;
    document_->ExcludeState(dsConvertFailed);
    document_->ClearError();
    HideOverlay();
    UpdateControls(false);
}

bool TFrameDocumentPreview::Dispatch(UINT message, WPARAM wParam, LPARAM lParam)
{
    using namespace preview;
    const bool current = document_ && static_cast<int32_t>(wParam) == document_->Id;
    switch (message) {
        case WM_DOC_NEXTPAGE:
        case WM_DOC_PREVPAGE:
            if (!host_->IsClosing() && current) GoToPage(message == WM_DOC_NEXTPAGE ? pcNext : pcPrevious);
            return true;
        case WM_DOC_PARSED:
            if (current) {
                UpdatePageNumber(currentPage_ + 1);
                ShowState(stHidden);
            }
            return true;
        case WM_DOC_PREPAREERROR:
            if (current) ShowState(stError);
            return true;
        case WM_DOC_PROGRESS: {
            if (!document_ || !Overlay) return true;
            const int32_t id = static_cast<int32_t>(wParam);
            const int32_t value = static_cast<int32_t>(lParam);
            if (id == pcWholeJob && value >= 0) ShowProgress(value, document_->Progress.load());
            else if (current && value >= 0) ShowProgress(host_->LastProgress(), value);
            return true;
        }
        case WM_DOC_COMMAND:
            if (static_cast<int32_t>(wParam) == pcSettingsChanged && document_) SendWatermark();
            return true;
        case WM_DOC_DOCSTATE: {
            const int kind = DocStateKind(lParam);
            const int value = DocStateValue(lParam);
            if (current) {
                const int state = StateForMessage(kind, value, document_->State());
                if (state != stUnchanged) ShowState(state);
                if (kind == dskConvertFailed) UpdateControls(false);
            } else if (kind == dskAdded && static_cast<uint16_t>(value) == 0xFF00) {
                ShowState(stAdded);
            }
            return true;
        }
        default: return false;
    }
}

// ---- start page and language

void TFrameDocumentPreview::ShowStartPage()
{
    if (Overlay->isHidden()) ShowOverlay();
    const QSize shadow = imgStartPageShadow->size();
    // Centred on the overlay, whose own corner is the shadow's origin.
    imgStartPageShadow->move((Overlay->width() - shadow.width()) / 2, (Overlay->height() - shadow.height()) / 2);
    const QPoint at = imgStartPageShadow->pos() + Overlay->pos();
    FrameStartPage->Widget()->move(at.x() + kStartPageOffset, at.y() + kStartPageOffset);
    FrameStartPage->SetShowAtStartup(true);
    imgStartPageShadow->show();
    FrameStartPage->Widget()->show();
    FrameStartPage->Widget()->raise();
    startPageShown_ = true;
    UpdateControls(false);
}

void TFrameDocumentPreview::HideStartPage()
{
    using namespace preview;
    startPageShown_ = false;
    imgStartPageShadow->hide();
    FrameStartPage->Widget()->hide();
    FrameStartPage->Widget()->lower();
    if (lastState_ == stNoFiles || lastState_ == stHidden) HideOverlay();
    ShowState(lastState_);
    UpdateControls(false);
    host_->WriteShowWelcomePage(FrameStartPage->GetShowAtStartup());
}

void TFrameDocumentPreview::Frame_Resize()
{
    if (Overlay && Overlay->isVisible()) {
        Overlay->Capture();
        Overlay->update();
    }
    if (startPageShown_) {
        // Keep the page centred as the frame changes size.
        const QSize shadow = imgStartPageShadow->size();
        imgStartPageShadow->move((Overlay->width() - shadow.width()) / 2, (Overlay->height() - shadow.height()) / 2);
        RefreshOverlay();
    }
}

void TFrameDocumentPreview::siLang_ChangeLanguage()
{
    using namespace preview;
    texts_.clear();
    for (int i = 0; i < kStateTextKeyCount; ++i)
        texts_[kStateTextKeys[i]] = siLang->GetTextOrDefault(kStateTextKeys[i], DefaultStateText(kStateTextKeys[i]));
    sbtnPreviewMode->setText(QString::fromStdString(Text(viewMode_ == kThumbnailsView ? "sPagePreview" : "sThumbsPreview")));
    LabelPages->setText(QString::fromStdString(siLang->GetTextOrDefault("LabelPages.Caption", "Page")));
    LabelZoom->setText(QString::fromStdString(siLang->GetTextOrDefault("LabelZoom.Caption", "Zoom")));
    sbtnPrint->setText(QString::fromStdString(siLang->GetTextOrDefault("sbtnPrint.Caption", "Print")));
    LabelClickHere->setText(
        QString::fromStdString(siLang->GetTextOrDefault("LabelClickHere.Caption", "Click here to add files")));
    LabelDragnDrop->setText(
        QString::fromStdString(siLang->GetTextOrDefault("LabelDragnDrop.Caption", "or drag'n'drop your files here")));
    ppiZoom->SetCaption(LabelZoom->text().toStdString());
    for (int i : {0, 1}) {
        const QString caption = QString::fromStdString(
            i == 0 ? siLang->GetTextOrDefault("actZoomToPage", "Zoom to Page")
                   : siLang->GetTextOrDefault("actZoomToWidth", "Zoom to Width"));
        cmbZoomPreset->setItemText(i, caption);
        ZoomMenuItems[i]->SetCaption(caption.toStdString());
    }
}
