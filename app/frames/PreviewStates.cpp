#include "app/frames/PreviewStates.h"

#include "app/model/AppMessages.h"
#include "utils/QELUtilsStrings.h"

#include <map>

namespace preview {

const char* const kStateTextKeys[] = {"sThumbsPreview", "sPagePreview", "sPleaseWait",   "sDocState1",
                                      "sDocState2",     "sDocState3",   "sDocState4",    "sDocState7",
                                      "sDocState6",     "errDocState1", "errDocState2",  "errDocState3",
                                      "sAutoScrollOn",  "sAutoScrollOff", "sHideDescription"};
const int kStateTextKeyCount = static_cast<int>(sizeof(kStateTextKeys) / sizeof(kStateTextKeys[0]));

std::string DefaultStateText(const std::string& key)
{
    static const std::map<std::string, std::string> texts = {
        {"sThumbsPreview", "Thumbnails"},
        {"sPagePreview", "Page Preview"},
        {"sPleaseWait", "Please wait..."},
        {"sDocState1", "<b>Document is opening</b>\nPlease wait..."},
        {"sDocState2", "<b>Document is printing</b>\nPlease wait..."},
        {"sDocState3", "<b>Prepare for conveting</b>\nPlease wait..."},
        {"sDocState4", "<b>Document is conveting. Please wait...</b>\nSummary process: %1 %\nCurrent document: %2 %"},
        {"sDocState7", "<b>Images are being extracted. Please wait...</b>\nSummary process: %1 %\nCurrent document: %2 %"},
        {"sDocState6", "<b>The document cannot be shown</b>"},
        {"errDocState1", "<b>The document cannot be opened</b>\nIt is damaged or its format is not supported."},
        {"errDocState2", "<b>The document is protected by a password</b>\nIt cannot be shown without it."},
        {"errDocState3", "<b>The document could not be converted</b>"},
        {"sAutoScrollOn", "Switch On"},
        {"sAutoScrollOff", "Switch Off"},
        {"sHideDescription", "Click here to hide this message."},
    };
    const auto it = texts.find(key);
    return it == texts.end() ? std::string() : it->second;
}

std::string ProgressText(const std::string& format, int32_t overall, int32_t document)
{
    return QELUTILS::FormatString(format, std::to_string(ProgressPercent(overall)), std::to_string(ProgressPercent(document)));
}

std::string FailedConversionText(const std::string& failed, const std::string& hideDescription)
{
    return failed + "\n" + hideDescription;
}

std::string OpenErrorKey(int32_t resultCode)
{
    if (static_cast<uint32_t>(resultCode) == 0x80040303u) return "errDocState1";
    if (static_cast<uint32_t>(resultCode) == 0x80040305u) return "errDocState2";
    return "sDocState6";
}

int StateForDocument(TDocState state)
{
    if (state.Contains(dsPrepareError) || state.Contains(dsConvertFailed)) return stError;
    if (state.Contains(dsOutputStarted)) return stConverting;
    if (state.Contains(dsQueued)) return stPrepareConverting;
    if (state.Contains(dsPrinting)) return stPrinting;
    return stHidden;
}

int StateAfterOpen(TDocState state, int pages)
{
    if (state.Contains(dsPrepareError) || state.Contains(dsConvertFailed)) return stError;
    if (state.Contains(dsPreparing) && pages < 2) return stOpening;
    if (pages < 1) return stUnchanged;
    if (state.Contains(dsOutputStarted)) return stConverting;
    if (state.Contains(dsQueued)) return stPrepareConverting;
    if (state.Contains(dsPrinting)) return stPrinting;
    return stPleaseWait;
}

int StateForMessage(int kind, int value, TDocState state)
{
    switch (kind) {
        case dskPrinting: return value ? stPrinting : stHidden;
        case dskOutputStarted: return value ? stConverting : stHidden;
        case dskQueued: return value ? stPrepareConverting : stHidden;
        case dskConvertFailed: return stError;
        case dskJobEnded: return StateForDocument(state);
        default: return stUnchanged;
    }
}

}  // namespace preview
