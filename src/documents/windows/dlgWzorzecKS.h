// "Wprowadzanie wzorca księgowania": the lines of the chosen posting template,
// in which the user types the amounts (and the currency amount of a currency
// line); "&Zapisz" turns every line with an amount into a posting of the edited
// document.
#pragma once

#include "documents/WprowadzWzorzec.h"
#include "platform/widgets/Form.h"

class QPushButton;
class QTableWidget;

class TfrmWprowadzWzorzec : public widgets::Form
{
public:
    explicit TfrmWprowadzWzorzec(const QList<TWzorzecPoz>& Rows, QWidget* parent = nullptr);

    static constexpr int HelpContext = 3650;
    enum Column { colKontoWn, colKontoMa, colKwota, colKwotaWal, colKodWal, colOpis };

    QTableWidget* grdWzorzec;
    QPushButton* btnOK;
    QPushButton* btnAnuluj;

    // The rows with the amounts as typed.
    QList<TWzorzecPoz> Rows() const;
    bool Editable(int Row, int Column) const;

private:
    void KeyDown(int& Key, Qt::KeyboardModifiers Shift);
    QList<TWzorzecPoz> rows_;
};

// The editor's step: the template chosen in the template chooser (its lines in
// DMKonta->tblDLGWzorceKSPoz) shown for amounts and appended to the editor's postings
// DMDok->awcZapis. True when the user confirmed.
bool WprowadzWzorzec(db::Dataset& Zapisy, db::Dataset& Rozrach);
