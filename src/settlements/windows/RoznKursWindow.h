// "Różnice kursowe na dzień": the dialog of the day and the rate (the rate may
// be taken from the rate tables of the filter's currency), and the statement of
// the items shown in the settlements window valued at that rate against their
// open PLN amounts, started from the settlements window. It only reports.
#pragma once

#include "platform/widgets/Form.h"
#include "settlements/RoznKurs.h"

#include <QPointer>
#include <memory>

class QDateEdit;
class QLineEdit;
class QPushButton;
class QToolButton;
struct TfltRozrach;
struct TRozrachKontekst;

namespace report {
class Report;
}

class TfrmRozrachRoznice : public widgets::Form
{
public:
    explicit TfrmRozrachRoznice(const QString& Waluta, QWidget* parent = nullptr);
    QDateEdit* dteData;
    QLineEdit* edtKurs;
    QToolButton* sbnKurs; // the rate of the latest rate day up to the date, from the chooser
    QPushButton* btnOK;
    QPushButton* btnAnuluj;
    void WybierzKurs();
    void Zatwierdz();
    QDate Data() const;
    double Kurs() const;

private:
    QString waluta_;
    QPointer<QWidget> leftControl_;
};

// The dialog; false when cancelled.
bool AskRozniceKursowe(const QString& Waluta, QDate& Data, double& Kurs);

struct TRoznKursDruk
{
    QDate Data;
    double Kurs = 0;
    QString Waluta;
};
std::unique_ptr<report::Report> CreateRozniceKursoweRep(const QList<TRoznKursWiersz>& Rows,
                                                        const TfltRozrach& Filtr, const TRoznKursDruk& Druk);
// The settlements window's command: the preconditions, the dialog, the rows
// of the items shown (their stored open amounts) and the printout.
void RozniceKursowe(const TRozrachKontekst& Kontekst);
