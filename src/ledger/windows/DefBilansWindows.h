// The definition windows of the financial statements: the positions of the
// balance sheet's version in force ("Tabela Bilansu - [ POZYCJE ]") and of the
// profit and loss variant in use, each with the accounts assigned to the current
// position on the Wn and on the Ma side. Accounts are added through the chart's
// chooser (the whole selection or nothing) and removed; the definition prints
// with its accounts; on opening, the assignments of the layout valid until 2015
// are offered to be carried into its successor once.
#pragma once

#include "platform/calc/BitSelect.h"
#include "platform/db/MemTable.h"
#include "ui/ListWindowBase.h"

#include <QPointer>

class QButtonGroup;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;
class TDBGridSel;

namespace widgets {
class DataSourceComponent;
}

// What the two definition windows share: the positions, the two lists, the
// commands. The kind decides the tables, texts and rules.
class TDefZestawieniaBase : public listkit::TListWindowBase
{
public:
    ~TDefZestawieniaBase() override;

    // Reloads the positions (keeping the current one when it stays) and the lists.
    void LoadPozycje();
    void UpdateLists();
    // Side 0 Wn, 1 Ma, 2 both: the chooser, then every chosen account or none.
    void AddKonta(int Side);
    // The marked (or the current) assignments of the list, side 0 Wn or 1 Ma.
    void DeletePrzypisania(int Side);
    // Offers the carrying of assignments from the predecessor once; true when it ran.
    bool OfferMigratePowiazania();
    void Drukuj();
    void Eksport();
    int CurrentPozycja() const;
    bool CanAddKonta() const;

    // ---- components
    TDBGridSel* dbgPozycje;
    TDBGridSel* dbgWinien;
    TDBGridSel* dbgMa;
    widgets::DataSourceComponent *dsePozycje, *dseWinien, *dseMa;
    db::MemTable mtbPozycje, mtbWinien, mtbMa;
    TBitSelect bstWn, bstMa;
    QPushButton *btnDodajWn, *btnDodajMa, *btnWnMa, *btnUsunWn, *btnUsunMa, *btnZamknij;
    QToolButton *sbnEksport, *sbnDruk;
    QMenu* pmnDefinicja;

protected:
    enum class Kind { Bilans, Rachunek };
    TDefZestawieniaBase(Kind kind, QWidget* parent);
    virtual QString filtrSql() const { return QString(); }
    QLayout* buildLayout(QWidget* filter);

    Kind kind_;
    int wersja_ = 0; // the balance-sheet version or the P&L variant

private:
    void loadList(db::MemTable& list, const QString& side);
    void showErrors(const QString& lines);
    QString table() const;
    QPointer<QWidget> leftControl_;
};

class TfrmBrowseBilansTab : public TDefZestawieniaBase
{
public:
    explicit TfrmBrowseBilansTab(QWidget* parent = nullptr);
    ~TfrmBrowseBilansTab() override;
    // "Wszystkie", "Aktywa", "Pasywa".
    QButtonGroup* rgFiltr;

protected:
    QString filtrSql() const override;
};

class TfrmRachunek : public TDefZestawieniaBase
{
public:
    explicit TfrmRachunek(QWidget* parent = nullptr);
    ~TfrmRachunek() override;
};

extern QPointer<TfrmBrowseBilansTab> frmBrowseBilansTab;
extern QPointer<TfrmRachunek> frmRachunek;

// The main window's "Tabela Bilansu" and "Rachunek Zysków i Strat" of the definitions.
void ShowBrowseBilansTab();
void ShowRachunekDef();
