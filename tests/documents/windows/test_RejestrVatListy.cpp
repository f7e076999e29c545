// The JPK value lists bound to an entry row and its controls: what a stored list
// ticks for each side, what the lists store back, and the document types.
#include "documents/windows/RejestrVatListy.h"

#include "platform/db/MemTable.h"

#include <QComboBox>
#include <QListWidget>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Checks the classes that tie a list or combo box to fields of an entry row, using an in-memory
// table and bare widgets, with no database. A Fill call loads the values allowed for sales or
// purchases, and Store writes the user's choice back to the row. The tests set a field or tick
// items, then compare both ends.
class RejestrVatListyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        entry.addField(QStringLiteral("LISTA_GTU"), db::FieldType::String, 100);
        entry.addField(QStringLiteral("LISTA_PROCEDUR"), db::FieldType::String, 100);
        entry.addField(QStringLiteral("TYP_DOWODU"), db::FieldType::Integer);
        entry.open();
        // The row is left unposted, so the tests can go on setting its fields.
        entry.append();
    }
    QString field(const char* name) { return entry.fieldByName(QLatin1String(name)).asString(); }
    // Reads the code kept under Qt::UserRole, which is what gets stored, rather than the text
    // shown.
    static QStringList ticked(const QListWidget& list)
    {
        QStringList out;
        for (int i = 0; i < list.count(); ++i)
            if (list.item(i)->checkState() == Qt::Checked) out << list.item(i)->data(Qt::UserRole).toString();
        return out;
    }

    db::MemTable entry;
    QListWidget list;
    QComboBox combo;
};

TEST_F(RejestrVatListyTest, ProceduresTickWhatTheSideKnows)
{
    entry.fieldByName(QStringLiteral("LISTA_PROCEDUR")).setAsString(QStringLiteral("MR_T,MPP"));
    TZoProcedury procedury(&entry, &list);
    procedury.FillSprzedaz();
    EXPECT_EQ(list.count(), 13);
    EXPECT_EQ(ticked(list), (QStringList{QStringLiteral("MR_T"), QStringLiteral("MPP")}));
    EXPECT_TRUE(procedury.HasMarza());
    procedury.FillZakup();
    EXPECT_EQ(list.count(), 2);
    // MR_T is not among the two purchase values, so only MPP can be ticked, although the field
    // still holds both.
    EXPECT_EQ(ticked(list), QStringList{QStringLiteral("MPP")});
    // Store rebuilds the field from the ticks alone, so "MR_T,MPP" becomes "MPP" and HasMarza
    // turns false.
    procedury.Store();
    EXPECT_EQ(field("LISTA_PROCEDUR"), QStringLiteral("MPP"));
    EXPECT_FALSE(procedury.HasMarza());
    // Row 1 is MPP, the only ticked item, so nothing remains to be stored.
    list.item(1)->setCheckState(Qt::Unchecked);
    procedury.Store();
    EXPECT_EQ(field("LISTA_PROCEDUR"), QString()) << "an empty list stores an empty text, not a blank";
    procedury.Clear();
    EXPECT_EQ(field("LISTA_PROCEDUR"), QString());
}

TEST_F(RejestrVatListyTest, GroupsOnlyForSalesStoredInListOrder)
{
    TZoGrupyTowarowIUslug gtu(&entry, &list);
    // For side Z the list is emptied and disabled; side S below must enable it again.
    gtu.Fill(u'Z');
    EXPECT_EQ(list.count(), 0);
    EXPECT_FALSE(list.isEnabled());
    gtu.Fill(u'S');
    ASSERT_EQ(list.count(), 13);
    EXPECT_TRUE(list.isEnabled());
    list.item(11)->setCheckState(Qt::Checked); // GTU_12 first, then GTU_01
    list.item(0)->setCheckState(Qt::Checked);
    // Items are gathered from the top row down, so row 0 comes before row 11 whatever the order of
    // ticking.
    gtu.Store();
    EXPECT_EQ(field("LISTA_GTU"), QStringLiteral("GTU_01,GTU_12"));
    list.item(11)->setCheckState(Qt::Unchecked);
    list.item(0)->setCheckState(Qt::Unchecked);
    gtu.Store();
    EXPECT_EQ(field("LISTA_GTU"), QString()) << "an empty list stores an empty text, not a blank";
}

TEST_F(RejestrVatListyTest, DocumentTypesByLine)
{
    TZoTypyDowodow typy(&entry, &combo);
    typy.FillSprzedaz();
    entry.fieldByName(QStringLiteral("TYP_DOWODU")).setAsInt(2);
    typy.Show(0);
    EXPECT_EQ(combo.currentText(), QString::fromUtf8("FP \u2013 Faktura do paragonu"));
    typy.Show(1);
    EXPECT_EQ(combo.currentIndex(), 0);
    entry.fieldByName(QStringLiteral("TYP_DOWODU")).clear();
    typy.Show(0);
    EXPECT_EQ(combo.currentIndex(), 1) << "an empty field counts as 0";
    typy.FillZakup();
    // Entries sit one place above their stored value: index 3 stores 2, an empty field read as 0
    // shows index 1, and index 0 goes with the -1 that Clear writes.
    combo.setCurrentIndex(3);
    typy.Store();
    EXPECT_EQ(entry.fieldByName(QStringLiteral("TYP_DOWODU")).asInt(), 2);
    typy.Clear();
    EXPECT_EQ(entry.fieldByName(QStringLiteral("TYP_DOWODU")).asInt(), -1);
    EXPECT_EQ(combo.currentIndex(), 0);
}

TEST_F(RejestrVatListyTest, MissingRowOrControlIsAProgrammingError)
{
    // Caught by hand because the message is compared too; ADD_FAILURE is reached only if the
    // constructor does not throw.
    try {
        TZoProcedury p(nullptr, &list);
        ADD_FAILURE();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "W kontruktorze klasy TZoProcedury nie przekazano obiektu danych lub listy!");
    }
    // Here the row is given and the control is missing, the other half of the condition.
    EXPECT_THROW(TZoGrupyTowarowIUslug(&entry, nullptr), std::logic_error);
    EXPECT_THROW(TZoTypyDowodow(&entry, nullptr), std::logic_error);
}

} // namespace
