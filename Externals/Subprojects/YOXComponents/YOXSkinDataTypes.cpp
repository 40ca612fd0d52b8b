/*
 * Pairs type-name strings with skin data classes in the table behind SkinControlTypes, with one
 * Register call for each pair. The second function gets its smaller table by subtraction: it runs
 * the full registration and then unregisters five names. A type added to the full list therefore
 * reaches the reduced table too, unless it is also named in the removal list.
 */
#include "Externals/Subprojects/YOXComponents/YOXSkinDataTypes.h"

#include "Externals/Subprojects/YOXComponents/JuvSkinData.h"
#include "Externals/Subprojects/YOXComponents/QELMediaSkinData.h"
#include "Externals/Subprojects/YOXComponents/YOXFormShadowSkinData.h"
#include "Externals/Subprojects/YOXComponents/YOXListSkinData.h"
#include "Externals/Subprojects/YOXComponents/YOXTabControlSkinData.h"
#include "platform/skin/SkinControlTypes.h"

// The strings are lookup keys and can't be derived from the class names: "videodevice" belongs to
// TYOXDeviceSkinData and "line" to TQELLineSkinData. Changing a string changes which entries find
// the class.
void RegisterYOXSkinDataTypes()
{
    using SkinControlTypes::Register;
    Register<TQELTimelineSkinData>("timeline");
    Register<TQELEnvelopeSkinData>("envelope");
    Register<TYOXMaskSpinSkinData>("maskspin");
    Register<TYOXTraffGraphicSkinData>("traffgraphic");
    Register<TYOXStoryBoardSkinData>("storyboard");
    Register<TYOXDeviceSkinData>("videodevice");
    Register<TYOXRelationTVSkinData>("relationTV");
    Register<TYOXDiskInfoViewSkinData>("diskinfoview");
    Register<TYOXThumbnailBrowserData>("thumbnailbrowser");
    Register<TYOXMultyTrimSkinData>("multytrim");
    Register<TYOXEditTrackBarSkinData>("edittrackbar");
    Register<TYOXDiskInfoSkinData>("diskinfo");
    Register<TQELScaleSliderSkinData3>("scaleslider3");
    Register<TQELScaleSliderSkinData>("scaleslider");
    Register<TQELAudioSelectionSkinData>("audioselection");
    Register<TQELGroupLineSkinData>("groupline");
    Register<TYOXFormShadowSkinData>("formshadow");
    Register<TQELLineSkinData>("line");
    Register<TQELSelectionSkinData>("selection");
    // The tree-view names pair crosswise with the class names.
    Register<TYOXTreeViewSkinData>("exttreeview");
    Register<TYOXBoundlessSliderSkinData>("boundlessslider");
    Register<TQELSliderSkinData>("qelslider");
    Register<TYOXPanelListViewSkinData>("panellistview");
    Register<TYOXSimpleDiagramSkinData>("simplediagram");
    Register<TYOXTabControlSkinData>("yoxtabcontrol");
    Register<TYOXExtTreeViewSkinData>("yoxtreeview");
    Register<TYOXTreeComboBoxSkinData>("treecombobox");
    Register<TYOXAudioTransformDisplaySkinData>("audiotransformdisplay");
    Register<JuvSkinData>("juvskindata");
}

void RegisterFaultReportSkinDataTypes()
{
    // Registration has to come first, since a removal made before it would be undone by it.
    RegisterYOXSkinDataTypes();
    // These literals must match the strings registered above character for character. If one is
    // renamed there but not here, that type stays in the reduced table.
    for (const char* type : {"edittrackbar", "yoxtabcontrol", "treecombobox", "audiotransformdisplay", "juvskindata"})
        SkinControlTypes::Unregister(type);
}
