/*
 * Draws a label whose text carries inline tags for style, colour, skin font and links, and turns
 * mouse input over the links into callbacks. Setters that change the look drop a cached 32-bit
 * picture, and the next paint rebuilds it. A rebuild loads the skin fonts, splits the text into
 * lines and draws these in order, while tags change fonts and link state that carry over from one
 * line to the next. Drawing also records the link ranges and rectangles, which the mouse methods
 * then hit-test, so they depend on the latest rebuild.
 */
#include "Externals/Subprojects/YOXComponents/YOXRichEdit.h"

#include "platform/process/DesktopOpener.h"
#include "platform/skin/SkinDataControls.h"
#include "platform/vcl/Bitmap.h"
#include "utils/DrawUtils.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <algorithm>
#include <cctype>

namespace {
// Colours are in TColor order with blue in the high byte, so 0xFF0000 is blue and 0x0000FF is red.
constexpr TColor kTextColor = 0x000000, kLinkColor = 0xFF0000, kHotLinkColor = 0x0000FF;

struct LabelFont {
    TFontStyles style;
    TColor color = 0;
};

// Text, Link and Hot are three parallel families, one for each LabelFont kept by the label. None
// means that the "<" is not a known tag and is drawn as text.
enum class TagKind { None, Break, TextStyle, TextSkin, TextColor, LinkStyle, LinkSkin, LinkColor, HotStyle, HotSkin,
                     HotColor, LinkStart, LinkEnd };

// The kind decides which fields count: style and on for the Style kinds, color for the Color
// kinds, target for LinkStart. The length covers both brackets, so a reader moves on by exactly
// that many bytes.
struct MarkupTag {
    TagKind kind = TagKind::None;
    size_t length = 0;
    TFontStyle style = fsBold;
    bool on = true;
    TColor color = 0;
    std::string target;
};

bool StartsAt(const std::string& text, size_t pos, const char* s)
{
    // compare() clips the count to what is left of the text, so a tag cut off by the end simply
    // does not match. A pos beyond the size would throw; callers pass a pos inside the text.
    return text.compare(pos, std::char_traits<char>::length(s), s) == 0;
}

// A colour number: decimal, or hexadecimal after "$" or "0x"; anything else is 0.
TColor ReadColor(const std::string& s)
{
    // stoll throws on empty, non-numeric and overflowing input, and the catch turns that into 0.
    try {
        size_t used = 0;
        long long v = 0;
        if (!s.empty() && s[0] == '$')
            v = std::stoll(s.substr(1), &used, 16), used += 1;
        else if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X'))
            v = std::stoll(s.substr(2), &used, 16), used += 2;
        else
            v = std::stoll(s, &used, 10);
        // The whole string must be consumed, which is why the prefix length was added to used.
        // "$FF00" gives 4 + 1 = 5, its full size, and is accepted; "12ab" stops at 2 of 4 and
        // gives 0.
        return used == s.size() ? TColor(v) : 0;
    } catch (...) {
        return 0;
    }
}

MarkupTag TagOf(TagKind kind, size_t length)
{
    MarkupTag tag;
    tag.kind = kind;
    tag.length = length;
    return tag;
}

// The tag at pos (text[pos] == '<'), matched in the order of the mark-up table.
MarkupTag MatchTag(const std::string& text, size_t pos, bool inLink)
{
    MarkupTag tag;
    if (StartsAt(text, pos, "<br>")) return TagOf(TagKind::Break, 4);
    static const std::pair<char, TFontStyle> styles[] = {{'u', fsUnderline}, {'s', fsStrikeOut}, {'b', fsBold},
                                                         {'i', fsItalic}};
    // The prefix goes between the bracket and the letter or keyword: "<u>" acts on the text font,
    // "<lnu>" on the link font, "<lau>" on the hot font. "<~lnu>" switches the link underline off
    // again.
    struct Family {
        const char* prefix;
        TagKind style, skin, color;
    } families[] = {{"", TagKind::TextStyle, TagKind::TextSkin, TagKind::TextColor},
                    {"ln", TagKind::LinkStyle, TagKind::LinkSkin, TagKind::LinkColor},
                    {"la", TagKind::HotStyle, TagKind::HotSkin, TagKind::HotColor}};
    for (const Family& f : families) {
        const std::string p = f.prefix;
        for (bool on : {true, false}) {
            for (auto [letter, style] : styles) {
                const std::string s = std::string("<") + (on ? "" : "~") + p + letter + ">";
                if (StartsAt(text, pos, s.c_str())) {
                    tag.kind = f.style;
                    tag.length = s.size();
                    tag.style = style;
                    tag.on = on;
                    return tag;
                }
            }
        }
        const std::string skin = "<" + p + "sk>";
        if (StartsAt(text, pos, skin.c_str())) return TagOf(f.skin, skin.size());
        const std::string colour = "<" + p + "c=";
        // For "<c=$FF>" the closing bracket is at offset 6, so the length is 7 and ReadColor gets
        // the three characters "$FF", giving 255. Without a closing bracket the tag stays
        // unmatched.
        if (StartsAt(text, pos, colour.c_str())) {
            const size_t close = text.find('>', pos);
            if (close != std::string::npos) {
                tag.kind = f.color;
                tag.length = close - pos + 1;
                tag.color = ReadColor(text.substr(pos + colour.size(), close - pos - colour.size()));
                return tag;
            }
        }
    }
    // A start tag counts outside a link and an end tag inside one, so links cannot nest.
    // DrawOneString relies on this: at a LinkEnd there is always an entry at the back of links.
    if (!inLink && StartsAt(text, pos, "<l=")) {
        const size_t close = text.find('>', pos);
        if (close != std::string::npos) {
            tag.kind = TagKind::LinkStart;
            tag.length = close - pos + 1;
            tag.target = text.substr(pos + 3, close - pos - 3);
            return tag;
        }
    }
    if (inLink && StartsAt(text, pos, "<~l>")) return TagOf(TagKind::LinkEnd, 4);
    return tag;
}

// Compares the beginning of the text, not any position in it. Only the text is lowered, so the
// prefix must be given in lower case.
bool ContainsNoCase(const std::string& text, const std::string& prefix)
{
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

// Byte offsets into the full label text, from after the start tag up to the end tag. textEnd stays
// npos while the link is open.
struct LinkInfo {
    size_t textStart = 0, textEnd = std::string::npos;
    std::string target;
};
}  // namespace

class TYOXRichEditPrivate {
public:
    std::string text;
    TYOXAlignText align = altLeft;
    bool autoSize = false;
    bool transparent = true;
    std::string skinDataNameLink = "stdlabel";
    int height = 14;
    LabelFont textFont{{}, kTextColor}, linkFont{{}, kLinkColor}, hotFont{{}, kHotLinkColor};
    // The index in links is the link number used by linkRects, hotLink, pressedLink and
    // linkCounter. A link that wraps has one entry here but a rectangle on each line it touches.
    std::vector<LinkInfo> links;
    std::vector<TYOXRichEdit::LinkRect> linkRects;
    // -1 stands for no link. linkCounter is the number of the link opened last during drawing, and
    // it is compared with hotLink to choose the font.
    int hotLink = -1, pressedLink = -1, linkCounter = -1;
    bool mousePressed = false, inLink = false;
    std::unique_ptr<TBitmap> textBitmap;
    QPointer<QObject> mouse;
};

// Hands the label's widget mouse to the label.
class RichEditMouse : public QObject {
public:
    explicit RichEditMouse(TYOXRichEdit* label) : label_(label) {}
    // Press, move and release are consumed here, while Leave is passed on so that the widget still
    // handles it. Fractional positions are cut to whole pixels.
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* m = static_cast<QMouseEvent*>(event);
            label_->MouseDown(m->button(), int(m->position().x()), int(m->position().y()));
            return true;
        }
        case QEvent::MouseMove: {
            auto* m = static_cast<QMouseEvent*>(event);
            label_->MouseMove(int(m->position().x()), int(m->position().y()));
            return true;
        }
        case QEvent::MouseButtonRelease: {
            auto* m = static_cast<QMouseEvent*>(event);
            label_->MouseUp(m->button(), int(m->position().x()), int(m->position().y()));
            return true;
        }
        case QEvent::Leave:
            label_->MouseLeave();
            return false;
        default:
            return false;
        }
    }

private:
    TYOXRichEdit* label_;
};

TYOXRichEdit::TYOXRichEdit(TComponent* owner, QWidget* parent)
    : TspGraphicSkinControl(owner, parent), e(std::make_unique<TYOXRichEditPrivate>())
{
    SetSkinDataName("label");
    SetAlphaBlend(true);
    // Without tracking, Qt sends moves only while a button is down, and hovering over a link would
    // go unnoticed.
    Widget()->setMouseTracking(true);
    auto* mouse = new RichEditMouse(this);
    // The widget owns the filter and deletes it. The label keeps a QPointer, which becomes null in
    // that case, so the destructor can tell whether there is still a filter to remove.
    mouse->setParent(Widget());
    Widget()->installEventFilter(mouse);
    e->mouse = mouse;
    LinkOpener = OpenWithDesktop;
}

TYOXRichEdit::~TYOXRichEdit()
{
    // The window outlives this part of the label: no more mouse from it.
    if (QWidget* widget = Widget(); widget && e->mouse) widget->removeEventFilter(e->mouse);
}

const std::string& TYOXRichEdit::Text() const { return e->text; }

void TYOXRichEdit::SetText(const std::string& text)
{
    if (text == e->text) return;
    e->text = text;
    // Tags in the previous text have left their marks in these fonts. LoadFont resets underline,
    // strikeout and colour but not bold or italic, so a "<b>" from the old text would otherwise
    // carry over into the new one.
    e->textFont = {{}, kTextColor};
    e->linkFont = {{}, kLinkColor};
    e->hotFont = {{}, kHotLinkColor};
    LoadSkin();
    if (e->autoSize) {
        const QRect g = Widget()->geometry();
        // The 20 by 20 is a placeholder: with auto-size on, SetBounds replaces it with the
        // measured size. SetBounds also drops the picture, so this branch need not.
        SetBounds(g.left(), g.top(), 20, 20);
    } else {
        DropBitmap();
    }
}

TYOXAlignText TYOXRichEdit::AlignText() const { return e->align; }
void TYOXRichEdit::SetAlignText(TYOXAlignText align)
{
    if (align == e->align) return;
    e->align = align;
    DropBitmap();
}

bool TYOXRichEdit::AutoSize() const { return e->autoSize; }
void TYOXRichEdit::SetAutoSize(bool on)
{
    if (on == e->autoSize) return;
    e->autoSize = on;
    // Turning auto-size off leaves the control at its last measured size.
    if (on) {
        const QRect g = Widget()->geometry();
        SetBounds(g.left(), g.top(), 20, 20);
    }
}

bool TYOXRichEdit::Transparent() const { return e->transparent; }
void TYOXRichEdit::SetTransparent(bool transparent)
{
    if (transparent == e->transparent) return;
    e->transparent = transparent;
    // A repaint is enough, because Paint draws the skin background separately and the cached
    // picture holds text alone.
    Widget()->update();
}

const std::string& TYOXRichEdit::SkinDataNameLink() const { return e->skinDataNameLink; }
void TYOXRichEdit::SetSkinDataNameLink(const std::string& name)
{
    if (name == e->skinDataNameLink) return;
    e->skinDataNameLink = name;
    DropBitmap();
}

void TYOXRichEdit::SetBounds(int left, int top, int width, int height)
{
    if (e->autoSize) {
        // The one-pixel bitmap merely supplies a canvas to measure on. In auto-size mode the width
        // and height passed in are ignored, while left and top are kept.
        TBitmap measure(1, 1);
        TCanvas* canvas = measure.Canvas();
        canvas->Font()->SetName("Tahoma");
        canvas->Font()->SetHeight(e->height);
        canvas->Font()->SetStyle(e->textFont.style);
        const TSize size = canvas->TextExtent(e->text);
        width = size.cx;
        height = size.cy;
    }
    TspGraphicSkinControl::SetBounds(left, top, width, height);
    DropBitmap();
}

void TYOXRichEdit::SetSkinData(TspSkinData* skinData)
{
    // The base class goes first, since LoadSkin reads the skin back through SkinData().
    TspGraphicSkinControl::SetSkinData(skinData);
    LoadSkin();
    DropBitmap();
}

void TYOXRichEdit::ChangeSkinData()
{
    TspGraphicSkinControl::ChangeSkinData();
    LoadSkin();
    DropBitmap();
}

void TYOXRichEdit::LoadSkin() { LoadFont(7); }

// The kinds are bits: 1 text font, 2 link font, 4 hot font. LoadSkin passes 7 for all three, while
// the "sk" tags pass a single bit to return one font to the skin in the middle of a text. Without
// a skin, or without the named skin object, the fonts keep their present values.
void TYOXRichEdit::LoadFont(int kinds)
{
    TspSkinData* skin = SkinData();
    if (!skin) return;
    auto* label = (kinds & 1) ? skin->FindCtrl<TspDataSkinLabelControl>(SkinDataName()) : nullptr;
    if (label) {
        e->height = label->FontHeight;
        e->textFont.color = label->FontColor;
        for (TFontStyle s : {fsUnderline, fsStrikeOut}) {
            if (label->FontStyle.Contains(s))
                e->textFont.style.Include(s);
            else
                e->textFont.style.Exclude(s);
        }
    }
    // Link and hot font come from the same skin object and get the same underline and strikeout.
    // They differ in colour: FontColor for the link, ActiveFontColor for the hot link.
    if (auto* link = skin->FindCtrl<TspDataSkinStdLabelControl>(e->skinDataNameLink)) {
        for (int kind : {2, 4}) {
            if (!(kinds & kind)) continue;
            LabelFont* f = kind == 2 ? &e->linkFont : &e->hotFont;
            for (TFontStyle s : {fsUnderline, fsStrikeOut}) {
                if (link->FontStyle.Contains(s))
                    f->style.Include(s);
                else
                    f->style.Exclude(s);
            }
            f->color = kind == 2 ? link->FontColor : link->ActiveFontColor;
        }
    }
}

void TYOXRichEdit::DropBitmap()
{
    e->textBitmap.reset();
    Widget()->update();
}

// Splits the text into lines that still contain their tags, because DrawOneString interprets them
// later. Each line carries its width, its word count and its byte offset in the full text. Words
// are measured in the font the canvas has on entry, so callers must apply the text font first.
std::vector<TYOXRichEdit::OneString> TYOXRichEdit::CreateStringList(TCanvas* canvas, int pictureWidth) const
{
    const std::string& text = e->text;
    std::vector<OneString> lines;
    const size_t n = text.size();
    // A text without spaces (and without a line break) is one line, as is an auto-sized text.
    if (e->autoSize || (text.find(' ') == std::string::npos && text.find("<br>") == std::string::npos)) {
        lines.push_back({text, canvas->TextWidth(text), 0, 0});
        return lines;
    }
    const int space = canvas->TextWidth(" ");
    size_t lineStart = 0, wordStart = 0;
    int lineWidth = 0, words = 0;
    std::string word;  // the current word's characters, tags left out
    auto endLine = [&](size_t end, size_t nextStart, int width, int count) {
        lines.push_back({text.substr(lineStart, end - lineStart), width, count, int(lineStart)});
        lineStart = nextStart;
        lineWidth = 0;
        words = 0;
    };
    // Places the finished word; brEnd is the end of a forcing "<br>" that follows it (0: none).
    auto finishWord = [&](size_t wordEnd, size_t brEnd) {
        if (!word.empty()) {
            const int w = canvas->TextWidth(word);
            // With a picture 100 wide, a space of 4 and 60 already used, a word of 36 gives 60 +
            // 36 + 4 = 100, not below 98, so the line ends before it. The word then counts 40 on
            // the new line. The test on words prevents an empty line ahead of a wide first word.
            if (lineWidth + w + space >= pictureWidth - 2 && words > 0) {
                endLine(wordStart, wordStart, lineWidth, words);  // the word starts the next line
            }
            if (w + space >= pictureWidth - 2 && words == 0 && !brEnd) {
                // Too wide alone: a line of its own, recorded width 0.
                endLine(wordEnd, wordEnd, 0, 0);
            } else if (!brEnd) {
                ++words;
                lineWidth += w + space;
            }
        }
        word.clear();
        if (brEnd) endLine(brEnd, brEnd, lineWidth, words);
    };
    size_t i = 0;
    while (i < n) {
        const char c = text[i];
        // A "<" followed by a space or a digit, as in "a < b", or one directly after another "<",
        // is ordinary text here.
        const bool opensTag = c == '<' && i + 1 < n && (std::isalpha(static_cast<unsigned char>(text[i + 1])) || text[i + 1] == '~') &&
                              !(i > 0 && text[i - 1] == '<');
        if (opensTag) {
            // A tag is skipped as a whole, so a space inside a link target is no place to wrap. If
            // the bracket is never closed, the rest of the text is skipped.
            const size_t close = text.find('>', i);
            const size_t end = close == std::string::npos ? n : close + 1;
            // A "<br>" with fewer than two bytes after it starts no new line, so "ab<br>" remains
            // one line.
            if (StartsAt(text, i, "<br>") && n - end >= 2) {
                finishWord(i, end);
                wordStart = end;
            }
            i = end;
            continue;
        }
        if (c == ' ') {
            finishWord(i, 0);
            // The next word begins right after the space, tags included. In "a <b>bc" wordStart is
            // 2, so if "bc" wraps, its "<b>" moves to the new line with it.
            wordStart = i + 1;
        } else {
            if (word.empty() && wordStart > i) wordStart = i;
            word += c;
        }
        ++i;
    }
    finishWord(n, 0);
    // What follows the last cut is the final line. There is none when the cut fell at the very
    // end, as after a last word too wide for the picture.
    if (lineStart < n || lines.empty()) lines.push_back({text.substr(lineStart), lineWidth, words, int(lineStart)});
    return lines;
}

namespace {
void ApplyFont(TCanvas* canvas, const LabelFont& font, int height)
{
    TFont* f = canvas->Font();
    f->SetName("Tahoma");
    f->SetHeight(height);
    f->SetStyle(font.style);
    f->SetColor(font.color);
}

void SetStyle(LabelFont& font, const MarkupTag& tag)
{
    if (tag.on)
        font.style.Include(tag.style);
    else
        font.style.Exclude(tag.style);
}
}  // namespace

// Draws one line and carries out its tags. Fonts, inLink and linkCounter live in the private part
// and run on into the next line, so lines must be drawn from first to last.
void TYOXRichEdit::DrawOneString(TCanvas* canvas, const OneString& line, int top, int bottom)
{
    const int pictureWidth = e->textBitmap->Width();
    int x = 0;
    if (e->align == altRight)
        x = pictureWidth - line.width;
    else if (e->align == altCenter)
        x = (pictureWidth - line.width) / 2;
    // A link continued from the line above gets a new rectangle here. It starts with no width, and
    // its right edge is set at the end tag or at the end of the line.
    if (e->inLink && !e->links.empty()) e->linkRects.push_back({TRect(x, top, x, bottom), int(e->links.size()) - 1});

    auto applyCurrent = [&] {
        if (!e->inLink)
            ApplyFont(canvas, e->textFont, e->height);
        else if (e->linkCounter == e->hotLink)
            ApplyFont(canvas, e->hotFont, e->height);
        else
            ApplyFont(canvas, e->linkFont, e->height);
    };
    const std::string& s = line.text;
    size_t p = 0;
    while (p < s.size()) {
        if (s[p] == '<') {
            const MarkupTag tag = MatchTag(s, p, e->inLink);
            if (tag.kind != TagKind::None) {
                switch (tag.kind) {
                case TagKind::Break: break;
                case TagKind::TextStyle: SetStyle(e->textFont, tag); break;
                case TagKind::TextColor: e->textFont.color = tag.color; break;
                case TagKind::LinkStyle: SetStyle(e->linkFont, tag); break;
                case TagKind::LinkColor: e->linkFont.color = tag.color; break;
                case TagKind::HotStyle: SetStyle(e->hotFont, tag); break;
                case TagKind::HotColor: e->hotFont.color = tag.color; break;
                case TagKind::TextSkin: LoadFont(1); break;
                case TagKind::LinkSkin: LoadFont(2); break;
                case TagKind::HotSkin: LoadFont(4); break;
                case TagKind::LinkStart: {
                    e->inLink = true;
                    // Turns the position in the line into one in the full text. A five-byte start
                    // tag at p = 3 in a line starting at 10 gives 10 + 3 + 5 = 18.
                    const size_t textStart = line.start + p + tag.length;
                    e->links.push_back({textStart, std::string::npos, tag.target});
                    ++e->linkCounter;
                    e->linkRects.push_back({TRect(x, top, x, bottom), e->linkCounter});
                    break;
                }
                case TagKind::LinkEnd:
                    e->links.back().textEnd = line.start + p;
                    // The last rectangle belongs to this line: it was added either at the line's
                    // start or by the start tag.
                    if (!e->linkRects.empty()) e->linkRects.back().rect.Right = x;
                    e->inLink = false;
                    break;
                case TagKind::None: break;
                }
                // The next run is both measured and drawn with the canvas font, so a changed font
                // has to be applied before it.
                if (tag.kind != TagKind::Break) applyCurrent();
                p += tag.length;
                continue;
            }
        }
        // A run of text up to the next "<" (an unknown "<" is shown as it stands).
        size_t end = s.find('<', p + 1);
        if (end == std::string::npos) end = s.size();
        const std::string run = s.substr(p, end - p);
        const int w = canvas->TextWidth(run);
        canvas->TextRect(TRect(x, top, x + w, bottom), x, top, run);
        x += w;
        p = end;
    }
    if (e->inLink && !e->linkRects.empty()) e->linkRects.back().rect.Right = x;
}

// The order matters. The skin is loaded and the text font applied before the text is split,
// because splitting measures with that font, and the link state is cleared before drawing refills
// it.
void TYOXRichEdit::GenerateBitmap()
{
    // At least one pixel each way, so that a collapsed widget still gets a usable picture.
    const int width = std::max(1, Widget()->width()), height = std::max(1, Widget()->height());
    // Smoothed text on a see-through picture: a colour key would leave the smoothed edges, blended
    // with the key colour, as a halo around every letter.
    e->textBitmap = std::make_unique<TBitmap>(width, height, pf32bit);
    e->textBitmap->SetAlphaFormat(afDefined);
    e->textBitmap->Image().fill(Qt::transparent);
    TCanvas* canvas = e->textBitmap->Canvas();
    canvas->Brush()->Style = bsClear;
    LoadSkin();
    ApplyFont(canvas, e->textFont, e->height);
    e->links.clear();
    e->linkRects.clear();
    e->inLink = false;
    e->linkCounter = -1;
    const std::vector<OneString> lines = CreateStringList(canvas, width);
    // Every line gets the same height, taken from a sample with tall and hanging letters.
    // TextHeight must use the same sample, or its result would no longer match the picture.
    const int lineHeight = canvas->TextHeight("qW1T_yd");
    for (size_t k = 0; k < lines.size(); ++k)
        DrawOneString(canvas, lines[k], int(k) * lineHeight, int(k + 1) * lineHeight);
    // A link left open ends with the text.
    if (!e->links.empty() && e->links.back().textEnd == std::string::npos) e->links.back().textEnd = e->text.size();
}

// The height the text needs at the present widget width, found without building the picture: 3
// lines of 17 pixels give 51. An empty text counts as one line.
int TYOXRichEdit::TextHeight()
{
    TBitmap measure(1, 1);
    TCanvas* canvas = measure.Canvas();
    LoadSkin();
    ApplyFont(canvas, e->textFont, e->height);
    const size_t lines = CreateStringList(canvas, std::max(1, Widget()->width())).size();
    return static_cast<int>(lines) * canvas->TextHeight("qW1T_yd");  // as GenerateBitmap lays the lines out
}

TBitmap* TYOXRichEdit::TextBitmap()
{
    // Built on demand. The label keeps ownership, and the pointer holds until the picture is next
    // dropped or rebuilt.
    if (!e->textBitmap) GenerateBitmap();
    return e->textBitmap.get();
}

void TYOXRichEdit::Paint(QPainter& painter)
{
    TBitmap* text = TextBitmap();
    TspSkinData* skin = SkinData();
    auto* label = skin ? skin->FindCtrl<TspDataSkinLabelControl>(SkinDataName()) : nullptr;
    // The background needs an opaque label, a skin object and its picture; if one is missing, just
    // the text is painted.
    if (!e->transparent && label && skin->Picture(label->PictureIndex)) {
        TBitmap back(text->Width(), text->Height(), pf32bit);
        const TRect& r = label->SkinRect;
        DrawSkinRect(skin->Picture(label->PictureIndex), &back, TRect(0, 0, back.Width(), back.Height()), r,
                     label->ClientRect, label->LTPoint, label->RTPoint, label->LBPoint, label->RBPoint);
        painter.drawImage(0, 0, back.Image());
    }
    painter.drawImage(0, 0, text->DrawableImage());
}

int TYOXRichEdit::HitTest(int x, int y) const
{
    for (const LinkRect& r : e->linkRects) {
        // Right and bottom edges are exclusive, so a y on the border between two lines belongs to
        // the lower one, and a rectangle without width is never hit.
        if (x >= r.rect.Left && x < r.rect.Right && y >= r.rect.Top && y < r.rect.Bottom) return r.link;
    }
    return -1;
}

void TYOXRichEdit::MouseDown(Qt::MouseButton button, int x, int y)
{
    if (button != Qt::LeftButton) return;
    e->pressedLink = HitTest(x, y);
    e->mousePressed = true;
}

void TYOXRichEdit::MouseMove(int x, int y)
{
    // Hovering is frozen while the left button is held; the hot link can change again after the
    // release.
    if (e->mousePressed) return;
    const int h = HitTest(x, y);
    if (h == e->hotLink) return;
    auto linkText = [this](int index) {
        // The text reported for a link is cut from the source, so tags inside the link are
        // included.
        const LinkInfo& link = e->links[index];
        const size_t end = std::min(link.textEnd, e->text.size());
        return e->text.substr(link.textStart, end - link.textStart);
    };
    // The old link is left before the new one is entered, and hotLink still holds the old number
    // during both callbacks.
    if (e->hotLink >= 0 && e->hotLink < int(e->links.size()) && OnLinkLeave)
        OnLinkLeave(this, e->links[e->hotLink].target, linkText(e->hotLink));
    if (h >= 0) {
        Widget()->setCursor(Qt::PointingHandCursor);
        if (OnLinkEnter) OnLinkEnter(this, e->links[h].target, linkText(h));
    } else {
        Widget()->unsetCursor();
    }
    // Must be set before the rebuild, which compares it with linkCounter to choose between the
    // link and the hot font.
    e->hotLink = h;
    // Rebuilding the picture lays the links out again; their places do not change.
    DropBitmap();
    GenerateBitmap();
}

void TYOXRichEdit::MouseUp(Qt::MouseButton, int x, int y)
{
    const int h = HitTest(x, y);
    // A click counts when press and release hit the same link; moving off it before the release
    // cancels the click.
    if (h >= 0 && h == e->pressedLink && h < int(e->links.size())) {
        const LinkInfo& link = e->links[h];
        // Target and text are copied because the handler may cause a rebuild, which clears links
        // and would leave the reference dangling.
        const std::string target = link.target;
        const std::string text = e->text.substr(link.textStart, std::min(link.textEnd, e->text.size()) - link.textStart);
        bool defaul = true;
        if (OnLinkClick) OnLinkClick(this, target, text, defaul);
        if (defaul && IsOpenableLink(target) && LinkOpener) LinkOpener(target);
    }
    e->mousePressed = false;
    e->pressedLink = -1;
}

void TYOXRichEdit::MouseLeave()
{
    if (e->hotLink < 0) return;
    e->hotLink = -1;
    Widget()->unsetCursor();
    // The next paint rebuilds the picture with no hot link, which returns the link to its normal
    // font.
    DropBitmap();
}

void TYOXRichEdit::OpenWithDesktop(const std::string& target) { proc::OpenWithDesktop(target); }

// Accepts http, https and mailto in either letter case, provided that Qt parses the target
// strictly as valid. Web targets also need a host; mail targets have none, so that test is left
// out for them. Other schemes are refused, and MouseUp then opens nothing.
bool TYOXRichEdit::IsOpenableLink(const std::string& target)
{
    const bool web = ContainsNoCase(target, "http://") || ContainsNoCase(target, "https://");
    const bool mail = ContainsNoCase(target, "mailto:");
    if (!web && !mail) return false;
    const QUrl url(QString::fromStdString(target), QUrl::StrictMode);
    if (!url.isValid()) return false;
    if (web && url.host().isEmpty()) return false;
    // An argument that starts with "-" could be read as an option by the opener.
    return !target.empty() && target[0] != '-';
}

// Holds the rectangles of the latest rebuild, so it is empty until the picture has first been
// built.
const std::vector<TYOXRichEdit::LinkRect>& TYOXRichEdit::LinkRects() const { return e->linkRects; }
int TYOXRichEdit::HotLink() const { return e->hotLink; }
// The colour getters return the working fonts, including what tags have changed: after drawing a
// text that ends under "<c=$FF>", TextColor gives 255.
TColor TYOXRichEdit::TextColor() const { return e->textFont.color; }
TColor TYOXRichEdit::LinkColor() const { return e->linkFont.color; }
TColor TYOXRichEdit::HotLinkColor() const { return e->hotFont.color; }
