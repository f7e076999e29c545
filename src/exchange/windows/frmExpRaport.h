// TfrmExpRaport: the report window of the exports and imports. It shows the log
// of a run (TRaportWymiany, written by the engine) line by line as the work goes
// on, then modally; the user saves the log as RTF or prints it. The lines keep
// their numbered styles (font, size, colour, indent, bullet) in the file and on
// paper.
#pragma once

#include "exchange/RaportWymiany.h"
#include "platform/widgets/Form.h"

#include <memory>

class QAction;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QTextEdit;
class QToolButton;
class TZxReportFrm;

class TfrmExpRaport : public widgets::Form
{
public:
    // The window shows Raport's lines and every line added later, until it is destroyed.
    explicit TfrmExpRaport(TRaportWymiany& Raport, QWidget* parent = nullptr);
    ~TfrmExpRaport() override;

    QLabel* rxlblPageTitle;
    QTabWidget* pcExpRaport;
    QWidget* tsPodsum;
    QWidget* tsPodglad;
    QTextEdit* reExpRaport;
    QStackedWidget* nbExpRapTools;
    QToolButton* btnExpRapSave;
    QToolButton* btnExpRapPrint;
    QToolButton* btnExpDBFDelete;
    QPushButton* btnOk;
    QAction* acnZapisz;
    QAction* acnDrukuj;

    // The preview of an exchange file; empty: no preview page.
    QString PlikDBF;
    int LiczbaPozycji = 0;
    int Modul = 0;

    // The log as RTF; throws std::runtime_error with the text for the user.
    void SaveToFile(const QString& FileName);
    void Zapisz(); // asks for the file
    void Drukuj();
    // The number of lines shown.
    int LineCount() const;

private:
    void addLine(const TRaportLinia& line);
    TRaportWymiany& raport_;
    std::unique_ptr<TZxReportFrm> log_; // never shown: it keeps the document and prints it
    TRaportStyl previous_;
};
