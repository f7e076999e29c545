// What the files of the year data module share (DMServer.cpp, the handlers of
// each subsystem in DMServer<Subsystem>.cpp and the subsystems' own modules of
// app/YearModules.h): display masks and small field helpers. Not for other units.
#pragma once

#include "app/DMGServer.h"
#include "platform/db/Dataset.h"

#include <QString>

namespace dmserver {

inline const QString kDb = QStringLiteral("dbFirmRok");
inline const QString kSsn = QStringLiteral("ssnFirmRok");

inline const QString kDictNumber = QStringLiteral("000000");
inline const QString kAmount = QStringLiteral("### ### ### ### ##0.00");
inline const QString kShortAmount = QStringLiteral("### ### ### ##0.00");
inline const QString kWholeAmount = QStringLiteral("### ### ### ### ##0");

inline QString S(const char* text)
{
    return QString::fromUtf8(text);
}

// The field's text, "" when the dataset has no such field.
inline QString fieldText(db::Dataset& ds, const char* name)
{
    db::Field* f = ds.findField(QLatin1String(name));
    return f ? f->asString() : QString();
}

// The SQL of one of the module's statements (TDM::Statements()).
QString statementOf(const char* component);
// The SQL of one of a subsystem module's statements.
QString statementOf(const QList<DMStatement>& statements, const char* component);

} // namespace dmserver
