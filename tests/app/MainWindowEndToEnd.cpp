// The whole program under a real X server: start-up with three documents and "-cfmt:513" on
// its command line, Convert pressed in the window, the report answered, and the PDFs in the
// output folder checked with an outside reader. With "broken" one document is damaged: its
// error shows and the two others are still written. Before Convert the preview must show the
// selected document from its first page; the window is shot with it, and so are the main
// menu's File menu and the document menu (no magenta, the colour of a missing skin picture).
//
// usage: main-window-e2e <binary dir> good|broken <screenshot.png>
#include "app/MainForm.h"
#include "app/WinMain.h"
#include "app/data/AppDataModule.h"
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

#include <cstdio>
#include <cstdlib>
#include <filesystem>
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

    std::vector<std::string> arguments = {docx, pdf, odt, "-cfmt:513"};
    e2e::ProgramApplication application(arguments);

    std::vector<std::string> messages;
    bool reported = false;
    dialogstest::ScriptedAnswers answers = dialogstest::ScriptedAnswers::ForMessages([&](TFormMessageDlg& dialog) {
        const std::string text = dialog.MessageText();
        messages.push_back(text);
        std::fprintf(stderr, "main-window-e2e: message: %s\n", text.c_str());
        if (frmMain && frmMain->Counters().inJob > 0 && AppDataModule && !AppDataModule->HasState(asConverting)) {
            // The report: answered, then the program closes as the user would close it.
            reported = true;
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
        if (pressed || !frmMain || !frmMain->Visible()) return;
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
    if (!reported) return Fail("no report after the conversion");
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
    std::printf("main-window-e2e: %zu PDFs written and opened\n", pdfs.size());
    return 0;
}
