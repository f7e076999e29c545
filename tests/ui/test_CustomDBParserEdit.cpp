// The calculator edit bound to the amount of a posting: the field's value comes in
// with every record, a calculated amount goes into the field on leaving or when
// the record is posted, leaving without a change still writes Value, and a field
// that may not change is left alone.
#include "ui/CustomDBParserEdit.h"

#include "platform/calc/ExtParser.h"
#include "platform/db/DataSource.h"
#include "platform/db/MemTable.h"
#include "support/gui/DialogHandler.h"
#include "support/gui/GuiInput.h"

#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

namespace {

class CustomDBParserEditTest : public zotest::GuiTest
{
protected:
    void SetUp() override
    {
        postings.addField(QStringLiteral("ID"), db::FieldType::Integer);
        postings.addField(QStringLiteral("KWOTA"), db::FieldType::Float);
        postings.addField(QStringLiteral("ILOSC"), db::FieldType::Integer);
        postings.open();
        for (const auto& [id, kwota] : {std::pair{1, 100.0}, std::pair{2, 2.5}}) {
            postings.append();
            postings.fieldByName(QStringLiteral("ID")).setAsInt(id);
            postings.fieldByName(QStringLiteral("KWOTA")).setAsDouble(kwota);
            postings.fieldByName(QStringLiteral("ILOSC")).setAsInt(5);
            postings.post();
        }
        postings.first();

        auto* layout = new QVBoxLayout(&window);
        edit = new TDBParserEdit;
        other = new QLineEdit;
        layout->addWidget(edit);
        layout->addWidget(other);
        edit->setEditFormat(QStringLiteral("#0.00; -#0.00"));
        edit->setDisplayFormat(QStringLiteral("#,0.00; -#,0.00"));
        edit->setParser(&parser);
        ASSERT_TRUE(zotest::showActive(&window));
        other->setFocus(); // bound only now: leaving the edit would write into the field
        edit->setDataSource(&source);
        edit->setDataField(QStringLiteral("KWOTA"));
    }
    double kwota() const { return postings.fieldByName(QStringLiteral("KWOTA")).asDouble(); }

    db::MemTable postings;
    db::DataSource source{&postings};
    TExtParser parser;
    QWidget window;
    TDBParserEdit* edit;
    QLineEdit* other;
};

TEST_F(CustomDBParserEditTest, TheFieldComesInWithEveryRecord)
{
    EXPECT_EQ(edit->value(), 100);
    EXPECT_EQ(edit->text(), QStringLiteral("100,00"));
    postings.next();
    EXPECT_EQ(edit->value(), 2.5L);
    EXPECT_EQ(edit->text(), QStringLiteral("2,50"));
    postings.edit();
    postings.fieldByName(QStringLiteral("KWOTA")).setAsDouble(1234.5);
    EXPECT_EQ(edit->text(), QStringLiteral("1 234,50"));
    postings.cancel();
    postings.close();
    EXPECT_EQ(edit->value(), 0) << "no field";
}

TEST_F(CustomDBParserEditTest, ACalculatedAmountReachesTheFieldOnLeavingOrOnPost)
{
    edit->setFocus();
    zotest::typeText(QStringLiteral("100+23,5"));
    zotest::pressKey(Qt::Key_Return);
    EXPECT_EQ(edit->text(), QStringLiteral("123,50"));
    EXPECT_EQ(postings.state(), db::Dataset::State::Browse) << "Enter alone does not write";
    EXPECT_EQ(kwota(), 100);
    other->setFocus();
    EXPECT_EQ(postings.state(), db::Dataset::State::Edit);
    EXPECT_EQ(kwota(), 123.5);
    postings.post();

    // Posting the record being edited takes an evaluated amount the edit still holds.
    postings.next();
    postings.edit();
    edit->setFocus();
    zotest::typeText(QStringLiteral("2*3"));
    zotest::pressKey(Qt::Key_Return);
    EXPECT_EQ(kwota(), 2.5);
    postings.post();
    EXPECT_EQ(kwota(), 6);
    postings.first();
    EXPECT_EQ(kwota(), 123.5);
    EXPECT_EQ(edit->value(), 123.5L);
}

TEST_F(CustomDBParserEditTest, LeavingWithoutAChangeStillWritesTheValue)
{
    edit->setFocus();
    other->setFocus();
    EXPECT_EQ(postings.state(), db::Dataset::State::Edit);
    EXPECT_EQ(kwota(), 100);

    // A text that does not calculate: refused with a message (the parser has no
    // error handler of its own), and the unchanged Value is written.
    postings.cancel();
    edit->setFocus();
    zotest::typeText(QStringLiteral("2+*"));
    dialogs.answer(mrOk);
    other->setFocus();
    EXPECT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(postings.state(), db::Dataset::State::Edit);
    EXPECT_EQ(kwota(), 100);
    EXPECT_EQ(edit->value(), 100);
}

// A result the field cannot hold is the edit's arithmetic fault: shown, and the
// field keeps its value, also when the program sets such a Value.
TEST_F(CustomDBParserEditTest, AResultTheFieldCannotHoldIsRefused)
{
    const struct
    {
        const char* field;
        const char* typed;
        bool refused;
        double stored; // the field afterwards
    } cases[] = {
        {"KWOTA", "1E400", true, 100},
        {"KWOTA", "1E308*10", true, 100},
        {"KWOTA", "-1E400", true, 100},
        {"KWOTA", "12,5*2", false, 25},
        {"ILOSC", "3000000000", true, 5},
        {"ILOSC", "2147483647,5", true, 5},
        {"ILOSC", "-2147483648", false, -2147483648.0},
        {"ILOSC", "6*7", false, 42},
        {"ILOSC", "2000000000", false, 2000000000}, // a count, not an amount: no amount limit
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        dialogs.clear();
        const QString name = QString::fromLatin1(c.field);
        edit->setDataField(name);
        edit->setFocus();
        edit->selectAll();
        zotest::typeText(QString::fromLatin1(c.typed));
        if (c.refused) dialogs.answer(mrOk);
        other->setFocus();
        EXPECT_EQ(dialogs.messages().size(), c.refused ? 1u : 0u);
        if (c.refused && !dialogs.messages().empty()) {
            EXPECT_EQ(dialogs.messages()[0].request.text, QStringLiteral("Przepełnienie zmiennoprzecinkowe"));
        }
        EXPECT_EQ(postings.fieldByName(name).asDouble(), c.stored);
        EXPECT_EQ(edit->value(), c.stored);
        postings.cancel();
    }

    edit->setDataField(QStringLiteral("ILOSC"));
    edit->setValue(1E20L);
    postings.edit();
    EXPECT_THROW(postings.post(), EMathError);
    EXPECT_EQ(postings.fieldByName(QStringLiteral("ILOSC")).asInt(), 5);
    postings.cancel();
}

TEST_F(CustomDBParserEditTest, AFieldThatMayNotChangeIsLeftAlone)
{
    postings.fieldByName(QStringLiteral("KWOTA")).setReadOnly(true);
    edit->setFocus();
    zotest::typeText(QStringLiteral("5+5"));
    other->setFocus();
    EXPECT_EQ(postings.state(), db::Dataset::State::Browse);
    EXPECT_EQ(kwota(), 100);
    EXPECT_EQ(edit->value(), 100) << "Value follows the field again";
}

} // namespace
