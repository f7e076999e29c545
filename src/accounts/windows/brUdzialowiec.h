// The shareholders "Kartoteki - [ Udziałowcy ]": the owners of the business
// (global, shared by every firm and year) with the current owner's shares in
// the income sources below them, as a list window and as the chooser of owners.
// An owner named by a declaration or linked to an account is not deleted; its
// shares go with it.
#pragma once

#include "accounts/windows/brKartoteka.h"

namespace db {
class Query;
}

class TfrmBrowseUdzialowiec : public TfrmBrowseKartoteka
{
public:
    explicit TfrmBrowseUdzialowiec(QWidget* parent = nullptr);

    widgets::DataSourceComponent* dseUdzialy;
    TDBGridSel* dbgUdzialy; // the current owner's shares
    QSplitter* splUdzialy;

    // The owners' table with its shares query and the marks of the mode.
    void BindUdzialowcy(db::Table& table, db::Query& udzialy, TBitSelect& marks);
    db::Query* Udzialy() const { return udzialy_; }

    void EnableActions() override;
    void SetupColumns() override;
    int EditEntry(int mode) override;
    void DeleteEntry() override;
    QList<QPair<QString, QString>> DetailFields() const override;
    QString KontaOpis() const override;

private:
    void followOwner();
    db::Query* udzialy_ = nullptr;
    int shownOwner_ = -1;
};

extern QPointer<TfrmBrowseUdzialowiec> frmBrowseUdzialowiec;    // the list window
extern QPointer<TfrmBrowseUdzialowiec> frmBrowseUdzialowiecDLG; // the chooser

void ShowUdzialowcy();
// 1 when an owner was chosen: the current row of the chooser table; the marked
// owners are the bits of the chooser's marks.
ModalResult ChooseUdzialowiec();
