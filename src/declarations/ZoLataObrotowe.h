// The fiscal years of the current firm that began on or before a day, newest
// first. A declaration covers a month or a quarter and its amounts may lie in
// more than one fiscal year (each has its own data location); a computation walks
// these years and opens each one's location in turn, as many as it needs.
#pragma once

#include "platform/db/Query.h"

#include <QDateTime>

class TZoLataObrotowe
{
public:
    // The query runs in the firm location (session "ssnFirm", database "dbFirm"
    // unless others are named).
    explicit TZoLataObrotowe(const QString& DatabaseName = QStringLiteral("dbFirm"),
                             const QString& SessionName = QStringLiteral("ssnFirm"));
    ~TZoLataObrotowe();
    TZoLataObrotowe(const TZoLataObrotowe&) = delete;
    TZoLataObrotowe& operator=(const TZoLataObrotowe&) = delete;

    // Every fiscal year whose first day is not after DataFi (its end is not
    // looked at), newest first; stands on the first. Throws db::Error when the
    // table cannot be read.
    void Open(const QDateTime& DataFi);
    int Count() const;
    // ROK of the current year.
    int Rok() const;
    // To the next (older) year.
    void Next();
    // Past the oldest year (also right after Open when none was found).
    bool Eof() const;

private:
    mutable db::Query qry_;
};

// The fiscal year the day falls in (or the newest that began before it); -1 when none began by then.
int FindRokObrotowy(const QDateTime& Data);
