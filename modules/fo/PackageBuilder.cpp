/*
 * Packs the parts of an unpacked document folder into one XML text, each part wrapped in an
 * element that carries its package name. FindMainPart and CollectRelatedParts work out what to
 * pack, and two builders with the same inputs produce the text: one through an XML reader and
 * writer, the other by joining bytes. Both finish with a property part holding the output name and
 * the folder. Once the text is parsed, HasMainDocument and DropTargetsOutsideFolder check and
 * prune the tree. Nothing is kept between calls apart from constant tables.
 */
#include "modules/fo/PackageBuilder.h"

#include "modules/fo/FoPaths.h"
#include "platform/xml/DomDocument.h"
#include "platform/xml/XmlStreamReader.h"
#include "platform/xml/XmlStreamWriter.h"
#include "platform/xml/XmlEscape.h"
#include "platform/xml/XslTransform.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include <sys/stat.h>

namespace flowsheet {
namespace {

// The fallback builder spells this namespace out in its literal text, and the tree checks look up
// part names by it, so a change has to be made in both places.
constexpr const char* kPackageNs = "urn:oox";
constexpr const char* kPropertyPart = "QelProperties";

const char* const kRelatedTypes[] = {
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/footer",
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/header",
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/theme",
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/footnotes",
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/endnotes",
};

// The file of a part when it is a regular file inside the folder.
std::optional<std::string> ReadablePart(const std::string& folder, const std::string& name) {
    auto path = PartFilePath(folder, name);
    std::error_code ec;
    // The error-code overload does not throw; a file that is absent or cannot be examined counts
    // as no part.
    if (!path || !std::filesystem::is_regular_file(*path, ec)) return std::nullopt;
    return path;
}

// The file a package name is read from: the main part and its relationships may be named
// otherwise in the folder.
std::string SourceOf(const std::string& name, const std::string& mainPart) {
    // Maps names only when the main part is not the default one. With "word/document2.xml", the
    // package name "word/_rels/document.xml.rels" is read from "word/_rels/document2.xml.rels",
    // while the package still shows the usual name.
    if (mainPart == kMainPartName) return name;
    if (name == kMainPartName) return mainPart;
    if (name == "word/_rels/document.xml.rels") {
        const size_t slash = mainPart.rfind('/');
        return mainPart.substr(0, slash + 1) + "_rels/" + mainPart.substr(slash + 1) + ".rels";
    }
    return name;
}

// Whether a part file parses on its own; an empty file does not.
bool IsWellFormed(const std::string& path) {
    vpxml::XslTransform::InitLibraries();
    // Network access is off, and XML_PARSE_HUGE lifts libxml2's size limits, which a large part
    // could otherwise exceed.
    xmlDoc* doc = xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE);
    if (!doc) return false;
    xmlFreeDoc(doc);
    return true;
}

// The transitional and the strict form of the same relationship type; either one marks the main
// document.
const char* const kOfficeDocumentTypes[] = {
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument",
    "http://purl.oclc.org/ooxml/officeDocument/relationships/officeDocument",
};

}  // namespace

// Falls back to the default name when the relationships file is absent, does not parse or names no
// main document, so the caller always gets a name to check.
std::string FindMainPart(const std::string& folder) {
    auto relsPath = ReadablePart(folder, "_rels/.rels");
    if (!relsPath) return kMainPartName;
    vpxml::XslTransform::InitLibraries();
    xmlDoc* doc = xmlReadFile(relsPath->c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc) return kMainPartName;
    std::string target;
    xmlNode* root = xmlDocGetRootElement(doc);
    // Stops at the first matching relationship whose target is not empty.
    for (xmlNode* rel = root ? root->children : nullptr; rel && target.empty(); rel = rel->next) {
        if (rel->type != XML_ELEMENT_NODE || !xmlStrEqual(rel->name, BAD_CAST "Relationship")) continue;
        xmlChar* type = xmlGetNoNsProp(rel, BAD_CAST "Type");
        xmlChar* value = xmlGetNoNsProp(rel, BAD_CAST "Target");
        for (const char* known : kOfficeDocumentTypes) {
            // The target is copied into the string here, since the libxml2 value is freed just
            // below.
            if (type && value && xmlStrEqual(type, BAD_CAST known)) target = reinterpret_cast<const char*>(value);
        }
        xmlFree(type);
        xmlFree(value);
    }
    xmlFreeDoc(doc);
    // Package targets are relative to the package root; a leading "/" says so explicitly.
    while (!target.empty() && target.front() == '/') target.erase(0, 1);
    // A target made only of slashes is empty by now and gives the default name as well.
    return target.empty() ? std::string(kMainPartName) : target;
}

// Names as they appear in the package, in the order in which the parts are written. SourceOf finds
// the file behind each one.
const std::vector<std::string>& FixedPartNames() {
    static const std::vector<std::string> names = {
        "_rels/.rels",       "word/_rels/document.xml.rels", "word/settings.xml",
        "word/fontTable.xml", "word/styles.xml",             "word/numbering.xml",
        "word/document.xml", "docProps/app.xml",             "docProps/core.xml",
    };
    return names;
}

// Each target yields two names: "header1.xml" gives "word/header1.xml" and
// "word/_rels/header1.xml.rels". Neither is checked here, because the builders pass over names for
// which ReadablePart finds no file. Without a readable relationships file the list is empty.
std::vector<std::string> CollectRelatedParts(const std::string& folder, const std::string& mainName) {
    std::vector<std::string> related;
    auto relsPath = ReadablePart(folder, "word/_rels/" + mainName + ".xml.rels");
    if (!relsPath) return related;
    vpxml::DomDocument rels;
    if (!rels.load(*relsPath)) return related;
    // The outer loop runs over the types, so parts come out grouped by type in table order, not in
    // file order.
    for (const char* type : kRelatedTypes) {
        for (const vpxml::DomNode& node : rels.selectNodes(std::string("//*[@Type='") + type + "']/@Target")) {
            const std::string target = node.text();
            related.push_back("word/" + target);
            related.push_back("word/_rels/" + target + ".rels");
        }
    }
    return related;
}

std::vector<std::string> PackagePartNames(const std::vector<std::string>& related) {
    std::vector<std::string> names = FixedPartNames();
    names.insert(names.end(), related.begin(), related.end());
    return names;
}

PackageText BuildPackageXml(const std::string& folder, const std::string& outputName,
                            const std::vector<std::string>& related, const std::string& mainPart) {
    PackageText result;
    vpxml::XmlStreamWriter writer;
    writer.StartDocument(true);
    writer.StartElement("oox:package", kPackageNs);
    for (const std::string& name : PackagePartNames(related)) {
        // The content comes from the mapped file, but the name attribute below keeps the package
        // name.
        auto path = ReadablePart(folder, SourceOf(name, mainPart));
        if (!path) continue;
        // A damaged secondary part is left out so that it cannot spoil the whole package. The main
        // part is not filtered, so its damage shows up as an error instead of a part silently left
        // out.
        if (name != kMainPartName && !IsWellFormed(*path)) continue;
        vpxml::XmlStreamReader reader;
        if (!reader.Open(*path)) continue;
        writer.StartElement("oox:part");
        writer.WriteAttribute("oox:name", name);
        std::string error;
        // A part that fails halfway has already left output in the writer, so the whole build is
        // abandoned; LoadPackage then tries the fallback.
        if (!writer.WriteNode(reader, &error)) {
            result.error = name + ": " + error;
            return result;
        }
        writer.FullEndElement();
    }
    // This extra part comes from the arguments, not from a file. Its element and attribute names
    // have to match those in the fallback builder, or the two packages would differ in form.
    writer.StartElement("oox:part");
    writer.WriteAttribute("oox:name", kPropertyPart);
    writer.StartElement("oox:QelProperties");
    if (!outputName.empty()) {
        writer.StartElement("oox:OutputFOFileName");
        writer.WriteAttribute("value", outputName);
        writer.FullEndElement();
    }
    writer.StartElement("oox:TemploraryDirectory");
    writer.WriteAttribute("value", folder);
    writer.FullEndElement();
    // The properties element, its part and the package are still open here and are left for
    // EndDocument to close.
    writer.EndDocument();
    if (!writer.Flush()) {
        result.error = "package writer failed";
        return result;
    }
    result.hr = S_OK;
    result.text = writer.Text();
    return result;
}

// Joins the parts as raw bytes without parsing the main one, so success only means that the text
// was put together. Part selection and order are the same as in BuildPackageXml.
PackageText BuildPackageTextFallback(const std::string& folder, const std::string& outputName,
                                     const std::vector<std::string>& related, const std::string& mainPart) {
    PackageText result;
    if (folder.empty()) {
        result.hr = E_INVALIDARG;
        return result;
    }
    std::string& out = result.text;
    out = "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?><oox:package xmlns:oox=\"urn:oox\">";
    for (const std::string& name : PackagePartNames(related)) {
        auto path = ReadablePart(folder, SourceOf(name, mainPart));
        if (!path) continue;
        if (name != kMainPartName && !IsWellFormed(*path)) continue;
        // Read-only: the user's parts are only read, and a read-only part is still packed.
        std::ifstream in(*path, std::ios::binary);
        if (!in) continue;
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        out += "<oox:part oox:name=\"" + vpxml::EscapeText(name) + "\">";
        // Skip the XML declaration (and a byte-order mark before it); a part without one is
        // copied whole.
        size_t start = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
        // An XML declaration is not allowed inside another element, so it is cut off. With a
        // byte-order mark and a 21-character declaration, start is 3, "?>" is found at 22 and
        // copying begins at 24.
        if (bytes.compare(start, 5, "<?xml") == 0) {
            const size_t end = bytes.find("?>", start);
            // A declaration that never ends leaves nothing to copy, so the part stays empty;
            // HasMainDocument later rejects such a main part.
            start = end == std::string::npos ? bytes.size() : end + 2;
        }
        out.append(bytes, start, std::string::npos);
        out += "</oox:part>";
    }
    out += "<oox:part oox:name=\"QelProperties\"><oox:QelProperties>";
    // Names and paths may hold characters such as "&", so they are escaped before they go into an
    // attribute.
    if (!outputName.empty()) out += "<oox:OutputFOFileName value=\"" + vpxml::EscapeText(outputName) + "\"/>";
    out += "<oox:TemploraryDirectory value=\"" + vpxml::EscapeText(folder) + "\"/>";
    out += "</oox:QelProperties></oox:part></oox:package>";
    result.hr = S_OK;
    return result;
}

namespace {

// An absent attribute and an empty one both give "". The value from libxml2 is a copy, freed here
// once the string holds it.
std::string Attribute(xmlNode* node, const char* name, const char* ns = nullptr) {
    xmlChar* value = ns ? xmlGetNsProp(node, BAD_CAST name, BAD_CAST ns) : xmlGetNoNsProp(node, BAD_CAST name);
    std::string text = value ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return text;
}

bool IsElement(xmlNode* node, const char* localName) {
    // Compares the name without prefix and does not look at the namespace.
    return node->type == XML_ELEMENT_NODE && xmlStrEqual(node->name, BAD_CAST localName);
}

// A target inside the folder that is missing (nothing to read) or a regular file.
bool TargetIsReadable(const std::string& folder, const std::string& target) {
    // Containment is settled first, so stat is called only on paths inside the folder.
    if (!TargetStaysInside(folder, target)) return false;
    if (target.empty()) return true;
    struct stat st {};
    // A file that cannot be found keeps its relationship, as there is nothing to read through it.
    // One that exists must be a regular file, so a target naming a folder or pipe fails.
    if (::stat((folder + "/word/" + target).c_str(), &st) != 0) return true;
    return S_ISREG(st.st_mode);
}

}  // namespace

// The part element alone is not enough: a main part that contributed only text or comments counts
// as no document. A null package or one without a root gives false.
bool HasMainDocument(xmlDoc* package) {
    xmlNode* root = package ? xmlDocGetRootElement(package) : nullptr;
    for (xmlNode* part = root ? root->children : nullptr; part; part = part->next) {
        if (!IsElement(part, "part") || Attribute(part, "name", kPackageNs) != kMainPartName) continue;
        for (xmlNode* child = part->children; child; child = child->next) {
            if (child->type == XML_ELEMENT_NODE) return true;
        }
    }
    return false;
}

// Looks only at relationship parts below "word/_rels/". There "media/a.png" stays, "../../x" goes
// because it climbs above the folder, and a relationship marked External stays whatever its
// target.
void DropTargetsOutsideFolder(xmlDoc* package, const std::string& folder) {
    xmlNode* root = package ? xmlDocGetRootElement(package) : nullptr;
    for (xmlNode* part = root ? root->children : nullptr; part; part = part->next) {
        if (!IsElement(part, "part") || Attribute(part, "name", kPackageNs).rfind("word/_rels/", 0) != 0) continue;
        for (xmlNode* list = part->children; list; list = list->next) {
            if (!IsElement(list, "Relationships")) continue;
            for (xmlNode* rel = list->children; rel;) {
                // Read before the node may be freed, since the loop could not continue from a
                // freed node.
                xmlNode* next = rel->next;
                if (IsElement(rel, "Relationship") && Attribute(rel, "TargetMode") != "External" &&
                    !TargetIsReadable(folder, Attribute(rel, "Target"))) {
                    // xmlFreeNode does not detach the node, so without unlinking first its parent
                    // and siblings would still point to freed memory.
                    xmlUnlinkNode(rel);
                    xmlFreeNode(rel);
                }
                rel = next;
            }
        }
    }
}

}  // namespace flowsheet
