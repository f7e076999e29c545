// The correction of a filed VAT-UE: the rows the declaration of a month carried
// (its own pages and its continuation sheets) paired with the rows the books
// give now, per part (C supplies, D acquisitions, E services). A filed row that
// still holds is left out; a changed one carries both sides; a filed contractor
// without books rows keeps only its "before" side; a contractor the books add
// has only its "after" side. The pairing is a pure computation over the two
// lists; Compute reads them from the stored declaration and the books.
#pragma once

#include "declarations/vateu/VatUEEdycje.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <array>

class TVatUERun;

struct TWierszUE
{
    QString Kraj;
    QString Nip;
    double Kwota = 0;
    bool Trojstronna = false;
};

// A books row with its kind (1 C, 2 D, 3 E).
struct TWierszKsiag
{
    int Rodzaj = 1;
    TWierszUE W;
};

// One correction row; a value never set is an invalid QVariant (empty on the form).
struct TWierszKorekty
{
    QString KorygowanyNumerNIP, KorektaNumeruNIP;
    QString KorygowanyKodKraju, KorektaKoduKraju;
    QVariant KorygowanaTransakcjaBylaTrojstronna, KorektaTransakcjJestTrojstronna;
    QVariant KorygowanaKwotaTransakcji, KorektaKwotyTransakcji;
};

// How filed and books rows pair. The forms from 2017: by NIP and triangular
// mark, the same country first, changed rows in filed order. The older forms: by
// country and NIP alone (the mark not in the key), rows in the order changed
// pairs (books order), filed rows left, books rows left.
struct TRegulaParowania
{
    bool ZTrojstronna = true;
    bool TylkoTenSamKraj = false;
    bool KolejnoscKsiag = false;
};

class TZoDaneVatUEK
{
public:
    // Reads the filed VAT-UE of the month (kind 13 or 30 by the period; none
    // before 2017) and the books' rows, then merges them. Throws db::Error.
    void Compute(int Rok, int Miesiac);

    // The pairing alone: Zlozone per part in filed order.
    void Merge(const std::array<QList<TWierszUE>, 3>& Zlozone, const QList<TWierszKsiag>& Ksiegi,
               const TRegulaParowania& Regula = {});

    // The filed rows of a located VAT-UE run, per part, in filed order: its own
    // pages, then its continuations in order; rows without code, NIP or amount skipped.
    static std::array<QList<TWierszUE>, 3> ZlozoneWiersze(TVatUERun& Zlozona);

    // Czesc 'C', 'D' or 'E'; another letter throws std::invalid_argument.
    const QList<TWierszKorekty>& Wiersze(char Czesc) const;
    // The cursor of a part, as the form writer walks it.
    bool First(char Czesc);
    bool Next(char Czesc);
    const TWierszKorekty& Biezacy(char Czesc) const;

private:
    static int indeks(char Czesc);
    std::array<QList<TWierszKorekty>, 3> czesci_;
    std::array<int, 3> kursor_{};
};
