// TGridSearch: one search dialog at a time, made for each press and freed when it
// closes, whatever way it closes.
#include "ui/GridSearch.h"

#include "platform/db/Dataset.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Form.h"
#include "services/MessageBoxes.h"
#include "ui/dlSzukaj.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QScreen>
#include <memory>

namespace {
// The open dialog; the program shows one at a time.
QPointer<TfrmSzukaj> openDialog;
} // namespace

// Runs the search button of a grid: a press opens one modal TfrmSzukaj, places it on the screen
// and tells the window through onClick, onShow and onHide. openDialog is shared by all buttons:
// while it is set, Click and setGrid do nothing, but dialog() returns it only to the button that
// opened it, so position and option changes reach no other button's dialog. The store options
// become active only with both a file name and a section; otherwise an error is shown and the
// state stays as it was.
void TZoStoreOptions::setActive(bool active)
{
    if (!active) {
        active_ = false;
        return;
    }
    if (iniFileName_.isEmpty()) {
        ShowError(QStringLiteral("Wymagane \"IniFileName\"."));
        return;
    }
    if (iniSection_.isEmpty()) {
        ShowError(QStringLiteral("Wymagane \"IniSection\"."));
        return;
    }
    active_ = true;
}

TGridSearch::TGridSearch(QWidget* parent) : QToolButton(parent)
{
    setFixedSize(24, 24);
    setAutoRaise(true);
    setToolTip(QStringLiteral("Szukanie w kolumnie tabeli (Ctrl+S)"));
    setIcon(QIcon(SearchGlyph()));
    setFocusPolicy(Qt::NoFocus); // a speed button never takes the focus from the grid
    QObject::connect(this, &QToolButton::clicked, this, [this] { Click(); });
}

TGridSearch::~TGridSearch() = default;

void TGridSearch::setGrid(widgets::DBGrid* grid)
{
    // The call is dropped, not put off, even when the open dialog belongs to another button.
    if (openDialog) return;
    grid_ = grid;
}

void TGridSearch::setWindowPosition(TZoWinPosition position)
{
    windowPosition_ = position;
    PlaceWindow();
}

void TGridSearch::setSearchOptions(const TZoSearchOptions& options)
{
    searchOptions_ = options;
    if (TfrmSzukaj* open = dialog()) open->cbxOnChange->setChecked(options.soAfterEachChange);
}

TfrmSzukaj* TGridSearch::dialog() const
{
    return openDialog && openDialog->button() == this ? openDialog.data() : nullptr;
}

void TGridSearch::Click()
{
    if (openDialog || !grid_) return;
    db::Dataset* ds = grid_->dataset();
    if (!ds || ds->isEmpty()) return;

    struct Hide
    {
        TGridSearch* button;
        ~Hide()
        {
            openDialog = nullptr;
            if (button->onHide) button->onHide(button);
        }
    };
    // Declared before form and so destroyed after it. The early returns above come first, so
    // onHide runs only for a dialog that was really made.
    Hide hide{this}; // also when an error escapes; runs after the dialog is freed
    std::unique_ptr<TfrmSzukaj> form(new TfrmSzukaj(this, this));
    openDialog = form.get();

    // openDialog is already set, so a handler can reach the dialog through dialog(), and a
    // position it sets is used below.
    if (onClick) onClick(this);
    if (newStyle_) form->setNewStyle(true);
    PlaceWindow();
    form->helpContext = helpContext_;
    if (onShow) onShow(this);
    form->showModal();
}

void TGridSearch::PlaceWindow()
{
    TfrmSzukaj* form = dialog();
    if (!form) return;
    const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!shown) return;
    const QRect area = shown->geometry();
    // QRect::right() is the last column inside: on a screen of columns 0 to 1919 a form 400 wide
    // goes to 1920 - 400 = 1520.
    const int right = area.right() + 1 - form->width();
    const int bottom = area.bottom() + 1 - form->height();
    switch (windowPosition_) {
    case wpTopRight:
        form->move(right, area.top());
        break;
    case wpTopLeft:
        form->move(area.topLeft());
        break;
    case wpScreenCenter:
        form->move(area.left() + (area.width() - form->width()) / 2,
                   area.top() + (area.height() - form->height()) / 2);
        break;
    case wpBottomLeft:
        form->move(area.left(), bottom);
        break;
    case wpBottomRight:
        form->move(right, bottom);
        break;
    case wpOwnerCenter: {
        const QWidget* owner = widgets::owningWindow(this);
        // Without an owning window the dialog is centred on the screen instead.
        const QRect over = owner ? QRect(owner->mapToGlobal(QPoint(0, 0)), owner->size()) : area;
        form->move(over.center() - QPoint(form->width() / 2, form->height() / 2));
        break;
    }
    }
}
