// The components as the application reaches them: registered, created by class identifier,
// called through their interfaces, with parse events arriving on the parsing thread.
#include "Externals/ActiveXCtrls/IQELDocumentViewer.h"
#include "Externals/ActiveXCtrls/IQELOfficeFile.h"
#include "Externals/ActiveXCtrls/IQELOfficeFilesCache.h"
#include "Externals/ActiveXCtrls/IQELOfficeFormatChecker.h"
#include "Externals/ActiveXCtrls/IQELThumbnailsViewer.h"
#include "Externals/ActiveXCtrls/IQELXMLOfficeSource.h"
#include "engine/plumbing/EngineInterfaces.h"
#include "engine/plumbing/ThreadEventQueue.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/com/DispParams.h"
#include "platform/com/Runtime.h"
#include "tests/engine/com/ComponentTestSupport.h"
#include "tests/engine/fixtures/DocumentFixtures.h"
#include "tests/engine/fixtures/QtGuiEnvironment.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

using namespace comptest;
using namespace std::chrono_literals;

static auto* const g_qt = ::testing::AddGlobalTestEnvironment(new fixtures::QtGuiEnvironment);

namespace {

class Components : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterComponents(); }
};

BSTR Text(const std::string& s) { return vpcom::AllocBStr(s); }

// A sink of office-file events that notes each event, its first arguments and its thread.
struct Event {
    DISPID id;
    LONG first;
    LONG second;
    Qt::HANDLE thread;
};
class FileEventsSink : public EventSink<FileEventsSink, _IQELOfficeFileEvents> {
public:
    std::vector<Event> events;
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override
    {
        events.push_back({id, vpcom::DispParamLong(params, 0), vpcom::DispParamLong(params, 1), QThread::currentThreadId()});
        return S_OK;
    }
    bool Has(DISPID id) const
    {
        return std::any_of(events.begin(), events.end(), [id](const Event& e) { return e.id == id; });
    }
};

std::string SourceXml(LONG id) { return "<SingleSource><Source id=\"" + std::to_string(id) + "\" /></SingleSource>"; }

}  // namespace

TEST_F(Components, AreCreatedByClassIdentifierAndTellFormats)
{
    auto checker = Create<IQELOfficeFormatChecker>(CLSID_CQELOfficeFormatChecker);
    ASSERT_TRUE(checker);
    EXPECT_TRUE(Create<IQELOfficeFilesCache>(CLSID_CQELOfficeFilesCache));
    EXPECT_TRUE(Create<IQELOfficeFile>(CLSID_CQELOfficeFile));
    EXPECT_TRUE(Create<IQELXMLOfficeSource>(CLSID_CQELXMLSingleOfficeSource));
    // The viewer controls are served too, but they are widgets: without a widget application
    // they refuse to be made rather than crash.
    for (const CLSID& viewer : {CLSID_CQELDocumentViewer, CLSID_CQELThumbnailsViewer}) {
        ComPtr<IUnknown> unknown;
        EXPECT_EQ(CoCreateInstance(viewer, nullptr, kAllContexts, __uuidof(IUnknown), unknown.AsVoidOut()),
                  E_UNEXPECTED);
    }

    LONG format = -1;
    BSTR renamed = Text(fixtures::WritePdf("renamed.pps", {{}}));
    EXPECT_EQ(checker->GetFileFormat(renamed, &format), S_OK);
    EXPECT_EQ(format, 513);
    // A text file is text, whatever its name says.
    BSTR text = Text(fixtures::WriteFile("slides.pps", "not a presentation\n"));
    EXPECT_EQ(checker->GetFileFormat(text, &format), S_OK);
    EXPECT_EQ(format, 69);
    BSTR junk = Text(fixtures::WriteFile("slides.ppt", std::string("\x01\x02\x03\x00\xFF", 5)));
    EXPECT_NE(checker->GetFileFormat(junk, &format), S_OK);
    SysFreeString(renamed);
    SysFreeString(text);
    SysFreeString(junk);
}

TEST_F(Components, ParseEventsArriveOnTheThreadThatStartedTheParse)
{
    auto file = Create<IQELOfficeFile>(CLSID_CQELOfficeFile);
    ASSERT_TRUE(file);
    BSTR temp = Text(fixtures::ScratchDir());
    BSTR path = Text(fixtures::WritePdf("events.pdf", {{100, 100, Qt::white, 1}, {}, {100, 100, Qt::white, 2}}));
    EXPECT_EQ(file->set_TempDirectory(temp), S_OK);
    ASSERT_EQ(file->OpenFile(path, 0), S_OK);
    LONG permissions = 0;
    EXPECT_EQ(file->get_Permissions(&permissions), S_OK);
    EXPECT_EQ(permissions, -1);  // nothing restricted

    ComPtr<FileEventsSink> sink = vpcom::MakeObject<FileEventsSink>(nullptr);
    Qt::HANDLE parsingThread = nullptr;
    LONG pages = 0;
    VARIANT images;
    VariantInit(&images);
    // The preparation thread's loop: start, then poll and pump every 10 ms.
    QThread* worker = QThread::create([&] {
        ComPtr<IConnectionPointContainer> container;
        ComPtr<IConnectionPoint> point;
        DWORD cookie = 0;
        file.As(container);
        container->FindConnectionPoint(__uuidof(_IQELOfficeFileEvents), point.ReleaseAndGetAddressOf());
        point->Advise(sink->GetUnknown(), &cookie);
        parsingThread = QThread::currentThreadId();
        file->set_Width(200);
        file->set_Height(400);
        file->set_ResizeMode(1);
        if (file->StartParse() != S_OK) return;
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        VARIANT_BOOL complete = VARIANT_FALSE;
        while (std::chrono::steady_clock::now() < deadline && !sink->Has(DISPID_QELOF_ONCOMPLETEPARSEFILE)) {
            file->get_IsParseFileComplete(&complete);
            QThread::msleep(10);
            QCoreApplication::processEvents();
        }
        file->GetPageCount(&pages);
        BSTR name = Text("ImagesCount");
        file->GetAdditionalParam(name, &images);
        SysFreeString(name);
        point->Unadvise(cookie);
    });
    worker->start();
    ASSERT_TRUE(worker->wait(40000));
    delete worker;

    EXPECT_EQ(pages, 3);
    EXPECT_EQ(images.vt, VT_I4);
    EXPECT_EQ(images.lVal, 3);
    ASSERT_FALSE(sink->events.empty());
    for (const Event& e : sink->events) EXPECT_EQ(e.thread, parsingThread) << e.id;
    EXPECT_EQ(sink->events.back().id, DISPID_QELOF_ONCOMPLETEPARSEFILE);
    std::vector<LONG> parsedPages;
    LONG lastProgress = -1;
    for (const Event& e : sink->events) {
        if (e.id == DISPID_QELOF_ONPROGRESSPARSEPAGE) parsedPages.push_back(e.first);
        if (e.id == DISPID_QELOF_ONPROGRESSPARSEFILE) {
            EXPECT_GE(e.second, lastProgress);
            lastProgress = e.second;
        }
    }
    EXPECT_EQ(parsedPages, (std::vector<LONG>{1, 2, 3}));
    EXPECT_EQ(lastProgress, 1000000);
    EXPECT_EQ(std::count_if(sink->events.begin(), sink->events.end(),
                            [](const Event& e) { return e.id == DISPID_QELOF_ONCOMPLETEPARSEPAGE; }),
              3);
    SysFreeString(temp);
    SysFreeString(path);
}

TEST(ThreadEventQueue, CallsRunOnTheBoundThreadWhenItProcessesEvents)
{
    // A plain thread, not started by Qt, pumping as a preparation thread does.
    std::atomic<int> ran{0};
    std::thread::id ranOn, bound;
    std::thread plain([&] {
        bound = std::this_thread::get_id();
        engine::ThreadEventQueue queue;
        std::thread poster([&] {
            for (int i = 0; i < 3; ++i) queue.Post([&] {
                ranOn = std::this_thread::get_id();
                ++ran;
            });
        });
        poster.join();
        EXPECT_EQ(ran.load(), 0);  // nothing runs before the thread pumps
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (ran < 3 && std::chrono::steady_clock::now() < deadline) {
            QThread::msleep(5);
            QCoreApplication::processEvents();
        }
    });
    plain.join();
    EXPECT_EQ(ran.load(), 3);
    EXPECT_EQ(ranOn, bound);
}

TEST(ThreadEventQueue, CallsNotStartedWhenItIsDestroyedOnAnotherThreadAreDropped)
{
    std::atomic<int> ranQueued{0}, ranAfter{0};
    std::thread owner([&] {
        // Calls waiting in the queue when another thread destroys it.
        auto queue = std::make_unique<engine::ThreadEventQueue>();
        std::thread([&] {
            for (int i = 0; i < 100; ++i) queue->Post([&] { ++ranQueued; });
            queue.reset();
        }).join();
        QCoreApplication::processEvents();

        // The same while this thread is pumping: after the destructor only the call that was
        // running at that moment may still finish.
        queue = std::make_unique<engine::ThreadEventQueue>();
        std::atomic<bool> destroyed{false};
        std::thread other([&] {
            for (int i = 0; i < 5000; ++i) queue->Post([&] { ranAfter += destroyed.load() ? 1 : 0; });
            queue.reset();
            destroyed = true;
        });
        while (!destroyed) QCoreApplication::processEvents();
        other.join();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the receivers
    });
    owner.join();
    EXPECT_EQ(ranQueued.load(), 0);
    EXPECT_LE(ranAfter.load(), 1);
}

TEST_F(Components, BrokenDocumentsAndStopParseAtAnyTime)
{
    auto broken = Create<IQELOfficeFile>(CLSID_CQELOfficeFile);
    BSTR bad = Text(fixtures::WriteFile("broken.pdf", "%PDF-1.4\n garbage"));
    EXPECT_EQ(broken->OpenFile(bad, 0), E_DOCUMENT_FAILED);
    EXPECT_EQ(broken->StartParse(), E_DOCUMENT_FAILED);
    EXPECT_EQ(broken->StopParse(), S_OK);
    SysFreeString(bad);

    BSTR path = Text(fixtures::WritePdf("stop.pdf", std::vector<fixtures::PdfPage>(300, {500, 700, Qt::gray, 2})));
    for (int round = 0; round < 3; ++round) {
        auto file = Create<IQELOfficeFile>(CLSID_CQELOfficeFile);
        ASSERT_EQ(file->OpenFile(path, 0), S_OK);
        EXPECT_EQ(file->StopParse(), S_OK);  // before parsing
        ASSERT_EQ(file->StartParse(), S_OK);
        if (round == 1) {
            EXPECT_EQ(file->StopParse(), S_OK);  // while parsing
        }
        // round 2: released while parsing; the parse ends with the object
    }
    SysFreeString(path);
}

TEST_F(Components, XmlSourceReadsTheCachedDocumentAndPrintsIt)
{
    auto cache = Create<IQELOfficeFilesCache>(CLSID_CQELOfficeFilesCache);
    auto file = Create<IQELOfficeFile>(CLSID_CQELOfficeFile);
    auto source = Create<IQELXMLOfficeSource>(CLSID_CQELXMLSingleOfficeSource);
    ASSERT_TRUE(cache && file && source);
    BSTR path = Text(fixtures::WritePdf("source.pdf", {{200, 200, Qt::green}, {900, 200, Qt::blue}}));
    ASSERT_EQ(file->OpenFile(path, 0), S_OK);
    ASSERT_EQ(cache->AddFile(7, file.Get()), S_OK);
    ASSERT_EQ(source->set_OfficeFilesCache(cache.Get()), S_OK);

    QImage sheet(600, 400, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    sheet.setDotsPerMeterX(2835);
    sheet.setDotsPerMeterY(2835);
    QPainter painter(&sheet);
    HANDLE dc = &painter;
    BSTR actual = Text("<PrintSettings><Mode>2</Mode></PrintSettings>");
    BSTR fitted = Text("<PrintSettings><Mode>0</Mode></PrintSettings>");
    // The print action tests the fit before the source is open: the printer decides.
    EXPECT_EQ(source->PrintPage(-1, &dc, actual), S_OK);

    BSTR missing = Text(SourceXml(8));
    EXPECT_NE(source->Open(missing), S_OK);
    BSTR xml = Text(SourceXml(7));
    ASSERT_EQ(source->Open(xml), S_OK);
    LONG count = -1;
    EXPECT_EQ(source->GetPageCount(&count), S_OK);
    EXPECT_EQ(count, 0);  // not parsed yet
    ASSERT_EQ(file->StartParse(), S_OK);
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (count < 2 && std::chrono::steady_clock::now() < deadline) {
        QThread::msleep(10);
        source->GetPageCount(&count);
    }
    ASSERT_EQ(count, 2);

    // The document stays with the source after the cache lets it go.
    EXPECT_EQ(cache->RemoveFile(7), S_OK);
    ComPtr<IUnknown> gone;
    EXPECT_NE(cache->GetFile(7, gone.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_FALSE(gone);

    // The second page is too wide for the sheet at actual size: the test says so for the document.
    EXPECT_EQ(source->PrintPage(-1, &dc, actual), E_PRINT_OUT_OF_AREA);
    EXPECT_EQ(source->PrintPage(-1, &dc, fitted), S_OK);
    EXPECT_EQ(source->PrintPage(0, &dc, actual), S_OK);
    EXPECT_EQ(source->PrintPage(1, &dc, actual), E_PRINT_OUT_OF_AREA);
    EXPECT_EQ(source->PrintPage(5, &dc, actual), E_INVALIDARG);
    EXPECT_EQ(source->PrintPage(0, nullptr, actual), E_POINTER);
    painter.end();
    EXPECT_EQ(sheet.pixelColor(100, 100), QColor(Qt::green));
    EXPECT_EQ(sheet.pixelColor(300, 300), QColor(Qt::white));

    sheet.fill(Qt::white);
    painter.begin(&sheet);
    EXPECT_EQ(source->PrintPage(1, &dc, fitted), S_OK);
    painter.end();
    EXPECT_EQ(sheet.pixelColor(300, 200), QColor(Qt::blue));

    // Viewers hear of a new watermark.
    ComPtr<IEnginePageSource> pages;
    ASSERT_EQ(source.As(pages), S_OK);
    int changes = 0;
    pages->Subscribe([&] { ++changes; });
    BSTR mark = Text("<Watermark mode=\"0\" text=\"X\"><Attributes /></Watermark>");
    EXPECT_EQ(source->set_Watermark(mark), S_OK);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(pages->WatermarkXml(), "<Watermark mode=\"0\" text=\"X\"><Attributes /></Watermark>");
    EXPECT_EQ(source->Close(), S_OK);
    source->GetPageCount(&count);
    EXPECT_EQ(count, 0);
    for (BSTR b : {path, actual, fitted, missing, xml, mark}) SysFreeString(b);
}
