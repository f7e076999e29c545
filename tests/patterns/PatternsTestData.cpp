/*
 * Builds fixture paths from a directory fixed at compile time.
 */
#include "PatternsTestData.h"

QString patternsData(const QString& name)
{
    return QStringLiteral(ZO_PATTERNS_DATA "/") + name;
}
