// BSTR, GUID, VARIANT and SAFEARRAY as tables of cases.
#include "platform/com/BStr.h"
#include "platform/com/BString.h"
#include "platform/com/Guid.h"
#include "platform/com/Variant.h"
#include "platform/com/VariantValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {

// Checks the value types by their observable rules: lengths and conversions of strings, the layout
// of GUIDs, coercion between VARIANT types, and bounds and ownership in SAFEARRAYs. The small
// builders here make the inputs, and tables of cases feed them through the API where one rule has
// many inputs. Ownership is tested by freeing or clearing the source first and reading the copy
// afterwards, so the order of those lines is part of the test. Whoever holds a string variant must
// clear it exactly once.
VARIANT Make(VARTYPE vt)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = vt;
    return v;
}
// The returned VARIANT owns a newly allocated string. Returning or assigning it copies just the
// pointer, so one holder has to call VariantClear.
VARIANT Str(const char* s)
{
    VARIANT v = Make(VT_BSTR);
    v.bstrVal = vpcom::AllocBStr(s);
    return v;
}

// Borrows the string without freeing it. Another type gives a marker, so a failed comparison shows
// that the type was wrong.
std::string Text(const VARIANT& v) { return v.vt == VT_BSTR ? vpcom::BStrToUtf8(v.bstrVal) : "<not a string>"; }

}  // namespace

TEST(BStr, LengthPrefixAndUtf8Conversions)
{
    // Full string objects rather than char pointers, so that the last case can carry a zero in the
    // middle; a BSTR is measured by its length prefix and must keep the text after it.
    struct Case {
        std::string utf8;
        std::u16string utf16;
    } cases[] = {
        {"", u""},
        {"plain", u"plain"},
        {"\xC3\xA9t\xC3\xA9", u"\u00E9t\u00E9"},
        {"\xE2\x82\xAC", u"\u20AC"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"},  // a surrogate pair
        {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vpcom::Utf8ToUtf16(c.utf8), c.utf16);
        EXPECT_EQ(vpcom::Utf16ToUtf8(c.utf16), c.utf8);
        BSTR b = vpcom::AllocBStr(c.utf8);
        ASSERT_NE(b, nullptr);
        // The length counts UTF-16 units, not characters: U+1F600 is one character but has length
        // 2 and byte length 4.
        EXPECT_EQ(SysStringLen(b), c.utf16.size());
        EXPECT_EQ(SysStringByteLen(b), c.utf16.size() * 2);
        // The terminator sits just past the counted units and is not part of the length.
        EXPECT_EQ(b[c.utf16.size()], 0) << "terminated";
        EXPECT_EQ(vpcom::BStrToUtf8(b), c.utf8);
        SysFreeString(b);
    }
    // Broken input becomes replacement characters, never a crash or a lost tail.
    EXPECT_EQ(vpcom::Utf8ToUtf16("a\xFF" "b\xC3"), u"a\uFFFDb\uFFFD");
    EXPECT_EQ(vpcom::Utf8ToUtf16("\xC0\xAF"), u"\uFFFD\uFFFD");  // overlong
    EXPECT_EQ(vpcom::Utf16ToUtf8(u"\xD800x"), "\xEF\xBF\xBDx");  // lone surrogate

    // By convention a null BSTR means the empty string, so measuring, converting and freeing it
    // must all work.
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    EXPECT_EQ(vpcom::BStrToUtf8(nullptr), "");
    SysFreeString(nullptr);
    // A byte string may have an odd size. The length in units rounds down: 3 bytes hold 1 whole
    // unit.
    BSTR odd = SysAllocStringByteLen("abc", 3);
    EXPECT_EQ(SysStringByteLen(odd), 3u);
    EXPECT_EQ(SysStringLen(odd), 1u);
    SysFreeString(odd);
    BSTR s = SysAllocString(u"one");
    // The call replaces the pointer in s, so the old value must not be used or freed afterwards.
    ASSERT_TRUE(SysReAllocString(&s, u"three"));
    EXPECT_EQ(vpcom::BStrToU16(s), u"three");
    SysFreeString(s);
}

TEST(Guid, ParsesAndPrintsRegistryForm)
{
    const char* upper = "{4972B4CE-847E-4425-8D98-47549F59CD4F}";
    auto g = vpcom::GuidFromString(upper);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->Data1, 0x4972B4CEu);
    EXPECT_EQ(g->Data2, 0x847E);
    // Data4 keeps the last two groups byte by byte in printed order: 8D98 starts it with 0x8D, and
    // 47549F59CD4F ends it with 0x4F.
    EXPECT_EQ(g->Data4[0], 0x8D);
    EXPECT_EQ(g->Data4[7], 0x4F);
    EXPECT_EQ(vpcom::GuidToString(*g), upper);
    EXPECT_EQ(vpcom::GuidFromString("{4972b4ce-847e-4425-8d98-47549f59cd4f}"), g);

    // After the empty text, each entry breaks the form in one way: no braces, two digits short, a
    // wrong separator, a digit that is not hexadecimal, and a character after the closing brace.
    for (const char* bad : {"", "4972B4CE-847E-4425-8D98-47549F59CD4F", "{4972B4CE-847E-4425-8D98-47549F59CD4}",
                            "{4972B4CE_847E-4425-8D98-47549F59CD4F}", "{4972B4CE-847E-4425-8D98-47549F59CD4G}",
                            "{4972B4CE-847E-4425-8D98-47549F59CD4F}x"})
        EXPECT_FALSE(vpcom::GuidFromString(bad)) << bad;

    CLSID parsed;
    EXPECT_EQ(CLSIDFromString(u"{4972B4CE-847E-4425-8D98-47549F59CD4F}", &parsed), S_OK);
    EXPECT_EQ(parsed, *g);
    EXPECT_EQ(CLSIDFromString(u"{nonsense}", &parsed), CO_E_CLASSSTRING);
    // The printed form has 38 characters, and the terminator makes 39. The result counts the
    // terminator too, and a buffer of 38 gives 0 instead of a shortened text.
    OLECHAR buffer[39];
    EXPECT_EQ(StringFromGUID2(*g, buffer, 39), 39);
    EXPECT_EQ(vpcom::Utf16ToUtf8(buffer), upper);
    EXPECT_EQ(StringFromGUID2(*g, buffer, 38), 0);

    GUID a, b;
    ASSERT_EQ(CoCreateGuid(&a), S_OK);
    ASSERT_EQ(CoCreateGuid(&b), S_OK);
    EXPECT_NE(a, b);
    // The version is in the top four bits of Data3, the variant in the top two bits of Data4[0],
    // which must be binary 10. Both stay fixed while the other bits are random.
    EXPECT_EQ(a.Data3 >> 12, 4) << "version 4";
    EXPECT_EQ(a.Data4[0] & 0xC0, 0x80) << "variant bits";
}

TEST(Variant, ChangeTypeTable)
{
    // One conversion per row. A row with `text` set is compared as a string, otherwise `number`
    // counts; neither is looked at when `hr` is a failure.
    struct Case {
        const char* what;
        VARIANT from;
        VARTYPE to;
        HRESULT hr;
        double number;        // expected value for numeric targets
        const char* text;     // expected value for VT_BSTR targets
    };
    auto i4 = [](LONG v) { VARIANT x = Make(VT_I4); x.lVal = v; return x; };
    auto r8 = [](double v) { VARIANT x = Make(VT_R8); x.dblVal = v; return x; };
    auto bl = [](bool v) { VARIANT x = Make(VT_BOOL); x.boolVal = v ? VARIANT_TRUE : VARIANT_FALSE; return x; };
    auto ui8 = [](ULONGLONG v) { VARIANT x = Make(VT_UI8); x.ullVal = v; return x; };
    // Reals round to the nearest integer and halves go to the even neighbour: 2.5 gives 2, 3.5
    // gives 4, -2.5 gives -2. The range is checked after rounding, so 32767.5 becomes 32768 and
    // overflows a SHORT. True is -1, which is why it turns into the text "-1" and the integer -1.
    Case cases[] = {
        {"int to text", i4(-42), VT_BSTR, S_OK, 0, "-42"},
        {"real to text", r8(0.1), VT_BSTR, S_OK, 0, "0.1"},
        {"large real to text", r8(1e20), VT_BSTR, S_OK, 0, "1E+20"},
        {"true to text", bl(true), VT_BSTR, S_OK, 0, "-1"},
        {"empty to text", Make(VT_EMPTY), VT_BSTR, S_OK, 0, ""},
        {"null to text", Make(VT_NULL), VT_BSTR, DISP_E_TYPEMISMATCH, 0, nullptr},
        {"text to int", Str(" 123 "), VT_I4, S_OK, 123, nullptr},
        {"text real to int", Str("2.5"), VT_I4, S_OK, 2, nullptr},
        {"text real to int, half up to even", Str("3.5"), VT_I4, S_OK, 4, nullptr},
        {"negative half", r8(-2.5), VT_I2, S_OK, -2, nullptr},
        {"text to real", Str("1e-3"), VT_R8, S_OK, 0.001, nullptr},
        {"no number", Str("12abc"), VT_I4, DISP_E_TYPEMISMATCH, 0, nullptr},
        {"empty text", Str(""), VT_I4, DISP_E_TYPEMISMATCH, 0, nullptr},
        {"text true", Str("True"), VT_BOOL, S_OK, VARIANT_TRUE, nullptr},
        {"text false", Str("false"), VT_BOOL, S_OK, VARIANT_FALSE, nullptr},
        {"number to bool", r8(0.5), VT_BOOL, S_OK, VARIANT_TRUE, nullptr},
        {"zero to bool", i4(0), VT_BOOL, S_OK, VARIANT_FALSE, nullptr},
        {"bool to int", bl(true), VT_I4, S_OK, -1, nullptr},
        {"empty to int", Make(VT_EMPTY), VT_I4, S_OK, 0, nullptr},
        {"null to int", Make(VT_NULL), VT_I4, DISP_E_TYPEMISMATCH, 0, nullptr},
        {"byte overflow", i4(256), VT_UI1, DISP_E_OVERFLOW, 0, nullptr},
        {"byte from negative", i4(-1), VT_UI1, DISP_E_OVERFLOW, 0, nullptr},
        {"byte edge", i4(255), VT_UI1, S_OK, 255, nullptr},
        {"short overflow", r8(32767.5), VT_I2, DISP_E_OVERFLOW, 0, nullptr},
        {"long edge", r8(-2147483648.0), VT_I4, S_OK, -2147483648.0, nullptr},
        {"long overflow", Str("2147483648"), VT_I4, DISP_E_OVERFLOW, 0, nullptr},
        {"unsigned 64 to long", ui8(1ull << 40), VT_I4, DISP_E_OVERFLOW, 0, nullptr},
        {"unsigned 64 text", ui8(18446744073709551615ull), VT_BSTR, S_OK, 0, "18446744073709551615"},
        {"infinite to int", r8(INFINITY), VT_I4, DISP_E_OVERFLOW, 0, nullptr},
        {"float overflow", r8(1e300), VT_R4, DISP_E_OVERFLOW, 0, nullptr},
        {"text to unsigned 64", Str("18446744073709551615"), VT_UI8, S_OK, 18446744073709551615.0, nullptr},
        {"interface from int", i4(1), VT_DISPATCH, DISP_E_TYPEMISMATCH, 0, nullptr},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts empty so that the failure branch can tell an untouched target from one that was
        // written.
        VARIANT out = Make(VT_EMPTY);
        const HRESULT hr = VariantChangeType(&out, &c.from, 0, c.to);
        EXPECT_EQ(hr, c.hr);
        if (SUCCEEDED(hr)) {
            EXPECT_EQ(out.vt, c.to);
            if (c.text) {
                EXPECT_EQ(Text(out), c.text);
            } else {
                // Converting the result back to a double lets one comparison serve every numeric
                // target. For the largest unsigned 64-bit value both sides round to 2^64, so that
                // row does not check the last digits.
                VARIANT asReal = Make(VT_EMPTY);
                // The raw value is compared, so true has to be exactly VARIANT_TRUE and not just
                // non-zero.
                if (c.to == VT_BOOL) {
                    EXPECT_EQ(out.boolVal, static_cast<VARIANT_BOOL>(c.number));
                } else {
                    ASSERT_EQ(VariantChangeType(&asReal, &out, 0, VT_R8), S_OK);
                    EXPECT_DOUBLE_EQ(asReal.dblVal, c.number);
                }
            }
        } else {
            EXPECT_EQ(out.vt, VT_EMPTY) << "left untouched";
        }
        VariantClear(&out);
        // The rows own their source strings, which is why the loop takes each case by non-const
        // reference.
        VariantClear(&c.from);
    }
}

TEST(Variant, ChangeTypeInPlaceByReferenceAndAlphaBool)
{
    VARIANT v = Str("17");
    ASSERT_EQ(VariantChangeType(&v, &v, 0, VT_I2), S_OK);  // the string is freed, not leaked or reused
    EXPECT_EQ(v.vt, VT_I2);
    EXPECT_EQ(v.iVal, 17);

    LONG target = 5;
    // A by-reference variant merely points at `target`. It owns nothing, so it needs no clearing.
    VARIANT ref = Make(VT_BYREF | VT_I4);
    ref.plVal = &target;
    VARIANT out = Make(VT_EMPTY);
    ASSERT_EQ(VariantChangeType(&out, &ref, 0, VT_BSTR), S_OK);
    EXPECT_EQ(Text(out), "5");
    VariantClear(&out);
    VARIANT copied = Make(VT_EMPTY);
    // VariantCopyInd follows the reference: the copy has the plain type VT_I4 and its own 5.
    ASSERT_EQ(VariantCopyInd(&copied, &ref), S_OK);
    EXPECT_EQ(copied.vt, VT_I4);
    EXPECT_EQ(copied.lVal, 5);

    VARIANT b = Make(VT_BOOL);
    b.boolVal = VARIANT_TRUE;
    // The flag changes the text for true from "-1", as in the table above, to "True".
    ASSERT_EQ(VariantChangeType(&out, &b, VARIANT_ALPHABOOL, VT_BSTR), S_OK);
    EXPECT_EQ(Text(out), "True");
    VariantClear(&out);
}

TEST(Variant, CopyDuplicatesStringsAndArrays)
{
    VARIANT a = Str("text");
    VARIANT b = Make(VT_EMPTY);
    ASSERT_EQ(VariantCopy(&b, &a), S_OK);
    EXPECT_NE(a.bstrVal, b.bstrVal);
    // The source goes first, so reading b afterwards proves that it has a string of its own.
    VariantClear(&a);
    EXPECT_EQ(Text(b), "text");
    VariantClear(&b);

    VARIANT arr = Make(VT_ARRAY | VT_UI1);
    arr.parray = SafeArrayCreateVector(VT_UI1, 0, 3);
    static_cast<BYTE*>(arr.parray->pvData)[2] = 9;
    // b was cleared above and is VT_EMPTY again, which makes it a valid target; the copy must
    // duplicate the array, not share the pointer.
    ASSERT_EQ(VariantCopy(&b, &arr), S_OK);
    EXPECT_NE(b.parray, arr.parray);
    EXPECT_EQ(static_cast<BYTE*>(b.parray->pvData)[2], 9);
    EXPECT_EQ(VariantClear(&arr), S_OK);
    EXPECT_EQ(VariantClear(&b), S_OK);
    EXPECT_EQ(b.vt, VT_EMPTY);
}

TEST(SafeArray, BoundsAndElementsAcrossDimensions)
{
    // The picture layout: 4 bytes per pixel, width, height; the first index varies fastest.
    SAFEARRAYBOUND bounds[3] = {{4, 0}, {3, 0}, {2, 0}};
    SAFEARRAY* a = SafeArrayCreate(VT_UI1, 3, bounds);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(SafeArrayGetDim(a), 3u);
    EXPECT_EQ(SafeArrayGetElemsize(a), 1u);
    LONG lo = -1, hi = -1;
    // Dimensions are numbered from 1 but the bounds array from 0, hence dim - 1. Dimension 1 has 4
    // elements, so its upper bound is 3.
    for (UINT dim = 1; dim <= 3; ++dim) {
        ASSERT_EQ(SafeArrayGetLBound(a, dim, &lo), S_OK);
        ASSERT_EQ(SafeArrayGetUBound(a, dim, &hi), S_OK);
        EXPECT_EQ(lo, 0);
        EXPECT_EQ(hi, static_cast<LONG>(bounds[dim - 1].cElements) - 1);
    }
    EXPECT_EQ(SafeArrayGetUBound(a, 4, &hi), DISP_E_BADINDEX);
    EXPECT_EQ(SafeArrayGetUBound(a, 0, &hi), DISP_E_BADINDEX);

    LONG at[3] = {2, 1, 1};  // byte 2 of pixel (1, 1)
    BYTE v = 77;
    ASSERT_EQ(SafeArrayPutElement(a, at, &v), S_OK);
    BYTE* data = nullptr;
    ASSERT_EQ(SafeArrayAccessData(a, reinterpret_cast<void**>(&data)), S_OK);
    // Each index is weighted by the sizes of the dimensions before it: 2 + 4 * 1 + 12 * 1 is byte
    // 18 of 24.
    EXPECT_EQ(data[2 + 4 * 1 + 4 * 3 * 1], 77);
    // SafeArrayAccessData locks the array, and it cannot be destroyed until the matching
    // SafeArrayUnaccessData, or `data` would dangle.
    EXPECT_EQ(SafeArrayDestroy(a), DISP_E_ARRAYISLOCKED) << "still accessed";
    ASSERT_EQ(SafeArrayUnaccessData(a), S_OK);
    LONG outside[3] = {4, 0, 0};
    EXPECT_EQ(SafeArrayGetElement(a, outside, &v), DISP_E_BADINDEX);
    VARTYPE vt = 0;
    EXPECT_EQ(SafeArrayGetVartype(a, &vt), S_OK);
    EXPECT_EQ(vt, VT_UI1);
    EXPECT_EQ(SafeArrayDestroy(a), S_OK);

    // Lower bounds other than zero.
    SAFEARRAY* vec = SafeArrayCreateVector(VT_I4, -2, 5);
    // Five elements from -2 cover the indexes -2 to 2, so 3 is the first one outside. Index -2 is
    // stored at offset 0 of the data.
    LONG idx = -2, val = 11;
    ASSERT_EQ(SafeArrayPutElement(vec, &idx, &val), S_OK);
    idx = 3;
    EXPECT_EQ(SafeArrayPutElement(vec, &idx, &val), DISP_E_BADINDEX);
    ASSERT_EQ(SafeArrayGetUBound(vec, 1, &hi), S_OK);
    EXPECT_EQ(hi, 2);
    EXPECT_EQ(static_cast<LONG*>(vec->pvData)[0], 11);
    SafeArrayDestroy(vec);

    // Creation reports a bad request with null: first no dimensions, then an element type that is
    // not accepted.
    EXPECT_EQ(SafeArrayCreate(VT_UI1, 0, bounds), nullptr);
    EXPECT_EQ(SafeArrayCreate(static_cast<VARTYPE>(36), 1, bounds), nullptr);
    EXPECT_EQ(SafeArrayDestroy(nullptr), S_OK);
}

TEST(SafeArray, StringsAndVariantsAreOwnedByTheArray)
{
    SAFEARRAY* s = SafeArrayCreateVector(VT_BSTR, 0, 2);
    BSTR one = vpcom::AllocBStr("one");
    LONG i = 0;
    // For string elements the BSTR itself is passed, not its address as for the numeric arrays
    // above.
    ASSERT_EQ(SafeArrayPutElement(s, &i, one), S_OK);  // a copy is stored
    SysFreeString(one);
    ASSERT_EQ(SafeArrayPutElement(s, &i, nullptr), S_OK);  // replaces (and frees) the copy
    BSTR two = vpcom::AllocBStr("two");
    ASSERT_EQ(SafeArrayPutElement(s, &i, two), S_OK);
    SysFreeString(two);
    BSTR got = nullptr;
    // Reading an element returns a fresh copy, which the caller frees.
    ASSERT_EQ(SafeArrayGetElement(s, &i, &got), S_OK);
    EXPECT_EQ(vpcom::BStrToUtf8(got), "two");
    SysFreeString(got);

    SAFEARRAY* copy = nullptr;
    ASSERT_EQ(SafeArrayCopy(s, &copy), S_OK);
    // Destroying the original first shows that SafeArrayCopy duplicated the strings and not just
    // their pointers.
    SafeArrayDestroy(s);
    ASSERT_EQ(SafeArrayGetElement(copy, &i, &got), S_OK);
    EXPECT_EQ(vpcom::BStrToUtf8(got), "two");
    SysFreeString(got);
    SafeArrayDestroy(copy);

    SAFEARRAY* vars = SafeArrayCreateVector(VT_VARIANT, 0, 1);
    VARIANT text = Str("inside");
    ASSERT_EQ(SafeArrayPutElement(vars, &i, &text), S_OK);
    // The array keeps its own copy of the variant and the string in it, so the local one is
    // cleared here.
    VariantClear(&text);
    VARIANT back = Make(VT_EMPTY);
    ASSERT_EQ(SafeArrayGetElement(vars, &i, &back), S_OK);
    EXPECT_EQ(Text(back), "inside");
    VariantClear(&back);
    SafeArrayDestroy(vars);
}

TEST(Holders, BStringAndVariantValueOwnWhatTheyHold)
{
    vpcom::BString a("caf\xC3\xA9");
    // The text is 5 bytes of UTF-8 but 4 UTF-16 units, and Length counts the units.
    EXPECT_EQ(a.Length(), 4u);
    vpcom::BString b = std::move(a);
    // A move hands over the string and leaves the source null, so it is not freed twice.
    EXPECT_EQ(a.Get(), nullptr);
    EXPECT_EQ(b.Utf8(), "caf\xC3\xA9");
    vpcom::BString c = b.Copy();
    EXPECT_NE(c.Get(), b.Get());
    *c.Out() = vpcom::AllocBStr("replaced");  // the old text is freed first
    EXPECT_EQ(c.Utf8(), "replaced");
    // Detach gives up ownership without freeing; raw belongs to nobody until Attach puts it into
    // d, which frees it at the end of the test.
    BSTR raw = c.Detach();
    EXPECT_EQ(c.Get(), nullptr);
    vpcom::BString d = vpcom::BString::Attach(raw);
    EXPECT_TRUE(vpcom::BString().Empty());

    vpcom::VariantValue n(LONG{7});
    LONG l = 0;
    std::string s;
    EXPECT_EQ(n.ToUtf8(&s), S_OK);
    EXPECT_EQ(s, "7");
    vpcom::VariantValue t("12.5");
    DOUBLE r = 0;
    EXPECT_EQ(t.ToDouble(&r), S_OK);
    EXPECT_EQ(r, 12.5);
    EXPECT_EQ(vpcom::VariantValue("x").ToLong(&l), DISP_E_TYPEMISMATCH);
    // The copy is taken while t still holds its string. The move then empties t, so copy and moved
    // end up owning two separate strings.
    vpcom::VariantValue copy = vpcom::VariantValue::CopyOf(t.Get());
    vpcom::VariantValue moved = std::move(t);
    EXPECT_EQ(t.Type(), VT_EMPTY);
    EXPECT_EQ(copy.Type(), VT_BSTR);
    EXPECT_NE(copy.Get().bstrVal, moved.Get().bstrVal);
    bool flag = false;
    EXPECT_EQ(vpcom::VariantValue(true).ToBool(&flag), S_OK);
    EXPECT_TRUE(flag);
}
