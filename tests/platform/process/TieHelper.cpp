// Starts `sleep` tied to its own life from a thread that ends at once, prints the child's pid,
// then waits for the end of its input (or to be killed).
#include "platform/process/ChildProcess.h"

#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

int main()
{
    proc::ChildProcess child;
    proc::ChildOptions options;
    options.parentDeathSignal = SIGKILL;
    std::string error;
    bool started = false;
    std::thread([&] { started = child.Start({"sleep", "300"}, options, &error); }).join();
    if (!started) {
        std::cout << "error " << error << std::endl;
        return 1;
    }
    std::cout << child.Pid() << std::endl;
    std::string line;
    std::getline(std::cin, line);
    return 0;
}
