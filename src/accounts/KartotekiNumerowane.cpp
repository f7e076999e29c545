// The numbered dictionaries' rules; see KartotekiNumerowane.h.
#include "accounts/KartotekiNumerowane.h"

#include "app/GlobalRoutines.h"
#include "platform/db/Database.h"
#include "platform/db/Sqlite.h"

namespace {

// Checks bank accounts, fixed assets and shareholders before saving and deletes shareholders. The
// Check functions test required fields first, through fail, and leave the taken number to
// numerCheck at the end, because only the first finding is returned and that one is a question,
// not a refusal. UsunUdzialowca asks UdzialowiecBlokada for a reason to refuse and deletes only
// when it gets an empty text. The row lookups go through exists, apart from the linked-account
// test made by CanDeleteKartotekaPoz.
QString S(const char* text)
{
    return QString::fromUtf8(text);
}

TKartotekaCheck fail(const char* msg, const char* pole)
{
    return {S(msg), QLatin1String(pole), false};
}

// The number as typed; false when it is not a whole number.
bool parseNumer(const QString& text, qint64& numer)
{
    bool ok = false;
    // Surrounding blanks are accepted, so " 12 " gives 12. "12a" or a value too large for 64 bits
    // clears ok.
    numer = text.trimmed().toLongLong(&ok);
    return ok;
}

// The taken-number question when Numer is a number another entry has.
TKartotekaCheck numerCheck(db::Database& Db, const QString& Table, const QString& Numer, int Id)
{
    qint64 numer = 0;
    // Text that is not a whole number is not looked up and raises no question here.
    if (parseNumer(Numer, numer) && KartotekaNumerZajety(Db, Table, numer, Id))
        return {NumerZajetyPytanie(), QStringLiteral("NUMER"), true};
    return {};
}

bool exists(db::Database& Db, const QString& sql, const QVariantList& params)
{
    db::Statement st(Db.connection(), sql);
    st.bindAll(params);
    return st.step();
}

// The declaration tables of the PIT-5 and PIT-5L forms and their annexes.
const char* const kDeklaracje[] = {"D00003QZ", "D00014QZ", "D00015QZ", "D00016QZ",
                                   "D00017QZ", "D00018QZ", "D00019QZ"};

} // namespace

QString NumerZajetyPytanie()
{
    return S("Wpisany numer jest już zajęty.\r\nCzy nadać następny narastająco?");
}

bool KartotekaNumerZajety(db::Database& Db, const QString& Table, qint64 Numer, int Id)
{
    // A table name cannot be a bound parameter, so it is put into the text; it must come from the
    // program's constants and not from user input.
    return exists(Db, QStringLiteral("SELECT 1 FROM %1 WHERE NUMER = ? AND ID <> ? LIMIT 1").arg(Table),
                  {Numer, Id});
}

qint64 KartotekaNastepnyNumer(db::Database& Db, const QString& Table)
{
    db::Statement st(Db.connection(), QStringLiteral("SELECT MAX(NUMER) FROM %1").arg(Table));
    // MAX over an empty table still returns one row, holding null, so the null test is what makes
    // the first number 1.
    return (st.step() && !st.isNull(0) ? st.value(0).toLongLong() : 0) + 1;
}

TKartotekaCheck CheckBank(db::Database& Rok, const TBankDane& Dane)
{
    if (Dane.Numer.trimmed().isEmpty()) return fail("Pole \"Numer banku\" musi być wypełnione!", "NUMER");
    qint64 numer = 0;
    if (parseNumer(Dane.Numer, numer) && numer < 0)
        return fail("Wartość pola \"Numer banku\" musi być dodatnia!", "NUMER");
    if (Dane.Nazwa.trimmed().isEmpty()) return fail("Pole \"Nazwa banku\" musi być wypełnione!", "NAZWA");
    // Asked last, so that a Yes is not followed by a refusal over another field.
    return numerCheck(Rok, QStringLiteral("R00001QZ"), Dane.Numer, Dane.Id);
}

QString BankKontoNazwa(const QString& NrRachunku)
{
    return QStringLiteral("Rk nr ") + NrRachunku;
}

TKartotekaCheck CheckSrodekTrwaly(db::Database& Rok, const TSrodekDane& Dane)
{
    if (Dane.Numer.trimmed().isEmpty()) return fail("NUMER musi być podany!", "NUMER");
    return numerCheck(Rok, QStringLiteral("R00025QZ"), Dane.Numer, Dane.Id);
}

TKartotekaCheck CheckUdzialowiec(db::Database& Global, const TUdzialowiecDane& Dane)
{
    if (Dane.Nazwisko.trimmed().isEmpty()) return fail("Nazwisko musi być podane!", "NAZWISKO");
    if (Dane.Imie.trimmed().isEmpty()) return fail("Imię musi być podane!", "IMIEPIERWSZE");
    return numerCheck(Global, QStringLiteral("D00008QZ"), Dane.Numer, Dane.Id);
}

QString UdzialowiecKontoNazwa(const QString& Nazwisko, const QString& ImiePierwsze, const QString& ImieDrugie)
{
    // The same form KartotekaKontoNazwa builds from the two first-name fields, but without its cut
    // to 50 characters. An empty second name leaves a trailing space.
    return Nazwisko + QStringLiteral(", ") + ImiePierwsze + QLatin1Char(' ') + ImieDrugie;
}

bool UdzialowiecMaDeklaracje(db::Database& Global, int Id)
{
    // These tables share the column IDWLASCICIELA, so one statement text serves them; the search
    // ends at the first hit.
    for (const char* table : kDeklaracje) {
        if (exists(
                Global,
                QStringLiteral("SELECT 1 FROM %1 WHERE IDWLASCICIELA = ? LIMIT 1").arg(QLatin1String(table)),
                {Id}))
            return true;
    }
    return false;
}

QString UdzialowiecBlokada(db::Database& Global, db::Database& Rok, int Id)
{
    if (UdzialowiecMaDeklaracje(Global, Id))
        return S("Nie można usunąć udziałowca, dla którego została wystawiona przynajmniej jedna deklaracja "
                 "PIT-5.");
    if (!CanDeleteKartotekaPoz(Rok, Id, 3, false))
        return S("Pozycji nie można skasować. Należy najpierw usunąć ją z planu kont.");
    return {};
}

QString UsunUdzialowca(db::Database& Global, db::Database& Rok, int Id)
{
    // Both locations stay locked from the check to the delete: no declaration
    // or linked account can appear in between.
    db::Transaction global(Global);
    db::Transaction rok(Rok);
    const QString refused = UdzialowiecBlokada(Global, Rok, Id);
    // Leaves before any delete, with neither transaction committed.
    if (!refused.isEmpty()) return refused;
    // The rows that refer to the shareholder go first, then the shareholder. Both statements take
    // the same Id as their only parameter.
    for (const char* sql :
         {"DELETE FROM D00009QZ WHERE IDWLASCICIELA = ?", "DELETE FROM D00008QZ WHERE ID = ?"}) {
        db::Statement st(Global.connection(), QLatin1String(sql));
        st.bindAll({Id});
        st.exec();
    }
    // Nothing is written on the year location; its transaction only holds the lock. The deletes
    // become final with the global commit.
    rok.commit();
    global.commit();
    return {};
}
