// The filter dialog: what it gives back, what it keeps per year and per kind of
// caller, and that cancelling keeps and saves nothing.
#include "documents/windows/fltDokumenty.h"

#include "PostingFixture.h"
#include "app/SessionState.h"
#include "ui/ZoSelEdit.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace zotest;

namespace {

using FiltrDokTest = PostingTest;

// Both answers are queued before the call that shows the dialog, and the later calls pass false as
// the last argument, so they read back what the first call stored. The third argument picks the
// kind of caller and CurrentRok.Rok picks the year.
TEST_F(FiltrDokTest, SavedCriteriaComeBackForTheCallersKindAndYear)
{
    // The dialog gets only the symbol FZ, yet the result must carry the name "Dziennik FZ", so the
    // symbol has to exist before the call.
    addSymbol(QStringLiteral("FZ"));
    dialogs.answerDialog([](QDialog& d) {
        auto& f = dynamic_cast<TfrmFiltrDok&>(d);
        f.edtSymbol->setText(QStringLiteral("FZ"));
        f.edtOperator->setText(QStringLiteral("ANNA"));
        f.cbxWszystkie->setChecked(false);
        EXPECT_TRUE(f.dtpOd->isEnabled());
        click(f.btnRokObr);
        f.rbNiezaksiegowane->setChecked(true);
        click(f.btnOK);
    });
    QString filter;
    rFltDok c;
    ASSERT_TRUE(ExecuteFiltrDok(filter, c, true, true));
    // The upper bound is the day after the last one chosen, with "less than": DataDo of 31
    // December 2024 becomes DATAKS < 01-01-2025.
    EXPECT_EQ(filter, QStringLiteral("(DATAKS >= 01-01-2024 and DATAKS < 01-01-2025) and ZAKS = 'N' and "
                                     "SYMBOL = 'FZ' and KODOPER = 'ANNA'"));
    EXPECT_EQ(c.Zaksiegowane, QLatin1Char('N'));
    EXPECT_EQ(c.NazwaSymbolu, QStringLiteral("Dziennik FZ"));

    // Without the dialog: the same criteria for the list windows, none for the editors.
    rFltDok again;
    QString filterAgain;
    ASSERT_TRUE(ExecuteFiltrDok(filterAgain, again, true, false));
    EXPECT_EQ(filterAgain, filter);
    EXPECT_EQ(again.DataDo, QDate(2024, 12, 31));
    ASSERT_TRUE(ExecuteFiltrDok(filterAgain, again, false, false));
    EXPECT_EQ(filterAgain, QString());
    EXPECT_TRUE(again.WszystkieDaty);
    EXPECT_TRUE(dialogs.dialogs().size() == 1u) << "only the first call showed the dialog";

    // Another year keeps its own.
    CurrentRok.Rok = QStringLiteral("2025");
    // Nothing was stored for 2025, so the call still succeeds and gives an empty filter.
    ASSERT_TRUE(ExecuteFiltrDok(filterAgain, again, true, false));
    EXPECT_EQ(filterAgain, QString());
    CurrentRok.Rok = QStringLiteral("2024");
}

TEST_F(FiltrDokTest, CancellingChangesAndSavesNothing)
{
    // Both arguments start with recognisable values, so that an untouched argument can be told
    // from a cleared one.
    rFltDok c;
    c.Symbol = QStringLiteral("OLD");
    QString filter = QStringLiteral("kept");
    dialogs.answerDialog([](QDialog& d) {
        auto& f = dynamic_cast<TfrmFiltrDok&>(d);
        f.edtSymbol->setText(QStringLiteral("NEW"));
        click(f.btnAnuluj);
    });
    EXPECT_FALSE(ExecuteFiltrDok(filter, c, true, true));
    EXPECT_EQ(filter, QStringLiteral("kept"));
    EXPECT_EQ(c.Symbol, QStringLiteral("OLD"));
    // Reading the stored criteria replaces "OLD" with an empty symbol; had the cancelled dialog
    // saved anything, "NEW" would appear here.
    ASSERT_TRUE(ExecuteFiltrDok(filter, c, true, false));
    EXPECT_EQ(c.Symbol, QString());
    EXPECT_EQ(frmFiltrDok, nullptr) << "the dialog is released";
}

} // namespace
