// The e-statement records, layouts and lists.
#include "ledger/ESFDane.h"

#include "app/CodePages.h"
#include "platform/db/Database.h"
#include "platform/db/Sqlite.h"
#include "platform/sys/Rounding.h"

#include <algorithm>
#include <cstring>

namespace {

// The Polish literals are UTF-8 bytes, so they must be decoded as UTF-8 for their diacritics to
// reach the QString intact.
QString S(const char* text)
{
    return QString::fromUtf8(text);
}

bool in(int v, std::initializer_list<int> list)
{
    return std::find(list.begin(), list.end(), v) != list.end();
}

// Cents, half away from zero, of the amount taken to four decimals first.
double roundCurrency2(double v)
{
    // The two steps can differ from a single rounding: 1.00496 becomes 1.0050 and then 1.01, where
    // rounding straight to cents gives 1.00.
    return double(RoundToDecimals(2, RoundToDecimals(4, v)));
}

// The inverse of ESFRodzajTB; the two must change together. Any other code, including the 0 of an
// unsupported version, gives -1, which the layout's methods that depend on the version answer with
// EZxESFError.
int wersjaOfRodzaj(uint8_t rodzaj)
{
    return rodzaj == 4 ? 3 : rodzaj == 1 ? 4 : -1;
}

// The inverse of ESFRodzajRZiS. Its -1 matches no row of the formula table, so an unsupported
// variant yields empty formulas and no exception.
int wariantOfRodzaj(uint8_t rodzaj)
{
    return rodzaj == 11 ? 9 : rodzaj == 10 ? 10 : rodzaj == 5 ? 11 : -1;
}

} // namespace

template <int N> void TZxKrotkiTekst<N>::Set(const QString& Text)
{
    const QByteArray bytes = EncodeCodePage(CodePage::Windows1250, Text.left(N));
    // Clearing the whole field first leaves no bytes of a longer earlier text behind a shorter new
    // one. No terminator is stored: "PL" in a field of 2 fills it, with Dlugosc 2.
    std::memset(Znaki, 0, N);
    Dlugosc = uint8_t(std::min<qsizetype>(bytes.size(), N));
    std::memcpy(Znaki, bytes.constData(), Dlugosc);
}

template <int N> QString TZxKrotkiTekst<N>::Get() const
{
    // A record may be filled as raw bytes and not through Set, so the length is capped at N to
    // keep the read inside Znaki.
    return DecodeCodePage(CodePage::Windows1250, QByteArray(Znaki, std::min<int>(Dlugosc, N)));
}

// The bodies of Set and Get are visible only in this source file, so each size used by the records
// needs an instantiation here, or other units fail to link. N may not exceed 255, as the length is
// one byte.
template struct TZxKrotkiTekst<2>;
template struct TZxKrotkiTekst<10>;
template struct TZxKrotkiTekst<25>;
template struct TZxKrotkiTekst<30>;
template struct TZxKrotkiTekst<40>;
template struct TZxKrotkiTekst<100>;
template struct TZxKrotkiTekst<255>;

uint8_t ESFRodzajTB(int WersjaTB)
{
    return WersjaTB == 3 ? 4 : WersjaTB == 4 ? 1 : 0;
}

uint8_t ESFRodzajRZiS(int WariantRW)
{
    return WariantRW == 9 ? 11 : WariantRW == 10 ? 10 : WariantRW == 11 ? 5 : 0;
}

bool IsESFKindSupported(int Kind, int WersjaTB, int WariantRW)
{
    // Kinds 1, 2 and 4 are refused under every configuration; kinds 0 and 3 each need both layouts
    // to match. Version 3 with variant 11 therefore supports no kind at all.
    switch (Kind) {
    case 0:
        return WersjaTB == 3 && (WariantRW == 9 || WariantRW == 10);
    case 3:
        return WersjaTB == 4 && WariantRW == 11;
    default:
        return false;
    }
}

bool IsAnyESFKindSupported(int WersjaTB, int WariantRW)
{
    for (int k = 0; k <= 4; ++k)
        if (IsESFKindSupported(k, WersjaTB, WariantRW)) return true;
    return false;
}

QString ESFKonfiguracjaNiemozliwaText()
{
    return S(
        "Eksport sprawozdania finansowego z uwzględnieniem wybranch w parametrach firmy definicji bilansu "
        "oraz rachunku zysków i strat nie jst możliwy.");
}

QStringList ESFRodzajeJednostek()
{
    return {S("Inna"), S("Mała"), S("Mikro"), S("Stowarzyszenie, fundacja, OPP, itp."),
            S("Instytucja kultury")};
}

bool HasStatementAssignments(db::Database& Rok, int Typ, int WersjaTB, int WariantRW)
{
    QString sql;
    QVariant key;
    if (Typ == 1) {
        sql = QStringLiteral("select count(*) from R00002QZ P join R00003QZ B on B.ID = P.IDBILANS "
                             "where B.WERSJA = ?");
        key = WersjaTB;
    } else if (Typ == 2) {
        sql = QStringLiteral("select count(*) from R00023QZ P join R00022QZ R on R.ID = P.IDRW "
                             "where trim(R.TYP) = ?");
        // TYP is compared as trimmed text, so the variant is bound as a string, while WERSJA above
        // is bound as a number.
        key = QString::number(WariantRW);
    } else {
        throw EZxESFError(S("Podano nieznany typ zestawienia."));
    }
    db::Statement st(Rok.connection(), sql);
    st.bindAll({key});
    return st.step() && st.int64(0) > 0;
}

bool IsSumowanaTB(int WersjaTB, int Lp)
{
    return !(WersjaTB == 3 && in(Lp, {91, 93, 95, 96}));
}

bool IsSumowanaRZiS(int WariantRW, int Poz)
{
    if (WariantRW == 9) return !in(Poz, {2, 12, 15, 31, 32, 33, 34, 36, 38, 43, 45});
    if (WariantRW == 10) return !in(Poz, {2, 6, 25, 26, 27, 28, 30, 32, 37, 39});
    return true;
}

// ---- structures ---------------------------------------------------------------------

int32_t TZxESFStrukturaSprawozdaniaTB::PierwszyNumerPasywow() const
{
    // Must stay equal to the first root that KorzeniePasywow lists for the same version.
    if (wersja_ == 3) return 88;
    if (wersja_ == 4) return 13;
    throw EZxESFError(S("Nieobsługiwany rodzaj Tabeli Bilansu."));
}

std::vector<int32_t> TZxESFStrukturaSprawozdaniaTB::KorzeniePasywow() const
{
    if (wersja_ == 3) return {88, 100};
    if (wersja_ == 4) return {13, 18};
    throw EZxESFError(S("Nieobsługiwany rodzaj Tabeli Bilansu."));
}

std::vector<int32_t> TZxESFStrukturaSprawozdaniaTB::KorzenieAktywow() const
{
    if (wersja_ == 3) return {1, 43, 86, 87};
    if (wersja_ == 4) return {1, 7, 12};
    throw EZxESFError(S("Nieobsługiwany rodzaj Tabeli Bilansu (wersja sprawozdania = %1).").arg(wersja_));
}

TZxESFFormula TZxESFStrukturaSprawozdaniaRZiS::Formula(int32_t Numer) const
{
    struct Row
    {
        int wariant, numer;
        std::vector<int32_t> plus, minus;
    };
    // Results feed later rows: in variant 9, position 18 = 1 - 7, then 28 = 18 + 19 - 24. Each
    // pair of variant and number occurs once. A position without a row gets empty lists, meaning
    // it has no formula.
    static const Row rows[] = {
        {9, 18, {1}, {7}},
        {9, 28, {18, 19}, {24}},
        {9, 48, {28, 29}, {41}},
        {9, 51, {48}, {49, 50}},
        {10, 9, {1}, {5}},
        {10, 12, {9}, {10, 11}},
        {10, 22, {12, 13}, {18}},
        {10, 42, {22, 23}, {35}},
        {10, 45, {42}, {43, 44}},
        {11, 9, {1}, {5}},
        {11, 12, {10}, {11}},
        {11, 14, {9, 12}, {13}},
        {11, 19, {14, 15, 17}, {16, 18}},
        {11, 21, {19}, {20}},
    };
    TZxESFFormula f;
    for (const Row& r : rows)
        if (r.wariant == wariant_ && r.numer == Numer) {
            f.Dodawane = r.plus;
            f.Odejmowane = r.minus;
        }
    return f;
}

const IZxESFStrukturaSprawozdaniaTB& TZxESFSprawozdanieTB::struktura()
{
    // Built on first use and kept, so the returned reference lives as long as the statement.
    if (!struktura_) struktura_ = std::make_unique<TZxESFStrukturaSprawozdaniaTB>(wersjaOfRodzaj(rodzaj_));
    return *struktura_;
}

TZxESFFormula TZxESFSprawozdanieRZiS::Formula(int32_t Numer)
{
    if (!struktura_) struktura_ = std::make_unique<TZxESFStrukturaSprawozdaniaRZiS>(wariantOfRodzaj(rodzaj_));
    return struktura_->Formula(Numer);
}

// ---- text files ---------------------------------------------------------------------

void TZxPlikTekstowy::SetText(const QString& Text)
{
    QString t = Text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines = t.split(QLatin1Char('\n'));
    // A final line break leaves one empty piece after the split, which is not a line: "a\r\nb\r\n"
    // gives two lines. Only one is dropped, so blank lines before it stay, and an empty text adds
    // none.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    for (const QString& l : lines)
        Add(l);
}

QString TZxPlikTekstowy::Line(int32_t Index) const
{
    if (Index < 0 || Index >= lines_.size()) throw EZxESFError(S("Indeks przekracza rozmiar tablicy."));
    return lines_[Index];
}

TZxESFDaneEksportowane::TZxESFDaneEksportowane(const TZxESFNaglowek& Naglowek,
                                               std::shared_ptr<IZxESFSprawozdanieRZiS> RZiS,
                                               std::shared_ptr<IZxESFSprawozdanieTB> TB,
                                               const TZxESFDaneFirmy& Firma)
    : naglowek_(Naglowek), rzis_(std::move(RZiS)), tb_(std::move(TB)), firma_(Firma)
{
    // The check reads the members because the parameters of the same purpose have already been
    // moved from.
    if (!rzis_) throw EZxESFError(S("Nie przekazano do konstruktora interfejsu sprawozdania RZiS."));
    if (!tb_) throw EZxESFError(S("Nie przekazano do konstruktora interfejsu sprawozdania TB."));
}

// ---- the computed data ---------------------------------------------------------------

std::shared_ptr<TZxESFDrzewo> BuildESFDrzewo(const std::vector<TESFPozycjaZrodlowa>& Pozycje, bool TB,
                                             int WersjaLubWariant)
{
    auto out = std::make_shared<TZxESFDrzewo>();
    std::map<int32_t, int32_t> numerById;
    // Numbers are collected in a pass of their own so that a child may precede its parent in the
    // input.
    for (const TESFPozycjaZrodlowa& p : Pozycje)
        numerById[p.Id] = p.Numer;
    for (const TESFPozycjaZrodlowa& p : Pozycje) {
        TZxESFPozycja r;
        // Zeroes the filler bytes too, so the whole binary record has defined content.
        std::memset(&r, 0, sizeof r);
        r.Id = p.Id;
        r.Numer = p.Numer;
        r.NumerWyswietlany = p.Numer;
        auto parent = numerById.find(p.IdParent);
        // Parents arrive as ids but are stored as position numbers: with Id 70 at Numer 3, a child
        // with IdParent 70 gets 3. A parent absent from the list makes the position a root.
        r.NumerRodzica = p.IdParent < 0 || parent == numerById.end() ? -1 : parent->second;
        r.Nazwa.Set(p.Nazwa);
        r.KwotaPoprzednia = roundCurrency2(p.KwotaPoprzednia);
        r.KwotaBiezaca = roundCurrency2(p.KwotaBiezaca);
        // The last argument is read as a version or a variant depending on TB. When two positions
        // share a Numer, the later one replaces the earlier in the list.
        r.Sumowana = TB ? IsSumowanaTB(WersjaLubWariant, p.Numer) : IsSumowanaRZiS(WersjaLubWariant, p.Numer);
        (*out)[p.Numer] = r;
    }
    return out;
}

TZxDaneSprawozdan::TZxDaneSprawozdan(int WersjaTB, int WariantRW, Obliczenie Oblicz)
    : wersjaTB_(WersjaTB), wariantRW_(WariantRW), oblicz_(std::move(Oblicz))
{
}

void TZxDaneSprawozdan::Load()
{
    // Without a calculation both lists end up empty. If it throws, the old lists and loaded_ stay
    // as they were.
    const Wyliczone w = oblicz_ ? oblicz_(par_) : Wyliczone();
    // The lists are cleared in place: statements already handed out see the new ones.
    *tb_ = *BuildESFDrzewo(w.TB, true, wersjaTB_);
    *rzis_ = *BuildESFDrzewo(w.RZiS, false, wariantRW_);
    // The setters do not clear this flag, so parameters changed after loading take effect only
    // through another Load. That replaces amounts changed by ZmienKwoty and leaves the statements'
    // cursors alone, so call Reset before reading again.
    loaded_ = true;
}
