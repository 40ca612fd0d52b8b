// Tells a document's format from its content: magic numbers, the main part of ZIP packages,
// the streams of compound files and the markup of text formats, not the file name: a renamed
// document keeps its format, and a text file is text whatever its name and its encoding.
#pragma once

#include <string>

namespace engine {

struct SniffResult {
    int format = 0;       // a FormatCode; 0 when the file is no document we know
    std::string error;    // why not, for messages and logs
    // An office document that opens only with its password (its content cannot be read
    // without it; an encrypted Office Open XML package is told its kind by its name).
    bool passwordProtected = false;
    bool ok() const { return format != 0; }
};

SniffResult SniffFileFormat(const std::string& path);

// The same on bytes already read (the start of a file); ZIP and compound-file checks need the
// path and are skipped here.
int SniffLeadingBytes(const std::string& head);

}  // namespace engine
