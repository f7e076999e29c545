// TfrmBrowseDokPrzegladXML: the documents of an exchange file, for the user to
// mark those to import. The left grid lists the documents (sortable by a column
// title, the sort column in red); the right pages show the current document's
// postings, VAT entries with their rate rows, and settlement items. Nothing here
// writes: the marks go to the import pass.
#pragma once

#include "platform/widgets/Form.h"

#include <QList>

class QTableView;
class QTabWidget;
class QToolButton;
class QPushButton;
class TImportXML;
class TMemTableModel;

class TfrmBrowseDokPrzegladXML : public widgets::Form
{
public:
    explicit TfrmBrowseDokPrzegladXML(TImportXML& Module, QWidget* parent = nullptr);
    ~TfrmBrowseDokPrzegladXML() override;

    QTableView* dbgDokument;
    QToolButton* sbnZaznacz;
    QToolButton* sbnZaznaczAll;
    QToolButton* sbnOdznaczAll;
    QTabWidget* pcDane;
    QTableView* dbgDekrety;
    QTableView* dbgRejVAT;
    QTableView* dbgVATPoz;
    QTableView* dbgRozrach;
    QPushButton* btnImportuj;
    QPushButton* btnZamknij;

    // The document row under the cursor (-1 when none).
    int CurrentDokRow() const;
    void sbnZaznaczClick();
    void ZaznaczWszystko(bool Mark);
    void SortBy(int Column);

private:
    void refreshDetails();
    TImportXML& m_;
    TMemTableModel* dok_;
    TMemTableModel* dekrety_;
    TMemTableModel* rejVat_;
    TMemTableModel* vatPoz_;
    TMemTableModel* rozrach_;
    bool busy_ = false;
};

// Shows the window; true when the user chose "&Importuj" with documents marked.
bool SelectImportDocuments(TImportXML& Module);
