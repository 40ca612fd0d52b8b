/*
 * Lays out a row of overlapping skin buttons and scrolls it when it is wider than the panel.
 * Adding, inserting or deleting a button changes the item list, then hands out the skin names by
 * position, then calls UpdateItems, which computes every position afresh from the widths, the
 * overlaps and the scroll value. The names must come before the layout, because the first, middle
 * and last places differ in skin. UpdateItems and ChangeSkinData call each other, and a flag ends
 * the loop.
 */
#include "Externals/Subprojects/YOXComponents/controls/YOXActionButton.h"

#include "platform/skin/SkinButton.h"
#include "platform/skin/SkinDataControls.h"

#include <QWidget>

#include <algorithm>

namespace {
constexpr int ScrollWidth = 15;
}

TYOXActionButton::TYOXActionButton(TComponent* owner, QWidget* parent)
    : TspSkinPanel(owner, parent), leftScroll_(new TspSkinButton(this)), rightScroll_(new TspSkinButton(this))
{
    int image = 0;
    for (TspSkinButton* b : {leftScroll_, rightScroll_}) {
        b->SetParent(this);
        b->Hide();
        // The scroll buttons keep the fixed width given by UpdateItems instead of one from the
        // skin.
        b->SetUseSkinSize(false);
        b->SetSkinDataName(scrollSkinDataName_);
        b->SetImageIndex(image++);
        b->OnClick = [this](TComponent* sender) { ScrollButtonClick(sender); };
    }
}

TYOXActionButton::~TYOXActionButton() { Clear(); }

TspSkinButton* TYOXActionButton::CreateItem(int width)
{
    auto* item = new TspSkinButton(this);
    item->SetParent(this);
    item->SetUseSkinSize(true);
    item->SetSkinData(SkinData());
    // New widgets start on top of their siblings; lowering keeps the item beneath the scroll
    // buttons.
    item->Widget()->lower();
    item->SetBounds(0, 0, width, Height());
    item->Show();
    return item;
}

TspSkinButton* TYOXActionButton::AddButton()
{
    TspSkinButton* item;
    if (items_.empty()) {
        // The first button starts out square, as wide as the panel is high; later ones copy the
        // width of the last.
        item = CreateItem(Height());
    } else {
        const TspSkinButton* last = items_.back();
        item = CreateItem(last->Width());
        item->SetBounds(last->Left() + last->Width(), last->Top(), last->Width(), Height());
    }
    items_.push_back(item);
    ApplySkinNames();
    UpdateItems();
    return item;
}

TspSkinButton* TYOXActionButton::InsertButton(int index)
{
    // With three items an index of 2 already appends, so the new button becomes the last one
    // instead of going before it.
    if (index >= Count() - 1) return AddButton();
    index = std::max(0, index);
    const int width = items_[index < 1 ? index + 1 : index - 1]->Width();
    TspSkinButton* item = CreateItem(width);
    items_.insert(items_.begin() + index, item);
    ApplySkinNames();
    UpdateItems();
    return item;
}

void TYOXActionButton::DeleteItems(int index)
{
    if (index < 0 || index >= Count()) return;
    TspSkinButton* item = items_[index];
    // The distance between left edges already has the overlap taken off, so the items behind move
    // up by exactly the freed space.
    const int gap = index + 1 < Count() ? items_[index + 1]->Left() - item->Left() : 0;
    items_.erase(items_.begin() + index);
    delete item;
    for (int i = index; i < Count(); ++i) {
        TspSkinButton* b = items_[i];
        b->SetBounds(b->Left() - gap, b->Top(), b->Width(), b->Height());
    }
    ApplySkinNames();
    UpdateItems();
}

void TYOXActionButton::Clear()
{
    for (TspSkinButton* item : items_) delete item;
    items_.clear();
}

int TYOXActionButton::IndexOf(TspSkinButton* button) const
{
    const auto it = std::find(items_.begin(), items_.end(), button);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

TspSkinButton* TYOXActionButton::Button(int index) const
{
    return index >= 0 && index < Count() ? items_[index] : nullptr;
}

void TYOXActionButton::ApplySkinNames()
{
    const int n = Count();
    // A single item takes the left skin; with two there is a left and a right one and no middle.
    if (n >= 1) items_[0]->SetSkinDataName(leftSkinDataName_);
    for (int i = 1; i < n - 1; ++i) items_[i]->SetSkinDataName(middleSkinDataName_);
    if (n >= 2) items_[n - 1]->SetSkinDataName(rightSkinDataName_);
}

int TYOXActionButton::Overlap(const std::string& name) const
{
    const auto* skin = SkinData() ? SkinData()->FindCtrl<TspDataSkinButtonControl>(name) : nullptr;
    return skin ? skin->LTPoint.X : 0;
}

void TYOXActionButton::UpdateItems()
{
    lineWidth_ = 0;
    const int w = Width(), h = Height();
    leftScroll_->SetBounds(0, 0, ScrollWidth, h);
    rightScroll_->SetBounds(w - ScrollWidth, 0, ScrollWidth, h);
    const int middle = Overlap(middleSkinDataName_), right = Overlap(rightSkinDataName_);
    const int n = Count();
    for (const TspSkinButton* item : items_) lineWidth_ += item->Width();
    // The first item overlaps nothing. Three items of 100 with overlaps of 10 for the middle and
    // 12 for the last make 300 - 10 - 12 = 278.
    if (n >= 2) lineWidth_ -= middle * (n - 2) + right;

    int x = 0;
    const bool scrolling = lineWidth_ > w;
    leftScroll_->SetVisible(scrolling);
    rightScroll_->SetVisible(scrolling);
    if (scrolling) x = leftScroll_->Left() - scrollValue_;
    for (int i = 0; i < n; ++i) {
        TspSkinButton* item = items_[i];
        // With those same numbers the items land at 0, 90 and 178, and the last ends at 278, the
        // line width.
        if (n >= 2) x -= i == n - 1 ? right : (i > 0 ? middle : 0);
        // Each item goes below the ones before it: an earlier item lies above where they overlap,
        // and the scroll buttons stay above all.
        item->Widget()->lower();
        item->SetBounds(x, 0, item->Width(), h);
        x += item->Width();
    }
    // Skipped when the call came from ChangeSkinData, which would otherwise call back here without
    // end.
    if (!changingSkin_) ChangeSkinData();
}

void TYOXActionButton::SetScrollValue(int value)
{
    // A line of 278 in a panel of 200 can scroll by 278 - 185 = 93, which brings its end to the
    // right scroll button. A negative limit becomes 0.
    value = std::max(0, std::min(value, lineWidth_ - rightScroll_->Left()));
    if (value == scrollValue_) return;
    for (TspSkinButton* item : items_)
        item->SetBounds(item->Left() + scrollValue_ - value, item->Top(), item->Width(), item->Height());
    scrollValue_ = value;
    UpdateItems();
}

void TYOXActionButton::ScrollButtonClick(TComponent* sender)
{
    if (sender == leftScroll_) SetScrollValue(scrollValue_ - increment_);
    else if (sender == rightScroll_) SetScrollValue(scrollValue_ + increment_);
}

void TYOXActionButton::SetScrollSkinDataName(const std::string& name)
{
    scrollSkinDataName_ = name;
    leftScroll_->SetSkinDataName(name);
    rightScroll_->SetSkinDataName(name);
}

void TYOXActionButton::SetLeftSkinDataName(const std::string& name) { leftSkinDataName_ = name; ApplySkinNames(); }
void TYOXActionButton::SetMiddleSkinDataName(const std::string& name) { middleSkinDataName_ = name; ApplySkinNames(); }
void TYOXActionButton::SetRightSkinDataName(const std::string& name) { rightSkinDataName_ = name; ApplySkinNames(); }

void TYOXActionButton::SetImageList(TCustomImageList* list)
{
    imageList_ = list;
    leftScroll_->SetImageList(list);
    rightScroll_->SetImageList(list);
}

void TYOXActionButton::SetSkinData(TspSkinData* skinData)
{
    TspSkinPanel::SetSkinData(skinData);
    // The children get the skin first, since ChangeSkinData lays them out.
    for (TspSkinButton* item : items_) item->SetSkinData(skinData);
    leftScroll_->SetSkinData(skinData);
    rightScroll_->SetSkinData(skinData);
    ChangeSkinData();
}

void TYOXActionButton::ChangeSkinData()
{
    TspSkinPanel::ChangeSkinData();
    changingSkin_ = true;
    UpdateItems();
    changingSkin_ = false;
}

void TYOXActionButton::Resize()
{
    TspSkinPanel::Resize();
    // The new width decides afresh whether the line fits and the scroll buttons show.
    UpdateItems();
}
