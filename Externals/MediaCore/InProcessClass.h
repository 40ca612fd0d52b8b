// Registers a class of this process with the component runtime, so that CoCreateInstance
// finds it by class identifier; the cookie goes to the list the caller revokes later.
#pragma once

#include "platform/com/ClassFactory.h"
#include "platform/com/Runtime.h"

#include <vector>

template <typename T>
HRESULT RegisterInProcessClass(std::vector<DWORD>& cookies)
{
    HRESULT hr = S_OK;
    ComPtr<vpcom::ClassFactory<T>> factory = vpcom::MakeObject<vpcom::ClassFactory<T>>(&hr);
    if (!factory) return hr;
    DWORD cookie = 0;
    hr = CoRegisterClassObject(T::ClassId(), factory->GetUnknown(), CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie);
    if (SUCCEEDED(hr)) cookies.push_back(cookie);
    return hr;
}

// Revokes every class of the list and empties it.
inline void RevokeInProcessClasses(std::vector<DWORD>& cookies)
{
    for (DWORD cookie : cookies) CoRevokeClassObject(cookie);
    cookies.clear();
}
