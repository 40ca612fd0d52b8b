// What a partial repaint covers: a region of the view, of which the info keeps its own copy.
// Derived forms name the one item (or grouped occurrence) to repaint.
#pragma once

#include "itemview/model/JuvGroupEvents.h"
#include "platform/vcl/Types.h"

#include <QRegion>
#include <memory>

class JuvInvalidateInfo {
public:
    explicit JuvInvalidateInfo(const QRegion& region) : region_(region) {}
    virtual ~JuvInvalidateInfo() = default;
    virtual std::unique_ptr<JuvInvalidateInfo> Clone() const = 0;
    const QRegion& GetRegion() const { return region_; }

private:
    QRegion region_;
};

// One item to repaint.
class JuvInvalidateInfoItem : public JuvInvalidateInfo {
public:
    // Null for a negative position or a rectangle under one pixel.
    static std::unique_ptr<JuvInvalidateInfoItem> Create(int itemIndex, const TRect& rect);
    JuvInvalidateInfoItem(const QRegion& region, int itemIndex = -1) : JuvInvalidateInfo(region), ItemIndex(itemIndex) {}
    std::unique_ptr<JuvInvalidateInfo> Clone() const override;
    int ItemIndex;
};

// One grouped occurrence to repaint.
class JuvInvalidateInfoItemGrouped : public JuvInvalidateInfo {
public:
    // Null for an invalid occurrence or a rectangle under one pixel.
    static std::unique_ptr<JuvInvalidateInfoItemGrouped> Create(JuvGroupedItemInfo info, const TRect& rect);
    JuvInvalidateInfoItemGrouped(const QRegion& region, JuvGroupedItemInfo info) : JuvInvalidateInfo(region), Info(info) {}
    std::unique_ptr<JuvInvalidateInfo> Clone() const override;

    JuvGroupedItemInfo Info;
};
