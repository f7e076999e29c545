// The numbered dictionaries' findings in their editors; see KartotekaNumerCheck.h.
#include "accounts/windows/KartotekaNumerCheck.h"

#include "accounts/windows/edKartoteka.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/widgets/DBControls.h"
#include "platform/widgets/DataSourceComponent.h"
#include "services/MessageBoxes.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QToolButton>

bool ApplyKartotekaCheck(TfrmEditKartoteka& editor, const TKartotekaCheck& check, const QString& table,
                         const std::function<QWidget*(const QString&)>& control)
{
    if (check.ok()) return true;
    // Both an empty function and a null control are allowed; the finding is then shown without a
    // control to focus.
    QWidget* where = control ? control(check.Pole) : nullptr;
    // Only a question goes on past this line; for any other finding the result of Refuse is the
    // answer.
    if (!check.Pytanie) return editor.Refuse(check.Msg, where);
    if (AskYesNo(check.Msg) != mrYes) {
        if (where) where->setFocus();
        return false;
    }
    // The next number is read from the database of the editor's table; without one nothing can be
    // proposed and the editor stays open.
    db::Database* database = editor.tblEdit.database();
    if (!database) return false;
    // NUMER can be written only while the row is being edited. A row already in edit or insert
    // state is left as it is.
    if (editor.tblEdit.state() == db::Dataset::State::Browse) editor.tblEdit.edit();
    editor.ProposeUnique(editor.tblEdit, QStringLiteral("NUMER"), KartotekaNastepnyNumer(*database, table));
    return true;
}

// Builds the pair and hands the button back through the reference, so that the caller can connect
// its click.
widgets::DBEdit* AddChooserEdit(TfrmEditKartoteka& editor, const QString& caption, const QString& field,
                                const QString& name, QToolButton*& button, const QString& buttonName)
{
    auto* edit = new widgets::DBEdit(&editor);
    edit->setObjectName(name);
    edit->setDataSource(editor.dseEdit);
    edit->setDataField(field);
    button = new QToolButton(&editor);
    button->setObjectName(buttonName);
    button->setText(QStringLiteral("..."));
    // Created without a parent; addRow below takes the layout over.
    auto* row = new QHBoxLayout;
    row->addWidget(edit);
    row->addWidget(button);
    editor.pnlPola->addRow(caption, row);
    return edit;
}
