/*
 * Gives typed access to the values and subkeys of one registry path. The calls of an object share
 * one TRegistry, with its single open key and single access mask, so they must not overlap. Each
 * call first builds a KeyScope, which sets the mask, then opens the path and acts, and the scope's
 * destructor cleans up. Most reads go through readProtocol, which opens with KEY_READ; writes and
 * deletes open with KEY_ALL_ACCESS.
 */
#include "utils/QELRegistry.h"

namespace {
// Closes the key and restores the access mask when a call leaves, also by an exception.
class KeyScope {
public:
    // The mask must be set before OpenKey, because TRegistry applies it at the moment a key is
    // opened.
    KeyScope(TRegistry& registry, REGSAM access) : m_registry(registry), m_saved(registry.Access()) {
        m_registry.SetAccess(access);
    }
    ~KeyScope() {
        m_registry.CloseKey();
        m_registry.SetAccess(m_saved);
    }
    // A copy would close the key and restore the mask a second time.
    KeyScope(const KeyScope&) = delete;
    KeyScope& operator=(const KeyScope&) = delete;

private:
    TRegistry& m_registry;
    REGSAM m_saved;
};
}  // namespace

// Opens nothing yet; only the root is set, and the path is kept for each later call.
QELRegistry::QELRegistry(void* rootKey, const std::string& keyPath)
    : m_registry(std::make_unique<TRegistry>(KEY_ALL_ACCESS)), m_keyPath(keyPath) {
    m_registry->SetRootKey(static_cast<HKEY>(rootKey));
}

QELRegistry::~QELRegistry() = default;

template <typename Result, typename Read>
Result QELRegistry::readProtocol(Result fallback, Read read) {
    // Declared before the open so that it outlives read(): the result is fetched while the key is
    // still open.
    KeyScope scope(*m_registry, KEY_READ);
    if (!m_registry->OpenKey(m_keyPath, false))
        return fallback;
    return read();
}

std::string QELRegistry::ReadString(const std::string& name, const std::string& defaultValue) {
    return readProtocol(defaultValue, [&] {
        return m_registry->ValueExists(name) ? m_registry->ReadString(name) : defaultValue;
    });
}

int QELRegistry::ReadInteger(const std::string& name, int defaultValue) {
    return readProtocol(defaultValue, [&] {
        return m_registry->ValueExists(name) ? m_registry->ReadInteger(name) : defaultValue;
    });
}

bool QELRegistry::ReadBool(const std::string& name, bool defaultValue) {
    return readProtocol(defaultValue, [&] {
        return m_registry->ValueExists(name) ? m_registry->ReadBool(name) : defaultValue;
    });
}

double QELRegistry::ReadFloat(const std::string& name, double defaultValue) {
    return readProtocol(defaultValue, [&] {
        return m_registry->ValueExists(name) ? m_registry->ReadFloat(name) : defaultValue;
    });
}

bool QELRegistry::ValueExists(const std::string& name) {
    return readProtocol(false, [&] { return m_registry->ValueExists(name); });
}

bool QELRegistry::KeyExists(const std::string& subKey) {
    return readProtocol(false, [&] { return m_registry->KeyExists(subKey); });
}

// The list is cleared before the open, so a missing key leaves it empty. The 0 is a dummy, as
// readProtocol has to return a value.
void QELRegistry::ReadNames(TStrings* list) {
    if (!list)
        return;
    list->Clear();
    readProtocol(0, [&] {
        m_registry->GetValueNames(*list);
        return 0;
    });
}

// Does not use readProtocol, which never creates the path.
void QELRegistry::ReadSubKeys(TStrings* list) {
    if (!list)
        return;
    KeyScope scope(*m_registry, KEY_READ);
    m_registry->OpenKey(m_keyPath, true);
    m_registry->GetKeyNames(*list);  // an empty list when the key could not be opened
}

void QELRegistry::WriteString(const std::string& name, const std::string& value) {
    KeyScope scope(*m_registry, KEY_ALL_ACCESS);
    if (m_registry->OpenKey(m_keyPath, true))
        m_registry->WriteString(name, value);
}

void QELRegistry::WriteInteger(const std::string& name, int value) {
    KeyScope scope(*m_registry, KEY_ALL_ACCESS);
    if (m_registry->OpenKey(m_keyPath, true))
        m_registry->WriteInteger(name, value);
}

void QELRegistry::WriteBool(const std::string& name, bool value) {
    KeyScope scope(*m_registry, KEY_ALL_ACCESS);
    if (m_registry->OpenKey(m_keyPath, true))
        m_registry->WriteBool(name, value);
}

void QELRegistry::WriteFloat(const std::string& name, double value) {
    KeyScope scope(*m_registry, KEY_ALL_ACCESS);
    if (m_registry->OpenKey(m_keyPath, true))
        m_registry->WriteFloat(name, value);
}

// Opens without creating, so deleting from a missing path leaves no new key behind and answers
// false.
bool QELRegistry::DeleteValue(const std::string& name) {
    KeyScope scope(*m_registry, KEY_ALL_ACCESS);
    return m_registry->OpenKey(m_keyPath, false) && m_registry->DeleteValue(name);
}

bool QELRegistry::DeleteKey(const std::string& subKey) {
    KeyScope scope(*m_registry, KEY_ALL_ACCESS);
    return m_registry->OpenKey(m_keyPath, false) && m_registry->DeleteKey(subKey);
}
