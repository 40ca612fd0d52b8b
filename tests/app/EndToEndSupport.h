// What the whole-program tests share: the build's components registered in the tests' hive, and
// the application started with a command line as the shell would hand it over.
#pragma once

#include "platform/vcl/Application.h"

#include <string>
#include <vector>

namespace e2e {

// Registers the office components of the build folder; false when regsvr fails.
bool RegisterComponents(const std::string& binaryDir);

// The program's application started as "Vellumport <arguments>" and initialized (the scripts'
// timers need the Qt application; start-up keeps it). The argument vector lives as long as the
// application, as Qt needs.
class ProgramApplication {
public:
    explicit ProgramApplication(const std::vector<std::string>& arguments);

private:
    std::vector<std::string> arguments_;
    std::vector<char*> pointers_;
    int count_;
    TApplication application_;
};

}  // namespace e2e
