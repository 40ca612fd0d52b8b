// GMime's headers first: Qt's keyword macros would break its "signals" members.
#include <gmime/gmime.h>

#include "engine/convert/MhtConverter.h"

#include "engine/OfficeDocument.h"
#include "engine/convert/LinkedPictures.h"
#include "engine/convert/OfficeInput.h"
#include "engine/convert/OfficeRoute.h"
#include "engine/convert/OutputFile.h"
#include "engine/convert/PdfReflow.h"
#include "engine/convert/TextCheck.h"
#include "engine/backends/FormatCodes.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <mutex>

namespace engine {
namespace fs = std::filesystem;
namespace {

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

std::pair<const char*, const char*> MediaTypeOf(const std::string& ext)
{
    if (ext == ".png") return {"image", "png"};
    if (ext == ".jpg" || ext == ".jpeg") return {"image", "jpeg"};
    if (ext == ".gif") return {"image", "gif"};
    if (ext == ".svg") return {"image", "svg+xml"};
    if (ext == ".css") return {"text", "css"};
    return {"application", "octet-stream"};
}

GMimeObject* MakePart(const char* type, const char* subtype, const std::string& bytes, const std::string& location,
                      GMimeContentEncoding encoding)
{
    GMimePart* part = g_mime_part_new_with_type(type, subtype);
    GMimeStream* stream = g_mime_stream_mem_new_with_buffer(bytes.data(), bytes.size());
    GMimeDataWrapper* content = g_mime_data_wrapper_new_with_stream(stream, GMIME_CONTENT_ENCODING_DEFAULT);
    g_mime_part_set_content(part, content);
    g_object_unref(content);
    g_object_unref(stream);
    g_mime_part_set_content_encoding(part, encoding);
    g_mime_part_set_content_location(part, location.c_str());
    return GMIME_OBJECT(part);
}

}  // namespace

ConversionStatus WriteWebArchive(const std::string& page, const std::string& title, const std::string& target)
{
    static std::once_flag initialised;
    std::call_once(initialised, [] { g_mime_init(); });
    GMimeMessage* message = g_mime_message_new(TRUE);
    g_mime_message_set_subject(message, title.c_str(), "utf-8");
    GMimeMultipart* related = g_mime_multipart_new_with_subtype("related");
    g_mime_object_set_content_type_parameter(GMIME_OBJECT(related), "type", "text/html");
    GMimeObject* html = MakePart("text", "html", ReadAll(page), fs::path(page).filename().string(),
                                 GMIME_CONTENT_ENCODING_QUOTEDPRINTABLE);
    g_mime_object_set_content_type_parameter(html, "charset", "utf-8");
    g_mime_multipart_add(related, html);
    g_object_unref(html);
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(fs::path(page).parent_path(), error)) {
        if (!entry.is_regular_file() || entry.path() == fs::path(page)) continue;
        const auto [type, subtype] = MediaTypeOf(entry.path().extension().string());
        GMimeObject* part = MakePart(type, subtype, ReadAll(entry.path()), entry.path().filename().string(),
                                     GMIME_CONTENT_ENCODING_BASE64);
        g_mime_multipart_add(related, part);
        g_object_unref(part);
    }
    g_mime_message_set_mime_part(message, GMIME_OBJECT(related));
    g_object_unref(related);
    bool written = false;
    int why = 0;
    GError* failure = nullptr;
    errno = 0;
    if (GMimeStream* out = g_mime_stream_fs_open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600, &failure)) {
        written = g_mime_object_write_to_stream(GMIME_OBJECT(message), nullptr, out) >= 0 && g_mime_stream_flush(out) == 0;
        if (!written) why = errno;
        if (g_mime_stream_close(out) != 0 && written) {
            written = false;
            why = errno;
        }
        g_object_unref(out);
    }
    if (failure) g_error_free(failure);
    g_object_unref(message);
    if (written) return ConversionStatus::Ok();
    // The library says only that a write failed; the system's errno tells a full disk.
    const bool full = why == ENOSPC || why == EDQUOT;
    return Failure(kConversionWriteFailed,
                   full ? Reason("the web archive cannot be written: %1", {Because(WriteFailureReason(why))})
                        : Reason("the web archive cannot be written"));
}

ConversionStatus MhtConverter::Convert(const ConversionContext& context)
{
    OutputFile output(context.job.destination);
    if (!output.Status().ok()) return output.Status();
    OfficeInput input;
    ConversionStatus status = PrepareOfficeInput(context, &input);
    if (!status.ok()) return status;
    context.Progress(400000);
    const std::string folder = context.workFolder + "web/";
    fs::create_directories(folder);
    const std::string page = folder + "index.html";
    // A PDF's text stays text placed as on its pages, as in its HTML page.
    if (input.format == FormatPdf) {
        status = WritePdfAsHtml(context, input.path, page);
    } else {
        status = RunOffice(context, input.path, input.format, page, "HTML (StarWriter)");
        // Pictures the page links outside its folder (those of a book, say) go into the archive too.
        if (status.ok()) status = GatherLinkedPictures(page, PictureFolders(context));
    }
    if (!status.ok()) return status;
    context.Progress(800000);
    status = WriteWebArchive(page, BaseNameOf(context.document->Path()), output.TempPath());
    if (!status.ok()) return status;
    return CommitWithText(context, output);
}

}  // namespace engine
