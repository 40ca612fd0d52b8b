// A mail written to a file (RFC 5322 with MIME parts) for the user to send by hand, when no
// mail composer could be started.
#pragma once

#include <string>
#include <vector>

namespace crash {

// Recipients separated by "," or ";"; the body as plain UTF-8 text; each existing file as a
// Base64 part under its bare name. The file is created new (never through a link); false when
// it could not be written completely.
bool WriteMailFile(const std::string& path, const std::string& recipients, const std::string& subject,
                   const std::string& body, const std::vector<std::string>& files);

}  // namespace crash
