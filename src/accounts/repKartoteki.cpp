// The dictionary printouts; see repKartoteki.h.
#include "accounts/repKartoteki.h"

#include "app/GlobalRoutines.h"
#include "app/ReportFrame.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/report/Report.h"

#include <algorithm>

namespace {

// Builds the dictionary printouts, the list of contractors and the accounts tied to a dictionary
// entry, from a table of columns and a dataset. The constructor of TRepKartoteka lays out the
// header, detail band and footer; the two Create functions supply title, columns and labels, then
// set the page up. The report reads the caller's dataset while it prints, so that dataset must
// outlive it.
constexpr double kFont = 8;
constexpr double kLine = 4.5;

// One printed column: the field name binds the data and also forms the element names, so it must
// be unique within a report. The caption is UTF-8, the field name Latin-1.
struct Column
{
    const char* field;
    const char* caption;
    double x;
    double width;
};

// Returns the element it was given, so it can wrap addLabel and addField directly.
template <class T> T* styled(T* element, bool bold = false, report::HAlign align = report::HAlign::Left)
{
    element->font.pointSize = kFont;
    element->font.bold = bold;
    element->alignment = align;
    return element;
}

// The frame every dictionary printout shares: the firm in the header, the title,
// column heads, one line per row, and the footer with the print date, the
// program's version, the page's place in the run and its number.
class TRepKartoteka : public report::Report
{
public:
    TRepKartoteka(db::Dataset& Data, const QString& Title, const QList<Column>& Columns, bool FirmHeader,
                  const QStringList& Labels)
        : data_(Data)
    {
        title = Title;
        const double width = pageWidthFor(Columns);
        report::Band* h = band(report::BandType::PageHeader);
        // Running offset from the top of the header. For the contractors: 16 after the firm, 24
        // after the title, 28.5 after the column heads, so the band is 30.5 high. For the
        // accounts, with no firm but two labels: 8, then 17 and 18, 22.5 after the heads, and 24.5
        // in all.
        double y = 0;
        if (FirmHeader) {
            AddReportFirmHeader(*h, 150, width - 70, width);
            y = 16;
        }
        AddReportTitle(*h, Title, y, width);
        y += 8;
        for (int i = 0; i < Labels.size(); ++i, y += kLine)
            styled(h->addLabel(QStringLiteral("qrlOpis%1").arg(i + 1), QRectF(0, y, width, kLine), Labels[i]));
        if (!Labels.isEmpty()) y += 1;
        for (const Column& c : Columns)
            styled(h->addLabel(QStringLiteral("qrh") + QLatin1String(c.field), QRectF(c.x, y, c.width, kLine),
                               QString::fromUtf8(c.caption)),
                   true);
        y += kLine;
        h->addShape(QStringLiteral("qrsNaglowek"), QRectF(0, y, width, 1), report::Shape::Kind::HorizontalLine);
        h->height = y + 2;

        report::Band* d = band(report::BandType::Detail);
        d->height = kLine;
        for (const Column& c : Columns)
            styled(d->addField(QStringLiteral("qrd") + QLatin1String(c.field), QRectF(c.x, 0.25, c.width, kLine - 0.5),
                               QLatin1String(c.field)));

        footer_.Build(*this, width, 120, width - 40);
        // Captures this, so the report must not move in memory; the Create functions hand it over
        // by unique_ptr, which keeps its address.
        beforePrint = [this] { footer_.Restart(); };
        SetReportDataSet(*this, &data_);
    }

    report::Band* detail() { return band(report::BandType::Detail); }

private:
    // The right edge of the furthest column, but at least 190: the contractors give 243 + 34 =
    // 277, the accounts 41 + 149 = 190.
    double pageWidthFor(const QList<Column>& Columns) const
    {
        double right = 0;
        for (const Column& c : Columns) right = std::max(right, c.x + c.width);
        return std::max(190.0, right);
    }

    // Not owned.
    db::Dataset& data_;
    TReportPageFooter footer_;
};

} // namespace

std::unique_ptr<report::Report> CreateRepKontrahenci(db::Dataset& Kontrahenci, std::function<bool(int Id)> Marked)
{
    static const QList<Column> columns = {
        {"NUMER", "Numer", 0, 16},      {"NAZWAPELNA", "Nazwa pełna", 17, 85}, {"NIP", "NIP", 103, 28},
        {"ULICA", "Ulica", 132, 45},    {"DOM", "Dom", 178, 12},               {"KOD", "Kod", 191, 14},
        {"MIEJSCOWOSC", "Miasto", 206, 36}, {"TELEFON", "Telefon", 243, 34},
    };
    auto rep = std::make_unique<TRepKartoteka>(Kontrahenci, QStringLiteral("Lista kontrahentów"), columns, true,
                                               QStringList());
    rep->orientation = report::Orientation::Landscape;
    SetReportMargins(*rep);
    // Runs for each row and decides by the ID of the dataset's current record whether it is
    // printed. Marked is copied into the handler because it is used after this function returns.
    // With an empty Marked no row is printed.
    rep->detail()->beforePrint = [&Kontrahenci, Marked](bool& print) {
        print = Marked && Marked(Kontrahenci.fieldByName(QStringLiteral("ID")).asInt());
    };
    return rep;
}

std::unique_ptr<report::Report> CreateRepKontaKart(db::Dataset& Konta, const QString& Kartoteka,
                                                   const QString& Pozycja)
{
    static const QList<Column> columns = {{"NUMER", "Numer", 0, 40}, {"NAZWA", "Nazwa", 41, 149}};
    auto rep = std::make_unique<TRepKartoteka>(
        Konta, QStringLiteral("Konta powiązane z pozycją kartoteki."), columns, false,
        QStringList{QStringLiteral("Kartoteka: ") + Kartoteka, QStringLiteral("Pozycja kartoteki: ") + Pozycja});
    SetReportMargins(*rep);
    return rep;
}
