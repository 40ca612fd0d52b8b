// ComObject: the reference-counting base of objects that implement one or more interfaces.
//
//   class CFoo : public vpcom::ComObject<CFoo, IFoo, IBar> { ... };
//
// QueryInterface answers IUnknown, every listed interface and IDispatch (through the first
// listed interface that derives from it). Base interfaces further up a chain (IFoo's base
// IFooBase) and anything else are offered by overriding QueryExtraInterface. AddRef and
// Release are thread-safe; the object deletes itself when the count drops to zero.
//
// Header-only on purpose: it is compiled into each server module, so that ModuleLockCount()
// counts the live objects and LockServer calls of that module alone; DllCanUnloadNow answers
// from it through vpcom::CanUnloadModule().
//
// Objects start with a count of zero: create them with MakeObject (or a ClassFactory), which
// takes the first reference and runs FinalConstruct, the place for set-up that can fail.
// No C++ exception may leave an interface method: catch inside and return an HRESULT.
#pragma once

#include "platform/com/ComPtr.h"
#include "platform/com/Unknown.h"

#include <atomic>
#include <new>
#include <type_traits>
#include <utility>

namespace vpcom {

// Live objects plus server locks of the module that includes this header. Hidden even where
// the including code is built with default visibility (a core library linked into a module),
// so that modules never share the counter.
__attribute__((visibility("hidden"))) inline std::atomic<long>& ModuleLockCount()
{
    static std::atomic<long> count{0};
    return count;
}
inline void LockModule() { ModuleLockCount().fetch_add(1, std::memory_order_relaxed); }
inline void UnlockModule() { ModuleLockCount().fetch_sub(1, std::memory_order_acq_rel); }
// The answer of DllCanUnloadNow: S_OK when nothing of the module is in use, else S_FALSE.
inline HRESULT CanUnloadModule() { return ModuleLockCount().load() == 0 ? S_OK : S_FALSE; }

namespace detail {
// A listed base may be an implementation helper over an interface (DispatchImpl<..., IFoo>):
// it names the interface it stands for as `Interface`.
template <typename T, typename = void>
struct InterfaceOf {
    using type = T;
};
template <typename T>
struct InterfaceOf<T, std::void_t<typename T::Interface>> {
    using type = typename T::Interface;
};

template <typename... Ts>
struct FirstOf;
template <typename T, typename... Ts>
struct FirstOf<T, Ts...> {
    using type = T;
};
}  // namespace detail

template <typename Derived, typename... Interfaces>
class ComObject : public Interfaces... {
    static_assert(sizeof...(Interfaces) > 0, "an object implements at least one interface");
    using Primary = typename detail::FirstOf<Interfaces...>::type;

public:
    ComObject() { LockModule(); }
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        if (!object) return E_POINTER;
        *object = nullptr;
        void* found = nullptr;
        if (riid == __uuidof(IUnknown)) {
            found = GetUnknown();
        } else {
            found = FindListed<Interfaces...>(riid);
            if (!found && riid == __uuidof(IDispatch)) found = FindDispatch<Interfaces...>();
            if (!found) found = QueryExtraInterface(riid);
        }
        if (!found) return E_NOINTERFACE;
        AddRef();
        *object = found;
        return S_OK;
    }
    ULONG AddRef() override { return refs_.fetch_add(1, std::memory_order_relaxed) + 1; }
    ULONG Release() override
    {
        const ULONG left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left == 0) delete static_cast<Derived*>(this);
        return left;
    }

    // The object's identity: the IUnknown of its first interface.
    IUnknown* GetUnknown() { return static_cast<IUnknown*>(static_cast<Primary*>(this)); }

    // Set-up after the first reference is taken; a failure destroys the object and is the
    // result of its creation.
    HRESULT FinalConstruct() { return S_OK; }

protected:
    virtual ~ComObject() { UnlockModule(); }

    // Further interfaces: return the pointer (no AddRef) or nullptr.
    virtual void* QueryExtraInterface(REFIID riid) { return nullptr; }

private:
    template <typename First, typename... Rest>
    void* FindListed(REFIID riid)
    {
        using I = typename detail::InterfaceOf<First>::type;
        if (riid == __uuidof(I)) return static_cast<I*>(static_cast<First*>(this));
        if constexpr (sizeof...(Rest) > 0) return FindListed<Rest...>(riid);
        return nullptr;
    }
    template <typename First, typename... Rest>
    void* FindDispatch()
    {
        if constexpr (std::is_base_of_v<IDispatch, First>)
            return static_cast<IDispatch*>(static_cast<First*>(this));
        else if constexpr (sizeof...(Rest) > 0)
            return FindDispatch<Rest...>();
        else
            return nullptr;
    }

    std::atomic<ULONG> refs_{0};
};

// Creates an object, takes its first reference and runs FinalConstruct. Returns null when
// memory runs out, the constructor throws or FinalConstruct fails (*result says why).
template <typename T, typename... Args>
ComPtr<T> MakeObject(HRESULT* result, Args&&... args)
{
    HRESULT hr = S_OK;
    ComPtr<T> object;
    try {
        T* raw = new (std::nothrow) T(std::forward<Args>(args)...);
        if (!raw) {
            hr = E_OUTOFMEMORY;
        } else {
            object = raw;  // first reference
            hr = object->FinalConstruct();
            if (FAILED(hr)) object.Reset();
        }
    } catch (const std::bad_alloc&) {
        hr = E_OUTOFMEMORY;
    } catch (...) {
        hr = E_FAIL;
    }
    if (result) *result = hr;
    return object;
}

}  // namespace vpcom
