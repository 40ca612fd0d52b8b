// The module as the conversion components use it: registered with regsvr, created by ProgID,
// called through its interface and through IDispatch, unloaded and unregistered.
#include "modules/fo/IOfficeFOFile.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Guid.h"
#include "platform/com/Runtime.h"
#include "platform/registry/Registry.h"
#include "tests/modules/fo/FoTestSupport.h"
#include "tests/platform/com/ServerTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>

namespace {

using namespace fotest;
using namespace servertest;

// The built module itself, so regsvr and the COM runtime load the same library that the other
// components get.
std::string ModulePath() { return BinaryDir() + "/lib/Flowsheet.so"; }

// Owns one BSTR for the length of a scope. Pass its s member to calls and do not copy the object:
// a copy would hold the same pointer, and both destructors would free it.
struct BStr {
    BSTR s;
    explicit BStr(const std::string& text) : s(vpcom::AllocBStr(text)) {}
    ~BStr() { SysFreeString(s); }
};

std::string SmallFolder() {
    // The main document alone, with no relationships, styles or content types, is enough for the
    // module to convert.
    const std::string root = ScratchFolder("com-folder");
    WriteFiles(root, {{"word/document.xml", Document("<w:p><w:r><w:t>through the module</w:t></w:r></w:p>")}});
    return root;
}

}  // namespace

// The steps build on each other: register, check the keys, create and call the object, release it,
// unload the module, unregister, and check that the keys are gone. A failed ASSERT on the way
// leaves the later steps undone.
TEST(Flowsheet, RegisteredCreatedCalledAndUnregistered) {
    const std::string clsidKey = "CLSID\\{4DFE8172-D6B0-40F7-BCFF-91D88C3A4C9E}";
    const std::string appId = "{602FB882-A67F-4CF7-A4C4-3599FE719EF8}";
    ASSERT_EQ(Regsvr({"-s", ModulePath()}), 0);
    char real[PATH_MAX];
    // The registry must hold the resolved path of the module, so the expected value is resolved as
    // well; links or relative pieces in the build folder's path would otherwise make the two
    // differ.
    ASSERT_NE(realpath(ModulePath().c_str(), real), nullptr);
    // Each entry is a key, the name of a value under it and the expected text. A null name stands
    // for the key's default value.
    const std::pair<std::pair<std::string, const char*>, std::string> keys[] = {
        {{"AppID\\" + appId, nullptr}, "Flowsheet"},
        {{"AppID\\Flowsheet.DLL", "AppID"}, appId},
        {{clsidKey, nullptr}, "COfficeFOFile Object"},
        {{clsidKey + "\\ProgID", nullptr}, "Flowsheet.OfficeFOFile.1"},
        {{clsidKey + "\\VersionIndependentProgID", nullptr}, "Flowsheet.OfficeFOFile"},
        {{clsidKey + "\\InprocServer32", nullptr}, real},
        {{clsidKey + "\\InprocServer32", "ThreadingModel"}, "apartment"},
        {{"Flowsheet.OfficeFOFile.1\\CLSID", nullptr}, "{4DFE8172-D6B0-40F7-BCFF-91D88C3A4C9E}"},
        {{"Flowsheet.OfficeFOFile\\CurVer", nullptr}, "Flowsheet.OfficeFOFile.1"},
        {{"TypeLib\\" + appId + "\\1.0", nullptr}, "Flowsheet 1.0 Type Library"},
    };
    for (const auto& [where, value] : keys) EXPECT_EQ(ClassesValue(where.first, where.second), value) << where.first;

    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    {
        CLSID clsid;
        // The name without a version number, so creation depends on the version-independent
        // registration and not on the ".1" keys.
        const std::u16string progId = u"Flowsheet.OfficeFOFile";
        ASSERT_EQ(CLSIDFromProgID(progId.c_str(), &clsid), S_OK);
        ComPtr<IOfficeFOFile> fo;
        ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IOfficeFOFile), fo.AsVoidOut()), S_OK);
        for (const IID& iid : {__uuidof(IQELOfficeFileTemplate), __uuidof(IDispatch), __uuidof(IConnectionPointContainer),
                               __uuidof(IProvideClassInfo2)}) {
            ComPtr<IUnknown> other;
            EXPECT_EQ(fo->QueryInterface(iid, other.AsVoidOut()), S_OK) << vpcom::GuidToString(iid);
        }
        ComPtr<IUnknown> none;
        // A freshly generated identifier cannot belong to any interface of the object, so the
        // query has to be refused.
        EXPECT_EQ(fo->QueryInterface(vpcom::NewGuid(), none.AsVoidOut()), E_NOINTERFACE);
        ComPtr<IProvideClassInfo2> info;
        ASSERT_EQ(fo.As(info), S_OK);
        GUID source{};
        EXPECT_EQ(info->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &source), S_OK);
        EXPECT_EQ(source, flowsheet::IID_IOfficeFOFileEvents());

        const std::string folder = SmallFolder();
        BStr src(folder), dst(folder + "/out.fo"), none2("");
        EXPECT_EQ(fo->LoadFromFile(src.s, dst.s, none2.s), E_NOTIMPL);
        // The destination comes first and the source folder second, the reverse of the
        // LoadFromFile call above.
        ASSERT_EQ(fo->SaveToFile(dst.s, src.s, none2.s), S_OK);
        EXPECT_NE(ReadFile(folder + "/out.fo").find("through the module"), std::string::npos);

        BSTR text = nullptr;
        ASSERT_EQ(fo->GetFOXml(src.s, &text), S_OK);
        EXPECT_NE(vpcom::BStrToUtf8(text).find("<text>through the module</text>"), std::string::npos);
        // The returned string belongs to the caller, who has to free it.
        SysFreeString(text);

        BStr missing(folder + "/nowhere");
        // A marker that is never dereferenced. It shows whether a failing call writes to its out
        // parameter at all; starting from null, a null written by the call would go unnoticed.
        BSTR untouched = reinterpret_cast<BSTR>(0x1);
        EXPECT_TRUE(FAILED(fo->GetFOXml(missing.s, &untouched)));
        EXPECT_EQ(untouched, reinterpret_cast<BSTR>(0x1));
        // The temporary BStr lives until the end of the full expression, so its string is still
        // valid during the call.
        EXPECT_TRUE(FAILED(fo->SaveToFile(BStr(folder + "/no/dir/x.fo").s, src.s, none2.s)));

        VARIANT param;
        VariantInit(&param);
        param.vt = VT_I4;
        param.lVal = 7;
        EXPECT_EQ(fo->SetAdditionalParam(src.s, param), S_OK);
        EXPECT_EQ(fo->GetAdditionalParam(src.s, &param), S_OK);
        EXPECT_EQ(param.vt, VT_I4);
        EXPECT_EQ(param.lVal, 7);

        // GetFOXml through IDispatch: the text comes back as the result.
        ComPtr<IDispatch> dispatch;
        ASSERT_EQ(fo.As(dispatch), S_OK);
        // Written in lower case to check that names are matched without regard to case. It is an
        // array, not a pointer to a literal, because the names parameter takes non-const
        // characters.
        OLECHAR name[] = u"getfoxml";
        OLECHAR* names[] = {name};
        DISPID id = 0;
        ASSERT_EQ(dispatch->GetIDsOfNames(GUID_NULL, names, 1, 0, &id), S_OK);
        EXPECT_EQ(id, DISPID_OFFICEFO_GETFOXML);
        VARIANT arg;
        VariantInit(&arg);
        arg.vt = VT_BSTR;
        // The argument borrows the string owned by src, so it must not be passed to VariantClear,
        // which would free it before src's destructor does so again.
        arg.bstrVal = src.s;
        // One positional argument and no named ones.
        DISPPARAMS params{&arg, nullptr, 1, 0};
        VARIANT result;
        VariantInit(&result);
        ASSERT_EQ(dispatch->Invoke(DISPID_OFFICEFO_GETFOXML, GUID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr), S_OK);
        ASSERT_EQ(result.vt, VT_BSTR);
        EXPECT_NE(vpcom::BStrToUtf8(result.bstrVal).find("through the module"), std::string::npos);
        // Unlike the argument, the result owns its string, and VariantClear frees it.
        VariantClear(&result);
    }
    // The block above has ended, so its interface pointers are released and the module can report
    // that it is unused. A reference still held would keep the library loaded and the count above
    // zero. This has to happen before CoUninitialize.
    CoFreeUnusedLibraries();
    EXPECT_EQ(vpcom::LoadedLibraryCount(), 0u);
    CoUninitialize();

    ASSERT_EQ(Regsvr({"-u", "-s", ModulePath()}), 0);
    // ClassesValue answers "<no key>" for a key that does not exist, so the key itself must be
    // gone and not merely emptied.
    for (const std::string& key : {clsidKey, std::string("Flowsheet.OfficeFOFile"), std::string("Flowsheet.OfficeFOFile.1"),
                                   "AppID\\" + appId, std::string("AppID\\Flowsheet.DLL"), "TypeLib\\" + appId})
        EXPECT_EQ(ClassesValue(key), "<no key>") << key;
}
