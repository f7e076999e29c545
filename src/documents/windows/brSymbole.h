// The document symbols window "Kartoteki - [ Symbole ]": list window and modal
// chooser of the year's symbols, with their editor, renumbering of a symbol's
// documents and the XML export.
#pragma once

#include "accounts/windows/brKartoteka.h"

class TfrmBrowseSymbole : public TfrmBrowseKartoteka
{
public:
    explicit TfrmBrowseSymbole(QWidget* parent = nullptr);
    ~TfrmBrowseSymbole() override;

    QPushButton* btnNumeruj;
    QAction* acnNumeruj;
    QToolButton* sbnEksportXML;

    void EnableActions() override;
    void SetupColumns() override;
    int EditEntry(int mode) override;
    void DeleteEntry() override;

    // "Nu&meruj": renumbers the documents of the current symbol (all documents
    // under uniform numbering or on the all-documents record). True when done.
    bool Numeruj();
    // The XML export of the marked rows (all rows when none is marked).
    void EksportXML();
};

void ShowSymbole();
ModalResult ChooseSymbol();
