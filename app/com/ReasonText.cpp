#include "app/com/ReasonText.h"

#include "Externals/ActiveXCtrls/Reason.h"
#include "platform/lang/LanguageDispatcher.h"

namespace AppCOMEvents {

std::string ReasonText(const std::string& reason, const TLanguageDispatcher* language)
{
    if (!language) return ReasonInEnglish(reason);
    return TranslateReason(reason, [language](const std::string& pattern) {
        return language->GetTextOrDefault(kReasonsScope, pattern, pattern);
    });
}

}  // namespace AppCOMEvents
