// Shared pieces of the viewer tests: a QApplication for the executable, a page source whose
// pages, parse progress and render speed the test controls, and helpers to wait for pictures.
#pragma once

#include "engine/viewers/PageCache.h"
#include "engine/viewers/PageSource.h"

#include <QApplication>
#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <vector>

namespace viewertest {

class QtWidgetsEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // QApplication keeps a reference to argc and uses argv for as long as it lives, so these
        // are static and outlast SetUp.
        static int argc = 1;
        static char name[] = "engine-viewer-tests";
        static char* argv[] = {name, nullptr};
        // An application that already exists is left alone; app_ then stays null and TearDown
        // deletes nothing.
        if (!QCoreApplication::instance()) app_ = new QApplication(argc, argv);
    }
    void TearDown() override
    {
        delete app_;
        app_ = nullptr;
    }

private:
    QApplication* app_ = nullptr;
};

// Solid-colour pages. Renders can be held back with Hold() until Release().
class FakePageSource : public engine::viewers::PageSource {
public:
    struct Page {
        QSizeF points;
        QColor fill;
    };
    // A negative ready means every page is parsed. With five pages and ready 2, PageCount() gives
    // 2 and Complete() is false until SetReady(5).
    explicit FakePageSource(std::vector<Page> pages, int ready = -1)
        : pages_(std::move(pages)), ready_(ready < 0 ? static_cast<int>(pages_.size()) : ready)
    {
    }

    void SetReady(int ready)
    {
        std::lock_guard guard(lock_);
        ready_ = ready;
    }
    void SetWatermark(const std::string& xml)
    {
        std::map<int, std::function<void()>> subscribers;
        {
            std::lock_guard guard(lock_);
            watermark_ = xml;
            // The callbacks run from a copy after the lock is dropped: one that calls back into
            // WatermarkXml() or Unsubscribe() would otherwise block on lock_, which is not
            // recursive.
            subscribers = subscribers_;
        }
        for (auto& [token, changed] : subscribers) changed();
    }
    void Hold()
    {
        std::lock_guard guard(lock_);
        held_ = true;
    }
    void Release()
    {
        {
            std::lock_guard guard(lock_);
            held_ = false;
        }
        released_.notify_all();
    }
    int Renders()
    {
        std::lock_guard guard(lock_);
        return renders_;
    }

    uint64_t DocumentKey() override { return key_; }
    int PageCount() override
    {
        std::lock_guard guard(lock_);
        return ready_;
    }
    bool Complete() override
    {
        std::lock_guard guard(lock_);
        return ready_ >= static_cast<int>(pages_.size());
    }
    // Needs no lock because pages_ never changes after construction. It answers for pages not yet
    // ready too, and at() throws for an index outside the list.
    engine::PageSize PageSizeAt(int page) override
    {
        return {pages_.at(page).points.width(), pages_.at(page).points.height()};
    }
    // Waiting gives lock_ up, so the other methods still answer while renders are held. The key is
    // ignored. The picture is the page size times scale, rounded, and at least one pixel each way:
    // 150 x 300 points at 0.5 give 75 x 150.
    QImage RenderPage(uint64_t key, int page, double scale) override
    {
        std::unique_lock guard(lock_);
        released_.wait(guard, [&] { return !held_; });
        ++renders_;
        const QSizeF size = pages_.at(page).points * scale;
        QImage image(qMax(1, qRound(size.width())), qMax(1, qRound(size.height())), QImage::Format_RGB32);
        image.fill(pages_.at(page).fill);
        return image;
    }
    std::string WatermarkXml() override
    {
        std::lock_guard guard(lock_);
        return watermark_;
    }
    int Subscribe(std::function<void()> changed) override
    {
        std::lock_guard guard(lock_);
        subscribers_[next_] = std::move(changed);
        // Tokens count up from 1 and are not reused, so a late Unsubscribe() cannot remove a newer
        // subscriber.
        return next_++;
    }
    void Unsubscribe(int token) override
    {
        std::lock_guard guard(lock_);
        subscribers_.erase(token);
    }

private:
    static uint64_t NextKey()
    {
        // Shared by all sources and atomic, so two sources in one process never have the same
        // document key.
        static std::atomic<uint64_t> next{1u << 30};
        return next++;
    }
    const uint64_t key_ = NextKey();
    std::vector<Page> pages_;
    std::mutex lock_;
    std::condition_variable released_;
    int ready_;
    bool held_ = false;
    int renders_ = 0;
    std::string watermark_;
    std::map<int, std::function<void()>> subscribers_;
    int next_ = 1;
};

// Lets the cache finish what it was asked and the widgets take the results in.
inline void Settle(engine::viewers::PageCache& cache)
{
    // Taking a result in can cause a repaint that asks for more pictures, hence several rounds.
    // Release a held source first, as its renders cannot finish.
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        cache.WaitIdle();
        QApplication::sendPostedEvents();
        QApplication::processEvents();
    }
}

}  // namespace viewertest
