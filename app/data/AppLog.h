// The program's logging category, vellumport.app: what the user's messages leave out (which
// file, the system's reason) for whoever reads the program's warnings.
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcApp)
