// The VAT rates window (list window and modal chooser over the year's rates,
// filtered to a rate-list set, see documents/StawkiVat.h) and the rate editor.
#pragma once

#include "accounts/windows/brKartoteka.h"

#include <memory>

class QComboBox;
class QLabel;
namespace db {
class Table;
}
namespace widgets {
class DBCheck;
class DBEdit;
} // namespace widgets

// Opens the rates window as an MDI list window over the rates of the set; an
// open window is only brought to the front and keeps its list.
void ShowStawkiVat(int rateSets);
// Opens the rates window as a modal chooser over the rates of the set. The modal
// result (1 chosen); on 1 Id is the chosen rate's ID.
ModalResult ChooseStawkaVat(int rateSets, int& Id);

class TfrmKaVAT : public TfrmBrowseKartoteka
{
public:
    // The set is the one the opener asked for (see ShowStawkiVat).
    explicit TfrmKaVAT(QWidget* parent = nullptr);
    ~TfrmKaVAT() override;

    int RateSets() const { return rateSets_; }

    void EnableActions() override;
    void SetupColumns() override;
    int EditEntry(int mode) override;
    void DeleteEntry() override;

    // The set the next window is made for.
    static int& PendingRateSets();

private:
    int rateSets_;
};

class TfrmEdVAT : public widgets::Form
{
public:
    TfrmEdVAT(int rateSets, QWidget* parent = nullptr);
    ~TfrmEdVAT() override;

    db::Table& Table() { return *table_; }

    widgets::DataSourceComponent* dseData;
    widgets::DBEdit* edtNazwa;
    widgets::DBEdit* edtWartosc;
    QLabel* lblProcent;
    widgets::DBCheck* chkPokaz;
    QComboBox* cbxPozDekl;
    QPushButton* btnOK;
    QPushButton* btnAnuluj;

private:
    void FormShow();
    bool FormCloseQuery();

    int rateSets_;
    std::unique_ptr<db::Table> table_;
};
