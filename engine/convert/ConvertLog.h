// The conversion's logging category, vellumport.convert: warnings show by default, and the
// runner's tracing of jobs and documents shows once switched on (vellumport.convert.debug).
#pragma once

#include <QLoggingCategory>

namespace engine {

Q_DECLARE_LOGGING_CATEGORY(lcConvert)

}  // namespace engine
