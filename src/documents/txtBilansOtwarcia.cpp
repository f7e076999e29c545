// The opening balance for a character printer; see txtBilansOtwarcia.h.
#include "documents/txtBilansOtwarcia.h"

#include "app/GlobalRoutines.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/sys/Format.h"
#include "platform/sys/Rounding.h"

namespace {

using report::TextAlign;
using report::TextBand;
using report::TextBandType;

// These field names, the columns in kKwotaX and the indexes 0 to 3 of SumyStron run in the same
// order. A change of order here must be made in kKwotaX and in the column titles too, or amounts
// will stand under the wrong heading.
const char* const kSalda[] = {"SALDOWN", "SALDOMA", "SALDOWALWN", "SALDOWALMA"};
// Each amount is 16 characters wide and one blank column parts it from the next: 57 + 16 = 73, so
// the second starts at 74.
constexpr int kKwotaX[] = {57, 74, 91, 108};
// Shared by the account rows and the sums, so both print amounts alike. The mask is 14 characters
// long and fits the 16 of a column.
const QString kMaska = QStringLiteral("### ### ##0.00");

report::TextLabel* label(TextBand* band, const char* name, int column, int row, int width,
                         const QString& text, bool bold = false, TextAlign align = TextAlign::Left)
{
    report::TextLabel* l = band->addLabel(QLatin1String(name), column, row, width, text);
    l->setBold(bold);
    l->alignment = align;
    return l;
}

// Trims the outer spaces, so that the right alignment of the sums works on the digits alone.
QString kwota(double v)
{
    return sys::formatFloat(kMaska, v).trimmed();
}

} // namespace

// The line break splits the text over the two rows that the header keeps for adres_.
QString TfrmTxtBO::Adres(const QString& Kod, const QString& Miasto, const QString& Ulica, const QString& Dom)
{
    return Kod + QLatin1Char(' ') + Miasto + QLatin1Char('\n') + UlicaDom(Ulica, Dom);
}

// Builds the whole layout once. The band callbacks keep this and read accounts_ and SumyStron
// while printing, so the object must stay where it is and the dataset must outlive it.
TfrmTxtBO::TfrmTxtBO(db::Dataset& Accounts) : accounts_(Accounts)
{
    Report.title = QStringLiteral("Bilans otwarcia");
    Report.dataset = &accounts_;

    TextBand* header = Report.band(TextBandType::PageHeader);
    // Rows 0 to 7: firm and year, two rows of address, the title, a blank one, the column titles,
    // the rule and the carried sums.
    header->height = 8;
    firma_ = label(header, "txlFirma", 1, 0, 100, QString());
    label(header, "txlRokCaption", 105, 0, 18, QStringLiteral("Rok obrachunkowy:"));
    rok_ = label(header, "txlRok", 124, 0, 6, QString());
    adres_ = label(header, "txlAdres", 1, 1, 52, QString());
    adres_->height = 2;
    label(header, "txlTytul", 0, 3, 128, QStringLiteral("Bilans otwarcia"), true, TextAlign::Center);
    // Columns and widths repeat those of the detail band below, so a column moved here must be
    // moved there as well.
    const struct
    {
        const char* name;
        int column, width;
        const char* text;
    } titles[] = {{"txlNrKonta", 0, 21, "Nr konta"},
                  {"txlNazwa", 22, 34, "Nazwa konta (skrót)"},
                  {"txlSaldoWn", 57, 16, "Saldo Wn w zł"},
                  {"txlSaldoMa", 74, 16, "Saldo Ma w zł"},
                  {"txlWalWn", 91, 16, "Wn w walucie"},
                  {"txlWalMa", 108, 16, "Ma w walucie"},
                  {"txlWal", 125, 3, "Wal"}};
    for (const auto& t : titles)
        label(header, t.name, t.column, 5, t.width, QString::fromUtf8(t.text), false, TextAlign::Center);
    header->addRule(QStringLiteral("txrNaglowek"), 0, 6, 130);
    label(header, "txlZPrzeniesienia", 32, 7, 25, QStringLiteral("Z PRZENIESIENIA SUMA BO:"));
    // The lambda is evaluated as the header prints, not now, so each page shows the sums carried
    // at that moment. The index is captured by value because the loop variable is gone by then.
    for (int i = 0; i < 4; ++i)
        header
            ->addExpression(QStringLiteral("txeZPrzeniesienia%1").arg(i + 1), kKwotaX[i], 7, 16,
                            [this, i] { return kwota(SumyStron.carried(i)); })
            ->alignment = TextAlign::Right;

    TextBand* reportHeader = Report.band(TextBandType::ReportHeader);
    // A band without height takes no room on the paper and is there only for its event.
    reportHeader->height = 0;
    reportHeader->beforePrint = [this](bool&) { SumyStron.startRun(); };
    TextBand* reportFooter = Report.band(TextBandType::ReportFooter);
    reportFooter->height = 0;
    reportFooter->afterPrint = [this](bool printed) {
        if (printed) SumyStron.markLastPage();
    };

    TextBand* detail = Report.band(TextBandType::Detail);
    detail->height = 2;
    detail->addField(QStringLiteral("txfNumer"), 1, 0, 20, QStringLiteral("NUMER"), &accounts_);
    // An expression instead of a plain field, so that the name can be cut to 34 characters. It
    // starts at 22 and ends before column 56, leaving a blank before the first amount at 57.
    detail->addExpression(QStringLiteral("txeNazwa"), 22, 0, 34, [this] {
        return accounts_.fieldByName(QStringLiteral("NAZWA")).asString().left(34);
    });
    for (int i = 0; i < 4; ++i) {
        report::TextField* f = detail->addField(QStringLiteral("txf%1").arg(QLatin1String(kSalda[i])),
                                                kKwotaX[i], 0, 16, QLatin1String(kSalda[i]), &accounts_);
        f->mask = kMaska;
        f->alignment = TextAlign::Right;
    }
    detail->addField(QStringLiteral("txfWaluta"), 125, 0, 3, QStringLiteral("WALUTA"), &accounts_);
    detail->addRule(QStringLiteral("txrWiersz"), 0, 1, 130);
    // Only a printed row with IDPARENT -1 is added. Accounts below it are listed but not summed: a
    // top-level account of 100.00 with two subaccounts of 60.00 and 40.00 adds 100.00, not 200.00.
    detail->afterPrint = [this](bool printed) {
        if (!printed || accounts_.fieldByName(QStringLiteral("IDPARENT")).asInt() != -1) return;
        for (int i = 0; i < 4; ++i)
            SumyStron.add(i, accounts_.fieldByName(QLatin1String(kSalda[i])).asDouble());
    };

    TextBand* footer = Report.band(TextBandType::PageFooter);
    footer->height = 4;
    label(footer, "txlRazem", 46, 0, 7, QStringLiteral("Razem:"), true);
    for (int i = 0; i < 4; ++i) {
        // Running sums here, carried ones in the page header: the footer includes the rows printed
        // so far.
        report::TextExpr* e = footer->addExpression(QStringLiteral("txeRazem%1").arg(i + 1), kKwotaX[i], 0,
                                                    16, [this, i] { return kwota(SumyStron.running(i)); });
        e->alignment = TextAlign::Right;
        e->setBold(true);
    }
    label(footer, "txlDruk", 0, 1, 5, QStringLiteral("Druk:"));
    footer->addSysData(QStringLiteral("txsDruk"), 6, 1, 20, report::TextSysData::Kind::DateTime);
    label(footer, "txlWersja", 0, 2, 70, QStringLiteral("zomuqz, wersja ") + VersionText);
    label(footer, "txlStrona", 103, 2, 7, QStringLiteral("Strona:"));
    footer->addSysData(QStringLiteral("txsStrona"), 111, 2, 6, report::TextSysData::Kind::PageNumber);
    report::TextLabel* caption = label(footer, "txlPagePosition", 77, 3, 40, QString());
    // The caption is taken before the footer prints and the page is closed only after it, so the
    // sums in row 0 are still those of the current page. Keep this order.
    footer->beforePrint = [this, caption](bool&) { caption->caption = SumyStron.takePageCaption(); };
    footer->afterPrint = [this](bool) { SumyStron.endPage(); };

    // Zero at the start of every run: the page header prints first.
    Report.beforePrint = [this] { SumyStron.startRun(); };
}

// The constructor leaves these three labels empty, so call this before printing. AdresText should
// have the two-line form that Adres returns.
void TfrmTxtBO::SetNaglowek(const QString& Firma, const QString& AdresText, const QString& Rok)
{
    firma_->caption = Firma;
    adres_->caption = AdresText;
    rok_->caption = Rok;
}
