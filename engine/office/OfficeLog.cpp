/*
 * Gives the logging category declared in the header its single definition.
 */
#include "engine/office/OfficeLog.h"

namespace engine {

Q_LOGGING_CATEGORY(lcOffice, "vellumport.office", QtWarningMsg)

}  // namespace engine
