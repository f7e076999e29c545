// The document filter's criteria and the filter expression they make on the
// documents table; shared by the document browser and the document editor.
#pragma once

#include <QDate>
#include <QString>

struct rFltDok
{
    bool WszystkieDaty = true;
    QDate DataOd; // invalid: no bound
    QDate DataDo;
    QChar Zaksiegowane = QLatin1Char('W'); // 'W' all, 'Z' posted, 'N' not posted
    QString Symbol;                        // up to 3
    QString NazwaSymbolu;
    QString Operator;  // up to 8
    QString NumerDow;  // up to 30; applied by the browser as "contains"
};
