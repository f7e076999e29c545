// The printouts of the contractor letters: the interest note, the payment demand
// and the request to confirm balances (part A for the firm's file, part B for the
// contractor to sign and return). Each is built from the rows the settlements
// window hands over and the dialog's choices, and joins the shared print preview.
#pragma once

#include "settlements/Listy.h"

#include <functional>
#include <memory>
#include <vector>

namespace report {
class Report;
}

struct TNotaOdsetkowaArgs
{
    TAdresatListu Adresat;
    QList<TOdsetkiListu> Wiersze;
    QString InformacjaPodstawowa; // a user text's name, or "[standard]"
    QString InformacjaDodatkowa;
    TRachunekListu Rachunek;
    QDate DataNoty;
};

struct TWezwanieArgs
{
    TAdresatListu Adresat;
    QList<TPozycjaListu> Pozycje;
    QString InformacjaPodstawowa;
    QString InformacjaDodatkowa;
    QString Tytul;
    TRachunekListu Rachunek;
    QDate DataWezwania;
};

struct TPotwierdzenieArgs
{
    TAdresatListu Adresat;
    QString NumerKonta; // the settlements window's account
    QList<TPozycjaListu> Pozycje;
    bool TylkoPodsumowanie = false;
    QString InformacjaDodatkowa; // free text
    QString PierwszyAkapit;      // a user text's name, or "[standard]"
    QString DrugiAkapit;
    bool DopiszTermin = true;
    QDate DataWezwania;
    QDate TerminOdpowiedzi;
    QDate DataSald;
};

using TUserTextReader = std::function<QString(const QString& name)>;

std::unique_ptr<report::Report> CreateNotaOdsetkowa(const TNotaOdsetkowaArgs& Args,
                                                    const TNadawcaListu& Firma, const TUserTextReader& Read);
std::unique_ptr<report::Report> CreateWezwanieDoZaplaty(const TWezwanieArgs& Args, const TNadawcaListu& Firma,
                                                        const TUserTextReader& Read);
// Part A, then part B.
std::vector<std::unique_ptr<report::Report>> CreatePotwierdzenieSald(const TPotwierdzenieArgs& Args,
                                                                     const TNadawcaListu& Firma,
                                                                     const TUserTextReader& Read);

// The firm of the session (empty without one).
TNadawcaListu NadawcaZFirmy();

// Built with the session's firm and the user's texts, added to the shared preview
// (the first report shown) and shown, or printed at once when DRUKBEZP is "T".
void PrintNotaOdsetkowa(const TNotaOdsetkowaArgs& Args);
void PrintWezwanieDoZaplaty(const TWezwanieArgs& Args);
void PrintPotwierdzenieSald(const TPotwierdzenieArgs& Args);
