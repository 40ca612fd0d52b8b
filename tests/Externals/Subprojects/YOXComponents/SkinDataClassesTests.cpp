/*
 * Checks that skin objects survive the trip through INI text with class, keys and values intact.
 * Objects are made through the SkinControlTypes registry or directly, filled and printed by the
 * key walkers, saved by TspSkinData into an in-memory INI file and loaded into a second
 * TspSkinData for comparison. Other cases load small hand-written INI texts to pin down defaults,
 * key order and type names. The registry is state shared by the tests, so the fixture registers
 * the full set of types before each one.
 */
#include "Externals/Subprojects/YOXComponents/JuvSkinData.h"
#include "Externals/Subprojects/YOXComponents/QELMediaSkinData.h"
#include "Externals/Subprojects/YOXComponents/YOXFormShadowSkinData.h"
#include "Externals/Subprojects/YOXComponents/YOXListSkinData.h"
#include "Externals/Subprojects/YOXComponents/YOXSkinDataTypes.h"
#include "Externals/Subprojects/YOXComponents/YOXTabControlSkinData.h"
#include "platform/skin/IniFiles.h"
#include "platform/skin/SkinControlTypes.h"
#include "platform/skin/SkinData.h"
#include "tests/Externals/Subprojects/YOXComponents/SkinKeyProbes.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
class SkinDataClasses : public ::testing::Test {
protected:
    // Runs before each test because the registry outlives a test and the last one here swaps in a
    // different table. Without this, the results would depend on the order in which the tests run.
    void SetUp() override { RegisterYOXSkinDataTypes(); }

    // Walks the object's keys in its own order and returns one "key=value" line for each. Two
    // objects print the same text only if keys, order and values agree, so a plain string
    // comparison covers the whole object.
    static std::string Print(TspDataSkinControl* object)
    {
        PrintKeys print;
        object->WalkKeys(print);
        return print.text;
    }
    // Loads a skin text into a fresh skin data object.
    static std::unique_ptr<TspSkinData> Load(const std::string& text)
    {
        auto skin = std::make_unique<TspSkinData>(nullptr);
        auto ini = TMemIniFile::FromText(text);
        skin->LoadFromCustomIniFile(ini.get(), "");
        return skin;
    }
    // Saves into an empty in-memory file and returns its text, so that Load has to parse the
    // values again and nothing is carried over by sharing objects.
    static std::string Save(TspSkinData& skin)
    {
        TMemIniFile ini;
        skin.SaveToCustomIniFile(&ini);
        return ini.Text();
    }
};
}  // namespace

TEST_F(SkinDataClasses, EveryTypeRoundTripsWithItsClassNameAndValues)
{
    const auto& names = SkinControlTypes::Names();
    // The later checks rest on this number: the registered types take indexes 0 to 61, and the
    // action button added after them takes index 62, which makes 63 controls.
    ASSERT_EQ(names.size(), 62u);
    TspSkinData skin(nullptr);
    std::vector<std::string> expected;
    for (size_t i = 0; i < names.size(); ++i) {
        ASSERT_TRUE(SkinControlTypes::IsRegistered(names[i])) << names[i];
        TspDataSkinControl* object = SkinControlTypes::Create(names[i], "Obj" + std::to_string(i));
        // Seeds seven apart give neighbouring objects different values, so mixed-up sections show.
        // The object at index 3 starts from 21, and its first integer key, if no other key came
        // before it, would be 1021.
        FillKeys fill(static_cast<int>(i) * 7);
        object->WalkKeys(fill);
        expected.push_back(Print(object));
        skin.AddCtrl(object);
    }
    // Added after the loop so that the index of every other control still equals its index in
    // names.
    auto* action = new TActionButtonSkinData("Actions");
    FillKeys fill(999);
    action->WalkKeys(fill);
    skin.AddCtrl(action);

    auto reloaded = Load(Save(skin));
    ASSERT_EQ(reloaded->CtrlCount(), 63);
    for (size_t i = 0; i < names.size(); ++i) {
        TspDataSkinControl* object = reloaded->Ctrl(static_cast<int>(i));
        EXPECT_EQ(object->IDName, "Obj" + std::to_string(i));
        // The type written is the object's own, never a base's: an order violation shows here.
        EXPECT_EQ(SkinControlTypes::TypeNameOf(object), names[i]);
        // Compares the dynamic C++ classes of the loaded and the saved object. The check above
        // only compares the name that the registry gives back.
        EXPECT_EQ(typeid(*object), typeid(*skin.Ctrl(static_cast<int>(i)))) << names[i];
        EXPECT_EQ(Print(object), expected[i]) << names[i];
    }
    // The action button line has no type of its own and comes back as its base, a panel.
    TspDataSkinControl* panel = reloaded->Ctrl(62);
    EXPECT_EQ(typeid(*panel), typeid(TspDataSkinPanelControl));
    EXPECT_EQ(SkinControlTypes::TypeNameOf(panel), "panel");
    // rfind with position 0 returns 0 only when the text begins with the argument, so this is a
    // prefix test. It holds because the action button walks the panel keys before its own.
    EXPECT_EQ(Print(action).rfind(Print(panel), 0), 0u) << "the panel keys come back";
}

TEST_F(SkinDataClasses, DerivedClassesAreWrittenUnderTheirOwnTypeName)
{
    // The two tree views are the pair to watch: TYOXTreeViewSkinData is written as "exttreeview",
    // while TYOXExtTreeViewSkinData is written as "yoxtreeview". Swapping them would load saved
    // skins into the wrong class.
    const std::pair<TspDataSkinControl*, const char*> cases[] = {
        {new TQELAudioSelectionSkinData("a"), "audioselection"}, {new TQELLineSkinData("a"), "line"},
        {new TYOXMultyTrimSkinData("a"), "multytrim"},           {new TYOXEditTrackBarSkinData("a"), "edittrackbar"},
        {new TYOXMaskSpinSkinData("a"), "maskspin"},             {new TYOXTreeViewSkinData("a"), "exttreeview"},
        {new TYOXExtTreeViewSkinData("a"), "yoxtreeview"},       {new TActionButtonSkinData("a"), "panel"},
    };
    for (auto [object, type] : cases) {
        EXPECT_EQ(SkinControlTypes::TypeNameOf(object), type);
        delete object;
    }
    // The opposite direction: creating by the name "exttreeview" must give the class that was
    // written under it.
    std::unique_ptr<TspDataSkinControl> tree(SkinControlTypes::Create("exttreeview", "x"));
    EXPECT_NE(dynamic_cast<TYOXTreeViewSkinData*>(tree.get()), nullptr);
}

TEST_F(SkinDataClasses, MissingKeysTakeTheTableDefaultsNotTheFieldValues)
{
    // Only FontName is present, so each other value checked below has to come from the defaults
    // passed while the keys are walked.
    auto skin = Load("[SKINCONTROLS]\ncount=1\n0=Tabs:yoxtabcontrol\n[Tabs]\nFontName=Sans\n");
    auto* tabs = skin->FindCtrl<TYOXTabControlSkinData>("Tabs");
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->FontName, "Sans");
    EXPECT_EQ(tabs->FontHeight, 12);
    EXPECT_EQ(tabs->SelectedFontColor, 0xFFFFFF);
    EXPECT_EQ(tabs->UnderTabsLineColor, 0x808080);
    EXPECT_EQ(tabs->ButtonOffsetX, 2);
    EXPECT_EQ(tabs->ButtonOffsetY, 2);
    EXPECT_EQ(tabs->ButtonTransparentColor, 0xFF00FF);
    EXPECT_EQ(tabs->ScrollButtonSkinName, "");

    // Values a constructor gives that differ from the load defaults.
    TYOXAudioTransformDisplaySkinData display("d");
    EXPECT_EQ(display.WaveForm, 0x008000);
    EXPECT_EQ(display.ResultWaveForm, 0xFF0000);
    EXPECT_EQ(display.PostAmplifyColor, 0x808080);
    TYOXExtTreeViewSkinData tree("t");
    EXPECT_EQ(tree.DisabledFontColor, SystemColor(16));
    TYOXDiskInfoSkinData disk("k");
    EXPECT_EQ(disk.FontHeight, 12);
    // Each section name equals the name given to one object's constructor, which is how
    // LoadFromFile finds its keys.
    auto ini = TMemIniFile::FromText("[d]\nEnvelopePointSize=7\n[t]\nFontName=A\n[k]\nFontHeight=20\n");
    display.LoadFromFile(ini.get());
    tree.LoadFromFile(ini.get());
    disk.LoadFromFile(ini.get());
    // The constructor set 0x008000 and the file has no such key, so loading replaced the colour
    // with the load default 0. The 7 read on the next line shows that the section itself was
    // found.
    EXPECT_EQ(display.WaveForm, 0);
    EXPECT_EQ(display.EnvelopePointSize, 7);
    EXPECT_EQ(display.EnvelopeLineSize, 1);
    EXPECT_EQ(tree.DisabledFontColor, 0);
    // Keys match exactly: "FontHeight" is not "fontheight".
    EXPECT_EQ(disk.FontHeight, 14);

    // None of the three controls has a section of its own. They are still created, with every key
    // at its default.
    auto others = Load("[SKINCONTROLS]\ncount=3\n0=c:treecombobox\n1=s:simplediagram\n2=x:exttreeview\n");
    EXPECT_EQ(others->FindCtrl<TYOXTreeComboBoxSkinData>("c")->SkinExtTreeViewName, "YOXExtTreeView");
    EXPECT_EQ(others->FindCtrl<TYOXSimpleDiagramSkinData>("s")->ActiveSectionColor, 0x323232);
    EXPECT_EQ(others->FindCtrl<TYOXTreeViewSkinData>("x")->ActiveLineColor, SystemColor(19));
}

TEST_F(SkinDataClasses, SectionsAreWrittenFromScratchInTableOrder)
{
    auto ini = TMemIniFile::FromText("[sel]\nStray=1\nWaveColor=5\n");
    TQELAudioSelectionSkinData selection("sel");
    selection.LoadFromFile(ini.get());
    EXPECT_EQ(selection.WaveColor, 5);
    selection.SaveToFile(ini.get());
    const std::vector<std::string> keys = ini->ReadSection("sel");
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "Stray"), 0);
    // Gives the position of a key in the written section. A key that is absent counts as
    // keys.size(), so it can't pass as the smaller side of the comparisons below.
    const auto at = [&](const char* key) { return std::find(keys.begin(), keys.end(), key) - keys.begin(); };
    EXPECT_EQ(at("pictureindex"), 0);
    EXPECT_LT(at("stretchtype"), at("ActivedRect"));
    EXPECT_LT(at("DisabledFadeColor"), at("LeftOpenRect"));
    EXPECT_EQ(keys.back(), "WaveColor");

    // A scale slider reads only its own keys, never those only the other class has.
    auto sliders = TMemIniFile::FromText("[a]\nYForSmallCursor=9\nCursorRect=1,2,3,4\n");
    // Both objects carry the name "a" and so read the same section, which leaves the class as the
    // only difference between them.
    TQELScaleSliderSkinData plain("a");
    TQELScaleSliderSkinData3 three("a");
    plain.LoadFromFile(sliders.get());
    three.LoadFromFile(sliders.get());
    EXPECT_EQ(three.YForSmallCursor, 9);
    EXPECT_EQ(plain.CursorRect, TRect(1, 2, 3, 4));
    EXPECT_EQ(three.CursorRect, TRect(1, 2, 3, 4));
}

TEST_F(SkinDataClasses, TheReportProgramsTableSkipsItsFiveMissingTypes)
{
    RegisterFaultReportSkinDataTypes();
    auto skin = Load("[SKINCONTROLS]\ncount=3\n0=Tabs:yoxtabcontrol\n1=Shadow:formshadow\n2=Juv:juvskindata\n");
    // Restored before the first assertion, because a failing ASSERT leaves the test at once and
    // would skip it. The skin is already loaded, so its contents still reflect the shorter table.
    RegisterYOXSkinDataTypes();
    // The text announces three controls, but entries of an unregistered type are dropped without
    // leaving a gap or stopping the load.
    ASSERT_EQ(skin->CtrlCount(), 1);
    EXPECT_NE(skin->FindCtrl<TYOXFormShadowSkinData>("Shadow"), nullptr);
    EXPECT_EQ(Load("[SKINCONTROLS]\ncount=1\n0=Tabs:yoxtabcontrol\n")->CtrlCount(), 1);
}
