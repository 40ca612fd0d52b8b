#include "app/DesktopLauncher.h"

#include "platform/process/ChildProcess.h"

#include <QFileInfo>
#include <QString>

namespace DesktopLauncher {

namespace {
// A relative path could start with "-" and be read as an option.
std::string Absolute(const std::string& path)
{
    return QFileInfo(QString::fromStdString(path)).absoluteFilePath().toStdString();
}
}  // namespace

bool StartDesktopProgram(const std::string& program, const std::vector<std::string>& arguments)
{
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return proc::StartDetached(argv, nullptr);
}

bool OpenWithDesktop(const std::string& target)
{
    if (target.empty()) return false;
    const bool address = target.find("://") != std::string::npos || target.rfind("mailto:", 0) == 0;
    return StartDesktopProgram("xdg-open", {address ? target : Absolute(target)});
}

bool ShowInFolder(const std::string& path)
{
    if (path.empty()) return false;
    const QFileInfo info(QString::fromStdString(path));
    return OpenWithDesktop(info.isDir() ? Absolute(path) : info.absolutePath().toStdString());
}

bool OpenMailLink(const std::string& link)
{
    if (link.rfind("mailto:", 0) != 0) return false;
    return StartDesktopProgram("xdg-email", {link});
}

bool SendMail(const std::vector<std::string>& attachments)
{
    std::vector<std::string> arguments;
    for (const std::string& file : attachments) {
        arguments.push_back("--attach");
        arguments.push_back(Absolute(file));
    }
    return StartDesktopProgram("xdg-email", arguments);
}

}  // namespace DesktopLauncher
