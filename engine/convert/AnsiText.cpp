/*
 * Reads the whole file, drops a UTF-8 byte order mark, encodes the text for the ANSI charset and
 * writes it back to the same path. Encoding is finished before the write starts, so a text that
 * cannot be encoded leaves the file untouched.
 */
#include "engine/convert/AnsiText.h"

#include "engine/office/Charsets.h"
#include "platform/win/FileContents.h"

#include <optional>

namespace engine {

ConversionStatus RecodeAsAnsi(const std::string& path)
{
    std::string text;
    if (!win::ReadFileContents(path, text)) return Failure(kConversionEngineFailed, "the text cannot be read");
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);  // a code page has no byte order mark
    const std::optional<std::string> ansi = EncodeFromUtf8(text, AnsiCharset());
    if (!ansi) return Failure(kConversionBadOptions, "the text cannot be written in the chosen encoding");
    if (win::WriteFileContents(path, ansi->data(), ansi->size())) return ConversionStatus::Ok();
    return Failure(kConversionWriteFailed, Reason("the text cannot be written: %1", {Because(WriteFailureReason(errno))}));
}

}  // namespace engine
