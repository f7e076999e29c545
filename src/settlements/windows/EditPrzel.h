// The transfer editor: the dialog "Drukowanie polecenia przelewu" over a transfer
// record, with the payer, the recipient and the tax fields on three tabs and the
// amount, date and title below them. Its print button raises OnPrint, in which the
// owner sets its printer up and prints; the look-up buttons ask the owner for a
// party through the OnGet… events and show only when those are set.
#pragma once

#include "platform/widgets/Form.h"
#include "settlements/Przelew.h"

#include <QPointer>
#include <functional>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class TFloatEdit;
namespace widgets {
class DateEdit;
}
class TEditPrzel;

// The owner supplies a party: the flags say what it may change; clearing one keeps
// those fields as they were.
using TGetRachEvent =
    std::function<void(TEditPrzel& Sender, QString& Nazwa, QString& Kod, QString& Miasto, QString& UlicaDom,
                       QString& NumerKonta, bool& ZmienFirme, bool& ZmienBank)>;

class TfrmEdPrzelew : public widgets::Form
{
public:
    explicit TfrmEdPrzelew(TEditPrzel& owner, QWidget* parent = nullptr);

    QTabWidget* pgcStrony;
    // "W ciężar rachunku"
    QLineEdit *edtCNazwa, *edtCKod, *edtCMiasto, *edtCUlica, *edtCKonto;
    QToolButton *btnCNazwa, *btnCKonto;
    // "Na dobro rachunku"
    QLineEdit *edtDNazwa, *edtDKod, *edtDMiasto, *edtDUlica, *edtDKonto;
    QToolButton* btnDNazwa;
    // "Podatkowe"
    QComboBox *cbxFormularz, *cbxTypOkresu, *cbxTypIdent;
    widgets::DateEdit* dteOkres;
    QLineEdit* edtIdent;
    // Common
    widgets::DateEdit* dteData;
    TFloatEdit* edtKwota;
    QPlainTextEdit* memTytul;
    QPushButton *btnAnuluj, *btnDrukuj;

    void btnDrukujClick();

private:
    void lookUp(const TGetRachEvent& event, bool firme, bool bank, QLineEdit* nazwa, QLineEdit* kod,
                QLineEdit* miasto, QLineEdit* ulica, QLineEdit* konto);
    TEditPrzel& owner_;
    QPointer<QWidget> leftControl_;
};

class TEditPrzel
{
public:
    TPrzelew* Przelew = nullptr;
    std::function<void(TEditPrzel& Sender)> OnPrint;
    TGetRachEvent OnGetDobro, OnGetCiezar, OnGetCiezarBank;

    // The dialog's modal result: 1 after "&Drukuj", 2 after "&Anuluj", 0 without a record.
    int Execute(QWidget* parent = nullptr);
    bool CheckPrzelew();
    void LoadDialog(TfrmEdPrzelew& dialog);
    void StoreDialog(TfrmEdPrzelew& dialog);
};
