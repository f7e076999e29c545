// The balance sheet window ("Tabela Bilansu"): the positions of one side of the
// version in force with their previous and their period (or cumulative) amounts,
// the balance-sheet totals of the side, the accounts behind a position, the text
// export and the printout. The window owns its computation (TdmBilans): while it
// is open no other statement is computed.
#pragma once

#include "ledger/Bilans.h"
#include "platform/db/MemTable.h"
#include "ui/ListWindowBase.h"

#include <QPointer>
#include <memory>

class QLabel;
class QMenu;
class QPushButton;
class QToolButton;
class TDBGridSel;

namespace widgets {
class DataSourceComponent;
}

class TfrmZestBilansTab : public listkit::TListWindowBase
{
public:
    explicit TfrmZestBilansTab(QWidget* parent = nullptr);
    ~TfrmZestBilansTab() override;

    // Takes the computation and shows it: side A, the stored options.
    void SetBilans(std::unique_ptr<TdmBilans> Bilans);
    TdmBilans* Bilans() const { return bilans_.get(); }

    // The rows, titles, labels and totals of the side and options.
    void RefreshView();
    void PrzelaczStrone();
    void Opcje();
    void Skladowe();
    void Eksport();
    void Drukuj();
    QString TytulPop() const;
    QString TytulKwota() const;

    QChar Strona = QLatin1Char('A');
    QChar Sumowanie = QLatin1Char('O');
    QChar Wydruk = QLatin1Char('P');

    // ---- components
    QLabel *lblDaty, *lblDokumenty, *lblWydruk, *lblSum, *lblKwotaPop, *lblKwota;
    QToolButton* sbnOpcje;
    QToolButton* sbnEksport;
    QToolButton* sbnDruk;
    QPushButton* btnAktPas;
    QPushButton* btnSkladowe;
    QPushButton* btnZamknij;
    TDBGridSel* dbgBilansTab;
    widgets::DataSourceComponent* dseBilansTab;
    db::MemTable mtbBilansTab;
    QMenu* pmnBilansTab;

private:
    struct Pozycja
    {
        int id;
        QString nazwa;
        int poz;
        QString wydruk;
        QChar typ;
    };
    void keyDown(int& key, Qt::KeyboardModifiers modifiers);

    std::unique_ptr<TdmBilans> bilans_;
    QList<Pozycja> pozycje_;
    QPointer<QWidget> leftControl_;
};

extern QPointer<TfrmZestBilansTab> frmZestBilansTab;

// The main menu's "Tabela Bilansu": brings the open one to the front, or asks the
// period, computes and shows it.
void ShowBilansTab();
