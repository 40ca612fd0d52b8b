// A component's reason (why a document could not be opened or converted, Reason.h) in the
// user's language: its template is looked up among the texts of the language file's "Reasons"
// scope, keyed by the English template itself, and its arguments are filled in. A template the
// file has no text for stays English; the system's own words in it stay as the system gave them.
#pragma once

#include <string>

class TLanguageDispatcher;

namespace AppCOMEvents {

inline constexpr const char* kReasonsScope = "Reasons";

// Without a dispatcher, the English text.
std::string ReasonText(const std::string& reason, const TLanguageDispatcher* language);

}  // namespace AppCOMEvents
