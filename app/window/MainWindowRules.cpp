/*
 * Collects the main window's decisions as tables and functions that keep no state: their results
 * depend on the arguments and constant tables alone. Numeric format codes tie them together, so a
 * new format usually means a change in several of the switches. A code or key without a rule gets
 * a neutral answer such as an empty set, an empty string or -1, which callers must expect.
 */
#include "app/window/MainWindowRules.h"

#include "Externals/ActiveXCtrls/QELResultCodes.h"

#include "utils/QELUtilsStrings.h"

namespace MainWindowRules {
namespace {
// Starts from the ten codes 65 to 74, both ends included, and adds the extras; an empty list gives
// just those ten.
TFormatSet Range(std::initializer_list<int> extra)
{
    TFormatSet set;
    for (int code = 65; code <= 74; ++code) set.Include(code);
    for (int code : extra) set.Include(code);
    return set;
}
}  // namespace

const TFormatSet DocTargetInputs = Range({1026});
const TFormatSet DocxHtmlTargetInputs = Range({513, 1026});
const TFormatSet ImageTargetInputs = Range({129, 130, 131, 513, 515, 516, 1026});
const TFormatSet PdfTargetInputs = Range({129, 130, 131, 513, 515, 516, 1026});
const TFormatSet TxtTargetInputs = Range({});
const TFormatSet EbookTargetInputs = Range({129, 130, 131, 513, 1026});
const TFormatSet OpenableFormats = Range({129, 130, 131, 513, 515, 516, 1026});
// Listed in full because it is not the base range plus extras: 69 is left out, and so are 129, 130
// and 1026, which can be opened.
const TFormatSet ExtractableFormats = {65, 66, 67, 68, 70, 71, 72, 73, 74, 131, 513, 515, 516};

// Takes the code of a single format, not of a group: 1025 gives the image set, while the group
// code 1024 gives an empty set, which accepts nothing.
TFormatSet AcceptedInputsFor(int target)
{
    switch (target) {
    case 65: case 70: case 71: case 518: return DocxHtmlTargetInputs;
    case 66: case 67: case 68: return DocTargetInputs;
    case 69: return TxtTargetInputs;
    case 72: case 73: case 74: return EbookTargetInputs;
    case 513: return PdfTargetInputs;
    case 1025: case 1026: case 1028: case 1029: return ImageTargetInputs;
    default: return {};
    }
}

// The order of the entries matters: GroupSelection returns positions in these lists, so reordering
// one means changing the numbers there too.
std::vector<FileType> GroupFileTypes(int group)
{
    switch (group) {
    case 65: return {{"DOCX", 65}};
    case 66: return {{"DOC", 66}};
    case 67: return {{"ODT", 67}};
    case 68: return {{"RTF", 68}};
    case 69: return {{"TXT", 69}};
    case 70: return {{"Plain HTML", 70}, {"Rich HTML", 518}, {"MHT", 71}};
    case 513: return {{"PDF", 513}};
    case 1024: return {{"JPEG", 1025}, {"TIFF", 1026}, {"GIF", 1028}, {"PNG", 1029}};
    case 2304: return {{"ePub", 72}, {"FB2", 73}, {"Mobi", 74}};
    default: return {};
    }
}

// Gives the position in GroupFileTypes to preselect. For group 1024 with subCode 0 and imageMemory
// 1028 the result is 2, the GIF entry. A remembered code that is not in the list falls back to 0,
// and an unknown group gives -1.
int GroupSelection(int group, int subCode, int htmlMemory, int imageMemory, int ebookMemory)
{
    switch (group) {
    case 70: return htmlMemory == 518 ? 1 : htmlMemory == 71 ? 2 : 0;
    case 1024: {
        // A non-zero subCode outranks the remembered format, even when it matches no entry and so
        // selects the first.
        const int code = subCode != 0 ? subCode : imageMemory;
        return code == 1026 ? 1 : code == 1028 ? 2 : code == 1029 ? 3 : 0;
    }
    case 2304: return ebookMemory == 73 ? 1 : ebookMemory == 74 ? 2 : 0;
    default: return GroupFileTypes(group).empty() ? -1 : 0;
    }
}

int SettingsExpandStep(int target)
{
    switch (target) {
    case 69: return 10;
    case 1025: case 1026: return 30;
    case 1028: case 1029: return 20;
    default: return 80;
    }
}

// The count matters for target 65 alone; the other answers are fixed.
bool TargetHasSettings(int target, int openPdfCount)
{
    switch (target) {
    case 65: return openPdfCount > 0;
    case 69: case 72: case 73: case 74: case 513: case 518: case 1025: case 1026: case 1028: case 1029: return true;
    default: return false;
    }
}

// Covers the same codes as OpenableFormats; a format added there without a case here would get -1.
int TabImageIndex(int format)
{
    switch (format) {
    case 65: return 2;
    case 66: return 1;
    case 67: return 3;
    case 68: return 4;
    case 69: return 6;
    case 70: return 5;
    case 71: return 22;
    case 72: return 12;
    case 73: return 23;
    case 74: return 21;
    case 129: return 8;
    case 130: return 7;
    case 131: return 10;
    case 513: return 0;
    case 515: return 11;
    case 516: return 20;
    case 1026: return 9;
    default: return -1;
    }
}

std::string ExpandHome(const std::string& typed, const std::string& home)
{
    if (typed == "~") return home;
    // The search is pinned to position 0, so this is a prefix test. With home "/home/u", "~/docs"
    // becomes "/home/u/docs", as substr(1) keeps the slash; "~name" stays as typed.
    if (typed.rfind("~/", 0) == 0) return home + typed.substr(1);
    return typed;
}

// An unlisted code counts as the document's own failure, so a new code of the other kind has to be
// added to the cases.
bool FailureOfDocument(int32_t code)
{
    switch (code) {
    case E_CONVERSION_WRITE_FAILED:
    case E_CONVERSION_ENGINE_MISSING:
    case E_CONVERSION_BAD_OPTIONS:
    case E_CONVERSION_CANCELLED: return false;
    default: return true;
    }
}

std::string ConvertingStatus(const std::string& pattern, const JobCounters& counters)
{
    return QELUTILS::FormatString(pattern, std::to_string(counters.Processing()), std::to_string(counters.converted),
                        std::to_string(counters.failed));
}

// The two patterns take different arguments: three numbers while documents are preparing, two
// otherwise, with the available count last in both.
std::string IdleStatus(const std::string& pattern, const std::string& patternPreparing, int32_t opened,
                       int32_t preparing, int32_t available)
{
    if (preparing > 0)
        return QELUTILS::FormatString(patternPreparing, std::to_string(opened), std::to_string(preparing),
                            std::to_string(available));
    return QELUTILS::FormatString(pattern, std::to_string(opened), std::to_string(available));
}

// Returns the index to select, or -1 to leave the selection alone. Selectors from 0 up are
// indexes; -260 steps back and -259 forward, both wrapping round: with three entries, back from 0
// gives 2 and forward from 2 gives 0.
int SelectionTarget(int selector, int current, int count)
{
    // Handled before the test for fewer than two entries, so a single entry that is not yet
    // selected can still be chosen.
    if (selector == -258) return count > 0 && current != 0 ? 0 : -1;
    if (count < 2) return -1;
    if (selector == -260) return current <= 0 ? count - 1 : current - 1;
    if (selector == -259) return current >= count - 1 ? 0 : current + 1;
    if (selector >= 0 && selector < count && selector != current) return selector;
    return -1;
}

std::string KeyAction(const KeyChord& k)
{
    if (k.alt) {
        // The Alt chords: what the system-key path of the window handles.
        if (k.key == KeyF(12)) return "actChangeLanguage";
        if (k.key == KeyF(1)) return k.ctrl ? "actAbout" : "welcome";
        return "";
    }
    if (k.ctrl && k.key == 0) return "actZoomToPage";
    if (k.ctrl && k.key == 1) return "actZoomToWidth";
    // Must come before the plain Ctrl+Tab test, which ignores Shift and would otherwise take this
    // chord as well.
    if (k.ctrl && k.shift && k.key == kKeyTab) return "actPrevFile";
    if (k.ctrl && k.key == kKeyTab) return "actNextFile";
    if (k.key == KeyF(1)) return k.ctrl ? "actAbout" : "actHelp";
    return "";
}

}  // namespace MainWindowRules

namespace MainWindowRules {

std::string ListedLines(const std::vector<std::string>& lines, size_t shown, const std::string& moreFormat)
{
    // A single line left over is shown itself, since a closing line about it would take the same
    // room. With shown 5, six lines all appear; seven give five lines and a closing line for 2.
    if (lines.size() == shown + 1) ++shown;
    std::string text;
    for (size_t i = 0; i < lines.size() && i < shown; ++i) text += (i ? "\n" : "") + lines[i];
    if (lines.size() > shown)
        text += "\n" + QELUTILS::FormatString(moreFormat, std::to_string(lines.size() - shown));
    return text;
}

}  // namespace MainWindowRules
