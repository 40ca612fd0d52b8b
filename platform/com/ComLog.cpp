#include "platform/com/ComLog.h"

namespace vpcom {

Q_LOGGING_CATEGORY(lcCom, "vellumport.com", QtWarningMsg)

}  // namespace vpcom
