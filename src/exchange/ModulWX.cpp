// The cash-and-bank module's tables; see ModulWX.h.
#include "exchange/ModulWX.h"

#include "app/ZoLogin.h"
#include "platform/db/Schema.h"

namespace {

// Describes the cash-and-bank module's tables as a schema and finds the firm's data folder. The
// catalogue is built once, on the first call, with each field made by the helper f; later calls
// return the same static object, so a reference to it stays valid while the program runs. No
// database is opened here.
db::FieldDef f(const char* name, db::FieldType type, int size = 0)
{
    return {QString::fromLatin1(name), type, size, false};
}

} // namespace

const db::Schema& ModuleCatalogueWX()
{
    static const db::Schema schema = [] {
        using T = db::FieldType;
        db::Schema s(1);
        // The lists after the fields give the key column, ID, and one further entry named DATA
        // over the date column.
        s.add({QStringLiteral("KPKW"),
               {f("ID", T::Integer), f("NUMER", T::String, 30), f("DATA", T::Date), f("KONTRAHID", T::Integer),
                f("KTO", T::String, 90), f("TYTULEM", T::String, 90), f("KWOTA", T::Money), f("RODZAJ", T::String, 2),
                f("CZYZALICZKA", T::Logical), f("CZYROZLICZONA", T::Logical), f("IDROZLICZENIA", T::Integer),
                f("WHIDDOKUMENTU", T::Integer), f("WHNRMAGAZYNU", T::Integer), f("CZYANULOWANY", T::Logical),
                f("CZYZAKSIEGOWANY", T::Logical)},
               {QStringLiteral("ID")},
               {{QStringLiteral("DATA"), {QStringLiteral("DATA")}, false, false}}});
        // Contractors are keyed by NUMER, not by an ID column as the cash documents are.
        s.add({QStringLiteral("KONTRAH"),
               {f("NUMER", T::Integer), f("NIP", T::String, 20), f("KONTOQZ", T::String, 20),
                f("NAZWASKROCONA", T::String, 35), f("NAZWAPELNA", T::String, 90), f("KOD", T::String, 10),
                f("MIEJSCOWOSC", T::String, 30), f("ULICADOM", T::String, 40), f("REGON", T::String, 20),
                f("BANK", T::String, 60), f("KONTO", T::String, 60), f("TELEFON", T::String, 30), f("FAX", T::String, 30),
                f("REPREZENTANT", T::String, 40)},
               {QStringLiteral("NUMER")},
               {}});
        return s;
    }();
    return schema;
}

QString FolderWX(const QString& Root, int FirmNumber)
{
    return TZoLogin::FirmFolder(Root, FirmNumber, mWX);
}
