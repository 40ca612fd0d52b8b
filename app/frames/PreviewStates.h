// What the preview shows for a document's state: the state codes of its display, the texts on
// the overlay, and how messages and the document's state set map to a code.
#pragma once

#include "app/model/DocumentInfo.h"

#include <cstdint>
#include <string>

namespace preview {

// Codes of the state display.
enum StateCode : int {
    stNoFiles = 1,          // the panel that invites the user to add files
    stPleaseWait = 2,       // overlay text only, visibility kept
    stOpening = 3,
    stError = 4,
    stHidden = 5,           // overlay hidden
    stAdded = 6,            // viewers emptied, overlay "opening"
    stPrinting = 8,
    stConverting = 9,       // progress text, visibility kept
    stPrepareConverting = 10,
    stUnchanged = 0,        // leave the display as it is
};

// The overlay's texts by key, with the English used when the language file has none. Every
// key of the display has one, so the overlay never goes blank.
std::string DefaultStateText(const std::string& key);
// The keys read on each language change, in order.
extern const char* const kStateTextKeys[];
extern const int kStateTextKeyCount;

// The progress text: "%1" the overall and "%2" the document's whole percent (millionths / 10000).
std::string ProgressText(const std::string& format, int32_t overall, int32_t document);
// A failed conversion: what failed, in words (the report names why), then the hint to hide it.
std::string FailedConversionText(const std::string& failed, const std::string& hideDescription);
// The key of the error text for a document that could not be opened, by its result code.
std::string OpenErrorKey(int32_t resultCode);

// The code for a document's state set (a job ended or a document was selected).
int StateForDocument(TDocState state);
// The code after a document was put into the viewers with `pages` pages known.
int StateAfterOpen(TDocState state, int pages);
// The code for a WM_DOC_DOCSTATE of the current document (kind, value); stUnchanged for others.
int StateForMessage(int kind, int value, TDocState state);

}  // namespace preview
