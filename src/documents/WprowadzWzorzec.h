// Postings of a document from a posting template: the template's lines become
// rows in which the user types only the amounts; every row with an amount that
// passes the posting check is appended to the document's postings, with its
// settlement items unless the line suppresses them. Rows left at zero are passed
// over, rows the check refuses are listed.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace db {
class Dataset;
}

struct TWzorzecPoz
{
    QString KontoWn;
    QString KontoMa;
    double Kwota = 0;
    double KwotaWal = 0;
    QString KodWal = QStringLiteral("PLN");
    QString Opis;
    QString DelRozrach = QStringLiteral("N"); // "T": no settlement items
};

// The posting currency of a template line: "PLN", replaced by the debit
// account's currency when that is not "PLN", then by the credit account's when
// that is not "PLN" ("" reads as "PLN").
QString WzorzecWaluta(const QString& WalutaWn, const QString& WalutaMa);

// One row per line of Lines (R00024QZ rows, in their order), currencies read
// from the chart.
QList<TWzorzecPoz> WzorzecRows(db::Dataset& Lines);

// Appends the postings of the rows to Zapisy (the document IdDok of header Dok),
// keeping Rozrach/RozrPoz in step. Step runs before each row with its number and
// the count. The refusal lines "Pozycja n:   message".
QStringList DopiszWzorzec(const QList<TWzorzecPoz>& Rows, int IdDok, db::Dataset& Zapisy,
                          db::Dataset& Rozrach, db::Dataset* RozrPoz, db::Dataset& Dok,
                          const std::function<void(int Row, int Count)>& Step = {});
