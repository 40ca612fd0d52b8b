/*
 * Collects the relationships a conversion needs and hands back the Ids that the document's markup
 * refers to. New entries wait under a detached holder node, and Write moves them into the root
 * read from the template before saving, so anything added after Write misses the saved part.
 */
#include "modules/fb2/DocumentRels.h"

#include "modules/fb2/ComError.h"
#include "modules/fb2/XmlUtils.h"

namespace FB2Converter {

namespace {
const char* const kRelationshipsNs = "http://schemas.openxmlformats.org/package/2006/relationships";
const char* const kImageType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";
const char* const kHyperlinkType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink";
}  // namespace

DocumentRels::DocumentRels(const std::string& templateFolder) : File(templateFolder, PartPath::DocumentRels)
{
    doc_.setKnownNamespaces(std::string("xmlns='") + kRelationshipsNs + "'");
    holder_ = NewElement(doc_, "w:body");
}

vpxml::DomNode DocumentRels::AddRelationship(const char* type, const std::string& target)
{
    vpxml::DomNode rel = doc_.createElementNS(kRelationshipsNs, "Relationship");
    if (rel.isNull())
        throw ComError(E_FAIL, "cannot create a relationship");
    // The number comes from the running count, not from the nodes: with two entries added, the
    // next is rId12. It starts at 10 to stay clear of the skeleton's own Ids.
    rel.setAttribute("Id", "rId" + std::to_string(10 + added_));
    rel.setAttribute("Type", type);
    rel.setAttribute("Target", target);
    holder_.appendChild(rel);
    ++added_;
    return rel;
}

std::string DocumentRels::ImageRelationshipId(const std::string& imageName)
{
    auto found = imageIds_.find(imageName);
    if (found != imageIds_.end())
        return found->second;
    // A picture used twice shares one relationship, because later calls find its Id in the map.
    std::string id = AddRelationship(kImageType, "media/" + imageName).getAttribute("Id");
    imageIds_.emplace(imageName, id);
    return id;
}

std::string DocumentRels::AddHyperlinkRelationship(const std::string& link)
{
    vpxml::DomNode rel = AddRelationship(kHyperlinkType, link);
    // Without this mode the target would be taken as a part inside the package. Equal links are
    // not merged; each call adds an entry.
    rel.setAttribute("TargetMode", "External");
    return rel.getAttribute("Id");
}

std::string DocumentRels::FindRelationshipId(const std::string& imageName) const
{
    auto found = imageIds_.find(imageName);
    return found == imageIds_.end() ? std::string() : found->second;
}

bool DocumentRels::Write(const std::string& destinationFolder)
{
    vpxml::DomNode root = Required(doc_.selectSingleNode("*[local-name()='Relationships']"), "Relationships");
    for (const vpxml::DomNode& rel : holder_.childNodes()) {
        if (rel.nodeName() == "Relationship")
            root.appendChild(rel);
    }
    return Save(destinationFolder);
}

}  // namespace FB2Converter
