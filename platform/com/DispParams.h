// Reading the arguments of an IDispatch::Invoke call by position (0 = the first declared
// parameter), as event sinks do.
#pragma once

#include "platform/com/Unknown.h"

// The argument at position, coerced to vt into result (which the caller clears). A named
// argument whose DISPID equals the position is taken first. DISP_E_PARAMNOTFOUND when absent,
// DISP_E_TYPEMISMATCH (argErr set to the position) when it cannot be coerced.
HRESULT DispGetParam(DISPPARAMS* params, UINT position, VARTYPE vt, VARIANT* result, UINT* argErr);

namespace vpcom {
// The argument as passed (possibly VT_BYREF), or null when absent.
VARIANT* DispParamAt(DISPPARAMS* params, UINT position);
// Coerced readings; an argument that is absent or cannot be read gives the fallback.
LONG DispParamLong(DISPPARAMS* params, UINT position, LONG fallback = 0);
SHORT DispParamShort(DISPPARAMS* params, UINT position, SHORT fallback = 0);
DOUBLE DispParamDouble(DISPPARAMS* params, UINT position, DOUBLE fallback = 0.0);
}  // namespace vpcom
