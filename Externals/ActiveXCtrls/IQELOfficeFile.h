// The office file: one opened document. Created on the user-interface thread, then parsed by
// the document's preparation thread and read by the converter, the XML sources and printing,
// so every call must be safe from any thread. Parse events arrive on the thread that parses.
#pragma once

#include "Externals/ActiveXCtrls/QELResultCodes.h"
#include "platform/com/BStr.h"
#include "platform/com/Unknown.h"

inline constexpr CLSID CLSID_CQELOfficeFile = {
    0x69CD4F40, 0xBF08, 0x11DE, {0x8A, 0x39, 0x08, 0x00, 0x20, 0x0C, 0x9A, 0x66}};
inline constexpr const char* PROGID_CQELOfficeFile = "QELOfficeFile.QELOfficeFile";

// get_Permissions bits the application reads.
constexpr LONG QELOF_PERMISSION_PRINT = 0x4;
constexpr LONG QELOF_PERMISSION_MODIFY = 0x8;

// Dual interface; DISPIDs follow the slot order from 1 (a get/set pair shares one).
struct IQELOfficeFile : IDispatch {
    virtual HRESULT set_TempDirectory(BSTR folder) = 0;
    virtual HRESULT get_TempDirectory(BSTR* folder) = 0;
    // S_OK when opened; E_DOCUMENT_PASSWORD_REQUIRED when a password is needed (set_Password,
    // then OpenFile again); anything else: not opened. flags is 0.
    virtual HRESULT OpenFile(BSTR path, LONG flags) = 0;
    virtual HRESULT set_Password(BSTR password) = 0;
    virtual HRESULT get_Permissions(LONG* flags) = 0;
    virtual HRESULT set_Width(LONG width) = 0;
    virtual HRESULT set_Height(LONG height) = 0;
    virtual HRESULT set_ResizeMode(LONG mode) = 0;
    // S_OK when parsing started in the background.
    virtual HRESULT StartParse() = 0;
    // Stops parsing promptly; safe after completion.
    virtual HRESULT StopParse() = 0;
    // Pages parsed so far, or all pages once parsing is complete.
    virtual HRESULT GetPageCount(LONG* count) = 0;
    virtual HRESULT get_IsParseFileComplete(VARIANT_BOOL* complete) = 0;
    // Named values; "ImagesCount" answers the number of images (VT_I4).
    virtual HRESULT GetAdditionalParam(BSTR name, VARIANT* value) = 0;

protected:
    ~IQELOfficeFile() = default;
};
VP_DECLARE_IID(IQELOfficeFile, "{5CC68050-BF08-11DE-8A39-0800200C9A66}")

constexpr DISPID DISPID_QELOF_TEMPDIRECTORY = 1;
constexpr DISPID DISPID_QELOF_OPENFILE = 2;
constexpr DISPID DISPID_QELOF_PASSWORD = 3;
constexpr DISPID DISPID_QELOF_PERMISSIONS = 4;
constexpr DISPID DISPID_QELOF_WIDTH = 5;
constexpr DISPID DISPID_QELOF_HEIGHT = 6;
constexpr DISPID DISPID_QELOF_RESIZEMODE = 7;
constexpr DISPID DISPID_QELOF_STARTPARSE = 8;
constexpr DISPID DISPID_QELOF_STOPPARSE = 9;
constexpr DISPID DISPID_QELOF_GETPAGECOUNT = 10;
constexpr DISPID DISPID_QELOF_ISPARSEFILECOMPLETE = 11;
constexpr DISPID DISPID_QELOF_GETADDITIONALPARAM = 12;

// Events of an office file, a dispinterface: arguments in declared order (position 0 first).
struct _IQELOfficeFileEvents : IDispatch {
protected:
    ~_IQELOfficeFileEvents() = default;
};
VP_DECLARE_IID(_IQELOfficeFileEvents, "{2C0401B0-BFA6-11DE-8A39-0800200C9A66}")

// OnError(long code).
constexpr DISPID DISPID_QELOF_ONERROR = 0;
// OnCompleteParseFile().
constexpr DISPID DISPID_QELOF_ONCOMPLETEPARSEFILE = 1;
// OnProgressParseFile(long value, long progress in millionths, short* cancel).
constexpr DISPID DISPID_QELOF_ONPROGRESSPARSEFILE = 5;
// OnProgressParsePage(long value).
constexpr DISPID DISPID_QELOF_ONPROGRESSPARSEPAGE = 6;
// OnCompleteParsePage().
constexpr DISPID DISPID_QELOF_ONCOMPLETEPARSEPAGE = 7;
