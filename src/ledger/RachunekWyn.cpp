// The profit and loss statement; see RachunekWyn.h.
#include "ledger/RachunekWyn.h"

#include "app/DMFirm.h"
#include "app/DMImportQZ.h"
#include "app/DMServer.h"
#include "app/DataPaths.h"
#include "app/GlobalRoutines.h"
#include "app/SessionState.h"
#include "app/ZoFirm.h"
#include "app/ZoLogin.h"
#include "app/ZoUser.h"
#include "ledger/DefBilans.h"
#include "ledger/SaldaOkresu.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Session.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Table.h"
#include "platform/sys/Dates.h"
#include "services/Findings.h"

#include <algorithm>
#include <stdexcept>

namespace {

// The null character matches neither 'W' nor 'M', so an assignment without a side adds nothing in
// SumPrzypisaniaRachunku.
QChar firstChar(const QString& s)
{
    return s.isEmpty() ? QChar() : s.at(0);
}

// Position ids above this are no statement's: their rows are left out rather
// than sizing the array after them.
constexpr int kMaxPozycjaId = 1 << 16;

// The positions of the variants that take last year's predecessor.
constexpr int kPozycja405 = 405;
constexpr int kPozycja354 = 354;

QString twoLines(const char* first, const char* second)
{
    // The statements' two-line messages join their lines with LF CR.
    return QString::fromUtf8(first) + QStringLiteral("\n\r") + QString::fromUtf8(second);
}

// Returns void, which lets importPoprzedniRok leave with "return tell(...)" whether or not the
// message is shown.
void tell(bool show, const QString& key, const QString& text)
{
    if (show) Tell(services::Finding::info(key, text));
}

// Walks from Id up to the root; stops outside the array or after as many steps
// as there are positions (a chain that loops).
template <class F> void walkUp(TarrPozycjeRachunku& p, int Id, F&& f)
{
    // A top position's parent of -1 ends the usual walk. The range is tested before the index is
    // used, so a parent id beyond the array ends it too, and the step count stops parents that
    // point at each other.
    for (size_t steps = 0; Id >= 0 && size_t(Id) < p.size() && steps <= p.size(); ++steps) {
        f(p[size_t(Id)]);
        Id = p[size_t(Id)].IdParent;
    }
}

double boundBy(int bound, double v)
{
    if (bound > 0) return std::max(v, 0.0);
    if (bound < 0) return std::min(v, 0.0);
    return v;
}

// Several sources may share a target: from 6 to 9, both 21 (+2) and 43 (-20) lead to 23. The
// import must therefore add the mapped amounts instead of assigning them.
struct Mapa
{
    int from, to, delta; // POZ from..to maps to POZ + delta; delta kNone: no place
};
constexpr int kBrak = 1 << 30;

// Last year's positions in this year's variant: 6 to 9 and 5 to 10.
const Mapa k6na9[] = {{1, 14, 0},  {15, 20, 1},     {21, 29, 2},   {30, 32, 5},   {33, 38, 6},
                      {39, 40, 7}, {41, 42, kBrak}, {43, 43, -20}, {44, 44, -17}, {45, 48, 3}};
const Mapa k5na10[] = {{1, 15, 0},      {16, 24, 1},   {25, 27, 4},   {28, 33, 5}, {34, 35, 6},
                       {36, 37, kBrak}, {38, 38, -21}, {39, 39, -18}, {40, 43, 2}};

template <size_t N>
void addMappings(std::vector<TRachunekWynKonwerter::Mapowanie>& out, const Mapa (&m)[N], int from, int to)
{
    // Ranges become single pairs: {15, 20, 1} yields 15 to 16 up to 20 to 21. Ranges marked kBrak
    // yield none, so MapPoz answers -1 for them.
    for (const Mapa& r : m)
        if (r.delta != kBrak)
            for (int poz = r.from; poz <= r.to; ++poz)
                out.push_back({poz, poz + r.delta, from, to});
}

} // namespace

// ---- the balances ------------------------------------------------------------------

TSaldaKont SaldaKont(const TSaldaOkresu& Salda)
{
    // Keyed by account id for the lookup per assignment. The values go in by place as Wn and Ma
    // pairs: period, previous, cumulative, opening balance. Should an id repeat, its last row
    // stays.
    TSaldaKont out;
    out.reserve(Salda.Konta().size());
    for (const TZestSaldRow& r : Salda.Konta())
        out[r.Id] = {r.SaldoWn,    r.SaldoMa,    r.SaldoPopWn, r.SaldoPopMa,
                     r.SaldoNarWn, r.SaldoNarMa, r.BoSaldoWn,  r.BoSaldoMa};
    return out;
}

// ---- variants ----------------------------------------------------------------------

TPozycjeWynikuRachunku PozycjeWynikuRachunku(int Wariant)
{
    // Plus and Minus are position ids, not amounts. GetWynikFinansowy takes Plus less Minus, so
    // variant 1 gives position 26 less position 46. A Minus of 0 means nothing to subtract, and an
    // unknown variant leaves Plus at 0, which yields zero amounts.
    switch (Wariant) {
    case 1:
        return {26, 46};
    case 2:
        return {86, 0};
    case 3:
        return {107, 125};
    case 4:
        return {160, 0};
    case 5:
        return {203, 0};
    case 6:
        return {251, 0};
    case 7:
        return {272, 0};
    case 8:
        return {327, 0};
    case 9:
        return {423, 0};
    case 10:
        return {372, 0};
    case 11:
        return {444, 0};
    default:
        return {};
    }
}

QString RodzajRachunku(int Wariant)
{
    // The order follows the variant numbers from 1; a new variant needs its name here, the upper
    // limit below raised and a case in PozycjeWynikuRachunku.
    static const char* const kRodzaje[] = {
        "Porównawczy wersja 1", "Porównawczy wersja 2", "Kalkulacyjny wersja 1",    "Kalkulacyjny wersja 2",
        "Kalkulacyjny",         "Porównawczy",          "Dla stowarzyszeń do 2016", "Mieszany (ZHP)",
        "Porównawczy od 2016",  "Kalkulacyjny od 2016", "Dla stowarzyszeń od 2017"};
    return Wariant >= 1 && Wariant <= 11 ? QString::fromUtf8(kRodzaje[Wariant - 1]) : QString();
}

bool DwieListyRachunku(int Wariant)
{
    // The same two variants that have a second result position in PozycjeWynikuRachunku.
    return Wariant == 1 || Wariant == 3;
}

bool CanConvertRachunek(int Poprzedni, int Biezacy)
{
    // Each pair allowed here needs its table in the converter's constructor. Without one
    // MapPozycja finds no target, and last year's amounts would be left out without a message.
    return (Poprzedni == 5 && Biezacy == 10) || (Poprzedni == 6 && Biezacy == 9);
}

// ---- sums and formulas ---------------------------------------------------------------

void SumPrzypisaniaRachunku(TarrPozycjeRachunku& Pozycje, const std::vector<TPrzypisanie>& Przypisania,
                            const TSaldaKont& Salda, bool PeriodStartsYear)
{
    for (const TPrzypisanie& a : Przypisania) {
        const auto it = Salda.find(a.IdKonta);
        // An account missing from the balance list has nothing to add.
        if (it == Salda.end()) continue;
        const TSaldaKonta& s = it->second;
        double wnOkr = 0, wnPop = 0, wnNar = 0, wnBo = 0;
        double maOkr = 0, maPop = 0, maNar = 0, maBo = 0;
        // The opening balance of a result account counts on the Wn side only for a
        // later start, on the Ma side only for a start on the year's first day.
        if (a.Strona == QLatin1Char('W')) {
            wnOkr = s.SaldoWn;
            wnPop = s.SaldoPopWn;
            wnNar = s.SaldoNarWn;
            wnBo = PeriodStartsYear ? 0 : s.BoSaldoWn;
        } else if (a.Strona == QLatin1Char('M')) {
            maOkr = s.SaldoMa;
            maPop = s.SaldoPopMa;
            maNar = s.SaldoNarMa;
            maBo = PeriodStartsYear ? s.BoSaldoMa : 0;
        }
        // Every position on the way up applies its own signs, not those of the position assigned.
        // With 100 on Wn, a position with ZnakWn 1 gets +100 and a parent with ZnakWn -1 gets
        // -100.
        walkUp(Pozycje, a.IdPozycji, [&](TPozycjaRachunku& p) {
            p.KwotaOkr += p.ZnakWn * wnOkr + p.ZnakMa * maOkr;
            // The opening balance enters the previous amount alone. It is added to what
            // importPoprzedniRok may have put there.
            p.KwotaPop += p.ZnakWn * (wnPop + wnBo) + p.ZnakMa * (maPop + maBo);
            p.KwotaNar += p.ZnakWn * wnNar + p.ZnakMa * maNar;
        });
    }
}

TWynikFinansowy EvaluateFormula(const TarrPozycjeRachunku& Pozycje, const QString& Formula)
{
    QString text = Formula;
    // A formula is a chain of position ids with signs, optionally in a three-letter function with
    // brackets. "MAX(12+15-18)" sets the bound to 1 and leaves "12+15-18": four characters go from
    // the front and one from the end. "MAX()" leaves nothing and gives zeros.
    int bound = 0;
    if (text.startsWith(QLatin1Char('M'), Qt::CaseInsensitive)) {
        const QChar kind = text.size() > 1 ? text.at(1).toUpper() : QChar();
        bound = kind == QLatin1Char('A') ? 1 : kind == QLatin1Char('I') ? -1 : 0;
        text = text.size() > 5 ? text.mid(4, text.size() - 5) : QString();
    }
    TWynikFinansowy sum;
    int i = 0;
    while (i < text.size()) {
        int sign = 1;
        // One sign is taken per term. A doubled or trailing sign leaves an empty term, which is
        // not a number and throws below.
        if (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')) {
            sign = text.at(i) == QLatin1Char('-') ? -1 : 1;
            ++i;
        }
        int end = i;
        while (end < text.size() && text.at(end) != QLatin1Char('+') && text.at(end) != QLatin1Char('-'))
            ++end;
        bool ok = false;
        const int id = text.mid(i, end - i).trimmed().toInt(&ok);
        // The exception passes through EvaluatePolicz and Compute up to CreateRachunekWyn, which
        // shows a message and returns no statement.
        if (!ok) throw std::invalid_argument("POLICZ: a term that is not a position number");
        i = end;
        if (id < 0 || size_t(id) >= Pozycje.size()) continue; // no such position: nothing to add
        const TPozycjaRachunku& p = Pozycje[size_t(id)];
        // With 100, 50 and 200 in positions 12, 15 and 18, "12+15-18" comes to -50, which MAX then
        // turns into 0.
        sum.KwotaPop += sign * p.KwotaPop;
        sum.KwotaOkr += sign * p.KwotaOkr;
        sum.KwotaNar += sign * p.KwotaNar;
    }
    // The bound applies to the finished sum, for each amount on its own: under MAX a period amount
    // of -50 becomes 0 while a cumulative 30 stays 30.
    return {boundBy(bound, sum.KwotaOkr), boundBy(bound, sum.KwotaPop), boundBy(bound, sum.KwotaNar)};
}

void EvaluatePolicz(TarrPozycjeRachunku& Pozycje)
{
    // Ascending ids: a formula reads the amounts its terms hold at that moment.
    for (size_t id = 1; id < Pozycje.size(); ++id) {
        TPozycjaRachunku& p = Pozycje[id];
        if (p.Policz.trimmed().isEmpty()) continue;
        // The formula's result replaces what the assignments summed into the position, so this
        // pass comes after SumPrzypisaniaRachunku. If position 10 refers to 11 and both have
        // formulas, 10 reads the amount 11 held before its own formula ran.
        const TWynikFinansowy v = EvaluateFormula(Pozycje, p.Policz.trimmed());
        p.KwotaOkr = v.KwotaOkr;
        p.KwotaPop = v.KwotaPop;
        p.KwotaNar = v.KwotaNar;
    }
}

// ---- the converter ---------------------------------------------------------------------

TRachunekWynKonwerter::TRachunekWynKonwerter()
{
    // Both conversions share one list; the source variant in each entry keeps them apart.
    addMappings(ListaMapowan, k6na9, 6, 9);
    addMappings(ListaMapowan, k5na10, 5, 10);
}

void TRachunekWynKonwerter::LoadDefinicje(db::Database& Db)
{
    // Replaces any earlier definitions. Until some are loaded or set, MapPozycja answers -1 for
    // every id. TYP is trimmed because it is later compared with the variant's number as text.
    DefinicjeRachunku.clear();
    db::Statement st(Db.connection(),
                     QStringLiteral("SELECT ID, IDPARENT, POZ, TYP FROM R00022QZ ORDER BY ID"));
    while (st.step())
        DefinicjeRachunku.push_back(
            {int(st.int64(0)), st.isNull(1) ? -1 : int(st.int64(1)), int(st.int64(2)), st.text(3).trimmed()});
}

void TRachunekWynKonwerter::SetDefinicje(std::vector<Definicja> Definicje)
{
    DefinicjeRachunku = std::move(Definicje);
}

int TRachunekWynKonwerter::MapPoz(int ZrodloWariant, int Poz, int CelWariant) const
{
    // The first entry for the source decides, which is enough while each source variant leads to a
    // single target variant. A second target for the same source would never be reached.
    for (const Mapowanie& m : ListaMapowan)
        if (m.ZrodloWariant == ZrodloWariant && m.ZrodloPoz == Poz)
            return m.CelWariant == CelWariant ? m.CelPoz : -1;
    return -1;
}

int TRachunekWynKonwerter::MapPozycja(int Id, int CelWariant) const
{
    // Goes from the id to its variant and POZ, maps the POZ, then looks for the id that holds it
    // in the target variant. An id of type "6" with POZ 21 leads, for target 9, to the id of type
    // "9" with POZ 23.
    const auto def = std::find_if(DefinicjeRachunku.begin(), DefinicjeRachunku.end(),
                                  [Id](const Definicja& d) { return d.Id == Id; });
    if (def == DefinicjeRachunku.end()) return -1;
    bool ok = false;
    const int wariant = def->Typ.toInt(&ok);
    if (!ok) return -1;
    const int poz = MapPoz(wariant, def->Poz, CelWariant);
    if (poz < 0) return -1;
    const QString cel = QString::number(CelWariant);
    // Of several rows with the same type and POZ the first one wins, the lowest id after
    // LoadDefinicje.
    for (const Definicja& d : DefinicjeRachunku)
        if (d.Poz == poz && d.Typ == cel) return d.Id;
    return -1;
}

// ---- the statement --------------------------------------------------------------------

namespace {

// A stored date parameter: a day number; "0", negative or not a number: none.
QDate storedDate(const char* name)
{
    const std::optional<int> day = RokNumber(name);
    return day && *day > 0 ? sys::dateFromDayNumber(*day) : QDate();
}

QDate yearStart()
{
    return CurrentRok.PoczRoku.date();
}

} // namespace

TRachunekWyn::TRachunekWyn()
{
    wariant_ = ReadWariant();
    // The start date decides whether a stored statement exists. Without it the other two
    // parameters are not read, so what they still hold has no effect.
    OkresZapamietany.DataOd = storedDate("OLDRW_START");
    if (OkresZapamietany.DataOd.isValid()) {
        OkresZapamietany.DataDo = storedDate("OLDRW_FINISH");
        OkresZapamietany.TylkoZaksiegowane = RokFlag("OLDRW_TYLKOZAKS");
    }
}

TRachunekWyn::~TRachunekWyn() = default;

int TRachunekWyn::ReadWariant()
{
    // Falls back to variant 1 when the parameter is no number. GetWynikFinansowy reads the same
    // parameter but then tells the user and gives zeros.
    return RokNumber("RACHWYNPODATK").value_or(1);
}

TWynikFinansowy TRachunekWyn::Kwoty(int Id) const
{
    // An id outside the array gives zeros, so callers need not check that a position exists.
    if (Id < 0 || size_t(Id) >= pozycje_.size()) return {};
    const TPozycjaRachunku& p = pozycje_[size_t(Id)];
    return {p.KwotaOkr, p.KwotaPop, p.KwotaNar};
}

bool TRachunekWyn::loadPozycje()
{
    pozycje_.clear();
    db::Connection& c = DM->dbFirmRok.connection();
    int maxId = 0;
    {
        // MAX over no rows still returns one row holding NULL, so an empty table ends with an
        // array of one unused place.
        db::Statement st(c, QStringLiteral("SELECT MAX(ID) FROM R00022QZ WHERE ID <= ?"));
        st.bind(1, kMaxPozycjaId);
        if (st.step()) maxId = std::max(0, int(st.int64(0)));
    }
    // The index is the position's id, which makes parents and formula terms direct lookups. Gaps
    // between ids stay as places with Exists unset.
    pozycje_.resize(size_t(maxId) + 1);
    db::Statement st(c, QStringLiteral("SELECT ID, IDPARENT, ZNAKWN, ZNAKMA, POLICZ, SUMPOP, SUMOKR, SUMNAR "
                                       "FROM R00022QZ WHERE ID >= 0 AND ID <= ?"));
    st.bind(1, maxId);
    while (st.step()) {
        TPozycjaRachunku& p = pozycje_[size_t(st.int64(0))];
        p.Exists = true;
        p.IdParent = st.isNull(1) ? -1 : int32_t(st.int64(1));
        p.ZnakWn = int32_t(st.int64(2));
        p.ZnakMa = int32_t(st.int64(3));
        // Only the first 50 characters of a formula are used.
        p.Policz = st.text(4).left(50);
        // Stored amounts are taken over just for a stored statement. For a computed one they must
        // stay at zero, because the import and the assignments add to them.
        if (Zapamietany()) {
            p.KwotaPop = st.real(5);
            p.KwotaOkr = st.real(6);
            p.KwotaNar = st.real(7);
        }
    }
    return true;
}

bool TRachunekWyn::Compute(TSaldaOkresuPtr Salda)
{
    // Cleared first, so that after a failed computation Zapamietaj refuses to store half-made
    // amounts.
    kwotyObecne_ = false;
    uwagi_.clear();
    salda_ = nullptr;
    poprzedniKoniec_ = {};
    loadPozycje();
    // A stored statement is shown as it was saved: no balances are computed and no assignments are
    // checked.
    if (Zapamietany()) {
        kwotyObecne_ = true;
        return true;
    }
    const QString refused =
        twoLines("Nie można obliczyć Rachunku Zysków i Strat.", "Brak Zestawienia Obrotów i Sald.");
    // A list handed in is used as it stands, so it has to cover the period and the posted-only
    // setting of Okres.
    if (!Salda)
        Salda = ComputeSaldaOkresu(
            {ZoFirm ? ZoFirm->Numer : 0, Okres.DataOd, Okres.DataDo, QString(), Okres.TylkoZaksiegowane});
    if (!Salda) {
        tell(ShowMessages, QStringLiteral("rachunek-zestawienie"), refused);
        return false;
    }
    salda_ = std::move(Salda);
    const TSaldaKont salda = SaldaKont(*salda_);
    std::vector<TPrzypisanie> przypisania;
    {
        db::Statement st(DM->dbFirmRok.connection(),
                         QStringLiteral("SELECT IDRW, IDKONTO, TYP FROM R00023QZ ORDER BY ID"));
        while (st.step())
            przypisania.push_back(
                {int32_t(st.int64(0)), int32_t(st.int64(1)), firstChar(st.text(2).toUpper())});
    }
    const bool startsYear = Okres.DataOd == yearStart();
    // The order matters. The import needs the positions loaded, and it assigns two of them
    // outright, which would wipe sums already added. The formulas come last, so that they take in
    // both last year's amounts and this year's.
    if (startsYear) importPoprzedniRok();
    SumPrzypisaniaRachunku(pozycje_, przypisania, salda, startsYear);
    EvaluatePolicz(pozycje_);
    // The remarks are for information; the statement counts as computed even when there are some.
    uwagi_ = CheckPrzypisaniaRachunku(DM->dbFirmRok, wariant_, salda);
    if (ShowMessages && !uwagi_.isEmpty())
        Tell(services::Finding::info(
            QStringLiteral("rachunek-uwagi"),
            QStringLiteral("Przypisania kont do Rachunku Zysków i Strat wymagają sprawdzenia:\r\n") +
                uwagi_.join(QStringLiteral("\r\n"))));
    kwotyObecne_ = true;
    return true;
}

void TRachunekWyn::importPoprzedniRok()
{
    if (!DMF || !ZoFirm) return;
    const QDate start = yearStart();
    TImportRok rok;
    if (!TDMImportQZ::PreviousRok(DMF->dbFirm, CurrentRok.PoczRoku, rok)) return;
    // Last year's amounts carry over only when that year ended on the day before this one starts.
    if (rok.KoniecRoku.date().addDays(1) != start) return;

    TDMImportQZ dm;
    dm.SetSessionName(QStringLiteral("ssnImportRW"));
    const QString firm = TZoLogin::FirmFolder(DataDir, ZoFirm->Numer, mQZ);
    try {
        // A previous year that cannot be opened does not fail the statement: it is computed
        // without last year's amounts, and a database error is noted in the log.
        if (!dm.OpenRok(firm, rok.Rok,
                        BaseDir.isEmpty() ? QString() : BaseDir + QStringLiteral("/QZ/IMPQZ_RW")))
            return;
    } catch (const db::Error& e) {
        qWarning("Rachunek Zysków i Strat: %s", qUtf8Printable(e.message()));
        return;
    }
    // Closes the previous year's database on each of the returns below. It is set up only once the
    // opening has succeeded, and it swallows exceptions because one leaving a destructor would end
    // the program.
    struct Closer
    {
        TDMImportQZ& dm;
        ~Closer()
        {
            try {
                dm.Close();
            } catch (...) {
            }
        }
    } closer{dm};
    db::Connection& c = dm.dbImportQZ().connection();
    // False means the parameter has no row. A row with a blank value gives true and an empty text,
    // and the two cases lead to different messages below.
    const auto param = [&c](const char* name, QString& value) {
        db::Statement st(c, QStringLiteral("SELECT PARVALUE FROM R00017QZ WHERE UPPER(PARNAME) = UPPER(?)"));
        st.bind(1, QString::fromLatin1(name));
        if (!st.step()) return false;
        value = st.text(0).trimmed();
        return true;
    };
    const QString a =
        QStringLiteral("Nie można określić czy w poprzednim roku obrachunkowym został zapamiętany "
                       "Rachunek Zysków i Strat.");
    const QString b = QStringLiteral(
        "W poprzednim roku obrachunkowym Rachunek Zysków i Strat nie został zapamiętany. Nie zostanie on "
        "uwzględniony w bilansie otwarcia aktualnego Rachunku Zysków i Strat.");
    QString finish, startValue, wariantText;
    if (!param("OLDRW_FINISH", finish)) return tell(ShowMessages, QStringLiteral("rachunek-a"), a);
    if (finish.isEmpty() || finish == QLatin1String("0"))
        return tell(ShowMessages, QStringLiteral("rachunek-b"), b);
    bool ok = false;
    const int finishDay = finish.toInt(&ok);
    // The stored statement must reach the last day of last year. For a year starting on 1 January
    // 2024 that is the day number of 31 December 2023.
    if (!ok || finishDay != sys::dayNumber(start.addDays(-1)))
        return tell(
            ShowMessages, QStringLiteral("rachunek-c"),
            twoLines("Rachunek Zysków i Strat nie zostanie uwzględniony w bilansie otwarcia aktualnego "
                     "Rachunku Zysków i Strat.",
                     "Data zakończenia zapamiętanego Rachunku Zysków i Strat w poprzednim roku nie "
                     "poprzedza aktualnego zakresu dat."));
    if (!param("OLDRW_START", startValue)) return tell(ShowMessages, QStringLiteral("rachunek-a"), a);
    if (startValue.isEmpty() || startValue == QLatin1String("0"))
        return tell(ShowMessages, QStringLiteral("rachunek-b"), b);
    // A missing or unreadable variant stays -1, which cannot be converted and ends in the message
    // about a different version.
    int poprzedni = -1;
    if (param("RACHWYNPODATK", wariantText)) {
        poprzedni = wariantText.toInt(&ok);
        if (!ok) poprzedni = -1;
    }
    poprzedniKoniec_ = sys::dateFromDayNumber(finishDay);

    const bool convert = poprzedni != wariant_ && CanConvertRachunek(poprzedni, wariant_);
    if (poprzedni != wariant_ && !convert)
        return tell(
            ShowMessages, QStringLiteral("rachunek-d"),
            QStringLiteral("W poprzednim roku obrachunkowym Rachunek Zysków i Strat jest w innej wersji. "
                           "Nie zostanie on uwzględniony w bilansie otwarcia aktualnego Rachunku Zysków i "
                           "Strat."));
    TRachunekWynKonwerter konwerter;
    // Last year's ids are looked up in this year's definitions, so these must still hold the old
    // variant's positions under the same ids.
    if (convert) konwerter.LoadDefinicje(DM->dbFirmRok);
    std::unordered_map<int, double> sumNar;
    db::Statement st(c, QStringLiteral("SELECT ID, SUMNAR FROM R00022QZ ORDER BY ID"));
    while (st.step()) {
        const int id = int(st.int64(0));
        sumNar[id] = st.real(1);
        // With the same variant in both years the ids are used unchanged; otherwise a position
        // without a place in the new variant gives -1 and is left out.
        const int target = convert ? konwerter.MapPozycja(id, wariant_) : id;
        if (target >= 0 && size_t(target) < pozycje_.size()) pozycje_[size_t(target)].KwotaPop += st.real(1);
    }
    if (convert) {
        // The old amounts are read by id, with 0 for one not found. The assignments below replace
        // what the mapping has put into these positions: 0 in position 231 and 400 in 232 make
        // -400 in 405.
        const auto prev = [&sumNar](int id) {
            const auto it = sumNar.find(id);
            return it == sumNar.end() ? 0.0 : it->second;
        };
        // The predecessors' pairs of result positions become one signed amount.
        if (size_t(kPozycja405) < pozycje_.size()) pozycje_[kPozycja405].KwotaPop = prev(231) - prev(232);
        if (size_t(kPozycja354) < pozycje_.size()) pozycje_[kPozycja354].KwotaPop = prev(183) - prev(184);
    }
}

TWynikFinansowy TRachunekWyn::WynikFinansowy() const
{
    return GetWynikFinansowy(this);
}

TWynikFinansowy GetWynikFinansowy(const TRachunekWyn* Rachunek)
{
    if (!Rachunek) return {};
    // The parameter is read afresh, so the result follows the variant set now, which may differ
    // from the one the statement was created with.
    const std::optional<int> wariant = RokNumber("RACHWYNPODATK");
    if (!wariant) {
        Tell(services::Finding::info(
            QStringLiteral("rachunek-wariant"),
            QStringLiteral("Trzeba określić w parametrach rodzaj użytego rachunku wyników.")));
        return {};
    }
    const TPozycjeWynikuRachunku poz = PozycjeWynikuRachunku(*wariant);
    if (!poz.Plus) return {};
    // In variant 1 a 500 in position 26 and a 120 in position 46 give 380; where Minus is 0 the
    // first amount stands alone.
    const TWynikFinansowy plus = Rachunek->Kwoty(poz.Plus);
    const TWynikFinansowy minus = poz.Minus ? Rachunek->Kwoty(poz.Minus) : TWynikFinansowy{};
    return {plus.KwotaOkr - minus.KwotaOkr, plus.KwotaPop - minus.KwotaPop, plus.KwotaNar - minus.KwotaNar};
}

bool TRachunekWyn::Zapamietaj()
{
    // Only a computed statement can be stored. One already stored has to be released with Wyzeruj
    // first.
    if (!kwotyObecne_ || Zapamietany()) return false;
    if (!ZoUser || !ZoUser->HasRight(Right::FinancialStatements, true)) return false;
    try {
        // Amounts and parameters belong to one transaction. Otherwise a failure between them could
        // leave a period marked as stored with amounts that do not match it.
        db::Transaction tx(DM->dbFirmRok);
        db::Statement st(
            DM->dbFirmRok.connection(),
            QStringLiteral("UPDATE R00022QZ SET SUMPOP = ?, SUMOKR = ?, SUMNAR = ? WHERE ID = ?"));
        for (size_t id = 0; id < pozycje_.size(); ++id) {
            const TPozycjaRachunku& p = pozycje_[id];
            // Gaps in the array have no row to update.
            if (!p.Exists) continue;
            st.bindAll({p.KwotaPop, p.KwotaOkr, p.KwotaNar, int(id)});
            st.exec();
            st.reset();
        }
        // Dates are saved as day numbers, the form storedDate reads back. Next year's import
        // compares OLDRW_FINISH with the day before its own start.
        SetRokParam(QStringLiteral("OLDRW_START"), QString::number(sys::dayNumber(Okres.DataOd)));
        SetRokParam(QStringLiteral("OLDRW_FINISH"), QString::number(sys::dayNumber(Okres.DataDo)));
        SetRokParam(QStringLiteral("OLDRW_TYLKOZAKS"),
                    Okres.TylkoZaksiegowane ? QStringLiteral("T") : QStringLiteral("N"));
        if (!ApplyParamUpdates(DM->tblParams))
            return false; // told; the amounts roll back with the parameters
        tx.commit();
    } catch (const db::Error& e) {
        Tell(services::Finding::error(QStringLiteral("rachunek-zapis"), e.message()));
        return false;
    }
    // Set only after the commit, so a failed save leaves the statement as a computed one that can
    // be stored again.
    OkresZapamietany = Okres;
    return true;
}

bool TRachunekWyn::Wyzeruj()
{
    if (!Zapamietany()) return false;
    if (!ZoUser || !ZoUser->HasRight(Right::FinancialStatements, true)) return false;
    try {
        db::Transaction tx(DM->dbFirmRok);
        // Clears the positions of every variant, just as Zapamietaj writes every position in the
        // array.
        db::Statement(DM->dbFirmRok.connection(),
                      QStringLiteral("UPDATE R00022QZ SET SUMPOP = NULL, SUMOKR = NULL, SUMNAR = NULL"))
            .exec();
        // storedDate reads "0" as no date. OLDRW_TYLKOZAKS can keep its value, since it is not
        // read without a start date.
        SetRokParam(QStringLiteral("OLDRW_START"), QStringLiteral("0"));
        SetRokParam(QStringLiteral("OLDRW_FINISH"), QStringLiteral("0"));
        if (!ApplyParamUpdates(DM->tblParams)) return false;
        tx.commit();
    } catch (const db::Error& e) {
        Tell(services::Finding::error(QStringLiteral("rachunek-zerowanie"), e.message()));
        return false;
    }
    // The amounts shown stay, now as a computed statement that may be stored again.
    OkresZapamietany = {};
    return true;
}

// ---- entry points ---------------------------------------------------------------------

int CountPrzypisaniaRachunku(db::Database& Db, const QString& WariantText)
{
    // The join counts assignments to positions of the given variant alone; those left from other
    // variants do not make a statement possible.
    db::Statement st(Db.connection(),
                     QStringLiteral("SELECT COUNT(*) FROM R00023QZ P JOIN R00022QZ T ON T.ID = "
                                    "P.IDRW WHERE TRIM(T.TYP) = ?"));
    st.bind(1, WariantText.trimmed());
    return st.step() ? int(st.int64(0)) : 0;
}

std::function<bool(TOkresZestawienia&)>& RachunekWynPeriodDialog()
{
    // One dialog for the whole program, empty until it is assigned through the returned reference.
    // This lets the period be asked for here without the ledger knowing any window.
    static std::function<bool(TOkresZestawienia&)> dialog;
    return dialog;
}

std::unique_ptr<TRachunekWyn> CreateRachunekWyn(const TOkresZestawienia& Okres, TSaldaOkresuPtr Salda,
                                                bool ShowMessages, bool IgnoreStored, bool AskPeriod)
{
    if (!DM) return nullptr;
    // The parameter's text is matched as it is, without the fallback to variant 1 that ReadWariant
    // has.
    if (CountPrzypisaniaRachunku(DM->dbFirmRok, RokParam("RACHWYNPODATK")) == 0) {
        if (ShowMessages)
            Tell(services::Finding::info(
                QStringLiteral("rachunek-przypisania"),
                twoLines("Nie dokonano przypisań kont do Rachunku Zysków i Strat.",
                         "Przypisania definiuje się w funkcji Kartoteki - Rachunek Zysków i Strat.")));
        return nullptr;
    }
    auto rw = std::make_unique<TRachunekWyn>();
    rw->ShowMessages = ShowMessages;
    // Has to come before the test below, which otherwise would put the stored period in place of
    // the one asked for.
    if (IgnoreStored) rw->IgnorujZapamietany();
    if (rw->Zapamietany()) {
        rw->Okres = rw->OkresZapamietany;
    } else {
        rw->Okres = Okres;
        // With no dialog assigned, or when it returns false, there is no statement and no message.
        if (AskPeriod && !(RachunekWynPeriodDialog() && RachunekWynPeriodDialog()(rw->Okres))) return nullptr;
    }
    try {
        // A null result covers a refused computation too; Compute has then already told the reason
        // if messages are on.
        if (!rw->Compute(std::move(Salda))) return nullptr;
    } catch (const std::exception& e) {
        qWarning("Rachunek Zysków i Strat: %s", e.what());
        Tell(services::Finding::info(
            QStringLiteral("rachunek-blad"),
            twoLines(
                "Wystąpił nieokreślony błąd przy tworzeniu Rachunku Zysków i Strat.",
                "Zamknij program i spróbuj ponownie. Jeżeli problem będzie się powtarzał skontaktuj się z "
                "producentem programu.")));
        return nullptr;
    }
    return rw;
}
