// The runtime end to end: a server module registered with regsvr into the scratch hive,
// created by ProgID, called through IDispatch, released, unloaded and unregistered.
#include "tests/platform/com/TestCalc.h"

#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Guid.h"
#include "platform/com/Runtime.h"
#include "platform/registry/Registry.h"
#include "tests/platform/com/ServerTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <dlfcn.h>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

using namespace servertest;

namespace {

// Drives the COM runtime end to end against a real server library and against paths that cannot
// serve a class. The helpers check its effects from outside: class keys through the registry API,
// mapped modules through /proc/self/maps. The cases share the class keys and the process-wide set
// of loaded libraries. So the ones that load the test server drop their objects, call
// CoFreeUnusedLibraries and unregister before they end, and later counts of 0 depend on that
// order.
std::string ServerPath() { return BinaryDir() + "/lib/vp_test_calc_server.so"; }

// Looks for the name as a substring of each line the kernel lists for this process, so the answer
// does not rest on the runtime's own bookkeeping. If the list cannot be opened the loop ends at
// once and the result is false.
bool Mapped(const std::string& fileName)
{
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find(fileName) != std::string::npos) return true;
    return false;
}

bool ClassesKeyExists(const std::string& path)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

// A null valueName reads the key's default value. Failures come back as marker strings, so a
// mismatch in EXPECT_EQ shows whether the key or the value was absent.
std::string ClassesDefault(const std::string& path, const char* valueName = nullptr)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return "<no key>";
    char buf[1024] = {};
    // One byte is held back from the query, so the zeroed buffer still ends in a terminator when
    // the stored value has none.
    DWORD size = sizeof buf - 1;
    LONG r = RegQueryValueExA(key, valueName, nullptr, nullptr, reinterpret_cast<BYTE*>(buf), &size);
    RegCloseKey(key);
    return r == ERROR_SUCCESS ? std::string(buf) : "<no value>";
}

// Takes the arguments in reading order and reverses them, because DISPPARAMS lists the last
// argument first: {2, "40"} is passed as {"40", 2}. The vectors copy the VARIANT structs bit by
// bit, so a BSTR inside still belongs to the caller, who clears it after the call.
HRESULT CallDispatch(IDispatch* d, DISPID id, WORD flags, std::vector<VARIANT> argsInOrder, VARIANT* result,
                     EXCEPINFO* info = nullptr)
{
    std::vector<VARIANT> reversed(argsInOrder.rbegin(), argsInOrder.rend());
    DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    return d->Invoke(id, GUID_NULL, 0, flags, &params, result, info, nullptr);
}

VARIANT I4(LONG v)
{
    VARIANT x;
    VariantInit(&x);
    x.vt = VT_I4;
    x.lVal = v;
    return x;
}

}  // namespace

TEST(Runtime, RegisterCreateByProgIdInvokeUnloadAndUnregister)
{
    const std::string clsidKey = "CLSID\\" + vpcom::GuidToString(testcalc::ClassId());
    ASSERT_EQ(Regsvr({"-s", ServerPath()}), 0);
    EXPECT_EQ(ClassesDefault(clsidKey), "TestCalc Object");
    EXPECT_EQ(ClassesDefault(clsidKey + "\\InprocServer32", "ThreadingModel"), "Apartment");
    EXPECT_EQ(ClassesDefault(clsidKey + "\\ProgID"), testcalc::kProgId);
    EXPECT_EQ(ClassesDefault(clsidKey + "\\VersionIndependentProgID"), testcalc::kVersionIndependentProgId);
    EXPECT_TRUE(ClassesKeyExists(clsidKey + "\\Programmable"));
    EXPECT_EQ(ClassesDefault(std::string(testcalc::kVersionIndependentProgId) + "\\CurVer"), testcalc::kProgId);
    char real[PATH_MAX];
    // The expected path is resolved first because BinaryDir may be relative or contain links,
    // while registration stores the resolved path of the module.
    ASSERT_NE(realpath(ServerPath().c_str(), real), nullptr);
    EXPECT_EQ(ClassesDefault(clsidKey + "\\InprocServer32"), real);

    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    for (const char* progId : {testcalc::kProgId, testcalc::kVersionIndependentProgId}) {
        CLSID clsid;
        std::u16string wide = vpcom::Utf8ToUtf16(progId);
        ASSERT_EQ(CLSIDFromProgID(wide.c_str(), &clsid), S_OK) << progId;
        EXPECT_EQ(clsid, testcalc::ClassId());
    }
    {
        // The inner scope decides when the references go: both pointers must be released at its
        // closing brace, or the unload checks after it would find the library still in use.
        ComPtr<IDispatch> calc;
        ASSERT_EQ(CoCreateInstance(testcalc::ClassId(), nullptr, CLSCTX_ALL, __uuidof(IDispatch), calc.AsVoidOut()), S_OK);
        EXPECT_EQ(vpcom::LoadedLibraryCount(), 1u);

        // "Add"(2, "40") through IDispatch: the string coerces to a long, the sum is the retval.
        OLECHAR name[] = u"aDD";
        // The odd casing shows that member names are matched without regard to case. The array is
        // writable because GetIDsOfNames takes non-const strings.
        OLECHAR* names[] = {name};
        DISPID id = 0;
        ASSERT_EQ(calc->GetIDsOfNames(GUID_NULL, names, 1, 0, &id), S_OK);
        EXPECT_EQ(id, testcalc::kAdd);
        VARIANT text;
        VariantInit(&text);
        text.vt = VT_BSTR;
        text.bstrVal = vpcom::AllocBStr("40");
        VARIANT result;
        VariantInit(&result);
        ASSERT_EQ(CallDispatch(calc.Get(), id, DISPATCH_METHOD, {I4(2), text}, &result), S_OK);
        EXPECT_EQ(result.vt, VT_I4);
        EXPECT_EQ(result.lVal, 42);
        // Invoke does not take over its arguments, so the string is freed here.
        VariantClear(&text);

        // The same object through its dual interface.
        ComPtr<ITestCalc> dual;
        ASSERT_EQ(calc.As(dual), S_OK);
        LONG sum = 0;
        EXPECT_EQ(dual->Add(5, 6, &sum), S_OK);
        EXPECT_EQ(sum, 11);

        // Released objects let the module go.
        CoFreeUnusedLibraries();
        EXPECT_EQ(vpcom::LoadedLibraryCount(), 1u) << "still in use";
    }
    // Releasing the last object does not unload anything by itself; the module stays mapped until
    // CoFreeUnusedLibraries runs. Checking before CoUninitialize ties the unload to that call.
    EXPECT_TRUE(Mapped("vp_test_calc_server.so"));
    CoFreeUnusedLibraries();
    EXPECT_EQ(vpcom::LoadedLibraryCount(), 0u);
    EXPECT_FALSE(Mapped("vp_test_calc_server.so")) << "the library really left the process";
    CoUninitialize();

    ASSERT_EQ(Regsvr({"-u", "-s", ServerPath()}), 0);
    EXPECT_FALSE(ClassesKeyExists(clsidKey));
    EXPECT_FALSE(ClassesKeyExists(testcalc::kProgId));
    EXPECT_FALSE(ClassesKeyExists(testcalc::kVersionIndependentProgId));
    ComPtr<IUnknown> gone;
    EXPECT_EQ(CoCreateInstance(testcalc::ClassId(), nullptr, CLSCTX_ALL, __uuidof(IUnknown), gone.AsVoidOut()),
              REGDB_E_CLASSNOTREG);
}

TEST(Runtime, ALibraryStaysLoadedWhileACallIntoItRuns)
{
    ASSERT_EQ(Regsvr({"-s", ServerPath()}), 0);
    {
        // Created and dropped at once, just to get the library loaded. It stays loaded because
        // nothing has asked for unused libraries to be freed yet.
        ComPtr<IUnknown> first;
        ASSERT_EQ(CoCreateInstance(testcalc::ClassId(), nullptr, CLSCTX_ALL, __uuidof(IUnknown), first.AsVoidOut()), S_OK);
    }
    // Nothing of the library is in use now. The hook frees unused libraries from another thread
    // while the runtime is inside the library's DllGetClassObject.
    void* module = dlopen(ServerPath().c_str(), RTLD_NOW | RTLD_NOLOAD);
    // RTLD_NOLOAD yields a handle only for a library that is already loaded, so a non-null result
    // proves the runtime still keeps it.
    ASSERT_NE(module, nullptr);
    auto setHook = reinterpret_cast<void (*)(void (*)())>(dlsym(module, "TestCalcSetClassObjectHook"));
    dlclose(module);  // the runtime holds the only reference again
    ASSERT_NE(setHook, nullptr);
    // Static, because the hook is a plain function pointer and its lambda therefore cannot capture
    // a local. It starts at 0, so the later check for 1 also fails if the hook did not run.
    static std::atomic<size_t> loadedDuringCall{0};
    setHook([] {
        // Joining inside the hook keeps DllGetClassObject in progress for the whole attempt to
        // free. If the runtime held a lock over that call which the other thread needs, the join
        // would not return.
        std::thread other([] {
            CoFreeUnusedLibraries();
            loadedDuringCall = vpcom::LoadedLibraryCount();
        });
        other.join();
    });
    {
        ComPtr<IUnknown> second;
        EXPECT_EQ(CoCreateInstance(testcalc::ClassId(), nullptr, CLSCTX_ALL, __uuidof(IUnknown), second.AsVoidOut()),
                  S_OK);
        EXPECT_EQ(loadedDuringCall.load(), 1u);
        // The hook is cleared while `second` still keeps the library loaded, since setHook points
        // into its code.
        setHook(nullptr);
    }
    CoFreeUnusedLibraries();
    EXPECT_EQ(vpcom::LoadedLibraryCount(), 0u) << "unused once the call is over";
    ASSERT_EQ(Regsvr({"-u", "-s", ServerPath()}), 0);
}

namespace {

// A class object whose QueryInterface calls back into the runtime, as a factory that looks up
// another class does.
class CallingBackFactory : public vpcom::ComObject<CallingBackFactory, IClassFactory> {
public:
    HRESULT CreateInstance(IUnknown*, REFIID, void** object) override
    {
        if (object) *object = nullptr;
        return E_NOTIMPL;
    }
    HRESULT LockServer(BOOL) override { return S_OK; }
    // Set on the thread that runs the query and read by the test's thread.
    std::atomic<bool> calledBack{false};

protected:
    // Reached when the test asks for a random interface id. Both calls enter the runtime again, so
    // a non-recursive lock held around QueryInterface would deadlock here. Returning null lets the
    // query end in E_NOINTERFACE.
    void* QueryExtraInterface(REFIID) override
    {
        (void)vpcom::LoadedLibraryCount();
        CLSID clsid;
        (void)CLSIDFromProgID(u"No.Such.Class", &clsid);
        calledBack = true;
        return nullptr;
    }
};

}  // namespace

TEST(Runtime, AClassObjectMayCallBackIntoTheRuntimeFromQueryInterface)
{
    ComPtr<CallingBackFactory> factory = vpcom::MakeObject<CallingBackFactory>(nullptr);
    ASSERT_TRUE(factory);
    const CLSID clsid = vpcom::NewGuid();
    DWORD cookie = 0;
    ASSERT_EQ(CoRegisterClassObject(clsid, factory->GetUnknown(), CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie),
              S_OK);
    // The query runs on its own thread so that a deadlock shows up as a timeout instead of hanging
    // the test.
    auto query = std::async(std::launch::async, [&] {
        void* object = nullptr;
        return CoGetClassObject(clsid, CLSCTX_INPROC_SERVER, nullptr, vpcom::NewGuid(), &object);
    });
    // A future from std::async blocks in its destructor until the task ends, so merely returning
    // after a timeout would hang as well.
    if (query.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        ADD_FAILURE() << "CoGetClassObject deadlocked on the factory's call back";
        std::abort();  // the waiting thread cannot be joined
    }
    EXPECT_EQ(query.get(), E_NOINTERFACE);
    EXPECT_TRUE(factory->calledBack.load());
    EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);
}

TEST(Runtime, UnknownClassesAndProgIdsAreReportedNotCrashed)
{
    // Starts non-null, so the check below proves that a failed creation resets the out pointer.
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(CoCreateInstance(vpcom::NewGuid(), nullptr, CLSCTX_ALL, __uuidof(IUnknown), &object), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(object, nullptr);
    CLSID clsid;
    EXPECT_EQ(CLSIDFromProgID(u"No.Such.Class", &clsid), CO_E_CLASSSTRING);
    // A backslash would make this a path to a subkey of HKEY_CLASSES_ROOT, which must not pass for
    // a ProgID.
    EXPECT_EQ(CLSIDFromProgID(u"CLSID\\x", &clsid), CO_E_CLASSSTRING);
    EXPECT_EQ(CLSIDFromProgID(u"", &clsid), CO_E_CLASSSTRING);
}

TEST(Runtime, RegisteredClassWhoseLibraryIsMissingOrBrokenGivesAnError)
{
    const GUID missing = vpcom::NewGuid();
    const GUID broken = vpcom::NewGuid();
    const std::string notALibrary = std::string(std::getenv("TMPDIR")) + "/not-a-library.so";
    // The temporary stream is destroyed at the end of the statement, so the text is written and
    // the file closed before the runtime tries to load it.
    std::ofstream(notALibrary) << "plain text";
    // An ASSERT in here leaves just the lambda: the failure is recorded, but the test body goes
    // on.
    auto registerPath = [](const GUID& clsid, const std::string& path) {
        HKEY key = nullptr;
        const std::string sub = "CLSID\\" + vpcom::GuidToString(clsid) + "\\InprocServer32";
        ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, sub.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        // The size counts the terminating zero, as REG_SZ data requires.
        ASSERT_EQ(RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                                 static_cast<DWORD>(path.size() + 1)),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    };
    registerPath(missing, "/nonexistent/folder/server.so");
    registerPath(broken, notALibrary);
    void* object = nullptr;
    EXPECT_EQ(CoCreateInstance(missing, nullptr, CLSCTX_ALL, __uuidof(IUnknown), &object), CO_E_DLLNOTFOUND);
    EXPECT_EQ(CoCreateInstance(broken, nullptr, CLSCTX_ALL, __uuidof(IUnknown), &object), CO_E_DLLNOTFOUND);
    // A library without the entry point (the runtime itself) is refused too.
    const GUID noEntry = vpcom::NewGuid();
    registerPath(noEntry, vpcom::ModulePathOf(reinterpret_cast<const void*>(&CoCreateInstance)));
    EXPECT_EQ(CoCreateInstance(noEntry, nullptr, CLSCTX_ALL, __uuidof(IUnknown), &object), CO_E_ERRORINDLL);
    EXPECT_EQ(object, nullptr);
    // Failed attempts must leave no entry behind, including the last one, where the library itself
    // loads but is then refused.
    EXPECT_EQ(vpcom::LoadedLibraryCount(), 0u);
}

TEST(Runtime, RegsvrReportsBadUseWithExitCodes)
{
    // Regsvr answers -1 when the tool cannot be started or does not exit normally, so the codes
    // also prove an orderly exit: 1 for wrong arguments, 3 for a library that cannot be loaded, 4
    // for one without the server entry points.
    EXPECT_EQ(Regsvr({}), 1);
    EXPECT_EQ(Regsvr({"-x", ServerPath()}), 1);
    EXPECT_EQ(Regsvr({"/nonexistent/server.so"}), 3);
    // A loadable library that is no server.
    EXPECT_EQ(Regsvr({vpcom::ModulePathOf(reinterpret_cast<const void*>(&CoCreateInstance))}), 4);
}
