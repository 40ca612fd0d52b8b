/*
 * Builds the callbacks through which a view reports changes; each packs its values into VARIANTs
 * and fires them under its own dispatch id at one connection point's sinks. The lambdas hold only
 * a raw pointer, so ViewerControl clears them before deleting its widget.
 */
#include "engine/viewers/ViewerEvents.h"

#include "Externals/ActiveXCtrls/QELViewerDispIds.h"
#include "engine/plumbing/EventFiring.h"

#include <vector>

namespace engine::viewers {

namespace {

void Fire(vpcom::ConnectionPoint* point, DISPID id, std::vector<VARIANT> args)
{
    FireToSinks(*point, id, std::move(args));
}

}  // namespace

PageView::Events EventsTo(vpcom::ConnectionPoint* point)
{
    PageView::Events events;
    events.sizeChanged = [point](double width, double height, double hor, double ver) {
        Fire(point, DISPID_QELDV_ONDOCUMENTSIZECHANGED, {DoubleArg(width), DoubleArg(height), DoubleArg(hor), DoubleArg(ver)});
    };
    events.positionChanged = [point](double hor, double ver) {
        // Horizontal goes first, the reverse of the order in PageView::ShowSource.
        Fire(point, DISPID_QELDV_ONDOCUMENTPOSITIONCHANGED, {DoubleArg(hor), DoubleArg(ver)});
    };
    events.pageChanged = [point](int page) { Fire(point, DISPID_QELDV_ONDOCUMENTPAGECHANGED, {LongArg(page)}); };
    events.pageCountChanged = [point](int count) {
        Fire(point, DISPID_QELDV_ONDOCUMENTCOUNTPAGESCHANGED, {LongArg(count)});
    };
    return events;
}

}  // namespace engine::viewers
