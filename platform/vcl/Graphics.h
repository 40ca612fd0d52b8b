// Fonts, pens, brushes and the canvas of the class library, over QPainter.
//
// A canvas draws on a paint device (a bitmap's image, a widget while it paints, a printer) or
// through a painter that its owner lends it for one paint pass. Text is UTF-8; glyphs need the
// GUI application (without one, text calls fill their background and move the pen only). Text metrics go
// through a measurer that can be replaced, so that callers can be tested with exact widths.
#pragma once

#include "platform/vcl/Colors.h"
#include "platform/vcl/Types.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class QFont;
class QImage;
class QPaintDevice;
class QPainter;
class TBitmap;

// --- Font -------------------------------------------------------------------------------

enum TFontStyle : uint8_t { fsBold = 0, fsItalic = 1, fsUnderline = 2, fsStrikeOut = 3 };

// A set of font styles (the class library's "set of TFontStyle").
class TFontStyles {
public:
    constexpr TFontStyles() = default;
    constexpr TFontStyles(std::initializer_list<TFontStyle> styles)
    {
        for (TFontStyle s : styles)
            m_bits |= Bit(s);
    }
    static constexpr TFontStyles FromBits(uint8_t bits)
    {
        TFontStyles s;
        s.m_bits = bits & 0x0F;
        return s;
    }
    constexpr uint8_t Bits() const { return m_bits; }
    constexpr bool Contains(TFontStyle s) const { return (m_bits & Bit(s)) != 0; }
    constexpr bool Empty() const { return m_bits == 0; }
    constexpr TFontStyles& Include(TFontStyle s) { m_bits |= Bit(s); return *this; }
    constexpr TFontStyles& Exclude(TFontStyle s) { m_bits &= ~Bit(s); return *this; }
    friend constexpr bool operator==(TFontStyles, TFontStyles) = default;

private:
    static constexpr uint8_t Bit(TFontStyle s) { return static_cast<uint8_t>(1u << s); }
    uint8_t m_bits = 0;
};

// Character sets of fonts (the code page text bytes are drawn in).
constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE SYMBOL_CHARSET = 2;
constexpr BYTE SHIFTJIS_CHARSET = 128;
constexpr BYTE HANGEUL_CHARSET = 129;
constexpr BYTE GB2312_CHARSET = 134;
constexpr BYTE CHINESEBIG5_CHARSET = 136;
constexpr BYTE GREEK_CHARSET = 161;
constexpr BYTE TURKISH_CHARSET = 162;
constexpr BYTE HEBREW_CHARSET = 177;
constexpr BYTE ARABIC_CHARSET = 178;
constexpr BYTE BALTIC_CHARSET = 186;
constexpr BYTE RUSSIAN_CHARSET = 204;
constexpr BYTE THAI_CHARSET = 222;
constexpr BYTE EASTEUROPE_CHARSET = 238;

// The encoding name (as iconv knows it) of a font charset; ANSI and default give "CP1252".
const char* CharsetEncoding(BYTE charset);

// Logical pixels per inch; font sizes in points convert through it.
constexpr int PixelsPerInch = 96;

class TFont {
public:
    TFont();
    TFont(const TFont& other);
    TFont& operator=(const TFont& other);
    ~TFont();

    void Assign(const TFont& other);

    const std::string& Name() const;
    void SetName(const std::string& name);
    // Size in points; Height in pixels, negative for the character height without leading
    // (the usual form), positive for the cell height. Setting one sets the other.
    int Size() const;
    void SetSize(int points);
    int Height() const;
    void SetHeight(int pixels);
    TFontStyles Style() const;
    void SetStyle(TFontStyles style);
    TColor Color() const;
    void SetColor(TColor color);
    BYTE Charset() const;
    void SetCharset(BYTE charset);

    // The Qt font with this name, pixel height and style.
    QFont ToQFont() const;

    // Called after every change.
    std::function<void(TFont* sender)> OnChange;

private:
    void Changed();
    struct Data;
    std::unique_ptr<Data> d;
};

// --- Pen and brush ----------------------------------------------------------------------

enum TPenStyle : uint8_t { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum TBrushStyle : uint8_t { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };

class TPen {
public:
    TColor Color = clBlack;
    int Width = 1;
    TPenStyle Style = psSolid;
    void Assign(const TPen& other) { *this = other; }
};

class TBrush {
public:
    TColor Color = clWhite;
    TBrushStyle Style = bsSolid;
    void Assign(const TBrush& other) { *this = other; }
};

// --- Canvas -----------------------------------------------------------------------------

// Measures a text in a font: width and height in pixels.
using TTextMeasurer = std::function<TSize(const TFont& font, const std::string& text)>;

// Windows DrawText flags the canvas understands.
constexpr UINT DT_TOP = 0x0;
constexpr UINT DT_LEFT = 0x0;
constexpr UINT DT_CENTER = 0x1;
constexpr UINT DT_RIGHT = 0x2;
constexpr UINT DT_VCENTER = 0x4;
constexpr UINT DT_BOTTOM = 0x8;
constexpr UINT DT_WORDBREAK = 0x10;
constexpr UINT DT_SINGLELINE = 0x20;
constexpr UINT DT_NOCLIP = 0x100;
constexpr UINT DT_CALCRECT = 0x400;
constexpr UINT DT_NOPREFIX = 0x800;
constexpr UINT DT_END_ELLIPSIS = 0x8000;

class TCanvas {
public:
    // A canvas without a target measures text but draws nothing.
    TCanvas();
    explicit TCanvas(QPaintDevice* device);
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;
    virtual ~TCanvas();

    TFont* Font();
    const TFont* Font() const;
    TPen* Pen();
    TBrush* Brush();

    // The target. A painter lent with BeginPaint is used until EndPaint (a widget's paint
    // pass); otherwise each drawing call paints on the device on its own.
    void SetDevice(QPaintDevice* device);
    QPaintDevice* Device() const;
    void BeginPaint(QPainter* painter);
    void EndPaint();

    // The rectangle drawing is limited to: the one set here, else that of the lent painter,
    // else the whole device (an empty rectangle without a target).
    TRect ClipRect() const;
    void SetClipRect(const TRect& rect);
    void ResetClipRect();

    // Text metrics with the current font.
    TSize TextExtent(const std::string& text) const;
    int TextWidth(const std::string& text) const;
    int TextHeight(const std::string& text) const;
    // The measurer of this canvas (empty: the default one).
    void SetTextMeasurer(TTextMeasurer measurer);
    // The measurer of every canvas without its own (empty: font metrics of Qt).
    static void SetDefaultTextMeasurer(TTextMeasurer measurer);

    // Drawing. Rectangles exclude their right and bottom edges.
    void FillRect(const TRect& rect);
    void FrameRect(const TRect& rect);
    void Rectangle(const TRect& rect);
    void Rectangle(int left, int top, int right, int bottom) { Rectangle(TRect(left, top, right, bottom)); }
    void Ellipse(const TRect& rect);
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    TPoint PenPos() const;
    void Polyline(const std::vector<TPoint>& points);
    void Polygon(const std::vector<TPoint>& points);
    TColor Pixel(int x, int y) const;
    void SetPixel(int x, int y, TColor color);

    // Text at (x, y), the top of the cell; the background is filled with the brush unless its
    // style is bsClear. The pen position moves to the end of the text.
    void TextOut(int x, int y, const std::string& text);
    // Text clipped to a rectangle, which is first filled with the brush (unless bsClear).
    void TextRect(const TRect& rect, int x, int y, const std::string& text);
    // Text laid out in a rectangle by DT_* flags; returns the text height. With DT_CALCRECT
    // nothing is drawn and the rectangle gets the size of the text.
    int DrawText(const std::string& text, TRect& rect, UINT flags);

    // Pictures: at their size, or scaled to a rectangle (nearest neighbour, as a stretch copy
    // of the window system does).
    void Draw(int x, int y, const TBitmap* bitmap);
    void StretchDraw(const TRect& rect, const TBitmap* bitmap);
    void DrawImage(int x, int y, const QImage& image);
    // With replace, the pixels (alpha included) replace those of the target, as a block copy
    // does; otherwise they are blended by their alpha.
    void StretchDrawImage(const TRect& dest, const QImage& image, const TRect& source, bool replace = false);
    // Copies a rectangle of another canvas (one that draws on an image) into a rectangle here,
    // pixels and alpha as they are.
    void CopyRect(const TRect& dest, const TCanvas* source, const TRect& sourceRect);

    // Runs Qt drawing code on the canvas's target (the lent painter or a painter on the
    // device), clipped like the canvas's own calls; false when there is no target.
    bool Paint(const std::function<void(QPainter& painter)>& draw);

private:
    class PaintScope;
    friend class PaintScope;
    struct Data;
    std::unique_ptr<Data> d;
};
