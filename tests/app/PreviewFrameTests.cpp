// The preview frame with the real viewer controls and a real 500-page PDF: the first page is
// drawn, page and zoom commands, keys, auto-scroll, the document states on the overlay and the
// start page.
#include "Externals/ActiveXCtrls/IQELOfficeFile.h"
#include "Externals/ActiveXCtrls/IQELOfficeFilesCache.h"
#include "Externals/Subprojects/YOXComponents/QELGraphicControl.h"
#include "app/com/CreateComponent.h"
#include "app/frames/FramePreview.h"
#include "app/model/AppMessages.h"
#include "app/model/DocumentInfo.h"
#include "platform/vcl/Menus.h"
#include "app/frames/FrameStartPage.h"
#include "app/frames/PreviewScreenshot.h"
#include "platform/com/BString.h"
#include "platform/vcl/Timer.h"
#include "tests/engine/fixtures/DocumentFixtures.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

constexpr int kPages = 500;
constexpr int32_t kId = 7;

class FakeOwner : public IPreviewOwner {
public:
    bool IsClosing() const override { return false; }
    void AddFiles() override { ++addFiles; }
    void OpenUrl(const std::string& name) override { urls.push_back(name); }
    std::string BuildUserWatermarkXml() override
    {
        ++watermarks;
        return "";
    }
    int32_t LastProgress() const override { return progress; }
    void WriteShowWelcomePage(bool show) override { showWelcome = show ? 1 : 0; }
    void UpdateActions(const TPreviewActionStates& s) override { actions = s; }

    int addFiles = 0, watermarks = 0, showWelcome = -1;
    int32_t progress = 0;
    std::vector<std::string> urls;
    TPreviewActionStates actions;
};

// Runs the event loop until `done` or a generous bound.
bool WaitFor(const std::function<bool()>& done, int ms = 30000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// A pixel of the page's own blue near the top of the viewer.
bool FirstPageDrawn(QWidget* viewer)
{
    const QImage shot = viewer->grab().toImage();
    for (int y = 10; y < std::min(200, shot.height()); y += 5)
        if (shot.pixelColor(shot.width() / 2, y) == QColor(0x20, 0x40, 0xc0)) return true;
    return false;
}

class PreviewFrame : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const std::string bin = std::getenv("VP_BINARY_DIR");
        ASSERT_EQ(fixtures::Run({bin + "/bin/regsvr", bin + "/lib/QELOfficeComponents.so"}), 0);
        CoInitialize(nullptr);
        pdf_ = fixtures::WritePdf("preview500.pdf", std::vector<fixtures::PdfPage>(kPages, {300, 400, QColor(0x20, 0x40, 0xc0)}));
    }

    void SetUp() override
    {
        ASSERT_EQ(CreateComponent(CLSID_CQELOfficeFilesCache, cache), S_OK);
        ASSERT_NO_FATAL_FAILURE(AddToCache(kId, pdf_, file));
        document = new TDocumentInfo;  // its one owner: the last Release frees it
        document->Id = kId;
        document->SetFormat(513);
        document->SetState({dsReady});

        window = std::make_unique<QWidget>();
        window->resize(900, 700);
        frame = std::make_unique<TFrameDocumentPreview>(nullptr, window.get(), &owner);
        frame->Widget()->setGeometry(0, 0, 900, 700);
        frame->ControlHeld = [this] { return ctrl; };
        window->show();
        frame->InitViewers(cache.Get());
    }

    void TearDown() override
    {
        // Also after a SetUp that failed half-way, so that its message is what the run shows.
        if (frame) {
            frame->CloseDocument();
            frame->ClosePreview();
        }
        frame.reset();
        window.reset();
        if (document) document->Release();
        if (cache) cache->RemoveAll();
    }

    // Opens the PDF as a document file, puts it in the cache under the id and starts its parse.
    void AddToCache(int32_t id, const std::string& pdf, ComPtr<IQELOfficeFile>& added)
    {
        ASSERT_EQ(CreateComponent(CLSID_CQELOfficeFile, added), S_OK);
        added->set_TempDirectory(vpcom::BString(fixtures::ScratchDir() + "/").Get());
        ASSERT_EQ(added->OpenFile(vpcom::BString(pdf).Get(), 0), S_OK);
        ASSERT_EQ(cache->AddFile(id, added.Get()), S_OK);
        ASSERT_EQ(added->StartParse(), S_OK);
    }

    void Open()
    {
        frame->SelectDocument(document);
        frame->OpenDocumentInViewers();
    }

    static std::string pdf_;
    ComPtr<IQELOfficeFilesCache> cache;
    ComPtr<IQELOfficeFile> file;
    TDocumentInfo* document = nullptr;
    FakeOwner owner;
    bool ctrl = false;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<TFrameDocumentPreview> frame;
};
std::string PreviewFrame::pdf_;

TEST_F(PreviewFrame, ShowsTheFirstPageThenPageDownAndCtrlTSwitchTheView)
{
    Open();
    EXPECT_TRUE(document->HasState(dsShown));
    ASSERT_TRUE(WaitFor([&] { return FirstPageDrawn(frame->DocumentViewerWidget()); }));
    // The page count follows the parse through the viewer's events.
    ASSERT_TRUE(WaitFor([&] { return frame->LabelPageNum->text() == QString("/ %1").arg(kPages); }));
    ASSERT_TRUE(WaitFor([&] { return frame->sbarPreviewV->isEnabled(); }));
    EXPECT_FALSE(frame->PanelNoFiles->isVisible());  // no "added" notice came first: the page still shows

    // Page Down with the viewer focused moves the bar by the page step and the viewer with it.
    window->activateWindow();
    ASSERT_TRUE(WaitFor([&] { return window->isActiveWindow(); }));
    frame->DocumentViewerWidget()->setFocus();
    ASSERT_TRUE(WaitFor([&] { return frame->DocumentViewerWidget()->hasFocus(); }));
    const int before = frame->sbarPreviewV->value();
    bool handled = false;
    frame->HandleKey(34, handled);
    EXPECT_TRUE(handled);
    EXPECT_GT(frame->sbarPreviewV->value(), before);
    DOUBLE position = 0;
    frame->DocumentViewer->get_PositionVer(&position);
    EXPECT_GT(position, 0);

    // Ctrl held: the page keys are the focused control's.
    ctrl = true;
    handled = false;
    frame->HandleKey(34, handled);
    EXPECT_FALSE(handled);
    // Ctrl+T: thumbnails, and back.
    frame->HandleKey(84, handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(frame->ViewMode(), TFrameDocumentPreview::kThumbnailsView);
    EXPECT_FALSE(frame->cmbZoomPreset->isEnabled());
    ASSERT_TRUE(WaitFor([&] { return frame->ThumbnailsViewerWidget()->hasFocus(); }));
    frame->HandleKey(84, handled);
    EXPECT_EQ(frame->ViewMode(), TFrameDocumentPreview::kPageView);

    // A double click on a thumbnail with the left button alone shows the page view.
    frame->SetViewMode(TFrameDocumentPreview::kThumbnailsView);
    QWidget* thumbs = frame->ThumbnailsViewerWidget();
    QPoint onFirst(-1, -1);  // a point on a thumbnail, as the viewer lays them out
    for (int y = 5; y < thumbs->height() && onFirst.x() < 0; y += 10)
        for (int x = 5; x < thumbs->width() && onFirst.x() < 0; x += 10) {
            LONG page = -1;
            frame->ThumbnailsViewer->GetPagePointInside(x, y, &page);
            if (page >= 0) onFirst = QPoint(x, y);
        }
    ASSERT_GE(onFirst.x(), 0);
    frame->ThumbnailDoubleClick(thumbs, Qt::RightButton, Qt::NoModifier, onFirst);
    frame->ThumbnailDoubleClick(thumbs, Qt::LeftButton, Qt::ShiftModifier, onFirst);
    EXPECT_EQ(frame->ViewMode(), TFrameDocumentPreview::kThumbnailsView);
    frame->ThumbnailDoubleClick(thumbs, Qt::LeftButton, Qt::NoModifier, onFirst);
    EXPECT_EQ(frame->ViewMode(), TFrameDocumentPreview::kPageView);
}

TEST_F(PreviewFrame, PagesZoomAndKeypadTyping)
{
    Open();
    ASSERT_TRUE(WaitFor([&] { return frame->PageCount() == kPages && frame->GetCurrentPage() == 0; }));
    frame->GoToPage(pcPrevious);  // before the first page: nothing
    EXPECT_EQ(frame->GetCurrentPage(), 0);
    frame->GoToPage(pcNext);
    EXPECT_EQ(frame->GetCurrentPage(), 1);
    EXPECT_EQ(frame->txtPageNumber->text(), "2");
    frame->GoToPage(kPages);  // past the end: nothing
    EXPECT_EQ(frame->GetCurrentPage(), 1);

    // Keypad 1, 2, 5 names page 125 at once (no page above 500 starts with 125x).
    bool handled = false;
    for (WPARAM key : {97, 98, 101}) frame->HandleKey(key, handled);
    EXPECT_EQ(frame->ActionTimerTag(), TFrameDocumentPreview::kTypedPageTag);
    EXPECT_EQ(frame->ActionTimer->Interval(), 10);
    frame->ActionTimer_OnTimer();  // the timer's tick, without waiting for it
    EXPECT_EQ(frame->GetCurrentPage(), 124);
    EXPECT_EQ(frame->ActionTimerTag(), 0);
    frame->HandleKey(97, handled);  // "1": 10..19 and 100..199 are still possible
    EXPECT_EQ(frame->ActionTimer->Interval(), 2000);
    EXPECT_TRUE(frame->ActionTimer->Enabled());
    frame->ActionTimer_OnTimer();
    EXPECT_EQ(frame->GetCurrentPage(), 0);

    frame->ApplyZoom(100, true);
    EXPECT_EQ(frame->cmbZoomPreset->currentIndex(), 4);
    frame->ZoomCommand(pcZoomIn);
    EXPECT_DOUBLE_EQ(frame->Zoom(), 1.5);
    EXPECT_EQ(frame->cmbZoomPreset->currentIndex(), 5);
    EXPECT_TRUE(frame->ZoomMenuItems[5]->Checked());
    frame->ZoomMenuItems[3]->Click();  // the menu's preset goes through the combo box
    EXPECT_DOUBLE_EQ(frame->Zoom(), 0.75);
    EXPECT_EQ(frame->cmbZoomPreset->currentIndex(), 3);
    frame->ApplyZoom(200, true);
    EXPECT_FALSE(frame->ApplyZoom(pcZoomIn, true));
    const int watermarks = owner.watermarks;
    frame->cmbZoomPreset->setCurrentIndex(2);  // a preset chosen by the user re-sends the watermark
    EXPECT_DOUBLE_EQ(frame->Zoom(), 0.5);
    EXPECT_EQ(owner.watermarks, watermarks + 1);

    // Selecting the current document again only refreshes: the source stays open.
    frame->SelectDocument(document);
    EXPECT_EQ(frame->PageCount(), kPages);
    EXPECT_EQ(frame->GetCurrentPage(), 0);

    // Switching away and back keeps the zoom and does not parse again.
    frame->CloseDocument();
    EXPECT_EQ(document->Preview.zoom, 50);
    EXPECT_FALSE(document->HasState(dsShown));
    Open();
    EXPECT_EQ(frame->cmbZoomPreset->currentIndex(), 2);
    EXPECT_EQ(frame->PageCount(), kPages);
    // Closed while no preset is chosen (the document went into an error): the saved one stays.
    {
        const QSignalBlocker quiet(frame->cmbZoomPreset);
        frame->cmbZoomPreset->setCurrentIndex(-1);
    }
    frame->CloseDocument();
    EXPECT_EQ(document->Preview.zoom, 50);
}

TEST_F(PreviewFrame, AutoScrollStepsAndStops)
{
    Open();
    ASSERT_TRUE(WaitFor([&] { return frame->PageCount() == kPages && frame->sbarPreviewV->isEnabled(); }));
    frame->AutoScroll(pcAutoScroll, true);
    EXPECT_TRUE(frame->AutoScrollRunning());
    EXPECT_EQ(owner.actions.autoScrollCaption, "Switch Off");
    EXPECT_GT(frame->AutoScrollStepValue(), 0);
    EXPECT_EQ(frame->ScrollTimer->Interval(), 100);
    bool handled = false;
    frame->HandleKey(57, handled);  // "9": the fastest
    EXPECT_EQ(frame->AutoScrollIndexInUse(), 8);
    EXPECT_EQ(frame->ScrollTimer->Interval(), 15);
    frame->HandleKey(40, handled);  // faster than the fastest: kept
    EXPECT_EQ(frame->AutoScrollIndexInUse(), 8);

    DOUBLE before = 0, after = 0;
    frame->DocumentViewer->get_PositionVer(&before);
    frame->ScrollTimer_OnTimer();
    frame->DocumentViewer->get_PositionVer(&after);
    EXPECT_GT(after, before);
    // At the end of the document the next tick stops it.
    frame->DocumentViewer->set_PositionVer(1.0);
    frame->ScrollTimer_OnTimer();
    EXPECT_FALSE(frame->AutoScrollRunning());
    EXPECT_EQ(owner.actions.autoScrollCaption, "Switch On");

    frame->AutoScroll(pcAutoScroll, true);
    frame->HandleKey(48, handled);  // "0" stops
    EXPECT_FALSE(frame->AutoScrollRunning());
    EXPECT_EQ(frame->AutoScrollIndexInUse(), 8);  // the step survives
}

TEST_F(PreviewFrame, DocumentStatesOnTheOverlay)
{
    Open();
    ASSERT_TRUE(WaitFor([&] { return frame->PageCount() == kPages; }));
    CPreviewScreenshot* overlay = frame->Overlay;

    frame->Dispatch(WM_DOC_DOCSTATE, kId, MakeDocStateParam(dskPrinting, 1));
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_EQ(overlay->Lines().at(0).text, "Document is printing");
    frame->Dispatch(WM_DOC_DOCSTATE, kId + 1, MakeDocStateParam(dskPrinting, 0));  // another document
    EXPECT_TRUE(overlay->isVisible());
    frame->Dispatch(WM_DOC_DOCSTATE, kId, MakeDocStateParam(dskPrinting, 0));
    EXPECT_FALSE(overlay->isVisible());

    document->IncludeState(dsOutputStarted);
    owner.progress = 560000;
    frame->Dispatch(WM_DOC_DOCSTATE, kId, MakeDocStateParam(dskOutputStarted, 1));
    frame->Dispatch(WM_DOC_PROGRESS, kId, 990000);
    ASSERT_EQ(overlay->Lines().size(), 3u);
    EXPECT_EQ(overlay->Lines()[1].text, "Summary process: 56 %");
    EXPECT_EQ(overlay->Lines()[2].text, "Current document: 99 %");

    // A failed conversion says so in words, not by its code, until the overlay is clicked.
    document->SetState({dsReady, dsError, dsConvertFailed});
    document->Progress = static_cast<int32_t>(0x80040303u);
    frame->Dispatch(WM_DOC_DOCSTATE, kId, MakeDocStateParam(dskConvertFailed, 1));
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_EQ(overlay->Lines().at(0).text, "The document could not be converted");
    EXPECT_FALSE(overlay->Lines().at(1).text.empty());
    EXPECT_FALSE(frame->cmbZoomPreset->isEnabled());
    frame->Overlay_MouseUp();
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_FALSE(document->HasState(dsError));
    EXPECT_TRUE(frame->txtPageNumber->isEnabled());

    // Added documents change nothing while another one is shown.
    frame->Dispatch(WM_DOC_DOCSTATE, kId + 1, MakeDocStateParam(dskAdded, static_cast<SHORT>(0xFF00)));
    EXPECT_EQ(frame->LastState(), 6);
    frame->CloseDocument();
    frame->ClearPreview();
    EXPECT_TRUE(frame->PanelNoFiles->isVisible());
    frame->Dispatch(WM_DOC_DOCSTATE, kId + 1, MakeDocStateParam(dskAdded, static_cast<SHORT>(0xFF00)));
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_EQ(overlay->Lines().at(0).text, "Document is opening");
}

TEST_F(PreviewFrame, StartPageHidesWhenADocumentOpensAndStoresTheChoice)
{
    frame->ShowState(1);
    frame->ShowStartPage();
    EXPECT_TRUE(frame->StartPageShown());
    QWidget* page = frame->FrameStartPage->Widget();
    EXPECT_TRUE(page->isVisible());
    const QPoint at = page->pos();
    frame->Frame_Resize();  // a refresh leaves it where it is
    EXPECT_EQ(page->pos(), at);
    EXPECT_FALSE(frame->cmbZoomPreset->isEnabled());

    frame->FrameStartPage->GraphicPanel_Click(nullptr, frame->FrameStartPage->ItemAt(TFrameStartPage2::itShowAgain));
    Open();
    EXPECT_FALSE(frame->StartPageShown());
    EXPECT_FALSE(page->isVisible());
    EXPECT_EQ(owner.showWelcome, 0);

    frame->ShowStartPage();  // shown again: the box is cleared
    EXPECT_TRUE(frame->FrameStartPage->GetShowAtStartup());
    document->IncludeState(dsPrinting);
    frame->Dispatch(WM_DOC_DOCSTATE, kId, MakeDocStateParam(dskPrinting, 1));  // only remembered
    frame->HideStartPage();
    EXPECT_EQ(frame->Overlay->Lines().at(0).text, "Document is printing");
    EXPECT_TRUE(frame->Overlay->isVisible());
    EXPECT_EQ(owner.showWelcome, 1);
}

// Switching to another document shows that document's page count at once, not the last one's
// until the viewer reports a page.
TEST_F(PreviewFrame, ASwitchedDocumentShowsItsOwnPageCount)
{
    Open();
    ASSERT_TRUE(WaitFor([&] { return frame->LabelPageNum->text() == QString("/ %1").arg(kPages); }));

    const std::string pdf = fixtures::WritePdf("preview2.pdf", std::vector<fixtures::PdfPage>(2, {300, 400, Qt::white}));
    ComPtr<IQELOfficeFile> other;
    ASSERT_NO_FATAL_FAILURE(AddToCache(kId + 1, pdf, other));
    ASSERT_TRUE(WaitFor([&] {
        VARIANT_BOOL done = VARIANT_FALSE;
        other->get_IsParseFileComplete(&done);
        return done == VARIANT_TRUE;
    }));
    auto* second = new TDocumentInfo;
    second->Id = kId + 1;
    second->SetFormat(513);
    second->SetState({dsReady});

    frame->CloseDocument();
    frame->SelectDocument(second);
    frame->OpenDocumentInViewers();
    EXPECT_EQ(frame->LabelPageNum->text(), QString("/ 2"));  // before any event of the viewer
    EXPECT_EQ(frame->txtPageNumber->text(), QString("0"));   // no page is current yet
    ASSERT_TRUE(WaitFor([&] { return frame->txtPageNumber->text() == QString("1"); }));
    frame->CloseDocument();
    second->Release();
}

}  // namespace
