// The financial-result dialog: dates preset to the year's last day, the
// choosers filling their fields, a refused entry keeping the dialog open on
// its field, and the record filled with texts cut to their sizes.
#include "app/windows/frmWynikFin.h"

#include "OpenYearFixture.h"
#include "app/DMServer.h"
#include "services/Services.h"

#include <QAction>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

using namespace zotest;

namespace {

// Each test starts from a year holding accounts 860 and 490, the symbol PK and a closing date,
// which is all the data the dialog's checks meet here.
class WynikFinDialogTest : public OpenYearTest
{
protected:
    void SetUp() override
    {
        OpenYearTest::SetUp();
        exec(year(), QStringLiteral("INSERT INTO R00013QZ (ID, IDPARENT, NUMER, RODZAJ) VALUES "
                                    "(1, -1, '860', 'W'), (2, -1, '490', 'W')"));
        exec(year(), QStringLiteral("INSERT INTO R00027QZ (ID, SYMBOL) VALUES (1, 'PK')"));
        // Books are closed up to 30 September 2024: that very day is refused later in the test and
        // 1 October is accepted.
        setClosingDate(dayOf(2024, 9, 30));
        // The choosers of the subsystems above: they leave their choice on the chooser tables.
        services::windows().chooseSymbol = [this] {
            // A chooser returns just a button code. The choice itself travels as the current row
            // of the dataset, so the row has to be located before mrOk is returned.
            dm->tblFirmRokDLGSymbole.open();
            return dm->tblFirmRokDLGSymbole.locate(QStringLiteral("SYMBOL"), QStringLiteral("PK")) ? mrOk
                                                                                                   : mrCancel;
        };
        services::windows().chooseKonto = [this](const QString&, int) {
            dm->tblFirmRokDLGPlanKont.open();
            return dm->tblFirmRokDLGPlanKont.locate(QStringLiteral("NUMER"), QStringLiteral("490"))
                       ? mrOk
                       : mrCancel;
        };
    }
    void TearDown() override
    {
        // The lambdas captured this, so they are cleared before the fixture object goes away; left
        // installed, they would point to a destroyed test.
        services::windows() = {};
        OpenYearTest::TearDown();
    }
};

TEST_F(WynikFinDialogTest, ARefusedEntryKeepsTheDialogOnItsField)
{
    TWynikFinResult result;
    // Queued before ExecuteWynikFin is called below; the lambda then drives the dialog while that
    // call is still running.
    dialogs.answerDialog([this](QDialog& d) {
        auto& dialog = static_cast<TfrmWynikFin&>(d);
        EXPECT_EQ(dialog.detDataKs->date(), QDate(2025, 6, 30));
        EXPECT_EQ(dialog.detDataDow->date(), QDate(2025, 6, 30));
        grab(dialog, QStringLiteral("frmWynikFin"));
        dialog.cetDziennikButton->trigger();
        EXPECT_EQ(dialog.cetDziennik->text(), QStringLiteral("PK"));
        dialog.cetKontoMAButton->trigger();
        EXPECT_EQ(dialog.cetKontoMA->text(), QStringLiteral("490"));

        dialog.cetKontoWN->setText(QStringLiteral("999"));
        // The message box comes up during the click, so its answer has to be queued before the
        // click.
        dialogs.answer(mrOk);
        click(dialog.btnOK);
        EXPECT_EQ(lastMessage().text, QStringLiteral("Konto WN nie istnieje."));
        EXPECT_EQ(dialog.focusWidget(), dialog.cetKontoWN);
        EXPECT_TRUE(dialog.isVisible());

        dialog.cetKontoWN->setText(QStringLiteral("860"));
        // The boundary case: a date equal to the closing date still belongs to the closed period.
        dialog.detDataKs->setDate(QDate(2024, 9, 30));
        dialogs.answer(mrOk);
        click(dialog.btnOK);
        EXPECT_EQ(lastMessage().text,
                  QStringLiteral("Data ujęcia w księgach pochodzi z zamkniętego okresu."));
        EXPECT_EQ(dialog.focusWidget(), dialog.detDataKs);

        dialog.detDataKs->setDate(QDate(2024, 10, 1));
        dialog.edtNumerDow->setText(QStringLiteral("PK/1/2024"));
        dialog.edtKodDekr->setText(QStringLiteral("JKO"));
        // 45 characters go in and 40 are expected in result.Opis; the text is cut and not refused.
        dialog.edtOpis->setText(QString(45, QLatin1Char('x')));
        click(dialog.btnOK);
    });
    ASSERT_TRUE(ExecuteWynikFin(result));
    EXPECT_EQ(result.KontoWn, QStringLiteral("860"));
    EXPECT_EQ(result.KontoMa, QStringLiteral("490"));
    EXPECT_EQ(result.Symbol, QStringLiteral("PK"));
    EXPECT_EQ(result.DataKs, QDate(2024, 10, 1));
    EXPECT_EQ(result.DataDow, QDate(2025, 6, 30));
    EXPECT_EQ(result.NumerDow, QStringLiteral("PK/1/2024"));
    EXPECT_EQ(result.KodDekr, QStringLiteral("JKO"));
    EXPECT_EQ(result.Opis, QString(40, QLatin1Char('x')));

    // After cancelling, the call returns false and the caller's record keeps its initial empty
    // values.
    dialogs.answerDialog([](QDialog& d) { click(static_cast<TfrmWynikFin&>(d).btnAnuluj); });
    TWynikFinResult untouched;
    EXPECT_FALSE(ExecuteWynikFin(untouched));
    EXPECT_TRUE(untouched.KontoWn.isEmpty());
}

} // namespace
