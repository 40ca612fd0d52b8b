#include "platform/process/ChildProcess.h"
#include "platform/process/Leftovers.h"
#include "platform/process/OpenFileLimit.h"
#include "platform/process/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;
using proc::ChildOptions;
using proc::ChildProcess;

namespace {

// A path in the test's temporary folder.
std::string TempPath(const std::string& name)
{
    return std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/" + name;
}

// An empty place of its own on each call: a sweep looks at a place once in the life of the
// process, so a repeated test must not meet the place of the repeat before.
std::string FreshPlace(const std::string& prefix)
{
    static int places = 0;
    const std::string root = TempPath(prefix + std::to_string(++places));
    std::filesystem::remove_all(root);
    return root;
}

// Gone, or a zombie nobody of ours will reap.
bool Ended(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    if (!std::getline(in, stat)) return true;
    const size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z';
}

bool EndsWithin(pid_t pid, std::chrono::seconds bound)
{
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (std::chrono::steady_clock::now() < deadline) {
        if (Ended(pid)) return true;
        std::this_thread::sleep_for(10ms);
    }
    return Ended(pid);
}

ChildOptions Capturing()
{
    ChildOptions options;
    options.output = ChildOptions::Output::Capture;
    options.errors = ChildOptions::Output::Capture;
    return options;
}

}  // namespace

TEST(ChildProcess, ArgumentsReachTheProgramAsTheyAreAndOutputIsCaptured)
{
    const std::string odd = "it's \"quoted\" $(touch nope) ; *\n|";
    const proc::RunResult echo = proc::Run({"printf", "%s|%s", odd, ""}, Capturing(), 60s);
    ASSERT_TRUE(echo.ok()) << echo.error;
    EXPECT_EQ(echo.output, odd + "|");

    const proc::RunResult both = proc::Run({"sh", "-c", "echo out; echo err >&2; exit 3"}, Capturing(), 60s);
    EXPECT_TRUE(both.started);
    EXPECT_EQ(both.exitCode, 3);
    EXPECT_EQ(both.output, "out\n");
    EXPECT_EQ(both.errors, "err\n");

    const proc::RunResult missing = proc::Run({"no-such-program-here"}, {}, 60s);
    EXPECT_FALSE(missing.started);
    EXPECT_NE(missing.error.find("no-such-program-here"), std::string::npos);
    // Found but not runnable: the exec failure is reported, not an exit code.
    const proc::RunResult notRunnable = proc::Run({"/dev/null"}, {}, 60s);
    EXPECT_FALSE(notRunnable.started);
}

TEST(ChildProcess, OutputToAFileAndLargeCapturesAreWhole)
{
    const std::string log = TempPath("run.log");
    ChildOptions options;
    options.output = options.errors = ChildOptions::Output::File;
    options.outputFile = log;
    ASSERT_TRUE(proc::Run({"sh", "-c", "echo one; echo two >&2"}, options, 60s).ok());
    std::ifstream in(log);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "one\ntwo\n");
    ::unlink(log.c_str());

    const proc::RunResult big = proc::Run({"head", "-c", "3000000", "/dev/zero"}, Capturing(), 20s);
    ASSERT_TRUE(big.ok());
    EXPECT_EQ(big.output.size(), 3000000u);
}

TEST(ChildProcess, OnlyTheStandardDescriptorsReachTheChild)
{
    const int leaked = ::open("/dev/null", O_RDONLY);  // deliberately without close-on-exec
    ASSERT_GE(leaked, 3);
    const proc::RunResult probe =
        proc::Run({"sh", "-c", "test -e /proc/$$/fd/" + std::to_string(leaked) + " && echo open || echo closed"},
                  Capturing(), 60s);
    ::close(leaked);
    EXPECT_EQ(probe.output, "closed\n");
}

TEST(ChildProcess, TheGroupIsKilledAndTheChildReaped)
{
    ChildProcess child;
    ChildOptions options;
    options.channel = true;
    std::string error;
    ASSERT_TRUE(child.Start({"sh", "-c", "sleep 300 & echo $!; read line; wait"}, options, &error)) << error;
    EXPECT_EQ(::getpgid(child.Pid()), child.Pid());
    std::string line;
    ASSERT_EQ(child.ReadLine(&line, 60s), ChildProcess::ReadStatus::Line);
    const pid_t grandchild = std::stoi(line);
    const pid_t leader = child.Pid();
    child.Kill();
    EXPECT_FALSE(child.Running());
    EXPECT_TRUE(EndsWithin(grandchild, 60s));
    EXPECT_EQ(::waitpid(leader, nullptr, WNOHANG), -1);  // already reaped
}

TEST(ChildProcess, AChildWritingWithoutLineBreaksIsEndedAtTheLineLimit)
{
    ChildProcess child;
    ChildOptions options;
    options.channel = true;
    std::string error;
    ASSERT_TRUE(child.Start({"sh", "-c", "echo first; yes | tr -d '\\n'"}, options, &error)) << error;
    std::string line;
    ASSERT_EQ(child.ReadLine(&line, 60s), ChildProcess::ReadStatus::Line);
    EXPECT_EQ(line, "first");
    EXPECT_EQ(child.ReadLine(&line, 60s), ChildProcess::ReadStatus::TooLong);
    EXPECT_FALSE(child.Running());
}

TEST(ChildProcess, BoundAndCancelEndTheWaitAndTheChild)
{
    ChildProcess child;
    std::string error;
    ASSERT_TRUE(child.Start({"sleep", "300"}, {}, &error));
    const pid_t pid = child.Pid();
    EXPECT_EQ(child.Wait(200ms), ChildProcess::WaitStatus::TimedOut);
    EXPECT_TRUE(Ended(pid));

    std::atomic<bool> cancel{true};
    ASSERT_TRUE(child.Start({"sleep", "300"}, {}, &error));
    EXPECT_EQ(child.Wait(60s, &cancel), ChildProcess::WaitStatus::Cancelled);
    EXPECT_FALSE(child.Running());
}

TEST(ChildProcess, ATiedChildEndsWithItsParentNotWithTheThreadThatStartedIt)
{
    const char* helper = std::getenv("VP_TIE_HELPER");
    ASSERT_TRUE(helper);
    ChildProcess parent;
    ChildOptions options;
    options.channel = true;
    std::string error;
    ASSERT_TRUE(parent.Start({helper}, options, &error)) << error;
    std::string line;
    ASSERT_EQ(parent.ReadLine(&line, 60s), ChildProcess::ReadStatus::Line);
    const pid_t tied = std::atoi(line.c_str());
    ASSERT_GT(tied, 0) << line;
    EXPECT_FALSE(Ended(tied));  // the starting thread has ended; the child lives on
    ::kill(parent.Pid(), SIGKILL);  // the parent alone; the child is in a group of its own
    parent.Kill();
    EXPECT_TRUE(EndsWithin(tied, 60s));
}

TEST(ChildProcess, ADetachedProgramRunsOnAndLeavesNoChildOfOurs)
{
    const std::string mark = TempPath("detached");
    std::string error;
    ASSERT_TRUE(proc::StartDetached({"sh", "-c", "echo $$ > \"$0.tmp\" && mv \"$0.tmp\" \"$0\"", mark}, &error)) << error;
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);  // the go-between is reaped already
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (::access(mark.c_str(), F_OK) != 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(::access(mark.c_str(), F_OK), 0);
    ::unlink(mark.c_str());
    EXPECT_FALSE(proc::StartDetached({"no-such-opener"}, &error));
}

TEST(Leftovers, OnlyFoldersNamedAfterEndedProcessesAreRemoved)
{
    const std::string root = TempPath("leftovers/");
    std::filesystem::remove_all(root);
    const std::string living = "work-" + std::to_string(::getppid());
    const std::vector<std::string> folders = {"work-999999999", "work-999999998-7", living + "-1", "work-notes",
                                              "other-999999999"};
    for (const std::string& name : folders)
        std::filesystem::create_directories(root + name + "/inside");
    std::ofstream(root + "work-999999997.journal") << "a file";
    std::filesystem::create_directories(root + "target");
    std::filesystem::create_directory_symlink(root + "target", root + "work-999999996");

    EXPECT_EQ(proc::LeftoversOfEndedProcesses(root, "work-").size(), 3u);  // two folders and the file
    proc::RemoveLeftoverFolders(root, "work-");
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(root)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"other-999999999", "target", living + "-1", "work-999999996",
                                               "work-999999997.journal", "work-notes"}));
    EXPECT_TRUE(std::filesystem::exists(root + "target/"));
    std::filesystem::remove_all(root);
}

// Process ids tell nothing across process namespaces or machines: a folder named after a
// process that is not running here, but whose lock a run holds, is left alone; one whose lock
// nobody holds (a run that ended, or one of an older version without a lock file) goes.
TEST(Leftovers, OnlyFoldersWhoseLockNobodyHoldsAreTaken)
{
    namespace fs = std::filesystem;
    const std::string root = FreshPlace("held-");
    for (const char* name : {"/job-999999999-Elsewh/inside", "/job-999999998-Ended0/inside", "/job-999999997-NoLock"})
        fs::create_directories(root + name);
    const int elsewhere = proc::LockScratchFolder(root + "/job-999999999-Elsewh");
    ASSERT_GE(elsewhere, 0);
    ::close(proc::LockScratchFolder(root + "/job-999999998-Ended0"));  // its run ended
    // Another user's folder is never ours to take (only root can make one here).
    const bool asRoot = ::geteuid() == 0;
    if (asRoot) {
        fs::create_directories(root + "/job-999999996-Others/inside");
        ASSERT_EQ(::chown((root + "/job-999999996-Others").c_str(), 65534, 65534), 0);
    }

    {
        const std::vector<proc::HeldLeftover> taken = proc::TakeLeftoverFolders(root, "job-");
        std::vector<std::string> names;
        for (const proc::HeldLeftover& leftover : taken) names.push_back(fs::path(leftover.path()).filename());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"job-999999997-NoLock", "job-999999998-Ended0"}));
        // Held while taken: no run can make them its own again meanwhile.
        EXPECT_EQ(proc::LockScratchFolder(root + "/job-999999997-NoLock"), -1);
    }
    proc::RemoveLeftoverFolders(root, "job-");
    EXPECT_TRUE(fs::exists(root + "/job-999999999-Elsewh/inside"));
    EXPECT_FALSE(fs::exists(root + "/job-999999998-Ended0"));
    EXPECT_FALSE(fs::exists(root + "/job-999999997-NoLock"));
    if (asRoot) {
        EXPECT_TRUE(fs::exists(root + "/job-999999996-Others/inside"));
    }
    ::close(elsewhere);
    fs::remove_all(root);
}

// A scratch folder is the owner's alone and named after this run; the first one made in a place
// removes the folders ended runs left there under its prefix, and later ones do not scan again.
TEST(ScratchFolder, IsPrivateNamedAfterThisRunAndSweepsEndedRunsOnce)
{
    namespace fs = std::filesystem;
    const std::string root = FreshPlace("scratch-");
    fs::create_directories(root + "/job-999999999-Ab12Cd/inside");
    fs::create_directories(root + "/other-999999999-Ab12Cd");

    const std::string first = proc::MakeScratchFolder(root, "job-");
    ASSERT_FALSE(first.empty());
    const std::string name = fs::path(first).filename();
    EXPECT_EQ(fs::path(first).parent_path(), fs::path(root));
    EXPECT_EQ(name.rfind("job-" + std::to_string(::getpid()) + "-", 0), 0u) << name;
    struct stat info {};
    ASSERT_EQ(::lstat(first.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    EXPECT_FALSE(fs::exists(root + "/job-999999999-Ab12Cd"));
    EXPECT_TRUE(fs::exists(root + "/other-999999999-Ab12Cd"));

    fs::create_directories(root + "/job-999999998-Ab12Cd");
    const std::string second = proc::MakeScratchFolder(root + "/", "job-");
    EXPECT_FALSE(second.empty());
    EXPECT_NE(second, first);
    EXPECT_TRUE(fs::exists(root + "/job-999999998-Ab12Cd"));

    // Each folder is locked while it lives; the lock goes with the folder.
    EXPECT_EQ(proc::LockScratchFolder(first), -1);
    proc::RemoveScratchFolder(first + "/");
    EXPECT_FALSE(fs::exists(first));
    const int retaken = proc::LockScratchFolder(second);
    EXPECT_EQ(retaken, -1);
    proc::RemoveScratchFolder(second);

    EXPECT_TRUE(proc::MakeScratchFolder(root + "/missing", "job-").empty());
    EXPECT_TRUE(proc::MakeScratchFolder("", "job-").empty());
    fs::remove_all(root);
}

// The run's own temporary folder: one per place for the whole process, private, locked while
// the run lives, and gone with a run that ends normally; a run that is killed leaves it, for a
// later run to take (its lock is then free).
TEST(RunFolder, IsOnePerProcessAndGoesWithARunThatEndsNormally)
{
    namespace fs = std::filesystem;
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a run of its own, started afresh
    const std::string root = TempPath("runs");
    fs::create_directories(root);
    auto names = [&] {
        std::vector<std::string> found;
        for (const auto& e : fs::directory_iterator(root)) found.push_back(e.path().filename());
        return found;
    };
    const auto run = [&](bool killed) {
        const std::string folder = proc::RunFolder(root);
        struct stat info {};
        const bool ok = !folder.empty() && folder.back() == '/' && proc::RunFolder(root + "/") == folder &&
                        ::lstat(folder.c_str(), &info) == 0 && (info.st_mode & 07777) == 0700 &&
                        fs::path(folder).parent_path().parent_path() == fs::path(root) &&
                        proc::LockScratchFolder(folder) == -1;
        std::ofstream(folder + "work") << "a run's file";
        if (killed) ::raise(SIGKILL);
        std::exit(ok ? 0 : 1);
    };
    EXPECT_EXIT(run(false), ::testing::ExitedWithCode(0), "");
    EXPECT_TRUE(names().empty());

    EXPECT_EXIT(run(true), ::testing::KilledBySignal(SIGKILL), "");
    const std::vector<std::string> left = names();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left.front().rfind(proc::kRunFolderPrefix, 0), 0u) << left.front();
    EXPECT_EQ(proc::TakeLeftoverFolders(root, proc::kRunFolderPrefix).size(), 1u);
    fs::remove_all(root);
}

// A child works with the session's limit on open files, not the one this program raised itself
// to, and with the temporary folder it is given (or ours).
TEST(ChildProcess, TheChildGetsTheSessionsFileLimitAndItsOwnTemporaryFolder)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // the limits of a process of its own
    const auto run = [] {
        rlimit limit{};
        ::getrlimit(RLIMIT_NOFILE, &limit);
        if (limit.rlim_max <= 256) std::exit(2);
        limit.rlim_cur = 256;  // what a desktop session gives, say
        ::setrlimit(RLIMIT_NOFILE, &limit);
        if (!proc::RaiseOpenFileLimit()) std::exit(3);
        ChildOptions options = Capturing();
        const std::string script = "echo \"$(ulimit -n) $TMPDIR $TEMP $TMP\"";
        const proc::RunResult plain = proc::Run({"/bin/sh", "-c", script}, options, 60s);
        options.tempFolder = "/work/of/a/job";
        const proc::RunResult given = proc::Run({"/bin/sh", "-c", script}, options, 60s);
        const auto ours = [](const char* name) { return std::string(std::getenv(name) ? std::getenv(name) : ""); };
        std::fprintf(stderr, "%s%s", plain.output.c_str(), given.output.c_str());
        std::exit(plain.output == "256 " + ours("TMPDIR") + " " + ours("TEMP") + " " + ours("TMP") + "\n" &&
                          given.output == "256 /work/of/a/job /work/of/a/job /work/of/a/job\n"
                      ? 0
                      : 1);
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "");
}
