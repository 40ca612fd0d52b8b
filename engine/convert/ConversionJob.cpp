#include "engine/convert/ConversionJob.h"

#include "platform/xml/DomDocument.h"
#include "platform/xml/ElementChildren.h"
#include "platform/xml/XmlEscape.h"

#include <charconv>

namespace engine {
namespace {

// Identifiers and format codes are plain decimal numbers.
bool ToInt(const std::string& text, int* value)
{
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), *value);
    return failure == std::errc() && end == text.data() + text.size() && !text.empty();
}

bool ReadDestination(const vpxml::DomNode& destination, JobDocument* document, std::string* error)
{
    document->destination = destination.getAttribute("filename");
    if (!ToInt(destination.getAttribute("filetype"), &document->targetFormat) || document->destination.empty()) {
        *error = "a Destination lacks its file name or file type";
        return false;
    }
    for (const vpxml::DomNode& child : vpxml::ElementChildren(destination))
        if (child.baseName() == "Options") ReadConversionOptions(child, &document->options);
    return true;
}

bool ReadDocument(const vpxml::DomNode& element, JobDocument* document, std::string* error)
{
    bool haveSource = false, haveDestination = false;
    for (const vpxml::DomNode& child : vpxml::ElementChildren(element)) {
        if (child.baseName() == "Source") {
            document->source = child.getAttribute("filename");
            if (!ToInt(child.getAttribute("id"), &document->id) ||
                !ToInt(child.getAttribute("filetype"), &document->sourceFormat) || document->source.empty()) {
                *error = "a Source lacks its file name, id or file type";
                return false;
            }
            haveSource = true;
        } else if (child.baseName() == "Destinations") {
            for (const vpxml::DomNode& destination : vpxml::ElementChildren(child)) {
                // One destination per document is written.
                if (destination.baseName() != "Destination" || haveDestination) continue;
                if (!ReadDestination(destination, document, error)) return false;
                haveDestination = true;
            }
        }
    }
    if (!haveSource || !haveDestination) {
        *error = "a Document lacks its Source or Destination";
        return false;
    }
    return true;
}

}  // namespace

bool ParseConversionJob(const std::string& text, ConversionJob* job, std::string* error)
{
    job->documents.clear();
    vpxml::DomDocument doc;
    if (!doc.loadXML(xml::EscapeBareAmpersands(text))) {
        *error = "the job cannot be read: " + doc.parseError().reason;
        return false;
    }
    const vpxml::DomNode root = doc.documentElement();
    if (root.baseName() != "Vellumport") {
        *error = "the job is not a Vellumport element";
        return false;
    }
    for (const vpxml::DomNode& element : vpxml::ElementChildren(root)) {
        if (element.baseName() != "Document") continue;
        JobDocument document;
        if (!ReadDocument(element, &document, error)) return false;
        job->documents.push_back(std::move(document));
    }
    if (job->documents.empty()) {
        *error = "the job names no document";
        return false;
    }
    return true;
}

}  // namespace engine
