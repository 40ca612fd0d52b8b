// A file written whole or not at all. The bytes go to a temporary file beside the target (owner-only
// while it is written); Commit flushes it to disk, gives it the mode the caller names, renames it
// over the target and flushes the folder, so that neither a full disk nor a crash leaves a
// half-written file in place of the old one. Until Commit the target is untouched; without Commit
// the temporary file goes.
#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>

namespace files {

// The mode of an ordinary file of the user's: `mode` less the process's umask.
mode_t ModeUnderUmask(mode_t mode = 0666);

class ReplacingFile {
public:
    // `mode`: the target's permission bits, exactly as given (see ModeUnderUmask). `pattern`: the
    // temporary file's path, ending in "XXXXXX" and then `suffixLength` more characters; by
    // default the hidden ".<name>.XXXXXX" beside the target.
    ReplacingFile(std::string target, mode_t mode, std::string pattern = {}, int suffixLength = 0);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // 0 when the temporary file was made, else the errno of the failure.
    int Error() const { return error_; }
    const std::string& TempPath() const { return temp_; }
    const std::string& Target() const { return target_; }
    // The temporary file's descriptor (close-on-exec), for writers of their own; -1 once closed.
    int Descriptor() const { return fd_; }
    // Closes the descriptor, for writers that write the temporary file by its path.
    bool CloseDescriptor();
    // The temporary file emptied, open again for Write; false with errno saying why.
    bool Reopen();

    // False, with errno saying why, when the bytes cannot all be written.
    bool Write(const void* data, size_t size);
    bool Write(std::string_view bytes) { return Write(bytes.data(), bytes.size()); }

    // Puts the finished file in place of the target (false, with errno saying why, and the
    // temporary file removed, when it cannot be). With `replace` false an existing target is
    // kept and the commit fails with EEXIST.
    bool Commit(bool replace = true);

private:
    std::string target_;
    std::string temp_;
    mode_t mode_;
    int fd_ = -1;
    int error_ = 0;
    bool committed_ = false;
};

// The whole of `bytes` as the file `target`, with `mode`; false with errno saying why.
bool WriteFileReplacing(const std::string& target, std::string_view bytes, mode_t mode);

}  // namespace files
