// The document filter's criteria and the filter expression they make on the
// documents table; shared by the document browser and the document editor.
#pragma once

#include "platform/db/Filter.h"

#include <QDate>
#include <QString>

namespace db {
class Database;
}

struct rFltDok
{
    bool WszystkieDaty = true;
    QDate DataOd; // invalid: no bound
    QDate DataDo;
    QChar Zaksiegowane = QLatin1Char('W'); // 'W' all, 'Z' posted, 'N' not posted
    QString Symbol;                        // up to 3
    QString NazwaSymbolu;
    QString Operator; // up to 8
    QString NumerDow; // up to 30; applied by the browser as "contains"
};

// Sizes of the criteria texts.
constexpr int kFltSymbolSize = 3;
constexpr int kFltOperatorSize = 8;
constexpr int kFltNumerDowSize = 30;

// The expression of the criteria on the documents table (R00006QZ), its parts
// joined with " and "; "" for no condition. Dates are ignored while
// WszystkieDaty is set; the proof number never enters it. Symbol and operator
// are compared literally: quotes are doubled and the dataset must apply the
// expression with FiltrDokOptions(), so that a '*' the user typed is no wildcard.
QString FiltrDokExpression(const rFltDok& Criteria);
db::FilterOptions FiltrDokOptions();

// Cuts the texts to their sizes, fills NazwaSymbolu (the symbol's NAZWA in
// R00027QZ of Db, "" when the symbol is empty or unknown) and returns the expression.
QString BuildFiltrDok(rFltDok& Criteria, db::Database& Db);

// Whether a proof number passes the "contains" test of the text: the upper-cased
// number matches "*" + text + "*", where '*' and '?' typed act as wildcards and
// every other character stands for itself; an empty text passes everything.
bool NumerDowMatches(const QString& Text, const QString& NumerDow);
