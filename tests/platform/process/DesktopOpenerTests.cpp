// The desktop opener: what it hands on, and how a desktop program's start is judged.
#include "platform/process/DesktopOpener.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

namespace {

TEST(DesktopOpener, HandsOnOnlyAbsolutePathsAndAddresses)
{
    const std::string cwd = std::filesystem::current_path().string();
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"/tmp/a b.pdf", "/tmp/a b.pdf"},
        {"/tmp/x/../y", "/tmp/y"},
        {"report.pdf", cwd + "/report.pdf"},
        // Would be read as options by the opener.
        {"--help", cwd + "/--help"},
        {"-x://host", cwd + "/-x:/host"},
        {"https://example.invalid/a?b=c", "https://example.invalid/a?b=c"},
        {"HTTP://example.invalid", "HTTP://example.invalid"},
        {"MailTo:someone@example.invalid", "MailTo:someone@example.invalid"},
        // Not a scheme: a path that happens to hold a colon.
        {"notes:draft.txt", cwd + "/notes:draft.txt"},
        {"docs/http://x", cwd + "/docs/http:/x"},
    };
    for (const auto& [target, expected] : cases) EXPECT_EQ(proc::DesktopTarget(target), expected) << target;
}

TEST(DesktopOpener, WaitingStartSucceedsOnlyOnAZeroExit)
{
    EXPECT_TRUE(proc::StartDesktopProgram("true", {}, proc::DesktopStart::Wait));
    EXPECT_FALSE(proc::StartDesktopProgram("false", {}, proc::DesktopStart::Wait));
    EXPECT_FALSE(proc::StartDesktopProgram("no-such-desktop-program", {}, proc::DesktopStart::Wait));
    EXPECT_FALSE(proc::StartDesktopProgram("no-such-desktop-program", {}));
    EXPECT_FALSE(proc::OpenWithDesktop(""));
}

}  // namespace
