// What an outside tool's output says last, as the reason of its failure.
#include "engine/ExternalTool.h"

#include <gtest/gtest.h>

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
