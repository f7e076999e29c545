// The employee and office rules; see Pracownicy.h.
#include "accounts/Pracownicy.h"

#include "accounts/Kartoteki.h"
#include "platform/db/Database.h"
#include "platform/db/Sqlite.h"

namespace {

// The messages hold Polish letters, so the literals are decoded as UTF-8.
QString S(const char* text)
{
    return QString::fromUtf8(text);
}

// Tells whether another row of Table holds the number. The record's own ID is left out of the
// count, so saving an existing record with its number unchanged passes; a new record has Id 0.
bool numerTaken(db::Database& Rok, const QString& Table, int Id, const QString& Numer)
{
    bool isNumber = false;
    const int numer = Numer.trimmed().toInt(&isNumber);
    // Text that does not convert to an int, such as "12a" or a value too large, counts as free and
    // no query is run.
    if (!isNumber) return false;
    // The table name is the program's own, never typed.
    return KartotekaValue(Rok,
                          QStringLiteral("select count(*) from ") + Table +
                              QStringLiteral(" where NUMER = :P1 and ID <> :P2"),
                          {numer, Id})
               .toInt() > 0;
}

// Gaps are not filled: numbers 3 and 7 give 8. On an empty table max is NULL, which coalesce turns
// into 0, so the result is 1.
int nextNumer(db::Database& Rok, const QString& Table)
{
    return KartotekaValue(Rok, QStringLiteral("select coalesce(max(NUMER), 0) + 1 from ") + Table).toInt();
}

} // namespace

// ---- employees -------------------------------------------------------------------------------

TPracownikCheck CheckPracownik(db::Database& Rok, const TPracownikDane& Dane, bool NipAccepted)
{
    // The checks on the typed fields come first and need no database; the two queries run only
    // when these pass. Each failure returns at once, so one call reports one problem.
    if (Dane.Numer.trimmed().isEmpty()) return {S("NUMER musi być podany!"), TPracownikPole::Numer};
    if (!Dane.Etat && !Dane.Zlecenie)
        return {S("Trzeba wybrać rodzaj zatrudnienia (Zlecenie / Etat / oba)."), TPracownikPole::Etat};
    if (Dane.Nazwisko.trimmed().isEmpty()) return {S("Nazwisko musi być podane!"), TPracownikPole::Nazwisko};
    if (Dane.ImiePierwsze.trimmed().isEmpty()) return {S("IMIĘ musi być podane!"), TPracownikPole::Imie};
    // This result carries a question, not just a message. It comes before the NIP check, so the
    // NIP is looked at only in a call where the number is free.
    if (numerTaken(Rok, QStringLiteral("R00018QZ"), Dane.Id, Dane.Numer))
        return {S("Wpisany numer jest już zajęty.\r\nCzy nadać następny narastająco?"), TPracownikPole::Numer,
                TPracownikPytanie::NumerZajety};
    // An empty NIP is never a duplicate, so many employees may have none. The text is compared
    // exactly as given, without trimming. With NipAccepted set the query is skipped altogether.
    if (!NipAccepted && !Dane.Nip.isEmpty() &&
        KartotekaValue(Rok, QStringLiteral("select count(*) from R00018QZ where NIP = :P1 and ID <> :P2"),
                       {Dane.Nip, Dane.Id})
                .toInt() > 0)
        return {S("Wpisany numer NIP już występuje.\r\nCzy na pewno zatwierdzić dane?"), TPracownikPole::Nip,
                TPracownikPytanie::NipZajety};
    return {};
}

int NextPracownikNumer(db::Database& Rok)
{
    return nextNumer(Rok, QStringLiteral("R00018QZ"));
}

QString PracownikNazwaKonta(const QString& Nazwisko, const QString& ImiePierwsze, const QString& ImieDrugie)
{
    return Nazwisko + QStringLiteral(", ") + ImiePierwsze + QLatin1Char(' ') + ImieDrugie;
}

// Gives "X000000000". The "X" in the first place is what PracownikOchronaEdytowalna tests, so the
// two must change together.
QString PracownikOpcjeNowego()
{
    QString opcje(10, QLatin1Char('0'));
    opcje[0] = QLatin1Char('X');
    return opcje;
}

bool PracownikOchronaEdytowalna(const QString& Opcje)
{
    // Only the first character counts; an empty string has no "X" and therefore leaves the fields
    // editable.
    return !Opcje.startsWith(QLatin1Char('X'));
}

// ---- disclosures -------------------------------------------------------------------------------

TOchronaDanychCheck CheckOchronaDanych(const TOchronaDanychDane& Dane)
{
    if (Dane.Cel.trimmed().isEmpty())
        return {S("Pole dotyczące celu udostępnienia danych musi być wypełnione."), TOchronaPole::Cel};
    // A default-constructed QDate is invalid, so a date never entered fails here just as an
    // impossible one does.
    if (!Dane.Data.isValid()) return {S("Pole dotyczące daty musi być wypełnione."), TOchronaPole::Data};
    if (Dane.Osoba.trimmed().isEmpty())
        return {S("Pole dotyczące osoby odpowiedzialnej musi być wypełnione."), TOchronaPole::Osoba};
    if (Dane.Komu.trimmed().isEmpty())
        return {S("Pole dotyczące tego, komu udostepniono dane musi być wypełnione."), TOchronaPole::Komu};
    return {};
}

void DeleteOchronaDanych(db::Database& Rok, int Id)
{
    if (!Rok.isOpen()) Rok.open();
    db::Transaction tx(Rok);
    {
        // The inner block destroys the statement before the commit below.
        db::Statement st(Rok.connection(), QStringLiteral("delete from OchronaDanych where ID = ?"));
        st.bindAll({Id});
        st.exec();
    }
    tx.commit();
}

void DeleteOchronaDanychBezPracownika(db::Database& Rok, int IdPracownika)
{
    if (!Rok.isOpen()) Rok.open();
    db::Transaction tx(Rok);
    {
        // The test for the employee row is part of the delete itself, so nothing can come between
        // checking and deleting. The id is bound twice because each "?" takes its own value.
        db::Statement st(Rok.connection(),
                         QStringLiteral("delete from OchronaDanych where ID_pracownika = ? and not exists "
                                        "(select 1 from R00018QZ where ID = ?)"));
        st.bindAll({IdPracownika, IdPracownika});
        st.exec();
    }
    tx.commit();
}

// ---- offices -----------------------------------------------------------------------------------

TUrzadCheck CheckUrzad(db::Database& Rok, const TUrzadDane& Dane)
{
    if (Dane.Numer.trimmed().isEmpty()) return {S("NUMER musi być podany!"), TUrzadPole::Numer};
    if (Dane.Nazwa.trimmed().isEmpty()) return {S("Pole NAZWA musi być wypełnionw!"), TUrzadPole::Nazwa};
    // The trailing true sets Pytanie, which turns the message into a Yes/No question.
    if (numerTaken(Rok, QStringLiteral("R00029QZ"), Dane.Id, Dane.Numer))
        return {S("Wpisany numer jest już zajęty.\r\nCzy nadać następny narastająco?"), TUrzadPole::Numer,
                true};
    return {};
}

int NextUrzadNumer(db::Database& Rok)
{
    return nextNumer(Rok, QStringLiteral("R00029QZ"));
}

// For Konto1 "201-5-1" the prefix is "201-5-", and empty entries become "201-5-2" to "201-5-5".
// Without a dash Konta is left exactly as it came, not even lengthened.
void UrzadKontaZPierwszego(const QString& Konto1, QStringList& Konta)
{
    const qsizetype dash = Konto1.lastIndexOf(QLatin1Char('-'));
    if (dash < 0) return;
    const QString prefix = Konto1.left(dash + 1);
    // A shorter list is padded so that the indexes 0 to 3 below exist; the added entries are empty
    // and so get filled.
    while (Konta.size() < 4)
        Konta << QString();
    for (int i = 0; i < 4; ++i) {
        // Index i holds account i + 2, which is also the suffix it receives.
        if (Konta[i].isEmpty()) Konta[i] = prefix + QString::number(i + 2);
    }
}

QString UrzadNazwaKonta(const QString& Nazwa, const QString& Oddzial)
{
    return Nazwa + QLatin1Char(' ') + Oddzial;
}

std::function<bool(db::Dataset& dataset, const QString& ids)>& EksportPracownikowXMLHook()
{
    // The static is built on the first call, so the hook can be set during start-up whatever the
    // order of initialisation. The reference lets callers both assign and test it; calling it
    // while empty throws std::bad_function_call.
    static std::function<bool(db::Dataset& dataset, const QString& ids)> hook;
    return hook;
}
