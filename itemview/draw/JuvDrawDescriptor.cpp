/*
 * Carries a borrowed bitmap, the current draw rectangle and a stack of saved drawing states.
 * PushState and PopState work in pairs, and the destructor pops whatever is left, so the bitmap
 * must outlive the descriptor.
 */
#include "itemview/draw/JuvDrawDescriptor.h"

#include "platform/vcl/Bitmap.h"

JuvDrawDescriptor::JuvDrawDescriptor(TBitmap* bitmap, const TRect& drawRect, JuvInvalidateInfo* info)
    : bitmap_(bitmap), drawRect_(drawRect), info_(info)
{
}

JuvDrawDescriptor::JuvDrawDescriptor(const JuvDrawDescriptor* other)
{
    if (other) {
        bitmap_ = other->bitmap_;
        drawRect_ = other->drawRect_;
        info_ = other->info_;
    }
}

JuvDrawDescriptor::~JuvDrawDescriptor()
{
    while (!states_.empty())
        PopState();
}

void JuvDrawDescriptor::PushState()
{
    State state{drawRect_, {}, nullptr};
    if (bitmap_) {
        state.ClipRect = bitmap_->Canvas()->ClipRect();
        state.Font = std::make_unique<TFont>(*bitmap_->Canvas()->Font());
    }
    states_.push_back(std::move(state));
}

void JuvDrawDescriptor::PopState()
{
    // A pop without a push does nothing.
    if (states_.empty())
        return;
    State& state = states_.back();
    drawRect_ = state.DrawRect;
    if (bitmap_ && state.Font) {
        bitmap_->Canvas()->SetClipRect(state.ClipRect);
        bitmap_->Canvas()->Font()->Assign(*state.Font);
    }
    // Must come last, as state refers to the entry removed here.
    states_.pop_back();
}
