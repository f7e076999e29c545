// The report window over a read-only QTextEdit. Each line is one block of the
// document; a bullet makes the block an item of a disc list, and the indent is the
// block's left margin (kept in points as well, for the RTF writer). The window
// counts its lines itself, so that a line written empty still counts.
#include "ui/uZxReportWindowBr.h"

#include "platform/report/Report.h"
#include "platform/widgets/Dialogs.h"
#include "services/MessageBoxes.h"
#include "services/Services.h"
#include "ui/RtfWriter.h"
#include "ui/ZxHeaderBand.h"
#include "ui/prnPrev.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextList>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Collects formatted lines in a read-only text view and reads them back from its document to
// print, save as RTF or search. Lines enter through WriteLine, which table rows use too, and it
// keeps the line count in step with the document; clearing resets both. The indent is stored
// twice, as a pixel margin for the screen and in points for output. Buttons, menu and shortcuts
// share one set of actions that lead to the public methods. The last search text and flags are
// kept, so that a search can be repeated without the dialog.
constexpr double kMmPerPoint = 25.4 / 72.0;
constexpr double kLineSpacing = 1.25; // print line height to font size
// Set on the document in the constructor and again in ClearLines; the two have to agree, or
// bullets would sit differently after a clear.
constexpr int kListIndentPx = 14;     // from a bullet to its text

Qt::Alignment alignmentOf(int code)
{
    switch (code) {
    case 1:
        return Qt::AlignRight;
    case 2:
        return Qt::AlignHCenter;
    default:
        return Qt::AlignLeft;
    }
}

// Sets each property outright, so a run takes nothing over from the text before it. A size of 0 or
// less becomes 8 points and an invalid colour becomes black. Style is a sum of bits: 5 is 1 + 4,
// bold and underlined.
QTextCharFormat charFormat(const QString& fontName, const QColor& color, int size, int style)
{
    QTextCharFormat format;
    format.setFontFamilies({fontName});
    format.setFontPointSize(size > 0 ? size : 8);
    format.setForeground(color.isValid() ? color : QColor(Qt::black));
    format.setFontWeight(style & 1 ? QFont::Bold : QFont::Normal);
    format.setFontItalic(style & 2);
    format.setFontUnderline(style & 4);
    format.setFontStrikeOut(style & 8);
    return format;
}

// The find dialog of the memo: the text, two options, and "Znajdź następny",
// which searches and keeps the dialog open, as the system's find dialog does.
class TZxFindDialog : public widgets::Form
{
public:
    // The given text pre-fills the field. The dialog does no searching itself; its caller connects
    // btnFindNext and reads edtFind and flags() at each click.
    TZxFindDialog(QWidget* parent, const QString& text) : widgets::Form(parent)
    {
        setObjectName(QStringLiteral("dlgFind"));
        setWindowTitle(QStringLiteral("Znajdź"));
        auto* layout = new QVBoxLayout(this);
        auto* row = new QHBoxLayout;
        auto* label = new QLabel(QStringLiteral("&Znajdź:"), this);
        edtFind = new QLineEdit(text, this);
        edtFind->setObjectName(QStringLiteral("edtFind"));
        label->setBuddy(edtFind);
        row->addWidget(label);
        row->addWidget(edtFind, 1);
        layout->addLayout(row);
        cbxMatchCase = new QCheckBox(QStringLiteral("&Uwzględnij wielkość liter"), this);
        cbxMatchCase->setObjectName(QStringLiteral("cbxMatchCase"));
        cbxWholeWord = new QCheckBox(QStringLiteral("&Tylko całe wyrazy"), this);
        cbxWholeWord->setObjectName(QStringLiteral("cbxWholeWord"));
        layout->addWidget(cbxMatchCase);
        layout->addWidget(cbxWholeWord);
        btnFindNext = addButton(QStringLiteral("Znajdź &następny"), QStringLiteral("btnFindNext"));
        btnCancel = addButton(QStringLiteral("Anuluj"), QStringLiteral("btnCancel"));
        layout->addLayout(buttonRow({btnFindNext, btnCancel}));
        setDefaultButton(btnFindNext);
        setCancelButton(btnCancel);
        // Only the cancel button gets a modal result here; giving one to btnFindNext would end the
        // dialog at the first search.
        setButtonModalResult(btnCancel, mrCancel);
    }

    // With neither box checked the result is empty, which Qt takes as a forward search that
    // ignores case and also matches inside words.
    QTextDocument::FindFlags flags() const
    {
        QTextDocument::FindFlags f;
        if (cbxMatchCase->isChecked()) f |= QTextDocument::FindCaseSensitively;
        if (cbxWholeWord->isChecked()) f |= QTextDocument::FindWholeWords;
        return f;
    }

    QLineEdit* edtFind;
    QCheckBox* cbxMatchCase;
    QCheckBox* cbxWholeWord;
    QPushButton* btnFindNext;
    QPushButton* btnCancel;
};

// What a print line needs from a block of the document.
struct PrintLine
{
    QString text;
    report::FontSpec font;
    QColor color;
    report::HAlign align = report::HAlign::Left;
    double indentMm = 0;
};

// Creates an action owned by the window.
QAction* makeAction(QWidget* window, const char* name, const QString& text, const QString& hint,
                    const QKeySequence& shortcut)
{
    auto* action = new QAction(text, window);
    action->setObjectName(QString::fromLatin1(name));
    action->setToolTip(hint);
    action->setShortcut(shortcut);
    // A shortcut works only when its action belongs to a widget, so each one is added to the
    // window itself; this way the keys don't depend on a menu or button showing the action.
    window->addAction(action);
    return action;
}

// The band must already have a layout, as the button is appended to it without a check.
QToolButton* headerButton(QWidget* band, const char* name, QAction* action, QStyle::StandardPixmap icon)
{
    auto* button = new QToolButton(band);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoRaise(true);
    button->setIconSize(QSize(12, 12));
    button->setFixedSize(18, 18);
    // Clicking the button leaves the keyboard focus where it was, normally in the text.
    button->setFocusPolicy(Qt::NoFocus);
    // The button takes its text, tooltip, icon and enabled state from the action and follows later
    // changes. That is why the icon is set on the action, which also gives it to the menu item.
    button->setDefaultAction(action);
    action->setIcon(band->style()->standardIcon(icon));
    band->layout()->addWidget(button);
    return button;
}

} // namespace

TZxReportFrm::TZxReportFrm(QWidget* parent) : widgets::Form(parent)
{
    setObjectName(QStringLiteral("ZxReportFrm"));
    setWindowTitle(QStringLiteral("Raport z wykonanej operacji"));
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSize(8);
    setFont(tahoma);
    setKeyPreview(true);
    resize(640, 480);
    setMinimumSize(300, 250);

    acnClose = makeAction(this, "acnClose", QStringLiteral("Zamknij"), QStringLiteral("Zamknij okno"),
                          QKeySequence(Qt::CTRL | Qt::Key_Z));
    acnHelp = makeAction(this, "acnHelp", QString(), QStringLiteral("Pomoc"), QKeySequence(Qt::Key_F1));
    acnPrint = makeAction(this, "acnPrint", QStringLiteral("Drukuj"), QStringLiteral("Drukuj"),
                          QKeySequence(Qt::CTRL | Qt::Key_D));
    acnSave = makeAction(this, "acnSave", QStringLiteral("Zapisz do pliku RTF"),
                         QStringLiteral("Zapisz do pliku"), QKeySequence(Qt::CTRL | Qt::Key_S));
    acnCopyToClipboard = makeAction(this, "acnCopyToClipboard", QStringLiteral("Kopiuj do schowka"),
                                    QStringLiteral("Kopiuj do schowka"), QKeySequence(Qt::CTRL | Qt::Key_C));
    acnFind = makeAction(this, "acnFind", QStringLiteral("Znajdź"), QStringLiteral("Znajdź"),
                         QKeySequence(Qt::CTRL | Qt::Key_F));
    acnFindNext = makeAction(this, "acnFindNext", QStringLiteral("Znajdź następny"),
                             QStringLiteral("Znajdź następny"), QKeySequence(Qt::Key_F3));
    acnSelectAll = makeAction(this, "acnSelectAll", QStringLiteral("Zaznacz wszystko"),
                              QStringLiteral("Zaznacz wszystko"), QKeySequence(Qt::CTRL | Qt::Key_A));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    pnlHeader = CreateZxHeaderBand(this, QStringLiteral("Raport"));
    // The labels are told apart only by their order in the band: the cross first, the caption
    // second. CreateZxHeaderBand has to supply at least these two, since the pointers are used at
    // once without a null test.
    const QList<QLabel*> labels = pnlHeader->findChildren<QLabel*>();
    imgCross = labels.value(0);
    imgCross->setObjectName(QStringLiteral("imgCross"));
    lblHeader = labels.value(1);
    lblHeader->setObjectName(QStringLiteral("lblHeader"));
    sbnPrint = headerButton(pnlHeader, "sbnPrint", acnPrint, QStyle::SP_FileDialogDetailedView);
    sbnSave = headerButton(pnlHeader, "sbnSave", acnSave, QStyle::SP_DialogSaveButton);
    sbnHelp = headerButton(pnlHeader, "sbnHelp", acnHelp, QStyle::SP_DialogHelpButton);
    layout->addWidget(pnlHeader);

    redtReport = new QTextEdit(this);
    redtReport->setObjectName(QStringLiteral("redtReport"));
    redtReport->setReadOnly(true);
    redtReport->setFrameShape(QFrame::NoFrame);
    redtReport->setFont(tahoma);
    redtReport->document()->setDefaultFont(tahoma);
    // Qt multiplies this width by a list's indent level, which is 1 for a new list, so bullet text
    // is set in by 14 pixels.
    redtReport->document()->setIndentWidth(kListIndentPx);
    // Turns off the text view's built-in menu in favour of pmnReport.
    redtReport->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(redtReport, 1);

    pmnReport = new QMenu(this);
    pmnReport->setObjectName(QStringLiteral("pmnReport"));
    pmnReport->addAction(acnSelectAll);
    pmnReport->addAction(acnCopyToClipboard);
    pmnReport->addSeparator();
    pmnReport->addAction(acnFind);
    pmnReport->addAction(acnFindNext);
    pmnReport->addSeparator();
    pmnReport->addAction(acnPrint);
    pmnReport->addAction(acnSave);
    pmnReport->addSeparator();
    pmnReport->addAction(acnClose);
    QObject::connect(redtReport, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        pmnReport->popup(redtReport->viewport()->mapToGlobal(pos));
    });

    btnClose = addButton(QStringLiteral("Zamknij"), QStringLiteral("btnClose"));
    btnClose->setToolTip(QStringLiteral("Zamknij okno"));
    btnClose->setFixedSize(75, 23);
    auto* buttons = buttonRow({btnClose});
    buttons->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(buttons);

    // Goes through the action instead of calling Close directly, so the button, the menu item and
    // the shortcut share one path.
    QObject::connect(btnClose, &QPushButton::clicked, acnClose, &QAction::trigger);
    QObject::connect(acnClose, &QAction::triggered, this, [this] { Close(); });
    QObject::connect(acnPrint, &QAction::triggered, this, [this] { Print(); });
    QObject::connect(acnSave, &QAction::triggered, this, [this] { Save(); });
    QObject::connect(acnCopyToClipboard, &QAction::triggered, redtReport, &QTextEdit::copy);
    QObject::connect(acnSelectAll, &QAction::triggered, redtReport, &QTextEdit::selectAll);
    QObject::connect(acnFind, &QAction::triggered, this, [this] { Find(); });
    QObject::connect(acnFindNext, &QAction::triggered, this, [this] { FindNext(); });

    // Runs at each show, because the information box that searching depends on may have been set
    // or removed since construction. The caret goes to the start as searches run forward from it,
    // and writing table rows leaves it at the end.
    onShow = [this] {
        updateActions();
        redtReport->moveCursor(QTextCursor::Start);
        redtReport->ensureCursorVisible();
    };
    // Escape and Ctrl+Enter don't close the window; they only move the focus to the close button,
    // so a further key press is needed. Plain Enter passes through untouched.
    onKeyDown = [this](int& key, Qt::KeyboardModifiers shift) {
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if ((enter && (shift & Qt::ControlModifier)) || key == Qt::Key_Escape) {
            if (btnClose->isVisible() && btnClose->isEnabled()) btnClose->setFocus(Qt::OtherFocusReason);
            // Clears the key through the reference, so the caller doesn't go on with the original
            // one.
            key = 0;
        }
    };
    updateActions();
}

TZxReportFrm::~TZxReportFrm() = default;

// Only the fields that differ from the struct's defaults are set; colour and style stay black and
// plain. The font name must be given, as the default is another font.
TZxReportAttributes TZxReportFrm::MemoAttributes(int alignment, bool bullet, int indent)
{
    TZxReportAttributes a;
    a.FontName = QStringLiteral("Tahoma");
    a.Size = 8;
    a.Alignment = alignment;
    a.Bullet = bullet;
    a.Indent = indent;
    return a;
}

// This is the live document, still owned by the text view. Blocks added to it directly are not
// counted in lines_.
QTextDocument* TZxReportFrm::Document() const
{
    return redtReport->document();
}

// Called by the constructor and at each show. Find() relies on the enabled state set here.
void TZxReportFrm::updateActions()
{
    // The "not found" box is the posting patterns' information box; without it the search is off.
    const bool canFind = bool(services::patterns().showInfo);
    acnFind->setEnabled(canFind);
    acnFindNext->setEnabled(canFind);
}

// Appends one block at the end through a cursor of its own, so the user's selection isn't used.
// The result is the zero-based index: the count before this line was added.
int TZxReportFrm::WriteLine(const QString& text, const TZxReportAttributes& attributes)
{
    QTextDocument* document = redtReport->document();
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::End);
    QTextBlockFormat block;
    block.setAlignment(alignmentOf(attributes.Alignment));
    // Points to screen pixels: an indent of 36 at 96 dpi gives 36 * 96 / 72 = 48.
    block.setLeftMargin(attributes.Indent * redtReport->logicalDpiX() / 72.0);
    // The exact points are kept beside the pixels, as the margin depends on the screen's
    // resolution. MakePrintReport reads this property, not the margin.
    block.setProperty(RtfIndentPointsProperty, double(attributes.Indent));
    const QTextCharFormat chars =
        charFormat(attributes.FontName, attributes.Color, attributes.Size, attributes.Style);
    // An empty document already holds one block, so the first line formats that block; inserting
    // another would leave a blank line on top. The count is tested rather than the text, because
    // the first line may itself be empty.
    if (lines_ == 0) {
        cursor.setBlockFormat(block);
        cursor.setBlockCharFormat(chars);
    } else {
        // The new block gets exactly this format and not the previous block's, so a plain line
        // after a bullet is outside the list.
        cursor.insertBlock(block, chars);
    }
    if (attributes.Bullet) {
        // Consecutive bulleted lines with one indent share a list.
        const QTextBlock previous = cursor.block().previous();
        QTextList* list = previous.isValid() ? previous.textList() : nullptr;
        // Two bullets indented by 12 share a list; a third indented by 24 has another margin and
        // starts its own, as does a bullet after a plain line.
        if (list && previous.blockFormat().leftMargin() == block.leftMargin())
            list->add(cursor.block());
        else
            cursor.createList(QTextListFormat::ListDisc);
    }
    cursor.insertText(text, chars);
    return lines_++;
}

// Cells are written one after another with nothing between them, so any spacing has to be in the
// texts. The lists may be shorter than texts: with three texts and two colours the third cell
// takes Current.Color. Surplus entries are ignored.
void TZxReportFrm::WriteTableRow(const QStringList& texts, const QList<QColor>& colors,
                                 const QList<int>& sizes, const QList<int>& styles,
                                 const QStringList& fontNames)
{
    // An empty line creates the paragraph and counts the row once; the cells below are only added
    // to that block.
    WriteLine(QString(), Current);
    QTextCursor cursor(redtReport->document());
    cursor.movePosition(QTextCursor::End);
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const QString font = i < fontNames.size() ? fontNames.at(i) : Current.FontName;
        const QColor color = i < colors.size() ? colors.at(i) : Current.Color;
        const int size = i < sizes.size() ? sizes.at(i) : Current.Size;
        const int style = i < styles.size() ? styles.at(i) : Current.Style;
        cursor.insertText(texts.at(i), charFormat(font, color, size, style));
    }
    // Brings the view down to the new row, which WriteLine alone doesn't ask for.
    redtReport->moveCursor(QTextCursor::End);
}

// Removes the lines but leaves Current and the last search as they are.
void TZxReportFrm::ClearLines()
{
    redtReport->clear();
    redtReport->document()->setIndentWidth(kListIndentPx);
    // Must go with the clear: at 0 the next WriteLine reuses the single block that remains instead
    // of adding one below it.
    lines_ = 0;
}

void TZxReportFrm::SaveToFile(const QString& fileName)
{
    SaveDocumentAsRtf(*redtReport->document(), fileName);
}

// Works in two steps: it copies each block's text and look into a list, then builds a report with
// one detail band that walks the list. The callbacks hold the list and the index through shared
// pointers, so both last as long as the report needs them.
std::unique_ptr<report::Report> TZxReportFrm::MakePrintReport() const
{
    // A copy of the lines: the printout outlives the window in the preview.
    auto lines = std::make_shared<std::vector<PrintLine>>();
    for (QTextBlock block = redtReport->document()->begin(); block.isValid(); block = block.next()) {
        PrintLine line;
        // The bullet belongs to the list format and isn't part of the block's text, so it is put
        // in front by hand.
        line.text = block.textList() ? QStringLiteral("• ") + block.text() : block.text();
        const QTextBlockFormat format = block.blockFormat();
        // 36 points become 36 * 25.4 / 72 = 12.7 mm. A block without the property reads as 0.
        line.indentMm = format.doubleProperty(RtfIndentPointsProperty) * kMmPerPoint;
        const Qt::Alignment align = format.alignment();
        line.align = align.testFlag(Qt::AlignRight)     ? report::HAlign::Right
                     : align.testFlag(Qt::AlignHCenter) ? report::HAlign::Center
                                                        : report::HAlign::Left;
        // A line prints in the look of its first run.
        QTextCharFormat chars = block.charFormat();
        // An empty line has no run, so the block's own character format is used for it.
        const auto first = block.begin();
        if (!first.atEnd()) chars = first.fragment().charFormat();
        line.font.family = chars.fontFamilies().toStringList().value(0, QStringLiteral("Tahoma"));
        // Qt returns 0 when no point size is set; without the fallback the line's height below
        // would be 0 too.
        line.font.pointSize = chars.fontPointSize() > 0 ? chars.fontPointSize() : 8;
        line.font.bold = chars.fontWeight() >= QFont::Bold;
        line.font.italic = chars.fontItalic();
        line.font.underline = chars.fontUnderline();
        line.font.strikeOut = chars.fontStrikeOut();
        line.color = chars.foreground().color();
        lines->push_back(line);
    }

    auto r = std::make_unique<report::Report>();
    r->title = QStringLiteral("Raport z systemu ZOMU");
    // Each run (the preview prepares the printout again to print it) starts at the first line.
    auto index = std::make_shared<qsizetype>(-1);
    r->beforePrint = [index] { *index = -1; };
    // The index starts at -1 and is raised before the test, so two lines give true at 0, true at 1
    // and false at 2. The callbacks below may read the list only after a true result.
    r->nextRow = [index, lines] { return ++*index < qsizetype(lines->size()); };
    report::Band* detail = r->band(report::BandType::Detail);
    const double width = r->pageWidth();
    // The height of 4 is a placeholder; the band's beforePrint sets the real rectangle for each
    // line.
    report::ExprText* text = detail->addExpression(QStringLiteral("txtLine"), QRectF(0, 0, width, 4),
                                                   [index, lines] { return lines->at(size_t(*index)).text; });
    text->wordWrap = true;
    text->autoStretch = true;
    detail->beforePrint = [detail, text, index, lines, width](bool&) {
        const PrintLine& line = lines->at(size_t(*index));
        // The height of one print line in mm: 8 points give 8 * 25.4 / 72 * 1.25, about 3.53.
        const double height = line.font.pointSize * kMmPerPoint * kLineSpacing;
        // The indent is held to half the page, so the text keeps at least the other half: on a
        // width of 180 an indent of 120 becomes 90.
        const double indent = std::min(line.indentMm, width / 2);
        text->font = line.font;
        text->color = line.color;
        text->alignment = line.align;
        text->rect = QRectF(indent, 0, width - indent, height);
        detail->height = height;
    };
    return r;
}

// A modal window has to end through its modal result, which its opener receives as mrOk; otherwise
// it is closed in the ordinary way.
void TZxReportFrm::Close()
{
    if (isShowingModal())
        setModalResult(mrOk);
    else
        close();
}

// Builds a new printout at each call, so lines written since the last one are included.
void TZxReportFrm::Print()
{
    PreviewOrPrint(MakePrintReport());
}

void TZxReportFrm::Save()
{
    widgets::FileRequest request;
    request.caption = QStringLiteral("Zapis raportu do pliku");
    request.filter = QStringLiteral("Pliki RTF (*.rtf)");
    request.defaultSuffix = QStringLiteral("rtf");
    const QString fileName = widgets::Dialogs::saveFileName(this, request);
    // The user cancelled the dialog.
    if (fileName.isEmpty()) return;
    // SaveToFile throws on failure. The exception is stopped here because this runs from a Qt
    // signal, and exceptions must not pass through Qt's event handling.
    try {
        SaveToFile(fileName);
    } catch (const std::exception& e) {
        ShowError(QString::fromStdString(e.what()));
    }
}

void TZxReportFrm::Find()
{
    // Find is public, so it can be called without the action; the test keeps the search off for
    // such callers too.
    if (!acnFind->isEnabled()) return;
    // Selected text becomes the initial search text.
    TZxFindDialog dialog(this, redtReport->textCursor().selectedText());
    // The lambda holds the local dialog by reference. That works because the dialog is also the
    // connection's context, so the connection ends with it.
    QObject::connect(dialog.btnFindNext, &QPushButton::clicked, &dialog,
                     [this, &dialog] { FindText(dialog.edtFind->text(), dialog.flags()); });
    dialog.showModal();
}

bool TZxReportFrm::FindText(const QString& text, QTextDocument::FindFlags flags)
{
    // Stored before anything is tried, so FindNext repeats this search even when it failed. An
    // empty text replaces the old one as well, after which FindNext only beeps.
    searchText_ = text;
    searchFlags_ = flags;
    if (text.isEmpty()) return false;
    // A hit becomes the view's selection, so the next call continues after it. The search doesn't
    // wrap round to the start.
    if (redtReport->find(text, flags)) return true;
    if (services::patterns().showInfo)
        services::patterns().showInfo(QStringLiteral("Nie znaleziono \"%1\".").arg(text), nullptr);
    return false;
}

bool TZxReportFrm::FindNext()
{
    // The empty test comes first, so before any search nothing is looked up and the result is
    // false.
    const bool found = !searchText_.isEmpty() && redtReport->find(searchText_, searchFlags_);
    if (!found) QApplication::beep();
    // Returns the focus to the text whether or not there was a hit, so the keyboard works there at
    // once.
    redtReport->setFocus(Qt::OtherFocusReason);
    return found;
}
