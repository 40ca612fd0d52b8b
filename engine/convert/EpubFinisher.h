// The last step of every ePub we write: the options' cover and fonts, by calibre's
// ebook-convert (ePub to ePub). With "Save Cover" the book gets the source's cover: the cover
// picture of a source book (ePub, FB2, Mobi), or the first page of a source made of pages (PDF,
// slides, TIFF, DjVu, XPS); a word-processing document has no cover, and none is made up. With
// "Font Embeded" every font family the book names is embedded, and the book's base text is set
// in this system's default serif family, embedded too, so that it reads alike on every reader.
#pragma once

#include "engine/convert/ConversionContext.h"
#include "engine/convert/TargetConverter.h"
#include "engine/ConversionErrors.h"

#include <memory>
#include <string>

namespace engine {

// The finished book made of `book` (both ePub files of the work folder): `book` itself when
// the options ask nothing of it. `tool` is the program that finishes it, by name or path.
ConversionStatus FinishEpub(const ConversionContext& context, const std::string& book, std::string* finished,
                            const std::string& tool = "ebook-convert");

// The ePub target: `maker` writes the book into the work folder by whichever route the source
// takes, and the finished book goes to the destination. `finisher`: the program FinishEpub runs.
class EpubConverter final : public TargetConverter {
public:
    explicit EpubConverter(std::unique_ptr<TargetConverter> maker, std::string finisher = "ebook-convert")
        : maker_(std::move(maker)), finisher_(std::move(finisher))
    {
    }
    ConversionStatus Convert(const ConversionContext& context) override;

private:
    std::unique_ptr<TargetConverter> maker_;
    std::string finisher_;
};

// The family fontconfig picks for "serif" here; empty when there is none.
std::string DefaultSerifFamily();

}  // namespace engine
