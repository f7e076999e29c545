// Carrying settlement items into the open fiscal year: the items still open at
// the end of the previous year ("&Import"), or one item per settlement account
// from its opening balance ("Import z &BO"). Each run writes all its items in one
// transaction or none. A run never carries an item twice: an item of the
// previous year already carried (an item of this year entered as "T" with the
// same account, side, document number, dates) is skipped, once per such item,
// and an account that already holds its opening-balance item gets no second one.
// Those checks run inside the write transaction, so two workstations starting
// the same import together do not both write it.
#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace db {
class Database;
}

struct TPrzeniesWynik
{
    int Zaimportowano = 0;
    int Wszystkie = 0;       // items read (previous year) or accounts walked (opening balance)
    int JuzPrzeniesione = 0; // skipped: carried by an earlier run
    // Accounts that could not take items, each listed once, by group.
    QStringList BrakKonta, NieRozrachunkowe, Zablokowane, NiezgodnaWaluta;

    bool KontaPominiete() const;
    // The information window's lines: "Zaimportowano n, pominięto m ." then the accounts.
    QStringList Linie() const;
};

enum class TPrzeniesStan {
    Gotowe,
    PierwszyRok, // no earlier fiscal year
    BrakPozycji, // the earlier year has no items
};

// Carries the open items of Poprzedni (the previous year's location) into Biezacy
// (the open year); KontoMaska ("" all) keeps only accounts matching it as a file
// mask. Progress is told each item's old ID. Throws db::Error when the write fails
// (nothing written then).
TPrzeniesStan PrzeniesZPoprzedniegoRoku(db::Database& Poprzedni, db::Database& Biezacy,
                                        const QString& KontoMaska, TPrzeniesWynik& Wynik,
                                        const std::function<void(int)>& Progress = {});

// The same from the previous year of the logged-in firm before the open year,
// read in a session of its own.
TPrzeniesStan ImportPoprzedniRok(const QString& KontoMaska, TPrzeniesWynik& Wynik,
                                 const std::function<void(int)>& Progress = {});

// One account of the opening balance, balances rolled up the tree.
struct TKontoBO
{
    QString Numer;
    bool Nadrzedne = false; // another account's parent
    QString Rodzaj, Typ, Zablokowane;
    double SaldoWn = 0, SaldoMa = 0, SaldoWalWn = 0, SaldoWalMa = 0;
};

// Makes one item for every leaf one-balance settlement account, not blocked,
// with a balance: side "W" with the Wn amounts when the Wn side holds a balance
// (in PLN, or in currency only while Ma has none), else "M" with the Ma amounts.
// Rok: the fiscal year ("2024"), PoczRoku its first day. Throws db::Error.
void PrzeniesZBO(db::Database& Biezacy, const QList<TKontoBO>& Konta, const QString& Rok, QDate PoczRoku,
                 TPrzeniesWynik& Wynik, const std::function<void(int)>& Progress = {});

// The open year's accounts with their opening balances (TdmBilansOtw).
QList<TKontoBO> KontaBilansuOtwarcia();

inline const QString kPrzeniesBlad =
    QStringLiteral("Wystąpił błąd przy zatwierdzaniu zaimportowanych pozycji.Operacja została cofnięta.");
