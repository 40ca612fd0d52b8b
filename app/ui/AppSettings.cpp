#include "app/ui/AppSettings.h"

#include "platform/vcl/Exception.h"
#include "platform/registry/Registry.h"
#include "utils/QELRegistry.h"

namespace AppSettings {

int ReadCurLang()
{
    QELRegistry machine(HKEY_LOCAL_MACHINE, ProductKey);
    try {
        return machine.ReadInteger("CurLang", 0);
    } catch (const Exception&) {
        // A value of another type: start in English rather than not at all.
        return 0;
    }
}

}  // namespace AppSettings
