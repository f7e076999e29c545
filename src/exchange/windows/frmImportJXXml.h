// The main window's import of posted sales documents: the file dialog
// "Import danych", then the document list view of the accounted document for
// marking, and the report view of each pass. The import itself is the engine's
// (exchange/SprzedazJXXml.h).
#pragma once

#include "platform/widgets/Form.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;
class TAutoPropertiesStore;

class TfrmImportJX : public widgets::Form
{
public:
    explicit TfrmImportJX(QWidget* parent = nullptr);

    QLineEdit* edtPlikXML;
    QToolButton* btnPlikXML;
    QComboBox* cbxIstnieje;
    QCheckBox* cbxRozlicz;
    QPushButton* btnOK;
    QPushButton* btnAnuluj;
    // The last confirmed file, mode and settling, per user, firm and year.
    TAutoPropertiesStore* apsImportJX;

private:
    void choose();
    bool check();
};

// Clears the results and shows the dialog; on confirmation the file, the mode
// (0 "zastąp", 1 "pomiń", 2 "dodaj") and "Rozlicz rozrachunki:". The modal result.
ModalResult ShowImportJXDialog(QString& XmlFile, int& Mode, bool& Settle);

// The whole command: dialog, file, marking, passes, reports.
void ImportJXXML();
