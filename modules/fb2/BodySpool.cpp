/*
 * Keeps appended text in a file that is created by the first Append and removed by Clear or the
 * destructor. Append writes at the end, and CopyTo reads a range back through the same stream.
 */
#include "modules/fb2/BodySpool.h"

#include "modules/fb2/ComError.h"

#include <fcntl.h>
#include <unistd.h>

#include <vector>

namespace FB2Converter {

BodySpool::BodySpool(std::string path) : path_(std::move(path)) {}

BodySpool::~BodySpool() { Clear(); }

void BodySpool::Append(std::string_view text)
{
    if (!file_) {
        // Private to this import, and never inherited by a child process.
        const int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        file_ = fd < 0 ? nullptr : ::fdopen(fd, "w+b");
        if (!file_) {
            if (fd >= 0)
                ::close(fd);
            throw ComError(E_FAIL, "cannot create " + path_);
        }
    }
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size())
        throw ComError(E_FAIL, "cannot write " + path_);
    size_ += text.size();
}

void BodySpool::CopyTo(std::ostream& out, uint64_t from, uint64_t to)
{
    // Tested before the file, so an empty range is no error even if nothing was ever appended.
    if (from >= to)
        return;
    if (!file_ || std::fflush(file_) != 0 || ::fseeko(file_, static_cast<off_t>(from), SEEK_SET) != 0)
        throw ComError(E_FAIL, "cannot read " + path_);
    std::vector<char> buffer(64 * 1024);
    // Goes in pieces of at most 64 KB: 150000 bytes are copied as 65536, 65536 and 18928.
    for (uint64_t left = to - from; left > 0;) {
        const size_t chunk = left < buffer.size() ? static_cast<size_t>(left) : buffer.size();
        if (std::fread(buffer.data(), 1, chunk, file_) != chunk)
            throw ComError(E_FAIL, "cannot read " + path_);
        out.write(buffer.data(), static_cast<std::streamsize>(chunk));
        left -= chunk;
    }
    // Appending goes on at the end.
    ::fseeko(file_, 0, SEEK_END);
}

void BodySpool::Clear()
{
    // The path is removed only if this object opened it; an unused spool leaves a file of that
    // name alone.
    if (file_) {
        std::fclose(file_);
        ::unlink(path_.c_str());
    }
    file_ = nullptr;
    size_ = 0;
}

}  // namespace FB2Converter
