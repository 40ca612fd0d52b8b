// A small in-process server: one class with a ProgID, served through its dual interface.
#include "tests/platform/com/TestCalc.h"
#include "tests/platform/com/TestCalcImpl.h"

#include "platform/com/ClassFactory.h"
#include "platform/com/DispatchImpl.h"
#include "platform/com/Runtime.h"
#include "platform/com/ServerRegistration.h"

#include <string>

namespace {

class CTestCalc : public testcalc::CalcObject<CTestCalc> {
public:
    static const CLSID& ClassId() { return testcalc::ClassId(); }
};

const vpcom::ClassRegistration kClasses[] = {
    {testcalc::ClassId(), "TestCalc Object", testcalc::kProgId, testcalc::kVersionIndependentProgId, "Apartment",
     true, ""},
};

void (*g_classObjectHook)() = nullptr;

}  // namespace

// Lets a test run code of its own while a call into this module is in progress.
VP_COM_EXPORT void TestCalcSetClassObjectHook(void (*hook)()) { g_classObjectHook = hook; }

VP_COM_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object)
{
    if (g_classObjectHook) g_classObjectHook();
    return vpcom::GetClassObject<CTestCalc>(clsid, riid, object);
}
VP_COM_EXPORT HRESULT DllCanUnloadNow() { return vpcom::CanUnloadModule(); }
VP_COM_EXPORT HRESULT DllRegisterServer()
{
    return vpcom::RegisterServer(reinterpret_cast<const void*>(&DllRegisterServer), kClasses);
}
VP_COM_EXPORT HRESULT DllUnregisterServer() { return vpcom::UnregisterServer(kClasses); }
