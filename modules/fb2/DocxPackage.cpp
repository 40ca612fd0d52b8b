/*
 * Drives the package's parts as one unit: ReadParts loads them from the template folder, the
 * converter fills the document, and WriteParts saves them all.
 */
#include "modules/fb2/DocxPackage.h"

#include <sys/stat.h>

namespace FB2Converter {

DocxPackage::DocxPackage(const std::string& templateFolder, bool keepContentsBlock, bool generateContent)
    : templateFolder_(templateFolder),
      contentTypes_(templateFolder),
      docxRels_(templateFolder),
      app_(templateFolder),
      core_(templateFolder),
      document_(templateFolder, keepContentsBlock, generateContent)
{
}

bool DocxPackage::ReadParts()
{
    for (File* part : std::initializer_list<File*>{&contentTypes_, &docxRels_, &app_, &core_, &document_}) {
        if (!part->Read())
            return false;
    }
    return true;
}

bool DocxPackage::WriteParts(const std::string& destinationFolder)
{
    // mkdir makes one level at a time, so /word precedes its subfolders and the destination itself
    // must already exist. A folder already there does no harm, as the result is not checked.
    for (const char* folder : {"/word", "/docProps", "/_rels", "/word/_rels", "/word/theme", "/word/media"})
        ::mkdir((destinationFolder + folder).c_str(), 0777);
    // The document goes first: the content types name the pictures it copied.
    document_.Write(destinationFolder);
    // Must precede the loop below, which saves the content types.
    contentTypes_.SetMedia(document_.writtenMedia(), destinationFolder + PartPath::MediaFolder);
    for (File* part : std::initializer_list<File*>{&contentTypes_, &docxRels_, &app_, &core_})
        part->Write(destinationFolder);
    return true;
}

}  // namespace FB2Converter
