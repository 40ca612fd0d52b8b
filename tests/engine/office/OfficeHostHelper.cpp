// A host of a LibreOffice pool for the tests that kill it. It converts one text file and prints
// the pool's profile folder, then:
//   (no argument)  on a line of input converts it again (the test has frozen the office by then,
//                  so the worker stays inside that call) and waits to be killed;
//   batch          converts documents on two threads without end (a second office process
//                  starts while they wait), until it is killed.
#include "engine/office/OfficeProcessPool.h"

#include <fstream>
#include <iostream>
#include <string>
#include <thread>

int main(int argc, char** argv)
{
    const bool batch = argc > 1 && std::string(argv[1]) == "batch";
    const engine::OfficeSettings settings = engine::OfficeProcessPool::DefaultSettings();
    engine::OfficeProcessPool pool(batch ? 2 : 1, settings);
    const std::string source = settings.profileRoot + "host.txt";
    std::ofstream(source) << "text\n";
    engine::OfficeTask task;
    task.source = source;
    task.target = settings.profileRoot + "host.pdf";
    task.filter = "Text (encoded)";
    task.filterOptions = "UTF8";
    const engine::OfficeResult result = pool.Convert(task);
    if (!result.ok()) {
        std::cout << "error " << result.error << std::endl;
        return 1;
    }
    std::cout << settings.profileRoot << std::endl;
    if (batch) {
        auto work = [&](int thread) {
            engine::OfficeTask mine = task;
            for (long n = 0;; ++n) {
                mine.target = settings.profileRoot + "batch-" + std::to_string(thread) + "-" + std::to_string(n % 4) + ".pdf";
                pool.Convert(mine);
            }
        };
        std::thread(work, 0).detach();
        work(1);
    }
    std::string line;
    std::getline(std::cin, line);
    task.target = settings.profileRoot + "again.pdf";
    pool.Convert(task);
    return 0;
}
