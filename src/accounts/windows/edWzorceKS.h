// The editors of the posting templates: TfrmEdWzKS edits a template's name,
// TfrmEdWzorzecKSPoz one line (debit and credit account, description, whether
// settlement items are left out). Both are record editors over their table;
// a new row takes its id from the year's counters.
#pragma once

#include "ui/edEditMain.h"

#include <functional>

class QToolButton;

namespace widgets {
class DBCheck;
class DBEdit;
} // namespace widgets

// The chooser of standard descriptions, filled by the document windows; empty
// leaves the description button off.
std::function<bool(QString& Opis)>& WzorceChooseOpis();

class TfrmEdWzKS : public TfrmEditMain
{
public:
    explicit TfrmEdWzKS(QWidget* parent = nullptr);
    static constexpr int HelpContext = 3650;
    widgets::DBEdit* edtNazwa;

protected:
    bool ValidateData() override;
    QString Recheck() override;
};

class TfrmEdWzorzecKSPoz : public TfrmEditMain
{
public:
    // IdWzorca: the template a new line belongs to.
    explicit TfrmEdWzorzecKSPoz(int IdWzorca, QWidget* parent = nullptr);
    static constexpr int HelpContext = 3660;
    widgets::DBEdit* edtKontoWn;
    widgets::DBEdit* edtKontoMa;
    widgets::DBEdit* edtOpis;
    widgets::DBCheck* chbDelRozrach;
    QToolButton* btnKontoWn;
    QToolButton* btnKontoMa;
    QToolButton* btnOpis;

protected:
    bool ValidateData() override;

private:
    void ChooseKonto(widgets::DBEdit* Edit, const char* FieldName);
    int idWzorca_;
};
