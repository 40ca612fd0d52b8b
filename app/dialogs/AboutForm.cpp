#include "app/dialogs/AboutForm.h"

#include "app/ui/DialogLook.h"
#include "Externals/Subprojects/YOXComponents/YOXDocumentView.h"
#include "platform/lang/LanguageDispatcher.h"
#include "platform/lang/TranslationComponent.h"
#include "platform/skin/SkinButton.h"
#include "platform/vcl/Control.h"
#include "platform/win/VersionInfo.h"
#include "utils/QELUtilsFiles.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLinearGradient>
#include <QObject>
#include <QPainter>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>

namespace {
constexpr const char* Scope = "FormAbout";
constexpr const char* SupportMailNoteEnglish =
    "Please do not change the subject of your e-mail, as it was generated automatically to help our support "
    "staff categorize your letter according to the subject used in order to answer it as soon as possible.";

// The view's background: a soft gradient from the window's face colour towards the highlight.
QImage CreditsBackground(const QColor& face, const QColor& accent)
{
    QImage picture(438, 164, QImage::Format_RGB32);
    QPainter p(&picture);
    QColor tint = accent;
    tint.setAlpha(40);
    QLinearGradient gradient(0, 0, 0, picture.height());
    gradient.setColorAt(0, face.lighter(110));
    gradient.setColorAt(1, face);
    p.fillRect(picture.rect(), gradient);
    QLinearGradient glow(0, 0, 0, picture.height());
    glow.setColorAt(0, Qt::transparent);
    glow.setColorAt(1, tint);
    p.fillRect(picture.rect(), glow);
    return picture;
}

// Turns of the wheel anywhere over the window go to the view. Lives as the watched object's
// child.
class WheelFilter : public QObject {
public:
    WheelFilter(QObject* watched, TFormAbout* form) : QObject(watched), form_(form) { watched->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Wheel) form_->FormMouseWheel(static_cast<QWheelEvent*>(event)->angleDelta().y());
        return false;
    }

private:
    TFormAbout* form_;
};

bool IsExistingFile(const std::string& path) { return !path.empty() && QELUTILS::FileExists(path) == 1; }
}  // namespace

TFormAbout::TFormAbout(TComponent* owner) : TForm(owner), programPath_(win::ProgramPath())
{
    SetName(Scope);
    Lang = DialogLook::MakeLanguage(this, "Lang");

    QWidget* w = Widget();
    DialogLook::PrepareDialogWindow(w);
    w->setFixedSize(448, 255);

    Panel = new QFrame(w);
    Panel->setObjectName(QStringLiteral("flatpanel"));
    Panel->setFrameShape(QFrame::StyledPanel);
    Panel->setGeometry(5, 5, 438, 164);
    YOXDocumentView = new TYOXDocumentView(this, Panel);
    YOXDocumentView->SetName("YOXDocumentView");
    YOXDocumentView->Widget()->setGeometry(1, 1, 436, 162);
    YOXDocumentView->Font()->SetName("Arial");
    YOXDocumentView->Font()->SetSize(12);
    YOXDocumentView->SetMaxStep(30);
    YOXDocumentView->SetScrollSpeed(16);
    YOXDocumentView->SetPictureBack(CreditsBackground(DialogLook::SkinQColor("cBtnFace", clBtnFace),
                                                      DialogLook::SkinQColor("cHighLight", clHighlight)));
    YOXDocumentView->SetPictureStretch(true);

    labVersion = new QLabel(w);
    labCopyright = new QLabel(w);
    for (QLabel* label : {labVersion, labCopyright}) label->setTextFormat(Qt::PlainText);
    labVersion->move(0, 173);
    labCopyright->move(0, 189);

    auto* bevel = new TControl(this, w);
    bevel->SetColor(DialogLook::SkinColor("cBtnShadow", clBtnShadow));
    bevel->SetBounds(5, 209, 438, 1);

    btnLicense = new TspSkinButton(this, w);
    btnCredits = new TspSkinButton(this, w);
    btnClose = new TspSkinButton(this, w);
    const std::pair<TspSkinButton*, const char*> buttons[] = {
        {btnLicense, "btnLicense"}, {btnCredits, "btnCredits"}, {btnClose, "btnClose"}};
    int left = 184;
    for (const auto& [button, name] : buttons) {
        button->SetName(name);
        button->SetSkinData(DialogLook::Skin());
        button->SetBounds(left, 222, 80, 23);
        left += 87;
    }
    btnLicense->OnClick = [this](TComponent* sender) { btnLicenseClick(sender); };
    btnCredits->OnClick = [this](TComponent* sender) { btnCreditsClick(sender); };
    btnClose->OnClick = [this](TComponent* sender) { btnCloseClick(sender); };

    new WheelFilter(w, this);
    new WheelFilter(YOXDocumentView->Widget(), this);
    OnShow = [this](TComponent* sender) { FormShow(sender); };
    DialogLook::CloseOnEscape(this);
    OnClose = [this](TComponent* sender, TCloseAction& action) { FormClose(sender, action); };
    Lang->OnChangeLanguage = [this](TComponent* sender) { LangChangeLanguage(sender); };
    LangChangeLanguage(Lang);
}

TFormAbout::~TFormAbout() = default;

void TFormAbout::SetProgramPath(const std::string& path)
{
    programPath_ = path;
    SetCaptions();
}

void TFormAbout::SetDocuments(const std::string& creditsPath, const std::string& licencePath)
{
    if (creditsPath != creditsPath_ && IsExistingFile(creditsPath)) creditsPath_ = creditsPath;
    if (licencePath != licencePath_ && IsExistingFile(licencePath)) licencePath_ = licencePath;
}

std::string TFormAbout::SupportMailNote(const TLanguageDispatcher* dispatcher)
{
    return dispatcher ? dispatcher->GetTextOrDefault(Scope, "IDS_8", SupportMailNoteEnglish) : SupportMailNoteEnglish;
}

void TFormAbout::SetCaptions()
{
    const std::string version = QELUTILS::GetVersionInfo(programPath_, "FileVersion");
    labVersion->setText(QString::fromStdString(Lang->GetTextOrDefault("IDS_7", "Version ") + " " + version));
    labCopyright->setText(QString::fromStdString(Lang->GetTextOrDefault("IDS_3", "All rights reserved. ") + " " +
                                                 QELUTILS::GetVersionInfo(programPath_, "LegalCopyright")));
    const int clientWidth = Widget()->width();
    for (QLabel* label : {labVersion, labCopyright}) {
        label->adjustSize();
        label->move(clientWidth / 2 - label->width() / 2, label->y());
    }
    SetCaption(Lang->GetTextOrDefault("IDS_12", "About ") + QELUTILS::GetVersionInfo(programPath_, "ProductName"));
}

void TFormAbout::RunDocument(const std::string& path)
{
    YOXDocumentView->FileName = path;
    YOXDocumentView->Execute();
}

void TFormAbout::FormShow(TComponent*)
{
    DialogLook::CentreOverActiveWindow(Widget());
    SetCaptions();
    btnCredits->SetEnabled(IsExistingFile(creditsPath_));
    btnLicense->SetEnabled(IsExistingFile(licencePath_));
    if (btnCredits->Enabled()) {
        RunDocument(creditsPath_);
    } else if (btnLicense->Enabled()) {
        RunDocument(licencePath_);
    } else {
        YOXDocumentView->Widget()->setEnabled(false);
    }
}

void TFormAbout::FormClose(TComponent*, TCloseAction&)
{
    YOXDocumentView->Stop();
}

void TFormAbout::btnCreditsClick(TComponent*)
{
    YOXDocumentView->Stop();
    RunDocument(creditsPath_);
}

void TFormAbout::btnLicenseClick(TComponent*)
{
    QWidget* view = YOXDocumentView->Widget();
    if (view->isEnabled() || licencePath_.empty()) {
        YOXDocumentView->Stop();
    } else {
        view->setEnabled(true);
    }
    RunDocument(licencePath_);
}

void TFormAbout::btnCloseClick(TComponent*) { Close(); }

void TFormAbout::FormMouseWheel(int delta) { YOXDocumentView->UpdateScrollSpeedOnMouseWheel(delta); }

void TFormAbout::LangChangeLanguage(TComponent*)
{
    btnLicense->SetCaption(Lang->GetTextOrDefault("btnLicense.Caption", "License"));
    btnCredits->SetCaption(Lang->GetTextOrDefault("btnCredits.Caption", "Credits"));
    btnClose->SetCaption(Lang->GetTextOrDefault("btnClose.Caption", "Close"));
    // The buttons keep their right edge and grow to the left for a longer caption.
    int right = 438;
    for (TspSkinButton* button : {btnClose, btnCredits, btnLicense}) {
        const int width = std::max(80, button->FaceContentWidth() + 16);
        button->SetBounds(right - width, 222, width, 23);
        right -= width + 7;
    }
    SetCaptions();
}
