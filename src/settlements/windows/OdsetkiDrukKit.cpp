// The settlements statements' shared printing; see OdsetkiDrukKit.h.
#include "settlements/windows/OdsetkiDrukKit.h"

#include "app/GlobalRoutines.h"
#include "app/Rounding.h"
#include "settlements/FltRozrach.h"

using ledgerkit::kwota;

void TSumyKolumn::StartRun()
{
    FirstPage = true;
    LastPage = false;
    for (double& v : page_)
        v = 0;
    for (double& v : carried_)
        v = 0;
}

void TSumyKolumn::Add(int Column, double Amount)
{
    if (Column < 0 || Column >= page_.size()) return;
    page_[Column] = double(RoundToDecimals(2, (long double)page_[Column] + Amount));
}

void TSumyKolumn::EndPage()
{
    for (qsizetype i = 0; i < page_.size(); ++i) {
        carried_[i] = double(RoundToDecimals(2, (long double)carried_[i] + page_[i]));
        page_[i] = 0;
    }
}

double TSumyKolumn::Total(int Column) const
{
    return double(RoundToDecimals(2, (long double)Carried(Column) + Page(Column)));
}

QString TSumyKolumn::PageCaption()
{
    QString caption;
    GetPageCaption(FirstPage, LastPage, caption);
    return caption;
}

void AddSumyKolumn(ledgerkit::TRepFrame& Frame, const std::shared_ptr<TSumyKolumn>& Sums,
                   const QList<double>& X, const QList<double>& W, double CaptionX, double Top,
                   const std::function<QString(int, double)>& Format)
{
    const QStringList captions{QStringLiteral("Z przeniesienia : "), QStringLiteral("Suma strony : "),
                               QStringLiteral("Razem : ")};
    const double captionW = X.value(0) - CaptionX;
    for (int line = 0; line < 3; ++line) {
        const double top = Top + line * 4;
        Frame
            .label(Frame.footer, QStringLiteral("qrlSumy%1").arg(line), captions[line], CaptionX, top,
                   captionW, true, 7)
            ->alignment = report::HAlign::Right;
        for (int c = 0; c < X.size(); ++c) {
            report::ExprText* e = Frame.expr(
                Frame.footer, QStringLiteral("qreSuma%1_%2").arg(line).arg(c), X[c], top, W.value(c),
                [Sums, line, c, Format] {
                    const double v = line == 0   ? Sums->Carried(c)
                                     : line == 1 ? Sums->Page(c)
                                                 : Sums->Total(c);
                    return Format ? Format(c, v) : kwota(v);
                },
                report::HAlign::Right);
            e->font.pointSize = 7;
        }
    }
}

void HookSumyKolumn(ledgerkit::TRepFrame& Frame, const std::shared_ptr<TSumyKolumn>& Sums, double LinesTop)
{
    Frame.rep->beforePrint = [Sums] { Sums->StartRun(); };
    Frame.rep->onEndPage = [Sums](int) { Sums->EndPage(); };
    Frame.footerLines(LinesTop, [Sums] { return Sums->PageCaption(); });
    Frame.summary->height = 0.1;
    Frame.summary->afterPrint = [Sums](bool printed) {
        if (printed) Sums->LastPage = true;
    };
}

QString DataUkosnik(const QDate& Date)
{
    return Date.isValid() ? Date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString ZakresDat(bool Wszystkie, const QDate& Od, const QDate& Do)
{
    if (Wszystkie) return QStringLiteral("wszystkie");
    const QString od = Od.isValid() ? QStringLiteral("od ") + DataUkosnik(Od) : QStringLiteral("od dowolnej");
    const QString to =
        Do.isValid() ? QStringLiteral(" do ") + DataUkosnik(Do) : QStringLiteral(" do dowolnej");
    return od + to;
}

void AddFiltrRozrachHeader(ledgerkit::TRepFrame& Frame, const TfltRozrach& Filtr)
{
    Frame.label(Frame.header, QStringLiteral("qrlNaKoncie"), QStringLiteral("Na koncie:"), 0, Frame.y, 20,
                true);
    Frame.label(Frame.header, QStringLiteral("qrlKonto"), Filtr.Konto, 20, Frame.y, 35);
    Frame.label(Frame.header, QStringLiteral("qrlKontoNazwa"),
                Filtr.Konto.isEmpty() ? Filtr.Kontrahent : Filtr.KontoNazwa, 55, Frame.y, 135);
    Frame.y += 4.5;
    Frame.label(Frame.header, QStringLiteral("qrlDatyKs"), QStringLiteral("Daty księgowania:"), 0, Frame.y,
                30, true);
    Frame.label(Frame.header, QStringLiteral("qrlDatyKsZakres"),
                ZakresDat(Filtr.WszystkieDatyKs, Filtr.DataKsOd, Filtr.DataKsDo), 30, Frame.y, 65);
    Frame.label(Frame.header, QStringLiteral("qrlDatyPlat"), QStringLiteral("Daty płatności:"), 95, Frame.y,
                27, true);
    Frame.label(Frame.header, QStringLiteral("qrlDatyPlatZakres"),
                ZakresDat(Filtr.WszystkieDatyPlat, Filtr.DataPlatOd, Filtr.DataPlatDo), 122, Frame.y, 68);
    Frame.y += 4.5;
}

void WalkRows(report::Report& Report, int Count, const std::shared_ptr<int>& Row)
{
    Report.dataset = nullptr;
    Report.printIfEmpty = false;
    auto before = Report.beforePrint;
    Report.beforePrint = [before, Row] {
        *Row = -1;
        if (before) before();
    };
    Report.nextRow = [Row, Count] { return ++*Row < Count; };
}
