/*
 * Turns numeric effect identifiers into script text for an image-transform engine. BuildTable
 * offers identifiers by category; EffectElement turns a chosen one into an element with a
 * timeline, and Script puts the joined elements, with the text of PaintSettings where drawing
 * needs it, under a single root. The identifier links these steps, so one that BuildTable lists
 * also needs a row in the element table or a branch in EffectElement, or its element comes back
 * empty. Apart from that constant table, built on first use, nothing is kept between calls.
 */
#include "Externals/Subprojects/YOXComponents/effects/VideoEffectScripts.h"

#include <map>

namespace VideoEffectScripts {

namespace {

// Wrap copies this child into each effect element, so a changed value here reaches all effects at
// once. The elements from PaintSettings go out without it.
const char* const kTimeline = "<timeline type=\"1\" begin=\"10\" end=\"220\" fadein=\"90\" fadeout=\"90\" completeness=\"1.0\" />";

// Maps an identifier to its element name and fixed attributes. The first call builds the map and
// later calls share it, so the returned reference stays valid until static objects are destroyed
// at exit. Identifiers 514 and 515 are absent because their attributes depend on arguments, and
// EffectElement builds them itself; 311 has no row either. A key entered twice would leave just
// one row, without a compile error.
const std::map<long, std::pair<const char*, const char*>>& Elements()
{
    // Element name and attributes as written (each attribute preceded by a blank).
    static const std::map<long, std::pair<const char*, const char*>> table = {
        {100, {"ImageTransform-AdjustBrightness", " level=\"100\""}},
        {101, {"ImageTransform-AdjustBrightnessEx", " levelred=\"-50\" levelgreen=\"25\" levelblue=\"50\""}},
        {102, {"ImageTransform-AdjustContrast", " level=\"10\""}},
        {103, {"ImageTransform-AdjustGamma", " level=\"10\""}},
        {104, {"ImageTransform-AdjustEqualize", ""}},
        {105, {"ImageTransform-AdjustGrayscale", " desaturate=\"false\""}},
        {106, {"ImageTransform-AdjustInvert", ""}},
        {107, {"ImageTransform-AdjustAutocontrast", ""}},
        {108, {"ImageTransform-AdjustAutolevels", ""}},
        {109, {"ImageTransform-AdjustHue", " angle=\"120\""}},
        {110, {"ImageTransform-AdjustSaturation", " level=\"50\""}},
        {111, {"ImageTransform-AdjustPosterize", " levels=\"4\""}},
        {112, {"ImageTransform-AdjustTemperature", " level=\"100\""}},
        {113, {"ImageTransform-AdjustColorize", " levelred=\"255\" levelgreen=\"100\" levelblue=\"100\""}},
        {114, {"ImageTransform-AdjustThreshold", " level=\"100\" grayscale=\"1\""}},
        {200, {"ImageTransform-EffectBlur", " level=\"100\""}},
        {201, {"ImageTransform-EffectSharpen", " level=\"100\""}},
        {202, {"ImageTransform-EffectMosaic", " size=\"5\" simple=\"0\""}},
        {203, {"ImageTransform-EffectGaussianBlur", " size=\"2\""}},
        {204, {"ImageTransform-EffectNoise", " level=\"30\" monochrome=\"1\""}},
        {205, {"ImageTransform-EffectDiffuse", " distance=\"0.03\""}},
        {206, {"ImageTransform-EffectMotionBlur", " angle=\"45\" distance=\"4\""}},
        {207, {"ImageTransform-EffectEmboss", " angle=\"30\" distance=\"0.005\" amount=\"50\""}},
        {208, {"ImageTransform-EffectMinimal", " size=\"1\""}},
        {209, {"ImageTransform-EffectMaximal", " size=\"1\""}},
        {210, {"ImageTransform-EffectDeinterlace", " even=\"1\" interpolate=\"1\""}},
        {211, {"ImageTransform-EffectMedian", " type=\"2\""}},
        {212, {"ImageTransform-AdjustSepia", " level=\"100\" darkness=\"20\" redlevel=\"100\" greenlevel=\"90\" bluelevel=\"85\""}},
        {213, {"ImageTransform-EffectCinema",
               " shift-offset-maxx=\"0\" shift-offset-maxy=\"5\" shift-offset-factorx=\"0\" shift-offset-factory=\"2\""
               " artifacts-minshow=\"1\" artifacts-maxshow=\"3\" lines-minshow=\"1\" lines-maxshow=\"3\""
               " lines-framesforshow=\"20\" brightness=\"90\" contrast=\"10\""}},
        {214, {"ImageTransform-EffectGlass", " radius=\"1\""}},
        {215, {"ImageTransform-EffectGlassMosaic",
               " angle=\"30\" width=\"0.1875\" height=\"0.25\" curvature=\"10\" smooth=\"15\" quality=\"2\" offsetx=\"0\""
               " offsety=\"0\" metric=\"3\""}},
        {216, {"ImageTransform-EffectWaterColor", " size=\"1\" coarseness=\"10\""}},
        {217, {"ImageTransform-EffectPencilSketch", " level=\"30\" brightness=\"10\" contrast=\"8\""}},
        {218, {"ImageTransform-EffectGlow", " level=\"70\""}},
        {219, {"ImageTransform-EffectWind", " length=\"-0.1\" density=\"50\" metric=\"3\""}},
        {220, {"ImageTransform-EffectGrayOut", " type=\"1\" threshold=\"100\" color=\"51966\" filter=\"101\""}},
        {221, {"ImageTransform-EffectSnow",
               " size=\"5\" count=\"100\" angle-dir=\"0\" angle-offset=\"30\" droptime-min=\"90.0\" droptime-max=\"100.0\""
               " color=\"16777215\" alpha=\"192\" snowdrift=\"1\" snowdriftspeedfactor=\"0.1\""}},
        {222, {"ImagePaint-DrawPuzzle", " type=\"1\" rows=\"4\" columns=\"4\" sidefactor=\"0.17\" metric=\"3\""}},
        {223, {"ImageTransform-EffectNewsprint", " level=\"30\""}},
        {224, {"ImageTransform-EffectTVSimulation",
               " interline=\"5\" synchronize-ver-speed=\"0.9\" synchronize-ver-speed-factor=\"10\""
               " synchronize-ver-offset=\"0.05\" interframe-size=\"0.05\" interframe-x-size=\"0.0\""
               " synchronize-hor-amplitude=\"0.15\" synchronize-hor-offset=\"1\" synchronize-hor-amplfactor=\"1\""
               " synchronize-hor-amploffset=\"5\" synchronize-hor-speed=\"5\" metric=\"3\""}},
        {225, {"ImagePaint-DrawTimer",
               " rect-left=\"0.25\" rect-top=\"0.77\" rect-right=\"0.75\" rect-bottom=\"0.9\" type=\"1\" unlimited=\"1\""
               " token=\"~~``~~\" animation-fadein=\"1\" animation-state=\"3\" animation-fadeout=\"1\" text-fillmode=\"0\""
               " text-typeeffects=\"0\""
               " font-name=\"Arial\" font-size=\"0.15\" font-bold=\"1\" font-italic=\"0\" font-underline=\"0\""
               " font-strikeout=\"0\" font-stringalignmenthorizontal=\"1\" font-stringalignmentvertical=\"1\" font-angle=\"0\""
               " brush-type=\"0\" brush-color1=\"16382457\" brush-color2=\"16382457\" brush-alpha1=\"255\" brush-alpha2=\"255\""
               " brush-texturepath=\"\" brush-texturealpha=\"255\" brush-texturemode=\"0\" brush-rectable=\"0\""
               " brush-rect-left=\"0\" brush-rect-top=\"0\" brush-rect-width=\"0\" brush-rect-height=\"0\""
               " shadow-visible=\"1\" shadow-distancex=\"0.005\" shadow-distancey=\"0.005\" shadow-blursize=\"0.003\""
               " shadow-color=\"0\" shadow-alpha=\"120\""
               " edge-visible=\"1\" edge-dist=\"0.005\" edge-color=\"0\" edge-alpha=\"192\""
               " hours-visible=\"1\" hours-prefix=\"\" hours-suffix=\":\" hours-start=\"0\" hours-end=\"-1\" hours-digits=\"2\""
               " minutes-visible=\"1\" minutes-prefix=\"\" minutes-suffix=\"\" minutes-start=\"0\" minutes-end=\"-1\""
               " minutes-digits=\"2\""
               " seconds-visible=\"1\" seconds-prefix=\":\" seconds-suffix=\"\" seconds-start=\"0\" seconds-end=\"-1\""
               " seconds-digits=\"2\""
               " milliseconds-visible=\"0\" milliseconds-prefix=\".\" milliseconds-suffix=\"\" milliseconds-start=\"0\""
               " milliseconds-end=\"-1\" milliseconds-digits=\"3\" metric=\"3\""}},
        {226, {"ImagePaint-DrawFilm",
               " widefactor=\"20\" speed=\"0\" speedfactor=\"6\" vertical=\"1\" drawborder=\"0\" zoom=\"0\" movedivider=\"0\""
               " backcolor=\"0\" filmsmidcolor=\"2105376\" filmsbordercolor=\"6316128\" blendcolor=\"8421504\" alpha=\"255\""}},
        {300, {"ImageTransform-TransformFlip", " vertical=\"0\" backcolor=\"0\""}},
        {301, {"ImageTransform-TransformPerspective", " vertical=\"1\" angle=\"60\" backcolor=\"0\""}},
        {302, {"ImageTransform-TransformSkew", " vertical=\"1\" angle=\"60\" backcolor=\"0\""}},
        {303, {"ImageTransform-TransformShift", " offsetx=\"0.5\" offsety=\"0.5\" backcolor=\"0\" metric=\"3\""}},
        {304, {"ImageTransform-TransformRotate", " angle=\"180\" size=\"1\" backcolor=\"0\""}},
        {305, {"ImageTransform-TransformResample", " times=\"3\""}},
        {306, {"ImageTransform-TransformZoom", " zoom=\"30\" backcolor=\"0\""}},
        {307, {"ImageTransform-TransformMirror", " type=\"8100\" level=\"50\" backcolor=\"0\""}},
        {308, {"ImageTransform-TransformTwirl", " degree=\"2\" angle=\"90\" backcolor=\"0\""}},
        {309, {"ImageTransform-TransformSphere",
               " centerx=\"0.5\" centery=\"0.5\" radiusx=\"0.5\" radiusy=\"0.5\" degree=\"2\" backcolor=\"0\" metric=\"3\""}},
        {310, {"ImageTransform-TransformCylinder", " center=\"0.5\" radius=\"0.5\" type=\"1\" degree=\"2\" backcolor=\"0\" metric=\"3\""}},
        {312, {"ImageTransform-TransformWave", " peaks=\"5\" peakoffset=\"0\" amplitude=\"0.02\" speed=\"40\" vertical=\"1\" metric=\"3\""}},
        {313, {"ImageTransform-TransformRipple", " omega=\"6\" speed=\"0.02\" offset=\"0\""}},
        {500, {"ImagePaint-DrawLine", " x1=\"0.1\" y1=\"0.1\" x2=\"0.9\" y2=\"0.9\" metric=\"3\""}},
        {501, {"ImagePaint-DrawRectangle", " left=\"0.1\" top=\"0.1\" right=\"0.9\" bottom=\"0.9\" solid=\"1\" metric=\"3\""}},
        {502, {"ImagePaint-DrawInvRectangle", " left=\"0.1\" top=\"0.1\" right=\"0.9\" bottom=\"0.9\" metric=\"3\""}},
        {503, {"ImagePaint-DrawEllipse", " left=\"0.1\" top=\"0.1\" right=\"0.9\" bottom=\"0.9\" solid=\"1\" metric=\"3\""}},
        {504, {"ImagePaint-DrawInvEllipse", " left=\"0.1\" top=\"0.1\" right=\"0.9\" bottom=\"0.9\" metric=\"3\""}},
        {505, {"ImagePaint-DrawPolyline", " points=\"0.1 0.1 0.5 0.9 0.9 0.1 0.5 0.5\" metric=\"3\""}},
        {506, {"ImagePaint-DrawPolygon", " points=\"0.1 0.1 0.5 0.9 0.9 0.1 0.5 0.5\" solid=\"1\" metric=\"3\""}},
        {507, {"ImagePaint-DrawPie",
               " left=\"0.1\" top=\"0.1\" right=\"0.9\" bottom=\"0.9\" startangle=\"120\" sweepangle=\"120\" solid=\"1\" metric=\"3\""}},
        {508, {"ImagePaint-DrawSimplePie",
               " centerx=\"0.5\" centery=\"0.5\" radius=\"0.3\" startangle=\"120\" sweepangle=\"120\" solid=\"1\" metric=\"3\""}},
        {509, {"ImagePaint-DrawSector",
               " left=\"0.1\" top=\"0.1\" right=\"0.9\" bottom=\"0.9\" radiusratio=\"0.35\" startangle=\"120\" sweepangle=\"120\""
               " solid=\"1\" metric=\"3\""}},
        {510, {"ImagePaint-DrawSimpleSector",
               " centerx=\"0.5\" centery=\"0.5\" radius1=\"0.1\" radius2=\"0.3\" startangle=\"120\" sweepangle=\"120\" solid=\"1\""
               " metric=\"3\""}},
        {511, {"ImagePaint-DrawBorder", " type=\"10100\" size=\"0.2\" metric=\"3\""}},
        {512, {"ImagePaint-DrawTextSimple", " left=\"0.25\" top=\"0.2\" text=\"Text\" metric=\"3\""}},
        {513, {"ImagePaint-DrawTextInRect",
               " left=\"0.05\" top=\"0.3\" right=\"0.95\" bottom=\"0.7\" scale=\"1\" text=\"Text\" metric=\"3\""}},
    };
    return table;
}

// Name and attributes are joined with nothing between them, so the attributes must be empty or
// start with a blank: for 200 the tag opens as ImageTransform-EffectBlur level="100", and without
// that blank the two would fuse into one name. Nothing is escaped here, so values must already be
// valid inside double quotes.
std::string Wrap(const std::string& name, const std::string& attributes)
{
    return "<" + name + attributes + ">" + kTimeline + "</" + name + ">";
}

}  // namespace

// Appends categories in the fixed order of the tests below, so a category's index depends on what
// was chosen: with vetAdjust and vetDraw alone, Draw has index 1, with all types index 4. A stored
// index has to be looked up again after the choice changes, while effect identifiers stay the
// same. An empty set gives an empty table.
std::vector<tagCategoryInfoType> BuildTable(const TVideoEffectsTypes& types)
{
    std::vector<tagCategoryInfoType> table;
    if (types.count(vetAdjust))
        table.push_back({"Adjust",
                         {{100, "Brightness"}, {101, "Brightness Ex"}, {102, "Contrast"}, {103, "Gamma"}, {104, "Equalize"},
                          {107, "Autocontrast"}, {108, "Autolevels"}, {109, "Hue"}, {110, "Saturation"}, {112, "Temperature"}}});
    // The order in the braces is the order of the effect indexes, not of the identifiers: Puzzle,
    // 222, has index 3 here.
    if (types.count(vetSpecial))
        table.push_back({"Special",
                         {{212, "Sepia"}, {213, "Old Movie"}, {215, "Glass Mosaic"}, {222, "Puzzle"}, {214, "Glass"}, {221, "Snow"},
                          {216, "Watercolor"}, {217, "Pencil Sketch"}, {218, "Glow"}, {219, "Wind"}, {220, "Gray Out"},
                          {224, "TV Simulation"}, {223, "Newsprint"}, {226, "Film"}, {225, "Timer"}}});
    // Five effects from the 100 range (105, 106, 111, 113 and 114) are offered here and not under
    // Adjust, so an identifier's first digit does not tell its category.
    if (types.count(vetEffect))
        table.push_back({"Effect",
                         {{200, "Blur"}, {201, "Sharpen"}, {202, "Mosaic"}, {203, "Gaussian Blur"}, {204, "Noise"}, {205, "Diffuse"},
                          {206, "Motion Blur"}, {207, "Emboss"}, {208, "Minimal"}, {209, "Maximal"}, {210, "Deinterlace"},
                          {211, "Median"}, {106, "Invert"}, {113, "Colorize"}, {105, "Grayscale"}, {111, "Posterize"},
                          {114, "Threshold"}}});
    if (types.count(vetTransform))
        table.push_back({"Transform",
                         {{300, "Flip"}, {301, "Perspective"}, {302, "Skew"}, {303, "Shift"}, {304, "Rotate"}, {305, "Resample"},
                          {306, "Zoom"}, {307, "Mirror"}, {308, "Twirl"}, {313, "Ripple"}, {312, "Wave"}, {309, "Sphere"},
                          {310, "Cylinder"}}});
    // vetText has no category of its own and just extends Draw, so a set holding vetText alone
    // gives an empty table.
    if (types.count(vetDraw)) {
        tagCategoryInfoType draw{"Draw",
                                 {{500, "Line"}, {501, "Rectangle"}, {502, "Invert Rectangle"}, {503, "Ellipse"},
                                  {504, "Invert Ellipse"}, {505, "Polyline"}, {506, "Polygon"}, {507, "Pie"}, {508, "Simple Pie"},
                                  {509, "Sector"}, {510, "Simple Sector"}, {511, "Border"}}};
        // Draw has 12 entries before this point. The three text entries take indexes 12 to 14 and
        // move Image from 12 to 15.
        if (types.count(vetText)) {
            draw.Effects.push_back({512, "Text"});
            draw.Effects.push_back({513, "Text In Rectangle"});
            draw.Effects.push_back({514, "Credits"});
        }
        draw.Effects.push_back({515, "Image"});
        table.push_back(std::move(draw));
    }
    return table;
}

double StartProgress(long id)
{
    // Flip to Zoom, 300 to 306, and Ripple, 313, lie outside these ranges: Rotate, 304, fails each
    // test here, is not 514 either, and ends at 0.4. So does an identifier without an element,
    // such as 311 or the -1 of a new list item, so the result does not tell whether an effect
    // exists. A new effect outside the ranges starts at 0.4 unless it gets a test of its own.
    if ((id >= 100 && id <= 114) || (id >= 200 && id <= 226) || (id >= 307 && id <= 310) || id == 312 ||
        (id >= 500 && id <= 513) || id == 515)
        return 1.0;
    if (id == 514) return 0.5;
    return 0.4;
}

// Returns three sibling elements without a root, so the text has to pass through Script, alone or
// joined with effect elements. The colour goes into the pen and both brush colours, while the font
// element has none.
std::string PaintSettings(long color)
{
    // The colour is written as a decimal number. The list view's default 0x804000, with blue 128,
    // green 64 and red 0, becomes 8404992, which is 128 * 65536 + 64 * 256.
    const std::string c = std::to_string(color);
    return "<ImagePaint-SetPen color=\"" + c + "\" alpha=\"255\" size=\"3\"></ImagePaint-SetPen>" +
           "<ImagePaint-SetBrush type=\"2001\" color1=\"" + c + "\" color2=\"" + c +
           "\" alpha1=\"255\" alpha2=\"255\" texturepath=\"\" texturealpha=\"255\" texturemode=\"0\" rectable=\"0\""
           " rect-left=\"0\" rect-top=\"0\" rect-width=\"0\" rect-height=\"0\"></ImagePaint-SetBrush>"
           "<ImagePaint-SetFont name=\"Arial\" size=\"0.2\" bold=\"1\" italic=\"0\" underline=\"0\" strikeout=\"0\">"
           "</ImagePaint-SetFont>";
}

// Two identifiers are built from the arguments and the others come from the table. param reaches
// the text just for 514 and overlay just for 515, so their values make no difference for other
// effects.
std::string EffectElement(long id, long param, const TRect& overlay)
{
    // A negative param, such as the -1 of a new list item, becomes 6101. Zero is not negative, so
    // it is written as 0, and positive values go through unchecked.
    if (id == 514)
        return Wrap("ImagePaint-DrawCredits",
                    " type=\"" + std::to_string(param < 0 ? 6101 : param) + "\" text=\"Credits\" metric=\"3\"");
    // The edges are written as they are, with no check for an empty or reversed rectangle: 10, 20,
    // 90, 80 gives left="10" top="20" right="90" bottom="80". metric is 0 here, while drawing rows
    // such as Rectangle pair fractions like 0.1 with metric 3, so coordinates and metric must be
    // changed together. The element names a buffer number and carries no picture data.
    if (id == 515)
        return Wrap("ImagePaint-DrawImageFromBuffer", " left=\"" + std::to_string(overlay.Left) + "\" top=\"" +
                                                          std::to_string(overlay.Top) + "\" right=\"" +
                                                          std::to_string(overlay.Right) + "\" bottom=\"" +
                                                          std::to_string(overlay.Bottom) + "\" buffer=\"1\" metric=\"0\"");
    // An unknown identifier ends as an empty string, not as an error. Appending that to other
    // elements changes nothing, so a caller that must notice a missing effect has to test for it.
    auto it = Elements().find(id);
    return it == Elements().end() ? std::string() : Wrap(it->second.first, it->second.second);
}

// Elements keep the order in which they were joined, and an empty string still gives a root with
// nothing inside. Join first and call once: a script passed in again would nest one root in
// another.
std::string Script(const std::string& elements) { return "<transforms>" + elements + "</transforms>"; }

}  // namespace VideoEffectScripts
