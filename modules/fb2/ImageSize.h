// The pixel size of a picture file (JPEG, PNG, GIF or BMP), read from its header.
#pragma once

#include <optional>
#include <string>

namespace FB2Converter {

struct PixelSize {
    int width = 0;
    int height = 0;
};

// Empty when the file cannot be read or is no picture of a known format.
std::optional<PixelSize> ReadImageSize(const std::string& path);

}  // namespace FB2Converter
