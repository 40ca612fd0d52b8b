// The shell's allocator: every item list and every wide name a shell folder hands out comes
// from it and goes back to it.
#pragma once

#include "platform/com/Unknown.h"
#include "platform/shell/ShellTypes.h"

struct IMalloc : IUnknown {
    virtual void* Alloc(SIZE_T size) = 0;
    virtual void* Realloc(void* block, SIZE_T size) = 0;
    virtual void Free(void* block) = 0;
    virtual SIZE_T GetSize(void* block) = 0;
    virtual int DidAlloc(void* block) = 0;
    virtual void HeapMinimize() = 0;

protected:
    ~IMalloc() = default;
};
VP_DECLARE_IID(IMalloc, "{00000002-0000-0000-C000-000000000046}")

// The process's shell allocator, with one reference for the caller.
HRESULT SHGetMalloc(IMalloc** malloc);
