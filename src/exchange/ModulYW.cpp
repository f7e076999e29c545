// The payroll module's tables; see ModulYW.h.
#include "exchange/ModulYW.h"

#include "app/ZoLogin.h"
#include "platform/db/Schema.h"

namespace {

// Describes the payroll module's tables and picks column names by data generation. The lists of
// amount columns feed the catalogue: each name becomes a Money field, so the names a template may
// give and the declared columns come from one place. Column names pass through f, which puts them
// in upper case, while the lists keep the module's mixed spelling. Both catalogues are built on
// first use and shared afterwards.
db::FieldDef f(const QString& name, db::FieldType type, int size = 0)
{
    return {name.toUpper(), type, size, false};
}
// Literals go through the overload above, so they are put in upper case as well.
db::FieldDef f(const char* name, db::FieldType type, int size = 0)
{
    return f(QString::fromLatin1(name), type, size);
}

// Appends a Money field at the end of the table for each name that field() does not find there
// already. The calls therefore set the column order, and a repeated name is passed over.
void addAmounts(db::TableDef& t, const QStringList& names)
{
    for (const QString& n : names)
        if (!t.field(n)) t.fields.append(f(n, db::FieldType::Money));
}

} // namespace

// The names are both the amounts a template can refer to and the Money columns of F0001Y&W, so a
// name added here also adds a column to the catalogue.
const QStringList& KolumnyKwotEtaty()
{
    static const QStringList names = [] {
        QStringList n{QStringLiteral("Przychod"), QStringLiteral("Netto"), QStringLiteral("Podatek"),
                      QStringLiteral("SumaZUS"), QStringLiteral("KwotaKasyChorych"), QStringLiteral("ZUSFG"),
                      QStringLiteral("ZUSFP"), QStringLiteral("ZUSKwotaEmeryt_Pracownik"),
                      QStringLiteral("ZUSKwotaRentowe_Pracownik"), QStringLiteral("ZUSKwotaChorob_Pracownik"),
                      QStringLiteral("ZUSKwotaEmeryt_Pracodaw"), QStringLiteral("ZUSKwotaRentowe_Pracodaw"),
                      QStringLiteral("ZUSKwotaWypadkow_Pracodaw")};
        // The numbers run from 1 to 10 without a leading zero: DodatPotracenie1, DodatPotracenie2,
        // up to DodatPotracenie10. The additions below are numbered the same way.
        for (int i = 1; i <= 10; ++i)
            n << QStringLiteral("DodatPotracenie%1").arg(i);
        for (int i = 1; i <= 10; ++i)
            n << QStringLiteral("DodatDodatek%1").arg(i);
        n << QStringLiteral("ZChorobowy") << QStringLiteral("ZSwiadRehab") << QStringLiteral("ZOpiekunczy")
          << QStringLiteral("ZMacierzynski") << QStringLiteral("ZPorodowy") << QStringLiteral("ZWychowawczy")
          << QStringLiteral("ZRodzinny") << QStringLiteral("ZPielegnacyjny") << QStringLiteral("ZPodatek")
          << QStringLiteral("PotracenieZasilki") << QStringLiteral("ZPrzelew") << QStringLiteral("ZWyplata");
        return n;
    }();
    return names;
}

// Shared by contracts and bills. KwotaKCH stays in the list for both, although the catalogue takes
// that column out of the bills' table again.
const QStringList& KolumnyKwotZlecenia()
{
    static const QStringList names{
        QStringLiteral("Przychod"),        QStringLiteral("Netto"),         QStringLiteral("Podatek"),
        QStringLiteral("SumaZUS"),         QStringLiteral("KwotaKCH"),      QStringLiteral("KwotaFG"),
        QStringLiteral("KwotaFP"),         QStringLiteral("KwotaEmerPrac"), QStringLiteral("KwotaRentPrac"),
        QStringLiteral("KwotaChroPrac"),   QStringLiteral("KwotaEmerPracod"), QStringLiteral("KwotaRentPracod"),
        QStringLiteral("KwotaWypadPracod"), QStringLiteral("Potracenie")};
    return names;
}

// Generation 1 gives KwotaKasyChorych, generations 2 and 3 give SkladkaPobrana. F0001Y&W declares
// both columns, so either answer names a field of the catalogue.
QString KolumnaKasyChorych(int Generacja)
{
    return Generacja <= 1 ? QStringLiteral("KwotaKasyChorych") : QStringLiteral("SkladkaPobrana");
}

// A contract of generation 1 gives KwotaKCH; a bill of generation 1 and a contract of generation 2
// both give SkladkaPobrana. The old name must not be used for a bill, because FRACH_YW is declared
// without it.
QString KolumnaKCH(int Generacja, bool Rachunek)
{
    // Bills always carry the newer column; contracts only from generation 2.
    return Generacja <= 1 && !Rachunek ? QStringLiteral("KwotaKCH") : QStringLiteral("SkladkaPobrana");
}

// Meant for contract rows: F0002Y&W declares both number columns, while FRACH_YW has only
// NUMERRACHUNKUUSER, whatever the generation.
QString KolumnaNumeruRachunku(int Generacja)
{
    return Generacja <= 1 ? QStringLiteral("NumerRachunku") : QStringLiteral("NumerRachunkuUser");
}

// Each table is first put together as a local definition, because amounts are appended and one
// column is removed, and only then added to the schema.
const db::Schema& ModuleCatalogueYW()
{
    static const db::Schema schema = [] {
        using T = db::FieldType;
        db::Schema s(1);
        const QString id = QStringLiteral("ID");
        db::TableDef etaty{QStringLiteral("F0001Y&W"),
                           {f("ID", T::Integer), f("ROK", T::Integer), f("MIESIAC", T::Integer), f("DZIAL", T::Integer),
                            f("PRACOWNIK", T::Integer), f("IMIENAZWISKO", T::String, 60), f("PESEL", T::String, 11),
                            f("WYMIAR", T::String, 10), f("PLACAPODSTAWOWA", T::Money), f("ZAKSIEGOWANE", T::String, 1)},
                           {id},
                           {}};
        addAmounts(etaty, KolumnyKwotEtaty());
        addAmounts(etaty, {QStringLiteral("SkladkaPobrana")});
        // These fields are common to F0002Y&W and FZLEC. Each table puts its own ID in front of
        // them, so a change here reaches both.
        const QList<db::FieldDef> umowa{f("ROK", T::Integer),         f("MIESIAC", T::Integer),
                                        f("DZIAL", T::Integer),       f("PRACOWNIK", T::Integer),
                                        f("IMIENAZWISKO", T::String, 60), f("NUMERUMOWY", T::String, 20),
                                        f("NAZWAUMOWY", T::String, 60), f("DATAOD", T::Date),
                                        f("DATADO", T::Date)};
        db::TableDef umowy{QStringLiteral("F0002Y&W"), {f("ID", T::Integer)}, {id}, {}};
        umowy.fields << umowa << f("MANYRACH", T::Logical) << f("NUMERRACHUNKU", T::String, 20)
                     << f("NUMERRACHUNKUUSER", T::String, 20) << f("DATARACHUNKU", T::Date)
                     << f("ZAKSIEGOWANE", T::String, 1);
        addAmounts(umowy, KolumnyKwotZlecenia());
        addAmounts(umowy, {QStringLiteral("SkladkaPobrana")});
        db::TableDef rachunki{QStringLiteral("FRACH_YW"),
                              {f("ID", T::Integer), f("IDUMOWY", T::Integer), f("NUMERRACHUNKUUSER", T::String, 20),
                               f("DATARACHUNKU", T::Date), f("ZAKSIEGOWANE", T::String, 1)},
                              {id},
                              {{QStringLiteral("IDUMOWY"), {QStringLiteral("IDUMOWY")}, false, false}}};
        addAmounts(rachunki, KolumnyKwotZlecenia());
        addAmounts(rachunki, {QStringLiteral("SkladkaPobrana")});
        // The amount list has just brought KwotaKCH in, so the removal has to come after
        // addAmounts. The comparison uses upper case because f stored the name that way; the mixed
        // spelling would match nothing.
        rachunki.fields.removeIf([](const db::FieldDef& d) { return d.name == QLatin1String("KWOTAKCH"); });
        db::TableDef zlecenia{QStringLiteral("FZLEC"), {f("ID", T::Integer)}, {id}, {}};
        zlecenia.fields << umowa;
        db::TableDef pracownicy{QStringLiteral("F0003Y&W"),
                                {f("ID", T::Integer), f("IMIENAZWISKO", T::String, 60), f("USIDKEY", T::Integer),
                                 f("IDQZ", T::Integer)},
                                {id},
                                {}};
        db::TableDef dzialy{QStringLiteral("F0004Y&W"),
                            {f("ID", T::Integer), f("NUMER", T::Integer), f("NAZWAGRUPY", T::String, 40),
                             f("OPIS", T::String, 60), f("IDQZ", T::Integer)},
                            {id},
                            {}};
        // There is no ID here: year and month together form the key, so a month of a year has one
        // issue date.
        db::TableDef daty{QStringLiteral("F0012Y&W"),
                          {f("ROK", T::Integer), f("MIESIAC", T::Integer), f("DATAWYSTAWIENIA", T::Date)},
                          {QStringLiteral("ROK"), QStringLiteral("MIESIAC")},
                          {}};
        db::TableDef wersja{QStringLiteral("VERINF"), {f("ID", T::Integer), f("WERSJA", T::Integer)}, {id}, {}};
        // Runs last, when the definitions have all their amounts and the bills have lost KWOTAKCH.
        for (db::TableDef* t : {&etaty, &umowy, &rachunki, &zlecenia, &pracownicy, &dzialy, &daty, &wersja})
            s.add(*t);
        return s;
    }();
    return schema;
}

// Kept apart from the firm's catalogue because this table lies in another folder, the one
// FolderYWWspolne gives, and so belongs to a different database.
const db::Schema& ModuleCatalogueYWWspolne()
{
    static const db::Schema schema = [] {
        using T = db::FieldType;
        db::Schema s(1);
        s.add({QStringLiteral("D0015Y&W"),
               {f("ID", T::Integer), f("NAZWA", T::String, 60), f("IDQZ", T::Integer)},
               {QStringLiteral("ID")},
               {}});
        return s;
    }();
    return schema;
}

QString FolderYW(const QString& Root, int FirmNumber)
{
    return TZoLogin::FirmFolder(Root, FirmNumber, mYW);
}

// The path holds no firm number, so all firms under the same Root share the folder. Root is
// expected without a closing slash, since one is added here.
QString FolderYWWspolne(const QString& Root)
{
    return Root + QStringLiteral("/DATA/") + ModuleCode(mYW);
}
