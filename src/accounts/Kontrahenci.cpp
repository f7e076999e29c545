// The contractor rules; see Kontrahenci.h.
#include "accounts/Kontrahenci.h"

#include "app/GlobalRoutines.h"
#include "platform/db/Database.h"
#include "platform/db/Sqlite.h"

namespace {

// Runs a contractor through a fixed series of checks and returns the first failure as a message
// with the control it concerns. The parameters read from the firm's settings switch the NIP and
// index rules on, and one bound query looks for another contractor with the same NIP. After a Yes
// to the duplicate question the caller checks again with DuplicateAccepted set.
QString S(const char* text) { return QString::fromUtf8(text); }

TKontrahCheck fail(const char* msg, TKontrahPole pole, bool pytanie = false)
{
    return {S(msg), pole, pytanie};
}

} // namespace

TKontrahParams ReadKontrahParams()
{
    // Only the exact text "T" turns a rule on.
    TKontrahParams p;
    QString value;
    GetFirmParam(S("NIP_KONTRAH"), value);
    p.NipKontrah = value == S("T");
    GetFirmParam(S("IND_KONTRAH"), value);
    p.IndKontrah = value == S("T");
    return p;
}

bool IsKontrahNipDuplicate(db::Database& Db, int Id, const QString& Nip)
{
    db::Statement st(Db.connection(), S("SELECT 1 FROM R00015QZ WHERE NIP = ? AND ID <> ? LIMIT 1"));
    st.bindAll({Nip, Id});
    return st.step();
}

bool IsKontrahNipValid(const QString& Nip) { return !CleanNip(Nip, true).isEmpty(); }

TKontrahCheck CheckKontrah(db::Database& Db, const TKontrahDane& Dane, const TKontrahParams& Params,
                           bool DuplicateAccepted)
{
    // A number made of spaces counts as empty; the trimming is for this test alone.
    if (Dane.Numer.trimmed().isEmpty()) return fail("Numer kontrahenta musi być wypełniony!", TKontrahPole::Numer);
    if (!Dane.Dostawca && !Dane.Odbiorca && !Dane.Inny)
        return fail("Typ kontrahenta musi być określony (odbiorca/dostawca/inny)", TKontrahPole::Odbiorca);
    if (Dane.NazwaSkrocona.isEmpty())
        return fail("Nazwa skrócona musi być wypełniona!", TKontrahPole::NazwaSkrocona);
    if (Dane.NazwaPelna.isEmpty()) return fail("Nazwa pełna musi być wypełniona!", TKontrahPole::NazwaPelna);
    // The question returns before the checks below have run, so a Yes has to lead to a second
    // call, or a missing index would go unnoticed.
    if (!DuplicateAccepted && !Dane.Nip.isEmpty() && IsKontrahNipDuplicate(Db, Dane.Id, Dane.Nip))
        return fail("Kontrahent o podanym numerze NIP jest już w kartotece.\r\nCzy zapisać dane?",
                    TKontrahPole::Nip, true);
    // With this parameter off, an empty NIP passes.
    if (Params.NipKontrah) {
        if (Dane.Nip.isEmpty()) return fail("Numer NIP kontrahenta musi być podany.", TKontrahPole::Nip);
        if (!IsKontrahNipValid(Dane.Nip))
            return fail("Numer NIP kontrahenta ma nieprawidłowy format.\r\nDozwolone są cyfry i separator '-' "
                        "(łącznie 13 znaków),\r\n także w formacie Unii Europejskiej (TIN - łącznie 11 znaków).",
                        TKontrahPole::Nip);
    }
    if (Params.IndKontrah && Dane.Indeks.isEmpty())
        return fail("Indeks kontrahenta musi być podany.", TKontrahPole::Indeks);
    return {};
}
