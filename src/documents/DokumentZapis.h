// The rules a document must pass before it is saved, and the save itself, over
// the editor's working set (DMDok->awcDok and the rest, see DokumentWorkingSet.h).
// The document editor, the imports and the tests save a document through this
// one path: CheckDokument lists what it finds in the fixed order of the checks
// (stopping at the first error, or at a question not answered or answered to
// stop), and ZapiszDokument runs the checks again with the caller's answers and,
// when nothing stops it, numbers the document under the numbering lock and
// writes it through SaveDokumentRozrach.
//
// Nothing here asks the user. A window asks each question of the findings and
// calls again with the answers; a batch passes services::Answers::defaults().
// The steps that need the editor's own windows (the VAT entry editor, the
// posting of the cost circle, the automatic VAT posting, the contractor taken
// from the postings) are offered only to a caller that says it can take them.
#pragma once

#include "documents/DokumentNumeracja.h"
#include "services/Findings.h"

#include <QString>
#include <functional>

// What the rules read besides the working set, and what the caller lends the save.
struct TDokumentZapis
{
    int Mode = 0;           // 0 an existing document, 1 a new one
    bool Continues = false; // a further part of a collective document ("&Dalej")
    QString SymbolAtOpening;
    QString NumerAtOpening;
    // The caller can take the editor's steps: the Step findings and the offers
    // to open the VAT entry editor or to fill the contractor.
    bool Offers = false;
    // Fixes the number under the numbering lock; empty: the header is renumbered
    // as the editor does for a symbol that has not changed (NumberDokument).
    std::function<void()> Renumber;
    // The numbering lock is held elsewhere (see LockNumeracja); empty: give up at once.
    TLockWait Wait;
    // Runs the write (the caller may block its window meanwhile); empty: write at once.
    std::function<bool(const std::function<bool()>& Write)> AroundWrite;
    // Questions and notes met during the save itself (under the numbering lock);
    // empty: answered from the answers (defaults for the rest) and only recorded.
    services::Asker Ask;
    // Who saves; empty: the logged-in user.
    QString Ident;
    QString Name;
};

// The keys of the findings, for callers that answer or take a step.
namespace DokumentZapisKey {
inline const QString BrakSymbolu = QStringLiteral("brak-symbolu");
inline const QString BrakNumeruDowodu = QStringLiteral("brak-numeru-dowodu");
inline const QString SymbolNieIstnieje = QStringLiteral("symbol-nie-istnieje");
inline const QString Numeracja = QStringLiteral("numeracja");
inline const QString DataKsRok = QStringLiteral("data-ks-rok");
inline const QString DataKsZamknieta = QStringLiteral("data-ks-zamknieta");
inline const QString BrakNumeru = QStringLiteral("brak-numeru");
inline const QString NumerZero = QStringLiteral("numer-zero");
inline const QString RodzajDowodu = QStringLiteral("rodzaj-dowodu");
inline const QString DataOperacji = QStringLiteral("data-operacji");
inline const QString NumerPominiety = QStringLiteral("numer-pominiety");
inline const QString KragKosztow = QStringLiteral("krag-kosztow"); // step
inline const QString VatNetto = QStringLiteral("vat-netto");       // step
inline const QString KontaVat = QStringLiteral("konta-vat");       // offer
inline const QString AutoVat = QStringLiteral("auto-vat");         // step
inline const QString KwotyVat = QStringLiteral("kwoty-vat");
inline const QString KontaRozliczeniaVat = QStringLiteral("konta-rozliczenia-vat"); // offer
inline const QString KontrahentAuto = QStringLiteral("kontrahent-auto");            // offer
inline const QString KontrahentNazwa = QStringLiteral("kontrahent-nazwa");
inline const QString KontrahentNip = QStringLiteral("kontrahent-nip");
inline const QString KwotyNetto = QStringLiteral("kwoty-netto");
inline const QString KragBilans = QStringLiteral("krag-bilans");
inline const QString SumaWnMa = QStringLiteral("suma-wn-ma");
inline const QString SumaPozabilansowe = QStringLiteral("suma-pozabilansowe");
inline const QString RozrachunekPonad = QStringLiteral("rozrachunek-ponad");
inline const QString NumerZmieniony = QStringLiteral("numer-zmieniony");
inline const QString NumerIstnieje = QStringLiteral("numer-istnieje");
inline const QString DataZbiorczego = QStringLiteral("data-zbiorczego");
inline const QString Zbiorczy = QStringLiteral("zbiorczy");
inline const QString Zapis = QStringLiteral("zapis");
} // namespace DokumentZapisKey

// The fields (and pages) the findings name besides the header's fields.
inline const QString kPoleDekrety = QStringLiteral("#DEKRETY");
inline const QString kPoleRozrachunki = QStringLiteral("#ROZRACHUNKI");

// The working set's postings summed by side, and on off-balance accounts: each
// amount rounded before it is added, and every sum again.
struct TSumyDekretow
{
    double Wn = 0, Ma = 0, PozaWn = 0, PozaMa = 0;
};
TSumyDekretow SumyDekretow();

// The checks of the working set's document, in their fixed order. The header
// is read as it stands (a caller with edits flushes them first).
[[nodiscard]] services::Findings CheckDokument(const TDokumentZapis& Z, const services::Answers& A);

enum class TDokumentZapisResult {
    Saved,
    Refused, // a check stopped the save (the last finding says which)
    NotSaved,
    GaveUp,
    DuplicateNumber,
    DuplicateDate,
};

struct TDokumentZapisWynik
{
    TDokumentZapisResult Result = TDokumentZapisResult::Refused;
    services::Findings Findings; // the checks' and the save's, in the order met
    bool saved() const { return Result == TDokumentZapisResult::Saved; }
};

// Checks with the answers and, when nothing stops, stamps who and when, fixes
// the number and writes the working set. The header is left in edit state when
// nothing was written.
[[nodiscard]] TDokumentZapisWynik ZapiszDokument(const TDokumentZapis& Z, const services::Answers& A);

// The numbering context of the logged-in year (its symbols and numbering
// switch); FreshSymbols re-reads the symbols table first, as a save does.
TNumberingContext KontekstNumeracjiRoku(bool FreshSymbols);
