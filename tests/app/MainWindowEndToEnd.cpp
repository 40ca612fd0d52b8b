// The whole program under a real X server: start-up with three documents and "-cfmt:513" on
// its command line, Convert pressed in the window, the report answered, and the PDFs in the
// output folder checked with an outside reader. With "broken" one document is damaged: its
// error shows and the two others are still written. Before Convert the preview must show the
// selected document from its first page; the window is shot with it, and so are the main
// menu's File menu and the document menu (no magenta, the colour of a missing skin picture).
// Then, with "good", a Japanese text in Shift_JIS is opened and converted alone to TXT with
// "ANSI" (Windows-1252 in the tests' English): the report says the text cannot be written in that
// encoding and the document stays as it was; with UTF-8 it then converts, its Japanese read right.
//
// usage: main-window-e2e <binary dir> good|broken <screenshot.png>
#include "app/MainForm.h"
#include "app/WinMain.h"
#include "app/data/AppDataModule.h"
#include "app/frames/FrameFormatSettings.h"
#include "app/frames/FramePreview.h"
#include "app/frames/PreviewScreenshot.h"
#include "app/ui/MessageDlg.h"
#include "tests/app/EndToEndSupport.h"
#include "tests/app/ScriptedDialogs.h"
#include "tests/engine/fixtures/DocumentFixtures.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Menus.h"

#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {
std::string MakeOdt(const std::string& name)
{
    const std::string content =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.2\">"
        "<office:body><office:text><text:p>Minutes of the meeting.</text:p></office:text></office:body>"
        "</office:document-content>";
    const std::string manifest =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" manifest:version=\"1.2\">"
        "<manifest:file-entry manifest:full-path=\"/\" manifest:media-type=\"application/vnd.oasis.opendocument.text\"/>"
        "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
        "</manifest:manifest>";
    return fixtures::WriteZip(name, {{"mimetype", "application/vnd.oasis.opendocument.text"},
                                     {"content.xml", content},
                                     {"META-INF/manifest.xml", manifest}});
}

// The preview holds the current tab's document, knows its pages, is on the first one and the
// page viewer has drawn something besides its background.
bool PreviewShowsFirstPage(TfrmMain& window)
{
    TFrameDocumentPreview* preview = window.FramePreview;
    if (!preview || !window.CurrentDocument() || preview->GetCurrentDocument() != window.CurrentDocument()) return false;
    if (preview->PageCount() <= 0 || preview->GetCurrentPage() != 0 || preview->Overlay->isVisible()) return false;
    QWidget* pages = preview->DocumentViewerWidget();
    if (!pages || !pages->isVisible()) return false;
    const QImage shot = pages->grab().toImage();
    const QRgb background = shot.pixel(0, 0);
    for (int y = 0; y < shot.height(); y += 3)
        for (int x = 0; x < shot.width(); x += 3)
            if (shot.pixel(x, y) != background) return true;
    return false;
}

// Opens a menu, saves its picture beside the window's and closes it again; false when it shows
// magenta or nothing.
bool ShootMenu(QMenu* menu, const QString& path)
{
    if (!menu || !menu->isVisible()) return false;
    const QImage shot = menu->grab().toImage();
    menu->hide();
    shot.save(path);
    if (shot.width() < 40 || shot.height() < 20) return false;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (shot.pixelColor(x, y) == QColor(255, 0, 255)) return false;
    return true;
}

int Fail(const std::string& why)
{
    std::fprintf(stderr, "main-window-e2e: %s\n", why.c_str());
    return 1;
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4) return Fail("usage: main-window-e2e <binary dir> good|broken <screenshot.png>");
    const std::string bin = argv[1];
    const bool broken = std::string(argv[2]) == "broken";
    const std::string screenshot = argv[3];
    if (!e2e::RegisterComponents(bin))
        return Fail("the components could not be registered");

    const std::string docx = broken ? fixtures::WriteFile("letter.docx", std::string("PK\3\4 not a document at all"))
                                    : fixtures::WriteDocx("letter.docx", {"Dear reader,", "the letter of the test."});
    const std::string pdf = fixtures::WritePdf("report.pdf", {{300, 400, Qt::white}, {300, 400, Qt::white}});
    const std::string odt = MakeOdt("notes.odt");
    const std::string output = fixtures::ScratchDir() + "converted";
    // "吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。" in Shift_JIS.
    const std::string japanese = fixtures::WriteFile(
        "japanese.txt", "\x8C\xE1\x94\x79\x82\xCD\x94\x4C\x82\xC5\x82\xA0\x82\xE9\x81\x42\x96\xBC\x91\x4F\x82\xCD"
                        "\x82\xDC\x82\xBE\x96\xB3\x82\xA2\x81\x42\x82\xC7\x82\xB1\x82\xC5\x90\xB6\x82\xEA\x82\xBD"
                        "\x82\xA9\x82\xC6\x82\xF1\x82\xC6\x8C\xA9\x93\x96\x82\xAA\x82\xC2\x82\xA9\x82\xCA\x81\x42\r\n");
    const std::string textOutput = fixtures::ScratchDir() + "text";

    std::vector<std::string> arguments = {docx, pdf, odt, "-cfmt:513"};
    e2e::ProgramApplication application(arguments);

    std::vector<std::string> messages;
    std::vector<std::string> reports;  // of the jobs: the PDFs, then with "good" the text in "ANSI" and in UTF-8
    const size_t lastReport = broken ? 1 : 3;
    dialogstest::ScriptedAnswers answers = dialogstest::ScriptedAnswers::ForMessages([&](TFormMessageDlg& dialog) {
        const std::string text = dialog.MessageText();
        messages.push_back(text);
        std::fprintf(stderr, "main-window-e2e: message: %s\n", text.c_str());
        if (frmMain && frmMain->Counters().inJob > 0 && AppDataModule && !AppDataModule->HasState(asConverting)) {
            // A report: answered; after the last one the program closes as the user would close it.
            reports.push_back(text);
            if (reports.size() == lastReport)
                QTimer::singleShot(0, [] {
                    if (frmMain) frmMain->Close();
                });
            return mrDlgCancel;
        }
        return mrDlgOk;
    });

    bool pressed = false;
    bool previewShown = false;
    bool menusShown = false;
    int textStep = 0;  // 1 opens the text, 2 converts it with "ANSI", 3 with UTF-8
    std::string textFailure;
    int ticks = 0;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (++ticks > 2400) {  // four minutes: LibreOffice starting cold on a loaded machine
            std::fprintf(stderr, "main-window-e2e: timed out\n");
            if (frmMain) frmMain->Close();
            return;
        }
        if (ticks % 50 == 0 && frmMain)
            std::fprintf(stderr, "main-window-e2e: %d documents, %d preparing, visible %d\n",
                         frmMain->Documents().Count(), frmMain->PreparingCount(), frmMain->Visible() ? 1 : 0);
        if (!frmMain || !frmMain->Visible()) return;
        if (pressed) {
            const bool idle = !AppDataModule->HasState(asConverting) && frmMain->btnConvert->isEnabled();
            if (broken || !idle || reports.size() < static_cast<size_t>(std::max(textStep, 1))) return;
            switch (textStep) {
            case 0: {
                std::vector<std::string> text = {japanese};
                frmMain->AddFilesToList(text, false);
                textStep = 1;
                return;
            }
            case 1:
                if (frmMain->Documents().Count() < 4 || frmMain->PreparingCount() > 0) return;
                frmMain->SelectOutputFormat(69, 0);
                frmMain->FrameAdditional->cmbTextEncoding->setCurrentIndex(0);  // "ANSI"
                frmMain->SetOutputFolder(textOutput);
                textStep = 2;
                frmMain->ConvertCurrentDocument();
                return;
            case 2: {
                QString shot = QString::fromStdString(screenshot);
                e2e::SaveWindowShot(frmMain->Widget(), shot.replace(".png", "-text-ansi.png"));
                TDocumentInfo* text = frmMain->CurrentDocument();
                if (reports[1].find("japanese.txt: the text cannot be written in the chosen encoding") == std::string::npos)
                    textFailure = "the report does not say the text cannot be written in the encoding: " + reports[1];
                else if (!text || text->FileName.find("japanese.txt") == std::string::npos || text->HasState(dsError) ||
                         text->HasState(dsConvertFailed))
                    textFailure = "the text is marked failed after its options failed";
                frmMain->FrameAdditional->cmbTextEncoding->setCurrentIndex(2);  // "UTF-8"
                textStep = 3;
                frmMain->ConvertCurrentDocument();
                return;
            }
            default: return;
            }
        }
        const int expected = 3;
        if (frmMain->Documents().Count() + (broken ? 0 : 0) < expected - (broken ? 1 : 0)) return;
        if (frmMain->PreparingCount() > 0) return;
        // The preview shows the selected document from its first page before the window is shot.
        if (!PreviewShowsFirstPage(*frmMain)) return;
        std::fprintf(stderr, "main-window-e2e: the preview shows page 1 of %d\n", frmMain->FramePreview->PageCount());
        previewShown = true;
        frmMain->SetOutputFolder(output);
        QDir().mkpath(QString::fromStdString(std::filesystem::path(screenshot).parent_path().string()));
        e2e::SaveWindowShot(frmMain->Widget(), QString::fromStdString(screenshot));
        // And at the window's minimum size.
        const QSize size = frmMain->Widget()->size();
        frmMain->Widget()->resize(950, 720);
        QString minimum = QString::fromStdString(screenshot);
        minimum.replace(".png", "-minimum.png");
        frmMain->Widget()->grab().save(minimum);
        frmMain->Widget()->resize(size);
        // The main menu's File menu and the document menu, opened as the user opens them.
        QString menuShot = QString::fromStdString(screenshot);
        QMenuBar* bar = frmMain->MainMenu->MenuBar();
        QMenu* fileMenu = frmMain->MainMenu->MenuOf(frmMain->MainMenu->Items()->Items(0));
        if (fileMenu) fileMenu->popup(bar->mapToGlobal(bar->actionGeometry(bar->actions()[0]).bottomLeft()));
        menusShown = ShootMenu(fileMenu, menuShot.replace(".png", "-mainmenu.png"));
        frmMain->btnMenuFiles_Click();
        menuShot = QString::fromStdString(screenshot);
        menusShown = ShootMenu(frmMain->PopupMenuFiles->Window(), menuShot.replace(".png", "-documentmenu.png")) &&
                     menusShown;
        pressed = true;
        frmMain->btnConvert->click();
    });
    driver.start(100);

    WinMain();

    if (!pressed) return Fail(previewShown ? "the documents never became ready"
                                           : "the preview never showed the selected document's first page");
    if (reports.size() < lastReport) return Fail("no report after the conversion");
    if (!menusShown) return Fail("the main menu or the document menu did not show cleanly");
    std::vector<std::string> pdfs;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(output, error))
        if (entry.path().extension() == ".pdf") pdfs.push_back(entry.path().string());
    const size_t wanted = broken ? 2 : 3;
    if (pdfs.size() != wanted)
        return Fail("expected " + std::to_string(wanted) + " PDFs, found " + std::to_string(pdfs.size()));
    for (const std::string& path : pdfs)
        if (fixtures::Run({"pdfinfo", path}) != 0) return Fail(path + " does not open");
    if (broken) {
        bool named = false;
        for (const std::string& text : messages) named = named || text.find("letter.docx") != std::string::npos ||
                                                           text.find("with errors") != std::string::npos ||
                                                           text.find("failed") != std::string::npos;
        if (!named) return Fail("the broken document's failure was not reported");
    }
    if (!broken) {
        if (!textFailure.empty()) return Fail(textFailure);
        if (reports[2].find("Convertion complete succesfully!") == std::string::npos)
            return Fail("the text did not convert with UTF-8: " + reports[2]);
        std::ifstream in(textOutput + "/japanese.txt", std::ios::binary);
        const std::string written{std::istreambuf_iterator<char>(in), {}};
        if (written.find("吾輩は猫である。名前はまだ無い。") == std::string::npos)
            return Fail("the text written in UTF-8 is not the Japanese of the source");
    }
    std::printf("main-window-e2e: %zu PDFs written and opened\n", pdfs.size());
    return 0;
}
