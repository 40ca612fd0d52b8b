#include "app/data/AppLog.h"

Q_LOGGING_CATEGORY(lcApp, "vellumport.app", QtWarningMsg)
