// Posting schemes and templates in an administration database made for the
// test: names unique per module and firm, the template checks in their order,
// ids claimed inside the transaction, the cascade on deleting, the lookups the
// module routines read.
#include "app/AdminCatalogue.h"
#include "exchange/SchematyKs.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Sqlite.h"
#include "support/TempDir.h"
#include "support/books/Books.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Fixture whose tests write through the module's own functions and check through its lookups,
// refusals and plain SQL counts. Each test starts with a new administration database that holds
// the amount kinds but no scheme and no template. That is why a test can expect the first scheme
// to get id 1 and can compare whole-table counts.
class SchematyKsTest : public ::testing::Test
{
protected:
    // The folder has to be set before the database is opened. The catalogue step runs before the
    // amount kinds are written, because they go into a table of that same database.
    void SetUp() override
    {
        admin = std::make_unique<db::Database>(QStringLiteral("dbTestSchematy"), QStringLiteral("ssnTestSchematy"));
        admin->setFolder(dir.sub(QStringLiteral("UM")));
        admin->open(true);
        BringToAdminCatalogue(*admin);
        WpiszTypyKwot(*admin);
    }

    // Reads the first column of the first row. A query without a row gives -1, so a failed lookup
    // can't be taken for a count of zero.
    int count(const QString& sql)
    {
        db::Statement st(admin->connection(), sql);
        return st.step() ? int(st.int64(0)) : -1;
    }

    // Id 0 marks a scheme not stored yet. The returned value is the id it was stored under.
    int schemat(int modul, int firma, const QString& nazwa)
    {
        TSchematKs s{0, modul, firma, nazwa};
        return ZapiszSchemat(*admin, s);
    }

    // Fills just enough to pass the template checks: a Ma mask, an amount kind and a description.
    // Module 5 also gets an event, kListaEtaty, which the lookup by event needs to find the
    // template again.
    int wzorzec(int schematId, const QString& ma, int typ, int modul = 4)
    {
        TWzorzecKs w;
        w.SchematId = schematId;
        w.KontoMa = ma;
        w.TypKwotyId = typ;
        w.OpisOperacji = QStringLiteral("Opis");
        if (modul == 5) w.Wydarzenie = kListaEtaty;
        return ZapiszWzorzec(*admin, modul, w);
    }

    // Declared before the database so that it is destroyed after it: the folder must outlast the
    // object working in it.
    zotest::TempDir dir;
    std::unique_ptr<db::Database> admin;
};

TEST_F(SchematyKsTest, AmountKindsComeOnceAndByModuleAndEvent)
{
    const int all = count(QStringLiteral("select count(*) from D00015UM"));
    EXPECT_EQ(all, KatalogTypowKwot().size());
    WpiszTypyKwot(*admin); // a second run adds nothing
    EXPECT_EQ(count(QStringLiteral("select count(*) from D00015UM")), all);

    QStringList symbole;
    // The comparison with a whole list fixes the order of the kinds as well as their symbols.
    for (const TTypKwoty& t : TypyKwot(*admin, 4, 0))
        symbole << t.Symbol;
    EXPECT_EQ(symbole, (QStringList{QStringLiteral("R"), QStringLiteral("P"), QStringLiteral("Z"), QStringLiteral("W")}));
    // Payroll kinds follow the list kind; names are unique within one.
    for (int lista : {kListaEtaty, kListaZlecenia}) {
        // A new set for each list kind, so the same name may appear under both kinds but not twice
        // under one.
        QSet<QString> nazwy;
        const QList<TTypKwoty> typy = TypyKwot(*admin, 5, lista);
        ASSERT_FALSE(typy.isEmpty());
        for (const TTypKwoty& t : typy) {
            EXPECT_EQ(t.WydarzenieId, lista);
            EXPECT_FALSE(nazwy.contains(t.Opis)) << t.Opis.toStdString();
            nazwy << t.Opis;
        }
    }
    // A kind stored under module + 20 belongs to the module too.
    db::Statement(admin->connection(), QStringLiteral("insert into D00015UM (ID, MODULID, OPISKWOTY, SYMBOLKWOTY) "
                                                      "values (999, 24, 'Bank', 'P')"))
        .exec();
    // The four kinds found above plus the new row: 24 is 4 + 20, so the count becomes 5.
    EXPECT_EQ(TypyKwot(*admin, 4, 0).size(), 5);
    EXPECT_TRUE(TypyKwot(*admin, 8, 1).isEmpty()); // no fixed-asset events in this system
}

TEST_F(SchematyKsTest, SchemeNamesAreUniquePerModuleAndFirm)
{
    const int kasa = schemat(4, 1, QStringLiteral("Kasa"));
    EXPECT_EQ(kasa, 1);
    EXPECT_EQ(schemat(4, 1, QStringLiteral("Bank")), 2); // the largest id plus one

    // The spaces around the name don't make it a different one: " Kasa " still meets the stored
    // "Kasa".
    TSchematKs taki{0, 4, 1, QStringLiteral(" Kasa ")};
    EXPECT_EQ(SprawdzNazweSchematu(*admin, taki),
              QStringLiteral("Schemat o podanej nazwie już istnieje.\r\nProszę podać inną nazwę."));
    EXPECT_THROW(ZapiszSchemat(*admin, taki), db::ValueTaken); // asked again inside the transaction
    EXPECT_EQ(SprawdzNazweSchematu(*admin, TSchematKs{0, 4, 1, QStringLiteral("  ")}),
              QStringLiteral("Nie podano nazwy schematu"));

    // The same name under another firm or module, and a scheme keeping its own name.
    EXPECT_EQ(SprawdzNazweSchematu(*admin, TSchematKs{0, 4, 2, QStringLiteral("Kasa")}), QString());
    EXPECT_EQ(SprawdzNazweSchematu(*admin, TSchematKs{0, 5, 1, QStringLiteral("Kasa")}), QString());
    // It carries the id of the stored scheme, so the row with that name is its own and no
    // duplicate. The save returns the same id instead of claiming a new one.
    TSchematKs wlasny{kasa, 4, 1, QStringLiteral("Kasa")};
    EXPECT_EQ(ZapiszSchemat(*admin, wlasny), kasa);

    // No scheme of module 6 has this name, so the refusal comes from the module number and not
    // from a name already taken.
    TSchematKs obcy{0, 6, 1, QStringLiteral("PX")};
    EXPECT_THROW(ZapiszSchemat(*admin, obcy), db::Error);
    QStringList nazwy;
    for (const TSchematKs& s : SchematyModulu(*admin, 4, 1))
        nazwy << s.Nazwa;
    // "Kasa" was stored first, yet "Bank" leads: the list comes by name and not by id. It also
    // shows that the refused saves left no row behind.
    EXPECT_EQ(nazwy, (QStringList{QStringLiteral("Bank"), QStringLiteral("Kasa")}));
}

TEST_F(SchematyKsTest, TemplateChecksComeInTheirOrder)
{
    struct Case
    {
        const char* what;
        int modul;
        TWzorzecKs w;
        QStringList fields; // the refusals' fields, in order
    };
    TWzorzecKs dobry;
    dobry.KontoMa = QStringLiteral("200-###"); // a Ma mask alone is enough
    dobry.TypKwotyId = 401;
    dobry.OpisOperacji = QStringLiteral("Wpłata");
    // Changes a copy of the valid template, so a case differs from it only by its own lambda and
    // the cases can't affect one another.
    auto z = [&](auto change) {
        TWzorzecKs w = dobry;
        change(w);
        return w;
    };
    // An empty field list means the template is accepted. The order of the names matters, because
    // the refusals are compared as a list. The same valid template passes in module 4 but gets two
    // refusals in module 8, which also wants an event and a multiplier. The ends of the range
    // belong to it: -1 and 1 pass, -1.01 and 1.01 don't.
    const QList<Case> cases = {
        {"valid cash template", 4, dobry, {}},
        {"both masks blank", 4, z([](TWzorzecKs& w) { w.KontoMa = QStringLiteral("  "); }), {"edtKontoWn"}},
        {"no amount kind, blank description", 4,
         z([](TWzorzecKs& w) {
             w.TypKwotyId = 0;
             w.OpisOperacji = QStringLiteral(" ");
         }),
         {"cbxTypKwoty", "edtOpis"}},
        {"payroll summing without a dimension", 5, z([](TWzorzecKs& w) { w.Suma = 0; }), {"clbSuma"}},
        {"payroll summing by employees", 5, z([](TWzorzecKs& w) { w.Suma = kSumaPracownicy; }), {}},
        {"payroll posting every row", 5, z([](TWzorzecKs& w) { w.Suma = kSumaKazdyWiersz; }), {}},
        {"fixed assets: no event, no multiplier", 8, dobry, {"cbxWydarzenie", "edtMnoznik"}},
        {"multiplier -1", 8, z([](TWzorzecKs& w) { w.Wydarzenie = 1, w.Mnoznik = -1.0; }), {}},
        {"multiplier 1", 8, z([](TWzorzecKs& w) { w.Wydarzenie = 1, w.Mnoznik = 1.0; }), {}},
        {"multiplier -1.01", 8, z([](TWzorzecKs& w) { w.Wydarzenie = 1, w.Mnoznik = -1.01; }), {"edtMnoznik"}},
        {"multiplier 1.01", 8, z([](TWzorzecKs& w) { w.Wydarzenie = 1, w.Mnoznik = 1.01; }), {"edtMnoznik"}},
    };
    for (const Case& c : cases) {
        QStringList fields;
        for (const services::Finding& f : SprawdzWzorzec(c.modul, c.w))
            fields << f.field;
        EXPECT_EQ(fields, c.fields) << c.what;
    }
    // The mask is empty here and made of spaces in the table above; both count as missing. Taking
    // the first finding relies on there being one, since first() must not be called on an empty
    // list.
    EXPECT_EQ(SprawdzWzorzec(4, z([](TWzorzecKs& w) { w.KontoMa.clear(); })).first().text,
              QStringLiteral("Należy określić maskę dla konta po stronie Winien lub Ma."));
    EXPECT_EQ(SprawdzWzorzec(8, z([](TWzorzecKs& w) { w.Wydarzenie = 1, w.Mnoznik = 2.0; })).first().text,
              QStringLiteral("Podana wartość mnożnika wykracza poza dopuszczalny przedział <-1 ; 1>."));
}

TEST_F(SchematyKsTest, TemplatesStoreOnlyTheirModulesFields)
{
    const int s = schemat(5, 1, QStringLiteral("Płace"));
    TWzorzecKs w;
    w.SchematId = s;
    w.KontoWn = QStringLiteral("404-$$$");
    w.KontoMa = QStringLiteral("231-###");
    w.TypKwotyId = 501;
    w.OpisOperacji = QStringLiteral("Wynagrodzenia brutto ponad trzydzieści znaków");
    w.Wydarzenie = kListaZlecenia;
    w.Suma = kSumaDzialy; // a contract list never sums
    w.TypRozrach = 2;
    w.Mnoznik = 0.5;
    const int id = ZapiszWzorzec(*admin, 5, w);
    // With no template stored, value(0) gives a default one, so the checks below would fail
    // without reading past the list.
    const TWzorzecKs r = WzorceSchematu(*admin, s).value(0);
    EXPECT_EQ(r.Id, id);
    EXPECT_EQ(r.Suma, kSumaKazdyWiersz);
    EXPECT_EQ(r.Wydarzenie, kListaZlecenia);
    EXPECT_EQ(r.TypRozrach, 2);
    // The multiplier 0.5 set above is dropped on saving, since payroll templates don't keep one.
    EXPECT_FALSE(r.Mnoznik.has_value());
    // The text set above has 45 characters; the stored description is cut to 30.
    EXPECT_EQ(r.OpisOperacji.size(), 30);

    TWzorzecKs kasa;
    kasa.SchematId = schemat(4, 1, QStringLiteral("Kasa"));
    kasa.KontoMa = QStringLiteral("200-%");
    kasa.TypKwotyId = 402;
    kasa.OpisOperacji = QStringLiteral("Wpłata");
    kasa.Wydarzenie = 3;
    ZapiszWzorzec(*admin, 4, kasa);
    // Asks the table itself, because only SQL shows that the fields are null and not zero. ID 2 is
    // the cash template, the second one stored, and its event 3 was dropped.
    EXPECT_EQ(count(QStringLiteral("select count(*) from D00014UM where ID = 2 and WYDARZENIE is null and SUMA is null "
                                   "and TYPROZRACH is null and MNOZNIK is null")),
              1);
    // The Wn mask was never set, so clearing Ma leaves both empty. The save runs the checks itself
    // and throws, even when the caller skipped them.
    kasa.KontoMa.clear();
    EXPECT_THROW(ZapiszWzorzec(*admin, 4, kasa), db::Error); // an unchecked template is never written
}

TEST_F(SchematyKsTest, DeletingSchemesTakesTheirTemplatesAllOrNothing)
{
    const int a = schemat(4, 1, QStringLiteral("A"));
    const int b = schemat(4, 1, QStringLiteral("B"));
    const int c = schemat(4, 1, QStringLiteral("C"));
    for (int s : {a, b, c}) {
        wzorzec(s, QStringLiteral("200-###"), 402);
        wzorzec(s, QStringLiteral("201-###"), 404);
    }
    // Both schemes go in one call, and the sweep repeats it with failing writes before it
    // succeeds. Of 3 schemes 1 is left, and of 6 templates the 2 of scheme B.
    const int failed = zotest::sweepWriteFaults(
        *admin,
        [&] {
            UsunSchematy(*admin, {a, c});
            return true;
        },
        [] {
            zotest::SweepOptions o;
            o.books = false;
            o.mayChange.clear();
            return o;
        }());
    EXPECT_EQ(failed, 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from D00007UM")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from D00014UM")), 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from D00014UM where SCHEMATID <> %1").arg(b)), 0);

    const int w = WzorceSchematu(*admin, b).first().Id;
    UsunWzorce(*admin, {w});
    EXPECT_EQ(WzorceSchematu(*admin, b).size(), 1);
}

TEST_F(SchematyKsTest, LookupsJoinTheAmountKind)
{
    const int kasa = schemat(4, 1, QStringLiteral("Kasa"));
    wzorzec(kasa, QStringLiteral("200-###"), 404);
    wzorzec(kasa, QStringLiteral("200-%"), 404);
    wzorzec(kasa, QStringLiteral("201-###"), 402);
    // Same amount kind but another scheme: it must stay out of the result, which shows that the
    // lookup filters by scheme as well as by symbol.
    wzorzec(schemat(4, 1, QStringLiteral("Inny")), QStringLiteral("202"), 404);
    // Kind 404 has the symbol W and 402 has not, so two of the three templates in the scheme
    // match. They come in the order they were stored.
    const QList<TWzorzecLookup> w = WzorceWgSymbolu(*admin, kasa, QStringLiteral("W"));
    ASSERT_EQ(w.size(), 2);
    EXPECT_EQ(w[0].KontoMa, QStringLiteral("200-###"));
    EXPECT_EQ(w[1].KontoMa, QStringLiteral("200-%"));
    EXPECT_EQ(w[0].SymbolKwoty, QStringLiteral("W"));
    EXPECT_TRUE(WzorceWgSymbolu(*admin, kasa, QStringLiteral("R")).isEmpty());

    const int place = schemat(5, 1, QStringLiteral("Płace"));
    wzorzec(place, QStringLiteral("231-###"), 501, 5);
    const QList<TWzorzecLookup> p = WzorceWgWydarzenia(*admin, place, kListaEtaty);
    ASSERT_EQ(p.size(), 1);
    // The helper never sets this name; it comes from amount kind 501 through the join.
    EXPECT_EQ(p[0].NazwaPola, QStringLiteral("Przychod"));
    EXPECT_TRUE(WzorceWgWydarzenia(*admin, place, kListaZlecenia).isEmpty());
}

} // namespace
