// While a fault is reported, the rest of the program stands still: a thread that was writing a
// file (as a conversion writes outputs) writes nothing more once the report program runs.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

TEST(FaultReport, TheProgramsOtherThreadsStopBeforeTheReportShows)
{
    const std::string scratch = std::string(std::getenv("TMPDIR")) + "/";
    const std::string bin = std::string(std::getenv("VP_BINARY_DIR")) + "/bin/";
    const std::string marker = scratch + "fault-moment";
    const std::string sizes = scratch + "sizes";
    // The report program looks at the file the busy thread wrote, twice, a while apart.
    const std::string report = scratch + "report-program";
    std::ofstream(report) << "#!/bin/sh\nbusy='" << marker << ".busy'\n"
                          << "first=$(stat -c %s \"$busy\")\nsleep 1\nsecond=$(stat -c %s \"$busy\")\n"
                          << "echo \"$first $second\" > '" << sizes << "'\n";
    fs::permissions(report, fs::perms::owner_all);

    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "VELLUMPORT_FAULT_REPORT=", 24) != 0) env.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = {bin + "crashing-program", "busy", report, marker, scratch + "run"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV);

    std::ifstream in(sizes);
    long first = -1, second = -2;
    in >> first >> second;
    EXPECT_GT(first, 0) << "the busy thread never wrote, or the report program did not run";
    EXPECT_EQ(first, second) << "the program went on writing while its fault was reported";
}
