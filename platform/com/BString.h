// BString: owns one BSTR and frees it on scope exit; moves, never copies implicitly.
//
//   vpcom::BString path("/tmp/a.docx");          // from UTF-8
//   object->LoadFromFile(path.Get(), ...);       // [in]: lend it
//   object->GetText(text.Out());                 // [out]: frees what was held, hands the slot
//   return text.Utf8();
#pragma once

#include "platform/com/BStr.h"

#include <string>
#include <string_view>
#include <utility>

namespace vpcom {

class BString {
public:
    BString() = default;
    explicit BString(std::string_view utf8) : text_(AllocBStr(utf8)) {}
    explicit BString(const OLECHAR* text) : text_(SysAllocString(text)) {}
    BString(BString&& other) noexcept : text_(std::exchange(other.text_, nullptr)) {}
    BString& operator=(BString&& other) noexcept
    {
        if (this != &other) Reset(std::exchange(other.text_, nullptr));
        return *this;
    }
    BString(const BString&) = delete;
    BString& operator=(const BString&) = delete;
    ~BString() { SysFreeString(text_); }

    // Takes over a BSTR the caller owns.
    static BString Attach(BSTR text)
    {
        BString b;
        b.text_ = text;
        return b;
    }
    // A separate copy (null stays null).
    BString Copy() const
    {
        return Attach(text_ ? SysAllocStringLen(text_, SysStringLen(text_)) : nullptr);
    }

    BSTR Get() const { return text_; }
    BSTR* Out()
    {
        Reset();
        return &text_;
    }
    BSTR Detach() { return std::exchange(text_, nullptr); }
    void Reset(BSTR text = nullptr)
    {
        SysFreeString(text_);
        text_ = text;
    }

    UINT Length() const { return SysStringLen(text_); }
    bool Empty() const { return Length() == 0; }
    std::string Utf8() const { return BStrToUtf8(text_); }
    std::u16string U16() const { return BStrToU16(text_); }

private:
    BSTR text_ = nullptr;
};

}  // namespace vpcom
