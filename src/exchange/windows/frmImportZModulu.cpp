// The import dialogs of the sibling modules; see frmImportZModulu.h.
#include "exchange/windows/frmImportZModulu.h"

#include "app/DMServer.h"
#include "app/SessionState.h"
#include "app/UMConnect.h"
#include "app/ZoFirm.h"
#include "app/ZoRegistry.h"
#include "app/ZoUser.h"
#include "exchange/EksportBase.h"
#include "exchange/EksportWH.h"
#include "exchange/ModulDane.h"
#include "exchange/windows/frmBrExport.h"
#include "exchange/windows/frmExpParams.h"
#include "exchange/windows/frmSchematy.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "platform/widgets/DateEdit.h"
#include "services/MessageBoxes.h"
#include "services/Services.h"
#include "ui/DialogKeys.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Cuts the operator's identifier to its first 8 characters for the engine's constructor; without a
// ZoUser the engine gets an empty string.
QString uzytkownik()
{
    return ZoUser ? ZoUser->Identifier().left(8) : QString();
}

// Returns the field and hands the button back through the reference. The button's object name
// swaps the three-letter prefix of the field's name for "btn", so "cetWzorzec" gives "btnWzorzec";
// a name without such a prefix would lose real letters.
QLineEdit* wybor(QWidget* parent, const QString& name, QToolButton*& button)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true); // chosen, never typed
    button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("btn") + name.mid(3));
    button->setText(QStringLiteral("..."));
    return e;
}

QHBoxLayout* zPrzyciskiem(QLineEdit* e, QToolButton* b)
{
    auto* h = new QHBoxLayout;
    h->addWidget(e);
    h->addWidget(b);
    return h;
}

} // namespace

TfrmImportBase::TfrmImportBase(int Modul, std::unique_ptr<TEksportBase> Eksport, QWidget* parent)
    : widgets::Form(parent), modul_(Modul), registry_(std::make_unique<TZoRegistry>()), eksport_(std::move(Eksport))
{
    setObjectName(QStringLiteral("frmImport") + ModuleCode(TZoModule(Modul)));
    setWindowTitle(TytulImportu(Modul));
    setProperty("helpContext", KontekstPomocyImportu(Modul));
    registry_->ReadAndCheck();
    // The registry is read first because the connection works from it, and the chooser below keeps
    // plain pointers to both; this order must stay.
    connect_ = std::make_unique<TUMConnect>(registry_.get());
    connect_->Connect(QStringLiteral("ssnUMImportQZ"), QStringLiteral("dbASImportQZ"), true,
                      QStringLiteral("/QZ/UMIMP"));
    wzorce_ = std::make_unique<TWzorce>(registry_.get(), connect_.get());
    PodlaczOknaEksportu(*eksport_);
    eksport_->Wybierz = [](TEksport& e) { return WybierzDoEksportu(e); };

    cetSymbolDok = wybor(this, QStringLiteral("cetSymbolDok"), btnSymbolDok);
    cetWzorzec = wybor(this, QStringLiteral("cetWzorzec"), btnWzorzec);
    btnParams = addButton(QStringLiteral("&Parametry"), QStringLiteral("btnParams"));
    btnOK = addButton(QStringLiteral("&Zapisz"), QStringLiteral("btnOK"));
    btnAnuluj = addButton(QStringLiteral("&Anuluj"), QStringLiteral("btnAnuluj"));
    setButtonModalResult(btnOK, mrOk);
    setButtonModalResult(btnAnuluj, mrCancel);
    setCancelButton(btnAnuluj);
    auto* form = new QFormLayout;
    // dodajDateKs and dodajRejestr find this layout again by its object name and use the result
    // unchecked, so the name has to match theirs.
    form->setObjectName(QStringLiteral("frmPola"));
    form->addRow(QStringLiteral("Symbol dokumentu:"), zPrzyciskiem(cetSymbolDok, btnSymbolDok));
    lblWzorzec = new QLabel(QStringLiteral("Wzorzec księgowania:"), this);
    form->addRow(lblWzorzec, zPrzyciskiem(cetWzorzec, btnWzorzec));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttonRow({btnParams, btnOK, btnAnuluj}));
    connect(btnSymbolDok, &QToolButton::clicked, this, [this] { cetSymbolDokButtonClick(); });
    connect(btnWzorzec, &QToolButton::clicked, this, [this] { cetWzorzecButtonClick(); });
    connect(btnParams, &QPushButton::clicked, this, [this] { btnParamsClick(); });
    setKeyPreview(true);
    onKeyDown = [this](int& key, Qt::KeyboardModifiers modifiers) {
        HandleDialogKeys(this, key, modifiers, leftControl_);
    };
    // Cancel closes without any check; OK closes only when formCloseQuery accepts the fields.
    onCloseQuery = [this] { return modalResult() != mrOk || formCloseQuery(); };
    // The import runs from here, on OK only, so the fields and the engine are still alive while it
    // works.
    onClose = [this](widgets::CloseAction&) {
        if (modalResult() == mrOk) formClose();
    };
    eksport_->Param.Load(Modul);
}

// The engine and the chooser go before the connection is closed, as the chooser points at it. The
// connection object and the registry follow with the members.
TfrmImportBase::~TfrmImportBase()
{
    eksport_.reset();
    wzorce_.reset();
    connect_->Disconnect();
}

// Row 1 puts the date between the symbol (row 0) and the posting scheme. In dialogs that don't
// call this, detDataKs stays null, which formCloseQuery tests for.
void TfrmImportBase::dodajDateKs()
{
    detDataKs = new widgets::DateEdit(this, widgets::DateEdit::Blank::Allowed);
    detDataKs->setObjectName(QStringLiteral("detDataKs"));
    detDataKs->setValue(QDate());
    auto* form = findChild<QFormLayout*>(QStringLiteral("frmPola"));
    form->insertRow(1, QStringLiteral("Data ujęcia w księgach:"), detDataKs);
}

// Hides the scheme controls instead of deleting them: formCloseQuery still reads cetWzorzec, which
// then stays empty, and SchematId keeps its 0 for Execute.
void TfrmImportBase::dodajRejestr()
{
    lblWzorzec->hide();
    cetWzorzec->hide();
    btnWzorzec->hide();
    cetRejestr = wybor(this, QStringLiteral("cetRejestr"), btnRejestr);
    auto* form = findChild<QFormLayout*>(QStringLiteral("frmPola"));
    form->addRow(QStringLiteral("Rejestr sprzedaży:"), zPrzyciskiem(cetRejestr, btnRejestr));
    connect(btnRejestr, &QToolButton::clicked, this, [this] { cetRejestrButtonClick(); });
}

void TfrmImportBase::cetSymbolDokButtonClick()
{
    auto& w = services::windows();
    // The chooser reports just a modal result; the symbol itself is read from the current record
    // of DM's table. On cancel the field keeps its earlier symbol.
    if (!w.chooseSymbol || w.chooseSymbol() != mrOk || !DM) return;
    cetSymbolDok->setText(DM->tblFirmRokDLGSymbole.fieldByName(QStringLiteral("SYMBOL")).asString());
}

void TfrmImportBase::cetWzorzecButtonClick()
{
    if (modul_ == 5) {
        // The payroll chooser opens this program's help.
        wzorce_->HelpFile = registry_->GetEntry(mQZ, ekRootPath) + QStringLiteral("/Help/") + ModuleHelpFile(mQZ);
        wzorce_->HelpContext = 6625;
    }
    QString nazwa;
    int id = 0;
    // The locals start empty and are stored whatever the return code, so leaving the chooser
    // without a choice also clears a scheme picked earlier.
    wzorce_->SelectSchemat(modul_, ZoFirm ? ZoFirm->Numer : 0, nazwa, id);
    SchematNazwa = nazwa;
    SchematId = id;
    cetWzorzec->setText(nazwa);
}

void TfrmImportBase::btnParamsClick()
{
    // The dialog edits a copy and stores it only when confirmed.
    eksport_->Param.Load(modul_);
    eksport_->EditParams(modul_, false, ZoFirm ? ZoFirm->Numer : 0);
}

void TfrmImportBase::cetRejestrButtonClick()
{
    auto& w = services::windows();
    if (!w.choosePrzedmiot) return;
    int id = -1;
    // Cancelling keeps the register picked before, unlike a wrong choice below, which wipes it.
    if (w.choosePrzedmiot(QChar(u'S'), id) != mrOk) return;
    QString nazwa, typ;
    // A register that can't be found or whose type isn't "S" resets the id to -1 together with
    // both texts, so the id and the name can't disagree.
    if (!RejestrVat(id, nazwa, typ) || typ != u"S") {
        RejestrId = -1;
        RejestrNazwa.clear();
        cetRejestr->clear();
        ShowInformation(QStringLiteral("Należy wybrać rejestr sprzedaży."));
        return;
    }
    RejestrId = id;
    RejestrNazwa = nazwa;
    cetRejestr->setText(nazwa);
}

// Collects the fields into a plain record and has it checked against the bounds of the current
// year. Only the first finding is shown. Its field is looked up as an object name, so renaming a
// control breaks the focus jump.
bool TfrmImportBase::formCloseQuery()
{
    TImportDialog d;
    d.Modul = modul_;
    d.Symbol = cetSymbolDok->text();
    d.DataKs = detDataKs ? detDataKs->value() : QDate();
    d.Wzorzec = cetWzorzec->text();
    d.Rejestr = RejestrNazwa;
    const QList<services::Finding> odmowy =
        SprawdzDialogImportu(d, CurrentRok.PoczRoku.date(), CurrentRok.KoniecRoku.date());
    if (odmowy.isEmpty()) return true;
    ShowInformation(odmowy.first().text);
    if (QWidget* pole = findChild<QWidget*>(odmowy.first().field)) pole->setFocus();
    return false;
}

// The casts rest on the derived constructors pairing module 5 with TEksportYW and module 3 with
// TEksportWH. The engine must have its symbol, date and register before Execute.
void TfrmImportBase::formClose()
{
    eksport_->SetSymbol(cetSymbolDok->text());
    if (modul_ == 5) static_cast<TEksportYW&>(*eksport_).SetDataKs(detDataKs->value());
    if (modul_ == 3) static_cast<TEksportWH&>(*eksport_).SetRejestr(RejestrId);
    // Set before the run, so it tells that the import was started, not that it succeeded.
    uruchomiono_ = true;
    eksport_->Execute(modul_, ZoFirm ? ZoFirm->Numer : 0, SchematId);
}

TfrmImportYW::TfrmImportYW(QWidget* parent)
    : TfrmImportBase(5, std::make_unique<TEksportYW>(uzytkownik()), parent)
{
    dodajDateKs();
}

TfrmImportWX::TfrmImportWX(QWidget* parent)
    : TfrmImportBase(4, std::make_unique<TEksportWX>(uzytkownik()), parent)
{
}

TfrmImportWH::TfrmImportWH(QWidget* parent) : TfrmImportBase(3, std::make_unique<TEksportWH>(uzytkownik()), parent)
{
    dodajRejestr();
    static_cast<TEksportWH&>(Eksport()).PokazInformacje = [](const QString& tekst) { ShowInformation(tekst); };
}

// Asks for the right, then checks the module's installation, and only then builds the dialog; each
// refusal ends the call before a connection is opened by the dialog.
void ImportZModulu(int Modul)
{
    if (Modul != 3 && Modul != 4 && Modul != 5) return;
    // Imports make documents: the right to enter them is asked first.
    if (!ZoUser || !ZoUser->HasRight(Right::EnterDocuments, true)) return;
    {
        // The block ends this registry's life before the dialog creates its own.
        TZoRegistry registry;
        registry.ReadAndCheck();
        const QString brak = SprawdzInstalacjeModulu(registry, Modul, ZoFirm ? ZoFirm->Numer : 0);
        if (!brak.isEmpty()) {
            ShowInformation(brak);
            return;
        }
    }
    std::unique_ptr<TfrmImportBase> dlg;
    if (Modul == 3) dlg = std::make_unique<TfrmImportWH>();
    if (Modul == 4) dlg = std::make_unique<TfrmImportWX>();
    if (Modul == 5) dlg = std::make_unique<TfrmImportYW>();
    const bool zatwierdzony = dlg->showModal() == mrOk && dlg->Uruchomiono();
    // The dialog owns the engine, so it has to live until the counters are read and the report is
    // shown.
    TEksportBase& e = dlg->Eksport();
    switch (ZakonczenieImportu(zatwierdzony, e.Przetworzone, e.Wprowadzone, e.Param.GetRaportShow())) {
    case TZakonczenieImportu::Informacja:
        ShowInformation(QStringLiteral("Operacja importu została wykonana pomyślnie."));
        break;
    case TZakonczenieImportu::Raport: e.ShowRaport(); break;
    case TZakonczenieImportu::Nic: break;
    }
    // The dialog and its connection are gone before pending events, such as repaints, are handled.
    dlg.reset();
    QApplication::processEvents();
}
