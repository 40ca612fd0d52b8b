// Word-processing targets written by LibreOffice: DOC, DOCX, ODT, RTF, TXT (UTF-8, UTF-16 with
// a byte order mark, or "ANSI" in the code page of the user's language), HTML (its pictures beside it) and ePub (the
// text of PDFs and presentations reflowed by calibre, TIFF pages as pictures by pandoc). A PDF
// reaches DOCX as a flow of its text, a page for each of its pages.
#pragma once

#include "engine/convert/TargetConverter.h"

namespace engine {

class OfficeTargetConverter final : public TargetConverter {
public:
    explicit OfficeTargetConverter(int target) : target_(target) {}
    ConversionStatus Convert(const ConversionContext& context) override;

    // LibreOffice's export filter and its options for a target; false for other targets.
    static bool ExportFilterFor(int target, const ConversionOptions& options, std::string* filter,
                                std::string* filterOptions);

private:
    int target_;
};

}  // namespace engine
