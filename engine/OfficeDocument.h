// One opened document, as the office file component serves it: recognised by content, opened
// (with a password where it needs one), then parsed page by page on a thread of its own. Word
// processing and presentation formats are first laid out into a PDF by LibreOffice in the
// document's temporary folder, Mobi books turned into ePub by calibre's ebook-convert there.
// Every member is safe from any thread.
#pragma once

#include "engine/backends/DocumentBackend.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace engine {

class OfficeProcessPool;

// Result codes shared with the component interfaces.
constexpr int32_t kDocumentFailed = static_cast<int32_t>(0x80040303u);
constexpr int32_t kPasswordRequired = static_cast<int32_t>(0x80040305u);

class OfficeDocument {
public:
    // Called on the parsing thread.
    struct Listener {
        std::function<void(int pagesReady)> pageParsed;
        std::function<void(int32_t progress)> progress;  // millionths of the whole parse
        std::function<void()> completed;
        std::function<void(int32_t code, const std::string& message)> failed;
    };

    // `pool` lays out office formats; null uses the process-wide pool.
    explicit OfficeDocument(OfficeProcessPool* pool = nullptr);
    ~OfficeDocument();  // stops parsing and removes the document's temporary files
    OfficeDocument(const OfficeDocument&) = delete;
    OfficeDocument& operator=(const OfficeDocument&) = delete;

    void SetTempDirectory(const std::string& folder);
    std::string TempDirectory() const;
    // Kept in memory only, for the next Open.
    void SetPassword(const std::string& password);
    // For engines that read the file again (the converter); kept in memory only.
    std::string Password() const;

    // 0 when opened, kPasswordRequired when a password is needed (or the one given is wrong),
    // kDocumentFailed otherwise (LastError says why). Stops a parse that runs. A protected
    // office document is laid out here, with its password, so that the answer is known at once.
    int32_t Open(const std::string& path);
    bool IsOpen() const;
    int Format() const;
    std::string Path() const;
    uint32_t Permissions() const;

    // false when the document is not open or a parse already ran.
    bool StartParse(Listener listener);
    // Stops the parse and waits for its thread (promptly: an office layout is abandoned).
    void StopParse();
    bool ParseStarted() const { return parsing_.load(); }
    int PagesReady() const { return pagesReady_.load(); }
    bool ParseComplete() const { return complete_.load(); }
    bool ParseFailed() const { return failed_.load(); }
    int ImagesCount() const { return images_.load(); }
    std::string LastError() const;

    // The laid-out document for drawing; null until the parse has opened it. Pages below
    // PagesReady() are ready.
    std::shared_ptr<DocumentBackend> Backend() const;

    // The file our engines read for this document once it is opened (or laid out): the
    // document itself, a copy of an ePub book with its fonts made plain, the ePub made from a
    // Mobi book, or the PDF LibreOffice laid an office document out into; with its format.
    struct Readable {
        std::string path;
        int format = 0;
    };
    Readable ReadableFile() const;

private:
    void Parse(Listener listener);
    // `status` tells a missing or wrong password from other failures.
    std::shared_ptr<DocumentBackend> OpenLayout(const std::string& path, int format, const std::string& password,
                                                std::string* error, int32_t* status);
    std::string MakeWorkFolder(std::string* error);
    // Removes the work folder of a document that was not laid out: nothing in it is read.
    void DropWorkFolder();
    // A new name in the work folder: files a backend still reads are never written over.
    std::string NewWorkFile(const std::string& name, std::string* error);
    std::string PlainFontsCopy(const std::string& path, std::string* error);
    std::string BookFromMobi(const std::string& path, std::string* error);
    void Fail(const Listener& listener, const std::string& message, int32_t code = kDocumentFailed);

    OfficeProcessPool* pool_;
    mutable std::mutex lock_;
    std::string tempDirectory_;
    std::string password_;
    std::string path_;
    struct WorkRoot;
    std::shared_ptr<WorkRoot> workRoot_;  // the folder workFolder_ lies in
    std::string workFolder_;              // our own files, removed with the document
    int workFiles_ = 0;
    Readable readable_;
    std::string lastError_;
    int format_ = 0;
    bool open_ = false;
    bool needsLayout_ = false;  // LibreOffice lays it out while parsing
    uint32_t permissions_ = kAllPermissions;
    std::shared_ptr<DocumentBackend> backend_;

    std::thread parser_;
    std::atomic<bool> cancel_{false};
    std::atomic<bool> parsing_{false};
    std::atomic<int> pagesReady_{0};
    std::atomic<bool> complete_{false};
    std::atomic<bool> failed_{false};
    std::atomic<int> images_{0};
};

}  // namespace engine
