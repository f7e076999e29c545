// The transfer order: an in-memory record of a payer, a recipient, an amount, a
// date and a title, with the extra fields of a payment to a tax office. It is never
// stored; the settlements window and the declaration lists fill it, the editor
// shows it and the printer lays it out on the bank forms. This unit also holds what
// the printouts compute from it without drawing: the account number for the boxes,
// the tax fields, the two name lines split by printed width, and the netting of
// marked settlement items into one transfer amount.
#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <utility>

enum TTypIdent { tiBrak, tiNIP, tiREGON, tiPESEL, tiDowod, tiPaszport, tiInny };
enum TTypOkresu { toBrak, toRok, toKwartal, toMiesiac, toDekada, toDzien };
enum TTypFormularza {
    tfBrak,
    tfPIT5,
    tfPIT5L,
    tfCIT2,
    tfVAT7,
    tfPIT28,
    tfPIT4,
    tfPIT8A,
    tfAKC,
    tfGL,
    tfKP,
    tfPPE,
    tfPN,
    tfSD,
    tfPCC,
    tfOS,
    tfINNE,
    tfPIT4R,
    tfPIT8AR
};

// One party of the transfer.
struct TRach
{
    QString Nazwa;
    QString Kod;
    QString Miasto;
    QString UlicaDom;
    QString NumerKonta; // as entered: blanks, hyphens or "PL" allowed
};

struct TPozostale
{
    double Kwota = 0; // PLN; 0 = no amount
    QString Tytulem;
    QDate Data; // null = no date
};

struct TPodatkowe
{
    QString NrIdent;
    TTypIdent TypIdent = tiBrak;
    QDate Okres; // any day inside the tax period
    TTypOkresu TypOkresu = toBrak;
    TTypFormularza Formularz = tfBrak;
};

class TPrzelew
{
public:
    TRach NaDobro; // recipient
    TRach WCiezar; // payer
    TPodatkowe Podatkowe;
    TPozostale Pozostale;

    // Empties both parties, the amount, the date and the title; the tax fields stay.
    void Clear();
};

// The account number for the boxes: with a blank or "-" in it, the text without
// them (a leading "PL" stays); otherwise without a leading "PL" in any case.
QString CleanNumerKonta(const QString& Konto);
// The tax office's account on the tax layouts: every blank and "-" removed.
QString CleanNumerKontaUS(const QString& Konto);

// The amount as the boxes take it: two decimals, the decimal comma, no grouping;
// "" for 0.
QString KwotaPrzelewu(double Kwota);

// Field 09: the identifier without blanks and "-"; "" when it is empty or its type
// is tiBrak.
QString IdentyfikatorPodatkowy(const TPodatkowe& Podatkowe);
// Field 10: "N", "R", "P", "1", "2", "3"; "" for tiBrak.
QString TypIdentyfikatora(TTypIdent Typ);
// Field 11: "24M03", "24D0205", "23J0711", "23K04", "24R"; "" for toBrak.
QString OkresPodatkowy(const TPodatkowe& Podatkowe);
// Field 12: "PIT-5" … "PIT-8AR"; "" for tfBrak or a value outside the list.
QString SymbolFormularza(int Formularz);

// The text of a party's name lines: the name, or with the addresses
// "name; street; code city".
QString NazwaZAdresem(const TRach& Rach, bool PrintAddresses);

// The printed width (mm) of a text in the line's font.
using TextWidthMm = std::function<double(const QString& text)>;

// Splits a name (or a title) into two printed lines: characters go to line 1 while
// its width stays below LimitMm; the first character that meets a full line 1
// starts line 2 (a "-" ends line 1 when that character is not a blank); line 2 is
// cut to Line2WidthMm.
std::pair<QString, QString> SplitNameLines(const QString& Text, double LimitMm, double Line2WidthMm,
                                           const TextWidthMm& Width);

// One settlement item marked for a transfer.
struct TPozycjaPrzelewu
{
    QString Konto;
    QString NumerDow;
    double CalcNal = 0; // receivable part: subtracted
    double CalcZob = 0; // payable part: added
};

// The transfer of the marked items: the amount (payables less receivables, summed
// to the grosz item by item), the title "Zapłata za " + the document numbers, the
// account of the first item. Error is the text that refuses the transfer: items on
// two accounts, a negative amount, or a zero amount; empty when it may be issued.
struct TPrzelewZPozycji
{
    double Kwota = 0;
    QString Tytulem;
    QString Konto;
    QString Error;
};
TPrzelewZPozycji PrzelewZPozycji(const QList<TPozycjaPrzelewu>& Pozycje);

// The refusals of PrzelewZPozycji.
QString PrzelewInneKontaText();
QString PrzelewUjemnyText();
QString PrzelewZerowyText();
