// The process's file-creation mask, read without changing it.
//
// Setting the mask to learn it (umask(0) then umask(old)) leaves a moment in which files that
// other threads create get modes the user never asked for. The kernel shows the mask in
// /proc/self/status instead; where it does not, the strictest usual mask stands in.
#pragma once

#include <cstdio>
#include <cstring>
#include <sys/types.h>

namespace files {

inline mode_t CurrentUmask()
{
    constexpr mode_t kFallback = 077;
    std::FILE* status = std::fopen("/proc/self/status", "re");
    if (!status) return kFallback;
    mode_t mask = kFallback;
    char line[256];
    while (std::fgets(line, sizeof line, status)) {
        unsigned value = 0;
        if (std::strncmp(line, "Umask:", 6) == 0 && std::sscanf(line + 6, "%o", &value) == 1) {
            mask = static_cast<mode_t>(value & 0777);
            break;
        }
    }
    std::fclose(status);
    return mask;
}

}  // namespace files
