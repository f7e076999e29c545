// The income-tax scale window and its editor; see brStawkiPod.h.
#include "accounts/windows/brStawkiPod.h"

#include "accounts/StawkiPod.h"
#include "app/DMGServer.h"
#include "app/Rights.h"
#include "app/SessionState.h"
#include "app/ZoUser.h"
#include "platform/calc/BitSelect.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "platform/widgets/DBControls.h"
#include "platform/widgets/DataSourceComponent.h"
#include "services/MessageBoxes.h"
#include "ui/DBGridSel.h"
#include "ui/GridColumns.h"
#include "ui/GridSearch.h"
#include "ui/WindowHelpers.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

// Shows the income-tax brackets of one year at a time and edits them. The year list steers the
// window: choosing in it or refilling it ends in UstawRok, which filters the table to that year.
// Saving or deleting a bracket refills the list, since a year may have appeared or vanished. The
// editor works on a table of its own, has its values judged by CheckStawkaPod, and tests once more
// in Recheck that the range is still free.
QPointer<TfrmBrowseStawkiPod> frmBrowseStawkiPod;

namespace {

// Kind, NumberParam, SortFields and NameField are not set, so they keep the record's defaults.
TKartotekaDef stawkiDef()
{
    TKartotekaDef d;
    d.Caption = QStringLiteral("KARTOTEKI - [ STAWKI PODATKU DOCHODOWEGO OD OSÓB FIZYCZNCH ]");
    d.HelpContext = 2310;
    d.IniMdi = QStringLiteral("STAWKIPODATKOWE");
    d.IniModal = QStringLiteral("STAWKIPODATKOWE");
    d.StoreSuffix = QStringLiteral("1");
    d.ExportFile = QStringLiteral("Stawki podatkowe.txt");
    d.ExportAllColumns = true;
    d.NewAssigns = false;
    return d;
}

// The window keeps no marks; the grid still wants a set to bind.
TBitSelect& noMarks()
{
    // Being static, the set outlives the call, so the reference bound to the window stays valid
    // while the window is open.
    static TBitSelect marks;
    return marks;
}

int openYear()
{
    // Gives 0 when the session's year is not a number.
    return CurrentRok.Rok.toInt();
}

} // namespace

TfrmBrowseStawkiPod::TfrmBrowseStawkiPod(QWidget* parent) : TfrmBrowseKartoteka(stawkiDef(), parent)
{
    setObjectName(QStringLiteral("frmBrowseStawkiPod"));
    // The controls are hidden and not deleted, so base-class code that reaches for them still
    // finds them.
    for (QWidget* w : std::initializer_list<QWidget*>{sbnSelect, sbnSelectAll, sbnUnselectAll, sbnDruk,
                                                      sbnFiltr, grcKolumny, gsSzukaj, btnOK})
        w->setVisible(false);
    acnWybor->setVisible(false);
    miSzukaj->setVisible(false);
    sbnEksport->setToolTip(QStringLiteral("Eksport do zbioru tekstowego (Ctrl+E)"));
    dbgMain->Selecting().setActive(false);
    auto* label = new QLabel(QStringLiteral("Stawki podatku dla roku:"), this);
    cbxRok = new QComboBox(this);
    cbxRok->setObjectName(QStringLiteral("cbxRok"));
    cbxRok->setMinimumContentsLength(6);
    label->setBuddy(cbxRok);
    pnlTools->addWidget(label);
    pnlTools->addWidget(cbxRok);
    // The signal comes from changes made in code as well as from the user's choice, which is why
    // OdswiezLata blocks it while it rebuilds the list.
    connect(cbxRok, &QComboBox::currentIndexChanged, this, [this] { UstawRok(Rok()); });
    // The declarations read the whole scale: the table goes back unfiltered.
    ClearTableFilterOnClose();
}

void TfrmBrowseStawkiPod::SetupColumns()
{
    dbgMain->setColumns({{QStringLiteral("DOLNYPROG"), QStringLiteral("DOLNY PRÓG [ zł ]"), 140},
                         {QStringLiteral("GORNYPROG"), QStringLiteral("GÓRNY PRÓG [ zł ]"), 140},
                         {QStringLiteral("STAWKA"), QStringLiteral("STAWKA [ % ]"), 90},
                         {QStringLiteral("PLUS"), QStringLiteral("PLUS KWOTA [ zł ]"), 140}});
    // Cells do not open for typing, so a bracket is changed through the editor and its checks.
    dbgMain->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

int TfrmBrowseStawkiPod::Rok() const
{
    // The index is -1 while the list is empty. The year is then 0 and the filter "ROK = 0", which
    // matches no bracket of a real year.
    return cbxRok->currentIndex() < 0 ? 0 : cbxRok->currentData().toInt();
}

void TfrmBrowseStawkiPod::UstawRok(int rok)
{
    // The year is a number of the program's own list, never typed text.
    SetTableFilter(QStringLiteral("ROK = %1").arg(rok));
}

void TfrmBrowseStawkiPod::OdswiezLata()
{
    if (!DMG) return;
    // Has to be read before the list is cleared, because clearing loses the current entry.
    const int chosen = Rok();
    const QList<int> lata = StawkiPodLata(DMG->dbGlobal);
    {
        // Clearing the list and adding the first entry both change the current index, and each
        // change would filter the table for a year nobody chose. The blocker ends with this scope.
        const QSignalBlocker quiet(cbxRok);
        cbxRok->clear();
        for (int rok : lata)
            cbxRok->addItem(QString::number(rok), rok);
        const int at = cbxRok->findData(chosen);
        // The last entry counts as the highest year, which relies on StawkiPodLata giving the
        // years in ascending order. With 2003, 2004, 2005 and 2004 chosen, index 1 is kept. If
        // 2004 has vanished, two entries remain and index 1 is 2005. An empty list gives -1, no
        // choice.
        cbxRok->setCurrentIndex(at >= 0 ? at : cbxRok->count() - 1);
    }
    // The combo was silent during the refill, so the filter is set here by hand, once, and also
    // when the year stayed the same.
    UstawRok(Rok());
}

void TfrmBrowseStawkiPod::StartSteps()
{
    // The first filling of the list also sets the first filter, so the window starts on a single
    // year.
    OdswiezLata();
}

void TfrmBrowseStawkiPod::EnableActions()
{
    TfrmBrowseKartoteka::EnableActions();
    // Comes after the base call, which would otherwise have the last word on the state of this
    // action.
    acnWybor->setEnabled(false);
}

void TfrmBrowseStawkiPod::KeyDown(int& key, Qt::KeyboardModifiers shift)
{
    // The open year list keeps its own keys.
    if (cbxRok->view() && cbxRok->view()->isVisible()) return;
    TfrmBrowseKartoteka::KeyDown(key, shift);
}

int TfrmBrowseStawkiPod::EditEntry(int mode)
{
    QPointer<TfrmEditStawkiPod> editor = new TfrmEditStawkiPod(this);
    const int result = ShowEditForm(editor, {Table()}, {&editor->tblEdit}, mode, false);
    // With mode 0 the years are read anew whatever the editor returned; with other modes only
    // after mrOk.
    if (mode == 0 || result == mrOk) {
        // The row is remembered by its ID because setting the filter again can move the table off
        // it; locate then returns to it.
        const int id = CurrentId();
        OdswiezLata();
        if (id != 0) Table()->locate(QStringLiteral("ID"), id);
    }
    return result;
}

void TfrmBrowseStawkiPod::DeleteEntry()
{
    // The order matters: the right is asked about only when there is a row to delete, and ZoUser
    // is tested before it is used.
    if (CurrentId() == 0 || !ZoUser || !ZoUser->HasRight(Right::DeleteDictionaryEntry, true)) return;
    if (AskConfirmation(QStringLiteral("Czy na pewno chcesz skasować dane o podświetlonej satwce?"), 2) !=
        mrYes)
        return;
    Table()->remove();
    // If that was the last bracket of its year, the year leaves the list and the window moves to
    // the highest one left.
    OdswiezLata();
}

// ---- editor ----------------------------------------------------------------------------------

TfrmEditStawkiPod::TfrmEditStawkiPod(QWidget* parent)
    : TfrmEditKartoteka(QStringLiteral("Stawka podatkowa"), QStringLiteral("D00005QZ"),
                        QStringLiteral("dbGlobal"), QStringLiteral("ssnGlobal"), parent)
{
    setObjectName(QStringLiteral("frmEditStawkiPod"));
    GlobalKey = true;
    edtRok = AddEdit(QStringLiteral("Rok :"), QStringLiteral("ROK"), QStringLiteral("edtRok"));
    edtDolnyProg =
        AddEdit(QStringLiteral("Dolny próg :"), QStringLiteral("DOLNYPROG"), QStringLiteral("edtDolnyProg"));
    edtGornyProg =
        AddEdit(QStringLiteral("Górny próg :"), QStringLiteral("GORNYPROG"), QStringLiteral("edtGornyProg"));
    // Built by hand because the field shares its row with the percent label, so it also needs its
    // own data source and field name.
    edtStawka = new widgets::DBEdit(this);
    edtStawka->setObjectName(QStringLiteral("edtStawka"));
    edtStawka->setDataSource(dseEdit);
    edtStawka->setDataField(QStringLiteral("STAWKA"));
    edtStawka->setMaxLength(5);
    auto* stawka = new QHBoxLayout;
    stawka->addWidget(edtStawka);
    stawka->addWidget(new QLabel(QStringLiteral(" [ % ]"), this));
    stawka->addStretch();
    pnlPola->addRow(QStringLiteral("Stawka :"), stawka);
    edtPlus = AddEdit(QStringLiteral("Plus kwota :"), QStringLiteral("PLUS"), QStringLiteral("edtPlus"));
    for (widgets::DBEdit* e : {edtRok, edtDolnyProg, edtGornyProg, edtPlus})
        e->setMaxLength(15);
    // A new bracket starts with the open year of the session, not with the year chosen in the
    // window behind. UZYTID stays unset when there is no user.
    tblEdit.onNewRecord = [](db::Dataset& ds) {
        ds.fieldByName(QStringLiteral("ROK")).setAsInt(openYear());
        if (ZoUser) ds.fieldByName(QStringLiteral("UZYTID")).setAsInt(ZoUser->ID());
    };
    onShow = [this] {
        edtRok->setFocus();
        leftControl_ = edtRok;
    };
}

bool TfrmEditStawkiPod::ValidateData()
{
    if (!DMG) return false;
    // A null field becomes an invalid QVariant, so the check can tell a field left empty from an
    // entered 0.
    auto value = [this](const char* f) {
        const db::Field& field = tblEdit.fieldByName(QLatin1String(f));
        return field.isNull() ? QVariant() : field.value();
    };
    TStawkaPodDane d;
    const db::Field& id = tblEdit.fieldByName(QStringLiteral("ID"));
    // A bracket without an ID yet is passed on as 0.
    d.Id = id.isNull() ? 0 : id.asInt();
    d.Rok = value("ROK");
    d.DolnyProg = value("DOLNYPROG");
    d.GornyProg = value("GORNYPROG");
    d.Stawka = value("STAWKA");
    d.Plus = value("PLUS");
    const TStawkaPodCheck check = CheckStawkaPod(DMG->dbGlobal, d);
    if (check.ok()) return true;
    QWidget* control = nullptr;
    // Translates the field named by the check into the control handed to Refuse along with the
    // message. Brak names no field, so the control stays null.
    switch (check.Pole) {
    case TStawkaPodPole::Rok:
        control = edtRok;
        break;
    case TStawkaPodPole::DolnyProg:
        control = edtDolnyProg;
        break;
    case TStawkaPodPole::GornyProg:
        control = edtGornyProg;
        break;
    case TStawkaPodPole::Stawka:
        control = edtStawka;
        break;
    case TStawkaPodPole::Brak:
        break;
    }
    return Refuse(check.Msg, control);
}

// Returns the reason for refusing, naming the lower bound as the control at fault. Only the
// overlap of ranges is tested again here; when the range is free, the base class gives the answer.
QString TfrmEditStawkiPod::Recheck()
{
    // Another workstation may have saved a bracket of the year since the checks.
    const db::Field& id = tblEdit.fieldByName(QStringLiteral("ID"));
    if (DMG && StawkaPodZakresZajety(DMG->dbGlobal, tblEdit.fieldByName(QStringLiteral("ROK")).asInt(),
                                     tblEdit.fieldByName(QStringLiteral("DOLNYPROG")).asDouble(),
                                     tblEdit.fieldByName(QStringLiteral("GORNYPROG")).asDouble(),
                                     id.isNull() ? 0 : id.asInt())) {
        refusedControl_ = edtDolnyProg;
        return QStringLiteral("Podany zakres progów podatkowych pokrywa się z istniejącymi.");
    }
    return TfrmEditKartoteka::Recheck();
}

void ShowStawkiPod()
{
    if (DMG) ShowKartoteka(frmBrowseStawkiPod, DMG->tblGlobalStawkiPod, noMarks());
}
