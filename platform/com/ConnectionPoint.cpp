#include "platform/com/ConnectionPoint.h"

#include <algorithm>
#include <atomic>

namespace vpcom {
namespace {

// A snapshot enumerator over interface pointers, for IEnumConnections and
// IEnumConnectionPoints.
template <typename Enum, typename Item>
class SnapshotEnum final : public Enum {
public:
    using Fill = void (*)(const ComPtr<IUnknown>&, DWORD, Item*);

    SnapshotEnum(std::vector<std::pair<ComPtr<IUnknown>, DWORD>> items, Fill fill, size_t position = 0)
        : items_(std::move(items)), fill_(fill), position_(position) {}

    HRESULT QueryInterface(REFIID riid, void** object) override {
        if (!object) return E_POINTER;
        if (riid == __uuidof(IUnknown) || riid == __uuidof(Enum)) {
            *object = static_cast<Enum*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++count_; }
    ULONG Release() override {
        ULONG left = --count_;
        if (left == 0) delete this;
        return left;
    }
    HRESULT Next(ULONG count, Item* items, ULONG* fetched) override {
        if (!items || (count > 1 && !fetched)) return E_POINTER;
        ULONG done = 0;
        while (done < count && position_ < items_.size()) {
            fill_(items_[position_].first, items_[position_].second, &items[done]);
            ++done;
            ++position_;
        }
        if (fetched) *fetched = done;
        return done == count ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG count) override {
        size_t left = items_.size() - position_;
        position_ += std::min<size_t>(count, left);
        return count <= left ? S_OK : S_FALSE;
    }
    HRESULT Reset() override {
        position_ = 0;
        return S_OK;
    }
    HRESULT Clone(Enum** out) override {
        if (!out) return E_POINTER;
        auto* copy = new SnapshotEnum(items_, fill_, position_);
        copy->AddRef();
        *out = copy;
        return S_OK;
    }

private:
    ~SnapshotEnum() = default;
    std::vector<std::pair<ComPtr<IUnknown>, DWORD>> items_;
    Fill fill_;
    size_t position_;
    std::atomic<ULONG> count_{0};
};

void FillConnection(const ComPtr<IUnknown>& sink, DWORD cookie, CONNECTDATA* item) {
    item->pUnk = sink.Get();
    item->pUnk->AddRef();
    item->dwCookie = cookie;
}

void FillPoint(const ComPtr<IUnknown>& point, DWORD, IConnectionPoint** item) {
    point->QueryInterface(__uuidof(IConnectionPoint), reinterpret_cast<void**>(item));
}

}  // namespace

ConnectionPoint::ConnectionPoint(IConnectionPointContainer* container, REFIID eventsIid)
    : container_(container), iid_(eventsIid) {}

ConnectionPoint::~ConnectionPoint() = default;

HRESULT ConnectionPoint::QueryInterface(REFIID riid, void** object) {
    if (!object) return E_POINTER;
    if (riid == __uuidof(IUnknown) || riid == __uuidof(IConnectionPoint)) {
        *object = static_cast<IConnectionPoint*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG ConnectionPoint::AddRef() { return container_->AddRef(); }
ULONG ConnectionPoint::Release() { return container_->Release(); }

HRESULT ConnectionPoint::GetConnectionInterface(IID* iid) {
    if (!iid) return E_POINTER;
    *iid = iid_;
    return S_OK;
}

HRESULT ConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** container) {
    if (!container) return E_POINTER;
    *container = container_;
    container_->AddRef();
    return S_OK;
}

HRESULT ConnectionPoint::Advise(IUnknown* sink, DWORD* cookie) {
    if (!cookie) return E_POINTER;
    *cookie = 0;
    if (!sink) return E_POINTER;
    ComPtr<IUnknown> events;
    if (FAILED(sink->QueryInterface(iid_, events.AsVoidOut())) || !events) return CONNECT_E_CANNOTCONNECT;
    std::lock_guard<std::mutex> guard(lock_);
    DWORD given = nextCookie_++;
    connections_.push_back({given, std::move(events)});
    *cookie = given;
    return S_OK;
}

HRESULT ConnectionPoint::Unadvise(DWORD cookie) {
    ComPtr<IUnknown> released;  // released after the lock is left: a sink may call back
    {
        std::lock_guard<std::mutex> guard(lock_);
        auto it = std::find_if(connections_.begin(), connections_.end(),
                               [cookie](const Connection& c) { return c.cookie == cookie; });
        if (it == connections_.end()) return CONNECT_E_NOCONNECTION;
        released = std::move(it->sink);
        connections_.erase(it);
    }
    return S_OK;
}

HRESULT ConnectionPoint::EnumConnections(IEnumConnections** out) {
    if (!out) return E_POINTER;
    std::vector<std::pair<ComPtr<IUnknown>, DWORD>> items;
    {
        std::lock_guard<std::mutex> guard(lock_);
        for (const auto& c : connections_) items.emplace_back(c.sink, c.cookie);
    }
    auto* e = new SnapshotEnum<IEnumConnections, CONNECTDATA>(std::move(items), &FillConnection);
    e->AddRef();
    *out = e;
    return S_OK;
}

size_t ConnectionPoint::ConnectionCount() const {
    std::lock_guard<std::mutex> guard(lock_);
    return connections_.size();
}

std::vector<ComPtr<IUnknown>> ConnectionPoint::Sinks() const {
    std::vector<ComPtr<IUnknown>> sinks;
    std::lock_guard<std::mutex> guard(lock_);
    sinks.reserve(connections_.size());
    for (const auto& c : connections_) sinks.push_back(c.sink);
    return sinks;
}

HRESULT ConnectionPoint::FireTo(const std::vector<ComPtr<IUnknown>>& sinks, DISPID id, DISPPARAMS* params) {
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    HRESULT result = S_OK;
    for (const auto& sink : sinks) {
        ComPtr<IDispatch> dispatch;
        HRESULT hr = sink ? sink.As(dispatch) : E_POINTER;
        if (SUCCEEDED(hr))
            hr = dispatch->Invoke(id, GUID_NULL, 0, DISPATCH_METHOD, params ? params : &none, nullptr, nullptr,
                                  nullptr);
        if (FAILED(hr) && SUCCEEDED(result)) result = hr;
    }
    return result;
}

void ConnectionPoint::UnadviseAll() {
    std::vector<Connection> released;
    {
        std::lock_guard<std::mutex> guard(lock_);
        released.swap(connections_);
    }
}

ConnectionPoint* ConnectionPoints::Add(REFIID eventsIid) {
    points_.push_back(std::make_unique<ConnectionPoint>(container_, eventsIid));
    return points_.back().get();
}

ConnectionPoint* ConnectionPoints::Find(REFIID eventsIid) const {
    for (const auto& p : points_)
        if (p->EventsIid() == eventsIid) return p.get();
    return nullptr;
}

HRESULT ConnectionPoints::FindConnectionPoint(REFIID riid, IConnectionPoint** point) const {
    if (!point) return E_POINTER;
    *point = nullptr;
    ConnectionPoint* found = Find(riid);
    if (!found) return CONNECT_E_NOCONNECTION;
    found->AddRef();
    *point = found;
    return S_OK;
}

HRESULT ConnectionPoints::EnumConnectionPoints(IEnumConnectionPoints** out) const {
    if (!out) return E_POINTER;
    std::vector<std::pair<ComPtr<IUnknown>, DWORD>> items;
    for (const auto& p : points_) items.emplace_back(ComPtr<IUnknown>(static_cast<IConnectionPoint*>(p.get())), 0);
    auto* e = new SnapshotEnum<IEnumConnectionPoints, IConnectionPoint*>(std::move(items), &FillPoint);
    e->AddRef();
    *out = e;
    return S_OK;
}

}  // namespace vpcom
