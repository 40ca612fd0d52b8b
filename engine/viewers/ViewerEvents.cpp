#include "engine/viewers/ViewerEvents.h"

#include "Externals/ActiveXCtrls/QELViewerDispIds.h"

#include <algorithm>
#include <vector>

namespace engine::viewers {

namespace {

VARIANT Double(double value)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_R8;
    v.dblVal = value;
    return v;
}

VARIANT Long(int value)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = value;
    return v;
}

// args in declared order; DISPPARAMS hold the last one first.
void Fire(vpcom::ConnectionPoint* point, DISPID id, std::vector<VARIANT> args)
{
    std::reverse(args.begin(), args.end());
    DISPPARAMS params{args.data(), nullptr, static_cast<UINT>(args.size()), 0};
    point->Fire(id, &params);
}

}  // namespace

PageView::Events EventsTo(vpcom::ConnectionPoint* point)
{
    PageView::Events events;
    events.sizeChanged = [point](double width, double height, double hor, double ver) {
        Fire(point, DISPID_QELDV_ONDOCUMENTSIZECHANGED, {Double(width), Double(height), Double(hor), Double(ver)});
    };
    events.positionChanged = [point](double hor, double ver) {
        Fire(point, DISPID_QELDV_ONDOCUMENTPOSITIONCHANGED, {Double(hor), Double(ver)});
    };
    events.pageChanged = [point](int page) { Fire(point, DISPID_QELDV_ONDOCUMENTPAGECHANGED, {Long(page)}); };
    events.pageCountChanged = [point](int count) {
        Fire(point, DISPID_QELDV_ONDOCUMENTCOUNTPAGESCHANGED, {Long(count)});
    };
    return events;
}

}  // namespace engine::viewers
