// The fonts the forms were designed with are not installed on every desktop: each design name
// is mapped here, once, to an installed family of the same kind.
#pragma once

#include <string>

// The design family itself when installed, else the first installed substitute, else the
// desktop's general font. Needs the GUI application.
std::string InstalledFontFamily(const std::string& designFamily);
