// ReportParams: what the fault handler tells the report program, read from the parameters file
// whose path the program is given in Base64 as its one argument.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Where reports go when the parameters name no recipient.
extern const char* const DefaultReportRecipient;

struct ReportParams {
    ReportParams();

    std::string mailto;
    std::string mailbody;
    std::string mailsubject;
    std::string exceptionmessage;
    std::string productname;
    bool gotosupportpage = false;
    // True when an attachment is a PNG picture; after the dialog, the screenshot box's state.
    bool hasscreenshot = false;
    std::vector<std::string> attachments;
    int32_t handle = 0;
    // The folder the parameters file was read from (with its trailing '/'); attachments are
    // deleted only inside it.
    std::string reportFolder;
};

// The command-line argument as far as it goes: it ends at the first blank or control character.
std::string FirstArgumentWord(const char* argument);

// True when `folder` (with its trailing '/') is a report folder the fault handler made for this
// user: a direct child "BugReport-..." of the shared temporary folder (where it outlives the run
// that failed), a real folder, owned by this user and closed to everyone else.
bool IsReportFolder(const std::string& folder);

// Decodes the argument to the parameters file's path, loads the file and deletes it. False (the
// record keeping its defaults, the attachments perhaps cleared) when the argument is empty, the
// file is not a "ReportParams.xml" in a report folder, or it cannot be read as XML.
bool LoadReportParams(ReportParams& params, const std::string& argument);

// The part of a path after its last '/', '\' or ':'.
std::string BareFileName(const std::string& path);
