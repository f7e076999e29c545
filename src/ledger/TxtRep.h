// The base of the character-printer printouts. A printout derives from TfrmTxtRep,
// lays its bands out on Report in character cells and fills its labels; the
// user's text-printer settings (page size, margins, pitch, condensed mode, paper,
// preview mode, printer model and his own escape codes, all in his settings
// file) are applied last, by ApplyTextPrinterSettings of the windows library,
// which also opens the preview. This part holds what needs no window: reading the
// settings, putting them on a report, and the escape codes.
#pragma once

#include "platform/report/TextReport.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The settings as read from the sections "DEFAULTS" and "DRUKARKA TEKSTOWA".
struct TTextPrinterSettings
{
    int Szerokosc = 132;
    int Wysokosc = 64;
    int MGora = 0, MDol = 0, MLewo = 0, MPrawo = 0;
    bool Pica = false; // "F. styl" exactly "Pica"; anything else is Elite
    bool Condensed = true;
    bool Folio = true;          // "P. rodzaj" exactly "Folio"
    bool PodgladCiagly = false; // "Podgląd" exactly "Ciągły"
    int Model = 10;             // index of the printer model
    bool BezPolskich = false;   // print without Polish letters
    report::EscTable Escapes;   // section "ESCAPES", read for model 0 only
};

// The logged-in user's settings; a missing file or key gives the defaults.
TTextPrinterSettings ReadTextPrinterSettings();
TTextPrinterSettings ReadTextPrinterSettings(const QString& iniFile);

// Puts the settings on a report (with model 0 its own codes).
void ApplyTextPrinterSettingsTo(report::TextReport& Report, const TTextPrinterSettings& Settings);

// The characters an escape-code text stands for: decimal codes each preceded by
// "#" ("#27#64"), each giving the character of the code's low byte; empty for an
// empty or unreadable text.
QByteArray ParseEscCode(const QString& Text);

// Sets the report to its own codes (model 0) and fills the 18 slots from section
// "ESCAPES" of the user's settings; a missing or empty key is an empty code.
void LoadEscCodes(report::TextReport& Report);
void LoadEscCodes(report::TextReport& Report, const QString& iniFile);

// The 18 names of the escape codes, in the order of the report's escape table.
QStringList EscCodeNames();

// The base of a text printout: its report. Derived printouts add their bands
// and handlers in their constructors.
class TfrmTxtRep
{
public:
    TfrmTxtRep();
    virtual ~TfrmTxtRep();
    TfrmTxtRep(const TfrmTxtRep&) = delete;
    TfrmTxtRep& operator=(const TfrmTxtRep&) = delete;

    report::TextReport Report;
};
