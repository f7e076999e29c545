// The three data locations of a session — the module's global data, the current
// firm's and the current fiscal year's — built from the registry entries and
// opened on the data modules' sessions with private folders below the temporary
// folder; and the choice of the fiscal year, which fills a new year's missing
// default parameters and clears the user's stale record locks. Start-up and the
// main window's change of firm, year and user call these.
#pragma once

#include <QString>
#include <QStringList>

// Folders of the run.
extern QString NetDir;  // the module's shared network folder
extern QString DataDir; // the module's install folder (RootPath)
extern QString BaseDir; // the registry's temporary folder
extern QString GlobalDataPath;
extern QString FirmDataPath;
extern QString RokDataPath;

// The program's command line as start-up received it (program path first);
// "/ASK" as the first parameter makes the year always chosen in the window.
extern QStringList CommandLine;

// "/F00007/": the firm segment of a firm folder (more digits when the number needs them).
QString FirmDirName(int firmNumber);

// Reads the folders from the registry (ZoRegistry) and empties the program's own
// private folders below BaseDir + "/QZ" that no running copy holds; true when
// NetDir and DataDir are both set.
bool ReadDataPaths();

// Open one location on its data module (DMG, DMF, DM); false after the damage message.
bool OpenGlobalData();
bool OpenFirmData(); // the firm of ZoFirm; closes the year first
bool OpenRokData();  // the year of CurrentRok

// Copies the current row of the firm's year table into CurrentRok and shows its year.
void TakeSelectedRok();
// Chooses and opens a year (the user's last one when useRemembered and no "/ASK",
// else the year window, services::appWindows().chooseRok); true when the lock
// table and chart of accounts opened. Cancelling the window with no year open
// tells the user the program ends and ends it (terminateApplication).
bool ChooseRok(bool useRemembered);
