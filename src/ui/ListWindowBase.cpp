// The base of the list and report windows; see ListWindowBase.h.
#include "ui/ListWindowBase.h"

#include "platform/widgets/DBControls.h"
#include "ui/ActionKit.h"
#include "ui/DBGridSel.h"
#include "ui/FilterButtonZo.h"
#include "ui/GridColumns.h"
#include "ui/GridSearch.h"

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QStyle>
#include <QToolButton>

namespace listkit {

// ---- the action table

ActionTable::ActionTable(QWidget* owner, QMenu* menu, Qt::ShortcutContext context)
    : owner_(owner), menu_(menu), context_(context)
{
}

// Builds one QAction from the row and makes the window its parent, so the window deletes it and
// the table keeps only a pointer. The handler, the buttons and the followers are tied to the
// action's signals here; the enabled rule is only stored until refresh asks it.
QAction* ActionTable::add(const ActionRow& row)
{
    auto* a = new QAction(row.caption, owner_);
    a->setObjectName(QLatin1String(row.name));
    if (!row.hint.isEmpty()) {
        a->setToolTip(row.hint);
        a->setStatusTip(row.hint);
    }
    if (!row.shortcut.isEmpty()) {
        a->setShortcut(row.shortcut);
        a->setShortcutContext(context_);
    }
    // A row out of the menu stays visible: Qt ignores the shortcut of a hidden
    // action, and the window keeps the key through its own actions.
    if (row.inMenu && menu_) menu_->addAction(a);
    owner_->addAction(a);
    // A row without a handler gets no connection, because calling an empty std::function throws.
    if (row.run) QObject::connect(a, &QAction::triggered, owner_, row.run);
    QList<QWidget*> followers = row.followers;
    for (QAbstractButton* b : row.buttons) {
        QObject::connect(b, &QAbstractButton::clicked, a, &QAction::trigger);
        followers.append(b);
    }
    // Whoever changes the action's state, the controls follow.
    for (QWidget* w : followers)
        QObject::connect(a, &QAction::changed, w, [w, a] { w->setEnabled(a->isEnabled()); });
    entries_.push_back({a, row.enabledWhen});
    return a;
}

void ActionTable::add(std::initializer_list<ActionRow> rows)
{
    for (const ActionRow& row : rows)
        add(row);
}

// Only rows with a rule are touched; the others keep whatever state they were given. setEnabled
// emits changed when the state really changes, and that signal carries it to the buttons and
// followers. The table never calls refresh itself.
void ActionTable::refresh()
{
    for (const Entry& e : entries_) {
        if (!e.enabledWhen) continue;
        e.action->setEnabled(e.enabledWhen());
    }
}

// The name is kept as a pointer and copied only when ActionTable::add runs, so it must live until
// then, as a literal does. Close gets no key here.
ActionRow commonRow(Common kind, const char* name, std::function<void()> run,
                    std::function<bool()> enabledWhen)
{
    ActionRow r;
    r.name = name;
    r.run = std::move(run);
    r.enabledWhen = std::move(enabledWhen);
    switch (kind) {
    case Common::Edit:
        r.caption = QStringLiteral("&Edytuj");
        r.shortcut = QKeySequence(Qt::Key_F2);
        r.hint = QStringLiteral("Edycja wskazywanej pozycji");
        break;
    case Common::New:
        r.caption = QStringLiteral("&Nowy");
        r.shortcut = QKeySequence(Qt::Key_Insert);
        r.hint = QStringLiteral("Dodanie nowej pozycji");
        break;
    case Common::Delete:
        r.caption = QStringLiteral("&Usuń");
        r.shortcut = QKeySequence(Qt::Key_Delete);
        r.hint = QStringLiteral("Usunięcie wskazanej pozycji");
        break;
    case Common::Close:
        r.caption = QStringLiteral("&Zamknij");
        r.hint = QStringLiteral("Zamknięcie okna");
        r.inMenu = false;
        break;
    }
    return r;
}

// Each item remembers its field twice: as given, for the call to sort, and in upper case, for the
// comparison with current(). That comparison is exact, so current() has to return upper case: an
// item with the field "Nazwa" is checked for "NAZWA" and not for "Nazwa".
QMenu* addSortMenu(QMenu* menu, const QList<SortItem>& items, std::function<QString()> current,
                   std::function<void(const QString& field)> sort)
{
    QMenu* sub = menu->addMenu(QStringLiteral("Sortuj"));
    sub->setObjectName(QStringLiteral("miSortuj"));
    auto* group = new QActionGroup(sub);
    QList<QPair<QAction*, QString>> fields;
    for (const SortItem& item : items) {
        QAction* a = sub->addAction(item.caption);
        a->setObjectName(item.name);
        a->setCheckable(true);
        group->addAction(a);
        QObject::connect(a, &QAction::triggered, sub, [sort, field = item.field] { sort(field); });
        fields.append({a, item.field.toUpper()});
    }
    // The check marks are set from the real order at each opening, so they are right even when the
    // order was changed elsewhere. setChecked does not emit triggered, so marking an item starts
    // no sort.
    QObject::connect(sub, &QMenu::aboutToShow, sub, [fields, current = std::move(current)] {
        const QString now = current();
        for (const auto& [a, field] : fields)
            a->setChecked(field == now);
    });
    return sub;
}

// ---- the edits

TNullableDateEdit::TNullableDateEdit(QWidget* parent, const char* name)
    : widgets::DateEdit(parent, widgets::DateEdit::Blank::Allowed)
{
    if (name) setObjectName(QLatin1String(name));
    setCalendarPopup(true);
    setDate(nullDate());
}

QDate TNullableDateEdit::valueOf(const QDateEdit* edit)
{
    const QDate d = edit->date();
    return d == widgets::DBDateEdit::nullDate() ? QDate() : d;
}

void TNullableDateEdit::setValueOf(QDateEdit* edit, const QDate& date)
{
    // setDate ignores an invalid date and would leave the old one on show, so the empty value goes
    // in as nullDate(), which valueOf turns back into an invalid date.
    edit->setDate(date.isValid() ? date : widgets::DBDateEdit::nullDate());
}

TChooserEdit::TChooserEdit(QWidget* parent, const char* name, int maxLength) : QLineEdit(parent)
{
    setObjectName(QLatin1String(name));
    // 0 is no limit: a line edit of length 0 would drop every text put in it.
    if (maxLength > 0) setMaxLength(maxLength);
    button_ = addAction(parent->style()->standardIcon(QStyle::SP_FileDialogContentsView),
                        QLineEdit::TrailingPosition);
    button_->setObjectName(QLatin1String(name) + QStringLiteral("Button"));
}

// Each call adds a connection and removes none, so an edit gets its chooser once; after a second
// call both choosers would run on one click.
void TChooserEdit::setChooser(std::function<QString(const QString& current)> choose)
{
    QObject::connect(button_, &QAction::triggered, this, [this, choose = std::move(choose)] {
        const QString chosen = choose(text());
        if (!chosen.isEmpty()) setText(chosen);
    });
}

// ---- the grid's tools

namespace {

struct ToolLook
{
    const char* name;
    const char* hint;
    std::optional<QStyle::StandardPixmap> icon;
};

// Marking never reaches build, since the GridTools constructor splits it into its three parts
// first. An empty icon makes build dress the button by name and hint alone.
ToolLook lookOf(Tool tool)
{
    switch (tool) {
    case Tool::Marking:
    case Tool::MarkCurrent:
        return {"sbnZaznacz", "Zaznaczanie / odznaczanie bieżącej pozycji (Spacja)",
                QStyle::SP_DialogApplyButton};
    case Tool::MarkAll:
        return {"sbnZaznaczWszystko", "Zaznacz wszystko (+)", QStyle::SP_DialogYesButton};
    case Tool::UnmarkAll:
        return {"sbnOdznaczWszystko", "Odznacz wszystko (-)", QStyle::SP_DialogNoButton};
    case Tool::Columns:
        return {"sbnKolumny", "Zmiana ustawień wyświetlania (Ctrl+W)", std::nullopt};
    case Tool::Export:
        return {"sbnEksport", "Eksport do pliku tekstowego (Ctrl+E)", QStyle::SP_DialogSaveButton};
    case Tool::Search:
        return {"sbnSzukaj", "Szukanie w kolumnie tabeli (Ctrl+S)", std::nullopt};
    case Tool::Filter:
        return {"sbnFiltr", "Filtrowanie tabeli [Ctrl+F]", std::nullopt};
    case Tool::Print:
        return {"sbnDrukuj", "Drukowanie (Ctrl+D)", QStyle::SP_FileIcon};
    case Tool::TextPrint:
        return {"sbnDrukTekst", "Wydruk tekstowy (Ctrl+T)", QStyle::SP_FileDialogDetailedView};
    case Tool::Help:
        return {"sbnPomoc", "Pomoc (F1)", QStyle::SP_DialogHelpButton};
    }
    return {"", "", std::nullopt};
}

QToolButton* newToolButton(Tool tool, QWidget* owner)
{
    switch (tool) {
    case Tool::Columns:
        return new TGridColumns(owner);
    case Tool::Search:
        return new TGridSearch(owner);
    case Tool::Filter:
        return new TZoFilterButton(owner);
    default:
        return new QToolButton(owner);
    }
}

} // namespace

// A Marking entry becomes three buttons, each built from a bare tool value, so a name, hint, icon
// or member given with Marking is not passed on. The order of the list is the order of widgets().
GridTools::GridTools(QWidget* owner, std::initializer_list<ToolSpec> tools, ToolHandlers handlers)
    : owner_(owner), handlers_(std::move(handlers))
{
    for (const ToolSpec& spec : tools) {
        if (spec.tool == Tool::Marking) {
            for (Tool t : {Tool::MarkCurrent, Tool::MarkAll, Tool::UnmarkAll})
                build(t);
        } else {
            build(spec);
        }
    }
}

// What the spec gives wins over lookOf field by field: a spec with only a name still gets the
// usual hint and icon.
void GridTools::build(const ToolSpec& spec)
{
    const ToolLook look = lookOf(spec.tool);
    QToolButton* b = spec.button ? spec.button : newToolButton(spec.tool, owner_);
    const char* name = spec.name ? spec.name : look.name;
    const QString hint = spec.hint.isEmpty() ? QString::fromUtf8(look.hint) : spec.hint;
    const std::optional<QStyle::StandardPixmap> icon = spec.icon ? spec.icon : look.icon;
    if (icon)
        actionkit::dressToolButton(b, name, hint, *icon);
    else
        actionkit::dressToolButton(b, name, hint);

    // The marking handlers read grid_ at the moment of the click, so the bar can be built before
    // setGrid but must not be clicked before it. They also hold this object's address, so it has
    // to live as long as its buttons can be clicked. The other handlers are copied from handlers_
    // now.
    std::function<void()> run;
    switch (spec.tool) {
    case Tool::MarkCurrent:
        run = [this] { grid_->Selecting().ToggleCurrent(); };
        break;
    case Tool::MarkAll:
        run = [this] { grid_->Selecting().SelectAll(); };
        break;
    case Tool::UnmarkAll:
        run = [this] { grid_->Selecting().UnselectAll(); };
        break;
    case Tool::Export:
        run = handlers_.exportFile;
        break;
    case Tool::Filter:
        run = handlers_.filter;
        break;
    case Tool::Print:
        run = handlers_.print;
        break;
    case Tool::TextPrint:
        run = handlers_.textPrint;
        break;
    case Tool::Help:
        run = handlers_.help;
        break;
    default:
        break; // the columns and search tools run their own dialogs
    }
    if (run) QObject::connect(b, &QToolButton::clicked, owner_, run);
    widgets_ << b;
    buttons_.append({spec.tool, b});
    if (spec.store) spec.store(b);
}

void GridTools::setGrid(TDBGridSel* grid)
{
    grid_ = grid;
    if (TGridColumns* c = columns()) c->setGrid(grid);
    if (TGridSearch* s = search()) s->setGrid(grid);
}

QToolButton* GridTools::button(Tool tool) const
{
    for (const auto& [t, b] : buttons_)
        if (t == tool) return b;
    return nullptr;
}

TGridColumns* GridTools::columns() const
{
    // A window's own button for this tool must be a TGridColumns too, since the cast is not
    // checked; nullptr passes through it unchanged.
    return static_cast<TGridColumns*>(button(Tool::Columns));
}

TGridSearch* GridTools::search() const
{
    return static_cast<TGridSearch*>(button(Tool::Search));
}

TZoFilterButton* GridTools::filter() const
{
    // Checked, unlike the two casts above, because a window may put a plain button of its own
    // here.
    return dynamic_cast<TZoFilterButton*>(button(Tool::Filter));
}

// The handlers for columns and search capture the tool now, so those rows need a bar that has the
// tool. The export, filter, print and help rows take theirs from handlers_ and work by key even
// when the bar has no such button. The marking tools get no name, caption or handler, only the
// rule and the follower.
ActionRow GridTools::row(Tool tool, std::function<bool()> enabledWhen) const
{
    ActionRow r;
    r.enabledWhen = std::move(enabledWhen);
    QToolButton* b = button(tool);
    if (b) r.followers = {b};
    switch (tool) {
    case Tool::Marking:
    case Tool::MarkCurrent:
    case Tool::MarkAll:
    case Tool::UnmarkAll:
        break;
    case Tool::Columns:
        r.name = "miKolumny";
        r.caption = QStringLiteral("Kolumny");
        r.shortcut = QKeySequence(QStringLiteral("Ctrl+W"));
        r.inMenu = false;
        r.run = [c = columns()] { c->Click(); };
        break;
    case Tool::Export:
        r.name = "miEksport";
        r.caption = QStringLiteral("Eksport");
        r.shortcut = QKeySequence(QStringLiteral("Ctrl+E"));
        r.inMenu = false;
        r.run = handlers_.exportFile;
        break;
    case Tool::Search:
        r.name = "miSzukaj";
        r.caption = QStringLiteral("&Szukaj");
        r.shortcut = QKeySequence(QStringLiteral("Ctrl+S"));
        r.run = [s = search()] { s->Click(); };
        break;
    case Tool::Filter:
        r.name = "miFiltr";
        r.caption = QStringLiteral("Filtr");
        r.shortcut = QKeySequence(QStringLiteral("Ctrl+F"));
        r.inMenu = false;
        r.run = handlers_.filter;
        break;
    case Tool::Print:
        r.name = "miDruk";
        r.caption = QStringLiteral("Druk");
        r.shortcut = QKeySequence(QStringLiteral("Ctrl+D"));
        r.inMenu = false;
        r.run = handlers_.print;
        break;
    case Tool::TextPrint:
        r.name = "miDrukTekst";
        r.caption = QStringLiteral("Wydruk tekstowy");
        r.shortcut = QKeySequence(QStringLiteral("Ctrl+T"));
        r.inMenu = false;
        r.run = handlers_.textPrint;
        break;
    case Tool::Help:
        r.name = "miPomoc";
        r.caption = QStringLiteral("Pomoc");
        r.shortcut = QKeySequence(Qt::Key_F1);
        r.run = handlers_.help;
        break;
    }
    return r;
}

// The follower is removed so that the action's state never overwrites the tool's own. click() does
// nothing on a disabled button, so the key obeys the tool's state too. The tool must be in the
// bar.
ActionRow GridTools::clickRow(Tool tool) const
{
    ActionRow r = row(tool);
    r.followers = {};
    r.run = [b = button(tool)] { b->click(); };
    return r;
}

// ---- the list window

TListWindowBase::TListWindowBase(QWidget* parent) : widgets::Form(parent) {}

TListWindowBase::~TListWindowBase() = default;

ActionTable& TListWindowBase::makeActions(QMenu* menu, Qt::ShortcutContext context)
{
    actions_ = std::make_unique<ActionTable>(this, menu, context);
    return *actions_;
}

// Unlike commonRow's Close, this row stays in the menu. The button must exist, because
// ActionTable::add connects to it. close() goes through the window's close event, which can
// refuse.
ActionRow TListWindowBase::closeRow(QAbstractButton* button)
{
    return {.name = "miZamknij",
            .caption = QStringLiteral("&Zamknij"),
            .run = [this] { close(); },
            .buttons = {button}};
}

// tools(), setToolsGrid, gridTools and toolRow dereference the object made here, so this call
// comes before them in a window's set-up.
GridTools& TListWindowBase::buildGridTools(std::initializer_list<ToolSpec> tools, ToolHandlers handlers)
{
    tools_ = std::make_unique<GridTools>(this, tools, std::move(handlers));
    return *tools_;
}

} // namespace listkit
