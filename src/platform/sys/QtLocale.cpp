// Qt's Polish: the default locale and the translator of Qt's own texts.
#include "platform/sys/QtLocale.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

namespace sys {

bool installQtPolish(const QString& translationsDir)
{
    const QLocale polish(QLocale::Polish, QLocale::Poland);
    QLocale::setDefault(polish);
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return false;
    // Owned by the application: a test run that makes a new one installs again.
    static QPointer<QTranslator> installed;
    if (installed && installed->parent() == app) return true;
    const QString dir =
        translationsDir.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : translationsDir;
    auto* translator = new QTranslator(app);
    if (!translator->load(polish, QStringLiteral("qtbase"), QStringLiteral("_"), dir)) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
    return true;
}

} // namespace sys
