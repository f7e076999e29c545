// Posting the year's balances of the result accounts to the financial result:
// the turnover and balance list of the whole open year in złoty is computed, and
// every leaf result account with a balance gets one posting against the account
// chosen for its side, all in one new document. The document goes through the
// documents engine (its working set, its checks and its numbered save), so it is
// written whole or not at all; a posting the posting check refuses fails the
// whole document, and every refused account is listed.
//
// Nothing here asks the user; the caller takes the numbering lock, shows the
// dialog and the outcome.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

struct TWynikFinResult;

// The progress of the run ("Przeksięgowanie na wynik finansowy", a step per
// account of the list); each may be empty.
struct TWynikFinHooks
{
    std::function<void(const QString& Caption, int Max)> progressStart;
    std::function<void(const QString& Info)> progressStep;
    std::function<void()> progressFinish;
};

enum class TWynikFinStatus {
    Saved,    // the document is written
    NoList,   // the turnover and balance list could not be made: nothing written
    NotSaved, // refused (Lines say why): nothing written
};

struct TWynikFinRun
{
    TWynikFinStatus Status = TWynikFinStatus::NotSaved;
    // The detail lines of the information window "Nie udało się stworzyć dokumentu.".
    QStringList Lines;
    int DokId = 0;
    QString Numer;
};

// The stored profit-and-loss statement exists (year parameter OLDRW_START set and not "0").
bool RachunekWynZapamietany();

// One account of the turnover and balance list as the run reads it.
struct TKontoWyniku
{
    QString Numer;
    int Childs = 0;
    QString Rodzaj; // upper case; "W" a result account
    double SaldoNarWn = 0;
    double SaldoNarMa = 0;
};

// The run on the open year for the logged-in user, with the dialog's entries:
// the list of the whole year in złoty, then the document (below). Throws
// db::Error on an unexpected failure of the data layer; nothing is written then.
TWynikFinRun PrzeksiegujWynikFinansowy(const TWynikFinResult& Dialog, const TWynikFinHooks& Hooks = {});
// The document of the accounts of a computed list, in their order.
TWynikFinRun ZapiszWynikFinansowy(const TWynikFinResult& Dialog, const std::vector<TKontoWyniku>& Konta,
                                  const TWynikFinHooks& Hooks = {});

// The texts of the run.
namespace WynikFinText {
inline const QString Brak =
    QStringLiteral("Rachunek Zysków i Strat nie został zapamietany.\n\rNależy wykonać "
                   "zestawienie \"Rachunek Zysków i Strat\" i kliknąć przycisk \"Zapisz\".");
inline const QString Zajete =
    QStringLiteral("Inny użytkownik zapisuje dokument.\n\rSpróbuj ponownie za chwilę.");
inline const QString BrakZestawienia =
    QStringLiteral("Przeksięgowanie sald kont wynikowych na konto wyniku finansowego jest niemożliwe.\n\rNie "
                   "udało się stworzyć zestawienia obrotów i sald.");
inline const QString Caption = QStringLiteral("Przeksięgowanie na wynik finansowy");
inline const QString NieUdalo = QStringLiteral("Nie udało się stworzyć dokumentu.");
inline const QString SumaBilansowe =
    QStringLiteral("Suma po stronie WN i MA na kontach innych niż pozabilansowe nie zgadza się.");
inline const QString SumaPozabilansowe =
    QStringLiteral("Suma po stronie WN i MA na kontach pozabilansowych nie zgadza się.");
inline const QString BrakDekretow = QStringLiteral("Nie można zapisać dokumentu. Brak dekretów.");
inline const QString Zakonczone = QStringLiteral("Tworzenie dokumentu zostało zakończone.");
} // namespace WynikFinText
