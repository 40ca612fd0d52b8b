#include "platform/shell/ShellFolder.h"

#include "platform/com/BStr.h"
#include "platform/shell/ShellMalloc.h"

#include <atomic>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

IMalloc* Allocator()
{
    IMalloc* m = nullptr;
    SHGetMalloc(&m);
    return m;
}

std::vector<std::string> Components(const std::string& path)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t end = path.find('/', start);
        const std::string part = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!part.empty() && part != ".")
            out.push_back(part);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return out;
}

// The names of the items of a list, in order.
std::vector<std::string> Items(LPCITEMIDLIST pidl)
{
    std::vector<std::string> out;
    if (!pidl)
        return out;
    auto* p = reinterpret_cast<const BYTE*>(pidl);
    for (USHORT cb; std::memcpy(&cb, p, 2), cb >= 2; p += cb)
        out.emplace_back(reinterpret_cast<const char*>(p + 2), cb - 2u);
    return out;
}

LPITEMIDLIST Build(const std::vector<std::string>& names)
{
    size_t size = 2;
    for (const std::string& n : names) {
        if (n.size() > 0xFFFF - 2)
            return nullptr;
        size += 2 + n.size();
    }
    auto* block = static_cast<BYTE*>(Allocator()->Alloc(size));
    if (!block)
        return nullptr;
    BYTE* p = block;
    for (const std::string& n : names) {
        const auto cb = static_cast<USHORT>(2 + n.size());
        std::memcpy(p, &cb, 2);
        std::memcpy(p + 2, n.data(), n.size());
        p += cb;
    }
    p[0] = p[1] = 0;
    return reinterpret_cast<LPITEMIDLIST>(block);
}

std::string Join(const std::string& folder, const std::vector<std::string>& names)
{
    std::string path = folder;
    for (const std::string& n : names) {
        if (path.empty() || path.back() != '/')
            path += '/';
        path += n;
    }
    return path.empty() ? "/" : path;
}

ULONG AttributesOf(const std::string& path)
{
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0)
        return 0;
    ULONG attributes = SFGAO_FILESYSTEM;
    if (S_ISLNK(link.st_mode))
        attributes |= SFGAO_LINK;
    struct stat target {};
    const bool resolved = ::stat(path.c_str(), &target) == 0;
    const struct stat& st = resolved ? target : link;
    if (S_ISDIR(st.st_mode))
        attributes |= SFGAO_FOLDER;
    if ((st.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0)
        attributes |= SFGAO_READONLY;
    return attributes;
}

bool HasSubfolder(const std::string& path)
{
    DIR* dir = ::opendir(path.c_str());
    if (!dir)
        return false;
    bool found = false;
    while (dirent* e = ::readdir(dir)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
            continue;
        struct stat st {};
        if (::stat((path + "/" + e->d_name).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            found = true;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

OLECHAR* WideFromAllocator(const std::string& utf8)
{
    const std::u16string w = vpcom::Utf8ToUtf16(utf8);
    auto* out = static_cast<OLECHAR*>(Allocator()->Alloc((w.size() + 1) * sizeof(OLECHAR)));
    if (out) {
        std::memcpy(out, w.data(), w.size() * sizeof(OLECHAR));
        out[w.size()] = 0;
    }
    return out;
}

// A folder of the file system, named by its absolute path.
class FileSystemFolder final : public IShellFolder {
public:
    explicit FileSystemFolder(std::string path) : m_path(std::move(path)) {}

    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (riid == __uuidof(IUnknown) || riid == __uuidof(IShellFolder)) {
            *object = static_cast<IShellFolder*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override
    {
        const ULONG left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }

    HRESULT ParseDisplayName(HWND, IBindCtx*, OLECHAR* displayName, ULONG* eaten, LPITEMIDLIST* pidl,
                             ULONG* attributes) override
    {
        if (!pidl || !displayName)
            return E_INVALIDARG;
        *pidl = nullptr;
        const std::string name = vpcom::Utf16ToUtf8(std::u16string_view(displayName));
        const std::string full = name.starts_with('/') ? name : Join(m_path, {name});
        const std::vector<std::string> base = Components(m_path);
        std::vector<std::string> target =
            Components(std::filesystem::path(full).lexically_normal().generic_string());
        // Relative to this folder: the target must lie inside it.
        if (target.size() < base.size() || !std::equal(base.begin(), base.end(), target.begin()))
            return E_INVALIDARG;
        target.erase(target.begin(), target.begin() + static_cast<std::ptrdiff_t>(base.size()));
        *pidl = Build(target);
        if (!*pidl)
            return E_OUTOFMEMORY;
        if (eaten)
            *eaten = static_cast<ULONG>(std::u16string_view(displayName).size());
        if (attributes)
            *attributes &= AttributesOf(Join(m_path, target));
        return S_OK;
    }
    HRESULT EnumObjects(HWND, DWORD, IEnumIDList**) override { return E_NOTIMPL; }
    HRESULT BindToObject(LPCITEMIDLIST pidl, IBindCtx*, REFIID riid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        const std::string path = Join(m_path, Items(pidl));
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            return E_FAIL;
        auto* folder = new FileSystemFolder(path);
        const HRESULT hr = folder->QueryInterface(riid, object);
        folder->Release();
        return hr;
    }
    HRESULT BindToStorage(LPCITEMIDLIST, IBindCtx*, REFIID, void** object) override
    {
        if (object)
            *object = nullptr;
        return E_NOTIMPL;
    }
    HRESULT CompareIDs(LPARAM, LPCITEMIDLIST first, LPCITEMIDLIST second) override
    {
        const std::string a = Join(m_path, Items(first)), b = Join(m_path, Items(second));
        return static_cast<HRESULT>(static_cast<uint16_t>(a < b ? -1 : (a == b ? 0 : 1)));
    }
    HRESULT CreateViewObject(HWND, REFIID, void** object) override
    {
        if (object)
            *object = nullptr;
        return E_NOTIMPL;
    }
    HRESULT GetAttributesOf(UINT count, LPCITEMIDLIST* pidls, ULONG* inOut) override
    {
        if (!inOut || (count > 0 && !pidls))
            return E_INVALIDARG;
        ULONG result = *inOut;
        for (UINT i = 0; i < count; ++i) {
            const std::string path = Join(m_path, Items(pidls[i]));
            ULONG attributes = AttributesOf(path);
            if (attributes == 0)
                return E_FAIL;
            if ((*inOut & SFGAO_HASSUBFOLDER) && (attributes & SFGAO_FOLDER) && HasSubfolder(path))
                attributes |= SFGAO_HASSUBFOLDER;
            result &= attributes;
        }
        *inOut = result;
        return S_OK;
    }
    HRESULT GetUIObjectOf(HWND, UINT, LPCITEMIDLIST*, REFIID, UINT*, void** object) override
    {
        if (object)
            *object = nullptr;
        return E_NOTIMPL;
    }
    HRESULT GetDisplayNameOf(LPCITEMIDLIST pidl, DWORD flags, STRRET* name) override
    {
        if (!name)
            return E_POINTER;
        const std::vector<std::string> items = Items(pidl);
        std::string text;
        if (flags & SHGDN_FORPARSING)
            text = Join(m_path, items);
        else if (!items.empty())
            text = items.back();
        else {
            const std::vector<std::string> own = Components(m_path);
            text = own.empty() ? "/" : own.back();
        }
        name->uType = STRRET_WSTR;
        name->pOleStr = WideFromAllocator(text);
        return name->pOleStr ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT SetNameOf(HWND, LPCITEMIDLIST, const OLECHAR*, DWORD, LPITEMIDLIST* out) override
    {
        if (out)
            *out = nullptr;
        return E_NOTIMPL;
    }

private:
    ~FileSystemFolder() = default;
    std::string m_path;
    std::atomic<ULONG> m_refs{1};
};

}  // namespace

HRESULT SHGetDesktopFolder(IShellFolder** folder)
{
    if (!folder)
        return E_POINTER;
    *folder = new FileSystemFolder("/");
    return S_OK;
}

LPITEMIDLIST ILCreateFromPathA(const std::string& path)
{
    if (path.empty())
        return nullptr;
    std::filesystem::path p(path);
    if (p.is_relative()) {
        std::error_code ec;
        p = std::filesystem::absolute(p, ec);
        if (ec)
            return nullptr;
    }
    return Build(Components(p.lexically_normal().generic_string()));
}

void ILFree(LPITEMIDLIST pidl)
{
    if (pidl)
        Allocator()->Free(pidl);
}

std::string ShellPathFromIDList(LPCITEMIDLIST pidl)
{
    if (!pidl)
        return {};
    return Join("/", Items(pidl));
}

BOOL SHGetPathFromIDListA(LPCITEMIDLIST pidl, char* path)
{
    if (!pidl || !path)
        return FALSE;
    const std::string text = ShellPathFromIDList(pidl);
    if (text.size() >= static_cast<size_t>(MAX_PATH)) {
        path[0] = 0;
        return FALSE;
    }
    std::memcpy(path, text.c_str(), text.size() + 1);
    return TRUE;
}
