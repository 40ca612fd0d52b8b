// The component runtime's logging category, vellumport.com: a module that will not load, an
// identifier written wrong in the code.
#pragma once

#include <QLoggingCategory>

namespace vpcom {

Q_DECLARE_LOGGING_CATEGORY(lcCom)

}  // namespace vpcom
