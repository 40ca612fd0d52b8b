// Outside tools as the converters run them, and the last words of a failed one as its reason.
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

TEST(ExternalTool, TheLastWordsAreTheExceptionOfATracebackOrTheLastLineThatSaysSomething)
{
    const std::string traceback =
        "Converting input to HTML...\n"
        "Traceback (most recent call last):\n"
        "  File \"/usr/bin/ebook-convert\", line 20, in <module>\n"
        "    sys.exit(main())\n"
        "             ^^^^^^\n"
        "  File \"/usr/lib/calibre/calibre/ebooks/conversion/plumber.py\", line 1108, in run\n"
        "    self.oeb = self.input_plugin(stream, self.opts,\n"
        "               ~~~~~~~~~~~~~~~~~^^^^^^^^^^^^^^^^^^^\n"
        "calibre.ebooks.mobi.reader.mobi6.MobiError: Unknown book type: b'BOOKXYZW'\n";
    const std::string chained = "Traceback (most recent call last):\n  File \"a.py\", line 1\n    f()\n"
                                "KeyError: 'x'\n\nDuring handling of the above exception, another exception occurred:\n\n"
                                "Traceback (most recent call last):\n  File \"a.py\", line 3\n    g()\n    ^^^\n"
                                "ValueError: the second\n";
    const std::string wide(400, 'x');
    std::string letters;
    for (int i = 0; i < 200; ++i) letters += "\xC3\xA9";  // é, two bytes each
    const struct {
        const char* title;
        std::string log;
        std::string words;
    } cases[] = {
        {"a traceback", traceback, "calibre.ebooks.mobi.reader.mobi6.MobiError: Unknown book type: b'BOOKXYZW'"},
        {"a traceback with carets last", traceback.substr(0, traceback.rfind("calibre.")), "Traceback (most recent call last):"},
        {"chained tracebacks", chained, "ValueError: the second"},
        {"a tool's last line", "pandoc: reading\r\n  Error: cannot open book.epub\r\n-----\n\n", "Error: cannot open book.epub"},
        {"nothing", " \n\n", ""},
        {"a long line", "first\n" + wide, std::string(300, 'x') + "..."},
        {"a long line of letters", letters, letters.substr(0, 300) + "..."},
        {"cut at a letter's start", "x" + letters, "x" + letters.substr(0, 298) + "..."},
    };
    for (const auto& c : cases) EXPECT_EQ(engine::LastWords(c.log), c.words) << c.title;
}

}  // namespace
