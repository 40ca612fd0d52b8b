// TAppDataModule: the application data module. Start-up creates it after the language data
// module and before the main window; it reports a start that cannot go on, keeps the two
// settings stores (the user's and the read-only installation's) for the whole run, opens help
// at a topic and opens the maker's web pages.
#pragma once

#include "platform/vcl/DataModule.h"

#include <functional>
#include <memory>
#include <string>

class QELRegistry;

class TAppDataModule : public TDataModule {
public:
    explicit TAppDataModule(TComponent* owner);
    ~TAppDataModule() override;

    // The fatal start report: the conversion components could not be created. Asks whether to
    // write to the support team and, on Yes, opens a prepared e-mail.
    void ReportStartError();

    // Opens a "mailto:" link with the desktop's mail program (xdg-email, started without a
    // shell); replaceable so that the offer can be followed without a mail program.
    std::function<bool(const std::string& link)> OpenMailLink;

    // --- Settings ------------------------------------------------------------------------
    // The user's store; missing values read as their defaults.
    std::string ReadOutputPath(const std::string& defaultFolder) const;
    void WriteOutputPath(const std::string& folder);
    bool ReadShowWelcomePage() const;
    void WriteShowWelcomePage(bool show);
    // The installation's store. HelpPath and HelpType come from the product key when it has
    // them, else from the brand key; PathToLicence only from the brand key.
    int ReadHelpType() const;
    // The program's folder (with '/') unless the installation names another.
    std::string ReadAppPath() const;
    std::string ReadPathToLicence() const;
    // Read once, when the module is created.
    const std::string& HelpPath() const { return helpPath_; }

    // --- Help and web pages ----------------------------------------------------------------
    // Help at the program-interface topic.
    void ShowHelp();
    // Help at a topic (empty: the default topic), as the help settings choose; nothing when the
    // help file is missing.
    void ShowHelpTopic(const std::string& topic);
    // The topic help opens for a requested one; "" opens the help at its own start page.
    std::string ChooseHelpTopic(const std::string& topic) const;
    // Opens a web or mail address in the desktop's program; other addresses are refused.
    bool OpenWebPage(const std::string& url);

    // Whether the online help can be reached (the system's network state by default).
    std::function<bool(const std::string& url)> CheckConnection;
    // Shows the help file at a topic (the desktop's viewer by default).
    std::function<void(const std::string& helpPath, const std::string& topic)> OpenHelp;
    // Opens an address already checked by OpenWebPage (the desktop's opener by default).
    std::function<void(const std::string& url)> OpenWebLink;

private:
    std::string ReadMachineValue(const std::string& name, const std::string& defaultValue) const;

    std::unique_ptr<QELRegistry> user_;
    std::unique_ptr<QELRegistry> machine_;
    std::unique_ptr<QELRegistry> brand_;
    std::string helpPath_;
};

extern TAppDataModule* AppDataModule;
