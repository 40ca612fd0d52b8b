// Draws a composite skin rectangle cut into rows, columns and splits. Each cell is drawn from
// the rectangle named after the layout and the cell's place in the whole area (L, R, C, Solid,
// LT, ..., M), so a skin holds one piece per position. The painters are pooled across layouts.
#pragma once

#include "platform/vcl/Types.h"

#include <memory>
#include <string>
#include <vector>

class JuvDrawDescriptor;
class JuvSkinPainter;
class TspSkinData;

class JuvLayoutSkinPainter {
public:
    JuvLayoutSkinPainter();
    virtual ~JuvLayoutSkinPainter();
    JuvLayoutSkinPainter(const JuvLayoutSkinPainter&) = delete;
    JuvLayoutSkinPainter& operator=(const JuvLayoutSkinPainter&) = delete;

    virtual void ChangeSkinData();
    virtual bool BeginLayout(const std::string& layoutName, JuvDrawDescriptor* desc);
    virtual bool EndLayout();
    // A positive height takes the top pixels, a negative one the bottom ones; the rest waits.
    virtual bool BeginRowAbs(int height);
    // A fraction of the whole layout area's height.
    virtual bool BeginRowRel(double fraction);
    virtual bool EndRow();
    virtual bool BeginColumnAbs(int width);
    virtual bool BeginColumnRel(double fraction);
    virtual bool EndColumn();
    // Cuts a piece off the current rectangle and draws it: across inside a column, along
    // inside a row.
    virtual bool SplitAbs(int size);
    virtual bool SplitRel(double fraction);
    virtual void ChangePrefix(const std::string& layoutName);
    virtual void SetSkinData(TspSkinData* skinData);
    virtual void SetSkinDataName(const std::string& name);
    virtual void DrawLayoutRect(const TRect& cell);

    // The position suffix of a cell within an area.
    static std::string CellSuffix(const TRect& cell, const TRect& area);

    TRect LastCellRect;
    TRect LastClientRect;
    int GetPoolSize() const { return static_cast<int>(pool_.size()); }

private:
    struct RectInfo {
        TRect Rect;
        bool IsColumn;
    };
    // Cuts |size| pixels off the start (size > 0) or the end (size < 0) of r, across or down.
    static void Cut(TRect r, int size, bool alongX, TRect& piece, TRect& rest);
    bool Begin(int size, bool column);
    bool BeginRel(double fraction, bool column);
    bool End(bool column);

    std::string layoutName_;
    TspSkinData* skinData_ = nullptr;
    std::string skinDataName_;
    bool inLayout_ = false;
    JuvDrawDescriptor* desc_ = nullptr;
    TRect current_;
    std::vector<RectInfo> stack_;
    std::vector<std::unique_ptr<JuvSkinPainter>> pool_;
    int poolIndex_ = 0;
};
