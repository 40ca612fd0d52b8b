// Reaching the conversion components as the application does: the module of this build
// registered, objects created by class identifier, and event sinks that only take Invoke.
#pragma once

#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Runtime.h"
#include "tests/engine/fixtures/DocumentFixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace comptest {

constexpr DWORD kAllContexts = 23;

// Registers the components module of the build and starts the runtime; for a suite's set-up.
inline void RegisterComponents()
{
    const char* bin = std::getenv("VP_BINARY_DIR");
    ASSERT_TRUE(bin);
    const std::string dir(bin);
    ASSERT_EQ(fixtures::Run({dir + "/bin/regsvr", dir + "/lib/QELOfficeComponents.so"}), 0);
    CoInitialize(nullptr);
}

// A running object of `clsid` seen through `I`, or null.
template <typename I>
ComPtr<I> Create(const CLSID& clsid)
{
    ComPtr<IUnknown> unknown;
    if (CoCreateInstance(clsid, nullptr, kAllContexts, __uuidof(IUnknown), unknown.AsVoidOut()) != S_OK) return {};
    if (OleRun(unknown.Get()) != S_OK) return {};
    ComPtr<I> object;
    unknown.As(object);
    return object;
}

// An events sink without type information: the derived sink implements Invoke.
template <typename Derived, typename EventsInterface>
class EventSink : public vpcom::ComObject<Derived, EventsInterface> {
public:
    HRESULT GetTypeInfoCount(UINT* count) override
    {
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, OLECHAR**, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
};

}  // namespace comptest
