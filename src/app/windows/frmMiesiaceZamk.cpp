// The closing-months window and the month-closing command; see frmMiesiaceZamk.h.
#include "app/windows/frmMiesiaceZamk.h"

#include "app/DMServer.h"
#include "app/DateUtils.h"
#include "app/MonthClosing.h"
#include "app/SessionState.h"
#include "app/ZoUser.h"
#include "app/windows/GridExport.h"
#include "app/windows/WindowRoutines.h"
#include "app/windows/frmMainQZ.h"
#include "app/windows/frmUzytkownicy.h"
#include "platform/db/Database.h"
#include "platform/db/DatasetGuards.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSourceComponent.h"
#include "services/MessageBoxes.h"
#include "ui/ActionKit.h"
#include "ui/DialogKeys.h"
#include "ui/WindowHelpers.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>
#include <stdexcept>

// Lets the user close the first open month of the fiscal year, or reopen the last closed one,
// under a lock kept in the database. ZamknijMiesiac() gathers the year's day numbers and the
// current closing date and passes them to ExecuteMiesiaceZamk(), which creates and fills the
// window, takes the lock and runs it modally. Fill() copies the computed months into an in-memory
// table shown by the grid and sets DataZamkniecia; Wybierz() confirms that date, OtworzOstatni()
// replaces it. The result returns as a day number, -1 meaning that nothing is to be stored. A
// confirmed choice leaves the lock in place until the date is stored.
QPointer<TfrmMiesiaceZamk> frmMiesiaceZamk;

using actionkit::speedButton;

namespace {

const QString kRok = QStringLiteral("Rok");
const QString kMiesiac = QStringLiteral("Miesiac");
const QString kZamk = QStringLiteral("Zamk");

// Closed months in grey; the month's name reads as a name, from the left.
class MonthDelegate : public QStyledItemDelegate
{
public:
    // The grid is the Qt parent, so it deletes the delegate; grid_ is a plain pointer that stays
    // valid as long as the delegate lives.
    explicit MonthDelegate(widgets::DBGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base call comes first because it fills the option from the model; the alignment and
        // colours set below would otherwise be overwritten.
        QStyledItemDelegate::initStyleOption(option, index);
        const widgets::DatasetModel* model = grid_->datasetModel();
        if (index.column() == model->columnOfField(kMiesiac))
            option->displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        // The state is read from the row's Zamk cell whatever column is being painted, so the
        // whole row turns grey. Without a Zamk column the row keeps its normal colours.
        const int column = model->columnOfField(kZamk);
        if (column < 0) return;
        if (model->index(index.row(), column).data(widgets::DatasetModel::ValueRole).toString() !=
            QLatin1String("T"))
            return;
        option->palette.setColor(QPalette::Text, Qt::gray);
        // A selected row is drawn with HighlightedText, so it needs its own grey for a closed
        // month to stay recognisable under the cursor.
        option->palette.setColor(QPalette::HighlightedText, Qt::lightGray);
    }

private:
    widgets::DBGrid* grid_;
};

TMiesiacZamk currentMonth(db::Dataset& months)
{
    // Reads the record under the cursor, so the caller must have positioned the table. Any Zamk
    // value other than "T" counts as open.
    return {int(months.fieldByName(kRok).asInt()), int(months.fieldByName(kMiesiac).asInt()),
            months.fieldByName(kZamk).asString() == QLatin1String("T")};
}

QList<TMiesiacZamk> allMonths(db::Dataset& months)
{
    QList<TMiesiacZamk> list;
    // The two guards are undone in reverse order: the cursor goes back to its old row first, and
    // the grid is switched on again after that, so the walk through the table is not seen.
    db::ControlsDisabled quiet(months);
    db::KeepPosition keep(months);
    for (months.first(); !months.eof(); months.next())
        list.append(currentMonth(months));
    return list;
}

} // namespace

TfrmMiesiaceZamk::TfrmMiesiaceZamk(QWidget* parent) : widgets::Form(parent)
{
    setObjectName(QStringLiteral("frmMiesiaceZamk"));
    setWindowTitle(QStringLiteral("ZAMYKANIE MIESIĘCY"));
    setKeyPreview(true);

    mtbMiesiace.addField(kRok, db::FieldType::Integer);
    db::Field& miesiac = mtbMiesiace.addField(kMiesiac, db::FieldType::Integer);
    // Changes just the displayed text. asInt() still gives the month number, which currentMonth()
    // and the date calculations rely on.
    miesiac.onGetText = [](const db::Field& field, QString& text, bool) {
        text = MonthName(int(field.asInt()));
    };
    mtbMiesiace.addField(kZamk, db::FieldType::String, 1);

    dseMiesiace = new widgets::DataSourceComponent(this, QStringLiteral("dseMiesiace"), &mtbMiesiace);
    dbgMiesiace = new widgets::DBGrid(this);
    dbgMiesiace->setObjectName(QStringLiteral("dbgMiesiace"));
    dbgMiesiace->setDataSource(dseMiesiace);
    dbgMiesiace->setColumns({{kRok, QStringLiteral("ROK"), 70},
                             {kMiesiac, QStringLiteral("MIESIĄC"), 150},
                             {kZamk, QStringLiteral("Z"), 30}});
    dbgMiesiace->horizontalHeader()->setStretchLastSection(true);
    dbgMiesiace->setItemDelegate(new MonthDelegate(dbgMiesiace));

    btnWybierz = addButton(QStringLiteral("Wy&bierz"), QStringLiteral("btnWybierz"));
    btnWybierz->setToolTip(QStringLiteral("Wybór miesiąca do zamknięcia"));
    btnZamknij = addButton(QStringLiteral("Za&mknij"), QStringLiteral("btnZamknij"));
    btnZamknij->setToolTip(QStringLiteral("Wyjście"));
    // Cancelling ends the window with mrCancel, which ExecuteMiesiaceZamk() turns into -1.
    // btnWybierz gets no modal result, because Wybierz() must pass its checks first.
    setButtonModalResult(btnZamknij, mrCancel);
    setDefaultButton(btnWybierz);
    setCancelButton(btnZamknij);

    sbnUzytkownicy =
        speedButton(this, "sbnUzytkownicy", QStringLiteral("Lista użytkowników, którzy modyfikują dane"),
                    QStyle::SP_FileDialogContentsView);
    sbnEksport = speedButton(this, "sbnEksport", QStringLiteral("Eksport do zbioru tekstowego (Ctrl+E)"),
                             QStyle::SP_DialogSaveButton);
    sbnPomoc = speedButton(this, "sbnPomoc", QStringLiteral("Pomoc (F1)"), QStyle::SP_MessageBoxQuestion);
    sbnOpen = speedButton(this, "sbnOpen", QStringLiteral("Otwarcie ostatniego zamkniętego miesiąca"),
                          QStyle::SP_BrowserReload);
    sbnOpen->hide();

    pumEksport = new QMenu(this);
    pumEksport->setObjectName(QStringLiteral("pumEksport"));
    miEksport = pumEksport->addAction(QStringLiteral("EKSPORT DO PLIKU TEKSTOWEGO"));
    miEksport->setObjectName(QStringLiteral("miEksport"));
    miEksport->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    miEksport->setShortcutContext(Qt::WindowShortcut);
    // The action belongs to the window as well as to the menu, so Ctrl+E works without the menu
    // having been opened.
    addAction(miEksport);
    dbgMiesiace->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(dbgMiesiace, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { pumEksport->popup(dbgMiesiace->viewport()->mapToGlobal(at)); });
    auto* help = new QAction(this);
    help->setObjectName(QStringLiteral("acnPomoc"));
    help->setShortcut(QKeySequence(Qt::Key_F1));
    help->setShortcutContext(Qt::WindowShortcut);
    addAction(help);

    connect(btnWybierz, &QPushButton::clicked, this, [this] { Wybierz(); });
    connect(sbnUzytkownicy, &QToolButton::clicked, this, [this] { ShowUsers(); });
    connect(sbnEksport, &QToolButton::clicked, this, [this] { Eksport(); });
    connect(miEksport, &QAction::triggered, this, [this] { Eksport(); });
    connect(sbnPomoc, &QToolButton::clicked, this, [] { ShowProgramHelp(); });
    connect(help, &QAction::triggered, this, [] { ShowProgramHelp(); });
    connect(sbnOpen, &QToolButton::clicked, this, [this] { OtworzOstatni(); });
    // A double click does not go through the button, so the disabled state set by Fill() has to be
    // tested here.
    dbgMiesiace->onDblClick = [this] {
        if (btnWybierz->isEnabled()) Wybierz();
    };

    auto* tools = new QHBoxLayout;
    for (QToolButton* b : {sbnUzytkownicy, sbnEksport, sbnPomoc, sbnOpen})
        tools->addWidget(b);
    tools->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(dbgMiesiace, 1);
    layout->addLayout(buttonRow({btnWybierz, btnZamknij}));
    resize(300, 400);

    onKeyDown = [this](int& key, Qt::KeyboardModifiers modifiers) { keyDown(key, modifiers); };
}

TfrmMiesiaceZamk::~TfrmMiesiaceZamk()
{
    // mtbMiesiace is a member and is destroyed before the base class deletes the child widgets.
    // Detaching the grid first keeps it from looking at a table that is gone.
    dbgMiesiace->setDataSource(nullptr);
    mtbMiesiace.close();
}

void TfrmMiesiaceZamk::Fill(int YearStart, int YearEnd, int ClosingDate)
{
    const QList<TMiesiacZamk> months = ClosingMonths(YearStart, YearEnd, ClosingDate);
    mtbMiesiace.close();
    mtbMiesiace.open();
    // Keeps the grid from following every appended row and the cursor moves below;
    // enableControls() shows the finished list once.
    mtbMiesiace.disableControls();
    for (const TMiesiacZamk& m : months) {
        mtbMiesiace.append();
        mtbMiesiace.fieldByName(kRok).setValue(m.Rok);
        mtbMiesiace.fieldByName(kMiesiac).setValue(m.Miesiac);
        mtbMiesiace.fieldByName(kZamk).setValue(m.Zamk ? QStringLiteral("T") : QStringLiteral("N"));
        mtbMiesiace.post();
    }
    // The index in the list is also the row's offset in the table, as the rows were appended in
    // list order. With January and February closed, open is 2, and moving by 2 from the first row
    // lands on March. A negative index means that no month is open.
    const int open = FirstOpenMonth(months);
    mtbMiesiace.first();
    if (open > 0) mtbMiesiace.moveBy(open);
    mtbMiesiace.enableControls();
    btnWybierz->setEnabled(open >= 0);
    // Must follow the cursor move, since the target is the last day of the month under the cursor:
    // 31 March in the example above. An empty list gives 0.
    DataZamkniecia = mtbMiesiace.isEmpty() ? 0 : MonthLastDay(currentMonth(mtbMiesiace));
}

void TfrmMiesiaceZamk::SetLockTable(db::Table* LockTable, const QString& Ident)
{
    lockTable_ = LockTable;
    ident_ = Ident;
}

void TfrmMiesiaceZamk::Wybierz()
{
    if (mtbMiesiace.isEmpty()) return;
    // The user may move the cursor freely, but only the month whose last day equals DataZamkniecia
    // is accepted, so months are closed one after another without gaps.
    if (MonthLastDay(currentMonth(mtbMiesiace)) != DataZamkniecia) {
        ShowInformation(QStringLiteral("Nie jest to pierwszy niezamknięty miesiąc."));
        dbgMiesiace->setFocus();
        return;
    }
    if (lockTable_) {
        // Locks taken by others since the window opened show up only after a refresh. ident_ is
        // passed along because this user holds the closing lock at this point.
        if (lockTable_->isActive()) lockTable_->refresh();
        db::Database* database = lockTable_->database();
        if (database && OtherLocksHeld(*database, ident_)) {
            ShowInformation(QStringLiteral("Inni użytkownicy zmieniają dane."));
            dbgMiesiace->setFocus();
            return;
        }
    }
    if (AskYesNo(QStringLiteral("Czy chcesz zamknąć wybrany miesiąc?")) == mrYes) setModalResult(mrOk);
}

void TfrmMiesiaceZamk::OtworzOstatni()
{
    const QList<TMiesiacZamk> months = allMonths(mtbMiesiace);
    const int last = LastClosedMonth(months);
    // Covers both a negative index and a row that is not closed; in either case there is nothing
    // to reopen.
    if (last < 0 || !months.at(last).Zamk) return;
    if (AskYesNo(QStringLiteral("Czy otworzyć ostatni zamknięty miesiąc?")) != mrYes) return;
    const TMiesiacZamk& month = months.at(last);
    // The new closing date is the day before the reopened month. Reopening March gives the last
    // day of February, so February stays closed.
    DataZamkniecia = MonthFirstDay(month) - 1;
    ShowInformation(QStringLiteral("Miesiąc \"") + MonthName(month.Miesiac) + QStringLiteral("\" dla ") +
                    QString::number(month.Rok) + QStringLiteral(" roku został otworzony."));
    setModalResult(mrOk);
}

void TfrmMiesiaceZamk::ShowUsers()
{
    // Does nothing until SetLockTable() has supplied the table.
    if (lockTable_)
        ShowUzytkownicy(*lockTable_, QStringLiteral("IDENT"), QStringLiteral("NAZWA"),
                        QStringLiteral("DATA"));
}

void TfrmMiesiaceZamk::Eksport()
{
    try {
        ExportGridColumnsToText(mtbMiesiace, dbgMiesiace->columns(), QStringLiteral("MiesiaceZamkniete.txt"),
                                this);
    } catch (const std::runtime_error& e) {
        ShowError(QString::fromStdString(e.what()));
    }
}

void TfrmMiesiaceZamk::keyDown(int& key, Qt::KeyboardModifiers modifiers)
{
    // Qt gives keys such as Shift and the arrows codes above 0xFFFF, so they are left out of the
    // buffer.
    if (key > 0 && key < 0x10000) KeyBuffer += QChar(key);
    if (modifiers & Qt::ControlModifier) KeyBuffer.clear();
    // The whole buffer must equal the code, ignoring case, so after a wrong key the typing starts
    // again with Ctrl. Typing the code a second time hides the button.
    if (KeyBuffer.toUpper() == MonthReopenCode()) {
        sbnOpen->setVisible(!sbnOpen->isVisible());
        KeyBuffer.clear();
    }
    HandleDialogKeys(this, key, modifiers, leftControl_);
}

// ---- running it --------------------------------------------------------------------

int ExecuteMiesiaceZamk(db::Table& LockTable, const QString& ModuleCode, const TZoUser& User, int ClosingDate,
                        int YearEnd, int YearStart)
{
    // Leaves before Release exists, so a window that is already open is not deleted by this call.
    if (!CreateMdiForm(frmMiesiaceZamk)) return -1;
    // Declared before Unlock and therefore destroyed after it: the window is deleted last, on
    // every way out, including exceptions.
    struct Release
    {
        ~Release()
        {
            delete frmMiesiaceZamk.data();
            frmMiesiaceZamk = nullptr;
        }
    } release;
    TfrmMiesiaceZamk& form = *frmMiesiaceZamk;
    form.HelpContext = ModuleCode == QLatin1String("FA") ? 51 : ModuleCode == QLatin1String("QZ") ? 7600 : 0;
    form.Fill(YearStart, YearEnd, ClosingDate);

    if (!LockTable.isActive()) LockTable.open();
    db::Database* database = LockTable.database();
    if (!database) throw std::logic_error("the lock table has no database");
    // A refused lock ends the call before Unlock is created, so another user's lock is not
    // touched.
    if (!TakeClosingLock(*database, User.Identifier(), User.FullName())) {
        ShowInformation(QStringLiteral("Inny użytkownik zamyka miesiąc. Spróbuj później."));
        return -1;
    }
    LockTable.refresh();
    form.SetLockTable(&LockTable, User.Identifier());

    // The lock stays only for a confirmed window: the caller stores the date and removes it.
    bool confirmed = false;
    struct Unlock
    {
        db::Database& database;
        const QString ident;
        const bool& confirmed;
        ~Unlock()
        {
            if (confirmed) return;
            // A destructor that lets an exception out ends the program, so a failed database call
            // is absorbed here.
            try {
                ReleaseClosingLock(database, ident);
            } catch (const db::Error&) {
                // The row dies with this workstation's session; nobody is kept out for long.
            }
        }
    } unlock{*database, User.Identifier(), confirmed};

    // Unlock holds a reference to confirmed, so this assignment decides whether the lock is
    // released. The return value is copied from the form before the guards run and delete it.
    confirmed = form.showModal() == mrOk;
    return confirmed ? form.DataZamkniecia : -1;
}

void ZamknijMiesiac()
{
    if (!DM || !ZoUser || CurrentRok.Rok.isEmpty() || !DM->dbFirmRok.isOpen()) return;
    db::Table& locks = DM->tblDokZajete;
    if (locks.isActive())
        locks.refresh();
    else
        locks.open();
    const int yearEnd = YearEndDay();
    // The year's end is passed before its start here, while Fill() takes them the other way round;
    // all are int, so the compiler would not notice a swap.
    const int date =
        ExecuteMiesiaceZamk(locks, QStringLiteral("QZ"), *ZoUser, GetClosingDate(), yearEnd, YearStartDay());
    // Cancelled or refused: the stored closing date stays as it was.
    if (date == -1) return;
    StoreClosingDate(DM->dbFirmRok, DM->tblParams, date, yearEnd, ZoUser->Identifier());
    locks.refresh();
}
