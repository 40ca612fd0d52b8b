// Outside tools as the converters run them.
#include "engine/ExternalTool.h"
#include "tests/engine/fixtures/DocumentFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string FirstLine(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// A tool's temporary files go in the work folder of its document, beside its log, not in the
// temporary folder: those of a tool that is stopped in the middle go with the work folder.
TEST(ExternalTool, ItsTemporaryFilesLieInTheWorkFolderAlsoWhenStopped)
{
    const std::string work = fixtures::ScratchDir() + "tool-work/";
    fs::create_directories(work);
    const std::string made = work + "made";
    std::atomic<bool> cancel{false};
    std::thread stopper([&] {
        const auto deadline = std::chrono::steady_clock::now() + 60s;  // ends a hang only
        while (!fs::exists(made) && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(10ms);
        cancel = true;
    });
    const engine::ConversionStatus status =
        engine::RunTool({"/bin/sh", "-c", "mktemp -d > \"$0.part\" && mv \"$0.part\" \"$0\" && exec sleep 600", made},
                        work + "tool.log", cancel);
    stopper.join();
    EXPECT_EQ(status.code, engine::kConversionCancelled) << status.reason;
    const std::string folder = FirstLine(made);
    EXPECT_EQ(folder.rfind(work, 0), 0u) << folder;
    EXPECT_TRUE(fs::is_directory(folder)) << folder;
}

}  // namespace
