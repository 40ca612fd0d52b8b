// The in-process server of the conversion components: format checker, files cache, office
// file, XML single source and universal converter, created by class identifier, and the two
// viewer controls (widgets: created and called on the interface thread only).
#include "engine/com/CQELOfficeFile.h"
#include "engine/com/CQELOfficeFilesCache.h"
#include "engine/com/CQELOfficeFormatChecker.h"
#include "engine/com/CQELXMLSingleOfficeSource.h"
#include "engine/convert/CQELOfficeUniversalConverter.h"
#include "engine/viewers/CQELDocumentViewer.h"
#include "engine/viewers/CQELThumbnailsViewer.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/Runtime.h"
#include "platform/com/ServerRegistration.h"

#include <vector>

namespace {

// The objects are thread-safe and are called from several threads.
const std::vector<vpcom::ClassRegistration>& Classes()
{
    // Built once, on the first call, and kept until the module ends, so the reference handed out
    // stays valid. Each row holds the class identifier, a readable name, the ProgID with and
    // without the version ".1" and the threading model: "Both" lets COM create the object in the
    // caller's apartment, while "Apartment" ties the viewers to a single-threaded one.
    static const std::vector<vpcom::ClassRegistration> classes = {
        {CLSID_CQELOfficeFormatChecker, "CQELOfficeFormatChecker Object", std::string(PROGID_CQELOfficeFormatChecker) + ".1",
         PROGID_CQELOfficeFormatChecker, "Both", true, {}},
        {CLSID_CQELOfficeFilesCache, "CQELOfficeFilesCache Object", std::string(PROGID_CQELOfficeFilesCache) + ".1",
         PROGID_CQELOfficeFilesCache, "Both", true, {}},
        {CLSID_CQELOfficeFile, "CQELOfficeFile Object", std::string(PROGID_CQELOfficeFile) + ".1", PROGID_CQELOfficeFile,
         "Both", true, {}},
        {CLSID_CQELXMLSingleOfficeSource, "CQELXMLSingleOfficeSource Object",
         std::string(PROGID_CQELXMLSingleOfficeSource) + ".1", PROGID_CQELXMLSingleOfficeSource, "Both", true, {}},
        {CLSID_CQELOfficeUniversalConverter, "CQELOfficeUniversalConverter Object",
         std::string(PROGID_CQELOfficeUniversalConverter) + ".1", PROGID_CQELOfficeUniversalConverter, "Both", true, {}},
        {CLSID_CQELDocumentViewer, "CQELDocumentViewer Control", std::string(PROGID_CQELDocumentViewer) + ".1",
         PROGID_CQELDocumentViewer, "Apartment", true, {}},
        {CLSID_CQELThumbnailsViewer, "CQELThumbnailsViewer Control", std::string(PROGID_CQELThumbnailsViewer) + ".1",
         PROGID_CQELThumbnailsViewer, "Apartment", true, {}},
    };
    return classes;
}

}  // namespace

VP_COM_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object)
{
    // The classes are named here a second time: a new one must go into this list and into
    // Classes(), or it is registered without being served, or served without being registered.
    return vpcom::GetClassObject<engine::CQELOfficeFormatChecker, engine::CQELOfficeFilesCache, engine::CQELOfficeFile,
                                 engine::CQELXMLSingleOfficeSource, engine::CQELOfficeUniversalConverter,
                                 engine::viewers::CQELDocumentViewer, engine::viewers::CQELThumbnailsViewer>(
        clsid, riid, object);
}

// COM asks this before it frees the library: S_OK permits unloading, S_FALSE keeps the code in
// memory.
VP_COM_EXPORT HRESULT DllCanUnloadNow() { return vpcom::CanUnloadModule(); }

VP_COM_EXPORT HRESULT DllRegisterServer()
{
    // The address passed lies inside this library, not in the program that loaded it, so it can
    // identify the file to register.
    return vpcom::RegisterServer(reinterpret_cast<const void*>(&DllRegisterServer), Classes());
}

// Works from the same table as the registration, so a class dropped from Classes() is no longer
// unregistered here.
VP_COM_EXPORT HRESULT DllUnregisterServer() { return vpcom::UnregisterServer(Classes()); }
