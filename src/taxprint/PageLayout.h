// The description of one printed page of a tax form: the report settings, every
// component in millimetres from the band's top left corner (background boxes,
// frames and lines, static texts, the data labels with their print kinds) and the
// fill program that copies a stored declaration row into the data labels. One page
// class (TfrmRepPage) builds any page from its description, so a form edition is
// data, not code.
#pragma once

#include "platform/report/Report.h"
#include "taxprint/PrintKinds.h"

#include <QColor>
#include <QRectF>
#include <QString>
#include <vector>

namespace taxprint {

enum class PageFamily : quint8 {
    Pit, // filled in advance by TfrmRepPage::Fill
    Cit, // data-aware texts read the row while the report prints
};

// A report page is itself the report it hands out; a window page holds one report
// component and hands that out.
enum class PageShape : quint8 { Report, Window };

// What the edition argument of a fill changes on the page.
enum class EditionKind : quint8 {
    None,  // the fill takes no edition
    Pit5,  // 14 or 15
    Pit5L, // 2 or 3
    Pit5A, // false or true
};

struct LayoutItem
{
    enum class Type : quint8 {
        Shape, // a box, frame or line
        Text,  // a static label
        Data,  // a data label or mark filled from the row
    };
    Type type = Type::Text;
    QString name;
    QRectF rect; // mm within the band
    bool enabled = true;
    // Shape
    report::Shape::Kind shape = report::Shape::Kind::Rectangle;
    double penWidth = 0.2; // mm; 0: no outline
    QColor fill;           // invalid: none
    // Text and Data
    QString caption;
    report::FontSpec font;
    report::HAlign align = report::HAlign::Left;
    bool wordWrap = false;
    // Data
    QString field; // "Poz_19", "POZ_21"
    PrintKind kind = PrintKind::Text;
    QString markOption; // CIT marks: the text that marks the square
};

struct FillPosition
{
    QString suffix; // "19", "90_1"
    PrintKind kind = PrintKind::Text;
};

// A run of positions filled in order; with a guard, a group that prints only when
// the guard position read as text is not empty.
struct FillStep
{
    QString guard; // "" for plain positions
    std::vector<FillPosition> positions;
};

// A caption that the edition of a fill chooses.
struct EditionCaption
{
    QString name;
    QString earlier; // the designed wording
    QString later;
};

struct PageLayout
{
    QString className; // "TfrmRepPIT5_V14_3"
    PageFamily family = PageFamily::Pit;
    PageShape shape = PageShape::Report;
    QString reportName; // the component handed out: the class name, or "QuickRep1"...
    // Report settings
    double bandWidth = 189.97;
    double bandHeight = 276.75;
    double topMargin = 10, bottomMargin = 10, leftMargin = 10, rightMargin = 10;
    report::FontSpec reportFont;
    // Background boxes qrsTlo_1..boxes.
    int boxes = 0;
    std::vector<LayoutItem> items; // in painting order
    // PIT fill
    std::vector<FillStep> fill;
    bool guardAfterFill = false; // the PIT-5/A pages read the guard after the group
    bool pageDataSet = false;    // reads the row through PageDataSet
    EditionKind edition = EditionKind::None;
    std::vector<EditionCaption> editionCaptions;
};

// Parses the fill notation of the page tables: "1 T, 4-7 T, 8 D, [if 55: 55 T,
// 57 D]; 90_1-90_3 X" (commas and semicolons alike, ranges of positions or of
// sub-boxes of one position). Throws std::invalid_argument on a malformed text.
std::vector<FillStep> parseFillProgram(const QString& notation);

// "5, 6, 7, 9-12" as position suffixes.
QStringList parsePositionList(const QString& list);

} // namespace taxprint
