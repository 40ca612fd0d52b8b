#include "engine/LinkedFile.h"

#include "engine/HtmlLinks.h"
#include "platform/xml/DomDocument.h"

#include <QByteArray>
#include <QFile>
#include <QImageReader>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace engine {
namespace {

std::string_view Trimmed(std::string_view text)
{
    // Browsers take the blanks around an address away.
    constexpr std::string_view kBlanks = " \t\n\r\f";
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// The scheme of an address ("http"), in lower case; empty for a path.
std::string SchemeOf(std::string_view link)
{
    std::string scheme;
    for (size_t i = 0; i < link.size(); ++i) {
        const char c = link[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (c == ':' && i > 0) return scheme;
        if (!letter && (i == 0 || !((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'))) return {};
        scheme += static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    }
    return {};
}

// The path a file link names, percent-decoded; empty when it names none.
std::string PathOf(std::string_view link, const std::string& base)
{
    link = Trimmed(link);
    if (KindOf(link) != LinkKind::File) return {};
    if (!SchemeOf(link).empty()) {  // file:
        link.remove_prefix(link.find(':') + 1);
        if (link.substr(0, 2) == "//") {
            // Only this machine: file:///path or file://localhost/path.
            const size_t slash = link.find('/', 2);
            if (slash == std::string_view::npos) return {};
            const std::string_view host = link.substr(2, slash - 2);
            if (!host.empty() && host != "localhost") return {};
            link.remove_prefix(slash);
        }
        if (link.empty() || link[0] != '/') return {};
    }
    link = link.substr(0, link.find_first_of("?#"));
    const QByteArray decoded = QByteArray::fromPercentEncoding(QByteArray(link.data(), static_cast<qsizetype>(link.size())));
    if (decoded.isEmpty() || decoded.contains('\0')) return {};
    std::string path = decoded.toStdString();
    if (path[0] != '/') path = base + (base.empty() || base.back() == '/' ? "" : "/") + path;
    return path;
}

// `path` below `root` (both real paths), with no hidden name on the way down.
bool InsideAndSeen(const std::string& path, const std::string& root)
{
    const std::string prefix = root == "/" ? root : root + "/";
    if (path.compare(0, prefix.size(), prefix) != 0 || path.size() == prefix.size()) return false;
    for (size_t at = prefix.size() - 1; at != std::string::npos; at = path.find('/', at + 1))
        if (at + 1 < path.size() && path[at + 1] == '.') return false;
    return true;
}

std::string RealPathOf(const std::string& path)
{
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) return {};
    std::string result = real;
    ::free(real);
    return result;
}

// A drawing that links nothing outside itself: the reader of a drawing loads the files its links
// name (a picture laid in it, another drawing's parts), and those never passed the rule. Only
// links to its own parts ("#id") and data count as its own.
bool DrawingKeepsToItself(const std::string& svg)
{
    vpxml::DomDocument drawing;
    drawing.setAllowHugeText(true);  // pictures laid in as data
    if (!drawing.loadXML(svg)) return false;
    bool own = true;
    const auto check = [&own](std::string_view link) -> std::optional<std::string> {
        const LinkKind kind = KindOf(link);
        if (kind != LinkKind::Place && kind != LinkKind::Data) own = false;
        return std::string(link);
    };
    for (const vpxml::DomNode& attribute : drawing.selectNodes("//@*")) {
        const std::string value = attribute.nodeValue();
        if (attribute.baseName() == "href" || attribute.baseName() == "src") check(value);
        ReplaceCssUrls(value, check);  // fill="url(#shade)", style="..."
    }
    for (const vpxml::DomNode& style : drawing.selectNodes("//*[local-name()='style']")) {
        const std::string rules = style.text();
        ReplaceCssUrls(rules, check);
        if (rules.find("@import") != std::string::npos) own = false;  // rules taken in from elsewhere
    }
    return own;
}

}  // namespace

LinkedFile::LinkedFile(int fd, std::string realPath, const struct stat& info)
    : fd_(fd), realPath_(std::move(realPath)), info_(info)
{
}

LinkedFile::~LinkedFile()
{
    if (fd_ >= 0) ::close(fd_);
}

LinkedFile::LinkedFile(LinkedFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), realPath_(std::move(other.realPath_)), info_(other.info_)
{
}

LinkedFile& LinkedFile::operator=(LinkedFile&& other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        realPath_ = std::move(other.realPath_);
        info_ = other.info_;
    }
    return *this;
}

bool LinkedFile::Read(std::string* bytes) const
{
    bytes->clear();
    char buffer[1 << 16];
    for (off_t at = 0;;) {
        const ssize_t got = ::pread(fd_, buffer, sizeof buffer, at);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) return true;
        bytes->append(buffer, static_cast<size_t>(got));
        at += got;
    }
}

int LinkedFile::CopyTo(const std::string& target) const
{
    ::unlink(target.c_str());
    const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, Mode() & 0777);
    if (out < 0) return errno;
    int failure = 0;
    char buffer[1 << 16];
    for (off_t at = 0; failure == 0;) {
        const ssize_t got = ::pread(fd_, buffer, sizeof buffer, at);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) failure = errno;
        if (got <= 0) break;
        at += got;
        for (ssize_t done = 0; done < got && failure == 0;) {
            const ssize_t put = ::write(out, buffer + done, static_cast<size_t>(got - done));
            if (put < 0 && errno == EINTR) continue;
            if (put <= 0) failure = put < 0 ? errno : EIO;
            else done += put;
        }
    }
    if (::close(out) != 0 && failure == 0) failure = errno;
    if (failure != 0) ::unlink(target.c_str());
    return failure;
}

LinkKind KindOf(std::string_view link)
{
    link = Trimmed(link);
    if (link.empty() || link[0] == '#') return LinkKind::Place;
    const std::string scheme = SchemeOf(link);
    if (scheme.empty() || scheme == "file") return LinkKind::File;
    if (scheme == "http" || scheme == "https") return LinkKind::Web;
    if (scheme == "data") return LinkKind::Data;
    return LinkKind::Other;
}

std::optional<LinkedFile> OpenLinkedFile(const std::string& root, const std::string& base, std::string_view link)
{
    const std::string path = PathOf(link, base);
    if (path.empty()) return std::nullopt;
    const std::string realRoot = RealPathOf(root);
    if (realRoot.empty()) return std::nullopt;
    // Not blocking on a FIFO planted under the name, nor taking a terminal as ours.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    char real[PATH_MAX + 1];
    const ssize_t length = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink > 0
                               ? ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), real, PATH_MAX)
                               : -1;
    if (length <= 0 || !InsideAndSeen(std::string(real, static_cast<size_t>(length)), realRoot)) {
        ::close(fd);
        return std::nullopt;
    }
    return LinkedFile(fd, std::string(real, static_cast<size_t>(length)), info);
}

std::optional<LinkedFile> OpenLinkedPicture(const std::string& root, const std::string& base, std::string_view link,
                                            std::string* format)
{
    std::optional<LinkedFile> file = OpenLinkedFile(root, base, link);
    if (!file) return std::nullopt;
    // The header says what it is and how large: a picture too large to decode here in one piece
    // is a picture all the same.
    QFile device;
    if (!device.open(file->Descriptor(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) return std::nullopt;
    QImageReader reader(&device);
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead() || reader.size().isEmpty()) return std::nullopt;
    *format = reader.format().toLower().toStdString();
    if (*format == "svgz") return std::nullopt;  // packed: what it links cannot be seen
    std::string drawing;
    if (*format == "svg" && (!file->Read(&drawing) || !DrawingKeepsToItself(drawing))) return std::nullopt;
    return file;
}

}  // namespace engine
