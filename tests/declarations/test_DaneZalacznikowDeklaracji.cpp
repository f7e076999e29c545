// Attachments of a declaration stored as name/value rows, the named counters
// and the date literal format.
#include "FirmLocationFixture.h"
#include "declarations/DaneZalacznikowDeklaracji.h"
#include "declarations/DeklaracjaPola.h"
#include "declarations/RodzajeDeklaracji.h"
#include "platform/db/DataSource.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/MemTable.h"

#include <QFile>

using zotest::FirmLocationTest;

namespace {

const QString kTabela = QStringLiteral("DeklaracjaVatUEv04Zalaczniki");

// The continuation sheets C (kind 14) and D (kind 15) as their field descriptions give them.
QList<TZoDefinicjaPola> definicje(uint8_t rodzaj)
{
    // The numbers are type codes, and the round trip test uses the fields accordingly: 2 as text,
    // 3 as a floating-point number, 1 as a logical value, 5 as a date and 0 as a whole number.
    QList<TZoDefinicjaPola> pola = {{QStringLiteral("P1"), 2, {}},
                                    {QStringLiteral("P2"), 3, QStringLiteral("### ##0.00")},
                                    {QStringLiteral("P3"), 1, {}},
                                    {QStringLiteral("P4"), 5, {}}};
    // Only kind 15 has P9, so a mix-up of the two kinds on loading would show.
    if (rodzaj == 15) pola.append({QStringLiteral("P9"), 0, {}});
    return pola;
}

// Works on the firm database of the base fixture and sets the attachment counter to a known value,
// so that the tests can name the ids they expect.
class Zalaczniki : public FirmLocationTest
{
protected:
    void SetUp() override
    {
        FirmLocationTest::SetUp();
        // With the counter at 100, the first attachment saved in a test gets id 101.
        exec(QStringLiteral("update GENERATOR_ID set WartoscKlucza = 100 where NazwaKlucza = ?"),
             {kGeneratorZalacznik});
    }
    // Gives a new, empty store on every call. A test that loads through a second store therefore
    // reads what is in the database and not what the first one still holds in memory. The function
    // definicje is handed over as the source of the fields for a kind.
    std::unique_ptr<TZoDaneZalacznikowDeklaracji> store()
    {
        return std::make_unique<TZoDaneZalacznikowDeklaracji>(TZoTabelaZalacznikow{kTabela, {}, {}},
                                                              definicje);
    }
    // Returns the rows of one declaration as text, columns parted by "|" and a missing value shown
    // as "-". Sorting by id and field name keeps two results comparable whatever the order of
    // writing.
    QStringList stored(int idDeklaracji)
    {
        return rows(QStringLiteral("select ID_ZALACZNIKA, NAZWA_ZALACZNIKA, WERSJA_ZALACZNIKA, NAZWA_POLA, "
                                   "WARTOSC_POLA from ") +
                        kTabela +
                        QStringLiteral(" where ID_DEKLARACJI = ? order by ID_ZALACZNIKA, NAZWA_POLA"),
                    {idDeklaracji});
    }
    // An attachment takes several rows, one for a field, so its id is reduced to a single entry
    // here.
    QList<qint64> ids(int idDeklaracji)
    {
        QList<qint64> out;
        for (const QString& r : rows(QStringLiteral("select distinct ID_ZALACZNIKA from ") + kTabela +
                                         QStringLiteral(" where ID_DEKLARACJI = ? order by 1"),
                                     {idDeklaracji}))
            out << r.toLongLong();
        return out;
    }
};

} // namespace

// Follows two attachments through saving, loading and saving again. Ids are not kept: a save takes
// new numbers from the counter and removes the rows stored before, so code that holds on to an
// attachment id across a save would point at nothing.
TEST_F(Zalaczniki, SaveAndLoadRoundTripUnderFreshIds)
{
    auto s = store();
    db::Dataset* c = s->AddZalacznik(14)->dataSet();
    c->fieldByName(QStringLiteral("P1")).setAsString(QStringLiteral("DE123"));
    c->fieldByName(QStringLiteral("P2")).setAsDouble(1234.5);
    c->fieldByName(QStringLiteral("P3")).setAsBool(true);
    c->fieldByName(QStringLiteral("P4")).setAsDate(QDate(2021, 3, 5));
    db::Dataset* d = s->AddZalacznik(15)->dataSet();
    d->fieldByName(QStringLiteral("P9")).setAsInt(7);
    // Another declaration's attachment stays untouched throughout.
    exec(QStringLiteral("insert into ") + kTabela +
         QStringLiteral(" (ID_DEKLARACJI, ID_ZALACZNIKA, NAZWA_ZALACZNIKA, WERSJA_ZALACZNIKA, NAZWA_POLA, "
                        "WARTOSC_POLA) values (9, 50, 'Kontynuacja części C', 4, 'P1', 'FR')"));

    s->Save(1);
    // Ids are given in the order the attachments were added: kind 14 gets 101 and kind 15 gets
    // 102, and the counter is left at the last number used.
    EXPECT_EQ(ids(1), (QList<qint64>{101, 102}));
    EXPECT_EQ(value(QStringLiteral("select WartoscKlucza from GENERATOR_ID where NazwaKlucza = ?"),
                    {kGeneratorZalacznik})
                  .toInt(),
              102);
    const QStringList first = stored(1);
    // The name of the attachment is stored twice, in its own column and as a row of its own like
    // any other field.
    EXPECT_TRUE(
        first.contains(QStringLiteral("101|Kontynuacja części C|4|NAZWA_ZALACZNIKA|Kontynuacja części C")));
    EXPECT_TRUE(first.contains(QStringLiteral("102|Kontynuacja części D|4|P9|7")));
    EXPECT_TRUE(first.contains(QStringLiteral("102|Kontynuacja części D|4|P1|-"))); // empty: no text

    // Loaded back: the kinds, the fields and their values, in the order saved.
    auto loaded = store();
    loaded->Load(1);
    ASSERT_EQ(loaded->GetCount(), 2);
    db::MemTable* lc = loaded->GetDataSet(0);
    EXPECT_EQ(lc->fieldByName(QStringLiteral("P1")).asString(), QStringLiteral("DE123"));
    EXPECT_DOUBLE_EQ(lc->fieldByName(QStringLiteral("P2")).asDouble(), 1234.5);
    EXPECT_TRUE(lc->fieldByName(QStringLiteral("P3")).asBool());
    EXPECT_EQ(lc->fieldByName(QStringLiteral("P4")).asDate(), QDate(2021, 3, 5));
    // The display format is not among the stored columns; it comes back from the field description
    // of the kind.
    EXPECT_EQ(lc->fieldByName(QStringLiteral("P2")).displayFormat(), QStringLiteral("### ##0.00"));
    // Name and version together lead back to the kind, which is how stored rows can be matched to
    // their field descriptions.
    EXPECT_EQ(FindRodzajDeklaracji(lc->fieldByName(QStringLiteral("NAZWA_ZALACZNIKA")).asString(),
                                   lc->fieldByName(QStringLiteral("WERSJA_ZALACZNIKA")).asInt()),
              14);
    db::MemTable* ld = loaded->GetDataSet(1);
    EXPECT_EQ(ld->fieldByName(QStringLiteral("P9")).asInt(), 7);
    EXPECT_TRUE(ld->fieldByName(QStringLiteral("P1")).isNull());
    EXPECT_EQ(loaded->GetSource(1)->dataSet(), ld);
    // An index past the last attachment gives null and no exception.
    EXPECT_EQ(loaded->GetSource(2), nullptr);

    // Saving again without changes: fresh ids, the old rows gone, the same values.
    loaded->Save(1);
    EXPECT_EQ(ids(1), (QList<qint64>{103, 104}));
    QStringList again = stored(1);
    // The second save moved the ids from 101 and 102 to 103 and 104. They are put back in the text
    // so that the remaining columns can be compared with the first result.
    for (QString& r : again)
        r.replace(QStringLiteral("103|"), QStringLiteral("101|"))
            .replace(QStringLiteral("104|"), QStringLiteral("102|"));
    EXPECT_EQ(again, first);
    EXPECT_EQ(ids(9), QList<qint64>{50});
}

// A save replaces whatever the declaration had stored, even when there is nothing to write in its
// place. Both ways of having nothing are covered: an attachment whose record was cancelled, and a
// store without attachments.
TEST_F(Zalaczniki, AnAttachmentWithoutARecordWritesNothingAndClearsItsRows)
{
    auto s = store();
    s->AddZalacznik(14)->dataSet()->fieldByName(QStringLiteral("P1")).setAsString(QStringLiteral("A"));
    s->Save(1);
    ASSERT_EQ(ids(1), QList<qint64>{101});

    auto loaded = store();
    loaded->Load(1);
    db::MemTable* t = loaded->GetDataSet(0);
    // This works because loading leaves the new record still open; had it been posted, cancelling
    // would only undo later edits and the row would remain.
    t->cancel(); // the record being edited is dropped: nothing left to write
    ASSERT_TRUE(t->isEmpty());
    loaded->Save(1);
    EXPECT_TRUE(ids(1).isEmpty());

    // No attachment at all: every row of the declaration goes.
    s->Save(1);
    ASSERT_FALSE(ids(1).isEmpty());
    loaded->Clear();
    loaded->Save(1);
    EXPECT_TRUE(ids(1).isEmpty());
}

// A save must take effect as a whole. It deletes old rows, writes new ones and moves the counter,
// so stopping at any of these writes has to leave both the rows and the counter as they were.
TEST_F(Zalaczniki, AFailedSaveLeavesTheStoredRows)
{
    auto s = store();
    s->AddZalacznik(14)->dataSet()->fieldByName(QStringLiteral("P1")).setAsString(QStringLiteral("A"));
    // A second attachment adds further writes, so failures between two attachments are tried as
    // well.
    s->AddZalacznik(15);
    s->Save(1);
    const QStringList before = stored(1);
    const QVariant counter =
        value(QStringLiteral("select WartoscKlucza from GENERATOR_ID where NazwaKlucza = ?"),
              {kGeneratorZalacznik});
    // Every write of the save in turn fails.
    for (int n = 1;; ++n) {
        db::testing::failNthWrite(n);
        bool failed = false;
        try {
            s->Save(1);
        } catch (const db::Error&) {
            failed = true;
        }
        // Switches the failure off before the checks, so that it cannot reach beyond the save.
        db::testing::failNthWrite(0);
        // A successful save has given the rows new ids, so comparing them with the earlier state
        // would no longer hold.
        if (!failed) break;
        EXPECT_EQ(stored(1), before) << "write " << n;
        EXPECT_EQ(value(QStringLiteral("select WartoscKlucza from GENERATOR_ID where NazwaKlucza = ?"),
                        {kGeneratorZalacznik}),
                  counter);
        // Keeps the loop from running on for ever if the save went on failing for some other
        // reason.
        ASSERT_LT(n, 100);
    }
}

// P77 is not among the fields of kind 14. The load fails as a whole and leaves no half-filled
// attachment in the store, since a later save would otherwise drop the unknown value.
TEST_F(Zalaczniki, AStoredFieldTheKindDoesNotHaveStopsTheLoad)
{
    exec(QStringLiteral("insert into ") + kTabela +
         QStringLiteral(" (ID_DEKLARACJI, ID_ZALACZNIKA, NAZWA_ZALACZNIKA, WERSJA_ZALACZNIKA, NAZWA_POLA, "
                        "WARTOSC_POLA) values (1, 5, 'Kontynuacja części C', 4, 'P77', 'x')"));
    auto s = store();
    EXPECT_THROW(s->Load(1), db::Error);
    EXPECT_EQ(s->GetCount(), 0);
}

// The table name is checked in the constructor, so a wrong one is refused before any loading or
// saving. A name that merely resembles the right one, such as DeklaracjeVatUEv04, is turned down
// like an empty one.
TEST_F(Zalaczniki, OnlyAttachmentTablesOfTheKindTable)
{
    for (const char* table : {"F00006QZ", "", "DeklaracjeVatUEv04", "x; drop table F00006QZ"})
        EXPECT_THROW(
            TZoDaneZalacznikowDeklaracji(TZoTabelaZalacznikow{QString::fromUtf8(table), {}, {}}, definicje),
            std::invalid_argument)
            << table;
}

TEST_F(FirmLocationTest, NextGeneratorIdAddsOneAndStoresIt)
{
    // Every counter in use has its row in a new firm.
    EXPECT_EQ(value(QStringLiteral("select count(*) from GENERATOR_ID")).toInt(), 5);
    exec(QStringLiteral("update GENERATOR_ID set WartoscKlucza = 41 where NazwaKlucza = 'PLIK_JPK'"));
    EXPECT_EQ(NextGeneratorId(QStringLiteral("PLIK_JPK")), 42);
    EXPECT_EQ(value(QStringLiteral("select WartoscKlucza from GENERATOR_ID where NazwaKlucza = 'PLIK_JPK'"))
                  .toInt(),
              42);
    // The form that takes a database goes on from the same stored counter, so it returns 43 and
    // not 42 again.
    EXPECT_EQ(NextGeneratorId(*firm, QStringLiteral("PLIK_JPK")), 43);

    // A counter without a row is an error and is not created on the way. The exception is caught
    // by hand because its exact text, with the name of the counter, is checked too.
    try {
        (void)NextGeneratorId(QStringLiteral("BRAK"));
        ADD_FAILURE() << "a missing counter gives a value";
    } catch (const db::Error& e) {
        EXPECT_STREQ(e.what(), "Nie znaleziono generatora BRAK.");
    }
}

// Month and day are padded to two digits, so 5 March 2021 gives 03/05/2021 with the month first.
TEST(FormatDataUS, MonthDayYearWithSlashes)
{
    EXPECT_EQ(FormatDataUS(QDate(2021, 3, 5)), QStringLiteral("03/05/2021"));
    EXPECT_EQ(FormatDataUS(QDate(1999, 12, 31)), QStringLiteral("12/31/1999"));
}

TEST_F(FirmLocationTest, AttachmentFieldsComeFromTheKindsFieldDescriptions)
{
    const QString folder = temp.path() + QStringLiteral("/wzor");
    {
        QFile f(temp.sub(QStringLiteral("wzor/pola.xml")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Uwagi is no declaration position, so it must be missing from the dataset although the
        // file describes it.
        f.write("<?xml version=\"1.0\"?><pola>"
                "<pole Nazwa=\"P10\" Typ=\"3\" Format=\"0.00\"/><pole Nazwa=\"Uwagi\" Typ=\"2\"/>"
                "<pole Nazwa=\"P11\" Typ=\"1\"/></pola>");
    }
    const auto saved = DeklaracjaWzorFolder();
    // The folder lookup is shared by the whole program. The replacement knows a folder for kind 14
    // only, which is what makes kind 0 fail further down.
    DeklaracjaWzorFolder() = [folder](std::uint8_t rodzaj) { return rodzaj == 14 ? folder : QString(); };
    TZoDaneZalacznikowDeklaracji s(TZoTabelaZalacznikow{kTabela, {}, {}}, DefinicjePolZalacznika);
    db::MemTable* t = s.AddZalacznik(14) ? s.GetDataSet(0) : nullptr;
    ASSERT_NE(t, nullptr);
    QStringList names;
    for (db::Field* f : t->fields())
        names << f->name();
    // Only the declaration positions, then the attachment's name and version.
    EXPECT_EQ(names, (QStringList{QStringLiteral("P10"), QStringLiteral("P11"),
                                  QStringLiteral("NAZWA_ZALACZNIKA"), QStringLiteral("WERSJA_ZALACZNIKA")}));
    // The codes of the file decide the field types: Typ 3 gives Float and Typ 1 gives Logical.
    EXPECT_EQ(t->fieldByName(QStringLiteral("P10")).type(), db::FieldType::Float);
    EXPECT_EQ(t->fieldByName(QStringLiteral("P11")).type(), db::FieldType::Logical);
    // A kind without a description (an attachment stored under no known kind) cannot be made.
    EXPECT_THROW(s.AddZalacznik(0), EDeklaracjaWzor);
    DeklaracjaWzorFolder() = saved;
}
