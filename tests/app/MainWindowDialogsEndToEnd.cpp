// The whole program under a real X server, as a user goes through its windows with two PDFs
// from the command line: the preview switched to thumbnails keeps its bar readable, the open
// dialog's first filter lists presentations, a file the user may not read chosen in it is named
// in a message, About and the archive window open centred on the main window and close with
// Escape, and Close All leaves the empty preview. Every step is shot into the screenshot folder.
//
// usage: main-window-dialogs-e2e <binary dir> <screenshot folder>
#include "app/MainForm.h"
#include "app/WinMain.h"
#include "app/data/AppDataModule.h"
#include "app/frames/FramePreview.h"
#include "app/frames/PreviewScreenshot.h"
#include "app/ui/MessageDlg.h"
#include "tests/app/DataModuleTestSupport.h"
#include "tests/app/EndToEndSupport.h"
#include "tests/app/ScriptedDialogs.h"
#include "tests/engine/fixtures/DocumentFixtures.h"
#include "platform/vcl/ActionList.h"
#include "platform/vcl/Application.h"
#include "platform/skin/SkinHint.h"
#include "Externals/Subprojects/YOXComponents/YOXTabControl.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include <cstdio>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {
std::vector<std::string> failures;

void Check(bool ok, const std::string& what)
{
    if (ok) return;
    failures.push_back(what);
    std::fprintf(stderr, "main-window-dialogs-e2e: FAILED: %s\n", what.c_str());
}

// Both light text and a dark face: the button can be read.
bool Readable(QWidget* button)
{
    const QImage shot = button->grab().toImage();
    int light = 0, dark = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (c.lightness() > 200) ++light;
            else if (c.lightness() < 110) ++dark;
        }
    return light > 10 && dark > shot.width() * shot.height() / 2;
}

// Runs `check` on the modal window that `open` shows, then presses Escape in it; false when no
// modal window came or Escape did not close it.
bool CheckModal(const std::function<void()>& open, const std::function<void(QWidget*)>& check)
{
    bool seen = false, closed = false;
    QWidget* modal = nullptr;
    QTimer poll;
    int tries = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (++tries > 300) {  // only to end a hang: the window did not go with Escape
            if (modal) modal->close();
            poll.stop();
            return;
        }
        QWidget* now = QApplication::activeModalWidget();
        if (!seen && now && now->isVisible()) {
            seen = true;
            modal = now;
            check(now);
            QWidget* target = QApplication::focusWidget() && now->isAncestorOf(QApplication::focusWidget())
                                  ? QApplication::focusWidget()
                                  : now;
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(target, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(target, &release);
        }
    });
    poll.start(50);
    open();
    closed = seen && tries <= 300;
    poll.stop();
    return closed;
}

bool CentredOn(QWidget* window, QWidget* owner)
{
    const QPoint delta = e2e::FrameOnScreen(window).center() - e2e::FrameOnScreen(owner).center();
    std::fprintf(stderr, "main-window-dialogs-e2e: %s is %d,%d from the main window's centre\n",
                 window->metaObject()->className(), delta.x(), delta.y());
    return delta.manhattanLength() <= 4;
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) return 1;
    const std::string bin = argv[1];
    const QString shots = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(shots);
    if (!e2e::RegisterComponents(bin)) return 1;

    const std::string first = fixtures::WritePdf("first.pdf", {{300, 400, Qt::white}, {300, 400, Qt::white}, {300, 400, Qt::white}});
    const std::string second = fixtures::WritePdf("second.pdf", {{300, 400, Qt::white}});
    // What the open dialog is shown: presentations, a document and a file of no known kind.
    const std::string folder = fixtures::ScratchDir() + "choose/";
    QDir().mkpath(QString::fromStdString(folder));
    for (const char* name : {"slides.pptx", "shapes.odp", "show.pps", "book.azw", "report.pdf", "notes.xyz"})
        std::ofstream(folder + name) << "x";

    std::vector<std::string> arguments = {first, second};
    e2e::ProgramApplication application(arguments);

    bool done = false;
    int ticks = 0;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (++ticks > 1200) {  // two minutes: only to end a hang
            Check(false, "the documents never became ready");
            if (frmMain) frmMain->Close();
            return;
        }
        if (done || !frmMain || !frmMain->IsWindowVisible()) return;
        TFrameDocumentPreview* preview = frmMain->FramePreview;
        if (frmMain->Documents().Count() < 2 || frmMain->PreparingCount() > 0 || !preview ||
            preview->PageCount() <= 0)
            return;
        done = true;
        driver.stop();
        QWidget* main = frmMain->Widget();

        // The preview switched to thumbnails and back: the bar's buttons stay readable.
        preview->sbtnPreviewMode->click();
        QCoreApplication::processEvents();
        preview->sbtnPreviewMode->setFocus();
        e2e::SaveWindowShot(main, shots + "/preview-thumbnails.png");
        Check(Readable(preview->sbtnPreviewMode), "the view-switch button cannot be read in the thumbnails view");
        preview->sbtnPreviewMode->click();
        QCoreApplication::processEvents();
        Check(Readable(preview->sbtnPreviewMode), "the view-switch button cannot be read back in the page view");

        // A tab shows its document's whole name as its hint, however narrow the tab.
        {
            QWidget* strip = frmMain->tabDocuments->Widget();
            const TRect tab = frmMain->tabDocuments->GetTabRect(0);
            const QPointF at((tab.Left + tab.Right) / 2.0, (tab.Top + tab.Bottom) / 2.0);
            QMouseEvent move(QEvent::MouseMove, at, strip->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(strip, &move);
            QCoreApplication::processEvents();
            Check(frmMain->SkinHint->Visible(), "no hint over a tab");
            frmMain->SkinHint->Window()->grab().save(shots + "/tab-hint.png");
            frmMain->SkinHint->HideHint();
        }

        // The open dialog's first filter lists presentations and e-books, not other files.
        std::set<std::string> listed;
        CheckModal([&] { frmMain->OpenFilesDialog(); },
                   [&](QWidget* window) {
                       auto* dialog = qobject_cast<QFileDialog*>(window);
                       if (!dialog) return;
                       dialog->setDirectory(QString::fromStdString(folder));
                       auto* list = dialog->findChild<QListView*>("listView");
                       // The folder is listed on a thread of the dialog's: on a loaded machine
                       // that takes a while.
                       QElapsedTimer waited;
                       waited.start();
                       while (list && waited.elapsed() < 60000) {
                           QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
                           const QModelIndex root = list->rootIndex();
                           if (list->model()->rowCount(root) >= 5) break;
                       }
                       if (list)
                           for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row)
                               listed.insert(list->model()->index(row, 0, list->rootIndex()).data().toString().toStdString());
                       e2e::SaveWindowShot(dialog, shots + "/open-dialog.png");
                   });
        for (const char* name : {"slides.pptx", "shapes.odp", "show.pps", "book.azw", "report.pdf"})
            Check(listed.count(name) == 1, std::string("the default filter does not list ") + name);
        Check(listed.count("notes.xyz") == 0, "the default filter lists a file of no known kind");

        // A file the user may not read, chosen in the open dialog: the message names it, and does
        // not blame its format.
        {
            const datamoduletest::ScratchFolder lockedFolder;
            const datamoduletest::UnreadableFile locked(lockedFolder, "salaries.pdf");
            std::vector<std::string> told;
            auto answers = dialogstest::ScriptedAnswers::ForMessages([&](TFormMessageDlg& message) {
                told.push_back(message.MessageText());
                return mrDlgOk;
            });
            bool chosen = false;
            QTimer choose;
            QObject::connect(&choose, &QTimer::timeout, [&] {
                auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                if (chosen || !dialog || !dialog->isVisible()) return;
                // The whole path typed into the name box, as a user may: the dialog lists the folder
                // in the background, and a listing that arrives after a choice in the list clears it.
                auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
                const QString path = QString::fromStdString(locked.Path());
                if (!name) return;
                name->setText(path);
                QCoreApplication::processEvents();
                if (!dialog->selectedFiles().contains(path)) return;
                chosen = true;
                e2e::SaveWindowShot(dialog, shots + "/open-unreadable.png");
                QMetaObject::invokeMethod(dialog, "accept");  // as the Open button does
            });
            choose.start(50);
            frmMain->OpenFilesDialog();
            choose.stop();
            Check(chosen, "the open dialog did not show");
            Check(told.size() == 1 && told[0].find(locked.Path()) != std::string::npos &&
                      told[0].find("not supported") == std::string::npos,
                  "the unreadable file is not named as such: " + (told.empty() ? std::string("no message") : told[0]));
            Check(frmMain->Documents().Count() == 2, "the unreadable file was added");
        }

        // About and the archive window: centred on the main window, gone with Escape.
        Check(CheckModal([] { AppDataModule->ShowAbout(); },
                         [&](QWidget* window) {
                             e2e::SaveWindowShot(window, shots + "/about.png");
                             Check(CentredOn(window, main), "About is not centred on the main window");
                         }),
              "Escape does not close About");
        Check(CheckModal([] { frmMain->btnCreateArchive_OnClick(); },
                         [&](QWidget* window) {
                             e2e::SaveWindowShot(window, shots + "/archive.png");
                             Check(CentredOn(window, main), "the archive window is not centred on the main window");
                         }),
              "Escape does not close the archive window");

        // Every Tab stop of the window shows that it has the focus.
        main->activateWindow();
        for (int i = 0; i < 100 && !main->isActiveWindow(); ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QWidget* start = QApplication::focusWidget();
        std::vector<std::string> unseen;
        for (int stop = 0; stop < 60 && start; ++stop) {
            QWidget* current = QApplication::focusWidget();
            if (!current) break;
            QCoreApplication::processEvents();
            // The stop as the window shows it, whatever draws its focus (the widget or one over it).
            const QRect area(current->mapTo(main, QPoint(0, 0)), current->size());
            const QImage focused = main->grab(area).toImage();
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            QCoreApplication::sendEvent(current, &tab);
            QCoreApplication::processEvents();
            QString name = QString("%1 %2").arg(current->metaObject()->className(), current->objectName());
            for (QWidget* up = current->parentWidget(); up && up != main; up = up->parentWidget())
                if (!up->objectName().isEmpty()) {
                    name += " in " + up->objectName();
                    break;
                }
            std::fprintf(stderr, "main-window-dialogs-e2e: Tab stop %s\n", name.toUtf8().constData());
            if (main->grab(area).toImage() == focused) unseen.push_back(name.toStdString());
            if (QApplication::focusWidget() == start) break;
        }
        for (const std::string& name : unseen) Check(false, "the Tab stop " + name + " shows no focus");

        // Close All: the preview goes back to its empty state.
        if (TAction* closeAll = AppDataModule->Action("actDeleteAll")) closeAll->Execute();
        QCoreApplication::processEvents();
        e2e::SaveWindowShot(main, shots + "/closed-all.png");
        Check(frmMain->Documents().Count() == 0, "Close All left documents");
        Check(!preview->GetCurrentDocument(), "the preview still holds a document");
        Check(preview->cmbZoomPreset->currentIndex() == -1, "the zoom still shows a value");
        Check(!preview->sbarPreviewH->isVisible(), "the horizontal scroll bar still shows");
        Check(!preview->sbarPreviewV->isVisible(), "the vertical scroll bar still shows");
        Check(preview->LabelPageNum->text() == "/ 1", "the page count of the closed document still shows");
        frmMain->Close();
    });
    driver.start(100);

    WinMain();
    if (!done) return 1;
    std::printf("main-window-dialogs-e2e: %s\n", failures.empty() ? "all steps passed" : "some steps failed");
    return failures.empty() ? 0 : 1;
}
