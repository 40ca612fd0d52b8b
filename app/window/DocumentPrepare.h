// TDocumentPrepare: the preparation thread of one document. It waits for one of the three
// places of the process (three documents parse at once at most), starts parsing in the
// document's office file, waits for the end and posts the outcome to the main window:
// WM_DOC_PARSED (id, page count - 1) or WM_DOC_PREPAREERROR (id, error code). A document that
// is cancelled ends the thread quietly and posts nothing.
#pragma once

#include "Externals/ActiveXCtrls/IQELOfficeFile.h"
#include "platform/com/ComPtr.h"
#include "platform/vcl/Thread.h"
#include "platform/win/WinTypes.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

class TDocumentInfo;

// The places of the process: at most Limit documents prepare at once.
class TPrepareGate {
public:
    explicit TPrepareGate(int limit) : limit_(limit) {}
    // Waits for a place; false when stop became true first.
    bool Enter(const std::function<bool()>& stop);
    void Leave();
    // Waiters look at their stop condition now (one of them was cancelled).
    void Wake();
    int Busy() const;

private:
    mutable std::mutex lock_;
    std::condition_variable freed_;
    int limit_;
    int busy_ = 0;
};

// A thread of the class library: the office file posts its parse events to the thread that
// parses, and that thread handles them.
class TDocumentPrepare : public TThread {
public:
    static constexpr int kConcurrent = 3;
    // The gate every preparation shares.
    static TPrepareGate& Gate();

    // Starts at once; holds the document and its office file until it ends.
    TDocumentPrepare(TDocumentInfo& document, IQELOfficeFile* file, HWND window);
    // Cancels and waits for the thread.
    ~TDocumentPrepare() override;
    TDocumentPrepare(const TDocumentPrepare&) = delete;
    TDocumentPrepare& operator=(const TDocumentPrepare&) = delete;

    void Cancel()
    {
        Terminate();
        Gate().Wake();
    }
    bool Finished() const { return finished_; }
    int32_t DocumentId() const { return id_; }

    // How often the thread looks at the parse (milliseconds).
    static constexpr int kPollMs = 10;

protected:
    void Execute() override;

private:
    bool Stopping() const;

    TDocumentInfo* document_;
    ComPtr<IQELOfficeFile> file_;
    HWND window_;
    int32_t id_;
    std::atomic<bool> finished_{false};
};
