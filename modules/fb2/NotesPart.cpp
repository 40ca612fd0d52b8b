/*
 * Gathers new notes under an element outside the part's tree and moves them into the loaded root
 * when the part is written.
 */
#include "modules/fb2/NotesPart.h"

#include "modules/fb2/XmlUtils.h"

namespace FB2Converter {

NotesPart::NotesPart(const std::string& templateFolder, const char* partPath, std::string rootName,
                     std::string entryName)
    : File(templateFolder, partPath), rootName_(std::move(rootName)), entryName_(std::move(entryName))
{
    holder_ = NewElement(doc_, rootName_);
}

bool NotesPart::Write(const std::string& destinationFolder)
{
    // Write needs a successful Read first: without the root element Required throws and no file is
    // saved.
    vpxml::DomNode root = Required(doc_.selectSingleNode(rootName_), rootName_.c_str());
    for (const vpxml::DomNode& entry : holder_.childNodes()) {
        if (entry.nodeName() == entryName_)
            root.appendChild(entry);
    }
    return Save(destinationFolder);
}

}  // namespace FB2Converter
