// The pattern set and its file: a new set, ids, the upgrade chain of older
// layouts, and what a load or a save leaves on disk.
#include "PatternsTestData.h"
#include "patterns/uZxAccountPattern.h"
#include "platform/db/Field.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"
#include "support/gui/DialogHandler.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// An unreadable file gives an empty array, which fails the contains and startsWith checks but
// would pass a negated one. Tests with negated checks therefore also look for something that must
// be there.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Each test starts with a new, empty set and its own folder. The short helpers read from the row a
// dataset currently stands on, so a test has to place the cursor before using them.
class PatternSetTest : public zotest::GuiTest
{
protected:
    void SetUp() override { set = new TZxAccountPattern; }

    // A fixture copied into the test's folder (loads may write beside it).
    QString copy(const QString& name)
    {
        const QString path = dir.sub(name);
        QFile::copy(patternsData(name), path);
        // QFile::copy takes over the permissions of the source. A read-only fixture would give a
        // copy that the save tests could not write over.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }
    // Dereferences without a check, so the index must be one the set knows; GetDataSet gives null
    // for others, such as 7.
    db::Dataset& ds(int index) { return *set->GetDataSet(uint8_t(index)); }
    QString str(int index, const char* field)
    {
        // Reads the current row only. For positions and VAT rows that also depends on which
        // pattern is current, as those datasets follow it.
        return ds(index).fieldByName(QString::fromLatin1(field)).asString();
    }
    int num(int index, const char* field)
    {
        return ds(index).fieldByName(QString::fromLatin1(field)).asInt();
    }

    zotest::TempDir dir;
    ZxPtr<TZxAccountPattern> set;
};

// Saving a set without patterns still writes the header and the field descriptions, but no pattern
// and no row of id counters.
TEST_F(PatternSetTest, NewSetIsSavedWithCurrentHeaderMetadataAndNoCounterRow)
{
    ASSERT_TRUE(set->IsReady());
    const QString file = dir.sub(QStringLiteral("nowy.xml"));
    EXPECT_EQ(set->SaveToFile(file, true), 0);
    const QByteArray bytes = readAll(file);
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"Windows-1250\"?>")) << bytes.constData();
    EXPECT_TRUE(bytes.contains("<main><header DATA_MODYFIKACJI=\"")) << bytes.constData();
    EXPECT_TRUE(bytes.contains("WERSJA=\"22.0\"><METADANE>"));
    EXPECT_FALSE(bytes.contains("<values"));
    EXPECT_FALSE(bytes.contains("<pattern "));
    // Descriptions as the peers read them, in Windows-1250, misspellings kept.
    EXPECT_TRUE(bytes.contains("SZEROKO\x8C\xC6=\"200\""));
    // The misspelt text is part of the expected file content and must not be corrected here.
    EXPECT_TRUE(bytes.contains("OPIS=\"Identyfikator wzroca.\""));
    EXPECT_TRUE(bytes.contains("<wpisksiegi><POLE NAZWA=\"ID\" TYP=\"Integer\""));
    EXPECT_TRUE(bytes.contains("NAZWA=\"SETTLE_AMOUNT_TYPE\" TYP=\"Integer\""));
    QString name;
    // A save also makes the file the set's own; the data file name is then the same path with the
    // ending .dat.
    set->GetFileName(name);
    EXPECT_EQ(name, file);
    set->GetDataFileName(name);
    EXPECT_EQ(name, dir.sub(QStringLiteral("nowy.dat")));
    // An index outside the known datasets gives null and no exception.
    EXPECT_EQ(set->GetDataSet(7), nullptr);
}

// Follows the counters through append, post and removal, then through a saved file into a second
// set.
TEST_F(PatternSetTest, IdsAreDrawnFromCountersAndNeverReused)
{
    db::Dataset& patterns = ds(TZxAccountPatternDm::Dokumenty);
    patterns.append();
    // A pattern gets its id as soon as it is appended, before the post.
    EXPECT_EQ(num(TZxAccountPatternDm::Dokumenty, "ID"), 1);
    EXPECT_EQ(num(TZxAccountPatternDm::Dokumenty, "DOC_TYPE"), 15);
    patterns.fieldByName(QStringLiteral("DESCRIPTION")).setAsString(QStringLiteral("Zakupy żółć"));
    patterns.post();
    EXPECT_EQ(num(TZxAccountPatternDm::IDValues, "PATTERNS_ID"), 1);
    db::Dataset& positions = ds(TZxAccountPatternDm::Dekrety);
    positions.append();
    // A position differs from a pattern here: its id stays null after append and is drawn only by
    // post, so a position that is never posted uses up no number.
    EXPECT_TRUE(positions.fieldByName(QStringLiteral("ID")).isNull());
    EXPECT_EQ(num(TZxAccountPatternDm::Dekrety, "USE_WITH_AMOUNT"), 2);
    positions.post();
    EXPECT_EQ(num(TZxAccountPatternDm::Dekrety, "ID"), 1);
    EXPECT_EQ(num(TZxAccountPatternDm::IDValues, "POSITIONS_ID"), 1);

    // Removing pattern 1 does not turn the counter back, so the next pattern gets 2 and not 1
    // again.
    patterns.remove();
    patterns.append();
    patterns.post();
    EXPECT_EQ(num(TZxAccountPatternDm::Dokumenty, "ID"), 2);
    // A counter name that does not exist raises an error and does not start a new counter.
    EXPECT_THROW(set->NextID(QStringLiteral("NO_SUCH_ID"), 1), db::Error);

    // A new VAT row of a purchase pattern: deductible register, receipt date.
    patterns.edit();
    patterns.fieldByName(QStringLiteral("DOC_TYPE")).setAsInt(4);
    patterns.fieldByName(QStringLiteral("DESCRIPTION")).setAsString(QStringLiteral("Zakupy żółć"));
    patterns.post();
    // The defaults of the new row come from the current pattern, so its type 4 has to be posted
    // before this append.
    ds(TZxAccountPatternDm::VatPos).append();
    EXPECT_EQ(str(TZxAccountPatternDm::VatPos, "VAT_REGISTER_TYPE"), QStringLiteral("O"));
    EXPECT_EQ(num(TZxAccountPatternDm::VatPos, "VAT_DATE_SOURCE"), -1);
    EXPECT_EQ(num(TZxAccountPatternDm::VatPos, "AMOUNT_TYPE"), 0);
    ds(TZxAccountPatternDm::VatPos).post();

    // Polish letters round-trip through the Windows-1250 file.
    const QString file = dir.sub(QStringLiteral("wzorce.xml"));
    set->SaveToFile(file, false);
    ZxPtr<TZxAccountPattern> again(new TZxAccountPattern);
    ASSERT_EQ(again->LoadFromFile(file, false, true), 0);
    EXPECT_EQ(again->GetDataSet(2)->fieldByName(QStringLiteral("DESCRIPTION")).asString(),
              QStringLiteral("Zakupy żółć"));
    EXPECT_EQ(again->GetDataSet(4)->recordCount(), 1);
    // The counter is stored with the set: ids 1 and 2 were drawn before the save, so the reloaded
    // set gives 3 although only one pattern is left.
    EXPECT_EQ(again->NextID(QStringLiteral("PATTERNS_ID"), 1), 3);
}

// The old layout kept one VAT register in the pattern itself. The upgrade moves it into a VAT row
// of its own and drops the old field.
TEST_F(PatternSetTest, Version3GetsItsVatRowAndLosesTheLegacyFields)
{
    const QString file = copy(QStringLiteral("patterns-3.0.xml"));
    // The bytes are kept for two checks: the load must not touch the file, and the first save must
    // put exactly these bytes into the copy.
    const QByteArray original = readAll(file);
    ASSERT_EQ(set->LoadFromFile(file, true, true), 0);
    EXPECT_EQ(readAll(file), original); // the load writes nothing
    EXPECT_EQ(str(TZxAccountPatternDm::Header, "WERSJA"), QStringLiteral("22.0"));
    EXPECT_EQ(num(TZxAccountPatternDm::Dokumenty, "DOC_TYPE"), 1);
    EXPECT_EQ(str(TZxAccountPatternDm::Dokumenty, "DESCRIPTION"), QStringLiteral("Sprzedaż żółta"));
    EXPECT_EQ(num(TZxAccountPatternDm::Dokumenty, "ACCOUNT_DATE_SOURCE"), 0);
    EXPECT_EQ(num(TZxAccountPatternDm::Dokumenty, "OPERATION_DATE_SOURCE"), 0);
    // The field is gone from the dataset itself and not just empty, so code that still asks for it
    // finds nothing.
    EXPECT_EQ(ds(TZxAccountPatternDm::Dokumenty).findField(QStringLiteral("VAT_REGISTER")), nullptr);
    ASSERT_EQ(ds(TZxAccountPatternDm::VatPos).recordCount(), 1);
    EXPECT_EQ(str(TZxAccountPatternDm::VatPos, "VAT_REGISTER"), QStringLiteral("Rejestr sprzedaży"));
    EXPECT_EQ(str(TZxAccountPatternDm::VatPos, "VAT_REGISTER_TYPE"), QStringLiteral("N"));
    EXPECT_EQ(num(TZxAccountPatternDm::VatPos, "FOR_AMOUNT"), 2);
    EXPECT_EQ(num(TZxAccountPatternDm::VatPos, "AMOUNT_TYPE"), 51);
    EXPECT_EQ(num(TZxAccountPatternDm::VatPos, "VAT_DATE_SOURCE"), 0);
    // The row made by the upgrade draws its id from the counter like one entered by hand.
    EXPECT_EQ(num(TZxAccountPatternDm::VatPos, "ID"), 1);
    ASSERT_EQ(ds(TZxAccountPatternDm::Dekrety).recordCount(), 1);
    EXPECT_EQ(num(TZxAccountPatternDm::Dekrety, "SETTLE_OPERATION_DATE"), 1);
    EXPECT_EQ(num(TZxAccountPatternDm::Dekrety, "SETTLE_PAYMENT_DATE"), 2);
    EXPECT_EQ(num(TZxAccountPatternDm::Dekrety, "USE_FOR_CONTACT_TYPE"), 0);
    EXPECT_EQ(num(TZxAccountPatternDm::Dekrety, "USE_TAGS_PARAM"), 0);

    // The first save over the older file keeps the user's file beside it.
    set->SaveToFile(QString(file), true);
    // The copy has the layout the user had before the upgrade, not the upgraded data.
    EXPECT_EQ(readAll(file + QStringLiteral(".bak")), original);
    const QByteArray saved = readAll(file);
    EXPECT_TRUE(saved.contains("WERSJA=\"22.0\""));
    EXPECT_FALSE(saved.contains("SELL_TYPE"));
    // The equals sign and quote in the search text leave out VAT_REGISTER_TYPE and the field
    // descriptions. One hit therefore means that the pattern no longer writes the attribute.
    EXPECT_EQ(saved.count("VAT_REGISTER=\""), 1) << saved.constData(); // the VAT row's own
    EXPECT_TRUE(saved.contains("<registers><register ID=\"1\""));
}

TEST_F(PatternSetTest, Version1WithoutHeaderVersionAndTheWarningOfStep4)
{
    // Layout 1.0 (no WERSJA): the deposit position of the sales-correction
    // pattern goes, with the warning.
    const QString file = copy(QStringLiteral("patterns-1.0.xml"));
    // The load shows its warning while it is still running, so the answer must already be waiting.
    dialogs.answer(mrOk);
    ASSERT_EQ(set->LoadFromFile(file, false, true), 0);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].request.text.contains(QStringLiteral("opakowań kaucjonowanych")));
    db::Dataset& patterns = ds(TZxAccountPatternDm::Dokumenty);
    ASSERT_EQ(patterns.recordCount(), 2);
    // The cursor is placed by hand, because the VAT rows and positions counted below are those of
    // the current pattern.
    patterns.first();
    ASSERT_EQ(ds(TZxAccountPatternDm::VatPos).recordCount(), 1);
    EXPECT_EQ(num(TZxAccountPatternDm::VatPos, "AMOUNT_TYPE"), 50);
    EXPECT_EQ(num(TZxAccountPatternDm::VatPos, "VAT_DATE_SOURCE"), 0);
    EXPECT_EQ(num(TZxAccountPatternDm::VatPos, "ID"), 1);
    patterns.next();
    EXPECT_EQ(num(TZxAccountPatternDm::Dokumenty, "DOC_TYPE"), 2);
    // The same dataset had one row a moment ago; moving to the second pattern changed what it
    // shows.
    EXPECT_EQ(ds(TZxAccountPatternDm::VatPos).recordCount(), 0);
    // The deposit position has been removed, and the net position of the same pattern is still
    // there.
    ASSERT_EQ(ds(TZxAccountPatternDm::Dekrety).recordCount(), 1);
    EXPECT_EQ(str(TZxAccountPatternDm::Dekrety, "OPERATION_DESC"), QStringLiteral("Netto"));
    EXPECT_EQ(num(TZxAccountPatternDm::Dekrety, "AMOUNT_TYPE"), 8); // step 10.0, c = 2
}

// Two sets are used: one for the amount types, which come out differently by document type, and
// one for separate cash patterns that become a single pattern.
TEST_F(PatternSetTest, Version10AmountTypesAndVersion11CashPatternsMerge)
{
    ASSERT_EQ(set->LoadFromFile(copy(QStringLiteral("patterns-10.0.xml")), false, true), 0);
    db::Dataset& patterns = ds(TZxAccountPatternDm::Dokumenty);
    patterns.first();
    // The first pattern ends with 8, while the one of document type 4 ends with 6, so the change
    // depends on the pattern a position belongs to.
    EXPECT_EQ(num(TZxAccountPatternDm::Dekrety, "AMOUNT_TYPE"), 8);
    patterns.next();
    EXPECT_EQ(num(TZxAccountPatternDm::Dokumenty, "DOC_TYPE"), 4);
    EXPECT_EQ(num(TZxAccountPatternDm::Dekrety, "AMOUNT_TYPE"), 6);

    ZxPtr<TZxAccountPattern> cash(new TZxAccountPattern);
    ASSERT_EQ(cash->LoadFromFile(copy(QStringLiteral("patterns-11.0.xml")), false, true), 0);
    db::Dataset& merged = *cash->GetDataSet(2);
    ASSERT_EQ(merged.recordCount(), 1);
    EXPECT_EQ(merged.fieldByName(QStringLiteral("DOC_TYPE")).asInt(), 13);
    // The merged pattern has an empty numbering template.
    EXPECT_EQ(merged.fieldByName(QStringLiteral("NUMERATION_TEMPLATE")).asString(), QString());
    // Each position becomes a text such as "22 KP1". The list is sorted before the comparison, so
    // the order in which the merge stores the positions does not matter.
    QStringList kinds;
    db::Dataset& positions = *cash->GetDataSet(3);
    for (positions.first(); !positions.eof(); positions.next())
        kinds << positions.fieldByName(QStringLiteral("POS_TYPE")).asString() + QLatin1Char(' ') +
                     positions.fieldByName(QStringLiteral("POS_CODE")).asString();
    kinds.sort();
    EXPECT_EQ(kinds,
              (QStringList{QStringLiteral("22 KP1"), QStringLiteral("22 KP2"), QStringLiteral("23 KW1")}));
    // The counter stood at 5 although only three positions remain.
    EXPECT_EQ(cash->NextID(QStringLiteral("POSITIONS_ID"), 1), 6); // the moved positions took new ids
}

// Checks both ends of the upgrade chain: the last step before the current layout, and a file with
// a higher version than the current one.
TEST_F(PatternSetTest, Version21LosesScopeOnePositionsOnlyInMemoryAndLaterVersionRunsNoStep)
{
    const QString file = copy(QStringLiteral("patterns-21.0.xml"));
    ASSERT_EQ(set->LoadFromFile(file, false, true), 0);
    EXPECT_EQ(ds(TZxAccountPatternDm::Dekrety).recordCount(), 1);
    EXPECT_FALSE(
        ds(TZxAccountPatternDm::Dokumenty).fieldByName(QStringLiteral("SCALAJ_DEKRETY_ROZNIC")).asBool());
    // The position with this scope is gone from memory, but the file keeps it until the set is
    // saved.
    EXPECT_TRUE(readAll(file).contains("ZAKRES_OBOWIAZYWANIA=\"1\""));

    const QString later = copy(QStringLiteral("patterns-later.xml"));
    ASSERT_EQ(set->LoadFromFile(later, false, true), 0);
    // A version above the current one is kept as read, and no step is applied to the data.
    EXPECT_EQ(str(TZxAccountPatternDm::Header, "WERSJA"), QStringLiteral("30.0"));
    EXPECT_EQ(num(TZxAccountPatternDm::Dokumenty, "DOC_TYPE"), 1); // no step 13.0
    set->SaveToFile(later, false);
    // The save writes the current version 22.0, even where the file had carried 30.0.
    EXPECT_TRUE(readAll(later).contains("WERSJA=\"22.0\""));
}

// The upgrade of a 3.0 file is made to break at step 7.0, after earlier steps have already changed
// data in memory.
TEST_F(PatternSetTest, FailureMidUpgradeReportsDamageAndLeavesTheFileAlone)
{
    const QString file = copy(QStringLiteral("patterns-3.0.xml"));
    const QByteArray original = readAll(file);
    set->dataModule()->failStepFrom = QStringLiteral("7.0");
    dialogs.answer(mrOk);
    // The code 2 stands for a file that was found but could not be brought in; a missing file
    // gives 1.
    EXPECT_EQ(set->LoadFromFile(file, true, true), 2);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(
        dialogs.messages()[0].request.text,
        QStringLiteral("Nie udało się otworzyć pliku \"%1\". Prawdopodobnie została uszkodzona struktura "
                       "pliku.")
            .arg(file));
    EXPECT_EQ(readAll(file), original);
    QString name;
    set->GetFileName(name);
    // The set had no file before, and the failed load did not give it one, so a later save cannot
    // take this path by mistake.
    EXPECT_TRUE(name.isEmpty());

    // A later load of a sound file succeeds.
    set->dataModule()->failStepFrom.clear();
    // The very file that was reported as damaged now loads, since the failure came from the forced
    // step and not from its content.
    EXPECT_EQ(set->LoadFromFile(file, false, false), 0);
    EXPECT_EQ(readAll(file), original);
}

// A load that fails half-way leaves the set as it was: its rows and its file, so
// that the next save writes the sound rows back to the sound file.
TEST_F(PatternSetTest, AFailedLoadLeavesTheSetAsItWas)
{
    // Walks the patterns from first to last and leaves the cursor at the end. The position count
    // follows the current pattern, so both counts below are taken right after this walk and refer
    // to the same pattern.
    const auto descriptions = [](IZxAccountPattern& s) {
        QStringList out;
        db::Dataset& p = *s.GetDataSet(TZxAccountPatternDm::Dokumenty);
        for (p.first(); !p.eof(); p.next())
            out << p.fieldByName(QStringLiteral("DESCRIPTION")).asString();
        return out;
    };
    const QString sound = copy(QStringLiteral("patterns-21.0.xml"));
    ASSERT_EQ(set->LoadFromFile(sound, true, false), 0);
    const QStringList before = descriptions(*set);
    const int positions = ds(TZxAccountPatternDm::Dekrety).recordCount();

    set->dataModule()->failStepFrom = QStringLiteral("7.0");
    // The last argument is false and no answer is queued: the load reports its failure by the
    // return code alone.
    EXPECT_EQ(set->LoadFromFile(copy(QStringLiteral("patterns-3.0.xml")), true, false), 2);
    QString name;
    set->GetFileName(name);
    // The name is still that of the sound file and not of the one that failed, so the save below
    // goes to the right place.
    EXPECT_EQ(name, sound);
    EXPECT_EQ(descriptions(*set), before);
    EXPECT_EQ(ds(TZxAccountPatternDm::Dekrety).recordCount(), positions);

    ASSERT_EQ(set->SaveToFile(name, true), 0);
    ZxPtr<TZxAccountPattern> again(new TZxAccountPattern);
    // A second set reads the file afresh, so the comparison covers what is on disk and not what
    // the first set still holds in memory.
    ASSERT_EQ(again->LoadFromFile(sound, false, false), 0);
    EXPECT_EQ(descriptions(*again), before);
}

// Loads a named file that is missing, then an empty name, which stands for the default location.
TEST_F(PatternSetTest, MissingFileAndTheDefaultLocation)
{
    dialogs.answer(mrOk);
    EXPECT_EQ(set->LoadFromFile(dir.sub(QStringLiteral("brak.xml")), false, true), 1);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].request.caption, QStringLiteral("Błąd"));

    // Moves the default location into the test's folder, so the test neither reads nor writes the
    // settings of the user who runs it.
    qputenv("ZOMUQZ_CONFIG_DIR", dir.sub(QStringLiteral("cfg")).toUtf8());
    EXPECT_EQ(set->LoadFromFile(QString(), false, false), 1);
    // The folder is created even though the load finds no file there and returns 1.
    EXPECT_TRUE(QFileInfo(dir.sub(QStringLiteral("cfg")) + QStringLiteral("/xml")).isDir());
    // The variable belongs to the whole process and would otherwise still apply to the tests that
    // follow.
    qunsetenv("ZOMUQZ_CONFIG_DIR");
}

// A copied pattern brings its position and its VAT row along but takes its id from the receiving
// set.
TEST_F(PatternSetTest, CopyPatternFromAnotherSetGetsNewIdsAndNoCode)
{
    ZxPtr<TZxAccountPattern> source(new TZxAccountPattern);
    ASSERT_EQ(source->LoadFromFile(copy(QStringLiteral("patterns-3.0.xml")), false, false), 0);
    // The source gets a numbering template first; without it, the empty template of the copy would
    // prove nothing.
    source->GetDataSet(2)->edit();
    source->GetDataSet(2)
        ->fieldByName(QStringLiteral("NUMERATION_TEMPLATE"))
        .setAsString(QStringLiteral("FV"));
    source->GetDataSet(2)->post();
    // Uses up id 1 in the receiving set, so the copy has to come out as 2.
    ds(2).append();
    ds(2).post(); // pattern 1 of this set
    set->CopyPattern(2, source.get());
    EXPECT_EQ(ds(2).recordCount(), 2);
    EXPECT_EQ(num(2, "ID"), 2);
    EXPECT_EQ(str(2, "NUMERATION_TEMPLATE"), QString());
    EXPECT_EQ(ds(3).recordCount(), 1);
    EXPECT_EQ(ds(4).recordCount(), 1);
    // Dataset 5 is not one whose records can be copied, and the call answers false.
    EXPECT_FALSE(set->CopyRecord(&ds(5), 5));
}

} // namespace

namespace {

// Goes through append and post like an edit by a user, so the id comes from the counter. The
// description should be plain ASCII, because the tests look for its bytes in the saved file.
void addPattern(IZxAccountPattern& set, const char* description)
{
    db::Dataset& p = *set.GetDataSet(TZxAccountPatternDm::Dokumenty);
    p.append();
    p.fieldByName(QStringLiteral("DESCRIPTION")).setAsString(QString::fromLatin1(description));
    p.post();
}

// Two programs read the same set (in an older layout, so the first save also
// keeps its copy); the other saves first. The second save over the file it no
// longer matches is refused with a clear message, not written over the other's.
TEST_F(PatternSetTest, ASaveOverASetWrittenElsewhereSinceItWasReadIsRefused)
{
    const QString file = copy(QStringLiteral("patterns-3.0.xml"));
    // This set must read the file before the other process saves; otherwise it would already hold
    // the other's version and have nothing to refuse.
    ASSERT_EQ(set->LoadFromFile(file, true, true), 0);
    // Returns 1 if the load fails and otherwise the result of the save, so an exit code of 0 means
    // that both succeeded. The path is captured by value for use in the other process.
    zotest::ChildProcess other([file](zotest::ChildProcess& self) {
        ZxPtr<TZxAccountPattern> theirs(new TZxAccountPattern);
        if (theirs->LoadFromFile(file, true, false) != 0) return 1;
        addPattern(*theirs, "Drugi program");
        // The other process stops here with the file read and its edit made, and saves only once
        // the test tells it to. That fixes the order without any waiting times.
        self.ready();
        self.awaitGo();
        return theirs->SaveToFile(file, true);
    });
    ASSERT_TRUE(other.awaitReady());
    other.go();
    // Waits for the other process to end, so its save is complete before this set tries its own.
    ASSERT_EQ(other.wait(), 0);

    addPattern(*set, "Pierwszy program");
    dialogs.answer(mrOk);
    EXPECT_NE(set->SaveToFile(file, true), 0);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(
        dialogs.messages()[0].request.text,
        QStringLiteral("Plik \"%1\" został zmieniony przez innego użytkownika po jego odczytaniu. Zmiany "
                       "nie zostały zapisane: odczytaj plik ponownie i wprowadź je jeszcze raz.")
            .arg(file));
    // Both sides are checked: the other's pattern is still in the file, and the refused one did
    // not get in.
    EXPECT_TRUE(readAll(file).contains("Drugi program"));
    EXPECT_FALSE(readAll(file).contains("Pierwszy program"));

    // Read again, the edit goes in beside the other's.
    ASSERT_EQ(set->LoadFromFile(file, true, true), 0);
    // The pattern is added again because the reload replaced the set's rows, and the refused edit
    // went with them.
    addPattern(*set, "Pierwszy program");
    EXPECT_EQ(set->SaveToFile(file, true), 0);
    EXPECT_TRUE(readAll(file).contains("Drugi program"));
    EXPECT_TRUE(readAll(file).contains("Pierwszy program"));
}

// Temporaries a killed save left beside the set go with the next save; other
// files beside it stay.
TEST_F(PatternSetTest, TemporariesOfAKilledSaveGoWithTheNextSave)
{
    const QString file = dir.sub(QStringLiteral("patterns.xml"));
    const QStringList stale = {file + QStringLiteral(".aB3xY9"), file + QStringLiteral(".000000")};
    // These are near misses: a three-letter ending, a temporary of another file, five characters
    // instead of six, and six characters with something after them. Deleting any of them could
    // cost the user a file.
    const QStringList kept = {file + QStringLiteral(".bak"), dir.sub(QStringLiteral("inne.xml.aB3xY9")),
                              file + QStringLiteral(".aB3xY"), file + QStringLiteral(".aB3xY9.old")};
    for (const QString& path : stale + kept) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<half");
    }
    // The set's own file does not exist yet, so the tidying is shown to happen on a first save
    // too.
    ASSERT_EQ(set->SaveToFile(file, true), 0);
    for (const QString& path : stale)
        EXPECT_FALSE(QFile::exists(path)) << path.toStdString();
    for (const QString& path : kept)
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
    // The new file is complete, and none of the half-written content of the leftovers got into it.
    EXPECT_TRUE(readAll(file).contains("WERSJA=\"22.0\""));
}

} // namespace
