// The format checker: tells the format code of a file (see the format codes of the application).
#pragma once

#include "platform/com/BStr.h"
#include "platform/com/Unknown.h"

inline constexpr CLSID CLSID_CQELOfficeFormatChecker = {
    0x58BF6FC0, 0xB8A1, 0x11DE, {0x8A, 0x39, 0x08, 0x00, 0x20, 0x0C, 0x9A, 0x66}};
inline constexpr const char* PROGID_CQELOfficeFormatChecker = "QELOfficeFile.QELOfficeFormatChecker";

// Dual interface; DISPIDs follow the slot order from 1.
struct IQELOfficeFormatChecker : IDispatch {
    // S_OK with the format code; any other result: not a readable document.
    virtual HRESULT GetFileFormat(BSTR path, LONG* format) = 0;

protected:
    ~IQELOfficeFormatChecker() = default;
};
VP_DECLARE_IID(IQELOfficeFormatChecker, "{498741E0-B8A1-11DE-8A39-0800200C9A66}")

constexpr DISPID DISPID_QELFMT_GETFILEFORMAT = 1;
