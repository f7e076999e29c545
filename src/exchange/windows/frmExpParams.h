// The export options dialog "Eksport danych" (TExpParam's window): the panels of
// the edited source module, the checks before it closes, and the windows an
// export run uses (report, report file, error boxes).
#pragma once

#include "exchange/ExpParam.h"
#include "platform/widgets/Form.h"

#include <QPointer>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class TEksport;
namespace widgets {
class DateEdit;
}

class TfrmExpParams : public widgets::Form
{
public:
    explicit TfrmExpParams(QWidget* parent = nullptr);

    // The controls from the settings, and back.
    void Wczytaj(const TExpUstawienia& U);
    TExpUstawienia Ustawienia() const;
    // The panels of the module; the NIP box from the firm parameter.
    void FormShow(int Modul, bool Flag, int Firma);
    // The checks of a confirmation; false (the user told) keeps the dialog open.
    bool FormCloseQuery();

    int HelpContext = 21206;

    QGroupBox* pnlLitery;
    QButtonGroup* rgExportLitery;
    QGroupBox* pnlDokumentyTop;
    QCheckBox* cbxExportZaks;
    QCheckBox* cbxExportZera;
    QGroupBox* pnlDokumentyPx;
    QCheckBox* cbxExportZaksPx;
    QGroupBox* pnlDokumentyNIP;
    QCheckBox* cbxExportKontoZNIP;
    QGroupBox* pnlDokumentySortowanie;
    QCheckBox* cbxExportSort;
    QButtonGroup* rgExportSort;
    QGroupBox* pnlDokumentyData;
    QCheckBox* cbxExportData;
    widgets::DateEdit* detExportData;
    QGroupBox* pnlDokumentyDataYW;
    QComboBox* petExportTypDatyYWEtat;
    widgets::DateEdit* detExportDataYWEtat;
    QComboBox* petExportTypDatyYWZlec;
    widgets::DateEdit* detExportDataYWZlec;
    QGroupBox* pnlWHDataVat;
    QButtonGroup* rgDataPodat;
    QGroupBox* pnlRaport;
    QCheckBox* cbxExportRaportShow;
    QCheckBox* cbxExportRaportSave;
    QLineEdit* fneExportRaportFile;
    QToolButton* btnExportRaportFile;
    QPushButton* btnOK;
    QPushButton* btnAnuluj;

private:
    void wybierzPlik();
    void odswiezDatyYW();
    QPointer<QWidget> leftControl_;
};

// TExpParam::Edit shows the dialog (registered at start-up).
void RegisterExpParamsWindow();
// The windows of one run: the report window at the end, its RTF file, and the
// error boxes with their numbers.
void PodlaczOknaEksportu(TEksport& E);
