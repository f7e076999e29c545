// The JPK value lists of VAT register entries: goods and services groups
// (LISTA_GTU, sales only), procedure markings (LISTA_PROCEDUR) and document
// types (TYP_DOWODU), with the comma texts the check lists store. The binding
// of each list to an entry editor control is in documents/windows/RejestrVatListy.h.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One item of a check list: the code stored in the entry and the text shown.
struct TJpkPozycja
{
    QString Kod;
    QString Opis;
};

// The 13 goods and services groups "GTU_01".."GTU_13" in list order.
const QList<TJpkPozycja>& GrupyTowarowIUslug();
// Procedure markings: the 13 of a sale, the 2 of a purchase, in list order.
const QList<TJpkPozycja>& ProcedurySprzedazy();
const QList<TJpkPozycja>& ProceduryZakupu();
// The procedures of a side ("S" sale, anything else purchase).
const QList<TJpkPozycja>& ProceduryVat(QChar side);

// Document types stored in TYP_DOWODU, values -1..2. The four-element tables
// are indexed by value + 1 (the first line is empty).
const QStringList& TypyDowodowZakupuTeksty();
const QStringList& TypyDowodowZakupuKody();
const QStringList& TypyDowodowSprzedazyTeksty();
const QStringList& TypyDowodowSprzedazyKody();
// The text (or code) of a value for a side; "" for values outside -1..2.
QString TypDowoduTekst(QChar side, int typDowodu);
QString TypDowoduKod(QChar side, int typDowodu);

// A stored list read as comma text: split at commas and blanks, empty parts
// dropped, sorted.
QStringList CzytajListeJpk(const QString& stored);
// What a check list stores for the ticked codes, given in list order: the codes
// joined by "," (no blank); an empty text when none is ticked (a blank would
// read as a value to anything that tests the field for emptiness).
[[nodiscard]] QString ZapiszListeJpk(const QStringList& ticked);
// The codes of Items that a stored list holds, in list order.
QStringList ZaznaczonePozycjeJpk(const QList<TJpkPozycja>& items, const QString& stored);
// True when a stored LISTA_PROCEDUR holds a margin procedure ("MR_UZ" or "MR_T").
bool ProceduryMajaMarze(const QString& listaProcedur);
