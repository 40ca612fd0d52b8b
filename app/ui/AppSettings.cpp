#include "app/ui/AppSettings.h"

#include "platform/vcl/Exception.h"
#include "platform/registry/Registry.h"
#include "utils/QELRegistry.h"

#include <cstdlib>
#include <iterator>

namespace AppSettings {

int ReadCurLang()
{
    QELRegistry machine(HKEY_LOCAL_MACHINE, ProductKey);
    try {
        // No installer on this platform writes the value: without it the user's locale decides.
        if (!machine.ValueExists("CurLang")) return LanguageOfLocale();
        return machine.ReadInteger("CurLang", 0);
    } catch (const Exception&) {
        // A value of another type: start in English rather than not at all.
        return 0;
    }
}

int LanguageOfLocaleName(const std::string& locale)
{
    // The designed languages' codes, in the order of their index.
    static const char* const codes[] = {"en", "ru", "de", "fr", "es", "it", "ja", "nl", "ko", "pt", "pl"};
    const std::string language = locale.substr(0, locale.find_first_of("_.@"));
    for (int i = 0; i < static_cast<int>(std::size(codes)); ++i)
        if (language == codes[i]) return i;
    return 0;
}

int LanguageOfLocale()
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return LanguageOfLocaleName(value);
    }
    return 0;
}

}  // namespace AppSettings
