// "Zestawienie obrotów dzienników częściowych": the Wn and Ma turnovers of every
// partial journal (document symbol) in one month, printed with the carried page
// sums of the journal statement started from the whole book before the month.
#pragma once

#include "ledger/windows/LedgerWindowKit.h"
#include "platform/db/Query.h"
#include "platform/widgets/Form.h"
#include "ui/ListWindowBase.h"

#include <QPointer>

// Declares the month dialog and the list window for partial journal turnovers. The window opens on
// a date range and holds its query and two totals, and the free functions at the end build or
// print the report from a dataset and a pair of totals handed in by the caller.
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;
class TComboBoxMonth;
class TDBGridSel;
class TGridSearch;

namespace widgets {
class DataSourceComponent;
}

class TfrmFiltrDziennikiZest : public widgets::Form
{
public:
    explicit TfrmFiltrDziennikiZest(QWidget* parent = nullptr);
    TComboBoxMonth* cbxMiesiac;
    QPushButton* btnOK;
    QPushButton* btnAnuluj;
    void Zatwierdz();

private:
    ledgerkit::TUstawieniaDialogu ustawienia_;
    QPointer<QWidget> leftControl_;
};

class TfrmObrDziennikiZest : public listkit::TListWindowBase
{
public:
    explicit TfrmObrDziennikiZest(QWidget* parent = nullptr);
    ~TfrmObrDziennikiZest() override;

    void Open(const QDate& DataSt, const QDate& DataFi, const QString& PeriodText);

    QLabel* lblDaty;
    QToolButton* sbnEksport;
    TGridSearch* sbnSzukaj;
    QToolButton* sbnDrukuj;
    QToolButton* sbnPomoc;
    QPushButton* btnZamknij;
    TDBGridSel* dbgObroty;
    QMenu* pmnObroty;
    QAction *miZamknij, *miSzukaj, *miPomoc, *miEksport, *miDruk;
    widgets::DataSourceComponent* dsObroty;
    // Held by value, so it is destroyed before the base class destructor runs; whatever is still
    // bound to it has to let go in the window's own destructor.
    db::Query qryObroty;

    QDate DataSt, DataFi;
    QString PeriodText;
    double SumaWN = 0, SumaMA = 0;

    void Drukuj();
    void Eksport();

private:
    void updateActions();
};

// A QPointer turns null by itself when the window is deleted.
extern QPointer<TfrmObrDziennikiZest> frmObrDziennikiZest;

void ShowObrDziennikiZest();
// SumaMA comes before SumaWN here, the reverse of the fields above; both are doubles, so swapped
// arguments still compile.
std::unique_ptr<report::Report> CreateObrotyDziennikowRep(const QString& PeriodText, const QString& Zamkniety,
                                                          db::Dataset& List, double SumaMA, double SumaWN);
void PrintObrotyDziennikow(const QString& PeriodText, const QString& Zamkniety, db::Dataset& List,
                           double SumaMA, double SumaWN);
