// The currency dictionary windows; see brWaluty.h.
#include "accounts/windows/brWaluty.h"

#include "accounts/Waluty.h"
#include "accounts/windows/edWaluty.h"
#include "app/DMGServer.h"
#include "app/DMServer.h"
#include "app/Rights.h"
#include "app/ZoUser.h"
#include "app/windows/ButtonGlyphs.h"
#include "platform/calc/BitSelect.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/FieldDataLink.h"
#include "services/MessageBoxes.h"
#include "ui/DBGridSel.h"
#include "ui/WindowHelpers.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <algorithm>

// Lists currencies, kinds of exchange rate and daily rates from the global database, in windows
// that share one base and give it their columns, editing and deletion. The rates window also holds
// a kind and a day: filtruj turns the pair into the dataset filter, and czytajDni offers the days
// that have rates. A change of kind runs czytajDni and then filtruj, while a change of day only
// refilters. The openers need DMG and pair each window pointer with its own marks and dataset,
// list and chooser apart. The pointers are QPointers and turn null when their window is destroyed.
QPointer<TfrmBrowseWaluty> frmBrowseWaluty, frmBrowseWalutyDLG;
QPointer<TfrmBrowseRodzajeKursow> frmBrowseRodzajeKursow, frmBrowseRodzajeKursowDLG;
QPointer<TfrmBrowseTabelaKursow> frmBrowseTabelaKursow, frmBrowseTabelaKursowDLG;

namespace {

enum { dictWaluty, dictRodzaje, dictKursy };

// Gathers the settings in which the dictionaries differ, so that each constructor can build them
// inside its base-class initialiser. QLatin1String reads its bytes one by one, so every argument
// except the caption must stay plain ASCII.
TKartotekaDef def(const char* caption, int help, const char* iniMdi, const char* iniModal, const char* suffix,
                  const char* exportFile, const char* nameField)
{
    TKartotekaDef d;
    d.Caption = QString::fromUtf8(caption);
    d.HelpContext = help;
    d.IniMdi = QLatin1String(iniMdi);
    d.IniModal = QLatin1String(iniModal);
    d.StoreSuffix = QLatin1String(suffix);
    d.ExportFile = QLatin1String(exportFile);
    d.NameField = QLatin1String(nameField);
    d.NewAssigns = false;
    return d;
}

bool granted(Right right)
{
    return ZoUser && ZoUser->HasRight(right, true);
}

QString field(db::Table* t, const char* name)
{
    // A null table gives an empty string, so callers can build a message without testing the table
    // first.
    return t ? t->fieldByName(QLatin1String(name)).asString() : QString();
}

template <class T> void showList(QPointer<T>& ref, db::Table& table, TBitSelect& marks)
{
    if (!DMG) return;
    ShowKartoteka(ref, table, marks);
}

} // namespace

TBitSelect& WalutyMarks(int dictionary, bool chooser)
{
    // The sets are built on the first call and stay until the program ends, so the references
    // handed out remain valid after a window is closed.
    static TBitSelect sets[3][2];
    // An index outside 0..2 is pulled to the nearest end: -1 uses the currencies' sets and 5 those
    // of the rate tables.
    return sets[std::clamp(dictionary, 0, 2)][chooser ? 1 : 0];
}

// ---- currencies ----------------------------------------------------------------------------

TfrmBrowseWaluty::TfrmBrowseWaluty(QWidget* parent)
    : TfrmBrowseKartoteka(
          def("Kartoteki - [ Waluty ]", 2410, "KARTWALUTYMDI", "KARTWALUTYMODAL", "", "Waluty.txt", "KOD"),
          parent)
{
    setObjectName(QStringLiteral("frmBrowseWaluty"));
}

void TfrmBrowseWaluty::SetupColumns()
{
    dbgMain->Sorting().setValidFields(QStringLiteral("KOD"));
    dbgMain->Sorting().setActive(true);
    dbgMain->setColumns({{QStringLiteral("KOD"), QStringLiteral("KOD"), 50},
                         {QStringLiteral("KRAJ"), QStringLiteral("KRAJ"), 150},
                         {QStringLiteral("NAZWA"), QStringLiteral("NAZWA"), 150}});
}

int TfrmBrowseWaluty::EditEntry(int mode)
{
    // The pointer clears itself if the editor is destroyed, so it cannot dangle once ShowEditForm
    // is done with the form.
    QPointer<TfrmEditWaluty> editor = new TfrmEditWaluty(this);
    return ShowEditForm(editor, {Table()}, {&editor->tblEdit}, mode, false);
}

void TfrmBrowseWaluty::DeleteEntry()
{
    if (CurrentId() == 0 || !granted(Right::DeleteAccount)) return;
    // Read while the row still exists, because both the usage check and the question need the
    // code.
    const QString kod = field(Table(), "KOD");
    // A currency that the year still keeps stays: its accounts, contractors and
    // bank accounts would name a currency that is gone.
    if (DM) {
        // WalutaUzywana answers with the text to show; an empty string means that the code is not
        // in use.
        const QString used = WalutaUzywana(DM->dbFirmRok, kod);
        if (!used.isEmpty()) {
            ShowInformation(used);
            return;
        }
    }
    if (AskConfirmation(QStringLiteral("Czy chcesz usunąć walutę o kodzie \"%1\"?").arg(kod), 2) != mrYes)
        return;
    Table()->remove();
    Table()->refresh();
}

// ---- rate kinds ------------------------------------------------------------------------------

TfrmBrowseRodzajeKursow::TfrmBrowseRodzajeKursow(QWidget* parent)
    : TfrmBrowseKartoteka(def("Kartoteki - [ Rodzaje Kursów ]", 2420, "KARTRODZKURSMDI", "KARTRODZKURSMODAL",
                              "1", "RodzajeKursow.txt", "NAZWA"),
                          parent)
{
    setObjectName(QStringLiteral("frmBrowseRodzajeKursow"));
}

void TfrmBrowseRodzajeKursow::SetupColumns()
{
    dbgMain->setColumns({{QStringLiteral("NAZWA"), QStringLiteral("NAZWA"), 200},
                         {QStringLiteral("AKT"), QStringLiteral("DOMYŚLNY"), 70}});
}

int TfrmBrowseRodzajeKursow::EditEntry(int mode)
{
    QPointer<TfrmEditRodzajeKursow> editor = new TfrmEditRodzajeKursow(this);
    return ShowEditForm(editor, {Table()}, {&editor->tblEdit}, mode, false);
}

void TfrmBrowseRodzajeKursow::DeleteEntry()
{
    if (CurrentId() == 0 || !DMG || !granted(Right::DeleteDictionaryEntry)) return;
    const QString nazwa = field(Table(), "NAZWA");
    // The check goes by ID and not by name, and it looks in the global database, hence the DMG
    // test above.
    if (RodzajKursuUzywany(DMG->dbGlobal, CurrentId())) {
        ShowInformation(
            QStringLiteral("Rodzaju kursu \"%1\" nie można usunąć, gdyż jest używany w tabeli kursów.")
                .arg(nazwa));
        return;
    }
    if (AskConfirmation(
            QStringLiteral("Czy na pewno chcesz skasować dane o rodzaju kursu \"%1\" ?").arg(nazwa), 2) ==
        mrYes)
        Table()->remove();
}

// ---- rate tables -------------------------------------------------------------------------------

TfrmBrowseTabelaKursow::TfrmBrowseTabelaKursow(QWidget* parent)
    : TfrmBrowseKartoteka(def("Kartoteki - [ Tabele Kursów ]", 2430, "KARTTABKURSOWMDI", "KARTTABKURSOWMODAL",
                              "", "TabelaKursow.txt", "KODWALUTY"),
                          parent)
{
    setObjectName(QStringLiteral("frmBrowseTabelaKursow"));
    lblTabela = new QLabel(QStringLiteral("Tabela kursów"), this);
    lblTabela->setObjectName(QStringLiteral("lblTabela"));
    QFont bold = lblTabela->font();
    bold.setBold(true);
    lblTabela->setFont(bold);
    edtRodzaj = new QLineEdit(this);
    edtRodzaj->setObjectName(QStringLiteral("edtRodzaj"));
    edtRodzaj->setReadOnly(true);
    sbnRodzaj = new QToolButton(this);
    sbnRodzaj->setObjectName(QStringLiteral("sbnRodzaj"));
    SetSmallButtonGlyphs({sbnRodzaj}, {bgChoose});
    cbxDni = new QComboBox(this);
    cbxDni->setObjectName(QStringLiteral("cbxDni"));
    dteDzien = new widgets::DateEdit(this);
    dteDzien->setObjectName(QStringLiteral("dteDzien"));
    dteDzien->calendarWidget()->setWindowTitle(QStringLiteral("Wybierz datę"));
    auto* row = new QHBoxLayout;
    row->addWidget(lblTabela);
    row->addWidget(new QLabel(QStringLiteral("dla rodzaju kursu:"), this));
    row->addWidget(edtRodzaj);
    row->addWidget(sbnRodzaj);
    row->addWidget(new QLabel(QStringLiteral("z dnia:"), this));
    row->addWidget(cbxDni);
    row->addWidget(dteDzien);
    pnlTools->addLayout(row);

    connect(sbnRodzaj, &QToolButton::clicked, this, [this] { WybierzRodzaj(); });
    // The activated signal comes only from a user's choice, also when the item already shown is
    // picked again. Refilling the box in czytajDni therefore cannot change the day.
    connect(cbxDni, &QComboBox::activated, this, [this](int index) {
        const QDate d = cbxDni->itemData(index).toDate();
        if (d.isValid()) SetDzien(d);
    });
    connect(dteDzien, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        // Unlike activated, dateChanged also fires for setDate called from code. The starting_
        // flag mutes it while StartSteps or SetDzien fills the edit, and the comparison drops a
        // date that is already in force.
        if (!starting_ && d != dzien_) SetDzien(d);
    });
}

void TfrmBrowseTabelaKursow::SetupColumns()
{
    dbgMain->Sorting().setValidFields(QStringLiteral("KODWALUTY"));
    dbgMain->Sorting().setActive(true);
    dbgMain->setColumns({{QStringLiteral("KODWALUTY"), QStringLiteral("KOD"), 50},
                         {QStringLiteral("KURS"), QStringLiteral("KURS"), 100},
                         {QStringLiteral("CALCNAZWA"), QStringLiteral("NAZWA"), 150}});
}

// Only stores the wishes; StartSteps applies them. On a window that is already showing, neither
// the filter nor the date edit would follow.
void TfrmBrowseTabelaKursow::SetStart(const QString& kodWaluty, const QDate& dzien)
{
    kodStart_ = kodWaluty;
    dzien_ = dzien;
}

// Sets the opening state in order: day, kind, day list, filter and lastly the row. The kind is
// chosen afresh on each run, while a valid dzien_ is kept.
void TfrmBrowseTabelaKursow::StartSteps()
{
    if (!DMG) return;
    starting_ = true;
    if (!dzien_.isValid()) dzien_ = QDate::currentDate();
    rodzaj_ = 0;
    db::Database& g = DMG->dbGlobal;
    const int first = PierwszyRodzajKursu(g);
    if (first == 0) {
        ShowInformation(
            QStringLiteral("Brak zdefiniowanych rodzajów kursów (kartoteka: KURSY WALUT / RODZAJE KURSÓW)."));
    } else {
        rodzaj_ = first;
        // The chooser prefers the default kind, the list window takes the first one. With first
        // kind 4 and default kind 7, the list opens on 4 and the chooser on 7; when there is no
        // default (0), the chooser uses 4 too.
        if (IsChooser())
            if (const int def = DomyslnyRodzajKursu(g)) rodzaj_ = def;
    }
    dteDzien->setDate(dzien_);
    czytajDni();
    filtruj();
    // This has to follow filtruj, which moves to the first row and would undo the positioning.
    if (!kodStart_.isEmpty() && Table())
        Table()->locate(QStringLiteral("KODWALUTY"), kodStart_, {.caseInsensitive = true});
    // The currency is used once, so a later start does not jump back to it.
    kodStart_.clear();
    starting_ = false;
}

// An id of 0 means no kind: the name and the day list are emptied and the filter takes its empty
// form. The day is kept across a change of kind, even when the new kind has no rates on it.
void TfrmBrowseTabelaKursow::SetRodzaj(int id)
{
    rodzaj_ = id;
    czytajDni();
    filtruj();
}

void TfrmBrowseTabelaKursow::SetDzien(const QDate& dzien)
{
    dzien_ = dzien;
    // Keeps the date edit in step when the day came from the combo box or from code. The former
    // value of starting_ is put back instead of plain false, so a call made while the flag is up
    // would not lift the mute early. An invalid day leaves the edit alone.
    if (dzien.isValid() && dteDzien->date() != dzien) {
        const bool was = starting_;
        starting_ = true;
        dteDzien->setDate(dzien);
        starting_ = was;
    }
    filtruj();
}

// Each item shows the day as text but carries the QDate itself as its data, which the activated
// handler reads back. The display format can thus change without touching that handler.
void TfrmBrowseTabelaKursow::czytajDni()
{
    cbxDni->clear();
    QString name;
    if (rodzaj_ != 0 && DMG) {
        name = NazwaRodzajuKursu(DMG->dbGlobal, rodzaj_);
        for (const QDate& d : DniKursow(DMG->dbGlobal, rodzaj_))
            cbxDni->addItem(d.toString(QStringLiteral("dd-MM-yyyy")), d);
    }
    edtRodzaj->setText(name);
}

void TfrmBrowseTabelaKursow::filtruj()
{
    db::Table* t = Table();
    if (!t || !t->isActive()) return;
    // The old filter is switched off before its text changes and the new one is switched on
    // afterwards, so the rows are selected by the complete condition.
    t->setFiltered(false);
    // Without a kind or a valid day no rate belongs in the list, and id=-1 stands for that case.
    // Kind 3 on 5 March 2024 gives (IDRODZAJ=3) and (DATA='05-03-2024').
    if (rodzaj_ == 0 || !dzien_.isValid())
        t->setFilter(QStringLiteral("id=-1"));
    else
        t->setFilter(QStringLiteral("(IDRODZAJ=%1) and (DATA='%2')")
                         .arg(rodzaj_)
                         .arg(dzien_.toString(QStringLiteral("dd-MM-yyyy"))));
    t->setFiltered(true);
    t->first();
    EnableActions();
}

void TfrmBrowseTabelaKursow::WybierzRodzaj()
{
    if (!DMG) return;
    if (ChooseRodzajKursu() == mrOk) {
        // The chosen row is the current one in the chooser's own dataset, so the ID is read there
        // and not from the list window's table.
        SetRodzaj(DMG->tblGlobalDLGRodzajeKursow.fieldByName(QStringLiteral("ID")).asInt());
        return;
    }
    // Kinds can be deleted inside the chooser, so even a cancelled one may have removed the kind
    // in use. A null name, as opposed to an empty one, is taken to mean that the row is gone.
    if (rodzaj_ != 0 && NazwaRodzajuKursu(DMG->dbGlobal, rodzaj_).isNull()) {
        ShowInformation(QStringLiteral("Wybrany rodzaj kursu został usunięty!"));
        SetRodzaj(0);
    }
}

void TfrmBrowseTabelaKursow::EnableActions()
{
    // The base goes first, because the lines below overrule its settings.
    TfrmBrowseKartoteka::EnableActions();
    const bool any = Table() && Table()->isActive() && !Table()->isEmpty();
    acnEdycja->setEnabled(any && rodzaj_ != 0);
    acnUsun->setEnabled(any && rodzaj_ != 0);
    // Adding needs a kind but no rows, so the first rate of a day can be entered into an empty
    // list.
    acnNowy->setEnabled(rodzaj_ != 0);
}

void TfrmBrowseTabelaKursow::KeyDown(int& key, Qt::KeyboardModifiers shift)
{
    // The edit is read-only, so Delete has no text to remove there and is free to clear the kind.
    // The return keeps the key from the base handler.
    if (key == Qt::Key_Delete && edtRodzaj->hasFocus()) {
        SetRodzaj(0);
        key = 0;
        return;
    }
    TfrmBrowseKartoteka::KeyDown(key, shift);
}

int TfrmBrowseTabelaKursow::EditEntry(int mode)
{
    if (rodzaj_ == 0) return mrCancel;
    // Mode 1 adds a rate, and a new rate needs a day to belong to.
    if (mode == 1 && !dzien_.isValid()) {
        ShowInformation(QStringLiteral("Należy wybrać datę tabeli kursów!"));
        dteDzien->setFocus();
        return mrCancel;
    }
    QPointer<TfrmEditTabelaKursow> editor = new TfrmEditTabelaKursow(this);
    // The window's day and kind are handed over before the editor is shown, so that it knows which
    // table the rate is for.
    editor->Dzien = dzien_;
    editor->Rodzaj = rodzaj_;
    const int result = ShowEditForm(editor, {Table()}, {&editor->tblEdit}, mode, false);
    // The new rate may be the first of its day, which then has to appear in the combo box.
    if (mode == 1 && result == mrOk) czytajDni();
    return result;
}

void TfrmBrowseTabelaKursow::DeleteEntry()
{
    if (CurrentId() == 0 || rodzaj_ == 0 || !granted(Right::DeleteDictionaryEntry)) return;
    if (AskConfirmation(
            QStringLiteral("Czy na pewno chcesz skasować dane o podświetlonej pozycji w tabeli kursów?"),
            2) != mrYes)
        return;
    Table()->remove();
    // The deleted rate may have been the last of its day: if 05-03-2024 had a single rate, that
    // day now leaves the combo box. The chosen day itself does not change.
    czytajDni();
}

// ---- openers -------------------------------------------------------------------------------------

void ShowWaluty()
{
    // DMG is tested here as well as in showList, because naming DMG->tblGlobalWaluty as an
    // argument already dereferences it.
    if (DMG) showList(frmBrowseWaluty, DMG->tblGlobalWaluty, WalutyMarks(dictWaluty, false));
}

void ShowRodzajeKursow()
{
    if (DMG) showList(frmBrowseRodzajeKursow, DMG->tblGlobalRodzajeKursow, WalutyMarks(dictRodzaje, false));
}

void ShowTabeleKursow()
{
    if (DMG) showList(frmBrowseTabelaKursow, DMG->tblGlobalTabelaKursow, WalutyMarks(dictKursy, false));
}

ModalResult ChooseWaluta()
{
    if (!DMG) return mrCancel;
    return ChooseKartotekaPoz(frmBrowseWalutyDLG, DMG->tblGlobalDLGWaluty, WalutyMarks(dictWaluty, true),
                              DMG->tblGlobalWaluty);
}

ModalResult ChooseRodzajKursu()
{
    if (!DMG) return mrCancel;
    return ChooseKartotekaPoz(frmBrowseRodzajeKursowDLG, DMG->tblGlobalDLGRodzajeKursow,
                              WalutyMarks(dictRodzaje, true), DMG->tblGlobalRodzajeKursow);
}

ModalResult ChooseTabelaKursow(const QString& kodWaluty, const QDate& dzien)
{
    if (!DMG) return mrCancel;
    // The steps are spelled out here, unlike in the other two choosers, because SetStart has to
    // come between creating the window and showing it.
    if (!CreateMdiForm(frmBrowseTabelaKursowDLG)) return mrCancel;
    frmBrowseTabelaKursowDLG->SetStart(kodWaluty, dzien);
    frmBrowseTabelaKursowDLG->Bind(DMG->tblGlobalDLGTabelaKursow, WalutyMarks(dictKursy, true));
    return ShowModalWithDataSets(frmBrowseTabelaKursowDLG, {frmBrowseTabelaKursowDLG->dseMain},
                                 {&DMG->tblGlobalDLGTabelaKursow}, {&DMG->tblGlobalTabelaKursow});
}
