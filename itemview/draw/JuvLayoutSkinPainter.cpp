/*
 * Cuts a draw area into cells one after another and draws each with a pooled skin painter.
 * BeginLayout makes the whole area the current rectangle; a Begin call narrows it to a piece and
 * pushes the remainder on stack_, a split draws a piece at once, and an End call draws what is
 * left and pops the remainder back. EndLayout draws the final remainder, so the other calls must
 * nest between these two. poolIndex_ counts the cells drawn, which lets the n-th cell of the next
 * layout meet the same painter and its cached rendering.
 */
#include "itemview/draw/JuvLayoutSkinPainter.h"

#include "itemview/draw/JuvDrawDescriptor.h"
#include "itemview/draw/JuvSkinPainter.h"

#include <algorithm>
#include <cstdlib>

namespace {

std::string Trimmed(const std::string& s)
{
    const size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

}  // namespace

void JuvLayoutSkinPainter::Cut(TRect r, int size, bool alongX, TRect& piece, TRect& rest)
{
    // The clamp keeps both parts within r. With r spanning 0 to 100, size 30 gives 0-30 and rest
    // 30-100, size -30 gives 70-100 and rest 0-70, and size 130 takes everything and leaves an
    // empty rest.
    const int n = std::min(std::abs(size), alongX ? r.Width() : r.Height());
    piece = rest = r;
    int& pieceStart = alongX ? piece.Left : piece.Top;
    int& pieceEnd = alongX ? piece.Right : piece.Bottom;
    int& restStart = alongX ? rest.Left : rest.Top;
    int& restEnd = alongX ? rest.Right : rest.Bottom;
    if (size > 0) {
        pieceEnd = pieceStart + n;
        restStart += n;
    } else {
        pieceStart = pieceEnd - n;
        restEnd -= n;
    }
}

JuvLayoutSkinPainter::JuvLayoutSkinPainter() = default;
JuvLayoutSkinPainter::~JuvLayoutSkinPainter() = default;

void JuvLayoutSkinPainter::ChangeSkinData()
{
    for (auto& painter : pool_)
        painter->ChangeSkinData();
}

void JuvLayoutSkinPainter::SetSkinData(TspSkinData* skinData)
{
    if (skinData == skinData_)
        return;
    skinData_ = skinData;
    for (auto& painter : pool_)
        painter->SetSkinData(skinData);
}

void JuvLayoutSkinPainter::SetSkinDataName(const std::string& name)
{
    if (name == skinDataName_)
        return;
    skinDataName_ = name;
    for (auto& painter : pool_)
        painter->SetSkinDataName(name);
}

bool JuvLayoutSkinPainter::BeginLayout(const std::string& layoutName, JuvDrawDescriptor* desc)
{
    if (inLayout_ || !desc)
        return false;
    inLayout_ = true;
    desc_ = desc;
    layoutName_ = layoutName;
    LastCellRect = LastClientRect = TRect();
    current_ = desc->GetDrawRect();
    poolIndex_ = 0;
    stack_.clear();
    return true;
}

bool JuvLayoutSkinPainter::EndLayout()
{
    if (!inLayout_)
        return false;
    DrawLayoutRect(current_);
    inLayout_ = false;
    // Frees the painters, and their caches, that this layout did not reach.
    pool_.resize(poolIndex_);
    desc_ = nullptr;
    stack_.clear();
    return true;
}

bool JuvLayoutSkinPainter::Begin(int size, bool column)
{
    if (!inLayout_ || current_.IsEmpty())
        return false;
    TRect rest;
    // Size 0 makes no cut: the row or column takes the whole current rectangle, and End brings
    // back an empty one. Nothing is pushed when false is returned, so the caller must then leave
    // out the matching End.
    if (size != 0)
        Cut(current_, size, column, current_, rest);
    stack_.push_back({rest, column});
    return true;
}

bool JuvLayoutSkinPainter::End(bool column)
{
    if (!inLayout_ || stack_.empty() || stack_.back().IsColumn != column)
        return false;
    DrawLayoutRect(current_);
    current_ = stack_.back().Rect;
    stack_.pop_back();
    return true;
}

bool JuvLayoutSkinPainter::BeginRowAbs(int height)
{
    return Begin(height, false);
}

bool JuvLayoutSkinPainter::BeginColumnAbs(int width)
{
    return Begin(width, true);
}

bool JuvLayoutSkinPainter::BeginRel(double fraction, bool column)
{
    if (!inLayout_ || current_.Width() < 1 || current_.Height() < 1)
        return false;
    const TRect& area = desc_->GetDrawRect();
    // The product is truncated towards zero: 0.25 of a 200-pixel area asks for 50 pixels even
    // inside a 40-pixel rectangle, where Cut clamps it to 40.
    return Begin(static_cast<int>((column ? area.Width() : area.Height()) * fraction), column);
}

bool JuvLayoutSkinPainter::BeginRowRel(double fraction)
{
    return BeginRel(fraction, false);
}

bool JuvLayoutSkinPainter::BeginColumnRel(double fraction)
{
    return BeginRel(fraction, true);
}

bool JuvLayoutSkinPainter::EndRow()
{
    return End(false);
}

bool JuvLayoutSkinPainter::EndColumn()
{
    return End(true);
}

bool JuvLayoutSkinPainter::SplitAbs(int size)
{
    if (!inLayout_ || current_.IsEmpty() || size == 0 || stack_.empty())
        return false;
    // A column is cut into pieces one above the other, a row into pieces side by side.
    TRect piece;
    TRect rest;
    Cut(current_, size, !stack_.back().IsColumn, piece, rest);
    // DrawLayoutRect tests current_ for emptiness, not its argument, so the piece has to be
    // current while it is drawn.
    current_ = piece;
    DrawLayoutRect(piece);
    current_ = rest;
    return true;
}

bool JuvLayoutSkinPainter::SplitRel(double fraction)
{
    if (!inLayout_ || current_.IsEmpty() || fraction == 0 || stack_.empty())
        return false;
    const TRect& area = desc_->GetDrawRect();
    return SplitAbs(static_cast<int>((stack_.back().IsColumn ? area.Height() : area.Width()) * fraction));
}

void JuvLayoutSkinPainter::ChangePrefix(const std::string& layoutName)
{
    // Names are built when a cell is drawn, so rows and columns begun earlier but not yet ended
    // take the new name too.
    layoutName_ = layoutName;
}

std::string JuvLayoutSkinPainter::CellSuffix(const TRect& cell, const TRect& area)
{
    const bool left = cell.Left == area.Left;
    const bool right = cell.Right == area.Right;
    const bool top = cell.Top == area.Top;
    const bool bottom = cell.Bottom == area.Bottom;
    // For an area of 100 by 100, a cell over the left 30 pixels at full height gives "L", a
    // full-width strip at the top "T", the top left corner "LT", and a cell touching no edge "CM".
    const char* horizontal = left && right ? "" : left ? "L" : right ? "R" : "C";
    std::string vertical = top && bottom ? "" : top ? "T" : bottom ? "B" : "M";
    if (left && right)
        return vertical.empty() ? "Solid" : vertical;
    return horizontal + vertical;
}

void JuvLayoutSkinPainter::DrawLayoutRect(const TRect& cell)
{
    const std::string name = Trimmed(layoutName_);
    if (!desc_ || current_.IsEmpty() || name.empty())
        return;
    if (poolIndex_ >= static_cast<int>(pool_.size())) {
        auto painter = std::make_unique<JuvSkinPainter>();
        painter->SetSkinData(skinData_);
        painter->SetSkinDataName(skinDataName_);
        pool_.push_back(std::move(painter));
    }
    JuvSkinPainter* painter = pool_[poolIndex_].get();
    const TRect area = desc_->GetDrawRect();
    painter->SetRectName(name + (name.back() == '.' ? "" : ".") + CellSuffix(cell, area));
    painter->SetRgbaModeEnabled(false);
    painter->SetBlendAlphaFormat(1);
    painter->SetBlendConstantAlpha(255);
    LastCellRect = cell;
    desc_->PushState();
    desc_->GetDrawRect() = cell;
    // When no skin piece could be drawn, the whole cell counts as client area, so LastClientRect
    // stays usable.
    if (!painter->DrawSkinRect(desc_, &LastClientRect))
        LastClientRect = cell;
    desc_->PopState();
    // Counted even when the painter drew nothing, which keeps later cells matched to their
    // painters.
    ++poolIndex_;
}
