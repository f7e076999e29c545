// The grid of the older list and chooser windows: the data grid with marking of
// records (a TBitSelect of record numbers, shown in their own colours, toggled with
// Space, marked or unmarked all at once with the keypad's plus and minus: only the
// records the dataset shows as filtered), sorting a table by a click on a column
// title (switching the table's order, the current record kept), and the window's
// default button pressed by Enter and double click (one button for the window
// shown as an MDI child, one for the window shown modally). The window's code then
// reads the marked numbers, typically as a list of record ids.
#pragma once

#include "platform/calc/BitSelect.h"
#include "platform/widgets/DBGrid.h"

#include <QAbstractButton>
#include <QColor>
#include <QPointer>
#include <functional>

class TDBGridSel;

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = unsigned;

// The marking settings of a grid.
class TSelecting
{
public:
    explicit TSelecting(TDBGridSel* grid) : grid_(grid) {}

    bool active() const { return active_; }
    void setActive(bool active); // repaints
    QColor background() const { return background_; }
    void setBackground(const QColor& color) { background_ = color; }
    TBitSelect* bitSelect() const; // forgotten when the set is destroyed
    void setBitSelect(TBitSelect* bitSelect) { bitSelect_ = bitSelect; }
    // The integer field whose value is the record number.
    const QString& field() const { return field_; }
    void setField(const QString& field) { field_ = field; }
    QColor foreground() const { return foreground_; }
    void setForeground(const QColor& color) { foreground_ = color; }
    TFontStyles style() const { return style_; }
    void setStyle(TFontStyles style) { style_ = style; }
    // Ask before marking or unmarking all.
    bool question() const { return question_; }
    void setQuestion(bool question) { question_ = question; }

    // A dataset with records, a number field and a set.
    bool CanSelect() const;
    // The current record's number: 0 when CanSelect is false, -1 when its text is no integer.
    int CurrentNumber() const;
    void ToggleCurrent();
    void SelectAll();
    void UnselectAll();

private:
    void markAll(bool state);

    TDBGridSel* grid_;
    bool active_ = false;
    QColor background_ = QColor(0x00, 0xFF, 0x00); // lime
    QPointer<TBitSelect> bitSelect_;
    QString field_;
    QColor foreground_ = Qt::black;
    TFontStyles style_ = 0;
    bool question_ = true;
};

// The sorting settings of a grid.
class TSorting
{
public:
    explicit TSorting(TDBGridSel* grid) : grid_(grid) {}

    bool active() const { return active_; }
    void setActive(bool active); // repaints
    TFontStyles style() const { return style_; }
    void setStyle(TFontStyles style) { style_ = style; }
    QColor background() const { return background_; }
    void setBackground(const QColor& color) { background_ = color; }
    QColor foreground() const { return foreground_; }
    void setForeground(const QColor& color) { foreground_ = color; }
    // ";"-separated fields that may be sorted on, kept upper-cased; a Current no
    // longer listed is written empty.
    const QString& validFields() const { return validFields_; }
    void setValidFields(const QString& fields);
    // The order now in force (upper-cased). Writing a listed field list, while
    // active, switches the grid's table to it (empty: the primary key), keeping the
    // current record; a query or a table with cached updates is left alone.
    const QString& current() const { return current_; }
    void setCurrent(const QString& fields);

    // True for an empty name, or a name found in ValidFields (first occurrence)
    // between separators: a run of adjacent listed names also counts.
    bool IsValidField(const QString& Name) const;

private:
    friend class TDBGridSel;
    TDBGridSel* grid_;
    bool active_ = false;
    TFontStyles style_ = 0;
    QColor background_ = Qt::white; // the window colour
    QColor foreground_ = Qt::red;
    QString validFields_;
    QString current_;
};

class TDBGridSel : public widgets::DBGrid
{
public:
    explicit TDBGridSel(QWidget* parent = nullptr);
    ~TDBGridSel() override;

    // Plain titles instead of bold ones.
    bool newStyle() const { return newStyle_; }
    void setNewStyle(bool on);
    // The current cell of a grid without the focus.
    QColor bgInactive() const { return bgInactive_; }
    void setBgInactive(const QColor& color) { bgInactive_ = color; }
    QColor fgInactive() const { return fgInactive_; }
    void setFgInactive(const QColor& color) { fgInactive_ = color; }

    TSorting& Sorting() { return sorting_; }
    TSelecting& Selecting() { return selecting_; }

    // Each may refuse the marking about to happen (Accept := false).
    std::function<void(bool& Accept)> onSelectOne;
    std::function<void(bool& Accept)> onSelectAll;
    std::function<void(bool& Accept)> onUnSelectAll;
    std::function<void(bool& Accept)> onSelectionChange; // before each of the three
    std::function<void()> onSelectDone;

    // Pressed by Enter and double click: on a window shown as an MDI child, and modally.
    QPointer<QAbstractButton> ButtonMDI;
    QPointer<QAbstractButton> ButtonModal;

    // Names upper-cased up to and including the first ";" (all of it without one).
    static QString FirstIndexField(const QString& Names);

    // How a cell is drawn: the sort column, marked records and the current cell.
    struct CellColors
    {
        bool custom = false; // false: the grid's own colours
        QColor foreground;
        QColor background;
        TFontStyles style = 0;
    };
    CellColors cellColors(int row, int column, bool currentCell, bool focused);
    // Runs last in cellColors: the window's own colours of a cell (set custom for them to show).
    std::function<void(int row, int column, bool currentCell, CellColors& colors)> onCellColors;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void titleClick(int column) override;
    void dblClick() override;

private:
    friend class TSelecting;
    bool selectionEvents(const std::function<void(bool&)>& own);
    bool pressWindowButton();
    bool isMarked(int row);

    TSorting sorting_;
    TSelecting selecting_;
    bool newStyle_ = false;
    QColor bgInactive_;
    QColor fgInactive_ = Qt::white;
};
