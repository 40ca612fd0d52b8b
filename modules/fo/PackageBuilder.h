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

// Streaming builder: parses each part and copies its nodes. Fails on any part that is not
// well-formed XML.
PackageText BuildPackageXml(const std::string& folder, const std::string& outputName,
                            const std::vector<std::string>& related);

// Plain-text builder, used when the streaming one failed: copies each part's bytes after its
// XML declaration without parsing them.
PackageText BuildPackageTextFallback(const std::string& folder, const std::string& outputName,
                                     const std::vector<std::string>& related);

// Removes from the relationships parts of the parsed package every relationship inside the
// document whose target leads out of the folder (TargetStaysInside), so that no picture path
// the FO hands to a renderer names a file outside. Addresses outside the document (target mode
// External) stay; the stylesheet never reads them as files.
void DropTargetsOutsideFolder(xmlDoc* package, const std::string& folder);

}  // namespace flowsheet
