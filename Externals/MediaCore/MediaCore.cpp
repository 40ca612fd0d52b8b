/*
 * Registers the four media classes with the component runtime and revokes them together. Both
 * functions work on one cookie list under one lock.
 */
#include "Externals/MediaCore/MediaCore.h"

#include "Externals/MediaCore/AudioData.h"
#include "Externals/MediaCore/VideoFormat.h"
#include "Externals/MediaCore/VideoFrame.h"
#include "Externals/MediaCore/VideoFrameTransform.h"
#include "Externals/MediaCore/InProcessClass.h"

#include <mutex>
#include <vector>

namespace {

std::mutex g_lock;
std::vector<DWORD> g_cookies;

}  // namespace

HRESULT RegisterMediaCoreClasses()
{
    std::lock_guard lock(g_lock);
    // A filled list means all four are registered, since a partial registration is emptied below.
    if (!g_cookies.empty()) return S_OK;
    HRESULT hr = S_OK;
    // All four registrations run before the loop looks at a result; with several failures the last
    // is returned.
    for (HRESULT r : {RegisterInProcessClass<CQELUncompressedVideoFrame>(g_cookies), RegisterInProcessClass<CQELAudioData>(g_cookies),
                      RegisterInProcessClass<CQELVideoFormat>(g_cookies), RegisterInProcessClass<CQELVideoFrameTransform>(g_cookies)})
        if (FAILED(r)) hr = r;
    if (FAILED(hr)) {
        // All or none: a later call tries again instead of taking half a registration for whole.
        RevokeInProcessClasses(g_cookies);
    }
    return hr;
}

void RevokeMediaCoreClasses()
{
    std::lock_guard lock(g_lock);
    // This empties the list, so a later RegisterMediaCoreClasses registers afresh.
    RevokeInProcessClasses(g_cookies);
}
