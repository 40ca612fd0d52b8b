// MHT (71): the document written as HTML by LibreOffice, then packed with its pictures into
// one MIME multipart/related web archive by GMime.
#pragma once

#include "engine/convert/TargetConverter.h"

#include <string>

namespace engine {

class MhtConverter final : public TargetConverter {
public:
    ConversionStatus Convert(const ConversionContext& context) override;
};

// Packs `page` and the other files of its folder (the parts it refers to by name) into `target`.
ConversionStatus WriteWebArchive(const std::string& page, const std::string& title, const std::string& target);

}  // namespace engine
