// The server helpers in-process: interface table, reference counts, class factory, and
// IDispatch served from a DISPID table.
#include "tests/platform/com/TestCalc.h"
#include "tests/platform/com/TestCalcImpl.h"

#include "platform/com/ClassFactory.h"
#include "platform/com/DispatchImpl.h"
#include "platform/com/Runtime.h"

#include <gtest/gtest.h>

#include <vector>

// Runs the COM server helpers inside the test process, with no registry or library involved. A
// small object adds a second interface to the calculator base, so identity, lifetime and interface
// lookup can be checked across two unrelated interfaces. VARIANT builders feed Call, which turns
// arguments into the layout IDispatch::Invoke expects, keeps the outputs and frees both
// afterwards. The lifetime and factory tests rely on process-wide state, namely the destruction
// counter and the module lock count, so they reset or sample it before measuring and drop their
// references before the final check.
struct IOther : IUnknown {
    virtual LONG Value() = 0;

protected:
    ~IOther() = default;
};
VP_DECLARE_IID(IOther, "{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}")

namespace {

// Shared by the whole process, so a test sets it to zero before the step whose destructions it
// counts.
int g_destroyed = 0;

class CObject : public testcalc::CalcObject<CObject, IOther> {
public:
    static const CLSID& ClassId()
    {
        static const CLSID id = vpcom::GuidFromLiteral("{11111111-2222-3333-4444-555555555555}");
        return id;
    }
    ~CObject() { ++g_destroyed; }
    HRESULT FinalConstruct() { return failConstruct ? E_ACCESSDENIED : S_OK; }
    // Static because the factory creates the object itself, leaving no instance to configure
    // beforehand. It must go back to false, or later creations in this process would also fail
    // with E_ACCESSDENIED.
    static inline bool failConstruct = false;

    LONG Value() override { return 7; }
};

VARIANT Var(VARTYPE vt)
{
    VARIANT v;
    VariantInit(&v);
    // Only the type tag is set here. The caller fills the matching union member before the value
    // is used.
    v.vt = vt;
    return v;
}
VARIANT I4(LONG x)
{
    VARIANT v = Var(VT_I4);
    v.lVal = x;
    return v;
}
VARIANT Str(const char* s)
{
    VARIANT v = Var(VT_BSTR);
    // The VARIANT owns this string, so it has to reach VariantClear: through Call's destructor
    // when placed in args, otherwise by hand.
    v.bstrVal = vpcom::AllocBStr(s);
    return v;
}

// Arguments in call order; cleared afterwards.
struct Call {
    std::vector<VARIANT> args;
    // Starts empty so that the destructor can clear it even when Invoke fails before writing a
    // result.
    VARIANT result = Var(VT_EMPTY);
    EXCEPINFO info{};
    // A value no argument index here can have, so a later 0 proves that Invoke wrote it.
    UINT argErr = 999;
    HRESULT Invoke(IDispatch* d, DISPID id, WORD flags = DISPATCH_METHOD, bool named = false)
    {
        // rgvarg holds the last argument first, so {A, B} is passed as B at index 0 and A at index
        // 1. The copies are shallow: strings and interface references still belong to args, and
        // this vector must not clear them.
        std::vector<VARIANT> reversed(args.rbegin(), args.rend());
        // A property put has to name its new value DISPID_PROPERTYPUT. Named arguments stand first
        // in rgvarg, so after the reversal the name applies to the last entry of args.
        DISPID put = DISPID_PROPERTYPUT;
        DISPPARAMS p{reversed.data(), named ? &put : nullptr, static_cast<UINT>(reversed.size()), named ? 1u : 0u};
        HRESULT hr = d->Invoke(id, GUID_NULL, 0, flags, &p, &result, &info, &argErr);
        return hr;
    }
    ~Call()
    {
        // Clearing a VT_BYREF entry does not touch what it points at, so variables passed by
        // reference stay the test's to clean up.
        for (auto& a : args) VariantClear(&a);
        VariantClear(&result);
    }
};

}  // namespace

TEST(ComObject, InterfaceTableIdentityAndLifetime)
{
    g_destroyed = 0;
    // Compared with the count at the end, so the check holds even if something else already keeps
    // the module locked.
    const long before = vpcom::ModuleLockCount();
    HRESULT hr = E_FAIL;
    ComPtr<CObject> object = vpcom::MakeObject<CObject>(&hr);
    ASSERT_EQ(hr, S_OK);
    EXPECT_EQ(vpcom::CanUnloadModule(), S_FALSE);

    ComPtr<IUnknown> unknown, unknown2;
    ComPtr<IDispatch> dispatch;
    ComPtr<ITestCalc> calc;
    ComPtr<IOther> other;
    ComPtr<IClassFactory> none;
    ASSERT_EQ(object.As(unknown), S_OK);
    ASSERT_EQ(object.As(dispatch), S_OK);
    ASSERT_EQ(object.As(calc), S_OK);
    ASSERT_EQ(object.As(other), S_OK);
    EXPECT_EQ(object.As(none), E_NOINTERFACE);
    EXPECT_EQ(other->Value(), 7);
    // Every interface leads back to one identity.
    ASSERT_EQ(other.As(unknown2), S_OK);
    // COM compares objects by their IUnknown pointer, so the route taken to reach it must not
    // matter.
    EXPECT_EQ(unknown.Get(), unknown2.Get());
    EXPECT_EQ(static_cast<IDispatch*>(calc.Get()), dispatch.Get());
    EXPECT_EQ(object->QueryInterface(__uuidof(IUnknown), nullptr), E_POINTER);

    // Every reference but the IOther one goes first. The object must survive on that alone, and
    // its last Release, made through the secondary interface, must still run the CObject
    // destructor.
    object.Reset();
    unknown.Reset();
    unknown2.Reset();
    dispatch.Reset();
    calc.Reset();
    EXPECT_EQ(g_destroyed, 0);
    other.Reset();
    EXPECT_EQ(g_destroyed, 1);
    EXPECT_EQ(vpcom::ModuleLockCount(), before);
}

TEST(ComObject, ClassFactoryCreatesLocksAndRefusesAggregation)
{
    ComPtr<IClassFactory> factory;
    ASSERT_EQ(vpcom::GetClassObject<CObject>(CObject::ClassId(), __uuidof(IClassFactory), factory.AsVoidOut()), S_OK);
    void* p = nullptr;
    // The class exists, but under another CLSID; the helper serves only the id it is given for
    // CObject.
    EXPECT_EQ(vpcom::GetClassObject<CObject>(testcalc::ClassId(), __uuidof(IClassFactory), &p),
              CLASS_E_CLASSNOTAVAILABLE);

    ComPtr<IOther> other;
    ASSERT_EQ(factory->CreateInstance(nullptr, __uuidof(IOther), other.AsVoidOut()), S_OK);
    EXPECT_EQ(other->Value(), 7);
    ComPtr<IUnknown> outer;
    // Any non-null outer object will do here, since a request to aggregate is refused.
    other.As(outer);
    EXPECT_EQ(factory->CreateInstance(outer.Get(), __uuidof(IUnknown), &p), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(p, nullptr);

    // A failing FinalConstruct is the creation's result, and the object is gone.
    g_destroyed = 0;
    CObject::failConstruct = true;
    EXPECT_EQ(factory->CreateInstance(nullptr, __uuidof(IUnknown), &p), E_ACCESSDENIED);
    CObject::failConstruct = false;
    EXPECT_EQ(p, nullptr);
    // The object was fully constructed before FinalConstruct failed, so its destructor has to run
    // exactly once.
    EXPECT_EQ(g_destroyed, 1);

    other.Reset();
    outer.Reset();
    // Sampled after the created object is released, so that LockServer alone accounts for the
    // difference of one.
    const long withFactory = vpcom::ModuleLockCount();
    factory->LockServer(TRUE);
    EXPECT_EQ(vpcom::ModuleLockCount(), withFactory + 1);
    factory->LockServer(FALSE);
    factory.Reset();
    EXPECT_EQ(vpcom::CanUnloadModule(), S_OK);
}

TEST(DispatchImpl, InvokesMembersWithCoercedArgumentsAndResults)
{
    ComPtr<CObject> object = vpcom::MakeObject<CObject>(nullptr);
    ComPtr<IDispatch> d;
    ASSERT_EQ(object.As(d), S_OK);

    {  // two coerced inputs and a [retval]
        Call c;
        // Only the two inputs are passed, so the sum comes back through the result: " 7 " converts
        // to 7 despite its spaces, and 7 + 2 gives 9.
        c.args = {Str(" 7 "), Var(VT_R8)};
        c.args[1].dblVal = 2.5;  // rounds half to even: 2
        ASSERT_EQ(c.Invoke(d.Get(), testcalc::kAdd), S_OK);
        EXPECT_EQ(c.result.vt, VT_I4);
        EXPECT_EQ(c.result.lVal, 9);
    }
    {  // strings in and out
        Call c;
        // The second string is one non-ASCII character in two UTF-8 bytes. It travels as UTF-16 in
        // the BSTR and must come back as the same two bytes.
        c.args = {Str("ab"), Str("\xC3\xA9")};
        ASSERT_EQ(c.Invoke(d.Get(), testcalc::kConcat), S_OK);
        ASSERT_EQ(c.result.vt, VT_BSTR);
        EXPECT_EQ(vpcom::BStrToUtf8(c.result.bstrVal), "ab\xC3\xA9");
    }
    {  // the out-parameter given by reference instead of as the retval
        Call c;
        LONG sum = 0;
        VARIANT ref = Var(VT_BYREF | VT_I4);
        ref.plVal = &sum;
        c.args = {I4(3), I4(4), ref};
        ASSERT_EQ(c.Invoke(d.Get(), testcalc::kAdd), S_OK);
        EXPECT_EQ(sum, 7);
    }
    {  // an in/out parameter through VT_BYREF|VT_VARIANT keeps its value going in
        Call c;
        VARIANT inner = I4(10);
        VARIANT ref = Var(VT_BYREF | VT_VARIANT);
        ref.pvarVal = &inner;
        c.args = {Var(VT_R8), ref};
        c.args[0].dblVal = 1.5;
        ASSERT_EQ(c.Invoke(d.Get(), testcalc::kScale), S_OK);
        // 10 * 1.5 is 15, and the caller's VARIANT is retyped from VT_I4 to the parameter's own
        // VT_I2.
        EXPECT_EQ(inner.vt, VT_I2);
        EXPECT_EQ(inner.iVal, 15);
    }
    {  // a string out-parameter into the caller's VARIANT by reference (its old value freed)
        Call c;
        VARIANT inner = Str("old");
        VARIANT ref = Var(VT_BYREF | VT_VARIANT);
        ref.pvarVal = &inner;
        c.args = {Str("x"), Str("y"), ref};
        ASSERT_EQ(c.Invoke(d.Get(), testcalc::kConcat), S_OK);
        EXPECT_EQ(inner.vt, VT_BSTR);
        EXPECT_EQ(vpcom::BStrToUtf8(inner.bstrVal), "xy");
        // Call clears only the reference, so the new string in inner is released here.
        VariantClear(&inner);
    }
    {  // a property put and get
        Call put;
        put.args = {Str("renamed")};
        ASSERT_EQ(put.Invoke(d.Get(), testcalc::kName, DISPATCH_PROPERTYPUT, true), S_OK);
        Call get;
        ASSERT_EQ(get.Invoke(d.Get(), testcalc::kName, DISPATCH_PROPERTYGET), S_OK);
        EXPECT_EQ(vpcom::BStrToUtf8(get.result.bstrVal), "renamed");
    }
    {  // interface pointers: asked for the right interface going in, handed out as VT_DISPATCH
        Call c;
        VARIANT unknown = Var(VT_UNKNOWN);
        // QueryInterface adds a reference. The copy in c.args takes it over and Call releases it,
        // so the local must not be cleared as well.
        d->QueryInterface(__uuidof(IUnknown), reinterpret_cast<void**>(&unknown.punkVal));
        c.args = {unknown};
        ASSERT_EQ(c.Invoke(d.Get(), testcalc::kEcho), S_OK);
        ASSERT_EQ(c.result.vt, VT_DISPATCH);
        EXPECT_EQ(c.result.pdispVal, d.Get());
        Call wrong;
        // An integer cannot be turned into an interface pointer, so the call is refused before the
        // member runs.
        wrong.args = {I4(3)};
        EXPECT_EQ(wrong.Invoke(d.Get(), testcalc::kEcho), DISP_E_TYPEMISMATCH);
    }
    {  // VARIANT by value and a VARIANT* retval
        Call c;
        c.args = {Str("1.25")};
        ASSERT_EQ(c.Invoke(d.Get(), testcalc::kTwice), S_OK);
        EXPECT_EQ(c.result.vt, VT_R8);
        // The string is converted to a number and doubled. 1.25 and 2.5 are exact in binary, so
        // plain equality works.
        EXPECT_EQ(c.result.dblVal, 2.5);
    }
}

TEST(DispatchImpl, ReportsCallerErrors)
{
    ComPtr<CObject> object = vpcom::MakeObject<CObject>(nullptr);
    ComPtr<IDispatch> d;
    ASSERT_EQ(object.As(d), S_OK);
    {
        Call c;
        c.args = {I4(1), Str("x")};
        EXPECT_EQ(c.Invoke(d.Get(), testcalc::kAdd), DISP_E_TYPEMISMATCH);
        EXPECT_EQ(c.argErr, 0u) << "rgvarg index of the second argument";
    }
    {
        Call c;
        c.args = {I4(1)};
        EXPECT_EQ(c.Invoke(d.Get(), testcalc::kAdd), DISP_E_BADPARAMCOUNT);
        // Grows the list from one argument, too few, to four, too many. Two, or three with the
        // out-parameter, are accepted.
        c.args.push_back(I4(2));
        c.args.push_back(I4(3));
        c.args.push_back(I4(4));
        EXPECT_EQ(c.Invoke(d.Get(), testcalc::kAdd), DISP_E_BADPARAMCOUNT);
    }
    {
        Call c;
        EXPECT_EQ(c.Invoke(d.Get(), 999), DISP_E_MEMBERNOTFOUND);
        // The id exists, but not as a property put: a member is matched by its DISPID together
        // with the call's flags.
        EXPECT_EQ(c.Invoke(d.Get(), testcalc::kAdd, DISPATCH_PROPERTYPUT), DISP_E_MEMBERNOTFOUND);
    }
    {  // a member's failure arrives as DISP_E_EXCEPTION with the code in EXCEPINFO
        Call c;
        // The HRESULT that the member is to fail with travels as its argument.
        c.args = {I4(E_ACCESSDENIED)};
        EXPECT_EQ(c.Invoke(d.Get(), testcalc::kFail), DISP_E_EXCEPTION);
        EXPECT_EQ(c.info.scode, E_ACCESSDENIED);
    }
    OLECHAR unknownName[] = u"Nope";
    OLECHAR* names[] = {unknownName};
    DISPID id = 0;
    EXPECT_EQ(d->GetIDsOfNames(GUID_NULL, names, 1, 0, &id), DISP_E_UNKNOWNNAME);
    // A name that is not found still has its slot written, here changing 0 to DISPID_UNKNOWN.
    EXPECT_EQ(id, DISPID_UNKNOWN);
    UINT count = 9;
    EXPECT_EQ(d->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 0u);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    // The interface id must be GUID_NULL. It is checked before the arguments, since the empty list
    // would otherwise give DISP_E_BADPARAMCOUNT.
    EXPECT_EQ(d->Invoke(testcalc::kAdd, __uuidof(IUnknown), 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr),
              DISP_E_UNKNOWNINTERFACE);
}

TEST(ComObject, ClassObjectsRegisteredInTheProcessAreCreatedByIdAndProgId)
{
    ComPtr<IClassFactory> factory;
    ASSERT_EQ(vpcom::GetClassObject<CObject>(CObject::ClassId(), __uuidof(IClassFactory), factory.AsVoidOut()), S_OK);
    DWORD cookie = 0;
    ASSERT_EQ(CoRegisterClassObject(CObject::ClassId(), factory.Get(), CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie),
              S_OK);
    vpcom::RegisterProcessProgId("InProcess.Object", CObject::ClassId());

    CLSID clsid;
    // The case differs from the registered spelling on purpose: ProgID lookup ignores it.
    ASSERT_EQ(CLSIDFromProgID(u"inprocess.OBJECT", &clsid), S_OK);
    EXPECT_EQ(clsid, CObject::ClassId());
    ComPtr<IOther> other;
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, __uuidof(IOther), other.AsVoidOut()), S_OK);
    EXPECT_EQ(other->Value(), 7);
    EXPECT_EQ(vpcom::LoadedLibraryCount(), 0u) << "no library involved";

    EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);
    // A cookie is good for one revocation.
    EXPECT_EQ(CoRevokeClassObject(cookie), E_INVALIDARG);
    vpcom::RevokeProcessProgId("InProcess.Object");
    EXPECT_EQ(CLSIDFromProgID(u"InProcess.Object", &clsid), CO_E_CLASSSTRING);
    void* p = nullptr;
    // The test still holds the factory, yet creation by id fails, because only the registration
    // makes the class findable.
    EXPECT_EQ(CoCreateInstance(CObject::ClassId(), nullptr, CLSCTX_ALL, __uuidof(IUnknown), &p), REGDB_E_CLASSNOTREG);
}
