// Path helpers of the FO module.
#pragma once

#include <optional>
#include <string>

namespace flowsheet {

// The last element of a path split at every backslash and slash (empty pieces kept): a path
// that ends in a separator, and the empty path, give "".
std::string LastPathElement(const std::string& path);

// The file of a package part: folder + "/" + name, but only when it stays inside the folder
// once "..", absolute names and symbolic links are resolved. Nothing otherwise.
std::optional<std::string> PartFilePath(const std::string& folder, const std::string& name);

// Whether a relationship target of a word/ part, read as a file below word/, stays inside the
// folder: no absolute name, scheme or drive, and no "..", backslash or symbolic link that
// leads outside. An empty target names no file and passes.
bool TargetStaysInside(const std::string& folder, const std::string& target);

}  // namespace flowsheet
