/*
 * Checks the skin file format from text to objects and back: reading single values, keeping the
 * ini text, building objects from the control table, saving, and reporting what was wrong. Text
 * goes through TMemIniFile into TspSkinData, and a save turns the objects back into ini text that
 * is loaded again for comparison. Damaged entries do not stop a load; they fall back and leave a
 * line in LoadReport(). Objects are found by name, so names that clash or cannot be written decide
 * what a save keeps.
 */
#include "platform/skin/IniFiles.h"
#include "platform/skin/SkinControlTypes.h"
#include "platform/skin/SkinData.h"
#include "platform/skin/SkinDataControls.h"
#include "platform/skin/SkinValues.h"
#include "platform/skin/StoredSkin.h"
#include "platform/vcl/Bitmap.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {
// Starts from an empty folder, since leftovers of an earlier run could hide a missing write. The
// path ends in a slash, so callers add a file name directly. The name must not be empty, or the
// temporary folder itself would be cleared.
std::string ScratchDir(const std::string& name)
{
    const char* tmp = std::getenv("TMPDIR");
    std::string dir = std::string(tmp ? tmp : "/tmp") + "/" + name + "/";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::unique_ptr<TspSkinData> LoadText(const std::string& text, const std::string& folder = "")
{
    auto skin = std::make_unique<TspSkinData>(nullptr);
    auto ini = TMemIniFile::FromText(text);
    skin->LoadFromCustomIniFile(ini.get(), folder);
    return skin;
}

std::vector<std::string> Names(const TspSkinData& skin)
{
    std::vector<std::string> names;
    for (int i = 0; i < skin.CtrlCount(); ++i) names.push_back(skin.Ctrl(i)->IDName);
    return names;
}
}  // namespace

TEST(SkinValues, TextFormsOfRectsPointsStylesColoursAndBooleans)
{
    // A rectangle needs exactly four numbers. Characters that are neither digit nor sign are
    // dropped from a field, but an empty field is refused, so "3px" is 3 while "1,,3,4" fails.
    struct RectCase {
        const char* text;
        bool ok;
        TRect rect;
    } rects[] = {
        {"1,2,3,4", true, {1, 2, 3, 4}},
        {"-5,0,10,20", true, {-5, 0, 10, 20}},  // the sign is kept
        {" 1 ,x2,3px,4", true, {1, 2, 3, 4}},   // other characters are dropped
        {"1,2,3", false, {}},
        {"1,2,3,4,5", false, {}},
        {"1,,3,4", false, {}},
        {"", false, {}},
    };
    for (const auto& c : rects) {
        TRect r;
        EXPECT_EQ(SkinValues::ParseRect(c.text, r), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(r, c.rect) << c.text;
        }
    }
    EXPECT_EQ(SkinValues::RectToString({-5, 1, 2, 3}), "-5,1,2,3");
    TPoint p;
    EXPECT_TRUE(SkinValues::ParsePoint("-3,7", p));
    EXPECT_EQ(p, TPoint(-3, 7));

    // The names come out in a fixed order, bold before underline, whatever order the set was
    // written in.
    EXPECT_EQ(SkinValues::FontStylesToString({fsUnderline, fsBold}), "fsbold,fsunderline");
    // Names are found in the text without separators between them, but in lower case only.
    EXPECT_EQ(SkinValues::ParseFontStyles("fsboldfsitalic"), TFontStyles({fsBold, fsItalic}));
    EXPECT_EQ(SkinValues::ParseFontStyles("FSBOLD"), TFontStyles());

    auto ini = TMemIniFile::FromText("[s]\nb2=2\nb1=1\nbx=yes\nc=-16777197\nh=0x1F\nd=$10\nbad=12a\nr=1,2\nempty=\n");
    // In the first two reads the default is the opposite of the expected answer, so a wrongly
    // taken fallback shows. 2 is a well-formed false, while "yes" is malformed.
    EXPECT_FALSE(SkinValues::ReadBool(ini.get(), "s", "b2", true));
    EXPECT_TRUE(SkinValues::ReadBool(ini.get(), "s", "b1", false));
    EXPECT_TRUE(SkinValues::ReadBool(ini.get(), "s", "bx", true));  // malformed: the default
    // The negative number keeps its 32-bit pattern: 4294967296 - 16777197 = 4278190099, which is
    // 0xFF000013.
    EXPECT_EQ(SkinValues::ReadColor(ini.get(), "s", "c", 0), static_cast<TColor>(0xFF000013));
    EXPECT_EQ(ini->ReadInteger("s", "h", 0), 31);
    EXPECT_EQ(ini->ReadInteger("s", "d", 0), 16);
    // 12a is refused as a whole, not read as 12.
    EXPECT_EQ(ini->ReadInteger("s", "bad", 7), 7);
    EXPECT_EQ(ini->ReadString("s", "empty", "def"), "");
    EXPECT_EQ(ini->ReadString("S", "empty", "def"), "def");  // exact case
    std::vector<std::string> report;
    {
        // Complaints go to the vector while the scope lives, so the block closes it before the
        // report is looked at.
        SkinValues::TReportScope scope(&report);
        EXPECT_EQ(SkinValues::ReadRect(ini.get(), "s", "r", {9, 9, 9, 9}), TRect(9, 9, 9, 9));
    }
    ASSERT_EQ(report.size(), 1u);
    EXPECT_NE(report[0].find("[s] r=1,2"), std::string::npos);
}

TEST(SkinIniFiles, KeepOrderAndTextAndWriteWholeFiles)
{
    const std::string text = "[B]\nk=v = w\nx=\n[A]\nkey=  spaced  \n";
    auto ini = TMemIniFile::FromText(text);
    EXPECT_EQ(ini->Text(), text);
    // Writing an existing key keeps its place and a new key goes to the end, hence k, x, z.
    ini->WriteString("B", "k", "new");
    ini->WriteString("B", "z", "1");
    EXPECT_EQ(ini->ReadSection("B"), (std::vector<std::string>{"k", "x", "z"}));
    // Erasing gives up the section's place, so writing to B again puts it after A.
    ini->EraseSection("B");
    ini->WriteString("B", "k", "again");
    EXPECT_EQ(ini->ReadSections(), (std::vector<std::string>{"A", "B"}));

    const std::string dir = ScratchDir("ini");
    {
        TIniFile file(dir + "a.ini");
        file.WriteString("S", "k", "line\nbreak");
        EXPECT_TRUE(file.UpdateFile());
    }
    TIniFile back(dir + "a.ini");
    EXPECT_EQ(back.ReadString("S", "k", ""), "line break");
    // Line breaks in names cannot start lines of their own either.
    TMemIniFile names;
    names.WriteString("a\n[PICTURES]\ncount", "k\r\nx", "v");
    EXPECT_EQ(names.Text(), "[a [PICTURES] count]\nk  x=v\n");
    // A CR that is no line end reads as the blank a write makes of it: the text stays the
    // same through save and load, and the key read is the key written.
    auto crs = TMemIniFile::FromText("[S\r]\r\nv=a\r\r\nk\ry=b\r\n");
    // Only the CR directly before an LF is part of the line end: in "v=a\r\r\n" the second CR goes
    // with the LF and the first becomes a blank.
    EXPECT_EQ(crs->Text(), "[S ]\nv=a \nk y=b\n");
    EXPECT_EQ(TMemIniFile::FromText(crs->Text())->Text(), crs->Text());
    // A name that read differently from how it is written would add a third key here.
    crs->WriteString("S ", "k y", crs->ReadString("S ", "k y", ""));
    EXPECT_EQ(crs->ReadSection("S "), (std::vector<std::string>{"v", "k y"}));
    // /proc/version is a file, so nothing can be created below it, even by root.
    TIniFile unwritable("/proc/version/none.ini");
    unwritable.WriteString("S", "k", "v");
    EXPECT_FALSE(unwritable.UpdateFile());
    EXPECT_FALSE(unwritable.LastError().empty());
}

TEST(SkinControlTable, EntriesAreSplitAndSkippedAsTheTableSays)
{
    // Only entries that name a type the table can build make an object. "A:b:c" asks for the type
    // "b:c", "nocolon" has no type and relationtv builds none, so just ok is left. An index
    // without an entry is passed over: count=3 with 0 and 2 gives two objects.
    struct Case {
        const char* controls;
        std::vector<std::string> names;
    } cases[] = {
        {"", {}},
        {"[SKINCONTROLS]\ncount=0\n0=a:label\n", {}},
        {"[SKINCONTROLS]\ncount=-2\n0=a:label\n", {}},
        {"[SKINCONTROLS]\ncount=4\n0=A:b:c\n1=nocolon\n2=r:relationtv\n3=ok:button\n", {"ok"}},
        {"[SKINCONTROLS]\ncount=3\n0=first:label\n2=third:edit\n", {"first", "third"}},
    };
    for (const auto& c : cases) EXPECT_EQ(Names(*LoadText(c.controls)), c.names) << c.controls;

    std::string name, type;
    TspSkinData::GetObjectTypeName("A:b:c", name, type);
    EXPECT_EQ(name, "A");
    EXPECT_EQ(type, "b:c");
    // name and type still hold A and b:c from the call above, so an entry without a colon has to
    // empty both.
    TspSkinData::GetObjectTypeName("nocolon", name, type);
    EXPECT_EQ(name + type, "");

    // A gap is closed on writing.
    auto skin = LoadText("[SKINCONTROLS]\ncount=3\n0=first:label\n2=third:edit\n");
    TMemIniFile out;
    // Objects are numbered afresh when saved, so third moves from 2 to 1 and the count falls to 2.
    skin->SaveToCustomIniFile(&out);
    EXPECT_EQ(out.ReadInteger("SKINCONTROLS", "count", 0), 2);
    EXPECT_EQ(out.ReadString("SKINCONTROLS", "1", ""), "third:edit");
    EXPECT_EQ(out.ReadSections().back(), "third");
}

TEST(SkinControlTable, TwoObjectsOfOneNameDoNotOverwriteEachOther)
{
    TspSkinData skin(nullptr);
    // Both objects would be saved under one section named Caption, where the later height 30 would
    // replace 20. A lookup finds the first, so the save keeps the first and reports the other.
    auto* first = new TspDataSkinLabelControl("Caption");
    first->FontHeight = 20;
    auto* second = new TspDataSkinLabelControl("Caption");
    second->FontHeight = 30;
    skin.AddCtrl(first);
    skin.AddCtrl(second);
    ASSERT_EQ(skin.GetControlIndex("Caption"), 0);

    TMemIniFile ini;
    skin.SaveToCustomIniFile(&ini);
    EXPECT_EQ(skin.LoadReport().size(), 1u);
    auto back = LoadText(ini.Text());
    ASSERT_EQ(back->CtrlCount(), 1);
    // The name finds the values it found before the save.
    EXPECT_EQ(back->FindCtrl<TspDataSkinLabelControl>("Caption")->FontHeight, 20);

    // A name the table cannot carry is saved as the table says, and reported.
    skin.AddCtrl(new TspDataSkinLabelControl("a:b"));
    // With its colon, "a:b" would read back as the name a. The report covers this save alone: the
    // second Caption and a:b make two lines, whereas adding to the earlier report would give
    // three.
    skin.SaveToCustomIniFile(&ini);
    EXPECT_EQ(skin.LoadReport().size(), 2u);
    EXPECT_EQ(LoadText(ini.Text())->CtrlCount(), 1);
}

TEST(SkinControlTable, ObjectsNamedAfterTheSkinsOwnSectionsLeaveThemIntact)
{
    auto skin = LoadText("[PICTURES]\ncount=1\n0=controls.png\n[SKINCOLORS]\ncWindow=255\n");
    // An object saves its values in a section with its own name, so these four would write into
    // the skin's own sections. Each is left out and reported, while "pictures" differs in case and
    // is kept.
    for (const char* name : {"PICTURES", "SKINCOLORS", "SKINCONTROLS", "VERSION"}) skin->AddCtrl(new TspDataSkinLabelControl(name));
    skin->AddCtrl(new TspDataSkinLabelControl("pictures"));  // names match with case
    TMemIniFile ini;
    skin->SaveToCustomIniFile(&ini);
    EXPECT_EQ(skin->LoadReport().size(), 4u);
    auto back = LoadText(ini.Text());
    EXPECT_EQ(back->PictureFileName(0), "controls.png");
    EXPECT_EQ(back->GetColor("cWindow"), 255);
    EXPECT_EQ(Names(*back), std::vector<std::string>{"pictures"});
}

TEST(SkinControlTable, NamesWithLineBreaksKeepTheirValuesThroughASave)
{
    // From a file whose control table holds a carriage return inside a name: it reads as the
    // blank a save would make of it.
    auto skin = LoadText("[SKINCONTROLS]\ncount=1\n0=a\rb:label\n");
    // A name given in code keeps its line break in memory and turns into "c d" only in the saved
    // file, which is why the lookup below still uses the break.
    skin->AddCtrl(new TspDataSkinLabelControl("c\nd"));
    ASSERT_NE(skin->FindCtrl<TspDataSkinLabelControl>("a b"), nullptr);
    skin->FindCtrl<TspDataSkinLabelControl>("a b")->FontHeight = 20;
    skin->FindCtrl<TspDataSkinLabelControl>("c\nd")->FontHeight = 30;
    TMemIniFile ini;
    skin->SaveToCustomIniFile(&ini);
    auto back = LoadText(ini.Text());
    EXPECT_EQ(Names(*back), (std::vector<std::string>{"a b", "c d"}));
    EXPECT_EQ(back->FindCtrl<TspDataSkinLabelControl>("a b")->FontHeight, 20);
    EXPECT_EQ(back->FindCtrl<TspDataSkinLabelControl>("c d")->FontHeight, 30);

    // Two objects named "a b" meet in the file: only the first is saved, and a second save is the same.
    skin->AddCtrl(new TspDataSkinUpDownControl("a b"));
    // The clash is by name alone: the added object has another type and is dropped all the same.
    TMemIniFile once;
    skin->SaveToCustomIniFile(&once);
    back = LoadText(once.Text());
    EXPECT_EQ(Names(*back), (std::vector<std::string>{"a b", "c d"}));
    EXPECT_EQ(back->FindCtrl<TspDataSkinLabelControl>("a b")->FontHeight, 20);
    TMemIniFile twice;
    back->SaveToCustomIniFile(&twice);
    EXPECT_EQ(twice.Text(), once.Text());
}

TEST(SkinData, CountsAreBoundByTheEntriesTheFileHolds)
{
    // A loop up to 2147483647 would take far too long, so the count is limited by the keys
    // present. The limit is not a plain number of entries: the key 7 lies beyond the two entries
    // and is still read.
    auto skin = LoadText("[PICTURES]\ncount=2147483647\n0=a.png\n1=b.png\n"
                         "[SKINCONTROLS]\ncount=2147483647\n0=a:label\n7=b:label\n");
    EXPECT_EQ(skin->PictureCount(), 2);
    EXPECT_EQ(Names(*skin), (std::vector<std::string>{"a", "b"}));
    const auto& report = skin->LoadReport();
    EXPECT_EQ(std::count_if(report.begin(), report.end(),
                            [](const std::string& line) { return line.find("count=2147483647") != std::string::npos; }),
              2);
    // A count below the keys present still decides.
    EXPECT_EQ(LoadText("[PICTURES]\ncount=1\n0=a.png\n1=b.png\n")->PictureCount(), 1);
}

TEST(SkinData, DamagedSkinsLoadWithFallbacksAndAReport)
{
    const std::string dir = ScratchDir("damaged");
    QImage good(4, 4, QImage::Format_RGB32);
    good.fill(Qt::red);
    ASSERT_TRUE(good.save(QString::fromStdString(dir + "good.png")));
    WriteFile(dir + "broken.png", "not a picture");
    // The pictures are one good file, one missing, one unreadable and one outside the folder. The
    // objects have a good picture, an index beyond the four, a picture that did not load and a bad
    // rectangle, and the last has no section at all.
    WriteFile(dir + "skin.ini",
              "[PICTURES]\ncount=4\n0=good.png\n1=missing.png\n2=broken.png\n3=../../etc/passwd\n"
              "[SKINCOLORS]\ncWindow=16777215\n"
              "[SKINCONTROLS]\ncount=5\n0=ok:button\n1=far:button\n2=gone:label\n3=odd:panel\n4=nosection:edit\n"
              "[ok]\npictureindex=0\nskinrect=0,0,4,4\n"
              "[far]\npictureindex=9\n"
              "[gone]\npictureindex=1\n"
              "[odd]\npictureindex=0\nskinrect=1,2,x\n");
    TspSkinData skin(nullptr);
    ASSERT_TRUE(skin.LoadFromFile(dir + "skin.ini"));
    EXPECT_EQ(skin.CtrlCount(), 5);
    // Pictures that fail to load keep their slot as null, so the indexes of later pictures do not
    // shift.
    EXPECT_EQ(skin.PictureCount(), 4);
    EXPECT_NE(skin.Picture(0), nullptr);
    EXPECT_EQ(skin.Picture(1), nullptr);
    EXPECT_EQ(skin.Picture(2), nullptr);
    EXPECT_EQ(skin.Picture(3), nullptr);  // never read from outside the skin's folder
    EXPECT_EQ(skin.Picture(9), nullptr);
    EXPECT_EQ(skin.FindCtrl<TspDataSkinPanelControl>("odd")->SkinRect, TRect());
    EXPECT_EQ(skin.GetColor("cWindow"), 0xFFFFFF);
    EXPECT_EQ(skin.GetColor("cNone", 5), 5);

    const auto& report = skin.LoadReport();
    const auto mentions = [&](const std::string& part) {
        return std::any_of(report.begin(), report.end(), [&](const std::string& line) { return line.find(part) != std::string::npos; });
    };
    EXPECT_TRUE(mentions("missing.png"));
    EXPECT_TRUE(mentions("broken.png"));
    EXPECT_TRUE(mentions("../../etc/passwd"));
    EXPECT_TRUE(mentions("[far] pictureindex=9"));
    EXPECT_TRUE(mentions("[gone] pictureindex=1"));
    EXPECT_TRUE(mentions("[odd] skinrect=1,2,x"));
    EXPECT_TRUE(mentions("[nosection]"));

    // Not a skin at all: an empty skin and a report, the earlier skin gone.
    EXPECT_FALSE(skin.LoadFromFile(dir + "none.ini"));
    EXPECT_TRUE(skin.Empty());
    EXPECT_EQ(skin.CtrlCount(), 0);
    EXPECT_FALSE(skin.LoadReport().empty());
}

TEST(SkinData, SavedFilesLoadBackWithTheirPictures)
{
    const std::string dir = ScratchDir("saved");
    TspSkinData skin(nullptr);
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(qRgba(10, 20, 30, 128));
    auto* picture = new TBitmap;
    picture->SetImage(image);
    skin.AddPicture("controls.png", picture);
    skin.SetColor("cBtnText", 0x123456);
    skin.SetPackValue("VERSION", "name", "Test");
    auto* button = new TspDataSkinButtonControl("button");
    button->PictureIndex = 0;
    button->DownSkinRect = TRect(-1, 0, 3, 2);
    skin.AddCtrl(button);
    // The folder is empty before this call, so the picture loaded below can only come from the
    // save having written it.
    ASSERT_TRUE(skin.SaveToFile(dir + "skin.ini"));

    TspSkinData back(nullptr);
    ASSERT_TRUE(back.LoadFromFile(dir + "skin.ini"));
    // front() is evaluated only when the check fails, and then the report has at least one line.
    EXPECT_TRUE(back.LoadReport().empty()) << back.LoadReport().front();
    ASSERT_NE(back.Picture(0), nullptr);
    EXPECT_EQ(back.Picture(0)->Image().pixel(1, 1), image.pixel(1, 1));
    EXPECT_EQ(back.GetColor("cBtnText"), 0x123456);
    EXPECT_EQ(back.PackValue("VERSION", "name", ""), "Test");
    EXPECT_EQ(back.FindCtrl<TspDataSkinButtonControl>("button")->DownSkinRect, TRect(-1, 0, 3, 2));
    // The pack's sections come first, the control table after them.
    const auto sections = TMemIniFile(dir + "skin.ini").ReadSections();
    EXPECT_EQ(sections.front(), "VERSION");
    // The one object's section stands last, so the table is second from the end.
    EXPECT_EQ(sections[sections.size() - 2], "SKINCONTROLS");
}

namespace {
// Registers with the skin for its lifetime and logs the calls in order. The skin must outlive it
// or announce its end through SkinDataRemoved.
class Listener : public TspSkinAware {
public:
    explicit Listener(TspSkinData* skin) : skin_(skin) { skin->AddSkinAware(this); }
    ~Listener() override
    {
        // skin_ is null once the skin has announced its removal, so a destroyed skin is not
        // touched.
        if (skin_) skin_->RemoveSkinAware(this);
    }
    void BeginChangeSkinData() override
    {
        log += "begin;";
        // The load about to start replaces the skin's objects, so the pointer is dropped before it
        // can dangle.
        object = nullptr;
    }
    void ChangeSkinData() override
    {
        log += "changed;";
        object = skin_->FindCtrl<TspDataSkinLabelControl>("label");
    }
    void SkinDataRemoved(TspSkinData*) override
    {
        log += "removed;";
        skin_ = nullptr;
    }
    std::string log;
    TspDataSkinLabelControl* object = nullptr;

private:
    TspSkinData* skin_;
};
}  // namespace

TEST(SkinData, EverySkinnedObjectIsToldBeforeAndAfterALoad)
{
    auto skin = std::make_unique<TspSkinData>(nullptr);
    Listener a(skin.get()), b(skin.get());
    TStoredSkin stored(nullptr);
    stored.SetCompressedData(TStoredSkin::Compress("[SKINCONTROLS]\ncount=1\n0=label:label\n[label]\nfontheight=9\n"));
    skin->SetStoredSkin(&stored);
    for (Listener* l : {&a, &b}) {
        EXPECT_EQ(l->log, "begin;changed;");
        ASSERT_NE(l->object, nullptr);
        EXPECT_EQ(l->object->FontHeight, 9);
    }
    stored.SetCompressedData("damaged");
    skin->SetStoredSkin(&stored);
    // A failed load sends the same pair of calls, because the old objects are gone and listeners
    // must drop them.
    EXPECT_EQ(a.log, "begin;changed;begin;changed;");
    EXPECT_EQ(a.object, nullptr);  // no skin: the built-in look
    skin.reset();
    EXPECT_EQ(b.log, "begin;changed;begin;changed;removed;");
}
