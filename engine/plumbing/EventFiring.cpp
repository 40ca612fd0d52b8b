#include "engine/plumbing/EventFiring.h"

#include <algorithm>

namespace engine {

void FireToSinks(const std::vector<ComPtr<IUnknown>>& sinks, DISPID id, std::vector<VARIANT> args)
{
    std::reverse(args.begin(), args.end());  // DISPPARAMS hold the last argument first
    DISPPARAMS params{args.empty() ? nullptr : args.data(), nullptr, static_cast<UINT>(args.size()), 0};
    vpcom::ConnectionPoint::FireTo(sinks, id, &params);  // a sink's failure is its own
}

void FireToSinks(const vpcom::ConnectionPoint& point, DISPID id, std::vector<VARIANT> args)
{
    FireToSinks(point.Sinks(), id, std::move(args));
}

}  // namespace engine
