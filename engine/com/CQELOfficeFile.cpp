/*
 * Wraps one OfficeDocument as a COM object: calls are converted and passed to the document, and
 * its parse callbacks are turned into events for the connected sinks. A callback posts to the
 * queue made in StartParse; when the queue runs the post, the sinks are read from the shared
 * channel and called. Queued events hold the channel and not the object, so they can outlive it. A
 * document must be open before StartParse is called.
 */
#include "engine/com/CQELOfficeFile.h"

#include "engine/OfficeDocument.h"
#include "engine/com/BookleafImporter.h"
#include "engine/plumbing/EventFiring.h"
#include "engine/plumbing/ThreadEventQueue.h"

namespace engine {
namespace {

// Posts an event to the thread of `queue`; it is dropped when the object is gone by then.
void PostEvent(const std::shared_ptr<ThreadEventQueue>& queue, const std::shared_ptr<CQELOfficeFile::EventChannel>& channel,
               DISPID id, std::vector<LONG> args, bool withCancelFlag = false)
{
    queue->Post([channel, id, args = std::move(args), withCancelFlag] {
        std::vector<ComPtr<IUnknown>> sinks;
        {
            // The lock covers just the copying of the sinks. A sink may release the last reference
            // to the object while it handles the event, and the destructor takes this same lock,
            // so holding it during the call would deadlock.
            std::lock_guard guard(channel->lock);
            if (!channel->point) return;
            sinks = channel->point->Sinks();
        }
        std::vector<VARIANT> values;
        for (LONG a : args) values.push_back(LongArg(a));
        SHORT cancel = 0;  // the sink may set it; parsing is stopped through StopParse instead
        if (withCancelFlag) {
            VARIANT flag;
            VariantInit(&flag);
            flag.vt = VT_BYREF | VT_I2;
            // The variant points at the local cancel, which stays valid because FireToSinks
            // returns before this function ends.
            flag.byref = &cancel;
            values.push_back(flag);
        }
        FireToSinks(sinks, id, values);
    });
}

}  // namespace

const vpcom::DispatchTable<IQELOfficeFile>& CQELOfficeFile::DispatchEntries()
{
    using I = IQELOfficeFile;
    static const vpcom::DispatchTable<I> table = {
        PropertyPut<&I::set_TempDirectory>(DISPID_QELOF_TEMPDIRECTORY, "TempDirectory"),
        PropertyGet<&I::get_TempDirectory>(DISPID_QELOF_TEMPDIRECTORY, "TempDirectory"),
        Method<&I::OpenFile>(DISPID_QELOF_OPENFILE, "OpenFile"),
        PropertyPut<&I::set_Password>(DISPID_QELOF_PASSWORD, "Password"),
        PropertyGet<&I::get_Permissions>(DISPID_QELOF_PERMISSIONS, "Permissions"),
        PropertyPut<&I::set_Width>(DISPID_QELOF_WIDTH, "Width"),
        PropertyPut<&I::set_Height>(DISPID_QELOF_HEIGHT, "Height"),
        PropertyPut<&I::set_ResizeMode>(DISPID_QELOF_RESIZEMODE, "ResizeMode"),
        Method<&I::StartParse>(DISPID_QELOF_STARTPARSE, "StartParse"),
        Method<&I::StopParse>(DISPID_QELOF_STOPPARSE, "StopParse"),
        Method<&I::GetPageCount>(DISPID_QELOF_GETPAGECOUNT, "GetPageCount"),
        PropertyGet<&I::get_IsParseFileComplete>(DISPID_QELOF_ISPARSEFILECOMPLETE, "IsParseFileComplete"),
        Method<&I::GetAdditionalParam>(DISPID_QELOF_GETADDITIONALPARAM, "GetAdditionalParam"),
    };
    return table;
}

CQELOfficeFile::CQELOfficeFile()
    : document_(std::make_shared<OfficeDocument>()), points_(this), channel_(std::make_shared<EventChannel>())
{
    channel_->point = points_.Add(__uuidof(_IQELOfficeFileEvents));
    RegisterBookleafImporter();
}

CQELOfficeFile::~CQELOfficeFile()
{
    {
        // The order matters: clearing the pointer first turns events still in the queue, and those
        // posted while parsing stops, into no-ops. Otherwise they would reach into points_, which
        // is destroyed with the object.
        std::lock_guard guard(channel_->lock);
        channel_->point = nullptr;
    }
    document_->StopParse();
    if (auto* point = points_.Find(__uuidof(_IQELOfficeFileEvents))) point->UnadviseAll();
}

HRESULT CQELOfficeFile::set_TempDirectory(BSTR folder)
{
    document_->SetTempDirectory(vpcom::BStrToUtf8(folder));
    return S_OK;
}

HRESULT CQELOfficeFile::get_TempDirectory(BSTR* folder)
{
    if (!folder) return E_POINTER;
    *folder = vpcom::AllocBStr(document_->TempDirectory());
    return S_OK;
}

HRESULT CQELOfficeFile::OpenFile(BSTR path, LONG)
{
    // Exceptions must not cross the COM boundary, so anything thrown becomes a result code. The
    // second argument is ignored.
    try {
        return static_cast<HRESULT>(document_->Open(vpcom::BStrToUtf8(path)));
    } catch (...) {
        return E_DOCUMENT_FAILED;
    }
}

HRESULT CQELOfficeFile::set_Password(BSTR password)
{
    document_->SetPassword(vpcom::BStrToUtf8(password));
    return S_OK;
}

HRESULT CQELOfficeFile::get_Permissions(LONG* flags)
{
    if (!flags) return E_POINTER;
    *flags = static_cast<LONG>(document_->Permissions());
    return S_OK;
}

HRESULT CQELOfficeFile::set_Width(LONG width)
{
    std::lock_guard guard(lock_);
    width_ = width;
    return S_OK;
}

HRESULT CQELOfficeFile::set_Height(LONG height)
{
    std::lock_guard guard(lock_);
    height_ = height;
    return S_OK;
}

HRESULT CQELOfficeFile::set_ResizeMode(LONG mode)
{
    std::lock_guard guard(lock_);
    resizeMode_ = mode;
    return S_OK;
}

HRESULT CQELOfficeFile::StartParse()
{
    try {
        if (!document_->IsOpen()) return E_DOCUMENT_FAILED;
        auto queue = std::make_shared<ThreadEventQueue>();  // events go to this thread
        // The callbacks capture this copy of the channel instead of the object, so they may run
        // after the object is gone.
        auto channel = channel_;
        OfficeDocument::Listener listener;
        listener.pageParsed = [queue, channel](int page) {
            PostEvent(queue, channel, DISPID_QELOF_ONPROGRESSPARSEPAGE, {page});
            PostEvent(queue, channel, DISPID_QELOF_ONCOMPLETEPARSEPAGE, {});
        };
        // The listener is handed to the document, so a strong pointer here could make the document
        // own itself and never be freed.
        std::weak_ptr<OfficeDocument> weak = document_;
        listener.progress = [queue, channel, weak](int32_t progress) {
            // The page count is read when progress is reported, not when the event is delivered.
            // With 3 pages ready and progress 500000 the sink gets 3, 500000 and the cancel flag;
            // a document already gone gives 0 pages.
            const auto doc = weak.lock();
            PostEvent(queue, channel, DISPID_QELOF_ONPROGRESSPARSEFILE, {doc ? doc->PagesReady() : 0, progress}, true);
        };
        listener.completed = [queue, channel] { PostEvent(queue, channel, DISPID_QELOF_ONCOMPLETEPARSEFILE, {}); };
        listener.failed = [queue, channel](int32_t code, const std::string&) {
            PostEvent(queue, channel, DISPID_QELOF_ONERROR, {code});
        };
        {
            std::lock_guard guard(lock_);
            queue_ = queue;
        }
        return document_->StartParse(std::move(listener)) ? S_OK : E_FAIL;
    } catch (...) {
        return E_FAIL;
    }
}

HRESULT CQELOfficeFile::StopParse()
{
    document_->StopParse();
    return S_OK;
}

HRESULT CQELOfficeFile::GetPageCount(LONG* count)
{
    if (!count) return E_POINTER;
    *count = document_->PagesReady();
    return S_OK;
}

HRESULT CQELOfficeFile::get_IsParseFileComplete(VARIANT_BOOL* complete)
{
    if (!complete) return E_POINTER;
    *complete = document_->ParseComplete() ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT CQELOfficeFile::GetAdditionalParam(BSTR name, VARIANT* value)
{
    if (!value) return E_POINTER;
    // Names are matched exactly, case included. The value is made empty first, without freeing
    // what it held, so an unknown name gives E_INVALIDARG and an empty variant.
    VariantInit(value);
    const std::string key = vpcom::BStrToUtf8(name);
    if (key == "ImagesCount") {
        value->vt = VT_I4;
        value->lVal = document_->ImagesCount();
        return S_OK;
    }
    if (key == "LastError") {  // why the document failed, for logs and messages
        value->vt = VT_BSTR;
        // The caller owns this string and frees it, for instance with VariantClear.
        value->bstrVal = vpcom::AllocBStr(document_->LastError());
        return S_OK;
    }
    if (key == "FileFormat") {
        value->vt = VT_I4;
        value->lVal = document_->Format();
        return S_OK;
    }
    return E_INVALIDARG;
}

}  // namespace engine
