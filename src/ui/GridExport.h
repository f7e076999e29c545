// The export files of the grid lists: a grid's contents taken as a plain table
// (its shown columns, every row with the groups open) and written as tab-separated
// text, HTML, XML or an XLSX workbook; the same table as an item model for the
// printout, whose pages go to PDF and RTF through the report engine and to a
// multi-page TIFF here. Every file goes to a temporary name and is renamed into
// place; a failure throws std::runtime_error with the Polish text and leaves no
// file under the real name. No widgets: the window fills the table.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtCore/qnamespace.h>
#include <memory>

class QAbstractItemModel;
class QImage;

namespace report {
struct PageStore;
}

struct TGridExportColumn
{
    QString fieldName;
    QString caption;
    Qt::Alignment alignment = Qt::AlignLeft;
    bool amount = false; // shown as an amount with two decimals
};

// A record row has a text and a value per column; a group row has its text
// ("Miasto : Kraków") alone and the level of its grouping (0 at the top).
struct TGridExportRow
{
    bool group = false;
    int level = 0;
    QStringList texts;
    QVariantList values;
};

struct TGridExportTable
{
    QList<TGridExportColumn> columns;
    QList<TGridExportRow> rows;
};

// Column captions on the first line, then one line per row, cells separated by a
// tab; a group row is its text alone. UTF-8, CR LF.
void ExportGridToText(const TGridExportTable& table, const QString& path);
void ExportGridToHtml(const TGridExportTable& table, const QString& path, const QString& title);
void ExportGridToXml(const TGridExportTable& table, const QString& path);
// One sheet: bold captions, numbers as numbers (amounts with two decimals), texts as texts.
void ExportGridToXlsx(const TGridExportTable& table, const QString& path);

// The table as a flat model for the printout: one row per table row, a group row's
// text in the first column.
std::unique_ptr<QAbstractItemModel> GridExportModel(const TGridExportTable& table);

// Each page drawn at dpi dots to the inch on white, into one uncompressed RGB TIFF
// of as many pages.
void WriteTiffPages(const report::PageStore& store, const QString& path, int dpi);
void WriteTiff(const QList<QImage>& pages, const QString& path, int dpi);
