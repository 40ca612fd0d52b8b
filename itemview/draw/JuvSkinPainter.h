// Draws one named skin rectangle of a skin section ("juvskindata") stretched to any size. The
// rendering is cached per size, so a background renders once per container size.
#pragma once

#include "itemview/draw/JuvSkinImage.h"

#include <memory>
#include <string>

class JuvDrawDescriptor;
class JuvSkinData;
class TBitmap;
class TspSkinData;

class JuvSkinPainter {
public:
    JuvSkinPainter();
    virtual ~JuvSkinPainter();
    JuvSkinPainter(const JuvSkinPainter&) = delete;
    JuvSkinPainter& operator=(const JuvSkinPainter&) = delete;

    // Draws into the descriptor's draw rectangle; false (nothing drawn) when the section, the
    // rectangle or its client part is missing. clientRect receives the drawn client part.
    virtual bool DrawSkinRect(JuvDrawDescriptor* desc, TRect* clientRect);
    // Finds the section again.
    virtual void ChangeSkinData();
    // The draw rectangle whose client part would be the given one.
    virtual TRect ClientToDrawRect(const TRect& clientRect) const;
    virtual void SetSkinData(TspSkinData* skinData);
    virtual void SetSkinDataName(const std::string& name);
    virtual TRect GetSkinRect() const;
    virtual TRect GetClRect() const;
    virtual TSize GetSkinRectBounds() const;
    virtual void SetRectName(const std::string& name);
    virtual void SetDrawClientEnabled(bool enabled);
    virtual void SetCachingEnabled(bool enabled);
    virtual void SetRgbaModeEnabled(bool enabled);
    virtual void SetBlendAlphaFormat(uint8_t format);
    virtual void SetBlendConstantAlpha(uint8_t alpha);

    JuvSkinData* GetEntry() const { return entry_; }
    const std::string& GetRectName() const { return rectName_; }
    // How often the cache was rendered (for tests and measuring).
    int GetRenderCount() const { return renders_; }

private:
    void DropCache() { cache_.reset(); }

    TspSkinData* skinData_ = nullptr;
    std::string skinDataName_;
    JuvSkinData* entry_ = nullptr;
    std::string rectName_;
    bool drawClient_ = true;
    bool caching_ = true;
    bool rgbaMode_ = false;
    JuvBlendFunction blend_;
    std::unique_ptr<TBitmap> cache_;
    int renders_ = 0;
};
