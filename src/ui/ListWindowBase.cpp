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
#include <QMenu>
#include <QStyle>
#include <QToolButton>

namespace listkit {

// ---- the action table

ActionTable::ActionTable(QWidget* owner, QMenu* menu, Qt::ShortcutContext context)
    : owner_(owner), menu_(menu), context_(context)
{
}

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
    if (row.run) QObject::connect(a, &QAction::triggered, owner_, row.run);
    QList<QWidget*> followers = row.followers;
    for (QAbstractButton* b : row.buttons) {
        QObject::connect(b, &QAbstractButton::clicked, a, &QAction::trigger);
        followers.append(b);
    }
    entries_.push_back({a, row.enabledWhen, followers});
    return a;
}

void ActionTable::add(std::initializer_list<ActionRow> rows)
{
    for (const ActionRow& row : rows)
        add(row);
}

void ActionTable::refresh()
{
    for (const Entry& e : entries_) {
        if (!e.enabledWhen) continue;
        const bool on = e.enabledWhen();
        e.action->setEnabled(on);
        for (QWidget* w : e.followers)
            w->setEnabled(on);
    }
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
    edit->setDate(date.isValid() ? date : widgets::DBDateEdit::nullDate());
}

TChooserEdit::TChooserEdit(QWidget* parent, const char* name, int maxLength) : QLineEdit(parent)
{
    setObjectName(QLatin1String(name));
    setMaxLength(maxLength);
    button_ = addAction(parent->style()->standardIcon(QStyle::SP_FileDialogContentsView),
                        QLineEdit::TrailingPosition);
    button_->setObjectName(QLatin1String(name) + QStringLiteral("Button"));
}

void TChooserEdit::setChooser(std::function<QString(const QString& current)> choose)
{
    QObject::connect(button_, &QAction::triggered, this, [this, choose = std::move(choose)] {
        const QString chosen = choose(text());
        if (!chosen.isEmpty()) setText(chosen);
    });
}

// ---- the list window

TListWindowBase::TListWindowBase(QWidget* parent) : widgets::Form(parent) {}

ActionTable& TListWindowBase::makeActions(QMenu* menu)
{
    actions_ = std::make_unique<ActionTable>(this, menu);
    return *actions_;
}

void TListWindowBase::buildGridTools(std::initializer_list<Tool> tools, ToolHandlers handlers)
{
    using actionkit::speedButton;
    handlers_ = std::move(handlers);
    for (Tool tool : tools) {
        switch (tool) {
        case Tool::Marking:
            sbnZaznacz = speedButton(this, "sbnZaznacz",
                                     QStringLiteral("Zaznaczanie / odznaczanie bieżącej pozycji (Spacja)"),
                                     QStyle::SP_DialogApplyButton);
            sbnZaznaczWszystko =
                speedButton(this, "sbnZaznaczWszystko", QStringLiteral("Zaznacz wszystko (+)"),
                            QStyle::SP_DialogYesButton);
            sbnOdznaczWszystko =
                speedButton(this, "sbnOdznaczWszystko", QStringLiteral("Odznacz wszystko (-)"),
                            QStyle::SP_DialogNoButton);
            connect(sbnZaznacz, &QToolButton::clicked, this, [this] { grid_->Selecting().ToggleCurrent(); });
            connect(sbnZaznaczWszystko, &QToolButton::clicked, this,
                    [this] { grid_->Selecting().SelectAll(); });
            connect(sbnOdznaczWszystko, &QToolButton::clicked, this,
                    [this] { grid_->Selecting().UnselectAll(); });
            tools_ << sbnZaznacz << sbnZaznaczWszystko << sbnOdznaczWszystko;
            break;
        case Tool::Columns:
            sbnKolumny = new TGridColumns(this);
            sbnKolumny->setObjectName(QStringLiteral("sbnKolumny"));
            sbnKolumny->setToolTip(QStringLiteral("Zmiana ustawień wyświetlania (Ctrl+W)"));
            tools_ << sbnKolumny;
            break;
        case Tool::Export:
            sbnEksport =
                speedButton(this, "sbnEksport", QStringLiteral("Eksport do pliku tekstowego (Ctrl+E)"),
                            QStyle::SP_DialogSaveButton);
            tools_ << sbnEksport;
            break;
        case Tool::Search:
            sbnSzukaj = new TGridSearch(this);
            sbnSzukaj->setObjectName(QStringLiteral("sbnSzukaj"));
            sbnSzukaj->setToolTip(QStringLiteral("Szukanie w kolumnie tabeli (Ctrl+S)"));
            tools_ << sbnSzukaj;
            break;
        case Tool::Filter:
            sbnFiltr = new TZoFilterButton(this);
            sbnFiltr->setObjectName(QStringLiteral("sbnFiltr"));
            sbnFiltr->setToolTip(QStringLiteral("Filtrowanie tabeli [Ctrl+F]"));
            tools_ << sbnFiltr;
            break;
        case Tool::Print:
            sbnDrukuj =
                speedButton(this, "sbnDrukuj", QStringLiteral("Drukowanie (Ctrl+D)"), QStyle::SP_FileIcon);
            tools_ << sbnDrukuj;
            break;
        case Tool::Help:
            sbnPomoc =
                speedButton(this, "sbnPomoc", QStringLiteral("Pomoc (F1)"), QStyle::SP_DialogHelpButton);
            tools_ << sbnPomoc;
            break;
        }
    }
}

void TListWindowBase::setToolsGrid(TDBGridSel* grid)
{
    grid_ = grid;
    if (sbnKolumny) sbnKolumny->setGrid(grid);
    if (sbnSzukaj) sbnSzukaj->setGrid(grid);
}

ActionRow TListWindowBase::toolRow(Tool tool, std::function<bool()> enabledWhen) const
{
    ActionRow r;
    r.enabledWhen = std::move(enabledWhen);
    switch (tool) {
    case Tool::Marking:
        break;
    case Tool::Columns:
        r.name = "miKolumny";
        r.caption = QStringLiteral("Kolumny");
        r.shortcut = QKeySequence(QStringLiteral("Ctrl+W"));
        r.inMenu = false;
        r.run = [b = sbnKolumny] { b->click(); };
        r.followers = {sbnKolumny};
        break;
    case Tool::Export:
        r.name = "miEksport";
        r.caption = QStringLiteral("Eksport");
        r.shortcut = QKeySequence(QStringLiteral("Ctrl+E"));
        r.inMenu = false;
        r.run = handlers_.exportFile;
        if (sbnEksport) r.buttons = {sbnEksport};
        break;
    case Tool::Search:
        r.name = "miSzukaj";
        r.caption = QStringLiteral("&Szukaj");
        r.shortcut = QKeySequence(QStringLiteral("Ctrl+S"));
        r.run = [b = sbnSzukaj] { b->Click(); };
        break;
    case Tool::Filter:
        r.name = "miFiltr";
        r.caption = QStringLiteral("Filtr");
        r.shortcut = QKeySequence(QStringLiteral("Ctrl+F"));
        r.inMenu = false;
        r.run = handlers_.filter;
        if (sbnFiltr) r.buttons = {sbnFiltr};
        break;
    case Tool::Print:
        r.name = "miDruk";
        r.caption = QStringLiteral("Druk");
        r.shortcut = QKeySequence(QStringLiteral("Ctrl+D"));
        r.inMenu = false;
        r.run = handlers_.print;
        if (sbnDrukuj) r.buttons = {sbnDrukuj};
        break;
    case Tool::Help:
        r.name = "miPomoc";
        r.caption = QStringLiteral("Pomoc");
        r.shortcut = QKeySequence(Qt::Key_F1);
        r.run = handlers_.help;
        if (sbnPomoc) r.buttons = {sbnPomoc};
        break;
    }
    return r;
}

} // namespace listkit
