// The XML single source component: one document of the files cache, for the viewers and for
// printing. PrintPage's device context is a QPainter* (given through the HANDLE* argument) that
// draws on the printer; its device is the printable area.
//
// A fit test (page -1) checks every page of the open document; one that comes before Open is
// decided by the printer alone (at actual size, a printer with hard margins may cut the page).
#pragma once

#include "Externals/ActiveXCtrls/IQELXMLOfficeSource.h"
#include "engine/plumbing/EngineInterfaces.h"
#include "platform/com/ComObject.h"
#include "platform/com/DispatchImpl.h"

#include <map>
#include <mutex>

namespace engine {

class CQELXMLSingleOfficeSource
    : public vpcom::ComObject<CQELXMLSingleOfficeSource,
                              vpcom::DispatchImpl<CQELXMLSingleOfficeSource, IQELXMLOfficeSource>, IEnginePageSource> {
public:
    static const CLSID& ClassId() { return CLSID_CQELXMLSingleOfficeSource; }
    static const vpcom::DispatchTable<IQELXMLOfficeSource>& DispatchEntries();

    // IQELXMLOfficeSource
    HRESULT set_OfficeFilesCache(IQELOfficeFilesCache* cache) override;
    HRESULT Open(BSTR xml) override;
    HRESULT Close() override;
    HRESULT GetPageCount(LONG* count) override;
    HRESULT set_Watermark(BSTR xml) override;
    HRESULT PrintPage(LONG page, HANDLE* deviceContext, BSTR settings) override;

    // IEnginePageSource
    std::shared_ptr<OfficeDocument> Document() override;
    std::string WatermarkXml() override;
    int Subscribe(std::function<void()> changed) override;
    void Unsubscribe(int token) override;

private:
    void NotifyChanged();

    std::mutex lock_;
    ComPtr<IQELOfficeFilesCache> cache_;
    ComPtr<IUnknown> file_;  // keeps the cached office file while open
    std::shared_ptr<OfficeDocument> document_;
    std::string watermark_;
    std::map<int, std::function<void()>> subscribers_;
    int nextToken_ = 1;
};

}  // namespace engine
