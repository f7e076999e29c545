// The journal of postings "Dziennik": every posting of the fiscal year with its
// document, narrowed by the criteria of the dialog "Kryteria wyboru dokumentów"
// (dates, posted state, symbol, operator, currency, amounts and, in marker mode,
// a marker or marker group), in one of six orders; marked postings are summed
// and printed, or the whole list with carried page sums.
#pragma once

#include "ledger/Dziennik.h"
#include "ledger/windows/LedgerWindowKit.h"
#include "platform/widgets/Form.h"
#include "ui/ListWindowBase.h"

#include <QPointer>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QToolButton;
class TBitSelect;
class TDBGridSel;
class TGridSearch;
class TZoFilterButton;
class TAutoPropertiesStore;

namespace db {
class Query;
}
namespace widgets {
class DataSourceComponent;
}

class TfrmFiltrDziennik : public widgets::Form
{
public:
    explicit TfrmFiltrDziennik(QWidget* parent = nullptr);

    QDateEdit* detOd;
    QDateEdit* detDo;
    QCheckBox* ckbWszystkie;
    QPushButton *btnRokObr, *btnRokKal, *btnTydzien, *btnMiesiac, *btnDzien;
    QLineEdit* edtSymbol;
    QAction* edtSymbolButton;
    QLineEdit* edtOperator;
    QRadioButton *rbWszystkie, *rbZaksiegowane, *rbNiezaksiegowane;
    QButtonGroup* grpZaks;
    QLineEdit* edtWaluta;
    QAction* edtWalutaButton;
    QLineEdit* edtKwotaOd;
    QLineEdit* edtKwotaDo;
    QComboBox* cbxSortuj;
    QComboBox* cbxZnacznik;
    QComboBox* cbxGrupaZnacznikow;
    QPushButton* btnOK;
    QPushButton* btnAnuluj;

    // The record of the dialog's values (the amount edits' values, 0 for text
    // that is no number).
    TFltDziennik Filtr() const;
    void Zapisz();

private:
    void setDates(const QDate& from, const QDate& to);
    ledgerkit::TUstawieniaDialogu ustawienia_;
    QPointer<QWidget> leftControl_;
};

// Builds the condition and the record from the stored choices, after the dialog
// when Ask; false when the dialog was not confirmed (nothing changes then).
bool ExecuteFiltrDziennik(TDziennikWarunek& Warunek, TFltDziennik& Filtr, bool Ask);

class TfrmDziennik : public listkit::TListWindowBase
{
public:
    explicit TfrmDziennik(QWidget* parent = nullptr);
    ~TfrmDziennik() override;

    QToolButton *sbnOdznacz, *sbnZaznacz, *sbnZaznaczBiezacy;
    TZoFilterButton* sbnFiltr;
    QToolButton* sbnEksport;
    TGridSearch* sbnSzukaj;
    QToolButton* sbnDrukuj;
    QToolButton* sbnPomoc;
    QPushButton* btnZamknij;
    QPushButton* btnSumuj;
    TDBGridSel* dbgDziennik;
    QMenu* pmnDziennik;
    QAction *miZamknij, *miSumuj, *miSzukaj, *miPomoc, *miEksport, *miFiltr, *miDruk;
    widgets::DataSourceComponent* dsDziennik;
    TBitSelect* bstDziennik;
    TAutoPropertiesStore* apsKolumny;

    TFltDziennik Filtr;

    void ApplyFilter(const TDziennikWarunek& Warunek);
    void FiltrClick();
    void Sumuj();
    void Drukuj();
    void Eksport();
    db::Query& Query() const;

private:
    void updateActions();
};

extern QPointer<TfrmDziennik> frmDziennik;

void ShowDziennik();

// The printout of the list: the marked postings when some are marked ("Lista
// zaznaczonych zapisów"), else every posting of the list ("Lista wybranych zapisów").
std::unique_ptr<report::Report> CreateDziennikWybraneRep(db::Dataset& List, TBitSelect& Selection,
                                                         const TFltDziennik& Filtr);
void PrintDziennikWybrane(db::Dataset& List, TBitSelect& Selection, const TFltDziennik& Filtr);
