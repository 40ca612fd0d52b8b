/*
 * Builds small WordprocessingML packages from strings, turns them into FO and reads single facts
 * back from the result. Part builders wrap fragments in a root element with the namespaces,
 * Package joins the named parts into one document, Transform runs the stylesheet over it, and
 * FoOutput answers XPath questions about the text. The strings are inserted as they are, so
 * callers must pass well-formed, already escaped XML. The file helpers at the end serve tests that
 * work on real folders.
 */
#include "tests/modules/fo/FoTestSupport.h"

#include "modules/fo/FoExporter.h"
#include "platform/xml/XslTransform.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fotest {

std::string Document(const std::string& body) {
    std::string content = body;
    // A sectPr inside a paragraph ends an earlier section and is followed by a closing w:p, so the
    // final one is still added. The default page of 11906 by 16838 twentieths of a point is A4,
    // 595.3 by 841.9 points.
    if (content.find("<w:sectPr") == std::string::npos || content.rfind("</w:p>") > content.rfind("<w:sectPr"))
        content += "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1134\" w:right=\"850\" "
                   "w:bottom=\"1134\" w:left=\"850\" w:header=\"708\" w:footer=\"708\" w:gutter=\"0\"/></w:sectPr>";
    return std::string("<w:document ") + kWordNs + "><w:body>" + content + "</w:body></w:document>";
}

std::string Styles(const std::string& content) { return std::string("<w:styles ") + kWordNs + ">" + content + "</w:styles>"; }

std::string Numbering(const std::string& content) {
    return std::string("<w:numbering ") + kWordNs + ">" + content + "</w:numbering>";
}

// Each entry needs three strings, since they are read by index without a check.
std::string Rels(const std::vector<std::vector<std::string>>& entries) {
    std::string out = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    for (const auto& e : entries)
        out += "<Relationship Id=\"" + e[0] + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/" +
               e[1] + "\" Target=\"" + e[2] + "\"/>";
    return out + "</Relationships>";
}

std::string WordPart(const std::string& root, const std::string& content) {
    return "<" + root + " " + kWordNs + ">" + content + "</" + root + ">";
}

std::string Package(const Parts& parts, const std::string& sourceDir) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><oox:package xmlns:oox=\"urn:oox\">";
    // The part is embedded inside another element, so its text must not begin with an XML
    // declaration.
    for (const auto& [name, xml] : parts) out += "<oox:part oox:name=\"" + name + "\">" + xml + "</oox:part>";
    out += "<oox:part oox:name=\"QelProperties\"><oox:QelProperties><oox:TemploraryDirectory value=\"" + sourceDir +
           "\"/></oox:QelProperties></oox:part></oox:package>";
    return out;
}

std::string Transform(const std::string& package) {
    // The stylesheet is loaded on the first call and kept until the process ends, so later calls
    // pay only for the transformation.
    static vpxml::XslTransform* sheet = [] {
        auto* t = new vpxml::XslTransform;
        std::string error;
        if (!t->Load(flowsheet::CarriedStylesheet(), &error)) ADD_FAILURE() << error;
        return t;
    }();
    std::string out, error;
    if (!sheet->ApplyToText(package, out, &error)) ADD_FAILURE() << error;
    return out;
}

FoOutput::FoOutput(const std::string& text) : text_(text) {
    // A text that does not parse leaves doc_ null, which Parsed and Str check.
    doc_ = xmlReadMemory(text.data(), static_cast<int>(text.size()), "fo.xml", nullptr, XML_PARSE_NONET);
}

FoOutput::~FoOutput() {
    if (doc_) xmlFreeDoc(static_cast<xmlDocPtr>(doc_));
}

std::string FoOutput::Str(const std::string& xpath) const {
    if (!doc_) return "<unparsed>";
    xmlXPathContextPtr ctx = xmlXPathNewContext(static_cast<xmlDocPtr>(doc_));
    xmlXPathRegisterNs(ctx, BAD_CAST "fo", BAD_CAST "http://www.w3.org/1999/XSL/Format");
    xmlXPathRegisterNs(ctx, BAD_CAST "w", BAD_CAST "http://schemas.openxmlformats.org/wordprocessingml/2006/main");
    // Wrapping in string() gives one text for any kind of result: a count becomes "2", and a node
    // set gives its first node in document order.
    xmlXPathObjectPtr obj = xmlXPathEvalExpression(BAD_CAST("string(" + xpath + ")").c_str(), ctx);
    std::string result = obj && obj->stringval ? reinterpret_cast<const char*>(obj->stringval) : "<bad xpath>";
    if (obj) xmlXPathFreeObject(obj);
    xmlXPathFreeContext(ctx);
    return result;
}

// Reads the leading number, so "841.9pt" gives 841.9. No match also gives 0, so a check for zero
// cannot tell the two apart.
double FoOutput::Num(const std::string& xpath) const { return std::atof(Str(xpath).c_str()); }

void WriteFiles(const std::string& folder, const std::map<std::string, std::string>& files) {
    for (const auto& [name, content] : files) {
        const std::filesystem::path path = std::filesystem::path(folder) / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
    }
}

std::string ScratchFolder(const std::string& name) {
    const char* tmp = std::getenv("TMPDIR");
    const std::string path = std::string(tmp ? tmp : "/tmp") + "/" + name;
    // Deletes what an earlier run left, so tests that may run at the same time need different
    // names.
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    return path;
}

// A file that cannot be opened gives an empty string, not an error.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace fotest
