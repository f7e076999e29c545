// The contractor letters: the interest note, the payment demand and the request to
// confirm balances. The settlements window hands over plain rows (the items it
// shows, the interest rows of the interest computation) with the addressee and the
// dialog's choices; this unit keeps what the letters compute from them without
// drawing: the rows that print, their sums, the netted balances, the standard
// paragraphs and where a user text replaces one.
#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <functional>

// The contractor a letter goes to.
struct TAdresatListu
{
    QString Nazwa;
    QString Kod;
    QString Miasto;
    QString Ulica; // street and house number
};

// The firm that writes: its block at the top left.
struct TNadawcaListu
{
    QString Nazwa;
    QString Kod;
    QString Miasto;
    QString Ulica;
    QString Dom;
    QString Lokal; // printed by the balance confirmation only
};

// One settlement item as the settlements window shows it.
struct TPozycjaListu
{
    QString NumerDow;
    QDate DataDow;
    QDate DataPlatnosci;
    QString Opis;
    QString Strona;       // "W" receivable, "M" payable
    double KwotaRozl = 0; // KWOTAROZL: what is left to settle
    double CalcNal = 0;   // receivable part
    double CalcZob = 0;   // payable part
};

// One interest row of the interest computation.
struct TOdsetkiListu
{
    QString NumerDow;
    QDate DataPlat;
    QDate DataZap;
    double Kwota = 0;
    double OdsetkiProc = 0;
    int Dni = 0;
    double OdsetkiKwota = 0;
};

// The bank paragraph: printed when Wlaczony.
struct TRachunekListu
{
    bool Wlaczony = false;
    QString Bank;
    QString NumerKonta;
    int Dni = 7;
};

// "[standard]" keeps the printout's own paragraph; another name is a user text read
// through Read ("" for a missing name: the paragraph is then not printed).
QString AkapitListu(const QString& Nazwa, const QString& Standard,
                    const std::function<QString(const QString&)>& Read);

// The standard paragraphs.
QString NotaOdsetkowaWstep();
QString WezwanieWstep();
QString WezwanieZakonczenie();
QString PotwierdzenieDrugiAkapit();
// The first paragraph of part A: the standard text with the deadline and the
// balance date, or the user text followed by the deadline when asked for.
QString PotwierdzenieAkapitA(const QString& UserText, bool Standard, bool DopiszTermin, const QDate& Termin,
                             const QDate& DataSald);
QString PotwierdzenieAkapitB(const QDate& DataSald);

// "w terminie 7-dniowym od daty otrzymania niniejszego pisma."
QString TerminPlatnosciText(int Dni);

// The interest rows' sum of interest, to the grosz row by row.
double SumaOdsetek(const QList<TOdsetkiListu>& Wiersze);

// The payment demand prints only items with a receivable part; its sum is theirs.
QList<TPozycjaListu> PozycjeWezwania(const QList<TPozycjaListu>& Pozycje);
double SumaWezwania(const QList<TPozycjaListu>& Pozycje);

// Two sums netted: the smaller subtracted from both.
struct TSaldoListu
{
    double Nasze = 0;
    double Wasze = 0;
};
TSaldoListu PerSaldo(double Nasze, double Wasze);

// The balance confirmation: each item shows one amount, "Nasze" (CALCNAL) for a
// receivable, "Wasze" (CALCZOB) otherwise; Razem sums the shown amounts, Saldo
// nets them. The summary block sums both parts over all items.
struct TSumyPotwierdzenia
{
    TSaldoListu Razem;
    TSaldoListu Saldo;
    TSaldoListu Podsumowanie;
    TSaldoListu PodsumowanieSaldo;
};
bool PokazNasze(const TPozycjaListu& Pozycja);
TSumyPotwierdzenia SumyPotwierdzenia(const QList<TPozycjaListu>& Pozycje);

// The amount in words as the letters print it after "Słownie :".
QString KwotaSlownie(double Kwota);
