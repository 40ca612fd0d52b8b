#include "tests/app/EndToEndSupport.h"

#include "tests/engine/fixtures/DocumentFixtures.h"

namespace e2e {
namespace {
std::vector<char*> Pointers(std::vector<std::string>& arguments)
{
    std::vector<char*> pointers;
    for (std::string& a : arguments) pointers.push_back(a.data());
    pointers.push_back(nullptr);
    return pointers;
}

std::vector<std::string> WithProgramName(const std::vector<std::string>& arguments)
{
    std::vector<std::string> all = {"Vellumport"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return all;
}
}  // namespace

bool RegisterComponents(const std::string& binaryDir)
{
    return fixtures::Run({binaryDir + "/bin/regsvr", "-s", binaryDir + "/lib/QELOfficeComponents.so"}) == 0;
}

ProgramApplication::ProgramApplication(const std::vector<std::string>& arguments)
    : arguments_(WithProgramName(arguments)),
      pointers_(Pointers(arguments_)),
      count_(static_cast<int>(arguments_.size())),
      application_(count_, pointers_.data())
{
    application_.Initialize();
}

}  // namespace e2e
