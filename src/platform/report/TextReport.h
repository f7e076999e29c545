// A report for character printers: the page is a grid of character cells (columns
// by lines) and the printer is driven with escape codes. A printout lays its bands
// out in cells (column, row, width in characters), the engine walks the master
// dataset, paginates by lines and keeps every page as lines of text with a style
// per character (bold, italic, underline). The pages then go to the text preview,
// to a file (plain text, or the printer's own data with its codes and code page),
// to a raw print queue, or to the page printers and PDF through PageStore.
//
// The band life is that of report::Report: beforePrint may skip a band, a band
// that does not fit starts a new page after its beforePrint ran (sums kept per
// page belong in afterPrint), the page footer stands at the bottom of every page
// and its beforePrint runs before it prints, so carried sums can be shown in it.
#pragma once

#include "platform/report/Page.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace db {
class Dataset;
}

namespace report {

// ---- Escape codes

// The printer functions a report drives, in the order of the escape table.
enum class EscCode : quint8 {
    Reset,
    FormFeed,
    Pica,
    Elite,
    CondensedOn,
    CondensedOff,
    BoldOn,
    BoldOff,
    ItalicOn,
    ItalicOff,
    UnderlineOn,
    UnderlineOff,
    SuperScriptOn,
    SuperScriptOff,
    SubScriptOn,
    SubScriptOff,
    ReportStart,
    ReportFinish
};
constexpr int kEscCodeCount = 18;
using EscTable = std::array<QByteArray, kEscCodeCount>;

// "Reset", "FormFeed", ... "ReportFinish": the names of the slots, in table order.
const QStringList& escCodeNames();

// The printer models: 0 the report's own table (TextReport::escapes), 1 none,
// 2..12 the sets built in (Canon F60, Canon laser, Epson, HP Deskjet, HP Laserjet,
// HP Thinkjet, IBM ColorJet, IBM PC Graphics, IBM Proprinter, NEC 3500, NEC
// Pinwriter). Model 0, 1 and numbers outside 0..12 give an empty table here.
constexpr int kEscModelOwn = 0;
constexpr int kEscModelNone = 1;
constexpr int kEscModelCount = 13;
EscTable builtInEscapes(int model);

// ---- Elements: placed in character cells of their band (column and row from 0).

class TextBand;
class TextReport;

enum class TextAlign : quint8 { Left, Right, Center };

// Styles of a character cell.
enum TextStyle : quint8 { StyleNone = 0, StyleBold = 1, StyleItalic = 2, StyleUnderline = 4 };

class CellElement
{
public:
    virtual ~CellElement();

    QString name;
    int column = 0;
    int row = 0;
    int width = 0;  // characters; 0: as long as the text (to the right margin)
    int height = 1; // lines: a text with line breaks fills this many rows at most
    TextAlign alignment = TextAlign::Left;
    quint8 style = StyleNone;
    bool enabled = true;

    void setBold(bool on) { style = on ? (style | StyleBold) : (style & ~StyleBold); }
    TextBand* band() const { return band_; }

    // The text as it prints now; lines broken by '\n'.
    virtual QString text() const = 0;

protected:
    explicit CellElement(TextBand* band) : band_(band) {}

private:
    TextBand* band_;
};

class TextLabel : public CellElement
{
public:
    QString caption;
    QString text() const override { return caption; }

private:
    using CellElement::CellElement;
    friend class TextBand;
};

// A field of a dataset (its own, or else the report's master): its display text, or
// the value by a float mask ("### ### ##0.00") when the mask is set, without the
// blanks the mask leaves in front. A null value prints nothing; with blankWhenZero
// neither does 0.
class TextField : public CellElement
{
public:
    db::Dataset* dataset = nullptr;
    QString fieldName;
    QString mask;
    bool blankWhenZero = false;
    QString text() const override;

private:
    using CellElement::CellElement;
    friend class TextBand;
};

class TextExpr : public CellElement
{
public:
    std::function<QString()> expression;
    QString text() const override { return expression ? expression() : QString(); }

private:
    using CellElement::CellElement;
    friend class TextBand;
};

// The page number, or the date and time of the run, after a prefix.
class TextSysData : public CellElement
{
public:
    enum class Kind : quint8 { PageNumber, Date, Time, DateTime };
    Kind kind = Kind::PageNumber;
    QString prefix;
    QString text() const override;

private:
    using CellElement::CellElement;
    friend class TextBand;
};

// A rule: `width` times the character (one row), or with height > 1 a frame of
// '+' corners, '-' sides and '|' edges over width x height cells.
class TextRule : public CellElement
{
public:
    QChar character = u'-';
    QString text() const override;

private:
    using CellElement::CellElement;
    friend class TextBand;
};

// ---- Bands

enum class TextBandType : quint8 { PageHeader, ReportHeader, ColumnHeader, Detail, ReportFooter, PageFooter };

class TextBand
{
public:
    TextBandType type() const { return type_; }
    TextReport* report() const { return report_; }

    int height = 1; // lines
    bool enabled = true;
    std::function<void(bool& print)> beforePrint;
    std::function<void(bool printed)> afterPrint;

    TextLabel* addLabel(const QString& name, int column, int row, int width,
                        const QString& caption = QString());
    TextField* addField(const QString& name, int column, int row, int width, const QString& fieldName,
                        db::Dataset* dataset = nullptr);
    TextExpr* addExpression(const QString& name, int column, int row, int width,
                            std::function<QString()> expression);
    TextSysData* addSysData(const QString& name, int column, int row, int width, TextSysData::Kind kind,
                            const QString& prefix = QString());
    TextRule* addRule(const QString& name, int column, int row, int width, QChar character = u'-');
    TextRule* addFrame(const QString& name, int column, int row, int width, int height);

    const std::vector<std::unique_ptr<CellElement>>& elements() const { return elements_; }
    CellElement* findElement(const QString& name) const;

private:
    TextBand(TextReport* report, TextBandType type) : report_(report), type_(type) {}
    friend class TextReport;
    template <class T> T* add(const QString& name, int column, int row, int width);

    TextReport* report_;
    TextBandType type_;
    std::vector<std::unique_ptr<CellElement>> elements_;
};

// ---- Pages

// One line of a page: its characters and a style byte per character.
struct TextLine
{
    QString text;
    QByteArray styles;

    // The text without trailing blanks.
    QString trimmed() const;
};

// A page as it prints: every line of the page height, margins included.
struct TextPage
{
    std::vector<TextLine> lines;

    QStringList texts() const; // each line trimmed at the right
    bool contains(const QString& text) const;
    // The line holding the text first, -1 when none.
    int lineOf(const QString& text) const;
};

// ---- The report

class TextReport
{
public:
    TextReport();
    ~TextReport();
    TextReport(const TextReport&) = delete;
    TextReport& operator=(const TextReport&) = delete;

    QString title;
    // The page in characters and lines, margins included.
    int width = 132;
    int height = 64;
    int topMargin = 0, bottomMargin = 0, leftMargin = 0, rightMargin = 0;

    enum class Pitch : quint8 { Pica, Elite }; // 10 and 12 characters to the inch
    Pitch pitch = Pitch::Elite;
    bool condensed = true;
    // Folio: continuous paper, a page is its lines; Sheet: single sheets, every page
    // ends with the form feed.
    enum class Paper : quint8 { Folio, Sheet };
    Paper paper = Paper::Folio;
    // How the preview shows the pages: one at a time, or all in one run.
    enum class PreviewMode : quint8 { SinglePage, Continuous };
    PreviewMode previewMode = PreviewMode::SinglePage;

    // The escape model (see builtInEscapes) and the report's own table for model 0.
    int escModel = 10;
    EscTable escapes;
    EscTable activeEscapes() const;

    // Texts without letters beyond ASCII: each text goes through asciiFold before it
    // is placed (by default accents are dropped, anything else left becomes '?').
    bool asciiOnly = false;
    std::function<QString(const QString&)> asciiFold;
    // The printer's code page; by default Latin-1 with '?' for what it lacks.
    std::function<QByteArray(const QString&)> encode;

    // The master dataset, walked from its first row; without one the detail band
    // prints once, or once for each call of nextRow that returns true.
    db::Dataset* dataset = nullptr;
    std::function<bool()> nextRow;
    // An empty dataset still gives a page with its headers and footers.
    bool printIfEmpty = true;
    // The date and time the system data prints; invalid: now, taken at prepare().
    QDateTime printedAt;

    // One band of each type: asking again returns the same band.
    TextBand* band(TextBandType type);
    TextBand* findBand(TextBandType type) const;
    CellElement* findElement(const QString& name) const;

    // The start of every run (before the first band), its end, each page started
    // and finished (1-based).
    std::function<void()> beforePrint;
    std::function<void()> afterPrint;
    std::function<void(int page)> onStartPage;
    std::function<void(int page)> onEndPage;

    // Generates the pages (again, when already prepared: every handler runs again).
    void prepare();
    bool prepared() const { return prepared_; }
    const std::vector<TextPage>& pages() const { return pages_; }
    int pageCount() const { return int(pages_.size()); }

    // During a run: the page being filled (1-based), the lines left on it above the
    // page footer, and a break that makes the next band start a new page.
    int pageNumber() const { return pageNumber_; }
    int linesLeft() const;
    void newPage();

    // ---- Output of the prepared pages

    // Plain text: lines ended by '\n' without trailing blanks, a form feed
    // between pages. What the preview shows and a text file holds.
    QString plainText() const;
    // The printer's data: start and reset codes, pitch, condensed mode, the lines
    // (CR LF) with the style codes around styled runs, page ends (Folio: every line
    // of the page; Sheet: the form feed, or blank lines when the model has none),
    // the finish code; texts in the report's code page.
    QByteArray printerData() const;
    // The pages as graphical pages (a monospaced font at the pitch, scaled down to
    // fit A4 when they would not fit), for printing on page printers and PDF.
    PageStore toPageStore() const;

    // Files go to a temporary name and are renamed into place; a failure throws
    // std::runtime_error with the Polish text for the user.
    void writeText(const QString& path) const;
    void writePrinterData(const QString& path) const;

private:
    class Generator;
    friend class Generator;
    friend class TextSysData;

    std::vector<std::unique_ptr<TextBand>> bands_;
    std::vector<TextPage> pages_;
    bool prepared_ = false;
    int pageNumber_ = 0;
    QDateTime runAt_;
    Generator* generator_ = nullptr;
};

// ---- Raw print queues

// The print queues of the system to choose from are in PrintQueues.h (print support).
// Sends the data unchanged to a print queue through the spooler's client: the
// program (by default "lp") with the arguments "-d" queue (left out for the
// default queue), "-o" "raw", "-t" title, the data on its standard input. No shell
// is involved. False with the reason in error when the job was not accepted.
bool sendToPrintQueue(const QByteArray& data, const QString& queue, const QString& title,
                      QString* error = nullptr);
// The spooler client to run (tests point it at a stand-in); "" restores "lp".
void setPrintQueueProgram(const QString& program);

} // namespace report
