// The documents of the conversion benchmarks: a mix of the kinds a user converts most.
#pragma once

#include "engine/backends/FormatCodes.h"
#include "platform/process/ChildProcess.h"
#include "tests/engine/fixtures/DocumentFixtures.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace bench {

// One generated document: where it lies and its engine format code, which the benchmark later
// writes into the job. MakeDocuments fills a list of these, creating the files on disk as it goes.
struct Source {
    std::string path;
    int format;
};

// Twelve kinds of documents of growing length: word-processing files, rich text, web pages and
// open documents, some with a table.
inline std::vector<Source> MakeDocuments(const std::string& folder, int count)
{
    std::vector<Source> sources;
    for (int i = 0; i < count; ++i) {
        // The kind sets both length and format: 30 + kind * 12 paragraphs, so 30 to 162, and kind
        // % 4 for the format. DOCX therefore comes with 30, 78 and 126 paragraphs, ODT with 66,
        // 114 and 162. From the thirteenth document on the lengths repeat, but the text still
        // differs by the document's number.
        const int kind = i % 12;
        std::vector<std::string> paragraphs;
        for (int p = 0; p < 30 + kind * 12; ++p)
            paragraphs.push_back("Paragraph " + std::to_string(p) + " of document " + std::to_string(i) +
                                 ": the harbour master counts the boats that come in with the tide.");
        // The folder is joined as it stands, so it must end with a slash.
        const std::string base = folder + "doc" + std::to_string(i);
        switch (kind % 4) {
        case 0: {
            const std::string made = fixtures::WriteDocx("bench-" + std::to_string(i) + ".docx", paragraphs);
            // The fixture chooses where it writes, so the file is moved in among the others. The
            // rename throws if the two places are on different file systems.
            std::filesystem::rename(made, base + ".docx");
            sources.push_back({base + ".docx", engine::FormatDocx});
            break;
        }
        case 1: {
            std::ofstream out(base + ".rtf");
            // RTF counts font sizes in half points, so fs24 is 12 points. The paragraphs go in
            // unescaped, which works because their text has no braces or backslashes.
            out << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}}\\f0\\fs24 ";
            for (const auto& p : paragraphs) out << p << "\\par ";
            out << "}";
            sources.push_back({base + ".rtf", engine::FormatRtf});
            break;
        }
        case 2: {
            std::ofstream out(base + ".html");
            out << "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>doc</title></head><body><table border=1>";
            // The table has 20 rows whatever the kind; only the paragraphs after it grow.
            for (int r = 0; r < 20; ++r) out << "<tr><td>" << r << "</td><td>row " << r << "</td></tr>";
            out << "</table>";
            for (const auto& p : paragraphs) out << "<p>" << p << "</p>";
            out << "</body></html>";
            sources.push_back({base + ".html", engine::FormatHtml});
            break;
        }
        default: {
            std::string body;
            // The text enters the XML unescaped, so the paragraph wording must stay without
            // ampersands and angle brackets.
            for (const auto& p : paragraphs) body += "<text:p>" + p + "</text:p>";
            const std::string content =
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content "
                "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.2\">"
                "<office:body><office:text>" + body + "</office:text></office:body></office:document-content>";
            // The manifest names the package itself and its content.xml; the mimetype entry and
            // the manifest need no line of their own.
            const std::string manifest =
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?><manifest:manifest "
                "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" manifest:version=\"1.2\">"
                "<manifest:file-entry manifest:full-path=\"/\" manifest:media-type=\"application/vnd.oasis.opendocument.text\"/>"
                "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
                "</manifest:manifest>";
            // The mimetype entry comes first because the OpenDocument format wants it at the start
            // of the package, where a reader can tell the type from the leading bytes.
            const std::string made = fixtures::WriteZip("bench-" + std::to_string(i) + ".odt",
                                                        {{"mimetype", "application/vnd.oasis.opendocument.text"},
                                                         {"content.xml", content},
                                                         {"META-INF/manifest.xml", manifest}});
            std::filesystem::rename(made, base + ".odt");
            sources.push_back({base + ".odt", engine::FormatOdt});
        }
        }
    }
    return sources;
}

// The peer's call over the documents named in `names` (one a line): one soffice call converts
// no more than some 250 files and drops the others silently, so calls of 200 files follow one
// another, as xargs runs them.
inline std::vector<std::string> SofficeCommand(const std::string& names, const std::string& profile,
                                               const std::string& out)
{
    // Splitting at newlines only keeps paths with spaces whole. xargs appends the names after the
    // last argument, so 450 documents make three calls one after another, of 200, 200 and 50. The
    // profile has to be an absolute path, as it completes a file URL; giving soffice its own
    // profile keeps it from handing the work to an office already running under the user's.
    return {proc::FindProgram("xargs"), "-a", names, "-d", "\n", "-n", "200", proc::FindProgram("soffice"),
            "-env:UserInstallation=file://" + profile, "--headless", "--norestore", "--convert-to", "pdf",
            "--outdir", out};
}

}  // namespace bench
