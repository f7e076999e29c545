// The shared shape of the dictionary windows: one browse window class serves as
// an MDI list window and as a modal chooser. A dictionary (contractors, offices,
// VAT register names, symbols, currencies…) derives from TfrmBrowseKartoteka and
// states only what differs: its definition row (captions, layout sections, sort
// fields, export file, name field), its columns, its detail panel and its editor.
//
// The list and chooser tables and their mark sets belong to the data modules, so
// marks and current rows survive closing and reopening a window; a list window
// and a chooser of one dictionary keep separate marks, layouts and rows.
#pragma once

#include "platform/widgets/Form.h"
#include "ui/ListWindowBase.h"

#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <functional>
#include <initializer_list>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QSplitter;
class QToolButton;
class QHBoxLayout;
class TAutoPropertiesStore;
class TBitSelect;
class TDBGridSel;
class TGridColumns;
class TGridSearch;

namespace db {
class Dataset;
class Table;
} // namespace db
namespace widgets {
class DataSourceComponent;
}

// What one dictionary's browse window differs in.
struct TKartotekaDef
{
    int Kind = 0;    // dictionary kind 1..7 linked to accounts; 0: not linked
    QString Caption; // "Kartoteki - [ Urzędy ]"
    int HelpContext = 0;
    QString IniMdi; // layout sections of the two modes
    QString IniModal;
    QString StoreSuffix; // the user's layout file suffix ("1"); empty: none
    QString
        NumberParam; // year parameter holding the NUMER mask ("DLUGKART1"); empty: keep the table's format
    QList<QPair<QString, QString>> SortFields; // field, menu caption ("NUMER", "Numer")
    QString ExportFile;                        // proposed text-export name ("Urzedy.txt")
    QString NameField;                         // the entry's name in messages
    QString DetailCaption;                     // "DANE URZĘDU"; empty: no detail panel
    bool Printable = false;                    // sbnDruk enabled
    bool NewAssigns = true;                    // after a New that returned mrOk, offer the analytic accounts
    bool NewAssignsAlways = false; // offer them after every return of the editor (employees, banks)
    bool ExportAllColumns = false; // the text export writes every column, visible or not
    bool AskRights = true;         // New, Edit and Delete ask the user's rights 1, 2, 3
};

class TfrmBrowseKartoteka : public listkit::TListWindowBase
{
public:
    explicit TfrmBrowseKartoteka(const TKartotekaDef& def, QWidget* parent = nullptr);
    ~TfrmBrowseKartoteka() override;

    const TKartotekaDef& Def() const { return def_; }

    // ---- components (object names as given) -----------------------------------------
    QToolButton* sbnSelect;
    QToolButton* sbnSelectAll;
    QToolButton* sbnUnselectAll;
    QToolButton* sbnEksport;
    QToolButton* sbnDruk;
    QToolButton* sbnPomoc;
    QToolButton* sbnFiltr; // stays disabled
    TGridColumns* grcKolumny;
    TGridSearch* gsSzukaj;
    QHBoxLayout* pnlTools; // a descendant's extra tool buttons go here
    QSplitter* splMain;
    widgets::DataSourceComponent* dseMain;
    TDBGridSel* dbgMain;
    QWidget* pnlDane; // the detail panel at the right (hidden without DetailCaption)
    QPushButton* btnEdit;
    QPushButton* btnAdd;
    QPushButton* btnDelete;
    QPushButton* btnAnuluj;
    QPushButton* btnOK;
    QPushButton* btnDoPlanu;
    QPushButton* btnKonta;
    QAction* acnWybor;
    QAction* acnEdycja;
    QAction* acnNowy;
    QAction* acnUsun;
    QAction* acnZamknij;
    QAction* acnPrzypisz;
    QAction* acnKonta;
    QMenu* pumFunkcje;
    QMenu* miSortuj;
    QAction* miSzukaj;
    QAction* miPomoc;
    QAction* miKolumny; // the window's keys Ctrl+W, Ctrl+E, Ctrl+F and Ctrl+D that the hints name
    QAction* miEksport;
    QAction* miFiltr;
    QAction* miDruk;
    TAutoPropertiesStore* apsMain;

    // ---- binding ---------------------------------------------------------------------
    // The window's table and mark set: the list pair for a list window, the
    // chooser pair for a chooser. Called by the openers before showing.
    void Bind(db::Table& table, TBitSelect& marks);
    db::Table* Table() const { return table_; }
    TBitSelect* Marks() const { return marks_; }
    bool IsChooser() const; // shown modally, not as an MDI child
    int CurrentId() const;  // ID of the current row, 0 when empty

    // ---- what a dictionary may change ------------------------------------------------
    // Enables the actions by the rules of the base (Choose only in a chooser with
    // rows; Edit, Delete, Assign, Accounts with rows; New always); a descendant
    // adds its own after calling the base.
    virtual void EnableActions();
    // The grid's columns (called once the table is bound).
    virtual void SetupColumns();
    // Extra start steps of FormShow (filters), before EnableActions.
    virtual void StartSteps() {}
    // Opens the editor: mode 0 edit the current row, 1 insert. Its modal result.
    virtual int EditEntry(int mode) = 0;
    // Delete: by default DeleteKartotekaPozycje with the definition's name field and kind.
    virtual void DeleteEntry();
    // Print (sbnDruk); nothing by default.
    virtual void PrintEntries() {}
    // The detail panel's rows: caption, field name. A row without a field starts a
    // page titled by its caption (the panel then shows its pages as tabs).
    virtual QList<QPair<QString, QString>> DetailFields() const { return {}; }
    // The dictionary number handed to the analytic-accounts routines ("" but for user dictionary items).
    virtual QString KartotekaNumer() const { return {}; }
    // The accounts description of the member table for "Konta".
    virtual QString KontaOpis() const;
    // The user dictionary whose items the window shows (AddKartotekaToPlanKont); 0 for the others.
    virtual int InnaKartId() const { return 0; }

    // The actions' handlers (public so that tests and descendants can run them).
    void Wybierz();
    void Edytuj();
    void Nowy();
    void Usun();
    void Przypisz();
    void Konta();
    void Eksport();
    void Sortuj(const QString& field);

protected:
    // Puts filter on the window's shared table, read anew; the actions follow.
    void SetTableFilter(const QString& filter);
    // For a window that filters its shared table: on close the table goes back
    // unfiltered and on the same row, for the other users of the table (a
    // chooser's caller reads the chosen row).
    void ClearTableFilterOnClose();
    // Keys of the form (key preview): Enter in the grid of a list window opens the
    // popup menu; the rest goes to HandleDialogKeys.
    virtual void KeyDown(int& key, Qt::KeyboardModifiers shift);
    QPointer<QWidget> leftControl_;

    // ---- a second pane of the current entry's rows (markers of a group, accounts of a group) ----
    // Its bold title label over the pane.
    static QLabel* PozTitle(QWidget* parent, const QString& objectName, const QString& text);
    // Its popup menu, its text export, the window's search and export following
    // the focus, its stored columns, the actions following its rows, and its
    // table opened with the window's.
    void SetupPozPane(TDBGridSel* grid, widgets::DataSourceComponent* source, TGridSearch* search,
                      QToolButton* exportButton, QMenu* menu, const QString& exportFile,
                      std::function<db::Table*()> poz);
    // Filters poz to the rows whose groupField is the current ID (-1 with none);
    // nothing when filteredGroup says it already is (-2 forces it).
    void FilterPozToCurrent(db::Table* poz, const QString& groupField, int& filteredGroup) const;
    // Pops a menu up at the centre of the screen (Enter in a grid).
    static void PopupCentred(QMenu* menu);

    // A row of read-only T/F check boxes under the detail panel's fields, added
    // once (the panel is built on the first show).
    struct TDetailCheck
    {
        const char* caption;
        const char* field;
        const char* objectName;
    };
    void AddDetailChecks(std::initializer_list<TDetailCheck> checks);

private:
    void FormShow();
    void buildDetailPanel();
    TKartotekaDef def_;
    db::Table* table_ = nullptr;
    TBitSelect* marks_ = nullptr;
    bool shown_ = false;
    bool detailBuilt_ = false;
    bool detailChecksAdded_ = false;
};

// Opens a dictionary window as an MDI child over its list table (or brings the
// open one to the front).
template <class T> void ShowKartoteka(QPointer<T>& reference, db::Table& listTable, TBitSelect& listMarks);
// Opens it as a modal chooser over its chooser table, refreshing the list table
// afterwards. mrOk when an entry was chosen: the chooser table's current row;
// mrCancel otherwise and when the window cannot be made.
template <class T>
ModalResult ChooseKartotekaPoz(QPointer<T>& reference, db::Table& chooserTable, TBitSelect& chooserMarks,
                               db::Table& listTable);

// The table editors' close query: when result is mrOk runs Checks (false keeps the
// window open), gives a new ID from counter CounterKey of R00016QZ when ID is
// empty, applies the cached updates (asking on cancel of a modified row) and,
// for Kind above 0, renames the linked accounts after NameField. Recheck runs
// inside the write transaction that stores the row: a refusal rolls back and is
// shown. Whether the window closes.
bool KartotekaEditCloseQuery(widgets::Form& editor, db::Dataset& table, int counterKey, int kind,
                             const QString& nameField, const std::function<bool()>& checks,
                             const std::function<QString()>& recheck = {});

#include "accounts/windows/brKartoteka.inl"
