// A test double of the universal converter: an in-process server registered under the
// converter's class identifier. Start takes a task, picks its document ids and raises the
// events of a job from its own threads, one worker per document:
//   40(id), 150 x 60(sequence, id), 50(id) per document, 10(sequence) now and then, 30 at the end.
// Every event carries a process-wide sequence number where it has a progress value, so that
// the receiving side can check the order it got them in.
#include "Externals/ActiveXCtrls/IQELOfficeUniversalConverter.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/ConnectionPoint.h"
#include "platform/com/DispatchImpl.h"
#include "platform/com/Runtime.h"
#include "platform/com/ServerRegistration.h"

#include <atomic>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kProgressPerDocument = 150;

class CFakeConverter
    : public vpcom::ComObject<CFakeConverter, vpcom::DispatchImpl<CFakeConverter, IQELOfficeUniversalConverter>,
                              IConnectionPointContainer> {
public:
    static const CLSID& ClassId() { return CLSID_CQELOfficeUniversalConverter; }
    static const vpcom::DispatchTable<IQELOfficeUniversalConverter>& DispatchEntries() {
        static const vpcom::DispatchTable<IQELOfficeUniversalConverter> table = {
            Method<&IQELOfficeUniversalConverter::Start>(DISPID_QELUC_START, "Start"),
            Method<&IQELOfficeUniversalConverter::Stop>(DISPID_QELUC_STOP, "Stop"),
        };
        return table;
    }

    CFakeConverter() : points_(this) { events_ = points_.Add(__uuidof(_IQELOfficeUniversalConverterEvents)); }
    ~CFakeConverter() override {
        stop_ = true;
        if (job_.joinable()) job_.join();
        events_->UnadviseAll();
    }

    HRESULT set_OfficeFilesCache(IQELOfficeFilesCache* cache) override {
        cache_ = cache;
        return S_OK;
    }
    HRESULT get_OfficeFilesCache(IQELOfficeFilesCache** cache) override {
        if (!cache) return E_POINTER;
        *cache = cache_.Get();
        if (*cache) (*cache)->AddRef();
        return S_OK;
    }
    HRESULT set_TempDirectory(BSTR folder) override {
        temp_ = vpcom::BStrToUtf8(folder);
        return S_OK;
    }
    HRESULT get_TempDirectory(BSTR* folder) override {
        if (!folder) return E_POINTER;
        *folder = vpcom::AllocBStr(temp_);
        return S_OK;
    }
    HRESULT Start(BSTR task) override {
        if (running_) return E_FAIL;
        std::vector<LONG> ids;
        const std::string text = vpcom::BStrToUtf8(task);
        static const std::regex idPattern("<Source [^>]*id=\"([0-9]+)\"");
        for (std::sregex_iterator it(text.begin(), text.end(), idPattern), end; it != end; ++it)
            ids.push_back(std::stol((*it)[1]));
        if (ids.empty()) return E_INVALIDARG;
        if (job_.joinable()) job_.join();
        running_ = true;
        stop_ = false;
        job_ = std::thread([this, ids] { RunJob(ids); });
        return S_OK;
    }
    HRESULT Stop() override {
        stop_ = true;
        return S_OK;
    }

    HRESULT EnumConnectionPoints(IEnumConnectionPoints** out) override { return points_.EnumConnectionPoints(out); }
    HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** point) override {
        return points_.FindConnectionPoint(riid, point);
    }

private:
    // Raises one event; the lock keeps the sequence numbers in the order the events go out.
    void Raise(DISPID id, std::vector<LONG> argsInOrder, bool numbered = false) {
        std::lock_guard<std::mutex> guard(fireLock_);
        if (numbered) argsInOrder[0] = ++sequence_;
        std::vector<VARIANT> args(argsInOrder.size());
        for (size_t i = 0; i < argsInOrder.size(); ++i) {
            VARIANT& v = args[argsInOrder.size() - 1 - i];
            VariantInit(&v);
            v.vt = VT_I4;
            v.lVal = argsInOrder[i];
        }
        DISPPARAMS params{args.data(), nullptr, static_cast<UINT>(args.size()), 0};
        events_->Fire(id, &params);
    }

    void RunJob(std::vector<LONG> ids) {
        std::vector<std::thread> workers;
        for (LONG id : ids)
            workers.emplace_back([this, id] {
                Raise(DISPID_QELUC_ONDESTINATIONFILESTART, {id});
                for (int i = 0; i < kProgressPerDocument && !stop_; ++i) {
                    Raise(DISPID_QELUC_ONPROCESSFILE, {0, id}, true);
                    if (i % 50 == 0) Raise(DISPID_QELUC_ONPROCESS, {0}, true);
                }
                Raise(DISPID_QELUC_ONDESTINATIONFILECOMPLETE, {id});
            });
        for (auto& w : workers) w.join();
        running_ = false;
        Raise(DISPID_QELUC_ONCOMPLETE, {});
    }

    vpcom::ConnectionPoints points_;
    vpcom::ConnectionPoint* events_;
    ComPtr<IQELOfficeFilesCache> cache_;
    std::string temp_;
    std::thread job_;
    std::atomic<bool> running_{false};
    std::atomic<bool> stop_{false};
    std::mutex fireLock_;
    LONG sequence_ = 0;
};

const vpcom::ClassRegistration kClasses[] = {
    {CLSID_CQELOfficeUniversalConverter, "Test converter", "", PROGID_CQELOfficeUniversalConverter, "Both", true, ""},
};

}  // namespace

VP_COM_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object) {
    return vpcom::GetClassObject<CFakeConverter>(clsid, riid, object);
}
VP_COM_EXPORT HRESULT DllCanUnloadNow() { return vpcom::CanUnloadModule(); }
VP_COM_EXPORT HRESULT DllRegisterServer() {
    return vpcom::RegisterServer(reinterpret_cast<const void*>(&DllRegisterServer), kClasses);
}
VP_COM_EXPORT HRESULT DllUnregisterServer() { return vpcom::UnregisterServer(kClasses); }
