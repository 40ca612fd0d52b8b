#include "app/dialogs/SecurityForm.h"

#include "app/data/AppLog.h"
#include "app/ui/DialogLook.h"
#include "Externals/ActiveXCtrls/IQELOfficeFile.h"
#include "platform/com/BString.h"
#include "platform/com/ComPtr.h"
#include "platform/lang/TranslationComponent.h"
#include "platform/skin/SkinButton.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Control.h"
#include "platform/vcl/SysUtils.h"
#include "platform/win/ThreadHandoff.h"
#include "utils/QELUtilsStrings.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <thread>

namespace {

// A padlock: the picture of the dialog.
QPixmap LockPicture(const QColor& body, const QColor& line)
{
    QPixmap picture(48, 48);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(line, 5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(13, 4, 22, 26), 0, 180 * 16);
    p.drawLine(QPointF(13, 17), QPointF(13, 22));
    p.drawLine(QPointF(35, 17), QPointF(35, 22));
    p.setPen(Qt::NoPen);
    p.setBrush(body);
    p.drawRoundedRect(QRectF(7, 21, 34, 24), 4, 4);
    p.setBrush(line);
    p.drawEllipse(QPointF(24, 31), 3.5, 3.5);
    p.drawRect(QRectF(22.5, 32, 3, 7));
    return picture;
}

// Overwrites a secret's characters before its memory is given back.
void Wipe(std::u16string& text)
{
    std::fill(text.begin(), text.end(), u'\0');
    text.clear();
}
}  // namespace

TfrmCheckSecurity::TfrmCheckSecurity(TComponent* owner) : TForm(owner)
{
    SetName("frmCheckSecurity");
    siLang = DialogLook::MakeLanguage(this, "siLang");

    QWidget* w = Widget();
    DialogLook::PrepareDialogWindow(w);
    w->setFixedSize(356, 180);

    Image1 = new QLabel(w);
    Image1->setGeometry(24, 19, 48, 48);
    Image1->setPixmap(LockPicture(DialogLook::SkinQColor("cHighLight", clHighlight),
                                  DialogLook::SkinQColor("cBtnText", clBtnText)));

    LabelDescription = new QLabel(w);
    LabelDescription->setGeometry(109, 19, 232, 54);
    LabelDescription->setWordWrap(true);
    LabelDescription->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    LabelDescription->setTextFormat(Qt::PlainText);

    LabelPassword = new QLabel(QStringLiteral("Password:"), w);
    LabelPassword->setGeometry(20, 92, 83, 20);
    LabelPassword->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    EditPassword = new QLineEdit(w);
    EditPassword->setGeometry(109, 92, 218, 22);
    EditPassword->setEchoMode(QLineEdit::Password);
    EditPassword->setPlaceholderText(QStringLiteral("Enter Password Here"));

    auto* divider = new TControl(this, w);
    divider->SetColor(DialogLook::SkinColor("cBtnShadow", clBtnShadow));
    divider->SetBounds(8, 128, 340, 1);

    btnOK = new TspSkinButton(this, w);
    btnCancel = new TspSkinButton(this, w);
    const std::pair<TspSkinButton*, int> buttons[] = {{btnOK, mrOk}, {btnCancel, mrCancel}};
    for (const auto& [button, result] : buttons) {
        button->SetSkinData(DialogLook::Skin());
        button->SetModalResult(result);
    }
    btnOK->SetName("btnOK");
    btnCancel->SetName("btnCancel");
    btnOK->SetBounds(176, 140, 80, 30);
    btnCancel->SetBounds(262, 140, 80, 30);

    // Enter in the password field confirms, Escape anywhere cancels.
    QObject::connect(EditPassword, &QLineEdit::returnPressed, w, [this] { btnOK->Click(); });
    OnShortCut = [this](TComponent*, WORD key, TShiftState, bool& handled) {
        if (key != VK_ESCAPE) return;
        handled = true;
        SetModalResult(mrCancel);
    };
    OnShow = [this](TComponent*) {
        DialogLook::CentreOverActiveWindow(Widget());
        if (EditPassword->isVisible()) {
            EditPassword->setFocus();
            EditPassword->selectAll();
        } else {
            btnOK->SetFocus();
        }
    };
    siLang->OnChangeLanguage = [this](TComponent*) { siLang_ChangeLanguage(); };
    siLang_ChangeLanguage();
}

TfrmCheckSecurity::~TfrmCheckSecurity()
{
    // The typed password goes with the dialog.
    EditPassword->clear();
}

void TfrmCheckSecurity::siLang_ChangeLanguage()
{
    SetCaption(siLang->GetTextOrDefault("frmCheckSecurity.Caption", "Security"));
    LabelPassword->setText(QString::fromStdString(siLang->GetTextOrDefault("LabelPassword.Caption", "Password:")));
    // The label grows to the left for a longer caption; the box keeps its right edge.
    const int labelWidth = std::max(83, LabelPassword->sizeHint().width());
    const int labelLeft = std::max(8, 103 - labelWidth);
    LabelPassword->setGeometry(labelLeft, 92, labelWidth, 20);
    EditPassword->setGeometry(labelLeft + labelWidth + 6, 92, 327 - (labelLeft + labelWidth + 6), 22);
    EditPassword->setPlaceholderText(
        QString::fromStdString(siLang->GetTextOrDefault("EditPassword.TextHint", "Enter Password Here")));
    btnOK->SetCaption(siLang->GetTextOrDefault("btnOK.Caption", "OK"));
    btnCancel->SetCaption(siLang->GetTextOrDefault("btnCancel.Caption", "Cancel"));
    startPassword_ = siLang->GetTextOrDefault(
        "StartPassword", "The document \"%1\" is protected by a password. Enter the password to open it.");
    warnWrongPass_ = siLang->GetTextOrDefault("warnWrongPass", "The password is not correct. Please try again.");
    warnPermisions_ = siLang->GetTextOrDefault(
        "warnPermisions", "The author of this document does not allow it to be printed or changed. Open it anyway?");
    ShowDescription();
}

void TfrmCheckSecurity::SetDocumentPath(const std::string& path)
{
    path_ = path;
    ShowDescription();
}

void TfrmCheckSecurity::SetMode(int mode)
{
    mode_ = mode;
    const bool askPassword = mode != smRestricted;
    LabelPassword->setVisible(askPassword);
    EditPassword->setVisible(askPassword);
    ShowDescription();
}

void TfrmCheckSecurity::ShowDescription()
{
    std::string text;
    switch (mode_) {
    case smRequest: text = QELUTILS::FormatString(startPassword_, ExtractFileName(path_), "", ""); break;
    case smWrongPassword: text = warnWrongPass_; break;
    case smRestricted: text = warnPermisions_; break;
    default: break;
    }
    LabelDescription->setText(QString::fromStdString(text));
}

std::u16string TfrmCheckSecurity::GetPassword() const { return EditPassword->text().toStdU16String(); }

namespace {
// OpenFile on a worker thread; the caller's thread waits in an event loop that leaves the
// user's input for later, so that nothing the user does runs in the middle of the open.
HRESULT OpenOnWorker(IQELOfficeFile* file, BSTR path)
{
    if (!QCoreApplication::instance()) return file->OpenFile(path, 0);
    std::atomic<HRESULT> result{E_FAIL};
    QEventLoop loop;
    const win::ThreadHandoff back;
    std::thread worker([&] {
        result = file->OpenFile(path, 0);
        back.Post([&loop] { loop.quit(); });
    });
    if (qGuiApp) QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (qGuiApp) QGuiApplication::restoreOverrideCursor();
    worker.join();
    return result;
}
}  // namespace

bool OpenProtectedDocument(IUnknown* unknown, const std::string& path, bool* cancelled)
{
    if (cancelled) *cancelled = false;
    ComPtr<IQELOfficeFile> file;
    if (!unknown || FAILED(unknown->QueryInterface(__uuidof(IQELOfficeFile), file.AsVoidOut())) || !file) return false;
    const vpcom::BString bpath(path);
    HRESULT hr = OpenOnWorker(file.Get(), bpath.Get());
    if (hr == S_OK) return true;
    if (hr != E_DOCUMENT_PASSWORD_REQUIRED) return false;

    TfrmCheckSecurity dialog(nullptr);
    dialog.SetDocumentPath(path);
    dialog.SetMode(smRequest);
    bool outcome = false;
    for (;;) {
        if (dialog.ShowModal() != mrOk) {
            if (cancelled) *cancelled = true;
            break;
        }
        if (Application && Application->MainForm()) Application->MainForm()->Widget()->repaint();
        std::u16string password = dialog.GetPassword();
        {
            const vpcom::BString secret(password.c_str());
            file->set_Password(secret.Get());
            std::fill(secret.Get(), secret.Get() + password.size(), u'\0');
        }
        Wipe(password);
        hr = OpenOnWorker(file.Get(), bpath.Get());
        if (hr == E_DOCUMENT_PASSWORD_REQUIRED) {
            dialog.SetMode(smWrongPassword);
            continue;
        }
        outcome = hr == S_OK;
        break;
    }
    if (outcome) {
        LONG flags = 0;
        const HRESULT read = file->get_Permissions(&flags);
        if (FAILED(read))
            qCWarning(lcApp, "The permissions of a protected document could not be read (0x%08x).", static_cast<unsigned>(read));
        const bool unrestricted = (flags & QELOF_PERMISSION_PRINT) && (flags & QELOF_PERMISSION_MODIFY);
        if (!unrestricted) {
            dialog.SetMode(smRestricted);
            outcome = dialog.ShowModal() == mrOk;
            if (!outcome && cancelled) *cancelled = true;
        }
    }
    return outcome;
}
