// The character-printer report: its elements and bands, the generation of pages of
// character cells, and what leaves it (text, printer data, graphical pages, files,
// print queues).
#include "platform/report/TextReport.h"

#include "platform/db/Dataset.h"
#include "platform/db/DatasetGuards.h"
#include "platform/db/Field.h"
#include "platform/sys/Format.h"

#include <QProcess>
#include <QSaveFile>
#include <QScopeGuard>

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace report {

// ---- escape codes

const QStringList& escCodeNames()
{
    // The order must follow EscCode, since a name's index is its slot in an EscTable; a new code
    // needs a name here, an enumerator and a larger kEscCodeCount.
    static const QStringList names{
        QStringLiteral("Reset"),         QStringLiteral("FormFeed"),       QStringLiteral("Pica"),
        QStringLiteral("Elite"),         QStringLiteral("CondensedOn"),    QStringLiteral("CondensedOff"),
        QStringLiteral("BoldOn"),        QStringLiteral("BoldOff"),        QStringLiteral("ItalicOn"),
        QStringLiteral("ItalicOff"),     QStringLiteral("UnderlineOn"),    QStringLiteral("UnderlineOff"),
        QStringLiteral("SuperScriptOn"), QStringLiteral("SuperScriptOff"), QStringLiteral("SubScriptOn"),
        QStringLiteral("SubScriptOff"),  QStringLiteral("ReportStart"),    QStringLiteral("ReportFinish")};
    return names;
}

namespace {

// Takes numbers and not a string literal because a code may hold a zero byte, as ESC '-' 0 does,
// at which a C string would end.
QByteArray bytes(std::initializer_list<int> codes)
{
    QByteArray out;
    for (int c : codes)
        out.append(char(c));
    return out;
}

constexpr int ESC = 27;

// The dot-matrix printers' ESC/P language.
EscTable escP()
{
    // Filled by position in the order of EscCode. Superscript and subscript share the same end
    // code, and the last two slots, ReportStart and ReportFinish, stay empty.
    return {bytes({ESC, '@'}),    bytes({12}),       bytes({ESC, 'P'}),    bytes({ESC, 'M'}),
            bytes({15}),          bytes({18}),       bytes({ESC, 'E'}),    bytes({ESC, 'F'}),
            bytes({ESC, '4'}),    bytes({ESC, '5'}), bytes({ESC, '-', 1}), bytes({ESC, '-', 0}),
            bytes({ESC, 'S', 0}), bytes({ESC, 'T'}), bytes({ESC, 'S', 1}), bytes({ESC, 'T'}),
            QByteArray(),         QByteArray()};
}

// The IBM printers' language: no reset or italics of their own, Elite by ESC ':'.
EscTable ibm()
{
    EscTable t = escP();
    t[size_t(EscCode::Reset)].clear();
    // The same byte that ends condensed print in the ESC/P table, so Pica sent after CondensedOn
    // would cancel it; printerData() sends the pitch first for that reason.
    t[size_t(EscCode::Pica)] = bytes({18});
    t[size_t(EscCode::Elite)] = bytes({ESC, ':'});
    t[size_t(EscCode::ItalicOn)].clear();
    t[size_t(EscCode::ItalicOff)].clear();
    return t;
}

// The page printers' PCL: pitch by characters per inch, no super- or subscripts.
EscTable pcl()
{
    EscTable t;
    // Puts ESC in front of each sequence, so the strings below hold only what follows it. The form
    // feed is a bare control byte and is set directly.
    auto set = [&](EscCode c, const char* s) { t[size_t(c)] = QByteArray(1, char(ESC)) + s; };
    set(EscCode::Reset, "E");
    t[size_t(EscCode::FormFeed)] = bytes({12});
    set(EscCode::Pica, "(s10H");
    set(EscCode::Elite, "(s12H");
    set(EscCode::CondensedOn, "(s16.67H");
    set(EscCode::CondensedOff, "(s10H");
    set(EscCode::BoldOn, "(s3B");
    set(EscCode::BoldOff, "(s0B");
    set(EscCode::ItalicOn, "(s1S");
    set(EscCode::ItalicOff, "(s0S");
    set(EscCode::UnderlineOn, "&d0D");
    set(EscCode::UnderlineOff, "&d@");
    set(EscCode::ReportFinish, "E");
    return t;
}

// Daisy-wheel printers: one pitch, bold and underline by their own pairs.
EscTable daisyWheel()
{
    EscTable t;
    t[size_t(EscCode::FormFeed)] = bytes({12});
    t[size_t(EscCode::BoldOn)] = bytes({ESC, 'O'});
    t[size_t(EscCode::BoldOff)] = bytes({ESC, '&'});
    t[size_t(EscCode::UnderlineOn)] = bytes({ESC, 'E'});
    t[size_t(EscCode::UnderlineOff)] = bytes({ESC, 'R'});
    return t;
}

} // namespace

// Returns a fresh table by value, so a case may clear slots in its own copy. An empty slot means
// the printer lacks the function: callers append it like any other code and nothing is sent.
EscTable builtInEscapes(int model)
{
    switch (model) {
    case 2:  // Canon F60
    case 4:  // Epson
    case 12: // NEC Pinwriter
        return escP();
    case 7: { // HP Thinkjet: ESC/P without italics
        EscTable t = escP();
        t[size_t(EscCode::ItalicOn)].clear();
        t[size_t(EscCode::ItalicOff)].clear();
        return t;
    }
    case 3: // Canon laser
    case 5: // HP Deskjet
    case 6: // HP Laserjet
        return pcl();
    case 8:  // IBM ColorJet
    case 9:  // IBM PC Graphics
    case 10: // IBM Proprinter
        return ibm();
    case 11: // NEC 3500
        return daisyWheel();
    default:
        return {};
    }
}

// ---- elements

CellElement::~CellElement() = default;

// Evaluated when the band is placed, so it reads the row the dataset stands on at that moment.
// Without a dataset, an open one or a field name it gives an empty text and does not look the
// field up.
QString TextField::text() const
{
    db::Dataset* ds = dataset ? dataset : band()->report()->dataset;
    if (!ds || !ds->isActive() || fieldName.isEmpty()) return QString();
    const db::Field& field = ds->fieldByName(fieldName);
    if (mask.isEmpty()) return field.displayText();
    // Checked before asDouble(), so that a null is left blank and not formatted as a number.
    if (field.isNull()) return QString();
    const double value = field.asDouble();
    if (blankWhenZero && value == 0) return QString();
    // The mask's blanks go, so that place() aligns the digits themselves within the element's
    // width.
    return sys::formatFloat(mask, value).trimmed();
}

// The page number is the one current while the band is placed. Date and time come from runAt_,
// which prepare() sets once, so all pages of a run show the same moment.
QString TextSysData::text() const
{
    const TextReport& r = *band()->report();
    switch (kind) {
    case Kind::PageNumber:
        return prefix + QString::number(r.pageNumber());
    case Kind::Date:
        return prefix + sys::formatDate(r.runAt_.date());
    case Kind::Time:
        return prefix + sys::formatTime(r.runAt_.time());
    case Kind::DateTime:
        return prefix + sys::formatDateTime(r.runAt_);
    }
    return prefix;
}

// A frame of width 5 and height 3 gives "+---+", "|   |" and "+---+", joined by line breaks that
// place() splits again. Its inside is made of real blanks, which overwrite whatever was placed
// there before, so a frame has to be added ahead of the texts it surrounds.
QString TextRule::text() const
{
    const int w = std::max(width, 0);
    if (height <= 1) return QString(w, character);
    // A frame needs room for its two corners; below that nothing is drawn.
    if (w < 2) return QString();
    QString edge = u'+' + QString(w - 2, u'-') + u'+';
    QString side = u'|' + QString(w - 2, u' ') + u'|';
    QStringList lines{edge};
    for (int i = 1; i < height - 1; ++i)
        lines << side;
    lines << edge;
    return lines.join(u'\n');
}

// ---- bands

template <class T> T* TextBand::add(const QString& name, int column, int row, int width)
{
    // The element constructors are private to TextBand, hence the plain new. The band owns the
    // element; the returned pointer stays valid while the band lives, since a growing vector moves
    // only the unique_ptrs. Elements print in the order they were added, and a later one
    // overwrites the cells of an earlier one.
    T* element = new T(this);
    elements_.emplace_back(element);
    element->name = name;
    element->column = column;
    element->row = row;
    element->width = width;
    return element;
}

TextLabel* TextBand::addLabel(const QString& name, int column, int row, int width, const QString& caption)
{
    TextLabel* label = add<TextLabel>(name, column, row, width);
    label->caption = caption;
    return label;
}

TextField* TextBand::addField(const QString& name, int column, int row, int width, const QString& fieldName,
                              db::Dataset* dataset)
{
    TextField* field = add<TextField>(name, column, row, width);
    field->fieldName = fieldName;
    field->dataset = dataset;
    return field;
}

TextExpr* TextBand::addExpression(const QString& name, int column, int row, int width,
                                  std::function<QString()> expression)
{
    TextExpr* e = add<TextExpr>(name, column, row, width);
    e->expression = std::move(expression);
    return e;
}

TextSysData* TextBand::addSysData(const QString& name, int column, int row, int width, TextSysData::Kind kind,
                                  const QString& prefix)
{
    TextSysData* s = add<TextSysData>(name, column, row, width);
    s->kind = kind;
    s->prefix = prefix;
    return s;
}

TextRule* TextBand::addRule(const QString& name, int column, int row, int width, QChar character)
{
    TextRule* r = add<TextRule>(name, column, row, width);
    r->character = character;
    return r;
}

TextRule* TextBand::addFrame(const QString& name, int column, int row, int width, int height)
{
    TextRule* r = add<TextRule>(name, column, row, width);
    // At least 2, because TextRule::text() draws a height of 1 as a plain rule and not as a frame.
    r->height = std::max(height, 2);
    return r;
}

// Names are not checked for duplicates when elements are added; the first one added wins.
CellElement* TextBand::findElement(const QString& name) const
{
    for (const auto& e : elements_)
        if (e->name == name) return e.get();
    return nullptr;
}

// ---- pages

QString TextLine::trimmed() const
{
    // Only blanks at the end are dropped. Those in front stay, so an index into the result is
    // still the page column and still fits the styles array.
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1) == u' ')
        --n;
    return text.left(n);
}

QStringList TextPage::texts() const
{
    QStringList out;
    out.reserve(qsizetype(lines.size()));
    for (const TextLine& l : lines)
        out << l.trimmed();
    return out;
}

bool TextPage::contains(const QString& text) const
{
    return lineOf(text) >= 0;
}

int TextPage::lineOf(const QString& text) const
{
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].text.contains(text)) return int(i);
    return -1;
}

// ---- generation

class TextReport::Generator
{
public:
    explicit Generator(TextReport& report) : r_(report) {}

    void run();
    // Zero between pages, for instance in onEndPage, which runs after the page was closed.
    int linesLeft() const { return pageOpen_ ? bodyBottom() - y_ : 0; }
    // Only notes the wish; printBand() acts on it at the next band that is not part of the page
    // frame.
    void requestBreak() { breakRequested_ = true; }

private:
    int footerHeight() const
    {
        const TextBand* footer = r_.findBand(TextBandType::PageFooter);
        return footer && footer->enabled ? std::max(footer->height, 0) : 0;
    }
    // The first line below the body. With 64 lines, no bottom margin and a footer of 2 lines it is
    // 62, so bands may fill lines up to 61.
    int bodyBottom() const { return r_.height - r_.bottomMargin - footerHeight(); }

    void beginPage();
    void endPage();
    bool printBand(TextBand* band, bool pageFrame = false);
    void place(const TextBand& band, int top, int clipLines);
    void put(TextLine& line, int column, const QString& text, quint8 style) const;

    TextReport& r_;
    bool pageOpen_ = false;
    int y_ = 0; // the page line where the next band goes
    // Bands printed on this page apart from page and column headers. While it is 0 no break
    // happens, which keeps a band that is too tall from starting page after page.
    int contentBands_ = 0;
    // Whether a new page repeats the column headers; off until the report header is done.
    bool columnHeaders_ = false;
    bool breakRequested_ = false;
};

void TextReport::Generator::run()
{
    // Runs before the dataset member is read, so the handler may still choose or prepare the data.
    if (r_.beforePrint) r_.beforePrint();
    db::Dataset* master = r_.dataset;
    // Optional because only a run with a master needs it. It is held to the end of run() and
    // released on an exception too.
    std::optional<db::ControlsDisabled> quiet;
    bool firstRow = true;
    if (master) {
        if (!master->isActive()) master->open();
        quiet.emplace(*master);
        master->first();
        firstRow = !master->eof();
    } else if (r_.nextRow) {
        // This call already fetches the first row; the loop below starts from its result and does
        // not ask again, or that row would be lost.
        firstRow = r_.nextRow();
    }
    // No page is made here, so pageCount() is 0, but afterPrint still pairs with beforePrint.
    if (!firstRow && !r_.printIfEmpty) {
        if (r_.afterPrint) r_.afterPrint();
        return;
    }

    beginPage();
    printBand(r_.findBand(TextBandType::ReportHeader));
    // Set only now so that on the first page the column headers stand below the report header. Set
    // earlier, beginPage() would also print them above it.
    columnHeaders_ = true;
    printBand(r_.findBand(TextBandType::ColumnHeader), true);

    TextBand* detail = r_.findBand(TextBandType::Detail);
    if (master) {
        for (; !master->eof(); master->next())
            printBand(detail);
    } else if (r_.nextRow) {
        for (bool more = firstRow; more; more = r_.nextRow())
            printBand(detail);
    } else {
        // With neither a dataset nor nextRow the report is a single form, and the detail band
        // prints once.
        printBand(detail);
    }
    printBand(r_.findBand(TextBandType::ReportFooter));
    endPage();
    if (r_.afterPrint) r_.afterPrint();
}

void TextReport::Generator::beginPage()
{
    TextPage page;
    const int w = std::max(r_.width, 0);
    // The whole grid exists before any band prints, blanks with style 0, so place() and put() only
    // overwrite cells and text and styles keep the same length.
    page.lines.assign(size_t(std::max(r_.height, 1)), TextLine{QString(w, u' '), QByteArray(w, '\0')});
    r_.pages_.push_back(std::move(page));
    pageOpen_ = true;
    r_.pageNumber_ = int(r_.pages_.size());
    // Reset before the headers print, as they start at the top margin and move y_ on themselves.
    y_ = r_.topMargin;
    contentBands_ = 0;
    if (r_.onStartPage) r_.onStartPage(r_.pageNumber_);
    // Printed as page frame, the headers neither count as content nor use up a pending break
    // request.
    printBand(r_.findBand(TextBandType::PageHeader), true);
    if (columnHeaders_) printBand(r_.findBand(TextBandType::ColumnHeader), true);
}

// The footer bypasses printBand() because its place is fixed and does not depend on y_. Its lines
// stay reserved even when its beforePrint refuses to print; they are then blank.
void TextReport::Generator::endPage()
{
    TextBand* footer = r_.findBand(TextBandType::PageFooter);
    if (footer && footer->enabled) {
        bool print = true;
        if (footer->beforePrint) footer->beforePrint(print);
        if (print) place(*footer, r_.height - r_.bottomMargin - footer->height, footer->height);
        if (footer->afterPrint) footer->afterPrint(print);
    }
    // Closed only after the footer, so linesLeft() still answers in the footer's handlers.
    pageOpen_ = false;
    if (r_.onEndPage) r_.onEndPage(r_.pageNumber_);
}

// Returns whether the band was printed. A missing or disabled band runs no handlers; one skipped
// by its beforePrint still gets afterPrint(false).
bool TextReport::Generator::printBand(TextBand* band, bool pageFrame)
{
    if (!band || !band->enabled) return false;
    bool print = true;
    if (band->beforePrint) band->beforePrint(print);
    if (!print) {
        if (band->afterPrint) band->afterPrint(false);
        return false;
    }
    // Read after beforePrint, so a handler can set the height for this row.
    const int h = std::max(band->height, 0);
    if (!pageFrame) {
        bool breakNow = false;
        // A request made in this band's own beforePrint already counts here. It is used up even on
        // a page without content, where it has no effect, so newPage() does not leave an empty
        // page behind.
        if (breakRequested_) {
            breakRequested_ = false;
            breakNow = contentBands_ > 0;
        }
        // A band that exactly fills the lines left still fits: with 2 left, a height of 2 stays
        // and 3 moves to a new page.
        if (!breakNow && contentBands_ > 0) breakNow = h > linesLeft();
        if (breakNow) {
            // The footer of the old page and the headers of the new one run here, between this
            // band's beforePrint and its placing.
            endPage();
            beginPage();
        }
        ++contentBands_;
    }
    // A band taller than a whole page is cut at the footer, and the run goes on.
    const int clip = pageFrame ? h : std::max(0, std::min(h, linesLeft()));
    place(*band, y_, clip);
    y_ += clip;
    if (band->afterPrint) band->afterPrint(true);
    return true;
}

// Clips to the margins cell by cell. With a left margin of 5, a text starting at column 3 loses
// its first two characters.
void TextReport::Generator::put(TextLine& line, int column, const QString& text, quint8 style) const
{
    // Also bounded by the line itself, since a handler may change the width after the page was
    // made.
    const int right = std::min<int>(r_.width - r_.rightMargin, int(line.text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int c = column + int(i);
        if (c < r_.leftMargin) continue;
        if (c >= right) break;
        line.text[c] = text.at(i);
        // A blank cell carries no style; printerData() and toPageStore() let blanks inside a
        // styled text take the style of the run.
        line.styles[c] = char(text.at(i) == u' ' ? 0 : style);
    }
}

namespace {

// Decomposition splits an accented letter into its base and a mark, and the mark is dropped.
// Letters that have no decomposition become '?': "żółw" gives "zo?w".
QString defaultFold(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar ch : text.normalized(QString::NormalizationForm_D)) {
        if (ch.category() == QChar::Mark_NonSpacing) continue;
        out += ch.unicode() < 128 ? ch : QChar(u'?');
    }
    return out;
}

} // namespace

void TextReport::Generator::place(const TextBand& band, int top, int clipLines)
{
    TextPage& page = r_.pages_.back();
    for (const auto& element : band.elements()) {
        if (!element->enabled) continue;
        // Asked once per placing, after the band's beforePrint, so expressions see what that
        // handler has set.
        QString text = element->text();
        // Folded before splitting and measuring, because a fold may change the length of the text.
        if (r_.asciiOnly) text = r_.asciiFold ? r_.asciiFold(text) : defaultFold(text);
        const QStringList lines = text.split(u'\n');
        // Spare lines of text are dropped, and a text shorter than the height leaves the remaining
        // rows untouched.
        const int rows = std::min<int>(std::max(element->height, 1), int(lines.size()));
        const int column = r_.leftMargin + element->column;
        // Without a width the room reaches to the right margin: on a page of 132 columns without
        // margins, an element at column 10 has 122.
        const int room = element->width > 0 ? element->width : r_.width - r_.rightMargin - column;
        for (int i = 0; i < rows; ++i) {
            const int bandRow = element->row + i;
            // Rows past the clip belong to a band cut at the footer; without this they would print
            // over it.
            if (bandRow < 0 || bandRow >= clipLines) continue;
            const int pageRow = top + bandRow;
            if (pageRow < 0 || pageRow >= int(page.lines.size())) continue;
            QString s = lines.at(i);
            // Removed before measuring, or a CR LF text would lose a cell on each line and right
            // alignment would shift.
            s.remove(u'\r');
            if (room <= 0) continue;
            // Keeps the left part, whatever the alignment.
            if (s.size() > room) s.truncate(room);
            int offset = 0;
            if (element->width > 0) {
                // A text of 7 in a width of 10 leaves 3: right alignment shifts it by 3, centring
                // by 1.
                const int pad = room - int(s.size());
                if (element->alignment == TextAlign::Right)
                    offset = pad;
                else if (element->alignment == TextAlign::Center)
                    offset = pad / 2;
            }
            put(page.lines[size_t(pageRow)], column + offset, s, element->style);
        }
    }
}

// ---- the report

TextReport::TextReport() = default;
TextReport::~TextReport() = default;

EscTable TextReport::activeEscapes() const
{
    return escModel == kEscModelOwn ? escapes : builtInEscapes(escModel);
}

// Creates the band on first use. The report owns it, and the pointer stays valid when further
// bands are added.
TextBand* TextReport::band(TextBandType type)
{
    if (TextBand* b = findBand(type)) return b;
    bands_.emplace_back(new TextBand(this, type));
    return bands_.back().get();
}

TextBand* TextReport::findBand(TextBandType type) const
{
    for (const auto& b : bands_)
        if (b->type() == type) return b.get();
    return nullptr;
}

// Searches the bands in the order they were created, so of equal names the one in the earliest
// band is found.
CellElement* TextReport::findElement(const QString& name) const
{
    for (const auto& b : bands_)
        if (CellElement* e = b->findElement(name)) return e;
    return nullptr;
}

void TextReport::prepare()
{
    // Tested before anything changes, so a handler that calls prepare() gets the exception while
    // the pages made so far are still there.
    if (generator_) throw std::logic_error("report::TextReport::prepare: called during its own generation");
    runAt_ = printedAt.isValid() ? printedAt : QDateTime::currentDateTime();
    pages_.clear();
    Generator generator(*this);
    generator_ = &generator;
    // The generator lives on this stack frame; the guard clears the pointer also when a handler or
    // the dataset throws, so linesLeft() and newPage() do not reach a dead object.
    auto done = qScopeGuard([this] { generator_ = nullptr; });
    generator.run();
    prepared_ = true;
}

int TextReport::linesLeft() const
{
    return generator_ ? generator_->linesLeft() : 0;
}

// Outside a run there is no generator and the call does nothing.
void TextReport::newPage()
{
    if (generator_) generator_->requestBreak();
}

// ---- output

namespace {

// The lines of a page up to its last line with print.
int usedLines(const TextPage& page)
{
    int n = int(page.lines.size());
    while (n > 0 && page.lines[size_t(n - 1)].trimmed().isEmpty())
        --n;
    return n;
}

} // namespace

// Blank lines between printed ones are kept as bare line ends; those after the last printed line
// of a page are left out.
QString TextReport::plainText() const
{
    QString out;
    for (size_t p = 0; p < pages_.size(); ++p) {
        if (p > 0) out += u'\f';
        const TextPage& page = pages_[p];
        const int n = usedLines(page);
        for (int i = 0; i < n; ++i) {
            out += page.lines[size_t(i)].trimmed();
            out += u'\n';
        }
    }
    return out;
}

QByteArray TextReport::printerData() const
{
    const EscTable esc = activeEscapes();
    auto code = [&](EscCode c) -> const QByteArray& { return esc[size_t(c)]; };
    // Called for one run of a line at a time, and with an empty text when a styled run starts the
    // line.
    auto toBytes = [&](const QString& s) { return encode ? encode(s) : s.toLatin1(); };

    QByteArray out;
    out += code(EscCode::ReportStart);
    out += code(EscCode::Reset);
    const QByteArray& pitchCode = code(pitch == Pitch::Pica ? EscCode::Pica : EscCode::Elite);
    // The pitch first and condensed over it; without condensed, its end first, as
    // on some printers it sets a pitch of its own.
    if (condensed) {
        out += pitchCode;
        out += code(EscCode::CondensedOn);
    } else {
        // In the PCL table CondensedOff sets 10 characters to the inch, so the pitch has to follow
        // it: sent the other way round, Elite would print at 10 and not at 12.
        out += code(EscCode::CondensedOff);
        out += pitchCode;
    }

    struct StyleCodes
    {
        TextStyle style;
        EscCode on, off;
    };
    const StyleCodes styleCodes[] = {{StyleBold, EscCode::BoldOn, EscCode::BoldOff},
                                     {StyleItalic, EscCode::ItalicOn, EscCode::ItalicOff},
                                     {StyleUnderline, EscCode::UnderlineOn, EscCode::UnderlineOff}};
    // Sends only what differs: from bold to bold with underline just UnderlineOn goes out. Empty
    // codes add nothing, so a model without italics prints such text plain.
    auto switchStyle = [&](quint8 from, quint8 to) {
        for (const StyleCodes& s : styleCodes) {
            if ((from & s.style) && !(to & s.style)) out += code(s.off);
            if (!(from & s.style) && (to & s.style)) out += code(s.on);
        }
    };

    const QByteArray& formFeed = code(EscCode::FormFeed);
    // Without a form feed the sheet has to be moved by blank lines, so every line of the page
    // height is sent, as for continuous paper.
    const bool feedBySheet = paper == Paper::Sheet && !formFeed.isEmpty();
    for (const TextPage& page : pages_) {
        const int n = feedBySheet ? usedLines(page) : int(page.lines.size());
        for (int i = 0; i < n; ++i) {
            const TextLine& line = page.lines[size_t(i)];
            const qsizetype len = line.trimmed().size();
            quint8 current = 0;
            qsizetype runStart = 0;
            // Runs one step past the last character: there the style is 0, which flushes the last
            // run and switches its styles off before the line end. For "AB cd" with AB bold the
            // output is BoldOn, "AB ", BoldOff, "cd".
            for (qsizetype c = 0; c <= len; ++c) {
                // Blanks keep the style around them, so that a bold text with spaces
                // inside is one run.
                quint8 s = c < len ? quint8(line.styles.at(c)) : 0;
                if (c < len && line.text.at(c) == u' ') s = current;
                if (c == len || s != current) {
                    out += toBytes(line.text.mid(runStart, c - runStart));
                    switchStyle(current, s);
                    current = s;
                    runStart = c;
                }
            }
            out += "\r\n";
        }
        if (feedBySheet) out += formFeed;
    }
    out += code(EscCode::ReportFinish);
    return out;
}

// Chooses the A4 orientation that shrinks the page less. 132 columns by 64 lines in condensed
// Elite take about 168 x 271 mm and fit upright at full size; in plain Pica they take 335 x 271
// mm, where upright gives a scale of 0.60 and landscape 0.74.
PageStore TextReport::toPageStore() const
{
    double cpi = pitch == Pitch::Pica ? 10 : 12;
    if (condensed) cpi = pitch == Pitch::Pica ? 17.14 : 20;
    const double charMm = 25.4 / cpi;
    const double lineMm = 25.4 / 6;
    const double naturalW = std::max(width, 1) * charMm;
    const double naturalH = std::max(height, 1) * lineMm;
    constexpr double kMargin = 5;
    auto scaleFor = [&](double paperW, double paperH) {
        // The 1.0 keeps small pages at their natural size; they are not enlarged.
        return std::min({1.0, (paperW - 2 * kMargin) / naturalW, (paperH - 2 * kMargin) / naturalH});
    };
    const double portrait = scaleFor(210, 297);
    const double landscape = scaleFor(297, 210);
    PageStore store;
    store.title = title;
    // Equal scales stay portrait, so a page that fits both ways is not turned.
    store.orientation = landscape > portrait ? Orientation::Landscape : Orientation::Portrait;
    const QSizeF paper = store.orientation == Orientation::Landscape ? QSizeF(297, 210) : QSizeF(210, 297);
    const double scale = std::max(portrait, landscape);
    // Unscaled condensed Elite gives 1.27 mm per character, which makes a font size of 6 points
    // below.
    const double cw = charMm * scale;
    const double lh = lineMm * scale;
    // A monospaced font advances 0.6 of its size per character.
    const double pointSize = cw / 0.6 / (25.4 / 72);

    for (const TextPage& tp : pages_) {
        Page page(paper);
        for (size_t li = 0; li < tp.lines.size(); ++li) {
            const TextLine& line = tp.lines[li];
            const qsizetype len = line.trimmed().size();
            qsizetype c = 0;
            while (c < len) {
                while (c < len && line.text.at(c) == u' ')
                    ++c;
                if (c >= len) break;
                const quint8 style = quint8(line.styles.at(c));
                qsizetype end = c;
                qsizetype lastInk = c;
                // A run goes on over blanks and over characters of the same style, and lastInk
                // remembers where its print ends, so blanks before a change of style stay out of
                // the item.
                while (end < len && (line.text.at(end) == u' ' || quint8(line.styles.at(end)) == style)) {
                    if (line.text.at(end) != u' ') lastInk = end;
                    ++end;
                }
                PageItem item;
                item.kind = PageItem::Kind::Text;
                item.text = line.text.mid(c, lastInk - c + 1);
                // Placed by cell number and not by measured text, so columns line up from row to
                // row whatever the font's real widths.
                item.rect = QRectF(kMargin + c * cw, kMargin + double(li) * lh, item.text.size() * cw, lh);
                item.font.family = QStringLiteral("Courier New");
                item.font.pointSize = pointSize;
                item.font.bold = style & StyleBold;
                item.font.italic = style & StyleItalic;
                item.font.underline = style & StyleUnderline;
                page.items().push_back(std::move(item));
                // Past the last printed character, which is at or after the start, so the loop
                // moves on each time.
                c = lastInk + 1;
            }
        }
        store.pages.push_back(std::move(page));
    }
    return store;
}

namespace {

// The order matters: commit() puts the file in place only after the whole data was written. When a
// step fails, QSaveFile discards its temporary file and an existing file at the path stays as it
// was.
void writeAtomically(const QString& path, const QByteArray& data)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        throw std::runtime_error(
            QStringLiteral("Nie można zapisać pliku %1: %2").arg(path, file.errorString()).toStdString());
}

// One setting for the whole process, returned by reference so that the setter can assign it.
QString& queueProgram()
{
    static QString program;
    return program;
}

} // namespace

void TextReport::writeText(const QString& path) const
{
    writeAtomically(path, plainText().toUtf8());
}

void TextReport::writePrinterData(const QString& path) const
{
    // The bytes go out as they are; the file is not opened in text mode, so line ends and codes
    // are not converted.
    writeAtomically(path, printerData());
}

// ---- print queues

void setPrintQueueProgram(const QString& program)
{
    queueProgram() = program;
}

// Blocks the caller until the spooler client ends, at most about 70 seconds in the two main waits.
// On success error is left untouched.
bool sendToPrintQueue(const QByteArray& data, const QString& queue, const QString& title, QString* error)
{
    const QString program = queueProgram().isEmpty() ? QStringLiteral("lp") : queueProgram();
    // Each value is an argument of its own, so blanks in a title or a queue name need no quoting.
    QStringList args;
    if (!queue.isEmpty()) args << QStringLiteral("-d") << queue;
    args << QStringLiteral("-o") << QStringLiteral("raw");
    if (!title.isEmpty()) args << QStringLiteral("-t") << title;
    auto fail = [&](const QString& why) {
        if (error) *error = why;
        return false;
    };
    QProcess process;
    process.start(program, args);
    if (!process.waitForStarted(10000))
        return fail(QStringLiteral("Nie można uruchomić programu drukowania %1.").arg(program));
    process.write(data);
    // Ends the client's standard input once the data is through; a client that reads to the end of
    // its input would otherwise wait until the time below runs out.
    process.closeWriteChannel();
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished(1000);
        return fail(QStringLiteral("Program drukowania %1 nie zakończył pracy.").arg(program));
    }
    // Both are needed: the exit code means something only when the program ended normally and did
    // not crash.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        const QString why = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
        return fail(QStringLiteral("Drukarka nie przyjęła wydruku.") +
                    (why.isEmpty() ? QString() : QStringLiteral("\n") + why));
    }
    // The client has taken the job; whether the printer has printed it is not known here.
    return true;
}

} // namespace report
