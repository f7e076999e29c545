// The journal statement "Dziennik Główny / częściowy": a month of entries of the
// main journal or of a partial journal (a document symbol), in one of five
// orders, with the sums of the year before the month; printed on pages with
// carried page sums, or on a character printer.
#pragma once

#include "ledger/Dziennik.h"
#include "ledger/TxtRep.h"
#include "ledger/windows/LedgerWindowKit.h"
#include "platform/db/Query.h"
#include "platform/widgets/Form.h"
#include "ui/ListWindowBase.h"

#include <QPointer>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
class TComboBoxMonth;
class TDBGridSel;
class TGridSearch;

namespace widgets {
class DataSourceComponent;
}

class TfrmFiltrDziennikZest : public widgets::Form
{
public:
    explicit TfrmFiltrDziennikZest(QWidget* parent = nullptr);

    TComboBoxMonth* cbxMiesiac;
    QLineEdit* edtSymbol;
    QAction* edtSymbolButton;
    QLabel* lblOpis;
    QComboBox* cbxSortuj;
    QPushButton* btnOK;
    QPushButton* btnAnuluj;

    // Refuses without a month (saying so) and with a symbol that has no journal;
    // otherwise stores the choices and confirms.
    void Zatwierdz();

private:
    ledgerkit::TUstawieniaDialogu ustawienia_;
    QPointer<QWidget> leftControl_;
};

class TfrmZestDziennik : public listkit::TListWindowBase
{
public:
    explicit TfrmZestDziennik(QWidget* parent = nullptr);
    ~TfrmZestDziennik() override;

    // Takes the statement's input and opens its entries and sums.
    void Open(const QDate& DataSt, const QDate& DataFi, const QString& PeriodText, const QString& Symbol,
              const QString& Opis, int SortIndex);

    QLabel* lblDaty;
    QLabel* lblDziennik;
    QToolButton* sbnEksport;
    TGridSearch* sbnSzukaj;
    QToolButton* sbnDrukuj;
    QToolButton* sbnDrukTekst;
    QToolButton* sbnPomoc;
    QPushButton* btnZamknij;
    TDBGridSel* dbgDziennik;
    QMenu* pmnDziennik;
    QAction *miZamknij, *miSzukaj, *miPomoc, *miEksport, *miDruk, *miDrukTekst;
    widgets::DataSourceComponent* dsDziennik;
    db::Query qryZestDziennik;

    QDate DataSt, DataFi;
    QString Symbol, Opis, PeriodText, SortField;
    int SortIndex = 0;
    double SumaWN = 0, SumaMA = 0;

    void Drukuj();
    void DrukTekstowy();
    void Eksport();

private:
    void updateActions();
};

extern QPointer<TfrmZestDziennik> frmZestDziennik;

void ShowZestDziennik();

// The page printout of the entries (kept on their row).
std::unique_ptr<report::Report> CreateZestDziennikRep(const QString& Opis, const QString& PeriodText,
                                                      const QString& Zamkniety, int SortIndex,
                                                      db::Dataset& Entries, double SumaMA, double SumaWN);
void PrintZestDziennik(const QString& Opis, const QString& PeriodText, const QString& Zamkniety,
                       int SortIndex, db::Dataset& Entries, double SumaMA, double SumaWN);

// The character-printer journal.
class TfrmTxtDziennik : public TfrmTxtRep
{
public:
    TfrmTxtDziennik(const QString& Opis, const QString& PeriodText, const QString& Zamkniety, int SortIndex,
                    db::Dataset& Entries, double SumaMA, double SumaWN);
    report::CarriedSums Sumy{2, report::CarriedSums::kExact};
};
void PrintZestDziennikTxt(const QString& Opis, const QString& PeriodText, const QString& Zamkniety,
                          int SortIndex, db::Dataset& Entries, double SumaMA, double SumaWN);

// The firm's address as the text printouts give it: postal code and town, then
// "ul. " with the street and house number.
QString FirmAdresTxt();
