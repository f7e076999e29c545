// Upward calls: the entry points that a lower subsystem calls and a higher one
// fills, as std::function slots grouped in one struct per subsystem that fills
// them. The filling subsystem sets its slots in its register…Services() routine
// (called from main.cpp and from test fixtures). An empty slot means "not built
// yet": the caller skips the call or disables its action.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace db {
class Dataset;
}

namespace services {

enum class MessageIcon { None, Information, Warning, Question, Error };
enum class MessageButtons { Ok, OkCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };

// Filled by the window framework (subsystem 2).
struct Ui
{
    // A message box; the pressed button as a modal result (1 OK, 2 Cancel, 6 Yes, 7 No…).
    std::function<int(const QString& caption, const QString& text, MessageIcon icon, MessageButtons buttons)>
        messageBox;
    // The platform's simple message box: the text under the program's title, one OK button.
    std::function<void(const QString& text)> showMessage;
};

inline Ui& ui()
{
    static Ui filled;
    return filled;
}

// Filled by the application shell (subsystem 3).
struct App
{
    // The registry stand-in's file of the current user: the INI file whose sections
    // are the key paths under the current user ("Software\zomuqz\TfrmX").
    std::function<QString()> registryUserFile;
    // Brings one counter row of the year's id counters up to date (kind, number of
    // the counted table); the year data module calls it each time its location connects.
    std::function<void(int kind, int tableNumber)> syncIdCounter;
    // The shared answer to a failed cached update: the message by the kind of
    // change (0 modify, 1 insert, 2 delete); the caller then aborts the update.
    std::function<void(int updateKind)> showDataSetError;
    // The logged-in user's identifier (IDENT of the user's lock rows).
    std::function<QString()> currentUserIdent;
    // The parameter tables of the open year (R00017QZ) and firm (F00003QZ): the
    // cached-update datasets of the data modules; nullptr while none is open.
    std::function<db::Dataset*()> rokParams;
    std::function<db::Dataset*()> firmParams;
};

inline App& app()
{
    static App filled;
    return filled;
}

// Filled by the chart of accounts and dictionaries (subsystem 4).
struct Accounts
{
    // The browser of shareholders' shares in sources of income.
    std::function<void()> showUdzialy;
};

inline Accounts& accounts()
{
    static Accounts filled;
    return filled;
}

// Filled by documents, postings and VAT registers (subsystem 5).
struct Documents
{
    // Opens the document editor (mode 0 edit, 1 new with id -1 on entry; kind "T"
    // VAT-only, else "N"; the fourth character is kept by the editor). The modal
    // result, 2 = cancelled; the id of a new document comes back in `id`.
    std::function<int(int& id, int mode, QChar kind, QChar origin)> editDokument;
    // Validates one posting; any flag set refuses it, the text (when not empty) says why.
    std::function<void(const QString& kontoWn, const QString& kontoMa, double kwota, bool& errorWn,
                       bool& errorMa, QString& errorText)>
        checkDekret;
    std::function<void()> showOpisy;
    // Rate-set bits: 2 until 30.04.2004, 4 and 8 from 01.05.2004, 16 from 01.01.2011.
    std::function<void(int rateSets)> showStawkiVat;
};

inline Documents& documents()
{
    static Documents filled;
    return filled;
}

// Filled by ledger reports and financial statements (subsystem 6).
struct Ledger
{
    std::function<void()> showZapisyKonta;
    std::function<void()> showZapisyGrupy;
    std::function<void()> showZapisySeria;
    std::function<void()> showZestDziennik;
    std::function<void()> showObrDziennikiZest;
    std::function<void()> showDziennik;
    std::function<void()> showDefF01;
    std::function<void()> showBilansTab;
    std::function<void()> showZestF01;
    std::function<void()> exportSprawozdanieFinansowe;
    std::function<void()> runESprawozdaniaOnline;
    // The profit-and-loss statement of the variant RACHWYNPODATK into the work table.
    std::function<void(int resultRecord, int flags, const QString& workTable)> showRachunekWyn;
    // The name of one of the 18 text-printer escape codes, its current code; the new
    // code (the old one when cancelled).
    std::function<QString(const QString& name, const QString& code)> editEscCode;
    std::function<QStringList()> escCodeNames;
};

inline Ledger& ledger()
{
    static Ledger filled;
    return filled;
}

} // namespace services
