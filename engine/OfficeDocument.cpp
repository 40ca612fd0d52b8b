#include "engine/OfficeDocument.h"

#include "engine/EpubFonts.h"
#include "engine/backends/FormatCodes.h"
#include "engine/FictionBookRoute.h"
#include "engine/FormatSniffer.h"
#include "engine/MhtUnpacker.h"
#include "engine/WebPageCopy.h"
#include "engine/backends/DjVuBackend.h"
#include "engine/backends/MuPdfBackend.h"
#include "engine/ExternalTool.h"
#include "engine/office/OfficeProcessPool.h"
#include "engine/office/TextImport.h"
#include "platform/process/ScratchFolder.h"
#include "platform/win/TempFolder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

// Share of the progress that the office layout takes before pages are read.
constexpr int32_t kLayoutShare = 500000;

// LibreOffice's import filter where type detection by content is not enough; false, with why,
// for a text that cannot be read.
bool FilterFor(int format, OfficeTask* task, std::string* error)
{
    if (format == FormatTxt) {
        task->filter = "Text (encoded)";
        task->filterOptions = TextImportOptions(task->source, error);
        return !task->filterOptions.empty();
    }
    if (format == FormatHtml || format == FormatMht) task->filter = "HTML (StarWriter)";
    return true;
}

constexpr const char* kWorkPrefix = "vp-document-";

// What LibreOffice wrote into a work folder (the laid-out copy of a protected document is its
// text, unprotected) is the user's alone, whatever the office process's file modes.
void KeepToOwner(const std::string& folder)
{
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code kind;
        const auto status = it->symlink_status(kind);
        if (std::filesystem::is_regular_file(status)) ::chmod(it->path().c_str(), 0600);
        else if (std::filesystem::is_directory(status)) ::chmod(it->path().c_str(), 0700);
    }
}

}  // namespace

// The documents' work folders lie in one scratch folder per temporary folder and process, made
// with the first document's and removed with the last: its one lock keeps the sweeps of other
// runs off them all, where a lock of each folder would hold a descriptor for each document.
struct OfficeDocument::WorkRoot {
    std::string path;
    ~WorkRoot() { proc::RemoveScratchFolder(path); }  // does not follow links

    // The one of `base` (a trailing '/'), made when there is none; null when it cannot be made.
    static std::shared_ptr<WorkRoot> Of(const std::string& base, std::string* error)
    {
        static std::mutex lock;
        static auto* const roots = new std::map<std::string, std::weak_ptr<WorkRoot>>;  // outlives every document
        std::lock_guard guard(lock);
        std::weak_ptr<WorkRoot>& known = (*roots)[base];
        if (auto root = known.lock()) return root;
        auto root = std::make_shared<WorkRoot>();
        // Named after this process, so that what a run that ended abruptly left is removed later.
        root->path = proc::MakeScratchFolder(base, kWorkPrefix);
        if (root->path.empty()) {
            *error = Reason("cannot create a folder in %1: %2", {base, std::strerror(errno)});
            return nullptr;
        }
        known = root;
        return root;
    }
};

OfficeDocument::OfficeDocument(OfficeProcessPool* pool) : pool_(pool) {}

OfficeDocument::~OfficeDocument()
{
    StopParse();
    std::lock_guard guard(lock_);
    std::fill(password_.begin(), password_.end(), '\0');
    backend_.reset();
    std::error_code ignored;
    if (!workFolder_.empty()) std::filesystem::remove_all(workFolder_, ignored);  // does not follow links
}

void OfficeDocument::SetTempDirectory(const std::string& folder)
{
    std::lock_guard guard(lock_);
    tempDirectory_ = folder;
}

std::string OfficeDocument::TempDirectory() const
{
    std::lock_guard guard(lock_);
    return tempDirectory_;
}

void OfficeDocument::SetPassword(const std::string& password)
{
    std::lock_guard guard(lock_);
    password_ = password;
}

std::string OfficeDocument::Password() const
{
    std::lock_guard guard(lock_);
    return password_;
}

int32_t OfficeDocument::Open(const std::string& given)
{
    StopParse();
    cancel_ = false;  // a protected document is laid out here
    // LibreOffice is handed the file as a URL, which needs a full path.
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(given, ec);
    const std::string path = ec ? given : full.lexically_normal().string();
    const SniffResult sniffed = SniffFileFormat(path);
    std::string password;
    {
        std::lock_guard guard(lock_);
        open_ = false;
        backend_.reset();
        path_ = path;
        format_ = sniffed.format;
        permissions_ = kAllPermissions;
        password = password_;
        if (!sniffed.ok()) {
            lastError_ = sniffed.error;
            return kDocumentFailed;
        }
    }
    pagesReady_ = 0;
    complete_ = false;
    failed_ = false;
    images_ = 0;
    // Documents our own engines read are opened now, so that a password is asked at once.
    std::shared_ptr<DocumentBackend> backend;
    OpenOutcome outcome{OpenStatus::Opened, {}};
    // Mobi books are turned into ePub while parsing, as office documents are laid out.
    const bool layout = IsOfficeFormat(sniffed.format) || sniffed.format == FormatMobi ||
                        (sniffed.format == FormatFb2 && GetFictionBookImporter());
    Readable readable{path, sniffed.format};
    if (sniffed.passwordProtected) {
        int32_t status = 0;
        if (password.empty()) {
            status = kPasswordRequired;
            outcome.message = Reason("the document is protected by a password");
        } else {
            backend = OpenLayout(path, sniffed.format, password, &outcome.message, &status);
        }
        if (status != 0) outcome.status = status == kPasswordRequired ? OpenStatus::PasswordRequired : OpenStatus::Failed;
    } else if (sniffed.format == FormatEpub && (readable.path = PlainFontsCopy(path, &outcome.message)).empty()) {
        outcome.status = OpenStatus::Failed;
    } else if (sniffed.format == FormatDjvu) {
        backend = DjVuBackend::Open(path, &outcome);
    } else if (!layout) {
        backend = MuPdfBackend::Open(readable.path, readable.format, password, &outcome);
    }
    if (outcome.status != OpenStatus::Opened) DropWorkFolder();
    std::lock_guard guard(lock_);
    if (outcome.status == OpenStatus::PasswordRequired) {
        lastError_ = outcome.message;
        return kPasswordRequired;
    }
    if (outcome.status == OpenStatus::Failed) {
        lastError_ = outcome.message;
        return kDocumentFailed;
    }
    backend_ = backend;
    if (!layout) readable_ = readable;
    else if (!backend) readable_ = {};
    needsLayout_ = layout;
    if (backend_) permissions_ = backend_->Permissions();
    open_ = true;
    lastError_.clear();
    return 0;
}

bool OfficeDocument::IsOpen() const
{
    std::lock_guard guard(lock_);
    return open_;
}

int OfficeDocument::Format() const
{
    std::lock_guard guard(lock_);
    return format_;
}

std::string OfficeDocument::Path() const
{
    std::lock_guard guard(lock_);
    return path_;
}

uint32_t OfficeDocument::Permissions() const
{
    std::lock_guard guard(lock_);
    return permissions_;
}

std::string OfficeDocument::LastError() const
{
    std::lock_guard guard(lock_);
    return lastError_;
}

std::shared_ptr<DocumentBackend> OfficeDocument::Backend() const
{
    std::lock_guard guard(lock_);
    return backend_;
}

OfficeDocument::Readable OfficeDocument::ReadableFile() const
{
    std::lock_guard guard(lock_);
    return readable_;
}

bool OfficeDocument::StartParse(Listener listener)
{
    std::lock_guard guard(lock_);
    if (!open_ || parsing_.exchange(true)) return false;
    if (parser_.joinable()) parser_.join();
    cancel_ = false;
    pagesReady_ = 0;  // a parse after StopParse starts over
    complete_ = false;
    failed_ = false;
    images_ = 0;
    parser_ = std::thread([this, l = std::move(listener)]() mutable { Parse(std::move(l)); });
    return true;
}

void OfficeDocument::StopParse()
{
    cancel_ = true;
    std::thread finished;
    {
        std::lock_guard guard(lock_);
        if (parser_.joinable() && parser_.get_id() != std::this_thread::get_id()) finished = std::move(parser_);
    }
    if (finished.joinable()) finished.join();
    parsing_ = false;
}

void OfficeDocument::Fail(const Listener& listener, const std::string& message, int32_t code)
{
    {
        std::lock_guard guard(lock_);
        lastError_ = message;
    }
    failed_ = true;
    if (listener.failed && !cancel_) listener.failed(code, message);
}

std::string OfficeDocument::MakeWorkFolder(std::string* error)
{
    std::lock_guard guard(lock_);
    if (!workFolder_.empty()) return workFolder_;
    std::string base = tempDirectory_;
    if (base.empty()) base = win::TempPath().value_or("");
    if (base.empty()) {
        *error = Reason("no private temporary folder");
        return {};
    }
    if (base.back() != '/') base += '/';
    std::shared_ptr<WorkRoot> root = WorkRoot::Of(base, error);
    if (!root) return {};
    std::string folder = root->path + "/XXXXXX";
    if (!::mkdtemp(folder.data())) {  // mode 0700
        *error = Reason("cannot create a folder in %1: %2", {root->path, std::strerror(errno)});
        return {};
    }
    workRoot_ = std::move(root);
    workFolder_ = folder + "/";
    return workFolder_;
}

void OfficeDocument::DropWorkFolder()
{
    std::lock_guard guard(lock_);
    if (backend_ || workFolder_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(workFolder_, ignored);
    workFolder_.clear();
    workRoot_.reset();
    readable_ = {};
}

std::string OfficeDocument::NewWorkFile(const std::string& name, std::string* error)
{
    const std::string folder = MakeWorkFolder(error);
    if (folder.empty()) return {};
    std::lock_guard guard(lock_);
    return folder + std::to_string(++workFiles_) + "-" + name;
}

std::string OfficeDocument::PlainFontsCopy(const std::string& path, std::string* error)
{
    switch (InspectEpub(path, error)) {
    case EpubProtection::None: return path;
    case EpubProtection::Protected: return {};
    case EpubProtection::FontsOnly: break;
    }
    const std::string copy = NewWorkFile("book.epub", error);
    if (copy.empty() || !WriteEpubWithPlainFonts(path, copy, error)) return {};
    return copy;
}

std::string OfficeDocument::BookFromMobi(const std::string& path, std::string* error)
{
    const std::string tool = proc::FindProgram("ebook-convert");
    if (tool.empty()) {
        *error = Reason("calibre's ebook-convert is not installed");
        return {};
    }
    // The tool knows formats by the names' extensions, whatever the book is called.
    const std::string source = NewWorkFile("book.mobi", error);
    const std::string book = source.empty() ? std::string() : NewWorkFile("book.epub", error);
    if (book.empty()) return {};
    std::error_code ec;
    std::filesystem::copy_file(path, source, ec);
    if (ec) {
        *error = Reason("the temporary folder cannot be written");
        return {};
    }
    const ConversionStatus status = RunTool({tool, source, book}, book + ".log", cancel_);
    if (!status.ok()) {
        *error = Reason("the Mobi book cannot be read: %1", {Because(status.reason)});
        return {};
    }
    return PlainFontsCopy(book, error);
}

std::shared_ptr<DocumentBackend> OfficeDocument::OpenLayout(const std::string& path, int format,
                                                            const std::string& password, std::string* error,
                                                            int32_t* status)
{
    *status = kDocumentFailed;
    const std::string folder = MakeWorkFolder(error);
    if (folder.empty()) return nullptr;
    std::string source = path;
    if (format == FormatMobi) {
        const std::string book = BookFromMobi(path, error);
        if (book.empty()) return nullptr;
        OpenOutcome outcome;
        std::shared_ptr<DocumentBackend> backend = MuPdfBackend::Open(book, FormatEpub, "", &outcome);
        if (!backend) *error = Reason("the book made from the Mobi book cannot be read: %1", {Because(outcome.message)});
        std::lock_guard guard(lock_);
        if (backend) {
            readable_ = {book, FormatEpub};
            *status = 0;
        }
        return backend;
    }
    if (format == FormatFb2) {
        source = folder + "book.docx";
        if (!ImportFictionBookAsDocx(path, folder + "book/", source, error)) return nullptr;
    } else if (format == FormatMht) {
        // LibreOffice reads the web page and its parts once they are files of their own.
        source = UnpackMht(path, folder + "page/", error);
        if (source.empty()) return nullptr;
    }
    if (format == FormatHtml || format == FormatMht) {
        // A web page is laid out with only the pictures it may bring in.
        const ConversionStatus copied = CopyWebPage(source, folder + "web-page/", CopiedPictures::Beside, &source);
        if (!copied.ok()) {
            *error = copied.reason;
            return nullptr;
        }
    }
    OfficeTask task;
    task.source = source;
    task.target = NewWorkFile("layout.pdf", error);
    if (task.target.empty()) return nullptr;
    if (!FilterFor(format, &task, error)) return nullptr;
    task.password = password;
    OfficeProcessPool& pool = pool_ ? *pool_ : OfficeProcessPool::Shared();
    const OfficeResult result = pool.Convert(task, &cancel_);
    KeepToOwner(folder);
    std::fill(task.password.begin(), task.password.end(), '\0');
    if (!result.ok()) {
        *error = result.error;
        // LibreOffice does not load a protected document without its right password, and asks
        // nothing: for a document known to be protected, that is the answer.
        if (result.status == OfficeStatus::Failed && SniffFileFormat(path).passwordProtected) {
            *error = Reason("the document is protected by a password");
            *status = kPasswordRequired;
        }
        return nullptr;
    }
    OpenOutcome outcome;
    std::shared_ptr<DocumentBackend> backend = MuPdfBackend::Open(task.target, FormatPdf, "", &outcome);
    if (!backend) *error = Reason("the laid-out document cannot be read: %1", {Because(outcome.message)});
    std::lock_guard guard(lock_);
    if (backend) {
        readable_ = {task.target, FormatPdf};
        *status = 0;
    }
    return backend;
}

void OfficeDocument::Parse(Listener listener)
{
    std::shared_ptr<DocumentBackend> backend = Backend();
    if (!backend) {
        if (listener.progress) listener.progress(0);
        std::string error;
        int32_t status = 0;
        backend = OpenLayout(Path(), Format(), Password(), &error, &status);
        if (cancel_) return;
        if (!backend) {
            DropWorkFolder();  // its descriptors too: a failed document holds nothing
            return Fail(listener, error, status);
        }
        std::lock_guard guard(lock_);
        backend_ = backend;
    }
    bool laidOut = false;
    {
        std::lock_guard guard(lock_);
        laidOut = needsLayout_;
    }
    const int32_t base = laidOut ? kLayoutShare : 0;
    const int pages = backend->PageCount();
    int images = 0;
    for (int page = 0; page < pages; ++page) {
        if (cancel_) return;
        // Reading the page's content proves it and finds its pictures. A layout LibreOffice
        // made needs no proof: its pages are read only where they may hold pictures to count,
        // so that a folder of text documents loads no fonts before a page is shown.
        const int found = laidOut && !backend->MayDrawImages(page) ? 0 : backend->CountImages(page);
        if (found < 0) return Fail(listener, Reason("page %1 cannot be read", {page + 1}));
        images += found;
        images_ = images;
        pagesReady_ = page + 1;
        if (listener.progress)
            listener.progress(base + static_cast<int32_t>(int64_t{1000000 - base} * (page + 1) / pages));
        if (listener.pageParsed) listener.pageParsed(page + 1);
    }
    if (cancel_) return;
    complete_ = true;
    if (listener.completed) listener.completed();
}

}  // namespace engine
