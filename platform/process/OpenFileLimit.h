// The limit on open files. Desktop sessions start programs with a soft limit of 1024, far below
// what the system allows (the hard limit), while every open document holds a descriptor for its
// life: the program raises its own soft limit once at start-up.
#pragma once

namespace proc {

// Raises this process's soft limit on open files to its hard limit; false (errno tells why) when
// it cannot.
bool RaiseOpenFileLimit();

}  // namespace proc
