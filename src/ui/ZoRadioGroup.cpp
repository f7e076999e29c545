// TZoRadioGroup and its buttons. The colours are the fixed system colours the
// older dialogs were drawn in, so the group looks the same under every Qt style;
// the geometry follows the group's own pixel rules rather than a Qt layout.
#include "ui/ZoRadioGroup.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace {

const QColor kBtnFace(0xF0, 0xF0, 0xF0);
const QColor kWindow(0xFF, 0xFF, 0xFF);
const QColor kWindowText(0x00, 0x00, 0x00);
const QColor kGrayText(0x6D, 0x6D, 0x6D);
const QColor kAppWorkSpace(0xAB, 0xAB, 0xAB);
const QColor kBtnHighlight(0xFF, 0xFF, 0xFF);
const QColor kBtnShadow(0xA0, 0xA0, 0xA0);

// The mark takes columns 1 to 12; column 19 is left for the focus rectangle's left side.
constexpr int kTextLeft = 20;

// Where a pixel of the 12-pixel round mark belongs.
enum class MarkPart { None, OuterDark, InnerDark, OuterLight, InnerLight, Fill, Dot };

// Sorts a pixel by its distance from the centre, which lies at 5.5 between the middle pixels.
// Pixel (0, 0) is 7.8 away and outside the mark; (0, 5) is 5.5 away on the upper left and so
// OuterDark; (11, 6) is as far on the other side and so OuterLight; (5, 5) is 0.7 away and belongs
// to the dot.
MarkPart markPart(int x, int y)
{
    const double centre = (TZoRadioButton::MarkSize - 1) / 2.0;
    const double dx = x - centre, dy = y - centre;
    const double r = std::sqrt(dx * dx + dy * dy);
    // The dark and the light half meet on the diagonal x + y = 11, whose pixels count as light.
    // Dark above and light below make the mark look sunken.
    const bool upperLeft = dx + dy < 0;
    if (r > 6.0) return MarkPart::None;
    if (r > 5.0) return upperLeft ? MarkPart::OuterDark : MarkPart::OuterLight;
    if (r > 4.0) return upperLeft ? MarkPart::InnerDark : MarkPart::InnerLight;
    return r <= 2.0 ? MarkPart::Dot : MarkPart::Fill;
}

} // namespace

// ---- TZoCaption ---------------------------------------------------------------------

TZoCaption::TZoCaption(TZoRadioGroup* group) : group_(group), font_(group->font()) {}

void TZoCaption::setText(const QString& text)
{
    text_ = text;
    group_->update();
}

void TZoCaption::setAlignment(Qt::Alignment alignment)
{
    alignment_ = alignment;
    group_->update();
}

void TZoCaption::setFont(const QFont& font)
{
    font_ = font;
    group_->update();
}

void TZoCaption::assign(const TZoCaption& other)
{
    text_ = other.text_;
    alignment_ = other.alignment_;
    font_ = other.font_;
    group_->update();
}

// ---- TZoRadioButton -------------------------------------------------------------------

TZoRadioButton::TZoRadioButton(TZoRadioGroup* group, int index) : QWidget(group), group_(group), index_(index)
{
    // The group alone takes the focus and the keys; a button merely shows the mark the group gives
    // it.
    setFocusPolicy(Qt::NoFocus);
}

void TZoRadioButton::setText(const QString& text)
{
    text_ = text;
    update();
}

void TZoRadioButton::setChecked(bool checked)
{
    checked_ = checked;
    update();
}

void TZoRadioButton::setFocusMark(bool on)
{
    focusMark_ = on;
    update();
}

// Unlike plain setEnabled, this also makes the button the chosen one if the group has no choice
// yet. SetItemIndex does that without calling onChange.
void TZoRadioButton::SetEnabled(bool enabled)
{
    setEnabled(enabled);
    if (enabled && group_->itemIndex() < 0) group_->SetItemIndex(index_);
    update();
}

void TZoRadioButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), group_->buttonBg());
    DrawRound(p);
    DrawText(p);
}

void TZoRadioButton::DrawPixelLine(QPainter& p, int x1, int x2, int y, const QColor& color)
{
    p.fillRect(x1, y, x2 - x1 + 1, 1, color);
}

void TZoRadioButton::DrawRound(QPainter& p)
{
    const bool enabled = isEnabled();
    const int left = 1;
    // Centred vertically: a button 17 high puts the mark at row 2.
    const int top = (height() - MarkSize) / 2;
    auto colourOf = [&](MarkPart part) -> QColor {
        switch (part) {
        case MarkPart::OuterDark:
            return kGrayText;
        case MarkPart::InnerDark:
            return kWindowText;
        case MarkPart::OuterLight:
            return kWindow;
        case MarkPart::InnerLight:
            // Lighter than the dark arc, yet visible on the button face.
            return kBtnShadow;
        case MarkPart::Dot:
            // An unchecked mark has no dot, so those pixels fall through to the fill colour.
            if (checked_) return enabled ? group_->checkColor() : kGrayText;
            [[fallthrough]];
        case MarkPart::Fill:
            return enabled ? group_->buttonColor() : kBtnFace;
        case MarkPart::None:
            break;
        }
        return QColor();
    };
    // Runs of one colour along each row.
    for (int y = 0; y < MarkSize; ++y) {
        int x = 0;
        while (x < MarkSize) {
            // Runs compare colours, not parts, so neighbouring parts of one colour are painted in
            // one go. In row 5 an unchecked mark fills columns 2 to 9 as one run, while a checked
            // one has its dot in columns 4 to 7. The corners give an invalid colour and are
            // skipped, which leaves the button background there.
            const QColor colour = colourOf(markPart(x, y));
            int end = x;
            while (end + 1 < MarkSize && colourOf(markPart(end + 1, y)) == colour)
                ++end;
            if (colour.isValid()) DrawPixelLine(p, left + x, left + end, top + y, colour);
            x = end + 1;
        }
    }
}

void TZoRadioButton::DrawText(QPainter& p)
{
    const QFontMetrics metrics(font());
    const int textWidth = metrics.horizontalAdvance(text_);
    const int textHeight = metrics.height();
    const QRect area(kTextLeft, 0, std::max(0, width() - kTextLeft), height());
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | (group_->wordWrap() ? Qt::TextWordWrap : 0);
    if (isEnabled()) {
        p.setPen(group_->palette().color(QPalette::Active, QPalette::WindowText));
        p.drawText(area, flags, text_);
    } else {
        // The light copy, one pixel down and to the right, goes first so that the grey text lies
        // over it and looks engraved.
        p.setPen(kBtnHighlight);
        p.drawText(area.translated(1, 1), flags, text_);
        p.setPen(kBtnShadow);
        p.drawText(area, flags, text_);
    }
    // The rectangle depends on the group's focus too, which is why the group repaints its buttons
    // whenever it gains or loses the focus.
    if (!focusMark_ || !group_->hasFocus()) return;
    // A dotted rectangle: every other pixel.
    const int x1 = kTextLeft - 1, x2 = textWidth + kTextLeft + 1, y1 = 1, y2 = textHeight + 1;
    for (int x = x1; x <= x2; x += 2) {
        DrawPixelLine(p, x, x, y1, kWindowText);
        DrawPixelLine(p, x, x, y2, kWindowText);
    }
    for (int y = y1; y <= y2; y += 2) {
        DrawPixelLine(p, x1, x1, y, kWindowText);
        DrawPixelLine(p, x2, x2, y, kWindowText);
    }
}

void TZoRadioButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !isEnabled()) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Focus first: focusInEvent puts the mark on the old choice, then choose moves choice and mark
    // here if this button is not chosen yet.
    group_->setFocus(Qt::MouseFocusReason);
    group_->choose(index_);
}

// ---- TZoRadioGroup ----------------------------------------------------------------------

TZoRadioGroup::TZoRadioGroup(QWidget* parent)
    : QWidget(parent), caption_(this), bgColor_(kBtnFace), buttonBg_(kBtnFace), buttonColor_(kWindow),
      checkColor_(kWindowText)
{
    setFocusPolicy(Qt::StrongFocus);
    resize(140, 70);
}

TZoRadioGroup::~TZoRadioGroup() = default;

void TZoRadioGroup::setWordWrap(bool on)
{
    wordWrap_ = on;
    ArrangeButtons();
    update();
}

// When on, the arrow keys choose as they move; when off, they move only the mark and Space
// chooses. Switching it on brings a strayed mark back to the chosen button, since the two then
// travel together.
void TZoRadioGroup::setStandardChange(bool on)
{
    standardChange_ = on;
    if (on && focused_ != itemIndex_ && itemIndex_ >= 0 && itemIndex_ < buttonCount())
        moveFocusMark(itemIndex_);
}

void TZoRadioGroup::setBgColor(const QColor& color)
{
    if (color == bgColor_) return;
    bgColor_ = color;
    update();
}

void TZoRadioGroup::setButtonBg(const QColor& color)
{
    if (color == buttonBg_) return;
    buttonBg_ = color;
    for (TZoRadioButton* b : buttons_)
        b->update();
}

void TZoRadioGroup::setButtonColor(const QColor& color)
{
    if (color == buttonColor_) return;
    buttonColor_ = color;
    for (TZoRadioButton* b : buttons_)
        b->update();
}

void TZoRadioGroup::setCheckColor(const QColor& color)
{
    if (color == checkColor_) return;
    checkColor_ = color;
    for (TZoRadioButton* b : buttons_)
        b->update();
}

void TZoRadioGroup::setColumns(int columns)
{
    // ArrangeButtons divides by the number of columns, so it must never fall below 1.
    columns_ = std::max(1, columns);
    ArrangeButtons();
    update();
}

void TZoRadioGroup::setItems(const QStringList& items)
{
    freeButtons();
    items_ = items;
    CreateButtons();
    update();
}

void TZoRadioGroup::setFrameType(TFrameType type)
{
    if (type == frameType_) return;
    frameType_ = type;
    update();
}

void TZoRadioGroup::setArrangeDirect(TArrangeDirect direct)
{
    arrangeDirect_ = direct;
    ArrangeButtons();
    update();
}

// Moves the choice (itemIndex_) and the mark (focused_) together. An index past the last button is
// ignored; a negative one clears both. onChange is not called here: choose and keyPressEvent
// compare the index before and after and report the user's changes, so a change made by code stays
// silent.
void TZoRadioGroup::SetItemIndex(int index)
{
    if (index >= buttonCount() || index == itemIndex_) return;
    if (index < 0) {
        for (TZoRadioButton* b : buttons_) {
            b->setChecked(false);
            b->setFocusMark(false);
        }
        // The negative number is kept as given, so tests for no choice must use < 0, not == -1.
        itemIndex_ = focused_ = index;
        return;
    }
    if (TZoRadioButton* old = button(itemIndex_)) old->setChecked(false);
    if (TZoRadioButton* marked = button(focused_)) marked->setFocusMark(false);
    buttons_[index]->setChecked(true);
    buttons_[index]->setFocusMark(true);
    itemIndex_ = focused_ = index;
}

void TZoRadioGroup::freeButtons()
{
    qDeleteAll(buttons_);
    buttons_.clear();
    // The mark dies with its button, but itemIndex_ stays, so that ArrangeButtons can check the
    // button at the same position in a new list.
    focused_ = -1;
}

void TZoRadioGroup::CreateButtons()
{
    freeButtons();
    for (int i = 0; i < items_.size(); ++i) {
        auto* b = new TZoRadioButton(this, i);
        // The group's own state, not isEnabled(): buttons made while only a parent is disabled
        // must come back with that parent, which an explicit setEnabled(false) would prevent.
        b->setEnabled(ownEnabled_);
        b->show(); // shown with the group
        buttons_ << b;
    }
    ArrangeButtons();
}

// Computes the grid from the group's size, gives the buttons their texts and places, and then
// shows the choice again. It runs after every change of size, columns, direction, wrapping or
// items.
void TZoRadioGroup::ArrangeButtons()
{
    const int n = buttonCount();
    // Without buttons there are no rows, and the divisions below would be by zero.
    if (n == 0) return;
    const int c = columns_;
    // Rounded up: 5 buttons in 2 columns need 3 rows.
    const int rows = n / c + (n % c ? 1 : 0);
    const int captionHeight = caption_.text().isEmpty() ? 0 : QFontMetrics(caption_.font()).height();
    int gap, buttonHeight;
    // With wrapping the gap is fixed and the buttons share the height: 2 rows in a group 100 high
    // get 31 pixels each. Without it the buttons are 17 high and the gaps share the rest: 2 rows
    // in a height of 70 without caption give a gap of 9, so the rows start at 15 and 41.
    if (wordWrap_) {
        gap = 13;
        buttonHeight = (height() - rows * 5 - 28) / rows;
    } else {
        buttonHeight = 17;
        gap = (height() - captionHeight / 2 - rows * 17 - 7) / (rows + 1);
    }
    // A width of 140 with 2 columns gives buttons 62 wide, at x = 6 and 72.
    const int buttonWidth = (width() - c * 4 - 8) / c;
    const int top = captionHeight / 2 + gap + 6;
    const QFontMetrics metrics(font());
    for (int i = 0; i < n; ++i) {
        // Horizontal fills row by row, otherwise column by column. Of 5 buttons in 2 columns,
        // index 3 comes to row 1, column 1 in the first case and to row 0, column 1 in the second.
        const int row = arrangeDirect_ == adHorizontal ? i / c : i % rows;
        const int column = arrangeDirect_ == adHorizontal ? i % c : i / rows;
        TZoRadioButton* b = buttons_[i];
        b->setText(items_.value(i));
        b->setIndex(i);
        int w = buttonWidth;
        if (c == 1 && b->autoWidth()) {
            // The 22 pixels are the 20 before the text and 2 for the focus rectangle: a text 40
            // wide gives a button 62 wide, whose last column, 61, is the rectangle's right side.
            w = metrics.horizontalAdvance(b->text()) + 22;
            b->setAutoWidth(false);
        }
        b->setGeometry((buttonWidth + 4) * column + 6, (buttonHeight + gap) * row + top, std::max(0, w),
                       std::max(0, buttonHeight));
    }
    // New buttons do not know the choice, so it is set on them here. The mark returns to the
    // chosen button as well, even without the focus, as DrawText shows it only while the group has
    // it.
    if (itemIndex_ >= 0 && itemIndex_ < n) {
        buttons_[itemIndex_]->setChecked(true);
        moveFocusMark(itemIndex_);
    }
}

// Moves only the mark and leaves the choice alone; -1 takes the mark away, as no button has that
// index.
void TZoRadioGroup::moveFocusMark(int index)
{
    if (TZoRadioButton* marked = button(focused_)) marked->setFocusMark(false);
    focused_ = index;
    if (TZoRadioButton* b = button(index)) b->setFocusMark(true);
}

void TZoRadioGroup::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), bgColor_);
    DrawFrame(p);
    // Has to follow the frame: the caption wipes the piece of the top line that runs behind it.
    DrawCaption(p);
}

void TZoRadioGroup::DrawFrame(QPainter& p)
{
    if (frameType_ == ftNone) return;
    // Two rectangles one pixel apart: an etched line.
    const QRect light(1, 6, width() - 2, height() - 7);
    // Drawn after the light rectangle, so the dark line wins where they cross.
    const QRect dark(0, 5, width() - 2, height() - 7);
    p.setBrush(Qt::NoBrush);
    if (frameType_ == ftNormal) {
        p.setPen(kWindow);
        p.drawRect(light);
        p.setPen(kAppWorkSpace);
        p.drawRect(dark);
    } else {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(kWindow);
        // The half pixel puts the one-pixel pen on pixel centres, which keeps the straight sides
        // sharp under antialiasing.
        p.drawRoundedRect(QRectF(light).translated(0.5, 0.5), 12.5, 12.5);
        p.setPen(kAppWorkSpace);
        p.drawRoundedRect(QRectF(dark).translated(0.5, 0.5), 12.5, 12.5);
        p.setRenderHint(QPainter::Antialiasing, false);
    }
}

void TZoRadioGroup::DrawCaption(QPainter& p)
{
    const QString& text = caption_.text();
    if (text.isEmpty()) return;
    const QFontMetrics metrics(caption_.font());
    const int textWidth = metrics.horizontalAdvance(text);
    const int textHeight = metrics.height();
    int x = 10;
    if (caption_.alignment() & Qt::AlignRight)
        x = width() - textWidth - 10;
    else if (caption_.alignment() & Qt::AlignHCenter)
        x = (width() - textWidth) / 2;
    // Centres the caption on the frame's top line: a text 12 high covers rows 0 to 11.
    const int y = 6 - textHeight / 2;
    p.fillRect(x - 2, y, textWidth + 4, textHeight, bgColor_);
    p.setFont(caption_.font());
    const QRect box(x, y, textWidth, textHeight);
    const int flags = Qt::AlignLeft | Qt::AlignTop;
    if (isEnabled()) {
        p.setPen(palette().color(QPalette::Active, QPalette::WindowText));
        p.drawText(box, flags, text);
    } else {
        p.setPen(kBtnHighlight);
        p.drawText(box.translated(1, 1), flags, text);
        p.setPen(kBtnShadow);
        p.drawText(box, flags, text);
    }
}

void TZoRadioGroup::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    ArrangeButtons();
}

// Finds the next enabled button in the direction of step (1 or -1), going round at the ends; -1
// means that none is enabled.
int TZoRadioGroup::nextEnabled(int step) const
{
    const int n = buttonCount();
    // Without a marked button the walk starts before the first (or after the last).
    int at = focused_ >= 0 && focused_ < n ? focused_ : (step > 0 ? -1 : n);
    // The last of the n tries comes back to the marked button, so it is found if it is the only
    // enabled one.
    for (int tries = 0; tries < n; ++tries) {
        // A remainder in C++ keeps the sign, hence the added n: with 4 buttons, a step back from 0
        // gives -1 and then 3, and a step on from 3 gives 0.
        at = ((at + step) % n + n) % n;
        if (buttons_[at]->isEnabled()) return at;
    }
    return -1;
}

// The path of a mouse click. Comparing before and after keeps a click on the chosen button from
// being reported.
void TZoRadioGroup::choose(int index)
{
    const int before = itemIndex_;
    SetItemIndex(index);
    if (itemIndex_ != before && onChange) onChange(this);
}

void TZoRadioGroup::keyPressEvent(QKeyEvent* event)
{
    const int before = itemIndex_;
    switch (event->key()) {
    case Qt::Key_Space:
        // Nothing without a marked button: the user has not pointed at one yet.
        if (TZoRadioButton* marked = button(focused_); marked && !marked->checked()) SetItemIndex(focused_);
        break;
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down: {
        const bool forward = event->key() == Qt::Key_Right || event->key() == Qt::Key_Down;
        const int target = nextEnabled(forward ? 1 : -1);
        // With no enabled button the key does nothing, yet it still counts as handled.
        if (target < 0) break;
        if (standardChange_)
            SetItemIndex(target);
        else
            moveFocusMark(target);
        break;
    }
    default:
        // The base class ignores other keys, so they go on to the parent, such as Enter and Esc to
        // a dialog.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    if (itemIndex_ != before && onChange) onChange(this);
}

void TZoRadioGroup::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // Without a choice no mark is set, and the first arrow key starts from an end of the list.
    if (itemIndex_ >= 0 && itemIndex_ < buttonCount()) moveFocusMark(itemIndex_);
    for (TZoRadioButton* b : buttons_)
        b->update();
}

void TZoRadioGroup::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    // The choice stays; only the mark goes, so a mark moved by arrows without choosing is
    // forgotten.
    moveFocusMark(-1);
    for (TZoRadioButton* b : buttons_)
        b->update();
}

void TZoRadioGroup::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::EnabledChange) return;
    // The group's own Enabled passes to every button; a disabled parent does not
    // change it (Qt then disables the buttons with the group by itself).
    const bool own = !testAttribute(Qt::WA_ForceDisabled);
    // Only a real change of the group's own state is passed on, because SetEnabled can also make a
    // choice: when a group without one is enabled, its first button becomes chosen.
    if (own != ownEnabled_) {
        ownEnabled_ = own;
        for (TZoRadioButton* b : buttons_)
            b->SetEnabled(own);
    }
    update();
}
