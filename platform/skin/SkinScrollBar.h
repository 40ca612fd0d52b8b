// TspSkinScrollBar: a scroll bar child of a skinned control, with the class library's range
// model: positions run from Min to Max - PageSize (Max is the size of the whole content,
// PageSize the part shown). It remembers the skin object it is named after for its owner.
#pragma once

#include "platform/skin/SkinData.h"
#include "platform/vcl/Types.h"

#include <memory>
#include <string>

class QScrollBar;
class QWidget;
class TspSkinScrollBarPrivate;

enum TScrollBarKind : uint8_t { sbHorizontal, sbVertical };

class TspSkinScrollBar : public TComponent, public TspSkinAware {
public:
    TspSkinScrollBar(TComponent* owner, QWidget* parent);
    ~TspSkinScrollBar() override;

    QScrollBar* Widget() const;

    TScrollBarKind Kind() const;
    void SetKind(TScrollBarKind kind);
    int Min() const;
    void SetMin(int min);
    int Max() const;
    void SetMax(int max);
    int PageSize() const;
    void SetPageSize(int pageSize);
    // Kept within Min .. Max - PageSize.
    int Position() const;
    void SetPosition(int position);
    int SmallChange() const;
    void SetSmallChange(int change);
    int LargeChange() const;
    void SetLargeChange(int change);

    bool Visible() const;
    void SetVisible(bool visible);
    void SetBounds(int left, int top, int width, int height);
    int Width() const;
    int Height() const;

    TspSkinData* SkinData() const;
    void SetSkinData(TspSkinData* skinData);
    const std::string& SkinDataName() const;
    void SetSkinDataName(const std::string& name);
    void ChangeSkinData() override;

    // After every change of the position, by the user or by a call.
    TNotifyEvent OnChange;
    // A mouse press on the bar, before the bar acts on it.
    TNotifyEvent OnMouseDown;

protected:
    void SkinDataRemoved(TspSkinData* skinData) override;

private:
    void UpdateRange();
    std::unique_ptr<TspSkinScrollBarPrivate> d;
};
