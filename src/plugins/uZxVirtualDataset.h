// TZxVirtualDataset: a dataset whose rows are not stored by the dataset but
// served by an adapter (IRxVirtualDataSetAdapter), in practice the XML adapter
// that keeps them as elements of one XML document. Grids, data-aware controls,
// filters, locate and bookmarks work on it as on any dataset; master-detail
// links follow another virtual dataset, the detail showing the rows under the
// master's current row.
//
// Rows are asked of the adapter by their index in the container; the dataset
// keeps only a stable id per index, so bookmarks survive inserts and deletes.
// Values travel as text in the program's locale: a read text is converted to
// the field's type as if typed.
#pragma once

#include "platform/db/Dataset.h"
#include "plugins/RxAdapterInterfaces.h"

#include <QHash>
#include <memory>

namespace db {
class DataSource;
}

class TZxVirtualDataset : public db::Dataset
{
public:
    TZxVirtualDataset();
    ~TZxVirtualDataset() override;

    // The adapter serving the rows; assigned before opening (an open dataset re-reads).
    void SetAdapter(ZxPtr<IRxVirtualDataSetAdapter> adapter);
    const ZxPtr<IRxVirtualDataSetAdapter>& Adapter() const { return adapter_; }

    // The element of one row, used when rows are created.
    QString ElementName;
    // XPath of the row container: from the document without a master, from the
    // master's current row element for a detail; also the name of the container
    // element when one is created.
    QString RootElementName;
    // Fields are attributes of the row element; false: child elements of it.
    bool StoreInAttributes = true;
    void SetStoreInAttributes(bool value) { StoreInAttributes = value; }

    // The master: a data source over another TZxVirtualDataset (nullptr: none).
    void setMasterSource(db::DataSource* source);
    db::DataSource* masterSource() const { return master_; }
    TZxVirtualDataset* masterDataset() const;

    // The text written as a field's description in the metadata (OPIS).
    void SetFieldDescription(const QString& fieldName, const QString& description);
    QString FieldDescription(const QString& fieldName) const;

    // The index in the container of the current record; -1 when there is none
    // (empty, closed, or a record being inserted that is not in the document yet).
    int CurrentRowIndex() const;
    // The index of the row the detail was read under in this master; the
    // master's current row while the detail is in step with it.
    int MasterRowIndex() const;

    // The adapter replaced the document: the rows are read again from the first.
    void DocumentReplaced();
    // A mark on the document the rows come from (IRxVirtualDataSetAdapter::
    // MarkDocument); true without an adapter.
    bool MarkDocument(const QString& mark);

protected:
    void doOpen() override;
    void doClose() override;
    void buildList(QVector<db::RowId>& out) override;
    db::RowValues fetchRow(int pos) override;
    db::RowId doInsert(db::RowValues& values, int pos) override;
    void doUpdate(db::RowId id, const db::RowValues& before, db::RowValues& values) override;
    void doDelete(db::RowId id, const db::RowValues& values) override;
    int placeRecord(db::RowId id, const db::RowValues& values, int oldPos) override;
    QString objectLabel() const override { return QStringLiteral("zbiór wirtualny"); }

private:
    class MasterLink;
    IRxVirtualDataSetAdapter& adapter() const;
    int indexOf(db::RowId id) const;
    void syncRows();  // ids for the rows the adapter counts now, keeping known ones
    void resetRows(); // fresh ids (another container)
    void masterChanged();
    db::RowId masterRowId() const;

    ZxPtr<IRxVirtualDataSetAdapter> adapter_;
    QVector<db::RowId> rowIds_; // the id of each row of the container, in order
    db::RowId nextRowId_ = 1;
    bool inserting_ = false; // doInsert ran: the new row went to the end of the container
    db::DataSource* master_ = nullptr;
    db::RowId masterRow_ = 0; // the master's row the detail was read under
    std::unique_ptr<MasterLink> link_;
    QHash<QString, QString> descriptions_; // upper-cased field name
};
