// The posting record printout; see repDekretacja.h.
#include "documents/repDekretacja.h"

#include "app/GlobalRoutines.h"
#include "platform/db/Dataset.h"
#include "platform/report/Report.h"

namespace {

constexpr double kFont = 10;
constexpr double kLine = 6;

// Sets size, weight and alignment, then hands the same element back with its own type, so a call
// can go on with members such as mask.
template <class T> T* styled(T* element, report::HAlign align = report::HAlign::Left, bool bold = false)
{
    element->font.pointSize = kFont;
    element->font.bold = bold;
    element->alignment = align;
    return element;
}

} // namespace

// Title, header and signature texts are fixed here as labels. The postings are fields bound by
// column name, filled from Zapisy when the report is prepared.
std::unique_ptr<report::Report> CreateRepDekretacja(db::Dataset& Zapisy, int Rok, int Miesiac,
                                                    const QString& NumerDow, const QString& Numer,
                                                    const QString& Symbol)
{
    auto rep = std::make_unique<report::Report>();
    rep->title = QStringLiteral("Dekretacja dokumentu");
    SetReportMargins(*rep);

    report::Band* t = rep->band(report::BandType::Title);
    // The month is padded to two digits and the year to four, so month 3 of 2004 reads 03/2004.
    const QString lines[][2] = {
        {QStringLiteral("Zaksięgowano w miesiącu:"),
         QStringLiteral("%1/%2").arg(Miesiac, 2, 10, QLatin1Char('0')).arg(Rok, 4, 10, QLatin1Char('0'))},
        {QStringLiteral("W dzienniku:"), Symbol},
        {QStringLiteral("Numer:"), Numer},
        {QStringLiteral("Numer dowodu:"), NumerDow},
    };
    // y walks down the title: four lines of 6 end at 24, and the band takes 4 more, 28 in all.
    double y = 0;
    int i = 0;
    for (const auto& line : lines) {
        ++i;
        styled(t->addLabel(QStringLiteral("qrlTytul%1").arg(i), QRectF(0, y, 50, kLine), line[0]));
        styled(t->addLabel(QStringLiteral("qrlWartosc%1").arg(i), QRectF(50, y, 140, kLine), line[1]),
               report::HAlign::Left, true);
        y += kLine;
    }
    t->height = y + 4;

    report::Band* h = rep->band(report::BandType::ColumnHeader);
    styled(h->addLabel(QStringLiteral("qrhWinien"), QRectF(0, 0, 60, kLine), QStringLiteral("WINIEN")),
           report::HAlign::Left, true);
    styled(h->addLabel(QStringLiteral("qrhMa"), QRectF(60, 0, 60, kLine), QStringLiteral("MA")),
           report::HAlign::Left, true);
    styled(h->addLabel(QStringLiteral("qrhKwota"), QRectF(120, 0, 50, kLine), QStringLiteral("KWOTA")),
           report::HAlign::Right, true);
    h->addShape(QStringLiteral("qrsNaglowek"), QRectF(0, kLine, 170, 1), report::Shape::Kind::HorizontalLine);
    h->height = kLine + 2;

    report::Band* d = rep->band(report::BandType::Detail);
    d->height = kLine;
    // The x and width of these fields repeat the header's 0, 60 and 120; move a column in both
    // bands or its caption parts from it.
    styled(d->addField(QStringLiteral("qrdKONTOWN"), QRectF(0, 0, 60, kLine), QStringLiteral("KONTOWN")));
    styled(d->addField(QStringLiteral("qrdKONTOMA"), QRectF(60, 0, 60, kLine), QStringLiteral("KONTOMA")));
    styled(d->addField(QStringLiteral("qrdKWOTA"), QRectF(120, 0, 50, kLine), QStringLiteral("KWOTA")),
           report::HAlign::Right)
        ->mask = QStringLiteral("### ### ### ##0.00");

    // The captions start 18 apart and are 6 high, which leaves 12 free between them for the first
    // signature. The second ends at 36 of the band's 40.
    report::Band* s = rep->band(report::BandType::Summary);
    styled(s->addLabel(QStringLiteral("qrlSprawdzono"), QRectF(0, 12, 170, kLine),
                       QStringLiteral("Sprawdzono pod względem formalnym i rachunkowym (podpis):")));
    styled(s->addLabel(QStringLiteral("qrlZadekretowal"), QRectF(0, 30, 170, kLine),
                       QStringLiteral("Zadekretował (podpis):")));
    s->height = 40;

    // Zapisy is attached by address and no row is read here.
    SetReportDataSet(*rep, &Zapisy);
    return rep;
}
