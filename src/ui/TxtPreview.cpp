// TfrmTxtPreview: the pages go into a read-only plain-text view, bold runs with a
// bold format; printing and saving regenerate the report first.
#include "ui/TxtPreview.h"

#include "platform/report/Export.h"
#include "platform/report/PrintQueues.h"
#include "platform/report/TextReport.h"
#include "platform/widgets/FieldDataLink.h"
#include "platform/widgets/WaitCursor.h"
#include "services/MessageBoxes.h"
#include "ui/prnPrev.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Shows a prepared character report as text and lets the user page through it, print it or save
// it. ShowTextPreview prepares the report and runs the window modally; the constructor builds the
// controls and ends in ShowPage, which redraws the view, the page label and the page buttons.
// Printing and both kinds of saving go through prepareAgain first, which also redraws the view.
// The window keeps only a reference to the report, so the caller's report must outlive it.
void appendPage(QTextCursor& cursor, const report::TextPage& page)
{
    QTextCharFormat plain;
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    for (const report::TextLine& line : page.lines) {
        const QString text = line.trimmed();
        qsizetype start = 0;
        // Cuts the line into runs of one weight; c goes one past the end so that the last run is
        // written too. For "ab" with only b bold, c = 1 writes "a" plain and c = 2 writes "b"
        // bold. An empty line skips the loop, so its styles are not read.
        for (qsizetype c = 1; c <= text.size(); ++c) {
            const bool was = quint8(line.styles.at(start)) & report::StyleBold;
            const bool is = c < text.size() && (quint8(line.styles.at(c)) & report::StyleBold);
            if (c == text.size() || is != was) {
                cursor.insertText(text.mid(start, c - start), was ? bold : plain);
                start = c;
            }
        }
        cursor.insertText(QStringLiteral("\n"), plain);
    }
}

} // namespace

TfrmTxtPreview::TfrmTxtPreview(report::TextReport& report, QWidget* parent)
    : widgets::Form(parent), report_(report)
{
    setObjectName(QStringLiteral("frmTxtPreview"));
    setWindowTitle(QStringLiteral("Podgląd wydruku"));
    resize(1000, 700);

    Pierwsza = NewPreviewButton(this, "Pierwsza", "Pierwsza strona", PreviewGlyph::First);
    Poprzednia = NewPreviewButton(this, "Poprzednia", "Poprzednia strona", PreviewGlyph::Previous);
    Nastepna = NewPreviewButton(this, "Nastepna", "Następna strona", PreviewGlyph::Next);
    Ostatnia = NewPreviewButton(this, "Ostatnia", "Ostatnia strona", PreviewGlyph::Last);
    lblStrona = new QLabel(this);
    lblStrona->setObjectName(QStringLiteral("lblStrona"));
    auto* lblDrukarka = new QLabel(QStringLiteral("Drukarka:"), this);
    cbxDrukarka = new QComboBox(this);
    cbxDrukarka->setObjectName(QStringLiteral("cbxDrukarka"));
    cbxDrukarka->setMinimumWidth(200);
    cbxDrukarka->addItems(report::textPrintQueues());
    btnDrukuj = addButton(QStringLiteral("&Drukuj"), QStringLiteral("btnDrukuj"));
    btnZapisz = addButton(QStringLiteral("Zapisz do &pliku"), QStringLiteral("btnZapisz"));
    btnPdf = addButton(QStringLiteral("PD&F"), QStringLiteral("btnPdf"));
    btnZamknij = addButton(QStringLiteral("&Zamknij"), QStringLiteral("btnZamknij"));
    setCancelButton(btnZamknij);

    memPodglad = new QPlainTextEdit(this);
    memPodglad->setObjectName(QStringLiteral("memPodglad"));
    memPodglad->setReadOnly(true);
    memPodglad->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont font(QStringLiteral("Liberation Mono"));
    // If the named font is missing, the hint and the fixed pitch steer Qt towards another
    // monospaced one, which the report's columns need.
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    memPodglad->setFont(font);

    auto* tools = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{Pierwsza, Poprzednia, Nastepna, Ostatnia, lblStrona})
        tools->addWidget(w);
    tools->addStretch();
    tools->addWidget(lblDrukarka);
    tools->addWidget(cbxDrukarka);
    for (QWidget* w : std::initializer_list<QWidget*>{btnDrukuj, btnZapisz, btnPdf, btnZamknij})
        tools->addWidget(w);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(memPodglad);

    // In the continuous mode the whole report is in the view, so the page buttons are hidden;
    // ShowPage still sets their enabled state.
    const bool single = report_.previewMode == report::TextReport::PreviewMode::SinglePage;
    for (QToolButton* b : {Pierwsza, Poprzednia, Nastepna, Ostatnia})
        b->setVisible(single);
    btnDrukuj->setEnabled(cbxDrukarka->count() > 0);

    connect(Pierwsza, &QToolButton::clicked, this, [this] { PierwszaClick(); });
    connect(Poprzednia, &QToolButton::clicked, this, [this] { PoprzedniaClick(); });
    connect(Nastepna, &QToolButton::clicked, this, [this] { NastepnaClick(); });
    connect(Ostatnia, &QToolButton::clicked, this, [this] { OstatniaClick(); });
    connect(btnDrukuj, &QPushButton::clicked, this, [this] { DrukujClick(); });
    connect(btnZapisz, &QPushButton::clicked, this, [this] { ZapiszClick(); });
    connect(btnPdf, &QPushButton::clicked, this, [this] { PdfClick(); });
    setButtonModalResult(btnZamknij, mrCancel);

    // Comes last because ShowPage writes to the view, the label and the four page buttons, which
    // must exist by then.
    ShowPage(1);
}

void TfrmTxtPreview::OstatniaClick()
{
    ShowPage(report_.pageCount());
}

void TfrmTxtPreview::ShowPage(int page)
{
    const int count = report_.pageCount();
    const bool single = report_.previewMode == report::TextReport::PreviewMode::SinglePage;
    // A page out of range is pulled back: with 3 pages, 0 gives 1 and 4 gives 3. The inner max
    // keeps the upper bound at 1 for an empty report, since std::clamp needs a low bound not above
    // the high one.
    page_ = single ? std::clamp(page, 1, std::max(count, 1)) : 1;
    memPodglad->clear();
    QTextCursor cursor(memPodglad->document());
    if (single) {
        // With no pages page_ is 1 and count is 0, so the test prevents indexing an empty list;
        // the label then reads "Strona 1 z 0".
        if (page_ <= count) appendPage(cursor, report_.pages()[size_t(page_ - 1)]);
        lblStrona->setText(QStringLiteral("Strona %1 z %2").arg(page_).arg(count));
    } else {
        for (int p = 0; p < count; ++p) {
            // A rule as wide as the report goes between pages, not before the first: three pages
            // get two rules.
            if (p > 0) cursor.insertText(QString(report_.width, u'=') + u'\n');
            appendPage(cursor, report_.pages()[size_t(p)]);
        }
        lblStrona->setText(QStringLiteral("Stron: %1").arg(count));
    }
    memPodglad->moveCursor(QTextCursor::Start);
    Pierwsza->setEnabled(page_ > 1);
    Poprzednia->setEnabled(page_ > 1);
    Nastepna->setEnabled(page_ < count);
    Ostatnia->setEnabled(page_ < count);
}

void TfrmTxtPreview::prepareAgain()
{
    widgets::WaitCursor wait;
    report_.prepare();
    // The new run may have fewer pages; ShowPage clamps, so page 5 of a report that now has 3
    // becomes page 3.
    ShowPage(page_);
}

bool TfrmTxtPreview::DrukujClick()
{
    try {
        prepareAgain();
        QString error;
        if (report::sendToPrintQueue(report_.printerData(), cbxDrukarka->currentText(), report_.title,
                                     &error))
            return true;
        ShowError(error);
    } catch (const std::exception& e) {
        widgets::reportDataError(e);
    }
    return false;
}

void TfrmTxtPreview::ZapiszClick()
{
    const QString path = widgets::Dialogs::saveFileName(
        this, widgets::FileRequest{QStringLiteral("Zapisz jako..."), QString(),
                                   QStringLiteral("Plik tekstowy (*.txt);;Dane drukarki (*.prn)"),
                                   QStringLiteral("txt")});
    // A cancelled dialog ends here, before the report is prepared again, so the view stays as it
    // was.
    if (path.isEmpty()) return;
    try {
        prepareAgain();
        // The suffix of the chosen path decides, not the filter picked in the dialog, and its case
        // does not matter: RAPORT.PRN gets the printer's data.
        if (QFileInfo(path).suffix().compare(QLatin1String("prn"), Qt::CaseInsensitive) == 0)
            report_.writePrinterData(path);
        else
            report_.writeText(path);
    } catch (const std::exception& e) {
        widgets::reportDataError(e);
    }
}

void TfrmTxtPreview::PdfClick()
{
    const QString path = widgets::Dialogs::saveFileName(
        this, widgets::FileRequest{QStringLiteral("Zapisz jako..."), QString(),
                                   QStringLiteral("Plik PDF (*.pdf)"), QStringLiteral("pdf")});
    if (path.isEmpty()) return;
    try {
        prepareAgain();
        report::writePdf(report_.toPageStore(), path);
    } catch (const std::exception& e) {
        widgets::reportDataError(e);
    }
}

void ShowTextPreview(report::TextReport& report)
{
    {
        // The inner block ends the hourglass before the modal window opens. Preparing comes before
        // the constructor, which already draws page 1; an exception from it reaches the caller
        // with no window made.
        widgets::WaitCursor wait;
        report.prepare();
    }
    // The QPointer turns null if the window is destroyed while it runs; the delete then does
    // nothing instead of freeing it twice.
    QPointer<TfrmTxtPreview> window = new TfrmTxtPreview(report);
    window->showModal();
    delete window.data();
}
