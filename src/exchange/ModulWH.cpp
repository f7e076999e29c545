// The warehouse module's catalogues and folders; see ModulWH.h.
#include "exchange/ModulWH.h"

#include "app/ZoLogin.h"
#include "exchange/ImportFA.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Schema.h"
#include "platform/db/Sqlite.h"

#include <QDir>
#include <QFileInfo>

namespace {

using T = db::FieldType;

// Builds one column definition with its fourth member set to false. A size is passed for text
// columns only; other types keep 0, so a String column added without one would get length 0.
db::FieldDef f(const QString& name, T type, int size = 0)
{
    return {name, type, size, false};
}

// Describes an index over a single column and gives the index that column's own name. The tables
// below use it for the columns that tie a record to its owner, such as DOKOUTID in ARTOUT.
db::IndexDef by(const char* field)
{
    const QString name = QString::fromLatin1(field);
    return {name, {name}, false, false};
}

// Columns shared by the three document tables as the module stores them.
QList<db::FieldDef> documentHead()
{
    // FAKTURY and DOKIN both start from this list and append their own columns. It is returned by
    // value, so appending to one table's list leaves the other's alone, while a column added here
    // appears in both.
    return {f(QStringLiteral("ID"), T::Integer),          f(QStringLiteral("NUMER"), T::String, 20),
            f(QStringLiteral("DATA"), T::DateTime),       f(QStringLiteral("RODZAJDOKUMENTU"), T::String, 2),
            f(QStringLiteral("ZALICZKA"), T::Money),      f(QStringLiteral("DOZAPLATY"), T::Money),
            f(QStringLiteral("ZAPLACONO"), T::Money),     f(QStringLiteral("TERMINPLATNOSCI"), T::Date),
            f(QStringLiteral("KONTRAHID"), T::Integer),   f(QStringLiteral("UZKID"), T::SmallInt),
            f(QStringLiteral("UWAGIID"), T::SmallInt),    f(QStringLiteral("STATUSDOKUMENTU"), T::String, 1),
            f(QStringLiteral("LICZENIEDOK"), T::SmallInt)};
}

} // namespace

// The lambda runs once, on the first call, and the schema then lives until the program ends. That
// matters because openFolder passes its address on to OpenModuleLocation.
const db::Schema& ModuleCatalogueWH()
{
    static const db::Schema schema = [] {
        db::Schema s(1);
        QList<db::FieldDef> mag{f(QStringLiteral("NUMER"), T::Integer), f(QStringLiteral("NAZWA"), T::String, 40)};
        // These six account columns are named again in the SQL of CzytajKontaMagazynu and
        // ZapiszKontaMagazynu, so a rename here has to be repeated there.
        for (const char* konto : {"KONTOQZ", "KONTOQZMA", "KONTOQZWN", "KONTOQZVATMA", "KONTOQZVATWN", "KONTOPPO"})
            mag << f(QString::fromLatin1(konto), T::String, 20);
        s.add({QStringLiteral("MAGAZYN"), mag, {QStringLiteral("NUMER")}, {}});

        // Contractors are kept at module level under NUMER, whereas the documents with their
        // KONTRAHID sit in the separate files of the warehouses.
        QList<db::FieldDef> kontrah{f(QStringLiteral("NUMER"), T::Integer),
                                    f(QStringLiteral("NIP"), T::String, 20),
                                    f(QStringLiteral("KONTOQZ"), T::String, 20),
                                    f(QStringLiteral("NAZWASKROCONA"), T::String, 40),
                                    f(QStringLiteral("NAZWAPELNA"), T::String, 90),
                                    f(QStringLiteral("KOD"), T::String, 6),
                                    f(QStringLiteral("MIEJSCOWOSC"), T::String, 30),
                                    f(QStringLiteral("ULICADOM"), T::String, 50),
                                    f(QStringLiteral("REGON"), T::String, 20),
                                    f(QStringLiteral("BANK"), T::String, 60),
                                    f(QStringLiteral("KONTO"), T::String, 60),
                                    f(QStringLiteral("TELEFON"), T::String, 30),
                                    f(QStringLiteral("FAX"), T::String, 30),
                                    f(QStringLiteral("REPREZENTANT"), T::String, 50)};
        s.add({QStringLiteral("KONTRAH"), kontrah, {QStringLiteral("NUMER")}, {}});
        return s;
    }();
    return schema;
}

// Every warehouse folder is opened with this one schema, so a change here applies to all of them.
// It is built once, like the module's catalogue. Documents and their lines are separate tables,
// and the lines are indexed by the column that names their document: DOKOUTID, FAKKORID or
// DOKINID.
const db::Schema& WarehouseCatalogueWH()
{
    static const db::Schema schema = [] {
        db::Schema s(1);
        QList<db::FieldDef> faktury = documentHead();
        faktury << f(QStringLiteral("DOKKORID"), T::Integer) << f(QStringLiteral("TYTULZMIANY"), T::String, 20)
                << f(QStringLiteral("SPOSOBZAPLATY"), T::String, 30)
                << f(QStringLiteral("MIEJSCEWYSTAWIENIA"), T::String, 20)
                << f(QStringLiteral("KONTRAHNAZWA"), T::String, 90) << f(QStringLiteral("KONTRAHADRES"), T::String, 90)
                << f(QStringLiteral("KONTRAHNIP"), T::String, 20) << f(QStringLiteral("BANK"), T::String, 60)
                << f(QStringLiteral("KONTO"), T::String, 60) << f(QStringLiteral("RN"), T::Float)
                << f(QStringLiteral("RNCENA"), T::Money) << f(QStringLiteral("ODEBRAL"), T::String, 20)
                << f(QStringLiteral("UWAGI"), T::String, 90) << f(QStringLiteral("ZAKSIEGOWANO"), T::Logical)
                << f(QStringLiteral("DATASPRZEDAZY"), T::Date) << f(QStringLiteral("ZWROTID"), T::Integer)
                << f(QStringLiteral("CZYPPO"), T::Logical) << f(QStringLiteral("ZAMOWIENIENUMER"), T::String, 20)
                << f(QStringLiteral("ZAMOWIENIERN"), T::Float) << f(QStringLiteral("ODBIORCA"), T::String, 90)
                << f(QStringLiteral("DATAMODYFIKACJI"), T::DateTime);
        s.add({QStringLiteral("FAKTURY"), faktury, {QStringLiteral("ID")}, {by("DOKKORID")}});

        s.add({QStringLiteral("DOKOUT"),
               {f(QStringLiteral("ID"), T::Integer), f(QStringLiteral("NUMER"), T::String, 20),
                f(QStringLiteral("DATA"), T::DateTime), f(QStringLiteral("FAKTURAID"), T::Integer)},
               {QStringLiteral("ID")},
               {by("FAKTURAID")}});

        // The columns common to the three line tables. Each table copies the list before
        // appending, so its additions stay its own. CENASPRZEDAZY is left to ARTOUT and ARTKOR
        // because ARTIN has no such column.
        const QList<db::FieldDef> linia{f(QStringLiteral("ID"), T::Integer),
                                        f(QStringLiteral("ARTYKULID"), T::Integer),
                                        f(QStringLiteral("ILOSC"), T::Float),
                                        f(QStringLiteral("CENAZAKUPU"), T::Float),
                                        f(QStringLiteral("STAWKAVAT"), T::String, 5),
                                        f(QStringLiteral("WARTOSCVAT"), T::Float)};
        QList<db::FieldDef> artOut = linia;
        artOut << f(QStringLiteral("DOKOUTID"), T::Integer) << f(QStringLiteral("CENASPRZEDAZY"), T::Float)
               << f(QStringLiteral("RN"), T::Float);
        s.add({QStringLiteral("ARTOUT"), artOut, {QStringLiteral("ID")}, {by("DOKOUTID")}});

        // A correction line holds pairs of values: ILOSC and ILOSC_, RN and RN_, and likewise for
        // the sale price, the VAT rate and the VAT amount. CENAZAKUPU has no underscored partner.
        QList<db::FieldDef> artKor = linia;
        artKor << f(QStringLiteral("FAKKORID"), T::Integer) << f(QStringLiteral("ILOSC_"), T::Float)
               << f(QStringLiteral("CENASPRZEDAZY"), T::Float) << f(QStringLiteral("CENASPRZEDAZY_"), T::Float)
               << f(QStringLiteral("RN"), T::Float) << f(QStringLiteral("RN_"), T::Float)
               << f(QStringLiteral("STAWKAVAT_"), T::String, 5) << f(QStringLiteral("WARTOSCVAT_"), T::Float);
        s.add({QStringLiteral("ARTKOR"), artKor, {QStringLiteral("ID")}, {by("FAKKORID")}});

        // Some columns differ from their counterparts in FAKTURY: the flag is spelled ZAKSIEGOWANY
        // here but ZAKSIEGOWANO there, and UWAGI holds 30 characters instead of 90. SQL written
        // for one table therefore cannot simply be pointed at the other.
        QList<db::FieldDef> dokIn = documentHead();
        dokIn << f(QStringLiteral("FAKTURANUMER"), T::String, 20) << f(QStringLiteral("FAKTURADATA"), T::Date)
              << f(QStringLiteral("PODSTAWAPRZYJECIA"), T::String, 1)
              << f(QStringLiteral("RODZAJKSIEGOWANIA"), T::String, 1) << f(QStringLiteral("ZAKSIEGOWANY"), T::Logical)
              << f(QStringLiteral("UWAGI"), T::String, 30) << f(QStringLiteral("FAKTURAID"), T::Integer)
              << f(QStringLiteral("KONTRAHNAZWA"), T::String, 90);
        s.add({QStringLiteral("DOKIN"), dokIn, {QStringLiteral("ID")}, {}});

        QList<db::FieldDef> artIn = linia;
        artIn << f(QStringLiteral("DOKINID"), T::Integer);
        s.add({QStringLiteral("ARTIN"), artIn, {QStringLiteral("ID")}, {by("DOKINID")}});

        // Spelled out in full rather than started from documentHead, since it lacks several of
        // those columns and UWAGIID is an Integer here, not a SmallInt. FAKTURADATA is also a
        // DateTime, while DOKIN keeps it as a Date.
        QList<db::FieldDef> fkz{f(QStringLiteral("ID"), T::Integer),
                                f(QStringLiteral("NUMER"), T::String, 20),
                                f(QStringLiteral("DATA"), T::DateTime),
                                f(QStringLiteral("FAKTURANUMER"), T::String, 20),
                                f(QStringLiteral("FAKTURADATA"), T::DateTime),
                                f(QStringLiteral("DOZAPLATY"), T::Money),
                                f(QStringLiteral("ZAPLACONO"), T::Money),
                                f(QStringLiteral("KONTRAHID"), T::Integer),
                                f(QStringLiteral("KONTRAHNAZWA"), T::String, 90),
                                f(QStringLiteral("KONTRAHADRES"), T::String, 90),
                                f(QStringLiteral("KONTRAHNIP"), T::String, 20),
                                f(QStringLiteral("PZID"), T::Integer),
                                f(QStringLiteral("UWAGI"), T::String, 90),
                                f(QStringLiteral("UWAGIID"), T::Integer),
                                f(QStringLiteral("ZAKSIEGOWANO"), T::Logical)};
        // Adds eight groups of four columns, from OBROT_0, VAT_0, S_0, W_0 up to OBROT_7, VAT_7,
        // S_7, W_7. With the 15 columns above, the table has 47.
        for (int n = 0; n < 8; ++n) {
            fkz << f(QStringLiteral("OBROT_%1").arg(n), T::Money) << f(QStringLiteral("VAT_%1").arg(n), T::Money)
                << f(QStringLiteral("S_%1").arg(n), T::String, 5) << f(QStringLiteral("W_%1").arg(n), T::Float);
        }
        s.add({QStringLiteral("FKZ"), fkz, {QStringLiteral("ID")}, {}});

        // Articles are stored in each warehouse's own file, so an ID identifies an article only
        // together with its warehouse.
        s.add({QStringLiteral("ARTOPIS"),
               {f(QStringLiteral("ID"), T::Integer), f(QStringLiteral("NAZWA"), T::String, 35),
                f(QStringLiteral("INDEKS"), T::String, 20), f(QStringLiteral("KONTOQZ"), T::String, 20)},
               {QStringLiteral("ID")},
               {}});
        return s;
    }();
    return schema;
}

QString FolderWH(const QString& Root, int FirmNumber)
{
    return TZoLogin::FirmFolder(Root, FirmNumber, mWH);
}

// The number is padded with zeros to at least three digits: 7 gives MAG007 and 12 gives MAG012.
// Three is a minimum width, so 1234 gives MAG1234 and is not cut.
QString FolderMagazynWH(const QString& Root, int FirmNumber, int Magazyn)
{
    return FolderWH(Root, FirmNumber) + QStringLiteral("/MAG%1").arg(Magazyn, 3, 10, QLatin1Char('0'));
}

namespace {

// Shared by both open functions. Failures derived from std::exception become a null pointer plus a
// text in Message, so callers have to test the pointer. On success Message is left as it was and
// may still hold an older text.
std::unique_ptr<db::Database> openFolder(const QString& Name, const QString& Session, const QString& Folder,
                                         const db::Schema& Schema, bool Create, QString& Message)
{
    // Without Create, a missing data.sqlite is reported as absent data before any attempt to open
    // it, which keeps this case apart from a file that exists but fails to open. With Create the
    // check is skipped, because the file may not exist yet.
    if (!Create && !QFileInfo(Folder + QStringLiteral("/data.sqlite")).isFile()) {
        Message = QStringLiteral("Brak danych modułu WH w katalogu ") + QDir::toNativeSeparators(Folder) +
                  QStringLiteral(".");
        return {};
    }
    try {
        return OpenModuleLocation(Name, Session, Folder, &Schema, Create);
    } catch (const std::exception& e) {
        Message = QStringLiteral("Nie można otworzyć danych modułu WH w katalogu ") + QDir::toNativeSeparators(Folder) +
                  QStringLiteral(": ") + QString::fromUtf8(e.what());
        return {};
    }
}

} // namespace

// Opens the module-level file, the one with MAGAZYN and KONTRAH. The result is null on failure,
// with the reason in Message.
std::unique_ptr<db::Database> OpenModuleWH(const QString& Root, int FirmNumber, QString& Message,
                                           const QString& Session, bool Create)
{
    return openFolder(QStringLiteral("dbWHWX"), Session, FolderWH(Root, FirmNumber), ModuleCatalogueWH(), Create,
                      Message);
}

// The warehouse number goes into the database name as well as the folder, for example dbMAG007, so
// several warehouses can be open in one session under different names. MAGAZYN is not consulted: a
// number without a folder shows up as missing data.
std::unique_ptr<db::Database> OpenMagazynWH(const QString& Root, int FirmNumber, int Magazyn, QString& Message,
                                            const QString& Session, bool Create)
{
    return openFolder(QStringLiteral("dbMAG%1").arg(Magazyn, 3, 10, QLatin1Char('0')), Session,
                      FolderMagazynWH(Root, FirmNumber, Magazyn), WarehouseCatalogueWH(), Create, Message);
}

// Returns false and leaves K untouched when no row has this number.
bool CzytajKontaMagazynu(db::Database& Modul, int Numer, TKontaMagazynu& K)
{
    db::Statement st(Modul.connection(), QStringLiteral("select NAZWA, KONTOQZ, KONTOQZMA, KONTOQZWN, KONTOQZVATMA, "
                                                        "KONTOQZVATWN, KONTOPPO from MAGAZYN where NUMER = ?"));
    // Parameters are counted from 1, while result columns are counted from 0.
    st.bind(1, Numer);
    if (!st.step()) return false;
    // The members are filled by position, so the select list must keep the order of
    // TKontaMagazynu. All values after the number are texts, and swapping two of them would still
    // compile.
    K = {Numer, st.text(0), st.text(1), st.text(2), st.text(3), st.text(4), st.text(5), st.text(6)};
    return true;
}

// Asks BrakujaceKontoMagazynu and drops its texts, so both functions apply the same rule for
// required accounts.
bool BrakKontMagazynu(const TKontaMagazynu& K)
{
    QString komunikat, numer;
    return BrakujaceKontoMagazynu(K, komunikat, numer) >= 0;
}

// Returns the position, 0 to 3, of the first required account that is empty or only spaces, or -1
// when all four are given. With KontoQZ "330" and KontoQZMa " " it returns 1 and sets NumerBledu
// to UM_0383. At -1 both output texts stay unchanged. KontoQZVATWn and KontoPPO are not checked.
int BrakujaceKontoMagazynu(const TKontaMagazynu& K, QString& Komunikat, QString& NumerBledu)
{
    // The order of the entries decides both which gap is reported first and the index returned.
    // The entries refer to K's own strings without copying them.
    const struct
    {
        const QString& konto;
        const char* nazwa;
        const char* numer;
    } wymagane[] = {{K.KontoQZ, "Towary w magazynie", "UM_0382"},
                    {K.KontoQZMa, "Przychód ze sprzedaży towarów lub usług", "UM_0383"},
                    {K.KontoQZWn, "Wartość sprzedanych towarów w/g cen zakupu", "UM_0384"},
                    {K.KontoQZVATMa, "Rozrachunki z U.S. z tytułu podatku VAT należnego", "UM_0385"}};
    // The bound is written out, so an entry added to the table is checked only if this number
    // grows too.
    for (int i = 0; i < 4; ++i) {
        if (!wymagane[i].konto.trimmed().isEmpty()) continue;
        Komunikat = QStringLiteral("Nie podano numeru konta \"%1\".").arg(QString::fromUtf8(wymagane[i].nazwa));
        NumerBledu = QString::fromLatin1(wymagane[i].numer);
        return i;
    }
    return -1;
}

// Stores the six accounts trimmed and leaves NAZWA alone. Empty accounts are accepted, so a caller
// that needs the required ones must ask BrakKontMagazynu.
void ZapiszKontaMagazynu(db::Database& Modul, const TKontaMagazynu& K)
{
    db::Statement st(Modul.connection(), QStringLiteral("update MAGAZYN set KONTOQZ = ?, KONTOQZMA = ?, KONTOQZWN = ?, "
                                                        "KONTOQZVATMA = ?, KONTOQZVATWN = ?, KONTOPPO = ? "
                                                        "where NUMER = ?"));
    // The values follow the order of the question marks, with the warehouse number last for the
    // where clause.
    st.bindAll({K.KontoQZ.trimmed(), K.KontoQZMa.trimmed(), K.KontoQZWn.trimmed(), K.KontoQZVATMa.trimmed(),
                K.KontoQZVATWn.trimmed(), K.KontoPPO.trimmed(), K.Numer});
    // SQLite counts matched rows even when the values stay the same, so saving unchanged accounts
    // still gives 1. An unknown number gives 0 and throws.
    if (st.exec() != 1)
        throw db::Error(QStringLiteral("Brak magazynu nr %1 w kartotece magazynów.").arg(K.Numer));
}

// Hands out a modifiable reference to one shared function object, so assigning to the result
// installs the handler. It is empty until then.
std::function<TDecyzjaKontMag(db::Database& Modul, int Numer)>& UzupelnijKontaMagazynuHook()
{
    static std::function<TDecyzjaKontMag(db::Database&, int)> hook;
    return hook;
}

// With no handler installed the answer is Pomin, so an import can run without anyone to ask.
// Otherwise the handler gets the open module database and its decision is returned as it is.
TDecyzjaKontMag UzupelnijKontaMagazynu(db::Database& Modul, int Numer)
{
    auto& hook = UzupelnijKontaMagazynuHook();
    return hook ? hook(Modul, Numer) : TDecyzjaKontMag::Pomin;
}
