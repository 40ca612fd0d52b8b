// The crash pack: fatal signals (on an alternate stack), std::terminate and recorded fatal
// messages end in one handler that does only async-signal-safe work. Everything it needs is
// prepared beforehand as a HandOff; on a fault it
//   1. creates the fresh, owner-only report folder and writes the dump file (signal, registers,
//      raw frame addresses, the memory map, the bytes of the stack) into it,
//   2. starts the writer program, which symbolises the stack, writes the log as text and XML and
//      takes a picture of the program's windows, still shown while this process waits
//      (bounded by a watchdog: a writer that hangs is killed and the road goes on),
//   3. writes the prepared parameters file,
//   4. starts the report program and waits, without time limit, until it ends,
//   5. ends the process (re-raising the fault) or starts it anew and then ends.
// Files are created exclusively and never through a symbolic link. Processes are started with
// fork and execve on argument lists, never through a shell.
#pragma once

#include <string>
#include <vector>

namespace crash {

enum class AfterFault { None, Terminate, Restart };

struct HandOff {
    // Created at the fault with mode 0700; must not exist yet.
    std::string reportFolder;
    std::string dumpFile;     // empty: no dump, no writer
    std::string logTextFile;  // empty: no log
    std::string logXmlFile;
    // Empty: no picture of the windows.
    std::string screenshotFile;
    // Product name and version, for the log.
    std::string product;
    std::string paramsFile;
    std::string paramsText;
    // The writer program; the handler gives it the dump, log text, log XML and screenshot files
    // and the folders to delete.
    std::string writerProgram;
    // argv of the report program (argv[0] its path). Empty: none is started.
    std::vector<std::string> reportCommand;
    // Printed on standard error when the logs could not be written, and when the report program
    // cannot be started.
    std::string reportFailure;
    std::string reportStartFailure;
    AfterFault after = AfterFault::Terminate;
    // argv of the program started anew by Restart (argv[0] its path).
    std::vector<std::string> restartCommand;
    // Folders of this run that must not outlive it; the writer deletes them.
    std::vector<std::string> cleanupFolders;
    int writerSeconds = 20;
};

// Installs the handlers (once per process) and arms them with this hand-off; a later call only
// replaces the hand-off. Not to be called while a fault is being handled.
void Install(const HandOff& handOff);
// Disarms: the handlers stay installed but pass every fault on as if they were not there.
void Disarm();
bool Armed();

// A text that explains the coming fault (a fatal message, an exception's text); kept in a
// fixed buffer so that the handler can write it.
void SetFaultMessage(const char* text);

}  // namespace crash
