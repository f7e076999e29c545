// The classic VAT-7/VAT-7K/VAT-7D run; see Vat7KlasycznaRun.h.
#include "declarations/vat7/Vat7KlasycznaRun.h"

#include "app/GlobalRoutines.h"
#include "app/ZoFirm.h"
#include "app/ZxConnect.h"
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
#include "services/Progress.h"

#include <algorithm>

namespace vat7 {

namespace {

// Rounds to whole units. The long double parameter lets callers widen the first operand, so that
// where the type is wider than double a sum or quotient is not rounded in binary before the
// decimal rounding.
double r0(long double v)
{
    return double(RoundToDecimals(0, v));
}

double r2(long double v)
{
    return double(RoundToDecimals(2, v));
}

// Describes the edition's table to the base run. The key is year and month for quarterly forms
// too, and positions are stored in Poz_ columns.
TEdycjaDeklaracji opisTabeli(const TEdycjaVat7Klasyczna& e)
{
    TEdycjaDeklaracji d;
    d.Nazwa = e.Vat7D() ? QStringLiteral("VAT-7D") : QStringLiteral("VAT-7");
    d.Baza = QStringLiteral("dbFirm");
    d.Sesja = QStringLiteral("ssnFirm");
    d.Tabela = QLatin1String(e.Vat7.Tabela);
    d.Klucz = QStringLiteral("ROK_ID;MIESIAC_ID");
    d.PolePrefix = QStringLiteral("Poz_");
    return d;
}

// The newest row of a union of selects over the tables, each "SELECT rok_id,
// miesiac_id, <columns> FROM <table>" with the condition; a period found in two tables goes
// to the later table of the list, so the same rows always give the same answer.
QString najnowszySql(const QList<std::pair<QString, QString>>& Selecty, const QString& Warunek)
{
    // In the result the year is column 0, the month 1 and the requested amounts start at 2, which
    // is what the callers' st.real(2) and st.real(3) rely on. UNION ALL needs the same number of
    // columns from every select.
    QStringList czesci;
    for (qsizetype i = 0; i < Selecty.size(); ++i)
        czesci << QStringLiteral("SELECT rok_id, miesiac_id, %1, %2 AS kolejnosc FROM %3 ")
                          .arg(Selecty[i].first)
                          .arg(i)
                          .arg(Selecty[i].second) +
                      Warunek;
    // The condition is repeated in every select, but SQLite gives equal parameter names one slot,
    // so binding :ROK once covers them all.
    return czesci.join(QStringLiteral(" UNION ALL ")) +
           QStringLiteral(" ORDER BY rok_id DESC, miesiac_id DESC, kolejnosc DESC LIMIT 1");
}

} // namespace

TVat7KlasycznaRun::TVat7KlasycznaRun(const TEdycjaVat7Klasyczna& Edycja)
    : TVat7RunBase(opisTabeli(Edycja), Edycja.Vat7), klasyczna_(&Edycja)
{
}

// Reads a box without changing the row; the cast is there only because Deklaracja() is not const.
// A column the table lacks counts as unticked.
bool TVat7KlasycznaRun::Zaznaczone(const QString& P) const
{
    db::Field* f = const_cast<TVat7KlasycznaRun*>(this)->Deklaracja().findField(P);
    return f && f->asBool();
}

// Fills a new declaration: first the base defaults, then the period, the boxes, the firm's data
// and the date. Without a firm record the firm's positions keep what the base gave them, while the
// boxes and the date are still set.
void TVat7KlasycznaRun::InitRows()
{
    TDeklaracjaRun::InitRows();
    const TEdycjaVat7Klasyczna& e = *klasyczna_;
    db::Table& t = Deklaracja();
    const auto pole = [&t](const QString& Nazwa) -> db::Field& { return t.fieldByName(Nazwa); };
    // VAT-7D is always quarterly, whatever Kwartalna() says.
    const bool kwartal = e.Vat7D() || Kwartalna();
    pole(QStringLiteral("OKRES"))
        .setAsString(e.Vat7D() ? QStringLiteral("D")
                     : kwartal ? QStringLiteral("K")
                               : QStringLiteral("M"));
    // March gives "03" on a monthly form; on a quarterly one July gives (7 - 1) / 3 + 1 = 3. A
    // month that does not open a quarter leaves the text empty.
    QString okres;
    if (!kwartal)
        okres = QStringLiteral("%1").arg(Miesiac(), 2, 10, QLatin1Char('0'));
    else if (Miesiac() == 1 || Miesiac() == 4 || Miesiac() == 7 || Miesiac() == 10)
        okres = QString::number((Miesiac() - 1) / 3 + 1);
    pole(Pole(4)).setAsString(okres);
    pole(Pole(5)).setAsString(QStringLiteral("%1").arg(Rok(), 4, 10, QLatin1Char('0')));

    // Every pair is set whole, so no box column is left empty or both ticked.
    const auto para = [&](int N, bool Pierwsza) {
        pole(Pole(N) + QStringLiteral("_1")).setAsBool(Pierwsza);
        pole(Pole(N) + QStringLiteral("_2")).setAsBool(!Pierwsza);
    };
    para(7, true);
    // The second box is ticked only for a firm of kind 1; with no firm record the first one is.
    para(8, !ZoFirm || ZoFirm->Rodzaj != 1);
    if (ZoFirm) {
        const TZoFirm& f = *ZoFirm;
        pole(Pole(1)).setAsString(f.NIP);
        // The editions differ in how the office address is put together. The second form writes
        // "ul. " before the street unconditionally and puts the postcode before the town.
        pole(Pole(6)).setAsString(
            e.Urzad == TLiniaUrzedu::BezPowtorzeniaUl
                ? UrzadSkarbowyText(f.USNazwa, f.USUlica, f.USDom, f.USMiasto, f.USKodPocztowy)
                : f.USNazwa + QStringLiteral(", ul. ") + f.USUlica + QLatin1Char(' ') + f.USDom +
                      QStringLiteral(", ") + f.USKodPocztowy + QLatin1Char(' ') + f.USMiasto);
        QString nazwa;
        if (f.Rodzaj == 0) {
            nazwa = f.NazwaPelna + QStringLiteral(", ") + f.REGON;
        } else {
            // Without a birth date the commas stay where the date would be.
            nazwa = f.Nazwisko + QLatin1Char(' ') + f.ImiePierwsze + QStringLiteral(", ") +
                    (f.DataUrodzenia.isValid() ? sys::formatDate(f.DataUrodzenia) : QString());
            if (e.NazwaZPesel) nazwa += QStringLiteral(", ") + f.PESEL;
        }
        pole(Pole(9)).setAsString(nazwa);
        if (e.Adres) {
            // The order must follow positions 10 to 19 of the form, as the index alone links a
            // value to its column.
            const QString adres[] = {f.Panstwo, f.Wojewodztwo, f.Powiat,      f.Gmina,       f.Ulica,
                                     f.Dom,     f.Lokal,       f.Miejscowosc, f.KodPocztowy, f.Poczta};
            for (int i = 0; i < 10; ++i)
                pole(Pole(10 + i)).setAsString(adres[i]);
        }
    }
    for (int n : e.Pojedyncze)
        pole(Pole(n)).setAsBool(false);
    for (const TParaVat7& p : e.Pary)
        para(p.Pozycja, p.NowaPierwsza);
    pole(Pole(e.PozycjaDaty)).setAsDate(QDate::currentDate());
    if (e.Vat7D()) {
        // The advances by point A until the user chooses otherwise; none paid yet.
        pole(QStringLiteral("Poz_15_1z")).setAsBool(true);
        pole(QStringLiteral("Poz_15_2z")).setAsBool(false);
        pole(QStringLiteral("Poz_17z")).setAsBool(false);
        pole(QStringLiteral("Poz_19z")).setAsBool(false);
    }
}

// Moves to the stored row of the period. RecalculateSums writes poprzedniaNadplata_ back into the
// row, so on a VAT-7D it has to be loaded here, or recalculating an opened declaration would
// replace the saved amount.
bool TVat7KlasycznaRun::LocateRows(services::Findings& F)
{
    if (!Deklaracja().locate(QStringLiteral("ROK_ID;MIESIAC_ID"), QVariant(QVariantList{Rok(), Miesiac()}))) {
        F << services::Finding::error(QStringLiteral("brak"), kBrakDeklaracjiVat7);
        return false;
    }
    // The credited overpayment as last saved, until a computation finds it again.
    if (klasyczna_->Vat7D()) poprzedniaNadplata_ = Pozycja(klasyczna_->D->Zaliczona);
    return true;
}

// The order matters: the registers fill the positions and the list of years, the VAT-7D advances
// read those years again, and the sums come last because they need both.
bool TVat7KlasycznaRun::ComputeFromBooks(services::Findings& F)
{
    const TEdycjaVat7Klasyczna& k = *klasyczna_;
    const int rok = Rok(), miesiac = Miesiac();
    services::ProgressRun postep(k.Vat7D() ? QStringLiteral("Obliczanie wartości VAT-7D.")
                                           : QStringLiteral("Obliczanie wartości VAT-7."),
                                 QStringLiteral("Proszę czekać..."), 21);
    postep.step();
    postep.step();
    const std::optional<TOkresVat7> okres = OkresVat7(rok, miesiac, k.Vat7D() || Kwartalna());
    QList<int> lata;
    // A false result ends the run here. The period is dereferenced further down without a test, so
    // this call must not succeed with an empty one.
    if (!WpiszZRejestrow(okres, lata, F, [&postep] { postep.step(); })) return false;

    if (k.Vat7D()) {
        // A database error while the advances are read becomes a finding, and the sums are then
        // not recalculated.
        try {
            zaliczki(*okres, lata);
        } catch (const db::Error& err) {
            F << services::Finding::error(QStringLiteral("rejestr"), err.message(),
                                          services::MessageIcon::Error);
            return false;
        }
    }
    RecalculateSums(F);
    return true;
}

// Fills Poz_4z to Poz_14z, from which PrzeliczZaliczki later chooses the advances: a third of the
// previous quarter's tax, the old monthly declarations, and the real result of this quarter's
// first two months.
void TVat7KlasycznaRun::zaliczki(const TOkresVat7& Kwartal, const QList<int>& Lata)
{
    const TVat7D& d = *klasyczna_->D;
    const int rok = Rok(), miesiac = Miesiac();
    db::Table& t = Deklaracja();
    const auto ustaw = [&t](const char* Nazwa, double V) {
        t.fieldByName(QLatin1String(Nazwa)).setAsDouble(V);
    };

    // The previous VAT-7D: its credited overpayment and its tax due.
    poprzedniaNadplata_ = 0;
    double k = 0;
    {
        QList<std::pair<QString, QString>> selecty;
        for (const TPoprzedniaVat7D& p : d.Poprzednie)
            selecty.append({QStringLiteral("%1 AS kwota1, %2 AS kwota2")
                                .arg(QLatin1String(p.Zaliczona), QLatin1String(p.DoZaplaty)),
                            QLatin1String(p.Tabela)});
        // Only strictly earlier periods qualify. For April 2014 that is January 2014 or anything
        // from 2013 back, and the newest one wins. If none is found, both amounts stay 0.
        db::Statement st(
            Baza().connection(),
            najnowszySql(selecty, QStringLiteral("WHERE (rok_id = :ROK AND miesiac_id < :MIESIAC) "
                                                 "OR (rok_id < :ROK)")));
        st.bind(QStringLiteral(":ROK"), rok);
        st.bind(QStringLiteral(":MIESIAC"), miesiac);
        if (st.step()) {
            poprzedniaNadplata_ = st.real(2);
            k = st.real(3);
        }
    }

    // The monthly VAT-7 of the first two months of the previous quarter.
    const auto miesieczna = [&](int Rok, int Miesiac) {
        QList<std::pair<QString, QString>> selecty;
        for (const TTabelaKwoty& m : d.Miesieczne)
            selecty.append({QLatin1String(m.Kwota) + QStringLiteral(" AS kwota"), QLatin1String(m.Tabela)});
        // The same table holds quarterly rows under the same key columns, so OKRES = 'M' is needed
        // to keep them out. A month without a declaration counts as 0.
        db::Statement st(
            Baza().connection(),
            najnowszySql(selecty, QStringLiteral("WHERE rok_id = :ROK AND miesiac_id = :MIESIAC AND "
                                                 "OKRES = 'M'")));
        st.bind(QStringLiteral(":ROK"), Rok);
        st.bind(QStringLiteral(":MIESIAC"), Miesiac);
        return st.step() ? st.real(2) : 0.0;
    };
    // In April these are January and February of the same year (4 - 3 and 4 - 2); in January they
    // are October and November of the year before (1 + 9 and 1 + 10).
    const double a = miesiac > 3 ? miesieczna(rok, miesiac - 3) : miesieczna(rok - 1, miesiac + 9);
    const double b = miesiac > 2 ? miesieczna(rok, miesiac - 2) : miesieczna(rok - 1, miesiac + 10);
    ustaw("Poz_4z", k);
    // Poz_4z keeps the full tax due and the thirds are rounded to whole units: 1000 gives 333
    // twice.
    ustaw("Poz_5z", r0((long double)k / 3));
    ustaw("Poz_6z", r0((long double)k / 3));
    ustaw("Poz_7z", r0(a));
    ustaw("Poz_8z", r0(b));

    // The quarter's first and second month read again, from the same years.
    const QDate m1 = Kwartal.Od, m2 = Kwartal.Od.addMonths(1);
    // Each month ends on the day before the next one starts, which gives the right last day for
    // February as well. The third month has no advance and is not read.
    const std::pair<TOkresVat7, std::array<const char*, 3>> miesiace[] = {
        {{m1, m2.addDays(-1)}, {"Poz_9z", "Poz_10z", "Poz_11z"}},
        {{m2, m2.addMonths(1).addDays(-1)}, {"Poz_12z", "Poz_13z", "Poz_14z"}},
    };
    for (const auto& [okres, pola] : miesiace) {
        // A fresh computation for each month keeps the first month out of the second; within a
        // month the registers of all the years add up in it.
        TObliczenieVat7 obl(klasyczna_->Vat7, rok);
        for (int r : Lata) {
            std::unique_ptr<TZoConnect> c = PolaczRokVat7(r);
            obl.DodajRejestr(*c->Database(), okres);
        }
        const double nalezny = NaleznyMiesiaca(d, obl), naliczony = NaliczonyMiesiaca(obl);
        ustaw(pola[0], nalezny);
        ustaw(pola[1], naliczony);
        // Input tax above the tax due gives no negative advance: 500 against 620 is stored as 0.
        ustaw(pola[2], std::max(r2((long double)nalezny - naliczony), 0.0));
    }
}

// Rozlicz settles the part common to all the forms, and VAT-7D then adds its advances. The
// computation ends with this step, so the user's choices are read from the row, not reset.
void TVat7KlasycznaRun::RecalculateSums(services::Findings&)
{
    const TEdycjaVat7Klasyczna& k = *klasyczna_;
    const TRozliczenieVat7& r = k.Vat7.Rozliczenie;
    TPozycje p = Rozlicz();
    if (!k.Vat7D()) return;

    const TVat7D& d = *k.D;
    db::Table& t = Deklaracja();
    const auto kwota = [&t](const char* N) { return t.fieldByName(QLatin1String(N)).asDouble(); };
    TStronaZaliczek z;
    z.Tercja1 = kwota("Poz_5z");
    z.Tercja2 = kwota("Poz_6z");
    z.Miesieczna1 = kwota("Poz_7z");
    z.Miesieczna2 = kwota("Poz_8z");
    z.Zobowiazanie1 = kwota("Poz_11z");
    z.Zobowiazanie2 = kwota("Poz_14z");
    z.Zaliczka1 = kwota("Poz_16z");
    z.Zaliczka2 = kwota("Poz_18z");
    z.PunktA = Zaznaczone(QStringLiteral("Poz_15_1z"));
    z.PunktB = Zaznaczone(QStringLiteral("Poz_15_2z"));
    z.Wplacona1 = Zaznaczone(QStringLiteral("Poz_17z"));
    z.Wplacona2 = Zaznaczone(QStringLiteral("Poz_19z"));
    // The entered amount has to be in p beforehand, because PrzeliczZaliczki may limit it to the
    // overpayment. The tax due is passed by value, so writes to p do not alter it midway.
    p[d.NaPoczet] = Pozycja(d.NaPoczet);
    PrzeliczZaliczki(d, p.value(r.DoZaplaty), poprzedniaNadplata_, z, p,
                     Zaznaczone(Pole(d.ParaZaliczenia) + QStringLiteral("_1")),
                     Zaznaczone(Pole(d.ParaZaliczenia) + QStringLiteral("_2")));
    t.fieldByName(QStringLiteral("Poz_16z")).setAsDouble(z.Zaliczka1);
    t.fieldByName(QStringLiteral("Poz_18z")).setAsDouble(z.Zaliczka2);
    for (int n : {d.Zaliczki, d.Zaliczona, d.DoZaplaty, d.Nadplata, d.NaPoczet})
        SetPozycja(n, p.value(n));
}

// Adds a month's tax due in one of two ways: buckets 1 to 13 in a running sum kept to two
// decimals, or the edition's listed buckets, each rounded to whole units first. Two buckets of
// 10.40 give 20.80 the first way and 20 the second.
double NaleznyMiesiaca(const TVat7D& D, const TObliczenieVat7& O)
{
    double s = 0;
    if (D.NaleznyNarastajaco) {
        for (int b = 1; b <= 13; ++b)
            s = r2((long double)s + O.Wielkosc(SprzedazV(b)));
    } else {
        for (int b : D.NaleznyMiesiaca)
            s += r0(O.Wielkosc(SprzedazV(b)));
    }
    return s;
}

// Adds the VAT of the purchase buckets themselves. The lines weighted by the sales coefficient and
// the corrections do not enter here.
double NaliczonyMiesiaca(const TObliczenieVat7& O)
{
    double s = 0;
    for (int b = 1; b <= 4; ++b)
        s = r2((long double)s + O.Wielkosc(ZakupV(b)));
    return s;
}

// Sets the two advances, then settles them and the previous overpayment against the tax. With tax
// 1000, advances 300 and 400 and a previous overpayment of 500, nothing is due and 200 is
// overpaid.
void PrzeliczZaliczki(const TVat7D& D, double Podatek, double PoprzedniaNadplata, TStronaZaliczek& Z,
                      TPozycje& P, bool Tak, bool Nie)
{
    // An advance marked paid keeps its amount; it still counts below.
    if (!Z.Wplacona1) {
        // Point A takes the larger amount, so 280 against a third of 333 gives 333. Point B comes
        // second and wins if both are ticked; with neither, the stored advance stays.
        if (Z.PunktA) Z.Zaliczka1 = std::max(r2(Z.Miesieczna1), r2(Z.Tercja1));
        if (Z.PunktB) Z.Zaliczka1 = r2(Z.Zobowiazanie1);
    }
    if (!Z.Wplacona2) {
        if (Z.PunktA) Z.Zaliczka2 = std::max(r2(Z.Miesieczna2), r2(Z.Tercja2));
        if (Z.PunktB) Z.Zaliczka2 = r2(Z.Zobowiazanie2);
    }
    const double zaliczki = Z.Zaliczka1 + Z.Zaliczka2;
    P[D.Zaliczki] = zaliczki;
    P[D.Zaliczona] = PoprzedniaNadplata;
    // This and the overpayment below are the same difference with opposite signs, each cut at
    // zero, so at most one of them is above 0.
    P[D.DoZaplaty] = std::max(Podatek - zaliczki - PoprzedniaNadplata, 0.0);
    const double nadplata = std::max(zaliczki + PoprzedniaNadplata - Podatek, 0.0);
    P[D.Nadplata] = nadplata;
    if (Tak) {
        // Read before the switch overwrites it. With an overpayment of 200, Calosc ignores the
        // entry and gives 200; the other two turn 0 into 200, cut 250 to 200 and keep 150. They
        // differ on a negative entry: -50 stays under DoNadplaty and becomes 0 under
        // DoNadplatyNieUjemne.
        const double wpisana = r2(P.value(D.NaPoczet));
        switch (D.Zaliczenie) {
        case TZaliczenieNadplaty::Calosc:
            P[D.NaPoczet] = r2(nadplata);
            break;
        case TZaliczenieNadplaty::DoNadplaty:
            P[D.NaPoczet] = wpisana == 0 ? r2(nadplata) : std::min(wpisana, r2(nadplata));
            break;
        case TZaliczenieNadplaty::DoNadplatyNieUjemne:
            P[D.NaPoczet] = std::max(0.0, wpisana == 0 ? r2(nadplata) : std::min(wpisana, r2(nadplata)));
            break;
        }
    }
    // Comes last, so "no" overrides "yes" if both are ticked. With neither, the entered amount is
    // left as it was.
    if (Nie) P[D.NaPoczet] = 0;
}

} // namespace vat7
