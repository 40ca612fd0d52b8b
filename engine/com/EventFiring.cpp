/*
 * Delivers an event to COM sinks by calling IDispatch::Invoke on each in turn, and builds VARIANT
 * arguments for it. Callers pass the arguments in their natural order; the reversal is done on the
 * function's own copy.
 */
#include "engine/com/EventFiring.h"

#include <algorithm>

namespace engine {

void FireToSinks(const std::vector<ComPtr<IUnknown>>& sinks, DISPID id, std::vector<VARIANT> args)
{
    std::reverse(args.begin(), args.end());  // DISPPARAMS hold the last argument first
    for (const auto& sink : sinks) {
        ComPtr<IDispatch> dispatch;
        if (!sink || FAILED(sink.As(dispatch)) || !dispatch) continue;
        // The sinks share one argument array, so a by-reference flag set by one is seen by the
        // next.
        DISPPARAMS params{args.empty() ? nullptr : args.data(), nullptr, static_cast<UINT>(args.size()), 0};
        VARIANT result;
        VariantInit(&result);
        // The result code is ignored, so a sink that fails does not keep later ones from being
        // called.
        dispatch->Invoke(id, GUID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr);
        VariantClear(&result);
    }
}

void FireToSinks(const vpcom::ConnectionPoint& point, DISPID id, std::vector<VARIANT> args)
{
    FireToSinks(point.Sinks(), id, std::move(args));
}

VARIANT LongArg(LONG value)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = value;
    return v;
}

VARIANT DoubleArg(double value)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_R8;
    v.dblVal = value;
    return v;
}

}  // namespace engine
