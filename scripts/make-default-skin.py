#!/usr/bin/env python3
"""Draws the program's default skin: skin.ini and its PNG pictures, into platform/skin/default.

Plain Python (zlib and struct only). Every picture is drawn here from rectangles, rounded
corners and gradients; run it again after changing a colour or a size and commit the output.
Colours in skin.ini are 0x00BBGGRR values written in signed decimal, as the skin format wants.
"""
import os
import struct
import sys
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "platform", "skin", "default")

# The palette (RGB).
WINDOW = (250, 250, 251)
FACE = (241, 243, 246)
BORDER = (199, 204, 211)
BORDER_DARK = (160, 167, 178)
ACCENT = (47, 111, 222)
ACCENT_LIGHT = (222, 233, 251)
TEXT = (31, 35, 40)
GREY_TEXT = (110, 118, 129)
WHITE = (255, 255, 255)
MAGENTA = (255, 0, 255)


def bgr(rgb):
    """A colour as the skin writes it: 0x00BBGGRR in signed decimal."""
    r, g, b = rgb
    return str(r | g << 8 | b << 16)


class Picture:
    def __init__(self, width, height, fill=(0, 0, 0, 0)):
        self.w, self.h = width, height
        self.px = [list(fill) for _ in range(width * height)]

    def put(self, x, y, rgba):
        if 0 <= x < self.w and 0 <= y < self.h:
            if len(rgba) == 3:
                rgba = (*rgba, 255)
            self.px[y * self.w + x] = list(rgba)

    def rect(self, x0, y0, x1, y1, rgb):
        for y in range(y0, y1):
            for x in range(x0, x1):
                self.put(x, y, rgb)

    def gradient(self, x0, y0, x1, y1, top, bottom):
        for y in range(y0, y1):
            t = (y - y0) / max(1, y1 - y0 - 1)
            c = tuple(round(a + (b - a) * t) for a, b in zip(top, bottom))
            for x in range(x0, x1):
                self.put(x, y, c)

    def frame(self, x0, y0, x1, y1, rgb, radius=0, fill=None, fill_bottom=None):
        """A rounded box with a one-pixel border; corners outside the radius are left as they are."""
        for y in range(y0, y1):
            for x in range(x0, x1):
                dx = max(x0 + radius - x - 0.5, 0, x - (x1 - 1 - radius) - 0.5 + 0)
                dy = max(y0 + radius - y - 0.5, 0, y - (y1 - 1 - radius) - 0.5 + 0)
                dist = (dx * dx + dy * dy) ** 0.5
                if radius and dist > radius:
                    continue
                edge = x in (x0, x1 - 1) or y in (y0, y1 - 1) or (radius and dist > radius - 1)
                if edge:
                    self.put(x, y, rgb)
                elif fill is not None:
                    if fill_bottom is None:
                        self.put(x, y, fill)
                    else:
                        t = (y - y0) / max(1, y1 - y0 - 1)
                        self.put(x, y, tuple(round(a + (b - a) * t) for a, b in zip(fill, fill_bottom)))

    def save(self, name):
        raw = b"".join(b"\x00" + b"".join(struct.pack("4B", *self.px[y * self.w + x]) for x in range(self.w))
                       for y in range(self.h))

        def chunk(tag, data):
            return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

        png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0))
        png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(png)


def shadow(width, height, spacing, strength, soft):
    """Alpha image of a form shadow: the opacity is the blue byte (grey here), fading out over
    the spacing around the form's area."""
    p = Picture(width, height)
    for y in range(height):
        for x in range(width):
            dx = max(spacing - x, 0, x - (width - 1 - spacing))
            dy = max(spacing - y, 0, y - (height - 1 - spacing))
            d = (dx * dx + dy * dy) ** 0.5
            a = 0 if d >= soft else strength * (1 - d / soft) ** 2
            v = round(a)
            p.put(x, y, (v, v, v, 255))
    return p


def controls():
    # Transparent where nothing is drawn; magenta only behind the close buttons, whose
    # transparent colour it is.
    p = Picture(360, 340)
    p.rect(0, 60, 27, 69, MAGENTA)
    # Tabs: ordinary, under the mouse, selected (60 x 27 each).
    p.frame(0, 0, 60, 28, BORDER, 4, FACE, (232, 235, 239))
    p.frame(60, 0, 120, 28, BORDER_DARK, 4, WHITE, FACE)
    p.frame(120, 0, 180, 28, ACCENT, 4, ACCENT, (36, 92, 190))
    p.rect(0, 27, 180, 28, (0, 0, 0, 0))
    # Tab row background and content background.
    p.gradient(0, 30, 20, 57, FACE, (233, 236, 240))
    p.rect(0, 56, 20, 57, BORDER)
    p.frame(20, 30, 40, 50, BORDER, 0, WINDOW)
    # Close buttons 9 x 9 on magenta: normal, hovered, pressed; then the drop marker.
    for i, col in enumerate((GREY_TEXT, (200, 60, 60), (150, 30, 30))):
        for k in range(9):
            p.put(i * 9 + k, 60 + k, col)
            p.put(i * 9 + 8 - k, 60 + k, col)
    p.rect(30, 60, 33, 87, ACCENT)
    # Push buttons 48 x 24: normal, hovered, pressed, disabled.
    looks = [(BORDER_DARK, WHITE, FACE), (ACCENT, WHITE, ACCENT_LIGHT), (ACCENT, ACCENT_LIGHT, (200, 216, 245)),
             (BORDER, FACE, FACE)]
    for i, (edge, top, bottom) in enumerate(looks):
        p.frame(i * 48, 90, i * 48 + 48, 114, edge, 4, top, bottom)
    # Big tool buttons 64 x 64 and the action line pieces 40 x 24 (first, middle, last).
    for i, (edge, top, bottom) in enumerate(looks):
        p.frame(i * 64, 270, i * 64 + 64, 334, edge, 6, top, bottom)
    for i in range(3):
        p.frame(192 + i * 40, 90, 232 + i * 40, 114, BORDER_DARK, 3, WHITE, FACE)
    # Edit frames 40 x 22: normal, focused.
    p.frame(0, 120, 40, 142, BORDER_DARK, 3, WHITE)
    p.frame(40, 120, 80, 142, ACCENT, 3, WHITE)
    # Panels 40 x 40: panel, flat panel, thumbnail panel.
    p.frame(80, 120, 120, 160, BORDER, 4, FACE)
    p.rect(120, 120, 160, 160, FACE)
    p.frame(160, 120, 200, 160, BORDER, 6, WHITE)
    # Scroll bars: vertical parts 16 wide at x 200, horizontal at y 200.
    p.rect(200, 0, 216, 80, FACE)
    for i, col in enumerate((FACE, ACCENT_LIGHT, (200, 216, 245))):
        p.frame(216 + i * 16, 0, 232 + i * 16, 16, BORDER, 2, col)
        p.frame(216 + i * 16, 16, 232 + i * 16, 32, BORDER, 2, col)
        p.frame(216 + i * 16, 32, 232 + i * 16, 64, BORDER_DARK, 4, (210, 214, 220) if i == 0 else ACCENT_LIGHT)
    p.rect(0, 200, 80, 216, FACE)
    # Check boxes 13 x 13: unchecked, checked, hovered unchecked, hovered checked.
    for i in range(4):
        checked = i % 2 == 1
        p.frame(i * 13, 170, i * 13 + 13, 183, ACCENT if i >= 2 or checked else BORDER_DARK, 2,
                ACCENT if checked else WHITE)
        if checked:
            for k in range(4):
                p.put(i * 13 + 3 + k, 175 + k, WHITE)
            for k in range(5):
                p.put(i * 13 + 6 + k, 178 - k, WHITE)
    # Up-down: up and down buttons 16 x 10 in three states.
    for i, col in enumerate((FACE, ACCENT_LIGHT, (200, 216, 245))):
        p.frame(60 + i * 16, 170, 76 + i * 16, 180, BORDER, 2, col)
        p.frame(60 + i * 16, 180, 76 + i * 16, 190, BORDER, 2, col)
    # Disk bars: used, free, remaining pieces (left, middle, right) 4 x 14 each; legend swatches.
    for row, col in enumerate((ACCENT, (215, 220, 227), (96, 170, 96))):
        y = 220 + row * 14
        p.frame(0, y, 8, y + 14, col, 3, col)
        p.rect(8, y, 12, y + 14, col)
        p.frame(12, y, 20, y + 14, col, 3, col)
        p.rect(24 + row * 12, 220, 34 + row * 12, 230, col)
    # Disk view: free and used pictures of one size.
    p.gradient(120, 170, 160, 210, (215, 220, 227), (200, 205, 213))
    p.gradient(160, 170, 200, 210, ACCENT, (36, 92, 190))
    # Boundless slider: track and thumb.
    p.frame(200, 170, 300, 180, BORDER, 4, FACE)
    p.frame(200, 182, 216, 198, ACCENT, 7, ACCENT)
    # Thumbnail frames 48 x 48: item, selected, hovered; caption strips 48 x 16.
    for i, (edge, fill) in enumerate(((BORDER, WHITE), (ACCENT, ACCENT_LIGHT), (BORDER_DARK, FACE))):
        p.frame(200 + i * 40, 200, 240 + i * 40, 240, edge, 4, fill)
    for i, fill in enumerate((WHITE, ACCENT, FACE)):
        p.rect(80 + i * 40, 220, 120 + i * 40, 236, fill)
    # Tree expand and collapse signs 9 x 9.
    for i in range(2):
        p.frame(90 + i * 9, 240, 99 + i * 9, 249, BORDER_DARK, 0, WHITE)
        p.rect(92 + i * 9, 244, 97 + i * 9, 245, TEXT)
    p.rect(96, 242, 97, 247, TEXT)
    # Multi-trim pieces: selection, fade, markers, zoom, boundaries.
    p.frame(316, 90, 356, 114, ACCENT, 2, ACCENT_LIGHT)
    p.frame(316, 120, 356, 140, BORDER, 2, (230, 233, 238))
    for i, col in enumerate((ACCENT, (230, 120, 40), (60, 160, 60))):
        p.rect(316 + i * 8, 150, 322 + i * 8, 162, col)
    p.rect(346, 150, 350, 170, ACCENT)
    p.rect(356, 150, 360, 170, ACCENT)
    return p


def juv_pictures():
    """The item views' picture and its mask (the mask's blue byte is the opacity)."""
    pic, mask = Picture(96, 96), Picture(96, 96, (0, 0, 0, 255))
    for i, (edge, top, bottom) in enumerate(((BORDER, WHITE, FACE), (ACCENT, ACCENT_LIGHT, (200, 216, 245)))):
        pic.frame(i * 48, 0, i * 48 + 48, 24, edge, 4, top, bottom)
        mask.frame(i * 48, 0, i * 48 + 48, 24, WHITE, 4, WHITE)
    for i, col in enumerate((FACE, ACCENT_LIGHT, ACCENT)):
        pic.rect(i * 20, 24, i * 20 + 20, 44, col)
        mask.rect(i * 20, 24, i * 20 + 20, 44, WHITE)
    for x0, sign in ((60, True), (72, False)):
        pic.frame(x0, 28, x0 + 9, 37, BORDER_DARK, 0, WHITE)
        mask.rect(x0, 28, x0 + 9, 37, WHITE)
        pic.rect(x0 + 2, 32, x0 + 7, 33, TEXT)
        if sign:
            pic.rect(x0 + 4, 30, x0 + 5, 35, TEXT)
    # Column header cells (24 x 20): plain, under the mouse, pressed, disabled; each with its
    # divider on the right and a line below.
    for i, (top, bottom, line) in enumerate(HEADER_CELLS):
        x0 = i * 24
        pic.gradient(x0, 48, x0 + 24, 68, top, bottom)
        pic.rect(x0 + 23, 48, x0 + 24, 68, line)
        pic.rect(x0, 67, x0 + 24, 68, line)
        mask.rect(x0, 48, x0 + 24, 68, WHITE)
    # A view's background (window colour) and its border (a one-pixel frame, open inside).
    pic.rect(0, 72, 20, 92, WINDOW)
    mask.rect(0, 72, 20, 92, WHITE)
    pic.frame(20, 72, 40, 92, BORDER)
    mask.frame(20, 72, 40, 92, WHITE)
    for p in (pic, mask):
        for px in p.px:
            px[3] = 255
    return pic, mask


# The column header cells' states, in picture order: state name prefix, gradient, lines.
HEADER_STATES = ["", "Activated.", "Activated.Pressed.", "Disabled."]
HEADER_CELLS = [(WHITE, FACE, BORDER), (WHITE, ACCENT_LIGHT, BORDER_DARK),
                (ACCENT_LIGHT, (200, 216, 245), BORDER_DARK), (FACE, FACE, BORDER)]


def section(name, *pairs):
    lines = [f"[{name}]"] + [f"{k}={v}" for k, v in pairs]
    return "\n".join(lines) + "\n"


def custom(picture, skinrect, lt, rb, client, stretch=1):
    """The keys every custom skin object starts with: picture, rect, corner points, stretching."""
    l, t, r, b = skinrect
    w, h = r - l, b - t
    return [("pictureindex", picture), ("maskpictureindex", -1), ("cursorindex", -1),
            ("skinrect", f"{l},{t},{r},{b}"),
            ("lefttoppoint", f"{lt[0]},{lt[1]}"), ("righttoppoint", f"{rb[0]},{lt[1]}"),
            ("leftbottompoint", f"{lt[0]},{rb[1]}"), ("rightbottompoint", f"{rb[0]},{rb[1]}"),
            ("clientrect", ",".join(map(str, client))),
            ("leftstretch", stretch), ("topstretch", stretch), ("rightstretch", stretch), ("bottomstretch", stretch),
            ("stretcheffect", 0), ("stretchtype", 0)]


def font(name="Sans", height=13, style="", color=TEXT, lower=True):
    keys = ("fontname", "fontheight", "fontstyle", "fontcolor") if lower else ("FontName", "FontHeight", "FontStyle", "FontColor")
    return list(zip(keys, (name, height, style, bgr(color))))


def skin_ini():
    out = []
    out.append(section("VERSION", ("Name", "Vellumport"), ("Author", "Vellumport developers"), ("Version", 1)))
    pictures = ["shadow_alpha.png", "shadow_color.png", "noshadow_alpha.png", "controls.png",
                "itemview.png", "itemview_mask.png"]
    out.append(section("PICTURES", ("count", len(pictures)), *[(str(i), n) for i, n in enumerate(pictures)]))
    out.append(section("HINTWINDOW", *font(lower=True), ("bgcolor", bgr(WHITE)), ("bordercolor", bgr(BORDER_DARK))))
    out.append(section("SKINCOLORS", ("cWindow", bgr(WINDOW)), ("cBtnFace", bgr(FACE)), ("cBtnText", bgr(TEXT)),
                       ("cBtnShadow", bgr(BORDER_DARK)), ("cHighLight", bgr(ACCENT)),
                       ("cHighLightText", bgr(WHITE)), ("cGrayText", bgr(GREY_TEXT))))

    objects = []

    def obj(name, type_, *pairs):
        objects.append((name, type_, pairs))

    button_font = [("fontname", "Sans"), ("fontheight", 13), ("fontstyle", ""), ("fontcolor", bgr(TEXT)),
                   ("activefontcolor", bgr(TEXT)), ("downfontcolor", bgr(TEXT)), ("disabledfontcolor", bgr(GREY_TEXT))]

    def button(name, x0=0, y0=90, w=48, h=24, corner=4):
        obj(name, "button", *custom(3, (x0, y0, x0 + w, y0 + h), (corner, corner), (w - corner, h - corner),
                                    (corner, corner, w - corner, h - corner)),
            ("activeskinrect", f"{x0 + w},{y0},{x0 + 2 * w},{y0 + h}"),
            ("downskinrect", f"{x0 + 2 * w},{y0},{x0 + 3 * w},{y0 + h}"),
            ("disabledskinrect", f"{x0 + 3 * w},{y0},{x0 + 4 * w},{y0 + h}"), *button_font)

    shadow_keys = lambda pic: [*custom(pic, (0, 0, 195, 213), (60, 60), (130, 150), (60, 60, 130, 150), 0),
                               ("FormImageIndex", 1), ("LeftSpacing", 33), ("TopSpacing", 33),
                               ("RightSpacing", 33), ("BottomSpacing", 33)]
    obj("FormShadow", "formshadow", *shadow_keys(0))
    obj("FormNoShadow", "formshadow", *shadow_keys(2))
    obj("YOXTabControl", "yoxtabcontrol", *custom(3, (0, 0, 180, 28), (6, 4), (54, 25), (6, 4, 54, 25)),
        ("FontName", "Sans"), ("FontHeight", 12), ("FontStyle", ""), ("FontColor", bgr(TEXT)),
        ("SelectedFontColor", bgr(WHITE)), ("ActivedFontColor", bgr(ACCENT)),
        ("TabRect", "0,0,60,27"), ("ActiveTabRect", "60,0,120,27"), ("FocusTabRect", "120,0,180,27"),
        ("TabRectClient", "6,4,54,25"), ("TabsBackgroundRect", "0,30,20,57"),
        ("TabsBackgroundRectClient", "2,2,18,25"), ("ContentRect", "20,30,40,50"),
        ("ContentRectClient", "2,2,18,18"), ("CloseButtonRect", "0,60,9,69"),
        ("CloseButtonActiveRect", "9,60,18,69"), ("CloseButtonDownRect", "18,60,27,69"),
        ("ButtonTransparent", 1), ("ButtonTransparentColor", bgr(MAGENTA)), ("ButtonOffsetX", 4),
        ("ButtonOffsetY", 9), ("InsertTabDeviderRect", "30,60,33,87"), ("ScrollButtonSkinName", "resizebutton"),
        ("UnderTabsLineColor", bgr(BORDER)))
    button("resizebutton")
    button("button")
    button("bigtoolbutton", 0, 270, 64, 64, 8)
    for i, name in enumerate(("ActionLine_first", "ActionLine_mid", "ActionLine_last")):
        x0 = 192 + i * 40
        obj(name, "button", *custom(3, (x0, 90, x0 + 40, 114), (3, 3), (37, 21), (3, 3, 37, 21)),
            ("activeskinrect", f"{x0},90,{x0 + 40},114"), ("downskinrect", f"{x0},90,{x0 + 40},114"),
            ("disabledskinrect", f"{x0},90,{x0 + 40},114"), *button_font)
    obj("label", "label", *custom(3, (120, 120, 160, 160), (2, 2), (38, 38), (2, 2, 38, 38)), *font())
    obj("stdlabel", "stdlabel", *custom(-1, (0, 0, 0, 0), (0, 0), (0, 0), (0, 0, 0, 0), 0),
        *font(style="fsunderline", color=ACCENT), ("activefontcolor", bgr((28, 78, 170))))
    obj("edit", "edit", *custom(3, (0, 120, 40, 142), (3, 3), (37, 19), (4, 3, 36, 19)),
        ("activeskinrect", "40,120,80,142"), *font(), ("activefontcolor", bgr(TEXT)),
        ("disabledfontcolor", bgr(GREY_TEXT)))
    for name, rect, corner in (("panel", (80, 120, 120, 160), 4), ("flatpanel", (120, 120, 160, 160), 1),
                               ("tn_bigimage_panel", (160, 120, 200, 160), 6)):
        w = rect[2] - rect[0]
        obj(name, "panel", *custom(3, rect, (corner, corner), (w - corner, w - corner),
                                   (corner, corner, w - corner, w - corner)),
            ("captionrect", "0,0,0,0"), ("alignment", 0), *font())
    scroll = [("upbuttonrect", "216,0,232,16"), ("activeupbuttonrect", "232,0,248,16"),
              ("downupbuttonrect", "248,0,264,16"), ("downbuttonrect", "216,16,232,32"),
              ("activedownbuttonrect", "232,16,248,32"), ("downdownbuttonrect", "248,16,264,32"),
              ("thumbrect", "216,32,232,64"), ("activethumbrect", "232,32,248,64"), ("downthumbrect", "248,32,264,64")]
    obj("vscrollbar", "scrollbar", *custom(3, (200, 0, 216, 80), (0, 4), (16, 76), (0, 4, 16, 76)),
        ("trackarea", "0,0,16,80"), *scroll)
    obj("hscrollbar", "scrollbar", *custom(3, (0, 200, 80, 216), (4, 0), (76, 16), (4, 0, 76, 16)),
        ("trackarea", "0,0,80,16"), *scroll)
    obj("checkbox", "checkradio", *custom(3, (0, 0, 0, 0), (0, 0), (0, 0), (0, 0, 0, 0), 0),
        ("checkimagerect", "13,170,26,183"), ("uncheckimagerect", "0,170,13,183"),
        ("activecheckimagerect", "39,170,52,183"), ("activeuncheckimagerect", "26,170,39,183"),
        *font(), ("activefontcolor", bgr(ACCENT)))
    obj("vupdown", "updown", *custom(3, (60, 170, 76, 190), (0, 0), (16, 20), (0, 0, 16, 20)),
        ("upbuttonrect", "60,170,76,180"), ("activeupbuttonrect", "76,170,92,180"),
        ("downupbuttonrect", "92,170,108,180"), ("downbuttonrect", "60,180,76,190"),
        ("activedownbuttonrect", "76,180,92,190"), ("downdownbuttonrect", "92,180,108,190"))
    obj("YOXMaskSpin", "maskspin", *custom(3, (0, 120, 40, 142), (3, 3), (37, 19), (4, 3, 36, 19)),
        ("activeskinrect", "40,120,80,142"), *font(), ("activefontcolor", bgr(TEXT)),
        ("disabledfontcolor", bgr(GREY_TEXT)), ("SkinUpDownName", "vupdown"), ("SkinButtonName", "resizebutton"))
    obj("YOXExtTreeView", "yoxtreeview", ("pictureindex", 3), ("maskpictureindex", -1), ("cursorindex", -1),
        ("skinrect", "0,0,0,0"), ("FontName", "Sans"), ("FontHeight", 12), ("FontStyle", ""),
        ("FontColor", bgr(TEXT)), ("RootItemFontName", "Sans"), ("RootItemFontHeight", 12),
        ("RootItemFontStyle", "fsbold"), ("RootItemFontColor", bgr(TEXT)), ("SkinHeaderName", "resizebutton"),
        ("SkinCheckBoxName", "checkbox"), ("SkinVScrollName", "vscrollbar"), ("SkinHScrollName", "hscrollbar"),
        ("ItemColor", bgr(WHITE)), ("ItemSecondColor", bgr((247, 248, 250))), ("ItemActiveColor", bgr(ACCENT_LIGHT)),
        ("GridColor", bgr((228, 231, 235))), ("LevelDrawColor", bgr(BORDER)), ("TransparentColor", bgr(MAGENTA)),
        ("ActiveFontColor", bgr(ACCENT)), ("SelectedFontColor", bgr(TEXT)), ("DisabledFontColor", bgr(GREY_TEXT)),
        ("Expand", "99,240,108,249"), ("NotExpand", "90,240,99,249"))
    thumb = [("PTItemRect", "200,200,240,240"), ("PTLTIPoint", "4,4"), ("PTRBIPoint", "36,36"),
             ("PTSelectItemRect", "240,200,280,240"), ("PTLTSIPoint", "4,4"), ("PTRBSIPoint", "36,36"),
             ("PTActiveItemRect", "280,200,320,240"), ("PTLTSAPoint", "4,4"), ("PTRBSAPoint", "36,36"),
             ("PTTextRect", "80,220,120,236"), ("PTTextClientRect", "2,2,38,14"), ("PTLTTPoint", "2,2"),
             ("PTRBTPoint", "38,14"), ("PTSelectTextRect", "120,220,160,236"), ("PTLTSTPoint", "2,2"),
             ("PTRBSTPoint", "38,14"), ("PTActiveTextRect", "160,220,200,236"), ("PTLTATPoint", "2,2"),
             ("PTRBATPoint", "38,14"), ("PLItemRect", "200,200,240,240"), ("PLLTIPoint", "4,4"),
             ("PLRBIPoint", "36,36"), ("PLSelectItemRect", "240,200,280,240"), ("PLLTSIPoint", "4,4"),
             ("PLRBSIPoint", "36,36"), ("PLActiveItemRect", "280,200,320,240"), ("PLLTSAPoint", "4,4"),
             ("PLRBSAPoint", "36,36"), ("PLTextRect", "80,220,120,236"), ("PLLTTPoint", "2,2"),
             ("PLRBTPoint", "38,14"), ("PLSelectTextRect", "120,220,160,236"), ("PLLTSTPoint", "2,2"),
             ("PLRBSTPoint", "38,14"), ("PLActiveTextRect", "160,220,200,236"), ("PLLTATPoint", "2,2"),
             ("PLRBATPoint", "38,14"), ("PWIItemRect", "200,200,240,240"), ("PWIClientRect", "4,4,36,36"),
             ("PWILTIPoint", "4,4"), ("PWIRBIPoint", "36,36"), ("PWISelectItemRect", "240,200,280,240"),
             ("PWILTSIPoint", "4,4"), ("PWIRBSIPoint", "36,36"), ("PWIActiveItemRect", "280,200,320,240"),
             ("PWILTSAPoint", "4,4"), ("PWIRBSAPoint", "36,36"), ("ToInsertItemRect", "30,60,33,87"),
             ("TIILTPoint", "0,2"), ("TIIRBPoint", "3,25"),
             ("PTFontName", "Sans"), ("PTFontHeight", 12), ("PTFontStyle", ""), ("PTFontColor", bgr(TEXT)),
             ("PLFontName", "Sans"), ("PLFontHeight", 12), ("PLFontStyle", ""), ("PLFontColor", bgr(TEXT)),
             ("PLFontName1", "Sans"), ("PLFontHeight1", 11), ("PLFontStyle1", ""), ("PLFontColor1", bgr(GREY_TEXT)),
             ("FirstTextInterval", 2), ("SecondTextInterval", 2), ("LeftButtonSkinDataName", "button"),
             ("RightButtonSkinDataName", "button")]
    obj("YOXThumbnailItems", "thumbnailbrowser", *custom(3, (160, 120, 200, 160), (6, 6), (34, 34), (6, 6, 34, 34)),
        *thumb)
    obj("YOXSimpleDiagram", "simplediagram", *custom(3, (120, 120, 160, 160), (2, 2), (38, 38), (2, 2, 38, 38)),
        ("FontName", "Sans"), ("FontHeight", 12), ("FontStyle", ""), ("FontColor", bgr(TEXT)),
        ("BGColor", bgr(WHITE)), ("GridColor", bgr((228, 231, 235))), ("AxisColor", bgr(BORDER_DARK)),
        ("ActiveSectionColor", bgr(ACCENT)), ("LineSectionColor", bgr((120, 160, 230))))
    obj("YOXMultyTrim", "multytrim", *custom(3, (316, 120, 356, 140), (2, 2), (38, 18), (2, 2, 38, 18)),
        ("trackarea", "0,0,40,20"), ("buttonrect", "346,150,350,170"), ("activebuttonrect", "356,150,360,170"),
        ("vertical", 0), ("SmallButtonRect", "346,150,350,170"), ("ActiveSmallButtonRect", "356,150,360,170"),
        ("YForThumb", 10), ("ResizeBorderRect", "356,150,358,170"), ("SelectionRect", "316,120,356,140"),
        ("ClSelRect", "2,2,38,18"), ("LTSelPoint", "2,2"), ("RTSelPoint", "38,2"), ("LBSelPoint", "2,18"),
        ("RBSelPoint", "38,18"), ("FadeRect", "316,90,356,114"), ("ClFadeRect", "2,2,38,22"),
        ("LTFadePoint", "2,2"), ("RTFadePoint", "38,2"), ("LBFadePoint", "2,22"), ("RBFadePoint", "38,22"),
        ("LeftBoundaryRect", "346,150,350,170"), ("RightBoundaryRect", "356,150,360,170"),
        ("YForBoundaryRect", 0), ("InternalSelectionMouseInterval", 4), ("ExternalSelectionMouseInterval", 4),
        ("LeftFadeRect", "316,120,326,140"), ("RightFadeRect", "346,120,356,140"), ("YForFadeRect", 0),
        ("ZoomRectLeft", "316,150,322,162"), ("ZoomRectRight", "316,150,322,162"),
        ("ZoomMoveRect", "316,90,356,114"), ("YForChangeZoomArea", 32), ("ClZMRect", "2,2,38,22"),
        ("LTZMPoint", "2,2"), ("RTZMPoint", "38,2"), ("LBZMPoint", "2,22"), ("RBZMPoint", "38,22"),
        ("MarkerRect", "316,150,322,162"), ("ActiveMarkerRect", "324,150,330,162"),
        ("FixedMarkerRect", "332,150,338,162"), ("YForMarker", 10), ("TriangleColor", bgr((220, 228, 240))),
        ("TriangleBorderColor", bgr(ACCENT)), ("TransparentColor", bgr(MAGENTA)), ("YBetweenScale", 28))
    obj("YOXDiskInfoView", "diskinfoview", *custom(3, (120, 170, 200, 210), (0, 0), (80, 40), (0, 0, 80, 40), 0),
        ("FreeRect", "120,170,160,210"), ("UsedRect", "160,170,200,210"))
    obj("YOXDiscInfo", "diskinfo", *custom(3, (0, 220, 20, 234), (0, 0), (20, 14), (0, 0, 20, 14), 0),
        *font(height=12), ("UsedLRect", "0,220,8,234"), ("UsedMRect", "8,220,12,234"), ("UsedRRect", "12,220,20,234"),
        ("FreeLRect", "0,234,8,248"), ("FreeMRect", "8,234,12,248"), ("FreeRRect", "12,234,20,248"),
        ("RemainingLRect", "0,248,8,262"), ("RemainingMRect", "8,248,12,262"),
        ("RemainingRRect", "12,248,20,262"), ("LegendUsedRect", "24,220,34,230"),
        ("LegendFreeRect", "36,220,46,230"), ("LegendRemainingRect", "48,220,58,230"))
    obj("YOXBoundlessSlider", "boundlessslider", *custom(3, (200, 170, 300, 180), (4, 4), (96, 6), (4, 4, 96, 6)),
        ("ThumbRect", "200,182,216,198"), ("ThumbLT", "7,0"), ("ThumbRB", "9,16"), ("ProgressArea", "1,1,99,9"))
    rects = [("SubControls.Common.DefaultButton.Solid", "0,0,48,24", "4,4,44,20"),
             ("SubControls.Common.DefaultButton.Activated.Solid", "48,0,96,24", "4,4,44,20"),
             ("SubControls.Common.DefaultButton.Pressed.Solid", "48,0,96,24", "4,4,44,20"),
             ("SubControls.Icons.IconExpanded.Solid", "60,28,69,37", "0,0,9,9"),
             ("SubControls.Icons.IconCollapsed.Solid", "72,28,81,37", "0,0,9,9"),
             ("Views.Default.Item", "0,24,20,44", "2,2,18,18"),
             ("Views.Default.Item.Activated", "20,24,40,44", "2,2,18,18"),
             ("Views.Default.Item.Selected", "40,24,60,44", "2,2,18,18")]
    rects += [("Views.Default.Background", "0,72,20,92", "2,2,18,18"),
              ("Views.Default.Borders", "20,72,40,92", "1,1,19,19")]
    # A header cell is named by its state and its place in the strip (left, centre, right, alone).
    for i, state in enumerate(HEADER_STATES):
        for place in ("L", "C", "R", "Solid"):
            rects.append((f"Views.Default.ColumnHeader.{state}{place}", f"{i * 24},48,{i * 24 + 24},68", "3,1,21,18"))
    # In the order a load sorts them (case ignored), so the file is what the skin writer writes.
    rects.sort(key=lambda entry: entry[0].lower())
    juv = [("pictureindex", 4), ("maskpictureindex", 5), ("cursorindex", -1), ("skinrect", "0,0,96,96"),
           ("FontName", "Sans"), ("FontHeight", 12), ("FontStyle", ""), ("FontColor", bgr(TEXT)), ("RgbaSupport", 1)]
    for name, rect, client in rects:
        juv += [(name, rect), (name + ".Client", client)]
    juv.append(("RectNames", " ".join(n for n, _, _ in rects)))
    obj("JuvItemView", "juvskindata", *juv)

    out.append(section("SKINCONTROLS", ("count", len(objects)),
                       *[(str(i), f"{name}:{type_}") for i, (name, type_, _) in enumerate(objects)]))
    for name, _, pairs in objects:
        out.append(section(name, *pairs))
    return "".join(out)


def main():
    os.makedirs(OUT, exist_ok=True)
    shadow(195, 213, 33, 110, 33).save("shadow_alpha.png")
    color = Picture(195, 213)
    color.rect(0, 0, 195, 213, (20, 24, 32))
    color.save("shadow_color.png")
    shadow(195, 213, 33, 40, 6).save("noshadow_alpha.png")
    controls().save("controls.png")
    pic, mask = juv_pictures()
    pic.save("itemview.png")
    mask.save("itemview_mask.png")
    with open(os.path.join(OUT, "skin.ini"), "w", newline="\n") as f:
        f.write(skin_ini())
    return 0


if __name__ == "__main__":
    sys.exit(main())
