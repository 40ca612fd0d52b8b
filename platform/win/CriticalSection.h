// Critical sections: recursive locks, entered again by the thread that holds them.
#pragma once

#include "platform/win/WinTypes.h"

#include <mutex>

// Usable with std::lock_guard as well as through the Win32-shaped calls below.
struct CRITICAL_SECTION {
    void lock() { mutex.lock(); }
    void unlock() { mutex.unlock(); }
    bool try_lock() { return mutex.try_lock(); }

    std::recursive_mutex mutex;
};

inline void InitializeCriticalSection(CRITICAL_SECTION*) {}
inline void DeleteCriticalSection(CRITICAL_SECTION*) {}
inline void EnterCriticalSection(CRITICAL_SECTION* section) { section->lock(); }
inline BOOL TryEnterCriticalSection(CRITICAL_SECTION* section) { return section->try_lock() ? TRUE : FALSE; }
inline void LeaveCriticalSection(CRITICAL_SECTION* section) { section->unlock(); }
