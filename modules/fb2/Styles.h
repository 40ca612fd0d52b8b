// The styles part: the skeleton's style sheet plus the five styles the body conversion uses.
#pragma once

#include "modules/fb2/File.h"

namespace FB2Converter {

class Styles : public File {
public:
    explicit Styles(const std::string& templateFolder);
    // Builds the converter's styles, appends them after the skeleton's and saves.
    bool Write(const std::string& destinationFolder) override;

private:
    void AddConverterStyles();

    vpxml::DomNode holder_;
};

}  // namespace FB2Converter
