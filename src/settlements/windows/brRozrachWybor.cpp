// The open-item picker; see brRozrachWybor.h.
#include "settlements/windows/brRozrachWybor.h"

#include "app/DMServer.h"
#include "app/windows/DMWindows.h"
#include "platform/db/DatasetGuards.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "platform/sys/Format.h"
#include "platform/sys/Rounding.h"
#include "platform/widgets/DataSourceComponent.h"
#include "settlements/FltRozrach.h"
#include "ui/DBGridSel.h"
#include "ui/DialogKeys.h"
#include "ui/ListWindowBase.h"
#include "ui/WindowHelpers.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Lets the user mark open items and compares their sum with the amount to allocate.
// ChooseRozrachunki obtains the window, hands over the caller's data through Prepare and shows it
// modally; FormShow then filters the table by that data, so Prepare has to come first. A change of
// the marks goes through a timer to ObliczSume, which refreshes the info panel. The table in DM
// and the marks in DMW are shared state that outlives the window, and they carry the user's choice
// to the caller.
QPointer<TfrmDlgRozrach> frmDlgRozrach;

// The trim removes blanks that unused thousand groups may leave in front of a small amount.
QString kwotaText(double value)
{
    // Grouped by thousands, as every amount the program shows.
    return sys::formatFloat(QStringLiteral("### ### ### ##0.00"), value).trimmed() + QStringLiteral(" [PLN]");
}

// A click on the info panel recomputes the sum at once.
class PanelClick : public QObject
{
public:
    // The form is also the parent, so it deletes this filter and form_ cannot outlive its target.
    PanelClick(TfrmDlgRozrach* form) : QObject(form), form_(form) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress) form_->ObliczSume();
        // The press is only observed; returning false lets the panel handle it as usual.
        return false;
    }

private:
    TfrmDlgRozrach* form_;
};

} // namespace

TfrmDlgRozrach::TfrmDlgRozrach(QWidget* parent) : widgets::Form(parent)
{
    setObjectName(QStringLiteral("frmDlgRozrach"));
    setWindowTitle(QStringLiteral("Rozrachunki - wybór pozycji rozliczanych"));
    setKeyPreview(true);
    dseRozrach = new widgets::DataSourceComponent(this, QStringLiteral("dseRozrach"));
    dbgRozrach = new TDBGridSel(this);
    dbgRozrach->setObjectName(QStringLiteral("dbgRozrach"));
    dbgRozrach->setDataSource(dseRozrach);
    dbgRozrach->setColumns({{QStringLiteral("ID"), QStringLiteral("NUMER"), 60},
                            {QStringLiteral("KONTO"), QStringLiteral("NUMER KONTA"), 90},
                            {QStringLiteral("NUMERDOW"), QStringLiteral("NUMER DOW"), 110},
                            {QStringLiteral("DATADOW"), QStringLiteral("DATA DOW"), 80},
                            {QStringLiteral("CALCNAL"), QStringLiteral("NALEŻNOŚCI"), 100},
                            {QStringLiteral("CALCZOB"), QStringLiteral("ZOBOWIĄZANIA"), 100},
                            {QStringLiteral("DATAKS"), QStringLiteral("DATA KS"), 80},
                            {QStringLiteral("DATAPLATNOSCI"), QStringLiteral("DATA PŁATNOŚCI"), 90},
                            {QStringLiteral("OPIS"), QStringLiteral("OPIS"), 150},
                            {QStringLiteral("CZYBO"), QStringLiteral("CZY BO"), 50},
                            {QStringLiteral("KWOTA"), QStringLiteral("KWOTA"), 100},
                            {QStringLiteral("KWOTAWAL"), QStringLiteral("KWOTAWAL"), 100}});
    dbgRozrach->Sorting().setValidFields(QStringLiteral("ID;DATAPLATNOSCI;DATAKS"));
    dbgRozrach->Sorting().setActive(true);
    dbgRozrach->onSelectDone = [this] { MarksChanged(); };

    pnlInfo = new QWidget(this);
    pnlInfo->setObjectName(QStringLiteral("pnlInfo"));
    lblKwota = new QLabel(pnlInfo);
    lblKwota->setObjectName(QStringLiteral("lblKwota"));
    lblSuma = new QLabel(pnlInfo);
    lblSuma->setObjectName(QStringLiteral("lblSuma"));
    lblRoznica = new QLabel(pnlInfo);
    lblRoznica->setObjectName(QStringLiteral("lblRoznica"));
    auto* info = new QFormLayout(pnlInfo);
    info->addRow(QStringLiteral("Kwota rozliczana:"), lblKwota);
    info->addRow(QStringLiteral("Suma zaznaczenia:"), lblSuma);
    info->addRow(QStringLiteral("Różnica kwot:"), lblRoznica);
    pnlInfo->installEventFilter(new PanelClick(this));
    pnlInfo->hide();

    btnWybierz = addButton(QStringLiteral("Wy&bierz"), QStringLiteral("btnWybierz"));
    btnWybierz->setToolTip(QStringLiteral("Wybór wskazanej pozycji (lub zaznaczonych)"));
    setButtonModalResult(btnWybierz, mrOk);
    btnZamknij = addButton(QStringLiteral("&Zamknij"), QStringLiteral("btnZamknij"));
    setButtonModalResult(btnZamknij, mrCancel);
    setCancelButton(btnZamknij);
    dbgRozrach->ButtonModal = btnWybierz;

    // The sum settles 200 to 400 ms after the last change of the marks.
    tmrSuma = new QTimer(this);
    tmrSuma->setObjectName(QStringLiteral("tmrSuma"));
    tmrSuma->setInterval(200);
    // A change raises tick_; the first tick after it only lowers the flag, and the next tick
    // without a new change computes. With ticks at 200 and 400 ms, a change at 190 is summed after
    // 210 ms and one at 210 waits for the tick at 600.
    connect(tmrSuma, &QTimer::timeout, this, [this] {
        if (tick_) {
            tick_ = false;
            return;
        }
        tmrSuma->stop();
        ObliczSume();
    });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(dbgRozrach, 1);
    layout->addWidget(pnlInfo);
    layout->addLayout(buttonRow({btnWybierz, btnZamknij}));
    onShow = [this] { FormShow(); };
    onKeyDown = [this](int& key, Qt::KeyboardModifiers modifiers) {
        QPointer<QWidget> left;
        HandleDialogKeys(this, key, modifiers, left);
    };
    resize(800, 450);
}

// The table keeps its filter after the window is gone: the editor reads its
// current row when nothing was marked.
TfrmDlgRozrach::~TfrmDlgRozrach() = default;

void TfrmDlgRozrach::Prepare(db::Dataset* Allocations, const QString& Konto, const QString& Strona)
{
    konto_ = Konto;
    strona_ = Strona;
    // Starts from an empty set, so exclusions of an earlier call do not linger when the caller has
    // no active dataset.
    wykluczone_.clear();
    if (Allocations && Allocations->isActive()) {
        // The walk moves the cursor of the caller's own dataset, so both guards must exist before
        // first() and last until the loop ends.
        db::KeepPosition keep(*Allocations);
        db::ControlsDisabled quiet(*Allocations);
        // An allocation names an item on each side; only the ID from the side being picked can
        // match the rows shown here.
        const QString column = Strona == QLatin1String("W") ? QStringLiteral("IDWN") : QStringLiteral("IDMA");
        for (Allocations->first(); !Allocations->eof(); Allocations->next())
            wykluczone_.insert(Allocations->fieldByName(column).asInt());
    }
}

void TfrmDlgRozrach::SetKwotaDoRozliczenia(bool On, double Amount)
{
    info_ = On;
    kwota_ = Amount;
    ShowInfo();
}

void TfrmDlgRozrach::FormShow()
{
    if (!DM) return;
    db::Table& t = DM->tblFirmRokDLGRozr;
    // The account and side as bound values of the expression: any account text filters.
    t.setFilter(QStringLiteral("(KONTO =") + FilterQuoted(konto_) + QStringLiteral(") and (STRONA =") +
                FilterQuoted(strona_) + QStringLiteral(") and (KWOTAROZL<>0)"));
    t.setFilterOptions({.caseInsensitive = false, .noPartialCompare = true});
    // The set is captured by value because the table keeps this handler after the window, and with
    // it wykluczone_, is gone.
    t.onFilterRecord = [excluded = wykluczone_](db::Dataset& row, bool& accept) {
        accept = !excluded.contains(row.fieldByName(QStringLiteral("ID")).asInt());
    };
    t.setFiltered(true);
    // Asks for a fresh evaluation even if the table was still filtered from an earlier opening.
    t.refilter();
    if (DMW) {
        dbgRozrach->Selecting().setBitSelect(&DMW->bstDLGRozrach);
        dbgRozrach->Selecting().setField(QStringLiteral("ID"));
        dbgRozrach->Selecting().setActive(true);
        // The marks are shared and may come from an earlier use, so each opening starts with none.
        DMW->bstDLGRozrach.SetAll(false);
    }
    // The current row counts as the choice when nothing is marked, so the cursor must stand on a
    // row that passes the new filter.
    t.first();
    btnWybierz->setEnabled(!t.isEmpty());
    ObliczSume();
}

// A running timer is not restarted; the raised flag alone postpones the sum by one more tick.
void TfrmDlgRozrach::MarksChanged()
{
    tick_ = true;
    if (!tmrSuma->isActive()) tmrSuma->start();
}

// Without data modules, an open table or marks the sum is 0, and the panel is refreshed all the
// same.
double TfrmDlgRozrach::ObliczSume()
{
    long double sum = 0;
    if (DM && DMW && DM->tblFirmRokDLGRozr.isActive()) {
        db::Table& t = DM->tblFirmRokDLGRozr;
        QSet<int> marked;
        QString text;
        DMW->bstDLGRozrach.SelectedText(text);
        for (const QString& s : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
            marked.insert(s.toInt());
        if (!marked.isEmpty()) {
            // The guards keep this walk from disturbing the row the user has selected, which the
            // caller may read as the choice.
            db::KeepPosition keep(t);
            db::ControlsDisabled quiet(t);
            // The walk sees filtered rows only, so a marked ID that the filter hides adds nothing.
            for (t.first(); !t.eof(); t.next()) {
                if (!marked.contains(t.fieldByName(QStringLiteral("ID")).asInt())) continue;
                const double zob = t.fieldByName(QStringLiteral("CalcZob")).asDouble();
                const double nal = t.fieldByName(QStringLiteral("CalcNal")).asDouble();
                // The larger of the two columns counts: 120.50 and 0 add 120.50. Rounding at every
                // step keeps the sum on whole hundredths.
                sum = RoundToDecimals(2, sum + std::max(zob, nal));
            }
        }
    }
    suma_ = double(sum);
    ShowInfo();
    return suma_;
}

void TfrmDlgRozrach::ShowInfo()
{
    pnlInfo->setVisible(info_);
    lblKwota->setText(kwotaText(kwota_));
    lblSuma->setText(kwotaText(suma_));
    // The difference turns negative when the marks exceed the amount: 100 against 130 shows
    // -30.00.
    lblRoznica->setText(kwotaText(double(RoundToDecimals(2, (long double)kwota_ - suma_))));
}

ModalResult ChooseRozrachunki(db::Dataset* Allocations, const QString& Konto, double Kwota,
                              const QString& Strona)
{
    if (!DM) return mrCancel;
    if (!CreateMdiForm(frmDlgRozrach)) return mrCancel;
    frmDlgRozrach->Prepare(Allocations, Konto, Strona);
    // An amount of zero or less does not switch the info panel on.
    if (Kwota > 0) frmDlgRozrach->SetKwotaDoRozliczenia(true, Kwota);
    return ShowModalWithDataSets(frmDlgRozrach, {frmDlgRozrach->dseRozrach}, {&DM->tblFirmRokDLGRozr});
}
