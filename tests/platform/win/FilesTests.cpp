#include "platform/win/FileContents.h"
#include "platform/win/FileCopy.h"
#include "platform/win/Files.h"
#include "platform/win/LastError.h"
#include "tests/platform/win/ReaderDescriptor.h"
#include "tests/platform/win/TestFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <thread>
#include <vector>

TEST(FileAttributes, KindsReadOnlyHiddenAndLinks) {
    TestFolder dir;
    const auto file = dir.file("a.txt", "x");
    const auto hidden = dir.file(".hidden", "x");
    const auto sub = dir.folder("sub");
    ::symlink(sub.c_str(), (dir / "link").c_str());

    EXPECT_EQ(GetFileAttributesA(file.c_str()), FILE_ATTRIBUTE_ARCHIVE);
    EXPECT_EQ(GetFileAttributesA(sub.c_str()), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(GetFileAttributesA((dir / "link").c_str()), FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT);
    EXPECT_TRUE(GetFileAttributesA(hidden.c_str()) & FILE_ATTRIBUTE_HIDDEN);
    ::chmod(file.c_str(), 0444);
    EXPECT_TRUE(GetFileAttributesA(file.c_str()) & FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(GetFileAttributesA((dir / "missing").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(DeleteFile, RefusesReadOnlyFilesAndFoldersAndNeverFollowsLinks) {
    TestFolder dir;
    const auto keep = dir.file("outside/keep.txt", "precious");
    const auto link = dir / "link";
    ::symlink(keep.c_str(), link.c_str());
    const auto readOnly = dir.file("ro.txt", "x");
    ::chmod(readOnly.c_str(), 0444);

    EXPECT_TRUE(DeleteFileA(link.c_str()));
    EXPECT_EQ(TestFolder::read(keep), "precious");

    EXPECT_FALSE(DeleteFileA(readOnly.c_str()));  // even as root
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(::access(readOnly.c_str(), F_OK), 0);

    EXPECT_FALSE(DeleteFileA((dir / "outside").c_str()));
    EXPECT_FALSE(RemoveDirectoryA((dir / "outside").c_str()));  // not empty
    EXPECT_TRUE(DeleteFileA(keep.c_str()));
    EXPECT_TRUE(RemoveDirectoryA((dir / "outside").c_str()));
}

TEST(DiskFreeSpace, ReportsTheFileSystemOfAPath) {
    TestFolder dir;
    ULONGLONG available = 0, total = 0, free = 0;
    ASSERT_TRUE(GetDiskFreeSpaceExA(dir.path().c_str(), &available, &total, &free));
    EXPECT_GT(total, 0u);
    EXPECT_LE(available, free);
    EXPECT_LE(free, total);
    EXPECT_FALSE(GetDiskFreeSpaceExA((dir / "missing/deeper").c_str(), &available, nullptr, nullptr));
}

namespace {
struct ProgressLog {
    std::vector<std::pair<LONGLONG, DWORD>> calls;  // transferred, reason
    LONGLONG total = -1;
    DWORD answer = PROGRESS_CONTINUE;
    BOOL* cancelAfterFirstChunk = nullptr;
};

DWORD recordProgress(LONGLONG total, LONGLONG transferred, LONGLONG, LONGLONG, DWORD, DWORD reason, HANDLE,
                      HANDLE, LPVOID data) {
    auto* log = static_cast<ProgressLog*>(data);
    log->total = total;
    log->calls.emplace_back(transferred, reason);
    if (reason == CALLBACK_CHUNK_FINISHED && log->cancelAfterFirstChunk)
        *log->cancelAfterFirstChunk = TRUE;
    return log->answer;
}
}  // namespace

TEST(CopyFileEx, CopiesWithProgressAndKeepsModeAndTime) {
    TestFolder dir;
    const std::string content(600 * 1024, 'q');
    const auto source = dir.file("src.bin", content);
    ::chmod(source.c_str(), 0640);
    const timespec times[2] = {{1000000, 0}, {1000000, 0}};
    ::utimensat(AT_FDCWD, source.c_str(), times, 0);

    ProgressLog log;
    ASSERT_TRUE(CopyFileExA(source.c_str(), (dir / "dst.bin").c_str(), recordProgress, &log, nullptr, 0));
    EXPECT_EQ(TestFolder::read(dir / "dst.bin"), content);
    EXPECT_EQ(log.total, static_cast<LONGLONG>(content.size()));
    ASSERT_GE(log.calls.size(), 2u);
    EXPECT_EQ(log.calls.front(), std::make_pair(LONGLONG{0}, CALLBACK_STREAM_SWITCH));
    EXPECT_EQ(log.calls.back(), std::make_pair(static_cast<LONGLONG>(content.size()), CALLBACK_CHUNK_FINISHED));

    struct stat info {};
    ::stat((dir / "dst.bin").c_str(), &info);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(info.st_mtim.tv_sec, 1000000);

    // A program that runs as its owner or group is copied as a plain program of the user's.
    const auto program = dir.file("tool", "#!/bin/sh\n");
    for (const mode_t special : {04000, 02000, 01000, 07000}) {
        ::chmod(program.c_str(), special | 0755);
        ASSERT_TRUE(CopyFileExA(program.c_str(), (dir / "tool-copy").c_str(), nullptr, nullptr, nullptr, 0));
        ::stat((dir / "tool-copy").c_str(), &info);
        EXPECT_EQ(info.st_mode & 07777, 0755u) << std::oct << special;
    }
}

TEST(CopyFileEx, FailuresLeaveAnExistingDestinationIntact) {
    TestFolder dir;
    const auto source = dir.file("src.bin", std::string(600 * 1024, 'n'));
    const auto target = dir.file("old.bin", "old content");

    EXPECT_FALSE(CopyFileExA(source.c_str(), target.c_str(), nullptr, nullptr, nullptr, COPY_FILE_FAIL_IF_EXISTS));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));

    BOOL cancel = FALSE;
    ProgressLog log;
    log.cancelAfterFirstChunk = &cancel;
    EXPECT_FALSE(CopyFileExA(source.c_str(), target.c_str(), recordProgress, &log, &cancel, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_REQUEST_ABORTED));

    ProgressLog refusing;
    refusing.answer = PROGRESS_CANCEL;
    EXPECT_FALSE(CopyFileExA(source.c_str(), target.c_str(), recordProgress, &refusing, nullptr, 0));
    EXPECT_EQ(refusing.calls.size(), 1u);

    EXPECT_FALSE(CopyFileExA((dir / "missing").c_str(), target.c_str(), nullptr, nullptr, nullptr, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(CopyFileExA(dir.path().c_str(), (dir / "x").c_str(), nullptr, nullptr, nullptr, 0));

    ::chmod(target.c_str(), 0444);
    EXPECT_FALSE(CopyFileExA(source.c_str(), target.c_str(), nullptr, nullptr, nullptr, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));

    EXPECT_EQ(TestFolder::read(target), "old content");
    // No partial copy is left behind.
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path()))
        ++entries;
    EXPECT_EQ(entries, 2);
}

TEST(CopyFileEx, ReplacesAnExistingFileAndCopiesEmptyFiles) {
    TestFolder dir;
    const auto source = dir.file("empty", "");
    const auto target = dir.file("target", "old");
    ASSERT_TRUE(CopyFileExA(source.c_str(), target.c_str(), nullptr, nullptr, nullptr, 0));
    EXPECT_EQ(TestFolder::read(target), "");
}

TEST(LastError, IsKeptPerThread) {
    SetLastError(ERROR_DISK_FULL);
    std::thread([] {
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
        SetLastError(ERROR_ACCESS_DENIED);
    }).join();
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DISK_FULL));
}

TEST(FileContents, WholeFilesRoundTripThroughUninheritedDescriptors) {
    TestFolder dir;
    const std::string bytes("a\0b\xff", 4);
    const auto path = dir / "f.bin";
    ASSERT_TRUE(win::WriteFileContents(path, bytes.data(), bytes.size()));
    std::string read = "old";
    ASSERT_TRUE(win::ReadFileContents(path, read));
    EXPECT_EQ(read, bytes);

    EXPECT_FALSE(win::ReadFileContents(dir / "missing", read));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(win::WriteFileContents(dir / "missing/f", "x", 1));
    EXPECT_EQ(read, bytes) << "a failed read leaves the buffer as it was";

    std::string streamed;
    EXPECT_TRUE(readerfd::ReadsCloseOnExec(dir / "fifo", "through a pipe",
                                           [&] { win::ReadFileContents(dir / "fifo", streamed); }));
    EXPECT_EQ(streamed, "through a pipe");
}
