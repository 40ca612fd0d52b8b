/*
 * Finds leftover office processes through /proc and kills them by process handle. OfficeBinaryOf
 * gives the resolved program path that OfficesUsing compares with each process, and EndOfficesIn
 * repeats search and kill until a search finds nothing or two seconds have passed. OfficesUsing
 * hands open handles to its caller, which has to close them.
 */
#include "engine/office/ProfileSweep.h"

#include "engine/office/OfficeProfile.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <limits.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace engine {
namespace {

std::string RealPath(const std::string& path)
{
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

// The program a process runs ("/proc/<pid>/exe"); a program replaced on disk since keeps it.
std::string ProgramOf(const std::string& pid)
{
    char target[PATH_MAX];
    // readlink writes no terminating null, so the length it returns bounds the string.
    const ssize_t length = ::readlink(("/proc/" + pid + "/exe").c_str(), target, sizeof target - 1);
    if (length <= 0) return {};
    std::string program(target, static_cast<size_t>(length));
    const std::string deleted = " (deleted)";
    if (program.size() > deleted.size() && program.compare(program.size() - deleted.size(), deleted.size(), deleted) == 0)
        program.resize(program.size() - deleted.size());
    return program;
}

std::vector<std::string> ArgumentsOf(const std::string& pid)
{
    // Null bytes separate the arguments, so one that holds spaces stays whole; a file that cannot
    // be opened gives an empty list.
    std::ifstream in("/proc/" + pid + "/cmdline", std::ios::binary);
    std::vector<std::string> arguments;
    for (std::string argument; std::getline(in, argument, '\0');) arguments.push_back(argument);
    return arguments;
}

// A handle on the process itself: a signal sent through it cannot reach another process that
// took the id after this one ended.
int OpenProcess(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }

// Office processes of ours whose profile lies in `folder`, each held by a process handle, opened
// before the process is looked at.
std::vector<int> OfficesUsing(const std::string& folder, const std::string& officeBinary)
{
    const std::string profileArgument = "-env:UserInstallation=" + FileUrl(folder);
    std::vector<int> found;
    DIR* all = ::opendir("/proc");
    if (!all) return found;
    while (const dirent* entry = ::readdir(all)) {
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
        const std::string pid = entry->d_name;
        // Were the id reused after this line, the checks below might describe the newcomer, but a
        // signal through the handle would still not reach it.
        const int handle = OpenProcess(static_cast<pid_t>(std::atol(pid.c_str())));
        if (handle < 0) continue;
        struct stat owner {};
        bool ours = ::stat(("/proc/" + pid).c_str(), &owner) == 0 && owner.st_uid == ::geteuid() &&
                    ProgramOf(pid) == officeBinary;
        if (ours) {
            ours = false;
            for (const std::string& argument : ArgumentsOf(pid))
                ours = ours || argument.rfind(profileArgument, 0) == 0;
        }
        if (ours) found.push_back(handle);
        else ::close(handle);
    }
    ::closedir(all);
    return found;
}

}  // namespace

std::string OfficeBinaryOf(const std::string& soffice)
{
    const std::string launcher = RealPath(soffice);
    if (launcher.empty()) return {};
    const std::string beside = std::filesystem::path(launcher).parent_path() / "soffice.bin";
    // The name is taken from the path as given, the folder from the resolved one: a link
    // /usr/bin/soffice leads to the soffice.bin in the folder the link points into.
    if (std::filesystem::path(soffice).filename() == "soffice" && ::access(beside.c_str(), X_OK) == 0)
        return RealPath(beside);
    return launcher;
}

bool EndOfficesIn(const std::string& folder, const std::string& officeBinary)
{
    // ProgramOf is empty for a process whose link cannot be read and would equal an empty
    // officeBinary, so no search is made.
    if (officeBinary.empty()) return true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    std::vector<int> offices;
    while (!(offices = OfficesUsing(folder, officeBinary)).empty() && std::chrono::steady_clock::now() < deadline) {
        for (int handle : offices) {
            ::syscall(SYS_pidfd_send_signal, handle, SIGKILL, nullptr, 0);
            ::close(handle);
        }
        offices.clear();
        // A killed process takes a moment to go; the next search is what confirms it.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Only a search that ended past the deadline leaves handles here. They are closed without a
    // signal, and the vector keeps its size, so the answer is false.
    for (int handle : offices) ::close(handle);
    return offices.empty();
}

}  // namespace engine
