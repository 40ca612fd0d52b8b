#include "app/com/DocFileEvents.h"

#include "platform/com/DispParams.h"

namespace AppCOMEvents {
namespace {

// Writes the cancel value back through a by-reference argument; a by-value one is left alone.
void WriteBackCancel(VARIANT* arg, SHORT cancel) {
    if (!arg || !(arg->vt & VT_BYREF) || !arg->byref) return;
    switch (arg->vt & ~VT_BYREF) {
        case VT_I2:
        case VT_UI2:
        case VT_BOOL: *static_cast<SHORT*>(arg->byref) = cancel; break;
        case VT_I4: *static_cast<LONG*>(arg->byref) = cancel; break;
        case VT_VARIANT: {
            VARIANT* inner = arg->pvarVal;
            if (inner->vt == VT_I2 || inner->vt == VT_BOOL) inner->iVal = cancel;
            break;
        }
        default: break;
    }
}

}  // namespace

void CDocFileEvents::ClearCallbacks() {
    OnError.Clear();
    OnProgressParseFile.Clear();
    OnProgressParsePage.Clear();
    OnCompleteParseFile.Clear();
    OnCompleteParsePage.Clear();
}

HRESULT CDocFileEvents::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) {
    using vpcom::DispParamLong;
    switch (id) {
        case DISPID_QELOF_ONERROR: OnError(sender_, DispParamLong(params, 0)); break;
        case DISPID_QELOF_ONCOMPLETEPARSEFILE: OnCompleteParseFile(sender_); break;
        case DISPID_QELOF_ONPROGRESSPARSEFILE: {
            auto callback = OnProgressParseFile.Get();
            if (!callback) break;
            SHORT cancel = vpcom::DispParamShort(params, 2);
            callback(sender_, DispParamLong(params, 0), DispParamLong(params, 1), &cancel);
            WriteBackCancel(vpcom::DispParamAt(params, 2), cancel);
            break;
        }
        case DISPID_QELOF_ONPROGRESSPARSEPAGE: OnProgressParsePage(sender_, DispParamLong(params, 0)); break;
        case DISPID_QELOF_ONCOMPLETEPARSEPAGE: OnCompleteParsePage(sender_); break;
        default: return E_NOTIMPL;
    }
    return S_OK;
}

}  // namespace AppCOMEvents
