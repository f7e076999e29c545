// The program's main block: turns a process into a logged-in session and back.
// It refuses a second copy on the workstation, makes the main window, the
// start-up window and the data modules, fixes the locale, connects the
// administration database, logs the user in and opens the data, runs the
// message loop until the main window closes, and then logs out and frees the
// session objects in a fixed order. Everything it makes it frees again, so a
// test can run it in-process more than once.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QApplication;
class TfrmMainQZ;

// args as QCoreApplication::arguments() gives them (the program first); only
// args[1] == "/ASK" counts. `started` runs once the message loop has begun (tests).
// The exit code: 0 after a session, 1 when the start was refused or the login failed.
int RunProgram(QApplication& app, const QStringList& args,
               const std::function<void(TfrmMainQZ&)>& started = {});

// Opens the global location, logs in, writes the status bar, opens the firm
// location and chooses the year; true when the user logged in.
bool LoginAndOpenData();

// Ends the session's message loop (or keeps it from starting) without the close
// question; start-up then logs out and frees everything.
void TerminateApplication();
