// The dump file that the fault handler writes, read back: the fault, the registers, the raw
// frame addresses, the memory map and the stack bytes. Symbolising turns the frame addresses
// into function, source and module names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace crash {

struct FaultFrame {
    uint64_t address = 0;
    std::string function;  // demangled; empty when unknown
    uint64_t offset = 0;   // from the start of the function
    std::string module;
    std::string file;
    int line = 0;
};

struct FaultDump {
    long pid = 0;
    long tid = 0;
    int signal = 0;
    std::string signalName;
    int code = 0;
    uint64_t address = 0;
    long long time = 0;
    std::string product;
    std::string message;
    std::vector<std::pair<std::string, uint64_t>> registers;
    std::vector<FaultFrame> frames;
    std::string maps;
    uint64_t stackStart = 0;
    std::string stack;
};

std::optional<FaultDump> ReadFaultDump(const std::string& path);
// Fills the names of the frames from the program files named in the memory map.
void SymboliseFrames(FaultDump& dump);
// The log as text and as XML.
std::string FaultLogText(const FaultDump& dump);
std::string FaultLogXml(const FaultDump& dump);

}  // namespace crash
