/*
 * Rejects a name for its length, for being a dot name or for a single bad byte.
 */
#include "modules/fb2/MediaName.h"

namespace FB2Converter {

bool IsSafeMediaName(std::string_view name)
{
    if (name.empty() || name.size() > 200 || name == "." || name == "..")
        return false;
    // Unsigned, so UTF-8 bytes from 0x80 up pass and do not compare as negative.
    for (unsigned char c : name) {
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F)
            return false;
    }
    return true;
}

}  // namespace FB2Converter
