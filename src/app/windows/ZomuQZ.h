// The program's main block: turns a process into a logged-in session and back.
// It refuses a second copy on the workstation, fixes the locale, makes the data
// modules, the main window and the start-up window, connects the administration
// database, logs the user in and opens the data, runs the message loop until the
// main window closes, and then logs out. Everything it makes is held by one scope
// and freed in the reverse order on every way out, a failure included, so a test
// can run it in-process more than once.
#pragma once

#include <QString>
#include <QStringList>
#include <exception>
#include <functional>

class QApplication;
class TfrmMainQZ;

// args as QCoreApplication::arguments() gives them (the program first); only
// args[1] == "/ASK" counts. `started` runs once the message loop has begun (tests).
// The exit code: 0 after a session, 1 when the start was refused or the login
// failed. A failure nobody handled leaves it as an exception, after the station's
// row and everything made have been released.
int RunProgram(QApplication& app, const QStringList& args,
               const std::function<void(TfrmMainQZ&)>& started = {});

// The exit code of a run ended by a failure nobody handled.
constexpr int kExitUncaughtError = 2;
// Tells the user of such a failure (detail: its own text): an error box through
// the window framework, or a line on stderr where there is no application object
// or no framework registered. kExitUncaughtError.
int ShowUncaughtError(const QString& detail);

// Opens the global location, logs in, writes the status bar, opens the firm
// location and chooses the year; true when the user logged in.
bool LoginAndOpenData();

// Ends the session's message loop (or keeps it from starting) without the close
// question; start-up then logs out and frees everything.
void TerminateApplication();

class IdCounterFailure;
// The shell's answer to a save that could get no id: the user is told (the text
// says the program ends and asks for a repair of the data) and the program ends.
void EndOnIdCounterFailure(const IdCounterFailure& Failure);
// Takes a failure that reached the event loop when it is one the shell ends the
// program on (EndOnIdCounterFailure); false for every other.
bool HandleFatalFailure(const std::exception& Error);
