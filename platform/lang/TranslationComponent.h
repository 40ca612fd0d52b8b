// TsiLang: the translation component every form and frame carries. It reads the texts of its
// form (the scope is the owner's name unless one is set) from the language dispatcher it is
// attached to, and raises OnChangeLanguage whenever the dispatcher's language or texts change,
// so the form can reload its captions.
#pragma once

#include "platform/vcl/Component.h"

#include <string>

class TLanguageDispatcher;

class TsiLang : public TComponent {
public:
    explicit TsiLang(TComponent* owner);
    ~TsiLang() override;

    TLanguageDispatcher* LangDispatcher() const;
    // Attaches to a dispatcher (null detaches); the component hears its changes from then on.
    void SetLangDispatcher(TLanguageDispatcher* dispatcher);

    // The scope of the texts: the owner's name unless set.
    std::string Scope() const;
    void SetScope(const std::string& scope);

    // The text of the active language, or the English default the form carries.
    std::string GetTextOrDefault(const std::string& key, const std::string& englishDefault) const;
    // 1-based; 1 (English) without a dispatcher.
    int ActiveLanguage() const;

    // Raised after every change of the dispatcher's language or texts.
    TNotifyEvent OnChangeLanguage;

private:
    friend class TLanguageDispatcher;
    void LanguageChanged();
    void DispatcherGone();

    TLanguageDispatcher* dispatcher_ = nullptr;
    std::string scope_;
    bool scopeSet_ = false;
};
