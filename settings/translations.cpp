/*
 * Installs translators for a locale and chooses the locale that messages use. InstallTranslations
 * loads Qt's base catalogue from Qt's translations folder and the program's catalogue from the
 * ":/i18n" resource folder. MessagesLocale uses the first of LC_ALL, LC_MESSAGES and LANG that is
 * non-empty to decide whether to force the C locale.
 */
#include "settings/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace tessellor {

void InstallTranslations(const QLocale &locale)
{
    if (locale.language() == QLocale::English || locale.language() == QLocale::C)
        return;
    const auto install = [&locale](const QString &name, const QString &folder) {
        // The translator is parented to the application, so one that loads lives as long as the
        // application does. One that fails to load is deleted at once.
        auto *translator = new QTranslator(QCoreApplication::instance());
        if (translator->load(locale, name, QStringLiteral("_"), folder))
            QCoreApplication::installTranslator(translator);
        else
            delete translator;
    };
    install(QStringLiteral("qtbase"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    install(QStringLiteral("tessellor"), QStringLiteral(":/i18n"));
}

QLocale MessagesLocale()
{
    QString name;
    for (const char *variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        name = qEnvironmentVariable(variable);
        if (!name.isEmpty())
            break;
    }
    // Qt takes LANGUAGE over any locale but "C" and "POSIX" themselves, C.UTF-8 included.
    if (name == QLatin1String("C") || name == QLatin1String("POSIX") ||
        name.startsWith(QLatin1String("C.")) || name.startsWith(QLatin1String("POSIX.")))
        return QLocale::c();
    return QLocale::system();
}

} // namespace tessellor
