// The VAT register printouts' base; see qrtVATBase.h.
#include "documents/qrtVATBase.h"

#include "app/DateUtils.h"
#include "app/GlobalRoutines.h"
#include "app/Rounding.h"
#include "app/SessionState.h"
#include "app/ZoFirm.h"
#include "documents/VatRodzaje.h"
#include "platform/sys/Format.h"
#include "services/Findings.h"
#include "services/MessageBoxes.h"

namespace {

double round2(long double value)
{
    return double(RoundToDecimals(2, value));
}

report::Label* label(report::Band* band, const char* name, double x, double top, double width,
                     bool bold = false, double size = 8)
{
    report::Label* l = band->addLabel(QLatin1String(name), QRectF(x, top, width, size / 2));
    l->font.bold = bold;
    l->font.pointSize = size;
    return l;
}

QString dateText(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd-MM-yyyy")) : QString();
}

} // namespace

QString TqrtVATBase::Kwota(double Value)
{
    return Value == 0 ? QString() : sys::formatFloat(QStringLiteral("### ### ### ##0.00"), Value).trimmed();
}

report::Label* PrintLabel(report::Band* Band, const QString& Name, const QRectF& Rect, const QString& Text,
                          bool Bold, double Size)
{
    report::Label* l = Band->addLabel(Name, Rect, Text);
    l->font.bold = Bold;
    l->font.pointSize = Size;
    return l;
}

TStopkaDruku AddStopkaDruku(report::Band* Footer, double Top, const double (&X)[4], const double (&W)[4],
                            std::function<QString()> Position)
{
    Footer
        ->addSysData(QStringLiteral("qrsDruk"), QRectF(X[0], Top, W[0], 4), report::SysData::Kind::DateTime,
                     QStringLiteral("DRUK : "))
        ->font.pointSize = 7;
    TStopkaDruku s;
    s.Wersja = PrintLabel(Footer, QStringLiteral("qrlWersja"), QRectF(X[1], Top, W[1], 4), {}, false, 7);
    s.Pozycja = Footer->addExpression(QStringLiteral("qrePagePosition"), QRectF(X[2], Top, W[2], 4),
                                      std::move(Position));
    s.Pozycja->font.pointSize = 7;
    s.Pozycja->font.bold = true;
    report::SysData* strona =
        Footer->addSysData(QStringLiteral("qrsStrona"), QRectF(X[3], Top, W[3], 4),
                           report::SysData::Kind::PageNumber, QStringLiteral("STRONA : "));
    strona->font.pointSize = 7;
    strona->alignment = report::HAlign::Right;
    return s;
}

TqrtVATBase::TqrtVATBase(int Columns) : columns_(Columns)
{
    orientation = report::Orientation::Landscape;
    paperSize = QSizeF(210, 297);
    resetSums();

    PageHeader = band(report::BandType::PageHeader);
    PageHeader->height = 30;
    qrlFirma = label(PageHeader, "qrlFirma", 0, 0, 150, true, 9);
    qrlAdres = label(PageHeader, "qrlAdres", 0, 4.5, 150);
    qrlAdres->wordWrap = true;
    qrlAdres->rect.setHeight(8);
    qrlTytul = label(PageHeader, "qrlTytul", 0, 13, kWidth, true, 11);
    qrlTytul->alignment = report::HAlign::Center;
    qrlEwidencja = label(PageHeader, "qrlEwidencja", 0, 19, 135);
    qrlOkres = label(PageHeader, "qrlOkres", 140, 19, 137);
    qrlRodzaj = label(PageHeader, "qrlRodzaj", 0, 23, 135);
    qrlKorekta = label(PageHeader, "qrlKorekta", 140, 23, 70);
    qrlUporzadkowanie = label(PageHeader, "qrlUporzadkowanie", 210, 23, 67);

    // No visible content: they mark the first and the last page.
    Title = band(report::BandType::Title);
    Title->height = 0;
    Title->beforePrint = [this](bool&) {
        resetSums();
        Lp = 0;
        FirstPage = true;
        LastPage = false;
    };
    ColumnHeader = band(report::BandType::ColumnHeader);
    ColumnHeader->height = 0;
    Summary = band(report::BandType::Summary);
    Summary->height = 0;
    Summary->afterPrint = [this](bool printed) {
        if (printed) LastPage = true;
    };

    Detail = band(report::BandType::Detail);
    Detail->beforePrint = [this](bool&) {
        ++Lp;
        std::fill(Wiersz.begin(), Wiersz.end(), 0.0);
        if (!onWiersz) return;
        try {
            onWiersz();
        } catch (const std::exception&) {
            Tell(services::Finding::info(QStringLiteral("blad-wydruku"), QStringLiteral("Błąd wydruku.")));
        }
    };
    // Added once the row stands on its page: a row that moves to the next page counts there.
    Detail->afterPrint = [this](bool printed) {
        if (!printed) return;
        for (int i = 1; i <= columns_; ++i)
            addRow(Wiersz[i], i);
    };

    PageFooter = band(report::BandType::PageFooter);
    PageFooter->height = 19;
    PageFooter->addShape(QStringLiteral("qrsStopka"), QRectF(0, 13, kWidth, 0.5),
                         report::Shape::Kind::HorizontalLine);
    const TStopkaDruku stopka =
        AddStopkaDruku(PageFooter, 14, {0, 65, 150, 237}, {60, 80, 85, 40}, [this] { return PageCaption; });
    qrlWersja = stopka.Wersja;
    qrlWersja->rect.setHeight(3.5); // this printout's captions are half their point size high
    qrePagePosition = stopka.Pozycja;
    PageFooter->beforePrint = [this](bool&) {
        for (int i = 1; i <= columns_; ++i) {
            RazemOdPoczatku[i] = 0;
            RazemOdPoczatku[i] = round2((long double)RazemOdPoczatku[i] + SumaStrony[i]);
            RazemOdPoczatku[i] = round2((long double)RazemOdPoczatku[i] + ZPrzeniesienia[i]);
        }
        PageCaption.clear();
        GetPageCaption(FirstPage, LastPage, PageCaption);
    };
    PageFooter->afterPrint = [this](bool) {
        for (int i = 1; i <= columns_; ++i) {
            ZPrzeniesienia[i] = RazemOdPoczatku[i];
            SumaStrony[i] = 0;
        }
    };

    // Every generation: margins, footer and the firm as they are now.
    beforePrint = [this] { start(); };
}

TqrtVATBase::~TqrtVATBase() = default;

void TqrtVATBase::resetSums()
{
    for (QVector<double>* v : {&SumaStrony, &ZPrzeniesienia, &RazemOdPoczatku, &Wiersz})
        v->fill(0.0, columns_ + 1);
}

void TqrtVATBase::addRow(double Amount, int Column)
{
    SumaStrony[Column] = round2((long double)SumaStrony[Column] + Amount);
}

void TqrtVATBase::start()
{
    SetReportMargins(*this);
    SetReportFooter(*this);
    qrlFirma->caption = ZoFirm ? ZoFirm->NazwaPelna : QString();
    QString adres;
    if (ZoFirm) FormatFirmAdres(*ZoFirm, adres);
    qrlAdres->caption = adres;
}

void TqrtVATBase::SetFiltr(const TfltRejVAT& Value)
{
    Filtr = Value;
    qrlEwidencja->caption = EwidencjaText(Filtr);
    qrlOkres->caption = OkresText(Filtr);
    qrlRodzaj->caption = RodzajText(Filtr);
    qrlKorekta->caption = KorektaText(Filtr);
    qrlUporzadkowanie->caption = UporzadkowanieText(Filtr);
}

void TqrtVATBase::SetTytul(const QString& Text)
{
    qrlTytul->caption = Text;
    title = Text;
}

void TqrtVATBase::SetDataSets(db::Dataset* RejestrSet, db::Dataset* PozycjeSet)
{
    Rejestr = RejestrSet;
    Pozycje = PozycjeSet;
    dataset = RejestrSet;
    SetReportDataSet(*this, RejestrSet);
}

double TqrtVATBase::SumRowsHeight(int Lines)
{
    return Lines <= 1 ? 12 : 3 * (Lines * 3 + 1);
}

void TqrtVATBase::AddSumRows(const QList<SumColumn>& Columns, double Top, double CaptionRight, int Lines)
{
    const double rowPitch = SumRowsHeight(Lines) / 3;
    const double linePitch = Lines <= 1 ? 4 : 3;
    const char* captions[] = {"Suma strony :", "Z przeniesienia :", "Razem od początku okresu :"};
    QVector<double>* sums[] = {&SumaStrony, &ZPrzeniesienia, &RazemOdPoczatku};
    const char* names[] = {"Strony", "Przeniesienia", "Razem"};
    for (int r = 0; r < 3; ++r) {
        const double top = Top + r * rowPitch;
        report::Label* caption =
            PageFooter->addLabel(QStringLiteral("qrlSuma%1").arg(QLatin1String(names[r])),
                                 QRectF(0, top, CaptionRight, 4), QString::fromUtf8(captions[r]));
        caption->alignment = report::HAlign::Right;
        caption->font.bold = true;
        caption->font.pointSize = 7;
        for (const SumColumn& c : Columns) {
            QVector<double>* sum = sums[r];
            const int index = c.Index;
            const bool always = c.AlwaysPrinted;
            report::ExprText* e = PageFooter->addExpression(
                QStringLiteral("qreSuma%1_%2").arg(QLatin1String(names[r])).arg(index),
                QRectF(c.X, top + c.Line * linePitch, c.Width, linePitch), [sum, index, always] {
                    const double v = (*sum)[index];
                    return always && v == 0
                               ? sys::formatFloat(QStringLiteral("### ### ### ##0.00"), 0).trimmed()
                               : Kwota(v);
                });
            e->alignment = report::HAlign::Right;
            e->font.pointSize = 7;
        }
    }
}

QString TqrtVATBase::EwidencjaText(const TfltRejVAT& Filtr)
{
    return QStringLiteral("Ewidencja: ") +
           (Filtr.WybranyRejestr ? Filtr.NazwaRejestru : QStringLiteral("[wszystkie]"));
}

QString TqrtVATBase::OkresText(const TfltRejVAT& Filtr)
{
    return QStringLiteral("Okres: ") +
           (Filtr.ZakresDat ? QString(QStringLiteral("Od ") + dateText(Filtr.DataOd) +
                                      QStringLiteral(" do ") + dateText(Filtr.DataDo))
                            : QString(QStringLiteral("wszystkie dokumenty roku ") + CurrentRok.Rok));
}

QString TqrtVATBase::RodzajText(const TfltRejVAT& Filtr)
{
    const bool zakup = Filtr.Typ == QLatin1Char('Z');
    const QStringList& names = zakup ? RodzajeZakupu() : RodzajeSprzedazy();
    const int k = Filtr.Rodzaj;
    return (zakup ? QStringLiteral("Rodzaj zakupu: ") : QStringLiteral("Rodzaj sprzedaży: ")) +
           (k == 0 || k > names.size() ? QStringLiteral("[wszystkie]") : names.at(k - 1));
}

QString TqrtVATBase::KorektaText(const TfltRejVAT& Filtr)
{
    return QStringLiteral("Znacznik korekty: ") +
           (Filtr.Korekta == QLatin1Char('K')   ? QStringLiteral("wyłącznie faktury korygujące")
            : Filtr.Korekta == QLatin1Char('B') ? QStringLiteral("bez faktur korygujących")
                                                : QStringLiteral("[wszystkie]"));
}

QString TqrtVATBase::UporzadkowanieText(const TfltRejVAT& Filtr)
{
    const QString& s = Filtr.SortKolumna;
    return QStringLiteral("Uporządkowanie wg: ") +
           (s == QLatin1String("DATAVAT")    ? QStringLiteral("daty VAT")
            : s == QLatin1String("NUMERDOW") ? QStringLiteral("numeru dowodu")
            : s == QLatin1String("NIP")      ? QStringLiteral("numeru NIP kontrahenta")
                                             : QString());
}
