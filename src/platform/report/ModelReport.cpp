// Reports made from an item model or from lines of text: the print buttons of the
// grids and the information windows use them. The rows come through the report's
// nextRow hook (no dataset): the report keeps a row number that the detail band's
// texts read.
#include "platform/report/ModelReport.h"

#include "platform/report/TextMetrics.h"

#include <QAbstractItemModel>
#include <QSize>

namespace report {

namespace {

// Past this many rows a longer text no longer widens its column; it wraps inside its cell instead.
// The limit keeps the cost of building a report independent of the model's length.
constexpr int kSampleRows = 200;  // rows read to weigh a column without a width of its own
constexpr double kCellGap = 1.0;  // mm between columns
constexpr double kLineGap = 0.6;  // mm added to a font's height for a printed line

// The hooks and cell expressions hold a reference to this object and share its row. It must stay
// at one address, which the unique_ptr ensures when the report is handed on.
class RowReport : public Report
{
public:
    // Starts one before the first row, because nextRow increments before it compares.
    int row = -1;
};

// Measured without wrapping, so the width of 1000 mm has no effect on the result; the two letters
// reach above and below the line.
double lineHeight(const FontSpec& font)
{
    return textHeightMm(font, QStringLiteral("Ag"), 1000, false) + kLineGap;
}

// The right part of the footer: "#" the page number, the second "#" the count.
QString footerText(const QString& pattern, int page)
{
    // For page 3, "Strona # z #" becomes "Strona 3 z " followed by the placeholder, which the
    // generator replaces once the run has ended and the count is known. A third "#" would print as
    // it is.
    QString out = pattern;
    const qsizetype first = out.indexOf(u'#');
    if (first < 0) return out;
    out.replace(first, 1, QString::number(page));
    const qsizetype second = out.indexOf(u'#', first);
    if (second >= 0) out.replace(second, 1, Report::pageCountPlaceholder());
    return out;
}

void setUp(RowReport& r, const ModelReportOptions& options, const FontSpec& bodyFont)
{
    r.title = options.title;
    r.orientation = options.orientation;
    r.topMargin = r.bottomMargin = r.leftMargin = r.rightMargin = options.margin;
    // The generator calls this before it first asks for a row, so a second prepare() starts again
    // from the top.
    r.beforePrint = [&r] { r.row = -1; };

    const double width = r.pageWidth();
    if (!options.title.isEmpty()) {
        FontSpec titleFont = bodyFont;
        titleFont.pointSize += 4;
        titleFont.bold = true;
        Band* title = r.band(BandType::Title);
        const double h = lineHeight(titleFont);
        title->height = h + 3;
        Label* label = title->addLabel(QStringLiteral("lblTytul"), QRectF(0, 0, width, h), options.title);
        label->font = titleFont;
        label->alignment = HAlign::Center;
    }

    Band* footer = r.band(BandType::PageFooter);
    const double h = lineHeight(bodyFont);
    // The texts start at 1.5 mm and end at h + 1.5, inside this height. The generator reserves
    // exactly this much at the bottom of every page and cuts the footer there.
    footer->height = h + 2;
    Shape* rule = footer->addShape(QStringLiteral("shpStopka"), QRectF(0, 0, width, 0.4), Shape::Kind::HorizontalLine);
    rule->penWidth = 0.2;
    Label* left = footer->addLabel(QStringLiteral("lblStopkaLewa"), QRectF(0, 1.5, width / 2, h), options.footerLeft);
    left->font = bodyFont;
    // A copy for the expression below, which runs long after the caller's options may be gone.
    const QString pattern = options.footerRight;
    ExprText* right = footer->addExpression(QStringLiteral("lblStopkaPrawa"), QRectF(width / 2, 1.5, width / 2, h),
                                            [&r, pattern] { return footerText(pattern, r.pageNumber()); });
    right->font = bodyFont;
    right->alignment = HAlign::Right;
}

// Only the horizontal flags count: AlignRight | AlignVCenter gives Right. A model that answers
// nothing gets Left.
HAlign alignOf(const QVariant& alignment)
{
    if (!alignment.isValid()) return HAlign::Left;
    const int a = alignment.toInt();
    if (a & Qt::AlignRight) return HAlign::Right;
    if (a & Qt::AlignHCenter) return HAlign::Center;
    return HAlign::Left;
}

} // namespace

// The choice of columns, their widths and their titles are settled here, while the row count, cell
// texts and alignments are read during prepare(). A column added to the model afterwards does not
// print.
std::unique_ptr<Report> makeModelReport(const QAbstractItemModel& model, const ModelReportOptions& options)
{
    auto made = std::make_unique<RowReport>();
    RowReport& r = *made;
    setUp(r, options, options.font);
    const QAbstractItemModel* m = &model;
    r.nextRow = [&r, m] { return ++r.row < m->rowCount(); };

    // Columns: a width the model gives (0 hides the column), else the length of
    // the texts; the page's width is shared out in proportion.
    struct Column
    {
        int column;
        double weight;
    };
    std::vector<Column> columns;
    const int sample = std::min(model.rowCount(), kSampleRows);
    for (int c = 0; c < model.columnCount(); ++c) {
        const QVariant hint = model.headerData(c, Qt::Horizontal, Qt::SizeHintRole);
        // A default QSize is invalid and falls through to the text lengths, whereas a valid width
        // of 0 drops the column altogether.
        if (hint.canConvert<QSize>() && hint.toSize().isValid()) {
            if (hint.toSize().width() > 0) columns.push_back({c, double(hint.toSize().width())});
            continue;
        }
        qsizetype chars = model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().size();
        for (int row = 0; row < sample; ++row)
            chars = std::max(chars, model.data(model.index(row, c), Qt::DisplayRole).toString().size());
        // At least 1, so that a column of empty texts still gets a share of the width.
        columns.push_back({c, double(std::max<qsizetype>(chars, 1))});
    }
    double total = 0;
    for (const Column& col : columns) total += col.weight;

    const double width = r.pageWidth();
    const double h = lineHeight(options.font);
    Band* header = options.columnTitles ? r.band(BandType::ColumnHeader) : nullptr;
    if (header) header->height = h + 1;
    Band* detail = r.band(BandType::Detail);
    detail->height = h;
    std::vector<std::pair<ExprText*, int>> cells;
    double x = 0;
    for (const Column& col : columns) {
        // Weights 10 and 30 on 190 mm give 47.5 and 142.5 mm; less the gap, the cells are 46.5 and
        // 141.5 mm wide.
        const double w = total > 0 ? width * col.weight / total : 0;
        const QRectF cell(x, 0, std::max(0.0, w - kCellGap), h);
        const QString suffix = QString::number(col.column);
        if (header) {
            Label* title = header->addLabel(QStringLiteral("lblKolumna") + suffix, cell,
                                            model.headerData(col.column, Qt::Horizontal).toString());
            title->font = options.font;
            title->font.bold = true;
            title->wordWrap = title->autoStretch = true;
        }
        const int c = col.column;
        ExprText* text = detail->addExpression(QStringLiteral("qrKolumna") + suffix, cell, [&r, m, c] {
            return m->data(m->index(r.row, c), Qt::DisplayRole).toString();
        });
        text->font = options.font;
        // h is thus only the least height of a row: the layout makes the band as tall as its
        // tallest wrapped cell.
        text->wordWrap = text->autoStretch = true;
        cells.emplace_back(text, c);
        x += w;
    }
    if (header) {
        Shape* rule =
            header->addShape(QStringLiteral("shpKolumny"), QRectF(0, h + 0.4, width, 0.4), Shape::Kind::HorizontalLine);
        rule->penWidth = 0.2;
    }
    // Runs before the band is laid out, when the alignment is copied into the page's items, so
    // each row prints with its own.
    detail->beforePrint = [&r, m, cells](bool&) {
        for (const auto& [text, c] : cells) text->alignment = alignOf(m->data(m->index(r.row, c), Qt::TextAlignmentRole));
    };
    return made;
}

std::unique_ptr<Report> makeTextReport(const QStringList& lines, const ModelReportOptions& options)
{
    auto made = std::make_unique<RowReport>();
    RowReport& r = *made;
    FontSpec font = options.font;
    // A fixed-pitch font keeps columns lined up with spaces straight; size and style still come
    // from the options.
    font.family = QStringLiteral("Courier New");
    setUp(r, options, font);
    const qsizetype count = lines.size();
    r.nextRow = [&r, count] { return ++r.row < count; };
    Band* detail = r.band(BandType::Detail);
    const double h = lineHeight(font);
    detail->height = h;
    // The expression keeps its own copy of the lines, so unlike the model the caller's list need
    // not outlive the report.
    ExprText* text = detail->addExpression(QStringLiteral("qrLinia"), QRectF(0, 0, r.pageWidth(), h),
                                           [&r, lines] { return lines.value(r.row); });
    text->font = font;
    return made;
}

} // namespace report
