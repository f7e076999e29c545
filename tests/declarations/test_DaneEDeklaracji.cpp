// The e-declaration field sets: building order, reading order and the field
// names the library gets.
#include "declarations/DaneEDeklaracji.h"

#include "platform/db/Field.h"
#include "platform/db/MemTable.h"

#include <gtest/gtest.h>

namespace {

// Every set as "name=value:type" triples, read the way the library reads them.
QStringList readAll(IZxDaneEDeklaracji& dane)
{
    QStringList sets;
    // The first set is already current on a fresh object, so reading comes before NextZestaw;
    // advancing first would skip the declaration row. The inner loop treats fields the same way.
    do {
        // Goes back to the first field of the current set, not to the first set; otherwise the
        // outer loop would not get to the end of three sets.
        dane.ResetZestaw();
        QStringList fields;
        do {
            QString n;
            QVariant v;
            dane.GetPoleNazwa(n);
            dane.GetPoleWartosc(v);
            fields << QStringLiteral("%1=%2:%3").arg(n, v.toString()).arg(dane.GetPoleTyp());
        } while (dane.NextPole());
        sets << fields.join(u' ');
    } while (dane.NextZestaw());
    return sets;
}

// Adds one posted record. The fields must have been added to the table beforehand, since the
// values are placed by field name.
void addRow(db::MemTable& t, const QList<QPair<QString, QVariant>>& values)
{
    t.open();
    t.append();
    for (const auto& [name, value] : values)
        t.fieldByName(name).setValue(value);
    t.post();
}

} // namespace

// Only the exact spelling "Poz_" is shortened to "P", so Poz_7_1 becomes P7_1. POZ_10 and poz_10
// differ just in case and must pass unchanged.
TEST(DaneEDeklaracji, FieldNamesOfTheLibrary)
{
    const QList<QPair<QString, QString>> cases = {
        {QStringLiteral("Poz_10"), QStringLiteral("P10")},
        {QStringLiteral("Poz_7_1"), QStringLiteral("P7_1")},
        {QStringLiteral("POZ_10"), QStringLiteral("POZ_10")},
        {QStringLiteral("poz_10"), QStringLiteral("poz_10")},
        {QStringLiteral("P10"), QStringLiteral("P10")},
        {QStringLiteral("ID"), QStringLiteral("ID")},
    };
    for (const auto& [field, expected] : cases)
        EXPECT_EQ(NazwaPolaEDeklaracji(field), expected) << field.toStdString();
}

TEST(DaneEDeklaracji, DeclarationFirstThenAttachmentsEveryFieldInOrder)
{
    db::MemTable deklaracja, zal1, zal2;
    deklaracja.addField(QStringLiteral("ID"), db::FieldType::Integer);
    deklaracja.addField(QStringLiteral("Poz_10"), db::FieldType::Float);
    deklaracja.addField(QStringLiteral("POZ_11"), db::FieldType::String, 20);
    deklaracja.addField(QStringLiteral("STAN"), db::FieldType::String, 50);
    addRow(deklaracja, {{QStringLiteral("ID"), 7},
                        {QStringLiteral("Poz_10"), 12.5},
                        {QStringLiteral("POZ_11"), QStringLiteral("x")},
                        {QStringLiteral("STAN"), QStringLiteral("niewysłana")}});
    // Both attachments have the same fields and differ only in their values, so a swapped order
    // would show in the result.
    for (db::MemTable* z : {&zal1, &zal2}) {
        z->addField(QStringLiteral("P1"), db::FieldType::Logical);
        z->addField(QStringLiteral("NAZWA_ZALACZNIKA"), db::FieldType::String, 20);
    }
    addRow(zal1, {{QStringLiteral("P1"), true}, {QStringLiteral("NAZWA_ZALACZNIKA"), QStringLiteral("C")}});
    addRow(zal2, {{QStringLiteral("P1"), false}, {QStringLiteral("NAZWA_ZALACZNIKA"), QStringLiteral("D")}});

    ZxPtr<IZxDaneEDeklaracji> dane = BuildDaneEDeklaracji(deklaracja, {&zal1, &zal2});
    ASSERT_TRUE(dane);
    // Read without NextZestaw first: the first set is the declaration row.
    EXPECT_EQ(readAll(*dane), (QStringList{QStringLiteral("ID=7:3 P10=12.5:6 POZ_11=x:1 STAN=niewysłana:1"),
                                           QStringLiteral("P1=true:5 NAZWA_ZALACZNIKA=C:1"),
                                           QStringLiteral("P1=false:5 NAZWA_ZALACZNIKA=D:1")}));
    // The sets are used up after reading, and asking again still answers false instead of starting
    // over.
    EXPECT_FALSE(dane->NextZestaw());
    // The builder face of the same object.
    EXPECT_TRUE(Supports<IZxDaneEDeklaracjiZapis>(dane));
}

// SetPoleCount fixes the size of the set and AddPole fills it from the front. With two places and
// one field added, the second place is still read, with an empty name, an empty value and type 0.
TEST(DaneEDeklaracji, FieldsNotAddedReadEmpty)
{
    ZxPtr<IZxDaneEDeklaracjiZapis> zapis = CreateDaneEDeklaracji();
    zapis->AddZestaw();
    zapis->SetPoleCount(2);
    zapis->AddPole(QStringLiteral("A"), 1, 3);
    // Asks the same object for its reading interface, so what was built through zapis is what gets
    // read.
    ZxPtr<IZxDaneEDeklaracji> dane = Supports<IZxDaneEDeklaracji>(zapis);
    EXPECT_EQ(readAll(*dane), QStringList{QStringLiteral("A=1:3 =:0")});
}

TEST(DaneEDeklaracji, AnEmptyObjectReadsNothing)
{
    ZxPtr<IZxDaneEDeklaracji> dane = Supports<IZxDaneEDeklaracji>(CreateDaneEDeklaracji());
    // Starts as "x" so that the check can tell a name that was cleared from one that was left
    // untouched.
    QString n = QStringLiteral("x");
    dane->GetPoleNazwa(n);
    EXPECT_TRUE(n.isEmpty());
    EXPECT_FALSE(dane->NextPole());
    EXPECT_FALSE(dane->NextZestaw());
}
