// The firm record and the chooser on a suite made by zoadmin: which firms a
// module lists (MODULY of exactly 20 characters), the restricted list of the
// user's firms, cancelling, no firms with and without the administration offer,
// what a firm reads, and the address lines.
#include "AdminSuiteFixture.h"

#include "app/ZoFirm.h"

#include <QHeaderView>
#include <QTableWidget>

using namespace zotest;

namespace {

// Runs the firm chooser and the firm record against a fresh suite with an open administration
// connection. Tests write firms and rights first, then queue the answer to a dialog, and only then
// call the method that opens it. Results are judged by the return code, the fields of the record
// and the text of the last message.
class ZoFirmTest : public AdminSuiteTest
{
protected:
    void SetUp() override
    {
        AdminSuiteTest::SetUp();
        connect();
    }
};

TEST_F(ZoFirmTest, TheModuleMaskNeedsExactlyTwentyCharacters)
{
    // Written as another program would: MODULY of 19, 20 and 21 characters.
    const struct
    {
        int id;
        const char* name;
        // The second character is the flag that matters here: 01 followed by 18 zeros makes 20
        // characters and is listed, while 10 followed by 18 zeros has the right length but no
        // flag. The rows of 19 and 21 characters carry the flag and still drop out.
        QString moduly;
        bool listed;
    } cases[] = {
        {1, "Dziewiętnaście", QStringLiteral("01") + QString(17, QLatin1Char('0')), false},
        {2, "Dwadzieścia", QStringLiteral("01") + QString(18, QLatin1Char('0')), true},
        {3, "Dwadzieścia jeden", QStringLiteral("01") + QString(19, QLatin1Char('0')), false},
        {4, "Bez modułu QZ", QStringLiteral("10") + QString(18, QLatin1Char('0')), false},
    };
    // P1 is bound once and fills both ID and NUMER, so three values serve four columns.
    for (const auto& c : cases)
        execAdmin(QStringLiteral(
                      "insert into D00002UM (ID, NUMER, MODULY, NAZWAPELNA) values (:P1, :P1, :P2, :P3)"),
                  {c.id, c.moduly, QString::fromUtf8(c.name)});
    QStringList offered;
    answerFirm(QStringLiteral("Dwadzieścia"), &offered);
    TZoFirm firm(&registry, connection.get());
    EXPECT_EQ(firm.ChooseFirm(mQZ, false), 1);
    EXPECT_EQ(firm.ID, 2);
    // The list is searched for whole names, so Dwadzieścia being offered does not count as a hit
    // for Dwadzieścia jeden.
    for (const auto& c : cases)
        EXPECT_EQ(offered.contains(QString::fromUtf8(c.name)), c.listed) << c.name;
}

TEST_F(ZoFirmTest, TheRestrictedListHoldsOnlyTheUsersFirmsAndCancelKeepsTheFirm)
{
    addFirm(QStringLiteral("Alfa"), 1);
    addFirm(QStringLiteral("Beta"), 2);
    addFirm(QStringLiteral("Gamma"), 3);
    suite->addGroup(QStringLiteral("Księgowi"));
    const int jan =
        addUser(QStringLiteral("JAN"), QStringLiteral("Jan"), QString(), {QStringLiteral("Księgowi")});
    // Jan gets Alfa by his own right and Gamma through his group, while Beta is granted to neither
    // and must stay out of the list.
    suite->grantUser(QStringLiteral("JAN"), mQZ, 1, QStringLiteral("1"));
    suite->grantGroup(QStringLiteral("Księgowi"), mQZ, 3, QStringLiteral("1"));

    TZoFirm firm(&registry, connection.get());
    // Gamma is loaded beforehand so that the chooser has a current firm to stand on and the cancel
    // has something to preserve.
    ASSERT_EQ(firm.LoadFirm(suite->firmId(3)), 1);
    QStringList offered;
    // This runs while the chooser is open, since the grid can be examined only then.
    dialogs.answerDialog([&offered](QDialog& d) {
        auto* grid = child<QTableWidget>(&d, QStringLiteral("grdFirmy"));
        for (int r = 0; r < grid->rowCount(); ++r)
            offered << grid->item(r, 0)->text();
        // Names were collected in row order, so the index of Gamma is its row. This holds only
        // before the list is sorted below.
        EXPECT_EQ(grid->currentRow(), offered.indexOf(QStringLiteral("Gamma"))); // on the current firm
        EXPECT_TRUE(child<QWidget>(&d, QStringLiteral("pnlUwaga"))->isVisible());
        const QFontMetrics metrics = grid->horizontalHeader()->fontMetrics();
        for (int c = 0; c < grid->columnCount(); ++c) {
            const QString title = grid->horizontalHeaderItem(c)->text();
            EXPECT_GT(grid->columnWidth(c), metrics.horizontalAdvance(title)) << "no title clipped";
        }
        click(child<QPushButton>(&d, QStringLiteral("btnAnuluj")));
    });
    EXPECT_EQ(firm.ChooseUserFirm(mQZ, jan, false), 0);
    // Sorted so that the check does not depend on the order of rows in the grid.
    offered.sort();
    EXPECT_EQ(offered, (QStringList{QStringLiteral("Alfa"), QStringLiteral("Gamma")}));
    EXPECT_EQ(firm.NazwaPelna, QStringLiteral("Gamma"));
}

TEST_F(ZoFirmTest, NoFirmInTheModule)
{
    // The suite starts without firms. The second argument turns the plain message into a Yes/No
    // question: Yes returns -5, No returns -4, the same code as the plain message.
    TZoFirm firm(&registry, connection.get());
    dialogs.answer(mrOk);
    EXPECT_EQ(firm.ChooseFirm(mQZ, false), -4);
    EXPECT_TRUE(lastMessage().text.contains(QStringLiteral("UM_0082")));
    EXPECT_TRUE(lastMessage().text.contains(QStringLiteral("Nie znaleziono firm dostępnych w modułe QZ.")));

    dialogs.answer(mrYes);
    EXPECT_EQ(firm.ChooseFirm(mQZ, true), -5);
    dialogs.answer(mrNo);
    EXPECT_EQ(firm.ChooseFirm(mQZ, true), -4);
    EXPECT_EQ(lastMessage().buttons, widgets::MessageButtons::YesNo);

    // With a firm present the failure is a different one: user 99 has been granted nothing, so the
    // code is -6 and not -4.
    addFirm(QStringLiteral("Alfa"), 1);
    dialogs.answer(mrNo);
    EXPECT_EQ(firm.ChooseUserFirm(mQZ, 99, true), -6); // a firm, but no rights anywhere
    EXPECT_TRUE(
        lastMessage().text.contains(QStringLiteral("do których bieżący\r\nużytkownik ma nadane prawo")));
}

TEST_F(ZoFirmTest, ReadsTheFirmAndComposesItsAddress)
{
    // The firm's number is 7, but the update and the load go by the ID returned here.
    const int id = addFirm(QStringLiteral("Alfa sp. z o.o."), 7);
    execAdmin(QStringLiteral(
                  "update D00002UM set RODZAJ=:P1, KODPOCZTOWY=:P2, MIEJSCOWOSC=:P3, ULICA=:P4, DOM=:P5, "
                  "LOKAL=:P6, NIP=:P7 where ID=:P8"),
              {1, QStringLiteral("00-950"), QStringLiteral("Warszawa"), QStringLiteral("Długa"),
               QStringLiteral("5"), QString(), QStringLiteral("1234563218"), id});
    TZoFirm firm(&registry, connection.get());
    ASSERT_EQ(firm.LoadFirm(id), 1);
    EXPECT_EQ(firm.Numer, 7);
    EXPECT_TRUE(firm.IsNaturalPerson());
    EXPECT_EQ(firm.NIP, QStringLiteral("1234563218"));
    // The trailing space is part of the result: it follows the house number even when there is no
    // flat number.
    EXPECT_EQ(firm.Adres, QStringLiteral("00-950 Warszawa ul. Długa 5 "));
    EXPECT_TRUE(firm.WlascAdres.isEmpty());

    dialogs.answer(mrOk);
    // A failed load must leave the record as it was, so the ID is compared with the firm read
    // before.
    EXPECT_EQ(firm.LoadFirm(99), -1);
    EXPECT_TRUE(lastMessage().text.contains(QStringLiteral("UM_0080")));
    EXPECT_EQ(firm.ID, id); // the firm it had

    // A street that already starts with pl. or ul. is left alone, and a bare Długa gets ul. in
    // front. Flat 4 adds m.4 after the space that otherwise ends the line.
    const struct
    {
        const char* ulica;
        const char* lokal;
        const char* expected;
    } cases[] = {
        {"pl. Zamkowy", "", "00-001 Kraków pl. Zamkowy 1 "},
        {"Długa", "", "00-001 Kraków ul. Długa 1 "},
        {"ul. Krótka", "4", "00-001 Kraków ul. Krótka 1 m.4"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TZoFirm::AddressLine(QStringLiteral("00-001"), QStringLiteral("Kraków"),
                                       QString::fromUtf8(c.ulica), QStringLiteral("1"),
                                       QString::fromUtf8(c.lokal)),
                  QString::fromUtf8(c.expected));
}

} // namespace
