/*
 * Builds output file names by asking each part of a profile for its piece and joining the pieces
 * in order. ComposeName converts the source path to UTF-8, hands it with the document's index to
 * every part's MakeText, and converts the joined result back to UTF-16. Each part uses what it
 * needs: the counter takes the index, the file name takes the path, the fixed text neither. A
 * profile owns its parts, and the list owns the profiles.
 */
#include "app/model/NameProfileList.h"

#include "platform/com/BStr.h"
#include "platform/vcl/SysUtils.h"

#include <cctype>

namespace NameProfiles {

// Only the last extension goes: "a/report.tar.gz" gives "report.tar". A name whose only dot comes
// first, such as ".profile", gives an empty text.
std::string FileNamePart(const std::string& path)
{
    const std::string name = ExtractFileName(path);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// --- parts ------------------------------------------------------------------------------------

NameItem::NameItem(const char* captionKey, const char* descriptionKey)
    : CaptionKey(captionKey), DescriptionKey(descriptionKey)
{
}

NameItem::~NameItem() = default;

void NameItem::SetCaptions(const std::string& caption, const std::string&) { caption_ = caption; }

NameItem_Text::NameItem_Text() : NameItem("IDS_RenameItemText", "") {}

bool NameItem_Text::MakeText(const std::string&, int, std::string& text) const
{
    text = Prefix + vpcom::Utf16ToUtf8(text_) + Suffix;
    return true;
}

std::string NameItem_Text::GetExample() const { return vpcom::Utf16ToUtf8(text_); }
std::string NameItem_Text::GetCaption() const { return caption_.empty() ? "Text" : caption_; }
void NameItem_Text::SetText(const std::u16string& text) { text_ = text; }

NameItem_FileName::NameItem_FileName() : NameItem("IDS_RenameItemFileName", "IDS_RenameItemFNDescrip") {}

bool NameItem_FileName::MakeText(const std::string& source, int, std::string& text) const
{
    text = FileNamePart(source);
    return true;
}

// The stored description stands in for a sample, since no source file is known here.
std::string NameItem_FileName::GetExample() const { return description_.empty() ? "Original Name" : description_; }
std::string NameItem_FileName::GetCaption() const { return caption_.empty() ? "Original Name" : caption_; }

void NameItem_FileName::SetCaptions(const std::string& caption, const std::string& description)
{
    caption_ = caption;
    description_ = description;
}

NameItem_Counter::NameItem_Counter() : NameItem("IDS_RenameItemCounter", "") {}

bool NameItem_Counter::MakeText(const std::string&, int index, std::string& text) const
{
    text = Prefix + Formatted(Start + index) + Suffix;
    return true;
}

std::string NameItem_Counter::GetExample() const { return Formatted(Start); }
std::string NameItem_Counter::GetCaption() const { return caption_.empty() ? "Counter" : caption_; }

// Format is parsed by hand instead of being passed to printf, so an unsupported conversion such as
// "%s" stays plain text and cannot read a missing argument. Each "%d" found receives the same
// value.
std::string NameItem_Counter::Formatted(int value) const
{
    std::string out;
    for (size_t i = 0; i < Format.size(); ++i) {
        if (Format[i] != '%') {
            out += Format[i];
            continue;
        }
        if (i + 1 < Format.size() && Format[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        size_t j = i + 1;
        const bool zeros = j < Format.size() && Format[j] == '0';
        if (zeros) ++j;
        int width = 0;
        // Reading stops once width reaches 100, which bounds it at 999 and keeps it from
        // overflowing. In "%1000d" the last 0 is left unread, so the sequence counts as text.
        while (j < Format.size() && std::isdigit(static_cast<unsigned char>(Format[j])) && width < 100)
            width = width * 10 + (Format[j++] - '0');
        // Only the percent sign is copied here; the following rounds copy the characters after it.
        if (j >= Format.size() || Format[j] != 'd') {
            // Not an integer conversion: kept as text.
            out += Format[i];
            continue;
        }
        // Widened before negation, because the smallest int has no positive counterpart in int.
        std::string digits = std::to_string(value < 0 ? -static_cast<long long>(value) : value);
        const std::string sign = value < 0 ? "-" : "";
        const size_t used = sign.size() + digits.size();
        // The sign counts towards the width: -5 gives "-05" with "%03d" and " -5" with "%3d". A
        // longer number is not cut.
        const size_t pad = static_cast<size_t>(width) > used ? width - used : 0;
        out += zeros ? sign + std::string(pad, '0') + digits : std::string(pad, ' ') + sign + digits;
        // Leaves i on the 'd', which the loop's increment then passes.
        i = j;
    }
    return out;
}

// --- profiles -----------------------------------------------------------------------------------

NameProfile::~NameProfile() { items_.Clear(); }

// The profile keeps ownership of the returned part, so callers may set it up but must not delete
// it.
NameItem* NameProfile::AddItem(int kind)
{
    NameItem* item = nullptr;
    switch (kind) {
    case nkText: item = new NameItem_Text; break;
    case nkFileName: item = new NameItem_FileName; break;
    case nkCounter: item = new NameItem_Counter; break;
    default: return nullptr;
    }
    items_.Add(item);
    return item;
}

std::string NameProfile::GetCaption() const
{
    std::string caption;
    for (int i = 0; i < items_.Count(); ++i) {
        if (i > 0) caption += " + ";
        caption += items_.Get(i)->GetCaption();
    }
    return caption;
}

bool NameProfile::ComposeName(const std::u16string& source, int index, std::u16string& name) const
{
    const std::string path = vpcom::Utf16ToUtf8(source);
    std::string result;
    for (int i = 0; i < items_.Count(); ++i) {
        std::string piece;
        // One failing part ends the whole name, and the caller's name stays unchanged.
        if (!items_.Get(i)->MakeText(path, index, piece)) return false;
        result += piece;
    }
    if (result.empty()) result = FileNamePart(path);
    name = vpcom::Utf8ToUtf16(result);
    return true;
}

void CreateDefaultProfiles(NameProfileList& list)
{
    auto* original = new NameProfile;
    original->AddItem(nkFileName);
    list.Add(original);

    // With the text "Doc" this preset names the first document (index 0) "Doc_001". The underscore
    // belongs to the second part, so it remains even while the text is empty. AddItem's result is
    // used unchecked because both kinds are known to it.
    auto* textCounter = new NameProfile;
    textCounter->AddItem(nkText);
    textCounter->AddItem(nkCounter)->Prefix = "_";
    list.Add(textCounter);

    auto* counterText = new NameProfile;
    counterText->AddItem(nkCounter);
    counterText->AddItem(nkText)->Prefix = "_";
    list.Add(counterText);
}

}  // namespace NameProfiles
