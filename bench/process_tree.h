// A benchmark's side run as a process tree of its own and measured as a whole: wall time, CPU
// time (the tree's, children included) and the peak of the tree's memory: the resident set summed
// over its processes, which counts shared code once per process; the proportional set, which
// shares each shared page among the processes that map it (and so falls when other processes
// map the same libraries); and the pages, each counted once (what the tree holds, whatever else
// runs; needs root).
#pragma once

#include "bench/proc_status.h"

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace bench {

// A file of /proc; empty when its process has ended meanwhile (a stream would throw on the
// failed read).
inline std::string ProcFile(const std::string& path)
{
    std::string text;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return text;
    char chunk[4096];
    for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) > 0;) text.append(chunk, static_cast<size_t>(n));
    ::close(fd);
    return text;
}

inline std::vector<pid_t> Descendants(pid_t root)
{
    std::map<pid_t, pid_t> parents;
    if (DIR* proc = ::opendir("/proc")) {
        while (const dirent* e = ::readdir(proc)) {
            if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
            const std::string text = ProcFile(std::string("/proc/") + e->d_name + "/stat");
            const size_t close = text.rfind(')');
            if (close == std::string::npos) continue;
            std::istringstream rest(text.substr(close + 2));
            char state;
            pid_t parent;
            rest >> state >> parent;
            parents[static_cast<pid_t>(std::atoi(e->d_name))] = parent;
        }
        ::closedir(proc);
    }
    std::set<pid_t> tree{root};
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& [pid, parent] : parents)
            if (tree.count(parent) && tree.insert(pid).second) grew = true;
    }
    return {tree.begin(), tree.end()};
}

inline long FieldKb(const std::string& file, const std::string& field)
{
    std::istringstream in(ProcFile(file));
    for (std::string line; std::getline(in, line);)
        if (line.rfind(field + ":", 0) == 0) return std::atol(line.c_str() + field.size() + 1);
    return 0;
}

struct TreeFigures {
    double seconds = 0;
    double cpu = 0;
    long peakRssMb = 0;
    long peakPssMb = 0;
    long peakDistinctMb = 0;
    std::string output;
};

// Runs argv as a process tree and measures it; the environment gets `env` (NAME=value) added.
// Processes the tree leaves behind are waited for too, so that their CPU counts.
inline TreeFigures MeasureTree(const std::vector<std::string>& argv, const std::vector<std::string>& env)
{
    using Clock = std::chrono::steady_clock;
    // Orphans of the tree come to us rather than to init, and so are reaped (and counted) here.
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    TreeFigures figures;
    int out[2];
    if (::pipe(out) != 0) return figures;
    const auto start = Clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::close(out[1]);
        for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    ::close(out[1]);
    std::thread reader([&] {
        char chunk[4096];
        for (ssize_t n; (n = ::read(out[0], chunk, sizeof chunk)) > 0;) figures.output.append(chunk, static_cast<size_t>(n));
        ::close(out[0]);
    });
    int status = 0;
    rusage usage{};
    for (;;) {
        long rss = 0, pss = 0;
        const std::vector<pid_t> tree = Descendants(child);
        for (pid_t pid : tree) {
            const std::string base = "/proc/" + std::to_string(pid);
            rss += FieldKb(base + "/status", "VmRSS");
            pss += FieldKb(base + "/smaps_rollup", "Pss");
        }
        figures.peakRssMb = std::max(figures.peakRssMb, rss / 1024);
        figures.peakPssMb = std::max(figures.peakPssMb, pss / 1024);
        figures.peakDistinctMb = std::max(figures.peakDistinctMb, DistinctResidentKb(tree) / 1024);
        if (::wait4(child, &status, WNOHANG, &usage) == child) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
    figures.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // Leftovers get some time to end; the time they take is not the tree's.
    for (const auto until = Clock::now() + std::chrono::seconds(20); Clock::now() < until;) {
        const pid_t reaped = ::waitpid(-1, &status, WNOHANG);
        if (reaped < 0 && errno == ECHILD) break;
        if (reaped <= 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    reader.join();
    // The tree's CPU: every descendant is reaped by its parent or by us, so all of it is counted.
    rusage children{};
    ::getrusage(RUSAGE_CHILDREN, &children);
    static double before = 0;
    const double total = children.ru_utime.tv_sec + children.ru_stime.tv_sec +
                         (children.ru_utime.tv_usec + children.ru_stime.tv_usec) / 1e6;
    figures.cpu = total - before;
    before = total;
    return figures;
}

inline int CountPdfs(const std::string& folder)
{
    int n = 0;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) n += e.path().extension() == ".pdf";
    return n;
}

}  // namespace bench
