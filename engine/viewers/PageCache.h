// The one cache of page pictures that every viewer draws from. Pictures are made on background
// threads from requests with priorities; the cache keeps them up to a fixed memory budget and
// drops the least recently used first. Nothing here waits for a render: a viewer asks, draws a
// placeholder meanwhile, and hears on its own thread when the picture is ready.
#pragma once

#include <QImage>

#include <cstdint>
#include <functional>
#include <memory>

class QObject;

namespace engine::viewers {

struct PageKey {
    uint64_t document = 0;  // PageSource::DocumentKey
    int page = 0;
    int width = 0;  // pixels
    bool operator==(const PageKey&) const = default;
};

class PageCache {
public:
    // Higher runs first: pages on screen, then those next to them, then thumbnails.
    enum Priority { Prefetch = 0, Thumbnail = 1, Visible = 2 };

    // The process-wide cache.
    static PageCache& Instance();

    explicit PageCache(size_t budgetBytes, int threads = 2);
    ~PageCache();  // drops pending requests and waits for the renders that run
    PageCache(const PageCache&) = delete;
    PageCache& operator=(const PageCache&) = delete;

    size_t Budget() const;
    void SetBudget(size_t bytes);  // evicts at once down to the new budget
    size_t BytesUsed() const;

    // The picture for exactly `key`, marked as recently used; null when not there.
    QImage Find(const PageKey& key);
    // Any picture of the page at another width (to stretch while the right one renders).
    QImage FindAnyWidth(uint64_t document, int page);

    // Asks for `key` to be made by `render` (run on a cache thread). A request for a key that
    // is cached, queued or running is not repeated (a queued one takes the higher priority).
    // `requester` groups requests for Cancel.
    void Request(const PageKey& key, Priority priority, uintptr_t requester, std::function<QImage()> render);
    // Forgets the requester's requests that have not started.
    void Cancel(uintptr_t requester);
    // Drops every picture of a document.
    void Forget(uint64_t document);

    // `ready(key)` runs on `context`'s thread each time a picture enters the cache, until
    // `context` is destroyed or RemoveListener is called. Answers a token.
    int AddListener(QObject* context, std::function<void(const PageKey&)> ready);
    void RemoveListener(int token);

    // Blocks until no request is queued or running (tests and benchmarks only).
    void WaitIdle();

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace engine::viewers
