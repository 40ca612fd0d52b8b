// Test doubles of the three conversion components that the main window creates at start:
// format checker, files cache and universal converter, in one in-process server. They do no
// work: the converter's job runs until Stop, which reports its end. The converter offers its
// events connection point unless VP_FAKE_REFUSE_EVENTS is set (then it has none, and connecting a
// sink fails).
#include "Externals/ActiveXCtrls/IQELOfficeFilesCache.h"
#include "Externals/ActiveXCtrls/IQELOfficeFormatChecker.h"
#include "Externals/ActiveXCtrls/IQELOfficeUniversalConverter.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/ConnectionPoint.h"
#include "platform/com/DispatchImpl.h"
#include "platform/com/Runtime.h"

#include <atomic>
#include <cstdlib>

namespace {

class CFakeFormatChecker
    : public vpcom::ComObject<CFakeFormatChecker, vpcom::DispatchImpl<CFakeFormatChecker, IQELOfficeFormatChecker>> {
public:
    static const CLSID& ClassId() { return CLSID_CQELOfficeFormatChecker; }
    static const vpcom::DispatchTable<IQELOfficeFormatChecker>& DispatchEntries()
    {
        static const vpcom::DispatchTable<IQELOfficeFormatChecker> table;
        return table;
    }
    HRESULT GetFileFormat(BSTR, LONG* format) override
    {
        if (format) *format = 0;
        return E_FAIL;
    }
};

class CFakeFilesCache
    : public vpcom::ComObject<CFakeFilesCache, vpcom::DispatchImpl<CFakeFilesCache, IQELOfficeFilesCache>> {
public:
    static const CLSID& ClassId() { return CLSID_CQELOfficeFilesCache; }
    static const vpcom::DispatchTable<IQELOfficeFilesCache>& DispatchEntries()
    {
        static const vpcom::DispatchTable<IQELOfficeFilesCache> table;
        return table;
    }
    HRESULT AddFile(LONG, IUnknown*) override { return S_OK; }
    HRESULT GetFile(LONG, IUnknown** file) override
    {
        if (file) *file = nullptr;
        return E_FAIL;
    }
    HRESULT RemoveFile(LONG) override { return S_OK; }
    HRESULT RemoveAll() override { return S_OK; }
};

class CFakeConverter
    : public vpcom::ComObject<CFakeConverter, vpcom::DispatchImpl<CFakeConverter, IQELOfficeUniversalConverter>,
                              IConnectionPointContainer> {
public:
    static const CLSID& ClassId() { return CLSID_CQELOfficeUniversalConverter; }
    static const vpcom::DispatchTable<IQELOfficeUniversalConverter>& DispatchEntries()
    {
        static const vpcom::DispatchTable<IQELOfficeUniversalConverter> table;
        return table;
    }

    CFakeConverter() : points_(this)
    {
        if (!std::getenv("VP_FAKE_REFUSE_EVENTS")) events_ = points_.Add(__uuidof(_IQELOfficeUniversalConverterEvents));
    }
    ~CFakeConverter() override
    {
        if (events_) events_->UnadviseAll();
    }

    HRESULT set_OfficeFilesCache(IQELOfficeFilesCache*) override { return S_OK; }
    HRESULT get_OfficeFilesCache(IQELOfficeFilesCache** cache) override
    {
        if (cache) *cache = nullptr;
        return S_OK;
    }
    HRESULT set_TempDirectory(BSTR) override { return S_OK; }
    HRESULT get_TempDirectory(BSTR* folder) override
    {
        if (folder) *folder = nullptr;
        return S_OK;
    }
    // A job that runs until it is stopped; its end is reported as the real converter does.
    HRESULT Start(BSTR) override
    {
        if (running_.exchange(true)) return E_UNEXPECTED;
        return S_OK;
    }
    HRESULT Stop() override
    {
        DISPPARAMS none{nullptr, nullptr, 0, 0};
        if (running_.exchange(false) && events_) events_->Fire(DISPID_QELUC_ONCOMPLETE, &none);
        return S_OK;
    }

    HRESULT EnumConnectionPoints(IEnumConnectionPoints** out) override { return points_.EnumConnectionPoints(out); }
    HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** point) override
    {
        return points_.FindConnectionPoint(riid, point);
    }

private:
    vpcom::ConnectionPoints points_;
    vpcom::ConnectionPoint* events_ = nullptr;
    std::atomic<bool> running_{false};
};

}  // namespace

VP_COM_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object)
{
    return vpcom::GetClassObject<CFakeFormatChecker, CFakeFilesCache, CFakeConverter>(clsid, riid, object);
}
VP_COM_EXPORT HRESULT DllCanUnloadNow() { return vpcom::CanUnloadModule(); }
