// The program's language file on the screens: the main window and every dialog and frame of the
// dialogs demo are switched through all languages of the file under a real X server. In every
// language each text the screens ask for exists, no visible text stays English unless the
// language's table says so, and no caption is wider than its control. The main window and the
// archive dialog are saved per language in screenshots/languages of the build folder.
#include "app/MainForm.h"
#include "app/data/AppDataModule.h"
#include "app/frames/FramePreview.h"
#include "app/frames/FrameStartPage.h"
#include "Externals/Subprojects/YOXComponents/YOXRichEdit.h"
#include "app/ui/LanguageDataModule.h"
#include "app/ui/SkinDataModule.h"
#include "tools/dialogs-demo/DemoPages.h"
#include "platform/lang/LanguageDispatcher.h"
#include "platform/skin/SkinButton.h"
#include "platform/skin/SkinCheckBox.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Timer.h"
#include "tests/app/DataModuleTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QRegularExpression>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {
std::string BinaryDir()
{
    const char* dir = std::getenv("VP_BINARY_DIR");
    return dir ? dir : ".";
}

// One text a screen shows: where, what, and whether it fits its control.
struct ShownText {
    std::string where;
    QString text;
    int needed = 0;  // pixels the text needs; 0: not measured
    int room = 0;    // pixels the control gives it
};

QString WithoutAccelerator(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

std::string PathOf(const QObject* object)
{
    std::string path;
    // A control without a name is known by its class and place among its siblings.
    for (; object; object = object->parent()) {
        std::string name = object->objectName().toStdString();
        if (name.empty()) {
            name = object->metaObject()->className();
            if (object->parent()) name += "#" + std::to_string(object->parent()->children().indexOf(object));
        }
        path = name + "/" + path;
    }
    return path;
}

void CollectWidgets(QWidget* root, std::vector<ShownText>& texts)
{
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* w : widgets) {
        if (!w->isVisible()) continue;
        const std::string where = PathOf(w);
        if (auto* label = qobject_cast<QLabel*>(w)) {
            if (label->text().isEmpty() || label->textFormat() == Qt::RichText) continue;
            // A label that shortens its text to its width on purpose shows data, not a caption.
            if (label->sizePolicy().horizontalPolicy() == QSizePolicy::Ignored) continue;
            const QString text = WithoutAccelerator(label->text());
            const int needed = label->wordWrap() || text.contains(QLatin1Char('\n'))
                                   ? 0
                                   : label->fontMetrics().horizontalAdvance(text) + 2 * label->margin();
            texts.push_back({where, text, needed, label->contentsRect().width()});
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            if (button->text().isEmpty()) continue;
            // A tool button of a fixed size shows a letter or a word on its face, without a frame.
            const QString text = WithoutAccelerator(button->text());
            const int needed = qobject_cast<QToolButton*>(button) ? button->fontMetrics().horizontalAdvance(text) + 4
                                                                 : button->sizeHint().width();
            texts.push_back({where, text, needed, button->width()});
        } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
            if (!group->title().isEmpty()) texts.push_back({where, WithoutAccelerator(group->title())});
        }
        if (auto* edit = qobject_cast<QLineEdit*>(w); edit && !edit->placeholderText().isEmpty() && edit->text().isEmpty())
            texts.push_back({where + "placeholder", edit->placeholderText(),
                             edit->fontMetrics().horizontalAdvance(edit->placeholderText()) + 8, edit->width()});
        if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
            for (int column = 0; column < tree->columnCount(); ++column) {
                const QString text = tree->headerItem()->text(column);
                const int needed = tree->header()->fontMetrics().horizontalAdvance(text) + 8;
                texts.push_back({where + "header" + std::to_string(column), text, needed,
                                 tree->header()->sectionSize(column)});
            }
        }
        if (auto* bar = qobject_cast<QMenuBar*>(w)) {
            for (QAction* action : bar->actions()) {
                texts.push_back({where + action->text().toStdString(), WithoutAccelerator(action->text())});
                if (QMenu* menu = action->menu())
                    for (QAction* item : menu->actions())
                        if (!item->isSeparator() && item->isVisible())
                            texts.push_back({where + "item", WithoutAccelerator(item->text().section(QLatin1Char('\t'), 0, 0))});
            }
        }
    }
}

void CollectComponents(TComponent* owner, std::vector<ShownText>& texts)
{
    for (int i = 0; i < owner->ComponentCount(); ++i) {
        TComponent* component = owner->Components(i);
        if (auto* button = dynamic_cast<TspSkinButton*>(component)) {
            QWidget* w = button->Widget();
            if (w && w->isVisible() && !button->Caption().empty()) {
                const QString text = WithoutAccelerator(QString::fromStdString(button->Caption()));
                const int needed = button->FaceContentWidth() + 4;
                texts.push_back({PathOf(w) + button->Name(), text, needed, w->width()});
            }
        } else if (auto* box = dynamic_cast<TspSkinCheckBox*>(component)) {
            QWidget* w = box->Widget();
            if (w && w->isVisible() && !box->Caption().empty()) {
                const QString text = QString::fromStdString(box->Caption());
                const int needed = QFontMetrics(box->DefaultFont()->ToQFont()).horizontalAdvance(text);
                texts.push_back({PathOf(w) + box->Name(), text, needed,
                                 w->width() - TspSkinCheckBox::BoxSize - TspSkinCheckBox::CaptionGap});
            }
        }
        CollectComponents(component, texts);
    }
}

std::vector<ShownText> TextsOf(TForm& form)
{
    std::vector<ShownText> texts;
    CollectWidgets(form.Widget(), texts);
    CollectComponents(&form, texts);
    return texts;
}

// Texts with nothing to translate: numbers, signs, file-format and product names.
bool Neutral(const QString& text)
{
    static const QRegularExpression names(QStringLiteral(
        "\\b(QEL|Vellumport|Faultcourier|PDF|PDF/A|DOC|DOCX|RTF|ODT|HTML|TXT|JPEG|JPG|PNG|TIFF|BMP|GIF|ePub|EPUB|MOBI|FB2|"
        "XPS|DjVu|ZIP|OK|[A-Z]:)\\b"));
    QString rest = text;
    rest.remove(names);
    return !rest.contains(QRegularExpression(QStringLiteral("[A-Za-z]{2,}")));
}

// The texts the demo itself gives its message pages, in English in every language.
bool DemoText(const QString& text)
{
    static const std::set<QString> texts = {QStringLiteral("Help"), QStringLiteral("Send Report"),
                                            QStringLiteral("Close"), QStringLiteral("Attach screenshot to bug report")};
    return texts.count(text) > 0;
}

// The texts of each language's column in the language file (a text may rightly stay as in
// English, "Name" in German; the table says so by giving it).
std::vector<std::set<QString>> LanguageColumns(const std::string& file)
{
    std::vector<std::set<QString>> columns;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#' || line[0] == '[') continue;
        std::vector<std::string> fields;
        std::stringstream row(line);
        for (std::string field; std::getline(row, field, '\t');) fields.push_back(field);
        if (fields.empty() || fields[0] == "languages") continue;
        if (columns.size() < fields.size()) columns.resize(fields.size());
        for (size_t i = 1; i < fields.size(); ++i) {
            QString text = QString::fromStdString(fields[i]).replace(QStringLiteral("\\n"), QStringLiteral("\n"));
            columns[i - 1].insert(WithoutAccelerator(text).trimmed());
        }
    }
    return columns;
}

// The text is made of this language's texts (and things without words): a caption may join
// two texts, "Version" and a number.
bool TranslatedAll(const QString& shown, const std::set<QString>& texts)
{
    if (texts.count(shown.trimmed())) return true;
    QString rest = shown;
    for (const QString& text : texts)
        if (text.size() > 1 && rest.contains(text)) rest.replace(text, QStringLiteral(" "));
    return Neutral(rest);
}

void Settle()
{
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

bool Save(QWidget* widget, const fs::path& file)
{
    fs::create_directories(file.parent_path());
    return widget->grab().toImage().save(QString::fromStdString(file.string()));
}

class LanguageScreens : public ::testing::Test {
protected:
    void SetUp() override
    {
        skin = new TSkinData(Application);
        language = new TLanguageData(Application);
        dispatcher = language->LangDispatcher;
        dispatcher->SetFileName(BinaryDir() + "/bin/Vellumport.sib");
        ASSERT_TRUE(dispatcher->LoadAllFromFile()) << dispatcher->LastError();
        module = std::make_unique<TAppDataModule>(nullptr, std::vector<std::string>{});
        module->EventTimer()->SetEnabled(false);
    }
    void TearDown() override
    {
        module.reset();
        delete language;
        delete skin;
    }

    TSkinData* skin = nullptr;
    TLanguageData* language = nullptr;
    TLanguageDispatcher* dispatcher = nullptr;
    std::unique_ptr<TAppDataModule> module;
};
}  // namespace

TEST_F(LanguageScreens, EveryLanguageTranslatesEveryScreenAndEveryCaptionFits)
{
    ASSERT_EQ(dispatcher->Languages(), TLanguageDispatcher::DesignedLanguages());
    // Japanese and Korean texts need fonts with their glyphs, or they show as boxes.
    EXPECT_FALSE(QFontDatabase::families(QFontDatabase::Japanese).isEmpty());
    EXPECT_FALSE(QFontDatabase::families(QFontDatabase::Korean).isEmpty());
    const std::vector<std::set<QString>> columns = LanguageColumns(dispatcher->FileName());
    const fs::path shots = fs::path(BinaryDir()) / "screenshots" / "languages";

    datamoduletest::ScratchFolder scratch;
    auto window = std::make_unique<TfrmMain>(nullptr);
    for (const char* name : {"Annual report.txt", "Price list.txt"}) {
        const fs::path file = fs::path(scratch.Path()) / name;
        std::ofstream(file) << "text";
        window->AddDocument(file.string(), 69);
    }
    window->Widget()->resize(1100, 760);
    window->Show();

    // The English texts of every place, to find those that stay English in another language.
    std::map<std::string, QString> english;
    std::vector<std::string> leftEnglish, cutOff;
    // The longest languages first: a caption that fits in those fits in the others.
    const std::vector<int> order = {3, 2, 11, 10, 1, 4, 5, 6, 7, 8, 9};
    std::vector<int> languages = {1};
    for (int number : order)
        if (number != 1) languages.push_back(number);

    for (int number : languages) {
        ASSERT_TRUE(dispatcher->SetActiveLanguage(number));
        Settle();
        const std::string name = dispatcher->Languages()[number - 1];
        const std::string prefix = (number < 10 ? "0" : "") + std::to_string(number) + "-" + name;
        EXPECT_TRUE(Save(window->Widget(), shots / (prefix + "-main.png"))) << name;

        // The welcome page's description shows every one of its lines (the page is saved to look at).
        TFrameStartPage2* welcome = window->FramePreview->FrameStartPage;
        EXPECT_TRUE(Save(welcome->Widget(), shots / (prefix + "-welcome.png"))) << name;
        if (TYOXRichEdit* description = welcome->RichEdit;
            !welcome->PanelRichEdit->isHidden() && description->TextHeight() > description->Widget()->height())
            cutOff.push_back(name + " the welcome page's description needs " + std::to_string(description->TextHeight()) +
                             " px, has " + std::to_string(description->Widget()->height()));

        std::vector<std::pair<std::string, std::vector<ShownText>>> screens = {{"main", TextsOf(*window)}};
        for (const DemoPage& page : DemoPages()) {
            std::unique_ptr<TForm> form = page.make();
            form->Show();
            Settle();
            screens.emplace_back(page.name, TextsOf(*form));
            if (page.name == "archive-create") {
                EXPECT_TRUE(Save(form->Widget(), shots / (prefix + "-archive.png")));
            }
            form->Hide();
        }

        for (const auto& [screen, texts] : screens) {
            for (const ShownText& shown : texts) {
                const std::string place = screen + ":" + shown.where;
                if (shown.needed > 0 && shown.needed > shown.room)
                    cutOff.push_back(name + " " + place + " \"" + shown.text.toStdString() + "\" needs " +
                                     std::to_string(shown.needed) + " px, has " + std::to_string(shown.room));
                if (number == 1) {
                    english[place] = shown.text;
                    continue;
                }
                const auto it = english.find(place);
                if (it == english.end() || it->second != shown.text || Neutral(shown.text)) continue;
                if (DemoText(shown.text)) continue;
                if (columns.size() >= static_cast<size_t>(number) && TranslatedAll(shown.text, columns[number - 1]))
                    continue;
                leftEnglish.push_back(name + " " + place + " \"" + shown.text.toStdString() + "\"");
            }
        }
    }
    window.reset();

    std::string missing;
    for (const auto& text : dispatcher->MissingTexts())
        missing += text.language + "\t[" + text.scope + "]\t" + text.key + "\t" + text.english + "\n";
    EXPECT_TRUE(missing.empty()) << "texts the language file lacks:\n" << missing;
    std::string left;
    for (const std::string& text : leftEnglish) left += text + "\n";
    EXPECT_TRUE(leftEnglish.empty()) << leftEnglish.size() << " texts stayed English:\n" << left;
    std::string cut;
    for (const std::string& text : cutOff) cut += text + "\n";
    EXPECT_TRUE(cutOff.empty()) << cutOff.size() << " texts are cut off:\n" << cut;
}
