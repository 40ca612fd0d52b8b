// The package XML of an unpacked DOCX folder: every part the stylesheet reads, copied into one
// document under an oox:part element named by the part's path, followed by a property part.
#pragma once

#include "platform/com/ComTypes.h"

#include <string>
#include <vector>

typedef struct _xmlDoc xmlDoc;

namespace flowsheet {

// The nine parts every package names first, in their order.
const std::vector<std::string>& FixedPartNames();

// The package name the stylesheet reads the main document under.
inline constexpr const char* kMainPartName = "word/document.xml";

// The main document part the package relationships (_rels/.rels) name, as a path relative to
// the folder ("word/document2.xml"); "word/document.xml" when they name none or do not load.
// The stylesheet reads the parts related to it below word/, so a main part elsewhere is
// reported as it stands and the caller refuses it.
std::string FindMainPart(const std::string& folder);

// The parts related to the main document through word/_rels/<mainName>.xml.rels, in the order
// footer, header, theme, footnotes, endnotes; each as "word/" + target, then its candidate
// relationships part "word/_rels/" + target + ".rels". Empty when the relationships part does
// not load.
std::vector<std::string> CollectRelatedParts(const std::string& folder, const std::string& mainName);

// The whole part list: the fixed names, then the related ones.
std::vector<std::string> PackagePartNames(const std::vector<std::string>& related);

struct PackageText {
    HRESULT hr = E_FAIL;
    std::string text;  // UTF-8
    std::string error;
};

// Streaming builder: parses each part and copies its nodes. The main part is read from the file
// mainPart (and its relationships from word/_rels/<its name>.rels) but packed under the names
// word/document.xml and word/_rels/document.xml.rels. Fails when the main part is not
// well-formed XML; any other part that is not (an empty one too) is left out like a missing
// one, so that neither its text nor its failure reaches the document.
PackageText BuildPackageXml(const std::string& folder, const std::string& outputName,
                            const std::vector<std::string>& related, const std::string& mainPart = kMainPartName);

// Plain-text builder, used when the streaming one failed: copies each part's bytes after its
// XML declaration; parts other than the main one that are not well-formed are left out.
PackageText BuildPackageTextFallback(const std::string& folder, const std::string& outputName,
                                     const std::vector<std::string>& related,
                                     const std::string& mainPart = kMainPartName);

// Whether the parsed package holds the main part with an element in it.
bool HasMainDocument(xmlDoc* package);

// Removes from the relationships parts of the parsed package every relationship inside the
// document whose target leads out of the folder (TargetStaysInside) or names something that is
// no regular file (a named pipe, a device, a folder), so that no picture path the FO hands to a
// renderer names a file outside or one a reader would block on. Addresses outside the document
// (target mode External) stay; the stylesheet never reads them as files.
void DropTargetsOutsideFolder(xmlDoc* package, const std::string& folder);

}  // namespace flowsheet
