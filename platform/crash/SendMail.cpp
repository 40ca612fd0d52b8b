/*
 * Turns mail fields into an argument list for xdg-email and has the desktop launcher start it; web
 * addresses go to the launcher directly. Each value is a separate argument, so spaces or quotes in
 * a subject or body need no escaping here.
 */
#include "platform/crash/SendMail.h"

#include "platform/process/DesktopOpener.h"

#include <sys/stat.h>

#include <utility>

namespace crash {

std::vector<std::string> SplitRecipients(const std::string& recipients)
{
    std::vector<std::string> list;
    std::string entry;
    auto flush = [&] {
        // Empty entries are dropped: "a;;b," gives "a" and "b". Spaces around an entry are kept.
        if (!entry.empty()) list.push_back(entry);
        entry.clear();
    };
    for (const char c : recipients) {
        if (c == ',' || c == ';') flush();
        else entry += c;
    }
    flush();
    return list;
}

std::vector<std::string> MailCommand(const std::string& recipients, const std::string& subject,
                                     const std::string& body, const std::vector<std::string>& files)
{
    std::string cleanSubject;
    bool inControl = false;
    for (const char c : subject) {
        // A run of control characters becomes one space, so "Log\r\nfailed" turns into "Log
        // failed". Without the cast, UTF-8 bytes would be negative where char is signed and count
        // as control characters.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            if (!inControl) cleanSubject += ' ';
            inControl = true;
        } else {
            cleanSubject += c;
            inControl = false;
        }
    }
    std::vector<std::string> argv = {"xdg-email", "--utf8", "--subject", cleanSubject, "--body", body};
    for (const std::string& file : files) {
        struct stat st {};
        // Paths that stat cannot resolve are skipped, leaving no --attach without its file.
        if (file.empty() || ::stat(file.c_str(), &st) != 0) continue;
        argv.push_back("--attach");
        argv.push_back(file);
    }
    for (std::string& recipient : SplitRecipients(recipients)) argv.push_back(std::move(recipient));
    return argv;
}

bool SendEmail(const std::string& recipients, const std::string& subject, const std::string& body,
               const std::vector<std::string>& files)
{
    const std::vector<std::string> argv = MailCommand(recipients, subject, body, files);
    return proc::StartDesktopProgram(argv[0], {argv.begin() + 1, argv.end()}, proc::DesktopStart::Wait);
}

bool OpenUrl(const std::string& url) { return proc::OpenWithDesktop(url, proc::DesktopStart::Wait); }

}  // namespace crash
