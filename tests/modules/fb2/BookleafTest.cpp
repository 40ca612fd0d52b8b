// The Bookleaf module as the conversion components use it: registered with regsvr, created
// by ProgID, driven through its interface and through IDispatch, unloaded and unregistered.
#include "Fb2TestSupport.h"

#include "modules/fb2/IFB2File.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Runtime.h"
#include "platform/registry/Registry.h"
#include "tests/platform/com/ServerTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace fb2test;
using namespace servertest;

namespace {

std::string ModulePath() { return BinaryDir() + "/lib/Bookleaf.so"; }

// Owns one BSTR for the length of a scope, since COM leaves the freeing of input strings to the
// caller. Keep it to named locals: a copy would hold the same pointer and free it twice.
struct BStr {
    explicit BStr(const std::string& text) : value(vpcom::AllocBStr(text)) {}
    ~BStr() { SysFreeString(value); }
    BSTR value;
};

// Reads the "Metadata" parameter and hands it back as UTF-8. The checks inside are EXPECTs, so a
// failed call or a wrong type is recorded and the caller still gets a string to compare.
std::string Metadata(IFB2File* file)
{
    VARIANT v;
    VariantInit(&v);
    BStr name("Metadata");
    EXPECT_EQ(file->GetAdditionalParam(name.value, &v), S_OK);
    EXPECT_EQ(v.vt, VT_BSTR);
    // bstrVal is meaningful only when vt says VT_BSTR, and the text has to be copied out before
    // VariantClear frees it.
    std::string text = v.vt == VT_BSTR ? vpcom::BStrToUtf8(v.bstrVal) : "<not a string>";
    VariantClear(&v);
    return text;
}

// Registers the module before each test and unregisters it afterwards, so the tests share no
// registry state through the class keys and can run in any order.
class Bookleaf : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, though TearDown still runs.
    void SetUp() override { ASSERT_EQ(Regsvr({ModulePath()}), 0); }
    // The result is ignored because the registration test has already unregistered the module by
    // the time this runs.
    void TearDown() override { Regsvr({"-u", ModulePath()}); }
};

}  // namespace

TEST_F(Bookleaf, RegistrationWritesTheClassProgIdsAndAppId)
{
    const std::string clsid = bookleaf::kClassId;
    EXPECT_EQ(ClassesValue("CLSID\\" + clsid), "CFB2File Object");
    EXPECT_EQ(ClassesValue("CLSID\\" + clsid, "AppID"), bookleaf::kLibraryId);
    EXPECT_EQ(ClassesValue("CLSID\\" + clsid + "\\ProgID"), "Bookleaf.FB2File.1");
    EXPECT_EQ(ClassesValue("CLSID\\" + clsid + "\\VersionIndependentProgID"), "Bookleaf.FB2File");
    EXPECT_EQ(ClassesValue("CLSID\\" + clsid + "\\InprocServer32", "ThreadingModel"), "apartment");
    // The server path depends on the build directory, so only the file name in it is compared.
    EXPECT_NE(ClassesValue("CLSID\\" + clsid + "\\InprocServer32").find("Bookleaf.so"), std::string::npos);
    // Only the presence of the key matters here; whatever value it holds is accepted.
    EXPECT_NE(ClassesValue("CLSID\\" + clsid + "\\Programmable"), "<no key>");
    EXPECT_EQ(ClassesValue("Bookleaf.FB2File.1\\CLSID"), clsid);
    EXPECT_EQ(ClassesValue("Bookleaf.FB2File\\CurVer"), "Bookleaf.FB2File.1");
    EXPECT_EQ(ClassesValue(std::string("AppID\\") + bookleaf::kLibraryId), "Bookleaf");
    EXPECT_EQ(ClassesValue("AppID\\Bookleaf.DLL", "AppID"), bookleaf::kLibraryId);
    EXPECT_EQ(ClassesValue(std::string("TypeLib\\") + bookleaf::kLibraryId + "\\1.0"), "Bookleaf 1.0 Type Library");

    // Unregistering happens inside the test so that the keys can be inspected afterwards.
    // ClassesValue reports a missing key as "<no key>", which tells it apart from a key with an
    // empty value.
    ASSERT_EQ(Regsvr({"-u", ModulePath()}), 0);
    EXPECT_EQ(ClassesValue("CLSID\\" + clsid), "<no key>");
    EXPECT_EQ(ClassesValue("Bookleaf.FB2File"), "<no key>");
    EXPECT_EQ(ClassesValue("Bookleaf.FB2File.1"), "<no key>");
    EXPECT_EQ(ClassesValue("AppID\\Bookleaf.DLL"), "<no key>");
    EXPECT_EQ(ClassesValue(std::string("TypeLib\\") + bookleaf::kLibraryId), "<no key>");
    EXPECT_EQ(ClassesValue(std::string("AppID\\") + bookleaf::kLibraryId), "Bookleaf") << "the AppID key stays";
}

TEST_F(Bookleaf, CreatedByProgIdItImportsThroughItsInterface)
{
    CoInitialize(nullptr);
    {
        // The inner block makes every ComPtr release its interface before the unload check that
        // follows it.
        CLSID clsid;
        std::u16string progId = u"Bookleaf.FB2File";
        ASSERT_EQ(CLSIDFromProgID(reinterpret_cast<const OLECHAR*>(progId.c_str()), &clsid), S_OK);
        ComPtr<IFB2File> file;
        ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IFB2File),
                                   file.AsVoidOut()),
                  S_OK);
        // Each successful QueryInterface adds a reference, which is dropped at once; one left over
        // would keep the object alive and the module loaded at the end of the test.
        for (const IID* iid : {&__uuidof(IQELOfficeFileTemplate), &__uuidof(IDispatch), &__uuidof(IConnectionPointContainer),
                               &__uuidof(IProvideClassInfo2), &__uuidof(IProvideClassInfo)}) {
            void* other = nullptr;
            EXPECT_EQ(file->QueryInterface(*iid, &other), S_OK);
            if (other)
                static_cast<IUnknown*>(other)->Release();
        }
        void* none = nullptr;
        EXPECT_EQ(file->QueryInterface(vpcom::GuidFromLiteral("{12345678-1234-1234-1234-123456789ABC}"), &none),
                  E_NOINTERFACE);

        // The helper also expects VT_BSTR, so before an import the value is an empty string and
        // not an empty VARIANT.
        EXPECT_EQ(Metadata(file.Get()), "") << "before any import";

        fs::path dir = ScratchDir("module");
        WriteFile(dir / "b.fb2", Book(TitleInfo("<author><first-name>John</first-name><last-name>Smith</last-name></author>"
                                                "<book-title>A &amp; B</book-title>"),
                                      "<body><section><p>text</p></section></body>"));
        BStr src((dir / "b.fb2").string()), dst((dir / "out").string()), options("");
        EXPECT_EQ(file->LoadFromFile(src.value, dst.value, options.value), S_OK);
        EXPECT_TRUE(fs::is_regular_file(dir / "out/word/footer1.xml"));
        // The last name comes first, so John and Smith give "Smith John". The ampersand stays
        // escaped because the metadata is itself XML.
        EXPECT_EQ(Metadata(file.Get()), "<meta><author>Smith John</author><name>A &amp; B</name></meta>");

        // A failed call before the book is read keeps the previous metadata.
        BStr missing((dir / "missing.fb2").string());
        EXPECT_TRUE(FAILED(file->LoadFromFile(missing.value, dst.value, options.value)));
        EXPECT_EQ(Metadata(file.Get()), "<meta><author>Smith John</author><name>A &amp; B</name></meta>");

        // Other names leave the value untouched; saving is not offered and touches nothing.
        VARIANT untouched;
        VariantInit(&untouched);
        // Presetting a VT_I4 of 7 makes any write by the call visible. The name differs from
        // "Metadata" only in case, so this also pins down that names are case-sensitive, and that
        // S_OK alone does not mean a value was delivered.
        untouched.vt = VT_I4;
        untouched.lVal = 7;
        BStr lower("metadata");
        EXPECT_EQ(file->GetAdditionalParam(lower.value, &untouched), S_OK);
        EXPECT_EQ(untouched.vt, VT_I4);
        EXPECT_EQ(untouched.lVal, 7);
        BStr target((dir / "never.fo").string());
        // The call reports success although no file appears, so a caller cannot learn from the
        // HRESULT that nothing was saved.
        EXPECT_EQ(file->SaveToFile(target.value, dst.value, options.value), S_OK);
        EXPECT_FALSE(fs::exists(dir / "never.fo"));
        EXPECT_EQ(file->SetAdditionalParam(lower.value, untouched), S_OK);

        ComPtr<IProvideClassInfo2> info;
        ASSERT_EQ(file->QueryInterface(__uuidof(IProvideClassInfo2), info.AsVoidOut()), S_OK);
        GUID source{};
        EXPECT_EQ(info->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &source), S_OK);
        // The event interface named by the class info is then used to look up the connection
        // point, so the two answers have to agree.
        EXPECT_EQ(source, vpcom::GuidFromLiteral(bookleaf::kEventsId));
        ComPtr<IConnectionPointContainer> container;
        ASSERT_EQ(file->QueryInterface(__uuidof(IConnectionPointContainer), container.AsVoidOut()),
                  S_OK);
        ComPtr<IConnectionPoint> point;
        EXPECT_EQ(container->FindConnectionPoint(source, point.ReleaseAndGetAddressOf()), S_OK);
    }
    // Has to come after the block above and before CoUninitialize: a library is unloaded only once
    // none of its objects is alive.
    CoFreeUnusedLibraries();
    EXPECT_EQ(vpcom::LoadedLibraryCount(), 0u) << "nothing of the module is in use any more";
    CoUninitialize();
}

namespace {
// A minimal aggregating object: its own IUnknown, everything else answered by the inner one.
struct Outer : IUnknown {
    // Starts at 1 for the stack variable itself, so a balanced test ends at 1 again.
    ULONG refs = 1;
    // The inner object's own IUnknown, filled in by CoCreateInstance; it must be set before any
    // interface other than IUnknown is requested.
    IUnknown* inner = nullptr;
    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        if (riid == __uuidof(IUnknown)) {
            *object = static_cast<IUnknown*>(this);
            AddRef();
            return S_OK;
        }
        // No AddRef here: the inner object counts its other interfaces on the outer one, so the
        // call comes back through AddRef below.
        return inner->QueryInterface(riid, object);
    }
    ULONG AddRef() override { return ++refs; }
    // Nothing is deleted at zero, because the object lives on the stack.
    ULONG Release() override { return --refs; }
};
}  // namespace

TEST_F(Bookleaf, MayBeAggregated)
{
    CoInitialize(nullptr);
    {
        CLSID clsid = vpcom::GuidFromLiteral(bookleaf::kClassId);
        Outer outer;
        void* wrong = nullptr;
        // COM allows an aggregated object to be created only through IUnknown, since the outer
        // object needs the inner's private one; asking for IFB2File must be refused.
        EXPECT_EQ(CoCreateInstance(clsid, &outer, CLSCTX_INPROC_SERVER, __uuidof(IFB2File), &wrong), CLASS_E_NOAGGREGATION);
        ASSERT_EQ(CoCreateInstance(clsid, &outer, CLSCTX_INPROC_SERVER, __uuidof(IUnknown),
                                   reinterpret_cast<void**>(&outer.inner)),
                  S_OK);
        IFB2File* file = nullptr;
        ASSERT_EQ(outer.QueryInterface(__uuidof(IFB2File), reinterpret_cast<void**>(&file)), S_OK);
        // One reference from the start plus one for file makes 2.
        EXPECT_EQ(outer.refs, 2u) << "interfaces of the inner object count on the outer one";
        IUnknown* identity = nullptr;
        // Asking the inner interface for IUnknown must lead back to the outer object. The count
        // goes to 3 here and returns to 2 with the release of identity.
        ASSERT_EQ(file->QueryInterface(__uuidof(IUnknown), reinterpret_cast<void**>(&identity)), S_OK);
        EXPECT_EQ(identity, static_cast<IUnknown*>(&outer)) << "one identity: the outer object";
        identity->Release();
        EXPECT_EQ(Metadata(file), "");
        file->Release();
        EXPECT_EQ(outer.refs, 1u);
        // Dropping this reference destroys the inner object, which has to happen before the
        // library can be unloaded below.
        EXPECT_EQ(outer.inner->Release(), 0u) << "the inner reference is the creator's only one";
    }
    CoFreeUnusedLibraries();
    EXPECT_EQ(vpcom::LoadedLibraryCount(), 0u);
    CoUninitialize();
}

TEST_F(Bookleaf, DrivenThroughIDispatch)
{
    CoInitialize(nullptr);
    {
        CLSID clsid = vpcom::GuidFromLiteral(bookleaf::kClassId);
        ComPtr<IDispatch> dispatch;
        ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IDispatch),
                                   dispatch.AsVoidOut()),
                  S_OK);
        fs::path dir = ScratchDir("module-dispatch");
        WriteFile(dir / "b.fb2", Book(TitleInfo("<book-title>Disp</book-title>"), "<body><p>x</p></body>"));

        // The returned VARIANT carries ownership of its string, so each one built here needs a
        // VariantClear later.
        auto str = [](const std::string& text) {
            VARIANT v;
            VariantInit(&v);
            v.vt = VT_BSTR;
            v.bstrVal = vpcom::AllocBStr(text);
            return v;
        };
        // IDispatch takes arguments in reverse order: options, destination, source here stand for
        // LoadFromFile(source, destination, options).
        std::vector<VARIANT> args = {str(kGenerateContentOn), str((dir / "out").string()), str((dir / "b.fb2").string())};
        DISPPARAMS params{args.data(), nullptr, 3, 0};
        VARIANT result;
        VariantInit(&result);
        EXPECT_EQ(dispatch->Invoke(DISPID_QELOFT_LOADFROMFILE, GUID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr,
                                   nullptr),
                  S_OK);
        // Invoke leaves the arguments with the caller, so their strings are freed here.
        for (VARIANT& v : args)
            VariantClear(&v);
        EXPECT_EQ(Converted({{}, dir / "out"}).document().selectNodes("//w:sdt").length(), 1);

        std::vector<VARIANT> nameArg = {str("Metadata")};
        DISPPARAMS one{nameArg.data(), nullptr, 1, 0};
        VARIANT metadata;
        VariantInit(&metadata);
        // Only the name is passed as an argument; the value that the direct call writes through
        // its second parameter arrives as the Invoke result.
        EXPECT_EQ(dispatch->Invoke(bookleaf::kDispGetAdditionalParam, GUID_NULL, 0, DISPATCH_METHOD, &one, &metadata,
                                   nullptr, nullptr),
                  S_OK);
        ASSERT_EQ(metadata.vt, VT_BSTR);
        // The book has a title and no author, so the author element is left out altogether.
        EXPECT_EQ(vpcom::BStrToUtf8(metadata.bstrVal), "<meta><name>Disp</name></meta>");
        VariantClear(&metadata);
        VariantClear(&nameArg[0]);
    }
    CoFreeUnusedLibraries();
    CoUninitialize();
}
