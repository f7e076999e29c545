// The e-declaration field sets of a CIT-2 and a PIT-5 computed by their runs
// from a small fixture book and read back with no window: the exact text is
// kept in tests/declarations/golden (ZO_UPDATE_GOLDEN=1 rewrites it for review).
#include "PitFormFixture.h"
#include "app/DMGServer.h"
#include "app/DMServer.h"
#include "app/SessionState.h"
#include "app/ZoFirm.h"
#include "declarations/Cit2Run.h"
#include "declarations/PitRun.h"
#include "declarations/efiling/EDeklaracja.h"
#include "declarations/windows/ZoDeclarationSender.h"
#include "declarations/windows/brDeklaracjeCIT2.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/xml/Document.h"
#include "support/Golden.h"
#include "support/TempDir.h"
#include "platform/widgets/DataSourceComponent.h"

#include <QAction>
#include <QFile>

#include <QDate>

namespace {

// Every set and field as "name|value|type", amounts with two decimals; today's
// date (the CIT-2's filing date) as "<dziś>".
QString dump(IZxDaneEDeklaracji& dane)
{
    QString out;
    // Going back to the first set keeps the dump independent of what was read before. NextPole
    // moves within a set and NextZestaw to the next one; both tell whether there was one, hence
    // the tests at the end of the loops.
    dane.ResetZestaw();
    int set = 1;
    do {
        out += QStringLiteral("[%1]\n").arg(set++);
        // A set stands on its first field.
        do {
            QString name;
            QVariant value;
            dane.GetPoleNazwa(name);
            // The break leaves just the inner loop: an empty set still gets its numbered heading,
            // and the walk goes on with the next set.
            if (name.isEmpty()) break; // an empty set
            dane.GetPoleWartosc(value);
            QString text;
            // Null is written as "-" to tell it from an empty text. Amounts get a fixed form, 950
            // as "950.00", so the golden text does not depend on how a double is printed by
            // default.
            if (value.isNull())
                text = QStringLiteral("-");
            else if (value.typeId() == QMetaType::Double)
                text = QString::number(value.toDouble(), 'f', 2);
            else if (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime)
                text = value.toDate().toString(Qt::ISODate);
            else
                text = value.toString();
            // Without this the golden file would match only on the day it was written. The
            // replacement works on the finished text, so a date that arrives as a string is caught
            // as well.
            text.replace(QDate::currentDate().toString(Qt::ISODate), QStringLiteral("<dziś>"));
            out += QStringLiteral("%1|%2|%3\n").arg(name, text).arg(int(dane.GetPoleTyp()));
        } while (dane.NextPole());
    } while (dane.NextZestaw());
    return out;
}

// Keeps a small book for the CIT-2: account 700 gets 1000 in July and 2500 in August, account 402
// gets 400 in July, each against 130. The two months differ, so a sum over both can be told from
// one of August alone.
class GoldenCit2 : public zotest::OpenYearTest
{
protected:
    void SetUp() override
    {
        OpenYearTest::SetUp();
        // The id goes up before it is used, so 700 becomes 9001, 402 becomes 9002 and 130 becomes
        // 9003. The assignments at the end of SetUp name 9001 and 9002, so the order of the
        // accounts must stay.
        int id = 9000;
        for (const char* numer : {"700", "402", "130"})
            exec(year(),
                 QStringLiteral("insert into R00013QZ (ID, NUMER, IDPARENT, NAZWA, RODZAJ, TYP, ZABLOKOWANE, "
                                "WALUTA, VAT, POZIOM) values (?, ?, -1, ?, 'B', 'D', 'N', 'PLN', 'N', 1)"),
                 {++id, QString::fromLatin1(numer), QString::fromLatin1(numer)});
        post(1, QDate(2024, 7, 10), "130", "700", 1000);
        post(2, QDate(2024, 7, 11), "402", "130", 400);
        post(3, QDate(2024, 8, 5), "130", "700", 2500);
        // The value has to equal the TYP of rows 990 and 991 below, or the assignments to them
        // would not count.
        exec(year(),
             QStringLiteral("insert or replace into R00017QZ (PARNAME, PARVALUE) values ('RACHWYNPODATK', "
                            "'11')"));
        exec(year(), QStringLiteral("insert into R00022QZ (ID, IDPARENT, NAZWA, TYP, ZNAKWN, ZNAKMA) values "
                                    "(990, -1, 'P', '11', 0, 1), (991, -1, 'K', '11', 0, -1)"));
        exec(year(),
             QStringLiteral("insert into R00023QZ (ID, IDRW, IDKONTO, TYP) values (990, 990, 9001, 'M'), "
                            "(991, 991, 9002, 'W')"));
    }
    // July and August computed from the books and saved.
    void zapiszLipiecISierpien()
    {
        // July goes first, so August is computed with the month before it already stored. A fresh
        // run for each month carries nothing over but what the database holds.
        for (int miesiac : {7, 8}) {
            TCit2Run run;
            run.SetOkres(2024, miesiac);
            services::Findings f;
            // A failed ASSERT returns from this helper only; the calling test runs on until its
            // own ASSERT on Locate.
            ASSERT_TRUE(run.Open(true, f));
            ASSERT_TRUE(run.ComputeFromBooks(f)) << f.texts().join(u'\n').toStdString();
            ASSERT_TRUE(run.Save(f)) << f.texts().join(u'\n').toStdString();
        }
    }
    // Writes a document with a single line: the header in R00006QZ and the line in R00032QZ share
    // the id, and IDDOK points to the header. The first account goes to KONTOWN and the second to
    // KONTOMA, both with the same amount.
    void post(int id, const QDate& day, const char* wn, const char* ma, double kwota)
    {
        exec(year(),
             QStringLiteral(
                 "insert into R00006QZ (ID, SYMBOL, NUMER, DATAKS, ZAKS) values (?, 'PK', ?, ?, 'T')"),
             {id, QString::number(id), db::dateToStorage(day)});
        exec(
            year(),
            QStringLiteral("insert into R00032QZ (ID, IDKS, IDDOK, KONTOWN, KONTOMA, KWOTA, KWOTAWAL) values "
                           "(?, 0, ?, ?, ?, ?, 0)"),
            {id, id, QString::fromLatin1(wn), QString::fromLatin1(ma), kwota});
    }
};

class GoldenPit5 : public zotest::PitFormTest
{
protected:
    GoldenPit5() : PitFormTest(0) {}
    void SetUp() override
    {
        PitFormTest::SetUp();
        // A single band from 0 to 1000000 at 18 with nothing added, so any income up to a million
        // is taxed at one rate.
        exec(DMG->dbGlobal,
             QStringLiteral("insert into D00005QZ (ID, ROK, DOLNYPROG, GORNYPROG, STAWKA, PLUS) "
                            "values (1, 2024, 0, 1000000, 18, 0)"));
    }
};

} // namespace

TEST_F(GoldenCit2, TheFieldSetsOfTwoMonthsFromTheBooks)
{
    zapiszLipiecISierpien();
    // A new run that only locates the saved declaration: the dump then shows what was stored, not
    // what a computing run still holds in memory.
    TCit2Run stored;
    stored.SetOkres(2024, 8);
    services::Findings f;
    ASSERT_TRUE(stored.Locate(f));
    ZxPtr<IZxDaneEDeklaracji> dane = stored.BuildDaneEDeklaracji();
    ASSERT_TRUE(dane);
    zotest::expectGolden(QStringLiteral("declarations/golden/cit2-2024-08.txt"), dump(*dane));
}

TEST_F(GoldenPit5, TheFieldSetsOfTheSecondMonth)
{
    // January is saved before February is opened. Unlike the CIT-2 runs above, these go from Open
    // straight to Save with no separate computing call.
    for (int miesiac : {1, 2}) {
        TPit5Run run;
        run.SetOwner(1);
        run.SetOkres(2024, miesiac);
        services::Findings f;
        ASSERT_TRUE(run.Open(true, f)) << f.texts().join(u'\n').toStdString();
        ASSERT_TRUE(run.Save(f)) << f.texts().join(u'\n').toStdString();
    }
    TPit5Run stored;
    stored.SetOwner(1);
    stored.SetOkres(2024, 2);
    services::Findings f;
    ASSERT_TRUE(stored.Locate(f));
    ZxPtr<IZxDaneEDeklaracji> dane = stored.BuildDaneEDeklaracji();
    ASSERT_TRUE(dane);
    zotest::expectGolden(QStringLiteral("declarations/golden/pit5-2024-02.txt"), dump(*dane));
}

// The e-filing library takes the stored declaration as it stands: its checks
// pass and every amount of the form reaches the file as the form holds it.
TEST_F(GoldenCit2, TheEFilingLibraryWritesTheStoredDeclarationWithTheFormsAmounts)
{
    ASSERT_TRUE(ZoFirm);
    ZoFirm->NIP = QStringLiteral("123-456-32-18");
    zapiszLipiecISierpien();
    TCit2Run stored;
    stored.SetOkres(2024, 8);
    services::Findings f;
    ASSERT_TRUE(stored.Locate(f));
    ZxPtr<IZxDaneEDeklaracji> dane = stored.BuildDaneEDeklaracji();
    ASSERT_TRUE(dane);
    // The sets are read out once, and the checks and the XML both work from this list, so what was
    // checked is what is written.
    const QVector<TZestawEDeklaracji> zestawy = CzytajZestawy(*dane);
    EXPECT_TRUE(SprawdzEDeklaracje(zestawy).isEmpty())
        << SprawdzEDeklaracje(zestawy).join(u' ').toStdString();
    const xml::Document doc = xml::Document::parse(EDeklaracjaXml(zestawy));
    // Looks among the direct children only and gives an empty node when no name matches, which the
    // ASSERT on pozycje relies on.
    const auto dziecko = [](const xml::Node& n, const QString& nazwa) {
        for (xml::Node c = n.firstChild(); c; c = c.nextSibling())
            if (c.isElement() && c.name() == nazwa) return c;
        return xml::Node();
    };
    const xml::Node pozycje = dziecko(doc.documentElement(), QStringLiteral("PozycjeSzczegolowe"));
    ASSERT_TRUE(pozycje);
    db::Table& d = stored.Deklaracja();
    int kwoty = 0;
    for (int n = 19; n <= 52; ++n) {
        // Not every number from 19 to 52 is an amount: those with no field, with null or with
        // another type are skipped, as there is no sum to compare.
        db::Field* pole = d.findField(TDeklaracjaRun::Poz(n));
        if (!pole || pole->isNull() || pole->type() != db::FieldType::Float) continue;
        const QString w = dziecko(pozycje, QStringLiteral("P_%1").arg(n)).text();
        EXPECT_DOUBLE_EQ(w.toDouble(), pole->asDouble()) << "P_" << n;
        ++kwoty;
    }
    // The loop may skip a lot, so a floor on the count keeps the test from passing with next to
    // nothing compared: eleven amounts are the least it accepts.
    EXPECT_GT(kwoty, 10);
}

// "Eksportuj do pliku XML e-Deklaracji" of the CIT-2 list, offscreen, through the
// shipped e-filing library: the chosen file holds the stored declaration's amounts.
TEST_F(GoldenCit2, TheListExportsTheSelectedDeclarationThroughTheEFilingLibrary)
{
    ASSERT_TRUE(ZoFirm);
    ZoFirm->NIP = QStringLiteral("123-456-32-18");
    zapiszLipiecISierpien();
    TfrmBrDeklaracjeCIT w;
    db::Query& q = DM->qryCIT2;
    // Without the launcher the test prepares the query itself: closed first, then given the bounds
    // of the current year, opened, and tied to the window last.
    q.close();
    q.paramByName(QStringLiteral("DATA_OD")).setAsDate(CurrentRok.PoczRoku.date());
    q.paramByName(QStringLiteral("DATA_DO")).setAsDate(CurrentRok.KoniecRoku.date());
    q.open();
    w.dseMain->setDataSet(&q);
    // Nothing here runs an event loop that would refresh the actions, so it is done by hand before
    // their state is checked.
    w.UpdateActions();
    // Both months are in the list and the export takes the selected row, so the cursor has to
    // stand on August.
    ASSERT_TRUE(q.locate(QStringLiteral("ROK_ID;MIESIAC_ID"), QVariant(QVariantList{2024, 8})));
    ASSERT_TRUE(w.acnEksportujEDeklaracjeDoPliku->isEnabled());
    zotest::TempDir dir;
    const QString plik = dir.path() + QStringLiteral("/cit2-08.xml");
    TZoDeclarationSender::SetLibraryFolder(QStringLiteral(ZO_PROGRAM_BIN_DIR));
    // Both dialogs, the choice of the file and the offer to open it, come up inside trigger(), so
    // their answers are queued beforehand.
    dialogs.answerFile(plik);
    dialogs.answer(mrNo); // do not open the file
    w.acnEksportujEDeklaracjeDoPliku->trigger();
    // Put back before the next ASSERT can leave the test, or the folder would stay set for later
    // tests.
    TZoDeclarationSender::SetLibraryFolder(QString());
    ASSERT_FALSE(dialogs.messages().empty());
    EXPECT_TRUE(dialogs.messages().back().request.text.startsWith(
        QStringLiteral("Deklaracja została wyeksportowana poprawnie.")))
        << dialogs.messages().back().request.text.toStdString();
    QFile f(plik);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const xml::Document doc = xml::Document::parse(f.readAll());
    const auto dziecko = [](const xml::Node& n, const QString& nazwa) {
        for (xml::Node c = n.firstChild(); c; c = c.nextSibling())
            if (c.isElement() && c.name() == nazwa) return c;
        return xml::Node();
    };
    const xml::Node pozycje = dziecko(doc.documentElement(), QStringLiteral("PozycjeSzczegolowe"));
    ASSERT_TRUE(pozycje);
    // The amounts to compare with are read from the database by a separate run, not taken from the
    // window that made the file.
    TCit2Run stored;
    stored.SetOkres(2024, 8);
    services::Findings found;
    ASSERT_TRUE(stored.Locate(found));
    db::Table& d = stored.Deklaracja();
    int kwoty = 0;
    for (int n = 19; n <= 52; ++n) {
        db::Field* pole = d.findField(TDeklaracjaRun::Poz(n));
        if (!pole || pole->isNull() || pole->type() != db::FieldType::Float) continue;
        EXPECT_DOUBLE_EQ(dziecko(pozycje, QStringLiteral("P_%1").arg(n)).text().toDouble(), pole->asDouble())
            << "P_" << n;
        ++kwoty;
    }
    EXPECT_GT(kwoty, 10);
    // The query belongs to the shared DM and outlives the window tied to it.
    q.close();
}

// The unusual period is a question of the save: unanswered it stops the save,
// answered Yes the rows are written.
TEST_F(GoldenCit2, AnUnusualPeriodIsAQuestionOfTheSave)
{
    TCit2Run run;
    run.SetOkres(2024, 7);
    services::Findings f;
    ASSERT_TRUE(run.Open(true, f));
    // A date in the middle of July in POZ_5 is what makes the period unusual.
    run.Cit2().fieldByName(QStringLiteral("POZ_5")).setAsDate(QDate(2024, 7, 15));
    ASSERT_TRUE(run.Compute(true, false, true, f));
    // Each attempt to save gets findings of its own, so the question of the first is not taken for
    // a result of the second.
    services::Findings asked;
    EXPECT_FALSE(run.Save(asked));
    ASSERT_NE(asked.stop(), nullptr);
    EXPECT_EQ(asked.stop()->kind, services::FindingKind::Question);
    EXPECT_TRUE(asked.stop()->text.startsWith(
        QStringLiteral("Deklaracja została sporządzona za niestandardowy okres.")));
    EXPECT_EQ(value(year(), QStringLiteral("select count(*) from R00041QZ")).toInt(), 0);
    services::Answers yes;
    // The answer is matched to its question by the key okres. The same run then saves again
    // without being opened or computed anew, so the stopped save must leave its data in place.
    yes.set(QStringLiteral("okres"), services::Answer::Yes);
    services::Findings saved;
    ASSERT_TRUE(run.Save(saved, yes));
    EXPECT_EQ(value(year(), QStringLiteral("select count(*) from R00040QZ where MIESIAC_ID = 7")).toInt(), 1);
}
