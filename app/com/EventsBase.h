// IEventsBase: the IDispatch event sink behind every connection to a component's events.
// QueryInterface answers the events interface, IDispatch and IUnknown; the sink destroys
// itself when its last reference goes. The type information calls are not offered.
//
// CSourceEvents adds the connection to one source: Advise connects once and keeps the source
// (with a reference) until Unadvise. Owners hold a reference of their own from creation,
// call Unadvise before giving it up, and the last Release destroys the sink.
#pragma once

#include "platform/com/ComPtr.h"
#include "platform/com/Unknown.h"

#include <atomic>
#include <mutex>

namespace AppCOMEvents {

// Who raised the event as the callbacks see it (the sink's owner; null for none).
using TEventSender = void*;

template <typename Events, typename Source>
class IEventsBase : public IDispatch {
public:
    HRESULT QueryInterface(REFIID riid, void** object) override {
        if (!object) return E_POINTER;
        if (riid == __uuidof(Events) || riid == __uuidof(IDispatch) || riid == __uuidof(IUnknown)) {
            *object = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return refCount_.fetch_add(1) + 1; }
    ULONG Release() override {
        ULONG left = refCount_.fetch_sub(1) - 1;
        if (left == 0) delete this;
        return left;
    }
    HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, OLECHAR**, UINT, LCID, DISPID*) override { return E_NOTIMPL; }

    // Connects to the source's connection point for Events; true when it accepted the sink.
    virtual bool Advise(Source* source) {
        ComPtr<IConnectionPoint> point = FindPoint(source);
        return point && point->Advise(static_cast<IDispatch*>(this), &cookie_) == S_OK;
    }
    virtual void Unadvise(Source* source) {
        if (ComPtr<IConnectionPoint> point = FindPoint(source)) point->Unadvise(cookie_);
    }

    ULONG RefCount() const { return refCount_.load(); }
    DWORD Cookie() const { return cookie_; }

protected:
    IEventsBase() = default;
    virtual ~IEventsBase() = default;

private:
    static ComPtr<IConnectionPoint> FindPoint(Source* source) {
        if (!source) return nullptr;
        ComPtr<IConnectionPointContainer> container;
        if (FAILED(source->QueryInterface(__uuidof(IConnectionPointContainer), container.AsVoidOut())) || !container)
            return nullptr;
        ComPtr<IConnectionPoint> point;
        if (FAILED(container->FindConnectionPoint(__uuidof(Events), point.ReleaseAndGetAddressOf()))) return nullptr;
        return point;
    }

    std::atomic<ULONG> refCount_{0};
    DWORD cookie_ = 0;
};

template <typename Events, typename Source>
class CSourceEvents : public IEventsBase<Events, Source> {
    using Base = IEventsBase<Events, Source>;

public:
    // Connects only when not yet connected; keeps the source on success.
    bool Advise(Source* source) override {
        std::lock_guard<std::mutex> guard(sourceLock_);
        if (!source || source_) return false;
        if (!Base::Advise(source)) return false;
        source_ = source;
        return true;
    }
    // Disconnects from the kept source and releases it; nothing when not connected.
    void Unadvise() {
        ComPtr<Source> source;
        {
            std::lock_guard<std::mutex> guard(sourceLock_);
            source = std::move(source_);
        }
        if (source) Base::Unadvise(source.Get());
    }
    bool Connected() const {
        std::lock_guard<std::mutex> guard(sourceLock_);
        return static_cast<bool>(source_);
    }

protected:
    ~CSourceEvents() override = default;

private:
    using Base::Unadvise;
    mutable std::mutex sourceLock_;
    ComPtr<Source> source_;
};

}  // namespace AppCOMEvents
