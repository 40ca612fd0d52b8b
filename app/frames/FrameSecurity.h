// TFrameSecurity: owner and user passwords and three restrictions for PDF output. The
// passwords leave the frame only inside the options the converter is handed.
#pragma once

#include "platform/vcl/Frame.h"

#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class TsiLang;

class TFrameSecurity : public TFrame {
public:
    TFrameSecurity(TComponent* owner, QWidget* parent);
    ~TFrameSecurity() override;

    // The PDFOptions fragment (passwords escaped, permissions on the user password).
    std::u16string BuildPdfSecurityXml() const;
    // Whether a PDF conversion may start: an owner password, each password the same as its
    // confirmation; asks the user about long passwords.
    bool ValidatePasswords();
    void chSecurityEnabled_Click();

    QCheckBox* chSecurityEnabled = nullptr;
    QLabel* lblOwner = nullptr;
    QLineEdit* txtOwnerPass = nullptr;
    QLineEdit* txtOwnerPassConfirm = nullptr;
    QLabel* lblUser = nullptr;
    QLineEdit* txtUserPass = nullptr;
    QLineEdit* txtUserPassConfirm = nullptr;
    QLabel* lblRestrict = nullptr;
    QCheckBox* chAllowEdit = nullptr;
    QCheckBox* chAllowPrint = nullptr;
    QCheckBox* chAllowCopy = nullptr;

private:
    TsiLang* siLang_;
};
