/*
 * Declares a content type for the media files of the output package. SetMedia hands over the names
 * and their folder, and Write then types each file by its first bytes, adds the entries the loaded
 * part lacks and saves it. SetMedia therefore has to come before Write.
 */
#include "modules/fb2/ContentTypes.h"

#include "modules/fb2/XmlUtils.h"

#include <algorithm>
#include <fstream>
#include <set>

namespace FB2Converter {

namespace {
const char* const kContentTypesNs = "http://schemas.openxmlformats.org/package/2006/content-types";

std::string Lower(std::string text)
{
    // Taking unsigned char keeps bytes above 0x7F from reaching tolower as negative values, which
    // is undefined.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}
}  // namespace

std::string SniffImageType(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    char head[12] = {};
    in.read(head, sizeof head);
    // The view covers only the bytes read, so a missing or short file matches no signature and
    // gives "".
    std::string_view h(head, static_cast<size_t>(in.gcount()));
    if (h.substr(0, 3) == "\xFF\xD8\xFF")
        return "image/jpeg";
    if (h.substr(0, 8) == "\x89PNG\r\n\x1A\n")
        return "image/png";
    if (h.substr(0, 6) == "GIF87a" || h.substr(0, 6) == "GIF89a")
        return "image/gif";
    if (h.substr(0, 2) == "BM")
        return "image/bmp";
    return std::string();
}

ContentTypes::ContentTypes(const std::string& templateFolder) : File(templateFolder, PartPath::ContentTypes) {}

void ContentTypes::SetMedia(std::vector<std::string> names, std::string mediaFolder)
{
    media_ = std::move(names);
    mediaFolder_ = std::move(mediaFolder);
}

bool ContentTypes::Write(const std::string& destinationFolder)
{
    vpxml::DomNode root = Required(doc_.documentElement(), "Types");
    std::set<std::string> extensions;
    for (const vpxml::DomNode& entry : root.childNodes()) {
        if (entry.baseName() == "Default")
            extensions.insert(Lower(entry.getAttribute("Extension")));
    }
    for (const std::string& name : media_) {
        // Folder and name are joined as they are, so mediaFolder_ must end with a separator.
        std::string type = SniffImageType(mediaFolder_ + name);
        if (type.empty())
            type = "application/octet-stream";
        size_t dot = name.rfind('.');
        // A name such as "cover", ".png" or "pic." has no usable extension and gets an Override of
        // its own.
        if (dot != std::string::npos && dot > 0 && dot + 1 < name.size()) {
            std::string extension = Lower(name.substr(dot + 1));
            // The first file with an extension decides its type: after "a.JPG", "b.jpg" adds
            // nothing.
            if (extensions.insert(extension).second) {
                vpxml::DomNode entry = doc_.createElementNS(kContentTypesNs, "Default");
                entry.setAttribute("Extension", extension);
                entry.setAttribute("ContentType", type);
                root.insertBefore(entry, root.firstChild());
            }
        } else {
            vpxml::DomNode entry = doc_.createElementNS(kContentTypesNs, "Override");
            entry.setAttribute("PartName", PartPath::MediaFolder + name);
            entry.setAttribute("ContentType", type);
            root.appendChild(entry);
        }
    }
    return Save(destinationFolder);
}

}  // namespace FB2Converter
