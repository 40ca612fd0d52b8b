// The report archive: a new ZIP file whose entries are whole files stored under the names given,
// deflated at the highest level with the files' modification times. An unreadable file is left
// out without an error; Close tells whether the archive was written completely.
#pragma once

#include <string>

namespace crash {

class ZipWriter {
public:
    // Removes a file of that name (never following a link there) and starts a new archive.
    explicit ZipWriter(const std::string& path);
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // False when the file could not be read (it is then left out) or the archive failed.
    bool AddFile(const std::string& file, const std::string& name);
    // Finishes the archive; true only when it was opened and every write and the close succeeded.
    bool Close();
    bool Opened() const { return zip_ != nullptr; }

private:
    void* zip_ = nullptr;
    bool failed_ = false;
    bool closedOk_ = false;
};

}  // namespace crash
