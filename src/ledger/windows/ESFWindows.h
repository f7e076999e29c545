// The dialogs of the electronic financial statement export ("Wybór typu
// sprawozdania finansowego", "Eksport sprawozdania finansowego"), the export's
// menu action and the launcher of the online e-statements application.
#pragma once

#include "ledger/ESFEksport.h"
#include "platform/widgets/Form.h"

#include <QPointer>
#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QToolButton;
class QUrl;

class TZxESFWersjaDialog : public widgets::Form
{
public:
    TZxESFWersjaDialog(int WersjaTB, int WariantRW, QWidget* parent = nullptr);

    QComboBox* cbxRodzaj; // item data: the entity kind's index
    QComboBox* cbxJednostki;
    QPushButton* btnOK;
    QPushButton* btnAnuluj;
};

class TZxESFParametryDialog : public widgets::Form
{
public:
    TZxESFParametryDialog(const TZxESFParametry& P, QWidget* parent = nullptr);

    QDateEdit* edtDataOd;
    QDateEdit* edtDataDo;
    QComboBox* cbxOdbiorca;
    QDateEdit* edtDataSporzadzenia;
    QCheckBox* chbZaksiegowane;
    QLineEdit* edtPlik;
    QToolButton* btnPlik;
    QPushButton* btnOK;
    QPushButton* btnAnuluj;

    // The checks, then the stored P&L's question; confirms when all pass.
    void Validate();
    TZxESFParametry Wynik; // after confirming
};

// The menu action "Eksport do e-Sprawozdania".
void ExportSprawozdanieFinansowe();
// The menu action "Aplikacja e-sprawozdania".
void RunESprawozdaniaOnline();
// How the launcher opens the page (the browser; tests record it instead).
std::function<void(const QUrl&)>& ESprawozdaniaOtworz();
