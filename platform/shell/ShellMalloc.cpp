/*
 * Puts the C heap behind IMalloc through one static object, which SHGetMalloc hands to its
 * callers. The object holds no state and is not deleted through its counts, so AddRef and Release
 * return constants.
 */
#include "platform/shell/ShellMalloc.h"

#include <cstdlib>
#include <malloc.h>

namespace {

// One allocator for the process; it lives as long as the process, whatever the counts say.
class ShellAllocator final : public IMalloc {
public:
    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (riid == __uuidof(IUnknown) || riid == __uuidof(IMalloc)) {
            *object = static_cast<IMalloc*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    // A size of zero becomes one byte: malloc(0) may return null, which would look like a failure.
    void* Alloc(SIZE_T size) override { return std::malloc(size ? size : 1); }
    // Size zero could make realloc free the block, so one byte is asked for here too.
    void* Realloc(void* block, SIZE_T size) override { return std::realloc(block, size ? size : 1); }
    void Free(void* block) override { std::free(block); }
    // The usable size can be larger than the size asked for.
    SIZE_T GetSize(void* block) override { return block ? malloc_usable_size(block) : static_cast<SIZE_T>(-1); }
    int DidAlloc(void* block) override { return block ? -1 : 0; }  // -1: cannot tell
    void HeapMinimize() override {}
};

}  // namespace

HRESULT SHGetMalloc(IMalloc** malloc)
{
    if (!malloc)
        return E_POINTER;
    static ShellAllocator allocator;
    *malloc = &allocator;
    return S_OK;
}
