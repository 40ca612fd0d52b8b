// The mail and web hand-off of the report program: the desktop's mail composer (always shown,
// the user sends) and the desktop's opener for web pages.
#pragma once

#include <string>
#include <vector>

namespace crash {

// The entries of a recipient list separated by "," or ";", empty entries dropped.
std::vector<std::string> SplitRecipients(const std::string& recipients);
// The argument list for the composer: recipients separated by "," or ";" (empty entries
// dropped), runs of control characters in the subject made one blank, and each file that
// exists attached by its full path. Files are a list, so no character of a name can split it.
std::vector<std::string> MailCommand(const std::string& recipients, const std::string& subject,
                                     const std::string& body, const std::vector<std::string>& files);
// Opens the composer; true when it was opened (what the user does there is theirs).
bool SendEmail(const std::string& recipients, const std::string& subject, const std::string& body,
               const std::vector<std::string>& files);
// Opens a web page with the desktop's opener; false when that failed.
bool OpenUrl(const std::string& url);

}  // namespace crash
