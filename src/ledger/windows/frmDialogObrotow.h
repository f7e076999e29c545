// The parameters of the turnover and balance list of chosen accounts: the period,
// the account range, mask, currency, dictionary entry, group, kind and level of
// the accounts, the non-zero and posted-only switches and, in marker mode, a
// marker mask. The choices are kept per fiscal year in the user's settings
// (section "FLTOBROTY"), and only when the dialog is confirmed.
#pragma once

#include "ledger/ZestSald.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/Form.h"
#include "ui/ListWindowBase.h"

#include <QPointer>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TAutoPropertiesStore;

// A date edit whose empty state is a date; it keeps its text in a layout store.
class TZestDateEdit : public listkit::TNullableDateEdit
{
public:
    explicit TZestDateEdit(QWidget* parent = nullptr);
    // "dd-mm-yyyy", or "" when empty.
    QString valueText() const;
    void setValueText(const QString& text);
};

class TfrmDialogObrotow : public widgets::Form
{
public:
    explicit TfrmDialogObrotow(QWidget* parent = nullptr);
    ~TfrmDialogObrotow() override;

    TZestDateEdit* detDataStart;
    TZestDateEdit* detDataEnd;
    QLineEdit* cetNumerStart;
    QLineEdit* cetNumerEnd;
    QLineEdit* edtMaska;
    QLineEdit* cetWaluta;
    QLineEdit* cetKartoteka;
    QLabel* lblKartPozNumer;
    QLabel* lblNazwaPoz;
    QSpinBox* cxedKart;
    QSpinBox* cxedKartPozNr;
    QSpinBox* cxedKartPozId;
    QLineEdit* cetGrupa;
    QComboBox* cbxRodzaj;
    QSpinBox* edtPoziom;
    QCheckBox* cbxSynt;
    QCheckBox* cbxSalda;
    QCheckBox* cbxObroty;
    QCheckBox* cbxZaks;
    QCheckBox* cbxTylkoSalda;
    QLabel* lblZnacznik;
    QComboBox* cxlcbZnacznik;
    QPushButton* btnOK;
    QPushButton* btnAnuluj;
    TAutoPropertiesStore* apsFltObroty;

    int GrupaId = -1;

    // The dictionary fields emptied: no text, "-" for number and name, ids -1.
    void ClearKartoteka();
    // Asks for the dictionary kind, then the entry of that dictionary.
    void ChooseKartotekaPoz();
    // The group of the typed code (the id stays when no group has it).
    void LookupGrupa();
    void ChooseNumer(QLineEdit* Edit);
    void ChooseWaluta();
    void ChooseGrupa();
    // Fills empty dates from the fiscal year, stores the choices and confirms.
    void Zatwierdz();
    // The arguments of ComputeZestSald (PrintKind 2, the list window's table).
    TZestSaldArgs Args() const;

private:
    void restore();
    void keyDown(int& key, Qt::KeyboardModifiers modifiers);

    QPointer<QWidget> leftControl_;
    bool markerMode_ = false;
};

extern QPointer<TfrmDialogObrotow> frmDialogObrotow;
