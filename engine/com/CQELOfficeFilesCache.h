// The files cache component: opened office files kept under their document ids, shared by the
// converter, the XML sources and the application from any thread.
#pragma once

#include "Externals/ActiveXCtrls/IQELOfficeFilesCache.h"
#include "platform/com/ComObject.h"
#include "platform/com/DispatchImpl.h"

#include <map>
#include <mutex>

namespace engine {

class CQELOfficeFilesCache
    : public vpcom::ComObject<CQELOfficeFilesCache, vpcom::DispatchImpl<CQELOfficeFilesCache, IQELOfficeFilesCache>> {
public:
    static const CLSID& ClassId() { return CLSID_CQELOfficeFilesCache; }
    static const vpcom::DispatchTable<IQELOfficeFilesCache>& DispatchEntries();

    HRESULT AddFile(LONG id, IUnknown* file) override;
    // E_INVALIDARG and a null object for an id the cache does not hold.
    HRESULT GetFile(LONG id, IUnknown** file) override;
    // S_FALSE when the id was not there.
    HRESULT RemoveFile(LONG id) override;
    HRESULT RemoveAll() override;

private:
    std::mutex lock_;
    std::map<LONG, ComPtr<IUnknown>> files_;
};

}  // namespace engine
