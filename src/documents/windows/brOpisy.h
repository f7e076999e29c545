// The dictionary of standard operation descriptions: the browser "Kartoteki -
// [ Opisy ]" as a list window from the main menu and as the chooser of the
// posting and settlement editors, and its one-field editor.
#pragma once

#include "platform/widgets/Form.h"
#include "ui/edEditMain.h"

#include <QPointer>

class QAction;
class QMenu;
class TGridSearch;

namespace db {
class Query;
}
namespace widgets {
class DBEdit;
class DBGrid;
class DataSourceComponent;
} // namespace widgets

class TfrmBrOpisy : public widgets::Form
{
public:
    explicit TfrmBrOpisy(QWidget* parent = nullptr);

    // The query shown: the list one or the chooser one (bound by the openers).
    db::Query* Query() const;
    bool IsChooser() const;
    void EnableActions();

    void Wybierz();
    void Edytuj();
    void Nowy();
    void Usun();

    widgets::DataSourceComponent* dseOpisy;
    widgets::DBGrid* dbgOpisy;
    TGridSearch* gsSzukaj;
    QAction* acnWybor;
    QAction* acnEdycja;
    QAction* acnNowy;
    QAction* acnUsun;
    QAction* acnZamknij;
    QPushButton* btnOK;
    QPushButton* btnEdit;
    QPushButton* btnAdd;
    QPushButton* btnDelete;
    QPushButton* btnAnuluj;
    QMenu* pumFunkcje;

private:
    void KeyDown(int& Key, Qt::KeyboardModifiers Shift);
    void Edit(int Mode);
    QPointer<QWidget> remembered_;
};

class TfrmEdOpis : public TfrmEditMain
{
public:
    explicit TfrmEdOpis(QWidget* parent = nullptr);
    widgets::DBEdit* edtOpis;

protected:
    bool ValidateData() override;
    QString Recheck() override;
};

extern QPointer<TfrmBrOpisy> frmBrOpisy;    // the list window
extern QPointer<TfrmBrOpisy> frmBrOpisyDLG; // the chooser

// Opens the list window over the data module's list query (or brings it to the front).
void ShowOpisy();
// Opens the chooser; on 1 (mrOk) the chosen row is the current row of the
// chooser query and its text is in Opis. The list query is read again afterwards.
ModalResult ChooseOpis(QString& Opis);
