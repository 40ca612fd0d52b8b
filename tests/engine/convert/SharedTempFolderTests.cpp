// A run in a temporary folder it shares with other users, one of whom has planted a FIFO, a file
// anyone may write, or a link to a folder of the user's under every name a run has used there
// (those named after the run's process id): the run works, never waits on a FIFO, writes into
// no file of the other user, follows no link, and leaves every planted entry as it was.
#include "engine/convert/OutputFile.h"
#include "engine/office/OfficeProcessPool.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr uid_t kOther = 54321;

enum class Plant { Fifo, WritableFile, Link };

// The names a run of the process `pid` has used in the temporary folder: its journal of
// outputs, the profile folders of its office pools, and the start of its own folder's name.
std::vector<std::string> NamesOfARun(const std::string& folder, pid_t pid)
{
    const std::string id = std::to_string(pid);
    return {folder + "outputs-" + id + ".journal", folder + "vp-office-" + id + "-0", folder + "vp-office-" + id + "-1",
            folder + "vp-office-" + id + "-2", folder + "vp-run-" + id};
}

// Makes the entries as the other user; true when every one was made.
bool PlantAsOther(Plant kind, const std::vector<std::string>& paths, const std::string& target)
{
    const pid_t pid = ::fork();
    if (pid == 0) {  // only calls that are safe after a fork of a process with threads
        if (::setresgid(kOther, kOther, kOther) != 0 || ::setresuid(kOther, kOther, kOther) != 0) ::_exit(1);
        ::umask(0);
        for (const std::string& path : paths) {
            int made = -1;
            if (kind == Plant::Fifo) made = ::mkfifo(path.c_str(), 0666);
            if (kind == Plant::Link) made = ::symlink(target.c_str(), path.c_str());
            if (kind == Plant::WritableFile) {
                const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
                made = fd >= 0 ? ::close(fd) : -1;
            }
            if (made != 0) ::_exit(1);
        }
        ::_exit(0);
    }
    int status = 0;
    return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class SharedTempFolder : public ::testing::TestWithParam<Plant> {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0) GTEST_SKIP() << "entries of another user are planted as root";
        const char* temp = std::getenv("TMPDIR");
        const std::string own = temp && *temp ? temp : "/tmp";
        // The shared folder lies in /tmp itself, which every user reaches whatever the folders
        // above this test's own may allow. The run, a process of its own started afresh, is told
        // which folder it is.
        if (const char* given = std::getenv(kSharedVariable)) {
            shared_ = given;
        } else {
            char made[] = "/tmp/vp-shared-XXXXXX";
            ASSERT_NE(::mkdtemp(made), nullptr) << std::strerror(errno);
            shared_ = std::string(made) + "/";
            ::chmod(shared_.c_str(), 01777);  // as /tmp is
            ::setenv(kSharedVariable, shared_.c_str(), 1);
        }
        victim_ = own + "/victim/";
        out_ = own + "/out/";
        fs::remove_all(victim_);
        fs::create_directories(victim_ + "project/profile-0");
        ::chmod((victim_ + "project").c_str(), 0755);
        std::ofstream(victim_ + "project/profile-0/notes.txt") << "the user's notes";
        fs::create_directories(out_);
    }

    void TearDown() override
    {
        if (shared_.empty()) return;
        std::error_code ignored;
        fs::remove_all(shared_, ignored);
        ::unsetenv(kSharedVariable);
    }

    static constexpr const char* kSharedVariable = "VP_TEST_SHARED_TEMP";

    // The run: plants the other user's entries for its own process id, then writes an output and
    // has an office process (a stand-in speaking the worker's lines) convert a document.
    [[noreturn]] void Run() const
    {
        ::alarm(120);  // a run that waits on a FIFO for ever ends here, failed
        if (!PlantAsOther(GetParam(), NamesOfARun(shared_, ::getpid()), victim_ + "project")) std::_Exit(2);
        ::setenv("TMPDIR", shared_.c_str(), 1);
        {
            engine::OutputFile output(out_ + "result.txt");
            std::ofstream(output.TempPath()) << "converted\n";  // a text ends with a line end
            if (!output.Commit().ok()) std::_Exit(3);
        }
        engine::OfficeSettings settings = engine::OfficeProcessPool::DefaultSettings();
        settings.workerScript = std::string(std::getenv("VP_SOURCE_DIR")) + "/tests/engine/office/fake_office_worker.py";
        settings.soffice = "/bin/true";
        settings.profileCache.clear();
        settings.startBound = 60s;
        std::ofstream(out_ + "document.txt") << "ok\n";
        {
            engine::OfficeProcessPool pool(1, settings);
            engine::OfficeTask task;
            task.source = out_ + "document.txt";
            task.target = out_ + "document.pdf";
            if (!pool.Convert(task).ok()) std::_Exit(4);
        }
        std::exit(0);  // a normal end, which takes the run's own folder with it
    }

    std::string shared_, victim_, out_;
};

TEST_P(SharedTempFolder, ARunUsesNoNameAnotherUserCouldPlant)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a run of its own, started afresh
    ASSERT_NE(std::getenv("VP_SOURCE_DIR"), nullptr);
    EXPECT_EXIT(Run(), ::testing::ExitedWithCode(0), "");

    // Every planted entry is as it was; nothing of the run is left beside them.
    size_t planted = 0;
    for (const auto& entry : fs::directory_iterator(shared_)) {
        SCOPED_TRACE(entry.path().string());
        struct stat info {};
        ASSERT_EQ(::lstat(entry.path().c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, kOther) << "not a planted entry";
        switch (GetParam()) {
        case Plant::Fifo: EXPECT_TRUE(S_ISFIFO(info.st_mode)); break;
        case Plant::WritableFile: EXPECT_TRUE(S_ISREG(info.st_mode) && info.st_size == 0) << "written into"; break;
        case Plant::Link: EXPECT_TRUE(S_ISLNK(info.st_mode)); break;
        }
        ++planted;
    }
    EXPECT_EQ(planted, 5u);
    struct stat project {};
    ASSERT_EQ(::stat((victim_ + "project").c_str(), &project), 0);
    EXPECT_EQ(project.st_mode & 07777, 0755u) << "the user's folder was narrowed through a link";
    std::ifstream notes(victim_ + "project/profile-0/notes.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(notes), {}), "the user's notes");
    std::ifstream result(out_ + "result.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(result), {}), "converted\n");
}

INSTANTIATE_TEST_SUITE_P(Planted, SharedTempFolder, ::testing::Values(Plant::Fifo, Plant::WritableFile, Plant::Link),
                         [](const ::testing::TestParamInfo<Plant>& info) {
                             return std::string(info.param == Plant::Fifo           ? "Fifo"
                                                : info.param == Plant::WritableFile ? "WritableFile"
                                                                                    : "Link");
                         });

}  // namespace
