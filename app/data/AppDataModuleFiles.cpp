// TAppDataModule: the command line, file lists, dropped files and the checks a list of files
// passes before it is opened.
#include "app/data/AppDataModule.h"

#include "app/data/CommandLine.h"

#include "app/ui/MessageDlg.h"
#include "app/window/OpenFilter.h"
#include "platform/vcl/ActionList.h"
#include "platform/vcl/SysUtils.h"
#include "utils/QELUtilsStrings.h"

#include <QString>
#include <QStringDecoder>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

bool IsRegularFile(const std::string& path)
{
    struct stat info {};
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Whether this process may read the file, with the rights an open uses.
bool MayRead(const std::string& path) { return faccessat(AT_FDCWD, path.c_str(), R_OK, AT_EACCESS) == 0; }

// The program hands names on as text: a name whose bytes are no UTF-8 (made under another
// encoding) cannot reach the document components, nor be shown as it is.
bool IsTextName(const std::string& path)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    [[maybe_unused]] const QString text = decoder(QByteArrayView(path.data(), static_cast<qsizetype>(path.size())));
    return !decoder.hasError();
}

// The name as a message shows it: what is no UTF-8 in it becomes the replacement character.
std::string ShownName(const std::string& path)
{
    return QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size())).toStdString();
}

// What the program can open: a regular file it may read.
bool IsReadableFile(const std::string& path) { return IsRegularFile(path) && MayRead(path); }

// A file that is there but that the user has no right to read: named to the user, never taken
// for a file of an unknown format.
bool IsUnreadableFile(const std::string& path) { return IsRegularFile(path) && !MayRead(path); }

}  // namespace

void TAppDataModule::ParseCommandLine(const std::vector<std::string>& arguments)
{
    PendingFiles.reset();
    UnreadableArguments.clear();
    if (arguments.empty()) return;
    const CommandLineRequest request = ParseCommandLineArguments(arguments, [this](const std::string& path) {
        if (IsReadableFile(path)) return true;
        if (IsUnreadableFile(path)) UnreadableArguments.push_back(path);  // told once the window shows
        return false;
    });
    for (const FileListProblem& problem : request.problems) {
        // The path and the parser's reason are filled in last: they may hold "%" signs of their own.
        std::string text = QELUTILS::FormatString(Text("warnFileListUnreadable"), "\x01", "\x02", std::to_string(problem.line));
        if (const size_t at = text.find('\x02'); at != std::string::npos) text.replace(at, 1, problem.reason);
        if (const size_t at = text.find('\x01'); at != std::string::npos) text.replace(at, 1, problem.path);
        ShowMessageDlg(text, mtWarning, mbOK);
    }
    if (request.format) CommandLineFormat = *request.format;
    if (request.callerWindow) SetCallerWindow(*request.callerWindow);
    if (request.noVersionInTitle) NoVersionInTitle = true;
    if (request.networkDestinations) AllowNetworkDestinations = true;
    // A document whose name is no UTF-8 goes with those that cannot be read, to be named with them
    // (a file list of such a name is read: it is no document).
    PendingFiles.emplace();
    for (const std::string& path : request.files) (IsTextName(path) ? *PendingFiles : UnreadableArguments).push_back(path);
    if (!PendingFiles->empty()) FilterSupportedFiles(*PendingFiles);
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
    std::vector<std::string> notText;
    std::erase_if(files, [&](const std::string& path) {
        if (IsTextName(path)) return false;
        notText.push_back(path);
        return true;
    });
    const bool missing = std::erase_if(files, [](const std::string& path) { return !PathExists(path); }) > 0;
    std::vector<std::string> unreadable;
    std::erase_if(files, [&](const std::string& path) {
        if (!IsUnreadableFile(path)) return false;
        unreadable.push_back(path);
        return true;
    });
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
    if (!unreadable.empty()) {
        if (!detail.empty()) detail += "\n";
        detail += Text("warnOpenUnreadable");
        for (const std::string& path : unreadable) detail += "\n" + path;
    }
    if (!notText.empty()) {
        if (!detail.empty()) detail += "\n";
        detail += Text("warnOpenNameNotText");
        for (const std::string& path : notText) detail += "\n" + ShownName(path);
    }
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
