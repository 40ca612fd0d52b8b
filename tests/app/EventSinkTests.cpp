// The event sinks: what each accepts, queues, drops and delivers.
#include "app/com/DocConverterEvents.h"
#include "app/com/DocFileEvents.h"
#include "app/com/ThumbanilsViewerEvents.h"
#include "app/com/ViewerEvents.h"
#include "platform/com/ComObject.h"
#include "platform/com/ConnectionPoint.h"
#include "tests/app/SinkTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

using namespace AppCOMEvents;
using sinktest::Args;
using sinktest::Fire;

namespace {

// Holds a sink with the owner's reference, as its owners do.
template <typename Sink>
class Held {
public:
    template <typename... A>
    explicit Held(A&&... a) : sink(new Sink(std::forward<A>(a)...)) {
        sink->AddRef();
    }
    ~Held() {
        sink->ClearCallbacks();
        sink->Release();
    }
    Sink* operator->() const { return sink; }
    Sink* sink;
};

class SinkTest : public ::testing::Test {
protected:
    void SetUp() override { sinktest::EnsureApp(); }
};

// A converter stand-in in this process: just the connection point.
class LocalConverter : public vpcom::ComObject<LocalConverter, IConnectionPointContainer> {
public:
    LocalConverter() : points_(this) { point = points_.Add(__uuidof(_IQELOfficeUniversalConverterEvents)); }
    ~LocalConverter() override { point->UnadviseAll(); }
    HRESULT EnumConnectionPoints(IEnumConnectionPoints** out) override { return points_.EnumConnectionPoints(out); }
    HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** p) override {
        return points_.FindConnectionPoint(riid, p);
    }
    IQELOfficeUniversalConverter* AsConverter() { return reinterpret_cast<IQELOfficeUniversalConverter*>(GetUnknown()); }
    vpcom::ConnectionPoint* point;

private:
    vpcom::ConnectionPoints points_;
};

TEST_F(SinkTest, QueryInterfaceAnswersTheEventsInterfaceDispatchAndUnknownOnly) {
    Held<CDocConverterEvents> sink(nullptr);
    for (const IID* iid : {&__uuidof(_IQELOfficeUniversalConverterEvents), &__uuidof(IDispatch), &__uuidof(IUnknown)}) {
        void* out = nullptr;
        EXPECT_EQ(sink->QueryInterface(*iid, &out), S_OK);
        EXPECT_EQ(out, static_cast<IDispatch*>(sink.sink));
        EXPECT_EQ(sink->RefCount(), 2u);
        sink->Release();
    }
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(sink->QueryInterface(__uuidof(IConnectionPoint), &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    UINT count = 0;
    EXPECT_EQ(sink->GetTypeInfoCount(&count), E_NOTIMPL);
    EXPECT_EQ(sink->GetIDsOfNames(GUID_NULL, nullptr, 0, 0, nullptr), E_NOTIMPL);
}

TEST_F(SinkTest, ConverterEventsReachTheirCallbacksOldestFirstWithTheirArguments) {
    Held<CDocConverterEvents> sink(reinterpret_cast<TEventSender>(0x51));
    std::vector<std::string> log;
    auto note = [&](const std::string& s) { log.push_back(s); };
    sink->OnProcess = [&](TEventSender s, LONG p) { note("process " + std::to_string(p) + (s == (void*)0x51 ? "" : "!")); };
    sink->OnDestinationFileStart = [&](TEventSender, LONG id) { note("start " + std::to_string(id)); };
    sink->OnDestinationFileComplete = [&](TEventSender, LONG id) { note("done " + std::to_string(id)); };
    sink->OnProcessFile = [&](TEventSender, LONG id, LONG p) { note("file " + std::to_string(id) + " " + std::to_string(p)); };
    sink->OnError = [&](TEventSender, LONG code, LONG id, const std::string& reason) {
        note("error " + std::to_string(code) + " " + std::to_string(id) + " " + reason);
    };
    sink->OnComplete = [&](TEventSender) { note("complete"); };

    EXPECT_EQ(Fire(sink.sink, 40, Args().Long(7)), S_OK);
    EXPECT_EQ(Fire(sink.sink, 60, Args().Long(250000).Long(7)), S_OK);
    EXPECT_EQ(Fire(sink.sink, 800, Args().Long(-2147220733).Long(7)), S_OK);
    EXPECT_EQ(Fire(sink.sink, 10, Args().Long(500000)), S_OK);
    // The reason in words, when the converter gives one.
    EXPECT_EQ(Fire(sink.sink, 800, Args().Long(-2147220588).Long(8).Text("the disk is full")), S_OK);
    EXPECT_EQ(Fire(sink.sink, 50, Args().Long(7)), S_OK);
    EXPECT_EQ(Fire(sink.sink, 30), S_OK);
    EXPECT_EQ(Fire(sink.sink, 70, Args().Long(1)), E_NOTIMPL);
    EXPECT_EQ(sink->QueuedCount(), 7);
    EXPECT_TRUE(log.empty());  // nothing is delivered on the raising call

    // A tick delivers what waits, oldest first, unless its few milliseconds run out first (a
    // loaded machine): the next tick goes on from there.
    sink->DeliverNext();
    EXPECT_FALSE(log.empty());
    while (sink->QueuedCount() > 0) sink->DeliverNext();
    EXPECT_EQ(log, (std::vector<std::string>{"start 7", "file 7 250000", "error -2147220733 7 ", "process 500000",
                                             "error -2147220588 8 the disk is full", "done 7", "complete"}));
}

TEST_F(SinkTest, OnlyProgressIsDroppedAndOnlyBeyondAHundredWaiting) {
    Held<CDocConverterEvents> sink(nullptr);
    int files = 0, done = 0, completes = 0;
    std::vector<LONG> whole;
    sink->OnProcessFile = [&](TEventSender, LONG, LONG) { ++files; };
    sink->OnProcess = [&](TEventSender, LONG progress) { whole.push_back(progress); };
    sink->OnDestinationFileComplete = [&](TEventSender, LONG) { ++done; };
    sink->OnComplete = [&](TEventSender) { ++completes; };

    for (int i = 0; i < 100; ++i) Fire(sink.sink, 30);
    Fire(sink.sink, 60, Args().Long(1).Long(1));  // exactly 100 waiting: queued
    EXPECT_EQ(sink->QueuedCount(), 101);
    EXPECT_EQ(Fire(sink.sink, 60, Args().Long(2).Long(1)), S_OK);  // 101 waiting: dropped, still S_OK
    EXPECT_EQ(sink->QueuedCount(), 101);
    // The whole job's progress is not lost: one record waits past the limit, later values update it.
    Fire(sink.sink, 10, Args().Long(3));
    EXPECT_EQ(sink->QueuedCount(), 102);
    Fire(sink.sink, 10, Args().Long(4));
    EXPECT_EQ(sink->QueuedCount(), 102);
    Fire(sink.sink, 50, Args().Long(1));  // never dropped
    EXPECT_EQ(sink->QueuedCount(), 103);

    while (sink->QueuedCount() > 0) sink->DeliverNext();
    EXPECT_EQ(files, 1);
    EXPECT_EQ(whole, std::vector<LONG>{4});
    EXPECT_EQ(done, 1);
    EXPECT_EQ(completes, 100);
}

TEST_F(SinkTest, UnsetCallbacksDropEventsAtArrivalAndAtDelivery) {
    Held<CDocConverterEvents> sink(nullptr);
    EXPECT_EQ(Fire(sink.sink, 40, Args().Long(1)), S_OK);  // no callback: not queued
    EXPECT_EQ(sink->QueuedCount(), 0);

    int starts = 0;
    sink->OnDestinationFileStart = [&](TEventSender, LONG) {
        ++starts;
        sink->OnDestinationFileStart.Clear();  // clears itself while more wait
    };
    for (int i = 0; i < 3; ++i) Fire(sink.sink, 40, Args().Long(i));
    while (sink->QueuedCount() > 0) sink->DeliverNext();
    EXPECT_EQ(starts, 1);

    // OnErrorWide is never queued: it runs at once when set.
    int wide = 0;
    sink->OnErrorWide = [&](TEventSender, LONG, LONG) { ++wide; };
    Fire(sink.sink, 20, Args().Long(5).Long(1));
    EXPECT_EQ(wide, 1);
    EXPECT_EQ(sink->QueuedCount(), 0);
}

TEST_F(SinkTest, AdviseConnectsOnceAndUnadviseReleasesTheSource) {
    auto converter = vpcom::MakeObject<LocalConverter>(nullptr);
    Held<CDocConverterEvents> sink(nullptr);
    int starts = 0;
    sink->OnDestinationFileStart = [&](TEventSender, LONG) { ++starts; };

    EXPECT_FALSE(sink->Advise(nullptr));
    ASSERT_TRUE(sink->Advise(converter->AsConverter()));
    const DWORD cookie = sink->Cookie();
    EXPECT_EQ(sink->RefCount(), 2u);  // the owner and the connection point
    EXPECT_FALSE(sink->Advise(converter->AsConverter()));  // already connected
    EXPECT_EQ(sink->Cookie(), cookie);
    EXPECT_EQ(converter->point->ConnectionCount(), 1u);

    Args args;
    args.Long(9);
    converter->point->Fire(40, args.Params());
    sink->DeliverNext();
    EXPECT_EQ(starts, 1);

    sink->Unadvise();
    EXPECT_FALSE(sink->Connected());
    EXPECT_EQ(converter->point->ConnectionCount(), 0u);
    EXPECT_EQ(sink->RefCount(), 1u);
    sink->Unadvise();  // not connected: nothing
}

TEST_F(SinkTest, TheSharedLockOutlivesTheFirstSink) {
    // Sinks of one class share a lock; the first one going must not take it along.
    auto* first = new CDocConverterEvents(nullptr);
    first->AddRef();
    Held<CDocConverterEvents> second(nullptr);
    std::atomic<int> delivered{0};
    second->OnDestinationFileStart = [&](TEventSender, LONG) { ++delivered; };
    first->OnDestinationFileStart = [](TEventSender, LONG) {};
    Fire(first, 40, Args().Long(1));
    first->Release();  // destroyed with a record still queued

    std::vector<std::thread> raisers;
    for (int t = 0; t < 4; ++t)
        raisers.emplace_back([&] {
            for (int i = 0; i < 50; ++i) Fire(second.sink, 40, Args().Long(i));
        });
    // More sinks come and go while the raisers work.
    for (int i = 0; i < 20; ++i) {
        auto* other = new CDocConverterEvents(nullptr);
        other->AddRef();
        other->OnComplete = [](TEventSender) {};
        Fire(other, 30);
        other->Release();
    }
    for (auto& t : raisers) t.join();
    while (second->QueuedCount() > 0) second->DeliverNext();
    EXPECT_EQ(delivered, 200);
}

TEST_F(SinkTest, DocumentFileEventsRunAtOnceAndWriteTheCancelBack) {
    Held<CDocFileEvents> sink;
    std::vector<std::string> log;
    sink->OnError = [&](TEventSender s, LONG code) { log.push_back("error " + std::to_string(code) + (s ? "!" : "")); };
    sink->OnCompleteParseFile = [&](TEventSender) { log.push_back("file"); };
    sink->OnProgressParsePage = [&](TEventSender, LONG v) { log.push_back("page " + std::to_string(v)); };
    sink->OnProgressParseFile = [&](TEventSender, LONG v, LONG p, SHORT* cancel) {
        log.push_back("progress " + std::to_string(v) + " " + std::to_string(p) + " " + std::to_string(*cancel));
        *cancel = -1;
    };

    EXPECT_EQ(Fire(sink.sink, 0, Args().Long(-2147220733)), S_OK);
    EXPECT_EQ(Fire(sink.sink, 1), S_OK);
    EXPECT_EQ(Fire(sink.sink, 6, Args().Long(3)), S_OK);
    EXPECT_EQ(Fire(sink.sink, 7), S_OK);  // no callback: ignored
    SHORT cancel = 0;
    EXPECT_EQ(Fire(sink.sink, 5, Args().Long(2).Long(400000).ShortRef(&cancel)), S_OK);
    EXPECT_EQ(cancel, -1);
    EXPECT_EQ(Fire(sink.sink, 5, Args().Long(2).Long(500000).Short(0)), S_OK);  // by value: nothing written
    EXPECT_EQ(Fire(sink.sink, 5, Args().Long(2).Long(600000).ShortRef(nullptr)), S_OK);
    EXPECT_EQ(Fire(sink.sink, 2), E_NOTIMPL);
    EXPECT_EQ(log, (std::vector<std::string>{"error -2147220733", "file", "page 3", "progress 2 400000 0",
                                             "progress 2 500000 0", "progress 2 600000 0"}));
}

TEST_F(SinkTest, DocumentViewerThinsEachKindToItsTenNewest) {
    Held<CViewerEvents> sink(nullptr);
    std::vector<double> widths;
    std::vector<LONG> pages;
    sink->OnDocumentSizeChanged = [&](TEventSender, DOUBLE w, DOUBLE h, DOUBLE x, DOUBLE y) {
        widths.push_back(w);
        EXPECT_DOUBLE_EQ(h, w * 2);
        EXPECT_DOUBLE_EQ(x, 0.25);
        EXPECT_DOUBLE_EQ(y, 0.5);
    };
    sink->OnDocumentPageChanged = [&](TEventSender, LONG p) { pages.push_back(p); };
    for (int i = 0; i < 12; ++i) {
        Fire(sink.sink, 10, Args().Double(i).Double(i * 2).Double(0.25).Double(0.5));
        if (i % 4 == 0) Fire(sink.sink, 12, Args().Long(i));
    }
    EXPECT_EQ(sink->QueuedCount(), 11 + 3);  // at most eleven size records; pages untouched
    EXPECT_EQ(Fire(sink.sink, 14), E_NOTIMPL);
    while (sink->QueuedCount() > 0) sink->DeliverNext();
    EXPECT_EQ(widths, (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));  // the oldest went
    EXPECT_EQ(pages, (std::vector<LONG>{0, 4, 8}));
}

TEST_F(SinkTest, ThumbnailsViewerDropsLayoutEventsBeyondAHundredWaiting) {
    Held<CThumbanilsViewerEvents> sink(nullptr);
    int positions = 0, pages = 0, counts = 0;
    sink->OnDocumentPositionChanged = [&](TEventSender, DOUBLE, DOUBLE) { ++positions; };
    sink->OnDocumentPageChanged = [&](TEventSender, LONG) { ++pages; };
    sink->OnDocumentCountPagesChanged = [&](TEventSender, LONG) { ++counts; };
    sink->OnDocumentSizeChanged = [&](TEventSender, DOUBLE, DOUBLE, DOUBLE, DOUBLE) {};
    for (int i = 0; i < 101; ++i) Fire(sink.sink, 11, Args().Double(0).Double(i / 100.0));
    EXPECT_EQ(sink->QueuedCount(), 101);
    Fire(sink.sink, 11, Args().Double(0).Double(1));
    Fire(sink.sink, 10, Args().Double(1).Double(1).Double(0).Double(0));
    EXPECT_EQ(sink->QueuedCount(), 101);
    Fire(sink.sink, 12, Args().Long(3));
    Fire(sink.sink, 13, Args().Long(9));
    EXPECT_EQ(sink->QueuedCount(), 103);
    while (sink->QueuedCount() > 0) sink->DeliverNext();
    EXPECT_EQ(positions, 101);
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(counts, 1);
}

TEST_F(SinkTest, TheTimerDeliversWhatWaitsOnTheUserInterfaceThreadInOrder) {
    Held<CViewerEvents> sink(nullptr);
    const auto uiThread = std::this_thread::get_id();
    std::vector<LONG> pages;
    bool offThread = false;
    sink->OnDocumentPageChanged = [&](TEventSender, LONG p) {
        offThread |= std::this_thread::get_id() != uiThread;
        pages.push_back(p);
        if (p == 0) Fire(sink.sink, 12, Args().Long(99));  // raised during a tick: the next tick's
    };
    std::thread raiser([&] {
        for (int i = 0; i < 5; ++i) Fire(sink.sink, 12, Args().Long(i));
    });
    raiser.join();
    sink->DeliverNext();
    // The tick delivered what waited when it began (all five, unless its budget ran out on a
    // loaded machine), never the record raised during it.
    ASSERT_FALSE(pages.empty());
    EXPECT_LE(pages.size(), 5u);
    EXPECT_EQ(sink->QueuedCount(), static_cast<int>(6 - pages.size()));
    ASSERT_TRUE(sinktest::PumpUntil([&] { return pages.size() == 6; }));
    EXPECT_FALSE(offThread);
    EXPECT_EQ(pages, (std::vector<LONG>{0, 1, 2, 3, 4, 99}));
}

TEST_F(SinkTest, ATickStopsAtItsBudgetAndLeavesTheRestForTheNextTick) {
    Held<CViewerEvents> sink(nullptr);
    int delivered = 0;
    sink->OnDocumentPageChanged = [&](TEventSender, LONG) {
        ++delivered;
        std::this_thread::sleep_for(std::chrono::milliseconds(CEventQueue::kBudgetMs));
    };
    for (int i = 0; i < 3; ++i) Fire(sink.sink, 12, Args().Long(i));
    sink->DeliverNext();
    EXPECT_EQ(delivered, 1);
    ASSERT_TRUE(sinktest::PumpUntil([&] { return delivered == 3; }));
}

TEST_F(SinkTest, ASinkMayDieOnTheRaisingThreadWhileTheInterfaceThreadDelivers) {
    // The connection point's snapshot can hold the last reference: the sink then goes on the
    // converter's thread, while ticks of its timer run here.
    std::atomic<int> delivered{0};
    for (int round = 0; round < 20; ++round) {
        auto* sink = new CDocConverterEvents(nullptr);
        sink->AddRef();  // the owner
        sink->OnProcessFile = [&](TEventSender, LONG, LONG) {
            ++delivered;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        };
        sink->AddRef();  // the raiser's snapshot
        std::atomic<bool> ownerGone{false};
        std::thread raiser([&] {
            for (int i = 0; i < 30; ++i) Fire(sink, 60, Args().Long(i).Long(1));
            while (!ownerGone) std::this_thread::yield();
            sink->Release();  // the last reference goes here
        });
        sinktest::PumpUntil([&] { return delivered > round * 2; }, 2000);
        sink->Release();  // the owner lets go with records still queued
        ownerGone = true;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 30) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        raiser.join();
    }
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    EXPECT_GT(delivered, 0);
}

}  // namespace
