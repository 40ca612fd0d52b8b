// The composer's argument list.
#include "platform/crash/SendMail.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using namespace crash;

namespace {

// Checks the composer's arguments without the archive fixture: a real attachment with blanks and
// punctuation in its name stays one argument, the subject is made a single line, and empty
// addresses and absent attachments are dropped.
TEST(MailCommand, ComposerArgumentsKeepNamesWholeAndCleanTheSubject)
{
    const std::string dir = std::string(std::getenv("TMPDIR")) + "/mail/";
    fs::create_directories(dir);
    const std::string zip = dir + "BugReport (A, B; C)  240131-235959.zip";
    std::ofstream(zip) << "z";
    const auto argv = MailCommand("one@x.invalid;two@x.invalid,,", "Bug\r\nReport\t(1)", "body\nline",
                                  {zip, dir + "missing.zip", ""});
    // The folder must last until MailCommand returns, since the missing attachment shows that the
    // files are looked up during the call.
    fs::remove_all(dir);
    EXPECT_EQ(argv, (std::vector<std::string>{"xdg-email", "--utf8", "--subject", "Bug Report (1)", "--body",
                                              "body\nline", "--attach", zip, "one@x.invalid", "two@x.invalid"}));
}

}  // namespace
