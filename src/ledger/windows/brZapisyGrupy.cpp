// The entries of a mask or group; see brZapisyGrupy.h.
#include "ledger/windows/brZapisyGrupy.h"

#include "app/DMServer.h"
#include "app/GlobalRoutines.h"
#include "app/SessionState.h"
#include "app/ZoFirm.h"
#include "app/ZoUser.h"
#include "app/windows/GridExport.h"
#include "app/windows/WindowRoutines.h"
#include "documents/windows/dlgObroty.h"
#include "ledger/Dziennik.h"
#include "ledger/LedgerFormats.h"
#include "ledger/windows/brZapisyKonta.h"
#include "ledger/windows/frmObrotyKonta.h"
#include "ledger/windows/repZapisyKonta.h"
#include "platform/calc/BitSelect.h"
#include "platform/db/DatasetGuards.h"
#include "platform/db/Field.h"
#include "platform/widgets/DataSourceComponent.h"
#include "platform/widgets/FieldDataLink.h"
#include "platform/widgets/WaitCursor.h"
#include "services/MessageBoxes.h"
#include "services/Services.h"
#include "ui/DBGridSel.h"
#include "ui/DialogKeys.h"
#include "ui/FilterButtonZo.h"
#include "ui/GridColumns.h"
#include "ui/GridSearch.h"
#include "ui/WindowHelpers.h"
#include "ui/aprstore.h"
#include "ui/prnPrev.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace ledgerkit;

// Asks for an account mask or a group, a period and a currency, then lists and prints the postings
// that touch those accounts. ShowZapisyGrupy runs the dialog, copies its answers and hands them to
// Open, which prepares the query, reads the group's accounts and the opening balance, and only
// then switches filtering on and computes the sums. The mask and KontaGrupyList together define
// the account set that decides between Wn and Ma in the marked sums and in the report. This global
// pointer keeps the window to one instance.
QPointer<TfrmBrowseZapisyGrupy> frmBrowseZapisyGrupy;

namespace {

const QString kJuzIstnieje = QStringLiteral(
    "Wymagane zestawienie już istnieje.\r\nProszę zamknąć okno zestawienia i spróbować ponownie.");

// Delete and Backspace in the group edit clear the group.
class ClearGroupFilter : public QObject
{
public:
    // Parented to the name edit, so Qt deletes the filter together with it. The two edits are
    // plain pointers and must belong to the same dialog.
    ClearGroupFilter(QLineEdit* name, QLineEdit* id) : QObject(name), name_(name), id_(id) {}
    // Name and id are cleared together, so no id of a group stays behind an empty name. Returning
    // true swallows the key; other keys go on to the edit.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Delete && key != Qt::Key_Backspace) return false;
        name_->clear();
        id_->clear();
        return true;
    }

private:
    QLineEdit* name_;
    QLineEdit* id_;
};

} // namespace

// ---- the dialog -------------------------------------------------------------------

TfrmZapisyGrupy::TfrmZapisyGrupy(QWidget* parent)
    : widgets::Form(parent), ustawienia_(QStringLiteral("ZESTZAPISOWGRUPY"))
{
    setObjectName(QStringLiteral("frmZapisyGrupy"));
    setWindowTitle(QStringLiteral("Zapisy dla grupy kont"));
    setKeyPreview(true);
    edtMaska = new QLineEdit(this);
    edtMaska->setObjectName(QStringLiteral("edtMaska"));
    edtMaska->setMaxLength(20);
    detOd = new listkit::TNullableDateEdit(this, "detOd");
    detDo = new listkit::TNullableDateEdit(this, "detDo");
    auto* waluta = new listkit::TChooserEdit(this, "edtWaluta", 3);
    waluta->setChooser([](const QString&) { return chooseWaluta(); });
    edtWaluta = waluta;
    edtWalutaButton = waluta->button();
    ckbZaks = new QCheckBox(this);
    ckbZaks->setObjectName(QStringLiteral("ckbZaks"));
    auto* grupa = new listkit::TChooserEdit(this, "edtGrupa", 50);
    // The group's id goes to the hidden edit beside its name.
    grupa->setChooser([this](const QString&) {
        int id = 0;
        QString nazwa;
        // The hidden id is written only after a group has been chosen, just before its name is
        // returned, which keeps the pair in step.
        if (!chooseGrupaKont(id, nazwa)) return QString();
        edtGrupaId->setText(QString::number(id));
        return nazwa;
    });
    edtGrupa = grupa;
    edtGrupaButton = grupa->button();
    // Typing is blocked because a typed name would not match the id beside it; the group changes
    // through the chooser, the clearing keys or the restored settings.
    edtGrupa->setReadOnly(true);
    edtGrupaId = new QLineEdit(this);
    edtGrupaId->setObjectName(QStringLiteral("edtGrupaId"));
    edtGrupaId->hide();
    edtGrupa->installEventFilter(new ClearGroupFilter(edtGrupa, edtGrupaId));
    btnOK = addButton(QStringLiteral("&Zatwierdź"), QStringLiteral("btnOK"));
    btnAnuluj = addButton(QStringLiteral("&Anuluj"), QStringLiteral("btnAnuluj"));
    setButtonModalResult(btnAnuluj, mrCancel);
    setCancelButton(btnAnuluj);
    connect(btnOK, &QPushButton::clicked, this, [this] { Zatwierdz(); });
    auto* daty = new QHBoxLayout;
    daty->addWidget(new QLabel(QStringLiteral("od:"), this));
    daty->addWidget(detOd);
    daty->addWidget(new QLabel(QStringLiteral("do:"), this));
    daty->addWidget(detDo);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Maska konta:"), edtMaska);
    form->addRow(QStringLiteral("Data ujęcia w księgach:"), daty);
    form->addRow(QStringLiteral("Waluta:"), edtWaluta);
    form->addRow(QStringLiteral("Tylko zaksięgowane:"), ckbZaks);
    form->addRow(QStringLiteral("Należące do grupy:"), edtGrupa);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttonRow({btnOK, btnAnuluj}));
    onKeyDown = [this](int& key, Qt::KeyboardModifiers m) { HandleDialogKeys(this, key, m, leftControl_); };
    // The hidden id is stored along with the name; restoring the name alone would show a group
    // while Args reported 0.
    for (QLineEdit* e : {edtMaska, edtWaluta, edtGrupa, edtGrupaId})
        ustawienia_.add(e);
    ustawienia_.add(detOd);
    ustawienia_.add(detDo);
    ustawienia_.add(ckbZaks);
    // Runs after all the controls have been registered, as they are what it restores.
    ustawienia_.Restore();
}

// Needs a mask or a group, and accepts both. An empty id converts to 0, so an empty mask with id
// \"7\" passes while an empty mask with an empty id is refused and the dialog stays open.
void TfrmZapisyGrupy::Zatwierdz()
{
    if (edtMaska->text().isEmpty() && edtGrupaId->text().toInt() == 0) {
        ShowInformation(QStringLiteral("Trzeba podać maskę kont lub wybrać grupę!"));
        edtMaska->setFocus();
        return;
    }
    // The mask is expanded before the settings are stored, so the stored text and Args both carry
    // the expanded form.
    edtMaska->setText(RozszerzMaskeKont(edtMaska->text()));
    ustawienia_.Store();
    setModalResult(mrOk);
}

// Fills the gaps the user left: an empty currency becomes PLN, and each missing date falls back on
// its own to the bound of the current year. With only a start date given, the period runs from
// that date to the end of the year.
TZapisyGrupyArgs TfrmZapisyGrupy::Args() const
{
    TZapisyGrupyArgs a;
    a.Maska = edtMaska->text();
    a.GrupaId = edtGrupaId->text().toInt();
    a.Waluta = edtWaluta->text().isEmpty() ? QStringLiteral("PLN") : edtWaluta->text();
    a.DataOd = dateOf(detOd).isValid() ? dateOf(detOd) : CurrentRok.PoczRoku.date();
    a.DataDo = dateOf(detDo).isValid() ? dateOf(detDo) : CurrentRok.KoniecRoku.date();
    a.TylkoZaks = ckbZaks->isChecked();
    return a;
}

// ---- the window -------------------------------------------------------------------

TfrmBrowseZapisyGrupy::TfrmBrowseZapisyGrupy(QWidget* parent)
    : TBrowseZapisyBase(
          {.objectName = QStringLiteral("frmBrowseZapisyGrupy"),
           .title = QStringLiteral("Zapisy grupy kont"),
           .queryName = QStringLiteral("qryZapisyGrupy"),
           .bitSelectName = QStringLiteral("bstZapisyGrupy"),
           .dataSourceName = QStringLiteral("dsZapisyGrupy"),
           .headCaption = QStringLiteral("Zapisy na kontach:"),
           .headLabelName = QStringLiteral("lblKonta"),
           .columns = {{QStringLiteral("SYMBOL"), QStringLiteral("SYMBOL DOK"), 60},
                       {QStringLiteral("NUMER"), QStringLiteral("NUMER DOK"), 110},
                       {QStringLiteral("DATAKS"), QStringLiteral("DATA KS"), 80},
                       {QStringLiteral("NUMERDOW"), QStringLiteral("NR DOWODU"), 110},
                       {QStringLiteral("KONTOWN"), QStringLiteral("KONTO WN"), 100},
                       {QStringLiteral("KONTOMA"), QStringLiteral("KONTO MA"), 100},
                       {QStringLiteral("KWOTA"), QStringLiteral("KWOTA W 'PLN'"), 110},
                       {QStringLiteral("DATAOPERACJI"), QStringLiteral("DATA OPERACJI"), 90},
                       {QStringLiteral("DATADOWODU"), QStringLiteral("DATA DOWODU"), 90},
                       {QStringLiteral("OPIS"), QString(), 200},
                       {QStringLiteral("KODDEKR"), QStringLiteral("KOD DEKRETUJĄCEGO"), 60},
                       {QStringLiteral("ZAKS"), QStringLiteral("CZY ZAKS"), 50},
                       {QStringLiteral("IDKS"), QStringLiteral("NUMER POZYCJI DZIENNIKA GŁÓWNEGO"), 80}},
           .amountFields = {QStringLiteral("KWOTA"), QStringLiteral("KWOTAWAL")},
           .iniSection = QStringLiteral("BRZAPISYGRUPY"),
           .exportFile = QStringLiteral("ZapisyGrupy.txt"),
           .closed = [](widgets::CloseAction& action) { CloseMdiChild(action, frmBrowseZapisyGrupy); }},
          parent),
      lblKonta(lblNaglowek)
{
    // Installing the handler does not filter yet; Open turns filtering on once the data that
    // passes reads is ready.
    qryZapisy.onFilterRecord = [this](db::Dataset& ds, bool& accept) { accept = passes(ds); };
    // Attached to afterOpen so that the formats are set again each time the query is opened, as
    // Edytuj closes and reopens it. findField may return null, hence the test on each field.
    qryZapisy.afterOpen = [](db::Dataset& ds) {
        for (const char* name : {"KWOTA", "KWOTAWAL"})
            if (db::Field* f = ds.findField(QLatin1String(name))) f->setDisplayFormat(ledger::kMaskaSiatki);
        if (db::Field* f = ds.findField(QStringLiteral("IDKS")))
            f->onGetText = [](const db::Field& field, QString& text, bool) {
                // A null or zero position number shows as blank, while 17 shows as \"17\".
                text = field.isNull() || field.asInt() == 0 ? QString() : QString::number(field.asInt());
            };
    };
}

// Decides which postings the grid, the sums and the report see. The date test applies only while
// filtrDat_ is on; the symbol and side tests hold during the recomputation too, so filtering by a
// symbol also narrows the turnovers from before the period.
bool TfrmBrowseZapisyGrupy::passes(const db::Dataset& ds) const
{
    // This is a text comparison, so it relies on DzienKs and DZIENKS sharing a form whose text
    // order is the order of days. Only the start of the period is tested here.
    if (filtrDat_ && ds.fieldByName(QStringLiteral("DZIENKS")).asString() < dzienOd_) return false;
    if (!Filtr.Symbol.isEmpty() && ds.fieldByName(QStringLiteral("SYMBOL")).asString() != Filtr.Symbol)
        return false;
    return StronaGrupyPasses(Filtr.Strona, Zakres.Maska, KontaGrupyList, ds);
}

// The order of steps matters: Zakres is set first because the later steps read it, and filtering
// starts only after dzienOd_, KontaGrupyList and Filtr are in place. Exceptions are left to
// ShowZapisyGrupy, which deletes the window.
void TfrmBrowseZapisyGrupy::Open(const TZapisyGrupyArgs& Args, const QString& Nazwa)
{
    Zakres = Args;
    GrupaNazwa = Nazwa;
    dzienOd_ = DzienKs(Zakres.DataOd);
    // With PLN chosen there is no second currency to switch to.
    ckbWaluta->setEnabled(Zakres.Waluta != QLatin1String("PLN"));
    QString konta;
    if (!Zakres.Maska.isEmpty()) konta += QStringLiteral(" Dla maski: \"") + Zakres.Maska + u'"';
    if (Zakres.GrupaId != 0) konta += QStringLiteral(" Dla grupy: ") + GrupaNazwa;
    konta += QStringLiteral(" w walucie ") + Zakres.Waluta;
    lblKonta->setText(konta);
    lblDaty->setText(QStringLiteral("za okres od: ") + dataText(Zakres.DataOd) + QStringLiteral(" do: ") +
                     dataText(Zakres.DataDo) + QStringLiteral(",   ") +
                     (Zakres.TylkoZaks ? QStringLiteral("tylko ZAKSIĘGOWANE dokumenty")
                                       : QStringLiteral("wszystkie dokumenty")));
    PrepareZapisyGrupy(qryZapisy, Zakres);
    qryZapisy.open();
    // Must be read before filtering is switched on, since passes checks the postings against this
    // list.
    KontaGrupyList = KontaGrupy(Zakres.GrupaId);
    Bo = ReadBilansOtwarciaGrupy(Zakres, BilansOtwarciaZatwierdzony());
    openPeriod(Zakres.DataOd, Zakres.DataDo);
    // The result governs only the look of the filter button; the sums are computed below in either
    // case.
    if (ExecuteFiltrZapisyGrupy(Filtr, false)) sbnFiltr->setActive(!Filtr.isEmpty());
    qryZapisy.setFiltered(true);
    RecomputeZapisyGrupy();
}

// The flags tell the computation which parts of the account set are in use: a mask when the text
// is not empty, a group when its list has accounts. The list is passed by address and is not
// changed between here and the end of the call. The lambda runs inside recomputeWith, while the
// date test is off.
void TfrmBrowseZapisyGrupy::RecomputeZapisyGrupy()
{
    recomputeWith([this] {
        ComputeObrotyMiesieczne(!Zakres.Maska.isEmpty(), false, !KontaGrupyList.isEmpty(), Zakres.Maska,
                                qryZapisy, Zakres.DataOd, Zakres.DataDo, mtbMiesiace, mtbMiesiaceWal, Sumy,
                                &KontaGrupyList);
    });
}

// Recognises the amount column under either field name, so the same code switches both ways and a
// repeated call changes nothing. With EUR on, KWOTA becomes KWOTAWAL titled KWOTA W 'EUR';
// switching off restores KWOTA and 'PLN'. Other columns are left alone.
void TfrmBrowseZapisyGrupy::currencyColumn(widgets::GridColumn& c, bool wal) const
{
    const QString f = c.fieldName.toUpper();
    if (f == QLatin1String("KWOTA") || f == QLatin1String("KWOTAWAL")) {
        c.fieldName = wal ? QStringLiteral("KWOTAWAL") : QStringLiteral("KWOTA");
        c.title = QStringLiteral("KWOTA W '") + (wal ? Zakres.Waluta : QStringLiteral("PLN")) + u'\'';
    }
}

// A false result leaves the filter button and the sums as they were. Otherwise the recomputation
// also applies the changed filter to the grid, since recomputeWith filters the query again.
void TfrmBrowseZapisyGrupy::FiltrClick()
{
    if (!ExecuteFiltrZapisyGrupy(Filtr, true)) return;
    sbnFiltr->setActive(!Filtr.isEmpty());
    RecomputeZapisyGrupy();
}

// Fills only the period and the account part; Obroty adds the currency, the sums and the month
// table. AccountText is empty when only a group was chosen.
void TfrmBrowseZapisyGrupy::describe(TObrotyMiesArgs& a) const
{
    a.AccountText = Zakres.Maska;
    a.PostedOnly = Zakres.TylkoZaks;
    a.DateFrom = Zakres.DataOd;
    a.DateTo = Zakres.DataDo;
    a.IsGroup = true;
}

// Adds to the totals without resetting them, so the caller starts from zero. The two sides are
// tested separately: a posting of 100 with both accounts in the set adds 100 to wn and 100 to ma,
// and one with only its Ma account there adds 100 to ma alone.
void TfrmBrowseZapisyGrupy::markedAmounts(double& wn, double& ma, double& walWn, double& walMa)
{
    const double k = qryZapisy.fieldByName(QStringLiteral("KWOTA")).asDouble();
    const double kw = qryZapisy.fieldByName(QStringLiteral("KWOTAWAL")).asDouble();
    if (KontoWZbiorze(qryZapisy.fieldByName(QStringLiteral("KONTOWN")).asString(), Zakres.Maska,
                      KontaGrupyList)) {
        wn += k;
        walWn += kw;
    }
    if (KontoWZbiorze(qryZapisy.fieldByName(QStringLiteral("KONTOMA")).asString(), Zakres.Maska,
                      KontaGrupyList)) {
        ma += k;
        walMa += kw;
    }
}

// Passes the opening balance and the turnovers from before the period, but not the period's own
// sums: the report adds those up from the lines it prints. The amounts and the currency name
// follow the switch together.
void TfrmBrowseZapisyGrupy::Drukuj()
{
    if (qryZapisy.isEmpty()) return;
    const bool wal = ckbWaluta->isChecked();
    TZapisyGrupyPrint p;
    p.Maska = Zakres.Maska;
    p.GrupaId = Zakres.GrupaId;
    p.KontaGrupy = KontaGrupyList;
    p.GrupaNazwa = GrupaNazwa;
    p.DataOd = Zakres.DataOd;
    p.DataDo = Zakres.DataDo;
    p.TylkoZaks = Zakres.TylkoZaks;
    p.Waluta = wal ? Zakres.Waluta : QStringLiteral("PLN");
    p.BoWn = wal ? Bo.WalWn : Bo.Wn;
    p.BoMa = wal ? Bo.WalMa : Bo.Ma;
    p.PrzedWn = wal ? Sumy.PrzedWalWn : Sumy.PrzedWn;
    p.PrzedMa = wal ? Sumy.PrzedWalMa : Sumy.PrzedMa;
    try {
        PrintZapisyGrupy(p, qryZapisy);
    } catch (const std::exception& e) {
        widgets::reportDataError(e);
    }
}

void ShowZapisyGrupy()
{
    if (frmBrowseZapisyGrupy) {
        ShowInformation(kJuzIstnieje);
        CreateMdiForm(frmBrowseZapisyGrupy);
        return;
    }
    std::unique_ptr<TfrmZapisyGrupy> dialog;
    {
        // The wait cursor covers only the building of the dialog and is gone before the user has
        // to answer it.
        widgets::WaitCursor wait;
        dialog = std::make_unique<TfrmZapisyGrupy>();
    }
    if (dialog->showModal() != mrOk) return;
    // The answers are copied out here because the dialog is destroyed before the window is
    // created.
    const TZapisyGrupyArgs args = dialog->Args();
    const QString nazwa = dialog->edtGrupa->text();
    dialog.reset();
    if (!CreateMdiForm(frmBrowseZapisyGrupy)) return;
    TfrmBrowseZapisyGrupy* window = frmBrowseZapisyGrupy;
    try {
        window->Open(args, nazwa);
    } catch (const std::exception& e) {
        // Deleting the half-opened window also clears the global QPointer, so the next call can
        // start afresh and does not find an existing window.
        delete window;
        widgets::reportDataError(e);
        return;
    }
    ShowMdiChildWithDataSets(window, {window->dsZapisy}, {&window->qryZapisy});
}

// ---- printout ---------------------------------------------------------------------

std::unique_ptr<report::Report> CreateZapisyGrupyRep(const TZapisyGrupyPrint& Args, db::Dataset& Postings)
{
    // The currency name alone selects the amount field, so Args must be filled with the name that
    // matches its balances; a mismatch would add PLN lines to currency balances.
    const bool waluta = Args.Waluta != QLatin1String("PLN");
    const QString kwotaField = waluta ? QStringLiteral("KWOTAWAL") : QStringLiteral("KWOTA");
    TRepFrame f(QStringLiteral("ZESTAWIENIE ZAPISÓW GRUPY KONT"));
    // The report keeps a pointer to the dataset, so Postings must outlive it.
    f.rep->dataset = &Postings;
    SetReportDataSet(*f.rep, &Postings);
    QString subtitle;
    if (!Args.Maska.isEmpty())
        subtitle += QStringLiteral("Maska numeru: \"") + Args.Maska + QStringLiteral("\",");
    if (Args.GrupaId != 0) subtitle += QStringLiteral(" Dla grupy: \"") + Args.GrupaNazwa + u'"';
    f.label(f.header, QStringLiteral("qrlPodtytul"), subtitle, 0, f.y, TRepFrame::kWidth, true, 9)
        ->alignment = report::HAlign::Center;
    f.y += 5;
    report::Label* zaks = f.label(f.header, QStringLiteral("qrlZaks"),
                                  Args.TylkoZaks ? QStringLiteral("Wyłącznie dokumenty zaksięgowane")
                                                 : QStringLiteral("Wszystkie dokumenty"),
                                  0, f.y, 70);
    zaks->font.italic = true;
    f.label(f.header, QStringLiteral("qrlWaluta"), QStringLiteral("Waluta : ") + Args.Waluta, 75, f.y, 40,
            waluta);
    f.label(f.header, QStringLiteral("qrlOkres"),
            QStringLiteral("Okres od ") + dataText(Args.DataOd) + QStringLiteral(" do ") +
                dataText(Args.DataDo),
            120, f.y, 70, true)
        ->alignment = report::HAlign::Right;
    f.y += 6;
    // Left edges of the ten columns, in the order of the titles below. Each field has to end
    // before the next edge: the amount starts at 126 and is 23 wide, so it ends at 149, just
    // before the description at 150. Changing an edge means checking the width of the field to its
    // left.
    const QList<double> x{0, 8, 32, 52, 72, 82, 92, 102, 126, 150};
    f.columnTitles({QStringLiteral("Sym."), QStringLiteral("Numer"), QStringLiteral("Konto Wn"),
                    QStringLiteral("Konto Ma"), QStringLiteral("D.Ks."), QStringLiteral("D.Op."),
                    QStringLiteral("D.Dw."), QStringLiteral("Numer dowodu"), QStringLiteral("Kwota"),
                    QStringLiteral("Opis")},
                   x, f.y, {8});
    f.field(f.detail, QStringLiteral("SYMBOL"), x[0], 0, 8);
    f.field(f.detail, QStringLiteral("NUMER"), x[1], 0, 23);
    f.field(f.detail, QStringLiteral("KONTOWN"), x[2], 0, 20);
    f.field(f.detail, QStringLiteral("KONTOMA"), x[3], 0, 20);
    f.expr(f.detail, QStringLiteral("qreDataKs"), x[4], 0, 10,
           dzienMiesiac(&Postings, QStringLiteral("DATAKS")), report::HAlign::Center);
    f.expr(f.detail, QStringLiteral("qreDataOp"), x[5], 0, 10,
           dzienMiesiac(&Postings, QStringLiteral("DATAOPERACJI")), report::HAlign::Center);
    f.expr(f.detail, QStringLiteral("qreDataDow"), x[6], 0, 10,
           dzienMiesiac(&Postings, QStringLiteral("DATADOWODU")), report::HAlign::Center);
    f.field(f.detail, QStringLiteral("NUMERDOW"), x[7], 0, 23);
    f.field(f.detail, kwotaField, x[8], 0, 23, ledger::kMaskaSumy)->name = QStringLiteral("qrdKwota");
    // A long description wraps inside its column and the line grows.
    report::DBText* opis = f.field(f.detail, QStringLiteral("OPIS"), x[9], 0, TRepFrame::kWidth - x[9]);
    opis->wordWrap = true;
    opis->autoStretch = true;

    const std::shared_ptr<report::CarriedSums> sums = SumyStronDziennika();
    const QString maska = Args.Maska;
    const QStringList grupa = Args.KontaGrupy;
    // Runs after this function has returned, so the field name, the mask and the group are
    // captured by value; only Postings is a reference. The shared pointer keeps the sums alive for
    // both this handler and the footers.
    f.detail->afterPrint = [sums, &Postings, kwotaField, maska, grupa](bool printed) {
        // Only lines really printed count, or the page sums would differ from what the page shows.
        if (!printed) return;
        const double k = Postings.fieldByName(kwotaField).asDouble();
        const bool w =
            KontoWZbiorze(Postings.fieldByName(QStringLiteral("KONTOWN")).asString(), maska, grupa);
        const bool m =
            KontoWZbiorze(Postings.fieldByName(QStringLiteral("KONTOMA")).asString(), maska, grupa);
        // A side whose account is outside the set adds 0: a posting of 250 with only its Ma
        // account in the set gives 0 to Wn and 250 to Ma.
        sums->add(kSumaWn, w ? k : 0);
        sums->add(kSumaMa, m ? k : 0);
    };
    AddStopkaSumStron(f, sums, 1.5, 14);

    // Borrows the argument type of the single account's printout for the shared summary. Only the
    // period, the opening balance and the earlier turnovers are filled in; the period's turnovers
    // come from the sums passed beside it.
    TZapisyKontaPrint summary;
    summary.DateFrom = Args.DataOd;
    summary.DateTo = Args.DataDo;
    summary.BoWn = Args.BoWn;
    summary.BoMa = Args.BoMa;
    summary.PrzedWn = Args.PrzedWn;
    summary.PrzedMa = Args.PrzedMa;
    AddPodsumowanieZapisow(f, summary, sums);
    report::hookCarriedSums(*f.rep, sums);
    SetReportMargins(*f.rep);
    // The explicit move is needed because rep is a member of the local frame, not a local variable
    // itself, so return would not move it implicitly. Ownership passes to the caller.
    return std::move(f.rep);
}

// Printing walks the same dataset that the grid shows, so the current row is remembered first and
// restored afterwards if the bookmark is still valid.
void PrintZapisyGrupy(const TZapisyGrupyPrint& Args, db::Dataset& Postings)
{
    const db::Dataset::Bookmark mark = Postings.bookmark();
    {
        // The guard ends with this block, so controls are enabled again before the cursor returns
        // to the user's row.
        db::ControlsDisabled quiet(Postings);
        PreviewOrPrint(CreateZapisyGrupyRep(Args, Postings));
    }
    if (Postings.bookmarkValid(mark)) Postings.gotoBookmark(mark);
}
