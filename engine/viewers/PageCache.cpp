/*
 * Renders page pictures on worker threads and keeps them in memory under a byte budget. Request
 * queues a job, a worker in Work takes the most urgent one, runs it with the lock released and
 * files the result through Insert, and listeners are then notified on their own threads. One mutex
 * guards the shared state in Private, so EvictTo and Insert expect the caller to hold it. A key
 * moves from the queue to running and then to the index or the failed list; Request checks these
 * places before adding a job.
 */
#include "engine/viewers/PageCache.h"

#include "platform/win/ThreadHandoff.h"

#include <QObject>

#include <algorithm>
#include <condition_variable>
#include <list>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace engine::viewers {

namespace {

// Document, then page, then width: all widths of one page stand side by side in the index,
// narrowest first, which FindAnyWidth relies on.
struct KeyLess {
    bool operator()(const PageKey& a, const PageKey& b) const
    {
        return std::tie(a.document, a.page, a.width) < std::tie(b.document, b.page, b.width);
    }
};

struct Pending {
    PageKey key;
    PageCache::Priority priority;
    uintptr_t requester;
    uint64_t order;  // first asked, first served among equals
    std::function<QImage()> render;
};

struct Listener {
    win::ThreadHandoff handoff;  // to the context's thread, closed when the context goes
    std::function<void(const PageKey&)> ready;
    QMetaObject::Connection destroyed;
};

}  // namespace

class PageCache::Private {
public:
    std::mutex lock;
    std::condition_variable wake;  // workers: a request came or the cache closes
    std::condition_variable idle;  // WaitIdle: nothing queued nor running
    size_t budget;
    // Sum of sizeInBytes over the entries of lru; code that adds or removes an entry must adjust
    // it, or eviction works from a wrong total.
    size_t used = 0;
    // Least recently used at the front.
    std::list<std::pair<PageKey, QImage>> lru;
    // Points into lru. List iterators survive splicing and the erasing of other entries, so
    // marking a picture as used needs no change here, but adding or removing one must touch both.
    std::map<PageKey, std::list<std::pair<PageKey, QImage>>::iterator, KeyLess> index;
    std::vector<Pending> queue;
    std::vector<PageKey> running;
    // Keys whose render threw or gave a null image. Request refuses them until Forget clears their
    // document, so a page that cannot be drawn is not retried at every repaint.
    std::vector<PageKey> failed;
    std::map<int, Listener> listeners;
    int nextListener = 1;
    uint64_t nextOrder = 0;
    bool closing = false;
    std::vector<std::thread> workers;

    void EvictTo(size_t limit)
    {
        while (used > limit && !lru.empty()) {
            used -= static_cast<size_t>(lru.front().second.sizeInBytes());
            index.erase(lru.front().first);
            lru.pop_front();
        }
    }

    void Insert(const PageKey& key, const QImage& image)
    {
        const size_t bytes = static_cast<size_t>(image.sizeInBytes());
        if (bytes > budget) return;  // never kept: the viewers keep their pictures smaller
        if (auto it = index.find(key); it != index.end()) {
            used -= static_cast<size_t>(it->second->second.sizeInBytes());
            lru.erase(it->second);
            index.erase(it);
        }
        // The check above keeps this subtraction from wrapping. With a budget of 100, 90 used and
        // 30 coming, pictures are dropped until at most 70 remain.
        EvictTo(budget - bytes);
        lru.emplace_back(key, image);
        index[key] = std::prev(lru.end());
        used += bytes;
    }

    void Work()
    {
        std::unique_lock guard(lock);
        for (;;) {
            wake.wait(guard, [&] { return closing || !queue.empty(); });
            if (closing) return;
            // The largest element is the next job: Visible with order 7 beats Thumbnail with order
            // 3, and between two Visible jobs order 4 beats order 6.
            auto best = std::max_element(queue.begin(), queue.end(), [](const Pending& a, const Pending& b) {
                return a.priority != b.priority ? a.priority < b.priority : a.order > b.order;
            });
            Pending job = std::move(*best);
            queue.erase(best);
            // Marked as running before the lock is released, so that a Request for the same key
            // meanwhile finds it here.
            running.push_back(job.key);
            guard.unlock();

            QImage image;
            try {
                image = job.render();
            } catch (...) {
                // An exception leaving a thread function would end the process, so it counts as a
                // failed render.
                image = QImage();
            }

            guard.lock();
            running.erase(std::find(running.begin(), running.end(), job.key));
            if (image.isNull()) {
                failed.push_back(job.key);
            } else {
                Insert(job.key, image);
                for (auto& [token, listener] : listeners) {
                    auto ready = listener.ready;
                    const PageKey key = job.key;
                    listener.handoff.Post([ready, key] { ready(key); });
                }
            }
            if (queue.empty() && running.empty()) idle.notify_all();
        }
    }
};

PageCache& PageCache::Instance()
{
    // Enough for a few screens of pages at high zoom and the thumbnails beside them.
    static PageCache cache(256u * 1024 * 1024, 3);
    return cache;
}

PageCache::PageCache(size_t budgetBytes, int threads) : d(std::make_unique<Private>())
{
    d->budget = budgetBytes;
    for (int i = 0; i < std::max(1, threads); ++i) d->workers.emplace_back([this] { d->Work(); });
}

PageCache::~PageCache()
{
    {
        std::lock_guard guard(d->lock);
        // Set under the lock so that a worker cannot check the flag, miss the change and then
        // sleep through the wake-up. A render in progress is finished before its worker sees the
        // flag.
        d->closing = true;
        d->queue.clear();
    }
    d->wake.notify_all();
    for (auto& worker : d->workers) worker.join();
    for (auto& [token, listener] : d->listeners) QObject::disconnect(listener.destroyed);
}

size_t PageCache::Budget() const
{
    std::lock_guard guard(d->lock);
    return d->budget;
}

void PageCache::SetBudget(size_t bytes)
{
    std::lock_guard guard(d->lock);
    d->budget = bytes;
    d->EvictTo(bytes);
}

size_t PageCache::BytesUsed() const
{
    std::lock_guard guard(d->lock);
    return d->used;
}

QImage PageCache::Find(const PageKey& key)
{
    std::lock_guard guard(d->lock);
    auto it = d->index.find(key);
    if (it == d->index.end()) return {};
    d->lru.splice(d->lru.end(), d->lru, it->second);
    return it->second->second;
}

QImage PageCache::FindAnyWidth(uint64_t document, int page)
{
    std::lock_guard guard(d->lock);
    // Width 0 sorts before real widths, so this lands on the narrowest picture of the page. The
    // order of use is left as it is.
    auto it = d->index.lower_bound(PageKey{document, page, 0});
    if (it == d->index.end() || it->first.document != document || it->first.page != page) return {};
    return it->second->second;
}

void PageCache::Request(const PageKey& key, Priority priority, uintptr_t requester, std::function<QImage()> render)
{
    {
        std::lock_guard guard(d->lock);
        if (d->closing || d->index.count(key)) return;
        if (std::find(d->running.begin(), d->running.end(), key) != d->running.end()) return;
        if (std::find(d->failed.begin(), d->failed.end(), key) != d->failed.end()) return;
        for (auto& pending : d->queue) {
            if (pending.key == key) {
                // The queued job keeps its place in the order and its first render function; the
                // latest requester takes it over, so an earlier requester's Cancel no longer
                // removes it.
                pending.priority = std::max(pending.priority, priority);
                pending.requester = requester;
                return;
            }
        }
        d->queue.push_back({key, priority, requester, d->nextOrder++, std::move(render)});
    }
    d->wake.notify_one();
}

void PageCache::Cancel(uintptr_t requester)
{
    std::lock_guard guard(d->lock);
    std::erase_if(d->queue, [&](const Pending& p) { return p.requester == requester; });
    if (d->queue.empty() && d->running.empty()) d->idle.notify_all();
}

void PageCache::Forget(uint64_t document)
{
    std::lock_guard guard(d->lock);
    for (auto it = d->lru.begin(); it != d->lru.end();) {
        if (it->first.document == document) {
            d->used -= static_cast<size_t>(it->second.sizeInBytes());
            d->index.erase(it->first);
            it = d->lru.erase(it);
        } else {
            ++it;
        }
    }
    std::erase_if(d->queue, [&](const Pending& p) { return p.key.document == document; });
    std::erase_if(d->failed, [&](const PageKey& k) { return k.document == document; });
}

int PageCache::AddListener(QObject* context, std::function<void(const PageKey&)> ready)
{
    std::lock_guard guard(d->lock);
    const int token = d->nextListener++;
    // Connected without a receiver, so the lambda runs at once in the thread that destroys the
    // context.
    auto destroyed = QObject::connect(context, &QObject::destroyed, [this, token] { RemoveListener(token); });
    d->listeners[token] = {win::ThreadHandoff(context), std::move(ready), destroyed};
    return token;
}

void PageCache::RemoveListener(int token)
{
    QMetaObject::Connection destroyed;
    {
        std::lock_guard guard(d->lock);
        auto it = d->listeners.find(token);
        if (it == d->listeners.end()) return;
        destroyed = it->second.destroyed;
        it->second.handoff.Close();  // notices already on their way are dropped too
        d->listeners.erase(it);
    }
    QObject::disconnect(destroyed);
}

void PageCache::WaitIdle()
{
    std::unique_lock guard(d->lock);
    d->idle.wait(guard, [&] { return d->queue.empty() && d->running.empty(); });
}

}  // namespace engine::viewers
