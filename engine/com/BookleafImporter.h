// The FB2 importer of the components: the FB2 format module, created by its class identifier,
// turns a book into an unpacked DOCX folder (without a generated table of contents, so that
// the book shows as written).
#pragma once

#include <string>

namespace engine {

bool ImportWithBookleaf(const std::string& source, const std::string& folder, std::string* error);
// Makes ImportWithBookleaf the importer of every document (once per process).
void RegisterBookleafImporter();

}  // namespace engine
