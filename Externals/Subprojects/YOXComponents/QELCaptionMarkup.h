// The light mark-up of graphic-panel captions: <font color="#rrggbb"
// style="text-decoration:underline">...</font> pairs colour or underline parts of the text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One coloured part of a caption: 1-based start in the text without mark-up, length, opaque
// ARGB colour (0xFFFFFFFF: the font's colour) and underline.
struct TStringColor {
    int start = 0;
    int length = 0;
    uint32_t color = 0xFFFFFFFF;
    bool underline = false;
    friend bool operator==(const TStringColor&, const TStringColor&) = default;
};

// Removes the tags from the caption and returns the coloured parts in tag order.
std::vector<TStringColor> ParseCaptionMarkup(std::string& caption);
