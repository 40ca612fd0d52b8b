#include "Externals/MediaCore/MediaCore.h"

#include "Externals/MediaCore/AudioData.h"
#include "Externals/MediaCore/VideoFormat.h"
#include "Externals/MediaCore/VideoFrame.h"
#include "Externals/MediaCore/VideoFrameTransform.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/Runtime.h"

#include <mutex>
#include <vector>

namespace {

std::mutex g_lock;
std::vector<DWORD> g_cookies;

template <typename T>
HRESULT Register()
{
    HRESULT hr = S_OK;
    ComPtr<vpcom::ClassFactory<T>> factory = vpcom::MakeObject<vpcom::ClassFactory<T>>(&hr);
    if (!factory) return hr;
    DWORD cookie = 0;
    hr = CoRegisterClassObject(T::ClassId(), factory->GetUnknown(), CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie);
    if (SUCCEEDED(hr)) g_cookies.push_back(cookie);
    return hr;
}

}  // namespace

HRESULT RegisterMediaCoreClasses()
{
    std::lock_guard lock(g_lock);
    if (!g_cookies.empty()) return S_OK;
    HRESULT hr = S_OK;
    for (HRESULT r : {Register<CQELUncompressedVideoFrame>(), Register<CQELAudioData>(), Register<CQELVideoFormat>(),
                      Register<CQELVideoFrameTransform>()})
        if (FAILED(r)) hr = r;
    return hr;
}

void RevokeMediaCoreClasses()
{
    std::lock_guard lock(g_lock);
    for (DWORD cookie : g_cookies) CoRevokeClassObject(cookie);
    g_cookies.clear();
}
