// The limit on open files. Desktop sessions start programs with a soft limit of 1024, far below
// what the system allows (the hard limit), while every open document holds a descriptor for its
// life: the program raises its own soft limit once at start-up. The programs it starts get the
// session's limit back: many of them close or watch every descriptor up to the limit.
#pragma once

#include <sys/resource.h>

namespace proc {

// Raises this process's soft limit on open files to its hard limit; false (errno tells why) when
// it cannot. The limit it had before is kept for the programs this process starts.
bool RaiseOpenFileLimit();

// The limit the session gave this process, when RaiseOpenFileLimit changed it; false when it
// is still the session's own.
bool SessionOpenFileLimit(rlimit* limit);

}  // namespace proc
