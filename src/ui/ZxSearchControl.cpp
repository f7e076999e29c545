// The search box. Its fields and options live twice: as lines of text
// ("caption:id" and "caption:id:1|0"), which the owner and the presets append
// before the menu exists, and as the menu's items built from them once. The
// update lock keeps the control's own text changes from counting as the user's
// and silences the events while a state string is put back.
#include "ui/ZxSearchControl.h"

#include "ui/ControlKeys.h"

#include <QActionGroup>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <algorithm>
#include <stdexcept>

namespace {

// Used twice: for the tick started in the constructor and for the pause in FieldItemClick before
// an empty box returns to typing.
constexpr int kHintDelayMs = 1000;

// Our own pictures of the two buttons: a magnifier, and the usual three dots.
QIcon magnifierIcon()
{
    QPixmap picture(19, 16);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1.6));
    p.drawEllipse(QRectF(4.5, 2.5, 8, 8));
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 2.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(11.5, 9.5), QPointF(15, 13));
    return QIcon(picture);
}

QIcon ellipsisIcon()
{
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    for (int x : {3, 7, 11})
        p.drawRect(x, 10, 2, 2);
    return QIcon(picture);
}

// The whole text after the colon must be one decimal number. "12" gives 12, while "", "1:2" and
// "0x10" throw, so a malformed identifier in ExtraFields or ExtraOptions ends Loaded with an
// exception instead of giving an item with a made-up number.
int toIdentifier(const QString& text)
{
    bool ok = false;
    const int id = text.toInt(&ok);
    if (!ok)
        throw std::invalid_argument(
            QStringLiteral("'%1' is not a valid integer value").arg(text).toStdString());
    return id;
}

// Menus take "&" as a mnemonic mark; the captions are shown as given.
QString menuText(const QString& caption)
{
    QString text = caption;
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

// Walks from match to match, appending the piece before each one and moving past the separator.
// With ";" the text "a;;b" matches at 1 and 2 and gives "a", "" and "b".
TZxArrayOfString SplitString(const QString& Separator, const QString& Text)
{
    TZxArrayOfString result;
    if (Text.isEmpty()) return result;
    // An empty separator would match at every position without moving the search on, so the loop
    // below would never end.
    if (Separator.isEmpty()) return {Text};
    qsizetype from = 0;
    for (qsizetype at = Text.indexOf(Separator, from); at >= 0; at = Text.indexOf(Separator, from)) {
        AppendString(result, Text.mid(from, at - from));
        from = at + Separator.size();
    }
    // The rest after the last separator is appended even when it is empty, so n separators give n
    // + 1 elements. SetState relies on this: "F:" still splits into a name and an empty value.
    AppendString(result, Text.mid(from));
    return result;
}

void AppendString(TZxArrayOfString& Array, const QString& S)
{
    Array.append(S);
}

// The action's text has its "&" doubled for the menu, while caption_ keeps the given form, which
// SelectField uses as the hint.
TZxSearchControlItem::TZxSearchControlItem(const QString& caption, int id, QObject* parent)
    : QAction(menuText(caption), parent), id_(id), caption_(caption)
{
}

// ---- TZxCustomSearchControl ----------------------------------------------------------------

TZxCustomSearchControl::TZxCustomSearchControl(QWidget* parent) : QLineEdit(parent)
{
    // Enter searches, so the edit windows may not take it for moving on.
    static const bool registered = [] {
        // The initialiser of the static runs once, when the first search box is created, so the
        // rules are registered a single time for the class.
        RegisterControlKeyRules<TZxCustomSearchControl>(
            {DialogKeyKind::Field, KeyNavigation::Keeps, KeyNavigation::Moves, false});
        return true;
    }();
    Q_UNUSED(registered);

    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("menu"));
    ellipsis_ = addAction(ellipsisIcon(), QLineEdit::TrailingPosition);
    ellipsis_->setObjectName(QStringLiteral("ellipsisButton"));
    magnifier_ = addAction(magnifierIcon(), QLineEdit::LeadingPosition);
    magnifier_->setObjectName(QStringLiteral("magnifierButton"));
    connect(ellipsis_, &QAction::triggered, this, [this] { ButtonClick(EllipsisButton); });
    connect(magnifier_, &QAction::triggered, this, [this] { ButtonClick(MagnifierButton); });
    // Qt emits textEdited for the user's edits and not for setText, so the hint and restored texts
    // do not arrive here as typing.
    connect(this, &QLineEdit::textEdited, this, [this] { EditChange(); });

    // The hint's delay; its first tick comes a second after creation.
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, [this] { timerTick(); });
    timer_->start(kHintDelayMs);
    UpdateHint();
}

TZxCustomSearchControl::~TZxCustomSearchControl()
{
    timer_->stop();
}

void TZxCustomSearchControl::Loaded()
{
    // BuildItems appends the presets to the lists, so a second run would add each of them again.
    if (loaded_) return;
    loaded_ = true;
    BuildItems();
}

// ---- lists and items -------------------------------------------------------------------------

void TZxCustomSearchControl::AddField(const QString& Caption, int Id)
{
    // The line is split again at ":" by BuildMenu, which takes the second piece as the identifier,
    // so the caption must not contain a colon itself. The field gets its menu item when BuildMenu
    // next runs; until then it is counted by FieldCount but has no item.
    fieldList_ << Caption + QLatin1Char(':') + QString::number(Id);
}

void TZxCustomSearchControl::AddOption(const QString& Caption, int Id, bool Checked)
{
    optionList_ << Caption + QLatin1Char(':') + QString::number(Id) + QLatin1Char(':') +
                       (Checked ? QLatin1Char('1') : QLatin1Char('0'));
}

// Presets come first, then the owner's extras, so DefaultField counts through the preset fields
// before the extra ones. The lists must be complete before BuildMenu, and a field can be selected
// only once its item exists.
void TZxCustomSearchControl::BuildItems()
{
    switch (Kind) {
    case 0:
        break;
    case 2:
        AddField(QStringLiteral("Nazwa skrócona"), idNazwaSkrocona);
        AddField(QStringLiteral("Nazwa pełna"), idNazwaPelna);
        AddField(QStringLiteral("NIP"), idNip);
        AddField(QStringLiteral("Kod kreskowy"), idKodKreskowy);
        AddField(QStringLiteral("Miejscowość"), idMiejscowosc);
        AddOption(QStringLiteral("Ignoruj wielkość liter"), idIgnorujWielkosc, true);
        AddOption(QStringLiteral("Wyszukaj po fragmencie tekstu"), idFragment, true);
        break;
    case 4:
        AddField(QStringLiteral("Indeks artykułu"), idIndeks);
        AddField(QStringLiteral("Drugi indeks artykułu"), idIndeks2);
        AddField(QStringLiteral("Nazwa artykułu"), idNazwaArtykulu);
        AddOption(QStringLiteral("Ignoruj wielkość liter"), idIgnorujWielkosc, true);
        AddOption(QStringLiteral("Wyszukaj po fragmencie tekstu"), idFragment, false);
        break;
    default:
        AddOption(QStringLiteral("Ignoruj wielkość liter"), idIgnorujWielkosc, true);
        AddOption(QStringLiteral("Wyszukaj po fragmencie tekstu"), idFragment, false);
        break;
    }

    // The running number advances only for lines without an identifier of their own. ExtraFields
    // of "A", "#x", "B:9", "C" give A 0x3000, B 9 and C 0x3001; the skipped line uses up no
    // number.
    const auto addExtra = [](const QStringList& lines, int next, const auto& add) {
        for (const QString& line : lines) {
            if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
            const qsizetype colon = line.indexOf(QLatin1Char(':'));
            if (colon < 0)
                add(line, next++);
            else
                add(line.left(colon), toIdentifier(line.mid(colon + 1)));
        }
    };
    addExtra(ExtraFields, idFirstExtraField, [this](const QString& c, int id) { AddField(c, id); });
    addExtra(ExtraOptions, idFirstExtraOption, [this](const QString& c, int id) { AddOption(c, id, false); });

    BuildMenu();
    // DefaultField is a position in the field list, not an identifier; a position outside the list
    // falls back to the first field.
    if (FieldCount() > 0) SelectField(DefaultField >= 0 && DefaultField < FieldCount() ? DefaultField : 0);
}

void TZxCustomSearchControl::BuildMenu()
{
    menu_->clear();
    qDeleteAll(fieldItems_);
    qDeleteAll(optionItems_);
    fieldItems_.clear();
    optionItems_.clear();
    selectedField_ = -1;
    auto* group = new QActionGroup(menu_);
    // This policy lets a click on the checked field uncheck it. The click still reaches
    // SelectField, which checks the item again, so the chosen field keeps its mark.
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (const QString& line : fieldList_) {
        const TZxArrayOfString parts = SplitString(QStringLiteral(":"), line);
        auto* item = new TZxSearchControlItem(parts.value(0), toIdentifier(parts.value(1)), menu_);
        item->setCheckable(true);
        group->addAction(item);
        menu_->addAction(item);
        fieldItems_ << item;
        connect(item, &QAction::triggered, this, [this, item] { FieldItemClick(item); });
    }
    menu_->addSeparator();
    for (const QString& line : optionList_) {
        const TZxArrayOfString parts = SplitString(QStringLiteral(":"), line);
        auto* item = new TZxSearchControlItem(parts.value(0), toIdentifier(parts.value(1)), menu_);
        item->setCheckable(true);
        // setChecked does not emit triggered, so giving the options their starting values raises
        // no OnOptionChange.
        item->setChecked(parts.value(2) == QLatin1String("1"));
        menu_->addAction(item);
        optionItems_ << item;
        connect(item, &QAction::triggered, this, [this, item] { OptionItemClick(item); });
    }
}

// Gives null for any position outside the items, including the -1 that stands for no selection, so
// callers test the pointer instead of the index.
TZxSearchControlItem* TZxCustomSearchControl::fieldItem(int index) const
{
    return index >= 0 && index < fieldItems_.size() ? fieldItems_[index] : nullptr;
}

TZxSearchControlItem* TZxCustomSearchControl::optionItem(int id) const
{
    // An identifier without any of the mask's bits is turned away before the search. An extra
    // option written as "X:5" therefore gets a menu item, but SetOption and IsOptionChecked do not
    // find it, since 5 & 0x7000 is 0.
    if (!(id & OptionMask)) return nullptr;
    for (TZxSearchControlItem* item : optionItems_)
        if (item->Id() == id) return item;
    return nullptr;
}

bool TZxCustomSearchControl::IsOptionChecked(int Id) const
{
    const TZxSearchControlItem* item = optionItem(Id);
    return item && item->isChecked();
}

// An unknown identifier is ignored. The event is raised even when the value stays the same, unless
// the update lock is held, and the saved state is left as it was.
void TZxCustomSearchControl::SetOption(int Id, bool Checked)
{
    TZxSearchControlItem* item = optionItem(Id);
    if (!item) return;
    item->setChecked(Checked);
    if (!locked() && OnOptionChange) OnOptionChange(this, item);
}

int TZxCustomSearchControl::SelectedFieldId() const
{
    const TZxSearchControlItem* item = fieldItem(selectedField_);
    return item ? item->Id() : -1;
}

void TZxCustomSearchControl::SelectField(int Index)
{
    // A position out of range means the default field, or the first one if the default is out of
    // range too.
    if (Index < 0 || Index >= FieldCount())
        Index = DefaultField >= 0 && DefaultField < FieldCount() ? DefaultField : 0;
    if (TZxSearchControlItem* previous = fieldItem(selectedField_)) previous->setChecked(false);
    TZxSearchControlItem* item = fieldItem(Index);
    // Reached when there are no fields: the hint becomes empty and the owner is told with a null
    // item, so OnFieldChange handlers must accept null.
    if (!item) {
        selectedField_ = -1;
        SetHintText(QString());
        if (!locked() && OnFieldChange) OnFieldChange(this, nullptr);
        return;
    }
    selectedField_ = Index;
    item->setChecked(true);
    SetHintText(item->Caption());
    if (!locked() && OnFieldChange) OnFieldChange(this, item);
}

// An identifier that no field has leaves the selection alone; of several fields with the same
// identifier the first is taken.
void TZxCustomSearchControl::SelectFieldById(int Id)
{
    for (int i = 0; i < fieldItems_.size(); ++i)
        if (fieldItems_[i]->Id() == Id) {
            SelectField(i);
            return;
        }
}

// ---- display ---------------------------------------------------------------------------------

void TZxCustomSearchControl::SetDisplayState(uint8_t State)
{
    // EditChange and SetSearchText ask for state 1 even while the user is already typing; without
    // this return each such call would empty the box below.
    if (State == displayState_) return;
    displayState_ = State;
    if (State == 1) {
        BeginUpdate();
        setText(QString());
        EndUpdate();
    }
    UpdateHint();
}

// The hint is the edit's real text, not a placeholder, so text() alone cannot tell a caption from
// a typed search. Code that wants the search must use SearchText, which checks the display state.
void TZxCustomSearchControl::UpdateHint()
{
    QPalette colours = palette();
    if (displayState_ == 0) {
        // Selected, so that a key typed into the caption replaces it.
        BeginUpdate();
        setText(hintText_);
        selectAll();
        EndUpdate();
        colours.setColor(QPalette::Text, QApplication::palette().color(QPalette::Disabled, QPalette::Text));
    } else {
        colours.setColor(QPalette::Text, Qt::black);
    }
    setPalette(colours);
}

void TZxCustomSearchControl::SetHintText(const QString& Text)
{
    hintText_ = Text;
    UpdateHint();
}

QString TZxCustomSearchControl::SearchText() const
{
    return displayState_ == 1 ? text() : QString();
}

void TZxCustomSearchControl::SetSearchText(const QString& Text)
{
    // A text put in from outside is a typed one; an emptied box shows its hint
    // unless the user is in it.
    if (!Text.isEmpty()) SetDisplayState(1);
    BeginUpdate();
    setText(Text);
    EndUpdate();
    // Done after the text is set, because switching to the hint writes the caption into the box.
    if (Text.isEmpty() && !hasFocus()) SetDisplayState(0);
    // Makes the new text the one that EditExit puts back; under the owner's lock the saved state
    // stays unchanged.
    if (!locked()) SaveState();
}

void TZxCustomSearchControl::Clear()
{
    SetSearchText(QString());
}

void TZxCustomSearchControl::SetReadOnly(bool Value)
{
    readOnly_ = Value;
    ApplyReadOnly();
}

void TZxCustomSearchControl::ApplyReadOnly()
{
    setReadOnly(readOnly_);
}

// Ends the short showing of the caption that FieldItemClick starts. If the focus has gone
// meanwhile, the box goes on showing its hint.
void TZxCustomSearchControl::timerTick()
{
    timer_->stop();
    if (hasFocus()) SetDisplayState(1);
}

// ---- the edit's events -----------------------------------------------------------------------

void TZxCustomSearchControl::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // The menu of the magnifier takes and gives back the focus; that is no entering.
    if (event->reason() != Qt::PopupFocusReason) EditEnter();
}

void TZxCustomSearchControl::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (event->reason() != Qt::PopupFocusReason) EditExit();
}

void TZxCustomSearchControl::keyPressEvent(QKeyEvent* event)
{
    // The result is not used: the edit gets the key in any case, after the search or the button's
    // action has run.
    EditKeyDown(event->key(), event->modifiers());
    QLineEdit::keyPressEvent(event);
}

void TZxCustomSearchControl::EditEnter()
{
    SetDisplayState(1);
}

// After a search for "abc", typing "abcd" and leaving brings back "abc". The chosen field and the
// options return with it, as the state string holds them too.
void TZxCustomSearchControl::EditExit()
{
    RestoreState();
    if (SearchText().isEmpty()) SetDisplayState(0);
}

bool TZxCustomSearchControl::EditKeyDown(int Key, Qt::KeyboardModifiers Shift)
{
    if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
        Search(0);
        return true;
    }
    // Alt is tested before Ctrl, so with both held the key opens the menu.
    if (Key == Qt::Key_Down && (Shift & Qt::AltModifier)) {
        ButtonClick(MagnifierButton);
        return true;
    }
    if (Key == Qt::Key_Down && (Shift & Qt::ControlModifier)) {
        ButtonClick(EllipsisButton);
        return true;
    }
    return false;
}

void TZxCustomSearchControl::ButtonClick(int Index)
{
    if (Index == MagnifierButton)
        menu_->popup(mapToGlobal(rect().bottomLeft()));
    else if (Index == EllipsisButton)
        EllipsisClick();
}

void TZxCustomSearchControl::EllipsisClick()
{
    if (OnEllipsisClick)
        OnEllipsisClick(this);
    else
        Search(1);
}

void TZxCustomSearchControl::EditChange()
{
    if (locked()) return;
    // Copied first because the switch to typing empties the box. With the caption "NIP" selected,
    // the key "a" leaves "a" as the text, the switch clears it, and the copy puts it back. When
    // the box is already in typing state the switch does nothing and the branch below is skipped.
    const QString typed = text();
    SetDisplayState(1);
    // Typed into the grey caption: the switch emptied the box, keep the typed character.
    if (text().isEmpty() && !typed.isEmpty()) {
        BeginUpdate();
        setText(typed.left(1));
        setCursorPosition(1);
        EndUpdate();
    }
    UpdateHint();
    if (OnTextChange) OnTextChange(this);
}

void TZxCustomSearchControl::FieldItemClick(TZxSearchControlItem* Item)
{
    SelectFieldById(Item->Id());
    // In an empty box that is being typed into, the new field's caption is shown for a second,
    // then timerTick returns to typing if the box has the focus. A box with text in it keeps that
    // text.
    if (displayState_ == 1 && text().isEmpty()) {
        SetDisplayState(0);
        timer_->start(kHintDelayMs);
    }
    UpdateHint();
}

void TZxCustomSearchControl::OptionItemClick(TZxSearchControlItem* Item)
{
    // The menu has already switched the item.
    SetOption(Item->Id(), Item->isChecked());
}

// ---- searching and the state -----------------------------------------------------------------

void TZxCustomSearchControl::Search(int Flag)
{
    // Without a chosen field the item is null and is passed on to OnSearch like that.
    DoSearch(SearchText(), fieldItem(selectedField_), Flag);
}

void TZxCustomSearchControl::DoSearch(const QString& Text, TZxSearchControlItem* Item, int Flag)
{
    Q_UNUSED(Flag);
    // Saved before the event, so a handler that moves the focus away makes EditExit restore this
    // search and not an earlier one. It is saved under the lock too, though the event is then
    // withheld.
    SaveState();
    if (!locked() && OnSearch) OnSearch(this, Text, Item);
}

// Base64 contains neither ";" nor ":", so a search text with those characters cannot break the
// splitting in SetState. With Kind 2, both options checked, NIP chosen and "abc" typed, the state
// is "F:YWJj;O16384:1;O16385:1;T:8194".
QString TZxCustomSearchControl::GetState() const
{
    QString state = QStringLiteral("F:") + QString::fromLatin1(SearchText().toUtf8().toBase64());
    for (const QString& line : optionList_) {
        const TZxArrayOfString parts = SplitString(QStringLiteral(":"), line);
        bool ok = false;
        const int id = parts.value(1).toInt(&ok);
        if (!ok) continue;
        // The mark comes from the menu item, since the digit in the option's line is only its
        // starting value.
        state += QStringLiteral(";O%1:%2").arg(id).arg(IsOptionChecked(id) ? 1 : 0);
    }
    return state + QStringLiteral(";T:%1").arg(SelectedFieldId());
}

void TZxCustomSearchControl::SetState(const QString& Text)
{
    // The lock keeps SetOption and SelectFieldById below from raising the owner's events. It is a
    // counter, so an owner's own BeginUpdate around this call stays in force after the EndUpdate.
    // Parts absent from the string leave their setting as it is.
    BeginUpdate();
    for (const QString& part : SplitString(QStringLiteral(";"), Text)) {
        const TZxArrayOfString pair = SplitString(QStringLiteral(":"), part);
        if (pair.size() != 2 || pair[0].isEmpty()) continue;
        const QString& name = pair[0];
        const QString& value = pair[1];
        if (name == QLatin1String("F")) {
            if (value.isEmpty()) {
                // An empty search: a box showing its hint keeps showing it.
                if (displayState_ == 1) setText(QString());
                continue;
            }
            const auto decoded =
                QByteArray::fromBase64Encoding(value.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded) continue;
            // The state is switched before the text is set, because the switch from hint to typing
            // would empty the box.
            SetDisplayState(1);
            setText(QString::fromUtf8(*decoded));
        } else if (name.startsWith(QLatin1Char('O'))) {
            bool ok = false;
            const int id = name.mid(1).toInt(&ok);
            if (ok) SetOption(id, value == QLatin1String("1"));
        } else if (name == QLatin1String("T")) {
            bool ok = false;
            const int id = value.toInt(&ok);
            if (ok) SelectFieldById(id);
        }
    }
    EndUpdate();
    // Saves what really took effect, so skipped parts and unknown identifiers do not stay in the
    // saved string.
    SaveState();
}

void TZxCustomSearchControl::SaveState()
{
    savedState_ = GetState();
}

void TZxCustomSearchControl::RestoreState()
{
    // SetState receives savedState_ itself by reference, so it may assign a new saved state only
    // after it has finished reading the text.
    SetState(savedState_);
}
