// The preview of the character-printer reports: the pages as the printer gets
// them, in a monospaced font with the bold runs shown bold, one page at a time or
// the whole report in one run (the report's preview mode). From it the user sends
// the report to a raw print queue, saves it as a text file or as the printer's own
// data, or writes a PDF. Every print and save prepares the report again, so the
// printout's sums start afresh as they did for the preview.
#pragma once

#include "platform/widgets/Form.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace report {
class TextReport;
}

class TfrmTxtPreview : public widgets::Form
{
public:
    // The report is prepared already; the window does not own it.
    explicit TfrmTxtPreview(report::TextReport& report, QWidget* parent = nullptr);

    QToolButton* Pierwsza;
    QToolButton* Poprzednia;
    QToolButton* Nastepna;
    QToolButton* Ostatnia;
    QLabel* lblStrona;
    QComboBox* cbxDrukarka;
    QPushButton* btnDrukuj;
    QPushButton* btnZapisz;
    QPushButton* btnPdf;
    QPushButton* btnZamknij;
    QPlainTextEdit* memPodglad;

    // 1-based; in the continuous mode every page is shown and this is 1.
    int CurrentPage() const { return page_; }
    void ShowPage(int page);
    void PierwszaClick() { ShowPage(1); }
    void PoprzedniaClick() { ShowPage(page_ - 1); }
    void NastepnaClick() { ShowPage(page_ + 1); }
    void OstatniaClick();

    // Sends the printer's data to the chosen queue; false (with the reason told
    // the user) when the spooler refused it.
    bool DrukujClick();
    // Asks for a file: ".prn" saves the printer's data, anything else plain text.
    void ZapiszClick();
    void PdfClick();

private:
    void prepareAgain();

    report::TextReport& report_;
    int page_ = 1;
};

// Prepares the report and shows it in the preview, modally.
void ShowTextPreview(report::TextReport& report);
