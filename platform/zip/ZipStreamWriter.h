// Writing a ZIP archive entry by entry from data in hand (a package being rewritten or packed
// from a folder), deflated at the default level or stored as it is. Packages whose readers
// look at the first bytes (an ePub's `mimetype`) need their type entry first and stored.
#pragma once

#include <string>

namespace zipfile {

struct ZipEntryOptions {
    bool stored = false;  // uncompressed
    bool large = false;   // may pass 4 GiB: the entry gets the 64-bit size fields
};

class ZipStreamWriter {
public:
    // Creates (or replaces) the archive at `path`.
    explicit ZipStreamWriter(const std::string& path);
    ~ZipStreamWriter();  // closes what is still open
    ZipStreamWriter(const ZipStreamWriter&) = delete;
    ZipStreamWriter& operator=(const ZipStreamWriter&) = delete;

    bool IsOpen() const;
    // One entry at a time: Begin, any number of Writes, End.
    bool Begin(const std::string& name, const ZipEntryOptions& options = {});
    bool Write(const char* data, size_t size);
    bool End();
    bool Add(const std::string& name, const std::string& data, const ZipEntryOptions& options = {});
    // Writes the directory; false when it or any entry could not be written.
    bool Close();

private:
    void* zip_ = nullptr;
    bool inEntry_ = false;
    bool ok_ = true;
};

}  // namespace zipfile
