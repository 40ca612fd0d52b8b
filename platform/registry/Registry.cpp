/*
 * Implements the Windows registry calls on top of three hive files, one for each supported root. A
 * call first goes through Resolve, which turns a root or an open handle plus a subkey into a
 * Target; Read or Write then runs a callback on that hive's tree, where Walk finds the key.
 * Handles hold only a root, a path and access bits, never a pointer into a tree, so a hive may be
 * reloaded between calls. The set of live handles has its own mutex, held only briefly, while each
 * HiveFile guards its content. Results are copied to the caller's buffers inside the callback,
 * because tree pointers must not outlive it.
 */
#include "platform/registry/Registry.h"

#include "platform/registry/HiveFile.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <pwd.h>
#include <unistd.h>
#include <unordered_set>
#include <vector>

using win::hive::HiveFile;
using win::hive::Key;
using win::hive::Value;

// An open key: its root and the path below it, resolved again on every call (another handle
// or process may have deleted or re-created the key meanwhile).
struct RegKeyHandle {
    // One of the three predefined roots, never another handle: keys opened through a handle take
    // over its root and extend its path.
    HKEY root;
    std::vector<std::string> path;
    // The rights asked for at opening; later value and enumeration calls are checked against them.
    REGSAM access;
};

namespace {

// Asking for either right on a read-only hive makes opening or creating a key fail.
constexpr REGSAM kWriteBits = KEY_SET_VALUE | KEY_CREATE_SUB_KEY;

// The index is shared by HiveOf, FolderOf, NewHandle and HiveFileName, so their tables must keep
// this order. -1 covers ordinary handles and unsupported roots alike.
int RootIndex(HKEY key)
{
    if (key == HKEY_CLASSES_ROOT) return 0;
    if (key == HKEY_CURRENT_USER) return 1;
    if (key == HKEY_LOCAL_MACHINE) return 2;
    return -1;
}

HiveFile& HiveOf(int index)
{
    // Built on first use and kept for the whole run, as each HiveFile holds the mutex and cache
    // for its file. The index must be 0 to 2.
    static HiveFile hives[3] = {HiveFile("classes.hive", true), HiveFile("user.hive", false),
                                HiveFile("machine.hive", true)};
    return hives[index];
}

// Handles given out and not yet closed, so that a stale or foreign pointer is refused.
std::mutex g_handlesMutex;
// Guarded by g_handlesMutex. Pointers are looked up here before they are followed.
std::unordered_set<RegKeyHandle*> g_handles;

// Where a call lands: the hive, and the key path inside it.
struct Target {
    int hive = -1;
    std::vector<std::string> path;
    REGSAM access = 0;
    bool isRootKey = false;  // the call names a root itself (always exists)
};

// Copies the handle's data into the target under the mutex, so another thread may close the handle
// while the call goes on. It does not check that the key exists; that needs the tree.
LONG Resolve(HKEY key, const char* subKey, Target& target)
{
    int root = RootIndex(key);
    if (root >= 0) {
        target.hive = root;
        // A predefined root needs no opening and so carries full access.
        target.access = KEY_ALL_ACCESS;
    } else {
        std::lock_guard guard(g_handlesMutex);
        // The lookup compares the pointer value only, so a closed handle is refused without its
        // memory being read.
        if (!key || !g_handles.count(key)) return ERROR_INVALID_HANDLE;
        target.hive = RootIndex(key->root);
        target.path = key->path;
        target.access = key->access;
    }
    if (subKey) {
        for (std::string& part : win::hive::SplitPath(subKey)) target.path.push_back(std::move(part));
    }
    // Parse refuses deeper paths, so a key created beyond the limit would make the saved hive
    // unreadable.
    if (target.path.size() > win::hive::kMaxKeyDepth) return ERROR_INVALID_PARAMETER;
    target.isRootKey = target.path.empty();
    return ERROR_SUCCESS;
}

// Asked again for each access, so a change of the environment variables takes effect on the next
// call.
std::string FolderOf(int hive)
{
    static const HKEY roots[3] = {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE};
    return win::HivePath(roots[hive]);
}

// Gives null as soon as a component is missing; an empty path gives the root itself.
const Key* Walk(const Key& root, const std::vector<std::string>& path)
{
    const Key* key = &root;
    for (const std::string& part : path) {
        key = key->Find(part);
        if (!key) return nullptr;
    }
    return key;
}
Key* Walk(Key& root, const std::vector<std::string>& path)
{
    // The cast only restores what the caller had: this overload is given a tree it may change.
    return const_cast<Key*>(Walk(static_cast<const Key&>(root), path));
}

LONG Read(const Target& t, const std::function<LONG(const Key&)>& f)
{
    return HiveOf(t.hive).Read(FolderOf(t.hive), f);
}
LONG Write(const Target& t, const std::function<LONG(Key&, bool&)>& f)
{
    return HiveOf(t.hive).Write(FolderOf(t.hive), f);
}

// A key the handle names that has gone: deleted under an open handle.
LONG Missing(const Target& t, const char* subKey)
{
    // With a subkey the name was simply not found; without one, the handle's own key has vanished.
    return (subKey && *subKey) ? ERROR_FILE_NOT_FOUND : ERROR_KEY_DELETED;
}

// The key an open handle names, read under its hive's lock; the handle needs `access`.
LONG ReadKey(HKEY key, REGSAM access, const std::function<LONG(const Key&)>& f)
{
    Target t;
    if (LONG r = Resolve(key, nullptr, t)) return r;
    // Passes when at least one bit is shared, so callers ask for a single right at a time.
    if (!(t.access & access)) return ERROR_ACCESS_DENIED;
    return Read(t, [&](const Key& root) {
        const Key* k = Walk(root, t.path);
        if (!k) return ERROR_KEY_DELETED;
        return f(*k);
    });
}

// Registers the handle with no rights; the callers set access before they hand it out. It is freed
// by RegCloseKey.
HKEY NewHandle(const Target& t)
{
    static const HKEY roots[3] = {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE};
    auto* h = new RegKeyHandle{roots[t.hive], t.path, 0};
    std::lock_guard guard(g_handlesMutex);
    g_handles.insert(h);
    return h;
}

// Copies value data out as Windows does: size query, ERROR_MORE_DATA when it does not fit.
LONG CopyData(const Value& v, DWORD* type, BYTE* data, DWORD* dataSize)
{
    if (type) *type = v.type;
    const DWORD size = static_cast<DWORD>(v.data.size());
    if (!dataSize) return data ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
    if (data) {
        if (*dataSize < size) {
            *dataSize = size;
            return ERROR_MORE_DATA;
        }
        if (size) std::memcpy(data, v.data.data(), size);
    }
    *dataSize = size;
    return ERROR_SUCCESS;
}

// Copies a name into a caller's buffer whose size counts the terminating zero.
LONG CopyName(const std::string& n, char* name, DWORD* nameSize)
{
    if (!name || !nameSize) return ERROR_INVALID_PARAMETER;
    // "Run" needs a buffer of 4, yet nameSize comes back as 3, without the zero. When the name
    // does not fit, nameSize is left as it was.
    if (n.size() + 1 > *nameSize) return ERROR_MORE_DATA;
    std::memcpy(name, n.c_str(), n.size() + 1);
    *nameSize = static_cast<DWORD>(n.size());
    return ERROR_SUCCESS;
}

bool IsString(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

// The home folder the user database names for this user; empty when it names none.
std::string HomeOfUser()
{
    passwd entry {};
    passwd* found = nullptr;
    std::vector<char> buffer(16384);
    // The entry's strings lie in buffer, so the folder must be copied into the returned string
    // before the buffer goes. A lookup that succeeds without a match leaves found null.
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir)
        return {};
    return found->pw_dir;
}

}  // namespace

namespace win {

// Picks the folder only; HiveFileName gives the file in it. A non-empty override serves all three
// hives, which can share a folder because their file names differ.
std::string HivePath(HKEY root)
{
    const char* moved = std::getenv("VELLUMPORT_HIVES");
    if (moved && *moved) return moved;
    if (root == HKEY_CURRENT_USER) {
        const char* config = std::getenv("XDG_CONFIG_HOME");
        // A relative path is ignored, as it would depend on the current folder.
        if (config && config[0] == '/') return std::string(config) + "/Vellumport";
        // Never a shared folder such as /tmp, where another user could make the folder first.
        const char* home = std::getenv("HOME");
        return (home && *home ? std::string(home) : HomeOfUser()) + "/.config/Vellumport";
    }
    char exe[PATH_MAX];
    // readlink adds no terminating zero, so the string below is built from the returned length.
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    std::string dir = ".";
    if (n > 0) {
        std::string path(exe, static_cast<size_t>(n));
        size_t slash = path.rfind('/');
        // Keeps the part before the last slash: "/opt/app/bin/prog" gives "/opt/app/bin" and so
        // "/opt/app/bin/../hives". For a program directly in "/", the folder is empty and the
        // result still starts with a slash.
        dir = slash == 0 ? "" : path.substr(0, slash);
    }
    return dir + "/../hives";
}

std::string HiveFileName(HKEY root)
{
    switch (RootIndex(root)) {
    case 0: return "classes.hive";
    case 1: return "user.hive";
    case 2: return "machine.hive";
    default: return {};
    }
}

// Works on the shared HiveFile, so it affects the whole process. A key that is not a predefined
// root is ignored.
void SetHiveReadOnly(HKEY root, bool readOnly)
{
    int index = RootIndex(root);
    if (index >= 0) HiveOf(index).SetReadOnly(readOnly);
}

}  // namespace win

// Clears the result first, so a failed call leaves a null handle. A root is opened without reading
// its file; another key must exist at this moment, though it may be gone by the next call.
LONG RegOpenKeyExA(HKEY key, const char* subKey, DWORD options, REGSAM access, HKEY* result)
{
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    Target t;
    if (LONG r = Resolve(key, subKey, t)) return r;
    if ((access & kWriteBits) && HiveOf(t.hive).ReadOnly()) return ERROR_ACCESS_DENIED;
    LONG r = t.isRootKey ? ERROR_SUCCESS : Read(t, [&](const Key& root) {
        return Walk(root, t.path) ? ERROR_SUCCESS : Missing(t, subKey);
    });
    if (r != ERROR_SUCCESS) return r;
    HKEY h = NewHandle(t);
    h->access = access;
    *result = h;
    return ERROR_SUCCESS;
}

LONG RegCreateKeyExA(HKEY key, const char* subKey, DWORD reserved, char* className, DWORD options,
                     REGSAM access, void* security, HKEY* result, DWORD* disposition)
{
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    Target t;
    if (LONG r = Resolve(key, subKey, t)) return r;
    if (HiveOf(t.hive).ReadOnly()) {
        // Without write rights an existing key still opens for reading; nothing is created.
        if (access & kWriteBits) return ERROR_ACCESS_DENIED;
        LONG r = t.isRootKey ? ERROR_SUCCESS : Read(t, [&](const Key& root) {
            return Walk(root, t.path) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
        });
        if (r != ERROR_SUCCESS) return r;
        if (disposition) *disposition = REG_OPENED_EXISTING_KEY;
        HKEY h = NewHandle(t);
        h->access = access;
        *result = h;
        return ERROR_SUCCESS;
    }
    bool createdAny = false;
    LONG r = ERROR_SUCCESS;
    if (!t.isRootKey) {
        r = Write(t, [&](Key& root, bool& changed) {
            // Goes down from the root and makes each missing level, so one call can create "A\B\C"
            // whole. The new keys are saved together.
            Key* k = &root;
            for (size_t i = 0; i < t.path.size(); ++i) {
                bool created = false;
                k = &k->Obtain(t.path[i], &created);
                createdAny |= created;
            }
            // When the whole path was there already, this prevents a needless save of the hive.
            changed = createdAny;
            return ERROR_SUCCESS;
        });
    }
    if (r != ERROR_SUCCESS) return r;
    // Reports a new key if at least one level was made. The last level is then new too, since
    // nothing can exist below a missing parent.
    if (disposition) *disposition = createdAny ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    HKEY h = NewHandle(t);
    h->access = access;
    *result = h;
    return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key)
{
    // Predefined roots were never allocated, so closing one does nothing and succeeds.
    if (RootIndex(key) >= 0) return ERROR_SUCCESS;
    {
        std::lock_guard guard(g_handlesMutex);
        // Erasing and testing in one step under the mutex means that, of two threads closing the
        // same handle, just one goes on to delete it.
        if (!g_handles.erase(key)) return ERROR_INVALID_HANDLE;
    }
    delete key;
    return ERROR_SUCCESS;
}

LONG RegQueryValueExA(HKEY key, const char* valueName, DWORD* reserved, DWORD* type, BYTE* data,
                      DWORD* dataSize)
{
    return ReadKey(key, KEY_QUERY_VALUE, [&](const Key& k) {
        // FindValue is not const but only searches, so the cast changes nothing. A null name means
        // the default value.
        const Value* v = const_cast<Key&>(k).FindValue(valueName ? valueName : "");
        if (!v) return ERROR_FILE_NOT_FOUND;
        return CopyData(*v, type, data, dataSize);
    });
}

LONG RegSetValueExA(HKEY key, const char* valueName, DWORD reserved, DWORD type, const BYTE* data,
                    DWORD dataSize)
{
    Target t;
    if (LONG r = Resolve(key, nullptr, t)) return r;
    if (!(t.access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
    if (!data && dataSize) return ERROR_INVALID_PARAMETER;
    // Null data with size 0 is allowed and gives an empty value; the call copies the data before
    // it takes the hive's lock.
    std::vector<BYTE> bytes(data, data + (data ? dataSize : 0));
    // String data is stored with a closing zero, which the hive text leaves out and the parser
    // adds again. "abc" passed with size 3 is stored as 4 bytes.
    if (IsString(type) && (bytes.empty() || bytes.back() != 0)) bytes.push_back(0);
    return Write(t, [&](Key& root, bool&) {
        Key* k = Walk(root, t.path);
        if (!k) return ERROR_KEY_DELETED;
        // Moves bytes away, so this callback is good for one run only.
        k->SetValue(valueName ? valueName : "", type, std::move(bytes));
        return ERROR_SUCCESS;
    });
}

LONG RegDeleteValueA(HKEY key, const char* valueName)
{
    Target t;
    if (LONG r = Resolve(key, nullptr, t)) return r;
    if (!(t.access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
    return Write(t, [&](Key& root, bool&) {
        Key* k = Walk(root, t.path);
        if (!k) return ERROR_KEY_DELETED;
        // Any result but ERROR_SUCCESS keeps Write from saving, so a missing value leaves the file
        // untouched.
        return k->RemoveValue(valueName ? valueName : "") ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    });
}

namespace {

// Serves both delete calls. With tree false, a key that has subkeys is refused; with tree true, it
// goes with everything below it.
LONG DeleteKey(HKEY key, const char* subKey, bool tree)
{
    Target t;
    if (LONG r = Resolve(key, subKey, t)) return r;
    if (t.isRootKey && !tree) return ERROR_ACCESS_DENIED;  // a root cannot be deleted
    if (HiveOf(t.hive).ReadOnly()) return ERROR_ACCESS_DENIED;
    return Write(t, [&](Key& root, bool&) {
        if (t.isRootKey || (tree && !(subKey && *subKey))) {
            // RegDeleteTree without a subkey empties the key itself.
            Key* k = Walk(root, t.path);
            if (!k) return ERROR_KEY_DELETED;
            k->values.clear();
            k->subkeys.clear();
            return ERROR_SUCCESS;
        }
        // The path has at least one component here, since root targets were dealt with above;
        // otherwise end() - 1 would be invalid.
        std::vector<std::string> parentPath(t.path.begin(), t.path.end() - 1);
        Key* parent = Walk(root, parentPath);
        Key* target = parent ? parent->Find(t.path.back()) : nullptr;
        if (!target) return Missing(t, subKey);
        if (!tree && !target->subkeys.empty()) return ERROR_ACCESS_DENIED;
        // Frees what target points at, so target must not be used after this.
        parent->Remove(t.path.back());
        return ERROR_SUCCESS;
    });
}

}  // namespace

LONG RegDeleteKeyA(HKEY key, const char* subKey) { return DeleteKey(key, subKey, false); }

LONG RegDeleteTreeA(HKEY key, const char* subKey) { return DeleteKey(key, subKey, true); }

// Subkeys come in sorted order. An index is not tied to a key: adding or deleting one between
// calls shifts those after it, so a loop that deletes as it goes should keep asking for index 0.
LONG RegEnumKeyExA(HKEY key, DWORD index, char* name, DWORD* nameSize, DWORD* reserved, char* className,
                   DWORD* classSize, FILETIME* lastWrite)
{
    return ReadKey(key, KEY_ENUMERATE_SUB_KEYS, [&](const Key& k) {
        if (index >= k.subkeys.size()) return ERROR_NO_MORE_ITEMS;
        if (LONG r = CopyName(k.subkeys[index]->name, name, nameSize)) return r;
        // Hives store neither class names nor write times, so these come back empty and zero.
        if (className && classSize && *classSize) className[0] = 0;
        if (classSize) *classSize = 0;
        if (lastWrite) *lastWrite = FILETIME{0, 0};
        return ERROR_SUCCESS;
    });
}

// Values come in order of creation. The name is copied first; if it does not fit, type and data
// are left alone.
LONG RegEnumValueA(HKEY key, DWORD index, char* name, DWORD* nameSize, DWORD* reserved, DWORD* type,
                   BYTE* data, DWORD* dataSize)
{
    return ReadKey(key, KEY_QUERY_VALUE, [&](const Key& k) {
        if (index >= k.values.size()) return ERROR_NO_MORE_ITEMS;
        const Value& v = k.values[index];
        if (LONG r = CopyName(v.name, name, nameSize)) return r;
        return CopyData(v, type, data, dataSize);
    });
}

LONG RegQueryInfoKeyA(HKEY key, char* className, DWORD* classSize, DWORD* reserved, DWORD* subKeys,
                      DWORD* maxSubKeyLen, DWORD* maxClassLen, DWORD* values, DWORD* maxValueNameLen,
                      DWORD* maxValueLen, DWORD* securityDescriptor, FILETIME* lastWrite)
{
    return ReadKey(key, KEY_QUERY_VALUE, [&](const Key& k) {
        DWORD maxKey = 0, maxName = 0, maxData = 0;
        // Name lengths are in bytes without the closing zero, so a caller adds 1 to size a buffer
        // for the enumeration calls. The data maximum below already counts the zero stored with
        // strings.
        for (const auto& s : k.subkeys) maxKey = std::max(maxKey, static_cast<DWORD>(s->name.size()));
        for (const auto& v : k.values) {
            maxName = std::max(maxName, static_cast<DWORD>(v.name.size()));
            maxData = std::max(maxData, static_cast<DWORD>(v.data.size()));
        }
        if (className && classSize && *classSize) className[0] = 0;
        if (classSize) *classSize = 0;
        if (subKeys) *subKeys = static_cast<DWORD>(k.subkeys.size());
        if (maxSubKeyLen) *maxSubKeyLen = maxKey;
        if (maxClassLen) *maxClassLen = 0;
        if (values) *values = static_cast<DWORD>(k.values.size());
        if (maxValueNameLen) *maxValueNameLen = maxName;
        if (maxValueLen) *maxValueLen = maxData;
        if (securityDescriptor) *securityDescriptor = 0;
        if (lastWrite) *lastWrite = FILETIME{0, 0};
        return ERROR_SUCCESS;
    });
}
