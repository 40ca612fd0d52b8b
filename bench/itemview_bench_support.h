// What the item-view benches share: a wall clock in milliseconds, a window stand-in of 800 x 600
// for the container, numbered items and an item view painting one line of text per row.
#pragma once

#include "itemview/draw/JuvDrawDescriptor.h"
#include "itemview/model/JuvItem.h"
#include "itemview/model/JuvRecordCollection.h"
#include "itemview/view/JuvItemView.h"
#include "itemview/view/JuvViewHost.h"
#include "platform/vcl/Bitmap.h"

#include <QPainter>

#include <chrono>
#include <cstdlib>
#include <vector>

namespace itemview_bench {

using Clock = std::chrono::steady_clock;

inline double Ms(Clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

constexpr int kWidth = 800, kHeight = 600;

// Collection sizes from the command line; a thousand, a hundred thousand and a million by default.
inline std::vector<int> SizesFromArgs(int argc, char** argv)
{
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty()) sizes = {1000, 100000, 1000000};
    return sizes;
}

struct BenchHost : JuvViewHost {
    TRect ClientRect() const override { return {0, 0, kWidth, kHeight}; }
    bool IsEnabled() const override { return true; }
    void SetMouseCapture() override {}
    void ReleaseMouseCapture() override {}
    TPoint MousePos() const override { return {-1, -1}; }
    int GetCursor() const override { return 0; }
    void SetCursor(int) override {}
    bool CanFocus() const override { return false; }
    bool HasFocus() const override { return false; }
    void SetFocus() override {}
    void RequestRepaint() override {}
    void BeginDrag() override {}
    void PopupContextMenu(TPoint) override {}
    void ShowHint(TPoint, const std::string&) override {}
    void HideHint() override {}
    TShiftState KeyShift() const override { return Keys; }
    TShiftState Keys;
};

struct NumberedItem : JuvItem {
    explicit NumberedItem(int n) : Number(n) {}
    int Number;
};

class TextItemView : public JuvItemView {
public:
    using JuvItemView::JuvItemView;
    void DrawItem(JuvItem* item, JuvDrawDescriptor* desc, JuvStateFlags) override
    {
        const TRect r = desc->GetDrawRect();
        QPainter p(&desc->GetBitmap()->Image());
        p.drawText(QRect(r.Left + 20, r.Top, r.Width() - 20, r.Height()), Qt::AlignVCenter,
                   QStringLiteral("Item %1").arg(static_cast<NumberedItem*>(item)->Number));
    }
};

// The same line of text for a collection of plain numbers, read from the record.
class RecordTextItemView : public JuvItemView {
public:
    using JuvItemView::JuvItemView;
    void DrawItem(JuvItem* item, JuvDrawDescriptor* desc, JuvStateFlags) override
    {
        const int* number = static_cast<JuvRecordCollection<int>*>(item->GetCollection())->RecordOf(item);
        if (!number) return;
        const TRect r = desc->GetDrawRect();
        QPainter p(&desc->GetBitmap()->Image());
        p.drawText(QRect(r.Left + 20, r.Top, r.Width() - 20, r.Height()), Qt::AlignVCenter, QStringLiteral("Item %1").arg(*number));
    }
};

} // namespace itemview_bench
