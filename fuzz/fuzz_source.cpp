// The XML the single-source component is given: the request it is opened with and the print
// settings with their watermarks. The raw input is tried as each; then a request and a
// watermark are made from the input's parts (FuzzParts.h: an id, a watermark text), and the
// oracle is what is read back: the same id, the same text (valid UTF-8 kept as it is).
#include "engine/PagePrinter.h"
#include "engine/com/SourceRequest.h"
#include "fuzz/FuzzParts.h"
#include "platform/xml/XmlEscape.h"

#include <cstdio>
#include <cstdlib>

namespace {
void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

bool PlainText(const std::string& text)
{
    if (!fuzz::IsValidUtf8(text)) return false;
    for (unsigned char c : text)
        if (c < 0x20) return false;
    return text.find("\xEF\xBF\xBE") == std::string::npos && text.find("\xEF\xBF\xBF") == std::string::npos;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    engine::SourceIdOfRequest(input);
    for (const engine::Watermark& mark : engine::ParsePrintSettings(input).watermarks) {
        if (!(mark.fontSize >= 8 && mark.fontSize <= 500)) Fail("a font size outside 8 to 500");
        if (!fuzz::IsValidUtf8(mark.text.toStdString())) Fail("a watermark text is no UTF-8");
    }

    std::vector<std::string> parts = fuzz::SplitParts(data, size);
    parts.resize(2);
    long id = 0;
    for (unsigned char c : parts[0]) id = (id * 31 + c) % 2147483647;
    const auto read = engine::SourceIdOfRequest("<Vellumport><Document><Source filename=\"a\" id=\" " + std::to_string(id) +
                                                " \" filetype=\"65\"/></Document></Vellumport>");
    if (!read || *read != id) Fail("the source id changed");
    if (PlainText(parts[1]) && !parts[1].empty()) {
        const engine::PrintSettings settings = engine::ParsePrintSettings(
            "<PrintSettings><Mode>1</Mode><Watermarks><Watermark mode=\"0\" text=\"" + vpxml::EscapeText(parts[1]) +
            "\"><Attributes font-name=\"Sans\" font-size=\"20\" brush-color1=\"255\" brush-alpha1=\"50\"/></Watermark>"
            "</Watermarks></PrintSettings>");
        if (settings.mode != 1) Fail("the print mode changed");
        if (settings.watermarks.size() != 1 || settings.watermarks[0].text.toStdString() != parts[1])
            Fail("the watermark text changed");
    }
    return 0;
}
