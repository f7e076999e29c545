// TZxReportFrm: the window that shows the outcome of an operation (an export, an
// import, the posting of documents) as formatted text: headings, bulleted and
// indented items, colours and font styles. The report view (ZxReportView) writes
// the lines; the user reads, searches, copies, prints (through the print preview)
// and saves the text as RTF. Lines are written in the window's current attributes
// or in attributes of their own, which never change the current ones.
#pragma once

#include "platform/widgets/Form.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTextDocument>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QTextEdit;
class QToolButton;

namespace report {
class Report;
}

// The attributes of a line: the font (name, colour, size in points, style bits
// 1 bold, 2 italic, 4 underline, 8 strike-out) and the paragraph (alignment 0 left,
// 1 right, 2 centre, any other code left; a bullet; the indent in points).
struct TZxReportAttributes
{
    QString FontName = QStringLiteral("MS Sans Serif");
    QColor Color = Qt::black;
    int Size = 8;
    int Style = 0;
    int Alignment = 0;
    bool Bullet = false;
    int Indent = 0;
};

class TZxReportFrm : public widgets::Form
{
public:
    explicit TZxReportFrm(QWidget* parent = nullptr);
    ~TZxReportFrm() override;

    QWidget* pnlHeader;
    QLabel* imgCross;
    QLabel* lblHeader;
    QToolButton* sbnPrint;
    QToolButton* sbnSave;
    QToolButton* sbnHelp;
    QTextEdit* redtReport;
    QMenu* pmnReport;
    QPushButton* btnClose;

    QAction* acnClose;
    QAction* acnHelp;
    QAction* acnPrint;
    QAction* acnSave;
    QAction* acnCopyToClipboard;
    QAction* acnFind;
    QAction* acnFindNext;
    QAction* acnSelectAll;

    // The attributes of plain new lines.
    TZxReportAttributes Current;
    int helpContext = 0;

    // The memo's own look (Tahoma 8, black) with the given paragraph attributes.
    static TZxReportAttributes MemoAttributes(int alignment, bool bullet, int indent);

    // Adds a line; its index.
    int WriteLine(const QString& text, const TZxReportAttributes& attributes);
    // One line of cells, each in its own font name, colour, size and style; the
    // paragraph in the current attributes.
    void WriteTableRow(const QStringList& texts, const QList<QColor>& colors, const QList<int>& sizes,
                       const QList<int>& styles, const QStringList& fontNames);
    void ClearLines();
    int LineCount() const { return lines_; }
    QTextDocument* Document() const;
    // The text as RTF; throws std::runtime_error with the text for the user.
    void SaveToFile(const QString& fileName);
    // The printout of the text: one print line per line, in its font and colour.
    std::unique_ptr<report::Report> MakePrintReport() const;

    // The actions.
    void Close();
    void Print();
    void Save();
    void Find();
    // The next occurrence of the last search after the caret; false (with a beep)
    // when there is none.
    bool FindNext();
    // Searches from the caret; shows "Nie znaleziono" when the text is not there.
    bool FindText(const QString& text, QTextDocument::FindFlags flags);
    QString SearchText() const { return searchText_; }

private:
    void updateActions();

    int lines_ = 0;
    QString searchText_;
    QTextDocument::FindFlags searchFlags_;
};
