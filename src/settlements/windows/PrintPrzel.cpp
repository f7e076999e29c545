/*
 * Builds the report of a bank transfer order, ordinary or tax, and previews or prints it. The
 * form's geometry is held in a TPrzelLayout per print kind, in millimetres from the corner of a
 * copy. On plain paper the form is drawn together with its data in one band, which is repeated for
 * each copy; for pre-printed paper only the data is placed, with all copies of the sheet in a
 * single band at fixed offsets. CreatePrzelewReport chooses between these ways, and
 * TPrintPrzel::Print prepares the result, offers it to OnPrint and then sends it to the preview or
 * the printer.
 */
#include "settlements/windows/PrintPrzel.h"

#include "platform/report/Printing.h"
#include "platform/report/Report.h"
#include "platform/report/TextMetrics.h"
#include "platform/sys/Format.h"
#include "services/MessageBoxes.h"
#include "services/WaitCursor.h"
#include "ui/prnPrev.h"

#include <QFontMetricsF>
#include <array>

namespace {

// In millimetres. Labels placed by Builder and the grey field rows share it, so text and
// background cover the same strip.
constexpr double kBoxHeight = 6.0;
// The fee field ends before the stamp field beside it.
constexpr double kFeeWidth = 30.0;
const QColor kGrey(0xF3, 0xF3, 0xF3);
const QColor kBarGrey(0xA0, 0xA0, 0xA0);

// ---- The five layouts

TPrzelLayout makeStandard()
{
    TPrzelLayout l;
    l.kind = pkStandard;
    l.bandHeight = 121.7;
    // Two-line fields are given as x and the tops of line one and line two.
    l.odbNazwa = {32.8, 13.0, 21.2};
    // Box rows are x, y, pitch and count. Box i, from 0, starts at x + i * pitch: the last of
    // these 28 starts at 32.8 + 27 * 4.81 = 162.67 and ends at 167.48. Characters beyond 28
    // continue in the 7 boxes of odbKonto2.
    l.odbKonto1 = {32.8, 29.6, 4.81, 28};
    l.odbKonto2 = {32.8, 37.8, 4.72, 7};
    l.markLeft = {69.1, 38.1};
    l.markRight = {75.9, 38.1};
    l.kwota = {104.2, 37.8, 4.87, 13};
    l.zlecKonto = {32.8, 46.0, 4.81, 28};
    l.zlecNazwa = {32.8, 54.0, 62.2};
    l.tytul = {32.8, 70.4, 78.6};
    l.data = {33.1, 87.3};
    // The wide values are label widths for text that has more characters than the field has boxes.
    l.wideKontoOdb = 133.4;
    l.wideKontoZlec = 133.4;
    l.wideKwota = 61.6;
    return l;
}

// One landscape sheet with four copies in a two by two grid. The field positions describe the copy
// at (0, 0); the others add their offset, so the fourth copy's amount starts at 147.6 + 74.3 =
// 221.9 across and 105.3 + 26.2 = 131.5 down.
TPrzelLayout makeStandardOrg()
{
    TPrzelLayout l;
    l.kind = pkStandardOrg;
    l.plainPaper = false;
    l.landscape = true;
    l.top = 6.5;
    l.left = 11;
    l.right = 0;
    l.bottom = 10;
    l.bandWidth = 286;
    l.bandHeight = 185;
    l.copies = {QPointF(0, 0), QPointF(147.6, 0), QPointF(0, 105.3), QPointF(147.6, 105.3)};
    l.nameLimit = 127.0;
    l.line2Width = 131.5;
    l.odbNazwa = {0.3, 0.3, 8.7};
    l.odbKonto1 = {0.3, 18.0, 4.94, 27};
    l.odbKonto2 = {0.3, 26.2, 4.94, 7};
    l.markLeft = {39.4, 25.7};
    l.markRight = {44.5, 25.7};
    l.kwota = {74.3, 26.2, 4.93, 12};
    l.zlecKonto = {0.3, 34.4, 4.94, 27};
    l.zlecNazwa = {0.3, 42.9, 51.3};
    l.tytul = {0.3, 60.1, 68.5};
    l.data = {0.3, 76.2};
    return l;
}

// Two copies one below the other. The fields start at x = 61.1, which leaves room at the left for
// the counterfoil strip that CreatePrzelewReport fills for this kind alone.
TPrzelLayout makeStandardOrgUpr()
{
    TPrzelLayout l;
    l.kind = pkStandardOrgUpr;
    l.plainPaper = false;
    l.top = 89;
    l.left = 8;
    l.right = 7;
    l.bottom = 10;
    l.bandWidth = 195;
    l.bandHeight = 185;
    l.copies = {QPointF(0, 0), QPointF(0, 105.0)};
    l.nameLimit = 127.0;
    l.line2Width = 131.5;
    l.odbNazwa = {61.1, 0.3, 8.7};
    // Ends at 61.1 + 27 * 4.99 = 195.83, slightly past the band's width of 195; the right margin
    // is set to 0 for pre-printed kinds because of such boxes.
    l.odbKonto1 = {61.1, 17.2, 4.99, 27};
    l.odbKonto2 = {61.1, 25.7, 4.98, 7};
    l.markLeft = {100.3, 25.1};
    l.markRight = {105.3, 25.1};
    l.kwota = {136.0, 25.7, 4.98, 12};
    l.zlecKonto = {61.1, 34.1, 4.98, 27};
    l.zlecNazwa = {61.1, 42.3, 50.8};
    l.tytul = {61.1, 59.3, 67.7};
    l.data = {61.1, 75.4};
    return l;
}

// Tax transfer on plain paper. The names of the office and of the payer each have two rows of 27
// boxes, which is where the cut at 54 characters in fillTax comes from.
TPrzelLayout makePodatkowy()
{
    TPrzelLayout l;
    l.kind = pkPodatkowy;
    l.bandHeight = 130.7;
    l.us1 = {32.5, 17.2, 4.99, 27};
    l.us2 = {32.5, 25.4, 4.99, 27};
    l.usKonto = {32.8, 33.6, 4.97, 26};
    l.markLeft = {71.7, 42.1};
    l.markRight = {77.5, 42.1};
    l.kwota = {107.4, 41.8, 4.98, 12};
    l.zlecKonto = {32.5, 50.0, 5.00, 26};
    l.zob1 = {32.5, 58.2, 5.00, 27};
    l.zob2 = {32.5, 66.4, 5.00, 27};
    l.ident = {32.5, 74.6, 5.01, 14};
    l.typIdent = {107.4, 74.6, 5.0, 1};
    l.okres = {127.5, 74.6, 4.98, 7};
    l.symbol = {32.5, 82.8, 4.98, 7};
    l.zobowiazanie = {67.7, 82.8, 4.99, 20};
    l.data = {32.8, 91.5};
    l.wideKontoZlec = 129.1;
    return l;
}

// The tax fields for a sheet with four pre-printed copies, placed by offsets as in
// makeStandardOrg. The counts equal those of makePodatkowy, because fillTax cuts its texts to the
// same lengths for both.
TPrzelLayout makePodatkowyOrg()
{
    TPrzelLayout l;
    l.kind = pkPodatkowyOrg;
    l.plainPaper = false;
    l.landscape = true;
    l.top = 3;
    l.left = 11;
    l.right = 0;
    l.bottom = 10;
    l.bandWidth = 286;
    l.bandHeight = 190;
    l.copies = {QPointF(0, 0), QPointF(148.7, 0), QPointF(0, 105.8), QPointF(148.7, 105.8)};
    l.us1 = {0.3, 0.3, 4.97, 27};
    l.us2 = {0.3, 8.7, 4.97, 27};
    l.usKonto = {0.3, 17.2, 4.96, 26};
    l.markLeft = {39.4, 25.7};
    l.markRight = {45.2, 25.7};
    l.kwota = {75.1, 25.7, 4.93, 12};
    l.zlecKonto = {0.3, 34.1, 4.96, 26};
    l.zob1 = {0.3, 42.3, 4.97, 27};
    l.zob2 = {0.3, 50.8, 4.97, 27};
    l.ident = {0.3, 59.3, 4.97, 14};
    l.typIdent = {74.9, 59.3, 4.97, 1};
    l.okres = {94.7, 59.3, 4.94, 7};
    l.symbol = {0.3, 67.7, 4.98, 7};
    l.zobowiazanie = {34.9, 67.7, 4.96, 20};
    l.data = {0.5, 75.9};
    l.wideKontoZlec = 133.4;
    return l;
}

// Decides between fillTax and fillOrdinary, which read different members of the layout; a new tax
// kind has to be added here.
bool isTax(TPrintKind kind)
{
    return kind == pkPodatkowy || kind == pkPodatkowyOrg;
}

// ---- Building a band

// The state of one preparation: which copy the band prints now.
struct CopyState
{
    // 0 before the first row, then 1 to total while the copies print, so row == total means the
    // last copy.
    int row = 0;
    int total = 1;
};

// Places text in one band, relative to the current offset and in a common font. It keeps
// references to the band, layout and settings, so it must not outlive them; report expressions
// that run later must not capture it.
class Builder
{
public:
    Builder(report::Band& band, const TPrzelLayout& layout, const TUstawieniaPrzelewu& settings)
        : band_(band), layout_(layout), settings_(settings)
    {
        font_.family = QStringLiteral("Arial");
        font_.pointSize = 10;
        // Bold only on plain paper.
        font_.bold = layout.plainPaper;
        const QFontMetricsF metrics(report::layoutFont(font_));
        // Turns a text's advance from layout units into millimetres. The metrics are captured by
        // value, so the function does not depend on a local variable.
        width_ = [metrics](const QString& text) {
            return metrics.horizontalAdvance(text) / report::kUnitsPerMm;
        };
    }

    const TextWidthMm& width() const { return width_; }

    report::Label* text(const QString& name, double x, double y, double w, const QString& text,
                        report::HAlign align = report::HAlign::Left)
    {
        // Adds the copy's offset to the field position, so the same filling code serves each copy
        // on a sheet.
        report::Label* l = band_.addLabel(name, QRectF(off_.x() + x, off_.y() + y, w, kBoxHeight), text);
        l->font = font_;
        l->alignment = align;
        return l;
    }

    // One character per box from the first box on.
    void boxes(const QString& name, const TPrzelBoxes& b, const QString& value)
    {
        // Stops at whichever ends first, the boxes or the text. A short text leaves the remaining
        // boxes empty; characters past the last box are dropped, so where that matters the caller
        // uses boxesOrWide.
        for (int i = 0; i < b.count && i < value.size(); ++i)
            text(name, b.x + i * b.pitch, b.y, b.pitch, value.mid(i, 1), report::HAlign::Center);
    }

    // The boxes, or one label from the first box when the text is longer.
    void boxesOrWide(const QString& name, const TPrzelBoxes& b, const QString& value, double wideWidth,
                     const QString& wideText)
    {
        // With the 13 amount boxes of makeStandard, 13 characters still go one per box, while 14
        // become a single label 61.6 wide. A wideWidth of 0 means the width of the boxes together,
        // for instance 12 * 4.93 = 59.16.
        if (value.size() <= b.count)
            boxes(name, b, value);
        else
            text(name, b.x, b.y, wideWidth > 0 ? wideWidth : b.count * b.pitch, wideText);
    }

    void lines(const QString& name, const TPrzelLines& l, const QString& value)
    {
        // The split is by measured width, not by character count, so it depends on the font chosen
        // in the constructor.
        const auto [one, two] = SplitNameLines(value, layout_.nameLimit, layout_.line2Width, width_);
        text(name, l.x, l.y1, layout_.line2Width, one);
        text(name, l.x, l.y2, layout_.line2Width, two);
    }

    // Stays at (0, 0) for plain paper, where the band itself repeats. For pre-printed sheets it is
    // set before each copy is filled.
    void setOffset(QPointF off) { off_ = off; }
    // Public because the plain-paper date is an expression added outside the builder and must
    // match the other data.
    report::FontSpec font_;

private:
    report::Band& band_;
    const TPrzelLayout& layout_;
    const TUstawieniaPrzelewu& settings_;
    QPointF off_;
    TextWidthMm width_;
};

QString spaced(const QString& text)
{
    // A space follows the last character too: "123" gives "1 2 3 ".
    QString out;
    for (const QChar c : text)
        out += c + QStringLiteral(" ");
    return out;
}

// The account of the ordinary pre-printed forms when it is longer than its boxes:
// spaced out, as much as fits in row 1, the rest in row 2.
void wideSpacedKonto(Builder& b, const QString& name, const TPrzelLayout& l, const QString& konto)
{
    const QString all = spaced(konto);
    QString one;
    int i = 0;
    // Takes characters while the row stays within 126.7 mm. The one that would exceed it is not
    // added, and i is left pointing at it, so the second row starts there without loss. If
    // everything fits, the second label is empty.
    for (; i < all.size(); ++i) {
        if (b.width()(one + all[i]) > 126.7) break;
        one += all[i];
    }
    b.text(name, l.odbKonto1.x, l.odbKonto1.y, 133.4, one);
    b.text(name, l.odbKonto2.x, l.odbKonto2.y, 133.4, all.mid(i));
}

// The data of the ordinary layouts for the copy at the builder's offset.
void fillOrdinary(Builder& b, const TPrzelLayout& l, const TPrzelew& p, const TUstawieniaPrzelewu& s)
{
    const bool addresses = s.PrintAddresses;
    b.lines(QStringLiteral("OdbNazwa"), l.odbNazwa, NazwaZAdresem(p.NaDobro, addresses));

    const QString odb = CleanNumerKonta(p.NaDobro.NumerKonta);
    // 28 + 7 = 35 boxes on plain paper, 27 + 7 = 34 on the pre-printed forms.
    const int odbBoxes = l.odbKonto1.count + l.odbKonto2.count;
    // An account entered with three characters or fewer is not printed at all. The test looks at
    // the number as entered, the box count below at what CleanNumerKonta returns.
    if (p.NaDobro.NumerKonta.size() > 3) {
        if (odb.size() <= odbBoxes) {
            // On plain paper a 30-character number puts 28 characters in the first row and 2 in
            // the second. With 28 or fewer, mid() is empty and the second row gets no labels.
            b.boxes(QStringLiteral("OdbKonto"), l.odbKonto1, odb.left(l.odbKonto1.count));
            b.boxes(QStringLiteral("OdbKonto"), l.odbKonto2, odb.mid(l.odbKonto1.count));
        } else if (l.plainPaper) {
            // A number too long for the boxes is printed as entered, not in the form made for the
            // boxes.
            b.text(QStringLiteral("OdbKonto"), l.odbKonto1.x, l.odbKonto1.y, l.wideKontoOdb,
                   p.NaDobro.NumerKonta);
        } else {
            wideSpacedKonto(b, QStringLiteral("OdbKonto"), l, p.NaDobro.NumerKonta);
        }
    }

    // The form has two mark fields and just one is filled: the right one with P on plain paper,
    // the left one with X on pre-printed paper.
    if (l.plainPaper)
        b.text(QStringLiteral("Znak"), l.markRight.x(), l.markRight.y(), 5, QStringLiteral("P"));
    else
        b.text(QStringLiteral("Znak"), l.markLeft.x(), l.markLeft.y(), 5, QStringLiteral("X"));

    const QString kwota = KwotaPrzelewu(p.Pozostale.Kwota);
    if (l.plainPaper)
        b.boxesOrWide(QStringLiteral("Kwota"), l.kwota, kwota, l.wideKwota,
                      QStringLiteral("== ") + kwota + QStringLiteral(" =="));
    else
        b.boxesOrWide(QStringLiteral("Kwota"), l.kwota, kwota, 0, kwota);

    const QString zlec = CleanNumerKonta(p.WCiezar.NumerKonta);
    // Same threshold as for the recipient, but this account has a single row of boxes. When too
    // long, it is spaced out on pre-printed forms so that it runs across the printed boxes.
    if (p.WCiezar.NumerKonta.size() > 3)
        b.boxesOrWide(QStringLiteral("ZlecKonto"), l.zlecKonto, zlec, l.plainPaper ? l.wideKontoZlec : 133.4,
                      l.plainPaper ? p.WCiezar.NumerKonta : spaced(p.WCiezar.NumerKonta));

    b.lines(QStringLiteral("ZlecNazwa"), l.zlecNazwa, NazwaZAdresem(p.WCiezar, addresses));
    b.lines(QStringLiteral("Tytul"), l.tytul, p.Pozostale.Tytulem);
}

// Fills the tax form, mostly one character per box. It takes no settings: the payer's address is
// part of the text here whatever PrintAddresses says.
void fillTax(Builder& b, const TPrzelLayout& l, const TPrzelew& p)
{
    // Cut by character count, 27 in each row, so a word may be divided between the rows.
    const QString us = p.NaDobro.Nazwa.left(54);
    b.boxes(QStringLiteral("UsNazwa"), l.us1, us.left(27));
    b.boxes(QStringLiteral("UsNazwa"), l.us2, us.mid(27));
    // Any non-empty account is printed here, without the length threshold of fillOrdinary. It has
    // no wide variant: characters after the 26th are left out.
    if (!p.NaDobro.NumerKonta.isEmpty())
        b.boxes(QStringLiteral("UsKonto"), l.usKonto, CleanNumerKontaUS(p.NaDobro.NumerKonta).left(26));

    if (l.plainPaper)
        b.text(QStringLiteral("Znak"), l.markRight.x(), l.markRight.y(), 5, QStringLiteral("P"));
    else
        b.text(QStringLiteral("Znak"), l.markLeft.x(), l.markLeft.y(), 5, QStringLiteral("X"));

    const QString kwota = KwotaPrzelewu(p.Pozostale.Kwota);
    b.boxesOrWide(QStringLiteral("Kwota"), l.kwota, kwota, 0, kwota);

    if (!p.WCiezar.NumerKonta.isEmpty())
        b.boxesOrWide(QStringLiteral("ZlecKonto"), l.zlecKonto, CleanNumerKonta(p.WCiezar.NumerKonta),
                      l.wideKontoZlec, p.WCiezar.NumerKonta);

    // Joined first and cut to 54 afterwards, so a long name pushes the address out. A name of 50
    // characters leaves room for a space and three characters of the street.
    const QString zob =
        QString(p.WCiezar.Nazwa + u' ' + p.WCiezar.UlicaDom + u' ' + p.WCiezar.Kod + u' ' + p.WCiezar.Miasto)
            .left(54);
    b.boxes(QStringLiteral("ZobNazwa"), l.zob1, zob.left(27));
    b.boxes(QStringLiteral("ZobNazwa"), l.zob2, zob.mid(27));
    b.boxes(QStringLiteral("Ident"), l.ident, IdentyfikatorPodatkowy(p.Podatkowe));
    b.boxes(QStringLiteral("TypIdent"), l.typIdent, TypIdentyfikatora(p.Podatkowe.TypIdent));
    b.boxes(QStringLiteral("Okres"), l.okres, OkresPodatkowy(p.Podatkowe));
    b.boxes(QStringLiteral("Symbol"), l.symbol, SymbolFormularza(int(p.Podatkowe.Formularz)));
    // 20 is the number of boxes in both tax layouts; the rest of the title is not printed.
    b.boxes(QStringLiteral("Zobowiazanie"), l.zobowiazanie, p.Pozostale.Tytulem.left(20));
}

// ---- The plain-paper form itself

struct Caption
{
    // The top left corner of the field the caption belongs to, not of the caption itself.
    double x, y;
    const char* text;
};

void caption(report::Band& band, double x, double y, double w, const QString& text)
{
    // The caption's rectangle ends where the field begins: for a field at y = 13.0 it runs from
    // 10.4 to 13.0.
    report::Label* l = band.addLabel(QStringLiteral("Opis"), QRectF(x, y - 2.6, w, 2.6), text);
    l->font.pointSize = 5.5;
}

// A field row: its grey background and thin grey bars between its boxes.
void fieldRow(report::Band& band, const TUstawieniaPrzelewu& s, double x, double y, double w, int bars = 0,
              double pitch = 0)
{
    // The grey background is optional, the bars between the boxes are not, so without grey the
    // boxes can still be told apart.
    if (s.AllowGray) {
        report::Shape* bg =
            band.addShape(QStringLiteral("Tlo"), QRectF(x, y, w, kBoxHeight), report::Shape::Kind::Rectangle);
        bg->penWidth = 0;
        bg->fill = kGrey;
    }
    // Starts at 1 because bars stand only between boxes: 13 boxes get 12 bars, and the default of
    // 0 gives none. A bar is centred on the boundary and covers the lower 3 mm of the 6 mm field.
    for (int i = 1; i < bars; ++i) {
        report::Shape* bar =
            band.addShape(QStringLiteral("Kreska"), QRectF(x + i * pitch - 0.1, y + 3, 0.2, 3),
                          report::Shape::Kind::VerticalLine);
        bar->penColor = kBarGrey;
        bar->penWidth = 0.1;
    }
}

void accountBars(report::Band& band, const TPrzelBoxes& b, bool visible)
{
    // Separators after the second and the tenth box; with the recipient's boxes the first stands
    // at 32.8 + 2 * 4.81 - 0.3 = 42.12. When not visible they are filled with the field's grey
    // instead of black, so that they do not cut through a number written as one label.
    for (int after : {2, 10}) {
        report::Shape* bar = band.addShape(QStringLiteral("Separator"),
                                           QRectF(b.x + after * b.pitch - 0.3, b.y, 0.6, kBoxHeight),
                                           report::Shape::Kind::Rectangle);
        bar->penWidth = visible ? 0 : 0.1;
        bar->penColor = Qt::white;
        bar->fill = visible ? QColor(Qt::black) : kGrey;
    }
}

void drawStandardForm(report::Band& band, const TPrzelLayout& l, const TPrzelew& p,
                      const TUstawieniaPrzelewu& s, const std::function<QString()>& copyCaption,
                      const std::function<QString()>& signature)
{
    // Draws all that a pre-printed form would already carry. The caller runs it before filling in
    // the data, so backgrounds enter the band ahead of the text. Only the copy caption and the
    // signature caption differ between copies, hence the two functions.
    report::Shape* frame = band.addShape(QStringLiteral("Ramka"), QRectF(0, 1, l.bandWidth, l.bandHeight - 4),
                                         report::Shape::Kind::Rectangle);
    frame->penWidth = 0.3;
    band.addShape(QStringLiteral("Pasek"), QRectF(29.5, 1, 0.2, l.bandHeight - 4),
                  report::Shape::Kind::VerticalLine);
    band.addShape(QStringLiteral("Pasek"), QRectF(172.5, 1, 0.2, l.bandHeight - 4),
                  report::Shape::Kind::VerticalLine);
    report::Label* title = band.addLabel(QStringLiteral("Tytul formularza"), QRectF(12, 110, 100, 6),
                                         QStringLiteral("Polecenie przelewu / wpłata gotówkowa"));
    title->angle = 90;
    title->font.bold = true;
    // An expression, not a label: the band is built once and this text has to be worked out again
    // for each copy.
    report::ExprText* odcinek =
        band.addExpression(QStringLiteral("Odcinek"), QRectF(178, 110, 100, 6), copyCaption);
    odcinek->angle = 90;
    odcinek->font.pointSize = 8;

    const bool tax = isTax(l.kind);
    if (!tax) {
        fieldRow(band, s, l.odbNazwa.x, l.odbNazwa.y1, 133.4);
        fieldRow(band, s, l.odbNazwa.x, l.odbNazwa.y2, 133.4);
        // The counts 28, 7 and 13 repeat those in makeStandard; if a count changes there, it must
        // change here as well.
        fieldRow(band, s, l.odbKonto1.x, l.odbKonto1.y, 28 * l.odbKonto1.pitch, 28, l.odbKonto1.pitch);
        fieldRow(band, s, l.odbKonto2.x, l.odbKonto2.y, 7 * l.odbKonto2.pitch, 7, l.odbKonto2.pitch);
        // The marks' labels lie 0.3 lower than their fields: 38.1 - 0.3 = 37.8, level with the
        // amount row.
        fieldRow(band, s, l.markLeft.x(), l.markLeft.y() - 0.3, 5);
        fieldRow(band, s, l.markRight.x(), l.markRight.y() - 0.3, 5);
        fieldRow(band, s, 84, l.kwota.y, 16);
        fieldRow(band, s, l.kwota.x, l.kwota.y, 13 * l.kwota.pitch, 13, l.kwota.pitch);
        fieldRow(band, s, l.zlecKonto.x, l.zlecKonto.y, 28 * l.zlecKonto.pitch, 28, l.zlecKonto.pitch);
        fieldRow(band, s, l.zlecNazwa.x, l.zlecNazwa.y1, 133.4);
        fieldRow(band, s, l.zlecNazwa.x, l.zlecNazwa.y2, 133.4);
        fieldRow(band, s, l.tytul.x, l.tytul.y1, 133.4);
        fieldRow(band, s, l.tytul.x, l.tytul.y2, 133.4);
        // Runs from 110 to 140, which leaves 5 mm before the stamp field at 145.
        fieldRow(band, s, 110, 98, kFeeWidth);
        const QString odb = CleanNumerKonta(p.NaDobro.NumerKonta);
        // The same decision as in fillOrdinary, with 35 = 28 + 7 boxes. The two must agree, or
        // black separators would cross a number printed as one label.
        const bool odbWide = p.NaDobro.NumerKonta.size() > 3 && odb.size() > 35;
        accountBars(band, l.odbKonto1, !odbWide);
        const QString zlec = CleanNumerKonta(p.WCiezar.NumerKonta);
        accountBars(band, l.zlecKonto, !(p.WCiezar.NumerKonta.size() > 3 && zlec.size() > 28));
        // These positions repeat the layout's coordinates as literals, so moving a field in
        // makeStandard means moving its caption here.
        const std::array<Caption, 11> captions = {
            {{32.8, 13.0, "nazwa odbiorcy"},
             {32.8, 21.2, "nazwa odbiorcy cd."},
             {32.8, 29.6, " l.k."},
             {45.0, 29.6, " nr rachunku odbiorcy "},
             {86.0, 37.8, "waluta"},
             {104.2, 37.8, "kwota"},
             {32.8, 46.0, "nr rachunku zleceniodawcy (przelew) / kwota słownie (wpłata)"},
             {32.8, 54.0, "nazwa zleceniodawcy"},
             {32.8, 62.2, "nazwa zleceniodawcy cd."},
             {32.8, 70.4, "tytułem"},
             {32.8, 78.6, "tytułem cd."}}};
        for (const Caption& c : captions)
            caption(band, c.x, c.y, 80, QString::fromUtf8(c.text));
        report::Label* pln =
            band.addLabel(QStringLiteral("Waluta"), QRectF(86, 37.8, 16, kBoxHeight), QStringLiteral("PLN"));
        pln->font.bold = true;
        pln->alignment = report::HAlign::Center;
        band.addLabel(QStringLiteral("Oplata"), QRectF(110, 95.4, 30, 2.6), QStringLiteral("Opłata:"))
            ->font.pointSize = 6;
    } else {
        // The tax rows take position, count and pitch from the layout itself, so they follow a
        // change in makePodatkowy. The captions below are literals and do not.
        for (const TPrzelBoxes* r : {&l.us1, &l.us2, &l.usKonto, &l.kwota, &l.zlecKonto, &l.zob1, &l.zob2,
                                     &l.ident, &l.typIdent, &l.okres, &l.symbol, &l.zobowiazanie})
            fieldRow(band, s, r->x, r->y, r->count * r->pitch, r->count, r->pitch);
        fieldRow(band, s, l.markLeft.x(), l.markLeft.y() - 0.3, 5);
        fieldRow(band, s, l.markRight.x(), l.markRight.y() - 0.3, 5);
        fieldRow(band, s, 88, l.kwota.y, 17);
        fieldRow(band, s, 110, 102, kFeeWidth);
        const std::array<Caption, 13> captions = {
            {{32.5, 17.2, "01. nazwa organu podatkowego"},
             {32.5, 25.4, "02. nazwa organu podatkowego cd."},
             {32.8, 33.6, "03. nr rachunku bankowego organu podatkowego"},
             {66.0, 42.1, "04."},
             {107.4, 41.8, "05. kwota"},
             {32.5, 50.0, "06. nr rachunku bankowego zobowiązanego (przelew) / kwota słownie (wpłata)"},
             {32.5, 58.2, "07. nazwa i adres zobowiązanego"},
             {32.5, 66.4, "08. nazwa i adres zobowiązanego cd."},
             {32.5, 74.6, "09. NIP lub identyfikator uzupełniający zobowiązanego"},
             {107.4, 74.6, "10. typ identyfikatora"},
             {127.5, 74.6, "11. okres (rok, typ okresu, nr okresu)"},
             {32.5, 82.8, "12. symbol formularza lub płatności"},
             {67.7, 82.8,
              "13. identyfikacja zobowiązania (rodzaj dokumentu np. decyzja, tytuł wykonawczy, "
              "postanowienie)"}}};
        for (const Caption& c : captions)
            caption(band, c.x, c.y, 100, QString::fromUtf8(c.text));
        report::Label* pln = band.addLabel(QStringLiteral("Waluta"), QRectF(88, 41.8, 17, kBoxHeight),
                                           QStringLiteral("P L N"));
        pln->font.bold = true;
        pln->alignment = report::HAlign::Center;
        band.addLabel(QStringLiteral("Oplata"), QRectF(110, 99.4, 30, 2.6), QStringLiteral("15. Opłata:"))
            ->font.pointSize = 6;
        report::Label* legend = band.addLabel(
            QStringLiteral("Legenda"), QRectF(120, 112, 50, 10),
            QStringLiteral(
                "typ identyfikatora: N - NIP, R - REGON, P - PESEL, 1 - dowód osobisty, 2 - paszport, "
                "3 - inny dokument; okres: R - rok, K - kwartał, M - miesiąc, D - dekada, J - dzień"));
        legend->font.pointSize = 5;
        legend->wordWrap = true;
    }
    // Signature field and its caption; the stamp field beside the fee. On the tax form the
    // signature starts below the date line and the stamp stands above the legend, so that
    // nothing at the foot is drawn over another element.
    const double sigTop = tax ? 98 : 96;
    report::Shape* sig =
        band.addShape(QStringLiteral("Podpis"), QRectF(32.8, sigTop, 70, 18), report::Shape::Kind::Rectangle);
    sig->penWidth = 0.1;
    // Evaluated per copy, since on the ordinary form the text depends on whether the copy is the
    // last one.
    report::ExprText* sigCaption =
        band.addExpression(QStringLiteral("PodpisOpis"), QRectF(32.8, sigTop + 18.2, 75, 2.6), signature);
    sigCaption->font.pointSize = 5.5;
    // On the tax form it ends at 92 + 16 = 108, above the legend at 112.
    report::Shape* stamp = band.addShape(QStringLiteral("Stempel"), QRectF(145, tax ? 92 : 100, 20, 16),
                                         report::Shape::Kind::Rectangle);
    stamp->penWidth = 0.1;
}

} // namespace

// The layouts are built once and indexed by the enum's value, so the array must keep the order of
// TPrintKind. A value outside 0 to 4 gets the standard layout. The reference stays valid for the
// life of the program.
const TPrzelLayout& PrzelLayout(TPrintKind kind)
{
    static const std::array<TPrzelLayout, 5> layouts = {
        makeStandard(), makeStandardOrg(), makeStandardOrgUpr(), makePodatkowy(), makePodatkowyOrg()};
    const int i = int(kind);
    return layouts[size_t(i >= 0 && i < 5 ? i : 0)];
}

// Must name the same kinds whose layouts set plainPaper to false: Print decides on preview and
// warning by this function, while the report is built by that flag.
bool IsPreprintedKind(TPrintKind kind)
{
    return kind == pkStandardOrg || kind == pkStandardOrgUpr || kind == pkPodatkowyOrg;
}

// copy counts from 1 and should not exceed copies; a value outside 1 to 4, such as the 0 before
// the first row, gives an empty text.
QString PodpisOdcinka(TPrintKind kind, int copy, int copies)
{
    static const std::array<const char*, 4> four = {"odcinek dla banku odbiorcy", "odcinek dla odbiorcy",
                                                    "odcinek dla zleceniodawcy",
                                                    "odcinek dla banku zleceniodawcy"};
    static const std::array<const char*, 4> tax = {"odcinek dla banku odbiorcy", "odcinek dla odbiorcy",
                                                   "odcinek dla zobowiązanego",
                                                   "odcinek dla banku zobowiązanego"};
    if (copy < 1 || copy > 4) return QString();
    if (kind == pkPodatkowy) return QString::fromUtf8(tax[size_t(copy - 1)]);
    // Two ordinary copies take the last two captions: copy 1 gives index 2, "odcinek dla
    // zleceniodawcy", and copy 2 gives index 3. Tax copies were handled above and count from the
    // start of their own list.
    if (copies == 2) return QString::fromUtf8(four[size_t(copy + 1)]);
    return QString::fromUtf8(four[size_t(copy - 1)]);
}

std::unique_ptr<report::Report> CreatePrzelewReport(const TPrzelew& Przelew,
                                                    const TUstawieniaPrzelewu& Ustawienia)
{
    const TPrzelLayout& l = PrzelLayout(Ustawienia.PrintKind);
    auto rep = std::make_unique<report::Report>();
    rep->title = QStringLiteral("Polecenie przelewu");
    rep->orientation = l.landscape ? report::Orientation::Landscape : report::Orientation::Portrait;
    rep->topMargin = l.top;
    rep->leftMargin = l.left;
    rep->rightMargin = l.right;
    rep->bottomMargin = l.bottom;
    if (!l.plainPaper) {
        // The user's shift goes into the margins, so all copies on the sheet move together. With a
        // left margin of 11 and MoveRight 2, printing starts at 13. Plain paper ignores both
        // values.
        rep->leftMargin += Ustawienia.MoveRight;
        rep->topMargin += Ustawienia.MoveDown;
        // A pre-printed form's boxes stand where the form has them, its last account
        // box a little past the band: the paper's edge bounds the print.
        rep->rightMargin = 0;
    }

    // The record is copied: the report may be prepared again after the caller's
    // record is gone (printing from the preview).
    auto state = std::make_shared<CopyState>();
    // A pre-printed sheet is one row, since its copies all lie in the same band. On plain paper
    // each copy is a row of its own.
    const int copies = l.plainPaper ? (Ustawienia.LiczbaOdcinkow == loCztery ? 4 : 2) : 1;
    state->total = copies;
    // Resets the counter so that preparing the report a second time prints the copies again. The
    // state is shared with the lambdas because they outlive this function.
    rep->beforePrint = [state] { state->row = 0; };
    // With total 2 it answers true for rows 1 and 2 and false for the third call, which ends the
    // detail rows.
    rep->nextRow = [state] { return ++state->row <= state->total; };

    report::Band* band = rep->band(report::BandType::Detail);
    band->height = l.bandHeight;
    Builder b(*band, l, Ustawienia);
    const TPrzelew& p = Przelew;
    const QString date =
        p.Pozostale.Data.isValid() ? QStringLiteral("DNIA: ") + sys::formatDate(p.Pozostale.Data) : QString();

    if (l.plainPaper) {
        const TPrintKind kind = l.kind;
        // Without a valid date both flags are false, so no copy is dated whatever PrintDate says.
        const bool last = p.Pozostale.Data.isValid() && Ustawienia.PrintDate == pdOstatniOdcinek;
        const bool all = p.Pozostale.Data.isValid() && Ustawienia.PrintDate == pdWszystkieOdcinki;
        // The lambdas take the state and the kind by value. They run when the report is prepared,
        // possibly after the caller's record and the local variables are gone.
        drawStandardForm(
            *band, l, p, Ustawienia, [state, kind] { return PodpisOdcinka(kind, state->row, state->total); },
            [state, kind] {
                // The tax form shows the same signature caption on each copy; the ordinary one
                // refers to the last copy until that copy is reached.
                if (kind == pkPodatkowy) return QStringLiteral("14. data, pieczęć i podpis zobowiązanego");
                return state->row < state->total
                           ? QStringLiteral("pieczęć, data i podpis(y) zleceniodawcy na ostatnim blankiecie")
                           : QStringLiteral("pieczęć, data i podpis(y) zleceniodawcy");
            });
        if (isTax(l.kind))
            fillTax(b, l, p);
        else
            fillOrdinary(b, l, p, Ustawienia);
        report::ExprText* d = band->addExpression(
            QStringLiteral("Data"), QRectF(l.data.x(), l.data.y(), 60, kBoxHeight), [state, date, last, all] {
                // With PrintDate set to the last copy and four copies, rows 1 to 3 give an empty
                // text and row 4 gives the date.
                if (all || (last && state->row == state->total)) return date;
                return QString();
            });
        d->font = b.font_;
        return rep;
    }

    for (size_t c = 0; c < l.copies.size(); ++c) {
        // Everything placed through the builder from here on is relative to this copy.
        b.setOffset(l.copies[c]);
        if (isTax(l.kind))
            fillTax(b, l, p);
        else
            fillOrdinary(b, l, p, Ustawienia);
        const bool lastCopy = c + 1 == l.copies.size();
        // The two-copy form with counterfoils dates both copies unless dates are turned off. The
        // other sheets follow the setting: all copies, or just the last in the list of offsets.
        const bool dated =
            p.Pozostale.Data.isValid() &&
            (l.kind == pkStandardOrgUpr ? Ustawienia.PrintDate != pdBrak
                                        : Ustawienia.PrintDate == pdWszystkieOdcinki ||
                                              (Ustawienia.PrintDate == pdOstatniOdcinek && lastCopy));
        if (dated) b.text(QStringLiteral("Data"), l.data.x(), l.data.y(), 60, date);

        if (l.kind == pkStandardOrgUpr) {
            // The counterfoil strip left of the copy.
            const double x = 0.3, w = 48.4;
            const QString konto = p.NaDobro.NumerKonta;
            QString one;
            int i = 0;
            // The width is tested before a character is added, so the row ends with the character
            // that brings it to 47.4 mm or beyond. The rest, possibly nothing, goes to the second
            // row.
            for (; i < konto.size() && b.width()(one) < 47.4; ++i)
                one += konto[i];
            b.text(QStringLiteral("Odcinek"), x, 1.1, w, one);
            b.text(QStringLiteral("Odcinek"), x, 9.5, w, konto.mid(i));
            report::Label* name = b.text(QStringLiteral("Odcinek"), x, 17.5, w, p.NaDobro.Nazwa);
            name->wordWrap = true;
            // Taller than the usual 6 mm to give a wrapped name more room. 17.5 + 7.1 = 24.6,
            // exactly where the address begins.
            name->rect.setHeight(7.1);
            if (Ustawienia.PrintAddresses) {
                b.text(QStringLiteral("Odcinek"), x, 24.6, w, p.NaDobro.UlicaDom);
                b.text(QStringLiteral("Odcinek"), x, 28.6, w, p.NaDobro.Kod + u' ' + p.NaDobro.Miasto);
            }
            // An amount of zero leaves the place empty instead of printing 0,00.
            b.text(QStringLiteral("Odcinek"), x, 34.4, w,
                   p.Pozostale.Kwota == 0 ? QString()
                                          : sys::formatFloat(QStringLiteral(",0.00"), p.Pozostale.Kwota));
            b.text(QStringLiteral("Odcinek"), x, 51.1, w, p.WCiezar.Nazwa);
            if (Ustawienia.PrintAddresses) {
                b.text(QStringLiteral("Odcinek"), x, 59.0, w, p.WCiezar.UlicaDom);
                b.text(QStringLiteral("Odcinek"), x, 63.0, w, p.WCiezar.Kod + u' ' + p.WCiezar.Miasto);
            }
        }
    }
    return rep;
}

// ---- The printer component

TPrintPrzel::TPrintPrzel() = default;
// Releases the reports in kept_, so whatever an OnPrint handler still uses of them must be
// finished by then.
TPrintPrzel::~TPrintPrzel() = default;

// Copies the component's properties into a plain value, so that CreatePrzelewReport can work
// without the component.
TUstawieniaPrzelewu TPrintPrzel::Ustawienia() const
{
    TUstawieniaPrzelewu s;
    s.PrintKind = PrintKind;
    s.LiczbaOdcinkow = LiczbaOdcinkow;
    s.PrintDate = PrintDate;
    s.AllowGray = AllowGray;
    s.PrintAddresses = PrintAddresses;
    s.MoveRight = MoveRight;
    s.MoveDown = MoveDown;
    return s;
}

void TPrintPrzel::Print()
{
    // The message boxes and the OnPrint handler may let events run, and a second Print arriving
    // then is ignored while the first is under way.
    if (printing_) return;
    printing_ = true;
    // Clears the flag on each way out, early returns and exceptions included; otherwise one failed
    // print would block the later ones.
    struct Reset
    {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{printing_};
    services::WaitCursor wait;

    if (!DanePrzelewu) {
        ShowInformation(QStringLiteral("Nie można drukować. Przelew nie został przypisany."));
        return;
    }
    std::unique_ptr<report::Report> rep = CreatePrzelewReport(*DanePrzelewu, Ustawienia());
    // Done before OnPrint, so the handler receives finished pages; printPages at the end reads the
    // same page store.
    rep->prepare();
    if (OnPrint) {
        bool done = false;
        OnPrint(rep, done);
        if (done) {
            // With done set, the handler has dealt with the output. If it left the report here, it
            // is kept until this component is destroyed, so pointers the handler took to it remain
            // valid.
            if (rep) kept_.push_back(std::move(rep));
            return;
        }
        // The handler may also take the report over without setting done; then there is nothing
        // left to print.
        if (!rep) return;
    }
    const bool preprinted = IsPreprintedKind(PrintKind);
    // Pre-printed kinds skip the preview even when it is asked for. release() hands the report
    // over to the preview, so it must not be used here afterwards.
    if (Preview && !preprinted) {
        AddPreviewReport(rep.release(), true, true);
        ShowPrintPreview();
        return;
    }
    // Asked only for pre-printed kinds and only while DirectPrintWarning is on. Any answer other
    // than yes ends without printing.
    if (DirectPrintWarning && preprinted &&
        AskConfirmation(QStringLiteral("Wybrany został wydruk polecenia przelewu na oryginalnym druku.\n\r"
                                       "Wydruk zostanie skierowany bezpośrednio na drukarkę.\n\r"
                                       "Czy chcesz kontynuować?"),
                        2) != mrYes)
        return;
    report::printPages(report::systemPrinter(), rep->pageStore());
}
