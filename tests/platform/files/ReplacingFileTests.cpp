#include "platform/files/ReplacingFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string Folder(const std::string& name)
{
    static int runs = 0;
    const std::string folder = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/replacing-" +
                               name + "-" + std::to_string(++runs) + "/";
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

mode_t ModeOf(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

size_t Entries(const std::string& folder) { return static_cast<size_t>(std::distance(fs::directory_iterator(folder), {})); }

}  // namespace

// The mode is the caller's, whatever the umask and whatever the old file had: a private file
// stays private, a file for every user is readable by every user.
TEST(ReplacingFile, TheTargetGetsExactlyTheModeAskedFor)
{
    const std::string folder = Folder("modes");
    const mode_t old = ::umask(077);
    for (const mode_t mode : {mode_t(0600), mode_t(0644), mode_t(0640)}) {
        const std::string target = folder + "file-" + std::to_string(mode);
        std::ofstream(target) << "old";
        ::chmod(target.c_str(), 0666);
        ASSERT_TRUE(files::WriteFileReplacing(target, "new", mode));
        EXPECT_EQ(ModeOf(target), mode);
        EXPECT_EQ(Read(target), "new");
    }
    EXPECT_EQ(files::ModeUnderUmask(0666), 0600u);
    ::umask(022);
    EXPECT_EQ(files::ModeUnderUmask(0666), 0644u);
    ::umask(old);
    EXPECT_EQ(Entries(folder), 3u) << "a temporary file was left";
    fs::remove_all(folder);
}

// Until Commit the old file is whole; a writer that gives up, or a commit that cannot put the
// file in place, leaves the old file and no temporary file behind.
TEST(ReplacingFile, TheOldFileStaysWholeUntilCommitAndNothingIsLeftOnFailure)
{
    const std::string folder = Folder("whole");
    const std::string target = folder + "report.txt";
    std::ofstream(target) << "the user's";
    {
        files::ReplacingFile file(target, 0644);
        ASSERT_EQ(file.Error(), 0);
        EXPECT_EQ(file.TempPath().rfind(folder + ".report.txt.", 0), 0u) << file.TempPath();
        ASSERT_TRUE(file.Write("half"));
        EXPECT_EQ(ModeOf(file.TempPath()), 0600u) << "readable by others while it is written";
        EXPECT_EQ(Read(target), "the user's");
    }
    EXPECT_EQ(Read(target), "the user's");
    EXPECT_EQ(Entries(folder), 1u);

    // Kept when asked not to replace; a folder in the way of the target.
    {
        files::ReplacingFile file(target, 0644);
        ASSERT_TRUE(file.Write("other"));
        EXPECT_FALSE(file.Commit(false));
        EXPECT_EQ(errno, EEXIST);
    }
    fs::create_directories(folder + "taken/inside");
    EXPECT_FALSE(files::WriteFileReplacing(folder + "taken", "bytes", 0644));
    EXPECT_EQ(Read(target), "the user's");
    EXPECT_EQ(Entries(folder), 2u);

    // A folder that does not exist: an error, not a crash.
    files::ReplacingFile missing(folder + "missing/file", 0644);
    EXPECT_EQ(missing.Error(), ENOENT);
    EXPECT_FALSE(missing.Commit());
    fs::remove_all(folder);
}

// Writers that write the temporary file by its name (an archive library, a converter), with
// their own temporary name.
TEST(ReplacingFile, AFileWrittenByItsNameIsPutInPlace)
{
    const std::string folder = Folder("byname");
    const std::string target = folder + "out.pdf";
    files::ReplacingFile file(target, 0640, folder + ".~out.XXXXXX.pdf", 4);
    ASSERT_EQ(file.Error(), 0);
    EXPECT_EQ(file.TempPath().substr(file.TempPath().size() - 4), ".pdf");
    ASSERT_TRUE(file.CloseDescriptor());
    std::ofstream(file.TempPath(), std::ios::binary | std::ios::trunc) << "%PDF-1.7";
    ASSERT_TRUE(file.Commit());
    EXPECT_EQ(Read(target), "%PDF-1.7");
    EXPECT_EQ(ModeOf(target), 0640u);
    EXPECT_EQ(Entries(folder), 1u);
    fs::remove_all(folder);
}
