// The FO export of an unpacked DOCX folder. The input's parts (FuzzParts.h) are the files of
// the folder, in the order of kFiles. Oracle: an export that succeeds is well-formed XML with
// no WordprocessingML copied into it and no "NaN" in an attribute value.
#include "fuzz/FuzzParts.h"
#include "fuzz/FuzzSupport.h"
#include "modules/fo/FoExporter.h"
#include "platform/xml/XslTransform.h"

#include <libxml/tree.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>

namespace {
const char* const kFiles[] = {
    "word/document.xml",  "word/styles.xml",    "word/_rels/document.xml.rels", "_rels/.rels",
    "word/numbering.xml", "word/settings.xml",  "word/footer1.xml",             "word/footnotes.xml",
    "word/document2.xml", "word/media/image1.png",
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static flowsheet::FoExporter exporter;
    const std::vector<std::string> parts = fuzz::SplitParts(data, size);
    const std::string folder = fuzz::EmptyScratchFolder();
    for (size_t i = 0; i < parts.size() && i < std::size(kFiles); ++i) {
        const std::filesystem::path path = std::filesystem::path(folder) / kFiles[i];
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << parts[i];
    }
    const flowsheet::FoResult result = exporter.GetFOXml(folder);
    if (FAILED(result.hr)) return 0;
    std::string error;
    xmlDoc* fo = vpxml::ParseXmlText(result.text, &error);
    if (!fo) {
        std::fprintf(stderr, "the FO does not parse: %s\n", error.c_str());
        std::abort();
    }
    xmlFreeDoc(fo);
    if (result.text.find("w:txbxContent") != std::string::npos || result.text.find("<w:p") != std::string::npos) {
        std::fprintf(stderr, "WordprocessingML in the FO\n");
        std::abort();
    }
    static const std::regex nan("=\"(NaN|-NaN|[^\"]*[ ,(-]NaN)");
    if (std::regex_search(result.text, nan)) {
        std::fprintf(stderr, "NaN in an attribute value\n");
        std::abort();
    }
    return 0;
}
