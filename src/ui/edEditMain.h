// The older edit window of the simple dictionaries (descriptions, bank accounts,
// employees, tags…): one row of one year table, edited through the window's own
// live query qryDane and shown by the bound edits the derived window places on
// epPanelMain. A derived window names the table and its key field and checks its
// fields in ValidateData (showing its own messages); the base opens the row,
// locks it by putting it into edit state, posts it when the window is confirmed
// and asks before throwing changes away. IsUnique answers whether another row
// already holds the current row's value of a field.
#pragma once

#include "platform/widgets/Form.h"

#include <QPointer>
#include <QVariant>
#include <cstdint>
#include <memory>

class QPushButton;
class TZoEditPanel;

namespace db {
class Dataset;
class Query;
} // namespace db

namespace widgets {
class DataSourceComponent;
}

class TfrmEditMain : public widgets::Form
{
public:
    explicit TfrmEditMain(QWidget* parent = nullptr);
    ~TfrmEditMain() override;

    // True when no other row of TableName (key other than the current row's) has
    // the current row's value of FieldName.
    bool IsUnique(const QString& FieldName);
    // The same asked again inside the write transaction that posts the row
    // (db::claimUnique; from Recheck): "" when free or unchanged, else Refusal.
    QString ClaimUnique(const QString& FieldName, const QString& Refusal);
    // Opens the row with key ID (Mode 0) or a new row (any other Mode; ID, unless
    // -1, becomes its key), shows the window modally and releases it. True when
    // the window was confirmed. Afterwards BrowseSet (reopened when Reopen) stands
    // on the row of CurrentId.
    bool EditRecord(const QVariant& ID, uint8_t Mode, db::Dataset* BrowseSet, bool Reopen);

    TZoEditPanel* epPanelMain;
    QPushButton* btnOK;
    QPushButton* btnAnuluj;
    std::unique_ptr<db::Query> qryDane;
    widgets::DataSourceComponent* dseSource;
    std::unique_ptr<db::Query> qryUnique;

    QPointer<QWidget> RememberedControl;
    QString KeyFieldName;
    QString TableName;
    int CurrentId = 0;

protected:
    // Checks the fields and shows its own message; false keeps the window open.
    virtual bool ValidateData() = 0;
    // The rules asked again inside the write transaction, just before the row is
    // posted (another workstation may have written since ValidateData); the
    // refusal, shown once the transaction is over, or "".
    virtual QString Recheck() { return {}; }
    virtual void FormCloseQuery(bool& CanClose);
    virtual void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift);

    void resizeEvent(QResizeEvent* event) override;
};
