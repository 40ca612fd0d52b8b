#include "platform/win/TempFolder.h"
#include "platform/win/TickCount.h"
#include "tests/platform/win/TestFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace {
unsigned modeOf(const std::string& path) {
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return info.st_mode & 07777;
}

// Sets or clears an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name))
            m_old = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedEnv() { m_old ? ::setenv(m_name, m_old->c_str(), 1) : ::unsetenv(m_name); }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};
}  // namespace

TEST(PrivateFolder, CreatesNarrowsAndRefusesUnsafeFolders) {
    TestFolder dir;
    const auto fresh = dir / "fresh";
    ASSERT_TRUE(win::EnsurePrivateFolder(fresh));
    EXPECT_EQ(modeOf(fresh), 0700u);

    const auto wide = dir.folder("wide");
    ::chmod(wide.c_str(), 0777);
    EXPECT_TRUE(win::EnsurePrivateFolder(wide));
    EXPECT_EQ(modeOf(wide), 0700u);

    std::string error;
    ::symlink(fresh.c_str(), (dir / "link").c_str());
    EXPECT_FALSE(win::EnsurePrivateFolder(dir / "link", &error));
    EXPECT_NE(error.find("symbolic link"), std::string::npos);

    EXPECT_FALSE(win::EnsurePrivateFolder(dir.file("plain"), &error));
    EXPECT_NE(error.find("not a folder"), std::string::npos);

    // Only root can give a folder away; elsewhere /tmp itself belongs to another user.
    const auto foreign = ::geteuid() == 0 ? dir.folder("foreign") : std::string("/tmp");
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(foreign.c_str(), ::geteuid() + 1, static_cast<gid_t>(-1)), 0);
    }
    EXPECT_FALSE(win::EnsurePrivateFolder(foreign, &error));
    EXPECT_NE(error.find("another user"), std::string::npos);
}

// The run's temporary folder is a folder of its own inside $TMPDIR (or /tmp), which other users
// may share: made with a name nobody can guess, owner-only, the same on every call.
TEST(TempPath, IsAPrivateFolderOfTheRunInsideTmpdir) {
    TestFolder dir;
    ::chmod(dir.path().c_str(), 01777);  // shared, as /tmp is
    ScopedEnv env("TMPDIR", dir.path().c_str());
    EXPECT_EQ(win::SystemTempFolder(), dir.path() + "/");
    char buffer[MAX_PATH];
    const DWORD length = GetTempPathA(MAX_PATH, buffer);
    const std::string folder(buffer, length);
    const std::string start = dir.path() + "/vp-run-" + std::to_string(::getpid()) + "-";
    ASSERT_EQ(folder.rfind(start, 0), 0u) << folder;
    EXPECT_EQ(folder.size(), start.size() + 7);  // six random characters and the '/'
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_EQ(win::TempPath(), folder);
    EXPECT_EQ(GetTempPathA(3, buffer), length + 1);  // too small: the size needed
    {
        ScopedEnv unset("TMPDIR", nullptr);
        EXPECT_EQ(win::SystemTempFolder(), "/tmp/");
    }
    {
        ScopedEnv missing("TMPDIR", (dir / "made").c_str());
        EXPECT_EQ(win::SystemTempFolder(), dir / "made/");
        EXPECT_EQ(modeOf(dir / "made"), 0700u);
        ScopedEnv plain("TMPDIR", dir.file("plain").c_str());
        EXPECT_EQ(win::SystemTempFolder(), std::nullopt);
        EXPECT_EQ(win::TempPath(), std::nullopt);
    }
}

TEST(TempFiles, AreNewEmptyPrivateFiles) {
    TestFolder dir;
    char name[MAX_PATH];
    const UINT number = GetTempFileNameA(dir.path().c_str(), "QELX", 0, name);
    ASSERT_NE(number, 0u);
    const std::string path = name;
    EXPECT_EQ(path.rfind(dir.path() + "/QEL", 0), 0u);
    EXPECT_EQ(path.substr(path.size() - 4), ".tmp");
    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_EQ(TestFolder::read(path), "");

    char other[MAX_PATH];
    ASSERT_NE(GetTempFileNameA(dir.path().c_str(), "QEL", 0, other), 0u);
    EXPECT_STRNE(name, other);
    EXPECT_EQ(GetTempFileNameA(dir.path().c_str(), "QEL", 0x1A2B, other), 0x1A2Bu);
    EXPECT_EQ(std::string(other), dir.path() + "/QEL1A2B.tmp");
    EXPECT_EQ(GetTempFileNameA((dir / "missing").c_str(), "QEL", 0, other), 0u);

    const auto created = win::CreateTempFile(dir.path(), "QEL");
    ASSERT_TRUE(created);
    EXPECT_EQ(modeOf(*created), 0600u);
}

TEST(FreshFile, ReplacesAStaleFileAndNeverFollowsALink) {
    TestFolder dir;
    const auto victim = dir.file("victim", "keep me");
    const auto name = dir / "ReportParams.xml";
    ::symlink(victim.c_str(), name.c_str());
    const int fd = win::CreateFreshFile(name);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "new", 3), 3);
    ::close(fd);
    EXPECT_EQ(TestFolder::read(victim), "keep me");
    EXPECT_EQ(TestFolder::read(name), "new");
    EXPECT_EQ(win::CreateFreshFile(dir.path()), -1);
}

TEST(TickCount, AdvancesInMillisecondsOfTheMonotonicClock) {
    // Each tick reading is bracketed by readings of the same clock; whole milliseconds
    // truncate, so the bounds allow one either way.
    using std::chrono::duration_cast;
    using std::chrono::milliseconds;
    using std::chrono::steady_clock;
    const auto before = steady_clock::now();
    const ULONGLONG start = GetTickCount64();
    const auto afterStart = steady_clock::now();
    std::this_thread::sleep_for(milliseconds(20));
    const auto beforeEnd = steady_clock::now();
    const ULONGLONG end = GetTickCount64();
    const auto after = steady_clock::now();
    const ULONGLONG elapsed = end - start;
    EXPECT_GE(elapsed + 1, static_cast<ULONGLONG>(duration_cast<milliseconds>(beforeEnd - afterStart).count()));
    EXPECT_LE(elapsed, static_cast<ULONGLONG>(duration_cast<milliseconds>(after - before).count()) + 1);

    // The 32-bit count is the low half of the 64-bit one, read between two of them.
    const ULONGLONG first = GetTickCount64();
    const DWORD middle = GetTickCount();
    const ULONGLONG last = GetTickCount64();
    EXPECT_LE(static_cast<DWORD>(middle - static_cast<DWORD>(first)), static_cast<DWORD>(last - first));
}
