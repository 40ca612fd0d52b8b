// The effect list views against recording stand-ins of the transform engine and the compose
// component: the category tables, the scripts sent, the hover animation and the row-based
// bookkeeping of the owner-data list.
#include "ControlsTestSupport.h"

#include "Externals/MediaCore/InProcessClass.h"
#include "Externals/MediaCore/MediaCore.h"
#include "Externals/Subprojects/YOXComponents/effects/AudioEffectListView.h"
#include "Externals/Subprojects/YOXComponents/effects/VideoComposeListView.h"
#include "Externals/Subprojects/YOXComponents/effects/VideoEffectListView.h"
#include "platform/vcl/Timer.h"
#include "utils/media/MediaData.h"

#include <gtest/gtest.h>

#include <QScrollBar>

#include <string>
#include <thread>
#include <vector>

namespace {

struct EngineLog {
    std::vector<std::string> scripts;
    std::vector<double> times;
    // The frames are kept as plain pointers without a reference. They serve to tell whether two
    // inputs were the same object and must not be dereferenced.
    std::vector<std::pair<LONG, IUnknown*>> inputs;
    std::vector<std::pair<std::string, LONG>> params;
    std::vector<std::thread::id> threads;  // of each transform
    // Makes SetXml report failure through its success flag while the call itself still returns
    // S_OK.
    bool failXml = false;
    // Assigning a new log also turns failXml off again.
    void Reset() { *this = EngineLog(); }
};
// Global, because the views create the engine objects through their class ids and the tests get no
// pointer to them.
EngineLog g_log;

// Stands in for the transform engine. It carries the engine's class id, so once registered it is
// what a view gets when it creates that class.
class CRecordingTransforms : public vpcom::ComObject<CRecordingTransforms, IImageTransforms> {
public:
    static const CLSID& ClassId() { return CLSID_ImageTransforms(); }
    HRESULT SetXml(const char* script, VARIANT_BOOL* success) override
    {
        g_log.scripts.push_back(script);
        *success = g_log.failXml ? VARIANT_FALSE : VARIANT_TRUE;
        return S_OK;
    }
    HRESULT SetFrameTime(double time) override
    {
        g_log.times.push_back(time);
        return S_OK;
    }
    // Stores the index with the pointer, so a test can check both the slot and whether two slots
    // got the same frame.
    HRESULT SetInputImage(LONG index, IUnknown* frame) override
    {
        g_log.inputs.emplace_back(index, frame);
        return S_OK;
    }
    // Hands out a new frame on each call, and the caller takes over its reference. A rendered
    // preview is therefore a different object from the sample frame.
    HRESULT GetOutputImage(LONG, IUnknown** frame) override
    {
        IQELUncompressedVideoFrame* out = nullptr;
        if (!Kor3::CreateVideoData(8, 6, 4, 3, &out)) return E_FAIL;
        *frame = out;
        return S_OK;
    }
    HRESULT Transform(VARIANT_BOOL* success) override
    {
        // Recorded here so that a test can prove the rendering happened away from the interface
        // thread.
        g_log.threads.push_back(std::this_thread::get_id());
        *success = VARIANT_TRUE;
        return S_OK;
    }
};

// Stands in for the compose component with a fixed catalogue: one category, "Wipes", holding the
// three effects T0, T1 and T2.
class CRecordingCompose : public vpcom::ComObject<CRecordingCompose, IImageCompose3> {
public:
    static const CLSID& ClassId() { return CLSID_ImageCompose3(); }
    HRESULT SetComposeParam(const char* name, LONG value) override
    {
        g_log.params.emplace_back(name, value);
        return S_OK;
    }
    HRESULT get_TilesWidth(LONG* v) override { return *v = 8, S_OK; }
    HRESULT get_TilesHeight(LONG* v) override { return *v = 6, S_OK; }
    HRESULT GetCategoriesCount(LONG* n) override { return *n = 1, S_OK; }
    HRESULT GetCategoryName(LONG, std::string* name) override { return *name = "Wipes", S_OK; }
    // Both -1, meaning all categories, and 0, the only category, give three effects; any higher
    // category gives none.
    HRESULT GetEffectsCount(LONG category, LONG* n) override { return *n = category <= 0 ? 3 : 0, S_OK; }
    HRESULT GetEffectName(LONG, LONG i, std::string* name) override { return *name = "T" + std::to_string(i), S_OK; }
    // The identifiers are 0, 41 and 42. Row 0 thus covers the case without an effect, and row 1
    // shows up as effectid 41 in the script.
    HRESULT GetEffectAt(LONG, LONG i, LONG* id) override { return *id = i == 0 ? 0 : 40 + i, S_OK; }
};

// The timeline element expected inside each video effect's script. The compose list uses a
// different one.
const std::string kTimeline =
    "<timeline type=\"1\" begin=\"10\" end=\"220\" fadein=\"90\" fadeout=\"90\" completeness=\"1.0\" />";

// The expected pen, brush and font elements for a colour given as decimal text. The colour appears
// three times: in the pen and in both brush colours. The comparison is by exact text, so a changed
// attribute order in the views has to be repeated here.
std::string SettingsFor(const std::string& c)
{
    return "<ImagePaint-SetPen color=\"" + c + "\" alpha=\"255\" size=\"3\"></ImagePaint-SetPen><ImagePaint-SetBrush type=\"2001\" color1=\"" +
           c + "\" color2=\"" + c +
           "\" alpha1=\"255\" alpha2=\"255\" texturepath=\"\" texturealpha=\"255\" texturemode=\"0\" rectable=\"0\" rect-left=\"0\" "
           "rect-top=\"0\" rect-width=\"0\" rect-height=\"0\"></ImagePaint-SetBrush><ImagePaint-SetFont name=\"Arial\" size=\"0.2\" "
           "bold=\"1\" italic=\"0\" underline=\"0\" strikeout=\"0\"></ImagePaint-SetFont>";
}

class EffectListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp skips the test body, but TearDown still runs and revokes the
        // cookies collected so far.
        ASSERT_EQ(RegisterMediaCoreClasses(), S_OK);
        ASSERT_EQ(RegisterInProcessClass<CRecordingTransforms>(cookies), S_OK);
        ASSERT_EQ(RegisterInProcessClass<CRecordingCompose>(cookies), S_OK);
        g_log.Reset();
        images.SetSize(40, 30);
        QImage a(40, 30, QImage::Format_ARGB32), b(40, 30, QImage::Format_ARGB32);
        // Index 0 is red and index 1 blue; the pixel checks below rely on this order.
        a.fill(Qt::red);
        b.fill(Qt::blue);
        images.Add(a);
        images.Add(b);
    }
    void TearDown() override
    {
        for (DWORD c : cookies) CoRevokeClassObject(c);
    }
    // Gives null when the row is of another type.
    TVideoEffectListItem* Item(TVideoEffectListView& v, int i) { return dynamic_cast<TVideoEffectListItem*>(v.GetItem(i)); }

    std::vector<DWORD> cookies;
    TImageList images{nullptr};
};

TEST_F(EffectListTest, CategoryTableFollowsTheChosenTypes)
{
    TVideoEffectListView view(nullptr);
    EXPECT_EQ(view.GetEffectsCount(-1), 71);
    // The five sizes add up to the 71 effects of category -1.
    const std::vector<int> sizes = {10, 15, 17, 13, 16};
    for (int c = 0; c < 5; ++c) EXPECT_EQ(view.GetEffectsCount(c), sizes[c]) << c;
    // With 10 effects in category 0, index 10 of the full list is the first effect of category 1.
    // Fill(1) therefore also starts with "Sepia".
    EXPECT_EQ(view.GetEffectID(-1, 10), 212);
    EXPECT_EQ(view.GetEffectName(-1, 10), "Sepia");
    // Valid indices end at 70, so 71 is the first one out of range.
    EXPECT_EQ(view.GetEffectID(-1, 71), -1);
    EXPECT_EQ(view.GetEffectName(7, 0), "");

    // Text effects have no category of their own: alone they give none, and together with vetDraw
    // they join "Draw".
    view.SetEffectsTypes({vetText});
    EXPECT_EQ(view.GetCategoriesCount(), 0);
    view.SetEffectsTypes({vetDraw});
    EXPECT_EQ(view.GetEffectsCount(0), 13);
    EXPECT_EQ(view.GetEffectName(0, 12), "Image");
    view.SetEffectsTypes({vetDraw, vetText});
    ASSERT_EQ(view.GetCategoriesCount(), 1);
    EXPECT_EQ(view.GetCategoryName(0), "Draw");
    ASSERT_EQ(view.GetEffectsCount(0), 16);
    // The three text effects go in before "Image", which stays last: it moves from index 12 to 15,
    // while "Border" stays at 11.
    const std::vector<std::string> tail = {"Border", "Text", "Text In Rectangle", "Credits", "Image"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(view.GetEffectName(0, 11 + i), tail[i]);
}

TEST_F(EffectListTest, FillTakesOneCategoryAllOrNothingOutOfRange)
{
    TVideoEffectListView view(nullptr);
    view.Fill(1);
    ASSERT_EQ(view.GetCount(), 15);
    EXPECT_EQ(view.GetItem(0)->Caption, "Sepia");
    EXPECT_EQ(view.SelectedIndex(), 0);
    EXPECT_EQ(view.FocusedIndex(), 0);
    // Any negative category is meant to act like -1 and show the whole table.
    view.Fill(-5);
    EXPECT_EQ(view.GetCount(), 71);
    // A category past the table fills nothing rather than rows without names.
    view.Fill(99);
    EXPECT_EQ(view.GetCount(), 0);

    TAudioEffectListView audio(nullptr);
    audio.Fill(-1);
    ASSERT_EQ(audio.GetCount(), 17);
    EXPECT_EQ(audio.GetItem(0)->Caption, "Amplify");
    EXPECT_EQ(audio.GetItem(16)->Caption, "Noise remover");
    EXPECT_EQ(audio.SelectedIndex(), 0);
    audio.Fill(42);
    EXPECT_EQ(audio.GetCount(), 0);
    // With no types chosen, even the request for all categories gives an empty list.
    audio.SetEffectsTypes({});
    audio.Fill(-1);
    EXPECT_EQ(audio.GetCount(), 0);
}

TEST_F(EffectListTest, StartAndDefaultProgressByEffect)
{
    TVideoEffectListView view(nullptr);
    // Effect id and expected progress. The list picks ids on both sides of each change, such as
    // 306 and 307, and ends with the unknown id 999, which falls back to 0.4.
    const std::vector<std::pair<long, double>> cases = {{100, 1.0}, {114, 1.0}, {200, 1.0}, {226, 1.0}, {300, 0.4}, {306, 0.4},
                                                        {307, 1.0}, {310, 1.0}, {311, 0.4}, {312, 1.0}, {313, 0.4}, {513, 1.0},
                                                        {514, 0.5}, {515, 1.0}, {999, 0.4}};
    for (auto [id, p] : cases) {
        EXPECT_DOUBLE_EQ(view.GetStartProgress(id), p) << id;
        EXPECT_DOUBLE_EQ(view.GetDefaultProgress(id), p) << id;
    }
    // A new item takes its progress from its id at once, before anything is rendered.
    TVideoEffectListItem* item = view.AddItem("Credits", 514);
    EXPECT_DOUBLE_EQ(item->Progress(), 0.5);
    EXPECT_DOUBLE_EQ(item->StartProgress(), 0.5);
}

TEST_F(EffectListTest, ScriptsCarryThePaintSettingsOncePerColour)
{
    TVideoEffectListView view(nullptr);
    view.SetLargeImages(&images);
    view.AddItem("Brightness", 100);
    // A negative parameter selects the effect's default type, seen as 6101 in the script below;
    // the 7 set later is written as it is.
    view.AddItem("Credits", 514)->SetParam(-1);
    view.FlushPreviews();
    ASSERT_EQ(g_log.scripts.size(), 2u);
    // 8404992 is the decimal form of 0x804000, the drawing colour before any is set.
    EXPECT_EQ(g_log.scripts[0], "<transforms>" + SettingsFor("8404992") +
                                    "<ImageTransform-AdjustBrightness level=\"100\">" + kTimeline +
                                    "</ImageTransform-AdjustBrightness></transforms>");
    EXPECT_EQ(g_log.scripts[1], "<transforms><ImagePaint-DrawCredits type=\"6101\" text=\"Credits\" metric=\"3\">" + kTimeline +
                                    "</ImagePaint-DrawCredits></transforms>");
    // The frame time is the progress times 100: 1.0 gives 100 and the 0.5 of "Credits" gives 50.
    EXPECT_EQ(g_log.times, (std::vector<double>{100, 50}));
    EXPECT_NE(Item(view, 0)->Preview(), nullptr);

    // A new colour re-renders every item once; only the first script carries the settings.
    Item(view, 1)->SetParam(7);
    // Finishes the render caused by SetParam before the log is cleared, so that only the colour
    // change is recorded below.
    view.FlushPreviews();
    g_log.Reset();
    view.SetDrawEffectsColor(0x0000FF);
    view.FlushPreviews();
    ASSERT_EQ(g_log.scripts.size(), 2u);
    // rfind with position 0 matches only at the start, so this tests for a prefix.
    EXPECT_EQ(g_log.scripts[0].rfind("<transforms>" + SettingsFor("255") + "<ImageTransform-AdjustBrightness", 0), 0u);
    EXPECT_EQ(g_log.scripts[1].find("SetPen"), std::string::npos);
    EXPECT_NE(g_log.scripts[1].find("type=\"7\""), std::string::npos);
    g_log.Reset();
    // Setting the same colour again must not queue any render.
    view.SetDrawEffectsColor(0x0000FF);
    view.FlushPreviews();
    EXPECT_TRUE(g_log.scripts.empty());
}

TEST_F(EffectListTest, ImageEffectNeedsTheOverlay)
{
    TVideoEffectListView view(nullptr);
    view.SetLargeImages(&images);
    view.AddItem("Image", 515);
    view.FlushPreviews();
    ASSERT_EQ(g_log.scripts.size(), 1u);
    // Without an overlay the script is still sent, but holds no draw command.
    EXPECT_EQ(g_log.scripts[0].find("DrawImageFromBuffer"), std::string::npos);

    QImage overlay(11, 7, QImage::Format_ARGB32);
    overlay.fill(Qt::green);
    view.SetImage(overlay);
    g_log.Reset();
    Item(view, 0)->UpdateImage();
    view.FlushPreviews();
    ASSERT_EQ(g_log.scripts.size(), 1u);
    // The overlay is centred in the 40 by 30 sample: left (40 - 11) / 2 = 14 and top (30 - 7) / 2
    // = 11, so right is 25 and bottom 18.
    EXPECT_EQ(g_log.scripts[0], "<transforms><ImagePaint-DrawImageFromBuffer left=\"14\" top=\"11\" right=\"25\" bottom=\"18\" "
                                "buffer=\"1\" metric=\"0\">" +
                                    kTimeline + "</ImagePaint-DrawImageFromBuffer></transforms>");
    ASSERT_EQ(g_log.inputs.size(), 2u);
    // The overlay is passed in slot 1, the number the script names as its buffer.
    EXPECT_EQ(g_log.inputs[1].first, 1);
}

TEST_F(EffectListTest, PreviewsWithoutEffectSampleOrEngineSuccess)
{
    TVideoEffectListView view(nullptr);
    view.AddItem("None", 0);
    view.AddItem("Blur", 200);
    view.FlushPreviews();
    EXPECT_EQ(Item(view, 0)->Preview(), nullptr);  // no LargeImages yet
    // Assigning the images renders the rows that are already in the list; they need not be added
    // again.
    view.SetLargeImages(&images);
    view.FlushPreviews();
    EXPECT_EQ(Item(view, 0)->Preview(), view.SampleFrame());  // the sample itself, shared
    EXPECT_NE(Item(view, 1)->Preview(), nullptr);
    g_log.failXml = true;
    Item(view, 1)->UpdateImage();
    view.FlushPreviews();
    // A failed render clears the earlier preview instead of leaving an outdated picture.
    EXPECT_EQ(Item(view, 1)->Preview(), nullptr);
}

TEST_F(EffectListTest, FillShowsAtOnceAndPreviewsFollow)
{
    TVideoEffectListView view(nullptr);
    view.SetLargeImages(&images);
    view.Fill(-1);
    EXPECT_EQ(view.GetCount(), 71);
    // Fill returns with the rows in place but without having rendered; all 71 previews are still
    // pending.
    EXPECT_TRUE(g_log.scripts.empty());
    EXPECT_EQ(view.PendingPreviews(), 71);
    // Runs the event loop rather than calling FlushPreviews, to show that the previews finish on
    // their own.
    ASSERT_TRUE(WaitFor([&] { return view.PendingPreviews() == 0; }));
    EXPECT_EQ(g_log.scripts.size(), 71u);
    // Rendered away from the interface thread, and every row got its picture.
    ASSERT_EQ(g_log.threads.size(), 71u);
    for (std::thread::id t : g_log.threads) EXPECT_NE(t, std::this_thread::get_id());
    for (int i = 0; i < view.GetCount(); ++i) EXPECT_NE(Item(view, i)->Preview(), nullptr) << i;
}

TEST_F(EffectListTest, HoverPlaysTheItemUnderTheMouse)
{
    TVideoEffectListView view(nullptr);
    view.SetBounds(0, 0, 400, 300);
    view.SetLargeImages(&images);
    view.AddItem("Brightness", 100);
    view.AddItem("Flip", 300);
    TPoint cursor = view.ItemBounds(0).TopLeft();
    // Replaces the real mouse position. The lambda holds cursor by reference, so assigning to it
    // later moves the mouse; the 5 pixels put the point inside the item.
    view.CursorSource = [&] { return TPoint{cursor.X + 5, cursor.Y + 5}; };

    view.MouseEntered();
    EXPECT_TRUE(view.HoverTimer()->Enabled());
    view.HoverTick();
    EXPECT_EQ(view.HotIndex(), 0);
    // Each tick adds 0.01 to the progress, starting from the item's 1.0.
    EXPECT_NEAR(Item(view, 0)->Progress(), 1.01, 1e-9);
    double last = Item(view, 0)->Progress();
    int wraps = 0;
    // The progress climbs past 2.28 after about 128 ticks and restarts at 0. The remaining 70 or
    // so ticks bring it to about 0.7, so exactly one wrap is expected.
    for (int i = 0; i < 200; ++i) {
        view.HoverTick();
        const double p = Item(view, 0)->Progress();
        if (p < last) {
            ++wraps;
            EXPECT_EQ(p, 0.0);
            EXPECT_GT(last, 2.28);
        }
        last = p;
    }
    EXPECT_EQ(wraps, 1);

    cursor = view.ItemBounds(1).TopLeft();
    view.HoverTick();
    EXPECT_EQ(view.HotIndex(), 1);
    EXPECT_DOUBLE_EQ(Item(view, 0)->Progress(), 1.0);  // back to its default
    // Item 1 starts from its own 0.4, not from where item 0 stopped.
    EXPECT_NEAR(Item(view, 1)->Progress(), 0.41, 1e-9);

    view.Delete(1);
    // Deleting the row under the mouse must clear the hot index, or the next tick would animate a
    // row that is gone.
    EXPECT_EQ(view.HotIndex(), -1);
    view.HoverTick();
    cursor = {-50, -50};
    view.HoverTick();
    EXPECT_EQ(view.HotIndex(), -1);
    view.MouseLeft();
    EXPECT_FALSE(view.HoverTimer()->Enabled());
}

TEST_F(EffectListTest, ComposeListRendersRowsByIndex)
{
    TVideoComposeListView view(nullptr);
    // The constructor itself sends one parameter, before any Fill.
    ASSERT_EQ(g_log.params.size(), 1u);
    EXPECT_EQ(g_log.params[0], (std::pair<std::string, LONG>("EffectsType", 2)));
    view.SetBounds(0, 0, 400, 300);
    view.Fill(-3);
    EXPECT_EQ(view.GetCount(), 3);
    EXPECT_EQ(view.SelectedIndex(), 0);

    // One sample picture only: no previews.
    TImageList single(nullptr);
    single.SetSize(40, 30);
    single.Add(images.Image(0));
    view.SetLargeImages(&single);
    // Asking for a row is what requests its preview in this list. A transition needs two samples,
    // so with one picture nothing is rendered.
    view.GetItem(1);
    view.FlushPreviews();
    EXPECT_EQ(view.ComposeItem(1)->picture, nullptr);

    view.SetLargeImages(&images);
    g_log.Reset();
    view.Fill(-1);
    auto* row = dynamic_cast<TVideoComposeListItem*>(view.GetItem(1));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->Caption, "T1");
    view.FlushPreviews();
    // One script for three rows: only the requested row 1 went to the engine.
    ASSERT_EQ(g_log.scripts.size(), 1u);
    EXPECT_EQ(g_log.scripts[0], "<transforms><ImageCompose-Render effectid=\"41\" tileswidth=\"8\" tilesheight=\"6\"> "
                                "<timeline type=\"1\" begin=\"0\" end=\"80\" fadein=\"60\" fadeout=\"0\" completeness=\"1.0\" />"
                                "</ImageCompose-Render></transforms>");
    // Progress 0.21 times 100. The hover test below sees 0.22 after one tick from the same start.
    EXPECT_EQ(g_log.times, std::vector<double>{21});
    ASSERT_EQ(g_log.inputs.size(), 3u);
    // The first sample is passed twice and the second one last, in slot 2.
    EXPECT_EQ(g_log.inputs[0].second, g_log.inputs[1].second);
    EXPECT_NE(g_log.inputs[1].second, g_log.inputs[2].second);
    EXPECT_EQ(g_log.inputs[2].first, 2);
    EXPECT_NE(view.ComposeItem(1)->picture, nullptr);

    // Identifier 0: the first sample as it is, without the engine.
    g_log.Reset();
    view.GetItem(0);
    view.FlushPreviews();
    EXPECT_TRUE(g_log.scripts.empty());
    ASSERT_NE(view.ComposeItem(0)->picture, nullptr);
    // Red is the sample at index 0.
    EXPECT_EQ(QColor(view.ComposeItem(0)->picture->Image().pixel(3, 3)), QColor(Qt::red));

    // Changing the default progress does not render.
    g_log.Reset();
    row->SetDefaultProgress(0.5);
    view.FlushPreviews();
    EXPECT_TRUE(g_log.scripts.empty());
    // The new default takes effect on the progress at once, even though no picture is made for it.
    EXPECT_DOUBLE_EQ(row->Progress(), 0.5);
}

TEST_F(EffectListTest, ComposeHoverWrapsAndClearResetsEverything)
{
    TVideoComposeListView view(nullptr);
    view.SetBounds(0, 0, 400, 300);
    view.SetLargeImages(&images);
    view.Fill(-1);
    TPoint cursor = view.ItemBounds(2).TopLeft();
    view.CursorSource = [&] { return TPoint{cursor.X + 5, cursor.Y + 5}; };
    view.MouseEntered();
    view.HoverTick();
    EXPECT_EQ(view.HotIndex(), 2);
    auto* row = dynamic_cast<TVideoComposeListItem*>(view.GetItem(2));
    // One step of 0.01 from the starting progress of 0.21.
    EXPECT_NEAR(row->Progress(), 0.22, 1e-9);
    bool wrapped = false;
    // The limit keeps a missing wrap from looping forever: 80 steps from 0.22 would reach 1.02.
    // The wrap goes to -0.1, so a negative progress marks it.
    for (int i = 0; i < 80 && !wrapped; ++i) {
        view.HoverTick();
        wrapped = row->Progress() < 0;
    }
    EXPECT_TRUE(wrapped);
    EXPECT_DOUBLE_EQ(row->Progress(), -0.1);

    // The cursor still points to where row 2 was, so the next tick must find no item there.
    view.Clear();
    EXPECT_EQ(view.HotIndex(), -1);
    EXPECT_EQ(view.GetCount(), 0);
    EXPECT_EQ(view.ComposeItemsCount(), 0);
    view.HoverTick();  // nothing under the mouse, nothing stale
    EXPECT_EQ(view.HotIndex(), -1);
}

TEST_F(EffectListTest, DrawingDecisions)
{
    // Audio list: picture (id - 900) of LargeImages centred; nothing past the list.
    TAudioEffectListView audio(nullptr);
    audio.SetBounds(0, 0, 300, 200);
    audio.SetLargeImages(&images);
    audio.SetEffectsTypes({aetFilters});
    // 901 - 900 = 1 picks the blue picture; 910 - 900 = 10 lies past the two pictures, so that row
    // shows plain background.
    audio.Fill(-1);  // 901 "Band filter" (image 1, blue), 910 "Noise remover" (no image)
    // Fill selected row 0 and the control has no focus, so the selection shows only with
    // HideSelection off.
    audio.SetHideSelection(false);
    const QImage shot = Picture(audio);
    const TRect icon0 = audio.ItemIconRect(0), icon1 = audio.ItemIconRect(1);
    const QPoint c0((icon0.Left + icon0.Right) / 2, (icon0.Top + icon0.Bottom) / 2);
    const QPoint c1((icon1.Left + icon1.Right) / 2, (icon1.Top + icon1.Bottom) / 2);
    EXPECT_EQ(QColor(shot.pixel(c0)), QColor(Qt::blue));
    EXPECT_TRUE(Near(shot.pixel(c1), clWindow));

    // A selected item with HideSelection on and the focus elsewhere looks unselected.
    const TRect label = audio.ItemLabelRect(0);
    // A corner of the label, where the background colour can be read away from the middle of the
    // caption.
    const QPoint corner(label.Left + 1, label.Bottom - 2);
    EXPECT_TRUE(Near(shot.pixel(corner), clBtnShadow));
    audio.SetHideSelection(true);
    EXPECT_TRUE(Near(Picture(audio).pixel(corner), clWindow));
}

// Counts the calls of the LargeImagesChange hook, so a test can tell a real change from a repeated
// assignment.
class CountingList : public TStaticListView {
public:
    using TStaticListView::TStaticListView;
    int changes = 0;

protected:
    void LargeImagesChange() override { ++changes; }
};

TEST_F(EffectListTest, StaticListImagesAndCaptions)
{
    CountingList list(nullptr);
    list.SetBounds(0, 0, 300, 200);
    list.SetLargeImages(&images);
    // Assigning the list already in use is no change, so the count stays at 1.
    list.SetLargeImages(&images);
    EXPECT_EQ(list.changes, 1);
    images.Add(images.Image(0));
    EXPECT_EQ(list.changes, 2);  // the list itself changed

    list.AddItem()->ImageIndex = 1;  // blue
    list.AddItem()->ImageIndex = 7;  // past the end: caption only
    list.GetItem(1)->Caption = "Seventh";
    const TRect icon0 = list.ItemIconRect(0), icon1 = list.ItemIconRect(1), label1 = list.ItemLabelRect(1);
    QImage shot = Picture(list);
    // Pictures are drawn at the top-left of the icon rectangle shrunk to the image size.
    const int left0 = (icon0.Left + icon0.Right - 40) / 2, top0 = (icon0.Top + icon0.Bottom - 30) / 2;
    // One pixel inside the corner of the 40 by 30 picture centred in the icon rectangle.
    EXPECT_EQ(QColor(shot.pixel(left0 + 1, top0 + 1)), QColor(Qt::blue));
    EXPECT_TRUE(Near(shot.pixel((icon1.Left + icon1.Right) / 2, (icon1.Top + icon1.Bottom) / 2), clWindow));
    // True when some pixel of the rectangle is close to the text colour. The tolerance is wide
    // because smoothed letters are blended with the background.
    auto inkIn = [](const QImage& image, const TRect& r) {
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x)
                if (Near(image.pixel(x, y), clWindowText, 60)) return true;
        return false;
    };
    EXPECT_TRUE(inkIn(shot, label1));
    list.SetShowCaption(false);
    EXPECT_FALSE(inkIn(Picture(list), label1));
}

TEST_F(EffectListTest, LongListShowsItsBarAndScrollsToTheLastRowWhole)
{
    CountingList list(nullptr);
    list.SetBounds(0, 0, 300, 200);
    list.SetLargeImages(&images);
    for (int i = 0; i < 3; ++i) list.AddItem();
    // Three items fit into the 200 pixel height, so no bar is shown.
    EXPECT_TRUE(list.VerticalScrollBar()->isHidden());
    // Adds the other 68 items as one update, making 71, with 70 as the last index.
    list.BeginUpdate();
    for (int i = 0; i < 68; ++i) list.AddItem();
    list.EndUpdate();
    ASSERT_FALSE(list.VerticalScrollBar()->isHidden());
    // Rows lie beside the bar, and the furthest scroll ends with the last row's bottom edge.
    int lastInRow = 0;
    while (list.ItemBounds(lastInRow + 1).Top == list.ItemBounds(0).Top) ++lastInRow;
    EXPECT_LE(list.ItemBounds(lastInRow).Right, list.VerticalScrollBar()->x());
    // Far past the end on purpose: the offset must be clamped to the bar's maximum.
    list.SetTopOffset(1 << 20);
    EXPECT_EQ(list.TopOffset(), list.VerticalScrollBar()->maximum());
    // At the furthest scroll the last item ends exactly at the list's height of 200.
    EXPECT_EQ(list.ItemBounds(70).Bottom, 200);
    // Now the other direction: moving the bar must move the list.
    list.VerticalScrollBar()->setValue(0);
    EXPECT_EQ(list.TopOffset(), 0);
}

}  // namespace
