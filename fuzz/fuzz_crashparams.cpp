// The crash report's parameters: the argument, the parameters file it names, and the texts in
// it. The raw input is tried as the argument and as a parameters file; then its parts
// (FuzzParts.h) are written as the fault handler writes the file (mailto, subject, body,
// message, product, the support flag, the handle, the attachments split at "|"), and the
// oracle is the record read back: every text as written (up to a zero byte), every attachment
// name unchanged, and the file gone.
#include "crashreport/ReportParams.h"
#include "fuzz/FuzzParts.h"
#include "fuzz/FuzzSupport.h"
#include "platform/crash/Base64.h"
#include "platform/win/TempFolder.h"
#include "platform/xml/XmlEscape.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace {

std::string Element(const char* name, const std::string& value)
{
    return std::string("<") + name + " value=\"" + vpxml::EscapeText(value) + "\"/>";
}

// Text that stands in an attribute unchanged: UTF-8 without control characters.
bool PlainText(const std::string& text)
{
    if (!fuzz::IsValidUtf8(text)) return false;
    for (unsigned char c : text)
        if (c < 0x20) return false;
    return text.find("\xEF\xBF\xBE") == std::string::npos && text.find("\xEF\xBF\xBF") == std::string::npos;
}

void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string word = FirstArgumentWord(input.c_str());
    for (unsigned char c : word)
        if (c <= 0x20) Fail("the argument word holds a blank");
    if (input.compare(0, word.size(), word) != 0) Fail("the argument word is no prefix of the argument");
    const std::string bare = BareFileName(input);
    if (bare.find_first_of("/\\:") != std::string::npos || input.size() < bare.size() ||
        input.compare(input.size() - bare.size(), bare.size(), bare) != 0)
        Fail("the bare file name is no last element");

    const std::optional<std::string> temp = win::SystemTempFolder();
    if (!temp) return 0;
    const std::string folder = *temp + "BugReport-fuzz/";
    if (!win::EnsurePrivateFolder(folder)) return 0;
    const std::string path = folder + "ReportParams.xml";
    const std::string argument = crash::EncodeBase64Text(path, crash::kBase64NoCrLf);
    {
        ReportParams params;
        LoadReportParams(params, input);  // whatever it names, only report folders are read
        std::ofstream(path, std::ios::binary) << input;
        LoadReportParams(params, argument);
        ::unlink(path.c_str());
    }

    std::vector<std::string> parts = fuzz::SplitParts(data, size);
    parts.resize(8);
    const std::string text = "<params>" + Element("mailto", crash::EncodeBase64Text(parts[0])) +
                             Element("mailsubject", crash::EncodeBase64Text(parts[1])) +
                             Element("mailbody", crash::EncodeBase64Text(parts[2])) +
                             Element("exceptionmessage", crash::EncodeBase64Text(parts[3])) +
                             Element("productname", crash::EncodeBase64Text(parts[4])) +
                             Element("gotosupportpage", parts[5].empty() ? "0" : "1") +
                             Element("handle", std::to_string(static_cast<int>(parts[6].size()))) + "<mailattachmets>";
    std::vector<std::string> attachments;
    size_t start = 0;
    for (size_t cut = parts[7].find('|');; cut = parts[7].find('|', start)) {
        const std::string name = parts[7].substr(start, cut == std::string::npos ? std::string::npos : cut - start);
        if (!name.empty() && PlainText(name)) attachments.push_back(name);
        if (cut == std::string::npos) break;
        start = cut + 1;
    }
    std::string list;
    for (const std::string& name : attachments) list += Element("file", name);
    std::ofstream(path, std::ios::binary) << text + list + "</mailattachmets></params>";

    ReportParams params;
    const ReportParams defaults;
    if (!LoadReportParams(params, argument)) Fail("a parameters file as the handler writes it does not load");
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) Fail("the parameters file stays");
    auto expect = [&](const std::string& written, const std::string& read, const std::string& fallback) {
        const std::string cut = written.substr(0, written.find('\0'));
        if (read != (cut.empty() ? fallback : cut)) Fail("a text changed on its way");
    };
    expect(parts[0], params.mailto, defaults.mailto);
    expect(parts[1], params.mailsubject, defaults.mailsubject);
    expect(parts[2], params.mailbody, defaults.mailbody);
    expect(parts[3], params.exceptionmessage, defaults.exceptionmessage);
    expect(parts[4], params.productname, defaults.productname);
    if (params.gotosupportpage != !parts[5].empty()) Fail("the support flag changed");
    if (params.handle != static_cast<int>(parts[6].size())) Fail("the handle changed");
    if (params.attachments != attachments) Fail("an attachment name changed");
    if (params.reportFolder != folder) Fail("the report folder is another");
    return 0;
}
