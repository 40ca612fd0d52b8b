/*
 * Forwards text lookups to the attached dispatcher under this component's scope, and answers with
 * the default and language 1 when there is none. The dispatcher is not owned; attaching registers
 * this object in its list, and the destructor takes it out again.
 */
#include "platform/lang/TranslationComponent.h"

#include "platform/lang/LanguageDispatcher.h"

TsiLang::TsiLang(TComponent* owner) : TComponent(owner) {}

TsiLang::~TsiLang() { SetLangDispatcher(nullptr); }

TLanguageDispatcher* TsiLang::LangDispatcher() const { return dispatcher_; }

void TsiLang::SetLangDispatcher(TLanguageDispatcher* dispatcher)
{
    if (dispatcher == dispatcher_) return;
    if (dispatcher_) dispatcher_->RemoveTranslator(this);
    dispatcher_ = dispatcher;
    if (dispatcher_) dispatcher_->AddTranslator(this);
}

std::string TsiLang::Scope() const
{
    if (scopeSet_) return scope_;
    // Read at each call, so a later change of the owner's name takes effect.
    return Owner() ? Owner()->Name() : std::string();
}

void TsiLang::SetScope(const std::string& scope)
{
    scope_ = scope;
    // A flag of its own lets "" be set as a scope.
    scopeSet_ = true;
}

std::string TsiLang::GetTextOrDefault(const std::string& key, const std::string& englishDefault) const
{
    return dispatcher_ ? dispatcher_->GetTextOrDefault(Scope(), key, englishDefault) : englishDefault;
}

int TsiLang::ActiveLanguage() const { return dispatcher_ ? dispatcher_->ActiveLanguage() : 1; }

void TsiLang::LanguageChanged()
{
    if (OnChangeLanguage) OnChangeLanguage(this);
}

void TsiLang::DispatcherGone() { dispatcher_ = nullptr; }
