// Connection points for event sources: a reusable IConnectionPoint with Advise/Unadvise
// cookies, and the table of an object's connection points behind its
// IConnectionPointContainer.
//
// A connection point is a part of its source object: it counts references on the object (the
// container) and lives as long as the object. Firing takes a snapshot of the connected sinks
// (each with a reference) and calls them outside the lock, so a sink may Unadvise itself, or
// anyone may Advise or Unadvise, while an event is being fired; a sink unadvised before a fire
// starts is not called by it.
#pragma once

#include "platform/com/ComPtr.h"
#include "platform/com/Unknown.h"

#include <memory>
#include <mutex>
#include <vector>

namespace vpcom {

class ConnectionPoint final : public IConnectionPoint {
public:
    // container: the source object, not referenced here (the object owns this point).
    ConnectionPoint(IConnectionPointContainer* container, REFIID eventsIid);
    ~ConnectionPoint();
    ConnectionPoint(const ConnectionPoint&) = delete;
    ConnectionPoint& operator=(const ConnectionPoint&) = delete;

    // IUnknown: references count on the container.
    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    // IConnectionPoint
    HRESULT GetConnectionInterface(IID* iid) override;
    HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) override;
    // Asks the sink for the events interface; cookies start at 1 and are never reused.
    HRESULT Advise(IUnknown* sink, DWORD* cookie) override;
    HRESULT Unadvise(DWORD cookie) override;
    HRESULT EnumConnections(IEnumConnections** out) override;

    const IID& EventsIid() const { return iid_; }
    size_t ConnectionCount() const;
    // The sinks connected now, each held by the snapshot.
    std::vector<ComPtr<IUnknown>> Sinks() const;
    // Calls IDispatch::Invoke(id, DISPATCH_METHOD, params) on every connected sink, outside the
    // lock. Answers S_OK, or the first failure of a sink (all sinks are called regardless).
    HRESULT Fire(DISPID id, DISPPARAMS* params) { return FireTo(Sinks(), id, params); }
    // The same on sinks taken earlier (a snapshot made under the source's own lock).
    static HRESULT FireTo(const std::vector<ComPtr<IUnknown>>& sinks, DISPID id, DISPPARAMS* params);
    // Disconnects every sink (the source does it when it goes away).
    void UnadviseAll();

private:
    struct Connection {
        DWORD cookie;
        ComPtr<IUnknown> sink;
    };
    IConnectionPointContainer* container_;
    IID iid_;
    mutable std::mutex lock_;
    std::vector<Connection> connections_;
    DWORD nextCookie_ = 1;
};

// The connection points of one source object, for its IConnectionPointContainer methods.
class ConnectionPoints {
public:
    explicit ConnectionPoints(IConnectionPointContainer* container) : container_(container) {}

    // Adds a point for an events interface and returns it (owned by this table).
    ConnectionPoint* Add(REFIID eventsIid);
    ConnectionPoint* Find(REFIID eventsIid) const;

    // Bodies of IConnectionPointContainer.
    HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** point) const;
    HRESULT EnumConnectionPoints(IEnumConnectionPoints** out) const;

private:
    IConnectionPointContainer* container_;
    std::vector<std::unique_ptr<ConnectionPoint>> points_;
};

}  // namespace vpcom
