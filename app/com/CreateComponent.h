// Creating a conversion component by class identifier as the components expect it.
#pragma once

#include "platform/com/ComPtr.h"
#include "platform/com/Runtime.h"

// For all contexts, asking for IUnknown, then running it, then asking for its interface. Any
// failing step leaves `object` empty; the answer is the first failure or S_OK.
template <typename Interface>
HRESULT CreateComponent(REFCLSID clsid, ComPtr<Interface>& object)
{
    object.Reset();
    ComPtr<IUnknown> unknown;
    HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_ALL, __uuidof(IUnknown), unknown.AsVoidOut());
    if (hr != S_OK) return hr;
    if (!unknown) return E_POINTER;
    hr = OleRun(unknown.Get());
    if (hr != S_OK) return hr;
    hr = unknown.As(object);
    if (hr == S_OK && !object) return E_NOINTERFACE;
    return hr;
}
