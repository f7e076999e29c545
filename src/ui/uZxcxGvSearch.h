// The column search of the grid views: a small modal dialog that finds the next
// row whose cell in one column matches a text with "%" wildcards, a date or an
// amount. Each press of "Szukaj" focuses the next match and leaves the dialog
// open; the text and options go back into the view's search parameters when it
// closes, so the next search on the same view starts from them. The comparison
// itself is a set of pure routines, so that it can be checked without a window.
#pragma once

#include "platform/widgets/Form.h"

#include <QDate>
#include <QGroupBox>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace widgets {
class GridView;
class GridViewColumn;
enum class GridEditorKind;
} // namespace widgets

// ---- the comparison ------------------------------------------------------------------------

// Whether the whole text matches the pattern: "%" stands for any run of
// characters (none too), every other character must be equal.
bool GvSearchMatchesPattern(const QString& text, const QString& pattern);

enum class TGvSearchKind { Text, Date, Amount };

// What one search looks for, made once from the dialog's text and options.
struct TGvSearchCriteria
{
    TGvSearchKind kind = TGvSearchKind::Text;
    QString pattern; // upper-cased when ignoreCase
    QDate date;
    double amount = 0;
    bool ignoreCase = false;
};

// A date column reads the text as a date and an amount column as a number; a text
// that does not read so, and any other column, compares as a pattern (with "%"
// added at either end when asked).
TGvSearchCriteria GvSearchCriteria(const QString& text, bool ignoreCase, bool addPercentStart,
                                   bool addPercentEnd, widgets::GridEditorKind editor);
// A cell (its display text and value) against the criteria; a value that does not
// convert to a date or a number falls back to the text.
bool GvSearchMatches(const TGvSearchCriteria& criteria, const QString& displayText, const QVariant& value);
// The first row to look at, clamped to the rows (-1 with no rows).
int GvSearchStartRow(bool fromNext, bool up, int focusedRow, int rowCount);

// ---- the dialog ----------------------------------------------------------------------------

// Two or more radio buttons in a captioned box; the checked one is the item index.
class TGvSearchRadioGroup : public QGroupBox
{
public:
    TGvSearchRadioGroup(const QString& caption, const QStringList& items, QWidget* parent);
    int itemIndex() const;
    void setItemIndex(int index);
    QRadioButton* item(int index) const;

private:
    QList<QRadioButton*> items_;
};

class TfrmZxGvSearch : public widgets::Form
{
public:
    explicit TfrmZxGvSearch(QWidget* parent = nullptr);

    QPointer<widgets::GridView> View;
    QPointer<widgets::GridViewColumn> Column;

    QLabel* lblNaglowek;
    QGroupBox* gbxKolumna;
    QLabel* lblSzukanyTekst;
    QLineEdit* edtTekst;
    QCheckBox* chbIgnoreCase;
    TGvSearchRadioGroup* cxRgPoczatek;
    TGvSearchRadioGroup* cxRgKierunek;
    QCheckBox* chbDodajNaPocz;
    QCheckBox* chbDodajNaKonc;
    QLabel* lblUwaga;
    QPushButton* btnSzukaj;
    QPushButton* btnAnuluj;

    // One search from the options in the dialog; true when a row was found (and focused).
    bool Search();

private:
    void updateSearchButton();
};

// The column search on the view (Column nullptr: its focused column); nothing
// happens when the view has no records or no column.
void ShowGridViewSearch(widgets::GridView* view, widgets::GridViewColumn* column);
