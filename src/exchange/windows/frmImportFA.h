// The fixed-asset notes import window "ŚRODKI TRWAŁE - [IMPORT]": the notes of
// the module (marked with Space, + and -) with the items of the current note
// and their sum, the filter dialog (its last confirmed settings kept per user,
// firm and year), search and column editors, the grid's menu, the layout kept
// per user and firm, and "&Importuj"
// (exchange/ImportFA.h).
#pragma once

#include "exchange/ImportFA.h"
#include "platform/widgets/Form.h"

#include <memory>

class QCheckBox;
class QDateEdit;
class QLabel;
class QMenu;
class QPushButton;
class TAutoPropertiesStore;
class TBitSelect;
class TDBGridSel;
class TGridColumns;
class TGridSearch;
namespace db {
class DataSource;
class Database;
class Table;
} // namespace db
namespace widgets {
class DBGrid;
}

class TfrmImportFA : public widgets::Form
{
public:
    explicit TfrmImportFA(std::unique_ptr<db::Database> modul, QWidget* parent = nullptr);
    ~TfrmImportFA() override;

    TDBGridSel* grdNaglowkiPK;
    widgets::DBGrid* grdPozycjePK;
    QLabel* lblSuma;
    QPushButton* btnFiltr;
    QPushButton* btnOK;
    QPushButton* btnZamknij;
    TGridSearch* gsSzukaj;
    TGridColumns *gcNaglowki, *gcPozycje;
    QMenu* pumNaglowki;
    QWidget* pnlLewy;
    TAutoPropertiesStore* apsPK = nullptr;
    std::unique_ptr<TBitSelect> bstNaglowkiPK;
    std::unique_ptr<db::Table> tblNaglowkiPK, tblPozycjePK;
    TFiltrPK Filtr;

    void btnOKClick();
    // The filter set on the notes; false when the settings are refused (Message says why).
    bool UstawFiltr(const TFiltrPK& filtr, QString& Message);
    void dseNaglowkiPKDataChange();

private:
    void filtruj();

    std::unique_ptr<db::Database> modul_;
    std::unique_ptr<db::DataSource> dseNaglowki_, dsePozycje_;
};

// Opens the module data of the current firm and shows the window (or says why not).
void OpenImportFA();
