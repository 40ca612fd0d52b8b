// A host of a LibreOffice pool for the test that kills it: converts one text file, prints the
// pool's profile folder, then on a line of input converts it again (the test has frozen the
// office by then, so the worker stays inside that call) and waits to be killed.
#include "engine/office/OfficeProcessPool.h"

#include <fstream>
#include <iostream>

int main()
{
    const engine::OfficeSettings settings = engine::OfficeProcessPool::DefaultSettings();
    engine::OfficeProcessPool pool(1, settings);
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
    std::string line;
    std::getline(std::cin, line);
    task.target = settings.profileRoot + "again.pdf";
    pool.Convert(task);
    return 0;
}
