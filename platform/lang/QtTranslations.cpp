/*
 * Keeps at most one Qt translator installed in the application and swaps it when the language
 * changes. The old one is removed before the new one is looked for, so each path that ends without
 * a translation leaves Qt's built-in English showing.
 */
#include "platform/lang/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

#include <utility>

namespace vcl {

std::string QtLocaleOfLanguage(const std::string& languageName)
{
    static const std::pair<const char*, const char*> locales[] = {
        {"Russian", "ru"}, {"German", "de"},  {"French", "fr"},     {"Spanish", "es"}, {"Italian", "it"},
        {"Japanese", "ja"}, {"Dutch", "nl"},  {"Korean", "ko"},     {"Portuguese", "pt"}, {"Polish", "pl"}};
    for (const auto& [name, locale] : locales)
        if (languageName == name) return locale;
    return {};
}

bool UseQtTranslationsFor(const std::string& languageName)
{
    auto* application = QCoreApplication::instance();
    if (!application) return false;
    static QPointer<QTranslator> installed;  // the application's child: it goes with it
    // The pointer turns null by itself when the application has already deleted its child, so
    // nothing is deleted twice.
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
    }
    const std::string locale = QtLocaleOfLanguage(languageName);
    if (locale.empty()) return false;
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto* translator = new QTranslator(application);
    // Qt ships Portuguese only as Brazil's.
    const QString name = QString::fromStdString(locale);
    // For "pt" this tries qtbase_pt, then qtbase_pt_BR.
    if (!translator->load("qtbase_" + name, folder) && !translator->load("qtbase_" + name + "_BR", folder)) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
    return true;
}

}  // namespace vcl
