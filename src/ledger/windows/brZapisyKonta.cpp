// The account entries browser and its dialogs; see brZapisyKonta.h.
#include "ledger/windows/brZapisyKonta.h"

#include "app/DMServer.h"
#include "app/SessionState.h"
#include "app/ZoFirm.h"
#include "app/ZoUser.h"
#include "app/windows/GridExport.h"
#include "app/windows/WindowRoutines.h"
#include "documents/windows/dlgObroty.h"
#include "ledger/LedgerFormats.h"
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

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <QSet>
#include <functional>
#include <optional>

using namespace ledgerkit;

QPointer<TfrmBrowseZapisyKonta> frmBrowseZapisyKonta;

namespace {

const QString kJuzIstnieje = QStringLiteral(
    "Wymagane zestawienie już istnieje.\r\nProszę zamknąć okno zestawienia i spróbować ponownie.");

QDate yearStart()
{
    return CurrentRok.PoczRoku.date();
}
QDate yearEnd()
{
    return CurrentRok.KoniecRoku.date();
}

} // namespace

// ---- the account dialog -----------------------------------------------------------

TfrmZapisyKonta::TfrmZapisyKonta(QWidget* parent)
    : widgets::Form(parent), ustawienia_(QStringLiteral("ZESTZAPISOWKONTA"))
{
    setObjectName(QStringLiteral("frmZapisyKonta"));
    setWindowTitle(QStringLiteral("Zapisy na pojedynczym koncie"));
    setKeyPreview(true);
    edtNumer = chooserEdit(this, "edtNumer", 20, edtNumerButton);
    detOd = dateEdit(this, "detOd");
    detDo = dateEdit(this, "detDo");
    ckbZaks = new QCheckBox(this);
    ckbZaks->setObjectName(QStringLiteral("ckbZaks"));
    btnOK = addButton(QStringLiteral("&Zatwierdź"), QStringLiteral("btnOK"));
    btnAnuluj = addButton(QStringLiteral("&Anuluj"), QStringLiteral("btnAnuluj"));
    setButtonModalResult(btnAnuluj, mrCancel);
    setCancelButton(btnAnuluj);
    connect(btnOK, &QPushButton::clicked, this, [this] { Zatwierdz(); });
    connect(edtNumerButton, &QAction::triggered, this, [this] {
        const QString numer = chooseKonto(edtNumer->text());
        if (!numer.isEmpty()) edtNumer->setText(numer);
    });

    auto* daty = new QHBoxLayout;
    daty->addWidget(new QLabel(QStringLiteral("od:"), this));
    daty->addWidget(detOd);
    daty->addWidget(new QLabel(QStringLiteral("do:"), this));
    daty->addWidget(detDo);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Numer konta:"), edtNumer);
    form->addRow(QStringLiteral("Data ujęcia w księgach:"), daty);
    form->addRow(QStringLiteral("Tylko zaksięgowane:"), ckbZaks);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttonRow({btnOK, btnAnuluj}));
    onKeyDown = [this](int& key, Qt::KeyboardModifiers m) { HandleDialogKeys(this, key, m, leftControl_); };

    ustawienia_.add(edtNumer);
    ustawienia_.add(detOd);
    ustawienia_.add(detDo);
    ustawienia_.add(ckbZaks);
    ustawienia_.Restore();
}

void TfrmZapisyKonta::Zatwierdz()
{
    const QString numer = edtNumer->text().left(20);
    QString message;
    if (numer.isEmpty()) {
        message = QStringLiteral("Numer konta musi być podany!");
    } else {
        db::Query q;
        q.setDatabaseName(QStringLiteral("dbFirmRok"));
        q.setSql(QStringList{QStringLiteral("select count(ID) as ILE "), QStringLiteral("from R00013Qz "),
                             QStringLiteral("where numer=:NUMER")});
        q.paramByName(QStringLiteral("NUMER")).setAsString(numer);
        q.open();
        if (q.fieldByName(QStringLiteral("ILE")).asInt() < 1)
            message = QStringLiteral("Konto o podanym numerze nie istnieje!");
    }
    if (!message.isEmpty()) {
        ShowInformation(message);
        edtNumer->setFocus();
        return;
    }
    ustawienia_.Store();
    setModalResult(mrOk);
}

TZapisyKontaRequest TfrmZapisyKonta::Request() const
{
    TZapisyKontaRequest r;
    r.Konto = edtNumer->text().left(20);
    r.DataOd = dateOf(detOd);
    r.DataDo = dateOf(detDo);
    r.TylkoZaks = ckbZaks->isChecked();
    return r;
}

// ---- the entries filter dialog -----------------------------------------------------

TfrmFiltrZapisy::TfrmFiltrZapisy(const QString& Section, QWidget* parent)
    : widgets::Form(parent), ustawienia_(Section)
{
    setObjectName(QStringLiteral("frmFiltrZapisy"));
    setWindowTitle(QStringLiteral("Kryteria wyboru zapisów"));
    setKeyPreview(true);
    edtSymbol = chooserEdit(this, "edtSymbol", 3, edtSymbolButton);
    auto* strona = new QGroupBox(QStringLiteral("Strona :"), this);
    strona->setObjectName(QStringLiteral("rgrStrona"));
    rbNieFiltruj = new QRadioButton(QStringLiteral("NIE FILTRUJ"), strona);
    rbNieFiltruj->setObjectName(QStringLiteral("rbNieFiltruj"));
    rbWn = new QRadioButton(QStringLiteral("WN"), strona);
    rbWn->setObjectName(QStringLiteral("rbWn"));
    rbMa = new QRadioButton(QStringLiteral("MA"), strona);
    rbMa->setObjectName(QStringLiteral("rbMa"));
    grpStrona = new QButtonGroup(this);
    grpStrona->addButton(rbNieFiltruj, 0);
    grpStrona->addButton(rbWn, 1);
    grpStrona->addButton(rbMa, 2);
    rbNieFiltruj->setChecked(true);
    auto* sl = new QHBoxLayout(strona);
    sl->addWidget(rbNieFiltruj);
    sl->addWidget(rbWn);
    sl->addWidget(rbMa);
    btnOK = addButton(QStringLiteral("&Zapisz"), QStringLiteral("btnOK"));
    btnAnuluj = addButton(QStringLiteral("&Anuluj"), QStringLiteral("btnAnuluj"));
    setButtonModalResult(btnAnuluj, mrCancel);
    setCancelButton(btnAnuluj);
    connect(btnOK, &QPushButton::clicked, this, [this] { Zapisz(); });
    connect(edtSymbolButton, &QAction::triggered, this, [this] {
        const QString symbol = chooseSymbol();
        if (!symbol.isEmpty()) edtSymbol->setText(symbol);
    });
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Symbol dokumentu:"), edtSymbol);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(strona);
    layout->addLayout(buttonRow({btnOK, btnAnuluj}));
    onKeyDown = [this](int& key, Qt::KeyboardModifiers m) { HandleDialogKeys(this, key, m, leftControl_); };

    ustawienia_.add(edtSymbol);
    ustawienia_.add(grpStrona, QStringLiteral("rgrStrona"));
    ustawienia_.Restore();
}

TFiltrZapisow TfrmFiltrZapisy::Filtr() const
{
    TFiltrZapisow f;
    f.Symbol = edtSymbol->text();
    f.Strona = rbWn->isChecked() ? u'W' : rbMa->isChecked() ? u'M' : u' ';
    return f;
}

void TfrmFiltrZapisy::Zapisz()
{
    ustawienia_.Store();
    setModalResult(mrOk);
}

namespace {

bool executeFiltr(const QString& section, TFiltrZapisow& filtr, bool ask)
{
    TfrmFiltrZapisy dialog(section);
    if (ask && dialog.showModal() != mrOk) return false;
    filtr = dialog.Filtr();
    return true;
}

} // namespace

bool ExecuteFiltrZapisyKonta(TFiltrZapisow& Filtr, bool Ask)
{
    return executeFiltr(QStringLiteral("FLTZAPISYKONTA"), Filtr, Ask);
}

bool ExecuteFiltrZapisyGrupy(TFiltrZapisow& Filtr, bool Ask)
{
    return executeFiltr(QStringLiteral("FLTZAPISYGRUPY"), Filtr, Ask);
}

// ---- the browser -----------------------------------------------------------------

TfrmBrowseZapisyKonta::TfrmBrowseZapisyKonta(QWidget* parent) : widgets::Form(parent)
{
    setObjectName(QStringLiteral("frmBrowseZapisyKonta"));
    setWindowTitle(QStringLiteral("Zapisy na pojedynczym koncie"));
    setKeyPreview(true);
    qryZapisyKonta.setName(QStringLiteral("qryZapisyKonta"));
    AddZapisyKontaFields(qryZapisyKonta, [this] { return Konto; });
    qryZapisyKonta.onFilterRecord = [this](db::Dataset& ds, bool& accept) { accept = passes(ds); };
    DefineMiesiaceTable(mtbMiesiace);
    DefineMiesiaceTable(mtbMiesiaceWal);

    lblKonto = new QLabel(this);
    lblKonto->setObjectName(QStringLiteral("lblKonto"));
    QFont bold = lblKonto->font();
    bold.setBold(true);
    lblKonto->setFont(bold);
    lblDaty = new QLabel(this);
    lblDaty->setObjectName(QStringLiteral("lblDaty"));
    auto* grpWaluta = new QGroupBox(QStringLiteral("Zmiana waluty"), this);
    ckbWaluta = new QCheckBox(QStringLiteral("&Waluta"), grpWaluta);
    ckbWaluta->setObjectName(QStringLiteral("ckbWaluta"));
    (new QHBoxLayout(grpWaluta))->addWidget(ckbWaluta);

    sbnZaznacz =
        speedButton(this, "sbnZaznacz", QStringLiteral("Zaznaczanie / odznaczanie bieżącej pozycji (Spacja)"),
                    QStyle::SP_DialogApplyButton);
    sbnZaznaczWszystko = speedButton(this, "sbnZaznaczWszystko", QStringLiteral("Zaznacz wszystko (+)"),
                                     QStyle::SP_DialogYesButton);
    sbnOdznaczWszystko = speedButton(this, "sbnOdznaczWszystko", QStringLiteral("Odznacz wszystko (-)"),
                                     QStyle::SP_DialogNoButton);
    sbnKolumny = new TGridColumns(this);
    sbnKolumny->setObjectName(QStringLiteral("sbnKolumny"));
    sbnKolumny->setToolTip(QStringLiteral("Zmiana ustawień wyświetlania (Ctrl+W)"));
    sbnEksport = speedButton(this, "sbnEksport", QStringLiteral("Eksport do pliku tekstowego (Ctrl+E)"),
                             QStyle::SP_DialogSaveButton);
    sbnSzukaj = new TGridSearch(this);
    sbnSzukaj->setObjectName(QStringLiteral("sbnSzukaj"));
    sbnSzukaj->setToolTip(QStringLiteral("Szukanie w kolumnie tabeli (Ctrl+S)"));
    sbnFiltr = new TZoFilterButton(this);
    sbnFiltr->setObjectName(QStringLiteral("sbnFiltr"));
    sbnFiltr->setToolTip(QStringLiteral("Filtrowanie tabeli [Ctrl+F]"));
    sbnDrukuj = speedButton(this, "sbnDrukuj", QStringLiteral("Drukowanie (Ctrl+D)"), QStyle::SP_FileIcon);
    sbnPomoc = speedButton(this, "sbnPomoc", QStringLiteral("Pomoc (F1)"), QStyle::SP_DialogHelpButton);

    bstZapisyKonta = new TBitSelect(this);
    bstZapisyKonta->setObjectName(QStringLiteral("bstZapisyKonta"));
    dsZapisyKonta = new widgets::DataSourceComponent(this, QStringLiteral("dsZapisyKonta"));
    dbgZapisy = new TDBGridSel(this);
    dbgZapisy->setObjectName(QStringLiteral("dbgZapisy"));
    dbgZapisy->setDataSource(dsZapisyKonta);
    dbgZapisy->Selecting().setBitSelect(bstZapisyKonta);
    dbgZapisy->Selecting().setField(QStringLiteral("ID"));
    dbgZapisy->Selecting().setActive(true);
    dbgZapisy->setColumns({{QStringLiteral("SYMBOL"), QString(), 50},
                           {QStringLiteral("NUMER"), QStringLiteral("NUMER DOK"), 110},
                           {QStringLiteral("DATAKS"), QStringLiteral("DATA KS"), 80},
                           {QStringLiteral("NUMERDOW"), QStringLiteral("NUMER DOW"), 110},
                           {QStringLiteral("KWOTAWN"), QStringLiteral("KWOTA WN"), 110},
                           {QStringLiteral("KWOTAMA"), QStringLiteral("KWOTA MA"), 110},
                           {QStringLiteral("KontoKor"), QStringLiteral("KONTO KORESPONDUJĄCE"), 130},
                           {QStringLiteral("DATAOPERACJI"), QStringLiteral("DATA OPERACJI"), 90},
                           {QStringLiteral("DATADOWODU"), QStringLiteral("DATA DOWODU"), 90},
                           {QStringLiteral("OPIS"), QString(), 200},
                           {QStringLiteral("KODDEKR"), QStringLiteral("KOD DEKRETUJĄCEGO"), 60},
                           {QStringLiteral("ZAKS"), QStringLiteral("CZY ZAKSIĘGOWANE"), 60},
                           {QStringLiteral("IDKS"), QStringLiteral("NUMER POZYCJI DZIENNIKA GŁÓWNEGO"), 80}});
    colourGrid(dbgZapisy, {},
               {QStringLiteral("KWOTAWN"), QStringLiteral("KWOTAMA"), QStringLiteral("KWOTAWNWAL"),
                QStringLiteral("KWOTAMAWAL")});
    sbnSzukaj->setGrid(dbgZapisy);
    sbnKolumny->setGrid(dbgZapisy);

    pnlStopka = new TPanelObrotow(this);
    pnlStopka->setObjectName(QStringLiteral("pnlStopka"));

    btnEdytuj = addButton(QStringLiteral("&Edytuj"), QStringLiteral("btnEdytuj"));
    btnEdytuj->setToolTip(QStringLiteral("Edycja wskazywanej pozycji"));
    btnObroty = addButton(QStringLiteral("&Obroty"), QStringLiteral("btnObroty"));
    btnSumuj = addButton(QStringLiteral("&Sumuj"), QStringLiteral("btnSumuj"));
    btnZamknij = addButton(QStringLiteral("&Zamknij"), QStringLiteral("btnZamknij"));
    btnZamknij->setToolTip(QStringLiteral("Zamknięcie okna"));

    pmnZapisy = new QMenu(this);
    pmnZapisy->setObjectName(QStringLiteral("pmnZapisy"));
    miEdytuj = menuAction(this, pmnZapisy, "miEdytuj", QStringLiteral("&Edytuj"), QKeySequence(Qt::Key_F2));
    miObroty = menuAction(this, pmnZapisy, "miObroty", QStringLiteral("&Obroty"));
    miSumuj = menuAction(this, pmnZapisy, "miSumuj", QStringLiteral("&Sumuj"));
    miZamknij = menuAction(this, pmnZapisy, "miZamknij", QStringLiteral("&Zamknij"));
    miSzukaj = menuAction(this, pmnZapisy, "miSzukaj", QStringLiteral("&Szukaj"),
                          QKeySequence(QStringLiteral("Ctrl+S")));
    miPomoc = menuAction(this, pmnZapisy, "miPomoc", QStringLiteral("Pomoc"), QKeySequence(Qt::Key_F1));
    miKolumny = menuAction(this, pmnZapisy, "miKolumny", QStringLiteral("Kolumny"),
                           QKeySequence(QStringLiteral("Ctrl+W")), false);
    miEksport = menuAction(this, pmnZapisy, "miEksport", QStringLiteral("Eksport"),
                           QKeySequence(QStringLiteral("Ctrl+E")), false);
    miDruk = menuAction(this, pmnZapisy, "miDruk", QStringLiteral("Druk"),
                        QKeySequence(QStringLiteral("Ctrl+D")), false);
    miFiltr = menuAction(this, pmnZapisy, "miFiltr", QStringLiteral("Filtr"),
                         QKeySequence(QStringLiteral("Ctrl+F")), false);
    enterOpensMenu(dbgZapisy, pmnZapisy);

    connect(ckbWaluta, &QCheckBox::toggled, this, [this] { WalutaClick(); });
    connect(sbnZaznacz, &QToolButton::clicked, this, [this] { dbgZapisy->Selecting().ToggleCurrent(); });
    connect(sbnZaznaczWszystko, &QToolButton::clicked, this, [this] { dbgZapisy->Selecting().SelectAll(); });
    connect(sbnOdznaczWszystko, &QToolButton::clicked, this,
            [this] { dbgZapisy->Selecting().UnselectAll(); });
    connect(sbnEksport, &QToolButton::clicked, this, [this] { Eksport(); });
    connect(sbnFiltr, &QToolButton::clicked, this, [this] { FiltrClick(); });
    connect(sbnDrukuj, &QToolButton::clicked, this, [this] { Drukuj(); });
    connect(sbnPomoc, &QToolButton::clicked, this, [] { ShowProgramHelp(); });
    for (auto [button, action] : {std::pair{btnEdytuj, miEdytuj}, std::pair{btnObroty, miObroty},
                                  std::pair{btnSumuj, miSumuj}, std::pair{btnZamknij, miZamknij}})
        connect(button, &QPushButton::clicked, action, &QAction::trigger);
    connect(miEdytuj, &QAction::triggered, this, [this] { Edytuj(); });
    connect(miObroty, &QAction::triggered, this, [this] { Obroty(); });
    connect(miSumuj, &QAction::triggered, this, [this] { Sumuj(); });
    connect(miZamknij, &QAction::triggered, this, [this] { close(); });
    connect(miSzukaj, &QAction::triggered, sbnSzukaj, [this] { sbnSzukaj->Click(); });
    connect(miPomoc, &QAction::triggered, this, [] { ShowProgramHelp(); });
    connect(miKolumny, &QAction::triggered, sbnKolumny, &QToolButton::click);
    connect(miEksport, &QAction::triggered, this, [this] { Eksport(); });
    connect(miDruk, &QAction::triggered, this, [this] { Drukuj(); });
    connect(miFiltr, &QAction::triggered, this, [this] { FiltrClick(); });
    dbgZapisy->datasetModel()->onCurrentRowChanged = [this](int) { updateActions(); };

    auto* top = new QHBoxLayout;
    auto* labels = new QVBoxLayout;
    auto* kontoRow = new QHBoxLayout;
    kontoRow->addWidget(new QLabel(QStringLiteral("Zapisy na koncie:"), this));
    kontoRow->addWidget(lblKonto, 1);
    labels->addLayout(kontoRow);
    labels->addWidget(lblDaty);
    top->addLayout(labels, 1);
    top->addWidget(grpWaluta);
    for (QWidget* w :
         std::initializer_list<QWidget*>{sbnZaznacz, sbnZaznaczWszystko, sbnOdznaczWszystko, sbnKolumny,
                                         sbnEksport, sbnSzukaj, sbnFiltr, sbnDrukuj, sbnPomoc})
        top->addWidget(w);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(dbgZapisy, 1);
    layout->addWidget(pnlStopka);
    layout->addLayout(buttonRow({btnEdytuj, btnObroty, btnSumuj, btnZamknij}));

    apsKolumny = new TAutoPropertiesStore(this);
    apsKolumny->setObjectName(QStringLiteral("apsKolumny"));
    apsKolumny->setIniSection(QStringLiteral("BRZAPISYKONTA"));
    apsKolumny->items().Add(dbgZapisy, {QStringLiteral("Columns")});

    onKeyDown = [this](int& key, Qt::KeyboardModifiers m) { HandleDialogKeys(this, key, m, leftControl_); };
    onClose = [this](widgets::CloseAction& action) {
        ckbWaluta->setChecked(false); // the stored columns are the PLN ones
        if (!apsKolumny->iniFileName().isEmpty()) apsKolumny->SaveProperties();
        CloseMdiChild(action, frmBrowseZapisyKonta);
    };
}

TfrmBrowseZapisyKonta::~TfrmBrowseZapisyKonta()
{
    // The grid lets go of the data before the buttons its moves enable are gone.
    dbgZapisy->datasetModel()->onCurrentRowChanged = nullptr;
    dbgZapisy->setDataSource(nullptr);
    dsZapisyKonta->setDataSet(nullptr);
}

bool TfrmBrowseZapisyKonta::passes(const db::Dataset& ds) const
{
    if (filtrDat_) {
        const QString d = ds.fieldByName(QStringLiteral("DZIENKS")).asString();
        if (d > dzienDo_ || d < dzienOd_) return false;
    }
    return FiltrZapisowPasses(FiltrUzytkownika, Konto, ds);
}

void TfrmBrowseZapisyKonta::Open(const TZapisyKontaRequest& Request)
{
    FiltrUzytkownika = TFiltrZapisow();
    Konto = Request.Konto.left(20);
    {
        db::Query q;
        q.setDatabaseName(QStringLiteral("dbFirmRok"));
        q.setSql(QStringLiteral("select NAZWA, WALUTA from R00013QZ where NUMER = :NUMER"));
        q.paramByName(QStringLiteral("NUMER")).setAsString(Konto);
        q.open();
        NazwaKonta = q.isEmpty() ? QString() : q.fieldByName(QStringLiteral("NAZWA")).asString();
        WalutaKonta = q.isEmpty() ? QString() : q.fieldByName(QStringLiteral("WALUTA")).asString();
    }
    DataOd = Request.DataOd.isValid() ? Request.DataOd : yearStart();
    DataDo = Request.DataDo.isValid() ? Request.DataDo : yearEnd();
    TylkoZaks = Request.TylkoZaks;
    dzienOd_ = DzienKs(DataOd);
    dzienDo_ = DzienKs(DataDo);
    ckbWaluta->setEnabled(!WalutaKonta.isEmpty() && WalutaKonta != QLatin1String("PLN"));
    lblKonto->setText(Konto + QStringLiteral(" ,  ") + NazwaKonta);
    lblDaty->setText(
        QStringLiteral("za okres od: ") + dataText(DataOd) + QStringLiteral(" do: ") + dataText(DataDo) +
        QStringLiteral(",   ") +
        (TylkoZaks ? QStringLiteral("tylko ZAKSIĘGOWANE dokumenty") : QStringLiteral("WSZYSTKIE dokumenty")));

    PrepareZapisyKonta(qryZapisyKonta, Konto, DataDo, TylkoZaks);
    qryZapisyKonta.open();
    Bo = ReadBilansOtwarciaKonta(DM->dbFirmRok, Konto, BilansOtwarciaZatwierdzony());
    pnlStopka->setCaptions(QStringLiteral("od początku roku do ") + dataText(DataOd),
                           QStringLiteral("od dnia ") + dataText(DataOd) + QStringLiteral(" do dnia ") +
                               dataText(DataDo),
                           QStringLiteral("narastająco na dzień ") + dataText(DataDo));

    if (ZoUser && ZoFirm)
        SetupPropertiesStore(*apsKolumny, QString(), false, ZoUser->Identifier(), ZoFirm->Numer,
                             CurrentRok.Rok.toInt());
    apsKolumny->setActive(false);
    if (ExecuteFiltrZapisyKonta(FiltrUzytkownika, false)) sbnFiltr->setActive(!FiltrUzytkownika.isEmpty());
    qryZapisyKonta.setFiltered(true);
    RecomputeZapisyKonta();
}

void TfrmBrowseZapisyKonta::RecomputeZapisyKonta()
{
    widgets::WaitCursor wait;
    filtrDat_ = false;
    qryZapisyKonta.refilter();
    mtbMiesiace.close();
    mtbMiesiaceWal.close();
    mtbMiesiace.open();
    mtbMiesiaceWal.open();
    ComputeObrotyMiesieczne(false, true, false, Konto, qryZapisyKonta, DataOd, DataDo, mtbMiesiace,
                            mtbMiesiaceWal, Sumy);
    filtrDat_ = true;
    qryZapisyKonta.refilter();
    qryZapisyKonta.first();
    showFooter();
    updateActions();
}

void TfrmBrowseZapisyKonta::showFooter()
{
    const bool wal = ckbWaluta->isChecked();
    pnlStopka->show(
        wal ? ComputePodsumowanie(Bo.WalWn, Bo.WalMa, Sumy.PrzedWalWn, Sumy.PrzedWalMa, Sumy.OkresWalWn,
                                  Sumy.OkresWalMa)
            : ComputePodsumowanie(Bo.Wn, Bo.Ma, Sumy.PrzedWn, Sumy.PrzedMa, Sumy.OkresWn, Sumy.OkresMa));
}

void TfrmBrowseZapisyKonta::updateActions()
{
    const bool rows = qryZapisyKonta.isActive() && !qryZapisyKonta.isEmpty();
    miEdytuj->setEnabled(rows && bool(services::documents().editDokument));
    btnEdytuj->setEnabled(miEdytuj->isEnabled());
    miDruk->setEnabled(rows);
    sbnDrukuj->setEnabled(rows);
}

void TfrmBrowseZapisyKonta::WalutaClick()
{
    const bool wal = ckbWaluta->isChecked();
    QList<widgets::GridColumn> columns = dbgZapisy->columns();
    for (widgets::GridColumn& c : columns) {
        const QString f = c.fieldName.toUpper();
        if (f == QLatin1String("KWOTAWN") || f == QLatin1String("KWOTAWNWAL")) {
            c.fieldName = wal ? QStringLiteral("KWOTAWNWAL") : QStringLiteral("KWOTAWN");
            c.title = wal ? QStringLiteral("KWOTA WN W '") + WalutaKonta + u'\'' : QStringLiteral("KWOTA WN");
        } else if (f == QLatin1String("KWOTAMA") || f == QLatin1String("KWOTAMAWAL")) {
            c.fieldName = wal ? QStringLiteral("KWOTAMAWAL") : QStringLiteral("KWOTAMA");
            c.title = wal ? QStringLiteral("KWOTA MA W '") + WalutaKonta + u'\'' : QStringLiteral("KWOTA MA");
        }
    }
    dbgZapisy->setColumns(columns);
    sbnKolumny->setEnabled(!wal);
    miKolumny->setEnabled(!wal);
    showFooter();
    dbgZapisy->setFocus();
}

void TfrmBrowseZapisyKonta::FiltrClick()
{
    if (!ExecuteFiltrZapisyKonta(FiltrUzytkownika, true)) return;
    sbnFiltr->setActive(!FiltrUzytkownika.isEmpty());
    RecomputeZapisyKonta();
}

void TfrmBrowseZapisyKonta::Edytuj()
{
    const auto& edit = services::documents().editDokument;
    if (!edit || qryZapisyKonta.isEmpty()) return;
    int id = qryZapisyKonta.fieldByName(QStringLiteral("IDDOK")).asInt();
    const int zapis = qryZapisyKonta.fieldByName(QStringLiteral("ID")).asInt();
    if (edit(id, 0, u'N', u'Z') == mrCancel) return;
    // The document may have changed: the list and the sums are read again.
    qryZapisyKonta.close();
    qryZapisyKonta.open();
    RecomputeZapisyKonta();
    qryZapisyKonta.locate(QStringLiteral("ID"), zapis);
}

void TfrmBrowseZapisyKonta::Obroty()
{
    TObrotyMiesArgs a;
    a.AccountText = Konto;
    a.AccountName = NazwaKonta;
    a.PostedOnly = TylkoZaks;
    a.DateFrom = DataOd;
    a.DateTo = DataDo;
    a.IsGroup = false;
    if (ckbWaluta->isChecked()) {
        a.Currency = WalutaKonta;
        a.BoWn = Bo.WalWn;
        a.BoMa = Bo.WalMa;
        a.PrzedWn = Sumy.PrzedWalWn;
        a.PrzedMa = Sumy.PrzedWalMa;
        a.OkresWn = Sumy.OkresWalWn;
        a.OkresMa = Sumy.OkresWalMa;
        a.Months = &mtbMiesiaceWal;
    } else {
        a.Currency = QStringLiteral("PLN");
        a.BoWn = Bo.Wn;
        a.BoMa = Bo.Ma;
        a.PrzedWn = Sumy.PrzedWn;
        a.PrzedMa = Sumy.PrzedMa;
        a.OkresWn = Sumy.OkresWn;
        a.OkresMa = Sumy.OkresMa;
        a.Months = &mtbMiesiace;
    }
    ShowObrotyMies(a);
}

void TfrmBrowseZapisyKonta::Sumuj()
{
    double wn = 0, ma = 0, walWn = 0, walMa = 0;
    {
        db::ControlsDisabled quiet(qryZapisyKonta);
        const db::Dataset::Bookmark mark = qryZapisyKonta.bookmark();
        for (qryZapisyKonta.first(); !qryZapisyKonta.eof(); qryZapisyKonta.next()) {
            if (!bstZapisyKonta->GetSelected(qryZapisyKonta.fieldByName(QStringLiteral("ID")).asInt()))
                continue;
            // The sides as the columns show them: a posting within the family counts on both.
            wn += qryZapisyKonta.fieldByName(QStringLiteral("KWOTAWN")).asDouble();
            ma += qryZapisyKonta.fieldByName(QStringLiteral("KWOTAMA")).asDouble();
            walWn += qryZapisyKonta.fieldByName(QStringLiteral("KWOTAWNWAL")).asDouble();
            walMa += qryZapisyKonta.fieldByName(QStringLiteral("KWOTAMAWAL")).asDouble();
        }
        if (qryZapisyKonta.bookmarkValid(mark)) qryZapisyKonta.gotoBookmark(mark);
    }
    if (ckbWaluta->isChecked())
        ShowObrotyZapisow(walWn, walMa);
    else
        ShowObrotyZapisow(wn, ma);
}

void TfrmBrowseZapisyKonta::Drukuj()
{
    if (qryZapisyKonta.isEmpty()) return;
    // Marked postings alone print when some are marked.
    QSet<int> marked;
    {
        db::ControlsDisabled quiet(qryZapisyKonta);
        const db::Dataset::Bookmark mark = qryZapisyKonta.bookmark();
        for (qryZapisyKonta.first(); !qryZapisyKonta.eof(); qryZapisyKonta.next()) {
            const int id = qryZapisyKonta.fieldByName(QStringLiteral("ID")).asInt();
            if (bstZapisyKonta->GetSelected(id)) marked.insert(id);
        }
        if (qryZapisyKonta.bookmarkValid(mark)) qryZapisyKonta.gotoBookmark(mark);
    }
    // The marked postings are filtered in for the printout; the grid leaves the
    // list meanwhile, so that it never reads a row filtered away, and the filter
    // goes back on every way out.
    std::optional<widgets::GridDetached> detached;
    std::optional<db::ControlsDisabled> quiet;
    struct RestoreFilter
    {
        TfrmBrowseZapisyKonta& w;
        std::function<void(db::Dataset&, bool&)> previous;
        bool active = false;
        ~RestoreFilter()
        {
            if (!active) return;
            w.qryZapisyKonta.onFilterRecord = previous;
            try {
                w.qryZapisyKonta.refilter();
            } catch (const std::exception& e) {
                widgets::reportDataError(e);
            }
        }
    } restore{*this, qryZapisyKonta.onFilterRecord};
    if (!marked.isEmpty()) {
        detached.emplace(dbgZapisy);
        quiet.emplace(qryZapisyKonta);
        restore.active = true;
        qryZapisyKonta.onFilterRecord = [this, marked](db::Dataset& ds, bool& accept) {
            accept = passes(ds) && marked.contains(ds.fieldByName(QStringLiteral("ID")).asInt());
        };
        qryZapisyKonta.refilter();
    }
    TZapisyKontaPrint p;
    p.ShowPreview = true;
    p.AccountText = Konto;
    p.AccountName = NazwaKonta;
    p.DateFrom = DataOd;
    p.DateTo = DataDo;
    p.PostedOnly = TylkoZaks;
    p.IsGroup = false;
    const bool wal = ckbWaluta->isChecked();
    p.Currency = wal ? WalutaKonta : QStringLiteral("PLN");
    p.BoWn = wal ? Bo.WalWn : Bo.Wn;
    p.BoMa = wal ? Bo.WalMa : Bo.Ma;
    p.PrzedWn = wal ? Sumy.PrzedWalWn : Sumy.PrzedWn;
    p.PrzedMa = wal ? Sumy.PrzedWalMa : Sumy.PrzedMa;
    try {
        PrintZapisyKonta(p, qryZapisyKonta);
    } catch (const std::exception& e) {
        widgets::reportDataError(e);
    }
}

void TfrmBrowseZapisyKonta::Eksport()
{
    try {
        ExportGridColumnsToText(qryZapisyKonta, dbgZapisy->columns(), QStringLiteral("ZapisyKonta.txt"),
                                this);
    } catch (const std::exception& e) {
        widgets::reportDataError(e);
    }
}

// ---- entry points -----------------------------------------------------------------

void ShowZapisyKonta()
{
    if (frmBrowseZapisyKonta) {
        ShowInformation(kJuzIstnieje);
        CreateMdiForm(frmBrowseZapisyKonta); // to the front
        return;
    }
    std::unique_ptr<TfrmZapisyKonta> dialog;
    {
        widgets::WaitCursor wait;
        dialog = std::make_unique<TfrmZapisyKonta>();
    }
    if (dialog->showModal() != mrOk) return;
    const TZapisyKontaRequest request = dialog->Request();
    dialog.reset();
    OpenZapisyKonta(request);
}

void OpenZapisyKonta(const TZapisyKontaRequest& Request)
{
    if (!CreateMdiForm(frmBrowseZapisyKonta)) return;
    TfrmBrowseZapisyKonta* window = frmBrowseZapisyKonta;
    try {
        window->Open(Request);
    } catch (const std::exception& e) {
        delete window;
        widgets::reportDataError(e);
        return;
    }
    ShowMdiChildWithDataSets(window, {window->dsZapisyKonta}, {&window->qryZapisyKonta});
    window->dbgZapisy->setFocus();
}
