/*
 * Turns an unpacked document folder into FO text and, on request, into a file. LoadPackage locates
 * the main part, has the package text built, parses it and prunes its relationships;
 * TransformFolder then applies the stylesheet to that tree. SaveToFile and GetFOXml both run
 * through TransformFolder and differ only in what becomes of the text. The stylesheet is loaded in
 * the constructor and reused, while the package is replaced by each successful load. Failures
 * travel as an HRESULT with a message.
 */
#include "modules/fo/FoExporter.h"

#include "modules/fo/FoPaths.h"
#include "modules/fo/PackageBuilder.h"
#include "platform/files/ReplacingFile.h"
#include "platform/xml/XslTransform.h"

#include <libxml/tree.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace flowsheet {
namespace {

constexpr HRESULT kPathNotFound = MakeHResult(0x80070003u);

HRESULT FromErrno(int error) {
    switch (error) {
    case EACCES:
    case EPERM:
    case EROFS: return E_ACCESSDENIED;
    case ENOENT:
    case ENOTDIR: return kPathNotFound;
    case ENOMEM: return E_OUTOFMEMORY;
    // Errors without a case of their own, such as ENOSPC on a full disk, end up here.
    default: return E_FAIL;
    }
}

// Whether an attribute value holds the number "NaN" (as "NaN", "-NaN" or "NaNpt"): what XPath
// arithmetic gives for a length that is missing or not a number.
bool HoldsNotANumber(const xmlChar* value) {
    const char* text = reinterpret_cast<const char*>(value);
    for (const char* at = text ? std::strstr(text, "NaN") : nullptr; at; at = std::strstr(at + 1, "NaN")) {
        // At the start of the text a space stands in for the preceding character, so "NaN" itself
        // counts. In "-NaN" the hit at index 1 follows '-', which counts too; in "xNaN" it follows
        // 'x', so the search moves on one character.
        const char before = at == text ? ' ' : at[-1];
        if (before == ' ' || before == '-' || before == ',' || before == '(') return true;
    }
    return false;
}

// A conversion that met no number writes no attribute: the renderer keeps its default
// rather than reading "NaN".
void DropNotANumberAttributes(xmlDoc* result) {
    // An explicit stack replaces recursion, so deep nesting cannot exhaust the call stack. Each
    // entry is the first node of a sibling list, and the inner loop walks the rest; a null root
    // simply ends it.
    std::vector<xmlNode*> pending{xmlDocGetRootElement(result)};
    while (!pending.empty()) {
        xmlNode* node = pending.back();
        pending.pop_back();
        for (; node; node = node->next) {
            if (node->type != XML_ELEMENT_NODE) continue;
            for (xmlAttr* attr = node->properties; attr;) {
                // xmlRemoveProp frees the attribute, so its successor has to be read first.
                xmlAttr* next = attr->next;
                xmlChar* value = xmlNodeGetContent(reinterpret_cast<xmlNode*>(attr));
                if (HoldsNotANumber(value)) xmlRemoveProp(attr);
                xmlFree(value);
                attr = next;
            }
            if (node->children) pending.push_back(node->children);
        }
    }
}

std::string WithCrLf(const std::string& text) {
    std::string out;
    // Leaves room for one added character per 16 bytes; text with shorter lines just makes the
    // string grow.
    out.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

}  // namespace

// Owns the libxml2 tree through a raw pointer, so it must be released only through DropPackage,
// which also clears the pointer and can be called repeatedly.
struct FoExporter::Private {
    vpxml::XslTransform stylesheet;
    xmlDoc* package = nullptr;
    std::string packageText;
    ~Private() { DropPackage(); }
    void DropPackage() {
        if (package) xmlFreeDoc(package);
        package = nullptr;
    }
};

FoExporter::FoExporter() : FoExporter(CarriedStylesheet()) {}

FoExporter::FoExporter(std::string_view stylesheetText) : d(std::make_unique<Private>()) {
    LoadStylesheet(stylesheetText);
}

// Defined here because unique_ptr can delete Private only where that type is complete.
FoExporter::~FoExporter() = default;

void FoExporter::LoadStylesheet(std::string_view text) { d->stylesheet.Load(text); }

bool FoExporter::HasStylesheet() const { return d->stylesheet.IsLoaded(); }

const std::string& FoExporter::PackageText() const { return d->packageText; }

// Every check works on local values, and the members change only after the last one has passed. A
// failed call therefore leaves the previous package and its text in place.
HRESULT FoExporter::LoadPackage(const std::string& sourceFolder, const std::string& outputName, std::string* error) {
    std::error_code ec;
    if (sourceFolder.empty() || !std::filesystem::is_directory(sourceFolder, ec)) {
        if (error) *error = "source folder not found: " + sourceFolder;
        return kPathNotFound;
    }
    // The main document is the part the package relationships name. Without it there is
    // nothing to export, and an empty one is no document either.
    const std::string mainName = FindMainPart(sourceFolder);
    // "word/" and ".xml" take 9 characters, so a longer name has at least one character between
    // them. This also keeps the length passed to substr below from wrapping around.
    const bool xmlName = mainName.size() > 9 && mainName.compare(mainName.size() - 4, 4, ".xml") == 0;
    if (mainName.rfind("word/", 0) != 0 || mainName.find('/', 5) != std::string::npos || !xmlName) {
        if (error) *error = "the main document " + mainName + " is no .xml part of the word folder";
        return E_FAIL;
    }
    auto mainPart = PartFilePath(sourceFolder, mainName);
    if (!mainPart || !std::filesystem::is_regular_file(*mainPart, ec)) {
        if (error) *error = mainName + " is missing";
        return E_FAIL;
    }
    // On an error file_size returns the largest value rather than 0, so only a file known to be
    // empty is turned away here.
    if (std::filesystem::file_size(*mainPart, ec) == 0) {
        if (error) *error = mainName + " is empty";
        return E_FAIL;
    }
    // Cuts off "word/" and ".xml": "word/document.xml" has 17 characters, and 8 of them from index
    // 5 give "document".
    const auto related = CollectRelatedParts(sourceFolder, mainName.substr(5, mainName.size() - 5 - 4));
    flowsheet::PackageText built = BuildPackageXml(sourceFolder, outputName, related, mainName);
    // The first builder copies parts node by node and gives up when one cannot be copied. The
    // second joins the raw bytes, leaving it to the parse below to judge the result.
    if (FAILED(built.hr)) built = BuildPackageTextFallback(sourceFolder, outputName, related, mainName);
    if (FAILED(built.hr)) {
        if (error) *error = built.error;
        return built.hr;
    }
    std::string parseError;
    xmlDoc* doc = vpxml::ParseXmlText(built.text, &parseError);
    if (!doc) {
        if (error) *error = parseError;
        return E_FAIL;
    }
    if (!HasMainDocument(doc)) {
        xmlFreeDoc(doc);
        if (error) *error = mainName + " holds no document";
        return E_FAIL;
    }
    // Works on the tree alone, before the stylesheet gets it; built.text keeps the relationships
    // as they were.
    DropTargetsOutsideFolder(doc, sourceFolder);
    d->DropPackage();
    d->package = doc;
    d->packageText = std::move(built.text);
    return S_OK;
}

FoResult FoExporter::TransformFolder(const std::string& sourceFolder, const std::string& destinationFile) {
    FoResult result;
    try {
        if (!HasStylesheet()) {
            result.error = "the stylesheet did not load";
            return result;
        }
        // The folder part is cut off, so "out/a.fo" passes "a.fo". GetFOXml passes an empty name,
        // for which the builders write no output name element.
        result.hr = LoadPackage(sourceFolder, LastPathElement(destinationFile), &result.error);
        if (FAILED(result.hr)) return result;
        // hr already holds the success of LoadPackage, so only a failure has to set it, and
        // partial text is thrown away.
        if (!d->stylesheet.Apply(d->package, result.text, &result.error, DropNotANumberAttributes)) {
            result.hr = E_FAIL;
            result.text.clear();
        }
    } catch (const std::bad_alloc&) {
        result = FoResult{E_OUTOFMEMORY, {}, "out of memory"};
    } catch (const std::exception& e) {
        result = FoResult{E_FAIL, {}, e.what()};
    }
    return result;
}

FoResult FoExporter::SaveToFile(const std::string& destinationFile, const std::string& sourceFolder) {
    // The destination is not touched until the transformation has succeeded.
    FoResult result = TransformFolder(sourceFolder, destinationFile);
    if (FAILED(result.hr)) return result;
    try {
        result.hr = WriteFileReplacing(destinationFile, WithCrLf(result.text));
    } catch (const std::bad_alloc&) {
        result.hr = E_OUTOFMEMORY;
    }
    if (FAILED(result.hr)) result.error = "cannot write " + destinationFile;
    return result;
}

FoResult FoExporter::GetFOXml(const std::string& sourceFolder) { return TransformFolder(sourceFolder, std::string()); }

namespace {

// write may take fewer bytes than asked, so the loop continues from what was accepted. An
// interruption before any byte was written is simply retried.
HRESULT WriteAll(int fd, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return FromErrno(errno);
        }
        done += static_cast<size_t>(n);
    }
    return S_OK;
}

}  // namespace

HRESULT WriteFileReplacing(const std::string& path, std::string_view bytes) {
    if (path.empty() || path.back() == '/') return E_INVALIDARG;
    struct stat st {};
    // lstat looks at the link itself, which is how a link is told from a plain file. When nothing
    // is there, the call fails and control falls through to the replacing write at the end.
    if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        // Only a file is written: a folder, device, pipe or socket is refused, before anything
        // is opened for a pipe or device (opening a pipe for writing waits for a reader).
        if (!S_ISLNK(st.st_mode)) return E_ACCESSDENIED;
        // A link to a file is written through, as the caller named it. It is opened without
        // waiting and checked again once open, for the link may change in between.
        const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        // A non-blocking open for writing gives ENXIO for a pipe without a reader, so a link to
        // one gets the same answer as a pipe named directly.
        if (fd < 0) return errno == ENXIO ? E_ACCESSDENIED : FromErrno(errno);
        HRESULT hr = ::fstat(fd, &st) != 0 ? FromErrno(errno) : S_ISREG(st.st_mode) ? S_OK : E_ACCESSDENIED;
        // Truncation waits until the open descriptor is known to be a regular file; O_TRUNC in the
        // open call would act before that check.
        if (SUCCEEDED(hr) && ::ftruncate(fd, 0) != 0) hr = FromErrno(errno);
        if (SUCCEEDED(hr)) hr = WriteAll(fd, bytes);
        // close can report a write error that came late. An earlier error takes precedence.
        if (::close(fd) != 0 && SUCCEEDED(hr)) hr = FromErrno(errno);
        return hr;
    }
    // The FO file is an ordinary file of the user's.
    return files::WriteFileReplacing(path, bytes, files::ModeUnderUmask()) ? S_OK : FromErrno(errno);
}

}  // namespace flowsheet
