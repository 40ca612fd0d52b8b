/*
 * Parses a MIME message with GMime, either to check that it arrived whole or to turn it into a
 * folder of plain files. For unpacking, the tree of parts is flattened into a list of decoded
 * copies, the first HTML part becomes the page, and each other part is written under a generated
 * name that replaces its address in the page's text. The page is written last, once those names
 * are known. The check parses the file separately and writes nothing; both entry points initialise
 * GMime first.
 */
#include "engine/MhtUnpacker.h"

#include "Externals/ActiveXCtrls/Reason.h"

#include <gmime/gmime.h>

#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <sys/stat.h>
#include <vector>

namespace engine {
namespace {

// One leaf of the message, copied out so that it outlives the GMime objects. The page may refer to
// it by `location` or by "cid:" and `contentId`.
struct Part {
    std::string mimeType;
    std::string location;   // Content-Location
    std::string contentId;  // without the angle brackets
    std::string data;       // decoded; text parts in UTF-8
    bool text = false;
};

// Text parts go through GMime's charset conversion; when that gives nothing, or for other parts,
// the content is written to a memory stream, which undoes the transfer encoding but leaves the
// charset alone. `text` is set only in the first case.
std::string Decoded(GMimeObject* object, bool* text)
{
    GMimePart* part = GMIME_PART(object);
    if (GMIME_IS_TEXT_PART(object)) {
        if (char* utf8 = g_mime_text_part_get_text(GMIME_TEXT_PART(object))) {
            std::string result(utf8);
            g_free(utf8);
            *text = true;
            return result;
        }
    }
    GMimeDataWrapper* content = g_mime_part_get_content(part);
    if (!content) return {};
    GMimeStream* memory = g_mime_stream_mem_new();
    g_mime_data_wrapper_write_to_stream(content, memory);
    GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(memory));
    // The byte array belongs to the stream, so it is copied before the stream is released.
    std::string result(reinterpret_cast<const char*>(bytes->data), bytes->len);
    g_object_unref(memory);
    return result;
}

// Walks depth first, so the list keeps the message's order. A null object fails both type checks
// and adds nothing.
void Collect(GMimeObject* object, std::vector<Part>* parts)
{
    if (GMIME_IS_MULTIPART(object)) {
        GMimeMultipart* multipart = GMIME_MULTIPART(object);
        for (int i = 0; i < g_mime_multipart_get_count(multipart); ++i)
            Collect(g_mime_multipart_get_part(multipart, i), parts);
        return;
    }
    if (!GMIME_IS_PART(object)) return;
    Part part;
    GMimeContentType* type = g_mime_object_get_content_type(object);
    if (char* mime = type ? g_mime_content_type_get_mime_type(type) : nullptr) {
        part.mimeType = mime;
        g_free(mime);
    }
    if (const char* location = g_mime_part_get_content_location(GMIME_PART(object))) part.location = location;
    if (const char* id = g_mime_object_get_content_id(object)) part.contentId = id;
    part.data = Decoded(object, &part.text);
    parts->push_back(std::move(part));
}

// Types not listed, such as image/webp, get ".bin".
std::string ExtensionOf(const std::string& mime)
{
    if (mime == "text/html") return ".html";
    if (mime == "text/css") return ".css";
    if (mime == "image/png") return ".png";
    if (mime == "image/jpeg") return ".jpg";
    if (mime == "image/gif") return ".gif";
    if (mime == "image/svg+xml") return ".svg";
    return ".bin";
}

void ReplaceAll(std::string* text, const std::string& from, const std::string& to)
{
    if (from.empty()) return;
    // The search resumes after the inserted text, so it ends even when `to` contains `from`:
    // putting "part-1.bin" for "a" goes on from offset 10 past the match.
    for (size_t at = text->find(from); at != std::string::npos; at = text->find(from, at + to.size()))
        text->replace(at, from.size(), to);
}

bool WriteAll(const std::string& path, const std::string& data)
{
    // O_EXCL makes an existing name an error instead of overwriting it.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    // Closing comes first in the test so that the descriptor is released after a short write too.
    return ::close(fd) == 0 && done == data.size();
}

void InitialiseGMime()
{
    static std::once_flag initialised;
    // Documents are parsed on threads of their own, so two may get here at once.
    std::call_once(initialised, [] { g_mime_init(); });
}

// What the parser notices of a message cut short: its end is missing, or it was cut inside the
// header that names its boundary.
void NoteCut(gint64, GMimeParserWarning warning, const gchar*, gpointer user)
{
    if (warning == GMIME_WARN_TRUNCATED_MESSAGE || warning == GMIME_CRIT_MULTIPART_WITHOUT_BOUNDARY)
        *static_cast<bool*>(user) = true;
}

// Whether every multipart within `object` ended with its closing boundary.
bool EveryMultipartCloses(GMimeObject* object)
{
    if (!GMIME_IS_MULTIPART(object)) return true;
    GMimeMultipart* multipart = GMIME_MULTIPART(object);
    if (!multipart->write_end_boundary) return false;
    for (int i = 0; i < g_mime_multipart_get_count(multipart); ++i)
        if (!EveryMultipartCloses(g_mime_multipart_get_part(multipart, i))) return false;
    return true;
}

}  // namespace

std::string WebArchiveProblem(const std::string& path)
{
    InitialiseGMime();
    GError* openError = nullptr;
    GMimeStream* stream = g_mime_stream_fs_open(path.c_str(), O_RDONLY, 0, &openError);
    if (!stream) {
        std::string problem = openError ? Reason("the web archive cannot be read: %1", {openError->message})
                                        : Reason("the web archive cannot be read");
        if (openError) g_error_free(openError);
        return problem;
    }
    bool cut = false;
    GMimeParserOptions* options = g_mime_parser_options_new();
    g_mime_parser_options_set_warning_callback(options, NoteCut, &cut);
    GMimeParser* parser = g_mime_parser_new_with_stream(stream);
    GMimeMessage* message = g_mime_parser_construct_message(parser, options);
    GMimeObject* body = message ? g_mime_message_get_mime_part(message) : nullptr;
    std::string problem;
    // `body` is borrowed from `message`, so it is judged before the message is released.
    if (!body || !GMIME_IS_MULTIPART(body)) problem = Reason("the web archive holds no parts");
    else if (cut || !EveryMultipartCloses(body)) problem = Reason("the web archive ends before its closing boundary");
    if (message) g_object_unref(message);
    g_object_unref(parser);
    g_mime_parser_options_free(options);
    g_object_unref(stream);
    return problem;
}

std::string UnpackMht(const std::string& path, const std::string& folder, std::string* error)
{
    InitialiseGMime();

    GError* openError = nullptr;
    GMimeStream* stream = g_mime_stream_fs_open(path.c_str(), O_RDONLY, 0, &openError);
    if (!stream) {
        *error = openError ? openError->message : Reason("the file cannot be read");
        if (openError) g_error_free(openError);
        return {};
    }
    GMimeParser* parser = g_mime_parser_new_with_stream(stream);
    GMimeMessage* message = g_mime_parser_construct_message(parser, nullptr);
    std::vector<Part> parts;
    if (message) Collect(g_mime_message_get_mime_part(message), &parts);
    if (message) g_object_unref(message);
    g_object_unref(parser);
    g_object_unref(stream);

    // parts.size() stands for "no page yet" and also stops the loop at the first match: for PNG,
    // HTML, HTML, `page` is 1.
    size_t page = parts.size();
    for (size_t i = 0; i < parts.size() && page == parts.size(); ++i)
        if (parts[i].mimeType == "text/html") page = i;
    if (page == parts.size()) {
        *error = Reason("the web archive holds no page");
        return {};
    }
    // An existing folder is an error. `folder` must end with '/', since file names are appended
    // directly.
    if (::mkdir(folder.c_str(), 0700) != 0) {
        *error = Reason("cannot create %1", {folder});
        return {};
    }
    std::string html = parts[page].data;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i == page) continue;
        // With the page at index 0, a PNG at index 1 becomes "part-1.png"; the index keeps names
        // distinct.
        const std::string name = "part-" + std::to_string(i) + ExtensionOf(parts[i].mimeType);
        if (!WriteAll(folder + name, parts[i].data)) {
            *error = Reason("cannot write %1", {folder + name});
            return {};
        }
        ReplaceAll(&html, parts[i].location, name);
        // The check is needed because an empty id would still leave "cid:" to search for.
        if (!parts[i].contentId.empty()) ReplaceAll(&html, "cid:" + parts[i].contentId, name);
    }
    // The text is now UTF-8 whatever charset the page declares, so this declaration goes ahead of
    // the page's own.
    if (parts[page].text) html = "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">" + html;
    const std::string target = folder + "page.html";
    if (!WriteAll(target, html)) {
        *error = Reason("cannot write %1", {target});
        return {};
    }
    return target;
}

}  // namespace engine
