// Memory figures of a process from /proc/<pid>/status, for the benches that print them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <unordered_set>
#include <vector>

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

namespace bench {

// The value in KB of a field of /proc/<process>/status ("VmHWM" for the peak resident memory,
// "VmRSS" for the present one); -1 when it cannot be read.
inline long ProcStatusKb(const std::string& field, const std::string& process = "self")
{
    std::ifstream status("/proc/" + process + "/status");
    const std::string prefix = field + ":";
    for (std::string line; std::getline(status, line);)
        if (line.rfind(prefix, 0) == 0) return std::stol(line.substr(prefix.size()));
    return -1;
}

inline long PeakResidentKb() { return ProcStatusKb("VmHWM"); }

// The memory a group of processes holds: every page of memory any of them maps, counted once.
// Unlike the proportional set, it does not fall when a process outside the group maps the same
// library pages, so two groups measured one after the other compare fairly. Reading the pages'
// frame numbers takes the administrator's rights: -1 without them.
inline long DistinctResidentKb(const std::vector<pid_t>& processes)
{
    std::unordered_set<uint64_t> frames;
    bool numbered = false;
    std::vector<uint64_t> entries;
    for (pid_t pid : processes) {
        const std::string base = "/proc/" + std::to_string(pid);
        std::ifstream maps(base + "/maps");
        const int pagemap = ::open((base + "/pagemap").c_str(), O_RDONLY | O_CLOEXEC);
        if (pagemap < 0) continue;
        for (std::string line; std::getline(maps, line);) {
            unsigned long long start = 0, end = 0;
            if (std::sscanf(line.c_str(), "%llx-%llx", &start, &end) != 2 || end <= start) continue;
            if (line.find("[vsyscall]") != std::string::npos) continue;
            const uint64_t pages = (end - start) / 4096;
            entries.resize(pages);
            const ssize_t got = ::pread(pagemap, entries.data(), pages * sizeof(uint64_t),
                                        static_cast<off_t>(start / 4096 * sizeof(uint64_t)));
            for (ssize_t i = 0; i < got / static_cast<ssize_t>(sizeof(uint64_t)); ++i) {
                const uint64_t entry = entries[static_cast<size_t>(i)];
                if (!(entry >> 63)) continue;  // not in memory
                const uint64_t frame = entry & ((1ULL << 55) - 1);
                numbered |= frame != 0;
                frames.insert(frame);
            }
        }
        ::close(pagemap);
    }
    return numbered ? static_cast<long>(frames.size()) * 4 : -1;
}

}  // namespace bench
