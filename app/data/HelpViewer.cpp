#include "app/data/HelpViewer.h"

#include "app/data/DesktopLauncher.h"
#include "app/ui/AppSettings.h"
#include "platform/vcl/SysUtils.h"
#include "utils/QELUtilsFiles.h"

#include <QDir>
#include <QNetworkInformation>
#include <QString>

namespace {
void OpenWithDesktop(const std::string& page) { DesktopLauncher::OpenWithDesktop(page); }
}  // namespace

CHelpViewer::CHelpViewer() : OpenPage(OpenWithDesktop) {}

CHelpViewer::~CHelpViewer() = default;

std::string CHelpViewer::PageFor(const std::string& topic) const
{
    if (HelpFile.empty()) return "";
    switch (QELUTILS::FileExists(HelpFile)) {
    case 1: return HelpFile;  // a single page has no topics
    case 2: break;
    default: return "";
    }
    const std::string relative = topic.rfind("::/", 0) == 0 ? topic.substr(3) : topic;
    const QString folder = QDir::cleanPath(QString::fromStdString(HelpFile));
    const QString page = QDir::cleanPath(folder + QLatin1Char('/') +
                                         QString::fromStdString(relative.empty() ? "index.htm" : relative));
    // A topic never leads out of the help folder.
    if (!page.startsWith(folder + QLatin1Char('/'))) return "";
    return page.toStdString();
}

void CHelpViewer::Show(const std::string& topic)
{
    const std::string page = PageFor(topic);
    if (!page.empty() && OpenPage) OpenPage(page);
}

namespace QELHelp {
namespace {
struct State {
    std::string path;
    QELHelpType kind = htNoTopics;
    std::function<bool()> connected = [] { return NetworkReachable(); };
    CHelpViewer viewer;
};

State& Help()
{
    static State state;
    return state;
}
}  // namespace

void Initialize(const std::string& path, QELHelpType kind)
{
    Help().path = path;
    Help().kind = kind;
}

void Deinitialize() {}

void Show(const std::string& topic)
{
    State& help = Help();
    if (help.path.empty() || QELUTILS::FileExists(help.path) == 0) return;
    std::string chosen;
    if (help.kind == htOnline && !(help.connected && help.connected()))
        chosen = AppSettings::NoConnectionTopic;
    else if (!topic.empty() && help.kind != htNoTopics)
        chosen = topic.rfind("::", 0) == 0 ? topic : "::" + topic;
    help.viewer.HelpFile = help.path;
    help.viewer.Show(chosen);
}

std::string GetPath() { return Help().path; }

// Online help needs the internet. Without a network backend the answer is "reachable", so help
// is not withheld on a guess.
bool NetworkReachable()
{
    if (!QNetworkInformation::loadDefaultBackend() || !QNetworkInformation::instance()) return true;
    const auto reach = QNetworkInformation::instance()->reachability();
    return reach == QNetworkInformation::Reachability::Online || reach == QNetworkInformation::Reachability::Unknown;
}

void SetConnectionCheck(std::function<bool()> check) { Help().connected = std::move(check); }

void SetPageOpener(std::function<void(const std::string& page)> open) { Help().viewer.OpenPage = std::move(open); }

}  // namespace QELHelp
