#include "app/data/CommandLine.h"

#include "platform/xml/DomDocument.h"
#include "platform/xml/DomNamedNodeMap.h"
#include "platform/xml/DomNode.h"
#include "platform/xml/DomNodeList.h"

#include <charconv>

namespace {

// A whole decimal integer, else the default.
template <typename T>
T ToIntDef(const std::string& text, T fallback)
{
    T value{};
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stop == end && !text.empty() ? value : fallback;
}

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

void ReadFileList(const std::string& path, const std::function<bool(const std::string&)>& readable,
                  CommandLineRequest& request)
{
    vpxml::DomDocument document;
    if (!document.load(path)) {
        const vpxml::ParseError& error = document.parseError();
        request.problems.push_back({path, error.reason, error.line});
        return;
    }
    const vpxml::DomNode root = document.documentElement();
    if (!root) return;
    const vpxml::DomNodeList files = root.selectNodes("file");
    if (files.length() == 0 || root.attributes().length() == 0) return;
    request.format = static_cast<int16_t>(ToIntDef<int>(root.getAttribute("GUID"), 0));
    for (int i = 0; i < files.length(); ++i) {
        const vpxml::DomNode file = files.item(i);
        if (!file.hasAttribute("name")) continue;
        const std::string name = file.getAttribute("name");
        if (readable(name)) request.files.push_back(name);
    }
}

}  // namespace

CommandLineRequest ParseCommandLineArguments(const std::vector<std::string>& arguments,
                                             const std::function<bool(const std::string&)>& readable)
{
    CommandLineRequest request;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (StartsWith(argument, "-cfmt:")) {
            request.format = static_cast<int16_t>(ToIntDef<int>(argument.substr(6, 5), 0));
        } else if (StartsWith(argument, "-f")) {
            const std::string list = i + 1 < arguments.size() ? arguments[++i] : std::string();
            if (readable(list)) ReadFileList(list, readable, request);
        } else if (StartsWith(argument, "-twnd:")) {
            request.callerWindow = static_cast<uint32_t>(ToIntDef<int32_t>(argument.substr(6, 10), 0));
        } else if (StartsWith(argument, "-nover")) {
            request.noVersionInTitle = true;
        } else if (StartsWith(argument, "-netdest")) {
            request.networkDestinations = true;
        } else if (readable(argument)) {
            request.files.push_back(argument);
        }
    }
    return request;
}
