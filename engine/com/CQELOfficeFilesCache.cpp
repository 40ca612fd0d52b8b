/*
 * Keeps a map from document id to a counted reference, guarded by one lock. Calls that drop an
 * entry move the reference out under the lock and release it after unlocking, because the release
 * may destroy the whole file object.
 */
#include "engine/com/CQELOfficeFilesCache.h"

namespace engine {

const vpcom::DispatchTable<IQELOfficeFilesCache>& CQELOfficeFilesCache::DispatchEntries()
{
    static const vpcom::DispatchTable<IQELOfficeFilesCache> table = {
        Method<&IQELOfficeFilesCache::AddFile>(DISPID_QELFC_ADDFILE, "AddFile"),
        Method<&IQELOfficeFilesCache::GetFile>(DISPID_QELFC_GETFILE, "GetFile"),
        Method<&IQELOfficeFilesCache::RemoveFile>(DISPID_QELFC_REMOVEFILE, "RemoveFile"),
        Method<&IQELOfficeFilesCache::RemoveAll>(DISPID_QELFC_REMOVEALL, "RemoveAll"),
    };
    return table;
}

HRESULT CQELOfficeFilesCache::AddFile(LONG id, IUnknown* file)
{
    if (!file) return E_POINTER;
    // Stores the object's IUnknown, the pointer COM defines as its identity, whichever interface
    // the caller passed in.
    ComPtr<IUnknown> identity;
    if (FAILED(file->QueryInterface(__uuidof(IUnknown), identity.AsVoidOut()))) return E_NOINTERFACE;
    ComPtr<IUnknown> replaced;  // released outside the lock: closing a document may take a while
    // Declared after replaced, so it is destroyed first and the lock is gone before the old entry
    // is released. Adding id 7 twice keeps the second file.
    std::lock_guard guard(lock_);
    auto& slot = files_[id];
    replaced = std::move(slot);
    slot = std::move(identity);
    return S_OK;
}

HRESULT CQELOfficeFilesCache::GetFile(LONG id, IUnknown** file)
{
    if (!file) return E_POINTER;
    *file = nullptr;
    std::lock_guard guard(lock_);
    const auto it = files_.find(id);
    if (it == files_.end()) return E_INVALIDARG;
    *file = ComPtr<IUnknown>(it->second).Detach();
    return S_OK;
}

HRESULT CQELOfficeFilesCache::RemoveFile(LONG id)
{
    ComPtr<IUnknown> removed;
    {
        std::lock_guard guard(lock_);
        const auto it = files_.find(id);
        if (it == files_.end()) return S_FALSE;
        removed = std::move(it->second);
        files_.erase(it);
    }
    return S_OK;
}

HRESULT CQELOfficeFilesCache::RemoveAll()
{
    std::map<LONG, ComPtr<IUnknown>> removed;
    {
        std::lock_guard guard(lock_);
        removed.swap(files_);
    }
    return S_OK;
}

}  // namespace engine
