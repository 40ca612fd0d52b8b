#include "Externals/ImageStudio/ImageStudio.h"

#include "Externals/ImageStudio/ImageCompose.h"
#include "Externals/ImageStudio/ImageTransforms.h"
#include "Externals/MediaCore/MediaCore.h"
#include "Externals/MediaCore/InProcessClass.h"

#include <mutex>
#include <vector>

namespace {

std::mutex g_lock;
std::vector<DWORD> g_cookies;

}  // namespace

HRESULT RegisterImageStudioClasses()
{
    HRESULT hr = RegisterMediaCoreClasses();
    std::lock_guard lock(g_lock);
    if (!g_cookies.empty()) return hr;
    for (HRESULT r : {RegisterInProcessClass<CImageTransforms>(g_cookies), RegisterInProcessClass<CImageCompose3>(g_cookies)})
        if (FAILED(r)) hr = r;
    return hr;
}

void RevokeImageStudioClasses()
{
    std::lock_guard lock(g_lock);
    for (DWORD cookie : g_cookies) CoRevokeClassObject(cookie);
    g_cookies.clear();
}
