// Outputs read back as their kind. The input's first line names the kind (".rtf", ".gif" ...),
// the rest is the file. The oracle: no reader throws or crashes, and a failure says why.
#include "engine/convert/OutputReadBack.h"
#include "fuzz/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t line = input.find('\n');
    if (line == std::string_view::npos || line > 8) return 0;
    const std::string kind(input.substr(0, line));
    const fuzz::MemoryFile file(data + line + 1, size - line - 1);
    const engine::ConversionStatus status = engine::ReadBackOutput(file.Path(), kind);
    if (!status.ok() && (status.reason.empty() || status.reason.find("()") != std::string::npos)) {
        std::fprintf(stderr, "a failure without its reason: %s\n", status.reason.c_str());
        std::abort();
    }
    return 0;
}
