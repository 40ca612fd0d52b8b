// The universal converter: takes a conversion task (or an image extraction job) and raises
// progress events from its own threads while it works.
#pragma once

#include "Externals/ActiveXCtrls/IQELOfficeFilesCache.h"
#include "platform/com/BStr.h"
#include "platform/com/Unknown.h"

inline constexpr CLSID CLSID_CQELOfficeUniversalConverter = {
    0x26DB43F6, 0xE73E, 0x4332, {0x94, 0xB5, 0x93, 0x78, 0x4E, 0xFD, 0xBC, 0xC0}};
inline constexpr const char* PROGID_CQELOfficeUniversalConverter =
    "QELOfficeUniversalConverter.QELOfficeUniversalConverter";

// Dual interface; DISPIDs follow the slot order from 1.
struct IQELOfficeUniversalConverter : IDispatch {
    // The cache the converter reads the opened documents from, by document id.
    virtual HRESULT set_OfficeFilesCache(IQELOfficeFilesCache* cache) = 0;
    virtual HRESULT get_OfficeFilesCache(IQELOfficeFilesCache** cache) = 0;
    // The run's temporary folder; get answers exactly the folder that was set.
    virtual HRESULT set_TempDirectory(BSTR folder) = 0;
    virtual HRESULT get_TempDirectory(BSTR* folder) = 0;
    // S_OK when the job was accepted; anything else: nothing started and no events follow.
    virtual HRESULT Start(BSTR task) = 0;
    // Ends the running job; OnComplete follows.
    virtual HRESULT Stop() = 0;

protected:
    ~IQELOfficeUniversalConverter() = default;
};
VP_DECLARE_IID(IQELOfficeUniversalConverter, "{3A97A431-0C6B-4A1C-83C0-C0C576201DCB}")

constexpr DISPID DISPID_QELUC_OFFICEFILESCACHE = 1;
constexpr DISPID DISPID_QELUC_TEMPDIRECTORY = 2;
constexpr DISPID DISPID_QELUC_START = 3;
constexpr DISPID DISPID_QELUC_STOP = 4;

// Events of the converter, a dispinterface: arguments in declared order (position 0 first).
struct _IQELOfficeUniversalConverterEvents : IDispatch {
protected:
    ~_IQELOfficeUniversalConverterEvents() = default;
};
VP_DECLARE_IID(_IQELOfficeUniversalConverterEvents, "{318D9D87-2889-4C6F-9292-852D4FEBABB1}")

// OnProcess(long progress): the whole job, in millionths (0 to 1000000).
constexpr DISPID DISPID_QELUC_ONPROCESS = 10;
// OnErrorWide: not used by the application.
constexpr DISPID DISPID_QELUC_ONERRORWIDE = 20;
// OnComplete(): the job ended, also after Stop.
constexpr DISPID DISPID_QELUC_ONCOMPLETE = 30;
// OnDestinationFileStart(long id).
constexpr DISPID DISPID_QELUC_ONDESTINATIONFILESTART = 40;
// OnDestinationFileComplete(long id).
constexpr DISPID DISPID_QELUC_ONDESTINATIONFILECOMPLETE = 50;
// OnProcessFile(long progress, long id): the document's progress in millionths.
constexpr DISPID DISPID_QELUC_ONPROCESSFILE = 60;
// OnError(long code, long id, BSTR reason): the document was not converted; the reason says why
// in words, an English template with its arguments marked (Reason.h) that the program shows in
// the user's language (an older converter may leave it out).
constexpr DISPID DISPID_QELUC_ONERROR = 800;
