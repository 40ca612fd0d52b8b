// What the two viewer controls share: a view widget made on the UI thread and used only
// there, the connection point its events go out on, and the source it shows. Members that
// read the same on both interfaces are implemented here once.
#pragma once

#include "Externals/ActiveXCtrls/IViewerWindow.h"
#include "engine/viewers/ViewerEvents.h"
#include "platform/com/ComObject.h"
#include "platform/com/ConnectionPoint.h"
#include "platform/com/DispatchImpl.h"

#include <QApplication>
#include <QPointer>
#include <QThread>

namespace engine::viewers {

template <typename Derived, typename Interface, typename View>
class ViewerControl
    : public vpcom::ComObject<Derived, vpcom::DispatchImpl<Derived, Interface>, IConnectionPointContainer,
                              IViewerWindow> {
public:
    HRESULT FinalConstruct()  // makes the widget: E_UNEXPECTED off the UI thread
    {
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()) || QThread::currentThread() != qApp->thread())
            return E_UNEXPECTED;
        view_ = new View();
        view_->SetEvents(EventsTo(events_));
        return S_OK;
    }

    HRESULT Init() override { return Usable(); }

    HRESULT CloseFile() override
    {
        if (HRESULT hr = Usable(); FAILED(hr)) return hr;
        view_->CloseSource();
        source_.Reset();
        return S_OK;
    }

    HRESULT get_PositionVer(DOUBLE* position) override
    {
        if (!position) return E_POINTER;
        if (HRESULT hr = Usable(); FAILED(hr)) return hr;
        *position = view_->PositionVer();
        return S_OK;
    }

    HRESULT set_PositionVer(DOUBLE position) override
    {
        if (HRESULT hr = Usable(); FAILED(hr)) return hr;
        view_->SetPositionVer(position);
        return S_OK;
    }

    HRESULT get_DocumentExtent(DOUBLE* extent) override
    {
        if (!extent) return E_POINTER;
        if (HRESULT hr = Usable(); FAILED(hr)) return hr;
        *extent = view_->HeightExtent();
        return S_OK;
    }

    HRESULT get_CurrentPage(LONG* page) override
    {
        if (!page) return E_POINTER;
        if (HRESULT hr = Usable(); FAILED(hr)) return hr;
        *page = view_->CurrentPage();
        return S_OK;
    }

    HRESULT get_Source(IUnknown** source) override
    {
        if (!source) return E_POINTER;
        *source = source_.Get();
        if (*source) (*source)->AddRef();
        return S_OK;
    }

    // IConnectionPointContainer
    HRESULT EnumConnectionPoints(IEnumConnectionPoints** out) override { return points_.EnumConnectionPoints(out); }
    HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** point) override
    {
        return points_.FindConnectionPoint(riid, point);
    }

    // IViewerWindow
    QWidget* Widget() override { return view_.data(); }

protected:
    explicit ViewerControl(REFIID events) : points_(this), events_(points_.Add(events)) {}
    ~ViewerControl() override
    {
        if (view_) {
            view_->SetEvents({});
            delete view_.data();
        }
    }

    HRESULT Usable() const
    {
        if (!view_) return E_UNEXPECTED;  // the host destroyed the widget
        return QThread::currentThread() == view_->thread() ? S_OK : E_UNEXPECTED;
    }

    vpcom::ConnectionPoints points_;
    vpcom::ConnectionPoint* events_;
    QPointer<View> view_;
    ComPtr<IUnknown> source_;
};

}  // namespace engine::viewers
