// Connection points of an event source, and reading Invoke arguments by position.
#include "platform/com/ComObject.h"
#include "platform/com/ConnectionPoint.h"
#include "platform/com/DispParams.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace {

// Checks how an event source keeps its sinks and how a handler reads the arguments of an event.
// Source offers one connection point; a Sink is attached with Advise, receives each Fire through
// its Invoke, and is detached with the cookie Advise gave out. The tests cover refusals,
// enumeration, reference counts, and sinks that leave during a fire or while another thread is
// firing. A last test needs no source: it builds DISPPARAMS by hand and reads them by position.
struct ITestEvents : IDispatch {};
VP_DECLARE_IID(ITestEvents, "{6E1C2A1B-0F3D-4C55-9A51-6F0A3C7B1D01}")
struct IOtherEvents : IDispatch {};
VP_DECLARE_IID(IOtherEvents, "{6E1C2A1B-0F3D-4C55-9A51-6F0A3C7B1D02}")

// An event source with one connection point.
class Source : public vpcom::ComObject<Source, IConnectionPointContainer> {
public:
    // Add is called in the body because point is declared before points_; in the initializer list
    // it would run on a points_ not yet constructed.
    Source() : points_(this) { point = points_.Add(__uuidof(ITestEvents)); }
    // Lets go of the sinks while points_ still exists, as members are destroyed only after this
    // body.
    ~Source() override { point->UnadviseAll(); }
    HRESULT EnumConnectionPoints(IEnumConnectionPoints** out) override { return points_.EnumConnectionPoints(out); }
    HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** p) override {
        return points_.FindConnectionPoint(riid, p);
    }
    // Kept as the concrete class because Fire and ConnectionCount are not part of
    // IConnectionPoint.
    vpcom::ConnectionPoint* point;

private:
    vpcom::ConnectionPoints points_;
};

// A sink that records the DISPIDs it receives and may run an action inside Invoke.
class Sink : public vpcom::ComObject<Sink, ITestEvents> {
public:
    HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, OLECHAR**, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        // Recorded before the action runs, so an event still shows when the action detaches this
        // very sink. There is no lock: received may only be touched by one thread at a time.
        received.push_back(id);
        if (onInvoke) onInvoke();
        return S_OK;
    }
    std::vector<DISPID> received;
    std::function<void()> onInvoke;
};

// Implements only IDispatch: not a sink of ITestEvents.
class Stranger : public vpcom::ComObject<Stranger, IOtherEvents> {
public:
    HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, OLECHAR**, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return S_OK; }
};

ComPtr<IConnectionPoint> PointOf(Source* source) {
    ComPtr<IConnectionPoint> point;
    // EXPECT rather than ASSERT, since ASSERT returns without a value and cannot be used in a
    // function that returns one. On failure the caller gets an empty pointer.
    EXPECT_EQ(source->FindConnectionPoint(__uuidof(ITestEvents), point.ReleaseAndGetAddressOf()), S_OK);
    return point;
}

TEST(ConnectionPointTest, AdviseGivesDistinctCookiesAndFireReachesEverySink) {
    auto source = vpcom::MakeObject<Source>(nullptr);
    auto a = vpcom::MakeObject<Sink>(nullptr);
    auto b = vpcom::MakeObject<Sink>(nullptr);
    auto point = PointOf(source.Get());
    DWORD ca = 0, cb = 0;
    ASSERT_EQ(point->Advise(a->GetUnknown(), &ca), S_OK);
    ASSERT_EQ(point->Advise(b->GetUnknown(), &cb), S_OK);
    // Zero is what a refused Advise leaves in the cookie, so a real connection must never get it.
    EXPECT_NE(ca, 0u);
    EXPECT_NE(ca, cb);
    EXPECT_EQ(source->point->Fire(10, nullptr), S_OK);
    EXPECT_EQ(a->received, std::vector<DISPID>{10});
    EXPECT_EQ(b->received, std::vector<DISPID>{10});

    ASSERT_EQ(point->Unadvise(ca), S_OK);
    EXPECT_EQ(point->Unadvise(ca), CONNECT_E_NOCONNECTION);
    source->point->Fire(30, nullptr);
    EXPECT_EQ(a->received.size(), 1u);
    // b sees both events in firing order, while a stays at one entry because its cookie was
    // withdrawn before the second.
    EXPECT_EQ(b->received, (std::vector<DISPID>{10, 30}));

    // A cookie is never given twice.
    DWORD again = 0;
    ASSERT_EQ(point->Advise(a->GetUnknown(), &again), S_OK);
    // The same sink connects again but gets a new cookie, so a stale copy of the old one cannot
    // cut the new connection.
    EXPECT_NE(again, ca);
    EXPECT_NE(again, cb);
}

TEST(ConnectionPointTest, RefusalsAndLookups) {
    auto source = vpcom::MakeObject<Source>(nullptr);
    auto stranger = vpcom::MakeObject<Stranger>(nullptr);
    auto point = PointOf(source.Get());
    DWORD cookie = 99;
    // Stranger has the same methods as Sink, but does not answer for ITestEvents, and that is what
    // decides.
    EXPECT_EQ(point->Advise(stranger->GetUnknown(), &cookie), CONNECT_E_CANNOTCONNECT);
    // The cookie is cleared on refusal, so the caller is not left with the earlier 99.
    EXPECT_EQ(cookie, 0u);
    EXPECT_EQ(point->Advise(nullptr, &cookie), E_POINTER);

    ComPtr<IConnectionPoint> none;
    EXPECT_EQ(source->FindConnectionPoint(__uuidof(IOtherEvents), none.ReleaseAndGetAddressOf()),
              CONNECT_E_NOCONNECTION);
    EXPECT_FALSE(none);

    IID iid{};
    EXPECT_EQ(point->GetConnectionInterface(&iid), S_OK);
    EXPECT_EQ(iid, __uuidof(ITestEvents));
    ComPtr<IConnectionPointContainer> container;
    ASSERT_EQ(point->GetConnectionPointContainer(container.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_EQ(static_cast<IUnknown*>(container.Get()), source->GetUnknown());
}

TEST(ConnectionPointTest, TheSourceLivesWhileItsPointIsHeld) {
    auto source = vpcom::MakeObject<Source>(nullptr);
    ComPtr<IConnectionPoint> point = PointOf(source.Get());
    // AddRef returns the count with the new reference included, so subtracting one gives the count
    // before the call. The Release below undoes the probe.
    const ULONG withPoint = source->AddRef() - 1;
    source->Release();
    EXPECT_GE(withPoint, 2u);  // the test's reference and the point's
}

TEST(ConnectionPointTest, SinksMayUnadviseDuringAFire) {
    auto source = vpcom::MakeObject<Source>(nullptr);
    auto point = PointOf(source.Get());
    auto a = vpcom::MakeObject<Sink>(nullptr);
    auto b = vpcom::MakeObject<Sink>(nullptr);
    DWORD ca = 0, cb = 0;
    point->Advise(a->GetUnknown(), &ca);
    point->Advise(b->GetUnknown(), &cb);
    // a removes itself and b while the event is on its way.
    a->onInvoke = [&] {
        // This runs inside Fire on the same thread. If Fire held a non-recursive lock while
        // calling sinks, Unadvise would wait for it forever.
        EXPECT_EQ(point->Unadvise(ca), S_OK);
        EXPECT_EQ(point->Unadvise(cb), S_OK);
    };
    EXPECT_EQ(source->point->Fire(10, nullptr), S_OK);
    // The connections are gone at once, even though the fire that was under way still delivered to
    // both sinks.
    EXPECT_EQ(source->point->ConnectionCount(), 0u);
    source->point->Fire(20, nullptr);
    // The fire under way keeps the sinks it started with; the next one reaches nobody.
    EXPECT_EQ(a->received, std::vector<DISPID>{10});
    EXPECT_EQ(b->received, std::vector<DISPID>{10});
}

TEST(ConnectionPointTest, ConcurrentFiresAndUnadvisesAreSafe) {
    auto source = vpcom::MakeObject<Source>(nullptr);
    auto point = PointOf(source.Get());
    std::atomic<bool> stop{false};
    // The thread uses source by reference, so it has to be joined before source goes out of scope.
    std::thread firer([&] {
        while (!stop) source->point->Fire(1, nullptr);
    });
    for (int i = 0; i < 500; ++i) {
        auto sink = vpcom::MakeObject<Sink>(nullptr);
        sink->onInvoke = nullptr;
        DWORD cookie = 0;
        ASSERT_EQ(point->Advise(sink->GetUnknown(), &cookie), S_OK);
        // The sink's last outside reference goes at the end of this round, possibly while the
        // other thread is still calling it, so a running fire has to hold references of its own.
        ASSERT_EQ(point->Unadvise(cookie), S_OK);
    }
    stop = true;
    // Joined before counting, so no fire is still in progress when the list is checked.
    firer.join();
    EXPECT_EQ(source->point->ConnectionCount(), 0u);
}

TEST(ConnectionPointTest, EnumeratorsListTheConnectionsAndPoints) {
    auto source = vpcom::MakeObject<Source>(nullptr);
    auto point = PointOf(source.Get());
    auto a = vpcom::MakeObject<Sink>(nullptr);
    auto b = vpcom::MakeObject<Sink>(nullptr);
    DWORD ca = 0, cb = 0;
    point->Advise(a->GetUnknown(), &ca);
    point->Advise(b->GetUnknown(), &cb);

    ComPtr<IEnumConnections> connections;
    ASSERT_EQ(point->EnumConnections(connections.ReleaseAndGetAddressOf()), S_OK);
    CONNECTDATA items[3] = {};
    ULONG fetched = 0;
    // Three are asked for and two exist: the call hands over both, sets fetched to 2 and returns
    // S_FALSE for the shortfall.
    EXPECT_EQ(connections->Next(3, items, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 2u);
    EXPECT_EQ(items[0].dwCookie, ca);
    EXPECT_EQ(items[1].dwCookie, cb);
    // Next hands out each sink with a reference that the caller must release.
    for (ULONG i = 0; i < fetched; ++i) items[i].pUnk->Release();
    EXPECT_EQ(connections->Reset(), S_OK);
    // After Reset the enumerator stands at the first of two connections, so skipping three runs
    // off the end.
    EXPECT_EQ(connections->Skip(3), S_FALSE);

    ComPtr<IEnumConnectionPoints> points;
    ASSERT_EQ(source->EnumConnectionPoints(points.ReleaseAndGetAddressOf()), S_OK);
    IConnectionPoint* found = nullptr;
    // The count pointer may be null only because a single item is requested.
    ASSERT_EQ(points->Next(1, &found, nullptr), S_OK);
    EXPECT_EQ(found, point.Get());
    found->Release();
    // The source has one point, so the second request finds the end.
    EXPECT_EQ(points->Next(1, &found, nullptr), S_FALSE);
}

// Arguments stand last first in rgvarg; positions count from the first declared parameter.
TEST(DispParamsTest, ReadsByPositionWithCoercionNamesAndReferences) {
    SHORT cancel = 1;
    VARIANT args[4];
    for (auto& v : args) VariantInit(&v);
    // With four arguments, position p sits at index 3 - p, so position 0 is args[3] and position 3
    // is args[0].
    args[3].vt = VT_I4;  // position 0
    args[3].lVal = 42;
    args[2].vt = VT_R8;  // position 1
    args[2].dblVal = 2.75;
    args[1].vt = VT_BSTR;  // position 2
    args[1].bstrVal = vpcom::AllocBStr("17");
    args[0].vt = VT_BYREF | VT_I2;  // position 3
    args[0].byref = &cancel;
    DISPPARAMS params{args, nullptr, 4, 0};

    EXPECT_EQ(vpcom::DispParamLong(&params, 0), 42);
    EXPECT_DOUBLE_EQ(vpcom::DispParamDouble(&params, 1), 2.75);
    // The same VT_I4 argument read as a double: the reader converts to the type asked for,
    // whatever type was stored.
    EXPECT_DOUBLE_EQ(vpcom::DispParamDouble(&params, 0), 42.0);
    EXPECT_EQ(vpcom::DispParamLong(&params, 2), 17);
    EXPECT_EQ(vpcom::DispParamShort(&params, 3), 1);
    // Returns the caller's own slot, not a copy, so a handler can reach the variable behind a
    // by-reference argument.
    EXPECT_EQ(vpcom::DispParamAt(&params, 3), &args[0]);
    EXPECT_EQ(vpcom::DispParamLong(&params, 4, -5), -5);  // absent: the fallback

    VARIANT out;
    UINT argErr = 99;
    EXPECT_EQ(DispGetParam(&params, 9, VT_I4, &out, &argErr), DISP_E_PARAMNOTFOUND);
    VARIANT text;
    VariantInit(&text);
    text.vt = VT_BSTR;
    text.bstrVal = vpcom::AllocBStr("not a number");
    DISPPARAMS one{&text, nullptr, 1, 0};
    EXPECT_EQ(DispGetParam(&one, 0, VT_I4, &out, &argErr), DISP_E_TYPEMISMATCH);
    // The index refers to rgvarg, and the only argument is at 0; the starting 99 shows that it was
    // written.
    EXPECT_EQ(argErr, 0u);
    // The fallback also covers an argument that is present but cannot be converted, and, in the
    // next check, missing DISPPARAMS.
    EXPECT_EQ(vpcom::DispParamLong(&one, 0, 3), 3);
    EXPECT_EQ(vpcom::DispParamLong(nullptr, 0, 4), 4);

    // A named argument is found by its DISPID first.
    DISPID names[1] = {1};
    // Named arguments come first in rgvarg and pair up with names by index, so names[0] describes
    // named[0].
    VARIANT named[2];
    VariantInit(&named[0]);
    VariantInit(&named[1]);
    named[0].vt = VT_I4;  // named, DISPID 1
    named[0].lVal = 11;
    named[1].vt = VT_I4;  // positional: position 0
    named[1].lVal = 10;
    DISPPARAMS mixed{named, names, 2, 1};
    // Position 0 matches no name, so it is counted from the end: index 2 - 1 - 0 = 1, which holds
    // 10. Position 1 equals the DISPID in names[0] and gives named[0], 11.
    EXPECT_EQ(vpcom::DispParamLong(&mixed, 0), 10);
    EXPECT_EQ(vpcom::DispParamLong(&mixed, 1), 11);

    VariantClear(&text);
    // Of the four arguments only the string owns memory; the numbers own nothing and args[0]
    // merely points at cancel.
    VariantClear(&args[1]);
}

}  // namespace
