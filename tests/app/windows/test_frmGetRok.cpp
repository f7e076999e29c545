// The year windows: a new year made through "Rok obrachunkowy" from the year
// list (with an entry refused first), and deleting the open year from the list,
// which leaves the session with no year.
#include "YearSuiteFixture.h"
#include "app/DataPaths.h"
#include "app/SessionState.h"
#include "app/windows/frmEditRok.h"
#include "app/windows/frmGetRok.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSourceComponent.h"
#include "ui/WindowHelpers.h"
#include "zoadmin/ChartsOfAccounts.h"

#include <QAction>
#include <QDateEdit>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>

using namespace zotest;

namespace {

class YearWindowsTest : public OpenedYearTest
{
protected:

    // Shows the year list modally; `work` plays the user and closes it.
    void showList(const std::function<void(TfrmGetRok&)>& work)
    {
        dialogs.answerDialog([work](QDialog& d) { work(static_cast<TfrmGetRok&>(d)); });
        frmGetRokWybor = new TfrmGetRok();
        dmf->tblRokFirm.open();
        const QList<db::DataSource*> sources = {frmGetRokWybor->dseRok};
        ShowModalWithDataSets(frmGetRokWybor, sources, {&dmf->tblRokFirm});
    }
};

TEST_F(YearWindowsTest, NewYearFromTheExtendedChart)
{
    showList([this](TfrmGetRok& list) {
        EXPECT_TRUE(list.acnUsun->isEnabled());
        dialogs.answerDialog([](QDialog& d) {
            auto& edit = static_cast<TfrmEditRok&>(d);
            EXPECT_EQ(edit.windowTitle(), QStringLiteral("Rok obrachunkowy"));
            EXPECT_FALSE(edit.beFirma->isEnabled());
            // The dates follow the typed year only where they are empty.
            edit.detKoniecRoku->setDate(QDate(2024, 12, 31));
            edit.edtRok->setText(QStringLiteral("2025"));
            Q_EMIT edit.edtRok->editingFinished();
            EXPECT_EQ(edit.detPoczRoku->date(), QDate(2025, 1, 1));
            EXPECT_EQ(edit.detKoniecRoku->date(), QDate(2024, 12, 31));
            click(edit.btnZapisz); // the end lies in 2024: refused, the window stays
            EXPECT_TRUE(edit.isVisible());
            edit.detKoniecRoku->setDate(QDate(2025, 12, 31));
            edit.rbWzorce->setChecked(true);
            edit.rbWzor1->setChecked(true);
            click(edit.btnZapisz);
        });
        dialogs.answer(mrOk); // the refusal's message
        list.acnNowy->trigger();
        EXPECT_EQ(lastMessage().text,
                  QStringLiteral("Wybrana data końca roku koliduje z innym rokiem obrachunkowym."));
        EXPECT_TRUE(list.dseRok->dataSet()->locate(QStringLiteral("ROK"), 2025));
        click(list.btnZamknij);
    });
    auto year = rokLocation(1, QStringLiteral("2025"));
    EXPECT_EQ(count(*year, QStringLiteral("select count(*) from R00013QZ")), ChartOfAccounts(1).size());
    auto firmDb = firmLocation(1);
    EXPECT_EQ(count(*firmDb, QStringLiteral("select UZYTID from F00006QZ where ROK = 2025")), userId);
}

TEST_F(YearWindowsTest, DeletingTheOpenYearLeavesNoYear)
{
    EXPECT_EQ(YearLabel(), QStringLiteral("2024"));
    showList([this](TfrmGetRok& list) {
        ASSERT_TRUE(list.dseRok->dataSet()->locate(QStringLiteral("ROK"), 2024));
        dialogs.answer(mrYes); // "Czy chcesz usunąć wskazany rok?"
        list.acnUsun->trigger();
        EXPECT_FALSE(list.acnUsun->isEnabled()); // the list is empty now
        EXPECT_FALSE(list.acnWybor->isEnabled());
        click(list.btnZamknij);
    });
    EXPECT_TRUE(CurrentRok.Rok.isEmpty());
    EXPECT_EQ(YearLabel(), QStringLiteral("BRAK"));
    EXPECT_FALSE(dm->dbFirmRok.isOpen());
    EXPECT_FALSE(QFileInfo::exists(RokFolder(suite->root(), 1, QStringLiteral("2024"))));
}

} // namespace
