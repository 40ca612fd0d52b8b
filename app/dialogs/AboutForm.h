// TFormAbout: the modal About box. It shows the program's version and copyright from its own
// version block and rolls one of two rich-text documents like film credits: the credits or the
// licence agreement.
#pragma once

#include "platform/vcl/Form.h"

#include <string>

class QFrame;
class QLabel;
class TLanguageDispatcher;
class TsiLang;
class TspSkinButton;
class TYOXDocumentView;

class TFormAbout : public TForm {
public:
    explicit TFormAbout(TComponent* owner);
    ~TFormAbout() override;

    // Each path replaces the stored one only when it differs and names an existing file.
    void SetDocuments(const std::string& creditsPath, const std::string& licencePath);
    const std::string& CreditsPath() const { return creditsPath_; }
    const std::string& LicencePath() const { return licencePath_; }

    // The note for the body of a question to the support team, in the active language.
    static std::string SupportMailNote(const TLanguageDispatcher* dispatcher);

    // The program whose version block the window shows (the running program by default).
    void SetProgramPath(const std::string& path);

    // Published handlers.
    void FormShow(TComponent* sender);
    void FormClose(TComponent* sender, TCloseAction& action);
    void btnCreditsClick(TComponent* sender);
    void btnLicenseClick(TComponent* sender);
    void btnCloseClick(TComponent* sender);
    void FormMouseWheel(int delta);
    void LangChangeLanguage(TComponent* sender);

    TYOXDocumentView* YOXDocumentView = nullptr;
    QLabel* labVersion = nullptr;
    QLabel* labCopyright = nullptr;
    TspSkinButton* btnLicense = nullptr;
    TspSkinButton* btnCredits = nullptr;
    TspSkinButton* btnClose = nullptr;

private:
    void SetCaptions();
    void RunDocument(const std::string& path);

    QFrame* Panel = nullptr;
    TsiLang* Lang = nullptr;
    std::string creditsPath_;
    std::string licencePath_;
    std::string programPath_;
};
