// TYOXActionButton: a skinned panel holding a horizontal line of skin buttons that reads as one
// segmented bar: the first, the middle and the last buttons take three skin items, and each
// button overlaps its left neighbour by the width of the left corner of its skin picture. When
// the line is wider than the panel, two narrow scroll buttons at the edges shift it sideways.
#pragma once

#include "platform/skin/SkinPanel.h"

#include <string>
#include <vector>

class TCustomImageList;
class TspSkinButton;

class TYOXActionButton : public TspSkinPanel {
public:
    explicit TYOXActionButton(TComponent* owner, QWidget* parent = nullptr);
    ~TYOXActionButton() override;

    TspSkinButton* AddButton();
    // An index at or past the last position appends; a negative one inserts at the front.
    TspSkinButton* InsertButton(int index);
    void DeleteItems(int index);
    // Frees every item (no new layout).
    void Clear();
    int IndexOf(TspSkinButton* button) const;
    // Null outside 0 .. Count - 1.
    TspSkinButton* Button(int index) const;
    int Count() const { return static_cast<int>(items_.size()); }

    int ScrollValue() const { return scrollValue_; }
    // Clamped to 0 .. line width - (Width - 15).
    void SetScrollValue(int value);
    int Increment() const { return increment_; }
    void SetIncrement(int value) { increment_ = value; }
    int LineWidth() const { return lineWidth_; }

    const std::string& ScrollSkinDataName() const { return scrollSkinDataName_; }
    void SetScrollSkinDataName(const std::string& name);
    const std::string& LeftSkinDataName() const { return leftSkinDataName_; }
    void SetLeftSkinDataName(const std::string& name);
    const std::string& MiddleSkinDataName() const { return middleSkinDataName_; }
    void SetMiddleSkinDataName(const std::string& name);
    const std::string& RightSkinDataName() const { return rightSkinDataName_; }
    void SetRightSkinDataName(const std::string& name);
    TCustomImageList* ImageList() const { return imageList_; }
    // The scroll buttons' pictures: image 0 on the left one, 1 on the right one.
    void SetImageList(TCustomImageList* list);

    TspSkinButton* LeftScrollButton() const { return leftScroll_; }
    TspSkinButton* RightScrollButton() const { return rightScroll_; }

    // Places the scroll buttons and the items.
    void UpdateItems();
    void ScrollButtonClick(TComponent* sender);

    void SetSkinData(TspSkinData* skinData) override;
    void ChangeSkinData() override;

protected:
    void Resize() override;

private:
    TspSkinButton* CreateItem(int width);
    void ApplySkinNames();
    // The overlap of the skin item of that name: its left corner's width, or 0.
    int Overlap(const std::string& name) const;

    std::vector<TspSkinButton*> items_;
    bool changingSkin_ = false;
    int scrollValue_ = 0;
    int lineWidth_ = 0;
    int increment_ = 1;
    TCustomImageList* imageList_ = nullptr;
    std::string scrollSkinDataName_ = "button";
    std::string leftSkinDataName_ = "ActionLine_first";
    std::string middleSkinDataName_ = "ActionLine_mid";
    std::string rightSkinDataName_ = "ActionLine_last";
    TspSkinButton* leftScroll_;
    TspSkinButton* rightScroll_;
};
