// The files cache: opened office files kept under their document id, shared by the converter,
// the XML sources and the application.
#pragma once

#include "platform/com/Unknown.h"

inline constexpr CLSID CLSID_CQELOfficeFilesCache = {
    0xA18CF990, 0xB7C3, 0x11DE, {0x8A, 0x39, 0x08, 0x00, 0x20, 0x0C, 0x9A, 0x66}};
inline constexpr const char* PROGID_CQELOfficeFilesCache = "QELOfficeUniversalConverter.QELOfficeFilesCache";

// Dual interface; DISPIDs follow the slot order from 1.
struct IQELOfficeFilesCache : IDispatch {
    // Keeps the office file (its IUnknown) under the document id; a second call replaces it.
    virtual HRESULT AddFile(LONG id, IUnknown* file) = 0;
    // The office file of a document; an unknown id answers a failure and a null object.
    virtual HRESULT GetFile(LONG id, IUnknown** file) = 0;
    virtual HRESULT RemoveFile(LONG id) = 0;
    virtual HRESULT RemoveAll() = 0;

protected:
    ~IQELOfficeFilesCache() = default;
};
VP_DECLARE_IID(IQELOfficeFilesCache, "{E707B760-B7C0-11DE-8A39-0800200C9A66}")

constexpr DISPID DISPID_QELFC_ADDFILE = 1;
constexpr DISPID DISPID_QELFC_GETFILE = 2;
constexpr DISPID DISPID_QELFC_REMOVEFILE = 3;
constexpr DISPID DISPID_QELFC_REMOVEALL = 4;
