/*
 * Shows the year's VAT rates, filtered to one rate-list set, either as a list window or as a modal
 * chooser, and edits single rates. The set travels through a static variable, because the window's
 * constructor takes only a parent: an opener stores the set, filters its table, then has the
 * window made, which copies the set for good. List and chooser use separate tables, so each has
 * its own filter. The filter stays on the table while the window lives and must be switched off
 * afterwards. The editor works on its own table and does its checking and saving when it is asked
 * to close.
 */
#include "documents/windows/brVat.h"

#include "app/DMServer.h"
#include "app/DataSetUtils.h"
#include "app/Rights.h"
#include "app/ZoUser.h"
#include "documents/DMDokumenty.h"
#include "documents/StawkiVat.h"
#include "platform/calc/BitSelect.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "platform/widgets/DBControls.h"
#include "platform/widgets/DataSourceComponent.h"
#include "services/MessageBoxes.h"
#include "services/ModalResult.h"
#include "ui/DBGridSel.h"
#include "ui/DialogKeys.h"
#include "ui/WindowHelpers.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QPointer<TfrmKaVAT> frmStawkiVat;
QPointer<TfrmKaVAT> frmStawkiVatDLG;

// The rates window has no row selection; the base still wants a mark set.
TBitSelect& unusedMarks()
{
    // The marks live as long as the program, because the base window is handed a reference to
    // them. List and chooser share them.
    static TBitSelect marks;
    return marks;
}

TKartotekaDef stawkiDef()
{
    // The two INI names differ so that list window and chooser keep their settings apart.
    TKartotekaDef d;
    d.Caption = QStringLiteral("STAWKI VAT");
    d.IniMdi = QStringLiteral("KARTSTAWKIVATMDI");
    d.IniModal = QStringLiteral("KARTSTAWKIVATMODAL");
    d.ExportFile = QStringLiteral("StawkiVAT.txt");
    d.NameField = QStringLiteral("NAZWA");
    d.NewAssigns = false;
    return d;
}

void filterTo(db::Table& table, int rateSets)
{
    table.setFilter(StawkiVatFilter(rateSets));
    table.setFiltered(true);
}

void hideControl(QWidget* w)
{
    if (w) w->setVisible(false);
}

} // namespace

// ---- the rates window ------------------------------------------------------------------

int& TfrmKaVAT::PendingRateSets()
{
    // Must be written before a window is created, since the constructor reads it once. Changing it
    // later does not touch a window that is already open.
    static int sets = kStawkiDo2004;
    return sets;
}

TfrmKaVAT::TfrmKaVAT(QWidget* parent) : TfrmBrowseKartoteka(stawkiDef(), parent), rateSets_(PendingRateSets())
{
    setObjectName(QStringLiteral("frmKaVAT"));
    setWindowTitle(QStringLiteral("STAWKI VAT"));
    // No row selection, printing, filter or dictionary links here.
    for (QWidget* w : {static_cast<QWidget*>(sbnSelect), static_cast<QWidget*>(sbnSelectAll),
                       static_cast<QWidget*>(sbnUnselectAll), static_cast<QWidget*>(sbnDruk),
                       static_cast<QWidget*>(sbnFiltr), static_cast<QWidget*>(btnDoPlanu),
                       static_cast<QWidget*>(btnKonta)})
        hideControl(w);
    if (sbnEksport) sbnEksport->setToolTip(QStringLiteral("Eksport do pliku tekstowego (Ctrl+E)"));
    // Closing the list window switches the table's filter off again; the chooser's
    // opener does it once it has read the chosen row.
    auto previous = onClose;
    // Assigning onClose replaces the handler already there, so the old one is captured first and
    // called at the end. A database error while the filter is switched off is swallowed, so that
    // it cannot stop the window from closing.
    onClose = [this, previous](widgets::CloseAction& action) {
        if (db::Table* t = Table(); t && !IsChooser()) {
            try {
                t->setFiltered(false);
            } catch (const db::Error&) {
            }
        }
        if (previous) previous(action);
    };
}

TfrmKaVAT::~TfrmKaVAT() = default;

void TfrmKaVAT::EnableActions()
{
    TfrmBrowseKartoteka::EnableActions();
    // Three conditions in this order: the table must be there and open before it can be asked
    // whether it is empty.
    const bool rows = Table() && Table()->isActive() && !Table()->isEmpty();
    if (acnWybor) acnWybor->setEnabled(IsChooser() && rows);
    if (acnEdycja) acnEdycja->setEnabled(rows);
    if (acnUsun) acnUsun->setEnabled(rows);
    // Adding depends on the rate set and not on rows, so a first rate can be entered into an empty
    // list.
    if (acnNowy) acnNowy->setEnabled(CanAddStawka(rateSets_));
    if (acnPrzypisz) acnPrzypisz->setEnabled(false);
    if (acnKonta) acnKonta->setEnabled(false);
}

void TfrmKaVAT::SetupColumns()
{
    if (!dbgMain) return;
    dbgMain->setColumns({
        {QStringLiteral("NAZWA"), QStringLiteral("NAZWA"), 90},
        {QStringLiteral("WARTOSC"), QStringLiteral("WARTOŚĆ"), 80},
        {QStringLiteral("CZYPOKAZ"), QStringLiteral("POKAŻ"), 60},
        {QStringLiteral("DATAWPROWADZENIA"), QStringLiteral("DATA WPROWADZENIA STAKWI"), 160},
    });
}

int TfrmKaVAT::EditEntry(int mode)
{
    // Mode 1 adds a rate, so CanAddStawka is asked only for that mode. It repeats the test behind
    // acnNowy for calls that come by another way.
    if (!Table() || (mode == 1 && !CanAddStawka(rateSets_))) return mrCancel;
    QPointer<TfrmEdVAT> editor = new TfrmEdVAT(rateSets_, this);
    return ShowEditForm(editor, {Table()}, {&editor->Table()}, mode, false);
}

void TfrmKaVAT::DeleteEntry()
{
    // The checks run from cheap to final: a row, the user's right, the reasons in the data against
    // deletion, and last the question to the user. Nobody is asked to confirm a deletion that
    // would be refused anyway.
    if (!Table() || Table()->isEmpty()) return;
    if (ZoUser && !ZoUser->HasRight(Right::DeleteDictionaryEntry, true)) return;
    const int id = Table()->fieldByName(QStringLiteral("ID")).asInt();
    try {
        const QString refusal = CheckUsunStawke(DM->dbFirmRok, id, rateSets_);
        if (!refusal.isEmpty()) {
            ShowInformation(refusal);
            return;
        }
        if (AskYesNo(QStringLiteral("Czy na pewno usunąć wskazaną stawkę?")) != mrYes) return;
        Table()->remove();
    } catch (const db::Error& e) {
        ShowError(e.message());
    }
    EnableActions();
}

void ShowStawkiVat(int rateSets)
{
    if (!DM) return;
    if (frmStawkiVat) { // keeps the list it shows
        ShowKartoteka(frmStawkiVat, DMDok->tblStawkiVat, unusedMarks());
        return;
    }
    // The set and the filter have to be in place before ShowKartoteka, which needs both for a new
    // window. If no window results, no close handler will ever run, so the filter is taken off
    // here.
    TfrmKaVAT::PendingRateSets() = rateSets;
    filterTo(DMDok->tblStawkiVat, rateSets);
    ShowKartoteka(frmStawkiVat, DMDok->tblStawkiVat, unusedMarks());
    if (!frmStawkiVat) DMDok->tblStawkiVat.setFiltered(false);
}

ModalResult ChooseStawkaVat(int rateSets, int& Id)
{
    // Id is 0 unless a rate was really read. An mrOk over an empty list still returns mrOk with Id
    // 0, so callers should look at both.
    Id = 0;
    if (!DM) return mrCancel;
    TfrmKaVAT::PendingRateSets() = rateSets;
    db::Table& t = DMDok->tblStawkiVatDLG;
    filterTo(t, rateSets);
    const ModalResult result = ChooseKartotekaPoz(frmStawkiVatDLG, t, unusedMarks(), DMDok->tblStawkiVat);
    // Read while the filter is still on; switching it off first could leave the table on another
    // record than the chosen one.
    if (result == mrOk && t.isActive() && !t.isEmpty()) Id = t.fieldByName(QStringLiteral("ID")).asInt();
    t.setFiltered(false);
    return result;
}

// ---- the rate editor ---------------------------------------------------------------------

TfrmEdVAT::TfrmEdVAT(int rateSets, QWidget* parent)
    : widgets::Form(parent), rateSets_(rateSets), table_(std::make_unique<db::Table>())
{
    setObjectName(QStringLiteral("frmEdVAT"));
    setWindowTitle(QStringLiteral("Stawka VAT"));
    table_->setDatabaseName(QStringLiteral("dbFirmRok"));
    table_->setTableName(QStringLiteral("R00026QZ"));
    dseData = new widgets::DataSourceComponent(this, QStringLiteral("dseData"), table_.get());

    edtNazwa = new widgets::DBEdit(this);
    edtNazwa->setObjectName(QStringLiteral("edtNazwa"));
    edtNazwa->setDataSource(dseData);
    edtNazwa->setDataField(QStringLiteral("NAZWA"));
    edtNazwa->setMaxLength(5);
    edtWartosc = new widgets::DBEdit(this);
    edtWartosc->setObjectName(QStringLiteral("edtWartosc"));
    edtWartosc->setDataSource(dseData);
    edtWartosc->setDataField(QStringLiteral("WARTOSC"));
    lblProcent = new QLabel(QStringLiteral("%"), this);
    chkPokaz = new widgets::DBCheck(this);
    chkPokaz->setObjectName(QStringLiteral("chkPokaz"));
    chkPokaz->setDataSource(dseData);
    chkPokaz->setDataField(QStringLiteral("CZYPOKAZ"));
    // The field stores the letters T and N, the same values FormShow writes for a new rate.
    chkPokaz->setValueChecked(QStringLiteral("T"));
    chkPokaz->setValueUnchecked(QStringLiteral("N"));
    cbxPozDekl = new QComboBox(this);
    cbxPozDekl->setObjectName(QStringLiteral("cbxPozDekl"));

    auto* wartosc = new QHBoxLayout;
    wartosc->addWidget(edtWartosc);
    wartosc->addWidget(lblProcent);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Nazwa :"), edtNazwa);
    form->addRow(QStringLiteral("Wartość :"), wartosc);
    form->addRow(QStringLiteral("Pokaż :"), chkPokaz);
    form->addRow(QStringLiteral("Pozycja w VAT-7 :"), cbxPozDekl);

    btnOK = addButton(QStringLiteral("&Zapisz"), QStringLiteral("btnOK"));
    btnAnuluj = addButton(QStringLiteral("&Anuluj"), QStringLiteral("btnAnuluj"));
    setButtonModalResult(btnOK, mrOk);
    setButtonModalResult(btnAnuluj, mrCancel);
    setCancelButton(btnAnuluj);
    auto* main = new QVBoxLayout(this);
    main->addLayout(form);
    main->addLayout(buttonRow({btnOK, btnAnuluj}));

    setKeyPreview(true);
    // HandleDialogKeys needs a place to remember a widget from one key press to the next. The
    // handler's copy of the shared pointer keeps that place alive as long as the form uses it.
    auto left = std::make_shared<QPointer<QWidget>>();
    onKeyDown = [this, left](int& key, Qt::KeyboardModifiers shift) { HandleDialogKeys(this, key, shift, *left); };
    onShow = [this] { FormShow(); };
    onCloseQuery = [this] { return FormCloseQuery(); };
}

TfrmEdVAT::~TfrmEdVAT() = default;

void TfrmEdVAT::FormShow()
{
    // The caller must already have put the table into insert or onto the record to edit, since the
    // state read here decides between defaults and stored values.
    db::Table& t = *table_;
    const bool inserting = t.state() == db::Dataset::State::Insert;
    // Only the old list's rates carry a VAT-7 position.
    cbxPozDekl->clear();
    if (rateSets_ == kStawkiDo2004) {
        cbxPozDekl->addItem(QString(), QString());
        for (const TPozycjaDeklaracji& p : PozycjeDeklaracjiStawki()) cbxPozDekl->addItem(p.Tekst, p.Wartosc);
    }
    if (inserting) {
        t.fieldByName(QStringLiteral("CZYPOKAZ")).setAsString(QStringLiteral("N"));
        t.fieldByName(QStringLiteral("POZDEKL")).setAsString(rateSets_ == kStawkiDo2004 ? QString() : QStringLiteral("24"));
        // A new rate belongs to the list of the window it was added in.
        t.fieldByName(QStringLiteral("DATAWPROWADZENIA")).setAsDate(DataWprowadzeniaListy(kStawkiDo2004));
    }
    // With an empty combo box findData gives -1, which leaves nothing selected. FormCloseQuery
    // then skips POZDEKL, so the field keeps its value.
    const int index = cbxPozDekl->findData(t.fieldByName(QStringLiteral("POZDEKL")).asString());
    cbxPozDekl->setCurrentIndex(index);

    const int id = t.fieldByName(QStringLiteral("ID")).asInt();
    // In a locked rate only the CZYPOKAZ box can be changed. The focus goes there because a
    // disabled edit cannot take it.
    const bool locked = !inserting && IsStawkaZablokowanaWEdytorze(id, rateSets_);
    edtNazwa->setEnabled(!locked);
    edtWartosc->setEnabled(!locked);
    cbxPozDekl->setEnabled(!locked);
    (locked ? static_cast<QWidget*>(chkPokaz) : edtNazwa)->setFocus();
}

bool TfrmEdVAT::FormCloseQuery()
{
    // Runs on every attempt to close; returning false keeps the editor open with the user's input.
    // On mrOk the order is: take over the combo box, check, assign an ID, post, then save the
    // cached updates.
    db::Table& t = *table_;
    if (modalResult() != mrOk) return SaveCachedUpdates({&t}, false, false);
    try {
        // Fields can be written only in edit or insert state, and a record that was merely opened
        // is still in browse.
        if (t.state() == db::Dataset::State::Browse) t.edit();
        if (cbxPozDekl->isEnabled() && cbxPozDekl->count() > 0)
            t.fieldByName(QStringLiteral("POZDEKL")).setAsString(cbxPozDekl->currentData().toString());
        QString field;
        const QString message = CheckStawka(t.fieldByName(QStringLiteral("NAZWA")).asString(),
                                            t.fieldByName(QStringLiteral("WARTOSC")).asDouble(), &field);
        if (!message.isEmpty()) {
            ShowInformation(message);
            QWidget* target = field == QStringLiteral("NAZWA") ? static_cast<QWidget*>(edtNazwa) : edtWartosc;
            if (target->isEnabled()) target->setFocus();
            return false;
        }
        db::Field& id = t.fieldByName(QStringLiteral("ID"));
        // Only a rate without an ID gets one, so an edited rate keeps its own. NextStawkaStaraId
        // answers 0 when there is none to give and puts the reason into refusal.
        if (id.isNull() || id.asInt() == 0) {
            QString refusal;
            const int next = NextStawkaStaraId(DM->dbFirmRok, refusal);
            if (next == 0) {
                ShowInformation(refusal);
                return false;
            }
            id.setAsInt(next);
        }
        if (t.state() != db::Dataset::State::Browse) t.post();
    } catch (const db::Error& e) {
        ShowError(e.message());
        return false;
    }
    return SaveCachedUpdates({&t}, true, false);
}
