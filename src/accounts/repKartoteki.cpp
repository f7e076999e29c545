// The dictionary printouts; see repKartoteki.h.
#include "accounts/repKartoteki.h"

#include "app/GlobalRoutines.h"
#include "app/SessionState.h"
#include "app/ZoFirm.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/report/Report.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

constexpr double kFont = 8;
constexpr double kLine = 4.5;

struct Column
{
    const char* field;
    const char* caption;
    double x;
    double width;
};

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
        double y = 0;
        if (FirmHeader) {
            QString adres;
            if (ZoFirm) FormatFirmAdres(*ZoFirm, adres);
            const QStringList lines = adres.split(QRegularExpression(QStringLiteral("\r\n|\n\r|\n")));
            styled(h->addLabel(QStringLiteral("qrlFirma"), QRectF(0, 0, 150, 5), ZoFirm ? ZoFirm->NazwaPelna : QString()),
                   true)
                ->font.pointSize = 10;
            for (int i = 0; i < 2; ++i)
                styled(h->addLabel(QStringLiteral("qrlAdres%1").arg(i + 1), QRectF(0, 5 + 4.5 * i, 150, 4.5),
                                   lines.value(i)));
            styled(h->addLabel(QStringLiteral("qrlRok"), QRectF(width - 70, 0, 70, 5),
                               QStringLiteral("Rok obrachunkowy : ") + CurrentRok.Rok),
                   false, report::HAlign::Right);
            y = 16;
        }
        styled(h->addLabel(QStringLiteral("qrlTytul"), QRectF(0, y, width, 7), Title), true, report::HAlign::Center)
            ->font.pointSize = 12;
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

        report::Band* f = band(report::BandType::PageFooter);
        f->height = 8;
        f->addShape(QStringLiteral("qrsStopka"), QRectF(0, 0, width, 1), report::Shape::Kind::HorizontalLine);
        styled(f->addSysData(QStringLiteral("qrsDruk"), QRectF(0, 1.5, 50, 4), report::SysData::Kind::DateTime,
                             QStringLiteral("DRUK : ")));
        styled(f->addLabel(QStringLiteral("qrlWersja"), QRectF(50, 1.5, 70, 4)));
        styled(f->addExpression(QStringLiteral("qrlStrona"), QRectF(120, 1.5, width - 160, 4),
                                [this] { return pageCaption_; }),
               false, report::HAlign::Center);
        styled(f->addSysData(QStringLiteral("qrsStrona"), QRectF(width - 40, 1.5, 40, 4),
                             report::SysData::Kind::PageNumber, QStringLiteral("STRONA : ")),
               false, report::HAlign::Right);
        f->beforePrint = [this](bool&) {
            pageCaption_.clear();
            GetPageCaption(first_, last_, pageCaption_);
        };
        // The last page is known once the rows are done: its footer prints after this.
        report::Band* summary = band(report::BandType::Summary);
        summary->height = 0;
        summary->beforePrint = [this](bool& print) {
            last_ = true;
            print = false;
        };
        beforePrint = [this] {
            first_ = true;
            last_ = false;
        };
        SetReportDataSet(*this, &data_);
        SetReportFooter(*this);
    }

    report::Band* detail() { return band(report::BandType::Detail); }

private:
    double pageWidthFor(const QList<Column>& Columns) const
    {
        double right = 0;
        for (const Column& c : Columns) right = std::max(right, c.x + c.width);
        return std::max(190.0, right);
    }

    db::Dataset& data_;
    bool first_ = true;
    bool last_ = false;
    QString pageCaption_;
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
