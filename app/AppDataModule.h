// TAppDataModule: the application data module. Start-up creates it after the language data
// module and before the main window; it reports a start that cannot go on.
#pragma once

#include "platform/vcl/DataModule.h"

#include <functional>
#include <string>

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
};

extern TAppDataModule* AppDataModule;
