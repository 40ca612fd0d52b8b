// TLanguageData: the data module that holds the language dispatcher every translation
// component of the program is attached to, and loads the language file at start.
#pragma once

#include "platform/vcl/DataModule.h"

#include <string>

class TLanguageDispatcher;

class TLanguageData : public TDataModule {
public:
    explicit TLanguageData(TComponent* owner);
    ~TLanguageData() override;

    // The language file of a program: its path with the extension ".sib", or ".sil" when no
    // file or folder of the ".sib" name exists; empty when neither exists.
    static std::string LanguageFileFor(const std::string& programPath);

    TLanguageDispatcher* LangDispatcher = nullptr;
};

extern TLanguageData* LanguageData;
