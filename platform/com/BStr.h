// BSTR: a UTF-16 string with a 4-byte byte-length prefix, allocated by one runtime shared by
// every module of the process (modules call these functions, never free a BSTR themselves).
#pragma once

#include "platform/com/ComTypes.h"

#include <string>
#include <string_view>

using BSTR = OLECHAR*;

BSTR SysAllocString(const OLECHAR* text);
BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
BSTR SysAllocStringByteLen(const char* data, UINT byteLength);
void SysFreeString(BSTR text);
UINT SysStringLen(BSTR text);
UINT SysStringByteLen(BSTR text);
BOOL SysReAllocString(BSTR* target, const OLECHAR* text);

namespace vpcom {
// UTF-8 <-> UTF-16 conversions used wherever 8-bit and wide texts meet.
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);
// One code point appended to `out` as UTF-8.
void AppendUtf8(std::string& out, char32_t cp);
// A new BSTR from UTF-8; the caller frees it.
BSTR AllocBStr(std::string_view utf8);
// The text of a BSTR (null reads as empty).
std::string BStrToUtf8(BSTR text);
std::u16string BStrToU16(BSTR text);
}  // namespace vpcom
