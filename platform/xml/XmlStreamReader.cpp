/*
 * Holds a libxml2 text reader together with the file descriptor it reads from. Open replaces
 * whatever was open before, and Handle lends the raw reader without giving up ownership.
 */
#include "platform/xml/XmlStreamReader.h"

#include "platform/xml/XslTransform.h"

#include <libxml/xmlreader.h>

#include <fcntl.h>
#include <unistd.h>

namespace vpxml {

struct XmlStreamReader::Private {
    xmlTextReaderPtr reader = nullptr;
    int fd = -1;
    ~Private() { Close(); }
    void Close() {
        // The reader goes first because it reads from the descriptor; libxml2 does not close a
        // descriptor handed to it, so that is done here.
        if (reader) xmlFreeTextReader(reader);
        reader = nullptr;
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
};

XmlStreamReader::XmlStreamReader() : d(std::make_unique<Private>()) { XslTransform::InitLibraries(); }
XmlStreamReader::~XmlStreamReader() = default;

bool XmlStreamReader::Open(const std::string& path) {
    d->Close();
    // Opened read-only by us, so that a missing or unreadable file is told apart cleanly.
    d->fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (d->fd < 0) return false;
    d->reader = xmlReaderForFd(d->fd, path.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_HUGE);
    if (!d->reader) {
        d->Close();
        return false;
    }
    return true;
}

bool XmlStreamReader::IsOpen() const { return d->reader != nullptr; }

xmlTextReader* XmlStreamReader::Handle() const { return d->reader; }

}  // namespace vpxml
