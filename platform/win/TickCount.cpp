/*
 * Derives both millisecond counters from the monotonic clock; the DWORD one keeps the low 32 bits
 * of the other.
 */
#include "platform/win/TickCount.h"

#include <time.h>

ULONGLONG GetTickCount64() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<ULONGLONG>(now.tv_sec) * 1000u + static_cast<ULONGLONG>(now.tv_nsec) / 1000000u;
}

DWORD GetTickCount() {
    return static_cast<DWORD>(GetTickCount64());
}
