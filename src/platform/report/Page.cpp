// Pages as plain data, and their painting.
#include "platform/report/Page.h"

namespace report {

QString installedFamily(const QString& family)
{
    const QString f = family.trimmed().toLower();
    if (f == QLatin1String("times new roman") || f == QLatin1String("times")) return QStringLiteral("Liberation Serif");
    if (f == QLatin1String("courier new") || f == QLatin1String("courier")) return QStringLiteral("Liberation Mono");
    return QStringLiteral("Liberation Sans");
}

} // namespace report
