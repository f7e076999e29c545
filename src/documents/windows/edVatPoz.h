// The rate row editor "Stawka": one rate row of a VAT register entry, on a
// copy of its own that goes back into the entry's rate rows on saving. It
// computes the VAT from the net and the rate, and offers only the rates of the
// entry's list that no other row of the entry uses.
#pragma once

#include "app/DBSync.h"
#include "documents/VatEntry.h"
#include "platform/db/DataSource.h"
#include "platform/db/MemTable.h"
#include "platform/widgets/Form.h"

#include <QPointer>
#include <QSet>

class QCheckBox;
class QComboBox;
class QPushButton;
class QToolButton;
class TCustomDBParserEdit;
class TExtParser;

namespace widgets {
class DBCheck;
}

// Mode 1 adds a row to entry IdVatRej, 0 edits row IdPoz of Pozycje. Nothing
// opens for list kind 0. Propozycja: the net proposed, or for rate 114 the VAT.
void EditVatPoz(int IdVatRej, int IdPoz, db::Dataset& Pozycje, int ListaRodzaj, double Propozycja, int Mode,
                QWidget* Parent = nullptr);

class TfrmEdVatPoz : public widgets::Form
{
public:
    explicit TfrmEdVatPoz(QWidget* Parent = nullptr);
    ~TfrmEdVatPoz() override;

    // The offered rates for the list kind, without the used ones.
    void FillStawki();
    // VAT := rate × net, the refund box by rate (while the computation is on).
    void Oblicz();
    // The rates chooser; its choice becomes the row's rate when offered.
    void WybierzStawke();
    bool Zapisz();
    double WartoscStawki() const; // per cent of the row's rate; 0 when none

    db::MemTable mdPoz;
    db::DataSource dsPoz{&mdPoz};
    TDBSync dbsPoz;

    QComboBox* cbxStawka;
    QToolButton* btnStawka;
    TCustomDBParserEdit* edtNetto;
    TCustomDBParserEdit* edtVat;
    widgets::DBCheck* chkTaxFree;
    QPushButton* btnOK;
    QPushButton* btnAnuluj;

    int ListaRodzaj = 0;
    QSet<int> Uzyte;       // rates of the entry's other rows
    bool Liczenie = false; // the computation runs

private:
    void stawkaWybrana();
    void showRate();
    void updateControls();

    TExtParser* parser_;
    QPointer<QWidget> leftControl_;
    QList<TStawkaVat> stawki_;
    bool filling_ = false;
    double lastWartosc_ = -1;
};
