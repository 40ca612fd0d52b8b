// An office file for the application's tests: a password (empty: none), permissions and a
// page count, and a record of the passwords tried.
#pragma once

#include "Externals/ActiveXCtrls/IQELOfficeFile.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/com/DispatchImpl.h"

#include <functional>
#include <string>
#include <vector>

class CFakeOfficeFile : public vpcom::ComObject<CFakeOfficeFile, vpcom::DispatchImpl<CFakeOfficeFile, IQELOfficeFile>> {
public:
    static const vpcom::DispatchTable<IQELOfficeFile>& DispatchEntries()
    {
        static const vpcom::DispatchTable<IQELOfficeFile> table;
        return table;
    }

    std::u16string password;
    HRESULT openFailure = S_OK;
    LONG permissions = QELOF_PERMISSION_PRINT | QELOF_PERMISSION_MODIFY;
    LONG pageCount = 0;
    std::vector<std::u16string> tried;
    int opens = 0;
    int permissionReads = 0;
    // Runs inside each OpenFile, on the thread that opens (a slow layout, say).
    std::function<void()> whileOpening;

    HRESULT OpenFile(BSTR, LONG) override
    {
        ++opens;
        if (whileOpening) whileOpening();
        if (openFailure != S_OK) return openFailure;
        if (password.empty()) return S_OK;
        if (tried.empty() || tried.back() != password) return E_DOCUMENT_PASSWORD_REQUIRED;
        return S_OK;
    }
    HRESULT set_Password(BSTR text) override
    {
        tried.push_back(vpcom::BStrToU16(text));
        return S_OK;
    }
    HRESULT get_Permissions(LONG* flags) override
    {
        ++permissionReads;
        *flags = permissions;
        return S_OK;
    }
    HRESULT set_TempDirectory(BSTR) override { return S_OK; }
    HRESULT get_TempDirectory(BSTR*) override { return E_NOTIMPL; }
    HRESULT set_Width(LONG) override { return S_OK; }
    HRESULT set_Height(LONG) override { return S_OK; }
    HRESULT set_ResizeMode(LONG) override { return S_OK; }
    HRESULT StartParse() override { return S_OK; }
    HRESULT StopParse() override { return S_OK; }
    HRESULT GetPageCount(LONG* count) override
    {
        *count = pageCount;
        return S_OK;
    }
    HRESULT get_IsParseFileComplete(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT GetAdditionalParam(BSTR, VARIANT*) override { return E_NOTIMPL; }
};

inline ComPtr<CFakeOfficeFile> MakeFakeOfficeFile(const std::u16string& password = u"")
{
    HRESULT hr = S_OK;
    ComPtr<CFakeOfficeFile> file = vpcom::MakeObject<CFakeOfficeFile>(&hr);
    file->password = password;
    return file;
}
