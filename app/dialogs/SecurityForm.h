// TfrmCheckSecurity: asks for the password of a protected document, says when the password was
// wrong, and warns when the opened document restricts what may be done with it.
// OpenProtectedDocument drives it: it opens a document in its office file and asks until the
// password is right or the user gives up. The password is handed to the office file only; it is
// kept nowhere else.
#pragma once

#include "platform/vcl/Form.h"

#include <string>

class QLabel;
class QLineEdit;
class TsiLang;
class TspSkinButton;
struct IUnknown;

enum TSecurityMode { smRequest = 1, smWrongPassword = 2, smRestricted = 3 };

class TfrmCheckSecurity : public TForm {
public:
    explicit TfrmCheckSecurity(TComponent* owner);
    ~TfrmCheckSecurity() override;

    void SetDocumentPath(const std::string& path);
    void SetMode(int mode);
    int Mode() const { return mode_; }
    // What was typed, as UTF-16 for the office file.
    std::u16string GetPassword() const;
    void siLang_ChangeLanguage();

    QLabel* Image1 = nullptr;
    QLabel* LabelDescription = nullptr;
    QLabel* LabelPassword = nullptr;
    QLineEdit* EditPassword = nullptr;
    TspSkinButton* btnOK = nullptr;
    TspSkinButton* btnCancel = nullptr;
    TsiLang* siLang = nullptr;

private:
    void ShowDescription();

    std::string path_;
    int mode_ = smRequest;
    std::string startPassword_;
    std::string warnWrongPass_;
    std::string warnPermisions_;
};

// Opens the document in the office file (given as IUnknown), asking for its password when it
// needs one. True when the document is open and may be used; cancelled (when given) tells
// whether the user said no, in which case nothing more is to be said. The office file opens
// on a worker thread (a protected document is laid out as it opens, which may wait for the
// office suite to start) while the window goes on drawing and handling posted events.
bool OpenProtectedDocument(IUnknown* unknown, const std::string& path, bool* cancelled = nullptr);
