// "Informacja o danych przechowywanych w systemie": what the program keeps of one
// employee's personal data, where it came from, who entered it and when, every
// disclosure of it and the employee's objections. One report per employee; the
// employee window puts one per marked employee into the print preview.
//
// The report holds personal data; none of it goes to a log.
#pragma once

#include "platform/db/MemTable.h"
#include "platform/report/Report.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <memory>

namespace db {
class Database;
}

class TRepDaneOsobowe : public report::Report
{
public:
    explicit TRepDaneOsobowe(db::Database& Rok);
    ~TRepDaneOsobowe() override;

    // Fills the report for the employee with that ID (read from the whole
    // employee table, whatever a window filters): one row of group 1 with the
    // person, one row of group 3 per disclosure (one empty one when there is none).
    void PrepareDaneOsobowe(int Id);

    db::MemTable rmdPrintDate;
    QString Kto; // who entered the data, or "Brak danych."
    QDate DataWprowadzenia;
    QString Zrodlo;         // the source, or the employee's own declaration
    bool Sprzeciw = false;  // objected to processing for marketing
    bool Sprzeciw1 = false; // objected to transfer to another administrator

private:
    // A field of the group-1 row as the person block prints it.
    QString osoba(const char* field, bool brakDanych) const;
    db::Database& rok_;
    QHash<QString, QString> osoba_;
};

// The objection sentence: marketing (true) or transfer (false), positive when
// the employee objected, otherwise negative.
QString SprzeciwText(bool Marketing, bool Objected);

std::unique_ptr<TRepDaneOsobowe> CreateRepDaneOsobowe(db::Database& Rok, int Id);
