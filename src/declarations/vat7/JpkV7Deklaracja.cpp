// The JPK_V7 declaration part; see JpkV7Deklaracja.h.
#include "declarations/vat7/JpkV7Deklaracja.h"

#include "app/GlobalRoutines.h"
#include "app/ZoFirm.h"
#include "app/ZxConnect.h"
#include "declarations/RodzajeDeklaracji.h"
#include "declarations/ZoLataObrotowe.h"
#include "declarations/vat7/Vat7Run.h"
#include "platform/db/Counters.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Table.h"
#include "platform/db/Types.h"

#include <algorithm>
#include <stdexcept>

namespace vat7 {

namespace {

const QChar S = QLatin1Char('S'), Z = QLatin1Char('Z');

// A bucket of both amounts: a rule for the net, one for the VAT.
void para(TRegulyVat& r, int Kubelek, QChar Strona, std::vector<int> Rodzaje, std::vector<int> Stawki = {})
{
    // The side picks the bucket numbering, so sale bucket 1 and purchase bucket 1 are different
    // amounts. For example, sale bucket 7 adds one rule for SprzedazN(7) and one for SprzedazV(7),
    // with the same kinds and rates.
    const bool sprzedaz = Strona == S;
    const int n = sprzedaz ? SprzedazN(Kubelek) : ZakupN(Kubelek);
    const int v = sprzedaz ? SprzedazV(Kubelek) : ZakupV(Kubelek);
    r.push_back({n, Strona, Rodzaje, Stawki, TKwotaVat::Netto});
    r.push_back({v, Strona, Rodzaje, Stawki, TKwotaVat::Vat});
}

TRegulyVat reguly()
{
    TRegulyVat r;
    // Domestic supplies and the bad-debt corrections by rate.
    const std::vector<int> krajowe{1, 23, 24};
    // Kind 23 is listed here by rate and again in bucket 23, which feeds P68 and P69; kind 24 is
    // listed only here. P68 and P69 stay out of the totals, so kind 23 is not summed twice.
    para(r, 1, S, krajowe, {svZw});
    // The travellers' refund rate belongs to bucket 3 and also to bucket 4, because P14 shows a
    // part of P13. Taking it out of either list would break that relation.
    para(r, 3, S, krajowe, {sv0, kStawkaZwrotPodroznym});
    para(r, 4, S, krajowe, {kStawkaZwrotPodroznym});
    para(r, 5, S, krajowe, {sv3, sv5});
    para(r, 6, S, krajowe, {sv7, sv8});
    para(r, 7, S, krajowe, {sv22, sv23});
    // bucket ← kinds
    para(r, 23, S, {23});
    // Kind 14 is listed here and in bucket 14 for the same reason: P12 is a part of P11. Kind 11
    // joins this bucket only at the rate svNP.
    para(r, 2, S, {3, 8, 14});
    para(r, 2, S, {11}, {svNP});
    para(r, 8, S, {2});
    para(r, 9, S, {4});
    para(r, 10, S, {5, 6});
    para(r, 11, S, {7});
    para(r, 12, S, {21, 22});
    para(r, 13, S, {12});
    para(r, 14, S, {14});
    para(r, 15, S, {13});
    para(r, 16, S, {15});
    para(r, 17, S, {16});
    para(r, 18, S, {17});
    para(r, 19, S, {18});
    para(r, 20, S, {19});
    para(r, 21, S, {20});
    para(r, 1, Z, {1});
    para(r, 2, Z, {3});
    para(r, 3, Z, {2});
    para(r, 4, Z, {4});
    // Corrections have a VAT amount only, so they get a single rule each instead of a pair; kinds
    // 6 to 9 end in P44 to P47.
    for (int k = 6; k <= 9; ++k)
        r.push_back({KorektaV(k), Z, {k}, {}, TKwotaVat::Vat});
    return r;
}

// Bucket → position; the purchases come with the coefficient.
const std::vector<TPozycjaVat7> kPozycje{
    {SprzedazN(1), 10},  {SprzedazN(2), 11},  {SprzedazN(14), 12}, {SprzedazN(3), 13},  {SprzedazN(4), 14},
    {SprzedazN(5), 15},  {SprzedazV(5), 16},  {SprzedazN(6), 17},  {SprzedazV(6), 18},  {SprzedazN(7), 19},
    {SprzedazV(7), 20},  {SprzedazN(8), 21},  {SprzedazN(9), 22},  {SprzedazN(10), 23}, {SprzedazV(10), 24},
    {SprzedazN(13), 25}, {SprzedazV(13), 26}, {SprzedazN(11), 27}, {SprzedazV(11), 28}, {SprzedazN(15), 29},
    {SprzedazV(15), 30}, {SprzedazN(16), 31}, {SprzedazV(16), 32}, {SprzedazV(18), 33}, {SprzedazV(19), 34},
    {SprzedazV(20), 35}, {SprzedazV(21), 36}, {kSrodkiTrwaleN, 40}, {kSrodkiTrwaleV, 41}, {kPozostaleN, 42},
    {kPozostaleV, 43},   {KorektaV(6), 44},   {KorektaV(7), 45},   {KorektaV(8), 46},   {KorektaV(9), 47},
    {SprzedazN(23), 68}, {SprzedazV(23), 69},
};

// A plain substring test, so the separator in the list does not matter. It works because none of
// the three codes searched for is contained in another.
bool zawiera(const QString& Procedury, const char* Kod)
{
    return Procedury.contains(QLatin1String(Kod));
}

QString p(int N)
{
    return QStringLiteral("P%1").arg(N);
}

// Yes/no positions that a new row starts with switched off. ComputeFromBooks later sets 63, 64 and
// 66 from the register.
const int kZnaczniki[] = {55, 56, 57, 58, 59, 63, 64, 65, 66, 67};

} // namespace

const TEdycjaVat7& EdycjaJpkV7()
{
    // Built once, on the first call, and shared by every computation. Both kinds use one table, so
    // a row's kind is told apart by OKRES, not by the table name.
    static const TEdycjaVat7 e = [] {
        TEdycjaVat7 e{};
        e.RodzajM = 36;
        e.RodzajK = 37;
        e.Tabela = "DeklaracjeVat7Mv21Vat7Kv15";
        e.Prefiks = "P";
        e.Reguly = reguly();
        e.PominStawkiZakupu = {sv0, svZw, svNP};
        e.Pozycje = kPozycje;
        return e;
    }();
    return e;
}

// ---- the buckets ----------------------------------------------------------------

TJpkV7Dane::TJpkV7Dane()
{
    Clear();
}

void TJpkV7Dane::Clear()
{
    // Zeroing is done by replacing the whole computation object, so no bucket can be forgotten.
    obliczenie_ = std::make_unique<TObliczenieVat7>(EdycjaJpkV7(), 0);
    mrT_ = mrUZ_ = ttWnt_ = false;
}

void TJpkV7Dane::Dodaj(QChar Typ, int TypDowodu, int Rodzaj, int IdStawki, double Netto, double Vat, bool TaxFree,
                       const QString& Procedury)
{
    // A sale's invoice to a receipt: the receipt was counted already.
    if (Typ == S && TypDowodu == 2) return;
    // The marks are set before the margin test below, so a row left out of the sums still counts
    // for them. With MR_T, net -100 and VAT 0, the mark goes on and nothing is added; with net
    // -100 and VAT -23 the row is added too.
    mrT_ = mrT_ || zawiera(Procedury, "MR_T");
    mrUZ_ = mrUZ_ || zawiera(Procedury, "MR_UZ");
    ttWnt_ = ttWnt_ || zawiera(Procedury, "TT_WNT");
    // A margin scheme's negative margin carries no tax and is left out.
    if ((zawiera(Procedury, "MR_T") || zawiera(Procedury, "MR_UZ")) && Netto < 0 && Vat == 0) return;
    obliczenie_->Dodaj(Typ, Rodzaj, IdStawki, Netto, Vat, TaxFree);
}

void TJpkV7Dane::DodajRejestr(db::Database& Rok, const TOkresVat7& Okres)
{
    db::Statement st(Rok.connection(),
                     QStringLiteral("SELECT N.TYP, N.TYP_DOWODU, N.RODZAJ, P.IDSTAWKI, P.KWOTANETTO, P.KWOTAVAT, "
                                    "P.TAX_FREE, N.LISTA_PROCEDUR FROM R00030QZ N JOIN R00031QZ P ON P.IDVATREJ = "
                                    "N.ID WHERE N.DATAVAT >= :DATA_ST AND N.DATAVAT < :DATA_PO"));
    st.bind(QStringLiteral(":DATA_ST"), db::dateToStorage(Okres.Od));
    // The upper bound is the day after the period and is exclusive: for a period ending on 31
    // March, 1 April is bound, and an entry of that day is not read.
    st.bind(QStringLiteral(":DATA_PO"), db::dateToStorage(Okres.Do.addDays(1)));
    while (st.step()) {
        const QString typ = st.text(0);
        // An empty side becomes a null character, which equals neither S nor Z, and a null
        // document type becomes -1, so it is not mistaken for type 2.
        Dodaj(typ.isEmpty() ? QChar() : typ.at(0).toUpper(), st.isNull(1) ? -1 : int(st.int64(1)),
              int(st.int64(2)), int(st.int64(3)), st.real(4), st.real(5), st.int64(6) != 0, st.text(7));
    }
}

// The totals must come first, since the settlement is worked out from P38 and P48. With P38 =
// 1000, P48 = 700 and 100 and 500 entered in P49 and P50, the difference is 300: P49 stays 100,
// P50 is cut to 200 and P51 is 0. A position missing from P counts as 0.
void PrzeliczSumyJpkV7(TPozycje& P)
{
    const auto suma = [&](std::initializer_list<int> l) {
        double s = 0;
        for (int n : l)
            s += P.value(n);
        return s;
    };
    // P12 and P14 are parts of P11 and P13.
    P[37] = suma({10, 11, 13, 15, 17, 19, 21, 22, 23, 25, 27, 29, 31});
    // P35 and P36 lower the tax due, so they are subtracted while P33 and P34 are added.
    P[38] = suma({16, 18, 20, 24, 26, 28, 30, 32, 33, 34}) - P.value(35) - P.value(36);
    P[48] = suma({39, 41, 43, 44, 45, 46, 47});
    const double roznica = P[38] - P[48];
    P[49] = roznica <= 0 ? 0 : std::min(roznica, P.value(49));
    P[50] = std::max(std::min(roznica - P[49], P.value(50)), 0.0);
    P[51] = roznica > 0 ? roznica - P[49] - P[50] : 0;
    // The opposite case: with P38 = 700, P48 = 1000 and P52 = 50, P53 is 350. An entered P54 of
    // 400 is cut to 350 and leaves 0 to carry in P62; an entered 100 leaves 250.
    P[53] = P[48] - P[38] >= 0 ? P[48] - P[38] + P.value(52) : 0;
    P[54] = std::max(std::min(P[53], P.value(54)), 0.0);
    P[62] = std::max(P[53] - P[54], 0.0);
}

// ---- the run --------------------------------------------------------------------

TJpkV7Run::TJpkV7Run(std::uint8_t Rodzaj) : TDeklaracjaRun([Rodzaj] {
        // The kind is checked before the base class is built. The key then gets OKRES as a third
        // column, because a monthly and a quarterly row can share year and month in the one table.
        if (Rodzaj != 36 && Rodzaj != 37) throw std::logic_error("TJpkV7Run: not a JPK_V7 kind");
        TEdycjaDeklaracji e = EdycjaDeklaracji(Rodzaj);
        e.Klucz = QStringLiteral("ROK_ID;MIESIAC_ID;OKRES");
        return e;
    }())
{
}

QString TJpkV7Run::Okres() const
{
    return Rodzaj() == 37 ? QStringLiteral("K") : QStringLiteral("M");
}

QVariantList TJpkV7Run::KluczWiersza() const
{
    // The values must stay in the order of the columns in Klucz.
    return {Rok(), Miesiac(), Okres()};
}

double TJpkV7Run::Pozycja(int N) const
{
    // A column the table does not have reads as 0. The cast is needed because Deklaracja() is not
    // const.
    db::Field* f = const_cast<TJpkV7Run*>(this)->Deklaracja().findField(p(N));
    return f ? f->asDouble() : 0;
}

void TJpkV7Run::SetPozycja(int N, double V)
{
    Deklaracja().fieldByName(p(N)).setAsDouble(V);
}

void TJpkV7Run::InitRows()
{
    // The base sets up the row first; the header values below are then written over it.
    TDeklaracjaRun::InitRows();
    db::Table& t = Deklaracja();
    const auto tekst = [&](const QString& n, const QString& v) { t.fieldByName(n).setAsString(v); };
    tekst(QStringLiteral("STAN"), StanEDeklaracji::Niewyslana);
    tekst(QStringLiteral("TYP"), Edycja().Nazwa);
    const int m = Miesiac();
    if (Okres() == QLatin1String("M"))
        tekst(p(2), QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')));
    else if (m == 1 || m == 4 || m == 7 || m == 10)
        tekst(p(2), QString::number((m - 1) / 3 + 1));
    tekst(p(3), QStringLiteral("%1").arg(Rok(), 4, 10, QLatin1Char('0')));
    t.fieldByName(QStringLiteral("P5_1")).setAsBool(true);
    t.fieldByName(QStringLiteral("P5_2")).setAsBool(false);
    if (ZoFirm) {
        const TZoFirm& f = *ZoFirm;
        tekst(p(1), f.NIP);
        const QString ulica = f.USUlica.trimmed().toUpper();
        // The prefix is tested on a trimmed upper-case copy, but the street is stored as typed:
        // "Prosta" becomes "ul. Prosta", while "al. Prosta" gets nothing added.
        const bool bezUl = ulica.startsWith(QLatin1String("UL.")) || ulica.startsWith(QLatin1String("AL."));
        tekst(p(4), f.USNazwa + QStringLiteral(", ") + (bezUl ? QString() : QStringLiteral("ul. ")) + f.USUlica +
                        QLatin1Char(' ') + f.USDom + QStringLiteral(", ") + f.USKodPocztowy + QLatin1Char(' ') +
                        f.USMiasto);
        tekst(QStringLiteral("KOD_US"), f.KOD_US);
        t.fieldByName(QStringLiteral("P6_1")).setAsBool(f.Rodzaj != 1);
        t.fieldByName(QStringLiteral("P6_2")).setAsBool(f.Rodzaj == 1);
        tekst(p(7), f.Rodzaj == 0 ? f.NazwaPelna : f.Nazwisko + QLatin1Char(' ') + f.ImiePierwsze);
    }
    for (int n : kZnaczniki)
        t.fieldByName(p(n)).setAsBool(false);
}

bool TJpkV7Run::LocateRows(services::Findings& F)
{
    // The base's own findings go into a local list and are dropped, so the user gets just the
    // message below.
    services::Findings brak;
    if (TDeklaracjaRun::LocateRows(brak)) return true;
    F << services::Finding::error(QStringLiteral("brak"),
                                  QStringLiteral("Nie znaleziono formularza VAT7 z podanego miesiąca."));
    return false;
}

void TJpkV7Run::BeforeSave()
{
    db::Field& id = Deklaracja().fieldByName(QStringLiteral("ID"));
    // Only a row without an ID gets one, so saving an existing row again keeps its number.
    if (id.isNull()) id.setAsInt(int(db::maxPlusOne(Baza(), Edycja().Tabela, QStringLiteral("ID"))));
}

bool TJpkV7Run::ComputeFromBooks(services::Findings& F)
{
    const int rok = Rok(), miesiac = Miesiac();
    const std::optional<TOkresVat7> okres = OkresVat7(rok, miesiac, Okres() == QLatin1String("K"));
    QList<int> lata;
    // Checked before any field is changed, so this failure leaves the row as it was.
    if (!LataOkresuVat7(okres, lata)) {
        F << services::Finding::error(QStringLiteral("lata"), kBrakLatJpk);
        return false;
    }

    db::Table& t = Deklaracja();
    // Clearing keeps old amounts from surviving in positions the buckets do not fill. P39 is set
    // separately below, and P49, P50 and P54 lie outside the range, so entered values reach the
    // recalculation.
    for (int n = 10; n <= 48; ++n)
        if (n != 39) t.fieldByName(p(n)).clear();

    // One set of buckets collects every fiscal year the period touches, so the positions are
    // formed once, from the joint sums.
    TJpkV7Dane dane;
    try {
        for (int r : lata) {
            // The connection closes when it goes, an error or not.
            std::unique_ptr<TZoConnect> c = PolaczRokVat7(r);
            dane.DodajRejestr(*c->Database(), *okres);
        }
    } catch (const db::Error& err) {
        F << services::Finding::error(QStringLiteral("rejestr"), err.message(), services::MessageIcon::Error);
        return false;
    }

    // The surplus carried out of the newest earlier declaration part of either kind.
    double nadwyzka = 0;
    {
        // For March 2021, February 2021 comes before December 2020. The strict comparison keeps
        // out the row being computed, and the highest ID decides between rows of the same month.
        db::Statement st(Baza().connection(),
                         QStringLiteral("SELECT P62 FROM %1 WHERE (ROK_ID = :ROK AND MIESIAC_ID < :MIESIAC) OR "
                                        "(ROK_ID < :ROK) ORDER BY ROK_ID DESC, MIESIAC_ID DESC, ID DESC LIMIT 1")
                             .arg(Edycja().Tabela));
        st.bind(QStringLiteral(":ROK"), rok);
        st.bind(QStringLiteral(":MIESIAC"), miesiac);
        // An earlier row wins even when its P62 is 0; the opening balance is looked up only when
        // there is no such row.
        if (st.step()) {
            nadwyzka = st.real(0);
        } else {
            db::Statement s(Baza().connection(),
                            QStringLiteral("SELECT DATA_START, NADWYZKA FROM DeklaracjeVAT7MVAT7KStart LIMIT 1"));
            if (s.step() && !s.isNull(0)) {
                const QDate start = db::dateTimeFromStorage(s.text(0)).date();
                // The opening surplus counts only in the very month it was entered for, so it is
                // not carried in again later.
                if (start.year() == rok && start.month() == miesiac) nadwyzka = s.real(1);
            }
        }
    }

    const TPozycje poz = dane.Pozycje(GetWspSprzedazyJpk());
    for (auto it = poz.begin(); it != poz.end(); ++it)
        SetPozycja(it.key(), it.value());
    SetPozycja(52, 0);
    // P39 is a part of P48 and P52 of P53, so both must be written before RecalculateSums reads
    // the row back.
    SetPozycja(39, nadwyzka);
    t.fieldByName(p(63)).setAsBool(dane.HasMR_T());
    t.fieldByName(p(64)).setAsBool(dane.HasMR_UZ());
    t.fieldByName(p(66)).setAsBool(dane.HasTT_WNT());
    RecalculateSums(F);
    return true;
}

void TJpkV7Run::RecalculateSums(services::Findings&)
{
    TPozycje poz;
    // Includes P49, P50, P52 and P54, which the settlement takes as input. Only the nine computed
    // positions are written back.
    for (int n = 10; n <= 54; ++n)
        poz[n] = Pozycja(n);
    PrzeliczSumyJpkV7(poz);
    for (int n : {37, 38, 48, 49, 50, 51, 53, 54, 62})
        SetPozycja(n, poz.value(n));
}

void TJpkV7Run::CheckBoxClick(const QString& Pole)
{
    if (!Editing()) return;
    const QString n = Pole.toUpper();
    const QStringList zwroty{QStringLiteral("P55"), QStringLiteral("P56"), QStringLiteral("P57"),
                             QStringLiteral("P58")};
    // Only ticking a box clears the other three; unticking changes nothing, so all four may be
    // off.
    if (!zwroty.contains(n) || !Deklaracja().fieldByName(n).asBool()) return;
    for (const QString& inny : zwroty)
        if (inny != n) Deklaracja().fieldByName(inny).setAsBool(false);
}

TDeklaracjaRun* CreateJpkV7Run(std::uint8_t Rodzaj)
{
    // The kind is tested here too, so another kind gives null instead of the constructor's
    // exception. The caller receives a newly allocated object.
    return Rodzaj == 36 || Rodzaj == 37 ? new TJpkV7Run(Rodzaj) : nullptr;
}

void RegisterJpkV7Runs()
{
    RegisterDeklaracjaRun({36, 37}, CreateJpkV7Run);
}

} // namespace vat7
