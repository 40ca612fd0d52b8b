// Helpers for the event-sink tests: Invoke arguments, a Qt application, pumping the loop.
#pragma once

#include "platform/com/BStr.h"
#include "platform/com/Unknown.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>
#include <memory>
#include <vector>

namespace sinktest {

inline void EnsureApp() {
    static int argc = 1;
    static char name[] = "app_core_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    (void)app;
}

inline bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 30000) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Arguments of one event, given in declared order (stored last first, as Invoke gets them).
class Args {
public:
    Args& Long(LONG v) { return Push([&](VARIANT& x) { x.vt = VT_I4; x.lVal = v; }); }
    Args& Double(DOUBLE v) { return Push([&](VARIANT& x) { x.vt = VT_R8; x.dblVal = v; }); }
    Args& ShortRef(SHORT* p) { return Push([&](VARIANT& x) { x.vt = VT_BYREF | VT_I2; x.byref = p; }); }
    Args& Short(SHORT v) { return Push([&](VARIANT& x) { x.vt = VT_I2; x.iVal = v; }); }
    Args& Text(const char* utf8) {
        texts_.emplace_back(vpcom::AllocBStr(utf8), &SysFreeString);
        BSTR text = texts_.back().get();
        return Push([&](VARIANT& x) { x.vt = VT_BSTR; x.bstrVal = text; });
    }
    DISPPARAMS* Params() {
        reversed_.assign(values_.rbegin(), values_.rend());
        params_ = {reversed_.data(), nullptr, static_cast<UINT>(reversed_.size()), 0};
        return &params_;
    }

private:
    Args& Push(const std::function<void(VARIANT&)>& set) {
        VARIANT v;
        VariantInit(&v);
        set(v);
        values_.push_back(v);
        return *this;
    }
    std::vector<VARIANT> values_, reversed_;
    std::vector<std::shared_ptr<OLECHAR>> texts_;  // shared by copies, freed with the last
    DISPPARAMS params_{};
};

inline HRESULT Fire(IDispatch* sink, DISPID id, Args args = {}) {
    return sink->Invoke(id, GUID_NULL, 0, DISPATCH_METHOD, args.Params(), nullptr, nullptr, nullptr);
}

}  // namespace sinktest
