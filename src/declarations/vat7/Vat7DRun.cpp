// The VAT-7D run; see Vat7DRun.h.
#include "declarations/vat7/Vat7DRun.h"

#include "app/GlobalRoutines.h"
#include "app/ZoFirm.h"
#include "app/ZxConnect.h"
#include "declarations/RodzajeDeklaracji.h"
#include "declarations/ZoLataObrotowe.h"
#include "declarations/vat7/Vat7Run.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Table.h"
#include "platform/db/Types.h"
#include "platform/sys/Format.h"
#include "platform/sys/Rounding.h"

#include <algorithm>
#include <stdexcept>

namespace vat7 {

namespace {

// Fills a quarterly VAT-7D declaration row from the registers, then settles its advance section.
// TVat7DRun::ComputeFromBooks sums the quarter and its first two months, reads what the previous
// quarter left with PoprzedniKwartalVat7D, writes those figures into the row and ends in
// RecalculateSums. RecalculateSums works from the row and from nadplata_, so both must be set
// before it is called; a click on a method box takes the same path. The free functions work on
// maps of positions and columns, and the run moves the values between them and the table.
double rd(int Miejsca, double V)
{
    return double(RoundToDecimals(Miejsca, V));
}

// Names a column of the advance section: 16 gives "POZ_16Z". The same text is the key in
// TZaliczki, so a lookup and the table column cannot drift apart.
QString zal(int N)
{
    return QStringLiteral("POZ_%1Z").arg(N);
}

// Names one box of a multi-box position: position 7, box 2 gives "POZ_7_2".
QString pole(int N, int Pole)
{
    return QStringLiteral("POZ_%1_%2").arg(N).arg(Pole);
}

// The union of the tables, newest period first; a tie goes to the later table.
QString unia(const QStringList& Czesci, const QString& Warunek)
{
    // Each part arrives with one placeholder still open, and arg(i) fills it with the part's index
    // as kolejnosc. The ORDER BY after the last part applies to the whole union, so LIMIT 1 picks
    // one row across the tables. The list must not be empty, or the text would start at ORDER BY.
    QStringList out;
    for (int i = 0; i < Czesci.size(); ++i)
        out << Czesci[i].arg(i) + QStringLiteral(" WHERE ") + Warunek;
    return out.join(QStringLiteral(" UNION ALL ")) +
           QStringLiteral(" ORDER BY rok_id DESC, miesiac_id DESC, kolejnosc DESC LIMIT 1");
}

} // namespace

TPoprzedniKwartal PoprzedniKwartalVat7D(db::Database& Firma, const TEdycjaVat7D& Edycja, int Rok, int Miesiac)
{
    TPoprzedniKwartal out;
    {
        QStringList czesci;
        for (const TPoprzedniaVat7D& t : Edycja.Poprzednie)
            czesci << QStringLiteral("SELECT rok_id, miesiac_id, %1 AS kwota1, %2 AS kwota2, %3 AS kolejnosc FROM ")
                              .arg(QLatin1String(t.Nadplata), QLatin1String(t.Podatek)) +
                          QLatin1String(t.Tabela);
        // The condition takes earlier months of the same year or any earlier year, so a skipped
        // quarter does not hide the declaration before it. For April 2012 that means 2012 with a
        // month below 4, or 2011 and older.
        db::Statement st(Firma.connection(),
                         unia(czesci, QStringLiteral("(rok_id = :ROK AND miesiac_id < :MIESIAC) OR (rok_id < :ROK)")));
        st.bind(QStringLiteral(":ROK"), Rok);
        st.bind(QStringLiteral(":MIESIAC"), Miesiac);
        // Columns count from 0, so 2 and 3 are kwota1 and kwota2 behind the year and month. With
        // no earlier declaration both amounts keep their 0.
        if (st.step()) {
            out.Nadplata = st.real(2);
            out.Podatek = st.real(3);
        }
    }
    QStringList czesci;
    for (const TNadwyzkaPoprzednia& t : Edycja.Miesieczne)
        czesci << QStringLiteral("SELECT rok_id, miesiac_id, %1 AS kwota, %2 AS kolejnosc FROM ")
                          .arg(QLatin1String(t.Pozycja)) +
                      QLatin1String(t.Tabela);
    // The OKRES condition keeps a quarterly row out, because its tax would cover more than the one
    // month asked for.
    const QString sql = unia(czesci, QStringLiteral("rok_id = :ROK AND miesiac_id = :MIESIAC AND OKRES = 'M'"));
    // The first two months of the previous quarter.
    const int r1 = Miesiac > 3 ? Rok : Rok - 1, m1 = Miesiac > 3 ? Miesiac - 3 : Miesiac + 9;
    // For Miesiac 4 the pair is months 1 and 2 of the same year; for Miesiac 1 it is months 10 and
    // 11 of the year before. Miesiac is taken to be the first month of its quarter.
    const int r2 = Miesiac > 2 ? Rok : Rok - 1, m2 = Miesiac > 2 ? Miesiac - 2 : Miesiac + 10;
    const auto miesiac = [&](int r, int m) {
        db::Statement st(Firma.connection(), sql);
        st.bind(QStringLiteral(":ROK"), r);
        st.bind(QStringLiteral(":MIESIAC"), m);
        return st.step() ? st.real(2) : 0.0;
    };
    out.Miesiac1 = miesiac(r1, m1);
    out.Miesiac2 = miesiac(r2, m2);
    return out;
}

// Tax due is rounded bucket by bucket, input tax to two places after each addition. Sale buckets
// of 100.40 and 200.40 give 100 + 200 = 300, not the 301 that rounding their sum would give.
TMiesiacVat7D MiesiacVat7D(const TEdycjaVat7D& Edycja, const TObliczenieVat7& Obliczenie)
{
    TMiesiacVat7D m;
    for (int b : Edycja.NaleznyMiesiaca)
        m.Nalezny += rd(0, Obliczenie.Wielkosc(SprzedazV(b)));
    for (int b = 1; b <= 4; ++b)
        m.Naliczony = rd(2, m.Naliczony + Obliczenie.Wielkosc(ZakupV(b)));
    return m;
}

// PrzeliczSumy has to run first, because the advance step reads the quarter's tax from the
// DoZaplaty position it settles.
void PrzeliczSumyVat7D(const TEdycjaVat7D& Edycja, TPozycje& P, TZaliczki& Z, double PoprzedniaNadplata)
{
    PrzeliczSumy(Edycja.Vat7.Rozliczenie, P);
    PrzeliczZaliczkiVat7D(Edycja, P, Z, PoprzedniaNadplata);
}

void PrzeliczZaliczkiVat7D(const TEdycjaVat7D& Edycja, TPozycje& P, TZaliczki& Z, double PoprzedniaNadplata)
{
    // An advance marked as paid keeps what was entered.
    const auto zaliczka = [&](int Zaplacona, int Wynik, int Biezaca, int Trzecia, int Miesieczna) {
        // A nonzero paid box ends the step before the result column is touched, so a later
        // recalculation cannot overwrite the amount entered there.
        if (Z.value(zal(Zaplacona)) != 0) return;
        // The first method takes the larger of the previous quarter's month and a third of its
        // tax: 400 against 333 gives 400. The second method takes this quarter's own month. With
        // neither box set the result column stays as it was.
        const double a = std::max(rd(2, Z.value(zal(Biezaca))), rd(2, Z.value(zal(Trzecia))));
        if (Z.value(QStringLiteral("POZ_15_1Z")) != 0) Z[zal(Wynik)] = a;
        if (Z.value(QStringLiteral("POZ_15_2Z")) != 0) Z[zal(Wynik)] = rd(2, Z.value(zal(Miesieczna)));
    };
    // First month: paid box 17, result 16, earlier month 7, third 5, own tax 11. The next call
    // uses the matching columns of the second month.
    zaliczka(17, 16, 7, 5, 11);
    zaliczka(19, 18, 8, 6, 14);

    const TZaliczkiVat7D& z = Edycja.Zaliczki;
    const double podatek = P.value(Edycja.Vat7.Rozliczenie.DoZaplaty);
    const double wplacone = Z.value(zal(16)) + Z.value(zal(18));
    // Tax of 1000 with advances of 300 and 300 and an earlier overpayment of 150 leaves 250 to pay
    // and no overpayment. With tax of 500 it is 0 to pay and 250 overpaid. The two max calls keep
    // both positions from going below 0.
    P[z.Wplacone] = wplacone;
    P[z.NadplataPoprzednia] = PoprzedniaNadplata;
    P[z.DoZaplaty] = std::max(podatek - wplacone - PoprzedniaNadplata, 0.0);
    P[z.Nadplata] = std::max(wplacone + PoprzedniaNadplata - podatek, 0.0);
    const double nadplata = rd(2, P[z.Nadplata]);
    if (Z.value(pole(z.Zaliczenie, 1)) != 0) {
        // An amount of 0 means none was entered, so the whole overpayment is credited. Otherwise
        // the entry is held between 0 and the overpayment: with 250 overpaid, 400 becomes 250 and
        // 100 stays 100.
        const double wlasna = rd(2, P.value(z.KwotaZaliczenia));
        P[z.KwotaZaliczenia] = wlasna == 0 ? nadplata : std::max(std::min(nadplata, wlasna), 0.0);
    }
    if (Z.value(pole(z.Zaliczenie, 2)) != 0) P[z.KwotaZaliczenia] = 0;
}

// ---- the run --------------------------------------------------------------------

namespace {

// Works on its own copy of the edition, so setting the column prefix here does not reach other
// users of the kind.
TEdycjaDeklaracji edycjaDeklaracji(std::uint8_t Rodzaj)
{
    TEdycjaDeklaracji e = EdycjaDeklaracji(Rodzaj);
    e.PolePrefix = QStringLiteral("POZ_");
    return e;
}

// The firm's tax office as one line: name, street, house, postal code, town.
QString urzadFirmy(const TZoFirm& f)
{
    // The prefix test runs on a trimmed, upper-case copy, so "ul. " and "Al. " are both
    // recognised, while the line prints the street as stored.
    const QString ulica = f.USUlica.trimmed().toUpper();
    const bool bezUl = ulica.startsWith(QLatin1String("UL.")) || ulica.startsWith(QLatin1String("AL."));
    return f.USNazwa + QStringLiteral(", ") + (bezUl ? QString() : QStringLiteral("ul. ")) + f.USUlica +
           QLatin1Char(' ') + f.USDom + QStringLiteral(", ") + f.USKodPocztowy + QLatin1Char(' ') + f.USMiasto;
}

// The constructor needs a reference for its base class, so a missing edition must end in an
// exception here. CreateVat7DRun checks the kind beforehand and returns nullptr instead.
const TEdycjaVat7D& edycjaVat7D(std::uint8_t Rodzaj)
{
    const TEdycjaVat7D* d = EdycjaVat7D(Rodzaj);
    if (!d) throw std::logic_error("TVat7DRun: not a VAT-7D kind");
    return *d;
}

} // namespace

TVat7DRun::TVat7DRun(std::uint8_t Rodzaj)
    : TVat7RunBase(edycjaDeklaracji(Rodzaj), edycjaVat7D(Rodzaj).Vat7), vat7d_(&edycjaVat7D(Rodzaj))
{
}

void TVat7DRun::InitRows()
{
    // The base class goes first, so the values set below are the ones that remain in the row.
    TDeklaracjaRun::InitRows();
    db::Table& t = Deklaracja();
    const auto tekst = [&](const QString& n, const QString& v) { t.fieldByName(n).setAsString(v); };
    const auto znak = [&](const QString& n, bool v) { t.fieldByName(n).setAsBool(v); };
    tekst(QStringLiteral("STAN"), StanEDeklaracji::Niewyslana);
    tekst(QStringLiteral("TYP"), Edycja().Nazwa);
    tekst(QStringLiteral("OKRES"), QStringLiteral("D"));
    // Only a quarter's first month yields a number: 1, 4, 7 and 10 give 1, 2, 3 and 4. For other
    // months the position is not written here.
    if (Miesiac() == 1 || Miesiac() == 4 || Miesiac() == 7 || Miesiac() == 10)
        tekst(Poz(4), QString::number((Miesiac() - 1) / 3 + 1));
    tekst(Poz(5), QStringLiteral("%1").arg(Rok(), 4, 10, QLatin1Char('0')));
    // The advance section repeats the quarter and year, read back from the row so that both places
    // agree.
    tekst(zal(2), t.fieldByName(Poz(4)).asString());
    tekst(zal(3), t.fieldByName(Poz(5)).asString());
    znak(pole(7, 1), true);
    znak(pole(7, 2), false);
    if (ZoFirm) {
        const TZoFirm& f = *ZoFirm;
        tekst(Poz(1), f.NIP);
        tekst(zal(1), f.NIP);
        tekst(Poz(6), urzadFirmy(f));
        tekst(QStringLiteral("KOD_US"), f.KOD_US);
        znak(pole(8, 1), f.Rodzaj != 1);
        znak(pole(8, 2), f.Rodzaj == 1);
        QString nazwa;
        // Rodzaj 0 is described by full name and REGON; other kinds by surname, first name and,
        // when valid, the date of birth.
        if (f.Rodzaj == 0)
            nazwa = f.NazwaPelna + QStringLiteral(", ") + f.REGON;
        else {
            nazwa = f.Nazwisko + QLatin1Char(' ') + f.ImiePierwsze;
            if (f.DataUrodzenia.isValid()) nazwa += QStringLiteral(", ") + sys::formatDate(f.DataUrodzenia);
        }
        tekst(Poz(9), nazwa);
    }
    const TNaglowekVat7D& n = vat7d_->Naglowek;
    for (int p : n.DwaPolaNie) {
        znak(pole(p, 1), false);
        znak(pole(p, 2), true);
    }
    for (int p : n.PolaFalsz)
        znak(Poz(p), false);
    t.fieldByName(Poz(vat7d_->Vat7.Naglowek.PozycjaDatyWypelnienia)).setAsDate(QDate::currentDate());
    // A new row starts with the first method and both advances unpaid, so the first recalculation
    // fills columns 16 and 18 itself.
    znak(QStringLiteral("POZ_15_1Z"), true);
    znak(QStringLiteral("POZ_15_2Z"), false);
    znak(QStringLiteral("POZ_17Z"), false);
    znak(QStringLiteral("POZ_19Z"), false);
}

bool TVat7DRun::LocateRows(services::Findings& F)
{
    // The base class reports into a throwaway list, so the user sees the one message added below
    // and not the general ones as well.
    services::Findings brak;
    if (!TDeklaracjaRun::LocateRows(brak)) {
        F << services::Finding::error(QStringLiteral("brak"),
                                      QStringLiteral("Nie znaleziono formularza VAT7 z podanego miesiąca."));
        return false;
    }
    // What the stored declaration credited, so a recalculation keeps its amount to pay.
    nadplata_ = Pozycja(vat7d_->Zaliczki.NadplataPoprzednia);
    return true;
}

bool TVat7DRun::ComputeFromBooks(services::Findings& F)
{
    const TEdycjaVat7D& d = *vat7d_;
    const TEdycjaVat7& e = d.Vat7;
    const int rok = Rok(), miesiac = Miesiac();
    // The last argument selects the whole quarter; the two single months below pass false.
    const std::optional<TOkresVat7> okres = OkresVat7(rok, miesiac, true);
    QList<int> lata;
    if (!LataOkresuVat7(okres, lata)) {
        F << services::Finding::error(QStringLiteral("lata"), kBrakLatObrachunkowych);
        return false;
    }

    WyczyscPozycje();

    // The quarter, and its first two months again for the advances.
    TObliczenieVat7 kwartal(e, rok), miesiac1(e, rok), miesiac2(e, rok);
    const TOkresVat7 okres1 = *OkresVat7(rok, miesiac, false);
    const TOkresVat7 okres2 = *OkresVat7(rok, miesiac + 1, false);
    try {
        // The period may span several accounting years, each with its own connection. The three
        // computations add up across the loop, and a connection is released before the next year
        // is opened.
        for (int r : lata) {
            std::unique_ptr<TZoConnect> c = PolaczRokVat7(r);
            kwartal.DodajRejestr(*c->Database(), *okres);
            miesiac1.DodajRejestr(*c->Database(), okres1);
            miesiac2.DodajRejestr(*c->Database(), okres2);
        }
    } catch (const db::Error& err) {
        F << services::Finding::error(QStringLiteral("rejestr"), err.message(), services::MessageIcon::Error);
        return false;
    }

    WpiszPozycje(kwartal.Pozycje(GetWspSprzedazy()));
    SetPozycja(e.Rozliczenie.DoNadwyzki, 0);

    const TPoprzedniKwartal prev = PoprzedniKwartalVat7D(Baza(), d, rok, miesiac);
    // Has to be set before RecalculateSums, which takes the earlier overpayment from this field
    // and not from the row.
    nadplata_ = prev.Nadplata;
    db::Table& t = Deklaracja();
    const auto kwota = [&](int n, double v) { t.fieldByName(zal(n)).setAsDouble(v); };
    kwota(4, prev.Podatek);
    // A third of the previous quarter's tax in whole units, the same for both months: 1000 / 3
    // gives 333.
    kwota(5, rd(0, prev.Podatek / 3));
    kwota(6, rd(0, prev.Podatek / 3));
    kwota(7, rd(0, prev.Miesiac1));
    kwota(8, rd(0, prev.Miesiac2));
    int n = 9;
    // The first month fills columns 9, 10 and 11, the second 12, 13 and 14. Columns 11 and 14 are
    // what the second advance method reads; a month with more input tax than tax due gives 0
    // there.
    for (const TObliczenieVat7* m : {&miesiac1, &miesiac2}) {
        const TMiesiacVat7D v = MiesiacVat7D(d, *m);
        kwota(n, v.Nalezny);
        kwota(n + 1, v.Naliczony);
        kwota(n + 2, std::max(rd(2, v.Nalezny - v.Naliczony), 0.0));
        n += 3;
    }
    // Comes last because it reads columns 4 to 14 back from the row.
    RecalculateSums(F);
    return true;
}

void TVat7DRun::RecalculateSums(services::Findings&)
{
    const TEdycjaVat7D& d = *vat7d_;
    const TZaliczkiVat7D& z = d.Zaliczki;
    TPozycje p = Rozlicz();
    // Rozlicz supplies the settled quarter; the credited amount is copied from the row because the
    // advance step treats it as the user's own entry.
    p[z.KwotaZaliczenia] = Pozycja(z.KwotaZaliczenia);
    db::Table& t = Deklaracja();
    TZaliczki zal;
    const QString kredyt = QStringLiteral("POZ_%1_").arg(z.Zaliczenie);
    for (db::Field* f : t.fields()) {
        // Names are upper-cased to match the keys that zal() and pole() build. Text columns are
        // skipped, and the credit boxes are taken by their own prefix because their names do not
        // end in Z.
        const QString n = f->name().toUpper();
        const bool liczba = f->type() != db::FieldType::String;
        if (liczba && ((n.startsWith(QLatin1String("POZ_")) && n.endsWith(u'Z')) || n.startsWith(kredyt)))
            zal.insert(n, f->asDouble());
    }
    PrzeliczZaliczkiVat7D(d, p, zal, nadplata_);
    for (int n : {z.Wplacone, z.NadplataPoprzednia, z.DoZaplaty, z.Nadplata, z.KwotaZaliczenia})
        SetPozycja(n, p.value(n));
    // The advance step changes no other entry of the map than these two, so nothing else needs
    // writing back.
    for (const char* n : {"POZ_16Z", "POZ_18Z"})
        t.fieldByName(QLatin1String(n)).setAsDouble(zal.value(QLatin1String(n)));
}

void TVat7DRun::CheckBoxClick(const QString& Pole)
{
    if (!Editing()) return;
    const QString n = Pole.toUpper();
    db::Table& t = Deklaracja();
    db::Field& tak = t.fieldByName(QStringLiteral("POZ_15_1Z"));
    db::Field& nie = t.fieldByName(QStringLiteral("POZ_15_2Z"));
    // The clicked box already holds its new state and the other takes the opposite, so clearing
    // one ticks the other and one method is always chosen.
    if (n == QLatin1String("POZ_15_1Z"))
        nie.setAsBool(!tak.asBool());
    else if (n == QLatin1String("POZ_15_2Z"))
        tak.setAsBool(!nie.asBool());
    else
        return;
    // The advances depend on the chosen method, so they are computed again at once. The findings
    // list only satisfies the signature and is dropped.
    services::Findings f;
    RecalculateSums(f);
}

// The caller takes ownership of the new run; a kind without an edition gives nullptr.
TDeklaracjaRun* CreateVat7DRun(std::uint8_t Rodzaj)
{
    return vat7::EdycjaVat7D(Rodzaj) ? new TVat7DRun(Rodzaj) : nullptr;
}

void RegisterVat7DRuns()
{
    // The kinds listed here need an edition in EdycjeVat7D, otherwise the factory returns nullptr
    // for them.
    RegisterDeklaracjaRun({4, 7}, CreateVat7DRun);
}

} // namespace vat7
