#include "engine/office/TextImport.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <langinfo.h>

namespace engine {
namespace {

constexpr const char* kUtf8 = "UTF8";
constexpr const char* kWestern = "MS_1252";

// True when the whole stream is UTF-8: read a block at a time, a sequence cut by the end of a
// block carried to the next one.
bool IsUtf8(std::istream& in)
{
    std::string carried;
    char block[65536];
    while (in.read(block, sizeof block) || in.gcount() > 0) {
        std::string bytes = carried + std::string(block, static_cast<size_t>(in.gcount()));
        carried.clear();
        size_t i = 0;
        while (i < bytes.size()) {
            const auto c = static_cast<unsigned char>(bytes[i]);
            const int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
            if (extra < 0) return false;
            if (i + extra >= bytes.size() && extra > 0) {
                carried = bytes.substr(i);
                break;
            }
            for (int k = 1; k <= extra; ++k)
                if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return false;
            i += extra + 1;
        }
    }
    return carried.empty();
}

std::string Upper(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
    return s;
}

}  // namespace

std::string OfficeCharsetName(const std::string& codeset)
{
    const std::string name = Upper(codeset);
    const auto digitsAfter = [&](const std::string& prefix) {
        if (name.rfind(prefix, 0) != 0 || name.size() == prefix.size()) return std::string();
        const std::string rest = name.substr(prefix.size());
        return std::all_of(rest.begin(), rest.end(), [](unsigned char c) { return std::isdigit(c); }) ? rest
                                                                                                      : std::string();
    };
    if (const std::string part = digitsAfter("ISO-8859-"); !part.empty()) return "ISO_8859_" + part;
    if (const std::string page = digitsAfter("CP125"); page.size() == 1) return "MS_125" + page;
    if (const std::string page = digitsAfter("WINDOWS-125"); page.size() == 1) return "MS_125" + page;
    if (name == "KOI8-R" || name == "KOI8-U") return "KOI8_" + name.substr(5);
    return {};
}

std::string TextImportOptions(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    char mark[2] = {};
    in.read(mark, 2);
    // UTF-16 names itself by its byte order mark, which LibreOffice follows.
    if (in.gcount() == 2 && ((mark[0] == '\xFF' && mark[1] == '\xFE') || (mark[0] == '\xFE' && mark[1] == '\xFF')))
        return kUtf8;
    in.clear();
    in.seekg(0);
    if (!in || IsUtf8(in)) return kUtf8;
    const std::string local = OfficeCharsetName(nl_langinfo(CODESET));
    return local.empty() ? kWestern : local;
}

}  // namespace engine
