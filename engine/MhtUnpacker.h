// Web archives (MIME multipart/related): the page and its parts written out as files of their
// own, with the page's references to the parts pointed at those files.
#pragma once

#include <string>

namespace engine {

// Writes the parts into `folder` (created; names are ours, never the archive's) and returns
// the path of the page, or an empty string with `error` set.
std::string UnpackMht(const std::string& path, const std::string& folder, std::string* error);

// Why the web archive at `path` is not whole (it is no multipart message, or one of its multiparts
// ends before its closing boundary); empty when it is.
std::string WebArchiveProblem(const std::string& path);

}  // namespace engine
