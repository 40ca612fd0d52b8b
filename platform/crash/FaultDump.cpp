/*
 * Reads a fault dump from disk, resolves its frame addresses to names and source lines, and
 * renders it as plain text or XML. ReadFaultDump fills a FaultDump with raw addresses and the
 * saved memory map. SymboliseFrames uses that map to complete the frames in place, so it belongs
 * between reading and rendering. Both renderers also accept frames without symbols, and neither
 * prints the raw stack bytes.
 */
#include "platform/crash/FaultDump.h"

#include "platform/xml/XmlEscape.h"

#include <elfutils/libdwfl.h>

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

namespace crash {

namespace {

// Base 0 lets the prefix decide: "0x1f" is hexadecimal, "017" is octal and "17" is decimal. Text
// without digits gives 0.
uint64_t ParseNumber(const std::string& text)
{
    return std::strtoull(text.c_str(), nullptr, 0);
}

// Names that are not mangled, such as those of C functions, make the demangler fail and are
// returned unchanged. Its result is allocated with malloc, hence the free, which accepts null.
std::string Demangle(const char* name)
{
    int status = 0;
    char* plain = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string result = plain && status == 0 ? plain : name;
    std::free(plain);
    return result;
}

std::string Hex(uint64_t value)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
    return text;
}

// Uses the time zone of the process rendering the report.
std::string TimeText(long long seconds)
{
    const time_t t = static_cast<time_t>(seconds);
    struct tm local {};
    localtime_r(&t, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

std::string FrameText(const FaultFrame& f)
{
    std::string text = Hex(f.address);
    text += "  " + (f.function.empty() ? std::string("??") : f.function);
    if (!f.function.empty() && f.offset) text += " + " + Hex(f.offset);
    if (!f.file.empty()) text += " (" + f.file + ":" + std::to_string(f.line) + ")";
    if (!f.module.empty()) text += " in " + f.module;
    return text;
}

}  // namespace

// Returns nullopt only when the file cannot be read or its first line is not the exact signature.
// After that, missing entries keep the defaults of FaultDump and unknown keys are ignored, so a
// dump cut short still yields what it holds.
std::optional<FaultDump> ReadFaultDump(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string line;
    if (!in || !std::getline(in, line) || line != "VPDUMP 1") return std::nullopt;
    FaultDump dump;
    while (std::getline(in, line)) {
        const size_t blank = line.find(' ');
        const std::string key = line.substr(0, blank);
        // A line without a blank is all key, with an empty value.
        const std::string rest = blank == std::string::npos ? std::string() : line.substr(blank + 1);
        if (key == "pid") dump.pid = static_cast<long>(ParseNumber(rest));
        else if (key == "tid") dump.tid = static_cast<long>(ParseNumber(rest));
        else if (key == "signal") {
            std::istringstream parts(rest);
            parts >> dump.signal >> dump.signalName;
        } else if (key == "code") dump.code = static_cast<int>(std::strtol(rest.c_str(), nullptr, 10));
        else if (key == "address") dump.address = ParseNumber(rest);
        else if (key == "time") dump.time = static_cast<long long>(ParseNumber(rest));
        else if (key == "product") dump.product = rest;
        else if (key == "message") dump.message = rest;
        else if (key == "register") {
            const size_t space = rest.find(' ');
            dump.registers.emplace_back(rest.substr(0, space), ParseNumber(rest.substr(space + 1)));
        } else if (key == "frame") {
            FaultFrame frame;
            frame.address = ParseNumber(rest);
            dump.frames.push_back(frame);
        } else if (key == "maps") {
            while (std::getline(in, line) && line != "end maps") dump.maps += line + "\n";
        } else if (key == "stack") {
            std::istringstream parts(rest);
            std::string start;
            size_t size = 0;
            parts >> start >> size;
            dump.stackStart = ParseNumber(start);
            dump.stack.resize(size);
            // getline has consumed the newline, so the raw bytes start right here. They can
            // contain anything, including newlines, so they are read by count and not by line.
            in.read(dump.stack.data(), static_cast<std::streamsize>(size));
            // Shrinks to the bytes actually present when the file ends early.
            dump.stack.resize(static_cast<size_t>(in.gcount()));
            // Nothing after the stack bytes is read, so the stack entry has to be the last one in
            // the dump.
            break;
        }
    }
    return dump;
}

// Rebuilds the module layout of the faulted process from dump.maps and looks up each frame in it.
// The lookup opens the module files on the machine running this code. Whatever cannot be resolved
// leaves the frame's fields as they were.
void SymboliseFrames(FaultDump& dump)
{
    // Static because the Dwfl session keeps a pointer to the callbacks instead of copying them.
    static const Dwfl_Callbacks callbacks = {
        dwfl_linux_proc_find_elf, dwfl_standard_find_debuginfo, nullptr, nullptr};
    Dwfl* dwfl = dwfl_begin(&callbacks);
    if (!dwfl) return;
    dwfl_report_begin(dwfl);
    // libdwfl reads the map from a stream, so the saved text is wrapped in one. Without a stream
    // no modules are reported, and the loop below finds nothing.
    FILE* maps = fmemopen(dump.maps.data(), dump.maps.size(), "r");
    if (maps) {
        dwfl_linux_proc_maps_report(dwfl, maps);
        std::fclose(maps);
    }
    dwfl_report_end(dwfl, nullptr, nullptr);
    for (size_t i = 0; i < dump.frames.size(); ++i) {
        FaultFrame& frame = dump.frames[i];
        // A return address points after the call; its line is the call's.
        const Dwarf_Addr pc = i == 0 ? frame.address : frame.address - 1;
        Dwfl_Module* module = dwfl_addrmodule(dwfl, pc);
        // An address outside all the mapped modules, as after a jump through a bad pointer, keeps
        // only its number.
        if (!module) continue;
        const char* moduleName = dwfl_module_info(module, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        if (moduleName) frame.module = moduleName;
        GElf_Off offset = 0;
        GElf_Sym symbol {};
        if (const char* name = dwfl_module_addrinfo(module, pc, &offset, &symbol, nullptr, nullptr, nullptr)) {
            frame.function = Demangle(name);
            // pc - offset is the start of the symbol, and the distance is taken from the real
            // address instead of the adjusted one. With address 0x1010, pc 0x100f and offset 0xf,
            // the start is 0x1000 and the result 0x10.
            frame.offset = frame.address - (pc - offset);
        }
        if (Dwfl_Line* line = dwfl_module_getsrc(module, pc)) {
            int lineNumber = 0;
            if (const char* file = dwfl_lineinfo(line, nullptr, &lineNumber, nullptr, nullptr, nullptr)) {
                frame.file = file;
                frame.line = lineNumber;
            }
        }
    }
    // Ending the session frees the strings libdwfl returned; the frames hold their own copies by
    // now.
    dwfl_end(dwfl);
}

// Sections appear in a fixed order, with the memory map last and copied as it was saved.
std::string FaultLogText(const FaultDump& dump)
{
    std::ostringstream out;
    out << "Bug report of " << dump.product << "\n"
        << "Date: " << TimeText(dump.time) << "\n"
        << "Fault: " << dump.signalName << " (signal " << dump.signal << ", code " << dump.code << ", address "
        << Hex(dump.address) << ")\n"
        << "Message: " << dump.message << "\n"
        << "Process: " << dump.pid << ", thread " << dump.tid << "\n\nCall stack:\n";
    for (size_t i = 0; i < dump.frames.size(); ++i) out << "#" << i << "  " << FrameText(dump.frames[i]) << "\n";
    out << "\nRegisters:\n";
    for (const auto& [name, value] : dump.registers) out << name << " " << Hex(value) << "\n";
    out << "\nMemory map:\n" << dump.maps;
    return out.str();
}

// Text from the dump and from symbol lookup passes through EscapeText, because demangled names
// such as "std::vector<int>" contain markup characters. Numbers and Hex results need no escaping.
// Unlike the text log, this one carries neither the memory map nor the frame offsets.
std::string FaultLogXml(const FaultDump& dump)
{
    using vpxml::EscapeText;
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<faultlog>\n"
        << "  <product>" << EscapeText(dump.product) << "</product>\n"
        << "  <fault signal=\"" << dump.signal << "\" name=\"" << EscapeText(dump.signalName) << "\" code=\""
        << dump.code << "\" address=\"" << Hex(dump.address) << "\" pid=\"" << dump.pid << "\" thread=\"" << dump.tid
        << "\" time=\"" << EscapeText(TimeText(dump.time)) << "\"/>\n"
        << "  <message>" << EscapeText(dump.message) << "</message>\n  <stack>\n";
    for (size_t i = 0; i < dump.frames.size(); ++i) {
        const FaultFrame& f = dump.frames[i];
        // Unresolved frames are written too, with empty attributes, so index always matches the
        // position in the call stack.
        out << "    <frame index=\"" << i << "\" address=\"" << Hex(f.address) << "\" function=\""
            << EscapeText(f.function) << "\" module=\"" << EscapeText(f.module) << "\" file=\"" << EscapeText(f.file)
            << "\" line=\"" << f.line << "\"/>\n";
    }
    out << "  </stack>\n  <registers>\n";
    for (const auto& [name, value] : dump.registers)
        out << "    <register name=\"" << EscapeText(name) << "\" value=\"" << Hex(value) << "\"/>\n";
    out << "  </registers>\n</faultlog>\n";
    return out.str();
}

}  // namespace crash
