// The statements' positions as their windows list them; see PozycjeZestawien.h.
#include "ledger/PozycjeZestawien.h"

#include "platform/db/Database.h"
#include "platform/db/Sqlite.h"

QList<TPozycjaBilansuTab> PozycjeBilansuTab(db::Database& Rok, int Wersja)
{
    QList<TPozycjaBilansuTab> out;
    db::Statement st(Rok.connection(), QStringLiteral("SELECT ID, NAZWA, POZ, WYDRUK, TYP FROM R00003QZ "
                                                      "WHERE WERSJA = ? ORDER BY ID"));
    // Higher bits of the stored version are cut off, so 257 selects layout 1.
    st.bind(1, Wersja & 0xFF);
    while (st.step()) {
        const QString typ = st.text(4).toUpper();
        // The values go in by place and must follow the struct's fields. The empty check guards
        // at(0), and a position without a type gets a null character.
        out.append({int(st.int64(0)), st.text(1), int(st.int64(2)), st.text(3).toUpper(),
                    typ.isEmpty() ? QChar() : typ.at(0)});
    }
    return out;
}

QList<TPozycjaRachunkuWyn> PozycjeRachunkuWyn(db::Database& Rok, int Wariant)
{
    QList<TPozycjaRachunkuWyn> out;
    db::Statement st(Rok.connection(),
                     QStringLiteral("SELECT ID, IDPARENT, POZ, POZ_DRUK, NAZWA, KONTA, ZNAKWN "
                                    "FROM R00022QZ WHERE TRIM(TYP) = ? ORDER BY ID"));
    // TYP is text, so the variant is bound as text, and TRIM lets padded values match.
    st.bind(1, QString::number(Wariant));
    // A NULL parent becomes -1, so that a top position is not taken for a child of position 0.
    while (st.step())
        out.append({int(st.int64(0)), st.isNull(1) ? -1 : int(st.int64(1)), int(st.int64(2)),
                    int(st.int64(3)), st.text(4), st.text(5), int(st.int64(6))});
    return out;
}

QList<int> KontaPozycji(db::Database& Rok, bool Bilans, int IdPozycji)
{
    QList<int> konta;
    // Table and column names cannot be bound as parameters, hence two whole statements. Neither
    // sorts, so callers must not rely on the order.
    db::Statement st(Rok.connection(), Bilans
                                           ? QStringLiteral("SELECT IDKONTO FROM R00002QZ WHERE IDBILANS = ?")
                                           : QStringLiteral("SELECT IDKONTO FROM R00023QZ WHERE IDRW = ?"));
    st.bind(1, IdPozycji);
    while (st.step())
        konta << int(st.int64(0));
    return konta;
}
