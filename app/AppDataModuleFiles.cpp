// TAppDataModule: the command line, file lists, dropped files and the checks a list of files
// passes before it is opened.
#include "app/AppDataModule.h"

#include "app/dialogs/MessageDlg.h"
#include "app/window/OpenFilter.h"
#include "platform/vcl/ActionList.h"
#include "platform/vcl/SysUtils.h"
#include "platform/xml/DomDocument.h"
#include "platform/xml/DomNamedNodeMap.h"
#include "platform/xml/DomNode.h"
#include "platform/xml/DomNodeList.h"
#include "utils/QELUtilsStrings.h"

#include <QString>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <set>

namespace {
// The extensions of the documents the program opens (".docx", ...): the open dialog's list.
const std::set<std::string>& SupportedExtensions()
{
    static const std::set<std::string> extensions = [] {
        std::set<std::string> result;
        const auto english = [](const std::string&, const std::string& text) { return text; };
        for (const OpenFilter::Entry& entry : OpenFilter::Entries(english))
            for (const std::string& pattern : entry.patterns)
                if (pattern.rfind("*.", 0) == 0) result.insert(pattern.substr(1));
        return result;
    }();
    return extensions;
}

// The lower-cased extension with its dot; empty when the name has none.
std::string LowerExtension(const std::string& path)
{
    return QString::fromStdString(ExtractFileExt(path)).toLower().toStdString();
}

bool PathExists(const std::string& path)
{
    struct stat info {};
    return !path.empty() && stat(path.c_str(), &info) == 0;
}

// What the program can open: a regular file it may read.
bool IsReadableFile(const std::string& path)
{
    struct stat info {};
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), R_OK) == 0;
}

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
}  // namespace

void TAppDataModule::ParseCommandLine(const std::vector<std::string>& arguments)
{
    PendingFiles.reset();
    if (arguments.empty()) return;
    PendingFiles.emplace();
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (StartsWith(argument, "-cfmt:")) {
            CommandLineFormat = static_cast<int16_t>(ToIntDef<int>(argument.substr(6, 5), 0));
        } else if (StartsWith(argument, "-f")) {
            const std::string list = i + 1 < arguments.size() ? arguments[++i] : std::string();
            if (IsReadableFile(list)) LoadFileListXml(list);
        } else if (StartsWith(argument, "-twnd:")) {
            SetCallerWindow(static_cast<uint32_t>(ToIntDef<int32_t>(argument.substr(6, 10), 0)));
        } else if (StartsWith(argument, "-nover")) {
            NoVersionInTitle = true;
        } else if (StartsWith(argument, "-netdest")) {
            AllowNetworkDestinations = true;
        } else if (IsReadableFile(argument)) {
            PendingFiles->push_back(argument);
        }
    }
    if (!PendingFiles->empty()) FilterSupportedFiles(*PendingFiles);
}

void TAppDataModule::LoadFileListXml(const std::string& path)
{
    vpxml::DomDocument document;
    if (!document.load(path)) {
        const vpxml::ParseError& error = document.parseError();
        // The path and the parser's reason are filled in last: they may hold "%" signs of their own.
        std::string text = QELUTILS::FormatString(Text("warnFileListUnreadable"), "\x01", "\x02", std::to_string(error.line));
        if (const size_t at = text.find('\x02'); at != std::string::npos) text.replace(at, 1, error.reason);
        if (const size_t at = text.find('\x01'); at != std::string::npos) text.replace(at, 1, path);
        ShowMessageDlg(text, mtWarning, mbOK);
        return;
    }
    const vpxml::DomNode root = document.documentElement();
    if (!root) return;
    const vpxml::DomNodeList files = root.selectNodes("file");
    if (files.length() == 0 || root.attributes().length() == 0) return;
    CommandLineFormat = static_cast<int16_t>(ToIntDef<int>(root.getAttribute("GUID"), 0));
    if (!PendingFiles) PendingFiles.emplace();
    for (int i = 0; i < files.length(); ++i) {
        const vpxml::DomNode file = files.item(i);
        if (!file.hasAttribute("name")) continue;
        const std::string name = file.getAttribute("name");
        if (IsReadableFile(name)) PendingFiles->push_back(name);
    }
}

bool TAppDataModule::FilterSupportedFiles(std::vector<std::string>& files)
{
    std::erase_if(files, [](const std::string& path) {
        return !IsReadableFile(path) || !SupportedExtensions().contains(LowerExtension(path));
    });
    return true;
}

bool TAppDataModule::ValidateOpenList(std::vector<std::string>& files, int options)
{
    if (files.empty()) {
        ShowMessageDlg(Text("warnNoFiles"), mtInformation, mbOK);
        return false;
    }
    const bool missing = std::erase_if(files, [](const std::string& path) { return !PathExists(path); }) > 0;
    bool unsupported = false;
    if (!files.empty()) {
        const size_t before = files.size();
        FilterSupportedFiles(files);
        unsupported = files.size() < before;
    }
    const bool tooMany = (options & 16) != 0 && files.size() > 10;
    const bool noneLeft = files.empty();

    std::string detail;
    if (missing && unsupported) detail = Text("warnOpenMix");
    else if (missing) detail = Text(noneLeft ? "warnOpenNotExist2" : "warnOpenNotExist1");
    else if (unsupported) detail = Text(noneLeft ? "warnOpenFormat2" : "warnOpenFormat1");
    std::string message;
    if (!detail.empty()) message = Text(noneLeft ? "warnOpenAll" : "warnOpenSome") + "\n" + detail;

    if (tooMany) {
        if (!message.empty()) message += "\n\n";
        message += QELUTILS::FormatString(Text("warnOpenLimitRecom"), "10");
        if (ShowMessageDlg(message, mtConfirmation, mbYes | mbNo) == mrDlgYes) TrimList(&files, 10, 0);
        return true;
    }
    if (!message.empty()) ShowMessageDlg(message, mtInformation, mbOK);
    return true;
}

bool TAppDataModule::TrimList(std::vector<std::string>* files, int limit, int already)
{
    if (limit < 0 || !files) return false;
    const int keep = already < limit ? limit - already : 0;
    if (keep == 0) {
        files->clear();
        return true;
    }
    if (keep >= static_cast<int>(files->size())) return false;
    files->resize(keep);
    return true;
}

void TAppDataModule::AcceptDroppedFiles(const std::vector<std::string>& paths)
{
    if (!paths.empty()) {
        PendingFiles.emplace();
        for (const std::string& path : paths)
            if (IsReadableFile(path)) PendingFiles->push_back(path);
    }
    StartJob(jobDrop);
}

void TAppDataModule::ApplyCommandLineFormat()
{
    if (mainWindow_) mainWindow_->RememberSubFormat(CommandLineFormat);
    const char* name = nullptr;
    switch (CommandLineFormat) {
    case 513: name = "actToPDF"; break;
    case 1025: name = "actToJPEG"; break;
    case 1026: case 1028: case 1029: name = "actToImage"; break;
    case 65: name = "actToDOCX"; break;
    case 66: name = "actToDOC"; break;
    case 67: name = "actToODT"; break;
    case 68: name = "actToRTF"; break;
    case 69: name = "actToTXT"; break;
    case 70: name = "actToHTML"; break;
    default: break;
    }
    if (name)
        if (TAction* action = Action(name)) action->Execute();
}
