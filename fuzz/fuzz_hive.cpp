// Hive text: whatever parses must write back to a text that parses to the same tree.
#include "platform/registry/HiveTree.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    win::hive::Key root;
    std::string why;
    if (!win::hive::Parse(std::string_view(reinterpret_cast<const char*>(data), size), root, &why)) return 0;
    const std::string text = win::hive::Serialize(root);
    win::hive::Key back;
    if (!win::hive::Parse(text, back, &why) || win::hive::Serialize(back) != text) std::abort();
    return 0;
}
