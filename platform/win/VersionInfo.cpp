/*
 * Reads a block of version texts from an ELF section and serves it in the layout of the Win32
 * version calls. A caller asks for the size, has a buffer of at least that size filled, then looks
 * up texts in it. The first two steps each open and parse the file anew through readSection; the
 * lookups work on the filled buffer alone and return pointers into it. The fill and the lookup
 * walk the same key and value pairs with forEachPair.
 */
#include "platform/win/VersionInfo.h"

#include "platform/win/LastError.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <elf.h>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <optional>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {
constexpr std::string_view kSectionName = ".vp_version";
// The block in the section starts with this tag, then "key\0value\0" pairs, then "\0".
constexpr std::string_view kSectionTag{"VPVERSION1\0", 11};
constexpr char kBlockTag[4] = {'V', 'P', 'V', 'I'};
constexpr size_t kHeaderSize = 12;  // tag, WORD language, WORD code page, DWORD table size
// Bounds the allocation, since the section size comes from the file: 65536 bytes are still read, a
// larger section counts as no version information.
constexpr uint64_t kMaxSection = 64 * 1024;

// Reads exactly size bytes or fails. pread may deliver fewer bytes than asked, so the loop moves
// pointer, offset and remaining size on until nothing is left; a size of 0 succeeds without a
// read.
bool readAt(int fd, uint64_t offset, void* target, size_t size) {
    char* p = static_cast<char*>(target);
    while (size > 0) {
        // off_t is signed, so a larger offset taken from a damaged header would turn negative in
        // the cast.
        if (offset > static_cast<uint64_t>(INT64_MAX))
            return false;
        const ssize_t n = ::pread(fd, p, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR)
            continue;
        // Zero means the file ended before the wanted bytes, which is a failure here just like an
        // error.
        if (n <= 0)
            return false;
        p += n;
        offset += static_cast<uint64_t>(n);
        size -= static_cast<size_t>(n);
    }
    return true;
}

// The descriptor of a file read for its version block, closed on every way out.
struct ReadOnlyFile {
    explicit ReadOnlyFile(const char* fileName) : fd(::open(fileName, O_RDONLY | O_CLOEXEC)) {}
    ~ReadOnlyFile() {
        if (fd >= 0)
            ::close(fd);
    }
    // A copy would close the same descriptor a second time.
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
    const int fd;
};

// The bytes of our section in an ELF file of this machine's class, or nothing.
std::optional<std::string> readSection(const char* fileName) {
    const ReadOnlyFile file(fileName);
    const int in = file.fd;
    if (in < 0)
        return std::nullopt;
    Elf64_Ehdr header{};
    // The structures are read straight into memory, so class, byte order and entry size must match
    // Elf64_Shdr; an e_shoff of 0 means there is no section table.
    if (!readAt(in, 0, &header, sizeof header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != ELFDATA2LSB ||
        header.e_shentsize != sizeof(Elf64_Shdr) || header.e_shoff == 0)
        return std::nullopt;
    auto sectionAt = [&](uint64_t index, Elf64_Shdr& section) {
        return readAt(in, header.e_shoff + index * sizeof(Elf64_Shdr), &section, sizeof section);
    };
    Elf64_Shdr first{};
    if (!sectionAt(0, first))
        return std::nullopt;
    // ELF moves numbers too large for the header into section entry 0: e_shnum is then 0 with the
    // count in sh_size, and e_shstrndx is SHN_XINDEX with the index in sh_link.
    const uint64_t count = header.e_shnum ? header.e_shnum : first.sh_size;
    const uint64_t namesIndex = header.e_shstrndx == SHN_XINDEX ? first.sh_link : header.e_shstrndx;
    Elf64_Shdr names{};
    if (count > 65536 || namesIndex >= count || !sectionAt(namesIndex, names) || names.sh_size > (1u << 24))
        return std::nullopt;
    std::string nameTable(names.sh_size, '\0');
    if (!readAt(in, names.sh_offset, nameTable.data(), nameTable.size()))
        return std::nullopt;
    // Entry 0 is reserved, so the search starts at 1. The first section with the name decides; if
    // it proves unusable, no later one is tried.
    for (uint64_t i = 1; i < count; ++i) {
        Elf64_Shdr section{};
        if (!sectionAt(i, section) || section.sh_name >= nameTable.size())
            return std::nullopt;
        // The string keeps a zero after its last byte, so a name that lacks its own terminator
        // still ends there.
        if (std::string_view(nameTable.c_str() + section.sh_name) != kSectionName)
            continue;
        if (section.sh_type == SHT_NOBITS || section.sh_size > kMaxSection)
            return std::nullopt;
        std::string bytes(section.sh_size, '\0');
        if (!readAt(in, section.sh_offset, bytes.data(), bytes.size()) || !bytes.starts_with(kSectionTag))
            return std::nullopt;
        return bytes.substr(kSectionTag.size());
    }
    return std::nullopt;
}

// Walks the "key\0value\0" pairs of a table; stops at an empty key or the end.
template <typename Visit>
void forEachPair(const char* table, size_t size, Visit visit) {
    size_t pos = 0;
    // Example: the six bytes "a\0" "12\0" "\0" give key "a" at 0 and value "12" at 2; pos becomes
    // 5, where the empty key ends the walk. A visitor that returns false ends it earlier.
    while (pos < size && table[pos] != '\0') {
        const char* key = table + pos;
        const size_t keyLength = strnlen(key, size - pos);
        pos += keyLength + 1;
        if (pos >= size)
            return;
        const char* value = table + pos;
        const size_t valueLength = strnlen(value, size - pos);
        if (pos + valueLength >= size)
            return;  // unterminated value
        pos += valueLength + 1;
        if (!visit(std::string_view(key, keyLength), value, valueLength))
            return;
    }
}

bool equalNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Takes exactly eight hex digits and writes the outputs only on success: "040904B0" gives language
// 0x0409 and code page 0x04B0.
bool parseTranslation(std::string_view text, uint16_t& language, uint16_t& codePage) {
    if (text.size() != 8)
        return false;
    uint32_t value = 0;
    for (char c : text) {
        const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                          : (c >= 'a' && c <= 'f')                   ? c - 'a' + 10
                          : (c >= 'A' && c <= 'F')                   ? c - 'A' + 10
                                                                     : -1;
        if (digit < 0)
            return false;
        value = value * 16 + static_cast<uint32_t>(digit);
    }
    language = static_cast<uint16_t>(value >> 16);
    codePage = static_cast<uint16_t>(value & 0xFFFF);
    return true;
}

struct LanguageName {
    DWORD id;
    const char* name;
};

// Looked up by the whole identifier; there is no fallback to another region of the same language.
constexpr LanguageName kLanguages[] = {
    {0x0000, "Language Neutral"},      {0x0407, "German (Germany)"},     {0x0409, "English (United States)"},
    {0x0809, "English (United Kingdom)"}, {0x040C, "French (France)"},    {0x0410, "Italian (Italy)"},
    {0x0C0A, "Spanish (Spain)"},       {0x0416, "Portuguese (Brazil)"},  {0x0816, "Portuguese (Portugal)"},
    {0x0419, "Russian (Russia)"},      {0x0422, "Ukrainian (Ukraine)"},  {0x0415, "Polish (Poland)"},
    {0x0413, "Dutch (Netherlands)"},   {0x0411, "Japanese (Japan)"},     {0x0412, "Korean (Korea)"},
    {0x0804, "Chinese (Simplified, PRC)"}, {0x0404, "Chinese (Traditional, Taiwan)"},
    {0x041F, "Turkish (Turkey)"},      {0x0405, "Czech (Czech Republic)"},
};
}  // namespace

DWORD GetFileVersionInfoSizeA(const char* fileName, DWORD* handle) {
    if (handle)
        *handle = 0;
    if (!fileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const auto table = readSection(fileName);
    if (!table) {
        // An existing file without a usable block is told apart from a path that cannot be
        // reached.
        SetLastError(::access(fileName, F_OK) == 0 ? ERROR_NOT_SUPPORTED : ERROR_FILE_NOT_FOUND);
        return 0;
    }
    // The tag is already cut off the table: a section of 111 bytes leaves 100 after the 11-byte
    // tag, and the result is 112.
    return static_cast<DWORD>(kHeaderSize + table->size());
}

BOOL GetFileVersionInfoA(const char* fileName, DWORD, DWORD length, void* data) {
    if (!fileName || !data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const auto table = readSection(fileName);
    if (!table) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    // Checked before anything is written, so a short buffer stays untouched.
    if (length < kHeaderSize + table->size()) {
        SetLastError(ERROR_MORE_DATA);
        return FALSE;
    }
    uint16_t language = 0, codePage = 0;
    forEachPair(table->data(), table->size(), [&](std::string_view key, const char* value, size_t size) {
        // The walk goes on to the end, so the last well-formed entry wins. Without one both
        // numbers stay 0, and lookups must then ask for 00000000.
        if (key == "Translation")
            parseTranslation(std::string_view(value, size), language, codePage);
        return true;
    });
    auto* bytes = static_cast<unsigned char*>(data);
    const auto tableSize = static_cast<DWORD>(table->size());
    // The fields go in with memcpy because the caller's buffer may have any alignment;
    // VerQueryValueA reads them back at the same offsets 4, 6, 8 and 12.
    std::memcpy(bytes, kBlockTag, 4);
    std::memcpy(bytes + 4, &language, 2);
    std::memcpy(bytes + 6, &codePage, 2);
    std::memcpy(bytes + 8, &tableSize, 4);
    std::memcpy(bytes + kHeaderSize, table->data(), table->size());
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL VerQueryValueA(const void* block, const char* subBlock, void** buffer, UINT* length) {
    if (!block || !subBlock || !buffer || std::memcmp(block, kBlockTag, 4) != 0)
        return FALSE;
    auto* bytes = static_cast<const unsigned char*>(block);
    DWORD tableSize = 0;
    std::memcpy(&tableSize, bytes + 8, 4);
    const char* table = reinterpret_cast<const char*>(bytes + kHeaderSize);

    const std::string_view path(subBlock);
    if (equalNoCase(path, "\\VarFileInfo\\Translation")) {
        *buffer = const_cast<unsigned char*>(bytes + 4);
        if (length)
            *length = 4;
        return TRUE;
    }
    constexpr std::string_view prefix = "\\StringFileInfo\\";
    // The prefix has 16 characters, followed by eight digits, a backslash at index 24 and a key of
    // at least one character from index 25, so the shortest valid path has 26.
    if (path.size() <= prefix.size() + 9 || !equalNoCase(path.substr(0, prefix.size()), prefix) ||
        path[prefix.size() + 8] != '\\')
        return FALSE;
    uint16_t language = 0, codePage = 0, ownLanguage = 0, ownCodePage = 0;
    if (!parseTranslation(path.substr(prefix.size(), 8), language, codePage))
        return FALSE;
    std::memcpy(&ownLanguage, bytes + 4, 2);
    std::memcpy(&ownCodePage, bytes + 6, 2);
    // The block holds one translation, so a request for another one finds nothing.
    if (language != ownLanguage || codePage != ownCodePage)
        return FALSE;
    const std::string_view wanted = path.substr(prefix.size() + 9);
    BOOL found = FALSE;
    forEachPair(table, tableSize, [&](std::string_view key, const char* value, size_t size) {
        // The translation entry shares the table but is no text, so it is passed over. Of keys
        // that differ only in case the first one wins; the length counts the terminator, 4 for
        // "1.2".
        if (key == "Translation" || !equalNoCase(key, wanted))
            return true;
        *buffer = const_cast<char*>(value);
        if (length)
            *length = static_cast<UINT>(size + 1);
        found = TRUE;
        return false;
    });
    return found;
}

DWORD VerLanguageNameA(DWORD language, char* buffer, DWORD size) {
    for (const auto& entry : kLanguages) {
        if (entry.id != language)
            continue;
        // Without a buffer the result is the full length, not counting the terminator, so a caller
        // must add one when allocating.
        if (!buffer || size == 0)
            return static_cast<DWORD>(std::strlen(entry.name));
        // One place is kept for the terminator: 0x0409 with size 8 yields "English" and returns 7.
        const size_t count = std::min<size_t>(std::strlen(entry.name), size - 1);
        std::memcpy(buffer, entry.name, count);
        buffer[count] = '\0';
        return static_cast<DWORD>(count);
    }
    if (buffer && size)
        buffer[0] = '\0';
    return 0;
}

namespace win {
std::string ProgramPath() {
    std::string path(4096, '\0');
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
    if (length <= 0)
        return {};
    // readlink adds no terminator and reports the length, so the string is cut to it.
    path.resize(static_cast<size_t>(length));
    return path;
}
}  // namespace win
