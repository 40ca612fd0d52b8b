// The program's help: a folder of HTML pages (or a single page) shown in the desktop's browser.
// Topics are written "::/folder/page.htm", relative to the help folder.
//
// CHelpViewer is the help of the application module: it opens its help at a topic.
// QELHelp is a second launcher with state of its own: it remembers one help path and its kind
// (0 no topics, 2 online help, anything else local help with topics) and picks the topic itself.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class CHelpViewer {
public:
    CHelpViewer();
    ~CHelpViewer();

    // The help folder (or page); empty: no help.
    std::string HelpFile;

    // The page a topic names; empty when there is no help or the topic leads out of the folder.
    std::string PageFor(const std::string& topic) const;
    // Opens the help at a topic; nothing when the help is missing.
    void Show(const std::string& topic);

    // Opens a page in the browser (the desktop's opener by default).
    std::function<void(const std::string& page)> OpenPage;
};

namespace QELHelp {

using QELHelpType = uint8_t;
constexpr QELHelpType htNoTopics = 0;
constexpr QELHelpType htOnline = 2;

void Initialize(const std::string& path, QELHelpType kind);
// Forgets nothing that could still be shown: the browser keeps its pages.
void Deinitialize();
// Opens the help: without topics at its start page, online help without a connection at the
// no-connection page, else at the topic. Nothing when the help path names no existing help.
void Show(const std::string& topic);
std::string GetPath();
// The system's view of the network (reachable when it cannot tell).
bool NetworkReachable();

// Whether the online help site can be reached; the opener of pages. Replaceable (tests).
void SetConnectionCheck(std::function<bool()> check);
void SetPageOpener(std::function<void(const std::string& page)> open);

}  // namespace QELHelp
