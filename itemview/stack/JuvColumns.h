// The columns of a stack view and the header strip above its rows: widths (never under the
// minimum), hot and pressed cells, clicks, resizing by dragging a cell's right divider, and the
// sort state the application paints with. Columns are owned only with AllowColumnsDestroying.
// What a press, move or release over the header means the header controller decides; the columns
// carry out its requests and paint.
#pragma once

#include "itemview/controller/JuvColumnsLayouter.h"
#include "itemview/controller/JuvHeaderController.h"
#include "itemview/draw/JuvLayoutSkinPainter.h"
#include "itemview/draw/JuvStateFlags.h"
#include "itemview/stack/JuvColumn.h"
#include "platform/vcl/ControlTypes.h"
#include "platform/vcl/Types.h"

#include <functional>
#include <string>
#include <vector>

class JuvDrawDescriptor;
class JuvStackView;

enum TSectionTrackState { tsTrackBegin, tsTrackMove, tsTrackEnd };

class JuvColumns {
public:
    explicit JuvColumns(JuvStackView* view);
    virtual ~JuvColumns();
    JuvColumns(const JuvColumns&) = delete;
    JuvColumns& operator=(const JuvColumns&) = delete;

    // List changes; each notifies the view.
    int Add(JuvColumn* column);
    void Insert(int index, JuvColumn* column);
    void Delete(int index);
    void Clear();
    void Move(int from, int to);

    virtual int IndexOf(const JuvColumn* column) const;
    virtual JuvColumn* GetItem(int index) const;
    virtual int GetCount() const { return static_cast<int>(columns_.size()); }
    // The sum of the widths of the visible columns before index; 0 out of range.
    virtual int GetColumnPosition(int index) const;
    // The sum of the widths of the visible columns.
    int GetVisibleWidth() const;
    // The visible column under a client point of the header area, or null.
    virtual JuvColumn* GetColumnAt(int x, int y) const;
    virtual bool GetIsColumnTracking() const { return header_.TrackedColumn() != -1; }
    // Edges included.
    virtual bool PointInHeaderArea(int x, int y) const;
    void SetHeaderArea(const TRect& r) { headerArea_ = r; }
    const TRect& GetHeaderArea() const { return headerArea_; }
    int FindFirstVisibleColumnIndex() const;
    int FindNextVisibleColumnIndex(int index) const;
    int FindPrevVisibleColumnIndex(int index) const;

    virtual void ColumnChanged(JuvEventDescription* desc);
    virtual void ColumnsChanged(JuvEventDescription* desc);

    // Input over the header (client coordinates of the container).
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseDblClick() {}
    virtual void MouseEnter(int, int) {}
    virtual void MouseLeave();
    virtual std::string GetHintText(int x, int y) const;
    virtual void DoShowHint(int x, int y);

    // Paints the header strip into the descriptor's draw rectangle: from the view's skin when its
    // section holds header cells, plain otherwise.
    virtual void DrawHeader(JuvDrawDescriptor* desc);
    virtual void DrawHeaderCaption(JuvDrawDescriptor* desc, int index);

    // Sort state; the view's OnSortColumn may refuse a direction change.
    void SetForwardSort(bool forward);
    bool GetForwardSort() const { return forwardSort_; }
    void SetSortedColumn(int index);
    int GetSortedColumn() const { return sortedColumn_; }
    // Ignored below 1; widens every narrower column.
    void SetMinColumnWidth(int width);
    int GetMinColumnWidth() const { return minColumnWidth_; }

    int GetPressedColumn() const { return header_.PressedColumn(); }
    int GetHotColumn() const { return header_.HotColumn(); }
    int GetDividerColumn() const { return header_.DividerColumn(); }
    int GetTrackedColumn() const { return header_.TrackedColumn(); }
    // Where the columns lie in the header strip now.
    JuvColumnsLayouter Layout() const;
    JuvStackView* GetView() const { return view_; }
    // Draws the skinned header; it takes the view's skin data and name.
    JuvLayoutSkinPainter& Painter() { return painter_; }
    // The start of a header cell's skin rectangle names for a state.
    std::string HeaderSkinPrefix(JuvStateFlags state) const;

    bool AllowColumnsDestroying = false;
    bool AllowColumnResize = true;
    // How far from a divider, in pixels, the pointer still grabs it.
    int DeviderInterval = 7;

    std::function<void(JuvStackView* sender, int index, int width, TSectionTrackState state)> OnColumnTrack;
    std::function<void(JuvStackView* sender, int index)> OnClick;

protected:
    virtual void SetCapture();
    virtual void ReleaseCapture();

private:
    void SetDragCursor(bool on);
    void Repaint();
    // The view has skin data and its section holds header cells.
    bool SkinHasHeader() const;
    void DrawHeaderSkinned(JuvDrawDescriptor* desc);
    void DrawHeaderPlain(JuvDrawDescriptor* desc);
    void Carry(const JuvHeaderRequest& request);

    JuvStackView* view_;
    std::vector<JuvColumn*> columns_;
    bool forwardSort_ = true;
    int sortedColumn_ = -1;
    int minColumnWidth_ = 10;
    JuvHeaderController header_;
    TRect headerArea_;
    int savedCursor_ = crDefault;
    JuvLayoutSkinPainter painter_;
};
