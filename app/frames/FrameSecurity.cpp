/*
 * Lays out the password fields and restriction boxes, checks what was typed and turns it into a
 * PDFOptions XML fragment. The widgets hold all the state, so both ValidatePasswords and
 * BuildPdfSecurityXml read them afresh on each call. BuildPdfSecurityXml looks neither at
 * chSecurityEnabled nor at the confirmations; a caller that relies on matching passwords has to
 * get true from ValidatePasswords first. The check box handler just greys the other controls and
 * leaves their contents alone.
 */
#include "app/frames/FrameSecurity.h"

#include "app/ui/DialogLook.h"
#include "app/ui/FrameLook.h"
#include "app/ui/MessageDlg.h"
#include "platform/lang/TranslationComponent.h"
#include "platform/xml/XmlEscape.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

// The placeholder goes through fromLatin1, so it has to stay plain Latin-1 text.
QLineEdit* PasswordEdit(QWidget* parent, const char* placeholder)
{
    auto* edit = new QLineEdit(parent);
    edit->setEchoMode(QLineEdit::Password);
    edit->setPlaceholderText(QString::fromLatin1(placeholder));
    return edit;
}

// The greatest length accepted without a question: 32 characters pass, 33 make ValidatePasswords
// ask.
constexpr int kLongPassword = 32;

// Characters, not bytes: the limit is the user's count of what was typed.
int Length(const QLineEdit* edit) { return static_cast<int>(edit->text().toStdU32String().size()); }

}  // namespace

TFrameSecurity::TFrameSecurity(TComponent* owner, QWidget* parent) : TFrame(owner, parent), siLang_(new TsiLang(this))
{
    SetName("FrameSecurity");
    DialogLook::AttachLanguage(siLang_);
    QWidget* w = Widget();
    auto* grid = FrameLook::Padded(new QGridLayout(w));
    grid->setHorizontalSpacing(8);

    chSecurityEnabled = new QCheckBox(QStringLiteral("Permisions"), w);
    grid->addWidget(chSecurityEnabled, 0, 0, 1, 2);
    // Each password over its confirmation, so that the hints show in full.
    auto passwordRows = [w, grid](int row, const char* caption, QLabel** label, QLineEdit** edit, QLineEdit** confirm) {
        *label = new QLabel(QString::fromLatin1(caption), w);
        *edit = PasswordEdit(w, "<Enter Password>");
        *confirm = PasswordEdit(w, "<Confirm Password>");
        grid->addWidget(*label, row, 0);
        grid->addWidget(*edit, row, 1);
        grid->addWidget(*confirm, row + 1, 1);
    };
    // A call fills its own row and the next one: 1 and 2 for the owner, 3 and 4 for the user. That
    // is why the restrictions start at row 5.
    passwordRows(1, "Owner", &lblOwner, &txtOwnerPass, &txtOwnerPassConfirm);
    passwordRows(3, "User", &lblUser, &txtUserPass, &txtUserPassConfirm);

    lblRestrict = new QLabel(QStringLiteral("Restrict:"), w);
    chAllowEdit = new QCheckBox(QStringLiteral("Editing"), w);
    chAllowPrint = new QCheckBox(QStringLiteral("Printing"), w);
    chAllowCopy = new QCheckBox(QStringLiteral("Content copying"), w);
    auto* restrictions = new QGridLayout;
    restrictions->setHorizontalSpacing(10);
    restrictions->setVerticalSpacing(4);
    restrictions->addWidget(chAllowEdit, 0, 0);
    restrictions->addWidget(chAllowPrint, 0, 1);
    restrictions->addWidget(chAllowCopy, 1, 0, 1, 2);
    restrictions->setColumnStretch(2, 1);
    grid->addWidget(lblRestrict, 5, 0, Qt::AlignTop);
    grid->addLayout(restrictions, 5, 1);
    grid->setColumnStretch(1, 1);

    // The toggled signal also fires when code changes the box, so the controls follow a setChecked
    // as well as a click.
    QObject::connect(chSecurityEnabled, &QCheckBox::toggled, [this] { chSecurityEnabled_Click(); });
    FrameLook::Name({{chSecurityEnabled, "chSecurityEnabled"}, {lblOwner, "lblOwner"}, {lblUser, "lblUser"},
                     {lblRestrict, "lblRestrict"}, {chAllowEdit, "chAllowEdit"}, {chAllowPrint, "chAllowPrint"},
                     {chAllowCopy, "chAllowCopy"}, {txtOwnerPass, "txtOwnerPass"},
                     {txtOwnerPassConfirm, "txtOwnerPassConfirm"}, {txtUserPass, "txtUserPass"},
                     {txtUserPassConfirm, "txtUserPassConfirm"}});
    siLang_->OnChangeLanguage = [this](TComponent*) { FrameLook::TranslateCaptions(siLang_, Widget()); };
    FrameLook::TranslateCaptions(siLang_, Widget());
    // No toggled signal has fired yet, so the first enabled state must be set by hand.
    chSecurityEnabled_Click();
}

TFrameSecurity::~TFrameSecurity() = default;

void TFrameSecurity::chSecurityEnabled_Click()
{
    const bool on = chSecurityEnabled->isChecked();
    for (QWidget* c : std::initializer_list<QWidget*>{lblOwner, txtOwnerPass, txtOwnerPassConfirm, lblUser, txtUserPass,
                                                      txtUserPassConfirm, lblRestrict, chAllowEdit, chAllowPrint,
                                                      chAllowCopy})
        c->setEnabled(on);
}

// Works in UTF-8 while putting the text together and converts to UTF-16 once at the end. Both
// passwords pass through EscapeText, since a quote or an ampersand in one would otherwise break
// the attribute.
std::u16string TFrameSecurity::BuildPdfSecurityXml() const
{
    const std::string owner = txtOwnerPass->text().toStdString();
    const std::string user = txtUserPass->text().toStdString();
    // A checked box restricts; without a user password everything is restricted.
    auto permission = [&user](const QCheckBox* restrict) {
        // The test reads as (empty or checked), then "0" or "1". With a user password and just
        // Printing ticked, print gets 0 while modify and copy get 1.
        return user.empty() || restrict->isChecked() ? "0" : "1";
    };
    std::string xml = "<PDFOptions>";
    xml += "<Encryption>" + std::string(36, ' ') + "<OwnerPassword value=\"";
    xml += vpxml::EscapeText(owner);
    xml += "\"/>" + std::string(36, ' ') + "<UserPassword value=\"";
    xml += vpxml::EscapeText(user);
    // These spaces separate the value attribute from print; at least one is needed for well-formed
    // XML.
    xml += "\"" + std::string(41, ' ') + "print=\" ";
    xml += permission(chAllowPrint);
    xml += std::string("\" modify=\"") + permission(chAllowEdit);
    xml += std::string("\" copy=\"") + permission(chAllowCopy);
    xml += "\"/>" + std::string(32, ' ') + "</Encryption>" + std::string(28, ' ') + "</PDFOptions>";
    return QString::fromStdString(xml).toStdU16String();
}

// Stops at the first problem, puts the focus on the field to correct and returns false. The order
// is owner password present, confirmations equal, then length.
bool TFrameSecurity::ValidatePasswords()
{
    if (!chSecurityEnabled->isChecked()) return true;
    if (txtOwnerPass->text().isEmpty()) {
        ShowMessageDlg(siLang_->GetTextOrDefault("errNoOwnerPass", "Please enter the owner password."), mtWarning,
                       mbOK);
        txtOwnerPass->setFocus();
        return false;
    }
    // A password typed wrong once and taken would lock the user out of their own document.
    const struct {
        QLineEdit* password;
        QLineEdit* confirmation;
        const char* key;
        const char* english;
    } pairs[] = {
        {txtOwnerPass, txtOwnerPassConfirm, "errOwnerPassConfirm",
         "The owner password and its confirmation differ. Type the same password in both fields."},
        {txtUserPass, txtUserPassConfirm, "errUserPassConfirm",
         "The user password and its confirmation differ. Type the same password in both fields."},
    };
    // Texts are compared exactly, with case and spaces. An empty user password with an empty
    // confirmation counts as equal, so the user password stays optional.
    for (const auto& pair : pairs) {
        if (pair.password->text() == pair.confirmation->text()) continue;
        ShowMessageDlg(siLang_->GetTextOrDefault(pair.key, pair.english), mtWarning, mbOK);
        pair.confirmation->setFocus();
        return false;
    }
    const std::string tooLong = siLang_->GetTextOrDefault(
        "warnPassLenght", "The password is longer than 32 characters. Some PDF readers may not open the document. "
                          "Continue?");
    for (QLineEdit* edit : {txtOwnerPass, txtUserPass}) {
        // Length counts code points: 32 emoji of two UTF-16 units each count as 32, not 64, and
        // pass.
        if (Length(edit) <= kLongPassword) continue;
        // One OK settles the matter for both passwords: with two long ones the user is asked once.
        // Any other answer returns to the long field.
        if (ShowMessageDlg(tooLong, mtConfirmation, mbOK | mbCancel) == mrDlgOk) return true;
        edit->setFocus();
        return false;
    }
    return true;
}
