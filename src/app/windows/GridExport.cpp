// ExportGridToText: the save dialog, the walk over the dataset with its controls
// held, and the file written under a temporary name so that a failure leaves no
// half file behind.
#include "app/windows/GridExport.h"

#include "platform/db/DatasetGuards.h"
#include "platform/widgets/DatasetModel.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/WaitCursor.h"
#include "services/MessageBoxes.h"

#include <QSaveFile>
#include <stdexcept>

namespace {

const QString kTab = QStringLiteral("\t");
const QString kLineEnd = QStringLiteral("\r\n");

// The field as the grid shows it: through its text handler or its display format.
QString cellText(const db::Field* field)
{
    return field ? field->displayText() : QString();
}

void writeText(QSaveFile& file, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size())
        throw std::runtime_error(QStringLiteral("Błąd zapisu zbioru \"%1\": %2")
                                     .arg(file.fileName(), file.errorString())
                                     .toStdString());
}

} // namespace

QString ExportGridToText(db::Dataset& DataSet, const QList<widgets::GridColumn>& Columns,
                         const QString& FileName, const QStringList& FieldNames, const QStringList& Captions,
                         QWidget* Parent)
{
    const QString path = widgets::Dialogs::saveFileName(
        Parent, widgets::FileRequest{QStringLiteral("Eksport do zbioru tekstowego"), FileName,
                                     QStringLiteral("Zbiory tekstowe (*.TXT *.txt);;Wszystkie zbiory (*)"),
                                     QStringLiteral("TXT")});
    if (path.isEmpty()) return QString();

    {
        widgets::WaitCursor hourglass;
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            throw std::runtime_error(QStringLiteral("Nie można utworzyć zbioru \"%1\": %2")
                                         .arg(path, file.errorString())
                                         .toStdString());

        QString header;
        if (FieldNames.isEmpty()) {
            for (const widgets::GridColumn& c : Columns)
                header += (c.title.isEmpty() ? c.fieldName : c.title) + kTab;
        } else {
            for (const QString& item : Captions.isEmpty() ? FieldNames : Captions)
                header += item + kTab;
        }
        writeText(file, header + kLineEnd);

        // Controls held and the record found again, also when the file fails.
        db::ControlsDisabled quiet(DataSet);
        db::KeepPosition keep(DataSet);
        // Fields are found once; names the dataset lacks are left out of the records.
        QList<const db::Field*> fields;
        if (FieldNames.isEmpty()) {
            for (const widgets::GridColumn& c : Columns)
                fields << DataSet.findField(c.fieldName);
        } else {
            for (const QString& name : FieldNames) {
                if (const db::Field* f = DataSet.findField(name)) fields << f;
            }
        }
        for (DataSet.first(); !DataSet.eof(); DataSet.next()) {
            QString line;
            for (const db::Field* f : fields)
                line += cellText(f) + kTab;
            writeText(file, line + kLineEnd);
        }
        if (!file.commit())
            throw std::runtime_error(
                QStringLiteral("Błąd zapisu zbioru \"%1\": %2").arg(path, file.errorString()).toStdString());
    }
    ShowInformation(QStringLiteral("Eksport do zbioru \"%1\" zakończony.").arg(path));
    return path;
}

QString ExportGridColumnsToText(db::Dataset& DataSet, const QList<widgets::GridColumn>& Columns,
                                const QString& FileName, QWidget* Parent)
{
    QStringList names;
    QStringList titles;
    for (const widgets::GridColumn& c : Columns) {
        if (!c.visible) continue;
        names << c.fieldName;
        titles << (c.title.isEmpty() ? c.fieldName : c.title);
    }
    // A grid without visible columns writes the empty header of its (absent) columns.
    if (names.isEmpty()) return ExportGridToText(DataSet, {}, FileName, {}, {}, Parent);
    return ExportGridToText(DataSet, Columns, FileName, names, titles, Parent);
}
