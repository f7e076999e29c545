// Bound edits: each shows its field and follows the record, a user's change puts
// the dataset into edit state and reaches the field on exit or before the post,
// Esc takes a change back, and a dataset that cannot edit refuses the change.
#include "platform/widgets/DBControls.h"

#include "DataFixture.h"
#include "support/gui/GuiInput.h"

#include <QVBoxLayout>
#include <functional>

using namespace widgets;

namespace {

// Places bound controls of several kinds in one window over a single DataSource on three KONTA
// rows, with a plain line edit beside them to take the focus away. A change starts in a control,
// puts the table into edit state, enters the field on exit or at the post, and is then read back
// by stored through a separate query. The lookup combo also has a second source, a small memory
// table that turns type codes into texts. nazwa and opis are bound to the same field.
class DBControlsTest : public wtest::DataTest
{
protected:
    void SetUp() override
    {
        DataTest::SetUp();
        addKonta(3);
        table = openTable();
        // With this format 10.5 is shown as 10,50, which the expected texts below rely on.
        table->fieldByName(QStringLiteral("KWOTA")).setDisplayFormat(QStringLiteral("0.00"));
        source.setDataSet(table.get());
        types.addField(QStringLiteral("KOD"), db::FieldType::String, 1);
        types.addField(QStringLiteral("OPIS"), db::FieldType::String, 20);
        types.open();
        // The codes are the two values addKonta writes to TYP. Their order matters: index 1 of the
        // lookup combo is Pasywne.
        for (const auto& [kod, opis] : {std::pair{"A", "Aktywne"}, std::pair{"P", "Pasywne"}}) {
            types.append();
            types.fieldByName(QStringLiteral("KOD")).setAsString(QString::fromLatin1(kod));
            types.fieldByName(QStringLiteral("OPIS")).setAsString(QString::fromLatin1(opis));
            types.post();
        }
        typeSource.setDataSet(&types);

        auto* layout = new QVBoxLayout(&window);
        // The layout already belongs to the window, so adding a widget makes the window its parent
        // and owner; the raw pointers below need no delete.
        for (QWidget* w : std::initializer_list<QWidget*>{numer, kwota, akt, nazwa, typ, data, opis, other})
            layout->addWidget(w);
        numer->setDataField(QStringLiteral("NUMER"));
        kwota->setDataField(QStringLiteral("KWOTA"));
        akt->setDataField(QStringLiteral("AKT"));
        nazwa->addItems({QStringLiteral("Konto 1"), QStringLiteral("Konto 2"), QStringLiteral("Inne")});
        nazwa->setDataField(QStringLiteral("NAZWA"));
        typ->setListSource(&typeSource);
        typ->setKeyField(QStringLiteral("KOD"));
        typ->setListField(QStringLiteral("OPIS"));
        typ->setDataField(QStringLiteral("TYP"));
        data->setDataField(QStringLiteral("DATA"));
        opis->setDataField(QStringLiteral("NAZWA"));
        // The data source comes last, when each control knows its field and typ also knows its
        // list, so the first record can be shown in full.
        numer->setDataSource(&source);
        kwota->setDataSource(&source);
        akt->setDataSource(&source);
        nazwa->setDataSource(&source);
        typ->setDataSource(&source);
        data->setDataSource(&source);
        opis->setDataSource(&source);
    }
    void TearDown() override
    {
        // Takes the dataset away while the controls and the table are still alive, before the base
        // class tidies up.
        source.setDataSet(nullptr);
        DataTest::TearDown();
    }
    QVariant stored(const QString& column, int id)
    {
        // A column name cannot be bound as a parameter, so it is put into the text; callers pass
        // only constant names and ids.
        return scalar(QStringLiteral("SELECT %1 FROM KONTA WHERE ID = %2").arg(column).arg(id));
    }

public: // the cases of a table reach the controls
    // The order of these members matters at destruction: the window with its controls goes first,
    // then the sources, then the datasets they point to.
    std::unique_ptr<db::Table> table;
    db::MemTable types;
    db::DataSource source;
    db::DataSource typeSource;
    QWidget window;
    DBEdit* numer = new DBEdit;
    DBEdit* kwota = new DBEdit;
    DBCheck* akt = new DBCheck;
    DBCombo* nazwa = new DBCombo;
    DBLookupCombo* typ = new DBLookupCombo;
    DBDateEdit* data = new DBDateEdit;
    DBMemo* opis = new DBMemo;
    QLineEdit* other = new QLineEdit;
};

TEST_F(DBControlsTest, ShowTheFieldsOfTheCurrentRecord)
{
    // The values follow from addKonta. Record 3 has the amount 3 * 10.5 = 31,50, an odd id and so
    // a set check, type P because 3 divides by 3, and day 3 % 9 + 1 = 4. It comes before record 2
    // so that the cursor also moves backwards.
    const struct
    {
        int recNo;
        QString numer, kwota;
        bool akt;
        QString nazwa, typ;
        QDate data;
    } records[] = {
        {1, QStringLiteral("101"), QStringLiteral("10,50"), true, QStringLiteral("Konto 1"),
         QStringLiteral("Aktywne"), QDate(2024, 3, 2)},
        {3, QStringLiteral("103"), QStringLiteral("31,50"), true, QString(), QStringLiteral("Pasywne"),
         QDate(2024, 3, 4)},
        {2, QStringLiteral("102"), QStringLiteral("21,00"), false, QStringLiteral("Konto 2"),
         QStringLiteral("Aktywne"), QDate(2024, 3, 3)},
    };
    for (const auto& r : records) {
        table->setRecNo(r.recNo);
        EXPECT_EQ(numer->text(), r.numer) << r.recNo;
        EXPECT_EQ(kwota->text(), r.kwota) << r.recNo;
        EXPECT_EQ(akt->isChecked(), r.akt) << r.recNo;
        EXPECT_EQ(nazwa->currentText(), r.nazwa) << r.recNo; // not among the items: none chosen
        EXPECT_EQ(typ->currentText(), r.typ) << r.recNo;
        EXPECT_EQ(data->date(), r.data) << r.recNo;
        // The memo shares the field with the combo, so for record 3 it shows Konto 3 where the
        // combo has no matching item.
        EXPECT_EQ(opis->toPlainText(), QStringLiteral("Konto %1").arg(r.recNo)) << r.recNo;
    }
    // Closing the dataset must blank the controls rather than leave the last record on show.
    table->close();
    EXPECT_EQ(numer->text(), QString());
    EXPECT_TRUE(data->isNull());
}

TEST_F(DBControlsTest, TypingEditsAndTheValueReachesTheFieldOnExit)
{
    ASSERT_TRUE(zotest::showActive(&window));
    // The key lands behind the existing text. An x makes no valid amount, yet the edit state
    // starts at once, because the text is converted only on leaving.
    zotest::typeInto(kwota, QStringLiteral("x"));
    EXPECT_EQ(table->state(), db::Dataset::State::Edit);
    EXPECT_EQ(kwota->text(), QStringLiteral("10,50x")) << "the edit text while in the control";

    // Selecting everything lets the new text replace the invalid 10,50x; otherwise the exit below
    // would be refused.
    kwota->selectAll();
    zotest::typeText(QStringLiteral("12,5"));
    EXPECT_DOUBLE_EQ(table->fieldByName(QStringLiteral("KWOTA")).asDouble(), 10.5) << "not before the exit";
    other->setFocus();
    EXPECT_DOUBLE_EQ(table->fieldByName(QStringLiteral("KWOTA")).asDouble(), 12.5);
    EXPECT_EQ(kwota->text(), QStringLiteral("12,50")) << "the display text once out of it";

    // A value typed and not left is written before the post.
    zotest::typeInto(numer, QStringLiteral("9"));
    // The focus is still in numer here, so the post itself has to collect the pending text: 101
    // with 9 behind it is stored as 1019. The amount from the same edit goes with it.
    table->post();
    EXPECT_EQ(stored(QStringLiteral("NUMER"), 1).toString(), QStringLiteral("1019"));
    EXPECT_DOUBLE_EQ(stored(QStringLiteral("KWOTA"), 1).toDouble(), 12.5);
}

TEST_F(DBControlsTest, AValueTheFieldRefusesIsShownAndTheFocusStays)
{
    ASSERT_TRUE(zotest::showActive(&window));
    kwota->setFocus();
    kwota->selectAll();
    zotest::typeText(QStringLiteral("abc"));
    // The answer has to be queued first, since the message appears during the setFocus call.
    dialogs.answer(mrOk);
    other->setFocus();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].request.icon, MessageIcon::Error);
    // The refused text stays in the control with the focus, so the user can correct it instead of
    // losing it.
    EXPECT_TRUE(kwota->hasFocus());
    EXPECT_EQ(kwota->text(), QStringLiteral("abc"));
    zotest::pressKey(Qt::Key_Escape);
    EXPECT_EQ(kwota->text(), QStringLiteral("10,50")) << "Esc takes the change back";
    // Ends the edit that typing had begun, so no unfinished record is left for TearDown.
    table->cancel();
}

// Each control's own way of changing the value, written by the post.
TEST_F(DBControlsTest, EveryControlWritesItsValue)
{
    // The cases share record 1 and run in order, each posting its change, so the last one builds
    // on the name stored by the second. Reordering them would change its expected value.
    const struct
    {
        const char* column;
        std::function<void(DBControlsTest&)> change;
        QString expected;
    } cases[] = {
        {"AKT",
         [](DBControlsTest& t) {
             // Record 1 has an odd id, so AKT starts at 1 and one press of the space bar makes it
             // 0.
             t.akt->setFocus();
             zotest::pressKey(Qt::Key_Space);
         },
         QStringLiteral("0")},
        {"NAZWA", [](DBControlsTest& t) { t.nazwa->setCurrentIndex(2); }, QStringLiteral("Inne")},
        {"TYP", [](DBControlsTest& t) { t.typ->setCurrentIndex(1); }, QStringLiteral("P")},
        {"DATA", [](DBControlsTest& t) { t.data->setDate(QDate(2024, 12, 31)); },
         QStringLiteral("2024-12-31 00:00:00")},
        {"NAZWA",
         [](DBControlsTest& t) {
             t.opis->setFocus();
             // The cursor is moved to the end so that the mark follows the name instead of landing
             // in front of it.
             t.opis->moveCursor(QTextCursor::End);
             zotest::typeText(QStringLiteral("!"));
         },
         QStringLiteral("Inne!")}, // the name the combo gave it
    };
    ASSERT_TRUE(zotest::showActive(&window));
    for (const auto& c : cases) {
        table->first();
        // Starting from Browse proves that the change alone causes the Edit state checked next.
        ASSERT_EQ(table->state(), db::Dataset::State::Browse) << c.column;
        c.change(*this);
        // Calls such as setCurrentIndex and setDate count as the user's change too, not just keys.
        EXPECT_EQ(table->state(), db::Dataset::State::Edit) << c.column;
        table->post();
        EXPECT_EQ(stored(QString::fromLatin1(c.column), 1).toString(), c.expected) << c.column;
    }
}

TEST_F(DBControlsTest, ADatasetThatCannotEditRefusesTheChange)
{
    ASSERT_TRUE(zotest::showActive(&window));
    // A read-only table, and a record held at another workstation.
    table->close();
    // The flag is switched while the table is closed, and the reopening makes the controls take it
    // up.
    table->setReadOnly(true);
    table->open();
    EXPECT_TRUE(numer->isReadOnly());
    zotest::typeInto(numer, QStringLiteral("7"));
    // The box starts checked for record 1, and the space bar must not flip it.
    akt->setFocus();
    zotest::pressKey(Qt::Key_Space);
    EXPECT_EQ(numer->text(), QStringLiteral("101"));
    EXPECT_TRUE(akt->isChecked());
    EXPECT_EQ(table->state(), db::Dataset::State::Browse);
    EXPECT_TRUE(dialogs.messages().empty()) << "a read-only control refuses silently";

    table->close();
    table->setReadOnly(false);
    table->open();
    // A second database object on the same folder plays the other workstation.
    db::Database otherDb(QStringLiteral("dbOther"));
    otherDb.setFolder(database->folder());
    otherDb.setSchema(&schema);
    otherDb.open();
    const auto elsewhere = openTable(QStringLiteral("dbOther"));
    // This edit holds record 1, so the first key in numer asks for an edit that is refused. Unlike
    // the read-only case, the user is told, hence the queued answer.
    elsewhere->edit();
    dialogs.answer(mrOk);
    zotest::typeInto(numer, QStringLiteral("7"));
    EXPECT_EQ(numer->text(), QStringLiteral("101"));
    EXPECT_EQ(table->state(), db::Dataset::State::Browse);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    // Lets the record go before the second table and its database are destroyed.
    elsewhere->cancel();
}

TEST_F(DBControlsTest, TheFirstKeyInAnEmptyDatasetStartsARecord)
{
    table->close();
    database->connection().exec(QStringLiteral("DELETE FROM KONTA"));
    // The rows were deleted by SQL behind the table's back; the reopening makes it see that it is
    // empty.
    table->open();
    ASSERT_TRUE(zotest::showActive(&window));
    zotest::typeInto(numer, QStringLiteral("55"));
    EXPECT_EQ(table->state(), db::Dataset::State::Insert);
    EXPECT_EQ(numer->text(), QStringLiteral("55"));
    // No control is bound to ID, so the key is set by hand, and stored looks for it below.
    table->fieldByName(QStringLiteral("ID")).setAsInt(7);
    table->post();
    EXPECT_EQ(stored(QStringLiteral("NUMER"), 7).toString(), QStringLiteral("55"));
}

} // namespace

// A bound edit takes no more than its field holds, and no more than the window
// allows where the window's limit is narrower: a limit set before or after the
// edit is bound stays when the record moves.
TEST_F(DBControlsTest, AWindowsNarrowerLengthLimitStays)
{
    ASSERT_TRUE(zotest::showActive(&window));
    EXPECT_EQ(numer->maxLength(), 20) << "the field's size";
    numer->setMaxLength(4);
    auto* nazwa2 = new DBEdit;
    nazwa2->setMaxLength(60); // wider than the field: the field's 30 holds
    nazwa2->setDataField(QStringLiteral("NAZWA"));
    nazwa2->setDataSource(&source);
    window.layout()->addWidget(nazwa2);
    table->setRecNo(2);
    EXPECT_EQ(numer->maxLength(), 4);
    EXPECT_EQ(nazwa2->maxLength(), 30);
    // Record 2 already shows 102, so only the first of the five keys fits within the limit of 4.
    zotest::typeInto(numer, QStringLiteral("12345"));
    EXPECT_EQ(numer->text().size(), 4);
    // Drops the typed text, so the move to record 3 has nothing to post.
    table->cancel();
    table->setRecNo(3);
    EXPECT_EQ(numer->maxLength(), 4);
}
