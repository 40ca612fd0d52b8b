/*
 * Wraps the Windows registry functions in an object that holds one root and at most one open key.
 * OpenKey, KeyExists and DeleteKey resolve names through baseFor, value methods work on the open
 * key alone, and typed reads and writes pass through readRaw and writeRaw. Failed writes throw
 * ERegistryException, as do failed reads, except that a missing string reads as empty; opening,
 * testing and deleting report failure as false. The open key is owned here and closed when it is
 * replaced, the root changes or the object ends.
 */
#include "platform/vcl/Registry.h"

#include <cstring>
#include <vector>

namespace {
[[noreturn]] void raise(const char* what, const std::string& name) {
    throw ERegistryException(std::string(what) + " '" + name + "'");
}

bool isStringType(DWORD type) {
    return type == REG_SZ || type == REG_EXPAND_SZ;
}

// Enumerates names (of values or of subkeys) with a growing buffer.
template <typename Enumerate>
void listNames(TStrings& list, Enumerate enumerate) {
    list.Clear();
    std::vector<char> name(256);
    for (DWORD index = 0;; ++index) {
        // Goes in as the buffer's room and comes back as the name's length without the terminator,
        // so it must be set again on each round.
        DWORD size = static_cast<DWORD>(name.size());
        const LONG result = enumerate(index, name.data(), &size);
        if (result == ERROR_MORE_DATA) {
            name.resize(name.size() * 4);
            // The same entry is asked for again with a buffer four times as large, 256 growing to
            // 1024. At index 0 the unsigned value wraps, and the loop's increment brings it back
            // to 0.
            --index;
            continue;
        }
        if (result != ERROR_SUCCESS)
            return;
        list.Add(std::string(name.data(), size));
    }
}
}  // namespace

TRegistry::TRegistry() : TRegistry(KEY_ALL_ACCESS) {}

TRegistry::TRegistry(REGSAM access) : m_root(HKEY_CURRENT_USER), m_access(access) {}

TRegistry::~TRegistry() {
    CloseKey();
}

HKEY TRegistry::RootKey() const {
    return m_root;
}

void TRegistry::SetRootKey(HKEY root) {
    if (root == m_root)
        return;
    CloseKey();
    m_root = root;
}

REGSAM TRegistry::Access() const {
    return m_access;
}

// Takes effect at the next OpenKey; a key already open keeps the rights it was opened with.
void TRegistry::SetAccess(REGSAM access) {
    m_access = access;
}

HKEY TRegistry::CurrentKey() const {
    return m_currentKey;
}

std::string TRegistry::CurrentPath() const {
    return m_currentPath;
}

// A leading backslash means from the root; otherwise the open key is the base, if there is one.
// With Software open, App is looked up below it, while \App is looked up below the root.
HKEY TRegistry::baseFor(const std::string& key, std::string& relative) const {
    const bool absolute = !key.empty() && key.front() == '\\';
    relative = absolute ? key.substr(1) : key;
    return (absolute || !m_currentKey) ? m_root : m_currentKey;
}

bool TRegistry::OpenKey(const std::string& key, bool canCreate) {
    std::string relative;
    const HKEY base = baseFor(key, relative);
    HKEY opened = nullptr;
    LONG result = canCreate ? RegCreateKeyExA(base, relative.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, m_access,
                                              nullptr, &opened, nullptr)
                            : RegOpenKeyExA(base, relative.c_str(), 0, m_access, &opened);
    // Where keys may not be created, an existing key still opens with the access asked for,
    // as creating a key that is already there only opens it.
    if (canCreate && result == ERROR_ACCESS_DENIED)
        result = RegOpenKeyExA(base, relative.c_str(), 0, m_access, &opened);
    if (result != ERROR_SUCCESS)
        return false;
    // The new key is opened and its path built before CloseKey, since both may depend on the old
    // key; a failed open therefore leaves the old key in place. Software plus App gives
    // Software\App, and an empty name keeps the current path.
    std::string path = (base == m_currentKey && !m_currentPath.empty()) ? m_currentPath : std::string();
    if (!relative.empty())
        path = path.empty() ? relative : path + "\\" + relative;
    CloseKey();
    m_currentKey = opened;
    m_currentPath = path;
    return true;
}

// KEY_READ stays set afterwards, so later OpenKey calls also open for reading only, until
// SetAccess changes it.
bool TRegistry::OpenKeyReadOnly(const std::string& key) {
    m_access = KEY_READ;
    return OpenKey(key, false);
}

void TRegistry::CloseKey() {
    if (m_currentKey)
        RegCloseKey(m_currentKey);
    m_currentKey = nullptr;
    m_currentPath.clear();
}

bool TRegistry::ValueExists(const std::string& name) const {
    if (!m_currentKey)
        return false;
    DWORD type = 0, size = 0;
    return RegQueryValueExA(m_currentKey, name.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS;
}

bool TRegistry::KeyExists(const std::string& key) const {
    std::string relative;
    const HKEY base = baseFor(key, relative);
    HKEY opened = nullptr;
    if (RegOpenKeyExA(base, relative.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS)
        return false;
    RegCloseKey(opened);
    return true;
}

bool TRegistry::HasSubKeys() const {
    DWORD subKeys = 0;
    return m_currentKey &&
           RegQueryInfoKeyA(m_currentKey, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, nullptr, nullptr,
                            nullptr, nullptr, nullptr) == ERROR_SUCCESS &&
           subKeys > 0;
}

// Asks for type and size first, then fetches the bytes into a buffer of that size. Expecting
// REG_SZ also admits REG_EXPAND_SZ, whose variables stay unexpanded; other types must match
// exactly.
void TRegistry::readRaw(const std::string& name, DWORD expectedType, std::string& data) const {
    DWORD type = 0, size = 0;
    if (!m_currentKey || RegQueryValueExA(m_currentKey, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        raise("Failed to get data for", name);
    const bool typeMatches = expectedType == REG_SZ ? isStringType(type) : type == expectedType;
    if (!typeMatches)
        raise("Invalid data type for", name);
    data.assign(size, '\0');
    if (RegQueryValueExA(m_currentKey, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) !=
        ERROR_SUCCESS)
        raise("Failed to get data for", name);
    data.resize(size);
}

// A missing value reads as empty, unlike the numeric reads, which throw. Text from WriteString
// carries its terminator, so App comes back as 4 bytes and is cut at the first null to 3.
std::string TRegistry::ReadString(const std::string& name) const {
    if (!ValueExists(name))
        return "";
    std::string data;
    readRaw(name, REG_SZ, data);
    const size_t end = data.find('\0');
    return end == std::string::npos ? data : data.substr(0, end);
}

int TRegistry::ReadInteger(const std::string& name) const {
    std::string data;
    readRaw(name, REG_DWORD, data);
    // The type alone does not fix the length of the data, so it is checked before memcpy takes
    // four bytes.
    if (data.size() != sizeof(int32_t))
        raise("Invalid data type for", name);
    int32_t value = 0;
    std::memcpy(&value, data.data(), sizeof value);
    return value;
}

bool TRegistry::ReadBool(const std::string& name) const {
    return ReadInteger(name) != 0;
}

double TRegistry::ReadFloat(const std::string& name) const {
    std::string data;
    readRaw(name, REG_BINARY, data);
    if (data.size() != sizeof(double))
        raise("Invalid data type for", name);
    double value = 0;
    std::memcpy(&value, data.data(), sizeof value);
    return value;
}

void TRegistry::writeRaw(const std::string& name, DWORD type, const void* data, DWORD size) {
    if (!m_currentKey ||
        RegSetValueExA(m_currentKey, name.c_str(), 0, type, static_cast<const BYTE*>(data), size) != ERROR_SUCCESS)
        raise("Failed to set data for", name);
}

void TRegistry::WriteString(const std::string& name, const std::string& value) {
    // The count includes the terminating null, which REG_SZ data is expected to carry.
    writeRaw(name, REG_SZ, value.c_str(), static_cast<DWORD>(value.size() + 1));
}

void TRegistry::WriteInteger(const std::string& name, int value) {
    const int32_t stored = value;
    writeRaw(name, REG_DWORD, &stored, sizeof stored);
}

void TRegistry::WriteBool(const std::string& name, bool value) {
    WriteInteger(name, value ? 1 : 0);
}

void TRegistry::WriteFloat(const std::string& name, double value) {
    writeRaw(name, REG_BINARY, &value, sizeof value);
}

void TRegistry::GetValueNames(TStrings& list) const {
    list.Clear();
    if (!m_currentKey)
        return;
    listNames(list, [this](DWORD index, char* name, DWORD* size) {
        return RegEnumValueA(m_currentKey, index, name, size, nullptr, nullptr, nullptr, nullptr);
    });
}

void TRegistry::GetKeyNames(TStrings& list) const {
    list.Clear();
    if (!m_currentKey)
        return;
    listNames(list, [this](DWORD index, char* name, DWORD* size) {
        return RegEnumKeyExA(m_currentKey, index, name, size, nullptr, nullptr, nullptr, nullptr);
    });
}

bool TRegistry::DeleteValue(const std::string& name) {
    return m_currentKey && RegDeleteValueA(m_currentKey, name.c_str()) == ERROR_SUCCESS;
}

// Removes the key together with its subkeys and values. An empty name and a lone backslash both
// leave an empty relative name and are refused.
bool TRegistry::DeleteKey(const std::string& key) {
    std::string relative;
    const HKEY base = baseFor(key, relative);
    if (relative.empty())
        return false;  // never the open key or the root itself
    return RegDeleteTreeA(base, relative.c_str()) == ERROR_SUCCESS;
}
