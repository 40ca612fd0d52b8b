/*
 * Builds a mail in memory as a tree of GMime objects and then writes it out in one pass. The plain
 * text body goes first into a multipart container, followed by the attachments, and the container
 * becomes the content of the message. Recipients are split by the same function that serves the
 * mail composer's command line. The result is true only if the whole message reached the file.
 */
#include "platform/crash/MailFile.h"

#include "platform/crash/SendMail.h"
#include "platform/win/TempFolder.h"

#include <gmime/gmime.h>

#include <fcntl.h>
#include <unistd.h>

#include <mutex>

namespace crash {

bool WriteMailFile(const std::string& path, const std::string& recipients, const std::string& subject,
                   const std::string& body, const std::vector<std::string>& files)
{
    // GMime must be initialised before its objects are made; call_once keeps simultaneous first
    // calls from doing it twice.
    static std::once_flag initialised;
    std::call_once(initialised, [] { g_mime_init(); });
    GMimeMessage* message = g_mime_message_new(TRUE);
    for (const std::string& recipient : SplitRecipients(recipients))
        g_mime_message_add_mailbox(message, GMIME_ADDRESS_TYPE_TO, nullptr, recipient.c_str());
    g_mime_message_set_subject(message, subject.c_str(), "utf-8");

    GMimeMultipart* mixed = g_mime_multipart_new_with_subtype("mixed");
    GMimeTextPart* text = g_mime_text_part_new_with_subtype("plain");
    g_mime_text_part_set_text(text, body.c_str());
    g_mime_multipart_add(mixed, GMIME_OBJECT(text));
    g_object_unref(text);
    for (const std::string& file : files) {
        GError* failure = nullptr;
        GMimeStream* stream = g_mime_stream_fs_open(file.c_str(), O_RDONLY, 0, &failure);
        if (failure) g_error_free(failure);
        // A file that cannot be opened is left out, and the mail is still written without it.
        if (!stream) continue;
        GMimePart* part = g_mime_part_new_with_type("application", file.ends_with(".zip") ? "zip" : "octet-stream");
        GMimeDataWrapper* content = g_mime_data_wrapper_new_with_stream(stream, GMIME_CONTENT_ENCODING_DEFAULT);
        g_mime_part_set_content(part, content);
        g_mime_part_set_content_encoding(part, GMIME_CONTENT_ENCODING_BASE64);
        const size_t slash = file.rfind('/');
        g_mime_part_set_filename(part, (slash == std::string::npos ? file : file.substr(slash + 1)).c_str());
        g_mime_multipart_add(mixed, GMIME_OBJECT(part));
        // Each container holds its own reference, so these calls give up only the local ones.
        g_object_unref(part);
        g_object_unref(content);
        g_object_unref(stream);
    }
    g_mime_message_set_mime_part(message, GMIME_OBJECT(mixed));
    g_object_unref(mixed);

    bool written = false;
    const int fd = win::CreateFreshFile(path);
    if (fd >= 0) {
        GMimeStream* out = g_mime_stream_fs_new(fd);  // owns the descriptor
        // Flush and close count too, since a write error may surface only there.
        written = g_mime_object_write_to_stream(GMIME_OBJECT(message), nullptr, out) >= 0 &&
                  g_mime_stream_flush(out) == 0 && g_mime_stream_close(out) == 0;
        g_object_unref(out);
    }
    g_object_unref(message);
    if (!written) ::unlink(path.c_str());
    return written;
}

}  // namespace crash
