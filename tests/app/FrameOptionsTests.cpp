// The format settings frame and its watermark, security and JPEG frames: the options XML the
// converter is handed, exact to the blank, and the controls' input rules.
#include "app/frames/FrameExtractImages.h"
#include "app/frames/FrameFormatSettings.h"
#include "app/frames/FrameJpegOptions.h"
#include "app/frames/FrameSecurity.h"
#include "app/frames/FrameWatermark.h"
#include "app/ui/AppFonts.h"
#include "app/ui/LanguageDataModule.h"
#include "app/ui/MessageDlg.h"
#include "platform/lang/LanguageDispatcher.h"
#include "platform/vcl/Colors.h"
#include "tests/app/FramesTestSupport.h"

#include <QCheckBox>
#include <QLabel>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMenu>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

using framestest::Blanks;
using framestest::Utf8;

namespace {

[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new framestest::WidgetsEnvironment);

const std::string kEmpty = "<Options><Watermarks></Watermarks></Options>";

// The element with the defaults, differing only where the arguments say.
std::string Watermark(const std::string& mode = "7", const std::string& text = "WATERMARK TEXT",
                      const std::string& colour = "0", const std::string& alpha = "102",
                      const std::string& font = InstalledFontFamily("Arial"), const std::string& size = "96",
                      const std::string& styles = "font-bold=\"0\" font-italic=\"0\" font-underline=\"0\" "
                                                  "font-strikeout=\"0\"")
{
    return "<Watermark mode=\"" + mode + "\" text=\"" + text + "\"><Attributes brush-type=\"1000\" brush-color1=\"" +
           colour + "\" brush-color2=\"16777215\" brush-alpha1=\"" + alpha +
           "\" brush-alpha2=\"255\" brush-texturepath=\"\" brush-texturealpha=\"255\" brush-texturemode=\"0\" "
           "brush-rectable=\"0\" font-name=\"" + font + "\" font-size=\"" + size + "\" " + styles +
           " font-antialiastext=\"1\" font-stringalignmentvertical=\"1\" textalignment=\"1\" font-angle=\"0\" />"
           "</Watermark>";
}

std::string Security(const std::string& owner, const std::string& user, const std::string& print,
                     const std::string& modify, const std::string& copy)
{
    return "<PDFOptions><Encryption>" + Blanks(36) + "<OwnerPassword value=\"" + owner + "\"/>" + Blanks(36) +
           "<UserPassword value=\"" + user + "\"" + Blanks(41) + "print=\" " + print + "\" modify=\"" + modify +
           "\" copy=\"" + copy + "\"/>" + Blanks(32) + "</Encryption>" + Blanks(28) + "</PDFOptions>";
}

// The frame as the main window sets it up, counting its settings-changed notices.
struct Settings {
    Settings()
    {
        frame_.Init();
        frame_.OnSettingsChanged = [this](TComponent*) { ++notified_; };
    }
    TFrameWatermark& Mark() { return *frame_.FrameWatermark; }
    TFrameSecurity& Sec() { return *frame_.FrameSecurity; }

    TFrameAdditional frame_{nullptr, nullptr};
    int notified_ = 0;
};

class FormatSettingsTest : public ::testing::Test, public Settings {};

TEST_F(FormatSettingsTest, OptionsXmlOfEveryTarget)
{
    struct Case {
        int16_t target;
        std::function<void(Settings&)> set;
        std::string expected;
    };
    auto none = [](Settings&) {};
    auto watermarkOn = [](Settings& t) { t.Mark().chWatemarkEnabled->setChecked(true); };
    const std::string wm = "<Options><Watermarks>" + Watermark() + "</Watermarks>";
    const Case cases[] = {
        {513, none, kEmpty},
        {513, watermarkOn, wm + "</Options>"},
        // Filled passwords are ignored while the box is clear.
        {513, [](Settings& t) { t.Sec().txtOwnerPass->setText("o"); }, kEmpty},
        {513,
         [](Settings& t) {
             t.Mark().chWatemarkEnabled->setChecked(true);
             t.Sec().chSecurityEnabled->setChecked(true);
             t.Sec().txtOwnerPass->setText("own");
             t.Sec().txtUserPass->setText("usr");
         },
         wm + Security("own", "usr", "1", "1", "1") + "</Options>"},
        {1025, [](Settings& t) { t.frame_.FrameJPEGAdditional->SliderJpegQuality->setValue(80); },
         "<Options><Watermarks></Watermarks><JPGOptions><Quality>80</Quality>" + Blanks(32) +
             "</JPGOptions></Options>"},
        {1026, none,
         "<Options><Watermarks></Watermarks><TIFFOptions>" + Blanks(28) + "<Compression>0</Compression>" +
             Blanks(22) + "</TIFFOptions></Options>"},
        {1026,
         [](Settings& t) {
             t.frame_.cmbTIFFCompression->setCurrentIndex(1);
             t.Mark().chWatemarkEnabled->setChecked(true);
         },
         wm + "<TIFFOptions>" + Blanks(28) + "<Compression>1</Compression>" + Blanks(22) + "</TIFFOptions></Options>"},
        {1028, watermarkOn, wm + "</Options>"},
        {1029, none, kEmpty},
        {66, watermarkOn, kEmpty},
        {69, none,
         "<Options><Watermarks></Watermarks><TXTOptions>" + Blanks(28) + "<Encoding>0</Encoding>" + Blanks(24) +
             "</TXTOptions></Options>"},
        {69, [](Settings& t) { t.frame_.cmbTextEncoding->setCurrentIndex(0); },
         "<Options><Watermarks></Watermarks><TXTOptions>" + Blanks(28) + "<Encoding>2</Encoding>" + Blanks(24) +
             "</TXTOptions></Options>"},
        {69, [](Settings& t) { t.frame_.cmbTextEncoding->setCurrentIndex(1); },
         "<Options><Watermarks></Watermarks><TXTOptions>" + Blanks(28) + "<Encoding>1</Encoding>" + Blanks(24) +
             "</TXTOptions></Options>"},
        {65, none, "<Options><Watermarks></Watermarks><DocxRendererMode>2</DocxRendererMode></Options>"},
        {65, [](Settings& t) { t.frame_.cmbPDFFormating->setCurrentIndex(0); },
         "<Options><Watermarks></Watermarks><DocxRendererMode>0</DocxRendererMode></Options>"},
        {72, none,
         "<Options><Watermarks></Watermarks><EbookOptions><FontEmbed>0</FontEmbed>" + Blanks(28) +
             "<SaveCover>0</SaveCover>" + Blanks(28) + "<FontEncryption>0</FontEncryption>" + Blanks(24) +
             "</EbookOptions></Options>"},
        {72, [](Settings& t) { t.frame_.chEPUBSaveCover->setChecked(false); },
         "<Options><Watermarks></Watermarks><EbookOptions><FontEmbed>0</FontEmbed>" + Blanks(28) +
             "<SaveCover>1</SaveCover>" + Blanks(28) + "<FontEncryption>0</FontEncryption>" + Blanks(24) +
             "</EbookOptions></Options>"},
        // FB2 hides "Font Embeded"; the hidden box still decides.
        {73, [](Settings& t) { t.frame_.chEPUBFontEmbeded->setChecked(false); },
         "<Options><Watermarks></Watermarks><EbookOptions><FontEmbed>1</FontEmbed>" + Blanks(28) +
             "<SaveCover>0</SaveCover>" + Blanks(28) + "<FontEncryption>0</FontEncryption>" + Blanks(24) +
             "</EbookOptions></Options>"},
        {518, none,
         "<Options><Watermarks></Watermarks><HtmlOptions><ToolbarEmbed>0</ToolbarEmbed>" + Blanks(24) +
             "</HtmlOptions></Options>"},
        {518, [](Settings& t) { t.frame_.chHTMLToolbar->setChecked(false); },
         "<Options><Watermarks></Watermarks><HtmlOptions><ToolbarEmbed>1</ToolbarEmbed>" + Blanks(24) +
             "</HtmlOptions></Options>"},
    };
    for (const Case& c : cases) {
        Settings t;
        t.frame_.ShowPanelsForFormat(c.target);
        c.set(t);
        EXPECT_EQ(Utf8(t.frame_.BuildOptionsXml()), c.expected) << "target " << c.target;
    }
}

TEST_F(FormatSettingsTest, PanelsFollowTheTargetAndRollingReappliesThem)
{
    EXPECT_EQ(frame_.cmbTIFFCompression->count(), 2);
    struct Case {
        int16_t target;
        uint8_t panels;
    };
    for (const Case& c : {Case{65, 32}, Case{69, 16}, Case{72, 64}, Case{73, 64}, Case{74, 64}, Case{513, 3},
                          Case{518, 128}, Case{1025, 5}, Case{1026, 9}, Case{1028, 1}, Case{1029, 1}, Case{66, 0},
                          Case{70, 0}, Case{2049, 0}}) {
        EXPECT_EQ(TFrameAdditional::TargetPanels(c.target), c.panels) << c.target;
        EXPECT_EQ(TFrameAdditional::HasOptions(c.target), c.panels != 0) << c.target;
    }

    frame_.ShowPanelsForFormat(1025);
    EXPECT_FALSE(frame_.PanelWatermark->isHidden());
    EXPECT_FALSE(frame_.PanelJpegAdditional->isHidden());
    EXPECT_TRUE(frame_.PanelPDFAdditional->isHidden());
    EXPECT_EQ(frame_.SettingsHeight(), 24 + frame_.PanelWatermark->height() + frame_.PanelJpegAdditional->height());
    frame_.ShowPanelsForFormat(72);
    EXPECT_EQ(frame_.PanelEPUBAdditional->height(), 60);
    frame_.ShowPanelsForFormat(74);
    EXPECT_EQ(frame_.PanelEPUBAdditional->height(), 32);
    EXPECT_TRUE(frame_.PanelWatermark->isHidden());
    EXPECT_TRUE(frame_.chEPUBFontEmbeded->isHidden());

    frame_.ShowPanelsForFormat(513);
    notified_ = 0;
    frame_.PanelSettings_ClickRollButton();
    EXPECT_TRUE(frame_.Rolled());
    EXPECT_TRUE(frame_.PanelWatermark->isHidden());
    EXPECT_EQ(frame_.SettingsHeight(), 24);
    frame_.PanelSettings_ClickRollButton();
    EXPECT_FALSE(frame_.PanelWatermark->isHidden());
    EXPECT_FALSE(frame_.PanelPDFAdditional->isHidden());
    EXPECT_EQ(notified_, 1);
    EXPECT_EQ(frame_.Format(), 513);
}

TEST_F(FormatSettingsTest, WatermarkChangesAreAnnouncedAndApplyOnlyToItsTargets)
{
    frame_.ShowPanelsForFormat(66);
    Mark().chWatemarkEnabled->setChecked(true);
    EXPECT_FALSE(frame_.WatermarkApplies());
    EXPECT_TRUE(frame_.BuildUserWatermarkXml().empty());
    frame_.ShowPanelsForFormat(1026);
    EXPECT_TRUE(frame_.WatermarkApplies());
    EXPECT_EQ(Utf8(frame_.BuildUserWatermarkXml()), Watermark());

    notified_ = 0;
    Mark().EditText->setText("Draft");
    Mark().ButtonItalic->setChecked(true);
    Mark().SetColor(RGB(0, 0, 255));
    Mark().SetPlacement(3);
    Mark().SliderAlphaIn->setValue(50);
    EXPECT_EQ(notified_, 5);
    Mark().ComboBoxFontSize->setEditText("");
    EXPECT_EQ(notified_, 5);  // an empty size is not a setting yet

    frame_.FreeResources();  // the window is closing: a late request builds nothing
    EXPECT_EQ(Utf8(frame_.BuildOptionsXml()),
              "<Options><Watermarks></Watermarks><TIFFOptions>" + Blanks(28) + "<Compression>0</Compression>" +
                  Blanks(22) + "</TIFFOptions></Options>");
}

// Captions follow the application's language; the watermark text is reset to the translated
// default, as every language change does.
TEST(FrameLanguage, CaptionsAndWatermarkTextFollowTheLanguage)
{
    const std::string file = framestest::Scratch() + "frames.sib";
    std::ofstream(file) << "languages\tEnglish\tDeutsch\n"
                           "[FrameWatermark]\n"
                           "chWatemarkEnabled.Caption\tWatermark\tWasserzeichen\n"
                           "ButtonBold.Hint\tBold\tFett\n"
                           "sStartText\tWATERMARK TEXT\tENTWURF\n"
                           "[FrameAdditional]\n"
                           "PanelSettings.Caption\tAdditional\tWeitere\n"
                           "lblTextEncoding.Caption\tEncoding:\tKodierung:\n"
                           "[FrameSecurity]\n"
                           "chAllowPrint.Caption\tPrinting\tDrucken\n"
                           "[FrameExtractImages]\n"
                           "sBrowse\tBrowse...\tDurchsuchen...\n";
    TLanguageData language(nullptr);
    language.LangDispatcher->SetFileName(file);
    ASSERT_TRUE(language.LangDispatcher->LoadAllFromFile()) << language.LangDispatcher->LastError();
    TFrameAdditional frame(nullptr, nullptr);
    TFrameExtract extract(nullptr, nullptr);
    TFrameWatermark& mark = *frame.FrameWatermark;
    auto title = [&frame] { return frame.Widget()->findChild<QLabel*>("PanelSettings")->text().toStdString(); };
    auto encoding = [&frame] { return frame.Widget()->findChild<QLabel*>("lblTextEncoding")->text().toStdString(); };
    mark.EditText->setText("typed");

    language.LangDispatcher->SetActiveLanguage(2);
    EXPECT_EQ(mark.chWatemarkEnabled->text().toStdString(), "Wasserzeichen");
    EXPECT_EQ(mark.ButtonBold->toolTip().toStdString(), "Fett");
    EXPECT_EQ(mark.EditText->text().toStdString(), "ENTWURF");
    EXPECT_EQ(title(), "Weitere");
    EXPECT_EQ(encoding(), "Kodierung:");
    EXPECT_EQ(frame.FrameSecurity->chAllowPrint->text().toStdString(), "Drucken");
    EXPECT_EQ(frame.FrameSecurity->chAllowEdit->text().toStdString(), "Editing");  // not translated
    EXPECT_EQ(extract.cmbExtractDestFolder->itemText(0).toStdString(), "Durchsuchen...");

    language.LangDispatcher->SetActiveLanguage(1);
    EXPECT_EQ(mark.chWatemarkEnabled->text().toStdString(), "Watermark");
    EXPECT_EQ(mark.EditText->text().toStdString(), "WATERMARK TEXT");
    EXPECT_EQ(title(), "Additional");
    std::filesystem::remove(file);
}

class WatermarkTest : public ::testing::Test {
protected:
    WatermarkTest() { frame_.SetDefaults(); }
    TFrameWatermark frame_{nullptr, nullptr};
};

TEST_F(WatermarkTest, ElementCarriesEverySettingWithValuesEscaped)
{
    EXPECT_EQ(Utf8(frame_.BuildWatermarkXml()), Watermark());
    // Controls start disabled until the box is checked.
    EXPECT_FALSE(frame_.EditText->isEnabled());
    frame_.chWatemarkEnabled->setChecked(true);
    EXPECT_TRUE(frame_.SliderAlphaIn->isEnabled());

    const char* const modes[] = {"7", "1", "0", "6"};
    for (int placement = 0; placement < 4; ++placement) {
        frame_.MenuAligned2->actions()[placement]->trigger();
        EXPECT_EQ(frame_.Placement(), placement);
        EXPECT_EQ(Utf8(frame_.BuildWatermarkXml()), Watermark(modes[placement])) << placement;
    }

    frame_.SetPlacement(0);
    frame_.EditText->setText("A&B <C> \"q\" 'a'");
    // Font family names are free text here: one with XML characters must not break the element.
    frame_.ComboBoxFontName->addItem("Sans & <Co>");
    frame_.ComboBoxFontName->setCurrentText("Sans & <Co>");
    frame_.SetColor(RGB(255, 0, 0));
    frame_.EditAlphaIn->setValue(100);
    frame_.ButtonBold->setChecked(true);
    frame_.ButtonStrikeOut->setChecked(true);
    frame_.ComboBoxFontSize->setEditText("48");
    EXPECT_EQ(frame_.SliderAlphaIn->value(), 100);
    EXPECT_EQ(Utf8(frame_.BuildWatermarkXml()),
              Watermark("7", "A&amp;B &lt;C&gt; &quot;q&quot; &apos;a&apos;", "255", "255", "Sans &amp; &lt;Co&gt;", "48",
                        "font-bold=\"1\" font-italic=\"0\" font-underline=\"0\" font-strikeout=\"1\""));
}

TEST(WatermarkRules, OpacityAndSizeConversions)
{
    for (auto [value, alpha] : {std::pair{40, 102}, {50, 128}, {100, 255}, {0, 0}, {1, 3}})
        EXPECT_EQ(TFrameWatermark::OpacityToAlpha(value, 100, 255), alpha) << value;
    EXPECT_EQ(TFrameWatermark::OpacityToAlpha(40, 0, 255), 40);
    EXPECT_EQ(TFrameWatermark::OpacityToAlpha(40, 100, 0), 40);
    for (auto [text, size] : {std::pair{"96", 96}, {"", 8}, {"abc", 8}, {"3", 8}, {"999", 500}, {" 72 ", 72}})
        EXPECT_EQ(TFrameWatermark::ClampFontSize(text), size) << text;
}

TEST_F(WatermarkTest, SizeInputIsKeptToThreeDigitsWithinBounds)
{
    frame_.chWatemarkEnabled->setChecked(true);
    QLineEdit* edit = frame_.ComboBoxFontSize->lineEdit();
    edit->selectAll();
    QTest::keyClicks(edit, "1234x");
    EXPECT_EQ(edit->text().toStdString(), "123");  // the fourth digit and the letter are refused
    frame_.ComboBoxFontSize->setEditText("1000");  // pasted
    EXPECT_EQ(edit->text().toStdString(), "500");
    frame_.ComboBoxFontSize->setEditText("abc");
    EXPECT_EQ(edit->text().toStdString(), "8");
    frame_.ComboBoxFontSize->setEditText("");
    EXPECT_EQ(edit->text().toStdString(), "");
    QFocusEvent leave(QEvent::FocusOut);
    QApplication::sendEvent(edit, &leave);
    EXPECT_EQ(edit->text().toStdString(), "8");
    frame_.ComboBoxFontSize->setEditText("3");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(edit->text().toStdString(), "8");
}

class SecurityTest : public ::testing::Test {
protected:
    SecurityTest() { frame_.chSecurityEnabled->setChecked(true); }
    void Set(const char* owner, const char* user, bool restrictPrint, bool restrictEdit, bool restrictCopy)
    {
        frame_.txtOwnerPass->setText(QString::fromUtf8(owner));
        frame_.txtUserPass->setText(QString::fromUtf8(user));
        frame_.chAllowPrint->setChecked(restrictPrint);
        frame_.chAllowEdit->setChecked(restrictEdit);
        frame_.chAllowCopy->setChecked(restrictCopy);
    }
    TFrameSecurity frame_{nullptr, nullptr};
};

TEST_F(SecurityTest, FragmentCarriesEscapedPasswordsAndThePermissions)
{
    struct Case {
        const char* owner;
        const char* user;
        bool print, edit, copy;  // restricted
        std::string expected;
    };
    const Case cases[] = {
        // Without a user password everything is restricted.
        {"own", "", false, false, false, Security("own", "", "0", "0", "0")},
        {"own", "usr", true, false, false, Security("own", "usr", "0", "1", "1")},
        {"own", "usr", false, true, true, Security("own", "usr", "1", "0", "0")},
        {"a&b\"c", "<'x'>", false, false, false, Security("a&amp;b&quot;c", "&lt;&apos;x&apos;&gt;", "1", "1", "1")},
        {"пароль", "密码", false, false, false, Security("пароль", "密码", "1", "1", "1")},
    };
    for (const Case& c : cases) {
        Set(c.owner, c.user, c.print, c.edit, c.copy);
        EXPECT_EQ(Utf8(frame_.BuildPdfSecurityXml()), c.expected) << c.owner << " / " << c.user;
    }
    frame_.txtOwnerPassConfirm->setText("not part of it");
    EXPECT_EQ(Utf8(frame_.BuildPdfSecurityXml()), Security("пароль", "密码", "1", "1", "1"));
}

// Answers each message dialog with the next result and records what it said.
class ScriptedDialogs {
public:
    explicit ScriptedDialogs(std::vector<int> answers) : answers_(std::move(answers))
    {
        previous_ = TForm::SetModalHandler([this](TForm& form) {
            auto* dialog = dynamic_cast<TFormMessageDlg*>(&form);
            if (!dialog) return mrCancel;
            shown_.push_back(dialog->Kind());
            texts_.push_back(dialog->MessageText());
            const size_t n = shown_.size() - 1;
            return n < answers_.size() ? answers_[n] : mrCancel;
        });
    }
    ~ScriptedDialogs() { TForm::SetModalHandler(previous_); }
    const std::vector<uint8_t>& Shown() const { return shown_; }
    const std::vector<std::string>& Texts() const { return texts_; }

private:
    std::vector<int> answers_;
    std::vector<uint8_t> shown_;
    std::vector<std::string> texts_;
    TForm::TModalHandler previous_;
};

TEST_F(SecurityTest, ValidationAsksAboutMissingMistypedAndLongPasswords)
{
    const std::string p32(32, 'p'), p33(33, 'p');
    struct Case {
        bool enabled;
        std::string owner, user;
        std::vector<int> answers;
        bool result;
        std::vector<uint8_t> shown;
        QLineEdit* focus;  // where the focus went on refusal
        // The confirmations as typed; null: the same as the password.
        const char* ownerConfirm = nullptr;
        const char* userConfirm = nullptr;
        // What the message must name.
        const char* names = "";
    };
    const Case cases[] = {
        {false, "", "", {}, true, {}, nullptr},  // the box is clear: anything goes
        {true, "", "u", {mrDlgOk}, false, {mtWarning}, frame_.txtOwnerPass},
        {true, p32, p32, {}, true, {}, nullptr},
        {true, p33, "", {mrDlgOk}, true, {mtConfirmation}, nullptr},
        {true, p33, p33, {mrDlgOk}, true, {mtConfirmation}, nullptr},  // the user password is not asked about
        {true, p33, "", {mrDlgCancel}, false, {mtConfirmation}, frame_.txtOwnerPass},
        {true, "o", p33, {mrDlgCancel}, false, {mtConfirmation}, frame_.txtUserPass},
        {true, "o", std::string(32, 'e') + "\xC3\xA9", {mrDlgCancel}, false, {mtConfirmation}, frame_.txtUserPass},
        {true, "o", std::string(31, 'e') + "\xC3\xA9", {}, true, {}, nullptr},  // 32 characters, 33 bytes
        // A confirmation that differs refuses, naming its pair, before any question about length.
        {true, "own1", "", {mrDlgOk}, false, {mtWarning}, frame_.txtOwnerPassConfirm, "own2", nullptr, "owner password"},
        {true, "o", "u1", {mrDlgOk}, false, {mtWarning}, frame_.txtUserPassConfirm, nullptr, "u9", "user password"},
        {true, "o", "", {mrDlgOk}, false, {mtWarning}, frame_.txtUserPassConfirm, nullptr, "u", "user password"},
        {true, p33, "", {mrDlgOk}, false, {mtWarning}, frame_.txtOwnerPassConfirm, "p", nullptr, "owner password"},
    };
    QWidget window;
    auto* elsewhere = new QLineEdit(&window);
    frame_.Widget()->setParent(&window);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    for (const Case& c : cases) {
        frame_.chSecurityEnabled->setChecked(c.enabled);
        frame_.txtOwnerPass->setText(QString::fromStdString(c.owner));
        frame_.txtUserPass->setText(QString::fromStdString(c.user));
        frame_.txtOwnerPassConfirm->setText(QString::fromStdString(c.ownerConfirm ? c.ownerConfirm : c.owner));
        frame_.txtUserPassConfirm->setText(QString::fromStdString(c.userConfirm ? c.userConfirm : c.user));
        elsewhere->setFocus();
        ScriptedDialogs dialogs(c.answers);
        EXPECT_EQ(frame_.ValidatePasswords(), c.result) << c.owner << " / " << c.user;
        EXPECT_EQ(dialogs.Shown(), c.shown) << c.owner << " / " << c.user;
        if (*c.names && !dialogs.Texts().empty()) {
            EXPECT_NE(dialogs.Texts()[0].find(c.names), std::string::npos) << dialogs.Texts()[0];
        }
        const QWidget* focused = c.focus ? c.focus : elsewhere;
        EXPECT_EQ(QApplication::focusWidget(), focused) << c.owner << " / " << c.user;
    }
    frame_.Widget()->setParent(nullptr);
}

TEST_F(SecurityTest, ControlsFollowTheBox)
{
    EXPECT_TRUE(frame_.txtUserPass->isEnabled());
    EXPECT_EQ(frame_.txtUserPass->echoMode(), QLineEdit::Password);
    frame_.chSecurityEnabled->setChecked(false);
    for (QWidget* c : std::initializer_list<QWidget*>{frame_.txtOwnerPass, frame_.txtUserPassConfirm, frame_.chAllowCopy})
        EXPECT_FALSE(c->isEnabled());
}

TEST(JpegOptions, SliderAndEditMirrorEachOther)
{
    TFrameJPEGAdditional frame(nullptr, nullptr);
    EXPECT_EQ(Utf8(frame.BuildJpegOptionsXml()), "<JPGOptions><Quality>100</Quality>" + Blanks(32) + "</JPGOptions>");
    frame.EditJpegQuality->setValue(75);
    EXPECT_EQ(frame.SliderJpegQuality->value(), 75);
    EXPECT_EQ(Utf8(frame.BuildJpegOptionsXml()), "<JPGOptions><Quality>75</Quality>" + Blanks(32) + "</JPGOptions>");
    frame.SliderJpegQuality->setValue(30);
    EXPECT_EQ(frame.EditJpegQuality->value(), 30);
    // A handler called for another kind of sender leaves both alone.
    frame.EditJpegQuality->blockSignals(true);
    frame.EditJpegQuality->setValue(60);
    frame.EditJpegQuality->blockSignals(false);
    frame.EditJpegQuality_Change(frame.SliderJpegQuality);
    EXPECT_EQ(frame.SliderJpegQuality->value(), 30);
}

}  // namespace
