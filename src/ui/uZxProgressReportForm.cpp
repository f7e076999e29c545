// TFrmZxProgressReport: the grid, its header band and the popup menu, and the
// grid's printout and exports. Text, HTML and XML are written from the grid's
// rows here; PDF and RTF go through the grid's printout and the report engine.
#include "ui/uZxProgressReportForm.h"

#include "platform/report/Export.h"
#include "platform/report/ModelReport.h"
#include "platform/widgets/WaitCursor.h"
#include "services/MessageBoxes.h"
#include "ui/prnPrev.h"

#include <QAction>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QSaveFile>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <QXmlStreamWriter>
#include <stdexcept>

namespace {

// Shows a table model in a small tool window and turns the same table into paper or a file. Both
// ways start from the model set on the grid: text, HTML and XML take a snapshot of the visible
// cells, format it as bytes and write it in one go, while the preview, PDF and RTF build a report
// from the model with shared page options. Helpers report failure by throwing, and the two public
// methods that start the work catch it and show the message. A model has to be set first, since
// without one neither printing nor exporting produces output.
enum class GridFormat { Text, Html, Xml, Pdf, Rtf };

struct GridExportFormat
{
    const char* description;
    const char* extension;
    GridFormat format;
};
// The order of the export dialog's list; the first is the default.
const GridExportFormat kExportFormats[] = {
    {"Pliki tekstowe", "TXT", GridFormat::Text}, {"Pliki HTML", "HTML", GridFormat::Html},
    {"Pliki XML", "XML", GridFormat::Xml},       {"Pliki PDF", "PDF", GridFormat::Pdf},
    {"Pliki RTF", "RTF", GridFormat::Rtf},
};

// Used by the preview and by the PDF and RTF export alike, so a change here alters both and keeps
// their layout the same.
report::ModelReportOptions printOptions()
{
    report::ModelReportOptions options;
    options.orientation = report::Orientation::Landscape;
    options.margin = 10;
    options.footerRight = QStringLiteral("[Strona # ze stron #]");
    options.footerLeft = QStringLiteral("Wydrukowano z Zomu Vanta");
    return options;
}

// The grid as the user sees it: its shown columns' titles and its rows' texts.
struct GridText
{
    QStringList titles;
    QList<QStringList> rows;
};

// Copies the grid into plain strings, so the three writers need neither the view nor the model.
// Columns follow the model's order, not the order shown by the header. A grid without a model
// gives no titles and no rows.
GridText gridText(const QTableView& grid)
{
    GridText text;
    const QAbstractItemModel* model = grid.model();
    if (!model) return text;
    QList<int> columns;
    // The visible columns are picked once and used for titles and cells alike, so position n means
    // the same column in both. With column 0 of three hidden the list is 1, 2, and titles[0]
    // belongs to model column 1.
    for (int c = 0; c < model->columnCount(); ++c)
        if (!grid.isColumnHidden(c)) columns << c;
    for (int c : columns)
        text.titles << model->headerData(c, Qt::Horizontal).toString();
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList row;
        for (int c : columns)
            row << model->index(r, c).data().toString();
        text.rows << row;
    }
    return text;
}

// The title line comes first, then one line per row, each ended by CR LF. Titles A, B and a row 1,
// 2 give "A<tab>B" and "1<tab>2"; a grid with no rows still gives the title line.
QByteArray tabSeparated(const GridText& grid)
{
    QString out = grid.titles.join(u'\t') + QLatin1String("\r\n");
    for (const QStringList& row : grid.rows)
        out += row.join(u'\t') + QLatin1String("\r\n");
    return out.toUtf8();
}

// Titles and cells are escaped, so a "<" or "&" in a report text shows as itself and can't break
// the table. The charset named in the head has to stay in step with the toUtf8() at the end.
QByteArray html(const GridText& grid)
{
    QString out =
        QStringLiteral("<!DOCTYPE html>\r\n<html>\r\n<head><meta charset=\"utf-8\"></head>\r\n<body>\r\n"
                       "<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\r\n<tr>");
    for (const QString& title : grid.titles)
        out += QStringLiteral("<th>") + title.toHtmlEscaped() + QStringLiteral("</th>");
    out += QStringLiteral("</tr>\r\n");
    for (const QStringList& row : grid.rows) {
        out += QStringLiteral("<tr>");
        for (const QString& cell : row)
            out += QStringLiteral("<td>") + cell.toHtmlEscaped() + QStringLiteral("</td>");
        out += QStringLiteral("</tr>\r\n");
    }
    out += QStringLiteral("</table>\r\n</body>\r\n</html>\r\n");
    return out.toUtf8();
}

// <raport><wiersz><pole nazwa="Opis">...</pole>...</wiersz>...</raport>: the
// column titles as attribute values, so that any title is valid.
QByteArray xml(const GridText& grid)
{
    QByteArray out;
    // The writer encodes to UTF-8 and escapes attribute values and text itself, so the strings go
    // in raw; escaping them beforehand would double it.
    QXmlStreamWriter writer(&out);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("raport"));
    for (const QStringList& row : grid.rows) {
        writer.writeStartElement(QStringLiteral("wiersz"));
        for (int c = 0; c < row.size(); ++c) {
            writer.writeStartElement(QStringLiteral("pole"));
            // Relies on gridText giving each row as many cells as there are titles; value() would
            // return an empty name for a missing title instead of reading past the list.
            writer.writeAttribute(QStringLiteral("nazwa"), grid.titles.value(c));
            writer.writeCharacters(row[c]);
            writer.writeEndElement();
        }
        writer.writeEndElement();
    }
    writer.writeEndElement();
    writer.writeEndDocument();
    return out;
}

// Either the whole contents reach the path or an exception carries the path and the reason to the
// caller.
void writeFile(const QString& path, const QByteArray& contents)
{
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // export leaves an earlier file of that name as it was.
    QSaveFile file(path);
    // The order matters: commit() is reached only after a successful open and a write of the full
    // length. A short write or -1 ends in the throw, and the destructor then drops the temporary
    // file.
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size() || !file.commit())
        throw std::runtime_error(report::cannotWriteText(path, file.errorString()).toStdString());
}

} // namespace

TFrmZxProgressReport::TFrmZxProgressReport(QWidget* owner) : widgets::Form(owner)
{
    // This replaces the whole set of flags, so each title bar button that is wanted has to be
    // listed. The stay-on-top hint keeps the report above ordinary windows.
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    setWindowTitle(QStringLiteral("Raport"));
    setObjectName(QStringLiteral("FrmZxProgressReport"));
    resize(370, 362);
    setMinimumSize(100, 100);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* header = new QWidget(this);
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(6, 2, 2, 2);
    headerLayout->addWidget(new QLabel(QStringLiteral("Raport z przebiegu operacji"), header), 1);
    btnDrukuj = new QToolButton(header);
    btnDrukuj->setObjectName(QStringLiteral("btnDrukuj"));
    btnDrukuj->setToolTip(QStringLiteral("Drukuj raport"));
    btnDrukuj->setAutoRaise(true);
    btnDrukuj->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    btnEksport = new QToolButton(header);
    btnEksport->setObjectName(QStringLiteral("btnEksport"));
    btnEksport->setToolTip(QStringLiteral("Eksportuj raport"));
    btnEksport->setAutoRaise(true);
    btnEksport->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    headerLayout->addWidget(btnDrukuj);
    headerLayout->addWidget(btnEksport);
    layout->addWidget(header);

    cxGrInfo = new QTableView(this);
    cxGrInfo->setObjectName(QStringLiteral("cxGrInfo"));
    cxGrInfo->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGrInfo->setSelectionMode(QAbstractItemView::ExtendedSelection);
    cxGrInfo->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGrInfo->verticalHeader()->hide();
    cxGrInfo->horizontalHeader()->setStretchLastSection(true);
    cxGrInfo->setWordWrap(true);
    layout->addWidget(cxGrInfo, 1);

    pmReport = new QMenu(this);
    pmReport->setObjectName(QStringLiteral("pmReport"));
    QAction* actDrukuj = pmReport->addAction(QStringLiteral("Drukuj raport"));
    actDrukuj->setObjectName(QStringLiteral("actDrukuj"));
    QAction* actEksport = pmReport->addAction(QStringLiteral("Eksportuj raport"));
    actEksport->setObjectName(QStringLiteral("actEksport"));
    pmReport->addSeparator();
    actPolacz = pmReport->addAction(QStringLiteral("Połącz okno raportu z oknem wskaźnika postępu"));
    actPolacz->setObjectName(QStringLiteral("actPolacz"));
    // Each button and its menu item call the same method, so both routes behave alike.
    QObject::connect(btnDrukuj, &QToolButton::clicked, this, [this] { PrintReport(); });
    QObject::connect(actDrukuj, &QAction::triggered, this, [this] { PrintReport(); });
    QObject::connect(btnEksport, &QToolButton::clicked, this, [this] { ExportReport(); });
    QObject::connect(actEksport, &QAction::triggered, this, [this] { ExportReport(); });
    // The callback is looked up when the item is chosen, so the owner may set it after
    // construction or leave it empty; calling an empty std::function would throw.
    QObject::connect(actPolacz, &QAction::triggered, this, [this] {
        if (onDock) onDock();
    });
    cxGrInfo->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports this position in its viewport's coordinates, so the viewport does the
    // mapping; mapping from the table itself would shift the menu by the header's height.
    QObject::connect(cxGrInfo, &QWidget::customContextMenuRequested, this,
                     [this](const QPoint& at) { pmReport->popup(cxGrInfo->viewport()->mapToGlobal(at)); });

    // The close request is answered with hiding, so the window and its grid stay available to be
    // shown again. onHidden is optional and is tested at each close.
    onClose = [this](widgets::CloseAction& action) {
        action = widgets::caHide;
        if (onHidden) onHidden();
    };
}

// The view doesn't take ownership of the model, so the caller keeps it alive while it is shown.
// The order counts: columns exist only once the model is set, and wrapped row heights depend on
// the column widths. Heights are fitted to the rows present at this call.
void TFrmZxProgressReport::setReportModel(QAbstractItemModel* model)
{
    cxGrInfo->setModel(model);
    cxGrInfo->setColumnWidth(0, 29);
    cxGrInfo->resizeRowsToContents();
}

void TFrmZxProgressReport::PrintReport()
{
    if (!cxGrInfo->model()) return;
    try {
        // release() gives the report away as a raw pointer, so this method no longer frees it.
        AddPreviewReport(report::makeModelReport(*cxGrInfo->model(), printOptions()).release(), true, true);
        ShowPrintPreview();
    } catch (const std::exception& e) {
        ShowError(QString::fromUtf8(e.what()));
    }
}

void TFrmZxProgressReport::ExportReport()
{
    // Builds entries such as "Pliki HTML (*.HTML)", joined by ";;", the separator Qt expects
    // between file filters.
    QStringList filters;
    for (const GridExportFormat& f : kExportFormats)
        filters
            << QStringLiteral("%1 (*.%2)").arg(QString::fromUtf8(f.description), QLatin1String(f.extension));
    const QString path = widgets::Dialogs::saveFileName(
        this,
        widgets::FileRequest{QStringLiteral("Eksport do zbioru tekstowego"), QString(),
                             filters.join(QStringLiteral(";;")), QLatin1String(kExportFormats[0].extension)});
    // An empty path means that the user cancelled the dialog.
    if (path.isEmpty() || !cxGrInfo->model()) return;
    // The typed extension decides, not the filter picked in the dialog. "raport.html" matches HTML
    // whatever the case, while "raport.dat" matches nothing and stays with the first format, text.
    GridFormat format = kExportFormats[0].format;
    const QString suffix = QFileInfo(path).suffix();
    for (const GridExportFormat& f : kExportFormats)
        if (suffix.compare(QLatin1String(f.extension), Qt::CaseInsensitive) == 0) format = f.format;
    try {
        // Lives only inside the try block, so it is destroyed before either the error or the
        // success message appears.
        widgets::WaitCursor hourglass;
        switch (format) {
        case GridFormat::Text:
            writeFile(path, tabSeparated(gridText(*cxGrInfo)));
            break;
        case GridFormat::Html:
            writeFile(path, html(gridText(*cxGrInfo)));
            break;
        case GridFormat::Xml:
            writeFile(path, xml(gridText(*cxGrInfo)));
            break;
        case GridFormat::Pdf:
        case GridFormat::Rtf: {
            // The report is built from the model rather than from gridText, so the view's hidden
            // columns are not passed on to it.
            auto printout = report::makeModelReport(*cxGrInfo->model(), printOptions());
            // The pages have to be prepared before the page store is handed to the export.
            printout->prepare();
            report::exportPages(
                printout->pageStore(),
                format == GridFormat::Pdf ? report::ExportFormat::Pdf : report::ExportFormat::Rtf, path);
            break;
        }
        }
    } catch (const std::exception& e) {
        ShowError(QString::fromUtf8(e.what())); // the file and the reason
        // Leaves here so that the success message below isn't shown after a failure.
        return;
    }
    ShowMessageBox(QStringLiteral("Eksport do zbioru \"%1\" został zakończony.").arg(path), SInformacja(),
                   MB_OK | MB_ICONINFORMATION);
}
