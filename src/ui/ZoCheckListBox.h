// The check list box of the older filter and parameter dialogs: a list of items
// with check marks in the dialog colour and without border, so it reads as part of
// the dialog. A double click toggles an item, the selection shows only while the
// list has the focus, and the window hears when the list is enabled or disabled.
#pragma once

#include <QColor>
#include <QListWidget>
#include <functional>

class TZoCheckListBox : public QListWidget
{
public:
    enum TBorderStyle { bsNone, bsSingle };

    // Every item added carries a check box (unchecked unless set).
    explicit TZoCheckListBox(QWidget* parent = nullptr);

    QColor color() const { return color_; }
    void setColor(const QColor& color);
    TBorderStyle borderStyle() const { return borderStyle_; }
    void setBorderStyle(TBorderStyle style);

    // With Force every item is checked (unchecked), enabled list or not; without
    // it nothing changes.
    void CheckAll(bool Force);
    void UncheckAll(bool Force);
    // Whether some item has that check state.
    bool AnyInState(Qt::CheckState Checked) const;

    // The list was enabled or disabled; runs before the list repaints for it.
    std::function<void(TZoCheckListBox*)> onStateChange;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void setAll(Qt::CheckState state);

    QColor color_;
    TBorderStyle borderStyle_ = bsNone;
};
