// The parts of a path that the writers and readers of the tree take apart.
#pragma once

#include <string>

namespace files {

// The folder part of a path, with its trailing '/'; "./" for a bare name, so that the answer can
// always be opened or have a name put after it.
std::string FolderOf(const std::string& path);

}  // namespace files
