/*
 * Resolves a section and a rectangle name to skin coordinates, renders that piece at the wanted
 * size and puts it onto a descriptor's bitmap. The setters feed DrawSkinRect: a changed section or
 * skin goes through ChangeSkinData, which looks up entry_ again, and changes that could make the
 * rendering stale drop cache_. Size is the one thing DrawSkinRect checks itself, so moving the
 * draw rectangle costs no new rendering. The skin data and the entry are held as plain pointers
 * and not freed here.
 */
#include "itemview/draw/JuvSkinPainter.h"

#include "Externals/Subprojects/YOXComponents/JuvSkinData.h"
#include "itemview/draw/JuvDrawDescriptor.h"
#include "platform/skin/SkinData.h"
#include "platform/vcl/Bitmap.h"

#include <QImage>

JuvSkinPainter::JuvSkinPainter() = default;
JuvSkinPainter::~JuvSkinPainter() = default;

void JuvSkinPainter::SetSkinData(TspSkinData* skinData)
{
    if (skinData == skinData_)
        return;
    skinData_ = skinData;
    ChangeSkinData();
}

void JuvSkinPainter::SetSkinDataName(const std::string& name)
{
    if (name == skinDataName_)
        return;
    skinDataName_ = name;
    ChangeSkinData();
}

void JuvSkinPainter::ChangeSkinData()
{
    // Without skin data or a section name entry_ becomes null, and DrawSkinRect then returns
    // false. The cache goes even if the same entry is found, since its contents may have changed.
    entry_ = skinData_ && !skinDataName_.empty() ? skinData_->FindCtrl<JuvSkinData>(skinDataName_) : nullptr;
    DropCache();
}

void JuvSkinPainter::SetRectName(const std::string& name)
{
    if (name == rectName_)
        return;
    rectName_ = name;
    DropCache();
}

void JuvSkinPainter::SetDrawClientEnabled(bool enabled)
{
    if (enabled == drawClient_)
        return;
    drawClient_ = enabled;
    DropCache();
}

void JuvSkinPainter::SetCachingEnabled(bool enabled)
{
    if (enabled == caching_)
        return;
    caching_ = enabled;
    if (!enabled)
        DropCache();
}

void JuvSkinPainter::SetRgbaModeEnabled(bool enabled)
{
    if (enabled == rgbaMode_)
        return;
    rgbaMode_ = enabled;
    // The mode decides which bitmap the cache is rendered from.
    DropCache();
}

void JuvSkinPainter::SetBlendAlphaFormat(uint8_t format)
{
    if (format == blend_.AlphaFormat)
        return;
    blend_.AlphaFormat = format;
    // Outside rgba mode blend_ plays no part in drawing, so the cache is kept.
    if (rgbaMode_)
        DropCache();
}

void JuvSkinPainter::SetBlendConstantAlpha(uint8_t alpha)
{
    if (alpha == blend_.SourceConstantAlpha)
        return;
    blend_.SourceConstantAlpha = alpha;
    if (rgbaMode_)
        DropCache();
}

TRect JuvSkinPainter::GetSkinRect() const
{
    return entry_ && !rectName_.empty() ? entry_->GetRect(rectName_) : TRect();
}

TRect JuvSkinPainter::GetClRect() const
{
    // Used as relative to the skin rectangle's left-top corner, not in picture coordinates.
    return entry_ && !rectName_.empty() ? entry_->GetRect(rectName_ + ".Client") : TRect();
}

TSize JuvSkinPainter::GetSkinRectBounds() const
{
    const TRect r = GetSkinRect();
    return {r.Width(), r.Height()};
}

TRect JuvSkinPainter::ClientToDrawRect(const TRect& clientRect) const
{
    if (!entry_ || rectName_.empty())
        return {};
    const TRect skin = GetSkinRect();
    const TRect cl = GetClRect();
    // Adds the borders back, the reverse of what DrawSkinRect subtracts: with a skin 30 wide and
    // its client at 10-20, a client of 110-190 gives a draw rectangle of 100-200.
    return {clientRect.Left - cl.Left, clientRect.Top - cl.Top, clientRect.Right + (skin.Width() - cl.Right),
            clientRect.Bottom + (skin.Height() - cl.Bottom)};
}

bool JuvSkinPainter::DrawSkinRect(JuvDrawDescriptor* desc, TRect* clientRect)
{
    // On each false return clientRect is left untouched, so the caller has to supply its own
    // fallback.
    if (!desc || !desc->GetBitmap() || !skinData_ || !entry_)
        return false;
    const TRect draw = desc->GetDrawRect();
    const TRect skin = GetSkinRect();
    const TRect cl = GetClRect();
    if (draw.IsEmpty() || skin.IsEmpty() || cl.IsEmpty())
        return false;
    const TBitmap* picture = skinData_->Picture(entry_->PictureIndex);
    // The rgba bitmap is used only if the entry supports it and the mode is on; when there is
    // none, the plain picture takes over.
    const TBitmap* rgba = entry_->RgbaSupport && rgbaMode_ ? entry_->GetRgbaHdc(skinData_) : nullptr;
    if (!rgba && !picture)
        return false;

    // The client part of the draw rectangle, relative to it.
    const TRect client(cl.Left, cl.Top, draw.Width() - (skin.Width() - cl.Right), draw.Height() - (skin.Height() - cl.Bottom));
    const TPoint lt(cl.Left, cl.Top);
    const TPoint rb(cl.Right, cl.Bottom);
    TBitmap* target = desc->GetBitmap();
    if (caching_) {
        if (!cache_ || cache_->Width() != draw.Width() || cache_->Height() != draw.Height()) {
            cache_ = std::make_unique<TBitmap>(draw.Width(), draw.Height(), pf32bit);
            cache_->SetAlphaFormat(afDefined);  // the rendering keeps the skin's alpha
            cache_->Image().fill(Qt::transparent);
            const TRect whole(0, 0, draw.Width(), draw.Height());
            // The cache is rendered as a plain copy in its own coordinates, starting at 0,0.
            // Blending waits for JuvPutImage, otherwise the alpha would be applied twice.
            if (rgba)
                JuvCreateSkinImage(rgba, skin, lt, rb, cache_.get(), whole, {255, 0});
            else
                JuvDrawSkinRect(picture, cache_.get(), whole, skin, lt, rb);
            ++renders_;
        }
        // The cache holds the client part too; leaving it out is decided here, by passing the
        // rectangle to keep.
        JuvPutImage(target, draw, cache_.get(), rgba ? blend_ : JuvBlendFunction{255, 0}, drawClient_ ? nullptr : &client);
    } else if (rgba) {
        // Keeps the right and bottom borders at their skin widths, as the cached path does.
        const TPoint destRB(draw.Width() - (skin.Width() - rb.X), draw.Height() - (skin.Height() - rb.Y));
        JuvCreateSkinImage(rgba, skin, lt, rb, target, draw, lt, destRB, drawClient_, true, true, true, true, true,
                           stFull, blend_);
    } else {
        JuvDrawSkinRect(picture, target, draw, skin, TRect(lt, rb), lt, TPoint(rb.X, lt.Y), TPoint(lt.X, rb.Y), rb,
                        drawClient_);
    }
    // Moves the client part from draw-relative to target coordinates; callers that do not need it
    // pass null.
    if (clientRect)
        *clientRect = TRect(draw.Left + client.Left, draw.Top + client.Top, draw.Left + client.Right, draw.Top + client.Bottom);
    return true;
}
