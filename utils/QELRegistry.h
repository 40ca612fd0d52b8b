// The one way the program reads and writes its registry settings: an accessor bound to one root
// key and one key path that keeps no key open between calls. Every call opens the key, does one
// thing and closes it again.
//
// Reads of a missing key or value give the caller's default and create nothing (except
// ReadSubKeys, which creates the key). A value of another type than the read expects raises
// ERegistryException. Writes create the key path; where the key cannot be opened for writing
// (a root without rights) they are skipped silently.
#pragma once

#include "platform/vcl/Registry.h"
#include "platform/vcl/StringList.h"

#include <memory>
#include <string>

class QELRegistry {
public:
    // `rootKey` is an HKEY (HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE ...); the path is relative to it.
    QELRegistry(void* rootKey, const std::string& keyPath);
    ~QELRegistry();
    QELRegistry(const QELRegistry&) = delete;
    QELRegistry& operator=(const QELRegistry&) = delete;

    std::string ReadString(const std::string& name, const std::string& defaultValue);
    int ReadInteger(const std::string& name, int defaultValue);
    bool ReadBool(const std::string& name, bool defaultValue);
    double ReadFloat(const std::string& name, double defaultValue);
    bool ValueExists(const std::string& name);
    bool KeyExists(const std::string& subKey);

    // Clears the list, then fills it with the key's value names (nothing without a list).
    void ReadNames(TStrings* list);
    // Replaces the list by the key's subkey names, creating the key when it is missing.
    void ReadSubKeys(TStrings* list);

    void WriteString(const std::string& name, const std::string& value);
    void WriteInteger(const std::string& name, int value);
    void WriteBool(const std::string& name, bool value);
    void WriteFloat(const std::string& name, double value);

    bool DeleteValue(const std::string& name);
    // Deletes a subkey of the bound key with everything below it.
    bool DeleteKey(const std::string& subKey);

private:
    template <typename Result, typename Read>
    Result readProtocol(Result fallback, Read read);

    std::unique_ptr<TRegistry> m_registry;
    std::string m_keyPath;
};
