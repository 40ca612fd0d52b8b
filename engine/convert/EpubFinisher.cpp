/*
 * Gives an ePub its cover and embedded fonts by running it through a second tool. EpubConverter
 * lets its maker write the book into the work folder, FinishEpub turns that into a finished book
 * there, and only then is the result copied into the destination's output and committed. The cover
 * is taken from the source document, not from the new book. When the options ask for neither cover
 * nor fonts, the maker's book is passed on as it is.
 */
#include "engine/convert/EpubFinisher.h"

#include "engine/ExternalTool.h"
#include "engine/OfficeDocument.h"
#include "engine/backends/FormatCodes.h"
#include "engine/convert/DocumentPages.h"
#include "engine/convert/ImageEncoders.h"
#include "engine/convert/OutputFile.h"
#include "engine/convert/TextCheck.h"
#include "platform/process/ChildProcess.h"

#include <fontconfig/fontconfig.h>

#include <filesystem>

namespace engine {
namespace {

namespace fs = std::filesystem;

// Pictures of a first page as a cover: enough for a reader's library view and a full screen.
constexpr double kCoverDpi = 150;

bool IsBook(int format) { return format == FormatEpub || format == FormatFb2 || format == FormatMobi; }

bool IsPages(int format)
{
    return format == FormatPdf || format == FormatTiff || format == FormatDjvu || format == FormatXps ||
           format == FormatPptx || format == FormatPpt || format == FormatOdp;
}

// The source's cover picture in the work folder; empty when the source has none.
ConversionStatus WriteSourceCover(const ConversionContext& context, std::string* cover)
{
    // An empty `cover` together with Ok means "no cover" to FinishEpub, so a value left from
    // before must not survive.
    cover->clear();
    const int format = context.document->Format();
    if (IsBook(format)) {
        const std::string meta = proc::FindProgram("ebook-meta");
        if (meta.empty()) return Failure(kConversionEngineMissing, "calibre's ebook-meta is not installed");
        const std::string path = context.workFolder + "source-cover";
        ConversionStatus status = RunTool({meta, context.document->Path(), "--get-cover=" + path},
                                          context.workFolder + "ebook-meta.log", context.cancel);
        if (!status.ok()) return status;
        std::error_code error;
        // The tool ending well does not prove that there was a cover, so only a file that exists
        // and is not empty counts as one.
        if (fs::is_regular_file(path, error) && fs::file_size(path, error) > 0) *cover = path;
        return ConversionStatus::Ok();
    }
    if (IsPages(format)) {
        std::shared_ptr<DocumentBackend> backend = WaitForPages(context);
        if (!backend || backend->PageCount() < 1)
            return Failure(context.Cancelled() ? kConversionCancelled : kConversionEngineFailed,
                           "the document's first page cannot be read");
        // Page 0 is the first page. At 150 dpi an A4 page comes out about 1240 by 1754 pixels.
        const QImage page = RenderPageWithWatermarks(context, *backend, 0, kCoverDpi);
        const std::string path = context.workFolder + "source-cover.png";
        std::string why;
        if (page.isNull()) return Failure(kConversionEngineFailed, Reason("the first page cannot be drawn as the cover"));
        if (!WritePng(page, path, &why)) return Failure(kConversionWriteFailed, Reason("the cover cannot be written: %1", {Because(why)}));
        *cover = path;
    }
    // Formats that are neither books nor made of pages arrive here with `cover` still empty.
    return ConversionStatus::Ok();
}

}  // namespace

std::string DefaultSerifFamily()
{
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("serif"));
    if (!pattern) return {};
    // FcFontMatch expects a pattern that has been through both substitutions: first the
    // configuration's rules, then the defaults for what is still unset.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::string family;
    FcChar8* name = nullptr;
    // `name` points into `match`, so the family is copied into a string before the pattern is
    // destroyed.
    if (match && FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch && name)
        family = reinterpret_cast<const char*>(name);
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return family;
}

// Read `finished` only after an Ok: it is set to the new file's path before the tool has written
// anything there.
ConversionStatus FinishEpub(const ConversionContext& context, const std::string& book, std::string* finished,
                            const std::string& finisher)
{
    const ConversionOptions& options = context.job.options;
    *finished = book;
    // This comes before the search for the tool, so a job that wants neither option does not need
    // calibre for this step.
    if (!options.saveCover && !options.embedFonts) return ConversionStatus::Ok();
    const std::string tool = proc::FindProgram(finisher);
    if (tool.empty()) return Failure(kConversionEngineMissing, "calibre's ebook-convert is not installed");
    std::string cover;
    if (options.saveCover) {
        ConversionStatus status = WriteSourceCover(context, &cover);
        if (!status.ok()) return status;
    }
    // ebook-convert names its formats by the files' extensions.
    *finished = context.workFolder + "finished.epub";
    std::vector<std::string> argv = {tool, book, *finished, "--epub-version", "3"};
    // Without a cover of the source, calibre would draw one of the title: the book has none.
    if (cover.empty()) argv.insert(argv.end(), {"--no-default-epub-cover"});
    else argv.insert(argv.end(), {"--cover", cover, "--preserve-cover-aspect-ratio"});
    if (options.embedFonts) {
        // Only the glyphs the book uses: four faces of a family are over a megabyte whole.
        argv.insert(argv.end(), {"--embed-all-fonts", "--subset-embedded-fonts"});
        // With no default serif family the fonts the book names are still embedded; only the base
        // text's family is left unset.
        if (const std::string family = DefaultSerifFamily(); !family.empty())
            argv.insert(argv.end(), {"--embed-font-family", family});
    }
    return RunTool(argv, context.workFolder + "ebook-convert.log", context.cancel);
}

ConversionStatus EpubConverter::Convert(const ConversionContext& context)
{
    // The output is opened before the maker runs, so a destination that cannot be written fails
    // before the long work starts.
    OutputFile output(context.job.destination);
    if (!output.Status().ok()) return output.Status();
    // The maker gets a copy of the job that differs only in its destination; the document, pool,
    // cancel flag and progress are those of the outer job.
    JobDocument unfinished = context.job;
    unfinished.destination = context.workFolder + "unfinished.epub";
    const ConversionContext inner{unfinished, context.document, context.workFolder, context.pool, context.cancel,
                                  context.progress};
    ConversionStatus status = maker_->Convert(inner);
    if (!status.ok()) return status;
    context.Progress(800000);
    std::string finished;
    status = FinishEpub(context, unfinished.destination, &finished, finisher_);
    if (status.ok()) status = output.CopyIn(finished);
    if (!status.ok()) return status;
    // calibre wrote the book anew: it is checked as the book it was made of.
    return CommitWithText(context, output);
}

}  // namespace engine
