// The intra-Community registers; see qrtVATWewn.h.
#include "documents/qrtVATWewn.h"

#include "app/GlobalRoutines.h"
#include "app/ZoFirm.h"
#include "documents/qrtVATBase.h"

namespace {

// Prints contractors as master rows with each one's documents beneath them, both read from the
// in-memory tables of the report's own dmRepVatWewn. The constructor binds bands and fields to
// those tables but does not fill them, so the lists must be ready before printing starts. The
// title and summary bands print nothing; their events set the flags from which each footer builds
// its page caption. SetFiltr fills the header and borrows its wording from TqrtVATBase, although
// this report does not derive from that class.
constexpr double kWidth = 277;
const QString kMaska = QStringLiteral("### ### ### ### ##0.00");

// Columns: country, VAT number, name, document, VAT date, issue date, value, triangular.
const double kX[] = {0, 16, 52, 122, 177, 197, 222, 257};
// Each column ends 1 mm before the next one starts, and the last ends at 257 + 20 = 277, the page
// width. Header, contractor rows and document rows all use these arrays, so a change here moves
// all three together.
const double kW[] = {15, 35, 69, 54, 19, 24, 34, 20};

} // namespace

QString TqrtVATWewn::Tytul(int Kind)
{
    switch (Kind) {
    case 0:
        return QStringLiteral("Ewidencja wewnątrzwspólnotowych dostaw towarów");
    case 1:
        return QStringLiteral("Ewidencja wewnątrzwspólnotowych nabyć towarów");
    // Every value other than 0 and 1 gets the services title, not only 2.
    default:
        return QStringLiteral("Ewidencja wewnątrzwspólnotowego świadczenia usług");
    }
}

TqrtVATWewn::TqrtVATWewn()
{
    orientation = report::Orientation::Landscape;
    report::Band* header = band(report::BandType::PageHeader);
    header->height = 38;
    qrlFirma = PrintLabel(header, QStringLiteral("qrlFirma"), QRectF(0, 0, 150, 4.5), {}, true, 9);
    qrlAdres = PrintLabel(header, QStringLiteral("qrlAdres"), QRectF(0, 4.5, 150, 8));
    qrlAdres->wordWrap = true;
    qrlTytul = PrintLabel(header, QStringLiteral("qrlTytul"), QRectF(0, 13, kWidth, 5.5), {}, true, 11);
    qrlTytul->alignment = report::HAlign::Center;
    qrlEwidencja = PrintLabel(header, QStringLiteral("qrlEwidencja"), QRectF(0, 19, 135, 4));
    qrlOkres = PrintLabel(header, QStringLiteral("qrlOkres"), QRectF(140, 19, 137, 4));
    qrlKorekta = PrintLabel(header, QStringLiteral("qrlKorekta"), QRectF(0, 23, 135, 4));
    const char* titles[] = {
        "Kod kraju", "Numer ident. VAT",         "Nazwa kontrahenta ", "Numer dowodu (faktury)",
        "Data VAT",  "Data wystawienia faktury", "Wartość transakcji", "Transakcja trójstronna"};
    header->addShape(QStringLiteral("qrsNaglowek"), QRectF(0, 28, kWidth, 0.4),
                     report::Shape::Kind::HorizontalLine);
    // The titles hold Polish letters in UTF-8, hence fromUtf8. The eight entries pair by index
    // with kX and kW.
    for (int i = 0; i < 8; ++i) {
        report::Label* l = PrintLabel(header, QStringLiteral("qrlKol%1").arg(i + 1),
                                      QRectF(kX[i], 28.5, kW[i], 8), QString::fromUtf8(titles[i]), true, 7);
        l->wordWrap = true;
    }
    header->addShape(QStringLiteral("qrsNaglowekDol"), QRectF(0, 37, kWidth, 0.4),
                     report::Shape::Kind::HorizontalLine);

    report::Band* title = band(report::BandType::Title);
    title->height = 0;
    // Set again for every generation, so a LastPage left true by an earlier run cannot reach the
    // first footer of the next.
    title->beforePrint = [this](bool&) {
        FirstPage = true;
        LastPage = false;
    };
    report::Band* summary = band(report::BandType::Summary);
    summary->height = 0;
    // Runs once the last row is out and before the last footer, which then sees LastPage set.
    summary->afterPrint = [this](bool printed) {
        if (printed) LastPage = true;
    };

    db::MemTable& kontrah = dmRepVatWewn.memKontrah;
    db::MemTable& dok = dmRepVatWewn.memDok;
    report::Band* detail = band(report::BandType::Detail);
    detail->height = 5;
    // The document selection is renewed for each contractor before the sub-detail walks it. Since
    // dok is a reference to a member's table, the lambda refers to that table and stays valid
    // after the constructor ends.
    detail->beforePrint = [&dok](bool&) { dok.refilter(); };
    const char* kFields[] = {"KODKRAJU", "NIP", "NAZWASKROCONA"};
    for (int i = 0; i < 3; ++i)
        detail
            ->addField(QStringLiteral("qrd") + QLatin1String(kFields[i]), QRectF(kX[i], 0.5, kW[i], 4),
                       QLatin1String(kFields[i]), &kontrah)
            ->font.bold = true;
    // Uses column 6, like the SUMA of the documents, with the same mask and alignment, so the
    // contractor's sum stands in line above the amounts it heads.
    report::DBText* suma = detail->addField(QStringLiteral("qrdSumaKontrah"), QRectF(kX[6], 0.5, kW[6], 4),
                                            QStringLiteral("SUMA"), &kontrah);
    suma->alignment = report::HAlign::Right;
    suma->font.bold = true;
    suma->mask = kMaska;

    qrsdFaktury = addSubDetail(&dok);
    qrsdFaktury->height = 4;
    const char* dFields[] = {"NUMERDOW", "DATAVAT", "DATADOWODU", "SUMA", "TROJSTRONNA"};
    // Pairs by index with dFields: NUMERDOW goes to column 3 at x = 122 and SUMA to column 6 at x
    // = 222. Columns 0 to 2 stay empty on document rows because the contractor's row fills them.
    const int dCols[] = {3, 4, 5, 6, 7};
    for (int i = 0; i < 5; ++i) {
        report::DBText* f =
            qrsdFaktury->addField(QStringLiteral("qrdDok") + QLatin1String(dFields[i]),
                                  QRectF(kX[dCols[i]], 0, kW[dCols[i]], 4), QLatin1String(dFields[i]), &dok);
        f->font.pointSize = 7;
        if (dCols[i] == 6) {
            f->alignment = report::HAlign::Right;
            f->mask = kMaska;
        }
    }

    report::Band* footer = band(report::BandType::PageFooter);
    footer->height = 6;
    footer->addShape(QStringLiteral("qrsStopka"), QRectF(0, 0, kWidth, 0.5),
                     report::Shape::Kind::HorizontalLine);
    AddStopkaDruku(footer, 1, {0, 65, 150, 237}, {60, 80, 85, 40}, [this] { return PageCaption; });
    // The caption must be ready before the footer's expression reads it. It is cleared first so
    // that nothing of the page before remains.
    footer->beforePrint = [this](bool&) {
        PageCaption.clear();
        GetPageCaption(FirstPage, LastPage, PageCaption);
    };

    setDataSet(&kontrah);
    // Runs at the start of each generation, so margins, footer and firm follow the state at
    // printing, not at construction. Without a firm the name and address are empty.
    beforePrint = [this] {
        SetReportMargins(*this);
        SetReportFooter(*this);
        qrlFirma->caption = ZoFirm ? ZoFirm->NazwaPelna : QString();
        QString adres;
        if (ZoFirm) FormatFirmAdres(*ZoFirm, adres);
        qrlAdres->caption = adres;
    };
}

TqrtVATWewn::~TqrtVATWewn() = default;

// The header has no line for the kind of sale or purchase, so RodzajText is not used. Kind decides
// only the title, both the printed one and the report's own.
void TqrtVATWewn::SetFiltr(int Kind, const TfltRejVAT& Value)
{
    Filtr = Value;
    qrlEwidencja->caption = TqrtVATBase::EwidencjaText(Filtr);
    qrlOkres->caption = TqrtVATBase::OkresText(Filtr);
    qrlKorekta->caption = TqrtVATBase::KorektaText(Filtr);
    qrlTytul->caption = Tytul(Kind);
    title = Tytul(Kind);
}
