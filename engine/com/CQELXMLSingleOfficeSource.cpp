/*
 * Ties one cached document to the viewers and to the print path. Open reads an id from the request
 * XML, takes the file from the cache and keeps both the file and its document, which readers then
 * get through Document. Changes to the document or the watermark end in NotifyChanged, which calls
 * the subscribers. The cache must be set before Open, and lock_ is not held while the cache or the
 * subscribers are called.
 */
#include "engine/com/CQELXMLSingleOfficeSource.h"

#include "engine/OfficeDocument.h"
#include "engine/PagePrinter.h"
#include "engine/com/SourceRequest.h"

#include <QPainter>

namespace engine {

const vpcom::DispatchTable<IQELXMLOfficeSource>& CQELXMLSingleOfficeSource::DispatchEntries()
{
    using I = IQELXMLOfficeSource;
    static const vpcom::DispatchTable<I> table = {
        Method<&I::Open>(DISPID_QELXS_OPEN, "Open"),
        Method<&I::Close>(DISPID_QELXS_CLOSE, "Close"),
        Method<&I::GetPageCount>(DISPID_QELXS_GETPAGECOUNT, "GetPageCount"),
        PropertyPut<&I::set_Watermark>(DISPID_QELXS_WATERMARK, "Watermark"),
    };
    return table;
}

HRESULT CQELXMLSingleOfficeSource::set_OfficeFilesCache(IQELOfficeFilesCache* cache)
{
    std::lock_guard guard(lock_);
    cache_ = cache;
    return S_OK;
}

HRESULT CQELXMLSingleOfficeSource::Open(BSTR xml)
{
    try {
        const std::optional<LONG> request = SourceIdOfRequest(QString::fromStdU16String(vpcom::BStrToU16(xml)).toStdString());
        if (!request) return E_INVALIDARG;
        const LONG id = *request;
        ComPtr<IQELOfficeFilesCache> cache;
        {
            std::lock_guard guard(lock_);
            cache = cache_;
        }
        if (!cache) return E_UNEXPECTED;
        ComPtr<IUnknown> file;
        // CQELOfficeFilesCache answers E_INVALIDARG for an id it does not hold, which becomes
        // E_DOCUMENT_FAILED here. Nothing has been changed yet, so an Open that fails here leaves
        // the earlier document in place.
        if (cache->GetFile(id, file.ReleaseAndGetAddressOf()) != S_OK || !file) return E_DOCUMENT_FAILED;
        ComPtr<IEngineDocument> engineDocument;
        if (FAILED(file.As(engineDocument)) || !engineDocument) return E_NOINTERFACE;
        {
            std::lock_guard guard(lock_);
            file_ = file;
            document_ = engineDocument->Document();
        }
        // Must come after the block above: it takes lock_ itself, and the mutex is not recursive.
        NotifyChanged();
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

HRESULT CQELXMLSingleOfficeSource::Close()
{
    // Declared outside the block, so this reference is released after the lock is gone and the
    // subscribers have been told.
    ComPtr<IUnknown> file;
    {
        std::lock_guard guard(lock_);
        file = std::move(file_);
        document_.reset();
    }
    NotifyChanged();
    return S_OK;
}

HRESULT CQELXMLSingleOfficeSource::GetPageCount(LONG* count)
{
    if (!count) return E_POINTER;
    const auto doc = Document();
    *count = doc ? doc->PagesReady() : 0;
    return S_OK;
}

HRESULT CQELXMLSingleOfficeSource::set_Watermark(BSTR xml)
{
    {
        std::lock_guard guard(lock_);
        watermark_ = vpcom::BStrToUtf8(xml);
    }
    NotifyChanged();
    return S_OK;
}

HRESULT CQELXMLSingleOfficeSource::PrintPage(LONG page, HANDLE* deviceContext, BSTR settingsXml)
{
    if (!deviceContext || !*deviceContext) return E_POINTER;
    try {
        QPainter& painter = *static_cast<QPainter*>(*deviceContext);
        const PrintSettings settings = ParsePrintSettings(vpcom::BStrToUtf8(settingsXml));
        const auto doc = Document();
        auto answer = [](PrintResult r) {
            return r == PrintResult::Printed ? S_OK : r == PrintResult::OutOfArea ? E_PRINT_OUT_OF_AREA : E_FAIL;
        };
        const auto backend = doc ? doc->Backend() : nullptr;
        if (page == -1) {
            if (!backend || doc->PagesReady() == 0) return answer(TestPrintFit(painter, nullptr, settings.mode));
            // Every page must fit: one that does not would end the job half-way.
            for (int n = 0; n < doc->PagesReady(); ++n) {
                // The first page that fails decides the answer: with 3 pages ready and page 1 out
                // of the printable area, page 2 is not measured and the caller gets
                // E_PRINT_OUT_OF_AREA.
                const PageSize size = backend->PageSizeAt(n);
                const QSizeF points(size.width, size.height);
                const PrintResult fit = TestPrintFit(painter, &points, settings.mode);
                if (fit != PrintResult::Printed) return answer(fit);
            }
            return S_OK;
        }
        if (!backend) return E_UNEXPECTED;
        // Page numbers start at 0: with 3 pages ready, 0 to 2 are valid and 3 gives E_INVALIDARG.
        if (page < 0 || page >= doc->PagesReady()) return E_INVALIDARG;
        return answer(PrintDocumentPage(painter, *backend, page, settings));
    } catch (...) {
        return E_FAIL;
    }
}

std::shared_ptr<OfficeDocument> CQELXMLSingleOfficeSource::Document()
{
    std::lock_guard guard(lock_);
    return document_;
}

std::string CQELXMLSingleOfficeSource::WatermarkXml()
{
    std::lock_guard guard(lock_);
    return watermark_;
}

int CQELXMLSingleOfficeSource::Subscribe(std::function<void()> changed)
{
    std::lock_guard guard(lock_);
    // Tokens count up from 1 and are not reused, so a late Unsubscribe cannot remove someone
    // else's callback.
    subscribers_[nextToken_] = std::move(changed);
    return nextToken_++;
}

void CQELXMLSingleOfficeSource::Unsubscribe(int token)
{
    std::lock_guard guard(lock_);
    subscribers_.erase(token);
}

void CQELXMLSingleOfficeSource::NotifyChanged()
{
    // The callbacks run from a copy without the lock, so they may call Document, Subscribe or
    // Unsubscribe. One that is unsubscribed during the round may still be called from the copy.
    std::map<int, std::function<void()>> subscribers;
    {
        std::lock_guard guard(lock_);
        subscribers = subscribers_;
    }
    for (auto& [token, changed] : subscribers)
        if (changed) changed();
}

}  // namespace engine
