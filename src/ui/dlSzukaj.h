// The search dialog of the grid search button: the text to find in the grid's
// current column, "&Znajdź" from the first record, "&Następny" (F3) from the record
// after the current one, and the three search options in a frame that "&Opcje"
// unfolds. The dialog stays open between searches; the grid follows each match.
#pragma once

#include "platform/widgets/Form.h"

#include <QPixmap>
#include <QPointer>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TGridSearch;
class TZoEditPanel;

namespace db {
class Field;
}

class TfrmSzukaj : public widgets::Form
{
public:
    // Heights of the dialog with the options shown and hidden.
    static constexpr int OptionsHeight = 207;
    static constexpr int PlainHeight = 115;

    explicit TfrmSzukaj(TGridSearch* button, QWidget* parent = nullptr);

    TGridSearch* button() const { return button_; }
    void setNewStyle(bool on);
    int helpContext = 0;

    TZoEditPanel* pnlSzukaj;
    QLabel* lblSzukaj;
    QLineEdit* edtSzukaj;
    QCheckBox* cbxOptions;
    QPushButton* btnOK;
    QPushButton* btnFindNext;
    QPushButton* btnAnuluj;
    QGroupBox* gbxOpcje;
    QCheckBox* cbxOnChange;
    QCheckBox* cbxCaseInsensitive;
    QCheckBox* cbxPartialKey;

    // "&Znajdź": the lookup path for a lookup column, else a search from the first record.
    void btnOKClick();
    // "&Następny" and F3: a search from the record after the current one.
    void btnFindNextClick();

private:
    void FormShow();
    void FormActivate();
    void FormClose();
    void cbxOptionsClick();
    void edtSzukajChange();
    // Walks the dataset from the first record or from the next; true on a match.
    bool Search(bool fromFirst);
    void LookupSearch(db::Field& field);
    db::Field* currentField() const;
    int currentColumn() const;
    bool matches(const QString& value) const;

    QPointer<TGridSearch> button_;
    QPointer<QWidget> leftControl_; // where a jump to a button came from
    bool loading_ = false;
};

// The magnifier of the search buttons; with the arrow of "next".
QPixmap SearchGlyph(bool next = false);
