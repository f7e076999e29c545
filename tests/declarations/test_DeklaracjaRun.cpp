// The headless declaration run over a kind of the kind table (the JPK_V7
// declaration part): opening, the correction marked in the save's one write,
// the e-declaration data of a located row with no window, and deleting only
// the newest part together with the files' links.
#include "FirmLocationFixture.h"
#include "declarations/DeklaracjaRun.h"
#include "declarations/RodzajeDeklaracji.h"
#include "declarations/jpk/JpkVat7Okresy.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "services/Services.h"

namespace {

// A kind whose computation is not built: the run's rows only.
class TWierszeRun : public TDeklaracjaRun
{
public:
    explicit TWierszeRun(std::uint8_t rodzaj = 36) : TDeklaracjaRun(EdycjaDeklaracji(rodzaj)) {}
    explicit TWierszeRun(TEdycjaDeklaracji e) : TDeklaracjaRun(std::move(e)) {}
    bool ComputeFromBooks(services::Findings&) override { return true; }
    void RecalculateSums(services::Findings&) override {}
};

class DeklaracjaRun : public zotest::FirmLocationTest
{
protected:
    void SetUp() override
    {
        FirmLocationTest::SetUp();
        tabela = GetDeklaracjaTableName(36);
    }
    void TearDown() override
    {
        services::declarationForms() = {};
        FirmLocationTest::TearDown();
    }
    void add(int id, int rok, int miesiac, const QString& stan, const QVariant& refid)
    {
        exec(QStringLiteral("INSERT INTO %1 (ID, ROK_ID, MIESIAC_ID, OKRES, STAN, REFID, WYSYLAJACY, "
                            "DATAWYSYLKI, P51) VALUES (?, ?, ?, 'M', ?, ?, 'JAN', '2024-02-20', 10)")
                 .arg(tabela),
             {id, rok, miesiac, stan, refid});
    }
    QString tabela;
};

} // namespace

TEST_F(DeklaracjaRun, TheKindTableNamesTheRunsTablesAndKey)
{
    const TEdycjaDeklaracji e = EdycjaDeklaracji(37);
    EXPECT_EQ(e.Nazwa, QStringLiteral("JPK-V7K"));
    EXPECT_EQ(e.Wersja, 15);
    EXPECT_EQ(e.Tabela, GetDeklaracjaTableName(36)); // both parts in one table
    EXPECT_EQ(e.DataWzoru, QStringLiteral("2020-07-01"));
    EXPECT_TRUE(EdycjaDeklaracji(9).Tabela.isEmpty());
}

// An issued correction is sent anew: the save clears the previous sending and
// makes the row "niewysłana" in the same write as the edited positions.
TEST_F(DeklaracjaRun, AnIssuedCorrectionIsSavedUnsentInOneWrite)
{
    add(1, 2024, 1, StanEDeklaracji::Przyjeta, QStringLiteral("REF-1"));
    {
        TWierszeRun run;
        run.SetOkres(2024, 1);
        services::Findings f;
        ASSERT_TRUE(run.Load(f));
        run.Deklaracja().fieldByName(QStringLiteral("P51")).setAsDouble(12);
        run.SetKorekta(true);
        ASSERT_TRUE(run.Save(f)) << f.texts().join(u'\n').toStdString();
    }
    EXPECT_EQ(rows(QStringLiteral("SELECT STAN, REFID, WYSYLAJACY, DATAWYSYLKI, P51 FROM %1").arg(tabela)),
              QStringList{QStringLiteral("niewysłana|-|-|-|12")});

    // Saved without a correction, the sending data stay.
    exec(QStringLiteral("UPDATE %1 SET STAN = ?, REFID = 'REF-2'").arg(tabela), {StanEDeklaracji::Przyjeta});
    TWierszeRun run;
    run.SetOkres(2024, 1);
    services::Findings f;
    ASSERT_TRUE(run.Load(f));
    ASSERT_TRUE(run.Save(f));
    EXPECT_EQ(rows(QStringLiteral("SELECT STAN, REFID FROM %1").arg(tabela)),
              QStringList{QStringLiteral("przyjęta|REF-2")});
}

TEST_F(DeklaracjaRun, AMissingRowIsAFindingAndOpensNothing)
{
    TWierszeRun run;
    run.SetOkres(2024, 3);
    services::Findings f;
    EXPECT_FALSE(run.Load(f));
    EXPECT_EQ(f.texts(), QStringList{QStringLiteral("Nie znaleziono deklaracji.")});
    EXPECT_FALSE(run.Editing());
    EXPECT_FALSE(run.Save(f));
}

TEST_F(DeklaracjaRun, TheEDeclarationDataComeFromTheRunAlone)
{
    add(1, 2024, 1, StanEDeklaracji::Niewyslana, QVariant());
    services::Findings f;
    services::declarationForms().create = [](std::uint8_t) -> TDeklaracjaRun* { return nullptr; };
    EXPECT_FALSE(GetDaneEDeklaracji(36, 1, 2024, f)); // no run built for the kind
    services::declarationForms().create = [](std::uint8_t rodzaj) -> TDeklaracjaRun* {
        return rodzaj == 36 ? new TWierszeRun(rodzaj) : nullptr;
    };
    ZxPtr<IZxDaneEDeklaracji> dane = GetDaneEDeklaracji(36, 1, 2024, f);
    ASSERT_TRUE(dane);
    QStringList names;
    QVariant p51;
    dane->ResetZestaw();
    while (dane->NextPole()) {
        QString name;
        dane->GetPoleNazwa(name);
        names << name;
        if (name == QLatin1String("P51")) dane->GetPoleWartosc(p51);
    }
    EXPECT_TRUE(names.contains(QStringLiteral("ROK_ID")));
    EXPECT_DOUBLE_EQ(p51.toDouble(), 10);
    EXPECT_FALSE(dane->NextZestaw()); // no attachments

    EXPECT_FALSE(GetDaneEDeklaracji(36, 2, 2024, f));
    EXPECT_EQ(f.texts().last(), QStringLiteral("Nie znaleziono deklaracji."));
}

// Only the newest part goes, checked inside the delete's transaction; the JPK
// files that named it stay, without their declaration part.
TEST_F(DeklaracjaRun, OnlyTheNewestJpkPartIsDeletedWithItsFilesUnlinked)
{
    add(1, 2024, 1, StanEDeklaracji::Niewyslana, QVariant());
    add(2, 2024, 2, StanEDeklaracji::Niewyslana, QVariant());
    exec(QStringLiteral("INSERT INTO plikiJPK (Id, Id_deklaracji, Wersja_deklaracji) VALUES (7, 2, 21), "
                        "(8, 1, 21)"));
    EXPECT_TRUE(JpkV7WPliku(*firm, 2));
    EXPECT_FALSE(UsunNajnowszaJpkV7(*firm, 1));
    EXPECT_EQ(rows(QStringLiteral("SELECT ID FROM %1 ORDER BY ID").arg(tabela)),
              (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    // The files' unlinking fails: the part stays too.
    exec(QStringLiteral("CREATE TRIGGER nie_odlaczaj BEFORE UPDATE ON plikiJPK BEGIN SELECT RAISE(ABORT, "
                        "'odmowa'); END"));
    EXPECT_THROW(UsunNajnowszaJpkV7(*firm, 2), db::Error);
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM %1").arg(tabela)), QStringList{QStringLiteral("2")});
    exec(QStringLiteral("DROP TRIGGER nie_odlaczaj"));
    EXPECT_TRUE(UsunNajnowszaJpkV7(*firm, 2));
    EXPECT_EQ(rows(QStringLiteral("SELECT ID FROM %1").arg(tabela)), QStringList{QStringLiteral("1")});
    EXPECT_EQ(rows(QStringLiteral("SELECT Id, Id_deklaracji, Wersja_deklaracji FROM plikiJPK ORDER BY Id")),
              (QStringList{QStringLiteral("7|-1|-1"), QStringLiteral("8|1|21")}));
    EXPECT_FALSE(JpkV7WPliku(*firm, 2));
}

TEST_F(DeklaracjaRun, DeleteNewestRefusesAnOlderPeriod)
{
    add(1, 2024, 1, StanEDeklaracji::Niewyslana, QVariant());
    add(2, 2024, 2, StanEDeklaracji::Niewyslana, QVariant());
    TWierszeRun run;
    run.SetOkres(2024, 1);
    EXPECT_FALSE(run.DeleteNewest());
    run.SetOkres(2024, 2);
    EXPECT_TRUE(run.DeleteNewest());
    EXPECT_EQ(rows(QStringLiteral("SELECT ID FROM %1").arg(tabela)), QStringList{QStringLiteral("1")});
}

// What the window saves with the rows (its attachments) shares their
// transaction: its failure leaves the stored row as it was.
TEST_F(DeklaracjaRun, AFailureOfWhatIsSavedWithTheRowsUndoesThem)
{
    add(1, 2024, 1, StanEDeklaracji::Niewyslana, QVariant());
    TWierszeRun run;
    run.SetOkres(2024, 1);
    services::Findings f;
    ASSERT_TRUE(run.Load(f));
    run.Deklaracja().fieldByName(QStringLiteral("P51")).setAsDouble(99);
    run.OnSaveInTransaction = [] { throw db::Error(QStringLiteral("Załączniki nie zostały zapisane.")); };
    EXPECT_FALSE(run.Save(f));
    EXPECT_EQ(f.texts().last(), QStringLiteral("Załączniki nie zostały zapisane."));
    EXPECT_EQ(rows(QStringLiteral("SELECT P51 FROM %1").arg(tabela)), QStringList{QStringLiteral("10")});
}

// A computation fills named quantities; the edition's map says which box holds each.
TEST_F(DeklaracjaRun, ANamedQuantityGoesToTheEditionsBox)
{
    add(1, 2024, 1, StanEDeklaracji::Niewyslana, QVariant());
    TEdycjaDeklaracji e = EdycjaDeklaracji(36);
    e.Pola = {{QStringLiteral("DoWplaty"), QStringLiteral("P51")},
              {QStringLiteral("Brak"), QStringLiteral("P9999")}};
    TWierszeRun run(e);
    run.SetOkres(2024, 1);
    services::Findings f;
    ASSERT_TRUE(run.Load(f));
    ASSERT_NE(run.Pole(QStringLiteral("DoWplaty")), nullptr);
    run.Pole(QStringLiteral("DoWplaty"))->setAsDouble(321);
    EXPECT_EQ(run.Pole(QStringLiteral("Brak")), nullptr);
    EXPECT_EQ(run.Pole(QStringLiteral("Nieznana")), nullptr);
    ASSERT_TRUE(run.Save(f));
    EXPECT_EQ(rows(QStringLiteral("SELECT P51 FROM %1").arg(tabela)), QStringList{QStringLiteral("321")});
}
