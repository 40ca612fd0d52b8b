// Timer animation: state rules, the manager's tuning of its timer and the dispatch of ticks
// (driven by calling OnTimer directly), and one run on the real worker thread.
#include "Externals/Subprojects/YOXComponents/JuvAnimation.h"
#include "Externals/Subprojects/YOXComponents/JuvAnimationConnector.h"
#include "Externals/Subprojects/YOXComponents/JuvAnimationManager.h"
#include "Externals/Subprojects/YOXComponents/JuvThreadTimer.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// Binds a connector to a manager for the tests. The connector is declared second, so it is
// destroyed while the manager still exists.
struct Rig {
    JuvAnimationManager manager;
    JuvAnimationConnector connector;
    Rig() { connector.AttachToManager(&manager); }
    // The animation reaches the manager through the connector. It is added idle; a test has to
    // call Play before it receives ticks.
    void Add(JuvAnimation& a, int multiplier)
    {
        a.Connect(&connector);
        a.SetIntervalMultiplier(multiplier);
    }
};

TEST(JuvAnimation, MultiplierTakesOnlyPowersOfTwo)
{
    JuvAnimation a;
    EXPECT_EQ(a.IntervalMultiplier(), 8);
    // Refused values leave the previous multiplier in place, so the default of 8 is still there
    // after every attempt. 12 is divisible by 4 but is no power of two.
    for (int bad : {0, -4, 6, 12}) {
        a.SetIntervalMultiplier(bad);
        EXPECT_EQ(a.IntervalMultiplier(), 8) << bad;
    }
    for (int good : {1, 2, 1024}) {
        a.SetIntervalMultiplier(good);
        EXPECT_EQ(a.IntervalMultiplier(), good);
    }
}

TEST(JuvAnimation, StatesNeedAManagerAndTimeCountsTicks)
{
    JuvAnimation a;
    // Without a manager Play is ignored without an error and the state stays stopped.
    a.Play();
    EXPECT_EQ(a.State(), asStopped);
    Rig rig;
    rig.Add(a, 4);
    a.Play();
    EXPECT_EQ(a.State(), asPlaying);
    for (int i = 0; i < 13; ++i) rig.manager.OnTimer(nullptr);
    // Time is ticks times multiplier times the base step of 10 ms: 13 * 4 * 10 = 520.
    EXPECT_EQ(a.GetTime(), 520.0);
    a.Pause();
    a.Play();
    EXPECT_EQ(a.TickCount, 13);  // pause keeps the time
    a.Stop();
    a.Play();
    EXPECT_EQ(a.TickCount, 0);  // stop starts again
}

TEST(JuvAnimationManager, TimerFollowsTheFastestRunningAnimation)
{
    Rig rig;
    JuvAnimation fast, slow;
    rig.Add(fast, 4);
    rig.Add(slow, 8);
    JuvThreadTimer* timer = rig.manager.Timer();
    EXPECT_FALSE(timer->Enabled());
    fast.Play();
    EXPECT_TRUE(timer->Enabled());
    EXPECT_EQ(timer->Interval(), 40);
    // Moves the counter off zero first, so that the reset caused by starting the second animation
    // can be seen.
    rig.manager.OnTimer(nullptr);
    slow.Play();
    EXPECT_EQ(timer->Interval(), 40);
    EXPECT_EQ(rig.manager.Counter(), 0);  // reset although the interval stayed

    std::vector<int> ticks;
    fast.OnTick = [&](JuvAnimation*) { ticks.push_back(4); };
    slow.OnTick = [&](JuvAnimation*) { ticks.push_back(8); };
    for (int i = 0; i < 4; ++i) rig.manager.OnTimer(nullptr);
    // The counter grows by the fastest multiplier, 4, on each pass: 4, 8, 12, 16. The slow
    // animation is due at multiples of 8, hence on the second and fourth pass, after the fast one.
    EXPECT_EQ(ticks, (std::vector<int>{4, 4, 8, 4, 4, 8}));
    EXPECT_EQ(rig.manager.Counter(), 16);

    fast.Stop();
    // With the fast animation gone the interval is set from the remaining multiplier, 8 * 10 = 80
    // ms. Pausing the last running animation then switches the timer off.
    EXPECT_EQ(timer->Interval(), 80);
    slow.Pause();
    EXPECT_FALSE(timer->Enabled());
}

TEST(JuvAnimationManager, AnimationStoppingItselfLeavesAtOnceAndTheNextWaits)
{
    Rig rig;
    JuvAnimation first, second;
    rig.Add(first, 4);
    rig.Add(second, 4);
    int secondTicks = 0;
    // Stopping inside the tick takes the animation out of the running list while the manager is
    // still walking through it. The second moves into the vacated place and is passed over in this
    // round, so it gets its first tick one round later.
    first.OnTick = [&](JuvAnimation* a) { a->Stop(); };
    second.OnTick = [&](JuvAnimation*) { ++secondTicks; };
    first.Play();
    second.Play();
    rig.manager.OnTimer(nullptr);
    EXPECT_EQ(rig.manager.RunningAnimations(), (std::vector<JuvAnimation*>{&second}));
    EXPECT_EQ(secondTicks, 0);
    rig.manager.OnTimer(nullptr);
    EXPECT_EQ(secondTicks, 1);
}

TEST(JuvAnimationManager, DestroyingTheManagerStopsAndDisconnectsEverything)
{
    JuvAnimation a, b;
    JuvAnimationConnector connector;
    {
        // The inner scope ends the manager's life before that of the connector and the animations,
        // which must be left without pointers to it.
        JuvAnimationManager manager;
        connector.AttachToManager(&manager);
        a.Connect(&connector);
        b.Connect(&connector);
        a.Play();
        b.Play();
    }
    EXPECT_EQ(connector.Manager(), nullptr);
    EXPECT_EQ(a.Manager(), nullptr);
    EXPECT_EQ(b.Manager(), nullptr);
    EXPECT_EQ(a.State(), asStopped);
    EXPECT_EQ(connector.Animations().size(), 2u);  // still grouped, ready for another manager
    JuvAnimationManager other;
    // Attaching the connector brings its whole group along, so the animations need no Connect call
    // of their own. They arrive idle, because the first manager's end stopped them.
    connector.AttachToManager(&other);
    EXPECT_EQ(a.Manager(), &other);
    EXPECT_EQ(other.IdleAnimations().size(), 2u);
}

TEST(JuvThreadTimer, TicksArriveOnTheCreatingThreadOneAtATime)
{
    int argc = 1;
    char name[] = "juv";
    char* argv[] = {name};
    // Ticks reach this thread through Qt's event loop, so an application object must exist before
    // the timer runs.
    QCoreApplication app(argc, argv);
    Rig rig;
    JuvAnimation a;
    rig.Add(a, 1);
    const auto uiThread = std::this_thread::get_id();
    bool otherThread = false;
    a.OnTick = [&](JuvAnimation*) {
        // Collects with |= so that a single tick on a wrong thread is remembered to the end.
        otherThread |= std::this_thread::get_id() != uiThread;
        if (a.TickCount == 5) a.Stop();
    };
    a.Play();
    // Limits the wait to 30 seconds so that a lost tick fails the test instead of hanging it. The
    // clock starts just after Play, so part of the first interval may already be over; hence the
    // bound of 40 ms rather than 50.
    QElapsedTimer clock;
    clock.start();
    while (a.State() == asPlaying && clock.elapsed() < 30000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(a.State(), asStopped);
    EXPECT_FALSE(otherThread);
    EXPECT_FALSE(rig.manager.Timer()->Enabled());
    EXPECT_GE(clock.elapsed(), 40);  // five ticks of at least 10 ms each
}

}  // namespace
