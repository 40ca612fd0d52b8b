// What the fuzz targets share: the input as a file of its own and a scratch folder for outputs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace fuzz {

// The input as an anonymous in-memory file, named by its /proc/self/fd path: parsers that take
// a path read it as a file, and nothing is left on disk.
class MemoryFile {
public:
    MemoryFile(const uint8_t* data, size_t size)
    {
        fd_ = memfd_create("fuzz-input", MFD_CLOEXEC);
        if (fd_ < 0) std::abort();
        for (size_t done = 0; done < size;) {
            const ssize_t n = write(fd_, data + done, size - done);
            if (n <= 0) std::abort();
            done += static_cast<size_t>(n);
        }
        path_ = "/proc/self/fd/" + std::to_string(fd_);
    }
    ~MemoryFile() { close(fd_); }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    const std::string& Path() const { return path_; }

private:
    int fd_ = -1;
    std::string path_;
};

// A folder of this process below the temporary folder, removed when the process ends.
class ScratchFolder {
public:
    ScratchFolder()
    {
        const char* tmp = std::getenv("TMPDIR");
        path_ = std::string(tmp && *tmp ? tmp : "/tmp") + "/vp-fuzz-" + std::to_string(getpid());
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // Empties the folder (making it when missing) and returns its path.
    const std::string& Empty()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
        std::filesystem::create_directories(path_, ignored);
        return path_;
    }

private:
    std::string path_;
};

inline std::string EmptyScratchFolder()
{
    static ScratchFolder folder;
    return folder.Empty();
}

}  // namespace fuzz
