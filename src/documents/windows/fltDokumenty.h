// The document filter dialog "Kryteria wyboru dokumentów": booking dates,
// posted or not, journal symbol, operator and proof number. Its values are kept
// per user and fiscal year and turned into the documents table's filter.
#pragma once

#include "documents/DokFilter.h"
#include "platform/widgets/Form.h"

#include <QPointer>

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class TAutoPropertiesStore;
class TZoSelEdit;

class TfrmFiltrDok : public widgets::Form
{
public:
    explicit TfrmFiltrDok(QWidget* parent = nullptr);

    // The criteria as the controls hold them (texts not yet cut to their sizes).
    rFltDok Values() const;
    // Writes the texts of the criteria back into their edits.
    void ShowTexts(const rFltDok& Criteria);

    TZoSelEdit* edtSymbol;
    QToolButton* btnSymbol;
    TZoSelEdit* edtOperator;
    QLineEdit* edtNumerDow;
    QGroupBox* gbxDaty;
    QDateEdit* dtpOd;
    QDateEdit* dtpDo;
    QCheckBox* cbxWszystkie;
    QPushButton* btnDzien;
    QPushButton* btnTydzien;
    QPushButton* btnMiesiac;
    QPushButton* btnRokKal;
    QPushButton* btnRokObr;
    QGroupBox* rgZaksiegowanie;
    QRadioButton* rbWszystkie;
    QRadioButton* rbZaksiegowane;
    QRadioButton* rbNiezaksiegowane;
    QPushButton* btnOK;
    QPushButton* btnAnuluj;
    TAutoPropertiesStore* apsDok;

private:
    void SetDates(const QDate& From, const QDate& To);
    void ChooseSymbol();

    QPointer<QWidget> leftControl_;
};

extern QPointer<TfrmFiltrDok> frmFiltrDok;

// Criteria saved per user and year in "FLTDOKMDI" (MdiMode) or "FLTDOKMODAL".
// ShowDialog: false unless the user saves the dialog. Filter: the expression on
// the documents table ("" for no condition), to be applied with FiltrDokOptions().
bool ExecuteFiltrDok(QString& Filter, rFltDok& Criteria, bool MdiMode, bool ShowDialog);
