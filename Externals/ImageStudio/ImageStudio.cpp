/*
 * Registers the two image classes on top of the media core and revokes them again. The cookie
 * list, guarded by the lock, doubles as the mark that registration has been done.
 */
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
    // The media core's result is passed on even when the own classes are already registered.
    if (!g_cookies.empty()) return hr;
    HRESULT own = S_OK;
    for (HRESULT r : {RegisterInProcessClass<CImageTransforms>(g_cookies), RegisterInProcessClass<CImageCompose3>(g_cookies)})
        if (FAILED(r)) own = r;
    if (FAILED(own)) {
        // All or none: a later call tries again instead of taking half a registration for whole.
        RevokeInProcessClasses(g_cookies);
        return own;
    }
    return hr;
}

// Revokes only the two classes of this list; the media core stays registered.
void RevokeImageStudioClasses()
{
    std::lock_guard lock(g_lock);
    RevokeInProcessClasses(g_cookies);
}
