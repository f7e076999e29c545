// Export of a list window's grid to a tab-separated text file: a header line of
// column titles and one line per record of the grid's dataset, as the user sees
// the values. The grid is described by its dataset and its columns (a DBGrid's
// columns()), so the routine runs without a grid widget.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

namespace db {
class Dataset;
}
namespace widgets {
struct GridColumn;
}

// Asks for the file (proposing FileName), then writes it and says so. The header
// line holds every column's title (its field's name when it has none) when FieldNames is empty, else Captions
// when given, else FieldNames; the records hold the listed fields the dataset has, or every column's field.
// Each item is followed by a tab, each line by CR LF; the file is UTF-8. The dataset keeps its place. Returns
// the file written, "" when the user cancelled. A file that cannot be written throws std::runtime_error.
QString ExportGridToText(db::Dataset& DataSet, const QList<widgets::GridColumn>& Columns,
                         const QString& FileName, const QStringList& FieldNames = {},
                         const QStringList& Captions = {}, QWidget* Parent = nullptr);

// The same for the visible columns only, with their titles.
QString ExportGridColumnsToText(db::Dataset& DataSet, const QList<widgets::GridColumn>& Columns,
                                const QString& FileName, QWidget* Parent = nullptr);
