// The F-01 printout; see repF01.h.
#include "ledger/windows/repF01.h"

#include "app/ZoFirm.h"
#include "platform/report/Report.h"
#include "platform/sys/Rounding.h"

#include <QMap>
#include <cmath>

namespace {

// Literals with Polish letters go through here, decoded as UTF-8; QString::fromLatin1 would turn
// each such letter into two wrong characters.
QString S(const char* text)
{
    return QString::fromUtf8(text);
}

// Width of a full-width line; the right-hand boxes end at the same edge, as in 150 + 40 and 155 +
// 35.
constexpr double kWidth = 190;

// Returns the new label so that the caller can go on to set its alignment, frame or wrapping,
// often in the same statement.
report::Label* label(report::Band* band, const QString& name, const QString& text, double x, double y,
                     double w, double h, double size, bool bold = false)
{
    report::Label* l = band->addLabel(name, QRectF(x, y, w, h), text);
    l->font.pointSize = size;
    l->font.bold = bold;
    return l;
}

// One line per box: row number, name (cut to the line), value in a framed box.
double boxes(report::Band* band, const std::vector<int>& ids, const QMap<int, const TF01Pozycja*>& pozycje,
             const std::array<double, kF01MaxId + 1>& wartosci, double y, double step)
{
    // The order of ids is the printing order. Each id also indexes wartosci directly, so it must
    // lie between 0 and kF01MaxId.
    for (int id : ids) {
        // An id without a position gives a null pointer: its row number and name stay blank, but
        // its framed value box is still printed.
        const TF01Pozycja* p = pozycje.value(id);
        // Row numbers are padded to two digits, so 7 prints as "07"; a position without a Numer
        // leaves the place blank.
        const QString nr =
            p && p->Numer ? QStringLiteral("%1").arg(*p->Numer, 2, 10, QLatin1Char('0')) : QString();
        label(band, QStringLiteral("qrlNr%1").arg(id), nr, 0, y, 8, step, 6);
        report::Label* name =
            label(band, QStringLiteral("qrlNazwa%1").arg(id), p ? p->Nazwa : QString(), 9, y, 143, step, 6);
        name->wordWrap = false;
        report::Label* value = label(band, QStringLiteral("qrlPoz%1").arg(id), F01Kwota(wartosci[size_t(id)]),
                                     155, y, 35, step, 6.5);
        value->alignment = report::HAlign::Right;
        value->frame = report::FrameAll;
        y += step;
    }
    // The y just below the last row, which the caller uses as the height of the band.
    return y;
}

} // namespace

// Copies the current firm's data into the plain struct that CreateRepF01 takes. With no firm set,
// all the fields come back empty and the form prints blank boxes.
TF01Firma F01FirmaBiezaca()
{
    TF01Firma f;
    if (!ZoFirm) return f;
    f.Regon = ZoFirm->REGON;
    f.Nazwa = ZoFirm->NazwaPelna;
    f.Miejscowosc = ZoFirm->Miejscowosc;
    f.KodPocztowy = ZoFirm->KodPocztowy;
    f.Ulica = ZoFirm->Ulica;
    f.Dom = ZoFirm->Dom;
    f.Lokal = ZoFirm->Lokal;
    f.Pkd = ZoFirm->KodEKD;
    return f;
}

QString F01Kwota(double Value)
{
    const long double r = RoundToDecimals(0, Value);
    // The test is on the rounded value, so an amount that rounds to zero leaves its box blank
    // instead of printing "0" or "-0".
    if (r == 0) return QString();
    const bool minus = r < 0;
    // The sign is dropped before grouping, or it would count as a digit. The rounded magnitude
    // must fit in a qlonglong.
    QString digits = QString::number(static_cast<qlonglong>(std::fabs(double(r))));
    QString out;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A space goes in wherever the count of digits still to come is a multiple of 3. For
        // 1234567 that is at i = 1 (6 left) and i = 4 (3 left), giving "1 234 567"; i > 0 prevents
        // a leading space.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += QLatin1Char(' ');
        out += digits.at(i);
    }
    return minus ? QLatin1Char('-') + out : out;
}

// Both lists are built once and live until the program ends, so the returned reference stays
// valid. An argument other than 1 gives the list of page 2.
const std::vector<int>& F01IdsStrony(int Strona)
{
    static const std::vector<int> page1 = [] {
        std::vector<int> v;
        for (int id = 3; id <= 60; ++id)
            v.push_back(id);
        // Id 61 has no box. Page 1 has 58 + 11 = 69 rows.
        for (int id = 62; id <= 72; ++id)
            v.push_back(id);
        return v;
    }();
    static const std::vector<int> page2 = [] {
        std::vector<int> v;
        // Inclusive ranges; the ids between them (112, 130, 138, 139 and 172) get no box. Together
        // they make 38 + 17 + 7 + 32 + 4 = 98 rows.
        const std::pair<int, int> ranges[] = {{74, 111}, {113, 129}, {131, 137}, {140, 171}, {173, 176}};
        for (auto [a, b] : ranges)
            for (int id = a; id <= b; ++id)
                v.push_back(id);
        return v;
    }();
    return Strona == 1 ? page1 : page2;
}

// Builds the form from finished texts, with no dataset: page 1 is the title band and page 2 the
// summary band. In both, y runs down the page and ends up as the band's height.
std::unique_ptr<report::Report> CreateRepF01(const std::array<double, kF01MaxId + 1>& Wartosci, int Kwartal,
                                             int RokRaportu, const std::vector<TF01Pozycja>& Pozycje,
                                             const TF01Firma& Firma)
{
    auto rep = std::make_unique<report::Report>();
    rep->title = QStringLiteral("F-01");
    rep->topMargin = 8;
    rep->bottomMargin = 8;
    // Holds pointers into Pozycje and is used only during this call. If an Id occurs twice, the
    // later position wins.
    QMap<int, const TF01Pozycja*> byId;
    for (const TF01Pozycja& p : Pozycje)
        byId.insert(p.Id, &p);

    // ---- page 1
    report::Band* p1 = rep->band(report::BandType::Title);
    double y = 0;
    label(p1, QStringLiteral("qrlSymbol"), QStringLiteral("F-01/I-01"), 150, y, 40, 5, 11, true)->alignment =
        report::HAlign::Right;
    label(p1, QStringLiteral("qrlTytul"),
          S("SPRAWOZDANIE O PRZYCHODACH, KOSZTACH I WYNIKU FINANSOWYM ORAZ O NAKŁADACH NA ŚRODKI TRWAŁE"), 0,
          y, 148, 9, 9, true)
        ->wordWrap = true;
    y += 10;
    // Year 0 means a blank form, with dots to fill in by hand. Otherwise this holds just the end
    // of the sentence, such as "2 kwartału 2002 r.", and its beginning is added when the label is
    // made.
    const QString okres = RokRaportu != 0
                              ? QStringLiteral("%1 kwartału %2 r.").arg(Kwartal).arg(RokRaportu)
                              : S("za okres od początku roku do końca ....... kwartału ........ r.");
    label(p1, QStringLiteral("qrlOkres"),
          RokRaportu != 0 ? S("za okres od początku roku do końca ") + okres : okres, 0, y, kWidth, 5, 8);
    y += 6;
    label(p1, QStringLiteral("qrlRegonCaption"), QStringLiteral("Numer identyfikacyjny REGON"), 0, y, 45, 4,
          6);
    label(p1, QStringLiteral("qrlRegon"), Firma.Regon, 45, y, 40, 4, 8, true)->frame = report::FrameAll;
    label(p1, QStringLiteral("qrlPkdCaption"), S("Symbol rodzaju przeważającej działalności (PKD)"), 95, y,
          60, 4, 6);
    // One character goes in each box, so the dots are taken out, on a copy because Firma is const.
    // "12.34.Z" becomes "1234Z" and leaves the sixth box framed but empty; characters after the
    // sixth are not printed.
    const QString pkd = QString(Firma.Pkd).remove(QLatin1Char('.'));
    for (int i = 0; i < 6; ++i) {
        report::Label* b =
            label(p1, QStringLiteral("qrlPkd%1").arg(i + 1), i < pkd.size() ? QString(pkd.at(i)) : QString(),
                  155 + i * 5.5, y, 5, 4, 8, true);
        b->alignment = report::HAlign::Center;
        b->frame = report::FrameAll;
    }
    y += 6;
    const QString adres = Firma.Nazwa + QLatin1Char('\n') + Firma.Miejscowosc + QLatin1Char(' ') +
                          Firma.KodPocztowy + QLatin1Char('\n') + Firma.Ulica + QLatin1Char(' ') + Firma.Dom +
                          QLatin1Char(' ') + Firma.Lokal;
    report::Label* firma = label(p1, QStringLiteral("qrlFirma"), adres, 0, y, 120, 12, 7);
    firma->wordWrap = true;
    firma->frame = report::FrameAll;
    label(p1, QStringLiteral("qrlWTys"), S("w tys. zł"), 155, y + 8, 35, 4, 6)->alignment =
        report::HAlign::Right;
    y += 14;
    label(p1, QStringLiteral("qrlDzial1"), S("Dział 1. PRZYCHODY, KOSZTY I WYNIK FINANSOWY"), 0, y, kWidth, 4,
          7, true);
    y += 4.5;
    // The rows start at 40.5, so 69 rows of 3.3 bring the band to 268.2.
    y = boxes(p1, F01IdsStrony(1), byId, Wartosci, y, 3.3);
    p1->height = y;

    // ---- page 2
    report::Band* p2 = rep->band(report::BandType::Summary);
    // Without this the second part would follow straight on from the rows of page 1.
    p2->forceNewPage = true;
    const QString rok = RokRaportu != 0 ? QString::number(RokRaportu) : QStringLiteral("....");
    y = 0;
    label(p2, QStringLiteral("qrlDzial2"),
          S("Dział 2. WYBRANE POZYCJE AKTYWÓW I PASYWÓW (stan na 01.01.") + rok +
              S(" r. i na koniec okresu)"),
          0, y, kWidth, 4, 7, true);
    y += 4.5;
    label(p2, QStringLiteral("qrlNaklady"),
          S("Nakłady na środki trwałe (od 01.01.") + rok + S(" do końca okresu sprawozdawczego)"), 0, y,
          kWidth, 4, 6);
    y += 4;
    label(p2, QStringLiteral("qrlNaklady2"),
          S("Struktura nakładów (od 01.01.") + rok + S(" do końca okresu sprawozdawczego)"), 0, y, kWidth, 4,
          6);
    y += 4.5;
    // The rows are closer together than on page 1: 98 rows of 2.55 starting at 13 end at 262.9.
    y = boxes(p2, F01IdsStrony(2), byId, Wartosci, y, 2.55);
    p2->height = y;
    return rep;
}
