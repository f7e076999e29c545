// The window side of the character-printer printouts: applying the user's
// settings and opening the text preview, and the editor of one escape code that
// the parameters window uses for the printer model "<własny>".
#pragma once

#include "ledger/TxtRep.h"
#include "platform/widgets/Form.h"

#include <QPointer>

class QLineEdit;
class QPushButton;
class QTreeWidget;

// Applies the user's text-printer settings to the printout's report, prepares it
// and shows it in the modal preview "Podgląd wydruku", from which the user prints.
// Every text printout calls it last, after filling its labels.
void ApplyTextPrinterSettings(TfrmTxtRep& ReportWindow);

// Fills the list with one item per escape-code name, in table order.
void FillEscCodeList(QTreeWidget* ListView);

// The modal editor of one code: the edited text on "OK", Value unchanged otherwise.
QString EditEscCode(const QString& Name, const QString& Value);

class TfrmEditEscCode : public widgets::Form
{
public:
    explicit TfrmEditEscCode(QWidget* parent = nullptr);

    QLineEdit* edtKod;
    QPushButton* btnOK;
    QPushButton* btnAnuluj;

private:
    QPointer<QWidget> leftControl_;
};
