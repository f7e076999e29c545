// The periods and start values of the JPK_V7 declaration parts.
#include "declarations/jpk/JpkVat7Okresy.h"

#include "declarations/RodzajeDeklaracji.h"
#include "platform/db/Database.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Types.h"

#include <stdexcept>

// Works out the period of a JPK_V7 declaration part, checks whether a new part may be added, and
// deletes the newest one. The period functions are plain calculations on year, month and the
// quarterly flag, while the others query the firm's database. Monthly and quarterly parts share
// one table and differ by OKRES, "M" or "K", so a search for a part has to give year, month and
// OKRES together. A new part needs a free period and then either a part directly before it or a
// stored start date. Deleting touches two tables, the parts and the files that refer to them.
std::uint8_t RodzajJpkV7(int Rok, bool Kwartalny)
{
    if (Rok <= 2019)
        throw std::logic_error("Błąd programisty: funkcja wywołana dla roku mniejszego niż 2020 .");
    return Kwartalny ? 37 : 36;
}

TOkresJpkV7 PierwszyOkresJpkV7(const QDate& DataStart, const QDate& PoczatekRoku, bool Kwartalny)
{
    // An invalid DataStart, or one not later than PoczatekRoku, gives way to PoczatekRoku.
    const QDate d = DataStart.isValid() && DataStart > PoczatekRoku ? DataStart : PoczatekRoku;
    TOkresJpkV7 o{d.year(), d.month(), Kwartalny};
    // Integer division finds the quarter: month 8 gives (8 - 1) / 3 = 2, then 2 * 3 + 1 = 7.
    if (Kwartalny) o.Miesiac = (o.Miesiac - 1) / 3 * 3 + 1;
    return o;
}

TOkresJpkV7 NastepnyOkresJpkV7(int Rok, int Miesiac, const QString& Okres, bool Kwartalny)
{
    // The step comes from the OKRES of the previous row, the kind of the result from Kwartalny. A
    // monthly row for month 3 followed by a quarterly period therefore gives month 4.
    TOkresJpkV7 o{Rok, Miesiac + (Okres == QLatin1String("K") ? 3 : 1), Kwartalny};
    // One subtraction is enough because the step is at most three months: a quarter starting in
    // month 10 gives 13, which becomes month 1 of the next year.
    if (o.Miesiac > 12) {
        o.Miesiac -= 12;
        ++o.Rok;
    }
    return o;
}

namespace {

QString tabela()
{
    // The year and the flag here only select kind 36, whose table holds the quarterly parts too;
    // 2020 is the lowest year RodzajJpkV7 accepts.
    return GetDeklaracjaTableName(RodzajJpkV7(2020, false));
}

bool jestWiersz(db::Database& f, int rok, int miesiac, const char* okres)
{
    db::Statement st(f.connection(),
                     QStringLiteral("SELECT 1 FROM ") + tabela() +
                         QStringLiteral(" WHERE ROK_ID = ? AND MIESIAC_ID = ? AND OKRES = ? LIMIT 1"));
    st.bindAll({rok, miesiac, QString::fromLatin1(okres)});
    return st.step();
}

} // namespace

TMoznaDodacJpkV7 MoznaDodacJpkV7(db::Database& Firma, const TOkresJpkV7& O, QString& Komunikat)
{
    Komunikat.clear();
    const bool poczatekKwartalu = O.Miesiac == 1 || O.Miesiac == 4 || O.Miesiac == 7 || O.Miesiac == 10;
    if (O.Kwartalny && !poczatekKwartalu) {
        Komunikat = QStringLiteral(
            "Deklaracje kwartalne można wystawiać tylko w miesiącach rozpoczynających kwartał.");
        return TMoznaDodacJpkV7::ZlyMiesiac;
    }
    if (jestWiersz(Firma, O.Rok, O.Miesiac, O.Kwartalny ? "K" : "M")) {
        Komunikat = O.Kwartalny
                        ? QStringLiteral("Deklaracja za %1 kwartał %2 już istnieje.")
                              .arg((O.Miesiac - 1) / 3 + 1)
                              .arg(O.Rok)
                        : QStringLiteral("Deklaracja za %1/%2 już istnieje.").arg(O.Miesiac).arg(O.Rok);
        return TMoznaDodacJpkV7::Istnieje;
    }
    // For January the preceding month is December of the year before.
    const int rokPop = O.Miesiac == 1 ? O.Rok - 1 : O.Rok;
    const int miesiacPop = O.Miesiac == 1 ? 12 : O.Miesiac - 1;
    // A monthly part for the preceding month continues the series even when the new part is
    // quarterly.
    if (jestWiersz(Firma, rokPop, miesiacPop, "M")) return TMoznaDodacJpkV7::Tak;
    // At the start of a quarter the predecessor may also be a quarterly part, stored under its
    // first month: for 1/2024 the search is for "K" in 10/2023.
    if (poczatekKwartalu &&
        jestWiersz(Firma, O.Miesiac == 1 ? O.Rok - 1 : O.Rok, O.Miesiac == 1 ? 10 : O.Miesiac - 3, "K"))
        return TMoznaDodacJpkV7::Tak;
    // Reached only when the series has no direct predecessor, so a stored start date has to stand
    // in for it.
    if (DataStartuJpkV7(Firma).isValid()) return TMoznaDodacJpkV7::Tak;
    Komunikat =
        QStringLiteral("Do wystawienia po raz pierwszy części deklaracyjnej JPK-V7M/JPK-V7K konieczne jest "
                       "uprzednie wprowadzenie i zapisanie wartości początkowych.\n");
    return TMoznaDodacJpkV7::BrakStartu;
}

QString OkresTekstJpkV7(const QVariant& Miesiac, const QString& Okres)
{
    if (Miesiac.isNull()) return {};
    const int m = Miesiac.toInt();
    if (Okres == QLatin1String("M")) {
        static const char* const nazwy[] = {"Styczeń",  "Luty",        "Marzec",   "Kwiecień",
                                            "Maj",      "Czerwiec",    "Lipiec",   "Sierpień",
                                            "Wrzesień", "Październik", "Listopad", "Grudzień"};
        return m >= 1 && m <= 12 ? QString::fromUtf8(nazwy[m - 1]) : QString();
    }
    // An OKRES other than "M" is read as a quarter, and a month that does not open one gives an
    // empty text.
    switch (m) {
    case 1:
        return QStringLiteral("I Kwartał");
    case 4:
        return QStringLiteral("II Kwartał");
    case 7:
        return QStringLiteral("III Kwartał");
    case 10:
        return QStringLiteral("IV Kwartał");
    default:
        return {};
    }
}

QDate DataStartuJpkV7(db::Database& Firma)
{
    db::Statement st(Firma.connection(),
                     QStringLiteral("SELECT DATA_START FROM DeklaracjeVAT7MVAT7KStart LIMIT 1"));
    if (!st.step() || st.isNull(0)) return {};
    const QDate d = db::dateTimeFromStorage(st.text(0)).date();
    // Day 0 (30-12-1899) counts as not set.
    return d.isValid() && d > QDate(1899, 12, 30) ? d : QDate();
}

double NadwyzkaZPoprzednichJpkV7(db::Database& Firma)
{
    db::Statement st(Firma.connection(), QStringLiteral("SELECT P62 FROM DeklaracjeVat7v20Vat7Kv14 ORDER BY "
                                                        "ROK_ID DESC, MIESIAC_ID DESC LIMIT 1"));
    return st.step() ? st.real(0) : 0.0;
}

int WspolczynnikJpkV7(const QString& WspJpk, const QString& Wsp)
{
    // Wsp is used only when WspJpk is empty. A WspJpk that is filled but not a whole number gives
    // 0 and does not fall back to Wsp.
    const QString t = WspJpk.isEmpty() ? Wsp : WspJpk;
    bool ok = false;
    const int v = t.trimmed().toInt(&ok);
    return ok ? v : 0;
}

QString SprawdzWspolczynnikJpkV7(int Procent)
{
    return Procent == 1
               ? QStringLiteral("Współczynnik wynoszący 1 procent nie jest dopuszczony przez ustawę o VAT.")
               : QString();
}

bool JpkV7WPliku(db::Database& Firma, int Id)
{
    db::Statement st(Firma.connection(),
                     QStringLiteral("SELECT 1 FROM plikiJPK WHERE Id_deklaracji = ? LIMIT 1"));
    st.bind(1, Id);
    return st.step();
}

bool UsunNajnowszaJpkV7(db::Database& Firma, int Id)
{
    db::Transaction tr(Firma);
    {
        // The inner block destroys this statement before the writes, so the SELECT is not left
        // open on the table while rows are deleted from it.
        db::Statement najnowsza(Firma.connection(),
                                QStringLiteral("SELECT ID FROM ") + tabela() +
                                    QStringLiteral(" ORDER BY ROK_ID DESC, MIESIAC_ID DESC LIMIT 1"));
        // An empty table and a different newest part both end here, before anything has been
        // written.
        if (!najnowsza.step() || najnowsza.value(0).toInt() != Id) return false;
    }
    db::Statement usun(Firma.connection(),
                       QStringLiteral("DELETE FROM ") + tabela() + QStringLiteral(" WHERE ID = ?"));
    usun.bind(1, Id);
    usun.exec();
    // The files stay; they only lose their declaration part.
    db::Statement odlacz(Firma.connection(),
                         QStringLiteral("UPDATE plikiJPK SET Id_deklaracji = -1, "
                                        "Wersja_deklaracji = -1 WHERE Id_deklaracji = ?"));
    // The same -1 pair is what TZoJPKDane::DodajPlik stores for a file without a declaration part.
    odlacz.bind(1, Id);
    odlacz.exec();
    tr.commit();
    return true;
}
