// The dialogs of the analytic accounts of dictionary entries: the parent accounts
// an entry is added under, the renaming of contractor-linked accounts, and the
// accounts linked to one entry. The routines of KartotekaKonta.h run them.
#pragma once

#include "platform/widgets/Form.h"

#include <memory>

class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;
class QTreeWidget;

namespace db {
class MemTable;
}
namespace widgets {
class DBGrid;
class DataSourceComponent;
} // namespace widgets

struct TKontoKart;

// "Przypisanie pozycji do planu kont.": the accounts offered with check boxes.
class TfrmKontaDoPlanu : public widgets::Form
{
public:
    explicit TfrmKontaDoPlanu(const QList<TKontoKart>& Konta, QWidget* parent = nullptr);

    // The checked accounts' numbers, in list order.
    QStringList Zaznaczone() const;
    void SetAll(bool Checked);

    QLabel* lblOpis;
    QTreeWidget* clbKonta;
    QPushButton* btnZaznacz;
    QPushButton* btnOdznacz;
    QPushButton* btnPomoc;
    QPushButton* btnOK;
    QPushButton* btnAnuluj;
};

// "Zaktualizowanie kont powiązanych z kontrahentami".
class TfrmKontrahUpd : public widgets::Form
{
public:
    explicit TfrmKontrahUpd(QWidget* parent = nullptr);

    QRadioButton* rbWskazany;
    QRadioButton* rbWszyscy;
    QRadioButton* rbKonto;
    QLineEdit* edtKonto;
    QToolButton* btnKonto;
    QPushButton* btnOK;
    QPushButton* btnAnuluj;
    int KontoId = 0; // the account whose analytic accounts are renamed

private:
    void ChooseKonto();
    bool FormCloseQuery();
};

// "Konta powiązane z pozycją kartoteki.": the linked accounts, one chosen or printed.
class TfrmKontaKart : public widgets::Form
{
public:
    TfrmKontaKart(const QList<TKontoKart>& Konta, const QString& Kartoteka, const QString& Pozycja,
                  QWidget* parent = nullptr);
    ~TfrmKontaKart() override;

    QString CurrentNumer() const;
    void Drukuj();

    QLabel* lblKartoteka;
    QLabel* lblPozycja;
    widgets::DBGrid* dbgKonta;
    widgets::DataSourceComponent* dseKonta;
    QToolButton* sbnDruk;
    QPushButton* btnOK;
    QPushButton* btnZamknij;
    std::unique_ptr<db::MemTable> mdKonta;
};
