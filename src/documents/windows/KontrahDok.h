// The contractor of a document chosen among those whose analytic accounts its
// postings touch: "Wybierz kontrahenta powiązanego z edytowanym dokumentem".
#pragma once

#include "platform/widgets/Form.h"

#include <QStringList>
#include <memory>

struct TKontrahDok;

namespace db {
class Dataset;
class MemTable;
} // namespace db
namespace widgets {
class DBGrid;
class DataSourceComponent;
} // namespace widgets

class TfrmKontrahDok : public widgets::Form
{
public:
    explicit TfrmKontrahDok(const QList<TKontrahDok>& Kontrahenci, QWidget* parent = nullptr);
    ~TfrmKontrahDok() override;

    int CurrentIndex() const; // into the list given, -1 when empty

    widgets::DBGrid* dbgKontrahenci;
    widgets::DataSourceComponent* dseKontrahenci;
    QPushButton* btnOK;
    QPushButton* btnAnuluj;
    std::unique_ptr<db::MemTable> mdKontrahenci;

private:
    QPointer<QWidget> remembered_;
};

// Fills the header from the contractor owning one of the accounts (the postings'
// debit and credit accounts): one found is taken at once, several are offered in
// the dialog, none changes nothing.
void ChooseKontrahDok(db::Dataset& Header, const QStringList& Konta);
