// What the entries and journal windows of the ledger share: tool buttons and
// pop-up actions, the grid's colours (the sort column and negative amounts in
// red), the summary panel of turnovers and balances, chooser edits and date
// edits of the dialogs, and the common frame of their page printouts (the firm,
// the year, the title, "DRUK : ", "STRONA : " and the page caption).
#pragma once

#include "ledger/ObrotyMies.h"
#include "platform/report/CarriedSums.h"
#include "platform/report/Report.h"
#include "platform/widgets/DatasetModel.h"
#include "ui/ActionKit.h"

#include <QDate>
#include <QKeySequence>
#include <QString>
#include <QStringList>
#include <QStyle>
#include <QWidget>
#include <functional>
#include <memory>

class QAbstractButton;
class QAction;
class QButtonGroup;
class QComboBox;
class QDateEdit;
class QGridLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;
class TDBGridSel;

namespace ledgerkit {

// A listkit::TChooserEdit (the button is named name + "Button").
QLineEdit* chooserEdit(QWidget* parent, const char* name, int maxLength, QAction*& button);
// A listkit::TNullableDateEdit: a date edit that can be empty (shown blank).
QDateEdit* dateEdit(QWidget* parent, const char* name);
QDate dateOf(const QDateEdit* edit);
void setDate(QDateEdit* edit, const QDate& date);

// The main window's choosers: the chosen value, or "" when none was chosen.
QString chooseKonto(const QString& numer);
QString chooseSymbol();
QString chooseWaluta();
// The chosen group's id and name; false when none was chosen.
bool chooseGrupaKont(int& id, QString& nazwa);

// Totals and printout amounts: "### ### ### ##0.00" without leading blanks.
QString kwota(double value);
QString dataText(const QDate& date); // "dd-mm-yyyy"

// The grid's colours: the column of SortField in red unless it is the current
// cell, and negative amounts of the named fields in red under KOLORUJUJEMNE.
void colourGrid(TDBGridSel* grid, std::function<QString()> sortField, const QStringList& amountFields);

// The columns of a list of postings on an account: the account's entries and the
// postings of a series of documents show the same ones.
QList<widgets::GridColumn> entryColumns();

// Enter in the grid without Shift, Ctrl or Alt opens the menu at the screen's centre.
void enterOpensMenu(TDBGridSel* grid, QMenu* menu);

// The panel under "Okres", "Obroty WN:", "Obroty MA:", "Saldo WN:", "Saldo MA:" with
// the four lines of an entries summary; its labels are named prefix + the line
// ("Bilans", "Przed", "Okres", "Narast") + the column ("ObrotyWn"...).
class TPanelObrotow : public QWidget
{
public:
    explicit TPanelObrotow(QWidget* parent = nullptr);
    void setCaptions(const QString& przed, const QString& okres, const QString& narastajaco);
    void show(const TPodsumowanieObrotow& p);
    QLabel* caption(int line) const { return captions_[line]; }
    QLabel* amount(int line, int column) const { return amounts_[line][column]; }

private:
    QLabel* captions_[4];
    QLabel* amounts_[4][4];
};

// ---- the page printouts

// A printout under construction: A4 portrait, the page header with the firm's
// name and address, "Rok obrachunkowy :" and the year, the title (bold, centred);
// the page footer's last lines. y is where the next header line goes.
struct TRepFrame
{
    explicit TRepFrame(const QString& title);

    std::unique_ptr<report::Report> rep;
    report::Band* header;
    report::Band* detail;
    report::Band* footer;
    report::Band* summary;
    double y = 0;
    static constexpr double kWidth = 190;

    report::Label* label(report::Band* band, const QString& name, const QString& caption, double x,
                         double top, double w, bool bold = false, double size = 8);
    report::ExprText* expr(report::Band* band, const QString& name, double x, double top, double w,
                           std::function<QString()> text, report::HAlign align = report::HAlign::Left);
    report::DBText* field(report::Band* band, const QString& fieldName, double x, double top, double w,
                          const QString& mask = QString());
    void line(report::Band* band, const QString& name, double top);
    // Column titles at the x positions; widths to the next one. The titles of
    // rightAligned columns (amounts) end where their right-aligned values end.
    void columnTitles(const QStringList& titles, const QList<double>& x, double top,
                      const QList<int>& rightAligned = {});
    // The footer's last lines at top: "DRUK : ", the program, the caption, "STRONA : ".
    void footerLines(double top, std::function<QString()> pageCaption);
};

// The remembered choices of a dialog: a section of the user's settings file for
// the firm and the fiscal year (as the layout stores of the windows keep theirs),
// one "control.Property" key per control. Restored when built, stored only when
// the dialog is confirmed.
class TUstawieniaDialogu
{
public:
    explicit TUstawieniaDialogu(const QString& Section);
    void add(QLineEdit* edit);
    void add(QDateEdit* edit);
    void add(QComboBox* combo);
    void add(QAbstractButton* check);
    void add(QButtonGroup* group, const QString& name);
    void Restore();
    void Store();
    const QString& file() const { return file_; }

private:
    struct Item
    {
        QString key;
        std::function<QString()> read;
        std::function<void(const QString&)> write;
    };
    QString section_;
    QString file_;
    QList<Item> items_;
};

// Lines of carried page sums in the footer from Top, 4 mm apart: each line's
// caption right-aligned in CaptionX..CaptionX+CaptionW and its Wn and Ma sums
// (columns kSumaWn, kSumaMa of the journal's sums) at WnX and MaX, Width wide;
// named "qrlStopka<i>", "qreStopkaWn<i>", "qreStopkaMa<i>".
void AddSumyWnMa(TRepFrame& Frame, const std::shared_ptr<report::CarriedSums>& Sums,
                 const QList<std::pair<report::SumLine, QString>>& Lines, double Top, double CaptionX,
                 double CaptionW, double WnX, double MaX, double Width);

// A day-month text of a date field ("dd-mm"), empty for none.
std::function<QString()> dzienMiesiac(db::Dataset* dataset, const QString& field);

} // namespace ledgerkit
