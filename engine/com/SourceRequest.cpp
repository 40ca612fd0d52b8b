/*
 * Parses the request as XML and takes the id by XPath; a value that is not wholly a decimal int
 * yields nothing.
 */
#include "engine/com/SourceRequest.h"

#include "platform/xml/DomDocument.h"

#include <QString>

namespace engine {

std::optional<LONG> SourceIdOfRequest(const std::string& xml)
{
    vpxml::DomDocument doc;
    if (!doc.loadXML(xml)) return std::nullopt;
    bool ok = false;
    const LONG id = QString::fromStdString(doc.selectSingleNode("//Source/@id").nodeValue()).trimmed().toInt(&ok);
    if (!ok) return std::nullopt;
    return id;
}

}  // namespace engine
