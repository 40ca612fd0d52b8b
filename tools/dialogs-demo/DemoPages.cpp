/*
 * Holds the catalogue of the dialogs demo: a table that pairs a page name with a function that
 * makes the page's form. The helpers before it fill real dialogs with sample data, or put a frame
 * on a plain host form that owns it. No form is built until its function is called, and each call
 * hands a new one to the caller through a unique_ptr. The table is made once and shared, as are
 * the sample files of the archive pages.
 */
#include "tools/dialogs-demo/DemoPages.h"
#include "tools/dialogs-demo/PreviewDemo.h"

#include "app/dialogs/AboutForm.h"
#include "app/dialogs/ArchiveCreateForm.h"
#include "app/model/AppMessages.h"
#include "app/model/DocumentList.h"
#include "app/ui/MessageDlg.h"
#include "Externals/Subprojects/YOXComponents/YOXDocumentView.h"
#include "platform/win/VersionInfo.h"
#include "platform/vcl/SysUtils.h"
#include "app/dialogs/SecurityForm.h"
#include "app/dialogs/SplashForm.h"
#include "app/frames/FrameExtractImages.h"
#include "app/frames/FrameFormatSettings.h"
#include "app/frames/FrameRename.h"
#include "app/frames/FrameSecurity.h"
#include "app/frames/FrameWatermark.h"
#include "app/ui/DialogLook.h"
#include "app/ui/FrameLook.h"
#include "Externals/Subprojects/YOXComponents/YOXFileNameEdit.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QVBoxLayout>
#include <QWidget>

namespace {
// Carries the parameters over to the dialog one by one and returns it without running it. With the
// default `params` the check box and the count-down are left alone.
std::unique_ptr<TForm> Message(const std::string& text, uint8_t kind, uint32_t buttons, bool extended,
                               const tagTQELMsgDlgParams& params = {})
{
    auto dialog = std::make_unique<TFormMessageDlg>(nullptr);
    if (params.ShowCheckBox) dialog->SetCheckBox(params.CheckBoxText, params.CheckBoxChecked);
    if (params.CountDown) dialog->SetCountDown(params.CountDownSeconds);
    dialog->SetMessage(text);
    dialog->SetKind(kind);
    dialog->SetButtons(buttons, extended, params.ExtraButtons);
    // Comes after SetButtons, since the choice of a default refers to the buttons set there.
    dialog->SetDefaultButton(params.DefaultButton);
    return dialog;
}

// Just switches the check box on; its text and state stay at the defaults of the struct. The
// report page fills in all three itself.
tagTQELMsgDlgParams CheckBoxParams()
{
    tagTQELMsgDlgParams params;
    params.ShowCheckBox = true;
    return params;
}

tagTQELMsgDlgParams CountDownParams()
{
    tagTQELMsgDlgParams params;
    // Both fields are needed: Message passes the seconds on only when CountDown is set.
    params.CountDown = true;
    params.CountDownSeconds = 10;
    params.ExtraButtons = {"Help"};
    return params;
}

// A host form that owns the frame put on it.
template <typename Frame>
std::unique_ptr<TForm> FramePage(const std::string& caption, int width, int height)
{
    std::unique_ptr<TForm> form = DemoHostForm(caption, width, height);
    auto* frame = new Frame(form.get(), form->Widget());
    frame->Widget()->setGeometry(0, 0, width, height);
    // The palette is applied to the host once the frame is in place on it.
    FrameLook::ApplySkinPalette(form->Widget());
    return form;
}

// The mode alone tells the three password pages apart: the table passes smRequest, smWrongPassword
// and smRestricted, with the same document path each time.
std::unique_ptr<TForm> Password(int mode)
{
    auto dialog = std::make_unique<TfrmCheckSecurity>(nullptr);
    dialog->SetDocumentPath("/home/user/Documents/Annual report 2026.pdf");
    dialog->SetMode(mode);
    return dialog;
}

// One text with a paragraph break, a paragraph of several lines and a web address, so a single
// page shows how the dialog lays out each of them.
std::string LongText()
{
    return "The conversion finished with errors.\n\n"
           "3 of 12 documents could not be converted: the files are damaged or protected by a password "
           "that was not given. The other documents were saved in the output folder. Open the conversion "
           "report for the details of each document, or read about damaged documents at "
           "https://www.qelhome.example/help/damaged.";
}
// The format settings frame of the main window's right-hand column, showing a target's options.
std::unique_ptr<TForm> FormatSettings(int16_t target, const std::function<void(TFrameAdditional&)>& set = {})
{
    // The height of 10 is provisional; the real one is fixed below, when the frame knows which
    // panels it shows.
    auto form = DemoHostForm("Additional", 320, 10);
    auto* frame = new TFrameAdditional(form.get(), form->Widget());
    frame->Init();
    // Runs between Init and ShowPanelsForFormat, so whatever it switches on is already set when
    // the panels are chosen and measured. An empty function is skipped.
    if (set) set(*frame);
    frame->ShowPanelsForFormat(target);
    auto* layout = new QVBoxLayout(form->Widget());
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(frame->Widget());
    // Has to follow ShowPanelsForFormat, as the height depends on the target. The extra 20 cover
    // the layout's margins, 8 above and 8 below, with 4 to spare: settings 300 high give a form of
    // 320.
    form->Widget()->setFixedHeight(frame->SettingsHeight() + 20);
    return form;
}

// The About window with the credits beside the program, rolled some way in.
std::unique_ptr<TForm> About()
{
    auto about = std::make_unique<TFormAbout>(nullptr);
    about->SetDocuments(ExtractFilePath(win::ProgramPath()) + "About.rtf", "");
    // The show handler is called by hand, as the window is not shown here, and it comes before the
    // timer steps.
    about->FormShow(about.get());
    // Fires the timer handler 400 times in a row, so the credits have moved on when the window
    // first appears, without the wait.
    for (int tick = 0; tick < 400; ++tick) about->YOXDocumentView->TimerEvent();
    return about;
}

// The archive dialog over three documents in a folder of the demo's own (removed at its end).
std::unique_ptr<TForm> Archive(int mode)
{
    // Both are static because the dialog receives a pointer to the list and the files have to stay
    // on disk after this function returns. The folder is declared first, so it is removed after
    // the list is gone.
    static QTemporaryDir folder;
    static CDocumentList documents;
    // The files are made on the first call only. Opening archive-create and then archive-email
    // uses the same three entries and does not add them twice.
    if (documents.Count() == 0) {
        // The second value is the size in bytes: about 47 KB, 1.5 MB and under 1 KB, so the dialog
        // has sizes of different magnitude to show.
        const std::pair<const char*, int> files[] = {
            {"Annual report 2026.docx", 48213}, {"Price list.pdf", 1532877}, {"Meeting notes.odt", 912}};
        for (const auto& [name, size] : files) {
            QFile file(folder.filePath(QString::fromUtf8(name)));
            // The files are filled with the letter x up to their size. They are not real
            // documents; the demo needs just their names and sizes.
            if (file.open(QIODevice::WriteOnly)) file.write(QByteArray(size, 'x'));
            // Closing writes out what is still buffered, so the file has its full size on disk
            // before the list is given its name.
            file.close();
            documents.AddFile(file.fileName().toStdString());
        }
    }
    auto dialog = std::make_unique<TfrmCreateArchive>(nullptr);
    dialog->Setup(mode, &documents, QDir::homePath().toStdString() + "/Documents/Converted files");
    return dialog;
}

std::unique_ptr<TForm> ExtractImages()
{
    // Does not go through FramePage: here a layout with margins of 8 sizes the frame and leaves it
    // 304 by 154 inside the 320 by 170 host.
    auto form = DemoHostForm("Extract Images", 320, 170);
    auto* frame = new TFrameExtract(form.get(), form->Widget());
    auto* layout = new QVBoxLayout(form->Widget());
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(frame->Widget());
    return form;
}
}  // namespace

std::unique_ptr<TForm> DemoHostForm(const std::string& caption, int width, int height)
{
    // The form is made without an owner, so the unique_ptr alone decides when it is destroyed.
    auto form = std::make_unique<TForm>(nullptr);
    form->SetCaption(caption);
    DialogLook::PaintFace(form->Widget());
    // Both sides are pinned, so the host cannot be resized by hand. FormatSettings later replaces
    // the height with its own.
    form->Widget()->setFixedSize(width, height);
    return form;
}

const std::vector<DemoPage>& DemoPages()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The functions in it capture nothing and can be called again for a fresh form.
    static const std::vector<DemoPage> pages = {
        {"message-information", [] { return Message("The documents were converted.", mtInformation, mbOK, false); }},
        {"message-confirmation",
         [] {
             return Message("Some documents are still being converted. Stop the conversion and close the program?",
                            mtConfirmation, mbYes | mbNo, true, CheckBoxParams());
         }},
        {"message-warning-buttons",
         [] { return Message("Replace the existing file \"report.pdf\"?", mtWarning, 0x203 | mbCancel, false); }},
        {"message-error-long", [] { return Message(LongText(), mtError, mbOK | mbCancel, true, CountDownParams()); }},
        {"message-long-path",
         [] {
             // The path has no space in it, so the dialog gets a long line that cannot be wrapped
             // between words.
             return Message("/home/user/Documents/Projects/2026/Quarterly_report_of_the_northern_sales_region_final_"
                            "version_with_all_appendices.docx\n\nFile format not supported",
                            mtError, mbOK, false);
         }},
        {"message-none", [] { return Message("A message without a kind.", mtNone, mbOK, false); }},
        {"password-request", [] { return Password(smRequest); }},
        {"password-wrong", [] { return Password(smWrongPassword); }},
        {"password-restricted", [] { return Password(smRestricted); }},
        {"splash",
         [] {
             // The picture of the splash window is put on an ordinary host form; the label covers
             // all of its 500 by 250.
             std::unique_ptr<TForm> form = DemoHostForm("Splash", 500, 250);
             auto* picture = new QLabel(form->Widget());
             picture->setPixmap(TfrmSplash::Picture());
             picture->setGeometry(0, 0, 500, 250);
             return form;
         }},
        {"frame-rename", [] { return FramePage<TFrameRename>("Output names", 411, 120); }},
        {"frame-rename-long-text",
         [] {
             std::unique_ptr<TForm> form = FramePage<TFrameRename>("Output names", 411, 120);
             // Relies on the frame being the first component the form owns, as FramePage creates
             // it with the form as owner. A component created before it would move it from index
             // 0, and the cast would then give null.
             auto* frame = dynamic_cast<TFrameRename*>(form->Components(0));
             frame->cmbPresetName->setCurrentIndex(2);
             frame->txtRenameCaption->SetText("Quarterly_report_of_the_northern_sales_region_with_all_appendices");
             return form;
         }},
        {"frame-format-pdf",
         [] {
             // Switches on the watermark and the security options so that the page shows them in
             // use. The page after it shows the same target, 513, with nothing set.
             return FormatSettings(513, [](TFrameAdditional& f) {
                 f.FrameWatermark->chWatemarkEnabled->setChecked(true);
                 f.FrameSecurity->chSecurityEnabled->setChecked(true);
                 f.FrameSecurity->txtOwnerPass->setText("owner");
                 f.FrameSecurity->chAllowPrint->setChecked(true);
             });
         }},
        {"frame-format-pdf-off", [] { return FormatSettings(513); }},
        {"frame-format-rolled-up",
         [] { return FormatSettings(513, [](TFrameAdditional& f) { f.PanelSettings_ClickRollButton(); }); }},
        {"frame-format-jpeg", [] { return FormatSettings(1025); }},
        {"frame-format-tiff", [] { return FormatSettings(1026); }},
        {"frame-format-txt", [] { return FormatSettings(69); }},
        {"frame-format-docx", [] { return FormatSettings(65); }},
        {"frame-format-epub", [] { return FormatSettings(72); }},
        {"frame-format-mobi", [] { return FormatSettings(74); }},
        {"frame-format-rich-html", [] { return FormatSettings(518); }},
        {"frame-extract-images", [] { return ExtractImages(); }},
        {"about", [] { return About(); }},
        {"preview-document", [] { return PreviewDemoPage(PreviewDemoKind::Document); }},
        {"preview-overlay", [] { return PreviewDemoPage(PreviewDemoKind::Overlay); }},
        {"preview-start-page", [] { return PreviewDemoPage(PreviewDemoKind::StartPage); }},
        {"archive-create", [] { return Archive(pcArchive); }},
        {"archive-email", [] { return Archive(pcArchiveEmail); }},
        {"report-dialog",
         [] {
             // The standard button mask passed below is 0, so the two ExtraButtons are the ones
             // asked for.
             tagTQELMsgDlgParams params;
             params.ShowCheckBox = true;
             params.CheckBoxText = "Attach screenshot to bug report";
             params.CheckBoxChecked = true;
             params.ExtraButtons = {"Send Report", "Close"};
             return Message("The application has encountered a problem. We are sorry for the inconvenience.\n\n"
                            "Please tell us about this problem.\n\nWe have created an error report that you can "
                            "send to us. We will treat this report as confidential and anonymous.",
                            mtError, 0, true, params);
         }},
    };
    return pages;
}
