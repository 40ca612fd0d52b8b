// The dump read back, its frames named from the memory map, and the two logs made of it.
#include "platform/crash/FaultDump.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Writes a small dump by hand, reads it back with ReadFaultDump, names its frames with
// SymboliseFrames and looks at the text and XML logs made from it. The dump holds this process's
// own memory map and an address inside this function, so the frame can be resolved to a known name
// and source file. The function must not be inlined, or the name looked for would not belong to a
// frame of its own.
[[gnu::noinline]] int NamedForTheTrace(int x) { return x * 3 + 1; }

std::string SelfMaps()
{
    std::ifstream in("/proc/self/maps");
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

TEST(FaultDump, ReadsTheHeaderFramesMapAndStack)
{
    const std::string path = std::string(std::getenv("TMPDIR")) + "/test.dump";
    const auto address = reinterpret_cast<uintptr_t>(&NamedForTheTrace);
    // The address is written a few bytes past the function's start, as a frame rarely points at an
    // entry. The stack's count of 3 covers "ab" and its line break.
    std::ofstream(path, std::ios::binary) << "VPDUMP 1\npid 12\ntid 13\nsignal 11 SIGSEGV\ncode 1\naddress 0x0\n"
                                          << "time 0\nproduct Prod 1.0\nmessage a<b & \"c\"\nregister rip 0x10\n"
                                          << "frame 0x" << std::hex << address + 4 << "\nframe 0x1\nmaps\n"
                                          << SelfMaps() << "end maps\nstack 0x7ff0 3\nab\n";
    std::optional<crash::FaultDump> dump = crash::ReadFaultDump(path);
    // Removed before the checks, so that a failing one leaves no file behind.
    std::filesystem::remove(path);
    ASSERT_TRUE(dump);
    EXPECT_EQ(dump->pid, 12);
    EXPECT_EQ(dump->signalName, "SIGSEGV");
    EXPECT_EQ(dump->message, "a<b & \"c\"");
    EXPECT_EQ(dump->product, "Prod 1.0");
    ASSERT_EQ(dump->registers.size(), 1u);
    EXPECT_EQ(dump->registers[0].second, 0x10u);
    // The second frame, 0x1, belongs to no named function; it is still kept, and its function
    // stays empty after the naming.
    ASSERT_EQ(dump->frames.size(), 2u);
    EXPECT_EQ(dump->stackStart, 0x7ff0u);
    EXPECT_EQ(dump->stack, "ab\n");

    // The frames come out of the file as bare addresses; function and file are filled in here, and
    // both logs are made afterwards.
    crash::SymboliseFrames(*dump);
    EXPECT_NE(dump->frames[0].function.find("NamedForTheTrace(int)"), std::string::npos) << dump->frames[0].function;
    EXPECT_TRUE(dump->frames[0].file.ends_with("FaultDumpTests.cpp")) << dump->frames[0].file;
    EXPECT_TRUE(dump->frames[1].function.empty());

    const std::string text = crash::FaultLogText(*dump);
    EXPECT_NE(text.find("#0  0x"), std::string::npos);
    EXPECT_NE(text.find("NamedForTheTrace"), std::string::npos);
    const std::string xml = crash::FaultLogXml(*dump);
    // The message was chosen to hold a less-than sign, an ampersand and quotes, which must be
    // escaped in XML.
    EXPECT_NE(xml.find("<message>a&lt;b &amp; &quot;c&quot;</message>"), std::string::npos) << xml;
    EXPECT_EQ(NamedForTheTrace(1), 4);
}

TEST(FaultDump, RefusesAFileOfAnotherKind)
{
    const std::string path = std::string(std::getenv("TMPDIR")) + "/other.dump";
    std::ofstream(path) << "something else\n";
    EXPECT_FALSE(crash::ReadFaultDump(path));
    std::filesystem::remove(path);
    // The file is gone by now: a missing dump gives the same empty result as one of another kind.
    EXPECT_FALSE(crash::ReadFaultDump(path));
}

}  // namespace
