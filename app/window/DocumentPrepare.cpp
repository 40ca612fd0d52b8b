/*
 * Runs the parse of one document on its own thread, behind a gate that limits how many run
 * together. Execute takes a place, polls the office file until it completes, fails or is
 * cancelled, records the outcome in the document, posts it and gives the place back. The
 * document's state flags carry cancellation in and the result out. The destructor cancels and
 * joins the thread before it lets go of what the thread uses.
 */
#include "app/window/DocumentPrepare.h"

#include "app/model/AppMessages.h"
#include "app/model/DocumentInfo.h"
#include "platform/com/BString.h"
#include "platform/com/VariantValue.h"
#include "platform/win/Messages.h"

#include <chrono>
#include <thread>

// Each true result must be matched by one Leave; after false no place is held. The stop function
// runs with lock_ held, so it must not call Enter, Leave or Busy on this gate.
bool TPrepareGate::Enter(const std::function<bool()>& stop)
{
    std::unique_lock guard(lock_);
    // A folder of documents leaves hundreds of threads waiting here: they sleep until a place
    // frees or a waiter is cancelled (Wake), and only look at their flag now and then besides.
    while (busy_ >= limit_) {
        if (stop()) return false;
        // Wake notifies without taking lock_, so its signal can fall between the stop test and
        // this wait; the time limit bounds the delay that would cause.
        freed_.wait_for(guard, std::chrono::milliseconds(250));
    }
    if (stop()) return false;
    ++busy_;
    return true;
}

void TPrepareGate::Leave()
{
    {
        std::lock_guard guard(lock_);
        --busy_;
    }
    // Every waiter looks: the one woken alone may be a cancelled one, which takes no place.
    freed_.notify_all();
}

void TPrepareGate::Wake() { freed_.notify_all(); }

int TPrepareGate::Busy() const
{
    std::lock_guard guard(lock_);
    return busy_;
}

TPrepareGate& TDocumentPrepare::Gate()
{
    static TPrepareGate gate(kConcurrent);
    return gate;
}

TDocumentPrepare::TDocumentPrepare(TDocumentInfo& document, IQELOfficeFile* file, HWND window)
    : document_(&document), file_(file), window_(window), id_(document.Id)
{
    document_->AddRef();
    document_->IncludeState(dsPreparing);
    SetName("TDocumentPrepare");
    // Started last, because Execute relies on the members, the reference and the state set above.
    Resume();
}

TDocumentPrepare::~TDocumentPrepare()
{
    Cancel();
    // Execute uses file_ and document_ until it returns, so neither may be released before this
    // wait ends.
    WaitFor();
    file_.Reset();
    document_->Release();
}

bool TDocumentPrepare::Stopping() const { return Terminated() || document_->HasState(dsCancel); }

void TDocumentPrepare::Execute()
{
    // This exit holds no place, so it must not reach the Leave at the end.
    if (!file_ || !Gate().Enter([this] { return Stopping(); })) {
        finished_ = true;
        return;
    }
    file_->set_Width(200);
    file_->set_Height(400);
    file_->set_ResizeMode(1);
    LONG error = 0;
    bool complete = false;
    std::string reason;
    // When the start fails, polling is skipped and the error is posted with an empty reason.
    if (FAILED(file_->StartParse())) {
        error = -1;
    } else {
        const vpcom::BString lastError("LastError");
        while (!Stopping()) {
            VARIANT_BOOL done = VARIANT_FALSE;
            file_->get_IsParseFileComplete(&done);
            if (done == VARIANT_TRUE) {
                complete = true;
                break;
            }
            // A failed parse never completes; the file tells why.
            vpcom::VariantValue why;
            if (file_->GetAdditionalParam(lastError.Get(), why.Out()) == S_OK && why.Type() == VT_BSTR &&
                !vpcom::BStrToUtf8(why.Get().bstrVal).empty()) {
                reason = vpcom::BStrToUtf8(why.Get().bstrVal);
                error = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
        }
        if (Stopping()) file_->StopParse();
    }
    // Asked again because a cancel may arrive after the parse has completed; the outcome is then
    // neither recorded nor posted.
    if (!Stopping()) {
        if (complete) {
            LONG pages = 0;
            file_->GetPageCount(&pages);
            vpcom::VariantValue images;
            const vpcom::BString name("ImagesCount");
            if (file_->GetAdditionalParam(name.Get(), images.Out()) == S_OK && images.Type() == VT_I4)
                document_->ImageCount = images.Get().lVal;
            document_->ExcludeState(dsPreparing);
            document_->IncludeState(dsParsed);
            document_->Progress = 1000000;
            // The document is updated before the message goes out, so its receiver finds the new
            // state. Twelve pages are posted as 11.
            PostMessage(window_, WM_DOC_PARSED, static_cast<WPARAM>(id_), pages - 1);
        } else {
            document_->Progress = error;
            document_->PrepareErrorText = reason;
            document_->ExcludeState(dsPreparing);
            document_->IncludeState(dsError);
            document_->IncludeState(dsPrepareError);
            PostMessage(window_, WM_DOC_PREPAREERROR, static_cast<WPARAM>(id_), error);
        }
    }
    Gate().Leave();
    finished_ = true;
}
