// The main window's fixed rules, kept apart from its widgets: which sources each target
// accepts, the target groups and their file types, the tab pictures, the status line texts,
// the job counters, the document selection and the window-wide keys.
#pragma once

#include "app/model/FormatSet.h"

#include <cstdint>
#include <string>
#include <vector>

namespace MainWindowRules {

extern const TFormatSet DocTargetInputs;
extern const TFormatSet DocxHtmlTargetInputs;
extern const TFormatSet ImageTargetInputs;
extern const TFormatSet PdfTargetInputs;
extern const TFormatSet TxtTargetInputs;
extern const TFormatSet EbookTargetInputs;
extern const TFormatSet OpenableFormats;
extern const TFormatSet ExtractableFormats;

// The sources a target format accepts (empty for an unknown target).
TFormatSet AcceptedInputsFor(int target);

// One file-type entry of a target group.
struct FileType {
    std::string text;
    int code;
};
// The groups the window's nine target buttons select, in the buttons' order.
constexpr int kTargetButtonGroups[] = {513, 66, 65, 1024, 70, 67, 68, 69, 2304};
// The file types of a group (empty for an unknown group).
std::vector<FileType> GroupFileTypes(int group);
// Which entry a group selects, given the requested sub-format and the group memories.
int GroupSelection(int group, int subCode, int htmlMemory, int imageMemory, int ebookMemory);
// Whether a target has a settings panel; DOCX has one only while a PDF document is open.
bool TargetHasSettings(int target, int openPdfCount);
// Pixels per step with which a target's settings panel opens.
int SettingsExpandStep(int target);

// The tab picture of a source format; -1 for none.
int TabImageIndex(int format);
// The tab picture drawn over a document's own: error, not convertible or none (-1).
constexpr int kTabImageError = 16;
constexpr int kTabImageNotConvertible = 14;

// The job's three counters. A document counts once however many errors it reports, so the
// documents still processing never go below zero.
struct JobCounters {
    int32_t inJob = 0;
    int32_t converted = 0;
    int32_t failed = 0;
    int32_t Processing() const { return inJob - converted - failed; }
};

// A folder as typed, with a leading "~" (alone or before "/") standing for the home folder, as
// in a shell; other names unchanged.
std::string ExpandHome(const std::string& typed, const std::string& home);

// Whether a code of the converter's OnError blames the document itself, rather than the output, a
// program, the options or a stop around it (those leave the document as it was).
bool FailureOfDocument(int32_t code);

// The status line while a job runs or, otherwise, the opened and available counts.
std::string ConvertingStatus(const std::string& pattern, const JobCounters& counters);
std::string IdleStatus(const std::string& pattern, const std::string& patternPreparing, int32_t opened,
                       int32_t preparing, int32_t available);

// Lines naming documents in a message: the first `shown` ones, then one line saying how many
// more there are (moreFormat takes the number as %1). One more is named in place of that line,
// which so never counts one.
constexpr size_t kListedNames = 12;
std::string ListedLines(const std::vector<std::string>& lines, size_t shown, const std::string& moreFormat);

// The tab a selection command leads to from the current one among count tabs; -1 when nothing
// changes. Previous and next wrap around; first selects tab 0.
int SelectionTarget(int selector, int current, int count);

// A key of the window and the action it runs ("" for none). system is the Alt chord.
struct KeyChord {
    int key;  // 0-9, 'T' for Tab, or 100 + n for Fn
    bool ctrl;
    bool shift;
    bool alt;
};
constexpr int kKeyTab = 'T';
constexpr int KeyF(int n) { return 100 + n; }
// "" when the key is not the window's; "welcome" for the start page.
std::string KeyAction(const KeyChord& chord);

}  // namespace MainWindowRules
