// The closing-months window "ZAMYKANIE MIESIĘCY" and the month-closing command
// of the main window. The window lists the months of the fiscal year with
// their closed state, holds the month-closing lock while it is open, and lets
// the user confirm the first open month, but only while nobody else holds a
// lock. A hidden button, shown by typing the access code, reopens the last
// closed month instead. The window only chooses the date; the command stores it.
#pragma once

#include "platform/db/MemTable.h"
#include "platform/widgets/Form.h"

#include <QPointer>

class QAction;
class QMenu;
class QPushButton;
class QToolButton;
class TZoUser;

namespace db {
class Database;
class Table;
} // namespace db
namespace widgets {
class DBGrid;
class DataSourceComponent;
} // namespace widgets

class TfrmMiesiaceZamk : public widgets::Form
{
public:
    explicit TfrmMiesiaceZamk(QWidget* parent = nullptr);
    ~TfrmMiesiaceZamk() override;

    // The months of the year (day numbers), the cursor on the first open month
    // (whose last day becomes the target); "Wy&bierz" disabled when all are closed.
    void Fill(int YearStart, int YearEnd, int ClosingDate);
    // The lock table the choice checks and the users button shows, and its user.
    void SetLockTable(db::Table* LockTable, const QString& Ident);

    // "Wy&bierz": the first open month, nobody else at work, a question.
    void Wybierz();
    // The hidden button: reopens the last closed month after a question.
    void OtworzOstatni();
    void ShowUsers();
    void Eksport();

    db::MemTable mtbMiesiace; // Rok, Miesiac, Zamk "T"/"N"
    widgets::DataSourceComponent* dseMiesiace;
    widgets::DBGrid* dbgMiesiace;
    QPushButton* btnWybierz;
    QPushButton* btnZamknij;
    QToolButton* sbnUzytkownicy;
    QToolButton* sbnEksport;
    QToolButton* sbnPomoc;
    QToolButton* sbnOpen;
    QMenu* pumEksport;
    QAction* miEksport;

    int HelpContext = 0;
    int DataZamkniecia = 0; // the target closing date: what a confirmed window returns
    QString KeyBuffer;      // the keys typed since the last one with Ctrl

private:
    void keyDown(int& key, Qt::KeyboardModifiers modifiers);

    db::Table* lockTable_ = nullptr;
    QString ident_;
    QPointer<QWidget> leftControl_;
};

// The window while it is open.
extern QPointer<TfrmMiesiaceZamk> frmMiesiaceZamk;

// Shows the closing window over the months from YearStart to YearEnd (day
// numbers) and the closing date, holding the month-closing lock of LockTable's
// location for User. Returns the new closing date when the user confirmed
// (the lock row is left for the caller, who stores the date and removes it),
// else -1: cancelled (the lock is released), another user closing months
// ("Inny użytkownik zamyka miesiąc. Spróbuj później."), or a window already
// open. ModuleCode "QZ" or "FA" chooses the help context.
int ExecuteMiesiaceZamk(db::Table& LockTable, const QString& ModuleCode, const TZoUser& User, int ClosingDate,
                        int YearEnd, int YearStart);

// The main window's "Zamknięcie miesiąca" on the open year and the logged-in user.
void ZamknijMiesiac();
