/*
 * Loads what the report dialog needs from an XML file whose path arrives as Base64 text. The path
 * must first pass the checks on name, folder and owner; then the values found replace the defaults
 * set by the constructor. The file is deleted at the end of a successful load, so each file can be
 * loaded once.
 */
#include "crashreport/ReportParams.h"

#include "platform/vcl/SysUtils.h"
#include "platform/com/BStr.h"
#include "platform/crash/Base64.h"
#include "platform/win/TempFolder.h"
#include "utils/XMLDocumentWrapper.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

const char* const DefaultReportRecipient = "support@qelhome.invalid";

namespace {

const char* const kParamsFileName = "ReportParams.xml";
const char* const kReportFolderPrefix = "BugReport-";

std::string AttributeOf(const XML::XMLNodeWrapper& root, const char* element)
{
    const XML::XMLNodeWrapper node = root.GetNode(vpcom::Utf8ToUtf16(element).c_str());
    BSTR value = nullptr;
    node.GetAttributeValue(u"value", &value, u"");
    std::string text = vpcom::BStrToUtf8(value);
    SysFreeString(value);
    return text;
}

// For values stored as Base64. A missing, empty or undecodable one leaves the field alone, so its
// default stays, and a file cannot blank a field.
void ReadText(const XML::XMLNodeWrapper& root, const char* element, std::string& field)
{
    const std::string decoded = crash::DecodeBase64Text(AttributeOf(root, element));
    if (!decoded.empty()) field = decoded;
}

bool IsPrivateFolderOfMine(const std::string& folder)
{
    // The mask 077 covers all rights of group and others: mode 0700 passes, 0750 leaves 050 and is
    // refused.
    struct stat st {};
    return ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
           (st.st_mode & 077) == 0;
}

}  // namespace

ReportParams::ReportParams()
    : mailto(DefaultReportRecipient),
      mailbody("Please describe, what were you doing when the problem happended (optional)?"),
      mailsubject("Bug report "),
      exceptionmessage("The application has encountered a problem. We are sorry for the inconvenience.\n\n"
                       "Please tell us about this problem.\n\n"
                       "We have created an error report that you can send to us. We will treat this report as "
                       "confidential and anonymous.")
{
}

std::string FirstArgumentWord(const char* argument)
{
    std::string word;
    for (const char* p = argument; p && *p; ++p) {
        // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative and
        // end the word. A null argument gives an empty word.
        if (static_cast<unsigned char>(*p) <= 0x20) break;
        word += *p;
    }
    return word;
}

std::string BareFileName(const std::string& path)
{
    // A path that ends in a separator gives an empty name, which LoadReportParams refuses.
    const size_t cut = path.find_last_of("/\\:");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// Accepts only a direct child of the temporary folder, with its closing slash. If that folder is
// "/tmp/", then "/tmp/BugReport-7/" passes, while "/tmp/BugReport-7/x/" fails on the inner slash.
// The prefix must follow the temporary folder's text at once, so that text has to end in a slash
// itself.
bool IsReportFolder(const std::string& folder)
{
    const std::optional<std::string> temp = win::SystemTempFolder();
    if (!temp || folder.size() <= temp->size() || folder.compare(0, temp->size(), *temp) != 0) return false;
    const std::string name = folder.substr(temp->size());
    if (name.rfind(kReportFolderPrefix, 0) != 0 || name.back() != '/') return false;
    const std::string plain = name.substr(0, name.size() - 1);
    if (plain.find('/') != std::string::npos || plain == "." || plain == "..") return false;
    return IsPrivateFolderOfMine(folder);
}

bool LoadReportParams(ReportParams& params, const std::string& argument)
{
    if (argument.empty()) return false;
    const std::string path = crash::DecodeBase64Text(argument);
    if (path.empty() || BareFileName(path).empty()) return false;
    // Only the file the fault handler wrote: it is read and deleted, and names files that are
    // deleted in turn, so a path anywhere else is refused.
    const std::string folder = ExtractFilePath(path);
    struct stat st {};
    // As lstat does not follow a link in the last part of the path, a symbolic link under the
    // right name is not a regular file and is refused.
    if (BareFileName(path) != kParamsFileName || !IsReportFolder(folder) || ::lstat(path.c_str(), &st) != 0 ||
        !S_ISREG(st.st_mode) || st.st_uid != ::getuid())
        return false;
    // A refusal above leaves params untouched; from here on a failed load returns with the list
    // emptied.
    params.attachments.clear();

    XML::XMLDocumentWrapper document;
    if (!document.Load(vpcom::Utf8ToUtf16(path).c_str())) return false;
    const XML::XMLNodeWrapper root = document.GetRootNode();
    if (root.IsEmpty()) return false;

    ReadText(root, "mailto", params.mailto);
    ReadText(root, "mailsubject", params.mailsubject);
    ReadText(root, "mailbody", params.mailbody);
    const XML::XMLNodeWrapper files = root.GetNode(u"mailattachmets");
    for (int i = 0; i < files.GetNodesCount(); ++i) {
        BSTR value = nullptr;
        files.GetNode(i).GetAttributeValue(u"value", &value, u"");
        // Attachment paths are taken as plain text, not decoded as ReadText does.
        const std::string file = vpcom::BStrToUtf8(value);
        SysFreeString(value);
        if (file.empty()) continue;
        params.attachments.push_back(file);
        if (file.find(".png") != std::string::npos) params.hasscreenshot = true;
    }
    ReadText(root, "exceptionmessage", params.exceptionmessage);
    ReadText(root, "productname", params.productname);
    const std::string support = AttributeOf(root, "gotosupportpage");
    // Only "1" turns it on; other text turns it off, and an empty value keeps the default.
    if (!support.empty()) params.gotosupportpage = support == "1";
    const std::string handle = AttributeOf(root, "handle");
    if (!handle.empty()) {
        int value = 0;
        // Text that does not start with a number gives 0; "12ab" gives 12.
        params.handle = std::sscanf(handle.c_str(), "%d", &value) == 1 ? value : 0;
    }
    params.reportFolder = folder;
    ::unlink(path.c_str());
    return true;
}
