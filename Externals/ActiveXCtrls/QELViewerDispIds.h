// DISPIDs shared by the document viewer and the thumbnails viewer: properties read and written
// through IDispatch, and the events of both controls.
#pragma once

#include "platform/com/ComTypes.h"

// ViewMode (long): QELVIEW_FITPAGE, QELVIEW_FITWIDTH or QELVIEW_ZOOM.
constexpr DISPID DISPID_QELDV_VIEWMODE = 100;
// Zoom (double factor, 1.0 = 100 %).
constexpr DISPID DISPID_QELDV_ZOOM = 101;
// PositionHor, PositionVer (double, 0 to 1 of the document extent).
constexpr DISPID DISPID_QELDV_POSITIONHOR = 102;
constexpr DISPID DISPID_QELDV_POSITIONVER = 103;
// DocumentExtent (double, read): the extent of the scrollable document, in thousands of pixels.
constexpr DISPID DISPID_QELDV_DOCUMENTEXTENT = 151;
// CurrentPage (long, zero-based; writing it goes to the page).
constexpr DISPID DISPID_QELDV_CURRENTPAGE = 202;
// Source (interface): set to none when the frame closes, which releases the source.
constexpr DISPID DISPID_QELDV_SOURCE = 700;

constexpr LONG QELVIEW_FITPAGE = 0;
constexpr LONG QELVIEW_FITWIDTH = 1;
constexpr LONG QELVIEW_ZOOM = 3;

// Events (arguments in declared order, position 0 first):
// OnDocumentSizeChanged(double width, double height, double posHor, double posVer).
constexpr DISPID DISPID_QELDV_ONDOCUMENTSIZECHANGED = 10;
// OnDocumentPositionChanged(double posHor, double posVer).
constexpr DISPID DISPID_QELDV_ONDOCUMENTPOSITIONCHANGED = 11;
// OnDocumentPageChanged(long page).
constexpr DISPID DISPID_QELDV_ONDOCUMENTPAGECHANGED = 12;
// OnDocumentCountPagesChanged(long count).
constexpr DISPID DISPID_QELDV_ONDOCUMENTCOUNTPAGESCHANGED = 13;
