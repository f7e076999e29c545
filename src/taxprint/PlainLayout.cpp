/*
 * Draws a page from top to bottom, keeping the height reached so far as the place for the next
 * row. Boxes gather in a row of four columns; a closed row, a section title or a note line becomes
 * a block, and the blocks later decide where the background boxes go. The backgrounds can be
 * placed only when the blocks are complete, yet they are put at the front of the items because
 * items are painted in order. A builder serves one run, since its items are moved out at the end.
 */
#include "taxprint/PlainLayout.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

namespace taxprint {

namespace {

constexpr int kColumns = 4;
constexpr double kHeaderHeight = 9;
constexpr double kCellHeight = 10;
// The step leaves 0.6 mm between two rows of boxes. Each background box reaches 0.3 mm past its
// rows, so the backgrounds of neighbouring rows just meet.
constexpr double kRowStep = 10.6;
constexpr double kStripHeight = 4.6;
constexpr double kFooterHeight = 6;

report::FontSpec font(double size, bool bold = false)
{
    report::FontSpec f;
    f.pointSize = size;
    f.bold = bold;
    return f;
}

// "19. Nazwisko", or "19." alone.
QString boxCaption(const PageSketch::Cell& c)
{
    if (c.caption.isEmpty()) return c.number + u'.';
    return c.number + QStringLiteral(". ") + c.caption;
}

// A run of the page behind which background boxes go: its parts can be split
// when the page asks for more boxes than it has rows.
struct Block
{
    std::vector<QRectF> parts;
    // The smallest rectangle around the parts, gaps included; null for a block without parts.
    QRectF rect() const
    {
        QRectF r;
        for (const QRectF& p : parts)
            r = r.isNull() ? p : r.united(p);
        return r;
    }
};

class Builder
{
public:
    // The sketch is held by reference and must outlive the builder, while its page is copied and
    // changed freely. With the default band of 189.97 mm a column is about 47.49 mm wide.
    explicit Builder(const PageSketch& sketch) : s_(sketch), out_(sketch.page)
    {
        out_.items.clear();
        width_ = out_.bandWidth;
        column_ = width_ / kColumns;
    }

    PageLayout run();

private:
    // The reference points into items_, and the next add may move the vector's storage. Finish
    // setting the item before adding another.
    LayoutItem& add(LayoutItem::Type type, const QString& name, const QRectF& rect)
    {
        LayoutItem item;
        item.type = type;
        item.name = name;
        item.rect = rect;
        items_.push_back(std::move(item));
        return items_.back();
    }
    LayoutItem& text(const QString& name, const QRectF& rect, const QString& caption,
                     const report::FontSpec& f, report::HAlign align = report::HAlign::Left,
                     bool wrap = false)
    {
        LayoutItem& t = add(LayoutItem::Type::Text, name, rect);
        t.caption = caption;
        t.font = f;
        t.align = align;
        t.wordWrap = wrap;
        return t;
    }
    LayoutItem& frame(const QRectF& rect, const QColor& fill = QColor())
    {
        LayoutItem& f = add(LayoutItem::Type::Shape, QString(), rect);
        f.shape = report::Shape::Kind::Rectangle;
        f.penWidth = 0.2;
        f.fill = fill;
        return f;
    }

    // One counter serves all the prefixes, so a number is not used twice on a page: txtPoz1 may be
    // followed by txtUwaga2.
    QString autoName(const char* prefix)
    {
        return QString::fromLatin1(prefix) + QString::number(++autoNames_);
    }
    void closeRow();
    void strip(const QString& caption, bool bold);
    void cell(const PageSketch::Cell& c);
    void marks(const PageSketch::Cell& c);
    void notesAfter(const QString& number);
    QString noteOf(const QString& number) const;
    void placeBoxes();

    const PageSketch& s_;
    PageLayout out_;
    std::vector<LayoutItem> items_;
    std::vector<Block> blocks_;
    Block row_;
    double width_ = 0;
    double column_ = 0;
    double y_ = 0;
    int col_ = 0;
    int autoNames_ = 0;
};

// Does nothing on an empty row, so callers may close a row at any point without leaving a blank
// gap.
void Builder::closeRow()
{
    if (row_.parts.empty()) return;
    blocks_.push_back(std::move(row_));
    row_ = Block();
    y_ += kRowStep;
    col_ = 0;
}

// Closes the row in progress first, so the strip starts below it. The strip is also a block of its
// own and counts as a place for a background box.
void Builder::strip(const QString& caption, bool bold)
{
    closeRow();
    const QRectF r(0, y_, width_, kStripHeight - 0.4);
    text(autoName(bold ? "txtSekcja" : "txtUwaga"), r.adjusted(1, 0.4, -1, 0), caption,
         font(bold ? 8 : 6, bold), report::HAlign::Left, true);
    blocks_.push_back(Block{{r}});
    y_ += kStripHeight;
}

QString Builder::noteOf(const QString& number) const
{
    for (const auto& n : s_.notes)
        if (n.noteOf == number) return n.name;
    return QString();
}

void Builder::notesAfter(const QString& number)
{
    // With a number, picks the notes that follow that box. With an empty one, picks the notes tied
    // to no box at all, so a note drawn inside a box is not repeated at the end of the page.
    for (const auto& n : s_.notes)
        if (!number.isEmpty() ? n.after == number : (n.after.isEmpty() && n.noteOf.isEmpty())) {
            strip(n.text, false);
            // This relies on strip adding its text as the last item.
            items_.back().name = n.name; // the note is the strip's text
        }
}

// A row of squares takes the full width whatever the span of its cell, and starts on a row of its
// own.
void Builder::marks(const PageSketch::Cell& c)
{
    closeRow();
    const QRectF r(0.4, y_, width_ - 0.8, kCellHeight);
    frame(r, Qt::white);
    text(autoName("txtPoz"), QRectF(1, y_ + 0.3, width_ - 2, 3.2), boxCaption(c), font(6));
    // The caller makes sure there is at least one mark. Three marks on 189.97 mm get slots of
    // about 61.99 mm, with squares at 2, 63.99 and 125.98.
    const double slot = (width_ - 4) / double(c.marks.size());
    for (size_t i = 0; i < c.marks.size(); ++i) {
        const PageSketch::Mark& m = c.marks[i];
        const double x = 2 + double(i) * slot;
        frame(QRectF(x, y_ + 4.2, 4, 4));
        // Added after its square so that the "x" is painted over it.
        LayoutItem& mark = add(LayoutItem::Type::Data, m.name, QRectF(x + 0.7, y_ + 3.5, 4, 5.4));
        mark.caption = QStringLiteral("x");
        mark.font = font(12, true);
        mark.kind = m.kind;
        mark.field = m.field;
        mark.markOption = m.option;
        text(autoName("txtOpcja"), QRectF(x + 5.5, y_ + 3.8, slot - 6.5, 6), m.caption, font(6),
             report::HAlign::Left, true);
    }
    // The whole row is one part, so placeBoxes cannot split it.
    row_.parts.push_back(r);
    closeRow();
}

void Builder::cell(const PageSketch::Cell& c)
{
    // Must come before the column is read, because the strip closes the row and sets the column
    // back to 0.
    if (!c.sectionTitle.isEmpty()) strip(c.sectionTitle, true);
    if (!c.marks.empty()) {
        marks(c);
        notesAfter(c.number);
        return;
    }
    // A span of 0 counts as 1, and a span of 6 as 4.
    const int span = std::clamp(c.span, 1, kColumns);
    // With three columns taken, a span of 2 would need a fifth, so the box goes to the next row
    // and the fourth column stays blank.
    if (c.newRow || col_ + span > kColumns) closeRow();
    const double x = col_ * column_;
    const double w = span * column_;
    const QRectF r(x + 0.4, y_, w - 0.8, kCellHeight);
    frame(r, Qt::white);
    text(autoName("txtPoz"), QRectF(x + 1, y_ + 0.3, w - 2, 3.2), boxCaption(c), font(6));
    // A note inside the box shares the line of the number and caption, set against the right edge.
    const QString note = noteOf(c.number);
    if (!note.isEmpty())
        for (const auto& n : s_.notes)
            if (n.name == note)
                text(n.name, QRectF(x + 1, y_ + 0.3, w - 2, 3.2), n.text, font(6), report::HAlign::Right);
    LayoutItem& data = add(LayoutItem::Type::Data, c.name, QRectF(x + 1, y_ + 3.6, w - 2, 6));
    data.caption = c.name; // the placeholder until the first fill
    data.font = out_.reportFont;
    data.align = c.align;
    // Only the two plain text kinds wrap; the other kinds stay on one line.
    data.wordWrap = (c.kind == PrintKind::Text || c.kind == PrintKind::CitPlain) && !c.oneLine;
    data.kind = c.kind;
    data.field = c.field;
    row_.parts.push_back(r);
    col_ += span;
    if (col_ >= kColumns) closeRow();
    bool lineAfter = false;
    for (const auto& n : s_.notes)
        lineAfter = lineAfter || n.after == c.number;
    // A note closes the row even when columns are left, so the next box starts below the note at
    // the left edge.
    if (lineAfter) notesAfter(c.number);
}

void Builder::placeBoxes()
{
    const int k = out_.boxes;
    if (k <= 0) return;
    // More boxes than rows: split the rows with most boxes until there are enough.
    while (int(blocks_.size()) < k) {
        // Takes the first of equally full rows. The search is repeated on each pass because the
        // insertion below makes the iterator invalid.
        auto widest = std::max_element(blocks_.begin(), blocks_.end(), [](const Block& a, const Block& b) {
            return a.parts.size() < b.parts.size();
        });
        if (widest == blocks_.end() || widest->parts.size() < 2)
            throw std::logic_error(
                QString(QStringLiteral("Za mało miejsc na tła strony ") + out_.className).toStdString());
        Block second;
        // The right half goes in just behind the left one, keeping page order. A row of three
        // splits into one and two.
        const size_t half = widest->parts.size() / 2;
        second.parts.assign(widest->parts.begin() + qsizetype(half), widest->parts.end());
        widest->parts.resize(half);
        blocks_.insert(widest + 1, std::move(second));
    }
    std::vector<LayoutItem> boxes;
    const int n = int(blocks_.size());
    for (int i = 0; i < k; ++i) {
        Block run;
        // Shares the blocks out evenly: 7 blocks over 3 boxes give 2, 2 and 3. There are at least
        // as many blocks as boxes by now, so no run is empty.
        for (int b = i * n / k; b < (i + 1) * n / k; ++b)
            for (const QRectF& p : blocks_[size_t(b)].parts)
                run.parts.push_back(p);
        LayoutItem box;
        box.type = LayoutItem::Type::Shape;
        box.name = QStringLiteral("qrsTlo_") + QString::number(i + 1);
        box.rect = run.rect().adjusted(-0.4, -0.3, 0.4, 0.3);
        box.shape = report::Shape::Kind::Rectangle;
        box.penWidth = 0;
        box.fill = s_.boxColour;
        box.enabled = s_.boxesEnabled;
        boxes.push_back(std::move(box));
    }
    // Behind everything else.
    items_.insert(items_.begin(), std::make_move_iterator(boxes.begin()),
                  std::make_move_iterator(boxes.end()));
}

PageLayout Builder::run()
{
    // Heading: the form symbol, the title and the page of the form.
    frame(QRectF(0, 0, 30, kHeaderHeight));
    text(QStringLiteral("txtSymbol"), QRectF(0.5, 1.5, 29, 6), s_.form, font(14, true),
         report::HAlign::Center);
    text(s_.titleName, QRectF(32, 0.3, width_ - 32 - 24, kHeaderHeight), s_.title, font(8, true),
         report::HAlign::Left, true);
    text(QStringLiteral("txtStrona"), QRectF(width_ - 22, 0.3, 22, 4),
         QStringLiteral("Strona %1/%2").arg(s_.pageNumber).arg(s_.pageCount), font(7), report::HAlign::Right);
    y_ = kHeaderHeight + 2;

    for (const auto& c : s_.cells)
        cell(c);
    closeRow();
    notesAfter(QString());

    const double footerTop = out_.bandHeight - kFooterHeight;
    // The height already includes the gap under the last row. With the default band the limit is
    // 270.75, so from 11 mm down 24 plain rows fit (265.4) and 25 do not (276). The 0.01 absorbs
    // rounding from the repeated additions.
    if (y_ > footerTop + 0.01)
        throw std::logic_error(
            QString(QStringLiteral("Strona ") + out_.className + QStringLiteral(" nie mieści się na arkuszu"))
                .toStdString());
    text(QStringLiteral("txtSymbolStopka"), QRectF(0, footerTop + 1, 16, 5), s_.form, font(9, true));
    text(s_.editionName, QRectF(16, footerTop + 1, 14, 5), s_.edition, font(9, true));

    placeBoxes();
    out_.items = std::move(items_);
    return out_;
}

} // namespace

PageLayout layOut(const PageSketch& sketch)
{
    return Builder(sketch).run();
}

} // namespace taxprint
