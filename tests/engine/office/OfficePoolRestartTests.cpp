// The pool's restart paths, with a fake worker that speaks the worker's lines without LibreOffice.
#include "engine/office/OfficeProcessPool.h"
#include "platform/process/ChildProcess.h"
#include "tests/engine/fixtures/DocumentFixtures.h"

#include <gtest/gtest.h>

#include <QLoggingCategory>
#include <QString>

#include <csignal>
#include <cstdlib>
#include <new>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <thread>

using namespace engine;
using namespace std::chrono_literals;

// Allocation failure on demand: while a thread has it armed, its allocations of a megabyte or
// more throw std::bad_alloc, as they would on a machine out of memory. Delete goes with new.
namespace {
thread_local bool failLargeAllocations = false;
}
void* operator new(std::size_t size)
{
    if (failLargeAllocations && size >= (1u << 20)) throw std::bad_alloc();
    if (void* memory = std::malloc(size ? size : 1)) return memory;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
// The forms that answer null instead of throwing (Qt uses them) come from the same heap.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return ::operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return ::operator new(size, tag); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }

namespace {

class OfficePoolRestart : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* source = std::getenv("VP_SOURCE_DIR");
        ASSERT_TRUE(source);
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        folder_ = fixtures::ScratchDir() + "restart-" + name + "/";
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        settings_.python = proc::FindProgram("python3");
        settings_.workerScript = std::string(source) + "/tests/engine/office/fake_office_worker.py";
        settings_.soffice = "/bin/true";
        settings_.profileRoot = folder_ + "profiles/";
        settings_.startBound = 30s;
        settings_.taskBound = 60s;
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::string Doc(const std::string& name, const std::string& line)
    {
        std::ofstream(folder_ + name) << line << "\n";
        return folder_ + name;
    }
    OfficeTask Task(const std::string& source)
    {
        OfficeTask task;
        task.source = source;
        task.target = source + ".pdf";
        return task;
    }
    // Sources the workers were asked for, in order, over every process of the pool.
    std::vector<std::string> Requests() const
    {
        std::vector<std::string> lines;
        std::ifstream in(settings_.profileRoot + "requests.log");
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    long RequestsOf(const std::string& source) const
    {
        const auto all = Requests();
        return std::count(all.begin(), all.end(), source);
    }
    bool AppearsWithin(const std::string& path, std::chrono::seconds bound)
    {
        const auto deadline = std::chrono::steady_clock::now() + bound;
        while (!std::filesystem::exists(path) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(5ms);
        return std::filesystem::exists(path);
    }

    std::string folder_;
    OfficeSettings settings_;
};

// A process that has served its share is replaced one at a time: in place in a pool of one, else
// by a process started in a free slot before the old one ends, so that one process keeps serving.
TEST_F(OfficePoolRestart, AProcessIsRenewedAfterItsNumberOfTasks)
{
    settings_.tasksPerProcess = 3;
    for (int size : {1, 2}) {
        SCOPED_TRACE(size);
        OfficeProcessPool pool(size, settings_);
        for (int n = 0; n < 7; ++n) ASSERT_TRUE(pool.Convert(Task(Doc("d" + std::to_string(n), "ok"))).ok());
        // Retirements run beside the tasks: the last one may still be under way (its successor
        // counted as started before it runs).
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while ((pool.Retiring() || pool.Starts() != 3 || pool.Running() != 1) &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(5ms);
        EXPECT_FALSE(pool.Retiring());
        EXPECT_EQ(pool.Starts(), 3);
        EXPECT_EQ(pool.Running(), 1);
    }
}

// Whether the worker dies with the document or only answers that its office is gone, the
// process is replaced and the document tried once more; later documents meet a fresh process.
TEST_F(OfficePoolRestart, ALostProcessIsReplacedAndItsTaskRetriedOnce)
{
    for (const std::string kind : {"die", "dispose"}) {
        SCOPED_TRACE(kind);
        OfficeProcessPool pool(1, settings_);
        ASSERT_TRUE(pool.Convert(Task(Doc("before", "ok"))).ok());
        const std::string bad = Doc("bad-" + kind, kind);
        const OfficeResult result = pool.Convert(Task(bad));
        EXPECT_EQ(result.status, OfficeStatus::Failed);
        EXPECT_EQ(RequestsOf(bad), 2);
        for (int n = 0; n < 3; ++n) {
            const OfficeResult after = pool.Convert(Task(Doc("after" + std::to_string(n), "ok")));
            EXPECT_TRUE(after.ok()) << after.error;
        }
        EXPECT_EQ(pool.Starts(), 3);  // the first, the retry's, and the one after the second loss
    }
    // A plain failure is the document's own: no retry, no new process.
    OfficeProcessPool pool(1, settings_);
    const std::string refused = Doc("refused", "fail");
    EXPECT_EQ(pool.Convert(Task(refused)).status, OfficeStatus::Failed);
    EXPECT_TRUE(pool.Convert(Task(Doc("fine", "ok"))).ok());
    EXPECT_EQ(RequestsOf(refused), 1);
    EXPECT_EQ(pool.Starts(), 1);
}

// A task that throws (here: no memory for its request) gives its process back: the pool keeps
// its size, and the next task is served rather than kept waiting for good.
TEST_F(OfficePoolRestart, AConversionThatThrowsLeavesThePoolAtFullSize)
{
    OfficeProcessPool pool(1, settings_);
    OfficeTask huge = Task(Doc("huge", "ok"));
    huge.filterOptions.assign(4u << 20, 'x');
    failLargeAllocations = true;
    EXPECT_THROW(pool.Convert(huge), std::bad_alloc);
    failLargeAllocations = false;

    std::atomic<bool> cancel{false};
    const OfficeTask next = Task(Doc("next", "ok"));
    auto result = std::async(std::launch::async, [&] { return pool.Convert(next, &cancel); });
    if (result.wait_for(60s) != std::future_status::ready) cancel = true;  // ends a hang
    const OfficeResult after = result.get();
    EXPECT_TRUE(after.ok()) << after.error;
}

// A worker that writes without end is stopped at the line limit, and its task fails saying so.
TEST_F(OfficePoolRestart, AWorkerWritingAnEndlessLineIsEndedWithAClearError)
{
    OfficeProcessPool pool(1, settings_);
    const OfficeResult result = pool.Convert(Task(Doc("endless", "endless")));
    EXPECT_EQ(result.status, OfficeStatus::Failed);
    EXPECT_NE(result.error.find("overlong"), std::string::npos) << result.error;
    EXPECT_TRUE(pool.Convert(Task(Doc("then", "ok"))).ok());
}

TEST_F(OfficePoolRestart, AWorkerThatDiesMidTaskOnceLeavesTheTaskDone)
{
    OfficeProcessPool pool(1, settings_);
    const std::string flag = folder_ + "die-now";
    std::ofstream(flag).put('x');
    const std::string source = Doc("once", "die-once " + flag);
    const OfficeResult result = pool.Convert(Task(source));
    EXPECT_TRUE(result.ok()) << result.error;
    EXPECT_TRUE(std::filesystem::exists(source + ".pdf"));
    EXPECT_EQ(RequestsOf(source), 2);
    EXPECT_EQ(pool.Starts(), 2);
}

TEST_F(OfficePoolRestart, CancelEndsRunningAndWaitingTasksWhenAllAreBusy)
{
    OfficeProcessPool pool(2, settings_);
    std::atomic<bool> cancel{false};
    std::vector<std::future<OfficeResult>> results;
    for (int n = 0; n < 2; ++n) {
        const OfficeTask task = Task(Doc("slow" + std::to_string(n), "slow " + folder_ + "started" + std::to_string(n)));
        results.push_back(std::async(std::launch::async, [&, task] { return pool.Convert(task, &cancel); }));
    }
    ASSERT_TRUE(AppearsWithin(folder_ + "started0", 30s));
    ASSERT_TRUE(AppearsWithin(folder_ + "started1", 30s));
    const OfficeTask waiting = Task(Doc("waiting", "ok"));
    results.push_back(std::async(std::launch::async, [&] { return pool.Convert(waiting, &cancel); }));
    cancel = true;
    for (auto& result : results) EXPECT_EQ(result.get().status, OfficeStatus::Cancelled);
    EXPECT_EQ(RequestsOf(waiting.source), 0);
    EXPECT_EQ(Requests().size(), 2u);  // cancelled tasks are not retried

    cancel = false;
    EXPECT_TRUE(pool.Convert(Task(Doc("again", "ok")), &cancel).ok());
}

TEST_F(OfficePoolRestart, ShutdownEndsBusyTasksAfterItsGraceAndTheProcessesStartAgain)
{
    OfficeProcessPool pool(2, settings_);
    std::vector<std::future<OfficeResult>> results;
    for (int n = 0; n < 2; ++n) {
        const OfficeTask task = Task(Doc("busy" + std::to_string(n), "slow " + folder_ + "busy" + std::to_string(n) + ".on"));
        results.push_back(std::async(std::launch::async, [&pool, task] { return pool.Convert(task); }));
    }
    ASSERT_TRUE(AppearsWithin(folder_ + "busy0.on", 30s));
    ASSERT_TRUE(AppearsWithin(folder_ + "busy1.on", 30s));
    pool.Shutdown(100ms);
    // Failed, not TimedOut: the tasks ended with the shutdown, not at their own bound.
    for (auto& result : results) EXPECT_EQ(result.get().status, OfficeStatus::Failed);
    EXPECT_EQ(Requests().size(), 2u);  // not retried on a process that shutdown would end again
    EXPECT_TRUE(pool.Convert(Task(Doc("later", "ok"))).ok());
    EXPECT_EQ(pool.Starts(), 3);
}

// Warming starts one process ahead of the tasks; more start only while tasks wait, as far as the
// pool goes, and the extra ones end once idle.
TEST_F(OfficePoolRestart, OneProcessStartsAheadMoreWhileTasksWaitAndIdleOnesEnd)
{
    settings_.idleBound = 300ms;
    OfficeProcessPool pool(3, settings_);
    pool.Warm();
    // A task that comes during the warm-up waits for the process that is warming: none starts twice.
    ASSERT_TRUE(pool.Convert(Task(Doc("first", "ok"))).ok());
    for (int n = 0; n < 3; ++n) ASSERT_TRUE(pool.Convert(Task(Doc("one" + std::to_string(n), "ok"))).ok());
    EXPECT_EQ(pool.Starts(), 1);
    pool.Warm();  // nothing more to start
    std::vector<std::future<OfficeResult>> results;
    for (int n = 0; n < 9; ++n) {
        const OfficeTask task = Task(Doc("next" + std::to_string(n), "pause 300"));
        results.push_back(std::async(std::launch::async, [&pool, task] { return pool.Convert(task); }));
    }
    for (auto& result : results) EXPECT_TRUE(result.get().ok());
    EXPECT_EQ(pool.Starts(), 3);
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (pool.Running() > 1 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(5ms);
    EXPECT_EQ(pool.Running(), 1);  // the first stays for the next batch
    EXPECT_TRUE(pool.Convert(Task(Doc("later", "ok"))).ok());
    EXPECT_EQ(pool.Starts(), 3);
}

// Closing while the processes are still starting does not wait for them, and leaves none behind.
TEST_F(OfficePoolRestart, APoolClosedDuringItsWarmUpEndsItsProcessesAtOnce)
{
    settings_.soffice = folder_ + "never-ready";
    settings_.startBound = 3600s;  // a close that waited for the start would hang here
    std::vector<pid_t> workers;
    {
        OfficeProcessPool pool(2, settings_);
        pool.Warm();
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (std::chrono::steady_clock::now() < deadline) {
            std::ifstream starts(settings_.profileRoot + "starts.log");
            workers.clear();
            for (pid_t pid; starts >> pid;) workers.push_back(pid);
            if (workers.size() == 1) break;
            std::this_thread::sleep_for(5ms);
        }
        ASSERT_EQ(workers.size(), 1u);  // warming starts one process
    }
    for (pid_t pid : workers) EXPECT_NE(::kill(pid, 0), 0) << pid;  // gone and reaped
}

// One document that crashes the office among sixty, some of which are refused on their own:
// every other one converts.
TEST_F(OfficePoolRestart, ABatchWithOneCrashingDocumentConvertsAllTheOthers)
{
    OfficeProcessPool pool(2, settings_);
    std::vector<std::string> sources;
    auto refused = [](size_t n) { return n % 13 == 5; };
    for (size_t n = 0; n < 60; ++n)
        sources.push_back(Doc("batch" + std::to_string(n), n == 10 ? "dispose" : refused(n) ? "fail" : "ok"));
    std::vector<OfficeResult> results(sources.size());
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t n = next++; n < sources.size(); n = next++) results[n] = pool.Convert(Task(sources[n]));
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t) threads.emplace_back(work);
    for (auto& t : threads) t.join();
    for (size_t n = 0; n < sources.size(); ++n) {
        if (n == 10 || refused(n)) {
            EXPECT_EQ(results[n].status, OfficeStatus::Failed) << n;
            EXPECT_EQ(RequestsOf(sources[n]), n == 10 ? 2 : 1) << n;  // only the lost process is retried
        } else {
            EXPECT_TRUE(results[n].ok()) << n << ": " << results[n].error;
        }
    }
    EXPECT_EQ(Requests().size(), 61u);
}

}  // namespace

namespace {
std::mutex g_traceLock;
std::vector<std::string> g_trace;
void KeepOfficeTrace(QtMsgType, const QMessageLogContext& context, const QString& text)
{
    if (!context.category || std::string(context.category) != "vellumport.office") return;
    std::lock_guard guard(g_traceLock);
    g_trace.push_back(text.toStdString());
}
}  // namespace

// An office that offers no way to run jobs on its main thread is served on a thread of its
// bridge: the trace says so, once for each start.
TEST_F(OfficePoolRestart, TheFallbackToABridgeThreadIsTraced)
{
    QLoggingCategory::setFilterRules("vellumport.office.debug=true");
    const QtMessageHandler previous = qInstallMessageHandler(KeepOfficeTrace);
    for (const char* office : {"/bin/true", "/opt/office/no-main-thread"}) {
        {
            std::lock_guard guard(g_traceLock);
            g_trace.clear();
        }
        settings_.soffice = office;
        {
            OfficeProcessPool pool(1, settings_);
            ASSERT_TRUE(pool.Convert(Task(Doc("d", "ok"))).ok());
        }
        std::lock_guard guard(g_traceLock);
        const long told = std::count_if(g_trace.begin(), g_trace.end(), [](const std::string& line) {
            return line.find("thread of its bridge") != std::string::npos;
        });
        EXPECT_EQ(told, std::string(office).ends_with("no-main-thread") ? 1 : 0) << office;
    }
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules("vellumport.office.debug=false");
}
