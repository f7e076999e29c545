// The table editor of a dictionary entry: a modal dialog over a table object of
// its own on the dictionary's table, opened by the browse window through
// ShowEditForm (mode 0 edit, 1 insert, 2 view) and closed through
// KartotekaEditCloseQuery: "&Zapisz" runs the dictionary's checks, gives a new
// entry its ID and writes the row; "&Anuluj" asks before dropping a change.
// A dictionary derives from it, adds its fields and its checks.
#pragma once

#include "platform/db/Table.h"
#include "platform/widgets/Form.h"

#include <QList>
#include <QPointer>
#include <QVariant>
#include <functional>

class QFormLayout;
class QPushButton;

namespace widgets {
class DataSourceComponent;
class DBEdit;
} // namespace widgets

class TfrmEditKartoteka : public widgets::Form
{
public:
    // database/session: "dbFirmRok"/"ssnFirmRok" for the year's dictionaries,
    // "dbGlobal"/"ssnGlobal" for the global ones.
    TfrmEditKartoteka(const QString& caption, const QString& tableName, const QString& database,
                      const QString& session, QWidget* parent = nullptr);
    ~TfrmEditKartoteka() override;

    db::Table tblEdit; // the edited row, positioned by ShowEditForm
    widgets::DataSourceComponent* dseEdit;
    QFormLayout* pnlPola; // the fields, caption and edit per row
    QPushButton* btnOK;
    QPushButton* btnAnuluj;

    // How the row is saved: the year's id counter key and the dictionary kind
    // whose accounts are renamed after NameField (0: none).
    int CounterKey = 0;
    int Kind = 0;
    QString NameField;
    // Global tables take the highest ID plus one instead of a counter.
    bool GlobalKey = false;

    // 0 edit, 1 insert, 2 view (ShowEditForm's mode).
    int Mode() const;
    // An edit of a field of the row, added as a row of pnlPola.
    widgets::DBEdit* AddEdit(const QString& caption, const QString& field, const QString& name);
    // The checks of "&Zapisz", in their order; false keeps the window open.
    virtual bool ValidateData() { return true; }
    // A field no two rows may share: asked again inside the write transaction
    // of "&Zapisz" (db::claimUnique), where another workstation may have taken
    // the value since the editor opened. A kept proposal (ProposeUnique) gives
    // way to the next free value; a typed value taken meanwhile refuses with
    // Refusal ("%1": the value) and the focus goes to Control. An edited row
    // whose value did not change is not asked.
    struct UniqueField
    {
        QString Field;
        QString Refusal;
        QWidget* Control = nullptr;
        bool IgnoreCase = false;
        QVariant Proposed; // set by ProposeUnique
    };
    QList<UniqueField> UniqueFields;
    void AddUnique(const QString& field, const QString& refusal, QWidget* control, bool ignoreCase = false);
    // Sets a new row's unique field to the value the editor proposes and
    // remembers it as the proposal.
    void ProposeUnique(db::Dataset& row, const QString& field, const QVariant& value);
    // The rules asked again inside the write transaction (another workstation
    // may have written since the checks); the refusal, or "". The base claims
    // UniqueFields.
    virtual QString Recheck();
    // Shows text, focuses control (when it can take the focus); false.
    bool Refuse(const QString& text, QWidget* control);

protected:
    // For a dictionary whose linked accounts are named by more than one field:
    // after a confirmed save of an existing row, renames its accounts of kind to
    // what accountName makes of the row as typed. Read before the save, as a new
    // row has no linked accounts yet. Wraps the close query set so far.
    void RenameKontaOnSave(int kind, std::function<QString()> accountName);

    QPointer<QWidget> leftControl_;
    QPointer<QWidget> refusedControl_; // where a refusal of Recheck puts the focus
};

// Writes into the row what the editor's bound controls hold but have not stored
// yet (the checks of "&Zapisz" read the row).
void StoreTypedValues(QWidget& editor);

// The global dictionaries' close query: as KartotekaEditCloseQuery, but a new row
// takes the highest ID of its table plus one inside the write transaction that
// stores it, so that two workstations never take the same key.
// Recheck runs inside that transaction: a refusal rolls back and is shown.
bool GlobalEditCloseQuery(widgets::Form& editor, db::Dataset& table, const std::function<bool()>& checks,
                          const std::function<QString()>& recheck = {});
