/*
 * Checks two controls that keep their state in the registry, a folder list and a colour scheme
 * editor, and then the picture that previews a scheme. The tests write registry values, let a
 * control load them, act on it and read back either its entries or what it stored. Dialogs and
 * messages are replaced by handlers that record the call and return a prepared answer, so nothing
 * waits for a user. The folder list writes its state when it is destroyed, which is why some tests
 * end its life in an inner block before they look at the registry. Both fixtures delete their key
 * before each test, so results do not depend on earlier ones.
 */
#include "ControlsTestSupport.h"
#include "Externals/Subprojects/YOXComponents/controls/YOXDirectoryComboBox.h"
#include "platform/vcl/StringList.h"
#include "platform/registry/Registry.h"
#include "utils/QELRegistry.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// --- Directory combo box -------------------------------------------------------------------

namespace {
const char* Key = "Software\\QELHOME\\Vellumport\\Folders";

// The folders are real ones in a temporary directory, because the control drops entries whose
// folder does not exist. Tests steer the replaced folder dialog through chosen, where an empty
// string means cancelled, and read back offered, the folder it was opened with.
class DirectoryCombo : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        for (const char* name : {"A", "B", "C", "D", "Pictures", "Music", "Videos", "Documents"})
            QDir(temp.path()).mkdir(name);
        // Removes what an earlier test or run has stored, since the key is shared by all tests of
        // this fixture.
        QELRegistry(HKEY_CURRENT_USER, "Software").DeleteKey("QELHOME\\Vellumport\\Folders");
    }
    std::string Folder(const std::string& name) const { return (temp.path() + "/").toStdString() + name; }
    // Each folder takes two values, numbered from 0 without gaps, and one more value holds the
    // last choice. Entries of a longer list saved before would remain, so a test calls this once
    // on the emptied key.
    void Save(const std::vector<std::string>& names, int lastIndex)
    {
        QELRegistry registry(HKEY_CURRENT_USER, Key);
        for (size_t i = 0; i < names.size(); ++i) {
            registry.WriteString("ItemPath" + std::to_string(i), Folder(names[i]));
            registry.WriteString("ItemDisplayName" + std::to_string(i), names[i]);
        }
        registry.WriteInteger("LastIndex", lastIndex);
    }
    // A combo box set up as a form would: seams, settings, then its window.
    std::unique_ptr<TYOXDirectoryComboBox> Make(int maxFolders = 8, bool autoSave = true, bool special = true)
    {
        auto combo = std::make_unique<TYOXDirectoryComboBox>(nullptr, &form);
        combo->SpecialFolderPath = [this](TSpecialFolder f) {
            // Indexed by the enumerator's number, so this order has to match the order of
            // TSpecialFolder.
            const char* names[] = {"Pictures", "Music", "Videos", "Documents"};
            return Folder(names[static_cast<int>(f)]);
        };
        combo->SelectDirectory = [this](const std::string&, std::string& folder, QELSelDirParams) {
            ++dialogs;
            // The argument works both ways: it arrives with the starting folder and leaves with
            // the chosen one. It stays untouched when the dialog is cancelled.
            offered = folder;
            if (chosen.empty()) return false;
            folder = chosen;
            return true;
        };
        if (!special) {
            combo->SpecialFolders().SetMyPictures(false);
            combo->SpecialFolders().SetMyMusic(false);
            combo->SpecialFolders().SetMyVideo(false);
            combo->SpecialFolders().SetMyDocuments(false);
        }
        combo->SetMaxFoldersCount(maxFolders);
        combo->SetAutoSave(autoSave);
        // The limit and the auto-save switch are set before the key and the bounds, so that they
        // already apply when the saved list is loaded.
        combo->SetRegistryKey(Key);
        combo->SetBounds(0, 0, 240, 24);
        return combo;
    }
    std::vector<std::string> Texts(const TYOXDirectoryComboBox& c) const
    {
        std::vector<std::string> texts;
        for (int i = 0; i < c.Count(); ++i) texts.push_back(c.ItemText(i));
        return texts;
    }
    int SavedFolders() const
    {
        TStringList names;
        QELRegistry(HKEY_CURRENT_USER, Key).ReadNames(&names);
        // Two values per folder plus LastIndex: five names mean two folders. An empty key gives -1
        // / 2, which is 0 in integer division.
        return (names.Count() - 1) / 2;
    }

    QTemporaryDir temp;
    QWidget form;
    int dialogs = 0;
    std::string offered, chosen;
};
}  // namespace

TEST_F(DirectoryCombo, ListsRememberedThenSpecialFoldersThenBrowse)
{
    Save({"A", "B", "C"}, 1);
    auto combo = Make();
    // The special folders go to one place each, so they read in the reverse of their order.
    EXPECT_EQ(Texts(*combo), (std::vector<std::string>{"A", "B", "C", "Documents", "Videos", "Music", "Pictures", "<Browse...>"}));
    EXPECT_EQ(combo->ItemIndex(), 1);
    EXPECT_EQ(combo->DirectoryName(), Folder("B"));
    EXPECT_EQ(dialogs, 0);

    // The limit counts only remembered folders: A and B stay, C is left out, and the special
    // folders start at index 2.
    auto two = Make(2);
    EXPECT_EQ(two->FirstOf(etSpecialFolder), 2);
    EXPECT_EQ(two->ItemText(1), "B");
}

TEST_F(DirectoryCombo, VanishedFoldersAreDroppedAndNotSavedAgain)
{
    Save({"A", "B", "C"}, 0);
    // Removed after saving and before the control loads, so the registry names a folder that is
    // gone.
    QDir(temp.path()).rmdir("B");
    {
        auto combo = Make(8, true, false);
        EXPECT_EQ(Texts(*combo), (std::vector<std::string>{"A", "C", "<Browse...>"}));
    }
    // The control has been destroyed and has written its list. C moved from number 2 to 1, and the
    // old third entry must be gone too, or this would count 3.
    EXPECT_EQ(SavedFolders(), 2);
    EXPECT_EQ(QELRegistry(HKEY_CURRENT_USER, Key).ReadString("ItemPath1", ""), Folder("C"));
}

TEST_F(DirectoryCombo, WithoutAutoSaveOnlyTheLastChoiceIsKept)
{
    Save({"A", "B"}, 0);
    {
        auto combo = Make(8, false);
        EXPECT_EQ(combo->FirstOf(etUserFolder), -1);
        // With no remembered folders listed, index 2 is one of the special folders. On destruction
        // this index is stored, while the saved folder entries stay as they were.
        combo->SetItemIndex(2);
    }
    EXPECT_EQ(QELRegistry(HKEY_CURRENT_USER, Key).ReadInteger("LastIndex", -9), 2);
    EXPECT_EQ(QELRegistry(HKEY_CURRENT_USER, Key).ReadString("ItemPath1", ""), Folder("B"));
}

TEST_F(DirectoryCombo, BrowsingSelectsOrAddsTheFolder)
{
    Save({"A", "B"}, 0);
    auto combo = Make(8, true, false);
    const int browse = combo->FirstOf(etBrowseItem);
    // B is already listed, so it is selected at index 1 and the count stays at 3 instead of a
    // second entry being added.
    chosen = Folder("B");
    combo->ItemClick(browse);
    EXPECT_EQ(offered, Folder("A"));  // starts at the first entry
    EXPECT_EQ(combo->ItemIndex(), 1);
    EXPECT_EQ(combo->Count(), 3);

    chosen = Folder("D");
    // The index is looked up again for each click, because an added folder moves the browse entry
    // from 2 to 3.
    combo->ItemClick(combo->FirstOf(etBrowseItem));
    // A new folder goes to the top and shows its full path, unlike the saved entries with their
    // display names.
    EXPECT_EQ(combo->ItemText(0), Folder("D"));
    EXPECT_EQ(combo->DirectoryName(), Folder("D"));

    chosen.clear();  // cancelled: the default choice
    combo->ItemClick(combo->FirstOf(etBrowseItem));
    EXPECT_EQ(combo->ItemIndex(), 0);
    EXPECT_EQ(dialogs, 3);
}

TEST_F(DirectoryCombo, LimitsAndTheBrowseEntryAsDefault)
{
    Save({"A", "B", "C"}, 3);  // the last choice was where the browse entry is now
    auto combo = Make(8, true, false);
    EXPECT_EQ(dialogs, 0);  // code never opens the folder dialog
    // Index 3 is the browse entry after A, B and C. It cannot stand as a choice, so the first
    // folder is taken.
    EXPECT_EQ(combo->ItemIndex(), 0);
    // A negative limit is ignored and the 8 stays.
    combo->SetMaxFoldersCount(-1);
    EXPECT_EQ(combo->MaxFoldersCount(), 8);
    combo->SetMaxFoldersCount(1);  // lowered by two: both extra folders go
    EXPECT_EQ(Texts(*combo), (std::vector<std::string>{"A", "<Browse...>"}));

    combo->SetMaxFoldersCount(0);
    combo->SetItemIndex(0);  // only the browse entry is left: no default choice
    EXPECT_EQ(combo->ItemIndex(), -1);
    EXPECT_EQ(combo->DirectoryName(), "");
    EXPECT_EQ(dialogs, 0);
}

// --- Colour scheme editor ------------------------------------------------------------------

#include "Externals/Subprojects/YOXComponents/controls/YOXColorLinks.h"

#include <QTreeWidget>

namespace {
// The editor's message, confirmation and colour dialogs are replaced: texts are collected,
// questions are counted and answered with confirm, and the colour dialog picks 0x123456. Since
// confirm starts as false, overwriting is refused until a test changes it.
class ColorLinks : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A key of each test's own, so that no preset of another test is met.
        Colors = std::string("SOFTWARE\\QEL\\Tests\\") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        QELRegistry(HKEY_CURRENT_USER, "SOFTWARE\\QEL\\Tests").DeleteKey(::testing::UnitTest::GetInstance()->current_test_info()->name());
        editor.ShowMessage = [this](const std::string& text) { messages.push_back(text); };
        editor.ConfirmOverwrite = [this] {
            ++confirmations;
            return confirm;
        };
        editor.ColorDialog = [](TColor& colour) {
            colour = 0x123456;
            return true;
        };
    }
    // The default of -1 is none of the colours expected here, so a missing value cannot pass for a
    // stored one.
    int Value(const std::string& preset, const char* name, int def = -1) const
    {
        return QELRegistry(HKEY_CURRENT_USER, Colors + "\\" + preset).ReadInteger(name, def);
    }

    std::string Colors;
    QWidget form;
    TYOXColorLinks editor{nullptr, &form};
    std::vector<std::string> messages;
    int confirmations = 0;
    bool confirm = false;
};
}  // namespace

TEST_F(ColorLinks, AFreshRegistryGetsTheDefaultPresetFirst)
{
    editor.SetRegistryPath(Colors);
    for (const TColorElement& e : ColorElements) EXPECT_EQ(Value("Default Color Scheme", e.valueName), e.builtIn) << e.valueName;
    // A literal, because the loop above compares with the same table the editor uses and would not
    // notice a changed entry.
    EXPECT_EQ(Value("Default Color Scheme", "MarkerBorder"), 0xFFBC24);

    // Read in the order A, default, Z: the default preset swaps places with the first name.
    QELRegistry(HKEY_CURRENT_USER, Colors).DeleteKey("Default Color Scheme");
    for (const char* name : {"A", "Default Color Scheme", "Z"}) QELRegistry(HKEY_CURRENT_USER, Colors + "\\" + name).WriteInteger("Grid", 1);
    // Setting the same path again has to reload the presets, as the registry was changed behind
    // the editor's back.
    editor.SetRegistryPath(Colors);
    EXPECT_EQ(editor.ComboItems(), (std::vector<std::string>{"Default Color Scheme", "A", "Z"}));
    EXPECT_EQ(editor.PresetIndex(), 0);
    EXPECT_EQ(editor.Colors()[7], 1);  // read from the chosen preset
    EXPECT_EQ(editor.Colors()[0], 0xABF01C);  // a missing value reads the built-in colour
}

TEST_F(ColorLinks, SavingRefusesBadNamesAndAsksBeforeOverwriting)
{
    editor.SetRegistryPath(Colors);
    const struct {
        const char* name;
        TSaveResult result;
    } refused[] = {
        {"", TSaveResult::EmptyName},
        {"   ", TSaveResult::EmptyName},
        {"Default Color Scheme", TSaveResult::DefaultName},
        {"default color scheme", TSaveResult::DefaultName},
        {"Default Color Scheme\\x", TSaveResult::BadName},
    };
    // The default name is matched without regard to case. With a backslash behind it, it is
    // refused as a bad name, since a backslash separates registry keys and would create a nested
    // one.
    for (const auto& r : refused) EXPECT_EQ(editor.TrySave(r.name), r.result) << r.name;
    EXPECT_EQ(messages, (std::vector<std::string>{"Preset name can't be empty", "Preset name can't be empty",
                                                  "The Default Preset cannot be overwritten.",
                                                  "The Default Preset cannot be overwritten.",
                                                  "A preset name cannot contain \"\\\" or \"/\"."}));
    EXPECT_EQ(editor.ComboItems().size(), 1u);

    EXPECT_EQ(editor.TrySave("Night"), TSaveResult::Saved);
    EXPECT_EQ(editor.ComboItems().back(), "Night");
    // Saving also selects the new preset. It stores the current colours, so Background is still 0.
    EXPECT_EQ(editor.PresetIndex(), 1);
    EXPECT_EQ(Value("Night", "Background"), 0);

    // Item 4 is the Background element: list items and colours share one index.
    editor.ElementList()->setCurrentItem(editor.ElementList()->topLevelItem(4));
    editor.ChangeColor();
    EXPECT_EQ(editor.Colors()[4], 0x123456);
    // An edited colour no longer belongs to a stored preset, so none is current.
    EXPECT_EQ(editor.CurrentPreset(), -1);
    EXPECT_EQ(editor.TrySave("Night"), TSaveResult::Cancelled);  // answered Cancel
    EXPECT_EQ(Value("Night", "Background"), 0);
    confirm = true;
    EXPECT_EQ(editor.TrySave("Night"), TSaveResult::Saved);
    EXPECT_EQ(Value("Night", "Background"), 0x123456);
    // Only the two attempts on the existing Night asked; the first save and the refused names did
    // not.
    EXPECT_EQ(confirmations, 2);
}

TEST_F(ColorLinks, DeletingAndTheRootKey)
{
    editor.SetRegistryPath(Colors);
    editor.DeletePreset();
    EXPECT_EQ(messages, (std::vector<std::string>{"The default color scheme can not be deleted."}));
    editor.TrySave("Day");
    // Deletes Day and not the default preset, because saving has just selected it. Afterwards the
    // default one is selected again.
    editor.DeletePreset();
    EXPECT_EQ(Value("Day", "Background", -7), -7);
    EXPECT_EQ(editor.ComboItems(), (std::vector<std::string>{"Default Color Scheme"}));
    EXPECT_EQ(editor.PresetIndex(), 0);

    // An unsupported root is ignored and the previous one stays.
    editor.SetRootKey("HKEY_CLASSES_ROOT");
    EXPECT_EQ(editor.RootKey(), "HKEY_CURRENT_USER");
    editor.SetRootKey("HKEY_LOCAL_MACHINE");
    EXPECT_EQ(editor.RootKey(), "HKEY_LOCAL_MACHINE");

    editor.ElementList()->clearSelection();  // no element selected: nothing changes
    editor.ChangeColor();
    // The replaced dialog would have put 0x123456 here, so 0 shows that no colour was assigned.
    EXPECT_EQ(editor.Colors()[4], 0);
}

TEST(ColorPreview, SceneGeometry)
{
    // Filled in table order, because a colour is found by its element's index.
    std::array<TColor, ColorElementCount> colours;
    for (int i = 0; i < ColorElementCount; ++i) colours[i] = ColorElements[i].builtIn;
    const QImage image = DrawColorPreview(colours, 241, 185);
    // The three expected greys, 0, 255 and 100, differ clearly, so a part that is misplaced or
    // blended wrongly shows up at its point.
    EXPECT_EQ(image.pixel(236, 60), qRgb(0, 0, 0));  // background
    EXPECT_EQ(image.pixel(15, 40), qRgb(255, 255, 255));  // the play cursor's column
    EXPECT_EQ(image.pixel(125, 14), qRgb(100, 100, 100));  // the selection blended over black
}
