// A generated page: what to paint, in millimetres from the paper's top left corner.
// Pages are plain data (a list of items), so a page can be painted at any scale,
// written to a saved-report file and read back, exported as text, and asked by
// tests what it shows and where.
#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <vector>

class QPainter;

namespace report {

enum class Orientation : quint8 { Portrait, Landscape };
enum class HAlign : quint8 { Left, Right, Center };

// A font by family and size as the reports name it; painting maps the families of
// the original printouts to installed fonts with the same metrics.
struct FontSpec
{
    QString family = QStringLiteral("Arial");
    double pointSize = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;

    bool operator==(const FontSpec&) const = default;
};

// The installed family that stands for a family of the printouts: Arial → Liberation
// Sans, Times New Roman → Liberation Serif, Courier New → Liberation Mono; others
// (Tahoma, MS Sans Serif...) → Liberation Sans.
QString installedFamily(const QString& family);

// Which sides of a rectangle are drawn.
enum FrameSide : quint8 { FrameNone = 0, FrameTop = 1, FrameBottom = 2, FrameLeft = 4, FrameRight = 8,
                          FrameAll = 15 };

struct PageItem
{
    enum class Kind : quint8 { Text, Line, Rect, Image };
    Kind kind = Kind::Text;
    QString name;  // the element that made it ("" for none)
    QRectF rect;   // mm on the paper; a line runs from topLeft to bottomRight
    // Text
    QString text;
    FontSpec font;
    HAlign align = HAlign::Left;
    bool wordWrap = false;
    double angle = 0; // degrees, counter-clockwise, about the rect's top left corner
    QColor color = Qt::black;
    // Line and Rect
    double penWidth = 0.2; // mm
    QColor penColor = Qt::black;
    quint8 frame = FrameNone; // Rect: the sides drawn
    QColor fill;              // Rect: shading; invalid = none
    // Image, drawn into rect
    QImage image;
};

class Page
{
public:
    Page() = default;
    explicit Page(const QSizeF& paperMm) : paper_(paperMm) {}

    QSizeF paperSize() const { return paper_; } // mm, as oriented
    std::vector<PageItem>& items() { return items_; }
    const std::vector<PageItem>& items() const { return items_; }

    // The texts of the page in the order they were placed.
    QStringList texts() const;
    // The text of the first item made by the element of that name; "" when none.
    QString textOf(const QString& elementName) const;
    // Every text item made by that element (a detail band's field: one per row).
    std::vector<const PageItem*> itemsOf(const QString& elementName) const;
    bool containsText(const QString& text) const;

    // Paints the page with the paper's top left corner at the painter's origin and
    // dotsPerMm device pixels to the millimetre.
    void paint(QPainter& painter, double dotsPerMm) const;

private:
    QSizeF paper_{210, 297};
    std::vector<PageItem> items_;
};

// The pages of one generated report, as the preview and the output routines take
// them.
struct PageStore
{
    QString title;
    Orientation orientation = Orientation::Portrait;
    std::vector<Page> pages;

    int pageCount() const { return int(pages.size()); }
};

} // namespace report
