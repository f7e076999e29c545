// The fiscal years of a period; see ZoLataObrotowe.h.
#include "declarations/ZoLataObrotowe.h"

#include "platform/db/Field.h"

TZoLataObrotowe::TZoLataObrotowe(const QString& DatabaseName, const QString& SessionName)
{
    qry_.setName(QStringLiteral("qryLataObrotowe"));
    qry_.setDatabaseName(DatabaseName);
    qry_.setSessionName(SessionName);
    qry_.setSql(QStringLiteral("Select * from F00006QZ where (poczRoku<=:DATAFI) order by poczroku desc"));
}

TZoLataObrotowe::~TZoLataObrotowe()
{
    qry_.close();
}

void TZoLataObrotowe::Open(const QDateTime& DataFi)
{
    qry_.close();
    // Bound as a date: a year starting on that day is found whatever the time of day.
    qry_.paramByName(QStringLiteral("DATAFI")).setAsDate(DataFi.date());
    qry_.open();
    qry_.first();
}

int TZoLataObrotowe::Count() const
{
    return qry_.isActive() ? qry_.recordCount() : 0;
}

int TZoLataObrotowe::Rok() const
{
    return qry_.fieldByName(QStringLiteral("ROK")).asInt();
}

void TZoLataObrotowe::Next()
{
    qry_.next();
}

bool TZoLataObrotowe::Eof() const
{
    return !qry_.isActive() || qry_.isEmpty() || qry_.eof();
}

int FindRokObrotowy(const QDateTime& Data)
{
    TZoLataObrotowe lata;
    lata.Open(Data);
    if (lata.Count() <= 0) return -1;
    return lata.Rok();
}
