#include "engine/convert/CQELOfficeUniversalConverter.h"

#include "Externals/ActiveXCtrls/QELResultCodes.h"
#include "engine/ConversionErrors.h"
#include "engine/plumbing/EngineInterfaces.h"
#include "engine/plumbing/EventFiring.h"
#include "engine/office/OfficeProcessPool.h"
#include "engine/convert/ConvertLog.h"
#include "engine/convert/EndedRuns.h"

#include <QtGlobal>

#include <algorithm>

namespace engine {

// The program tells these apart by the codes of the component interface.
static_assert(kConversionEngineMissing == E_CONVERSION_ENGINE_MISSING);
static_assert(kConversionWriteFailed == E_CONVERSION_WRITE_FAILED);
static_assert(kConversionCancelled == E_CONVERSION_CANCELLED);
static_assert(kConversionBadOptions == E_CONVERSION_BAD_OPTIONS);

const vpcom::DispatchTable<IQELOfficeUniversalConverter>& CQELOfficeUniversalConverter::DispatchEntries()
{
    using I = IQELOfficeUniversalConverter;
    static const vpcom::DispatchTable<I> table = {
        PropertyPut<&I::set_OfficeFilesCache>(DISPID_QELUC_OFFICEFILESCACHE, "OfficeFilesCache"),
        PropertyGet<&I::get_OfficeFilesCache>(DISPID_QELUC_OFFICEFILESCACHE, "OfficeFilesCache"),
        PropertyPut<&I::set_TempDirectory>(DISPID_QELUC_TEMPDIRECTORY, "TempDirectory"),
        PropertyGet<&I::get_TempDirectory>(DISPID_QELUC_TEMPDIRECTORY, "TempDirectory"),
        Method<&I::Start>(DISPID_QELUC_START, "Start"),
        Method<&I::Stop>(DISPID_QELUC_STOP, "Stop"),
    };
    return table;
}

CQELOfficeUniversalConverter::CQELOfficeUniversalConverter()
    : points_(this),
      events_(points_.Add(__uuidof(_IQELOfficeUniversalConverterEvents))),
      // As many documents at once as the pool has office processes, and a few for the other
      // engines when it has fewer.
      runner_(std::make_unique<ConversionRunner>(static_cast<ConversionEvents&>(*this), [this](int id) { return Lookup(id); },
                                                 OfficeProcessPool::Shared(),
                                                 std::max(3, OfficeProcessPool::Shared().Size())))
{
    // What a run that crashed left (half-written beside the user's files too) goes at this start,
    // not only once this run writes an output of its own.
    ClearEndedRuns();
}

CQELOfficeUniversalConverter::~CQELOfficeUniversalConverter()
{
    runner_.reset();  // stops and waits: no event follows the object's end
    events_->UnadviseAll();
}

HRESULT CQELOfficeUniversalConverter::set_OfficeFilesCache(IQELOfficeFilesCache* cache)
{
    {
        std::lock_guard guard(lock_);
        cache_ = cache;
    }
    // The program hands the cache over as its window opens: the office processes start now, while
    // the user picks the files, rather than under the first documents.
    if (cache && OfficeProcessPool::WarmAtStart()) OfficeProcessPool::Shared().Warm();
    return S_OK;
}

HRESULT CQELOfficeUniversalConverter::get_OfficeFilesCache(IQELOfficeFilesCache** cache)
{
    if (!cache) return E_POINTER;
    std::lock_guard guard(lock_);
    *cache = ComPtr<IQELOfficeFilesCache>(cache_).Detach();
    return S_OK;
}

HRESULT CQELOfficeUniversalConverter::set_TempDirectory(BSTR folder)
{
    std::lock_guard guard(lock_);
    tempDirectory_ = vpcom::BStrToU16(folder);
    return S_OK;
}

HRESULT CQELOfficeUniversalConverter::get_TempDirectory(BSTR* folder)
{
    if (!folder) return E_POINTER;
    std::lock_guard guard(lock_);
    *folder = SysAllocStringLen(tempDirectory_.data(), static_cast<UINT>(tempDirectory_.size()));
    return S_OK;
}

HRESULT CQELOfficeUniversalConverter::Start(BSTR task)
{
    std::string temp;
    {
        std::lock_guard guard(lock_);
        if (!cache_) return E_UNEXPECTED;
        temp = vpcom::Utf16ToUtf8(tempDirectory_);
    }
    std::string error;
    try {
        if (runner_->Running()) return E_UNEXPECTED;
        if (runner_->Start(vpcom::BStrToUtf8(task), temp, &error)) return S_OK;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
    qCWarning(lcConvert, "The conversion job was refused: %s", ReasonInEnglish(error).c_str());
    return E_INVALIDARG;
}

HRESULT CQELOfficeUniversalConverter::Stop()
{
    runner_->Stop();
    return S_OK;
}

std::shared_ptr<OfficeDocument> CQELOfficeUniversalConverter::Lookup(int id)
{
    ComPtr<IQELOfficeFilesCache> cache;
    {
        std::lock_guard guard(lock_);
        cache = cache_;
    }
    if (!cache) return nullptr;
    ComPtr<IUnknown> file;
    if (FAILED(cache->GetFile(id, file.ReleaseAndGetAddressOf())) || !file) return nullptr;
    ComPtr<IEngineDocument> document;
    if (FAILED(file.As(document)) || !document) return nullptr;
    return document->Document();  // our reference: the cache may drop the file meanwhile
}

void CQELOfficeUniversalConverter::Fire(DISPID id, std::initializer_list<LONG> args)
{
    std::vector<VARIANT> values;
    for (LONG a : args) values.push_back(LongArg(a));
    FireToSinks(*events_, id, std::move(values));
}

void CQELOfficeUniversalConverter::JobProgress(int32_t millionths) { Fire(DISPID_QELUC_ONPROCESS, {millionths}); }
void CQELOfficeUniversalConverter::JobCompleted() { Fire(DISPID_QELUC_ONCOMPLETE, {}); }
void CQELOfficeUniversalConverter::DocumentStarted(int id) { Fire(DISPID_QELUC_ONDESTINATIONFILESTART, {id}); }

void CQELOfficeUniversalConverter::DocumentProgress(int32_t millionths, int id)
{
    Fire(DISPID_QELUC_ONPROCESSFILE, {millionths, id});
}

void CQELOfficeUniversalConverter::DocumentCompleted(int id) { Fire(DISPID_QELUC_ONDESTINATIONFILECOMPLETE, {id}); }

void CQELOfficeUniversalConverter::DocumentFailed(int32_t code, int id, const std::string& reason)
{
    qCWarning(lcConvert, "Document %d was not converted (0x%08X): %s", id, static_cast<unsigned>(code),
              ReasonInEnglish(reason).c_str());
    // The reason goes along in words, its template marked (Reason.h): the program names it to the
    // user in the user's language (a folder it may not write, a full disk), which the code alone
    // cannot.
    vpcom::VariantValue why(std::string_view{reason});
    FireToSinks(*events_, DISPID_QELUC_ONERROR, {LongArg(code), LongArg(id), why.Get()});  // `why` keeps its text
}

}  // namespace engine
