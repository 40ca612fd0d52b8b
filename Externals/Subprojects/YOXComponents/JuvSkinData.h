// Skin data of the item-view framework (type "juvskindata"): any number of named rectangles,
// each with a client rectangle, that the framework's painters fetch by name, and a 32-bit
// premultiplied copy of the picture with its mask as alpha.
//
// The names are listed in "RectNames", separated by blanks; a list longer than 2047 characters
// goes on in "RectNames1", "RectNames2", ... (a cut may fall inside a name). Each name has a
// rect key of its own and one of the name followed by ".Client".
#pragma once

#include "platform/skin/SkinDataControls.h"

#include <memory>
#include <vector>

class TBitmap;
class TspSkinData;

class JuvItemViewRectInfo {
public:
    std::string Name;
    TRect Rect;
    TRect ClientRect;
};

class JuvSkinData : public TspDataSkinControl {
public:
    explicit JuvSkinData(const std::string& name);
    ~JuvSkinData() override;

    void LoadFromFile(TCustomIniFile* ini) override;
    void SaveToFile(TCustomIniFile* ini) override;
    // The fixed keys; the named rectangles are reached through RectInfo.
    void WalkKeys(TSkinKeys& keys) override;

    // Appends an entry; the list is not sorted again, so GetRect finds it only where it
    // happens to fall in order.
    virtual void AddRect(const std::string& name, const TRect& rect, const TRect& clientRect);
    // The rectangle of an entry (case ignored), or with the suffix ".Client" its client
    // rectangle; (0,0,0,0) when there is none.
    virtual TRect GetRect(const std::string& name) const;
    virtual void ClearRects();
    // The premultiplied picture: built on the first call that can build it (RgbaSupport,
    // both pictures present, of one non-zero size); null otherwise. The object owns it.
    virtual TBitmap* GetRgbaHdc(const TspSkinData* skinData);

    int RectCount() const { return static_cast<int>(rects_.size()); }
    const JuvItemViewRectInfo& RectInfo(int index) const { return *rects_[index]; }

    std::string FontName;
    TFontStyles FontStyle;
    int FontHeight = 12;
    TColor FontColor = 0;
    bool RgbaSupport = false;
    // The "RectNames" text as last read; empty after a save.
    std::string RectNames;

    static constexpr size_t RectNamesChunk = 2047;

private:
    std::vector<std::unique_ptr<JuvItemViewRectInfo>> rects_;
    std::unique_ptr<TBitmap> rgba_;
};
