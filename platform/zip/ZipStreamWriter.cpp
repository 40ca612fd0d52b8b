/*
 * Writes a ZIP archive entry by entry through minizip. Begin, any number of Write calls and End
 * form one entry, and Add does all three; Close then finishes the archive. A failed library call
 * clears ok_ for good, so the final result of Close covers all that went before.
 */
#include "platform/zip/ZipStreamWriter.h"

#include <minizip/zip.h>
#include <zlib.h>

#include <algorithm>

namespace zipfile {

namespace {
constexpr int DefaultLevel = 6;
// The library takes at most this much in one write.
constexpr size_t MaxWrite = 1u << 30;

zipFile Handle(void* zip) { return static_cast<zipFile>(zip); }
}  // namespace

ZipStreamWriter::ZipStreamWriter(const std::string& path) : zip_(zipOpen64(path.c_str(), APPEND_STATUS_CREATE)) {}

ZipStreamWriter::~ZipStreamWriter()
{
    // The result is lost here, so callers who need to know it must call Close themselves.
    if (zip_) Close();
}

bool ZipStreamWriter::IsOpen() const { return zip_ != nullptr; }

bool ZipStreamWriter::Begin(const std::string& name, const ZipEntryOptions& options)
{
    if (!zip_ || inEntry_ || !ok_) return false;
    zip_fileinfo info{};
    inEntry_ = zipOpenNewFileInZip64(Handle(zip_), name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                     options.stored ? 0 : Z_DEFLATED, options.stored ? 0 : DefaultLevel,
                                     options.large ? 1 : 0) == ZIP_OK;
    ok_ = inEntry_;
    return ok_;
}

bool ZipStreamWriter::Write(const char* data, size_t size)
{
    if (!inEntry_ || !ok_) return false;
    // Splits large data: 2.5 GiB goes out as 1, 1 and 0.5 GiB.
    for (size_t at = 0; ok_ && at < size; at += MaxWrite)
        ok_ = zipWriteInFileInZip(Handle(zip_), data + at, static_cast<unsigned>(std::min(MaxWrite, size - at))) ==
              ZIP_OK;
    return ok_;
}

bool ZipStreamWriter::End()
{
    if (!inEntry_) return false;
    inEntry_ = false;
    // The library call comes first so that the entry is closed even after a failed write.
    ok_ = zipCloseFileInZip(Handle(zip_)) == ZIP_OK && ok_;
    return ok_;
}

bool ZipStreamWriter::Add(const std::string& name, const std::string& data, const ZipEntryOptions& options)
{
    return Begin(name, options) && Write(data.data(), data.size()) && End();
}

bool ZipStreamWriter::Close()
{
    if (!zip_) return false;
    // Ends an entry left open, as Add leaves one when its Write fails.
    if (inEntry_) End();
    ok_ = zipClose(Handle(zip_), nullptr) == ZIP_OK && ok_;
    zip_ = nullptr;
    return ok_;
}

}  // namespace zipfile
