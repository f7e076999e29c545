// A generated page: what to paint, in millimetres from the paper's top left corner.
// Pages are plain data (a list of items), so a page can be painted at any scale,
// written to a saved-report file and read back, exported as text, and asked by
// tests what it shows and where. A long printout would not fit in memory: past a
// number of pages its finished pages move to a page file, and a page is read back
// each time it is painted or exported (PageFile.h).
#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <memory>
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
enum FrameSide : quint8 {
    FrameNone = 0,
    FrameTop = 1,
    FrameBottom = 2,
    FrameLeft = 4,
    FrameRight = 8,
    FrameAll = 15
};

struct PageItem
{
    enum class Kind : quint8 { Text, Line, Rect, Image };
    Kind kind = Kind::Text;
    QString name; // the element that made it ("" for none)
    QRectF rect;  // mm on the paper; a line runs from topLeft to bottomRight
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

class PageFile;

class Page
{
public:
    Page() = default;
    explicit Page(const QSizeF& paperMm) : paper_(paperMm) {}

    QSizeF paperSize() const { return paper_; } // mm, as oriented
    // The items, read back and kept in memory from then on when the page was in a
    // page file. Painting, exports and the texts below read such a page for the
    // call only (PageItems).
    std::vector<PageItem>& items();
    const std::vector<PageItem>& items() const;
    // The items are in a page file, not in memory.
    bool inPageFile() const { return bool(file_); }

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
    friend class PageFile;
    friend class PageItems;
    void keepInMemory() const;

    QSizeF paper_{210, 297};
    mutable std::vector<PageItem> items_;
    // In a page file: where its items are (items_ is then empty).
    mutable std::shared_ptr<const PageFile> file_;
    qint64 fileOffset_ = 0;
    quint32 fileBytes_ = 0;
};

// The items of a page for one pass: the page's own, or those of a page in a page
// file read for as long as this object lives, so that walking every page of a long
// printout holds one page at a time. Throws std::runtime_error when the page file
// cannot be read.
class PageItems
{
public:
    explicit PageItems(const Page& page);
    PageItems(const PageItems&) = delete;
    PageItems& operator=(const PageItems&) = delete;
    const std::vector<PageItem>& operator*() const { return *items_; }
    const std::vector<PageItem>* operator->() const { return items_; }
    auto begin() const { return items_->begin(); }
    auto end() const { return items_->end(); }

private:
    std::vector<PageItem> read_;
    const std::vector<PageItem>* items_;
};

// Paints items as Page::paint does.
void paintItems(QPainter& painter, const std::vector<PageItem>& items, double dotsPerMm);

// Generated and loaded reports keep up to this many pages in memory; when a report
// grows past it, its finished pages go to a page file. 0 keeps every page in memory.
int pagesKeptInMemory();
void setPagesKeptInMemory(int pages);
// The folder of the page files: the program's temporary folder, set at start-up;
// until then (and after an empty one) the user's cache folder, sys::cacheDir(),
// made when missing. A folder that was set and no longer exists keeps the pages in
// memory. A page file is removed from the folder as soon as it is made and lives
// only as long as its pages.
QString pageFileFolder();
void setPageFileFolder(const QString& folder);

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
