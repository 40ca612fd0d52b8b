/*
 * Hands an FB2 book to a COM module that unpacks it into a folder, and plugs that import into the
 * engine as its FictionBook importer. Failures come back as false with a reason in the error
 * string.
 */
#include "engine/com/BookleafImporter.h"

#include "Externals/ActiveXCtrls/IQELOfficeFileTemplate.h"
#include "Externals/ActiveXCtrls/Reason.h"
#include "engine/FictionBookRoute.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Runtime.h"

#include <mutex>

namespace engine {
namespace {

// The module's class identifier, as the FB2 module registers it.
const CLSID kBookleafClassId = vpcom::GuidFromLiteral("{4972B4CE-847E-4425-8D98-47549F59CD4F}");
constexpr DWORD kAllContexts = 23;
constexpr const char* kImportOptions = "<Options><FB2Options><GenerateContent val=\"0\"/></FB2Options></Options>";

}  // namespace

bool ImportWithBookleaf(const std::string& source, const std::string& folder, std::string* error)
{
    ComPtr<IUnknown> unknown;
    HRESULT hr = CoCreateInstance(kBookleafClassId, nullptr, kAllContexts, __uuidof(IUnknown), unknown.AsVoidOut());
    ComPtr<IQELOfficeFileTemplate> module;
    if (SUCCEEDED(hr)) hr = unknown.As(module);
    if (FAILED(hr) || !module) {
        *error = Reason("the FB2 module is not available");
        return false;
    }
    BSTR src = vpcom::AllocBStr(source);
    BSTR dst = vpcom::AllocBStr(folder);
    BSTR options = vpcom::AllocBStr(kImportOptions);
    hr = module->LoadFromFile(src, dst, options);
    // The strings stay ours after the call, so they are freed before the result is looked at and
    // both outcomes release them.
    SysFreeString(src);
    SysFreeString(dst);
    SysFreeString(options);
    // Anything but S_OK counts as failure, so a success code such as S_FALSE is reported as an
    // error too.
    if (hr != S_OK) {
        *error = Reason("the FB2 book cannot be imported (%1)", {hr});
        return false;
    }
    return true;
}

void RegisterBookleafImporter()
{
    // Each CQELOfficeFile constructor calls this, so the flag lets just the first call set the
    // importer.
    static std::once_flag once;
    std::call_once(once, [] { SetFictionBookImporter(ImportWithBookleaf); });
}

}  // namespace engine
