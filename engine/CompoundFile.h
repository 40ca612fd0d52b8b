// The directory of a compound file (the container of the older office formats): enough to list
// the names of its streams, which tell a text document from a presentation or a workbook.
#pragma once

#include <string>
#include <vector>

namespace engine {

class CompoundFile {
public:
    // Reads the header, the allocation table and the directory; false for a damaged file.
    bool Open(const std::string& path);
    bool HasStream(const std::string& name) const;
    const std::vector<std::string>& Names() const { return names_; }

private:
    std::vector<std::string> names_;
};

}  // namespace engine
