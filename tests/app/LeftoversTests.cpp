// A run of the program that is killed (SIGKILL, SIGTERM) or crashes (SIGSEGV) with a
// password-protected document open leaves its private folder with the document's laid-out,
// unprotected copy; the next start removes it, and nothing of the dead run stays: no folder, no
// unprotected copy, no office pipe, no office process. The next run converts a document and ends
// normally: it leaves nothing either (no folder of its own, no journal of its outputs).
#include "engine/office/OfficeProcess.h"
#include "tests/engine/fixtures/DocumentFixtures.h"
#include "tests/engine/fixtures/TestOfficePool.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {
const std::string kSecret = "Confidential harbour accounts";
const std::string kPassword = "tide";

pid_t Spawn(std::vector<std::string> argv)
{
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    pid_t pid = -1;
    return ::posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) == 0 ? pid : -1;
}

int WaitFor(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return status;
}

std::string TempFolder()
{
    const char* temp = std::getenv("TMPDIR");
    return temp ? std::string(temp) : std::string("/tmp");
}

// Entries below the temporary folder (not the office profiles') whose name starts so.
std::vector<std::string> Named(const std::string& start)
{
    std::vector<std::string> found;
    std::error_code error;
    for (fs::recursive_directory_iterator it(TempFolder(), error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.rfind("vp-office-", 0) == 0) {
            it.disable_recursion_pending();
            continue;
        }
        if (name.rfind(start, 0) == 0) found.push_back(it->path().string());
    }
    return found;
}

// The runs' own temporary folders, but this test's.
std::vector<std::string> RunFoldersOfOthers()
{
    std::vector<std::string> found = Named("vp-run-");
    const std::string ours = "vp-run-" + std::to_string(::getpid()) + "-";
    std::erase_if(found, [&](const std::string& path) { return fs::path(path).filename().string().rfind(ours, 0) == 0; });
    return found;
}

// Files below the temporary folder that hold the protected document's text in the clear.
std::vector<std::string> UnprotectedCopies()
{
    std::vector<std::string> found;
    std::error_code error;
    for (fs::recursive_directory_iterator it(TempFolder(), error), end; !error && it != end; it.increment(error)) {
        if (it->path().filename().string().rfind("vp-office-", 0) == 0) {
            it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file() || it->path().extension() != ".pdf") continue;
        const std::string text = it->path().string() + ".txt";
        if (fixtures::Run({"pdftotext", it->path().string(), text}) != 0) continue;
        std::ifstream in(text);
        const std::string content((std::istreambuf_iterator<char>(in)), {});
        fs::remove(text, error);
        if (content.find(kSecret) != std::string::npos) found.push_back(it->path().string());
    }
    return found;
}

std::string OfficePipeOf(pid_t run) { return engine::kOfficePipePrefix + std::to_string(run) + "_"; }

// The office processes (and their workers) a run started.
std::vector<std::string> OfficeProcessesOf(pid_t run)
{
    std::vector<std::string> found;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        std::ifstream in(entry.path() / "cmdline", std::ios::binary);
        const std::string command((std::istreambuf_iterator<char>(in)), {});
        if (command.find(OfficePipeOf(run)) != std::string::npos)
            found.push_back("process " + entry.path().filename().string());
    }
    return found;
}

// Office pipes and office processes named after a run.
std::vector<std::string> OfficeTracesOf(pid_t run)
{
    std::vector<std::string> found = OfficeProcessesOf(run);
    std::error_code error;
    const std::string socketStart = "OSL_PIPE_" + std::to_string(::getuid()) + "_" + OfficePipeOf(run);
    for (const auto& entry : fs::directory_iterator("/tmp", error))
        if (entry.path().filename().string().rfind(socketStart, 0) == 0) found.push_back(entry.path().string());
    return found;
}

// The office processes of a dead run end with it, though not at the same instant.
bool OfficeProcessesEnd(pid_t run)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);  // ends a hang only
    while (!OfficeProcessesOf(run).empty()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

class Leftovers : public ::testing::TestWithParam<int> {
protected:
    static void SetUpTestSuite()
    {
        engine::OfficeTask save;
        save.source = fixtures::WriteDocx("secret-plain.docx", {kSecret});
        save.target = fixtures::ScratchDir() + "secret.odt";
        save.exportFilter = "writer8";
        save.exportPassword = kPassword;
        ASSERT_TRUE(fixtures::TestOfficePool().Convert(save).ok());
        document_ = save.target;
    }

    // Runs the program to its marker: with the protected document it stays; with a plain one it
    // converts it and closes.
    pid_t Start(const std::string& marker, const std::string& screenshot, bool protectedDocument)
    {
        std::error_code error;
        fs::remove(marker, error);
        std::vector<std::string> argv = {bin_ + "/bin/leftovers-program", bin_, marker, screenshot};
        if (protectedDocument) {
            argv.insert(argv.end(), {"stay", document_, kPassword});
        } else {
            argv.insert(argv.end(), {"convert", fixtures::WritePdf("plain.pdf", {{200, 300, Qt::white}})});
        }
        const pid_t pid = Spawn(argv);
        EXPECT_GT(pid, 0);
        return pid;
    }

    // Waits for the marker, or for the program's end (it failed then).
    bool WaitForMarker(pid_t pid, const std::string& marker)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(4);  // ends a hang only
        while (std::chrono::steady_clock::now() < deadline) {
            if (fs::exists(marker)) return true;
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid) return fs::exists(marker);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    static std::string document_;
    const std::string bin_ = std::getenv("VP_BINARY_DIR");
    const std::string shots_ = bin_ + "/screenshots/leftovers/";
};
std::string Leftovers::document_;
}  // namespace

TEST_P(Leftovers, TheNextStartRemovesWhatAKilledRunLeft)
{
    const int signal = GetParam();
    const std::string marker = fixtures::ScratchDir() + "ready";
    const pid_t run = Start(marker, shots_ + "open-" + std::to_string(signal) + ".png", true);
    ASSERT_TRUE(WaitForMarker(run, marker)) << "the protected document never opened";
    // The run's folder holds the document's laid-out copy, readable by its owner only.
    const std::vector<std::string> folders = Named("QELTemp-" + std::to_string(run) + "-");
    ASSERT_EQ(folders.size(), 1u);
    const std::vector<std::string> copies = UnprotectedCopies();
    ASSERT_FALSE(copies.empty()) << "no laid-out copy to look for";
    for (const std::string& copy : copies)
        EXPECT_EQ(fs::status(copy).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write)
            << copy;

    ::kill(run, signal);
    const int status = WaitFor(run);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), signal);
    EXPECT_TRUE(fs::exists(folders.front())) << "the killed run took its folder with it: nothing to test";
    EXPECT_TRUE(OfficeProcessesEnd(run)) << "the office processes outlive the run that started them";

    const std::string next = fixtures::ScratchDir() + "ready-next";
    const pid_t again = Start(next, shots_ + "next-" + std::to_string(signal) + ".png", false);
    ASSERT_TRUE(WaitForMarker(again, next));
    const int ended = WaitFor(again);
    EXPECT_TRUE(WIFEXITED(ended) && WEXITSTATUS(ended) == 0);

    EXPECT_EQ(Named("QELTemp-"), std::vector<std::string>());
    EXPECT_EQ(UnprotectedCopies(), std::vector<std::string>());
    EXPECT_EQ(Named("outputs"), std::vector<std::string>());
    EXPECT_EQ(RunFoldersOfOthers(), std::vector<std::string>());
    EXPECT_EQ(OfficeTracesOf(run), std::vector<std::string>());
}

INSTANTIATE_TEST_SUITE_P(Signals, Leftovers, ::testing::Values(SIGKILL, SIGSEGV, SIGTERM),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGKILL   ? "Killed"
                                                : info.param == SIGSEGV ? "Crashed"
                                                                        : "Terminated");
                         });

// Closing the window while a conversion runs asks first, stops the job in view and closes: the
// user chose to stop, so no document is shown or reported as failed; the run leaves nothing
// behind.
TEST(ClosingDuringAConversion, StopsTheJobAndMarksNothingFailed)
{
    const std::string bin = std::getenv("VP_BINARY_DIR");
    std::vector<std::string> argv = {bin + "/bin/leftovers-program", bin, fixtures::ScratchDir() + "converting",
                                     bin + "/screenshots/leftovers/closing.png", "close"};
    for (const char* name : {"alpha", "bravo", "charlie", "delta", "echo", "foxtrot", "golf", "hotel"})
        argv.push_back(fixtures::WriteDocx(std::string(name) + ".docx", {std::string("The ") + name + " memo."}));
    const pid_t run = Spawn(argv);
    ASSERT_GT(run, 0);
    const int status = WaitFor(run);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "see the program's output above";
    EXPECT_EQ(Named("QELTemp-"), std::vector<std::string>());
    EXPECT_EQ(Named("outputs"), std::vector<std::string>());
    EXPECT_EQ(RunFoldersOfOthers(), std::vector<std::string>());
}
