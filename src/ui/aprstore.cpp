// The automatic properties store. Saving asks each listed property's handler for
// its values and writes them under the key shapes of the form text; restoring
// parses the keys of each component back into the same values, empties a
// collection by giving its handler the whole new item list, and skips components
// the window no longer has.
#include "ui/aprstore.h"
#include "platform/sys/Assert.h"

#include "platform/sys/Ini.h"
#include "platform/sys/Paths.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/FieldDataLink.h"
#include "platform/widgets/Form.h"
#include "ui/DBGridSel.h"
#include "services/Services.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QTextEdit>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cxxabi.h>
#include <map>
#include <stdexcept>
#include <typeinfo>

namespace {

// Counts characters of the source text, not the quotes and codes around them: a text of 100
// letters becomes one line of 64 ending in " +" and a second line of 36.
constexpr int kLineLength = 64;   // characters of a text per form-text line
// A full line holds 64 hex digits; the last one may be shorter, so 33 bytes give a line of 64
// digits and a line of 2.
constexpr int kBytesPerLine = 32; // bytes of binary data per line

// ---- handler table ---------------------------------------------------------------------------

struct Handler
{
    // Several rows may share a name, as Caption does for windows, buttons, labels and group boxes;
    // this test tells them apart by the object itself.
    StoredPropertyMatch matches;
    QString name;
    StoredPropertyReader reader;
    StoredPropertyWriter writer;
};

// Declared ahead because the lookup needs the table, while building the table needs the helpers
// that follow.
std::vector<Handler>& handlers();

// Searches from the back, so the row registered last wins among those that fit. The pointer leads
// into the table's vector and holds only until the next registration.
const Handler* findHandler(const QObject* component, const QString& name)
{
    const auto& table = handlers();
    for (auto it = table.rbegin(); it != table.rend(); ++it)
        if (it->name.compare(name, Qt::CaseInsensitive) == 0 && it->matches(component)) return &*it;
    return nullptr;
}

// ---- values ---------------------------------------------------------------------------------

const TStoredProperty* find(const std::vector<TStoredProperty>& values, const QString& path)
{
    // The first entry with the path wins; the result points into the caller's vector and is null
    // when nothing has that path.
    for (const TStoredProperty& p : values)
        if (p.path.compare(path, Qt::CaseInsensitive) == 0) return &p;
    return nullptr;
}

// Gives an empty string both for an absent path and for a value of another kind, so the number and
// bool readers below fail on either without a test of their own.
QString simpleText(const std::vector<TStoredProperty>& values, const QString& path)
{
    const TStoredProperty* p = find(values, path);
    return p && p->value.kind == TStoredValue::Simple ? p->value.lines.join(QLatin1Char(' ')) : QString();
}

bool intOf(const std::vector<TStoredProperty>& values, const QString& path, int& out)
{
    const QString text = simpleText(values, path);
    bool ok = false;
    // A leading $ marks a hexadecimal number: "$FF" reads as 255. Text that is no number, or one
    // too large for an int, leaves ok false and the caller's out as it was.
    const int v = text.startsWith(u'$') ? text.mid(1).toInt(&ok, 16) : text.toInt(&ok);
    if (ok) out = v;
    return ok;
}

bool boolOf(const std::vector<TStoredProperty>& values, const QString& path, bool& out)
{
    bool ok = false;
    const bool v = ParseFormTextBool(simpleText(values, path), &ok);
    if (ok) out = v;
    return ok;
}

// Works on the separate lines because a long quoted text spans several. A stored '' is a valid
// empty text and returns true, while an absent or unreadable one returns false and leaves out
// unchanged.
bool textOf(const std::vector<TStoredProperty>& values, const QString& path, QString& out)
{
    const TStoredProperty* p = find(values, path);
    if (!p || p->value.kind != TStoredValue::Simple) return false;
    bool ok = false;
    const QString v = ParseFormTextString(p->value.lines, &ok);
    if (ok) out = v;
    return ok;
}

// An empty result can mean an empty list, an absent path or a value of another kind; a caller that
// must tell these apart has to ask find() first.
QStringList listOf(const std::vector<TStoredProperty>& values, const QString& path)
{
    const TStoredProperty* p = find(values, path);
    return p && p->value.kind == TStoredValue::StringList ? ParseFormTextStringList(p->value.lines)
                                                          : QStringList();
}

// The value holds form-text lines, not items: an item of 100 letters takes two of them, so the
// number of lines can exceed the number of items.
TStoredProperty listProperty(const QString& path, const QStringList& items)
{
    TStoredProperty p{path, {}};
    p.value.kind = TStoredValue::StringList;
    p.value.lines = FormTextStringList(items);
    return p;
}

// ---- built-in handlers -------------------------------------------------------------------------

template <class T> bool is(const QObject* o)
{
    return dynamic_cast<const T*>(o) != nullptr;
}

// The frame a widget's position and size belong to: its MDI subwindow, if any.
QWidget* frameOf(QObject* o)
{
    // The cast is unchecked, so callers must pass a widget. A widget inside an MDI subwindow is
    // moved and sized through that subwindow, since its own position is relative to the subwindow.
    auto* w = static_cast<QWidget*>(o);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) return sub;
    return w;
}

// A pane of a splitter is sized by its splitter, which undoes a plain resize:
// the pane takes its size from its neighbour. False when w is no such pane.
bool resizeSplitterPane(QWidget* w, int size, Qt::Orientation orientation)
{
    auto* splitter = qobject_cast<QSplitter*>(w->parentWidget());
    if (!splitter || splitter->orientation() != orientation) return false;
    const int i = splitter->indexOf(w);
    // A single pane has no neighbour to trade room with, so it is left to the plain resize.
    if (i < 0 || splitter->count() < 2) return false;
    QList<int> sizes = splitter->sizes();
    // The next pane gives or takes the room; the last pane uses the one before it.
    const int other = i + 1 < sizes.size() ? i + 1 : i - 1;
    // The sum of the two panes is kept, so the others stay put. With sizes 100, 200, 50, setting
    // the first pane to 150 gives 150, 150, 50.
    const int pair = sizes[i] + sizes[other];
    if (pair <= 0) {
        // Not laid out yet: the splitter shares out its room in these proportions.
        sizes[i] = std::max(0, size);
    } else {
        // A pane can take at most what the pair has: asking for 400 in a pair of 300 gives 300 and
        // leaves the neighbour 0.
        sizes[i] = std::clamp(size, 0, pair);
        sizes[other] = pair - sizes[i];
    }
    splitter->setSizes(sizes);
    return true;
}

// Both functions are captured by value because the table keeps the handlers long after this call.
// The setter runs only when the stored text is a readable number; otherwise the widget keeps its
// value.
void addInt(const QString& name, std::function<int(QWidget*)> get, std::function<void(QWidget*, int)> set)
{
    RegisterStoredProperty<QWidget>(
        name,
        [name, get](QObject* o, std::vector<TStoredProperty>& out) {
            out.push_back(SimpleProperty(name, QString::number(get(static_cast<QWidget*>(o)))));
            return true;
        },
        [name, set](QObject* o, const std::vector<TStoredProperty>& values) {
            int v = 0;
            if (intOf(values, name, v)) set(static_cast<QWidget*>(o), v);
        });
}

// Text goes through the quoted form, so a line break inside it survives as a character code: "a",
// a newline and "b" are kept as 'a'#10'b'. A stored empty text is applied too and empties the
// target.
template <class T>
void addText(const QString& name, std::function<QString(T*)> get, std::function<void(T*, const QString&)> set)
{
    RegisterStoredProperty<T>(
        name,
        [name, get](QObject* o, std::vector<TStoredProperty>& out) {
            out.push_back(TextProperty(name, get(dynamic_cast<T*>(o))));
            return true;
        },
        [name, set](QObject* o, const std::vector<TStoredProperty>& values) {
            QString v;
            if (textOf(values, name, v)) set(dynamic_cast<T*>(o), v);
        });
}

// Kept as the word for true or false; any other stored word fails to parse and the setter is not
// called.
template <class T>
void addBool(const QString& name, std::function<bool(T*)> get, std::function<void(T*, bool)> set)
{
    RegisterStoredProperty<T>(
        name,
        [name, get](QObject* o, std::vector<TStoredProperty>& out) {
            out.push_back(SimpleProperty(name, FormTextBool(get(dynamic_cast<T*>(o)))));
            return true;
        },
        [name, set](QObject* o, const std::vector<TStoredProperty>& values) {
            bool v = false;
            if (boolOf(values, name, v)) set(dynamic_cast<T*>(o), v);
        });
}

// Does for a given class what addInt does for plain widgets. An index of -1, which Qt uses for no
// selection, is stored and handed back like any other number.
template <class T>
void addIndex(const QString& name, std::function<int(T*)> get, std::function<void(T*, int)> set)
{
    RegisterStoredProperty<T>(
        name,
        [name, get](QObject* o, std::vector<TStoredProperty>& out) {
            out.push_back(SimpleProperty(name, QString::number(get(dynamic_cast<T*>(o)))));
            return true;
        },
        [name, set](QObject* o, const std::vector<TStoredProperty>& values) {
            int v = 0;
            if (intOf(values, name, v)) set(dynamic_cast<T*>(o), v);
        });
}

template <class T>
void addList(const QString& name, std::function<QStringList(T*)> get,
             std::function<void(T*, const QStringList&)> set)
{
    RegisterStoredProperty<T>(
        name,
        [name, get](QObject* o, std::vector<TStoredProperty>& out) {
            out.push_back(listProperty(name, get(dynamic_cast<T*>(o))));
            return true;
        },
        [name, set](QObject* o, const std::vector<TStoredProperty>& values) {
            // Tests for the path rather than for an empty list: an empty list is a real value and
            // must reach the setter, while an absent one must leave the items alone.
            if (find(values, name)) set(dynamic_cast<T*>(o), listOf(values, name));
        });
}

// Font height in the form text: negative pixels of the character at 96 dpi.
int fontHeight(const QFont& font)
{
    // Qt reports -1 here for a font set in points, and the height is then computed from the point
    // size.
    if (font.pixelSize() > 0) return -font.pixelSize();
    // 10 points are 13.33 pixels, stored as -13, which comes back as 9.75 points; saving that
    // again gives -13, so the height does not drift from session to session.
    return -int(std::lround(font.pointSizeF() * 96.0 / 72.0));
}

// Written as a set, such as [fsBold, fsItalic]. A plain font gives [], which still tells the
// restore that a style was stored.
QString fontStyle(const QFont& font)
{
    QStringList styles;
    if (font.bold()) styles << QStringLiteral("fsBold");
    if (font.italic()) styles << QStringLiteral("fsItalic");
    if (font.underline()) styles << QStringLiteral("fsUnderline");
    if (font.strikeOut()) styles << QStringLiteral("fsStrikeOut");
    return QLatin1Char('[') + styles.join(QStringLiteral(", ")) + QLatin1Char(']');
}

void registerFont()
{
    // One row serves three keys. They share the part before the dot, so the restore hands them to
    // the writer in a single call and the font is set once.
    RegisterStoredProperty<QWidget>(
        QStringLiteral("Font"),
        [](QObject* o, std::vector<TStoredProperty>& out) {
            const QFont font = static_cast<QWidget*>(o)->font();
            out.push_back(SimpleProperty(QStringLiteral("Font.Height"), QString::number(fontHeight(font))));
            out.push_back(TextProperty(QStringLiteral("Font.Name"), font.family()));
            out.push_back(SimpleProperty(QStringLiteral("Font.Style"), fontStyle(font)));
            return true;
        },
        [](QObject* o, const std::vector<TStoredProperty>& values) {
            auto* w = static_cast<QWidget*>(o);
            // Starts from the widget's present font, so a part that is absent or unreadable in the
            // store keeps its current setting.
            QFont font = w->font();
            int height = 0;
            // Zero is passed over because Qt needs a size above zero. A negative height becomes
            // points at 96 dpi, a positive one is taken as pixels.
            if (intOf(values, QStringLiteral("Font.Height"), height) && height != 0) {
                if (height < 0)
                    font.setPointSizeF(-height * 72.0 / 96.0);
                else
                    font.setPixelSize(height);
            }
            QString family;
            if (textOf(values, QStringLiteral("Font.Name"), family) && !family.isEmpty())
                font.setFamily(family);
            const QString style = simpleText(values, QStringLiteral("Font.Style"));
            // The bracket separates a stored style from an absent one, which reads as an empty
            // string. With [] all four attributes are switched off.
            if (style.startsWith(u'[')) {
                font.setBold(style.contains(QLatin1String("fsBold")));
                font.setItalic(style.contains(QLatin1String("fsItalic")));
                font.setUnderline(style.contains(QLatin1String("fsUnderline")));
                font.setStrikeOut(style.contains(QLatin1String("fsStrikeOut")));
            }
            w->setFont(font);
        });
}

void registerWindowState()
{
    // Uses its own test instead of a class, because the state makes sense only for a top-level
    // window or the content of an MDI subwindow.
    RegisterStoredProperty(
        [](const QObject* o) {
            auto* w = dynamic_cast<const QWidget*>(o);
            return w && (w->isWindow() || qobject_cast<QMdiSubWindow*>(w->parentWidget()));
        },
        QStringLiteral("WindowState"),
        [](QObject* o, std::vector<TStoredProperty>& out) {
            const Qt::WindowStates state = frameOf(o)->windowState();
            // The states are flags that can be set together, so a window minimized from the
            // maximized state counts as minimized.
            const char* name = state & Qt::WindowMinimized   ? "wsMinimized"
                               : state & Qt::WindowMaximized ? "wsMaximized"
                                                             : "wsNormal";
            out.push_back(SimpleProperty(QStringLiteral("WindowState"), QString::fromLatin1(name)));
            return true;
        },
        [](QObject* o, const std::vector<TStoredProperty>& values) {
            // The names are compared with regard to case; an absent or unknown name leaves the
            // window's state alone.
            const QString name = simpleText(values, QStringLiteral("WindowState"));
            QWidget* frame = frameOf(o);
            if (name == QLatin1String("wsMaximized"))
                frame->setWindowState(Qt::WindowMaximized);
            else if (name == QLatin1String("wsMinimized"))
                frame->setWindowState(Qt::WindowMinimized);
            else if (name == QLatin1String("wsNormal"))
                frame->setWindowState(Qt::WindowNoState);
        });
}

// Grid columns: FieldName, Title.Caption, Width and Visible of each.
void registerColumns()
{
    RegisterStoredProperty<widgets::DBGrid>(
        QStringLiteral("Columns"),
        [](QObject* o, std::vector<TStoredProperty>& out) {
            // All columns travel as one collection value, so the restore sees the complete set and
            // its order at once.
            TStoredProperty columns{QStringLiteral("Columns"), {}};
            columns.value.kind = TStoredValue::Collection;
            for (const widgets::GridColumn& c : dynamic_cast<widgets::DBGrid*>(o)->columns()) {
                std::vector<TStoredProperty> item;
                item.push_back(TextProperty(QStringLiteral("FieldName"), c.fieldName));
                // An empty title writes no key, and on restore the column's title stays as a new
                // GridColumn has it.
                if (!c.title.isEmpty())
                    item.push_back(TextProperty(QStringLiteral("Title.Caption"), c.title));
                item.push_back(SimpleProperty(QStringLiteral("Width"), QString::number(c.width)));
                item.push_back(SimpleProperty(QStringLiteral("Visible"), FormTextBool(c.visible)));
                columns.value.items.push_back(std::move(item));
            }
            out.push_back(std::move(columns));
            return true;
        },
        [](QObject* o, const std::vector<TStoredProperty>& values) {
            const TStoredProperty* columns = find(values, QStringLiteral("Columns"));
            // Without a stored collection the grid keeps the columns it has.
            if (!columns || columns->value.kind != TStoredValue::Collection) return;
            // Built from the stored items alone: columns the grid has now but the store does not
            // know disappear when the list is set.
            QList<widgets::GridColumn> restored;
            for (const std::vector<TStoredProperty>& item : columns->value.items) {
                // Each item starts from a new column, so a field that is absent or unreadable
                // keeps the default of GridColumn, not the value of the column now in the grid.
                widgets::GridColumn c;
                textOf(item, QStringLiteral("FieldName"), c.fieldName);
                textOf(item, QStringLiteral("Title.Caption"), c.title);
                intOf(item, QStringLiteral("Width"), c.width);
                boolOf(item, QStringLiteral("Visible"), c.visible);
                restored << c;
            }
            dynamic_cast<widgets::DBGrid*>(o)->setColumns(restored);
        });
}

// The sort order of a marking grid: its field list as a quoted text, "Sorting.Current".
void registerSorting()
{
    // The property is listed as Sorting while its key reads Sorting.Current; topName() cuts the
    // key at the dot, which leads the restore back to this row.
    RegisterStoredProperty<TDBGridSel>(
        QStringLiteral("Sorting"),
        [](QObject* o, std::vector<TStoredProperty>& out) {
            out.push_back(
                TextProperty(QStringLiteral("Sorting.Current"), dynamic_cast<TDBGridSel*>(o)->Sorting().current()));
            return true;
        },
        [](QObject* o, const std::vector<TStoredProperty>& values) {
            for (const TStoredProperty& v : values) {
                if (v.path.compare(QLatin1String("Sorting.Current"), Qt::CaseInsensitive) != 0) continue;
                bool ok = false;
                const QString field = ParseFormTextString(v.value.lines, &ok);
                // An unreadable text leaves the current sort order; a readable empty one is passed
                // on as it is.
                if (ok) dynamic_cast<TDBGridSel*>(o)->Sorting().setCurrent(field);
            }
        });
}

// An empty result means the value cannot be kept as simple text, and readMetaProperty() then
// stores nothing for the property.
QString metaText(const QMetaProperty& p, const QVariant& v)
{
    if (p.isEnumType()) {
        const QMetaEnum e = p.enumerator();
        // Qt joins the names of set flags with a bar; they are stored as a set, so A|B becomes [A,
        // B].
        if (p.isFlagType())
            return QLatin1Char('[') +
                   QString::fromLatin1(e.valueToKeys(v.toInt()))
                       .replace(QLatin1Char('|'), QStringLiteral(", ")) +
                   QLatin1Char(']');
        // For a number that the enumeration does not name, Qt returns null, which turns into the
        // empty result above.
        return QString::fromLatin1(e.valueToKey(v.toInt()));
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
        return FormTextBool(v.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return QString::number(v.toLongLong());
    case QMetaType::Double:
        // 17 significant digits are enough for a double to come back with exactly the same value.
        return QString::number(v.toDouble(), 'g', 17);
    default:
        return QString();
    }
}

// Any Qt property of the same name (without regard to case) of a simple type.
int metaPropertyIndex(const QObject* o, const QString& name)
{
    // The count includes inherited properties, with those of the base classes first; the first
    // name that fits is taken.
    const QMetaObject* mo = o->metaObject();
    for (int i = 0; i < mo->propertyCount(); ++i)
        if (QString::fromLatin1(mo->property(i).name()).compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// The values go out under the name as listed, not under Qt's spelling; the restore finds the
// property again because case is ignored. False tells the save to leave the name out.
bool readMetaProperty(QObject* o, const QString& name, std::vector<TStoredProperty>& out)
{
    const int index = metaPropertyIndex(o, name);
    if (index < 0) return false;
    const QMetaProperty p = o->metaObject()->property(index);
    const QVariant v = p.read(o);
    // Strings and lists are handled before metaText(), whose empty result means unsupported; an
    // empty string property is thus still stored, as ''.
    if (v.typeId() == QMetaType::QString) {
        out.push_back(TextProperty(name, v.toString()));
        return true;
    }
    if (v.typeId() == QMetaType::QStringList) {
        out.push_back(listProperty(name, v.toStringList()));
        return true;
    }
    const QString text = metaText(p, v);
    if (text.isEmpty()) return false;
    out.push_back(SimpleProperty(name, text));
    return true;
}

void writeMetaProperty(QObject* o, const QString& name, const std::vector<TStoredProperty>& values)
{
    const int index = metaPropertyIndex(o, name);
    const TStoredProperty* stored = find(values, name);
    if (index < 0 || !stored) return;
    const QMetaProperty p = o->metaObject()->property(index);
    const QStringList& lines = stored->value.lines;
    // Here the kind of the stored value decides; further down it is the declared type of the
    // property.
    if (stored->value.kind == TStoredValue::StringList) {
        p.write(o, ParseFormTextStringList(lines));
        return;
    }
    const QString text = lines.join(QLatin1Char(' '));
    if (p.isEnumType()) {
        QString keys = text;
        // Undoes the set form of metaText(): [A, B] becomes A|B. A single enumeration name has no
        // brackets and passes through unchanged.
        keys.remove(u'[').remove(u']').replace(QStringLiteral(", "), QStringLiteral("|"));
        bool ok = false;
        const int v = p.isFlagType() ? p.enumerator().keysToValue(keys.toLatin1(), &ok)
                                     : p.enumerator().keyToValue(keys.toLatin1(), &ok);
        // A name the enumeration does not know leaves the property untouched.
        if (ok) p.write(o, v);
        return;
    }
    switch (p.metaType().id()) {
    case QMetaType::QString: {
        bool ok = false;
        const QString v = ParseFormTextString(lines, &ok);
        if (ok) p.write(o, v);
        return;
    }
    case QMetaType::Bool: {
        bool ok = false;
        const bool v = ParseFormTextBool(text, &ok);
        if (ok) p.write(o, v);
        return;
    }
    case QMetaType::Double: {
        bool ok = false;
        const double v = text.toDouble(&ok);
        if (ok && std::isfinite(v)) p.write(o, v);
        return;
    }
    default: {
        // A whole number that the property's type holds; a wrapped one would be
        // another value than the one kept.
        bool ok = false;
        const qlonglong v = text.toLongLong(&ok);
        QVariant value(v);
        // Converting there and back exposes a lost value: 5000000000 for an int property wraps to
        // 705032704, which differs from the stored number, so nothing is written.
        if (ok && value.convert(p.metaType()) && value.toLongLong() == v) p.write(o, value);
        return;
    }
    }
}

std::vector<Handler>& handlers()
{
    // The table is built on first use, whether that is a lookup or a registration, so the built-in
    // rows stand in front of those added from elsewhere, and the backward search prefers the added
    // ones.
    static std::vector<Handler> table;
    static bool built = false;
    if (built) return table;
    // Set before the rows are added: RegisterStoredProperty() calls this function again, and
    // without the flag that call would start building anew without end.
    built = true;
    // Order matters from here on: because the search runs backward, rows for all widgets come
    // first and rows for particular classes after them. A general row added at the end would hide
    // the special ones of the same name.
    addInt(
        QStringLiteral("Left"), [](QWidget* w) { return frameOf(w)->x(); },
        [](QWidget* w, int v) { frameOf(w)->move(v, frameOf(w)->y()); });
    addInt(
        QStringLiteral("Top"), [](QWidget* w) { return frameOf(w)->y(); },
        [](QWidget* w, int v) { frameOf(w)->move(frameOf(w)->x(), v); });
    // Tries the splitter first; only when the widget is no pane of a horizontal splitter is its
    // frame resized. Height does the same for vertical splitters.
    addInt(
        QStringLiteral("Width"), [](QWidget* w) { return frameOf(w)->width(); },
        [](QWidget* w, int v) {
            if (!resizeSplitterPane(w, v, Qt::Horizontal)) frameOf(w)->resize(v, frameOf(w)->height());
        });
    addInt(
        QStringLiteral("Height"), [](QWidget* w) { return frameOf(w)->height(); },
        [](QWidget* w, int v) {
            if (!resizeSplitterPane(w, v, Qt::Vertical)) frameOf(w)->resize(frameOf(w)->width(), v);
        });
    // Client sizes address the widget itself, where Width and Height address its MDI subwindow if
    // it has one.
    addInt(
        QStringLiteral("ClientWidth"), [](QWidget* w) { return w->width(); },
        [](QWidget* w, int v) { w->resize(v, w->height()); });
    addInt(
        QStringLiteral("ClientHeight"), [](QWidget* w) { return w->height(); },
        [](QWidget* w, int v) { w->resize(w->width(), v); });
    // Asks whether the widget itself is hidden. isVisible() would also be false for a widget on a
    // page or window not shown at the moment, and that would be stored as its own setting.
    addBool<QWidget>(
        QStringLiteral("Visible"), [](QWidget* w) { return !w->isHidden(); },
        [](QWidget* w, bool v) { w->setVisible(v); });
    addBool<QWidget>(
        QStringLiteral("Enabled"), [](QWidget* w) { return !w->testAttribute(Qt::WA_Disabled); },
        [](QWidget* w, bool v) { w->setEnabled(v); });
    addText<QWidget>(
        QStringLiteral("Hint"), [](QWidget* w) { return w->toolTip(); },
        [](QWidget* w, const QString& v) { w->setToolTip(v); });
    registerFont();
    registerWindowState();
    // This row comes before those for buttons, labels and group boxes, so such a control answers
    // with its own text even when it is a window.
    RegisterStoredProperty(
        [](const QObject* o) {
            auto* w = dynamic_cast<const QWidget*>(o);
            return w && w->isWindow();
        },
        QStringLiteral("Caption"),
        [](QObject* o, std::vector<TStoredProperty>& out) {
            out.push_back(TextProperty(QStringLiteral("Caption"), static_cast<QWidget*>(o)->windowTitle()));
            return true;
        },
        [](QObject* o, const std::vector<TStoredProperty>& values) {
            QString v;
            if (textOf(values, QStringLiteral("Caption"), v)) static_cast<QWidget*>(o)->setWindowTitle(v);
        });
    addText<QAbstractButton>(
        QStringLiteral("Caption"), [](QAbstractButton* b) { return b->text(); },
        [](QAbstractButton* b, const QString& v) { b->setText(v); });
    addText<QLabel>(
        QStringLiteral("Caption"), [](QLabel* l) { return l->text(); },
        [](QLabel* l, const QString& v) { l->setText(v); });
    addText<QGroupBox>(
        QStringLiteral("Caption"), [](QGroupBox* g) { return g->title(); },
        [](QGroupBox* g, const QString& v) { g->setTitle(v); });
    // Qt ignores setChecked() on a button that is not checkable.
    addBool<QAbstractButton>(
        QStringLiteral("Checked"), [](QAbstractButton* b) { return b->isChecked(); },
        [](QAbstractButton* b, bool v) { b->setChecked(v); });
    addText<QLineEdit>(
        QStringLiteral("Text"), [](QLineEdit* e) { return e->text(); },
        [](QLineEdit* e, const QString& v) { e->setText(v); });
    // A box that is not editable can only select: a text no longer among its items gives index -1
    // and clears the selection.
    addText<QComboBox>(
        QStringLiteral("Text"), [](QComboBox* c) { return c->currentText(); },
        [](QComboBox* c, const QString& v) {
            if (c->isEditable())
                c->setEditText(v);
            else
                c->setCurrentIndex(c->findText(v));
        });
    addIndex<QComboBox>(
        QStringLiteral("ItemIndex"), [](QComboBox* c) { return c->currentIndex(); },
        [](QComboBox* c, int v) { c->setCurrentIndex(v); });
    addIndex<QListWidget>(
        QStringLiteral("ItemIndex"), [](QListWidget* l) { return l->currentRow(); },
        [](QListWidget* l, int v) { l->setCurrentRow(v); });
    addIndex<QTabWidget>(
        QStringLiteral("TabIndex"), [](QTabWidget* t) { return t->currentIndex(); },
        [](QTabWidget* t, int v) { t->setCurrentIndex(v); });
    // Refilling the box loses its selection, so an ItemIndex or Text restored before Items does
    // not last. Properties are written back in the order their first keys are read, which makes
    // their order in the stored list count.
    addList<QComboBox>(
        QStringLiteral("Items"),
        [](QComboBox* c) {
            QStringList items;
            for (int i = 0; i < c->count(); ++i)
                items << c->itemText(i);
            return items;
        },
        [](QComboBox* c, const QStringList& items) {
            c->clear();
            c->addItems(items);
        });
    addList<QListWidget>(
        QStringLiteral("Items"),
        [](QListWidget* l) {
            QStringList items;
            for (int i = 0; i < l->count(); ++i)
                items << l->item(i)->text();
            return items;
        },
        [](QListWidget* l, const QStringList& items) {
            l->clear();
            l->addItems(items);
        });
    // Splitting an empty text gives one empty line, so an empty editor still has a key and is
    // emptied again on restore.
    addList<QPlainTextEdit>(
        QStringLiteral("Lines"), [](QPlainTextEdit* e) { return e->toPlainText().split(QLatin1Char('\n')); },
        [](QPlainTextEdit* e, const QStringList& lines) { e->setPlainText(lines.join(QLatin1Char('\n'))); });
    // Plain text only: character formatting in the editor is not kept, and restoring replaces the
    // content with unformatted lines.
    addList<QTextEdit>(
        QStringLiteral("Lines"), [](QTextEdit* e) { return e->toPlainText().split(QLatin1Char('\n')); },
        [](QTextEdit* e, const QStringList& lines) { e->setPlainText(lines.join(QLatin1Char('\n'))); });
    registerColumns();
    registerSorting();
    return table;
}

// Without a row of the table, a Qt property of the same name answers.
bool readProperty(QObject* component, const QString& name, std::vector<TStoredProperty>& out)
{
    // A row that fits has the final word: when its reader returns false, the Qt property of that
    // name is not tried.
    if (const Handler* h = findHandler(component, name)) return h->reader(component, out);
    return readMetaProperty(component, name, out);
}

// Uses the same lookup as reading, so a value goes back through the row that produced it. The
// values must be those of this one property, as RestoreProperties() groups them.
void writeProperty(QObject* component, const QString& name, const std::vector<TStoredProperty>& values)
{
    if (const Handler* h = findHandler(component, name))
        h->writer(component, values);
    else
        writeMetaProperty(component, name, values);
}

// ---- keys -------------------------------------------------------------------------------------

using KeyValue = std::pair<QString, QString>;

// Empty data gives no line at all, and parseKeys() reads a section without lines back as empty
// data.
void hexLines(const QByteArray& data, QStringList& lines)
{
    for (qsizetype at = 0; at < data.size(); at += kBytesPerLine)
        lines << QString::fromLatin1(data.mid(at, kBytesPerLine).toHex().toUpper());
}

struct KeyWriter
{
    // Everything is collected here first; SaveProperties() opens the files after the last handler
    // has run.
    std::vector<KeyValue> keys;
    std::vector<std::pair<QString, QStringList>> binaries; // section, hex lines
    // Begins the section names in the binary file, which keeps components of the same name in
    // differently named windows apart.
    QString ownerName;

    // The prefix ends in a dot and names the component, or the component and the item. Collections
    // call this again for each of their values with a longer prefix.
    void add(const QString& prefix, const TStoredProperty& p)
    {
        const TStoredValue& v = p.value;
        switch (v.kind) {
        case TStoredValue::Simple:
            if (v.lines.size() <= 1) {
                keys.emplace_back(prefix + p.path, v.lines.value(0));
            } else {
                // A text of several lines gets a marker key and numbered lines: Label1.Caption
                // with the value @, then Label1.@Caption1, Label1.@Caption2. parseKeys() expects
                // the lines directly after the marker.
                keys.emplace_back(prefix + p.path, QStringLiteral("@"));
                for (int i = 0; i < v.lines.size(); ++i)
                    keys.emplace_back(prefix + QLatin1Char('@') + p.path + QString::number(i + 1),
                                      v.lines[i]);
            }
            return;
        case TStoredValue::StringList:
            // The number counts text lines, so an item split over two lines takes two numbers. A
            // list without lines leaves no key, and a restore has nothing to apply for it.
            for (int i = 0; i < v.lines.size(); ++i)
                keys.emplace_back(prefix + p.path + QLatin1Char('(') + QString::number(i) + QLatin1Char(')'),
                                  v.lines[i]);
            return;
        case TStoredValue::Collection:
            for (size_t item = 0; item < v.items.size(); ++item) {
                // Gives keys such as Grid1.Columns<item(0)>.Width. An item without values leaves
                // no key and is not counted on restore.
                const QString itemPrefix = prefix + p.path + QStringLiteral("<item(") +
                                           QString::number(item) + QStringLiteral(")>.");
                for (const TStoredProperty& sub : v.items[item])
                    add(itemPrefix, sub);
            }
            return;
        // The bytes go to the binary file; the key, marked with {}, holds the name of their
        // section there.
        case TStoredValue::Binary: {
            const QString section = ownerName + QLatin1Char('.') + prefix + p.path;
            QStringList lines;
            hexLines(v.data, lines);
            binaries.emplace_back(section, lines);
            keys.emplace_back(prefix + p.path + QStringLiteral("{}"), section);
            return;
        }
        }
    }
};

// The top-level property a key belongs to.
QString topName(const QString& path)
{
    // Cuts at whichever mark comes first: Font.Height gives Font, and a path without marks is
    // returned whole.
    qsizetype end = path.size();
    for (QChar stop : {u'.', u'(', u'<', u'{'}) {
        const qsizetype at = path.indexOf(stop);
        if (at >= 0 && at < end) end = at;
    }
    return path.left(end);
}

// Collections in collections deeper than this are not restored: the keys come from
// a file, and each level is a level of recursion.
constexpr int kMaxItemNesting = 16;

// Keys of one component or item (prefix removed) back into values; depth: the
// collections around them.
std::vector<TStoredProperty> parseKeys(const std::vector<KeyValue>& keys, const sys::Ini& binary,
                                       int depth = 0)
{
    // Lists, collections and long texts are read as runs of neighbouring keys; a run that is
    // interrupted yields two values with the same path. Each branch must move i forward, or the
    // loop would not end.
    std::vector<TStoredProperty> out;
    size_t i = 0;
    while (i < keys.size()) {
        const QString& key = keys[i].first;
        const QString& value = keys[i].second;
        if (key.startsWith(u'@')) { // a continuation line without its "@" key
            ++i;
            continue;
        }
        const qsizetype lt = key.indexOf(u'<');
        const qsizetype paren = key.indexOf(u'(');
        TStoredProperty p;
        // Whichever bracket comes first decides: Columns<item(0)>.Items(1) is a collection here,
        // and its inner list is left to the recursive call.
        if (lt >= 0 && (paren < 0 || lt < paren)) {
            p.path = key.left(lt);
            p.value.kind = TStoredValue::Collection;
            const QString head = p.path + QStringLiteral("<item(");
            if (!key.startsWith(head) || depth >= kMaxItemNesting) { // not an item key, or too deep
                ++i;
                continue;
            }
            // Sorted by number, so item 10 follows item 2, and gaps close up: items 0 and 5 become
            // the first and second of the collection.
            std::map<int, std::vector<KeyValue>> items;
            while (i < keys.size() && keys[i].first.startsWith(head)) {
                const QString rest = keys[i].first.mid(head.size());
                const qsizetype close = rest.indexOf(QStringLiteral(")>."));
                bool ok = false;
                // For Columns<item(2)>.Width the rest is 2)>.Width, which gives number 2 and the
                // inner key Width. A key without a readable number is dropped, but i still moves
                // past it.
                const int n = close > 0 ? rest.left(close).toInt(&ok) : -1;
                if (ok) items[n].emplace_back(rest.mid(close + 3), keys[i].second);
                ++i;
            }
            for (const auto& [n, itemKeys] : items)
                p.value.items.push_back(parseKeys(itemKeys, binary, depth + 1));
        } else if (paren >= 0 && key.endsWith(u')')) {
            p.path = key.left(paren);
            p.value.kind = TStoredValue::StringList;
            const QString head = p.path + QLatin1Char('(');
            // The numbers in the brackets are not read: the lines keep the order in which the keys
            // arrive.
            while (i < keys.size() && keys[i].first.startsWith(head) && keys[i].first.endsWith(u')')) {
                p.value.lines << keys[i].second;
                ++i;
            }
        } else if (key.endsWith(QLatin1String("{}"))) {
            p.path = key.chopped(2);
            p.value.kind = TStoredValue::Binary;
            QByteArray hex;
            // Reads I0, I1 and so on up to the first number not there, so a gap ends the data.
            for (int line = 0;; ++line) {
                const QString k = QLatin1Char('I') + QString::number(line);
                if (!binary.hasKey(value, k)) break;
                hex += binary.readString(value, k).toLatin1();
            }
            p.value.data = QByteArray::fromHex(hex);
            ++i;
        } else {
            p.path = key;
            ++i;
            // The bare marker cannot be mistaken for a quoted text, since a text consisting of @
            // is stored as '@' with its quotes.
            if (value == QLatin1String("@")) {
                const QString head = QLatin1Char('@') + key;
                while (i < keys.size() && keys[i].first.startsWith(head)) {
                    p.value.lines << keys[i].second;
                    ++i;
                }
            } else {
                p.value.lines << value;
            }
        }
        out.push_back(std::move(p));
    }
    return out;
}

// The name of the executable up to its last dot; the default file names and the registry key are
// built from it.
QString programBaseName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

// A relative name is placed in the configuration folder, an absolute one is used as given.
QString inConfigFolder(const QString& name)
{
    return QFileInfo(name).isRelative() ? sys::configDir() + QLatin1Char('/') + name : name;
}

QString className(const QObject* o)
{
    // typeid gives the actual class of the object, even one declared without Qt's own class
    // information. If the name cannot be demangled, the raw one is used.
    const char* mangled = typeid(*o).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    const QString name = QString::fromLatin1(status == 0 && demangled ? demangled : mangled);
    // The demangled text was allocated with malloc and belongs to the caller; name already holds a
    // copy, and free() accepts null.
    std::free(demangled);
    return name;
}

// INI reading drops one pair of enclosing quotes.
QString iniValue(const QString& value)
{
    // Form text begins and often ends with a quote, so 'Anna' is written as ''Anna'' and loses
    // just the added pair when read. Values such as 120 or True need no such cover.
    return value.startsWith(u'\'') ? QLatin1Char('\'') + value + QLatin1Char('\'') : value;
}

} // namespace

// ---- form-text values -------------------------------------------------------------------------

QStringList FormTextString(const QString& value)
{
    // An empty text still needs one line, since a blank value does not parse as a text.
    if (value.isEmpty()) return {QStringLiteral("''")};
    QStringList out;
    QString line;
    const qsizetype length = value.size();
    qsizetype i = 0;
    qsizetype lineStart = 0;
    do {
        bool lineBreak = false;
        const QChar c = value[i];
        // Printable runs go in quotes, while control characters and the quote itself become
        // decimal codes: it's is written 'it'#39's'.
        if (c >= u' ' && c != u'\'') {
            const qsizetype from = i;
            do {
                ++i;
            } while (i < length && value[i] >= u' ' && value[i] != u'\'' && i - lineStart < kLineLength);
            if (i - lineStart >= kLineLength) lineBreak = true;
            line += QLatin1Char('\'') + value.mid(from, i - from) + QLatin1Char('\'');
        } else {
            line += QLatin1Char('#') + QString::number(c.unicode());
            ++i;
            if (i - lineStart >= kLineLength) lineBreak = true;
        }
        // The plus sign is added only when more text follows, so exactly 64 characters stay on one
        // line without it. ParseFormTextStringList() relies on this sign to tell where an item
        // ends.
        if (lineBreak && i < length) {
            out << line + QStringLiteral(" +");
            line.clear();
            lineStart = i;
        }
    } while (i < length);
    out << line;
    return out;
}

QString ParseFormTextString(const QStringList& lines, bool* ok)
{
    // Joining with a space is harmless because each written line closes its quotes, and spaces and
    // plus signs outside quotes are skipped.
    const QString text = lines.join(QLatin1Char(' '));
    QString out;
    bool good = !text.trimmed().isEmpty();
    qsizetype i = 0;
    while (good && i < text.size()) {
        const QChar c = text[i];
        if (c == u' ' || c == u'+') {
            ++i;
        } else if (c == u'\'') {
            ++i;
            for (;;) {
                if (i >= text.size()) {
                    good = false;
                    break;
                }
                if (text[i] == u'\'') {
                    // A doubled quote inside quotes stands for one quote; this form is read
                    // although FormTextString() writes #39 instead.
                    if (i + 1 < text.size() && text[i + 1] == u'\'') {
                        out += u'\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                out += text[i++];
            }
        } else if (c == u'#') {
            ++i;
            const qsizetype from = i;
            // A $ after the # marks a hexadecimal code: #$41 and #65 both give A.
            const bool hex = i < text.size() && text[i] == u'$';
            if (hex) ++i;
            while (i < text.size() &&
                   (text[i].isDigit() || (hex && QStringLiteral("abcdefABCDEF").contains(text[i]))))
                ++i;
            bool converted = false;
            const uint code =
                text.mid(from + (hex ? 1 : 0), i - from - (hex ? 1 : 0)).toUInt(&converted, hex ? 16 : 10);
            // A # without digits fails here, as does a code that does not fit one UTF-16 unit.
            if (!converted || code > 0xFFFF) {
                good = false;
                break;
            }
            out += QChar(char16_t(code));
        } else {
            good = false;
        }
    }
    if (ok) *ok = good;
    // On failure the part read so far is thrown away, so a caller that passes no ok gets an empty
    // string.
    return good ? out : QString();
}

// The lines of all items form one flat list; the trailing plus signs are all that links the lines
// of a longer item.
QStringList FormTextStringList(const QStringList& items)
{
    QStringList lines;
    for (const QString& item : items)
        lines << FormTextString(item);
    return lines;
}

QStringList ParseFormTextStringList(const QStringList& lines)
{
    QStringList items;
    QStringList pending;
    for (const QString& line : lines) {
        pending << line;
        // A plus sign that belongs to the text stands inside the quotes and so is not the last
        // character. Lines 'ab' + and 'cd' followed by 'e' give two items, abcd and e.
        if (line.trimmed().endsWith(u'+')) continue;
        // An unreadable item becomes an empty one instead of being dropped, so the items after it
        // keep their positions.
        items << ParseFormTextString(pending);
        pending.clear();
    }
    // If the last line ends in a plus sign, what was gathered still becomes an item.
    if (!pending.isEmpty()) items << ParseFormTextString(pending);
    return items;
}

// False is returned both for the stored word and for unreadable text; only ok tells them apart.
bool ParseFormTextBool(const QString& text, bool* ok)
{
    const QString t = text.trimmed();
    const bool isTrue = t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
    const bool isFalse = t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0;
    if (ok) *ok = isTrue || isFalse;
    return isTrue;
}

// Takes the text as it stands, for numbers, names and sets. Free text belongs in TextProperty(),
// which quotes it; textOf() does not accept it unquoted.
TStoredProperty SimpleProperty(const QString& path, const QString& text)
{
    TStoredProperty p{path, {}};
    p.value.lines << text;
    return p;
}

TStoredProperty TextProperty(const QString& path, const QString& text)
{
    TStoredProperty p{path, {}};
    p.value.lines = FormTextString(text);
    return p;
}

void RegisterStoredProperty(StoredPropertyMatch matches, const QString& name, StoredPropertyReader reader,
                            StoredPropertyWriter writer)
{
    // Kept for every later save and restore: a missing part fails there, far from here.
    ZO_ASSERT(matches && reader && writer);
    // Calling handlers() puts the built-in rows in place before this one, so a row registered
    // before any save or restore still overrides them.
    handlers().push_back(Handler{matches, name, std::move(reader), std::move(writer)});
}

// ---- items ---------------------------------------------------------------------------------------

void TAutoObjectStore::setComponent(QObject* component)
{
    // The property list was chosen for the old component, so a change of component clears it;
    // setting the same one again keeps it.
    if (component == component_) return;
    component_ = component;
    storedProp_.clear();
}

TAutoObjectsStore& TAutoObjectsStore::operator=(const TAutoObjectsStore& other)
{
    if (this == &other) return *this;
    items_.clear();
    for (const TAutoObjectStore& item : other.items_) {
        // The copied items get this list's owner, not that of the source; the component and its
        // property names are taken over.
        TAutoObjectStore copy(owner_, item.component());
        copy.storedProp_ = item.storedProp_;
        items_.push_back(copy);
    }
    return *this;
}

TAutoObjectStore* TAutoObjectsStore::Find(QObject* component)
{
    for (TAutoObjectStore& item : items_)
        if (item.component() == component) return &item;
    return nullptr;
}

// One component has one item: adding it again replaces its property list and does not extend it.
TAutoObjectStore& TAutoObjectsStore::Add(QObject* component, const QStringList& storedProp)
{
    TAutoObjectStore* item = Find(component);
    if (!item) {
        items_.emplace_back(owner_, component);
        item = &items_.back();
    }
    item->setStoredProp(storedProp);
    return *item;
}

void TAutoObjectsStore::Delete(QObject* component)
{
    std::erase_if(items_,
                  [component](const TAutoObjectStore& item) { return item.component() == component; });
}

// SaveProperties() uses each component without a null test and depends on this having been called.
void TAutoObjectsStore::purge()
{
    std::erase_if(items_, [](const TAutoObjectStore& item) { return !item.component(); });
}

// ---- the store ------------------------------------------------------------------------------------

TAutoPropertiesStore::TAutoPropertiesStore(QObject* owner) : QObject(owner), items_(owner) {}

// Saves nothing: a store deleted along with its owner gets here when the derived parts of the
// owner are already gone. Saving happens earlier, from closeQuery() or destroying().
TAutoPropertiesStore::~TAutoPropertiesStore() = default;

QString TAutoPropertiesStore::binaryFileName() const
{
    return binaryFileName_.isEmpty() ? programBaseName() + QStringLiteral(".BIN") : binaryFileName_;
}

// In registry mode this is a key path, which storeSection() puts in front of the section, and not
// the name of a file.
QString TAutoPropertiesStore::iniFileName() const
{
    if (!iniFileName_.isEmpty()) return iniFileName_;
    return useRegistry_ ? QStringLiteral("Software\\") + programBaseName()
                        : programBaseName() + QStringLiteral(".INI");
}

QString TAutoPropertiesStore::iniSection() const
{
    if (!iniSection_.isEmpty()) return iniSection_;
    // Named after the owner's class, so two windows of the same class share their stored settings
    // unless a section is set.
    return parent() ? className(parent()) : objectName();
}

QString TAutoPropertiesStore::storeFile() const
{
    if (!useRegistry_) return inConfigFolder(iniFileName());
    // Registry mode also ends in an INI file: the one the application names, or else a fixed one
    // in the configuration folder.
    if (services::app().registryUserFile) return services::app().registryUserFile();
    return sys::configDir() + QStringLiteral("/registry-user.ini");
}

QString TAutoPropertiesStore::storeSection() const
{
    return useRegistry_ ? iniFileName() + QLatin1Char('\\') + iniSection() : iniSection();
}

QObject* TAutoPropertiesStore::findComponent(const QString& name) const
{
    QObject* owner = parent();
    // An empty name is stopped here because Qt could take it as matching an arbitrary child.
    if (!owner || name.isEmpty()) return nullptr;
    if (owner->objectName() == name) return owner;
    return owner->findChild<QObject*>(name);
}

void TAutoPropertiesStore::SaveProperties()
{
    QObject* owner = parent();
    items_.purge();
    // With nothing to save the file stays as it is, and neither of the save hooks is called.
    if (!owner || items_.count() == 0) return;
    if (onBeforeSave) onBeforeSave();
    KeyWriter writer;
    writer.ownerName = owner->objectName();
    for (int i = 0; i < items_.count(); ++i) {
        TAutoObjectStore& item = items_.at(i);
        QObject* component = item.component();
        const QString name = component->objectName();
        // Without a name the keys could not be led back to the component, so it is passed over.
        if (name.isEmpty()) continue;
        for (const QString& property : item.storedProp()) {
            std::vector<TStoredProperty> values;
            if (!readProperty(component, property, values)) continue;
            for (const TStoredProperty& p : values)
                writer.add(name + QLatin1Char('.'), p);
        }
    }

    sys::Ini ini(storeFile());
    const QString section = storeSection();
    // Removes what an earlier save left: a grid reduced from five columns to three would otherwise
    // get items 3 and 4 back on restore.
    ini.eraseSection(section);
    for (const auto& [key, value] : writer.keys)
        ini.writeString(section, key, iniValue(value));
    // The callers report what is thrown.
    const auto saveOrThrow = [](sys::Ini& file) {
        if (!file.save())
            throw std::runtime_error(QStringLiteral("Nie można zapisać ustawień okna w pliku \"%1\": %2")
                                         .arg(file.fileName(), file.errorString())
                                         .toStdString());
    };
    // The key file is saved first; if that throws, the binary file is not touched, saved_ is not
    // set and onAfterSave is not called.
    saveOrThrow(ini);
    if (!writer.binaries.empty()) {
        sys::Ini binary(inConfigFolder(binaryFileName()));
        for (const auto& [binarySection, lines] : writer.binaries) {
            // The reader goes on to the first absent number, so leftover lines of longer data
            // would be appended to the new data.
            binary.eraseSection(binarySection);
            for (int i = 0; i < lines.size(); ++i)
                binary.writeString(binarySection, QLatin1Char('I') + QString::number(i), lines[i]);
        }
        saveOrThrow(binary);
    }
    // Tells destroying() that the state is already stored; it is reached only after the files were
    // saved without an error.
    saved_ = true;
    if (onAfterSave) onAfterSave();
}

void TAutoPropertiesStore::RestoreProperties()
{
    // From now on the window may differ from the store again, so a later release saves unless a
    // close has already done so.
    saved_ = false;
    const sys::Ini ini(storeFile());
    // Read before onBeforeRestore runs, so changes that hook makes to the file are not seen in
    // this pass.
    const QList<std::pair<QString, QString>> values = ini.values(storeSection());
    if (onBeforeRestore) onBeforeRestore();
    const sys::Ini binary(inConfigFolder(binaryFileName()));

    qsizetype i = 0;
    while (i < values.size()) {
        const qsizetype dot = values[i].first.indexOf(u'.');
        if (dot <= 0) {
            ++i;
            continue;
        }
        const QString name = values[i].first.left(dot);
        std::vector<KeyValue> keys;
        // The dot is part of the comparison, which keeps the keys of Edit10 out of the run for
        // Edit1.
        while (i < values.size() && values[i].first.startsWith(name + QLatin1Char('.'))) {
            keys.emplace_back(values[i].first.mid(dot + 1), values[i].second);
            ++i;
        }
        QObject* component = findComponent(name);
        if (!component) continue;
        // One call per top-level property, with all its values: a collection's
        // items replace the component's own.
        const std::vector<TStoredProperty> parsed = parseKeys(keys, binary);
        QStringList order;
        // Collects the distinct properties in order of first appearance: Font.Height, Font.Name
        // and Font.Style yield one entry, Font, and so one call of the writer.
        for (const TStoredProperty& p : parsed)
            if (!order.contains(topName(p.path), Qt::CaseInsensitive)) order << topName(p.path);
        for (const QString& top : order) {
            std::vector<TStoredProperty> group;
            for (const TStoredProperty& p : parsed)
                if (topName(p.path).compare(top, Qt::CaseInsensitive) == 0) group.push_back(p);
            writeProperty(component, top, group);
        }
    }
    if (onAfterRestore) onAfterRestore();
}

void TAutoPropertiesStore::Loaded()
{
    // Hooked even when the store is inactive, because closeQuery() and destroying() check active_
    // themselves at the time.
    HookOwnerEvents();
    if (active_) RestoreProperties();
}

void TAutoPropertiesStore::HookOwnerEvents()
{
    // Hooking twice would wrap the close check twice and save twice for one close.
    if (hooked_ || !parent()) return;
    hooked_ = true;
    if (auto* form = dynamic_cast<widgets::Form*>(parent())) {
        // The window's own check runs first; the store passes through once it is gone.
        QPointer<TAutoPropertiesStore> self(this);
        auto previous = form->onCloseQuery;
        form->onCloseQuery = [self, previous] {
            const bool allowed = !previous || previous();
            // Saves only when the window agrees to close; the answer itself is not changed by the
            // store.
            if (allowed && self && self->hooked_) self->closeQuery();
            return allowed;
        };
    }
    // Works for owners of any class, including those that are no Form and have no close check.
    parent()->installEventFilter(this);
}

void TAutoPropertiesStore::UnhookOwnerEvents()
{
    if (!hooked_) return;
    // The wrapped close check stays in the form; this flag makes it pass through without saving.
    hooked_ = false;
    if (parent()) parent()->removeEventFilter(this);
}

void TAutoPropertiesStore::closeQuery()
{
    auto* window = qobject_cast<QWidget*>(parent());
    // A window never created has not been laid out by the system or seen by the user, so its
    // values are not stored.
    if (!active_ || !window || !window->testAttribute(Qt::WA_WState_Created)) return;
    try {
        SaveProperties();
    } catch (const std::exception& error) {
        // The error is reported and goes no further, so a failed save does not stop the window
        // from closing.
        widgets::reportDataError(error);
    }
}

void TAutoPropertiesStore::destroying()
{
    // A close that already saved has set saved_, so the release that follows does not write the
    // files again.
    if (!active_ || saved_) return;
    try {
        SaveProperties();
    } catch (const std::exception& error) {
        widgets::reportDataError(error);
    }
}

// A window released with deleteLater() (caFree, the modal routines) passes here
// before it goes, while its components are all still there.
bool TAutoPropertiesStore::eventFilter(QObject* watched, QEvent* event)
{
    // Qt sends this event only for deleteLater(); an owner deleted directly does not come through
    // here.
    if (watched == parent() && event->type() == QEvent::DeferredDelete) destroying();
    // The event is passed on, as returning true would swallow it and the window would not be
    // deleted.
    return false;
}
