// The runner's threads and its events, without engines: documents the lookup does not hold fail
// at once, which is enough to drive whole jobs over several workers.
#include "engine/convert/ConversionRunner.h"
#include "engine/office/OfficeProcessPool.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

using namespace std::chrono_literals;
using ::testing::ElementsAre;

namespace {

std::string Scratch()
{
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/";
}

std::string Job(const std::vector<int>& ids)
{
    std::string xml = "<Vellumport>";
    for (int id : ids)
        xml += "<Document><Source filename=\"/in/" + std::to_string(id) + ".pdf\" id=\"" + std::to_string(id) +
               "\" filetype=\"513\"/><Destinations><Destination filename=\"/out/" + std::to_string(id) +
               ".pdf\" filetype=\"513\"/></Destinations></Document>";
    return xml + "</Vellumport>";
}

// Notes events as "40:1", "800:80040390:1", "30"; fails the test when two calls overlap. `hook`
// runs after each event is noted, inside the call.
class Recorder : public engine::ConversionEvents {
public:
    void JobProgress(int32_t) override { Note({}); }
    void JobCompleted() override { Note("30"); }
    void DocumentStarted(int id) override { Note("40:" + std::to_string(id)); }
    void DocumentProgress(int32_t, int) override { Note({}); }
    void DocumentCompleted(int id) override { Note("50:" + std::to_string(id)); }
    void DocumentFailed(int32_t code, int id, const std::string&) override
    {
        char text[32];
        std::snprintf(text, sizeof text, "800:%x:%d", static_cast<unsigned>(code), id);
        Note(text);
    }

    // The events of one document, in order, without its id ("40", "800:80040390").
    std::vector<std::string> Of(int id)
    {
        std::lock_guard guard(lock_);
        const std::string suffix = ":" + std::to_string(id);
        std::vector<std::string> out;
        for (const std::string& e : events_)
            if (e.size() > suffix.size() && e.compare(e.size() - suffix.size(), suffix.size(), suffix) == 0)
                out.push_back(e.substr(0, e.size() - suffix.size()));
        return out;
    }
    std::vector<std::string> Events()
    {
        std::lock_guard guard(lock_);
        return events_;
    }
    long Completions()
    {
        std::lock_guard guard(lock_);
        return std::count(events_.begin(), events_.end(), "30");
    }
    bool WaitForCompletions(long count, std::chrono::seconds bound)
    {
        std::unique_lock guard(lock_);
        return changed_.wait_for(guard, bound, [&] { return std::count(events_.begin(), events_.end(), "30") >= count; });
    }

    std::function<void(const std::string&)> hook;
    std::atomic<bool> overlapped{false};

private:
    void Note(const std::string& event)
    {
        if (inside_.fetch_add(1) != 0) overlapped = true;
        if (!event.empty()) {
            std::lock_guard guard(lock_);
            events_.push_back(event);
        }
        if (hook && !event.empty()) hook(event);
        inside_.fetch_sub(1);
        std::lock_guard guard(lock_);
        changed_.notify_all();
    }

    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<std::string> events_;
    std::atomic<int> inside_{0};
};

engine::OfficeProcessPool& NoOffice()
{
    static engine::OfficeProcessPool pool(1, engine::OfficeSettings{});
    return pool;
}

auto NothingOpen = [](int) -> std::shared_ptr<engine::OfficeDocument> { return nullptr; };

}  // namespace

TEST(ConversionRunner, AnExceptionInADocumentFailsThatDocumentAlone)
{
    Recorder events;
    auto lookup = [](int id) -> std::shared_ptr<engine::OfficeDocument> {
        if (id == 2) throw std::filesystem::filesystem_error("work folder", std::make_error_code(std::errc::no_space_on_device));
        if (id == 4) throw std::bad_alloc();
        if (id == 5) throw 42;
        return nullptr;
    };
    engine::ConversionRunner runner(events, lookup, NoOffice(), 3);
    std::string error;
    ASSERT_TRUE(runner.Start(Job({1, 2, 3, 4, 5, 6}), Scratch(), &error)) << error;
    runner.Wait();
    EXPECT_THAT(events.Of(1), ElementsAre("40", "800:80040390"));
    EXPECT_THAT(events.Of(2), ElementsAre("40", "800:80040394"));
    EXPECT_THAT(events.Of(4), ElementsAre("40", "800:80040393"));
    EXPECT_THAT(events.Of(5), ElementsAre("40", "800:80040393"));
    EXPECT_EQ(events.Completions(), 1);
    EXPECT_EQ(events.Events().back(), "30");
    EXPECT_FALSE(events.overlapped);
}

TEST(ConversionRunner, ASinkStartsTheNextJobFromTheCompletion)
{
    Recorder events;
    engine::ConversionRunner runner(events, NothingOpen, NoOffice(), 3);
    bool restarted = false;
    events.hook = [&](const std::string& event) {
        if (event != "30" || restarted) return;
        std::string error;
        restarted = runner.Start(Job({7, 8, 9, 10}), Scratch(), &error);
        EXPECT_TRUE(restarted) << error;
    };
    std::string error;
    ASSERT_TRUE(runner.Start(Job({1, 2, 3, 4, 5}), Scratch(), &error)) << error;
    ASSERT_TRUE(events.WaitForCompletions(2, 60s));
    runner.Wait();
    const auto all = events.Events();
    const auto first = std::find(all.begin(), all.end(), "30");
    // Every event of the second job follows the first job's completion.
    EXPECT_EQ(std::count(all.begin(), first, "40:7"), 0);
    EXPECT_EQ(std::count(first, all.end(), "40:7"), 1);
    EXPECT_EQ(all.back(), "30");
    EXPECT_FALSE(events.overlapped);
}

TEST(ConversionRunner, ASinkMayDestroyTheRunnerFromTheCompletionOrStopItMidway)
{
    Recorder events;
    auto runner = std::make_unique<engine::ConversionRunner>(events, NothingOpen, NoOffice(), 3);
    std::mutex lock;
    std::condition_variable gone;
    bool destroyed = false;
    events.hook = [&](const std::string& event) {
        if (event != "30") return;
        runner.reset();
        std::lock_guard guard(lock);
        destroyed = true;
        gone.notify_all();
    };
    std::string error;
    ASSERT_TRUE(runner->Start(Job({1, 2, 3, 4, 5, 6}), Scratch(), &error)) << error;
    std::unique_lock guard(lock);
    ASSERT_TRUE(gone.wait_for(guard, 60s, [&] { return destroyed; }));
    guard.unlock();

    // Stopped from a document's start: the others are answered as stopped, the job ends once.
    // The documents wait for the stop, so that the later ones cannot all be done before the sink
    // hears of the first one's start.
    Recorder stopped;
    std::atomic<bool> stopIssued{false};
    auto openAfterStop = [&](int) -> std::shared_ptr<engine::OfficeDocument> {
        for (int i = 0; i < 60000 && !stopIssued; ++i) std::this_thread::sleep_for(1ms);
        return nullptr;
    };
    engine::ConversionRunner second(stopped, openAfterStop, NoOffice(), 3);
    stopped.hook = [&](const std::string& event) {
        if (event == "40:1") {
            second.Stop();
            stopIssued = true;
        }
        EXPECT_TRUE(event != "30" || !second.Running());
    };
    ASSERT_TRUE(second.Start(Job({1, 2, 3, 4, 5, 6, 7, 8}), Scratch(), &error)) << error;
    second.Wait();
    EXPECT_EQ(stopped.Completions(), 1);
    EXPECT_THAT(stopped.Of(8), ElementsAre("800:80040395"));
}

namespace {
// Set by a thread-local object of the thread that raised a job's completion, as that thread ends.
std::atomic<bool> completingThreadGone{false};

// Stands in for what a thread leaves to its very end (Qt's data of the thread, the C library's
// thread-local objects): it takes its time to go, well after the thread's last event.
struct SlowToGo {
    bool armed = false;
    ~SlowToGo()
    {
        if (!armed) return;
        std::this_thread::sleep_for(300ms);
        completingThreadGone = true;
    }
};
}  // namespace

// Wait and the runner's end return once the job's threads have ended, not merely after its last
// event: a program that exits then must not meet one of them still ending.
TEST(ConversionRunner, WaitAndTheEndOfTheRunnerJoinTheJobsThreads)
{
    Recorder events;
    events.hook = [](const std::string& event) {
        if (event != "30") return;
        thread_local SlowToGo note;
        note.armed = true;
    };
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "waited for");
        completingThreadGone = false;
        auto runner = std::make_unique<engine::ConversionRunner>(events, NothingOpen, NoOffice(), 3);
        std::string error;
        ASSERT_TRUE(runner->Start(Job({1, 2, 3}), Scratch(), &error)) << error;
        if (destroy) runner.reset();
        else runner->Wait();
        EXPECT_TRUE(completingThreadGone) << "the thread that raised the completion was still ending";
    }
}

// Work folders carry the id of the run that made them: the next run removes those of ended runs.
TEST(ConversionRunner, WorkFoldersOfEndedRunsAreRemovedAndOursDoNotStay)
{
    // A place of its own each time: a place is swept once in the life of the process.
    static int runs = 0;
    const std::string root = Scratch() + "runner-work-" + std::to_string(++runs) + "/";
    std::filesystem::create_directories(root + "convert-999999999-Ab12Cd/doc-0");
    std::filesystem::create_directories(root + "convert-notes");
    Recorder events;
    engine::ConversionRunner runner(events, NothingOpen, NoOffice(), 3);
    std::string error;
    ASSERT_TRUE(runner.Start(Job({1, 2}), root, &error)) << error;
    runner.Wait();
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(root)) names.push_back(e.path().filename());
    EXPECT_THAT(names, ElementsAre("convert-notes"));
    std::filesystem::remove_all(root);
}
