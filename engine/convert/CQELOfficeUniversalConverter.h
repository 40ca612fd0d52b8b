// The universal converter component: Start takes a conversion task or an image extraction job
// and returns at once; the runner converts the documents on its own threads and the events go
// to the sinks of _IQELOfficeUniversalConverterEvents from those threads, one at a time.
#pragma once

#include "Externals/ActiveXCtrls/IQELOfficeUniversalConverter.h"
#include "engine/convert/ConversionRunner.h"
#include "platform/com/ComObject.h"
#include "platform/com/ConnectionPoint.h"
#include "platform/com/DispatchImpl.h"

#include <memory>
#include <mutex>
#include <string>

namespace engine {

class CQELOfficeUniversalConverter
    : public vpcom::ComObject<CQELOfficeUniversalConverter,
                              vpcom::DispatchImpl<CQELOfficeUniversalConverter, IQELOfficeUniversalConverter>,
                              IConnectionPointContainer>,
      private ConversionEvents {
public:
    static const CLSID& ClassId() { return CLSID_CQELOfficeUniversalConverter; }
    static const vpcom::DispatchTable<IQELOfficeUniversalConverter>& DispatchEntries();

    CQELOfficeUniversalConverter();
    ~CQELOfficeUniversalConverter() override;  // stops a running job and waits for it

    // IQELOfficeUniversalConverter
    HRESULT set_OfficeFilesCache(IQELOfficeFilesCache* cache) override;
    HRESULT get_OfficeFilesCache(IQELOfficeFilesCache** cache) override;
    HRESULT set_TempDirectory(BSTR folder) override;
    HRESULT get_TempDirectory(BSTR* folder) override;
    // E_INVALIDARG for a text that is no job, E_UNEXPECTED while a job runs or without a cache.
    HRESULT Start(BSTR task) override;
    HRESULT Stop() override;

    // IConnectionPointContainer
    HRESULT EnumConnectionPoints(IEnumConnectionPoints** out) override { return points_.EnumConnectionPoints(out); }
    HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** point) override
    {
        return points_.FindConnectionPoint(riid, point);
    }

private:
    // ConversionEvents, raised to the sinks.
    void JobProgress(int32_t millionths) override;
    void JobCompleted() override;
    void DocumentStarted(int id) override;
    void DocumentProgress(int32_t millionths, int id) override;
    void DocumentCompleted(int id) override;
    void DocumentFailed(int32_t code, int id, const std::string& reason) override;
    void Fire(DISPID id, std::initializer_list<LONG> args);

    std::shared_ptr<OfficeDocument> Lookup(int id);

    vpcom::ConnectionPoints points_;
    vpcom::ConnectionPoint* events_;
    std::mutex lock_;
    ComPtr<IQELOfficeFilesCache> cache_;
    std::u16string tempDirectory_;
    std::unique_ptr<ConversionRunner> runner_;
};

}  // namespace engine
