// The radio group of the older filter and parameter dialogs. It draws its own
// frame, caption and buttons (each a TZoRadioButton child), arranges the buttons
// in columns row by row or column by column, lets the arrow keys move either the
// choice or only the focus mark (Space then chooses), and carries a list of values
// parallel to its items for the window's code. OnChange tells of choices the user
// made with the mouse or the keyboard, never of ItemIndex set by code.
#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QStringList>
#include <QWidget>
#include <functional>

class QPainter;
class TZoRadioGroup;

enum TFrameType { ftNone, ftNormal, ftRound };
enum TArrangeDirect { adVertical, adHorizontal };

// The caption over the group's frame; each change repaints the group.
class TZoCaption
{
public:
    explicit TZoCaption(TZoRadioGroup* group);

    const QString& text() const { return text_; }
    void setText(const QString& text);
    // Qt::AlignLeft, Qt::AlignRight or Qt::AlignHCenter.
    Qt::Alignment alignment() const { return alignment_; }
    void setAlignment(Qt::Alignment alignment);
    const QFont& font() const { return font_; }
    void setFont(const QFont& font);
    // Takes the text, alignment and font of another caption.
    void assign(const TZoCaption& other);

private:
    TZoRadioGroup* group_;
    QString text_;
    Qt::Alignment alignment_ = Qt::AlignLeft;
    QFont font_;
};

class TZoRadioButton : public QWidget
{
public:
    // Size of the round mark.
    static constexpr int MarkSize = 12;

    TZoRadioButton(TZoRadioGroup* group, int index);

    const QString& text() const { return text_; }
    void setText(const QString& text);
    int index() const { return index_; }
    void setIndex(int index) { index_ = index; }
    bool checked() const { return checked_; }
    void setChecked(bool checked);
    bool focusMark() const { return focusMark_; }
    void setFocusMark(bool on);
    // Made as wide as its text the first time a single column is laid out.
    bool autoWidth() const { return autoWidth_; }
    void setAutoWidth(bool on) { autoWidth_ = on; }
    // Enabling a button while the group has no chosen button chooses it.
    void SetEnabled(bool enabled);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // The drawing steps, in this order.
    virtual void DrawRound(QPainter& p);
    virtual void DrawText(QPainter& p);
    virtual void DrawPixelLine(QPainter& p, int x1, int x2, int y, const QColor& color);

private:
    TZoRadioGroup* group_;
    QString text_;
    int index_;
    bool checked_ = false;
    bool focusMark_ = false;
    bool autoWidth_ = true;
};

class TZoRadioGroup : public QWidget
{
public:
    explicit TZoRadioGroup(QWidget* parent = nullptr);
    ~TZoRadioGroup() override;

    // Reached by Tab (it still takes the focus by a click).
    bool tabStop() const { return focusPolicy() == Qt::StrongFocus; }
    void setTabStop(bool on) { setFocusPolicy(on ? Qt::StrongFocus : Qt::ClickFocus); }
    // Tall buttons with a 13-pixel gap instead of 17-pixel buttons.
    bool wordWrap() const { return wordWrap_; }
    void setWordWrap(bool on);
    // Arrow keys move the choice (false: only the focus mark).
    bool standardChange() const { return standardChange_; }
    void setStandardChange(bool on);
    QColor bgColor() const { return bgColor_; }
    void setBgColor(const QColor& color);
    QColor buttonBg() const { return buttonBg_; }
    void setButtonBg(const QColor& color);
    QColor buttonColor() const { return buttonColor_; }
    void setButtonColor(const QColor& color);
    QColor checkColor() const { return checkColor_; }
    void setCheckColor(const QColor& color);
    int columns() const { return columns_; }
    void setColumns(int columns); // below 1 counts as 1
    const QStringList& items() const { return items_; }
    void setItems(const QStringList& items);
    // The chosen button, negative for none.
    int itemIndex() const { return itemIndex_; }
    // Ignored at or beyond the item count and when unchanged; a negative value
    // unchecks every button. Never fires OnChange.
    void SetItemIndex(int index);
    void setItemIndex(int index) { SetItemIndex(index); }
    const QStringList& values() const { return values_; }
    void setValues(const QStringList& values) { values_ = values; }
    TFrameType frameType() const { return frameType_; }
    void setFrameType(TFrameType type);
    TArrangeDirect arrangeDirect() const { return arrangeDirect_; }
    void setArrangeDirect(TArrangeDirect direct);
    TZoCaption& caption() { return caption_; }
    const TZoCaption& caption() const { return caption_; }
    void setCaption(const TZoCaption& caption) { caption_.assign(caption); }
    // The button texts are drawn in the group's font (QWidget::setFont).

    // The button carrying the focus mark, -1 when none.
    int focusedIndex() const { return focused_; }
    int buttonCount() const { return int(buttons_.size()); }
    TZoRadioButton* button(int index) const { return buttons_.value(index); }

    std::function<void(TZoRadioGroup*)> onChange;

protected:
    // The overridable steps, in order.
    virtual void DrawCaption(QPainter& p);
    virtual void DrawFrame(QPainter& p);
    virtual void CreateButtons();
    virtual void ArrangeButtons();

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    friend class TZoRadioButton;
    void freeButtons();
    void moveFocusMark(int index);
    // The next enabled button from the focus mark in the direction step, wrapping; -1 when none.
    int nextEnabled(int step) const;
    // A choice of the user: SetItemIndex, then OnChange when the choice changed.
    void choose(int index);

    QList<TZoRadioButton*> buttons_;
    QStringList items_;
    QStringList values_;
    TZoCaption caption_;
    bool wordWrap_ = false;
    bool standardChange_ = true;
    QColor bgColor_;
    QColor buttonBg_;
    QColor buttonColor_;
    QColor checkColor_;
    int columns_ = 1;
    int itemIndex_ = 0;
    int focused_ = -1;
    TFrameType frameType_ = ftNormal;
    TArrangeDirect arrangeDirect_ = adHorizontal;
    bool ownEnabled_ = true;
};
