#include "engine/EpubFonts.h"

#include "platform/xml/DomDocument.h"
#include "platform/xml/DomNodeList.h"

#include <QCryptographicHash>

#include <unzip.h>
#include <zip.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>
#include <optional>

namespace engine {
namespace {

constexpr const char* kEncryptionList = "META-INF/encryption.xml";
constexpr const char* kRightsFile = "META-INF/rights.xml";
// The font obfuscation of the ePub format, and the older one of the first reading systems.
constexpr const char* kIdpfFonts = "http://www.idpf.org/2008/embedding";
constexpr const char* kAdobeFonts = "http://ns.adobe.com/pdf/enc#RC";
constexpr size_t kIdpfLength = 1040;
constexpr size_t kAdobeLength = 1024;
// Package files read whole (container, package document, encryption list) are no larger.
constexpr uLong kMaxListSize = 16u << 20;
// A copy stops past this many bytes unpacked: a packed bomb does not fill the disk.
constexpr uint64_t kMaxBookBytes = uint64_t{2} << 30;
constexpr const char* kNamespaces =
    "xmlns:c='urn:oasis:names:tc:opendocument:xmlns:container' xmlns:e='http://www.w3.org/2001/04/xmlenc#' "
    "xmlns:o='http://www.idpf.org/2007/opf' xmlns:dc='http://purl.org/dc/elements/1.1/'";

struct UnzipCloser {
    void operator()(void* zip) const { unzClose(zip); }
};
using Unzip = std::unique_ptr<void, UnzipCloser>;

std::optional<std::string> ReadEntry(unzFile zip, const std::string& name)
{
    if (unzLocateFile(zip, name.c_str(), 1 /* case-sensitive */) != UNZ_OK) return std::nullopt;
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
        info.uncompressed_size > kMaxListSize || unzOpenCurrentFile(zip) != UNZ_OK)
        return std::nullopt;
    std::string data(static_cast<size_t>(info.uncompressed_size), '\0');
    const int got = data.empty() ? 0 : unzReadCurrentFile(zip, data.data(), static_cast<unsigned>(data.size()));
    const bool complete = unzCloseCurrentFile(zip) == UNZ_OK && got == static_cast<int>(data.size());
    if (!complete) return std::nullopt;
    return data;
}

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
    bool fontsOnly = true;
    std::map<std::string, std::string> algorithms;  // entry name -> algorithm
};

EncryptionList ReadEncryptionList(unzFile zip)
{
    EncryptionList list;
    vpxml::DomDocument doc;
    if (!Parse(ReadEntry(zip, kEncryptionList), &doc)) return list;
    list.readable = true;
    for (const vpxml::DomNode& data : doc.selectNodes("/c:encryption/*")) {
        const std::string algorithm =
            data.selectSingleNode("e:EncryptionMethod/@Algorithm").nodeValue();
        const std::string uri = data.selectSingleNode("e:CipherData/e:CipherReference/@URI").nodeValue();
        // Encrypted keys are listed beside the data they unlock: only real protection has them.
        const bool font = data.baseName() == "EncryptedData" && (algorithm == kIdpfFonts || algorithm == kAdobeFonts);
        if (!font || uri.empty()) {
            list.fontsOnly = false;
            continue;
        }
        list.algorithms[EntryName(uri)] = algorithm;
    }
    return list;
}

// The identifier the keys are made from: the package's unique identifier.
struct Identifiers {
    std::string unique;
    std::vector<std::string> all;
};

Identifiers ReadIdentifiers(unzFile zip)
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
        if (!uniqueId.empty() && id.getAttribute("id") == uniqueId) ids.unique = id.text();
    }
    return ids;
}

std::string IdpfKey(const std::string& identifier)
{
    std::string text = identifier;
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }),
               text.end());
    return QCryptographicHash::hash(QByteArray::fromStdString(text), QCryptographicHash::Sha1).toStdString();
}

// The sixteen bytes of a UUID identifier ("urn:uuid:..."), or empty.
std::string AdobeKey(const std::string& identifier)
{
    std::string hex;
    std::string text = identifier;
    const size_t colon = text.rfind(':');
    if (colon != std::string::npos) text.erase(0, colon + 1);
    for (char c : text)
        if (std::isxdigit(static_cast<unsigned char>(c))) hex += c;
        else if (c != '-' && !std::isspace(static_cast<unsigned char>(c))) return {};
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
    for (const std::string& id : ids.all)
        if (keys.adobe.empty()) keys.adobe = AdobeKey(id);
    return keys;
}

// Mixes the start of a font with the key again, which undoes the obfuscation. `offset` is where
// `data` starts in the font.
void Unmix(char* data, size_t size, size_t offset, const std::string& algorithm, const Keys& keys)
{
    const bool idpf = algorithm == kIdpfFonts;
    const std::string& key = idpf ? keys.idpf : keys.adobe;
    const size_t length = idpf ? kIdpfLength : kAdobeLength;
    if (key.empty()) return;
    for (size_t i = 0; i < size && offset + i < length; ++i) data[i] ^= key[(offset + i) % key.size()];
}

// Copies the current entry of `in`, making a listed font plain.
bool CopyCurrent(unzFile in, zipFile out, const std::string& name, const unz_file_info64& info,
                 const std::string* fontAlgorithm, const Keys& keys, std::vector<char>& buffer, uint64_t* copied)
{
    const bool stored = name == "mimetype";  // readers expect the type uncompressed
    zip_fileinfo written{};
    if (unzOpenCurrentFile(in) != UNZ_OK) return false;
    bool ok = zipOpenNewFileInZip64(out, name.c_str(), &written, nullptr, 0, nullptr, 0, nullptr, stored ? 0 : Z_DEFLATED,
                                    stored ? 0 : 6, info.uncompressed_size >= 0xFFFFFFFFu) == ZIP_OK;
    size_t offset = 0;
    while (ok) {
        const int got = unzReadCurrentFile(in, buffer.data(), static_cast<unsigned>(buffer.size()));
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        if (fontAlgorithm) Unmix(buffer.data(), static_cast<size_t>(got), offset, *fontAlgorithm, keys);
        offset += static_cast<size_t>(got);
        *copied += static_cast<uint64_t>(got);
        ok = *copied <= kMaxBookBytes && zipWriteInFileInZip(out, buffer.data(), static_cast<unsigned>(got)) == ZIP_OK;
    }
    ok = unzCloseCurrentFile(in) == UNZ_OK && ok;  // also checks the entry's CRC
    return zipCloseFileInZip(out) == ZIP_OK && ok;
}

// The type entry first, then the others in their order, without the encryption list.
bool CopyEntries(unzFile in, zipFile out, const std::map<std::string, std::string>& fonts, const Keys& keys)
{
    std::vector<char> buffer(1 << 16);
    uint64_t copied = 0;
    for (const bool typeEntry : {true, false}) {
        for (int step = unzGoToFirstFile(in); step == UNZ_OK; step = unzGoToNextFile(in)) {
            unz_file_info64 info{};
            char name[1024];
            if (unzGetCurrentFileInfo64(in, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK ||
                info.size_filename >= sizeof name)
                return false;
            const std::string entry = name;
            if ((entry == "mimetype") != typeEntry || entry == kEncryptionList || entry.empty() || entry.back() == '/')
                continue;
            const auto font = fonts.find(entry);
            if (!CopyCurrent(in, out, entry, info, font == fonts.end() ? nullptr : &font->second, keys, buffer,
                             &copied))
                return false;
        }
    }
    return true;
}

}  // namespace

EpubProtection InspectEpub(const std::string& path, std::string* error)
{
    Unzip zip(unzOpen64(path.c_str()));
    if (!zip) {
        *error = "damaged ePub book";
        return EpubProtection::Protected;
    }
    if (unzLocateFile(zip.get(), kRightsFile, 1) == UNZ_OK) {
        *error = "the book is protected by DRM";
        return EpubProtection::Protected;
    }
    if (unzLocateFile(zip.get(), kEncryptionList, 1) != UNZ_OK) return EpubProtection::None;
    const EncryptionList list = ReadEncryptionList(zip.get());
    if (!list.readable) {
        *error = "the book's encryption list cannot be read";
        return EpubProtection::Protected;
    }
    if (!list.fontsOnly) {
        *error = "the book is protected by DRM";
        return EpubProtection::Protected;
    }
    return EpubProtection::FontsOnly;
}

bool WriteEpubWithPlainFonts(const std::string& path, const std::string& target, std::string* error)
{
    Unzip in(unzOpen64(path.c_str()));
    if (!in) {
        *error = "damaged ePub book";
        return false;
    }
    const EncryptionList list = ReadEncryptionList(in.get());
    const Keys keys = KeysOf(ReadIdentifiers(in.get()));
    zipFile out = zipOpen64(target.c_str(), APPEND_STATUS_CREATE);
    if (!out) {
        *error = "cannot write " + target;
        return false;
    }
    bool ok = CopyEntries(in.get(), out, list.algorithms, keys);
    if (zipClose(out, nullptr) != ZIP_OK) ok = false;
    if (!ok) *error = "the ePub book cannot be copied: it is damaged or the temporary folder is full";
    return ok;
}

}  // namespace engine
