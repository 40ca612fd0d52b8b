// Pictures read back whole: every line of every picture must come from the file. A picture's
// header may claim any size: a claim its file could not hold is damage, so that reading one costs
// time and memory in proportion to its file, whatever its header says.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Why the picture at `path`, of the kind `kind` names (".png", ".jpg", ".jpeg", ".gif", ".tif",
// ".tiff", ".bmp"; lower case), does not read back whole: empty when it does, nothing for a kind
// not read here.
std::optional<std::string> PictureProblem(const std::string& path, const std::string& kind);

// The same for JPEG bytes held in memory (a picture as a document stores it).
std::string JpegProblem(std::string_view bytes);

}  // namespace engine
