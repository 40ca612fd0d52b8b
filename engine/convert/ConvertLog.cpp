/*
 * Holds the single definition of lcConvert that logging code links against.
 */
#include "engine/convert/ConvertLog.h"

namespace engine {

Q_LOGGING_CATEGORY(lcConvert, "vellumport.convert", QtWarningMsg)

}  // namespace engine
