// The whole road of a fault: a program with the application's fault handler fails on purpose,
// the report program starts, its dialog is answered "Send Report", and the recorded mail
// composer call attaches the archive of the report files.
#include "tests/engine/fixtures/DocumentFixtures.h"

#include <QImage>

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::vector<std::string> SplitNul(const std::string& text)
{
    std::vector<std::string> parts;
    std::string part;
    for (const char c : text) {
        if (c == '\0') {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    return parts;
}

class HandOffTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scratch_ = std::string(std::getenv("TMPDIR")) + "/";
        bin_ = std::string(std::getenv("VP_BINARY_DIR")) + "/bin/";
        standIns_ = scratch_ + "stand-ins/";
        fs::create_directories(standIns_);
        // The mail composer stand-in records its arguments, separated by zero bytes.
        const std::string script = standIns_ + "xdg-email";
        std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$XDG_EMAIL_RECORD\"\n";
        fs::permissions(script, fs::perms::owner_all);
    }
    void TearDown() override
    {
        // The archive stays in the temporary folder by design; the test removes what it made (and
        // leaves what others keep there, such as the virtual display's files).
        for (const auto& entry : fs::directory_iterator(scratch_)) {
            const std::string name = entry.path().filename().string();
            for (const char* made : {"BugReport", "stand-ins", "mail-args", "started", "fault-moment", "kept.txt", "run"})
                if (name.rfind(made, 0) == 0) fs::remove_all(entry.path());
        }
    }

    // Runs the crashing program to its end; its wait status.
    int RunCrash(const std::string& how)
    {
        return Run({bin_ + "crashing-program", how, bin_ + "scripted-faultcourier", scratch_ + "fault-moment",
                    scratch_ + "run"});
    }

    // Runs a program to its end with the stand-ins first on PATH; its wait status.
    int Run(std::vector<std::string> args)
    {
        const std::string path = std::string("PATH=") + standIns_ + ":" + std::getenv("PATH");
        const std::string record = "XDG_EMAIL_RECORD=" + scratch_ + "mail-args";
        const std::string started = "FAULTCOURIER_STARTED=" + scratch_ + "started";
        std::vector<std::string> env = {path, record, started};
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "PATH=", 5) != 0 && std::strncmp(*e, "VELLUMPORT_FAULT_REPORT=", 24) != 0)
                env.push_back(*e);
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
        int status = 0;
        waitpid(pid, &status, 0);
        return status;
    }

    std::string scratch_, bin_, standIns_;
};

class CrashHandOff : public HandOffTest, public ::testing::WithParamInterface<std::pair<const char*, const char*>> {};
using ReportProgramStart = HandOffTest;

TEST_P(CrashHandOff, ReportProgramMailsTheArchiveOfTheReportFiles)
{
    const auto [how, named] = GetParam();  // the fault, and what its log must name
    // The run's own folder, with a link to a file of the user's that must survive its deletion.
    fs::create_directories(scratch_ + "run/sub");
    std::ofstream(scratch_ + "kept.txt") << "mine";
    fs::create_symlink(scratch_ + "kept.txt", scratch_ + "run/sub/link");
    const int status = RunCrash(how);
    EXPECT_FALSE(fs::exists(scratch_ + "run"));
    EXPECT_TRUE(fs::exists(scratch_ + "kept.txt"));
    // The program ended by its fault, as it would have without the handler.
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), std::string(how) == "null" ? SIGSEGV : SIGABRT);

    const long long faultAt = std::stoll(ReadAll(scratch_ + "fault-moment"));
    const std::string startedText = ReadAll(scratch_ + "started");
    ASSERT_FALSE(startedText.empty()) << "the report program never started";
    const long long startedAfter = std::stoll(startedText) - faultAt;
    EXPECT_GE(startedAfter, 0);
    std::printf("%s: report program started %.1f ms after the fault\n", how, startedAfter / 1e6);

    const std::vector<std::string> args = SplitNul(ReadAll(scratch_ + "mail-args"));
    ASSERT_FALSE(args.empty()) << "no mail was handed to the composer";
    std::string archive;
    for (size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == "--attach") archive = args[i + 1];
    ASSERT_FALSE(archive.empty());
    // In the report's own folder, which outlives the program that failed and the report program.
    const fs::path reportFolder = fs::path(archive).parent_path();
    EXPECT_EQ(reportFolder.parent_path().string() + "/", scratch_);
    EXPECT_EQ(reportFolder.filename().string().rfind("BugReport-", 0), 0u) << archive;
    EXPECT_EQ(fs::path(archive).filename().string().rfind("BugReport (Vellumport 1.0.0.0)  ", 0), 0u) << archive;

    const auto entries = fixtures::ReadZip(archive);
    std::vector<std::string> names;
    std::string logText;
    for (const auto& [name, content] : entries) {
        names.push_back(name);
        if (name.ends_with(" Log.elf")) logText = content;
    }
    const std::string base = "BugReport (Vellumport 1.0.0.0)";
    EXPECT_EQ(names, (std::vector<std::string>{base + " Dump.dmp", base + " Log.elf", base + " Log.xml"}));
    EXPECT_NE(logText.find(named), std::string::npos) << logText;

    // The parameters file and the report files are gone; the archive stays in their folder.
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(reportFolder)) left.push_back(entry.path().string());
    EXPECT_EQ(left, std::vector<std::string>{archive});
}

// Under a display the report holds a picture of the program's red window, taken after the fault.
TEST_F(HandOffTest, ScreenshotOfTheWindowsIsPacked)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "this test runs under a virtual display";
    ::setenv("CRASH_SHOW_WINDOW", "1", 1);
    const int status = RunCrash("null");
    ::unsetenv("CRASH_SHOW_WINDOW");
    ASSERT_TRUE(WIFSIGNALED(status));
    std::string archive;
    const std::vector<std::string> args = SplitNul(ReadAll(scratch_ + "mail-args"));
    for (size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == "--attach") archive = args[i + 1];
    ASSERT_FALSE(archive.empty());
    QImage picture;
    for (const auto& [name, content] : fixtures::ReadZip(archive))
        if (name == "BugReport (Vellumport 1.0.0.0) ScreenShot.png")
            picture = QImage::fromData(reinterpret_cast<const uchar*>(content.data()), static_cast<int>(content.size()));
    ASSERT_FALSE(picture.isNull());
    EXPECT_GE(picture.width(), 320);
    EXPECT_GE(picture.height(), 200);
    EXPECT_EQ(picture.pixelColor(picture.width() / 2, picture.height() / 2), QColor(255, 0, 0));
}

// The real program, started without a usable argument, ends at once with 0 and mails nothing.
TEST_F(ReportProgramStart, EndsQuietlyWithoutParameters)
{
    for (const char* argument : {"", "AA==", "L3RtcC9ub3doZXJlL1JlcG9ydFBhcmFtcy54bWwA"}) {
        std::vector<std::string> args = {bin_ + "Faultcourier"};
        if (*argument) args.push_back(argument);
        const int status = Run(args);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << argument;
    }
    EXPECT_FALSE(fs::exists(scratch_ + "mail-args"));
}

INSTANTIATE_TEST_SUITE_P(Faults, CrashHandOff,
                         ::testing::Values(std::make_pair("null", "CrashByNullPointer"),
                                           std::make_pair("abort", "CrashByAbort"),
                                           std::make_pair("qfatal", "the renderer was lost"),
                                           std::make_pair("thread", "ThrowFromWorker"),
                                           std::make_pair("handler", "the handler gave up")));

}  // namespace
