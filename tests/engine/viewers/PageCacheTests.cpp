/*
 * Drives a real PageCache with its own render threads and checks eviction, queue order, cancelling
 * and change notices. Requests hand a render function to the cache, WaitIdle lets the work finish,
 * and Find or BytesUsed then shows what was kept. Where the order of work matters, the cache gets
 * a single thread and a first job holds it on a latch while other requests queue up. What the
 * render functions record is read only after WaitIdle.
 */
#include "engine/viewers/PageCache.h"

#include "tests/engine/viewers/ViewerTestSupport.h"

#include <QObject>
#include <QThread>

#include <atomic>
#include <latch>

using engine::viewers::PageCache;
using engine::viewers::PageKey;

namespace {

QImage Picture(int width, int height = 100)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    return image;
}

// Format_RGB32 takes four bytes a pixel, so one 100 x 100 picture costs 40,000 bytes, and budgets
// below are given in whole pictures.
constexpr size_t kPictureBytes = 100 * 100 * 4;

TEST(PageCacheTest, StaysWithinItsBudgetDroppingTheLeastRecentlyUsed)
{
    PageCache cache(kPictureBytes * 3, 2);
    for (int page = 0; page < 3; ++page) {  // one at a time: they enter in page order
        cache.Request({1, page, 100}, PageCache::Visible, 1, [] { return Picture(100); });
        cache.WaitIdle();
    }
    EXPECT_EQ(cache.BytesUsed(), kPictureBytes * 3);
    // The lookup itself counts as a use: the order of eviction becomes 1, 2, 0, so page 3 pushes
    // out page 1 and not page 0.
    ASSERT_FALSE(cache.Find({1, 0, 100}).isNull());  // page 0 now used last

    for (int page = 3; page < 50; ++page) {
        cache.Request({1, page, 100}, PageCache::Visible, 1, [] { return Picture(100); });
        cache.WaitIdle();
        EXPECT_LE(cache.BytesUsed(), cache.Budget());
        if (page == 3) {
            EXPECT_TRUE(cache.Find({1, 1, 100}).isNull());  // the oldest went first
            EXPECT_FALSE(cache.Find({1, 0, 100}).isNull());
        }
    }
    EXPECT_FALSE(cache.Find({1, 49, 100}).isNull());

    cache.SetBudget(kPictureBytes);
    // A smaller budget takes effect inside SetBudget, with no request needed: 120,000 bytes drop
    // to 40,000, which is one picture.
    EXPECT_EQ(cache.BytesUsed(), kPictureBytes);

    // A picture larger than the whole budget is never kept.
    cache.Request({1, 60, 1000}, PageCache::Visible, 1, [] { return Picture(1000, 1000); });
    cache.WaitIdle();
    EXPECT_TRUE(cache.Find({1, 60, 1000}).isNull());
    EXPECT_LE(cache.BytesUsed(), cache.Budget());
}

TEST(PageCacheTest, HigherPriorityRunsFirstAndRequestsAreNotRepeated)
{
    PageCache cache(64 * kPictureBytes, 1);
    // `started` tells the test that the first job has the thread; `go` keeps it there until
    // everything else is queued.
    std::latch started(1), go(1);
    // Renders append to `order` on the cache's thread, hence the lock; the test reads it only once
    // the cache is idle.
    std::mutex lock;
    std::vector<int> order;
    auto render = [&](int page) {
        // `page` is captured by value because the job runs after render() has returned.
        return [&, page] {
            {
                std::lock_guard guard(lock);
                order.push_back(page);
            }
            return Picture(100);
        };
    };
    // Occupies the only thread while the others queue up.
    cache.Request({1, 0, 100}, PageCache::Visible, 1, [&] {
        started.count_down();
        go.wait();
        return Picture(100);
    });
    // Without this wait page 0 might still be queued, and the later request for it would not meet
    // a running job.
    started.wait();
    cache.Request({1, 1, 100}, PageCache::Prefetch, 1, render(1));
    cache.Request({1, 2, 100}, PageCache::Thumbnail, 1, render(2));
    cache.Request({1, 3, 100}, PageCache::Visible, 1, render(3));
    cache.Request({1, 4, 100}, PageCache::Prefetch, 1, render(4));
    cache.Request({1, 4, 100}, PageCache::Visible, 1, render(4));  // raised, not repeated
    cache.Request({1, 0, 100}, PageCache::Visible, 1, render(0));  // running: not repeated
    go.count_down();
    cache.WaitIdle();
    // Page 3 was Visible from the start and runs before page 4, which was raised from Prefetch;
    // the Thumbnail and the remaining Prefetch follow. The blocking job records nothing, so a 0
    // here would mean that page 0 was rendered twice.
    EXPECT_EQ(order, (std::vector<int>{3, 4, 2, 1}));

    cache.Request({1, 3, 100}, PageCache::Visible, 1, render(3));  // cached: not made again
    cache.WaitIdle();
    EXPECT_EQ(order.size(), 4u);
}

TEST(PageCacheTest, CancelForgetAndFailedRenders)
{
    PageCache cache(64 * kPictureBytes, 1);
    std::latch started(1), go(1);
    std::atomic<int> made{0};
    cache.Request({1, 0, 100}, PageCache::Visible, 7, [&] {
        started.count_down();
        go.wait();
        return Picture(100);
    });
    started.wait();
    cache.Request({1, 1, 100}, PageCache::Visible, 7, [&] { ++made; return Picture(100); });
    cache.Request({1, 2, 100}, PageCache::Visible, 8, [&] { ++made; return Picture(100); });
    // Must come before `go` is released, or the thread could already have taken page 1, which
    // belongs to requester 7.
    cache.Cancel(7);
    go.count_down();
    cache.WaitIdle();
    EXPECT_EQ(made, 1);                               // only the other requester's
    EXPECT_FALSE(cache.Find({1, 0, 100}).isNull());  // the running one finished

    // A page that cannot be drawn is not asked for again and again.
    cache.Request({2, 0, 100}, PageCache::Visible, 7, [&] { ++made; return QImage(); });
    cache.WaitIdle();
    cache.Request({2, 0, 100}, PageCache::Visible, 7, [&] { ++made; return QImage(); });
    cache.WaitIdle();
    // One for page 2 and one for the first failed attempt: the null image is remembered, so the
    // second request never calls its function.
    EXPECT_EQ(made, 2);

    EXPECT_FALSE(cache.FindAnyWidth(1, 0).isNull());
    cache.Forget(1);
    EXPECT_TRUE(cache.FindAnyWidth(1, 0).isNull());
    // Pages 0 and 2 both belonged to document 1, and the failed page of document 2 takes up no
    // bytes.
    EXPECT_EQ(cache.BytesUsed(), 0u);
}

TEST(PageCacheTest, ListenersHearOnTheirOwnThreadUntilTheyGo)
{
    PageCache cache(64 * kPictureBytes, 2);
    std::vector<PageKey> heard;
    bool onMainThread = true;
    auto* context = new QObject;
    // The listener runs on the thread of `context`, which is the test's own, so `heard` needs no
    // lock.
    cache.AddListener(context, [&](const PageKey& key) {
        heard.push_back(key);
        onMainThread = onMainThread && QThread::currentThread() == qApp->thread();
    });
    cache.Request({5, 2, 100}, PageCache::Visible, 1, [] { return Picture(100); });
    cache.WaitIdle();
    EXPECT_TRUE(heard.empty());  // not from the render thread
    // The notice waits as a posted event, so nothing is heard until this thread delivers its
    // events.
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], (PageKey{5, 2, 100}));
    EXPECT_TRUE(onMainThread);

    // Deleting the context ends the subscription: page 3 is still rendered, but `heard` stays at
    // one entry.
    delete context;
    cache.Request({5, 3, 100}, PageCache::Visible, 1, [] { return Picture(100); });
    cache.WaitIdle();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(heard.size(), 1u);
}

}  // namespace
