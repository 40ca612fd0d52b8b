#include "modules/fo/FoPaths.h"

#include <boost/algorithm/string/classification.hpp>
#include <boost/algorithm/string/split.hpp>

#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace flowsheet {

std::string LastPathElement(const std::string& path) {
    std::vector<std::string> pieces;
    boost::split(pieces, path, boost::is_any_of("\\/"), boost::token_compress_off);
    return pieces.empty() ? std::string() : pieces.back();
}

std::optional<std::string> PartFilePath(const std::string& folder, const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos) return std::nullopt;
    // Lexically first: "word/../../x" leaves the folder whatever exists on disk.
    const fs::path relative = fs::path(name).lexically_normal();
    if (relative.empty() || *relative.begin() == "..") return std::nullopt;
    const std::string full = folder + "/" + name;
    // Then through the file system, so that a symbolic link cannot lead outside either.
    std::error_code ec;
    const fs::path root = fs::weakly_canonical(fs::path(folder), ec);
    if (ec) return std::nullopt;
    const fs::path target = fs::weakly_canonical(fs::path(full), ec);
    if (ec) return std::nullopt;
    const fs::path inside = target.lexically_relative(root);
    if (inside.empty() || *inside.begin() == ".." || inside == ".") return std::nullopt;
    return full;
}

bool TargetStaysInside(const std::string& folder, const std::string& target) {
    if (target.empty()) return true;
    if (target.front() == '/') return false;
    // "file:...", "http:..." or "c:...": the first segment names no folder of the document.
    if (target.substr(0, target.find('/')).find(':') != std::string::npos) return false;
    return PartFilePath(folder, "word/" + target).has_value();
}

}  // namespace flowsheet
