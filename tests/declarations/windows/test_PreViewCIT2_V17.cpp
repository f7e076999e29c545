// The CIT-2 window: a new declaration computed from the books and the previous
// month, saved in both tables; a non-standard period asked about before saving.
#include "OpenYearFixture.h"
#include "accounts/DMKonta.h"
#include "app/DMServer.h"
#include "declarations/windows/DeclarationsWindowServices.h"
#include "declarations/windows/DeklaracjeLaunchers.h"
#include "declarations/windows/PreViewCIT2_V17.h"
#include "declarations/windows/brDeklaracjeCIT2.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "services/Services.h"
#include "support/gui/DialogHandler.h"
#include "support/gui/GuiInput.h"
#include "ui/WindowHelpers.h"

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>

namespace {

// Gives the tests an open year whose books hold one July 2024 sale of 1000 and one cost of 400,
// plus the result lines that turn them into income and cost. A test queues its dialog callbacks
// and answers first, then opens a window modally; the callbacks run while that call blocks, and
// the checks on the database follow once it returns.
class FormularzCIT2 : public zotest::OpenYearTest
{
protected:
    // The base set-up runs first because the inserts need the year it opens. The ids tie the rows
    // together: the accounts get 9001 for 700, 9002 for 402 and 9003 for 130, and the links
    // inserted last refer to 9001 and 9002 by number, so reordering the account list breaks them.
    void SetUp() override
    {
        OpenYearTest::SetUp();
        int id = 9000;
        for (const char* numer : {"700", "402", "130"})
            exec(year(),
                 QStringLiteral("insert into R00013QZ (ID, NUMER, IDPARENT, NAZWA, RODZAJ, TYP, ZABLOKOWANE, "
                                "WALUTA, VAT, POZIOM) values (?, ?, -1, ?, 'B', 'D', 'N', 'PLN', 'N', 1)"),
                 {++id, QString::fromLatin1(numer), QString::fromLatin1(numer)});
        post(1, QDate(2024, 7, 10), "130", "700", 1000);
        post(2, QDate(2024, 7, 11), "402", "130", 400);
        // The value 11 has to equal the TYP of the two result lines inserted next.
        exec(year(),
             QStringLiteral("insert or replace into R00017QZ (PARNAME, PARVALUE) values ('RACHWYNPODATK', "
                            "'11')"));
        exec(year(), QStringLiteral("insert into R00022QZ (ID, IDPARENT, NAZWA, TYP, ZNAKWN, ZNAKMA) values "
                                    "(990, -1, 'P', '11', 0, 1), (991, -1, 'K', '11', 0, -1)"));
        exec(year(),
             QStringLiteral("insert into R00023QZ (ID, IDRW, IDKONTO, TYP) values (990, 990, 9001, 'M'), "
                            "(991, 991, 9002, 'W')"));
    }
    // A queued answer that no dialog consumed means an expected window or question never appeared,
    // so it fails the test here even when the test's own checks passed.
    void TearDown() override
    {
        EXPECT_EQ(dialogs.pendingAnswers(), 0);
        OpenYearTest::TearDown();
    }
    // Stores a document and its single posting under the same id; IDDOK in the second insert
    // refers to the document written by the first. The parameter wn is the debit account and ma
    // the credit account.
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
    // Reads position n of the declaration, so 19 reads POZ_19. Being static, it can be called from
    // dialog callbacks that do not capture the fixture.
    static double f(db::Table& t, int n) { return t.fieldByName(QStringLiteral("POZ_%1").arg(n)).asDouble(); }

    zotest::DialogHandler dialogs;
};

} // namespace

// Follows the figures from the books to the stored rows: income 1000 less costs 400 leaves 600,
// and 19% of 600 is the tax of 114 in position 45.
TEST_F(FormularzCIT2, NewDeclarationFromTheBooksIsSavedInBothTables)
{
    TfrmPreViewCIT2_V17 form;
    form.Nowa = true;
    form.SetOkres(2024, 7);
    // Queued before showModal, which does not return until the window closes. The confirming click
    // at the end of the callback is what ends it.
    dialogs.answerDialog([](QDialog& d) {
        auto& w = static_cast<TfrmPreViewCIT2_V17&>(d);
        EXPECT_EQ(f(w.tblCIT2(), 19), 1000);
        EXPECT_EQ(f(w.tblCIT2(), 21), 400);
        EXPECT_EQ(f(w.tblCIT2(), 25), 600);
        EXPECT_EQ(f(w.tblCIT2(), 37), 19);
        EXPECT_EQ(f(w.tblCIT2(), 45), 114);
        EXPECT_TRUE(w.dbePoz_7_1->isChecked());
        // The edits write amounts as the program does; whole złoty where the form has them.
        const struct
        {
            const char* edit;
            const char* text;
        } shown[] = {
            {"dbePoz_19", "1 000,00"}, {"dbePoz_25", "600,00"}, {"dbePoz_37", "19,00"}, {"dbePoz_45", "114"}};
        for (const auto& c : shown)
            EXPECT_EQ(zotest::child<QLineEdit>(&w, QLatin1String(c.edit))->text().trimmed(),
                      QLatin1String(c.text))
                << c.edit;
        zotest::click(w.btnZatwierdz);
    });
    ASSERT_EQ(form.showModal(), mrOk);
    // Joining both columns checks the tax and the period end in one query; for July the end is the
    // 31st.
    EXPECT_EQ(
        value(year(), QStringLiteral("select POZ_45 || '/' || POZ_5 from R00041QZ where ROK_ID = 2024 and "
                                     "MIESIAC_ID = 7"))
            .toString(),
        QStringLiteral("114/2024-07-31 00:00:00"));
    EXPECT_EQ(value(year(), QStringLiteral("select WERSJA from R00040QZ where MIESIAC_ID = 7")).toInt(), 3);
}

// The first window has to be confirmed, not cancelled, since its saved row is what the second one
// opens. Its size is kept in newSize for comparison inside the second callback.
TEST_F(FormularzCIT2, AStoredDeclarationOpensForEditingAsANewOneOpensWithoutScrollingSideways)
{
    TfrmPreViewCIT2_V17 nowa;
    nowa.Nowa = true;
    nowa.SetOkres(2024, 7);
    QSize newSize;
    dialogs.answerDialog([&newSize](QDialog& d) {
        newSize = d.size();
        zotest::click(static_cast<TfrmPreViewCIT2_V17&>(d).btnZatwierdz);
    });
    ASSERT_EQ(nowa.showModal(), mrOk);

    TfrmPreViewCIT2_V17 form;
    form.Nowa = false;
    form.SetOkres(2024, 7);
    dialogs.answerDialog([&newSize](QDialog& d) {
        auto& w = static_cast<TfrmPreViewCIT2_V17&>(d);
        // Opened as a new declaration opens, not shrunk to its size hint.
        EXPECT_EQ(d.size(), newSize);
        EXPECT_GE(d.width(), 640);
        EXPECT_GE(d.height(), 480);
        EXPECT_EQ(f(w.tblCIT2(), 45), 114);
        // A tab page gets its final layout when it is shown, so each page is selected and pending
        // events are processed before its widths are measured.
        for (int page = 0; page < w.pcDeklaracja->count(); ++page) {
            w.pcDeklaracja->setCurrentIndex(page);
            QCoreApplication::processEvents();
            auto* scroll = static_cast<QScrollArea*>(w.pcDeklaracja->widget(page));
            EXPECT_GE(scroll->widget()->width(), scroll->widget()->minimumSizeHint().width()) << page;
            EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible()) << page;
        }
        zotest::click(w.btnAnuluj);
    });
    form.showModal();
}

// Moves the period end from 31 to 15 July, so that confirming raises a question. Answering No
// keeps the window open and leaves the table empty.
TEST_F(FormularzCIT2, ANonStandardPeriodIsAskedAboutBeforeSaving)
{
    TfrmPreViewCIT2_V17 form;
    form.Nowa = true;
    form.SetOkres(2024, 7);
    dialogs.answerDialog([](QDialog& d) {
        auto& w = static_cast<TfrmPreViewCIT2_V17&>(d);
        w.tblCIT2().fieldByName(QStringLiteral("POZ_5")).setAsDate(QDate(2024, 7, 15));
        ASSERT_TRUE(w.ComputeDeklaracja(true, false, true));
        zotest::click(w.btnZatwierdz); // answered No: the window stays
        EXPECT_TRUE(w.isVisible());
        zotest::click(w.btnAnuluj);
    });
    // Answers are used up in the order they were queued: the callback above takes the declaration
    // window, and this No goes to the question raised by the click inside it.
    dialogs.answer(mrNo);
    EXPECT_EQ(form.showModal(), mrCancel);
    EXPECT_TRUE(dialogs.messages().back().request.text.startsWith(
        QStringLiteral("Deklaracja została sporządzona za niestandardowy okres.")));
    EXPECT_EQ(value(year(), QStringLiteral("select count(*) from R00041QZ")).toInt(), 0);
}

// Runs the whole path: the service opens the list, the list's new action opens the declaration
// window, and the saved row is then read through the list and deleted.
TEST_F(FormularzCIT2, FromTheMainWindowsCommandThroughTheListToTheStoredDeclaration)
{
    registerDeclarationsWindowServices();
    QMdiArea area;
    SetMdiArea(&area);
    // Undoes the global state even when an assertion leaves the test early. Being declared after
    // the area, it is destroyed before it, so the list closes while its area still exists. Posted
    // deferred deletions are delivered at once, before the area pointer and the service slots are
    // cleared.
    struct Restore
    {
        ~Restore()
        {
            if (frmBrDeklaracjeCIT) frmBrDeklaracjeCIT->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            SetMdiArea(nullptr);
            services::declarationLists() = {};
            TfrmBrDeklaracjeCIT::FormularzCIT2() = {};
        }
    } restore;
    services::declarations().openCIT2();
    auto* list = dynamic_cast<TfrmBrDeklaracjeCIT*>(frmBrDeklaracjeCIT.data());
    ASSERT_NE(list, nullptr);
    // Two answers are queued before the trigger, one for the declaration window and one for the
    // print question that follows saving.
    dialogs.answerDialog(
        [](QDialog& d) { zotest::click(static_cast<TfrmPreViewCIT2_V17&>(d).btnZatwierdz); });
    dialogs.answer(mrNo); // no printout
    list->acnNowy->trigger();
    EXPECT_EQ(dialogs.messages().back().request.text, QStringLiteral("Czy chcesz wydrukować deklarację?"));
    EXPECT_EQ(list->GetMiesiacId(), 7);
    // The transfer amount equals the tax in position 45.
    EXPECT_EQ(list->GetKwotaPrzelewu(), 114);
    dialogs.answer(mrYes);
    list->acnUsun->trigger();
    EXPECT_EQ(value(year(), QStringLiteral("select count(*) from R00041QZ")).toInt(), 0);
}

// Replaces the office chooser with a stub, so the button is tested without the selection window.
// The stub leaves the office table on the inserted row, and the expected text joins that row's
// name, street, house number, postcode and town.
TEST_F(FormularzCIT2, TheChosenOfficeBecomesPosition6)
{
    ASSERT_NE(DMKonta, nullptr);
    exec(year(),
         QStringLiteral("insert into R00029QZ (ID, NUMER, NAZWA, ULICA, DOM, KODPOCZTOWY, MIASTO) values "
                        "(1, 1, 'Urząd Skarbowy Kraków-Podgórze', 'Wadowicka', '10', '30-415', 'Kraków')"));
    auto& choose = services::windows().chooseUrzad;
    // A copy is needed because choose is a reference to the shared service slot; the original goes
    // back after the window closes.
    const auto saved = choose;
    // Closing and opening the table again makes it read the office inserted above.
    choose = [] {
        DMKonta->tblFirmRokDLGUrzad.close();
        DMKonta->tblFirmRokDLGUrzad.open();
        return DMKonta->tblFirmRokDLGUrzad.locate(QStringLiteral("ID"), 1) ? mrOk : mrCancel;
    };
    TfrmPreViewCIT2_V17 form;
    form.SetOkres(2024, 7);
    dialogs.answerDialog([](QDialog& d) {
        auto& w = static_cast<TfrmPreViewCIT2_V17&>(d);
        zotest::click(w.btnPoz_6);
        EXPECT_EQ(w.tblCIT2().fieldByName(QStringLiteral("POZ_6")).asString(),
                  QStringLiteral("Urząd Skarbowy Kraków-Podgórze, ul. Wadowicka 10 30-415 Kraków"));
        zotest::click(w.btnAnuluj);
    });
    form.showModal();
    choose = saved;
    DMKonta->tblFirmRokDLGUrzad.close();
}
