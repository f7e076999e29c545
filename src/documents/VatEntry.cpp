// The rules of a VAT register entry and its rate rows; see VatEntry.h.
#include "documents/VatEntry.h"

#include "app/DMServer.h"
#include "app/DataSetUtils.h"
#include "app/GlobalRoutines.h"
#include "app/Rights.h"
#include "app/SessionState.h"
#include "app/VatDates.h"
#include "app/ZoUser.h"
#include "documents/RecordScan.h"
#include "documents/StawkiVat.h"
#include "documents/VatRodzaje.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Types.h"
#include "platform/sys/Dates.h"
#include "platform/sys/Rounding.h"
#include "services/Findings.h"
#include "services/MessageBoxes.h"

#include <cmath>

namespace {

double round2(double v)
{
    return double(RoundToDecimals(2, v));
}

// Rates 104, 105 and 107 stand in every list from 1 May 2004.
bool wspolna(int id)
{
    return id == 104 || id == 105 || id == 107;
}

// The offering order of the zero rows.
const int kKolejnosc[] = {109, 110, 112, 113, 101, 102, 103, 104, 105, 107, 111, 106, 108, 3, 4, 5};

// The rate set of an entry's VAT date (list kinds 1, 3, 4).
int zestawWpisu(int lista)
{
    // Narrower than ZestawStawekListy: kind 4 gives 16 here but 28 there, so a new entry gets zero
    // rows from its own period's list only. VatListaRodzaj does not return kind 2, so it has no
    // case here.
    switch (lista) {
    case 1:
        return kStawkiDo2004;
    case 3:
        return kStawkiOd2004;
    case 4:
        return kStawkiOd2011;
    default:
        return 0;
    }
}

const QString kPowtorz = QStringLiteral("\r\nProszę wybrać inny typ rejestru.");

} // namespace

// The comparisons are strict, so each boundary day already belongs to the later list: 1 May 2004
// gives 3 and 1 January 2011 gives 4. The invalid date is sorted out first because it has no place
// in that order.
int VatListaRodzaj(const QDate& DataVat)
{
    if (!DataVat.isValid()) return 0;
    if (DataVat < VatDate2004()) return 1;
    if (DataVat < VatDate2011()) return 3;
    return 4;
}

// Collects the shown rates of the date's set first, then arranges them. Without a valid date the
// set is 0 and the year's table is not read.
QList<int> StawkiZeroweWpisu(QChar Typ, const QDate& DataVat)
{
    const int lista = VatListaRodzaj(DataVat);
    QList<int> taken;
    const int zestaw = zestawWpisu(lista);
    if (zestaw == 0) return {};
    db::Statement st(
        DM->dbFirmRok.connection(),
        QStringLiteral("select ID, DATAWPROWADZENIA from R00026QZ where CZYPOKAZ = 'T' order by ID"));
    while (st.step()) {
        const int id = int(st.int64(0));
        if (!StawkaWZestawie(id, db::dateTimeFromStorage(st.text(1)).date(), zestaw)) continue;
        if (Typ == u'S' && (id == 106 || id == 108)) continue;
        taken << id;
    }
    QList<int> out;
    for (int id : kKolejnosc) {
        if (taken.contains(id)) out << id;
    }
    // Rates absent from kKolejnosc must not get lost, so they follow in id order. If old rates 1
    // to 6 are all taken, the result is 3, 4, 5, 1, 2, 6.
    for (int id : taken) {
        if (!out.contains(id)) out << id;
    }
    return out;
}

// Stops at the first failed check, so the order decides which message and which field the user
// gets. Wpis is not const because Rodzaj may be cleared on the way, and that change stays even
// when a later check fails.
TVatRejBlad CheckVatRej(TVatRejDane& Wpis, const QList<TVatPozDane>& Pozycje)
{
    using P = TVatRejPole;
    if (!Wpis.DataVat.isValid())
        return {QStringLiteral("Data powstania obowiązku VAT musi być podana."), P::DataVat};
    if (Wpis.DataVat < CurrentRok.PoczRoku.date())
        return {
            QStringLiteral("Data powstania obowiązku VAT nie może być z poprzedniego roku obrachunkowego."),
            P::DataVat};
    QString zamkniecie;
    GetRokParam(QStringLiteral("DATAZAMKNIECIA"), zamkniecie);
    // The parameter holds a day number as text. The closing day itself is still refused, and empty
    // or unreadable text counts as 0.
    if (sys::dayNumber(Wpis.DataVat) <= zamkniecie.trimmed().toInt())
        return {QStringLiteral("Data powstania obowiązku VAT nie może być z zamkniętego miesiąca."),
                P::DataVat};
    if (Wpis.IdRodz == 0) return {QStringLiteral("Musi być podany typ rejestru."), P::Rejestr};
    db::Statement st(DM->dbFirmRok.connection(), QStringLiteral("select TYP from R00019QZ where ID = ?"));
    st.bind(1, Wpis.IdRodz);
    if (!st.step())
        return {QStringLiteral("Wybrany typ rejestru nie istnieje.\r\nProszę wybrać inny lub utworzyć nowy."),
                P::Rejestr};
    const bool sprzedaz = Wpis.Typ == u'S';
    // The entry's own side picks the message: a sale entry that fails here has been given a
    // purchase register.
    if (st.text(0) != QString(Wpis.Typ)) {
        return {sprzedaz
                    ? QStringLiteral("Wybrano rejestr zakupu przy wpisie do rejestru sprzedaży.") + kPowtorz
                    : QStringLiteral("Wybrano rejestr sprzedaży przy wpisie do rejestru zakupu.") + kPowtorz,
                P::Rejestr};
    }
    const bool od2004 = Wpis.DataVat >= VatDate2004();
    // Must run before the next test, which lets Rodzaj 0 pass only for a sale before 1 May 2004. A
    // purchase needs a kind at every date.
    if (sprzedaz && !od2004) Wpis.Rodzaj = 0;
    if (Wpis.Rodzaj == 0 && (!sprzedaz || od2004))
        return {QStringLiteral("Musi być podany rodzaj operacji VAT."), P::Rodzaj};

    // The first row with an amount decides the rate rules.
    const TVatPozDane* decyduje = nullptr;
    for (const TVatPozDane& p : Pozycje) {
        // Amounts are judged at two decimals, so a row with 0.004 is passed over like an empty
        // one.
        if (round2(p.Netto) != 0.0 || round2(p.Vat) != 0.0) {
            decyduje = &p;
            break;
        }
    }
    // An entry whose rows are all zero, or that has no rows, passes without any rate rule.
    if (!decyduje) return {};
    const int id = decyduje->IdStawki;
    enum { Stara, Wspolna, Tylko2004, Od2011, Zadna } grupa = Zadna;
    // The order of these tests matters. Id 114 would otherwise land in Od2011 even without a VAT
    // amount, and 104, 105 and 107 would be taken for Tylko2004 by the 108 limit.
    if (id == 114)
        grupa = round2(decyduje->Vat) != 0.0 ? Od2011 : Zadna;
    else if (id <= 100)
        grupa = Stara;
    else if (wspolna(id))
        grupa = Wspolna;
    else if (id <= 108)
        grupa = Tylko2004;
    else
        grupa = Od2011;
    const int lista = VatListaRodzaj(Wpis.DataVat);
    // Rate 101 on an entry dated in 2003 is refused, and so is rate 1 on one dated in 2012. Rate
    // 101 in 2012 passes, in line with the chooser's set for kind 4, which also holds the 2004 and
    // 2008 lists.
    const bool odrzucona = (lista == 1 && (grupa == Wspolna || grupa == Tylko2004 || grupa == Od2011)) ||
                           (lista == 4 && grupa == Stara);
    if (odrzucona)
        return {
            QStringLiteral("Została zmieniona data dotycząca podatku VAT.\r\nProszę ponownie wyedytować i "
                           "zatwierdzić pozycje dla poszczególnych stawek podatku."),
            P::Brak};
    // The remaining rules concern sales; a purchase is accepted at this point.
    if (!sprzedaz) return {};
    if (id == 107 && !IsSprzedazNiepodlegajaca(Wpis.Rodzaj))
        return {QStringLiteral("Kwotę w stawce NP można wprowadzić wyłącznie dla sprzedaży, lub świadczenia "
                               "usług nie podlegającego VAT."),
                P::Brak};
    // The counterpart of the test above: rate 107 demands a sale outside VAT, and these kinds in
    // turn demand rate 107. Changing the kinds here calls for a look at IsSprzedazNiepodlegajaca
    // as well.
    if (id != 107 && (Wpis.Rodzaj == 8 || Wpis.Rodzaj == 9 || Wpis.Rodzaj == 11 || Wpis.Rodzaj == 14))
        return {
            QStringLiteral("Sprzedaż, lub świadczenie usług nie podlegające VAT może zostać zarejestrowane "
                           "wyłącznie w stawce NP."),
            P::Brak};
    if (id == 106)
        return {QStringLiteral("W rejestrze sprzedaży nie może występować stawka 5% ryczałt."), P::Brak};
    if (id == 108)
        return {QStringLiteral("W rejestrze sprzedaży nie może występować stawka 6% ryczałt."), P::Brak};
    if (id == 111)
        return {QStringLiteral("W rejestrze sprzedaży nie może występować stawka 7% ryczałt."), P::Brak};
    return {};
}

QList<TVatPozDane> VatPozycjeWpisu(db::Dataset& VatPoz, int IdVatRej)
{
    QList<TVatPozDane> out;
    // A set that is not open counts as having no rows, which CheckVatRej then accepts as an entry
    // without amounts.
    if (!VatPoz.isActive()) return out;
    TRecordScan scan(VatPoz, true);
    for (VatPoz.first(); !VatPoz.eof(); VatPoz.next()) {
        // The set may hold rows of several entries, so rows of the others are skipped.
        if (IdFieldValue(VatPoz, QStringLiteral("IDVATREJ")) != IdVatRej) continue;
        out.append({IdFieldValue(VatPoz, QStringLiteral("IDSTAWKI")),
                    VatPoz.fieldByName(QStringLiteral("KWOTANETTO")).asDouble(),
                    VatPoz.fieldByName(QStringLiteral("KWOTAVAT")).asDouble()});
    }
    return out;
}

// The right, the posted flag, the lock and the entry's existence are all tested before the first
// row is removed, so a refusal leaves both lists as they were. The rate rows go before the entry
// they refer to.
bool DeleteVatRej(int IdVatRej, db::Dataset& Dok, db::Dataset& Vat, db::Dataset& VatPoz)
{
    if (!ZoUser || !ZoUser->HasRight(Right::DeleteVatEntry, true)) return false;
    const int idDok = IdFieldValue(Dok, QStringLiteral("ID"));
    const QVariant zaks = LookupFieldValue(Dok, QStringLiteral("ID"), idDok, QStringLiteral("ZAKS"));
    const QString nieMozna = QStringLiteral("Dokument nie może być usunięty,\r\n");
    if (zaks.toString() == QLatin1String("T")) {
        Tell(services::Finding::info(QStringLiteral("zaksiegowany"),
                                     nieMozna + QStringLiteral("gdyż jest zaksięgowany.")));
        return false;
    }
    // The user's own lock on the document is left out by IDENT, since the deletion is made while
    // that user is editing it; a row found here is someone else's.
    db::Statement lock(DM->dbFirmRok.connection(),
                       QStringLiteral("select NAZWA, DATA from R00007QZ where ID = ? and IDENT <> ?"));
    lock.bind(1, idDok);
    lock.bind(2, ZoUser->Identifier());
    if (lock.step()) {
        const QDateTime kiedy = db::dateTimeFromStorage(lock.text(1));
        Tell(services::Finding::info(QStringLiteral("edytowany"),
                                     nieMozna + QStringLiteral("gdyż jest edytowany przez:") + lock.text(0) +
                                         QStringLiteral("\r\nod: ") +
                                         kiedy.toString(QStringLiteral("dd-MM-yyyy hh:mm:ss"))));
        return false;
    }
    {
        TRecordScan scan(Vat, true);
        // Only a test that the entry exists, made before its rate rows are touched. The scan
        // covers just this block, and a missing entry ends the call without a message.
        if (!Vat.locate(QStringLiteral("ID"), IdVatRej)) return false;
    }
    {
        db::ControlsDisabled quiet(VatPoz);
        VatPoz.checkBrowseMode();
        bool removed = true;
        // Each removal restarts from the first row, so the loop does not rely on where the cursor
        // stands after remove(). It ends with a pass that finds nothing: three rows take four
        // passes.
        while (removed) {
            removed = false;
            for (VatPoz.first(); !VatPoz.eof(); VatPoz.next()) {
                if (IdFieldValue(VatPoz, QStringLiteral("IDVATREJ")) == IdVatRej) {
                    VatPoz.remove();
                    removed = true;
                    break;
                }
            }
        }
        VatPoz.first();
    }
    // The entry is located again because remove() works on the current row, and the earlier search
    // was made inside a scan that has ended.
    if (Vat.locate(QStringLiteral("ID"), IdVatRej)) Vat.remove();
    return true;
}

// Net 123.45 at 23 per cent is 28.3935, which gives 28.39.
double ObliczKwoteVat(double Netto, double Stawka)
{
    return round2(Stawka / 100.0 * Netto);
}

bool VatPozaTolerancja(double Netto, double Stawka, double Vat)
{
    // Net 100 at 23 per cent expects 23.00: a typed 23.03 passes and 23.04 does not. Without the
    // rounding, 23 - 23.03 comes out slightly beyond 0.03 in binary and the allowed limit itself
    // would be reported.
    return std::fabs(round2(Stawka / 100.0 * Netto - Vat)) > 0.03;
}

// Membership is decided by StawkaWZestawie and not in SQL, so the 2011 list gets its extra ids by
// the same rule as elsewhere. CZYPOKAZ plays no part here, unlike for the zero rows.
QList<TStawkaVat> StawkiListy(int ListaRodzaj, const QSet<int>& Uzyte)
{
    const int zestaw = ZestawStawekListy(ListaRodzaj);
    if (zestaw == 0) return {};
    QList<TStawkaVat> out;
    db::Statement st(DM->dbFirmRok.connection(),
                     QStringLiteral("select ID, NAZWA, WARTOSC, DATAWPROWADZENIA from R00026QZ "
                                    "order by DATAWPROWADZENIA desc, ID"));
    while (st.step()) {
        TStawkaVat s;
        s.Id = int(st.int64(0));
        s.Nazwa = st.text(1);
        s.Wartosc = st.real(2);
        s.DataWprowadzenia = db::dateTimeFromStorage(st.text(3)).date();
        // A row being edited finds its own rate in the list only if the caller leaves that id out
        // of Uzyte.
        if (Uzyte.contains(s.Id) || !StawkaWZestawie(s.Id, s.DataWprowadzenia, zestaw)) continue;
        out << s;
    }
    return out;
}

// Takes no account of list or CZYPOKAZ, so rows with rates no longer offered can still be given a
// name and value. Empty when there is no data module.
QHash<int, TStawkaVat> WszystkieStawki()
{
    QHash<int, TStawkaVat> out;
    if (!DM) return out;
    db::Statement st(DM->dbFirmRok.connection(),
                     QStringLiteral("select ID, NAZWA, WARTOSC, DATAWPROWADZENIA from R00026QZ"));
    while (st.step()) {
        const TStawkaVat s{int(st.int64(0)), st.text(1), st.real(2),
                           db::dateTimeFromStorage(st.text(3)).date()};
        out.insert(s.Id, s);
    }
    return out;
}

double VatStawkaWartosc(int IdStawki)
{
    if (IdStawki == 0 || !DM) return 0;
    db::Statement st(DM->dbFirmRok.connection(), QStringLiteral("select WARTOSC from R00026QZ where ID = ?"));
    st.bind(1, IdStawki);
    // An unknown id also gives 0, so the result alone does not tell a missing rate from a 0 per
    // cent one.
    return st.step() ? st.real(0) : 0;
}

QList<TRejestrVatPoz> RejestryVat()
{
    QList<TRejestrVatPoz> out;
    db::Statement st(DM->dbFirmRok.connection(), QStringLiteral("select ID, NAZWA, TYP from R00019QZ"));
    // Typ is the same column CheckVatRej compares with the entry's side, so a list narrowed to
    // that side avoids its wrong-register refusal.
    while (st.step())
        out.append({int(st.int64(0)), st.text(1), st.text(2)});
    return out;
}

// Wider than the set for zero rows, so that a correction can use rates of neighbouring periods:
// kinds 2 and 3 give 14, which includes the old list, and kind 4 gives 28, which does not. An
// unknown kind gives 0, which StawkiListy answers with an empty list.
int ZestawStawekListy(int ListaRodzaj)
{
    switch (ListaRodzaj) {
    case 1:
        return kStawkiDo2004;
    case 2:
    case 3:
        return kStawkiWybor2008;
    case 4:
        return kStawkiWybor2011;
    default:
        return 0;
    }
}
