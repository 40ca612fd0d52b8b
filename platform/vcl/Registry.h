// The class library's registry object over the registry calls: one root key, at most one open
// key, an access mask used for every open, and typed reads and writes. A boolean is stored as an
// integer 0 or 1, a floating-point value as the 8 bytes of a double (binary data).
#pragma once

#include "platform/vcl/Exception.h"
#include "platform/vcl/StringList.h"
#include "platform/registry/Registry.h"

#include <string>

// Raised for a value of another type than the read expects, a value that cannot be read, or a
// write that fails.
class ERegistryException : public Exception {
public:
    using Exception::Exception;
};

class TRegistry {
public:
    // Root HKEY_CURRENT_USER, access KEY_ALL_ACCESS, no key open.
    TRegistry();
    explicit TRegistry(REGSAM access);
    ~TRegistry();
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    HKEY RootKey() const;
    // Closes the open key.
    void SetRootKey(HKEY root);
    REGSAM Access() const;
    void SetAccess(REGSAM access);
    HKEY CurrentKey() const;
    std::string CurrentPath() const;

    // Opens a key below the open key, or below the root when none is open or the name starts
    // with '\'; with canCreate, missing keys on the way are created. The open key is replaced
    // only on success.
    bool OpenKey(const std::string& key, bool canCreate);
    // Opens with KEY_READ, which becomes the access mask.
    bool OpenKeyReadOnly(const std::string& key);
    void CloseKey();

    bool ValueExists(const std::string& name) const;
    // Whether the key (relative as in OpenKey) exists.
    bool KeyExists(const std::string& key) const;
    bool HasSubKeys() const;

    // A missing string value reads as ""; the other reads raise for a missing value.
    std::string ReadString(const std::string& name) const;
    int ReadInteger(const std::string& name) const;
    bool ReadBool(const std::string& name) const;
    double ReadFloat(const std::string& name) const;

    void WriteString(const std::string& name, const std::string& value);
    void WriteInteger(const std::string& name, int value);
    void WriteBool(const std::string& name, bool value);
    void WriteFloat(const std::string& name, double value);

    // The list is cleared, then filled; it stays empty without an open key.
    void GetValueNames(TStrings& list) const;
    void GetKeyNames(TStrings& list) const;

    bool DeleteValue(const std::string& name);
    // Deletes a key (relative as in OpenKey) with everything below it.
    bool DeleteKey(const std::string& key);

private:
    // The key a relative name starts from, and the name without a leading '\'.
    HKEY baseFor(const std::string& key, std::string& relative) const;
    void readRaw(const std::string& name, DWORD expectedType, std::string& data) const;
    void writeRaw(const std::string& name, DWORD type, const void* data, DWORD size);

    HKEY m_root;
    REGSAM m_access;
    HKEY m_currentKey = nullptr;
    std::string m_currentPath;
};
