#include "engine/backends/FormatCodes.h"
#include "engine/backends/MuPdfBackend.h"
#include "engine/office/OfficeProcessPool.h"
#include "engine/office/OfficeProfile.h"
#include "engine/office/ProfileSweep.h"
#include "platform/process/ChildProcess.h"
#include "platform/win/TempFolder.h"
#include "tests/engine/fixtures/DocumentFixtures.h"
#include "tests/engine/fixtures/TestOfficePool.h"

#include <gtest/gtest.h>

#include <csignal>
#include <dirent.h>
#include <filesystem>
#include <unistd.h>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>
#include <cstdio>

using namespace engine;
using namespace std::chrono_literals;

namespace {

OfficeTask Task(const std::string& source, const std::string& target, const std::string& filter = {},
                const std::string& options = {})
{
    OfficeTask task;
    task.source = source;
    task.target = target;
    task.filter = filter;
    task.filterOptions = options;
    return task;
}

// The processes that name `marker` on their command line.
std::vector<pid_t> ProcessesWithArgument(const std::string& marker)
{
    DIR* proc = ::opendir("/proc");
    std::vector<pid_t> found;
    while (dirent* entry = ::readdir(proc)) {
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
        std::ifstream in(std::string("/proc/") + entry->d_name + "/cmdline", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        if (text.str().find(marker) != std::string::npos) found.push_back(std::atoi(entry->d_name));
    }
    ::closedir(proc);
    return found;
}

bool ProcessWithArgumentRuns(const std::string& marker) { return !ProcessesWithArgument(marker).empty(); }

class OfficePool : public ::testing::Test {
protected:
    // One LibreOffice process serves the whole suite: starting one costs seconds.
    static void SetUpTestSuite()
    {
        OfficeSettings settings = OfficeProcessPool::DefaultSettings();
        ASSERT_FALSE(settings.soffice.empty()) << "LibreOffice is missing";
        ASSERT_FALSE(settings.workerScript.empty()) << "office_worker.py is missing";
        pool_ = &fixtures::TestOfficePool();
    }

    static int PagesOf(const std::string& pdf)
    {
        OpenOutcome outcome;
        auto doc = MuPdfBackend::Open(pdf, FormatPdf, "", &outcome);
        return doc ? doc->PageCount() : -1;
    }

    static OfficeProcessPool* pool_;
};
OfficeProcessPool* OfficePool::pool_ = nullptr;

}  // namespace

TEST_F(OfficePool, LaysOutWordProcessingTextAndWebDocuments)
{
    const std::string dir = fixtures::ScratchDir();
    std::vector<std::string> many(60, "A paragraph of text that fills the page line after line.");
    struct Case {
        std::string source;
        OfficeTask task;
        int minPages;
    };
    const std::vector<Case> cases = {
        {fixtures::WriteDocx("letter.docx", many), Task("", ""), 2},
        {fixtures::WriteFile("notes.txt", "Plain words\n\xC3\xA9t\xC3\xA9\n"), Task("", "", "Text (encoded)", "UTF8"), 1},
        {fixtures::WriteFile("page.html", "<html><body><h1>Title</h1><p>Body</p></body></html>"), Task("", "", "HTML (StarWriter)"), 1},
        // Our file names are outside input: quotes and blanks must not matter.
        {fixtures::WriteFile("it's a \"name\" $(x).txt", "text"), Task("", "", "Text (encoded)", "UTF8"), 1},
    };
    int n = 0;
    for (Case c : cases) {
        c.task.source = c.source;
        c.task.target = dir + "out-" + std::to_string(n++) + ".pdf";
        const OfficeResult result = pool_->Convert(c.task);
        ASSERT_TRUE(result.ok()) << c.source << ": " << result.error;
        EXPECT_GE(PagesOf(c.task.target), c.minPages) << c.source;
    }
}

TEST_F(OfficePool, FailuresAreReportedAndTheProcessSurvivesThem)
{
    const std::string dir = fixtures::ScratchDir();
    const OfficeResult missing = pool_->Convert(Task(dir + "missing.docx", dir + "missing.pdf"));
    EXPECT_EQ(missing.status, OfficeStatus::Failed);
    EXPECT_FALSE(missing.error.empty());

    const int starts = pool_->Starts();
    const OfficeResult good = pool_->Convert(Task(fixtures::WriteDocx("after.docx", {"still here"}), dir + "after.pdf"));
    EXPECT_TRUE(good.ok()) << good.error;
    EXPECT_EQ(pool_->Starts(), starts);  // the same process served both
}

TEST_F(OfficePool, OverrunningTaskIsKilledAndTheNextTaskRestartsTheProcess)
{
    const std::string dir = fixtures::ScratchDir();
    ASSERT_TRUE(pool_->Convert(Task(fixtures::WriteDocx("warm.docx", {"warm"}), dir + "warm.pdf")).ok());
    const int starts = pool_->Starts();

    OfficeTask slow = Task(fixtures::WriteDocx("slow.docx", {"slow"}), dir + "slow.pdf");
    slow.bound = 1ms;
    EXPECT_EQ(pool_->Convert(slow).status, OfficeStatus::TimedOut);

    const OfficeResult next = pool_->Convert(Task(fixtures::WriteDocx("next.docx", {"next"}), dir + "next.pdf"));
    EXPECT_TRUE(next.ok()) << next.error;
    EXPECT_EQ(pool_->Starts(), starts + 1);
}

// The office killed between tasks: the worker finds its bridge disposed, and the task goes to
// a fresh office instead of failing, as do the ones after it.
TEST_F(OfficePool, AKilledOfficeIsReplacedAndTheTaskThatMetItDone)
{
    const std::string dir = fixtures::ScratchDir();
    ASSERT_TRUE(pool_->Convert(Task(fixtures::WriteDocx("alive.docx", {"alive"}), dir + "alive.pdf")).ok());
    const int starts = pool_->Starts();
    const std::string ours = "UserInstallation=file://" + win::TempPath().value_or("?") + kOfficeProfilePrefix;
    int killed = 0;
    for (pid_t pid : ProcessesWithArgument(ours)) killed += ::kill(pid, SIGKILL) == 0;
    ASSERT_GT(killed, 0);
    for (const char* name : {"met-it", "after"}) {
        const OfficeResult result =
            pool_->Convert(Task(fixtures::WriteDocx(std::string(name) + ".docx", {name}), dir + name + ".pdf"));
        EXPECT_TRUE(result.ok()) << name << ": " << result.error;
    }
    EXPECT_EQ(pool_->Starts(), starts + 1);
}

// A task cancelled while it runs is covered, deterministically, with the fake worker.
TEST_F(OfficePool, ACancelledTaskDoesNotReachTheOffice)
{
    const std::string dir = fixtures::ScratchDir();
    const int starts = pool_->Starts();
    std::atomic<bool> cancel{true};
    EXPECT_EQ(pool_->Convert(Task(fixtures::WriteDocx("c1.docx", {"x"}), dir + "c1.pdf"), &cancel).status,
              OfficeStatus::Cancelled);
    EXPECT_FALSE(std::filesystem::exists(dir + "c1.pdf"));
    EXPECT_EQ(pool_->Starts(), starts);
}

TEST(OfficePoolStart, AnOfficeThatNeverAnswersIsKilledAfterTheStartBound)
{
    OfficeSettings settings = OfficeProcessPool::DefaultSettings();
    settings.soffice = "/usr/bin/yes";  // runs for ever and never listens
    settings.profileRoot = fixtures::ScratchDir() + "never-answers/";
    settings.startBound = 1500ms;
    {
        OfficeProcessPool pool(1, settings);
        const OfficeResult result = pool.Convert(Task(fixtures::ScratchDir() + "x.docx", fixtures::ScratchDir() + "x.pdf"));
        EXPECT_EQ(result.status, OfficeStatus::Unavailable);
        EXPECT_FALSE(ProcessWithArgumentRuns(settings.profileRoot));
    }
    EXPECT_FALSE(std::filesystem::exists(settings.profileRoot));  // the pool made it, the pool removes it
}

// The first pool of a user prepares the profile beside its first process, which makes its own;
// later processes start from copies of it, and a new LibreOffice version prepares it again.
TEST(OfficePoolStart, TheProfileIsPreparedOnceAndAgainForANewVersion)
{
    OfficeSettings settings = OfficeProcessPool::DefaultSettings();
    settings.profileCache = fixtures::ScratchDir() + "profile-cache/";
    std::filesystem::remove_all(settings.profileCache);
    auto settingsOf = [](const std::string& profile) {
        std::ifstream in(profile + "/user/registrymodifications.xcu");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    const std::string dir = fixtures::ScratchDir();
    const std::string source = fixtures::WriteFile("prepared.txt", "words\n");
    {
        OfficeProcessPool pool(1, settings);
        ASSERT_TRUE(pool.Convert(Task(source, dir + "prepared-1.pdf", "Text (encoded)", "UTF8")).ok());
        const auto deadline = std::chrono::steady_clock::now() + 120s;
        while (!PreparedProfileReady(settings) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(20ms);
        ASSERT_TRUE(PreparedProfileReady(settings));
    }
    // The headless settings are in the prepared profile, and so in a process's copy.
    EXPECT_NE(settingsOf(settings.profileCache + "template").find("GraphicMemoryLimit"), std::string::npos);
    // The version is recorded, or every start runs the office's graphics self-tests.
    EXPECT_NE(settingsOf(settings.profileCache + "template").find("ooSetupLastVersion"), std::string::npos);
    {
        OfficeSettings second = OfficeProcessPool::DefaultSettings();
        second.profileCache = settings.profileCache;
        OfficeProcessPool pool(1, second);
        ASSERT_TRUE(pool.Convert(Task(source, dir + "prepared-2.pdf", "Text (encoded)", "UTF8")).ok());
        EXPECT_NE(settingsOf(second.profileRoot + "profile-0").find("GraphicMemoryLimit"), std::string::npos);
    }
    // Another version: the profile is no longer taken, and is prepared anew.
    std::ofstream(settings.profileCache + "version", std::ios::trunc) << "an older LibreOffice\n";
    EXPECT_FALSE(PreparedProfileReady(settings));
    EXPECT_FALSE(CopyPreparedProfile(settings, dir + "not-copied", nullptr));
    std::string error;
    ASSERT_TRUE(PrepareProfile(settings, &error)) << error;
    EXPECT_TRUE(PreparedProfileReady(settings));
    std::filesystem::remove_all(settings.profileCache);
}

// Each pool of this process gets a folder of its own in the run's folder, so two pools never
// share a profile, and no other user can have put anything there.
TEST(OfficePoolStart, EachPoolHasAProfileFolderInTheRunsFolder)
{
    const OfficeSettings settings = OfficeProcessPool::DefaultSettings();
    const std::string ours = win::TempPath().value_or("?") + kOfficeProfilePrefix;
    EXPECT_EQ(settings.profileRoot.rfind(ours, 0), 0u) << settings.profileRoot;
    EXPECT_NE(OfficeProcessPool::DefaultSettings().profileRoot, settings.profileRoot);
}

TEST(OfficePoolHost, TheOfficeProcessesEndWithTheirHost)
{
    const char* helper = std::getenv("VP_OFFICE_HOST");
    ASSERT_TRUE(helper);
    proc::ChildProcess host;
    proc::ChildOptions options;
    options.channel = true;
    std::string error;
    ASSERT_TRUE(host.Start({helper}, options, &error)) << error;
    std::string profileRoot;
    ASSERT_EQ(host.ReadLine(&profileRoot, 180s), proc::ChildProcess::ReadStatus::Line);
    ASSERT_EQ(profileRoot.rfind(fixtures::ScratchDir(), 0), 0u) << profileRoot;
    // A frozen office holds its worker inside a call, where it reads no more input: only the tie
    // to the host can end them.
    int frozen = 0;
    for (pid_t pid : ProcessesWithArgument("UserInstallation=file://" + profileRoot)) frozen += ::kill(pid, SIGSTOP) == 0;
    ASSERT_GT(frozen, 0);
    // Whether the host dies before or after its request reaches the worker, the worker then
    // waits on the frozen office: for the next task or to close it.
    ASSERT_TRUE(host.WriteLine("go"));
    ::kill(host.Pid(), SIGKILL);  // the host alone, as a crash would end it
    host.Kill();
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (ProcessWithArgumentRuns(profileRoot) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(ProcessWithArgumentRuns(profileRoot));
    for (pid_t pid : ProcessesWithArgument(profileRoot)) ::kill(pid, SIGKILL);  // none, unless the test failed
    std::filesystem::remove_all(profileRoot);
}

// A host killed outright during a batch, fifty times over, each time at another moment (a second
// office process may be starting): no office process stays behind, and no profile folder goes
// while a process still works in it. Prints how long the offices took to end.
TEST(OfficePoolHost, KilledDuringABatchFiftyTimesLeavesNoOfficeBehind)
{
    const char* helper = std::getenv("VP_OFFICE_HOST");
    ASSERT_TRUE(helper);
    std::chrono::milliseconds longest{0};
    std::string last;
    for (int cycle = 0; cycle < 50; ++cycle) {
        SCOPED_TRACE(cycle);
        proc::ChildProcess host;
        proc::ChildOptions options;
        options.channel = true;
        std::string error;
        ASSERT_TRUE(host.Start({helper, "batch"}, options, &error)) << error;
        std::string profileRoot;
        // Its first document is done: the office runs, and the batch goes on.
        ASSERT_EQ(host.ReadLine(&profileRoot, 180s), proc::ChildProcess::ReadStatus::Line);
        ASSERT_EQ(profileRoot.rfind(fixtures::ScratchDir(), 0), 0u) << profileRoot;
        // A spread of moments in the batch, for variety rather than order.
        std::this_thread::sleep_for(std::chrono::milliseconds(cycle * 37 % 900));
        ::kill(host.Pid(), SIGKILL);
        const auto killed = std::chrono::steady_clock::now();
        host.Kill();  // reaps it
        const auto deadline = killed + 20s;
        bool left = true;
        while (std::chrono::steady_clock::now() < deadline) {
            const bool folderGone = !std::filesystem::exists(profileRoot);
            left = ProcessWithArgumentRuns(profileRoot);
            EXPECT_FALSE(left && folderGone) << "a profile went while its office lived";
            if (!left) break;
            std::this_thread::sleep_for(10ms);
        }
        longest = std::max(longest, std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - killed));
        ASSERT_FALSE(left) << "an office outlived its host";
        last = profileRoot;
    }
    std::printf("longest time for the offices to end after their host: %lld ms\n", static_cast<long long>(longest.count()));
    RecordProperty("LongestEndMs", static_cast<int>(longest.count()));
    std::filesystem::remove_all(last);
}

// An office process of ours still working in the folder an ended run left is ended before the
// folder goes; a bystander whose arguments merely name the folder, the script that started it
// (its process group), and an office working elsewhere live on.
TEST(OfficePoolStart, OnlyOurOfficesInAnEndedRunsFolderAreEnded)
{
    namespace fs = std::filesystem;
    const std::string place = fixtures::ScratchDir() + "sweep/";
    fs::create_directories(place + "program");
    // Stands for the office binary: a shell under the office's name runs as that program.
    const std::string office = place + "program/soffice.bin";
    fs::copy_file("/bin/sh", office, fs::copy_options::overwrite_existing);
    const std::string stale = place + "vp-run-999999997-Ab12Cd/";
    const std::string other = place + "vp-run-999999996-Ef34Gh/";
    fs::create_directories(stale + "vp-office-0/profile-0");
    fs::create_directories(other + "vp-office-0/profile-0");

    const std::string inStale = "-env:UserInstallation=file://" + stale + "vp-office-0/profile-0";
    const char* loop = "while :; do sleep 1; done";
    proc::ChildProcess leftOffice, otherOffice, script;
    std::string error;
    ASSERT_TRUE(leftOffice.Start({office, "-c", loop, "soffice", inStale}, {}, &error)) << error;
    ASSERT_TRUE(otherOffice.Start({office, "-c", loop, "soffice", "-env:UserInstallation=file://" + other + "vp-office-0/profile-0"},
                                 {}, &error))
        << error;
    // The script's own arguments do not hold the bystander's name, only the bystander's do.
    ASSERT_TRUE(script.Start({"/bin/sh", "-c", "by=by; /bin/sh -c 'sleep 600; true' \"${by}stander\" '" + inStale + "' & wait"},
                             {}, &error))
        << error;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // One: while the bystander starts its sleep, the child between fork and exec still bears its
    // arguments for a moment.
    while (ProcessesWithArgument("bystander").size() != 1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const std::vector<pid_t> bystanders = ProcessesWithArgument("bystander");
    ASSERT_EQ(bystanders.size(), 1u);

    // Running, not merely not yet reaped.
    const auto runs = [](pid_t pid) {
        std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
        std::string stat((std::istreambuf_iterator<char>(in)), {});
        const size_t end = stat.rfind(") ");
        return end != std::string::npos && end + 2 < stat.size() && stat[end + 2] != 'Z';
    };

    EXPECT_TRUE(EndOfficesIn(stale, OfficeBinaryOf(office)));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // a signal sent would have landed
    EXPECT_TRUE(runs(bystanders[0])) << "the bystander was killed";
    EXPECT_TRUE(runs(script.Pid())) << "the script that started the bystander was killed";
    EXPECT_TRUE(runs(otherOffice.Pid())) << "an office working in another folder was killed";
    ASSERT_EQ(leftOffice.Wait(std::chrono::seconds(20)), proc::ChildProcess::WaitStatus::Exited);
    EXPECT_EQ(leftOffice.ExitCode(), -1) << "the office left in an ended run's folder was not ended";
    fs::remove_all(place);
}
