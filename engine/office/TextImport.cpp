#include "engine/office/TextImport.h"

#include "Externals/ActiveXCtrls/Reason.h"
#include "engine/office/Charsets.h"

#include <uchardet/uchardet.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <vector>

namespace engine {
namespace {

constexpr const char* kUtf8 = "UTF8";
// Below this many bytes above ASCII the detector's answer is a guess (a few accented letters,
// a word or two of Japanese): the user's own character sets are weighed against it.
constexpr size_t kFewForDetector = 32;

struct Scan {
    bool read = false;      // the whole file was read
    bool utf8 = false;      // it is UTF-8 throughout
    std::string detected;   // the detector's character set; empty when it found none
    size_t highBytes = 0;   // bytes above ASCII
};

// One pass over the file: the UTF-8 check, the detector and the count of bytes above ASCII.
Scan ScanText(std::istream& in)
{
    const std::unique_ptr<uchardet, decltype(&uchardet_delete)> detector(uchardet_new(), uchardet_delete);
    Utf8Check utf8;
    Scan scan;
    char block[65536];
    while (in.read(block, sizeof block) || in.gcount() > 0) {
        const auto size = static_cast<size_t>(in.gcount());
        utf8.Add(std::string_view(block, size));
        scan.highBytes += static_cast<size_t>(std::count_if(block, block + size, [](char c) { return c & 0x80; }));
        if (detector) uchardet_handle_data(detector.get(), block, size);
    }
    scan.read = !in.bad();
    scan.utf8 = utf8.Complete();
    if (detector) {
        uchardet_data_end(detector.get());
        scan.detected = uchardet_get_charset(detector.get());
    }
    return scan;
}

// Whether a character set of the user's goes before a clean reading the detector chose in a text
// too short for it to judge: not a single-byte set before a multi-byte one (a multi-byte reading
// without an error is evidence), and not a Latin set before another script (a Latin set is what
// the detector answers when it finds nothing better).
bool GoesBefore(const Charset& user, const Charset& detected)
{
    return (user.multiByte || !detected.multiByte) && (!user.latin || detected.latin);
}

}  // namespace

std::string TextImportOptions(const std::string& path, std::string* error)
{
    std::ifstream in(path, std::ios::binary);
    char mark[2] = {};
    in.read(mark, 2);
    // UTF-16 names itself by its byte order mark, which LibreOffice follows.
    if (in.gcount() == 2 && ((mark[0] == '\xFF' && mark[1] == '\xFE') || (mark[0] == '\xFE' && mark[1] == '\xFF')))
        return kUtf8;
    in.clear();
    in.seekg(0);
    const Scan scan = in ? ScanText(in) : Scan{};
    if (!scan.read) {
        *error = Reason("the file cannot be read");
        return {};
    }
    if (scan.utf8) return kUtf8;

    std::map<const Charset*, bool> clean;  // each reading is tried once
    const auto reads = [&](const Charset* charset) {
        const auto [known, added] = clean.try_emplace(charset, false);
        if (added) {
            in.clear();
            in.seekg(0);
            known->second = DecodesCleanly(in, *charset);
        }
        return known->second;
    };
    const Charset* detected = FindCharset(scan.detected);
    const bool detectedReads = detected && reads(detected);
    if (detectedReads && scan.highBytes >= kFewForDetector) return detected->office;
    // The user's languages in turn: one whose sets hold the detector's answer agrees with it (the
    // detector tells the sets of one script apart), else its first set that reads wins.
    for (const std::vector<const Charset*>& language : UserCharsets()) {
        if (detectedReads && std::find(language.begin(), language.end(), detected) != language.end())
            return detected->office;
        for (const Charset* charset : language)
            if ((!detectedReads || GoesBefore(*charset, *detected)) && reads(charset)) return charset->office;
    }
    if (detectedReads) return detected->office;
    *error = Reason("the encoding of the text cannot be recognised");
    return {};
}

}  // namespace engine
