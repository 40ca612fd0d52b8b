// The office processes' logging category, vellumport.office: warnings show by default; the
// tracing of the pool's processes and tasks shows once switched on (vellumport.office.debug).
#pragma once

#include <QLoggingCategory>

namespace engine {

Q_DECLARE_LOGGING_CATEGORY(lcOffice)

}  // namespace engine
