#include "platform/com/Runtime.h"

#include "platform/com/ComLog.h"
#include "platform/com/Guid.h"
#include "platform/registry/Registry.h"

#include <climits>
#include <cstdlib>
#include <dlfcn.h>
#include <list>
#include <map>
#include <mutex>
#include <vector>

namespace {

struct Library {
    std::string path;
    void* handle = nullptr;
    DllGetClassObjectFn getClassObject = nullptr;
    DllCanUnloadNowFn canUnloadNow = nullptr;
    // Calls into the library in progress: it is not unloaded while any runs.
    int pins = 0;
    // Counts every call into it, so that an unload decided outside the lock can see it is stale.
    unsigned long uses = 0;
};

struct ClassObject {
    DWORD cookie;
    CLSID clsid;
    IUnknown* factory;
};

struct RuntimeState {
    std::mutex mutex;
    std::list<Library> libraries;  // a list: pinned entries stay where they are
    std::vector<ClassObject> classObjects;
    DWORD nextCookie = 1;
    std::map<std::string, CLSID> progIds;  // keys in lower case
    long initCount = 0;
};

RuntimeState& State()
{
    static RuntimeState* state = new RuntimeState;  // never destroyed: modules may outlive exit order
    return *state;
}

thread_local long t_initCount = 0;

std::string Lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return s;
}

// The default string value of HKEY_CLASSES_ROOT\<path>, or nothing.
bool ReadClassesDefault(const std::string& path, std::string& value)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return false;
    DWORD type = 0, size = 0;
    bool ok = RegQueryValueExA(key, nullptr, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
              (type == REG_SZ || type == REG_EXPAND_SZ);
    std::string data(size, '\0');
    if (ok && size)
        ok = RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) == ERROR_SUCCESS;
    RegCloseKey(key);
    if (!ok) return false;
    data.resize(size);
    while (!data.empty() && data.back() == '\0') data.pop_back();
    value = data;
    return true;
}

// Loads (or finds loaded) the library at path; mutex held. The caller pins it before it lets
// the lock go.
HRESULT LoadLibrary(const std::string& path, Library*& out)
{
    RuntimeState& s = State();
    for (Library& lib : s.libraries)
        if (lib.path == path) {
            out = &lib;
            return S_OK;
        }
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        qCWarning(vpcom::lcCom, "cannot load %s: %s", path.c_str(), why ? why : "unknown error");
        return CO_E_DLLNOTFOUND;
    }
    Library lib;
    lib.path = path;
    lib.handle = handle;
    lib.getClassObject = reinterpret_cast<DllGetClassObjectFn>(dlsym(handle, "DllGetClassObject"));
    lib.canUnloadNow = reinterpret_cast<DllCanUnloadNowFn>(dlsym(handle, "DllCanUnloadNow"));
    if (!lib.getClassObject) {
        qCWarning(vpcom::lcCom, "%s has no DllGetClassObject", path.c_str());
        dlclose(handle);
        return CO_E_ERRORINDLL;
    }
    s.libraries.push_back(lib);
    out = &s.libraries.back();
    return S_OK;
}

}  // namespace

HRESULT CoInitialize(void* reserved) { return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED); }

HRESULT CoInitializeEx(void* reserved, DWORD coInit)
{
    RuntimeState& s = State();
    std::lock_guard guard(s.mutex);
    ++s.initCount;
    return t_initCount++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize()
{
    bool last = false;
    {
        RuntimeState& s = State();
        std::lock_guard guard(s.mutex);
        if (t_initCount == 0 || s.initCount == 0) return;
        --t_initCount;
        last = --s.initCount == 0;
    }
    if (last) CoFreeUnusedLibraries();
}

HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void* serverInfo, REFIID riid, void** object)
{
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!(context & (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER))) return REGDB_E_CLASSNOTREG;
    RuntimeState& s = State();
    IUnknown* registered = nullptr;
    {
        std::lock_guard guard(s.mutex);
        for (const ClassObject& c : s.classObjects)
            if (c.clsid == clsid) {
                registered = c.factory;
                registered->AddRef();  // kept alive should it be revoked meanwhile
                break;
            }
    }
    if (registered) {
        // Outside the lock: a factory may call back into the runtime.
        const HRESULT hr = registered->QueryInterface(riid, object);
        registered->Release();
        return hr;
    }
    std::string path;
    if (!ReadClassesDefault("CLSID\\" + vpcom::GuidToString(clsid) + "\\InprocServer32", path)) return REGDB_E_CLASSNOTREG;
    if (path.empty()) return REGDB_E_CLASSNOTREG;
    Library* lib = nullptr;
    {
        std::lock_guard guard(s.mutex);
        HRESULT hr = LoadLibrary(path, lib);
        if (FAILED(hr)) return hr;
        ++lib->pins;
        ++lib->uses;
    }
    // Called outside the lock: a server may create further objects from its factory. The pin
    // keeps CoFreeUnusedLibraries on another thread from unloading the code that runs here.
    HRESULT hr = lib->getClassObject(clsid, riid, object);
    if (FAILED(hr)) *object = nullptr;
    {
        std::lock_guard guard(s.mutex);
        --lib->pins;
    }
    return hr;
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID riid, void** object)
{
    if (!object) return E_POINTER;
    *object = nullptr;
    IClassFactory* factory = nullptr;
    HRESULT hr = CoGetClassObject(clsid, context, nullptr, __uuidof(IClassFactory), reinterpret_cast<void**>(&factory));
    if (FAILED(hr)) return hr;
    hr = factory->CreateInstance(outer, riid, object);
    factory->Release();
    if (FAILED(hr)) *object = nullptr;
    return hr;
}

HRESULT CLSIDFromProgID(const OLECHAR* progId, CLSID* clsid)
{
    if (!progId || !clsid) return E_INVALIDARG;
    *clsid = GUID_NULL;
    const std::string name = vpcom::Utf16ToUtf8(progId);
    if (name.empty()) return CO_E_CLASSSTRING;
    {
        RuntimeState& s = State();
        std::lock_guard guard(s.mutex);
        auto it = s.progIds.find(Lower(name));
        if (it != s.progIds.end()) {
            *clsid = it->second;
            return S_OK;
        }
    }
    // A ProgID is one key name: a backslash would reach into another key.
    if (name.find('\\') != std::string::npos) return CO_E_CLASSSTRING;
    std::string text;
    if (!ReadClassesDefault(name + "\\CLSID", text)) {
        std::string current;
        if (!ReadClassesDefault(name + "\\CurVer", current) || current.find('\\') != std::string::npos ||
            !ReadClassesDefault(current + "\\CLSID", text))
            return CO_E_CLASSSTRING;
    }
    auto g = vpcom::GuidFromString(text);
    if (!g) return CO_E_CLASSSTRING;
    *clsid = *g;
    return S_OK;
}

void CoFreeUnusedLibraries()
{
    RuntimeState& s = State();
    // Each library is asked outside the lock (its DllCanUnloadNow may call back into the
    // runtime), pinned meanwhile; it goes only when no call started since it answered.
    struct Candidate {
        Library* lib;
        unsigned long uses;
        bool unload;
    };
    std::vector<Candidate> candidates;
    {
        std::lock_guard guard(s.mutex);
        for (Library& lib : s.libraries)
            if (lib.canUnloadNow && lib.pins == 0) {
                ++lib.pins;
                candidates.push_back({&lib, lib.uses, false});
            }
    }
    for (Candidate& c : candidates) c.unload = c.lib->canUnloadNow() == S_OK;
    std::vector<void*> handles;
    {
        std::lock_guard guard(s.mutex);
        for (const Candidate& c : candidates) {
            --c.lib->pins;
            if (!c.unload || c.lib->pins != 0 || c.lib->uses != c.uses) continue;
            handles.push_back(c.lib->handle);
            s.libraries.remove_if([&](const Library& lib) { return &lib == c.lib; });
        }
    }
    for (void* handle : handles) dlclose(handle);
}

HRESULT OleRun(IUnknown* object) { return object ? S_OK : E_INVALIDARG; }

HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* factory, DWORD context, DWORD flags, DWORD* cookie)
{
    if (!factory || !cookie) return E_INVALIDARG;
    RuntimeState& s = State();
    std::lock_guard guard(s.mutex);
    factory->AddRef();
    *cookie = s.nextCookie++;
    s.classObjects.push_back(ClassObject{*cookie, clsid, factory});
    return S_OK;
}

HRESULT CoRevokeClassObject(DWORD cookie)
{
    IUnknown* factory = nullptr;
    {
        RuntimeState& s = State();
        std::lock_guard guard(s.mutex);
        for (auto it = s.classObjects.begin(); it != s.classObjects.end(); ++it)
            if (it->cookie == cookie) {
                factory = it->factory;
                s.classObjects.erase(it);
                break;
            }
    }
    if (!factory) return E_INVALIDARG;
    factory->Release();
    return S_OK;
}

namespace vpcom {

std::string ModulePathOf(const void* address)
{
    Dl_info info{};
    if (!dladdr(address, &info) || !info.dli_fname) return {};
    char resolved[PATH_MAX];
    if (realpath(info.dli_fname, resolved)) return resolved;
    return info.dli_fname;
}

size_t LoadedLibraryCount()
{
    RuntimeState& s = State();
    std::lock_guard guard(s.mutex);
    return s.libraries.size();
}

void RegisterProcessProgId(const std::string& progId, REFCLSID clsid)
{
    RuntimeState& s = State();
    std::lock_guard guard(s.mutex);
    s.progIds[Lower(progId)] = clsid;
}

void RevokeProcessProgId(const std::string& progId)
{
    RuntimeState& s = State();
    std::lock_guard guard(s.mutex);
    s.progIds.erase(Lower(progId));
}

}  // namespace vpcom
