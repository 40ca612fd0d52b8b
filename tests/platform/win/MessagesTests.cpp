// Window messages, the owner-thread timer and the thread handoff: delivery order, threads,
// dead targets.
#include "platform/win/Messages.h"
#include "platform/win/ThreadHandoff.h"
#include "platform/win/Timers.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace {

void EnsureApp() {
    static int argc = 1;
    static char name[] = "win_messages_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    (void)app;
}

// Runs the event loop until done() or the time is up.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 30000) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

class MessagesTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureApp(); }
};

TEST_F(MessagesTest, PostedMessagesArriveLaterInPostingOrder) {
    std::vector<TMessage> got;
    win::MessageTarget target([&](TMessage& m) { got.push_back(m); });
    ASSERT_NE(target.Handle(), HWND(0));
    EXPECT_TRUE(IsWindow(target.Handle()));
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(PostMessage(target.Handle(), WM_USER + 1, i, -i));
    EXPECT_TRUE(got.empty());  // nothing before the loop runs
    ASSERT_TRUE(PumpUntil([&] { return got.size() == 5; }));
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(got[i].Msg, WM_USER + 1);
        EXPECT_EQ(got[i].WParam, WPARAM(i));
        EXPECT_EQ(got[i].LParam, LPARAM(-i));
    }
}

TEST_F(MessagesTest, SendOnTheSameThreadIsDirectAndAnswersTheResult) {
    win::MessageTarget target([](TMessage& m) { m.Result = m.WParam + m.LParam; });
    EXPECT_EQ(SendMessage(target.Handle(), 1147, 40, 2), 42);
}

TEST_F(MessagesTest, SendFromAnotherThreadRunsOnTheTargetThreadAndWaits) {
    const auto mainThread = std::this_thread::get_id();
    std::thread::id handledOn;
    win::MessageTarget target([&](TMessage& m) {
        handledOn = std::this_thread::get_id();
        m.Result = 7;
    });
    std::atomic<bool> returned{false};
    LRESULT answer = 0;
    std::thread sender([&] {
        answer = SendMessage(target.Handle(), 1147, 0, 0);
        returned = true;
    });
    ASSERT_TRUE(PumpUntil([&] { return returned.load(); }));
    sender.join();
    EXPECT_EQ(answer, 7);
    EXPECT_EQ(handledOn, mainThread);
}

TEST_F(MessagesTest, UnknownAndDeadHandlesAreRefusedAndQueuedMessagesDropped) {
    EXPECT_FALSE(PostMessage(0, 1, 0, 0));
    EXPECT_EQ(SendMessage(0, 1, 0, 0), 0);
    int calls = 0;
    HWND handle;
    {
        win::MessageTarget target([&](TMessage&) { ++calls; });
        handle = target.Handle();
        EXPECT_TRUE(PostMessage(handle, 1, 0, 0));
    }
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_FALSE(PostMessage(handle, 1, 0, 0));
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(calls, 0);
    // A new target never gets an old handle.
    win::MessageTarget other([](TMessage&) {});
    EXPECT_NE(other.Handle(), handle);
}

TEST_F(MessagesTest, PostingAndSendingRaceATargetBeingDestroyed) {
    // Other threads post and send to the newest target while this thread destroys it; what was
    // queued for a dead target is dropped, and a sender waiting on it is released with 0.
    std::atomic<HWND> current{0};
    std::atomic<bool> stop{false};
    std::atomic<long> posted{0};
    std::atomic<int> handled{0};
    std::atomic<LRESULT> sendAnswers{0};
    std::thread poster([&] {
        while (!stop)
            if (PostMessage(current.load(), WM_USER, 0, 0)) ++posted;
    });
    std::thread sender([&] {
        while (!stop) sendAnswers += SendMessage(current.load(), WM_USER, 0, 0);
    });
    for (int i = 0; i < 300; ++i) {
        win::MessageTarget target([&](TMessage& m) {
            ++handled;
            m.Result = 1;
        });
        const long before = posted.load();
        current = target.Handle();
        while (posted.load() < before + 2) std::this_thread::yield();  // reached and still being reached
    }
    stop = true;
    poster.join();
    sender.join();
    QCoreApplication::processEvents();
    EXPECT_EQ(handled.load(), 0);
    EXPECT_EQ(sendAnswers.load(), 0);
}

TEST_F(MessagesTest, TimerEnabledFromAnotherThreadTicksOnItsOwnThread) {
    const auto mainThread = std::this_thread::get_id();
    std::atomic<int> ticks{0};
    bool wrongThread = false;
    win::Timer timer(10, [&] {
        wrongThread |= std::this_thread::get_id() != mainThread;
        ++ticks;
    });
    EXPECT_FALSE(timer.Enabled());
    std::thread([&] { timer.SetEnabled(true); }).join();
    EXPECT_TRUE(timer.Enabled());
    ASSERT_TRUE(PumpUntil([&] { return ticks >= 3; }));
    EXPECT_FALSE(wrongThread);
    std::thread([&] { timer.SetEnabled(false); }).join();
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    int stoppedAt = ticks;
    QElapsedTimer clock;
    clock.start();
    PumpUntil([&] { return clock.elapsed() > 50; });
    EXPECT_EQ(ticks, stoppedAt);
}

TEST_F(MessagesTest, TimerMayBeDestroyedInsideItsTick) {
    int ticks = 0;
    auto* timer = new win::Timer(10, nullptr);
    delete timer;
    std::unique_ptr<win::Timer> self;
    self = std::make_unique<win::Timer>(10, [&] {
        ++ticks;
        self.reset();
    });
    self->SetEnabled(true);
    ASSERT_TRUE(PumpUntil([&] { return ticks == 1; }));
    QElapsedTimer clock;
    clock.start();
    PumpUntil([&] { return clock.elapsed() > 50; });
    EXPECT_EQ(ticks, 1);
}

TEST_F(MessagesTest, HandoffRunsCallsOnItsThreadInPostingOrder) {
    win::ThreadHandoff handoff;
    std::vector<int> order;
    std::atomic<bool> elsewhere{false};
    std::thread([&] {
        for (int i = 0; i < 100; ++i)
            handoff.Post([&, i] {
                if (QThread::currentThread() != QCoreApplication::instance()->thread()) elsewhere = true;
                order.push_back(i);
            });
    }).join();
    ASSERT_TRUE(PumpUntil([&] { return order.size() == 100; }));
    EXPECT_FALSE(elsewhere);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(order[i], i);
    // Run on its own thread calls at once.
    bool ran = false;
    handoff.Run([&] { ran = true; });
    EXPECT_TRUE(ran);
    // A handoff let go of at once still delivers what it was given.
    bool delivered = false;
    win::ThreadHandoff().Post([&] { delivered = true; });
    EXPECT_TRUE(PumpUntil([&] { return delivered; }));
}

TEST_F(MessagesTest, HandoffDropsCallsForAReceiverThatIsGone) {
    int ran = 0;
    // Closed: the calls already waiting and the later ones are dropped.
    win::ThreadHandoff closed;
    closed.Post([&] { ++ran; });
    closed.Close();
    closed.Post([&] { ++ran; });
    closed.Run([&] { ++ran; });
    // Its context destroyed: the same, and a worker's copy may still post without harm.
    auto* context = new QObject;
    win::ThreadHandoff forContext(context);
    forContext.Post([&] { ++ran; });
    delete context;
    std::thread([copy = forContext, &ran] { copy.Post([&ran] { ++ran; }); }).join();
    // A marker posted last through an open handoff: once it runs, every earlier call had its turn.
    bool marker = false;
    win::ThreadHandoff open;
    open.Post([&] { marker = true; });
    ASSERT_TRUE(PumpUntil([&] { return marker; }));
    EXPECT_EQ(ran, 0);
    EXPECT_FALSE(forContext.Open());
}

}  // namespace
