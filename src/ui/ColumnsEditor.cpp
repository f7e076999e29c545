// TfrmColumnsEditor. The items carry the index of their column in a working copy
// of the columns, so reordering, checking and renaming touch only the list until
// the user confirms. Dragging is the list's own; a drop is taken as "move the
// selected item here" rather than Qt's insertion between items.
#include "ui/ColumnsEditor.h"

#include "platform/widgets/DBGrid.h"
#include "ui/GridColumns.h"

#include <QDrag>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Holds the item's index in working_, which stays the same when the item moves to another row.
constexpr int kColumnRole = Qt::UserRole;
// The rename edit leaves the item's check box free.
constexpr int kCheckMargin = 18;

// A list that starts its own drags and leaves the result of a drop to the editor, so the order
// changes in one place, DropOn.
class ColumnList : public QListWidget
{
public:
    ColumnList(TfrmColumnsEditor* editor, QWidget* parent) : QListWidget(parent), editor_(editor)
    {
        setSelectionMode(QAbstractItemView::SingleSelection);
        setDragEnabled(true);
        setAcceptDrops(true);
        setDragDropMode(QAbstractItemView::InternalMove);
        // A drop lands on an item, not between two, so Qt's insertion line would point to the
        // wrong place.
        setDropIndicatorShown(false);
    }

protected:
    // Our own drag, so that Qt never removes the dragged item after the drop.
    void startDrag(Qt::DropActions) override
    {
        QListWidgetItem* dragged = currentItem();
        if (!dragged) return;
        auto* drag = new QDrag(this);
        drag->setMimeData(mimeData({dragged}));
        // Blocks until the drag ends. The result is not needed, because dropEvent has already
        // moved the item by then.
        drag->exec(Qt::MoveAction);
    }
    // Only drags of this list get here: the view refuses others on entering.
    void dropEvent(QDropEvent* event) override
    {
        // The event's position and indexAt both use viewport coordinates. A drop below the last
        // item hits nothing and is passed on as -1.
        const QModelIndex target = indexAt(event->position().toPoint());
        editor_->DropOn(target.isValid() ? target.row() : -1);
        event->setDropAction(Qt::MoveAction);
        event->accept();
    }

private:
    TfrmColumnsEditor* editor_;
};

QPixmap checkListGlyph(bool checked)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    // Three rows of a small box and a line of text; 4-pixel boxes one pixel apart.
    for (int row = 0; row < 3; ++row) {
        // The rows start at y = 1, 6 and 11. A 3 by 3 drawRect with a one-pixel pen covers 4 by 4
        // pixels, which leaves the 2 by 2 inside that the check colour fills.
        const int top = 1 + row * 5;
        p.setPen(QColor(0x40, 0x40, 0x40));
        p.setBrush(Qt::white);
        p.drawRect(1, top, 3, 3);
        if (checked) p.fillRect(2, top + 1, 2, 2, QColor(0x10, 0x80, 0x10));
        p.fillRect(7, top + 2, 8, 1, QColor(0x40, 0x40, 0x40));
    }
    return pixmap;
}

QToolButton* speedButton(QWidget* parent, const QString& name, const QString& hint, const QIcon& icon)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setIcon(icon);
    button->setAutoRaise(true);
    button->setFixedSize(25, 25);
    // Without focus of its own, a click here leaves the keyboard in the list, and the arrow keys
    // go on working there.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

TfrmColumnsEditor::TfrmColumnsEditor(QWidget* parent) : widgets::Form(parent)
{
    setObjectName(QStringLiteral("frmColumnsEditor"));
    setWindowTitle(QStringLiteral("Edycja kolumn"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setKeyPreview(true);

    lblKolumny =
        new QLabel(QStringLiteral("Zaznacz kolumny, które mają być widoczne i ustal ich kolejność"), this);
    lblKolumny->setObjectName(QStringLiteral("lblKolumny"));
    clbKolumny = new ColumnList(this, this);
    clbKolumny->setObjectName(QStringLiteral("clbKolumny"));
    clbKolumny->setToolTip(QStringLiteral("Lista kolunm"));
    clbKolumny->setFixedSize(260, 250);
    // Lets eventFilter see F2 and Enter before the list handles them.
    clbKolumny->installEventFilter(this);
    lblKolumny->setBuddy(clbKolumny);

    // A child of the viewport, not of the list, so that the rectangle from visualItemRect can be
    // used as its geometry without conversion.
    edycja = new QLineEdit(clbKolumny->viewport());
    edycja->setObjectName(QStringLiteral("edycja"));
    edycja->setFrame(false);
    QPalette editColours = edycja->palette();
    editColours.setColor(QPalette::Base, clbKolumny->palette().color(QPalette::Base));
    edycja->setPalette(editColours);
    edycja->hide();
    edycja->installEventFilter(this);

    const QStyle* look = style();
    sbnUp = speedButton(this, QStringLiteral("sbnUp"),
                        QStringLiteral("Przesunięcie kolumny bliżej początku listy"),
                        look->standardIcon(QStyle::SP_ArrowUp));
    sbnDown = speedButton(this, QStringLiteral("sbnDown"),
                          QStringLiteral("Przesunięcie kolumny bliżej końca listy"),
                          look->standardIcon(QStyle::SP_ArrowDown));
    sbnDef = speedButton(this, QStringLiteral("sbnDef"), QStringLiteral("Przywrócenie ustawień domyślnych"),
                         look->standardIcon(QStyle::SP_BrowserReload));
    sbnSelAll = speedButton(this, QStringLiteral("sbnSelAll"),
                            QStringLiteral("Zaznaczenie wszystkich kolumn"), QIcon(checkListGlyph(true)));
    sbnUnselAll = speedButton(this, QStringLiteral("sbnUnselAll"),
                              QStringLiteral("Odznaczenie wszystkich kolumn"), QIcon(checkListGlyph(false)));

    btnOK = addButton(QStringLiteral("&Zatwierdź"), QStringLiteral("btnOK"));
    btnOK->setToolTip(QStringLiteral("Zatwierdź operację"));
    btnAnuluj = addButton(QStringLiteral("&Anuluj"), QStringLiteral("btnAnuluj"));
    btnAnuluj->setToolTip(QStringLiteral("Anuluj operację"));
    // Applied before the modal result ends the run.
    QObject::connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    setButtonModalResult(btnOK, mrOk);
    setButtonModalResult(btnAnuluj, mrCancel);
    setNewStyle(false);

    auto* tools = new QVBoxLayout;
    tools->setSpacing(2);
    tools->addWidget(sbnUp);
    tools->addWidget(sbnDown);
    tools->addSpacing(12);
    tools->addWidget(sbnDef);
    tools->addSpacing(12);
    tools->addWidget(sbnSelAll);
    tools->addWidget(sbnUnselAll);
    tools->addStretch();
    auto* middle = new QHBoxLayout;
    middle->addWidget(clbKolumny);
    middle->addLayout(tools);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblKolumny);
    layout->addLayout(middle);
    layout->addLayout(buttonRow({btnOK, btnAnuluj}));
    layout->setSizeConstraint(QLayout::SetFixedSize);

    QObject::connect(sbnUp, &QToolButton::clicked, this, [this] { MoveSelected(-1); });
    QObject::connect(sbnDown, &QToolButton::clicked, this, [this] { MoveSelected(1); });
    // Shows the designed columns in the list only; the grid keeps its own until the OK button is
    // clicked.
    QObject::connect(sbnDef, &QToolButton::clicked, this, [this] { fillList(designed_); });
    QObject::connect(sbnSelAll, &QToolButton::clicked, this, [this] { setAllChecked(true); });
    QObject::connect(sbnUnselAll, &QToolButton::clicked, this, [this] { setAllChecked(false); });

    onShow = [this] { FormShow(); };
    onKeyDown = [this](int& key, Qt::KeyboardModifiers shift) {
        // The rename edit keeps Enter and Esc for itself.
        if (edycja->hasFocus()) return;
        // Enter on the numeric pad carries KeypadModifier; removing it makes Ctrl with either
        // Enter count the same.
        const auto modifiers = shift & ~Qt::KeypadModifier;
        if (key == Qt::Key_Escape) {
            // Escape, like Ctrl+Enter below, only moves the focus to its button; the button is not
            // clicked from here.
            btnAnuluj->setFocus(Qt::ShortcutFocusReason);
            key = 0;
        } else if ((key == Qt::Key_Return || key == Qt::Key_Enter) && modifiers == Qt::ControlModifier) {
            btnOK->setFocus(Qt::ShortcutFocusReason);
            key = 0;
        }
    };
}

// The two looks exclude each other: on gives normal type without icons, off gives bold type with
// the style's icons.
void TfrmColumnsEditor::setNewStyle(bool on)
{
    const struct
    {
        QPushButton* button;
        QStyle::StandardPixmap icon;
    } looks[] = {{btnOK, QStyle::SP_DialogOkButton}, {btnAnuluj, QStyle::SP_DialogCancelButton}};
    for (const auto& look : looks) {
        QFont font = look.button->font();
        font.setBold(!on);
        look.button->setFont(font);
        look.button->setIcon(on ? QIcon() : style()->standardIcon(look.icon));
    }
}

// Only remembers the grid and the defaults. The list is filled when the form shows, so this has to
// be called before that.
void TfrmColumnsEditor::setColumns(widgets::DBGrid* grid, const QList<widgets::GridColumn>& designed)
{
    grid_ = grid;
    designed_ = designed;
}

void TfrmColumnsEditor::FormShow()
{
    fillList(grid_ ? grid_->columns() : QList<widgets::GridColumn>());
}

// Replaces the list and working_ together, since each item refers to its column by index. The
// grid's columns and the designed ones both come in this way.
void TfrmColumnsEditor::fillList(const QList<widgets::GridColumn>& columns)
{
    // Must come before clear(): the row being renamed would otherwise point into the new list.
    EndRename(false);
    working_ = columns;
    clbKolumny->clear();
    for (int i = 0; i < working_.size(); ++i) {
        auto* item = new QListWidgetItem(TGridColumns::shownTitle(working_[i]), clbKolumny);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsDragEnabled);
        item->setData(kColumnRole, i);
        item->setCheckState(working_[i].visible ? Qt::Checked : Qt::Unchecked);
    }
}

void TfrmColumnsEditor::setAllChecked(bool checked)
{
    for (int i = 0; i < clbKolumny->count(); ++i)
        clbKolumny->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

// Moves the selected item one step up (-1) or down (1) and does nothing at either end of the list.
void TfrmColumnsEditor::MoveSelected(int step)
{
    QListWidgetItem* selected = clbKolumny->currentItem();
    // The current item can be unselected, as after a drop on empty space, so being current is not
    // enough.
    if (!selected || !selected->isSelected()) return;
    const int from = clbKolumny->row(selected);
    const int to = from + step;
    if (to < 0 || to >= clbKolumny->count()) return;
    // The item is taken out before it is inserted, so the target row counts in the shortened list:
    // in A B C, moving A down leaves B C and inserts at 1, giving B A C.
    clbKolumny->insertItem(to, clbKolumny->takeItem(from));
    // Taking the item out moved the current row elsewhere; this puts the selection back on it, so
    // repeated clicks move the same column.
    clbKolumny->setCurrentRow(to);
}

// The dragged item takes the row of the item it is dropped on. In A B C D, A dropped on C gives B
// C A D, and D dropped on B gives A D B C. A drop outside the items moves nothing and clears the
// selection.
void TfrmColumnsEditor::DropOn(int target)
{
    if (target < 0 || target >= clbKolumny->count()) {
        clbKolumny->clearSelection();
        return;
    }
    QListWidgetItem* selected = clbKolumny->currentItem();
    if (selected && selected->isSelected()) {
        const int from = clbKolumny->row(selected);
        if (from != target) clbKolumny->insertItem(target, clbKolumny->takeItem(from));
    }
    // Also done when nothing was selected or the item fell on itself: the drop then just selects
    // the target.
    clbKolumny->setCurrentRow(target);
}

// Lays the edit over the selected item's text. Does nothing unless canEditName is set and an item
// is selected.
void TfrmColumnsEditor::StartRename()
{
    QListWidgetItem* selected = clbKolumny->currentItem();
    if (!canEditName || !selected || !selected->isSelected()) return;
    // From here until EndRename this row marks a rename in progress; a negative value means there
    // is none.
    editedItem_ = clbKolumny->row(selected);
    const QRect place = clbKolumny->visualItemRect(selected);
    edycja->setGeometry(place.x() + kCheckMargin, place.y(), place.width() - kCheckMargin, place.height());
    edycja->setText(selected->text());
    edycja->selectAll();
    edycja->show();
    edycja->setFocus(Qt::OtherFocusReason);
}

// Ends a rename, taking the typed text only when keep is true. Callers need not check whether one
// is running, as without one it returns at once.
void TfrmColumnsEditor::EndRename(bool keep)
{
    if (editedItem_ < 0) return;
    const int edited = editedItem_;
    editedItem_ = -1; // before the edit loses the focus, which ends a rename too
    if (keep) {
        // Changes only the text in the list; btnOKClick carries it into the column.
        if (QListWidgetItem* item = clbKolumny->item(edited)) item->setText(edycja->text());
    }
    // Asked before hiding, since a hidden edit has no focus. If the user has already gone to
    // another control, the focus is not pulled back to the list.
    const bool hadFocus = edycja->hasFocus();
    edycja->hide();
    if (hadFocus) clbKolumny->setFocus(Qt::OtherFocusReason);
}

// Enter keeps a rename and Escape drops it, and both stop here so that the form does not act on
// them too. Losing the focus drops it as well, but that event goes on, because the edit has to
// handle it.
bool TfrmColumnsEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edycja) {
        if (event->type() == QEvent::FocusOut) {
            EndRename(false);
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
                EndRename(key != Qt::Key_Escape);
                return true;
            }
        }
    } else if (watched == clbKolumny && event->type() == QEvent::KeyPress) {
        const auto* press = static_cast<QKeyEvent*>(event);
        const int key = press->key();
        // The keypad's Enter counts as plain. Combinations such as Ctrl+Enter are left to the
        // form's onKeyDown.
        const bool plain = (press->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (plain && (key == Qt::Key_F2 || key == Qt::Key_Return || key == Qt::Key_Enter)) {
            StartRename();
            return true; // Enter never presses a button from the list
        }
    }
    return widgets::Form::eventFilter(watched, event);
}

void TfrmColumnsEditor::hideEvent(QHideEvent* event)
{
    EndRename(false);
    // The items' indexes mean nothing after this, until the next showing fills the list again. OK
    // has read working_ by then, because its click is handled before the form closes.
    working_.clear();
    widgets::Form::hideEvent(event);
}

// Builds the new columns from the list and hands them to the grid in one call. The rows' order
// becomes the columns' order, and a rename still open is dropped.
void TfrmColumnsEditor::btnOKClick()
{
    EndRename(false);
    if (!grid_) return;
    QList<widgets::GridColumn> applied;
    for (int row = 0; row < clbKolumny->count(); ++row) {
        const QListWidgetItem* item = clbKolumny->item(row);
        // Starts from the full working copy, so the properties the dialog does not show are kept.
        // If the rows hold indexes 2, 0, 1, the grid gets the old third column first.
        widgets::GridColumn column = working_.value(item->data(kColumnRole).toInt());
        column.visible = item->checkState() == Qt::Checked;
        // The title is written only if the user changed it, since the text shown may differ from
        // the title stored in the column.
        if (item->text() != TGridColumns::shownTitle(column)) column.title = item->text();
        applied << column;
    }
    grid_->setColumns(applied);
}
