/*
 * Keeps at most one Qt translator installed. Each call first removes and deletes the previous one,
 * then loads qtbase for the language's locale from Qt's translations folder.
 */
#include "app/framework/KelQtTranslations.h"

#include "core/KelLanguageId.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

namespace {

// The QPointer turns null if the translator is destroyed with the application object, so the
// removal below then skips it.
QPointer<QTranslator> Installed;

} // namespace

bool LoadQtTranslations(uint16_t languageId) {
    if (Installed) {
        QCoreApplication::removeTranslator(Installed);
        delete Installed;
    }
    const std::string name = LocaleNameFromLanguageId(languageId);
    // By this point the old translation is already removed, so any failure leaves Qt speaking
    // English.
    if (name.empty() || QCoreApplication::instance() == nullptr)
        return false;
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QLocale(QString::fromStdString(name)), QStringLiteral("qtbase"),
                          QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    Installed = translator;
    return true;
}
