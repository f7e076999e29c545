// The zoadmin command line as a routine, so that tests run the same code as the
// program: the single-instance guard "ZOMUUM", the commands (a table, to which
// more can be added), and the administration program's switches, which it
// accepts and names as not performed.
#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <functional>

struct ZoAdminIo
{
    QTextStream& out;
    QTextStream& err;
    // Reads one secret line (a password) without echoing it; the prompt goes to err.
    std::function<QString(const QString& prompt)> readSecret;
};

// Exit codes.
constexpr int kZoAdminOk = 0;
constexpr int kZoAdminFailed = 1;
constexpr int kZoAdminUsage = 2;
constexpr int kZoAdminRunning = 3; // another zoadmin holds the guard

// Runs one command line (the arguments after the program name); the exit code.
int RunZoAdmin(const QStringList& args, ZoAdminIo& io);
