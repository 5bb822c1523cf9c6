#include "core/language.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTranslator>

namespace vorka {

Language languageFromCode(const QString& code)
{
    return code == QLatin1String("en") ? Language::en : Language::tr;
}

QString languageCode(Language language)
{
    return language == Language::en ? QStringLiteral("en") : QStringLiteral("tr");
}

QString translationResource(Language language)
{
    return QStringLiteral(":/i18n/vorka_") + languageCode(language) + QStringLiteral(".qm");
}

void installInterfaceLanguage(Language language)
{
    static QPointer<QTranslator> installed;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
    }
    // Turkish is the language of the code's texts: its file holds no translation, and
    // without a translator every text shows as written.
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(translationResource(language)) && !translator->isEmpty()) {
        QCoreApplication::installTranslator(translator);
        installed = translator;
    } else {
        delete translator;
    }
    // The widgets re-text now rather than on the event loop's next pass, so nothing is
    // painted, measured or read in the old language after the switch.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
}

}  // namespace vorka
