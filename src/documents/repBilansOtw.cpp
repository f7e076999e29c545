// The opening balance's page printout; see repBilansOtw.h.
#include "documents/repBilansOtw.h"

#include "app/GlobalRoutines.h"
#include "app/SessionState.h"
#include "app/ZoFirm.h"
#include "documents/qrtVATBase.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/sys/Format.h"
#include "platform/sys/Rounding.h"

namespace {

// Prints one line per account from the caller's dataset and carries four balance totals from page
// to page. The header shows what earlier pages brought, the footer the total including the current
// page, both read from SumyStron while they print. Only top-level accounts enter the totals, but
// every printed line counts towards the fixed number of rows per page. The dataset is held by
// reference and must outlive the report.
constexpr double kWidth = 190;
// The index is also the column in SumyStron, and index + 2 the place in kX and kW: SALDOMA is sum
// 1 and stands at kX[3] = 116. Changing the order here changes what the carried and total cells
// show.
const char* const kSalda[] = {"SALDOWN", "SALDOMA", "SALDOWALWN", "SALDOWALMA"};
const double kX[] = {0, 29, 92, 116, 140, 164, 184};
// Each column leaves 1 mm before the next, and the last ends at 184 + 6 = 190, the full width.
const double kW[] = {28, 62, 23, 23, 23, 19, 6};

// Unlike TqrtVATBase::Kwota, a zero is printed, so the total cells are never blank.
QString kwota(double v)
{
    return sys::formatFloat(QStringLiteral("### ### ### ##0.00"), v).trimmed();
}

} // namespace

TfrmBilansOtwRep::TfrmBilansOtwRep(db::Dataset& Accounts) : accounts_(Accounts)
{
    title = QStringLiteral("Bilans Otwarcia");
    report::Band* header = band(report::BandType::PageHeader);
    header->height = 33;
    report::Label* firma =
        PrintLabel(header, QStringLiteral("qrlFirma"), QRectF(0, 0, 120, 4.5), {}, true, 9);
    report::Label* adres = PrintLabel(header, QStringLiteral("qrlAdres"), QRectF(0, 4.5, 120, 8));
    adres->wordWrap = true;
    // The year is read once, while the report is built; the firm's texts are renewed at every
    // generation.
    PrintLabel(header, QStringLiteral("qrlRok"), QRectF(125, 0, 65, 4.5),
               QStringLiteral("Rok obrachunkowy : ") + CurrentRok.Rok);
    PrintLabel(header, QStringLiteral("qrlTytul"), QRectF(0, 13, kWidth, 6),
               QStringLiteral("Bilans Otwarcia"), true, 12)
        ->alignment = report::HAlign::Center;
    report::Shape* shade = header->addShape(QStringLiteral("qrsKolumny"), QRectF(0, 20, kWidth, 7.5),
                                            report::Shape::Kind::Rectangle);
    shade->fill = QColor(220, 220, 220);
    const char* titles[] = {
        "Numer konta",        "Nazwa konta", "Saldo Wn w ZŁ", "Saldo Ma w ZŁ", "Saldo Wn w walucie",
        "Saldo Ma w walucie", "WAL"};
    for (int i = 0; i < 7; ++i) {
        report::Label* l = PrintLabel(header, QStringLiteral("qrlKol%1").arg(i + 1),
                                      QRectF(kX[i], 20.3, kW[i], 7), QString::fromUtf8(titles[i]), true, 7);
        l->wordWrap = true;
        if (i >= 2 && i <= 5) l->alignment = report::HAlign::Right;
    }
    PrintLabel(header, QStringLiteral("qrlZPrzeniesienia"), QRectF(kX[1], 28.5, kW[1], 4),
               QStringLiteral("Z Przeniesienia"), true, 7);
    for (int i = 0; i < 4; ++i) {
        // Evaluated each time the header prints. If page 1 has top-level Wn balances of 100 and
        // 50, its own header shows zero and the header of page 2 shows 150.
        report::ExprText* e = header->addExpression(QStringLiteral("qreZPrzeniesienia%1").arg(i + 1),
                                                    QRectF(kX[i + 2], 28.5, kW[i + 2], 4),
                                                    [this, i] { return kwota(SumyStron.carried(i)); });
        e->alignment = report::HAlign::Right;
        e->font.pointSize = 7;
        e->font.bold = true;
    }

    report::Band* titleBand = band(report::BandType::Title);
    titleBand->height = 0;
    titleBand->beforePrint = [this](bool&) { SumyStron.startRun(); };
    report::Band* summary = band(report::BandType::Summary);
    summary->height = 1;
    summary->addShape(QStringLiteral("qrsKoniec"), QRectF(0, 0, kWidth, 0.4),
                      report::Shape::Kind::HorizontalLine);
    summary->afterPrint = [this](bool printed) {
        if (printed) SumyStron.markLastPage();
    };

    // One line per account; a top-level one bold under a line of its own.
    report::Band* detail = band(report::BandType::Detail);
    detail->height = 4;
    report::Shape* over = detail->addShape(QStringLiteral("qrsNadKontem"), QRectF(0, 0, kWidth, 0.3),
                                           report::Shape::Kind::HorizontalLine);
    QList<report::DBText*> texts;
    const char* fields[] = {"NUMER", "NAZWA", kSalda[0], kSalda[1], kSalda[2], kSalda[3], "WALUTA"};
    for (int i = 0; i < 7; ++i) {
        report::DBText* t =
            detail->addField(QStringLiteral("qrd") + QLatin1String(fields[i]), QRectF(kX[i], 0.2, kW[i], 3.8),
                             QLatin1String(fields[i]), &accounts_);
        t->font.pointSize = 7;
        if (i >= 2 && i <= 5) {
            t->alignment = report::HAlign::Right;
            t->mask = QStringLiteral("### ### ### ##0.00");
        }
        texts << t;
    }
    onStartPage = [this](int) { rows_ = 0; };
    detail->beforePrint = [this, over, texts](bool&) {
        // Tested before the row is counted, so a page takes exactly kWierszyNaStronie rows: with a
        // limit of 40, row 40 sees 39 and stays, row 41 sees 40 and opens a new page, where
        // onStartPage sets the count back to 0.
        if (rows_ == kWierszyNaStronie) newPage();
        // A parent id of -1 marks a top-level account. The result is kept in top_ for afterPrint.
        top_ = accounts_.fieldByName(QStringLiteral("IDPARENT")).asInt() == -1;
        over->enabled = top_;
        // The same text objects serve every row, so bold has to be switched off as well as on;
        // otherwise all rows after the first top-level account would stay bold.
        for (report::DBText* t : texts)
            t->font.bold = top_;
    };
    detail->afterPrint = [this](bool printed) {
        if (!printed) return;
        // Counted before the top_ test, because sub-accounts take up a line as well.
        ++rows_;
        // A parent already carries the balances of its sub-accounts. With 60 and 40 under an
        // account showing 100, adding every row would give 200 instead of 100.
        if (!top_) return;
        for (int i = 0; i < 4; ++i)
            SumyStron.add(i, accounts_.fieldByName(QLatin1String(kSalda[i])).asDouble());
    };

    report::Band* footer = band(report::BandType::PageFooter);
    footer->height = 11;
    report::Shape* razemShade = footer->addShape(QStringLiteral("qrsRazem"), QRectF(0, 0.5, kWidth, 4.5),
                                                 report::Shape::Kind::Rectangle);
    razemShade->fill = QColor(220, 220, 220);
    PrintLabel(footer, QStringLiteral("qrlRazem"), QRectF(kX[1], 0.8, kW[1], 4), QStringLiteral("Razem :"),
               true, 7);
    for (int i = 0; i < 4; ++i) {
        // Includes the page being printed: with 150 carried and 30 on this page the cell shows
        // 180.
        report::ExprText* e = footer->addExpression(QStringLiteral("qreRazem%1").arg(i + 1),
                                                    QRectF(kX[i + 2], 0.8, kW[i + 2], 4),
                                                    [this, i] { return kwota(SumyStron.running(i)); });
        e->alignment = report::HAlign::Right;
        e->font.pointSize = 7;
        e->font.bold = true;
    }
    AddStopkaDruku(footer, 6, {0, 46, 102, 160}, {45, 55, 60, 30}, [this] { return PageCaption; });
    footer->beforePrint = [this](bool&) { PageCaption = SumyStron.takePageCaption(); };
    // Ending the page earlier would disturb the totals this footer still reads; ending it here has
    // the carried sums ready for the next header.
    footer->afterPrint = [this](bool) { SumyStron.endPage(); };

    setDataSet(&accounts_);
    // Zero at the start of every generation: the page header prints before the title.
    beforePrint = [this, firma, adres] {
        // Without this, the first header of a repeated printing would show sums left from the run
        // before.
        SumyStron.startRun();
        SetReportMargins(*this);
        SetReportFooter(*this);
        firma->caption = ZoFirm ? ZoFirm->NazwaPelna : QString();
        QString text;
        if (ZoFirm) FormatFirmAdres(*ZoFirm, text);
        adres->caption = text;
    };
}
