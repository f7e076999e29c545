// "Rozrachunki wraz z odsetkami": the dialog (side, calculation day, interest
// table chosen in "Tabele odsetek") and the printout of the items shown in the
// settlements window with the interest on their open amounts and late
// payments, started from the settlements window (Alt+O). The table and the day
// are remembered only when the dialog is confirmed.
#pragma once

#include "platform/widgets/Form.h"
#include "settlements/OdsetkiRozrach.h"

#include <QPointer>
#include <memory>

class QDateEdit;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
struct TRozrachKontekst;

namespace ledgerkit {
class TUstawieniaDialogu;
}
namespace report {
class Report;
}

class TdlgRozrachOdsetki : public widgets::Form
{
public:
    explicit TdlgRozrachOdsetki(QWidget* parent = nullptr);
    ~TdlgRozrachOdsetki() override;
    QRadioButton* rbNaleznosci;
    QRadioButton* rbZobowiazania;
    QDateEdit* dteData;
    QLineEdit* edtTabela;   // the chosen table's name; Delete clears the choice
    QLineEdit* edtIdTabeli; // hidden: its id
    QToolButton* sbnTabela;
    QPushButton* btnOK;
    QPushButton* btnAnuluj;
    void WybierzTabele();
    void Zatwierdz();
    TOdsetkiRozrachParams Params() const;

private:
    std::unique_ptr<ledgerkit::TUstawieniaDialogu> ustawienia_;
    QPointer<QWidget> leftControl_;
};

struct TOdsetkiRozrachDruk
{
    TOdsetkiRozrachParams Params;
    QChar Tryb = QLatin1Char('W');
    QString Waluta; // the currency variant's currency; empty: PLN
};
std::unique_ptr<report::Report> CreateOdsetkiRozrachRep(const QList<TOdsetkiRozrachWiersz>& Rows,
                                                        const TfltRozrach& Filtr,
                                                        const TOdsetkiRozrachDruk& Druk);
// The settlements window's command.
void ShowRozrachOdsetki(const TRozrachKontekst& Kontekst);
