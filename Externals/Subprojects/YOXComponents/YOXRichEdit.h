// TYOXRichEdit: a windowless skinned label showing a short text with inline mark-up: style
// switches (<b> <i> <u> <s> and their <~x> forms), colours (<c=N>), a reset to the skin font
// (<sk>), line breaks (<br>) and links (<l=TARGET>text<~l>) with styles of their own for plain
// (<ln..>) and hovered (<la..>) links. It wraps the text into lines, reports link hovers and
// clicks, and opens a clicked link through the desktop - only web and mail addresses.
#pragma once

#include "platform/skin/GraphicSkinControl.h"
#include "platform/vcl/Graphics.h"

#include <qnamespace.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TBitmap;
class TYOXRichEditPrivate;

enum TYOXAlignText { altLeft = 0, altRight = 1, altCenter = 2, altWidth = 3 };

// Sender, link target, link text (tags included).
using TLinkEvent = std::function<void(TComponent* sender, const std::string& link, const std::string& linkText)>;
// The same, plus whether the link is then opened (preset true).
using TLinkClickEvent =
    std::function<void(TComponent* sender, const std::string& link, const std::string& linkText, bool& defaul)>;

class TYOXRichEdit : public TspGraphicSkinControl {
public:
    // One laid-out line: its mark-up text, width in pixels, counted words and start in Text.
    struct OneString {
        std::string text;
        int width = 0;
        int words = 0;
        int start = 0;
    };
    // One rectangle of a link on one line (right and bottom outside).
    struct LinkRect {
        TRect rect;
        int link = -1;
    };

    explicit TYOXRichEdit(TComponent* owner, QWidget* parent = nullptr);
    ~TYOXRichEdit() override;

    const std::string& Text() const;
    void SetText(const std::string& text);
    TYOXAlignText AlignText() const;
    void SetAlignText(TYOXAlignText align);
    bool AutoSize() const;
    void SetAutoSize(bool on);
    bool Transparent() const;
    void SetTransparent(bool transparent);
    const std::string& SkinDataNameLink() const;
    void SetSkinDataNameLink(const std::string& name);
    // With AutoSize the size is that of the whole raw text (tags included).
    void SetBounds(int left, int top, int width, int height);

    void SetSkinData(TspSkinData* skinData) override;
    void ChangeSkinData() override;

    TLinkClickEvent OnLinkClick;
    TLinkEvent OnLinkEnter;
    TLinkEvent OnLinkLeave;
    // Opens a link target that passed IsOpenableLink (default: the desktop's opener).
    std::function<void(const std::string& target)> LinkOpener;
    // Whether a target may be opened: http, https and mailto addresses only.
    static bool IsOpenableLink(const std::string& target);
    // The desktop's opener (web browser, mail program), started without a shell.
    static void OpenWithDesktop(const std::string& target);

    // The link under a point, or -1.
    int HitTest(int x, int y) const;
    // The mouse, as the parent passes it on.
    void MouseDown(Qt::MouseButton button, int x, int y);
    void MouseMove(int x, int y);
    void MouseUp(Qt::MouseButton button, int x, int y);
    void MouseLeave();

    // The laid-out picture (built on demand); white is transparent in it.
    TBitmap* TextBitmap();
    // The height the text's lines need at the control's width.
    int TextHeight();
    // Splits the text into lines for the picture's width (measured with canvas).
    std::vector<OneString> CreateStringList(TCanvas* canvas, int pictureWidth) const;
    const std::vector<LinkRect>& LinkRects() const;
    int HotLink() const;
    // The current colours: text, link and hovered link.
    TColor TextColor() const;
    TColor LinkColor() const;
    TColor HotLinkColor() const;

protected:
    void Paint(QPainter& painter) override;

private:
    friend class RichEditMouse;
    void LoadSkin();
    // Fonts from the skin: 1 text, 2 link, 4 hovered link (or-ed).
    void LoadFont(int kinds);
    void DropBitmap();
    void GenerateBitmap();
    void DrawOneString(TCanvas* canvas, const OneString& line, int top, int bottom);
    std::unique_ptr<TYOXRichEditPrivate> e;
};
