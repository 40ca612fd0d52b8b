// The converted body of a book, finished block by block and kept in a file until the
// document part is written, so that a large book never lies in memory as one tree.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <string_view>

namespace FB2Converter {

class BodySpool {
public:
    explicit BodySpool(std::string path);
    ~BodySpool();
    BodySpool(const BodySpool&) = delete;
    BodySpool& operator=(const BodySpool&) = delete;

    // Appends serialised XML; raises ComError when the file cannot be written.
    void Append(std::string_view text);
    // Bytes appended so far.
    uint64_t size() const { return size_; }
    // Copies the bytes [from, to) to the stream; raises ComError on a read failure.
    void CopyTo(std::ostream& out, uint64_t from, uint64_t to);
    // Forgets everything appended (the file is removed).
    void Clear();

private:
    std::string path_;
    std::FILE* file_ = nullptr;
    uint64_t size_ = 0;
};

}  // namespace FB2Converter
