/* Loaded into a test program (LD_PRELOAD) to make it meet the thread orders a loaded machine
 * gives: a thread that has just released a mutex is sometimes held back for a moment, as if
 * preempted, and so are some threads about to take one or yielding in a wait loop. A test
 * that passes only in the usual order then fails here within a few repeats.
 *
 * The programs the test starts run without it: it removes itself from LD_PRELOAD. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <pthread.h>
#include <sched.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

typedef int (*MutexCall)(pthread_mutex_t*);
typedef int (*YieldCall)(void);

static MutexCall realLock;
static MutexCall realUnlock;
static YieldCall realYield;

/* One random stream per thread: rand() takes a lock of its own. */
static __thread uint64_t state;

static uint32_t Next(void)
{
    if (state == 0) {
        struct timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        state = ((uint64_t)now.tv_nsec << 20) ^ (uint64_t)now.tv_sec ^ ((uint64_t)gettid() << 40) ^ 0x9E3779B97F4A7C15u;
    }
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return (uint32_t)(state >> 32);
}

/* In one call of `oneIn`, sleeps a random 0 to `most` microseconds. */
static void Pause(uint32_t oneIn, uint32_t most)
{
    if (Next() % oneIn != 0) return;
    const uint32_t us = Next() % (most + 1);
    struct timespec wait = {0, (long)us * 1000};
    nanosleep(&wait, NULL);
}

static void Resolve(void)
{
    if (!realLock) realLock = (MutexCall)dlsym(RTLD_NEXT, "pthread_mutex_lock");
    if (!realUnlock) realUnlock = (MutexCall)dlsym(RTLD_NEXT, "pthread_mutex_unlock");
    if (!realYield) realYield = (YieldCall)dlsym(RTLD_NEXT, "sched_yield");
}

int pthread_mutex_lock(pthread_mutex_t* mutex)
{
    if (!realLock) Resolve();
    Pause(8, 1000);
    return realLock(mutex);
}

int pthread_mutex_unlock(pthread_mutex_t* mutex)
{
    if (!realUnlock) Resolve();
    const int result = realUnlock(mutex);
    Pause(4, 2000);
    return result;
}

int sched_yield(void)
{
    if (!realYield) Resolve();
    Pause(4, 2000);
    return realYield();
}

/* Only the test program itself: LibreOffice and the helper programs it starts run as usual. */
__attribute__((constructor)) static void Start(void)
{
    Resolve();
    const char* preload = getenv("LD_PRELOAD");
    if (!preload) return;
    /* The list without this library (entries part at ':' or ' '). */
    char* rest = malloc(strlen(preload) + 1);
    if (!rest) return;
    rest[0] = '\0';
    const char* entry = preload;
    while (*entry) {
        const size_t length = strcspn(entry, ": ");
        if (length > 0 && !memmem(entry, length, "schedule_jitter", 15)) {
            if (rest[0]) strcat(rest, ":");
            strncat(rest, entry, length);
        }
        entry += length;
        if (*entry) ++entry;
    }
    if (rest[0]) setenv("LD_PRELOAD", rest, 1);
    else unsetenv("LD_PRELOAD");
    free(rest);
}
