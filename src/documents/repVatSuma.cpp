// The sums of a VAT register side; see repVatSuma.h.
#include "documents/repVatSuma.h"

#include "app/GlobalRoutines.h"
#include "app/SessionState.h"
#include "app/ZoFirm.h"
#include "documents/RegulyVat.h"
#include "documents/VatRodzaje.h"
#include "documents/qrtVATBase.h"
#include "documents/repVatRejestr.h"
#include "platform/db/Dataset.h"
#include "platform/db/DatasetGuards.h"
#include "platform/db/Field.h"
#include "platform/sys/Format.h"
#include "platform/sys/Rounding.h"

#include <algorithm>
#include <cmath>

namespace {

// Rounding after each addition keeps a running sum at whole hundredths, so binary fractions do not
// pile up over a long register. The result depends on the rounding step: amounts of 0.004 added
// three times give 0.00 here, where rounding once at the end would give 0.01.
double add2(double sum, double amount)
{
    return double(RoundToDecimals(2, (long double)sum + amount));
}

// The sales summary's table: row n of the summary takes its net amount in box n
// and its VAT in box kVat + n.
constexpr int kVat = 100;

// Builds the box table from the compact lines below. Several lines may share a number, and their
// amounts then meet in one box: box 1 takes the old exempt rate under kind 0 and the current one
// under kinds 1 to 4. Rate sv0 is told apart by the kind alone: kind 1 goes to box 2, kind 2 to
// box 6, kind 3 to box 7 and kind 4 to box 8.
TRegulyVat sprzedReguly()
{
    const std::vector<int> rodzaje1do4{1, 2, 3, 4};
    // Kinds 23 and 24 count only in boxes 3, 4 and 5, so the exempt and 4 % lines use the shorter
    // list above.
    const std::vector<int> rodzajeKorekty{1, 2, 3, 4, 23, 24};
    struct Wiersz
    {
        int Numer;
        std::vector<int> Stawki;
        std::vector<int> Rodzaje;
        // Set by one line only, the second one of box 3, which names no rate id and gives the
        // value 3 with kind 0 instead. The other lines keep -1.
        int WartoscStarej = -1;
    };
    // The numbers are those VatSumaSprzedSekcje prints, so a line added or renumbered here needs
    // the same number there. They must also stay within 1 to Wiersze, as Dodaj copies out just
    // those boxes, and below kVat, or a net box would run into the VAT boxes.
    const Wiersz wiersze[] = {
        {1, {svOldZw}, {0}},
        {1, {svZw}, rodzaje1do4},
        {2, {svOld0Kraj}, {0}},
        {2, {sv0}, {1}},
        {17, {sv4}, rodzaje1do4},
        {3, {sv3, sv5}, rodzajeKorekty},
        {3, {}, {0}, 3},
        {4, {svOld7}, {0}},
        {4, {sv7, sv8}, rodzajeKorekty},
        {5, {svOld22}, {0}},
        {5, {sv22, sv23}, rodzajeKorekty},
        {15, {}, {11}},
        {6, {sv0}, {2}},
        {7, {sv0}, {3}},
        {8, {svOld0Eksport, svOld0Art21d}, {0}},
        {8, {sv0}, {4}},
        {9, {}, {5, 6}},
        {16, {}, {12}},
        {10, {}, {7, 13}},
        {11, {}, {10, 21, 22}},
        {12, {svNP}, {8}},
        {13, {svNP}, {9}},
        {18, {}, {14}},
        {19, {}, {15}},
        {20, {}, {16}},
        {14, {}, {}},
    };
    // Each line becomes two rules with the same conditions, one per amount: the line of number 17
    // gives box 17 for the net and box 117 for the VAT.
    TRegulyVat out;
    for (const Wiersz& w : wiersze)
        for (const TKwotaVat k : {TKwotaVat::Netto, TKwotaVat::Vat})
            out.push_back({k == TKwotaVat::Netto ? w.Numer : kVat + w.Numer, QLatin1Char('S'), w.Rodzaje,
                           w.Stawki, k, w.WartoscStarej});
    return out;
}

// The table is built at the first call and then stays for the life of the program, so the
// reference may be held by any number of sums.
const TRegulyVat& sprzedRegulyVat()
{
    static const TRegulyVat reguly = sprzedReguly();
    return reguly;
}

// The purchase list's rows in their order, with the group each shows.
struct ZakRow
{
    // UTF-8 text, turned into a QString with fromUtf8 because some of the names hold Polish
    // letters.
    const char* Stawka;
    // The value counts only where the flag is Brak; for the flagged groups Grupa compares the flag
    // alone, and the 0 is a filler.
    TVatGrupa Key;
};
// Values are percents, not fractions, and must equal the rate's value exactly. The 0 % and the
// exempt row both carry 0 and differ by the flag. Lista totals the groups, not these rows, so a
// group without a row here is still part of RAZEM; a new rate value therefore needs its own row to
// be seen in the list.
const ZakRow kZakRows[] = {
    {"23%", {23, TVatGrupaFlaga::Brak}},
    {"8%", {8, TVatGrupaFlaga::Brak}},
    {"5%", {5, TVatGrupaFlaga::Brak}},
    {"4%", {4, TVatGrupaFlaga::Brak}},
    {"ryczałt 7%", {0, TVatGrupaFlaga::Ryczalt7}},
    {"0%", {0, TVatGrupaFlaga::Brak}},
    {"Zwolnione", {0, TVatGrupaFlaga::Zwolnione}},
    {"Niepodlegające", {0, TVatGrupaFlaga::Niepodlegajace}},
    {"22%", {22, TVatGrupaFlaga::Brak}},
    {"7%", {7, TVatGrupaFlaga::Brak}},
    {"3%", {3, TVatGrupaFlaga::Brak}},
    {"ryczałt 5%", {0, TVatGrupaFlaga::Ryczalt5}},
    {"ryczałt 6%", {0, TVatGrupaFlaga::Ryczalt6}},
};

// The walk shared by both summaries: Add gets each rate row of the current entry.
template <class Add>
TVatSumaWynik walk(db::Dataset& Rejestr, db::Dataset& Pozycje, const TVatSumaKrok& Krok, Add add)
{
    // Declared before the guards so that it is destroyed after them: on every way out the position
    // is put back first, then the controls are enabled, and the old tag returns last. The move
    // back to the user's record thus still runs under tag -1.
    struct Restore
    {
        db::Dataset& r;
        int tag;
        ~Restore() { r.tag = tag; }
    } restore{Rejestr, Rejestr.tag};
    db::ControlsDisabled quiet(Rejestr);
    db::ControlsDisabled quietPoz(Pozycje);
    db::KeepPosition keep(Rejestr);
    // Marks the list for the length of the walk; the former value was saved above and comes back
    // even on an early return.
    Rejestr.tag = -1;
    const int count = Rejestr.recordCount();
    int numer = 0;
    // Looked up once and read anew for each record, as the field gives the value of the record the
    // list stands on.
    const db::Field& rodzaj = Rejestr.fieldByName(QStringLiteral("RODZAJ"));
    for (Rejestr.first(); !Rejestr.eof(); Rejestr.next()) {
        // Asked before the entry is added, with a number from 1. An answer of false at number 3
        // leaves the sums of two entries in the caller's object. An empty Krok means no progress
        // and no way to stop.
        if (Krok && !Krok(++numer, count)) return TVatSumaWynik::Przerwane;
        const int k = int(rodzaj.asInt());
        // Nothing here moves Pozycje to the entry: the walk relies on it holding the rate rows of
        // the record Rejestr stands on. A refused row ends the whole walk, and what was added
        // before it stays in the sums.
        for (const TVatStawkaWiersz& w : VatStawkaWiersze(Pozycje))
            if (!add(k, w)) return TVatSumaWynik::BladRodzaju;
    }
    // Also the result for an empty register, whose sums are then all zero.
    return TVatSumaWynik::Gotowe;
}

QString kwota(double value, const char* mask = "### ### ### ### ### ##0.00")
{
    // Trimming drops the blanks the mask can leave in front of a short amount, so that they take
    // no room in the label.
    return sys::formatFloat(QLatin1String(mask), value).trimmed();
}

QString rodzajText(const TfltRejVAT& Filtr)
{
    // "Rodzaj sprzedaży: ..." of the register printouts, the same words here.
    return TqrtVATBase::RodzajText(Filtr);
}

// One A4 portrait page: firm, year, title, the filter lines; Body adds the rest
// to the detail band from Top and returns where it ended.
std::unique_ptr<report::Report> summaryReport(const QString& Tytul, const TfltRejVAT& Filtr,
                                              const std::function<double(report::Band*, double Top)>& Body)
{
    // Body runs while the report is being built, so the amounts are fixed as label texts at that
    // moment and the caller's sums need not outlive the call. The firm's data are different: they
    // are read in beforePrint, at each printing.
    auto r = std::make_unique<report::Report>();
    r->title = Tytul;
    report::Band* header = r->band(report::BandType::PageHeader);
    header->height = 12;
    auto label = [](report::Band* band, const QString& name, const QRectF& rect, const QString& text,
                    bool bold = false, double size = 8) {
        report::Label* l = band->addLabel(name, rect, text);
        l->font.bold = bold;
        l->font.pointSize = size;
        return l;
    };
    report::Label* firma =
        label(header, QStringLiteral("qrlFirma"), QRectF(0, 0, 120, 4), QString(), true, 9);
    report::Label* adres = label(header, QStringLiteral("qrlAdres"), QRectF(0, 4.5, 120, 7), QString());
    adres->wordWrap = true;
    // The year is taken when the report is created, not when it is printed.
    label(header, QStringLiteral("qrlRok"), QRectF(125, 0, 65, 4),
          QStringLiteral("Rok obrachunkowy : ") + CurrentRok.Rok);

    report::Band* detail = r->band(report::BandType::Detail);
    label(detail, QStringLiteral("qrlTytul"), QRectF(0, 0, 190, 6), Tytul, true, 11)->alignment =
        report::HAlign::Center;
    label(detail, QStringLiteral("qrlEwidencja"), QRectF(0, 8, 95, 4), TqrtVATBase::EwidencjaText(Filtr));
    label(detail, QStringLiteral("qrlKorekta"), QRectF(95, 8, 95, 4),
          QStringLiteral("Znacznik korekty: ") + VatSumaKorektaText(Filtr));
    label(detail, QStringLiteral("qrlRodzaj"), QRectF(0, 12, 95, 4), rodzajText(Filtr));
    label(detail, QStringLiteral("qrlZakres"), QRectF(95, 12, 95, 4),
          QStringLiteral("Zakres dat: ") + VatSumaZakresDatText(Filtr));
    // Body starts at 18 mm, 2 mm below the last filter line (12 + 4), and the band grows to where
    // it ended plus 2 mm. A Body returning too small a value would leave its last rows outside the
    // band.
    detail->height = Body(detail, 18) + 2;

    report::Band* footer = r->band(report::BandType::PageFooter);
    footer->height = 6;
    footer->addShape(QStringLiteral("qrsStopka"), QRectF(0, 0, 190, 0.5),
                     report::Shape::Kind::HorizontalLine);
    footer
        ->addSysData(QStringLiteral("qrsDruk"), QRectF(0, 1, 50, 4), report::SysData::Kind::DateTime,
                     QStringLiteral("DRUK : "))
        ->font.pointSize = 7;
    label(footer, QStringLiteral("qrlWersja"), QRectF(52, 1, 60, 4), QString(), false, 7);
    // One page: the first and the last.
    bool first = true, last = true;
    QString caption;
    // The caption is asked for once, at creation, with both flags set, so it would not fit a
    // summary grown to more pages.
    GetPageCaption(first, last, caption);
    label(footer, QStringLiteral("qrePagePosition"), QRectF(112, 1, 50, 4), caption, true, 7);
    report::SysData* strona =
        footer->addSysData(QStringLiteral("qrsStrona"), QRectF(160, 1, 30, 4),
                           report::SysData::Kind::PageNumber, QStringLiteral("STRONA : "));
    strona->font.pointSize = 7;
    strona->alignment = report::HAlign::Right;

    // A plain pointer, because the handler belongs to the report itself: capturing an owner would
    // be a cycle or leave r empty. Moving the unique_ptr out on return does not move the report,
    // so the pointer stays good as long as the handler exists.
    report::Report* raw = r.get();
    r->beforePrint = [raw, firma, adres] {
        SetReportMargins(*raw);
        SetReportFooter(*raw);
        // Without a firm both captions become empty instead of keeping the texts of an earlier
        // printing.
        firma->caption = ZoFirm ? ZoFirm->NazwaPelna : QString();
        QString text;
        if (ZoFirm) FormatFirmAdres(*ZoFirm, text);
        adres->caption = text;
    };
    return r;
}

// A row of amounts: caption, then each amount right-aligned in its column.
double amountRow(report::Band* band, double top, const QString& name, const QString& caption,
                 const QList<QString>& amounts, double captionWidth, double amountWidth, bool bold = false)
{
    report::Label* c =
        band->addLabel(QStringLiteral("qrlOpis") + name, QRectF(0, top, captionWidth, 8), caption);
    c->wordWrap = true;
    c->font.pointSize = 7;
    c->font.bold = bold;
    // The last amount ends at the right margin (190 mm for 110 + 2 × 40).
    double x = captionWidth + 1;
    // Each amount takes amountWidth less a 1 mm gap. With 110 and 40 the labels span 111 to 150
    // and 151 to 190; with 30 and 38 the four columns end at 182.
    for (int i = 0; i < amounts.size(); ++i, x += amountWidth) {
        // The names tell the columns apart, for example qrlKwota5_1 and qrlKwota5_2. A rate name
        // such as Stawka_23% is harmless in the first arg, as its percent sign is followed by an
        // underscore and so is no place marker for the second.
        report::Label* a = band->addLabel(QStringLiteral("qrlKwota%1_%2").arg(name).arg(i + 1),
                                          QRectF(x, top, amountWidth - 1, 4), amounts[i]);
        a->alignment = report::HAlign::Right;
        a->font.pointSize = 7;
        a->font.bold = bold;
    }
    // A guess at whether the caption wraps, by its length instead of measured text: at 110 mm the
    // limit is 60.5, so 61 characters or more get the height of two lines. Changing the font size
    // or the caption width calls for another look at the factor.
    const double height = caption.size() > captionWidth * 0.55 ? 7.5 : 4.5;
    return top + height;
}

} // namespace

// ---- sales ----------------------------------------------------------------------------------

TVatSumaSprzed::TVatSumaSprzed() : sumy_(sprzedRegulyVat(), TZaokraglenieVat::KazdeDodanie) {}

// One row may fall into several boxes, so after each addition the net and VAT boxes are copied out
// in full. Netto and Vat are thus current after every call, with no closing step, and are indexed
// by the summary's row number from 1.
void TVatSumaSprzed::Dodaj(int Rodzaj, int IdStawki, double Wartosc, double KwotaNetto, double KwotaVat)
{
    // The register's rate rows carry no travellers' refund mark here: such a row counts by its rate.
    sumy_.Dodaj(QLatin1Char('S'), Rodzaj, {IdStawki, Wartosc, KwotaNetto, KwotaVat, false});
    for (int w = 1; w <= Wiersze; ++w) {
        Netto[size_t(w)] = sumy_.Pole(w);
        Vat[size_t(w)] = sumy_.Pole(kVat + w);
    }
}

// The order here is the order on the page and differs from the numbers: 17 stands between 2 and 3.
// The number picks the amounts in Netto and Vat. The third text is the wording for the printout
// and, when empty, the second is printed. A section needs at least one row, because the report
// names its heading after the first.
const QList<TVatSumaSekcja>& VatSumaSprzedSekcje()
{
    static const QList<TVatSumaSekcja> sections{
        {QStringLiteral("SPRZEDAŻ (DOSTAWY) NETTO TOWARÓW I USŁUG WEDŁUG STAWEK PODATKU"),
         {{1, QStringLiteral("Dostawa towarów oraz świadczenie usług zwolnione od podatku"), {}},
          {2,
           QStringLiteral(
               "Dostawa towarów oraz świadczenie usług, na terytorium kraju, opodatkowane stawką 0%"),
           {}},
          {17,
           QStringLiteral(
               "Dostawa towarów oraz świadczenie usług, na terytorium kraju, opodatkowane stawką 4%"),
           {}},
          {3,
           QStringLiteral("Dostawa towarów oraz świadczenie usług, na terytorium kraju, opodatkowane stawką "
                          "odpowiednio 3% albo 5%"),
           {}},
          {4,
           QStringLiteral("Dostawa towarów oraz świadczenie usług, na terytorium kraju, opodatkowane stawką "
                          "odpowiednio 7% albo 8%"),
           {}},
          {5,
           QStringLiteral("Dostawa towarów oraz świadczenie usług, na terytorium kraju, opodatkowane stawką "
                          "odpowiednio 22% albo 23%"),
           {}},
          {15, QStringLiteral("Dostawa towarów oraz świadczenie usług poza terytorium kraju"),
           QStringLiteral("Dostawa towarów i świadczenie usług poza terytorium kraju")},
          {6, QStringLiteral("Wewnątrzwspólnotowa dostawa towarów"), {}},
          {7, QStringLiteral("Wewnątrzwspólnotowe transakcje trójstronne (dostawa)"), {}},
          {8, QStringLiteral("Eksport towarów"), {}}}},
        {QStringLiteral("TRANSAKCJE POZOSTAŁE"),
         {{9, QStringLiteral("Wewnątrzwspólnotowe nabycie towarów"), {}},
          {16, QStringLiteral("Import towarów, podlegający rozliczeniu zgodnie z art.33a"), {}},
          {10, QStringLiteral("Import usług"), {}},
          {11, QStringLiteral("Dostawa towarów, dla której podatnikiem jest nabywca"),
           QStringLiteral("Dostawa towarów, dla której podatnikiem jest odbiorca")},
          {12,
           QStringLiteral(
               "Dostawa towarów oraz świadczenie usług nie podlegające VAT, dla których przysługuje "
               "prawo do odliczenia podatku od zakupów"),
           {}},
          {13,
           QStringLiteral("Dostawa towarów oraz świadczenie usług nie podlegające VAT, dla których nie "
                          "przysługuje prawo do odliczenia podatku od zakupów"),
           {}},
          {18, QStringLiteral("Świadczenie usług poza terytorium kraju, wg art. 100 ust. 1 pkt 4"), {}},
          {19,
           QStringLiteral(
               "Dostawa towarów, dla których podatnikiem jest nabywca zgodnie z art. 17 ust. 1 pkt 5 "
               "ustawy - dotyczy nabywcy"),
           {}},
          {20,
           QStringLiteral(
               "Dostawa towarów oraz świadczenie usług, dla których podatnikiem jest nabywca zgodnie "
               "z art. 17 ust. 1 pkt 7 lub 8 ustawy - dotyczy nabywcy"),
           {}}}},
        {QStringLiteral("PODSUMOWANIE"), {{14, QStringLiteral("RAZEM"), {}}}},
    };
    return sections;
}

// ---- purchases ------------------------------------------------------------------------------

TVatGrupa TVatSumaZak::Klucz(int IdStawki, double Wartosc)
{
    // Ids with a meaning beyond their value get a flag; the rest are grouped by value, so two ids
    // of the same percent fall into one group. Ids 6 and 105 both lead to the exempt group, which
    // keeps it apart from 0 %.
    switch (IdStawki) {
    case 6:
    case 105:
        return {0, TVatGrupaFlaga::Zwolnione};
    case 106:
        return {0, TVatGrupaFlaga::Ryczalt5};
    case 108:
        return {0, TVatGrupaFlaga::Ryczalt6};
    case 111:
        return {0, TVatGrupaFlaga::Ryczalt7};
    case 107:
        return {0, TVatGrupaFlaga::Niepodlegajace};
    default:
        return {Wartosc, TVatGrupaFlaga::Brak};
    }
}

// Gives null when the group has not occurred yet. The pointer leads into Grupy and is good only
// until a group is added.
TVatGrupa* TVatSumaZak::Grupa(const TVatGrupa& Key)
{
    for (TVatGrupa& g : Grupy)
        if (g.Flaga == Key.Flaga && (g.Flaga != TVatGrupaFlaga::Brak || g.Wartosc == Key.Wartosc)) return &g;
    return nullptr;
}

bool TVatSumaZak::Dodaj(int Rodzaj, int IdStawki, double Wartosc, double KwotaNetto, double KwotaVat)
{
    const TVatGrupa key = Klucz(IdStawki, Wartosc);
    TVatGrupa* g = Grupa(key);
    if (!g) {
        Grupy.push_back(key);
        // Taken after push_back, since growing the list may move its elements.
        g = &Grupy.back();
    }
    g->Netto = add2(g->Netto, KwotaNetto);
    g->Vat = add2(g->Vat, KwotaVat);
    // The limits guard the index of the arrays below. The rate group has already taken the amounts
    // by now, so after a refusal the groups hold a row that the kinds do not.
    if (Rodzaj < 1 || Rodzaj > 9) return false;
    RodzajNetto[Rodzaj] = add2(RodzajNetto[Rodzaj], KwotaNetto);
    RodzajVat[Rodzaj] = add2(RodzajVat[Rodzaj], KwotaVat);
    return true;
}

// Besides giving the rows it sets the members Netto, Vat and Brutto, so these hold the totals only
// after a call. They start from zero here, and a second call gives the same result.
QList<TVatSumaZakWiersz> TVatSumaZak::Lista()
{
    Netto = Vat = Brutto = 0;
    for (const TVatGrupa& g : Grupy) {
        Netto = add2(Netto, g.Netto);
        Vat = add2(Vat, g.Vat);
        Brutto = add2(Brutto, add2(g.Netto, g.Vat));
    }
    // Uses the member Brutto as the base of the share, so the totals above must be ready before
    // the first row is made.
    auto row = [this](const QString& stawka, double netto, double vat) {
        TVatSumaZakWiersz w{stawka, netto, vat};
        w.Brutto = add2(netto, vat);
        // The test avoids a division by zero for an empty register or one whose amounts cancel
        // out. A gross of 123 out of 492 gives 25.00. Each share is rounded by itself, so three
        // equal groups show 33.33 each, 99.99 together, while RAZEM shows 100.
        w.Procent = Brutto == 0 ? 0 : double(RoundToDecimals(2, (long double)w.Brutto * 100 / Brutto));
        return w;
    };
    QList<TVatSumaZakWiersz> out;
    for (const ZakRow& r : kZakRows) {
        // A rate that did not occur still gets its row, with zeros, so the list has the same rows
        // in the same order for any register.
        const TVatGrupa* g = Grupa(r.Key);
        out.push_back(row(QString::fromUtf8(r.Stawka), g ? g->Netto : 0, g ? g->Vat : 0));
    }
    out.push_back(row(QStringLiteral("RAZEM"), Netto, Vat));
    return out;
}

// ---- the walk ------------------------------------------------------------------------------

TVatSumaWynik SumujVatSprzed(db::Dataset& Rejestr, db::Dataset& Pozycje, TVatSumaSprzed& Suma,
                             const TVatSumaKrok& Krok)
{
    // Starts from empty sums, so an object used before does not carry over its amounts.
    Suma = TVatSumaSprzed();
    return walk(Rejestr, Pozycje, Krok, [&Suma](int k, const TVatStawkaWiersz& w) {
        Suma.Dodaj(k, w.IdStawki, w.Wartosc, w.Netto, w.Vat);
        // Sales refuse no kind, so this walk ends only as Gotowe or Przerwane.
        return true;
    });
}

TVatSumaWynik SumujVatZak(db::Dataset& Rejestr, db::Dataset& Pozycje, TVatSumaZak& Suma,
                          const TVatSumaKrok& Krok)
{
    Suma = TVatSumaZak();
    return walk(Rejestr, Pozycje, Krok, [&Suma](int k, const TVatStawkaWiersz& w) {
        // The answer for a kind outside 1 to 9 goes straight to the walk, which stops there with
        // BladRodzaju.
        return Suma.Dodaj(k, w.IdStawki, w.Wartosc, w.Netto, w.Vat);
    });
}

// ---- the printouts --------------------------------------------------------------------------

QString VatSumaKorektaText(const TfltRejVAT& Filtr)
{
    // Any mark other than B and K counts as no restriction.
    return Filtr.Korekta == QLatin1Char('B')   ? QStringLiteral("bez korygujących")
           : Filtr.Korekta == QLatin1Char('K') ? QStringLiteral("korygujące")
                                               : QStringLiteral("[wszystkie]");
}

QString VatSumaZakresDatText(const TfltRejVAT& Filtr)
{
    // With the range switched off the dates are ignored, even if they are filled in.
    if (!Filtr.ZakresDat) return QStringLiteral("[wszystkie]");
    QString text;
    if (Filtr.DataOd.isValid())
        text = QStringLiteral("od: ") + Filtr.DataOd.toString(QStringLiteral("dd-MM-yyyy"));
    if (Filtr.DataDo.isValid())
        text += QStringLiteral(" do: ") + Filtr.DataDo.toString(QStringLiteral("dd-MM-yyyy"));
    // With only the end date set the text starts with the blank before "do:", which is removed
    // here. A range with neither date valid gives an empty text.
    return text.trimmed();
}

std::unique_ptr<report::Report> CreateVatSumaSprzedReport(const TVatSumaSprzed& Suma, const TfltRejVAT& Filtr)
{
    return summaryReport(
        QStringLiteral("Podsumowanie rejestru sprzedaży VAT"), Filtr,
        [&Suma](report::Band* band, double top) {
            for (const TVatSumaSekcja& s : VatSumaSprzedSekcje()) {
                top += 1;
                // The heading is an amount row too, with column titles in place of amounts. Its
                // name comes from the first row's number, giving Sekcja1, Sekcja9 and Sekcja14, so
                // the names stay distinct.
                top = amountRow(band, top, QStringLiteral("Sekcja%1").arg(s.Wiersze.front().Numer), s.Tytul,
                                {QStringLiteral("Wartość netto"), QStringLiteral("Podatek")}, 110, 40, true);
                for (const TVatSumaSprzedWiersz& w : s.Wiersze)
                    top = amountRow(
                        band, top, QString::number(w.Numer), w.OpisWydruk.isEmpty() ? w.Opis : w.OpisWydruk,
                        {kwota(Suma.Netto[w.Numer]), kwota(Suma.Vat[w.Numer])}, 110, 40, w.Numer == 14);
            }
            return top;
        });
}

// Lista comes separately because TVatSumaZak::Lista changes its object and Suma is constant here.
// It should be made from the same sums, as the upper part prints the kinds from Suma and the lower
// table the rates from Lista.
std::unique_ptr<report::Report> CreateVatSumaZakReport(const TVatSumaZak& Suma,
                                                       const QList<TVatSumaZakWiersz>& Lista,
                                                       const TfltRejVAT& Filtr)
{
    return summaryReport(
        QStringLiteral("Podsumowanie rejestru zakupów VAT"), Filtr, [&](report::Band* band, double top) {
            const char* const mask = "### ### ### ##0.00";
            // Both helpers move the shared top down, so the calls below must stand in the order of
            // the page.
            auto kind = [&](int k, const char* caption) {
                top = amountRow(band, top, QStringLiteral("Rodzaj%1").arg(k), QString::fromUtf8(caption),
                                {kwota(Suma.RodzajNetto[k], mask), kwota(Suma.RodzajVat[k], mask)}, 110, 40);
            };
            auto section = [&](const char* caption, const QString& name) {
                top += 1;
                top = amountRow(band, top, name, QString::fromUtf8(caption),
                                {QStringLiteral("Wartość netto"), QStringLiteral("Podatek")}, 110, 40, true);
            };
            section("OPODATKOWANE ZAKUPY (NABYCIA) TOWARÓW ZALICZANYCH DO ŚRODKÓW TRWAŁYCH",
                    QStringLiteral("SekcjaST"));
            // The kinds are not printed in numeric order: 1 and 3 are the fixed assets with full
            // and partial deduction, 2 and 4 the same pair for other purchases, and 5 the
            // purchases without deduction.
            kind(1, "Odliczenie podatku VAT w całości");
            kind(3, "Częściowe odliczenie podatku VAT");
            section("OPODATKOWANE ZAKUPY (NABYCIA) TOWARÓW I USŁUG POZOSTAŁYCH", QStringLiteral("SekcjaPoz"));
            kind(2, "Odliczenie podatku VAT w całości");
            kind(4, "Częściowe odliczenie podatku VAT");
            section("Zakupy (nabycia) towarów i usług bez prawa do odliczenia podatku VAT",
                    QStringLiteral("SekcjaBez"));
            kind(5, "Wartość");
            top += 2;
            top = amountRow(band, top, QStringLiteral("Stawki"), QStringLiteral("Stawka"),
                            {QStringLiteral("Wartość netto"), QStringLiteral("Podatek"),
                             QStringLiteral("Wartość brutto"), QStringLiteral("Udział w %")},
                            30, 38, true);
            // The rate's text makes the label names distinct, so no two rows of Lista should share
            // it. RAZEM is recognised by that text as well and printed bold; renaming it in Lista
            // alone would lose the bold type.
            for (const TVatSumaZakWiersz& w : Lista)
                top = amountRow(band, top, QStringLiteral("Stawka_") + w.Stawka, w.Stawka,
                                {kwota(w.Netto), kwota(w.Vat), kwota(w.Brutto), kwota(w.Procent)}, 30, 38,
                                w.Stawka == QLatin1String("RAZEM"));
            return top;
        });
}
