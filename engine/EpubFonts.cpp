/*
 * Tells whether an ePub book is protected and writes a copy of it in which fonts mixed with a key
 * are plain again. Both public functions read the book's encryption list; InspectEpub only judges
 * it, while WriteEpubWithPlainFonts also derives the keys from the package's identifiers and
 * passes the entries one by one from the old archive to the new. The copying does not look at
 * fontsOnly or the rights file, so InspectEpub has to be asked first and its answer respected.
 */
#include "engine/EpubFonts.h"

#include "Externals/ActiveXCtrls/Reason.h"
#include "platform/xml/DomDocument.h"
#include "platform/xml/DomNodeList.h"
#include "platform/zip/ZipReader.h"
#include "platform/zip/ZipStreamWriter.h"

#include <QCryptographicHash>

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>
#include <optional>

namespace engine {
namespace {

constexpr const char* kEncryptionList = "META-INF/encryption.xml";
// The mere presence of this entry makes a book count as protected; its content is not read.
constexpr const char* kRightsFile = "META-INF/rights.xml";
// The font obfuscation of the ePub format, and the older one of the first reading systems.
constexpr const char* kIdpfFonts = "http://www.idpf.org/2008/embedding";
constexpr const char* kAdobeFonts = "http://ns.adobe.com/pdf/enc#RC";
// Only the start of a font is mixed, and both lengths are whole rounds of their key: 52 times 20
// bytes here, 64 times 16 bytes for the other.
constexpr size_t kIdpfLength = 1040;
constexpr size_t kAdobeLength = 1024;
// Package files read whole (container, package document, encryption list) are no larger.
constexpr uint64_t kMaxListSize = 16u << 20;
// A copy stops past this many bytes unpacked: a packed bomb does not fill the disk.
constexpr uint64_t kMaxBookBytes = uint64_t{2} << 30;
// The prefixes used in the queries below. They are bound to the namespace addresses, so a book may
// use other prefixes or a default namespace.
constexpr const char* kNamespaces =
    "xmlns:c='urn:oasis:names:tc:opendocument:xmlns:container' xmlns:e='http://www.w3.org/2001/04/xmlenc#' "
    "xmlns:o='http://www.idpf.org/2007/opf' xmlns:dc='http://purl.org/dc/elements/1.1/'";

std::optional<std::string> ReadEntry(zipfile::ZipReader& zip, const std::string& name)
{
    return zip.Read(name, kMaxListSize);
}

// An entry that could not be read and text that is not XML give the same false, so callers need
// one check for both.
bool Parse(const std::optional<std::string>& text, vpxml::DomDocument* doc)
{
    return text && doc->loadXML(*text) && doc->setSelectionNamespaces(kNamespaces);
}

// Entry names in the encryption list are relative to the container's root; "%20" and the like
// are URI escapes.
std::string EntryName(const std::string& uri)
{
    std::string name;
    for (size_t i = 0; i < uri.size(); ++i) {
        // Only a complete escape is decoded: "a%20b" becomes "a b", while the "%" in "50%" stays.
        // The digit checks also keep stoi from throwing.
        if (uri[i] == '%' && i + 2 < uri.size() && std::isxdigit(static_cast<unsigned char>(uri[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(uri[i + 2]))) {
            name += static_cast<char>(std::stoi(uri.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            name += uri[i];
        }
    }
    while (!name.empty() && name.front() == '/') name.erase(0, 1);
    return name;
}

struct EncryptionList {
    bool readable = false;
    // True until an item speaks against it, so it means something only when `readable` is true.
    bool fontsOnly = true;
    std::map<std::string, std::string> algorithms;  // entry name -> algorithm
};

EncryptionList ReadEncryptionList(zipfile::ZipReader& zip)
{
    EncryptionList list;
    vpxml::DomDocument doc;
    if (!Parse(ReadEntry(zip, kEncryptionList), &doc)) return list;
    list.readable = true;
    // The wildcard takes all child elements, so that a kind of item not known here counts as
    // protection instead of being overlooked.
    for (const vpxml::DomNode& data : doc.selectNodes("/c:encryption/*")) {
        const std::string algorithm =
            data.selectSingleNode("e:EncryptionMethod/@Algorithm").nodeValue();
        const std::string uri = data.selectSingleNode("e:CipherData/e:CipherReference/@URI").nodeValue();
        // Encrypted keys are listed beside the data they unlock: only real protection has them.
        const bool font = data.baseName() == "EncryptedData" && (algorithm == kIdpfFonts || algorithm == kAdobeFonts);
        if (!font || uri.empty()) {
            // The loop goes on after this, so `algorithms` still receives the remaining fonts.
            list.fontsOnly = false;
            continue;
        }
        // Stored under the decoded name because CopyEntries looks fonts up by their names in the
        // archive. If an entry is listed twice, the last algorithm holds.
        list.algorithms[EntryName(uri)] = algorithm;
    }
    return list;
}

// The identifier the keys are made from: the package's unique identifier.
struct Identifiers {
    std::string unique;
    // All identifiers in document order; KeysOf falls back on them when the unique one is no UUID.
    std::vector<std::string> all;
};

// Goes from the container file to the package document and from there to its identifiers. If a
// step fails, the result is empty, not an error.
Identifiers ReadIdentifiers(zipfile::ZipReader& zip)
{
    Identifiers ids;
    vpxml::DomDocument container;
    if (!Parse(ReadEntry(zip, "META-INF/container.xml"), &container)) return ids;
    const std::string opf = container.selectSingleNode("//c:rootfile/@full-path").nodeValue();
    vpxml::DomDocument package;
    if (opf.empty() || !Parse(ReadEntry(zip, EntryName(opf)), &package)) return ids;
    const std::string uniqueId = package.selectSingleNode("/o:package/@unique-identifier").nodeValue();
    for (const vpxml::DomNode& id : package.selectNodes("/o:package/o:metadata//dc:identifier")) {
        ids.all.push_back(id.text());
        // `unique` stays empty when the package names no identifier or names one that is not in
        // the list.
        if (!uniqueId.empty() && id.getAttribute("id") == uniqueId) ids.unique = id.text();
    }
    return ids;
}

std::string IdpfKey(const std::string& identifier)
{
    std::string text = identifier;
    // White space is no part of the key, so an identifier broken over lines in the XML gives the
    // same 20-byte hash as one written without breaks.
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }),
               text.end());
    return QCryptographicHash::hash(QByteArray::fromStdString(text), QCryptographicHash::Sha1).toStdString();
}

// The sixteen bytes of a UUID identifier ("urn:uuid:..."), or empty.
std::string AdobeKey(const std::string& identifier)
{
    std::string hex;
    std::string text = identifier;
    // Cutting after the last colon removes "urn:uuid:" as well as a plain "uuid:"; an identifier
    // without a colon is used whole.
    const size_t colon = text.rfind(':');
    if (colon != std::string::npos) text.erase(0, colon + 1);
    for (char c : text)
        if (std::isxdigit(static_cast<unsigned char>(c))) hex += c;
        else if (c != '-' && !std::isspace(static_cast<unsigned char>(c))) return {};
    // A UUID has 36 characters; without its four hyphens 32 hex digits remain, which make 16
    // bytes. A 13-digit book number fails here.
    if (hex.size() != 32) return {};
    return QByteArray::fromHex(QByteArray::fromStdString(hex)).toStdString();
}

struct Keys {
    std::string idpf, adobe;
};

Keys KeysOf(const Identifiers& ids)
{
    Keys keys;
    keys.idpf = IdpfKey(ids.unique);
    keys.adobe = AdobeKey(ids.unique);
    // The unique identifier comes first; the others are tried in order only while there is no key,
    // so the first UUID among them wins.
    for (const std::string& id : ids.all)
        if (keys.adobe.empty()) keys.adobe = AdobeKey(id);
    return keys;
}

// Mixes the start of a font with the key again, which undoes the obfuscation. `offset` is where
// `data` starts in the font.
void Unmix(char* data, size_t size, size_t offset, const std::string& algorithm, const Keys& keys)
{
    // ReadEncryptionList stores just the two font algorithms, so whatever is not the first is the
    // second.
    const bool idpf = algorithm == kIdpfFonts;
    const std::string& key = idpf ? keys.idpf : keys.adobe;
    const size_t length = idpf ? kIdpfLength : kAdobeLength;
    // The remainder below needs a key that is not empty; without one the bytes pass unchanged.
    if (key.empty()) return;
    // The position in the font, not in the piece, selects the key byte. With a 20-byte key, a
    // piece starting at 1030 begins with key byte 10 and has its first 10 bytes changed, up to
    // 1040.
    for (size_t i = 0; i < size && offset + i < length; ++i) data[i] ^= key[(offset + i) % key.size()];
}

// Copies an entry of `in`, making a listed font plain.
bool CopyEntry(zipfile::ZipReader& in, zipfile::ZipStreamWriter& out, const zipfile::ZipEntryInfo& entry,
               const std::string* fontAlgorithm, const Keys& keys, uint64_t* copied)
{
    // Readers expect the type uncompressed.
    if (!out.Begin(entry.name, {.stored = entry.name == "mimetype", .large = entry.size >= 0xFFFFFFFFu})) return false;
    // A font can arrive in several pieces; this carries the position from one to the next.
    size_t offset = 0;
    // The pieces arrive as constant data, so a font is changed in this copy.
    std::string plain;
    const bool ok = in.Stream(entry, [&](const char* data, size_t size) {
        if (fontAlgorithm) {
            plain.assign(data, size);
            Unmix(plain.data(), size, offset, *fontAlgorithm, keys);
            data = plain.data();
        }
        offset += size;
        *copied += size;
        return *copied <= kMaxBookBytes && out.Write(data, size);
    });
    // End stands first so that the entry is closed even when its copying failed.
    return out.End() && ok;
}

// The type entry first, then the others in their order, without the encryption list.
bool CopyEntries(zipfile::ZipReader& in, zipfile::ZipStreamWriter& out, const std::map<std::string, std::string>& fonts,
                 const Keys& keys)
{
    std::vector<zipfile::ZipEntryInfo> entries;
    if (!in.List(&entries)) return false;
    // One count for the whole book: the size limit applies to all entries together, not to each.
    uint64_t copied = 0;
    // The first pass takes nothing but "mimetype", the second everything else.
    for (const bool typeEntry : {true, false}) {
        for (const zipfile::ZipEntryInfo& entry : entries) {
            // The encryption list must not reach the copy: a reader would take the plain fonts for
            // mixed ones and spoil them. Folder entries are dropped as well.
            if ((entry.name == "mimetype") != typeEntry || entry.name == kEncryptionList || entry.name.empty() ||
                entry.folder)
                continue;
            const auto font = fonts.find(entry.name);
            if (!CopyEntry(in, out, entry, font == fonts.end() ? nullptr : &font->second, keys, &copied)) return false;
        }
    }
    return true;
}

}  // namespace

// Whatever cannot be judged, such as a damaged archive or an unreadable list, counts as Protected.
// `error` is written only with that answer.
EpubProtection InspectEpub(const std::string& path, std::string* error)
{
    zipfile::ZipReader zip(path);
    if (!zip.IsOpen()) {
        *error = Reason("damaged ePub book");
        return EpubProtection::Protected;
    }
    if (zip.Contains(kRightsFile)) {
        *error = Reason("the book is protected by DRM");
        return EpubProtection::Protected;
    }
    if (!zip.Contains(kEncryptionList)) return EpubProtection::None;
    const EncryptionList list = ReadEncryptionList(zip);
    if (!list.readable) {
        *error = Reason("the book's encryption list cannot be read");
        return EpubProtection::Protected;
    }
    if (!list.fontsOnly) {
        *error = Reason("the book is protected by DRM");
        return EpubProtection::Protected;
    }
    return EpubProtection::FontsOnly;
}

bool WriteEpubWithPlainFonts(const std::string& path, const std::string& target, std::string* error)
{
    zipfile::ZipReader in(path);
    if (!in.IsOpen()) {
        *error = Reason("damaged ePub book");
        return false;
    }
    // A missing or unreadable list names no fonts, and the entries are then copied as they are.
    const EncryptionList list = ReadEncryptionList(in);
    const Keys keys = KeysOf(ReadIdentifiers(in));
    zipfile::ZipStreamWriter out(target);
    if (!out.IsOpen()) {
        *error = Reason("cannot write %1", {target});
        return false;
    }
    bool ok = CopyEntries(in, out, list.algorithms, keys);
    // Close runs even after a failed copy, and its own failure also makes the result false. This
    // function does not delete the target, so after false a partial file may remain there.
    if (!out.Close()) ok = false;
    if (!ok) *error = Reason("the ePub book cannot be copied: it is damaged or the temporary folder is full");
    return ok;
}

}  // namespace engine
