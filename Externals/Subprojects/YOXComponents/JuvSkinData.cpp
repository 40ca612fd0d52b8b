/*
 * Reads and writes named rectangles and font settings of a skin section, and builds an alpha
 * picture on demand. Loading joins the name list, fetches two rectangles per name and sorts the
 * entries; GetRect then relies on that order for its binary search. The alpha picture is made from
 * the separate picture and mask and cached in the object.
 */
#include "Externals/Subprojects/YOXComponents/JuvSkinData.h"

#include "platform/skin/IniFiles.h"
#include "platform/skin/SkinData.h"
#include "platform/vcl/Bitmap.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <strings.h>

namespace {
// Drops blanks and control characters at both ends; text made of nothing else becomes empty.
std::string Trim(const std::string& text)
{
    size_t start = 0, end = text.size();
    while (start < end && static_cast<unsigned char>(text[start]) <= ' ') ++start;
    while (end > start && static_cast<unsigned char>(text[end - 1]) <= ' ') --end;
    return text.substr(start, end - start);
}

// The sort in LoadFromFile and the search in GetRect must use this same order, or entries would be
// missed.
int CompareNoCase(const std::string& a, const std::string& b) { return ::strcasecmp(a.c_str(), b.c_str()); }

const std::string ClientSuffix = ".Client";
}  // namespace

JuvSkinData::JuvSkinData(const std::string& name) : TspDataSkinControl(name), FontName("Arial") {}

JuvSkinData::~JuvSkinData() { ClearRects(); }

// The same five keys are also listed in LoadFromFile and SaveToFile, so a new key has to be added
// in all three.
void JuvSkinData::WalkKeys(TSkinKeys& k)
{
    TspDataSkinControl::WalkKeys(k);
    k.String("FontName", FontName, "Arial");
    k.Integer("FontHeight", FontHeight, 12);
    k.FontStyles("FontStyle", FontStyle, {});
    k.Color("FontColor", FontColor, 0);
    k.Bool("RgbaSupport", RgbaSupport, false);
}

void JuvSkinData::LoadFromFile(TCustomIniFile* ini)
{
    TspDataSkinControl::LoadFromFile(ini);
    TSkinKeyReader k(ini, IDName);
    k.String("FontName", FontName, "Arial");
    k.FontStyles("FontStyle", FontStyle, {});
    k.Integer("FontHeight", FontHeight, 12);
    k.Color("FontColor", FontColor, 0);
    k.Bool("RgbaSupport", RgbaSupport, false);

    // A repeated load replaces the entries instead of adding to them.
    ClearRects();
    std::string names = ini->ReadString(IDName, "RectNames", "");
    // Continuation keys are read until the first empty one, so a gap in the numbering ends the
    // list. The parts are joined without a separator because a cut may split a name.
    for (int n = 1;; ++n) {
        const std::string more = ini->ReadString(IDName, "RectNames" + std::to_string(n), "");
        if (more.empty()) break;
        names += more;
    }
    RectNames = names;
    names = Trim(names);
    // A name without rectangle keys still gets an entry, holding the empty default rectangles.
    auto add = [&](const std::string& name) {
        TRect rect, client;
        k.Rect(name.c_str(), rect, {});
        k.Rect((name + ClientSuffix).c_str(), client, {});
        AddRect(name, rect, client);
    };
    for (size_t blank; (blank = names.find(' ')) != std::string::npos;) {
        add(names.substr(0, blank));
        // Trimming the rest swallows repeated blanks, so no empty name is added.
        names = Trim(names.substr(blank + 1));
    }
    if (!names.empty()) add(names);
    // Being stable, the sort keeps names that differ only in case in the order of the list.
    std::stable_sort(rects_.begin(), rects_.end(),
                     [](const auto& a, const auto& b) { return CompareNoCase(a->Name, b->Name) < 0; });
}

void JuvSkinData::SaveToFile(TCustomIniFile* ini)
{
    TspDataSkinControl::SaveToFile(ini);
    TSkinKeyWriter k(ini, IDName);
    k.String("FontName", FontName, "");
    k.Integer("FontHeight", FontHeight, 0);
    k.FontStyles("FontStyle", FontStyle, {});
    k.Color("FontColor", FontColor, 0);
    k.Bool("RgbaSupport", RgbaSupport, false);

    std::string joined;
    for (size_t i = 0; i < rects_.size(); ++i) {
        const auto& info = *rects_[i];
        joined += info.Name;
        if (i + 1 < rects_.size()) joined += ' ';
        TRect rect = info.Rect, client = info.ClientRect;
        k.Rect(info.Name.c_str(), rect, {});
        k.Rect((info.Name + ClientSuffix).c_str(), client, {});
    }
    // The first piece goes under the plain key, even when there are no names.
    ini->WriteString(IDName, "RectNames", joined.substr(0, RectNamesChunk));
    // A list of 5000 characters is stored as 2047 in RectNames, 2047 in RectNames1 and 906 in
    // RectNames2.
    for (size_t pos = RectNamesChunk, n = 1; pos < joined.size(); pos += RectNamesChunk, ++n)
        ini->WriteString(IDName, "RectNames" + std::to_string(n), joined.substr(pos, RectNamesChunk));
    RectNames.clear();
}

void JuvSkinData::AddRect(const std::string& name, const TRect& rect, const TRect& clientRect)
{
    rects_.push_back(std::make_unique<JuvItemViewRectInfo>(JuvItemViewRectInfo{name, rect, clientRect}));
}

TRect JuvSkinData::GetRect(const std::string& fullName) const
{
    std::string name = fullName;
    bool client = false;
    // At least one character must precede the suffix, so ".Client" alone is looked up as an
    // ordinary name. "Item.Client" becomes "Item" with client set. Unlike the names, the suffix is
    // compared with case.
    if (name.size() >= ClientSuffix.size() + 1 &&
        name.compare(name.size() - ClientSuffix.size(), ClientSuffix.size(), ClientSuffix) == 0) {
        name.resize(name.size() - ClientSuffix.size());
        client = true;
    }
    if (rects_.empty()) return {};
    auto result = [&](const JuvItemViewRectInfo& info) { return client ? info.ClientRect : info.Rect; };
    if (CompareNoCase(rects_.front()->Name, name) == 0) return result(*rects_.front());
    if (CompareNoCase(rects_.back()->Name, name) == 0) return result(*rects_.back());
    // Binary search between the two ends, which were probed above.
    int low = 0, high = static_cast<int>(rects_.size()) - 1;
    // Both bounds have been ruled out already, so the search ends once they are neighbours. Of
    // five entries with the wanted one at index 3, it probes 2, raises low to 2, then probes 3.
    while (high - low > 1) {
        const int middle = static_cast<int>(std::lround((low + high) / 2.0));
        const int order = CompareNoCase(rects_[middle]->Name, name);
        if (order == 0) return result(*rects_[middle]);
        if (order < 0) low = middle;
        else high = middle;
    }
    return {};
}

void JuvSkinData::ClearRects() { rects_.clear(); }

TBitmap* JuvSkinData::GetRgbaHdc(const TspSkinData* skinData)
{
    if (rgba_) return rgba_.get();
    if (!RgbaSupport || !skinData || PictureIndex == -1 || MaskPictureIndex == -1) return nullptr;
    const TBitmap* picture = skinData->Picture(PictureIndex);
    const TBitmap* mask = skinData->Picture(MaskPictureIndex);
    if (!picture || !mask) return nullptr;
    const int width = picture->Width(), height = picture->Height();
    // Both images are read at the same coordinates, so their sizes must agree.
    if (width == 0 || height == 0 || mask->Width() != width || mask->Height() != height) return nullptr;

    auto rgba = std::make_unique<TBitmap>(width, height, pf32bit);
    const QImage& source = picture->Image();
    const QImage& alpha = mask->Image();
    for (int y = 0; y < height; ++y) {
        uint8_t* line = rgba->ScanLine(y);
        for (int x = 0; x < width; ++x) {
            const QRgb c = source.pixel(x, y);
            // The mask's blue channel serves as the alpha value.
            const unsigned m = qBlue(alpha.pixel(x, y));
            // Bytes are stored in blue, green, red, alpha order. Colour 200 with alpha 128 gives
            // 25600 >> 8 = 100; shifting instead of dividing by 255 makes full alpha slightly
            // darker, 200 becoming 199.
            line[x * 4 + 0] = static_cast<uint8_t>((qBlue(c) * m) >> 8);
            line[x * 4 + 1] = static_cast<uint8_t>((qGreen(c) * m) >> 8);
            line[x * 4 + 2] = static_cast<uint8_t>((qRed(c) * m) >> 8);
            line[x * 4 + 3] = static_cast<uint8_t>(m);
        }
    }
    rgba->SetAlphaFormat(afPremultiplied);
    // Stored only when complete; the early null returns cache nothing, so a later call can try
    // again.
    rgba_ = std::move(rgba);
    return rgba_.get();
}
