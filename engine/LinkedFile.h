// The one rule for the files a web page links (its pictures, its style sheets): a link brings in
// a file only when the file it really names, with every symbolic link on the way followed, is a
// regular file inside the folder tree the page may draw from, with no hidden name (one starting
// with a dot: keys, settings) on the way down to it. The file is opened first and its real path
// checked after, so that what is read is what was checked: it is read through the descriptor
// only, never opened again by name.
#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

class LinkedFile {
public:
    LinkedFile(int fd, std::string realPath, const struct stat& info);
    ~LinkedFile();
    LinkedFile(LinkedFile&& other) noexcept;
    LinkedFile& operator=(LinkedFile&& other) noexcept;
    LinkedFile(const LinkedFile&) = delete;
    LinkedFile& operator=(const LinkedFile&) = delete;

    int Descriptor() const { return fd_; }
    const std::string& RealPath() const { return realPath_; }
    // Which file it is: two links to one file open the same file.
    std::pair<dev_t, ino_t> Identity() const { return {info_.st_dev, info_.st_ino}; }
    mode_t Mode() const { return info_.st_mode & 07777; }

    // The whole file; false when it cannot be read.
    bool Read(std::string* bytes) const;
    // A new file `target` (a stale one of that name removed first) with the file's bytes and at
    // most its mode; 0, or the errno of what failed.
    int CopyTo(const std::string& target) const;

private:
    int fd_ = -1;
    std::string realPath_;
    struct stat info_ {};
};

// What a link names: a file of the disk (a path, or a file: address), something on the web
// (http:, https:), data carried in the link itself (data:), a place in the page ("#top", or
// nothing), or something else (another scheme, which no page needs).
enum class LinkKind { File, Web, Data, Place, Other };
LinkKind KindOf(std::string_view link);

// The file `link` names (an address as a page writes it: percent-encoded, with maybe a query or
// a place after the path; or a file: address), relative to the folder `base` of the page that
// links it, when the rule above lets it in with `root` as the folder tree.
std::optional<LinkedFile> OpenLinkedFile(const std::string& root, const std::string& base, std::string_view link);

// The same, for a picture: only a file whose header says it is a picture that can be read here,
// and of a size; the picture is never decoded. `format` gets its kind ("png", "jpeg", "svg").
std::optional<LinkedFile> OpenLinkedPicture(const std::string& root, const std::string& base, std::string_view link,
                                            std::string* format);

}  // namespace engine
