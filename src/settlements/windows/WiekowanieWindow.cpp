// The ageing dialog and printout; see WiekowanieWindow.h.
#include "settlements/windows/WiekowanieWindow.h"

#include "app/DMServer.h"
#include "app/GlobalRoutines.h"
#include "ledger/windows/LedgerWindowKit.h"
#include "platform/sys/Rounding.h"
#include "platform/widgets/FieldDataLink.h"
#include "services/MessageBoxes.h"
#include "settlements/windows/OdsetkiDrukKit.h"
#include "ui/DialogKeys.h"
#include "ui/ProgressBox.h"
#include "ui/prnPrev.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using ledgerkit::kwota;
using ledgerkit::TRepFrame;

namespace {

// Collects the ageing parameters in a dialog and turns the computed accounts into a printed
// report. ShowWiekowanie drives the whole path: it shows the dialog, takes a snapshot with Params,
// has ComputeWiekowanie fill a list of accounts and passes that list to the printout. The brackets
// form a chain, as only four upper limits can be edited and doTyped derives each following lower
// bound, so code that sets a limit must call doTyped after it. The report keeps pointers into the
// account list, which must therefore stay alive and unchanged while the report is in use.
const char* const kRzymskie[] = {"I", "II", "III", "IV", "V"};

QRadioButton* radio(QWidget* parent, const char* name, const QString& text)
{
    auto* r = new QRadioButton(text, parent);
    r->setObjectName(QLatin1String(name));
    return r;
}

// The layout moves both buttons from the form into the new group box. Qt makes radio buttons
// exclusive among siblings, so this move is what keeps the three pairs independent. The first
// button is checked only after the move; before it, all six would still share one parent and
// switch each other off.
QGroupBox* pair(QWidget* parent, const char* name, const QString& title, QRadioButton* a, QRadioButton* b)
{
    auto* g = new QGroupBox(title, parent);
    g->setObjectName(QLatin1String(name));
    auto* l = new QHBoxLayout(g);
    l->addWidget(a);
    l->addWidget(b);
    a->setChecked(true);
    return g;
}

} // namespace

TdlgWiekowanie::TdlgWiekowanie(QWidget* parent) : widgets::Form(parent)
{
    setObjectName(QStringLiteral("dlgWiekowanie"));
    setWindowTitle(QStringLiteral("Wiekowanie rozrachunków"));
    setKeyPreview(true);
    rbNaleznosci = radio(this, "rbNaleznosci", QStringLiteral("Należności"));
    rbZobowiazania = radio(this, "rbZobowiazania", QStringLiteral("Zobowiązania"));
    rbDataDowodu = radio(this, "rbDataDowodu", QStringLiteral("Daty dowodu"));
    rbDataPlatnosci = radio(this, "rbDataPlatnosci", QStringLiteral("Daty płatności"));
    rbOperacjeTak = radio(this, "rbOperacjeTak", QStringLiteral("Tak"));
    rbOperacjeNie = radio(this, "rbOperacjeNie", QStringLiteral("Nie"));
    QGroupBox* strona =
        pair(this, "grpStrona", QStringLiteral("Rodzaj rozrachunków"), rbNaleznosci, rbZobowiazania);
    QGroupBox* wedlug =
        pair(this, "grpWedlug", QStringLiteral("Wiekowanie według:"), rbDataDowodu, rbDataPlatnosci);
    QGroupBox* operacje = pair(this, "grpOperacje", QStringLiteral("Drukować poszczególne operacje :"),
                               rbOperacjeTak, rbOperacjeNie);
    dteData = ledgerkit::dateEdit(this, "dteData");
    ledgerkit::setDate(dteData, QDate::currentDate());

    auto* okresy = new QGroupBox(QStringLiteral("Okresy wiekowania rozrachunków w dniach :"), this);
    okresy->setObjectName(QStringLiteral("grpOkresy"));
    auto* grid = new QGridLayout(okresy);
    // Each row is one bracket. The arrays count from 0, while the object names count from 1, so
    // edtDo[0] is "edtDo1".
    for (int i = 0; i < 5; ++i) {
        edtOd[size_t(i)] = new QLineEdit(okresy);
        edtOd[size_t(i)]->setObjectName(QStringLiteral("edtOd%1").arg(i + 1));
        // The lower bounds are derived text, never typed: they cannot be edited and the focus
        // skips them.
        edtOd[size_t(i)]->setReadOnly(true);
        edtOd[size_t(i)]->setFocusPolicy(Qt::NoFocus);
        edtDo[size_t(i)] = new QLineEdit(okresy);
        edtDo[size_t(i)]->setObjectName(QStringLiteral("edtDo%1").arg(i + 1));
        edtDo[size_t(i)]->setMaxLength(4);
        grid->addWidget(new QLabel(QString::fromLatin1(kRzymskie[i]) + QStringLiteral(" okres"), okresy), i,
                        0);
        grid->addWidget(new QLabel(QStringLiteral("od"), okresy), i, 1);
        grid->addWidget(edtOd[size_t(i)], i, 2);
        grid->addWidget(new QLabel(QStringLiteral("do"), okresy), i, 3);
        grid->addWidget(edtDo[size_t(i)], i, 4);
    }
    // The two outer ends are fixed, 0 for the first bracket and 9999 for the last, which is why
    // only indexes 0 to 3 of edtDo get handlers and reach Params.
    edtOd[0]->setText(QStringLiteral("0"));
    edtDo[4]->setText(QStringLiteral("9999"));
    edtDo[4]->setReadOnly(true);
    edtDo[4]->setFocusPolicy(Qt::NoFocus);
    for (int i = 0; i < 4; ++i) {
        // textEdited answers to the user's typing but not to setText, so the lower bound follows
        // each keystroke, while code that fills a limit has to call doTyped itself.
        connect(edtDo[size_t(i)], &QLineEdit::textEdited, this, [this, i] { doTyped(i); });
        // Leaving a field with text such as "12a" brings the message and puts the focus back. An
        // empty field passes here, because ok keeps its initial true, and is left to the check in
        // Zatwierdz.
        connect(edtDo[size_t(i)], &QLineEdit::editingFinished, this, [this, i] {
            QLineEdit* e = edtDo[size_t(i)];
            bool ok = true;
            if (!e->text().trimmed().isEmpty()) e->text().trimmed().toInt(&ok);
            // The message takes the focus away: its own focus change is no second edit.
            if (ok || checking_) return;
            checking_ = true;
            ShowInformation(QStringLiteral("Należy wpisać liczbę dni."));
            checking_ = false;
            e->setFocus();
        });
    }
    btnDomyslne = new QPushButton(QStringLiteral("Domyślne"), okresy);
    btnDomyslne->setObjectName(QStringLiteral("btnDomyslne"));
    grid->addWidget(btnDomyslne, 5, 4);
    connect(btnDomyslne, &QPushButton::clicked, this, [this] { Domyslne(); });

    chkSortowanie = new QCheckBox(QStringLiteral("Sortowanie wyników:"), this);
    chkSortowanie->setObjectName(QStringLiteral("chkSortowanie"));
    grpSortowanie = new QGroupBox(this);
    grpSortowanie->setObjectName(QStringLiteral("grpSortowanie"));
    cbxSortPole = new QComboBox(grpSortowanie);
    cbxSortPole->setObjectName(QStringLiteral("cbxSortPole"));
    // The second argument is the code that Params passes on; the visible text can change freely.
    // Each code must be non-empty because Params takes its first character.
    cbxSortPole->addItem(QStringLiteral("Kwota zaległości"), QStringLiteral("1"));
    cbxSortPole->addItem(QStringLiteral("Najstarsza zaległość"), QStringLiteral("2"));
    cbxSortPole->addItem(QStringLiteral("Nazwa kontrahenta"), QStringLiteral("3"));
    cbxSortPole->setCurrentIndex(2);
    cbxSortTryb = new QComboBox(grpSortowanie);
    cbxSortTryb->setObjectName(QStringLiteral("cbxSortTryb"));
    cbxSortTryb->addItem(QStringLiteral("Malejąco"), QStringLiteral("1"));
    cbxSortTryb->addItem(QStringLiteral("Rosnąco"), QStringLiteral("2"));
    cbxSortTryb->setCurrentIndex(1);
    auto* sort = new QFormLayout(grpSortowanie);
    sort->addRow(QStringLiteral("Sortuj używając:"), cbxSortPole);
    sort->addRow(QStringLiteral("Tryb:"), cbxSortTryb);
    // The toggled signal comes only with a change, so the disabled state that matches the
    // unchecked box has to be set by hand.
    grpSortowanie->setEnabled(false);
    connect(chkSortowanie, &QCheckBox::toggled, grpSortowanie, &QWidget::setEnabled);

    btnOK = addButton(QStringLiteral("&Zatwierdź"), QStringLiteral("btnOK"));
    btnAnuluj = addButton(QStringLiteral("&Anuluj"), QStringLiteral("btnAnuluj"));
    setButtonModalResult(btnAnuluj, mrCancel);
    setCancelButton(btnAnuluj);
    // Unlike the cancel button, this one gets no modal result of its own: Zatwierdz sets it once
    // the input has passed, and until then the dialog stays open.
    connect(btnOK, &QPushButton::clicked, this, [this] { Zatwierdz(); });

    auto* data = new QFormLayout;
    data->addRow(QStringLiteral("Data obliczeń :"), dteData);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(strona);
    layout->addWidget(wedlug);
    layout->addWidget(operacje);
    layout->addLayout(data);
    layout->addWidget(okresy);
    layout->addWidget(chkSortowanie);
    layout->addWidget(grpSortowanie);
    layout->addLayout(buttonRow({btnOK, btnAnuluj}));
    onKeyDown = [this](int& key, Qt::KeyboardModifiers m) { HandleDialogKeys(this, key, m, leftControl_); };

    // The firm's limits go in before Restore runs, so that remembered values can replace them and
    // the firm's values remain where nothing was remembered.
    Domyslne();
    ustawienia_ = std::make_unique<ledgerkit::TUstawieniaDialogu>(QStringLiteral("WIEKOWANIE"));
    // Both buttons of each pair: restoring the checked one unchecks the other.
    for (QRadioButton* r :
         {rbNaleznosci, rbZobowiazania, rbDataDowodu, rbDataPlatnosci, rbOperacjeTak, rbOperacjeNie})
        ustawienia_->add(r);
    // The sort controls are not registered, so sorting starts switched off, by contractor name
    // ascending, whenever the dialog is created.
    ustawienia_->add(dteData);
    for (int i = 0; i < 4; ++i)
        ustawienia_->add(edtDo[size_t(i)]);
    ustawienia_->Restore();
    // The restored text may not give a valid date; today's date then takes its place.
    if (!ledgerkit::dateOf(dteData).isValid()) ledgerkit::setDate(dteData, QDate::currentDate());
    // The lower bounds set by Domyslne may no longer fit the restored limits, so all four are
    // derived again.
    for (int i = 0; i < 4; ++i)
        doTyped(i);
}

// Defined here because the header only forward declares TUstawieniaDialogu, and unique_ptr needs
// the complete type to delete it.
TdlgWiekowanie::~TdlgWiekowanie() = default;

// Derives the lower bound of the next bracket from limit i: 90 in the first field puts 91 in the
// second row. An empty limit gives "0000" and an unreadable one a blank. The index must be 0 to 3,
// since i + 1 addresses one of five fields.
void TdlgWiekowanie::doTyped(int i)
{
    const QString text = edtDo[size_t(i)]->text().trimmed();
    bool ok = false;
    const int v = text.toInt(&ok);
    edtOd[size_t(i + 1)]->setText(text.isEmpty() ? QStringLiteral("0000")
                                  : ok           ? QString::number(v + 1)
                                                 : QString());
}

// Each limit falls back on its own: if only the first parameter reads as a whole number, say 30,
// the limits become 30, 180, 270 and 360. The values only fill the fields; they are remembered
// when Zatwierdz stores them.
void TdlgWiekowanie::Domyslne()
{
    const int defaults[] = {90, 180, 270, 360};
    for (int i = 0; i < 4; ++i) {
        QString value;
        GetFirmParam(QStringLiteral("ROZR_OKRES%1").arg(i + 1), value);
        bool ok = false;
        const int v = value.trimmed().toInt(&ok);
        edtDo[size_t(i)]->setText(QString::number(ok ? v : defaults[i]));
        doTyped(i);
    }
}

void TdlgWiekowanie::Zatwierdz()
{
    std::array<QString, 4> limits;
    for (int i = 0; i < 4; ++i)
        limits[size_t(i)] = edtDo[size_t(i)]->text();
    QString message;
    // A result of 0 to 3 is the index of the faulty field, which receives the focus; a negative
    // result means the limits were accepted.
    const int fault = CheckWiekowanieOkresy(limits, message);
    if (fault >= 0) {
        ShowInformation(message);
        edtDo[size_t(fault)]->setFocus();
        return;
    }
    if (!ledgerkit::dateOf(dteData).isValid()) {
        ShowInformation(QStringLiteral("Data obliczeń musi byc podana."));
        dteData->setFocus();
        return;
    }
    // Storing waits until both checks have passed, so refused input is never remembered.
    ustawienia_->Store();
    setModalResult(mrOk);
}

// Meant to be read after the dialog closed with mrOk: toInt turns an empty or unreadable limit
// into 0 without complaint, so this relies on the check made in Zatwierdz.
TWiekParams TdlgWiekowanie::Params() const
{
    TWiekParams p;
    p.Strona = rbNaleznosci->isChecked() ? QLatin1Char('W') : QLatin1Char('M');
    p.Wedlug = rbDataDowodu->isChecked() ? QLatin1Char('D') : QLatin1Char('P');
    p.Operacje = rbOperacjeTak->isChecked();
    p.DataObliczen = ledgerkit::dateOf(dteData);
    p.Okres1 = edtDo[0]->text().trimmed().toInt();
    p.Okres2 = edtDo[1]->text().trimmed().toInt();
    p.Okres3 = edtDo[2]->text().trimmed().toInt();
    p.Okres4 = edtDo[3]->text().trimmed().toInt();
    p.Sortuj = chkSortowanie->isChecked();
    p.SortPole = cbxSortPole->currentData().toString().at(0);
    p.SortTryb = cbxSortTryb->currentData().toString().at(0);
    return p;
}

// ---- the printout ---------------------------------------------------------------------------------

std::unique_ptr<report::Report> CreateWiekowanieRep(const TWiekParams& Params, const QList<TWiekKonto>& Data)
{
    const bool naleznosci = Params.Strona == QLatin1Char('W');
    TRepFrame f(naleznosci ? QStringLiteral("Wiekowanie należności")
                           : QStringLiteral("Wiekowanie zobowiązań"));
    // The y position in the frame works as a cursor. Labels that share a line use the same value,
    // and it is advanced only when the next line begins.
    f.label(f.header, QStringLiteral("qrlWedlug"),
            QStringLiteral("Wiekowanie według: ") + (Params.Wedlug == QLatin1Char('D')
                                                         ? QStringLiteral("daty dowodu")
                                                         : QStringLiteral("daty płatności")),
            0, f.y, 95);
    f.label(f.header, QStringLiteral("qrlNaDzien"),
            QStringLiteral("Obliczenia na dzień: ") + DataUkosnik(Params.DataObliczen), 95, f.y, 95)
        ->alignment = report::HAlign::Right;
    f.y += 4.5;
    f.label(f.header, QStringLiteral("qrlPodtytul"),
            Params.Operacje ? QStringLiteral("Wyszczególnienie operacji rozrachunkowych")
                            : QStringLiteral("Wydruk podsumowań kont"),
            0, f.y, TRepFrame::kWidth, true)
        ->alignment = report::HAlign::Center;
    f.y += 5;
    // Seven left edges, two for the text columns and five for the amounts. The widths below cover
    // the amounts only, so w[b] belongs to x[2 + b].
    const QList<double> x{0, 25, 70, 94, 118, 142, 166};
    // An amount ends where its right-aligned column title ends.
    const QList<double> w{23, 23, 23, 23, 23};
    f.label(f.header, QStringLiteral("qrlOkresy"), QStringLiteral("Okresy wiekowania w dniach"), x[2], f.y,
            120, true)
        ->alignment = report::HAlign::Center;
    f.y += 4;
    // Pairs of lower and upper bounds, read as bounds[2 * b] and bounds[2 * b + 1]. Limits of 90,
    // 180, 270 and 360 give the titles "0 - 90", "91 - 180", "181 - 270", "271 - 360" and "361 -
    // 9999".
    const int bounds[] = {0,
                          Params.Okres1,
                          Params.Okres1 + 1,
                          Params.Okres2,
                          Params.Okres2 + 1,
                          Params.Okres3,
                          Params.Okres3 + 1,
                          Params.Okres4,
                          Params.Okres4 + 1,
                          9999};
    QStringList titles{QStringLiteral("Konto"), QStringLiteral("Kontrahent")};
    for (int b = 0; b < 5; ++b)
        titles << QStringLiteral("%1 - %2").arg(bounds[2 * b]).arg(bounds[2 * b + 1]);
    f.columnTitles(titles, x, f.y, {2, 3, 4, 5, 6});

    // One row per account, and with items one per item under it.
    struct Row
    {
        // Set in every row, also in an item's row, where it points to the account the item belongs
        // to.
        const TWiekKonto* konto = nullptr;
        // Null marks the account's own row; the column lambdas and the totals tell the two kinds
        // of row apart by it.
        const TWiekOperacja* op = nullptr;
    };
    // Shared ownership, because the lambdas stored in the report use the rows and the counter
    // after this function has returned.
    auto rows = std::make_shared<QList<Row>>();
    // The loop takes references, so the stored pointers lead to the elements of Data and not to
    // copies. An account with three items gives four rows when items are printed, otherwise one.
    for (const TWiekKonto& k : Data) {
        rows->append({&k, nullptr});
        if (Params.Operacje)
            for (const TWiekOperacja& op : k.Operacje)
                rows->append({&k, &op});
    }
    // Stands before the first row until WalkRows moves it. The current lambda must not be called
    // earlier, as -1 is no valid index.
    auto row = std::make_shared<int>(-1);
    auto current = [rows, row]() -> const Row& { return rows->at(*row); };
    // A zero amount prints as an empty cell, for accounts and items alike.
    auto amount = [current](int b) -> QString {
        const Row& r = current();
        const double v = r.op ? r.op->Kwoty[size_t(b)] : r.konto->Kwoty[size_t(b)];
        return v == 0 ? QString() : kwota(v);
    };
    // The first two columns serve both kinds of row: account number and name, or document number
    // and date.
    f.expr(f.detail, QStringLiteral("qreKonto"), x[0], 0, 25, [current] {
        const Row& r = current();
        return r.op ? r.op->NumerDow : r.konto->Konto;
    });
    f.expr(f.detail, QStringLiteral("qreNazwa"), x[1], 0, 45, [current] {
        const Row& r = current();
        return r.op ? r.op->Data.toString(QStringLiteral("dd-MM-yyyy")) : r.konto->Nazwa;
    });
    for (int b = 0; b < 5; ++b)
        f.expr(
            f.detail, QStringLiteral("qreKwota%1").arg(b + 1), x[2 + b], 0, w[b],
            [amount, b] { return amount(b); }, report::HAlign::Right);

    auto sums = std::make_shared<report::CarriedSums>(5);
    // Amounts are added after printing, and only if the band was really printed. An account of 150
    // with items of 100 and 50 adds 150 to the totals, not 300.
    f.detail->afterPrint = [sums, current](bool printed) {
        if (!printed) return;
        const Row& r = current();
        if (r.op) return; // an account's line carries its items' amounts
        for (int b = 0; b < 5; ++b)
            sums->add(b, r.konto->Kwoty[size_t(b)]);
    };
    // Dropping the first two edges lines the columns up with w and with sums 0 to 4.
    AddSumyKolumn(f, sums, x.mid(2), w, 25, 1);
    f.label(f.footer, QStringLiteral("qrlOgolem"), QStringLiteral("OGÓŁEM : "), 94, 13, 48, true, 7)
        ->alignment = report::HAlign::Right;
    // Adds the five running sums when the footer is printed. Rounding to two decimals at each step
    // keeps binary fractions from building up in the total.
    f.expr(
        f.footer, QStringLiteral("qreOgolem"), 142, 13, 48,
        [sums] {
            double all = 0;
            for (int b = 0; b < 5; ++b)
                all = double(RoundToDecimals(2, (long double)all + sums->running(b)));
            return kwota(all);
        },
        report::HAlign::Right);
    HookSumyKolumn(f, sums, 18);
    WalkRows(*f.rep, int(rows->size()), row);
    SetReportMargins(*f.rep);
    // The report is a member of the local frame, so it is not moved implicitly; the explicit move
    // hands its ownership to the caller.
    return std::move(f.rep);
}

void PrintWiekowanie(const TWiekParams& Params, const QList<TWiekKonto>& Data)
{
    PreviewOrPrint(CreateWiekowanieRep(Params, Data));
}

void ShowWiekowanie()
{
    if (!DM) return;
    TdlgWiekowanie dialog;
    if (dialog.showModal() != mrOk) return;
    const TWiekParams params = dialog.Params();
    QList<TWiekKonto> data;
    try {
        // The box lives inside the try block, so after an exception it is already destroyed when
        // the handler reports the error.
        TProgressBox progress;
        progress.Caption = QStringLiteral("Zestawienie rozrachunków");
        progress.Info = QStringLiteral("Przygotowywanie danych");
        progress.Show();
        const bool found = ComputeWiekowanie(DM->dbFirmRok, params, data);
        // Closed before the result is looked at, so the message about missing data does not appear
        // over a running progress box.
        progress.Close();
        if (!found) {
            ShowInformation(kWiekBrak);
            return;
        }
    } catch (const std::exception& error) {
        widgets::reportDataError(error);
        return;
    }
    // The list is a local of this function and lives until the call returns, which the pointers
    // held by the report's rows depend on.
    PrintWiekowanie(params, data);
}
