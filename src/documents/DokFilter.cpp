// The document filter's expression; see DokFilter.h.
#include "documents/DokFilter.h"

#include "app/WildcardMask.h"
#include "platform/db/Database.h"
#include "platform/db/Sqlite.h"

#include <QStringList>

namespace {

QString quoted(const QString& text)
{
    QString out = text;
    out.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + out + QLatin1Char('\'');
}

// Dates go in bare, as the filter language reads them.
QString bareDate(const QDate& date)
{
    return date.toString(QStringLiteral("dd-MM-yyyy"));
}

} // namespace

QString FiltrDokExpression(const rFltDok& Criteria)
{
    QStringList parts;
    if (!Criteria.WszystkieDaty) {
        QStringList bounds;
        if (Criteria.DataOd.isValid()) bounds << QStringLiteral("DATAKS >= ") + bareDate(Criteria.DataOd);
        // Before the next day: a booking date that carries a time still counts on its day.
        if (Criteria.DataDo.isValid())
            bounds << QStringLiteral("DATAKS < ") + bareDate(Criteria.DataDo.addDays(1));
        if (!bounds.isEmpty())
            parts << QLatin1Char('(') + bounds.join(QStringLiteral(" and ")) + QLatin1Char(')');
    }
    if (Criteria.Zaksiegowane == QLatin1Char('Z'))
        parts << QStringLiteral("ZAKS = 'T'");
    else if (Criteria.Zaksiegowane == QLatin1Char('N'))
        parts << QStringLiteral("ZAKS = 'N'");
    if (!Criteria.Symbol.isEmpty()) parts << QStringLiteral("SYMBOL = ") + quoted(Criteria.Symbol);
    if (!Criteria.Operator.isEmpty()) parts << QStringLiteral("KODOPER = ") + quoted(Criteria.Operator);
    return parts.join(QStringLiteral(" and "));
}

db::FilterOptions FiltrDokOptions()
{
    db::FilterOptions options;
    options.noPartialCompare = true;
    return options;
}

QString BuildFiltrDok(rFltDok& Criteria, db::Database& Db)
{
    Criteria.Symbol = Criteria.Symbol.left(kFltSymbolSize);
    Criteria.Operator = Criteria.Operator.left(kFltOperatorSize);
    Criteria.NumerDow = Criteria.NumerDow.left(kFltNumerDowSize);
    if (Criteria.WszystkieDaty) {
        Criteria.DataOd = QDate();
        Criteria.DataDo = QDate();
    }
    Criteria.NazwaSymbolu.clear();
    if (!Criteria.Symbol.isEmpty()) {
        db::Statement st(Db.connection(), QStringLiteral("SELECT NAZWA FROM R00027QZ WHERE SYMBOL = ?"));
        st.bind(1, Criteria.Symbol);
        if (st.step()) Criteria.NazwaSymbolu = st.text(0);
    }
    return FiltrDokExpression(Criteria);
}

bool NumerDowMatches(const QString& Text, const QString& NumerDow)
{
    if (Text.isEmpty()) return true;
    // '[' would open a character set of the mask: as a set of its own it stands for itself.
    QString mask = Text.toUpper();
    mask.replace(QLatin1Char('['), QStringLiteral("[[]"));
    return MatchesWildcardMask(QLatin1Char('*') + mask + QLatin1Char('*'), NumerDow.toUpper());
}
