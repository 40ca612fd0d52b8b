// The command line and its "-f" file list. The input's parts (FuzzParts.h): the first is the
// text of a file list, the second the arguments, one a line ("@list" standing for the list's
// path), the third file names for a list written here ("|" between them). Every path counts
// as readable when the test says so: the list and the names it wrote. Oracle: the files of
// the command line are readable ones, and the names of the written list come back byte for
// byte, in order.
#include "app/data/CommandLine.h"
#include "fuzz/FuzzParts.h"
#include "fuzz/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>

namespace {

void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// An attribute value as a careful writer writes it: the blanks XML would fold as references.
std::string Attribute(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '"': out += "&quot;"; break;
        case '\t': out += "&#9;"; break;
        case '\n': out += "&#10;"; break;
        case '\r': out += "&#13;"; break;
        default: out += c;
        }
    }
    return out;
}

// A name XML can carry: UTF-8 without the control characters it bars.
bool Carried(const std::string& name)
{
    if (name.empty() || !fuzz::IsValidUtf8(name)) return false;
    for (unsigned char c : name)
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return false;
    return name.find("\xEF\xBF\xBE") == std::string::npos && name.find("\xEF\xBF\xBF") == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::string> parts = fuzz::SplitParts(data, size);
    parts.resize(3);
    const std::string folder = fuzz::EmptyScratchFolder();
    const std::string list = folder + "/list.xml";
    std::ofstream(list, std::ios::binary) << parts[0];

    std::set<std::string> readable{list};
    std::vector<std::string> arguments;
    for (const std::string& line : fuzz::Split(parts[1], '\n')) {
        arguments.push_back(line == "@list" ? list : line);
        if (line.size() > 1 && line[0] == '+') readable.insert(line);  // "+name": a file that exists
    }
    const auto isReadable = [&](const std::string& path) { return readable.count(path) > 0; };
    const CommandLineRequest request = ParseCommandLineArguments(arguments, isReadable);
    for (const std::string& file : request.files)
        if (!isReadable(file)) Fail("a file that is not readable is named");

    std::vector<std::string> names;
    std::string text = "<files GUID=\"513\">";
    for (const std::string& name : fuzz::Split(parts[2], '|')) {
        if (!Carried(name)) continue;
        names.push_back(name);
        readable.insert(name);
        text += "<file name=\"" + Attribute(name) + "\"/>";
    }
    text += "</files>";
    std::ofstream(list, std::ios::binary | std::ios::trunc) << text;
    const CommandLineRequest written = ParseCommandLineArguments({"-f", list}, isReadable);
    if (!written.problems.empty()) Fail("a list written with care cannot be read");
    if (written.files != names) Fail("a file name of the list changed");
    if (!names.empty() && written.format != 513) Fail("the list's format is lost");
    return 0;
}
