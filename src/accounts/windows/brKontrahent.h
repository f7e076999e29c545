// The contractors "Kartoteki - [ Przegląd kontrahentów ]": the dictionary window
// with the suppliers / customers / others filter, the names update of the linked
// accounts, the list printout of the marked contractors and the XML export.
#pragma once

#include "accounts/windows/brKartoteka.h"

class QGroupBox;
class QRadioButton;
class TBitSelect;

class TfrmBrowseKontrahent : public TfrmBrowseKartoteka
{
public:
    explicit TfrmBrowseKontrahent(QWidget* parent = nullptr);

    QGroupBox* gbFiltr;
    QRadioButton* rbDostawcy;
    QRadioButton* rbOdbiorcy;
    QRadioButton* rbInni;
    QRadioButton* rbWszyscy;
    QToolButton* sbnEksportXML;
    QAction* acnUaktualnij;
    QPushButton* btnUaktualnij;

    // The filter text of the kind shown ("" for all).
    void SetFiltr(const QString& filter);

    void EnableActions() override;
    void SetupColumns() override;
    void StartSteps() override;
    int EditEntry(int mode) override;
    void PrintEntries() override;
    QList<QPair<QString, QString>> DetailFields() const override;
    void EksportXML();

};

extern QPointer<TfrmBrowseKontrahent> frmBrowseKontrahent;    // the list window
extern QPointer<TfrmBrowseKontrahent> frmBrowseKontrahentDLG; // the chooser

void ShowKontrahenci();
// 1 when a contractor was chosen: the current row of the chooser table.
ModalResult ChooseKontrahent();

// "Lista kontrahentów" of the marked contractors of Kontrahenci, in its order and
// filter, through the print preview (or printed at once with DRUKBEZP "T").
void PrintKontrahenci(db::Dataset& Kontrahenci, TBitSelect& Marks);
