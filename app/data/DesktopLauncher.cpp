#include "app/data/DesktopLauncher.h"

#include "platform/process/DesktopOpener.h"

#include <QFileInfo>
#include <QString>

namespace DesktopLauncher {

bool OpenWithDesktop(const std::string& target) { return proc::OpenWithDesktop(target); }

bool ShowInFolder(const std::string& path)
{
    if (path.empty()) return false;
    const QFileInfo info(QString::fromStdString(path));
    return proc::OpenWithDesktop(info.isDir() ? proc::AbsolutePath(path) : info.absolutePath().toStdString());
}

bool OpenMailLink(const std::string& link)
{
    if (link.rfind("mailto:", 0) != 0) return false;
    return proc::StartDesktopProgram("xdg-email", {link});
}

bool SendMail(const std::vector<std::string>& attachments)
{
    std::vector<std::string> arguments;
    for (const std::string& file : attachments) {
        arguments.push_back("--attach");
        arguments.push_back(proc::AbsolutePath(file));
    }
    return proc::StartDesktopProgram("xdg-email", arguments);
}

}  // namespace DesktopLauncher
