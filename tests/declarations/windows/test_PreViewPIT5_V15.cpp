// The PIT-5 window: a new declaration from a source's typed months, saved in
// both tables; the next month cumulative with the earlier advance subtracted;
// a stored one reopened on its values; the page keys; the office chooser of
// position 5 on both PIT forms.
#include "PitFormFixture.h"
#include "accounts/DMKonta.h"
#include "app/DMGServer.h"
#include "declarations/windows/PreViewPIT5L_V2.h"
#include "declarations/windows/PreViewPIT5_V15.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "services/Services.h"
#include "support/ProgressRecorder.h"
#include "support/gui/DialogHandler.h"
#include "support/gui/GuiInput.h"

#include <QApplication>
#include <QPushButton>
#include <QTabWidget>

namespace {

// The PIT-5 counterpart of the fixture above, passing 0 for the kind of declaration. It adds a tax
// scale because this form takes its rate from D00005QZ, where the other one charges a flat 19%.
class FormularzPIT5 : public zotest::PitFormTest
{
protected:
    FormularzPIT5() : PitFormTest(0) {}
    void SetUp() override
    {
        PitFormTest::SetUp();
        // One band from 0 to 1 000 000 at 18% with nothing added, so expected taxes are a plain
        // 18% of the base. The insert follows the base SetUp, which prepares the database it goes
        // into.
        exec(DMG->dbGlobal,
             QStringLiteral("insert into D00005QZ (ID, ROK, DOLNYPROG, GORNYPROG, STAWKA, PLUS) "
                            "values (1, 2024, 0, 1000000, 18, 0)"));
    }
    // One string per month: period, income, base, earlier advance, advance due and P62. These
    // position numbers are the PIT-5's own and do not match those in the PIT-5L query.
    QString stored(int miesiac)
    {
        return value(
                   DMG->dbGlobal,
                   QStringLiteral("select POZ_4 || '|' || POZ_19 || '|' || POZ_44 || '|' || POZ_52 || '|' || "
                                  "POZ_53 || '|' || POZ_62 from D00019QZ where IDWLASCICIELA = 1 and ROKID = "
                                  "2024 and MIESIACID = ?"),
                   {miesiac})
            .toString();
    }
};

} // namespace

TEST_F(FormularzPIT5, MonthAfterMonthSavedAndReopened)
{
    dialogs.answerDialog([](QDialog& d) {
        auto& w = static_cast<TfrmPreViewPIT5_V15&>(d);
        EXPECT_EQ(w.tblPit().fieldByName(QStringLiteral("POZ_4")).asString(), QStringLiteral("01 - 2024"));
        EXPECT_EQ(w.tblPit().fieldByName(QStringLiteral("POZ_66")).asString(), QStringLiteral("Sklep"));
        // 18% of the base of 6 000.
        EXPECT_EQ(f(w.tblPit(), 45), 1080);
        zotest::click(w.btnZatwierdz);
    });
    // February's figures are built on the row saved here, so a failure stops the test at once.
    ASSERT_TRUE(EditDeklaracjaPIT5(2024, 1, 1, true, false));
    EXPECT_EQ(stored(1), QStringLiteral("01 - 2024|10000.0|6000.0|0.0|1080.0|1080.0"));
    // The row in D00016QZ carries DEKLARACJA 0 for this form, where the PIT-5L writes 1. That
    // column keeps the two forms' rows for the same owner and month apart.
    EXPECT_EQ(value(DMG->dbGlobal, QStringLiteral("select WERSJA || '/' || POZ_1 from D00016QZ where "
                                                  "MIESIACID = 1 and DEKLARACJA = 0"))
                  .toString(),
              QStringLiteral("7/1234563218"));

    // February: half of 30 000 less half of 10 000 since January, January's advance subtracted.
    dialogs.answerDialog(
        [](QDialog& d) { zotest::click(static_cast<TfrmPreViewPIT5_V15&>(d).btnZatwierdz); });
    ASSERT_TRUE(EditDeklaracjaPIT5(2024, 2, 1, true, false));
    // 18% of the cumulative base of 10 000 is 1 800; January's 1 080 leaves 720. An advance worked
    // out from February alone would have nothing to subtract in P52.
    EXPECT_EQ(stored(2), QStringLiteral("02 - 2024|15000.0|10000.0|1080.0|720.0|720.0"));

    // Reopened: the stored values shown, nothing recomputed; cancelling keeps the row.
    dialogs.answerDialog([](QDialog& d) {
        auto& w = static_cast<TfrmPreViewPIT5_V15&>(d);
        EXPECT_EQ(f(w.tblPit(), 53), 1080);
        EXPECT_EQ(w.findChild<QWidget*>(QStringLiteral("dbePoz_53"))->property("readOnly").toBool(), true);
        zotest::click(w.btnAnuluj);
    });
    // False means that the window was cancelled, although the declaration was found and shown.
    EXPECT_FALSE(EditDeklaracjaPIT5(2024, 1, 1, false, false));
    EXPECT_EQ(stored(1), QStringLiteral("01 - 2024|10000.0|6000.0|0.0|1080.0|1080.0"));
}

TEST_F(FormularzPIT5, ANewDeclarationReadsItsSourcesUnderTheTwoProgressBoxes)
{
    // Created before the call, since the boxes come and go while the form is opening.
    zotest::ProgressRecorder progress;
    dialogs.answerDialog([](QDialog& d) { zotest::click(static_cast<TfrmPreViewPIT5_V15&>(d).btnAnuluj); });
    EXPECT_FALSE(EditDeklaracjaPIT5(2024, 1, 1, true, false));
    const auto obliczanie = progress.box(QStringLiteral("PIT-5"));
    EXPECT_EQ(obliczanie.info, QStringLiteral("Trwa obliczanie..."));
    EXPECT_TRUE(obliczanie.finished);
    // The reading of the sources has a box of its own, apart from the one for the calculation, and
    // the two are told apart by caption.
    const auto zrodla = progress.box(QStringLiteral("Przeliczanie deklaracji PIT-5"));
    EXPECT_EQ(zrodla.info, QStringLiteral("Proszę czekać..."));
    EXPECT_GE(zrodla.steps.size(), 1) << "a step per source";
    // As many steps as the announced maximum: the bar reaches its end without overrunning it.
    EXPECT_EQ(zrodla.steps.size(), zrodla.max);
    EXPECT_TRUE(zrodla.finished);
}

TEST_F(FormularzPIT5, MissingStoredDeclarationIsSaid)
{
    // No month has been saved in this test, so the only dialog is the message box answered here.
    dialogs.answer(mrOk);
    EXPECT_FALSE(EditDeklaracjaPIT5(2024, 3, 1, false, false));
    EXPECT_EQ(dialogs.messages().back().request.text, QStringLiteral("Nie znaleziono deklaracji."));
}

TEST_F(FormularzPIT5, PageKeysGoToThePageControlWhoseArrowsTurnThePages)
{
    dialogs.answerDialog([](QDialog& d) {
        auto& w = static_cast<TfrmPreViewPIT5_V15&>(d);
        // The position a page ends on, the key pressed there, and the page control that must take
        // the focus. Unlike the PIT-5L, this form does not turn the page itself.
        const struct
        {
            const char* z;
            int key;
            QTabWidget* strony;
        } kroki[] = {{"dbePoz_32", Qt::Key_Return, w.pcPit5},
                     {"dbePoz_132", Qt::Key_Down, w.pcPit5},
                     {"dbeAPoz_51", Qt::Key_Down, w.pcPit5A},
                     {"dbeAPoz_106", Qt::Key_Enter, w.pcPit5A}};
        for (const auto& k : kroki) {
            QWidget* z = zotest::child(&w, QLatin1String(k.z));
            // Shows the page holding the position, on both levels of nested page controls, because
            // setFocus has no immediate effect on a hidden widget. The tab widget is two parents
            // above its page.
            for (QWidget* p = z; p && p != &w; p = p->parentWidget())
                if (auto* tabs = qobject_cast<QTabWidget*>(
                        p->parentWidget() ? p->parentWidget()->parentWidget() : nullptr))
                    tabs->setCurrentWidget(p);
            z->setFocus(Qt::OtherFocusReason);
            zotest::pressKey(k.key);
            ASSERT_NE(QApplication::focusWidget(), nullptr);
            // The focus lands on the tab bar, which is a child of the QTabWidget, so the parent is
            // what gets compared.
            EXPECT_EQ(QApplication::focusWidget()->parentWidget(), k.strony) << k.z;
            const int at = k.strony->currentIndex();
            // Turns right unless this is already the last page, where only left can move. With
            // three pages, index 1 expects 2 and index 2 expects 1. Each page control must have at
            // least two pages for this to hold.
            const bool right = at + 1 < k.strony->count();
            zotest::pressKey(right ? Qt::Key_Right : Qt::Key_Left);
            EXPECT_EQ(k.strony->currentIndex(), right ? at + 1 : at - 1) << k.z;
        }
        // Elsewhere Enter goes on to the next position, as in every dialog.
        w.pcDeklaracja->setCurrentIndex(0);
        w.pcPit5->setCurrentIndex(0);
        zotest::child(&w, QStringLiteral("dbePoz_31"))->setFocus(Qt::OtherFocusReason);
        zotest::pressKey(Qt::Key_Return);
        // P32 is where the first row of the table starts, so the same key moves on within a page
        // and leaves it only at its end.
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("dbePoz_32"));
        zotest::click(w.btnAnuluj);
    });
    TfrmPreViewPIT5_V15 form;
    form.SetDeklaracja(2024, 1, 1, true, false);
    EXPECT_EQ(form.showModal(), mrCancel);
}

TEST_F(FormularzPIT5, TheChosenOfficeBecomesPosition5OnBothForms)
{
    // The chooser below uses DMKonta's table directly, so without the module the test cannot go
    // on.
    ASSERT_NE(DMKonta, nullptr);
    exec(year(),
         QStringLiteral("insert into R00029QZ (ID, NUMER, NAZWA, ODDZIAL, ULICA, DOM, KODPOCZTOWY, "
                        "MIASTO) values (1, 1, 'Urząd Skarbowy', 'Kraków-Podgórze', 'Wadowicka', '10', "
                        "'30-415', 'Kraków')"));
    auto& choose = services::windows().chooseUrzad;
    // A copy, because choose is a reference to the process-wide hook that is about to be replaced.
    const auto saved = choose;
    // Shared by reference between the chooser and the dialog handler, so the handler can change
    // the result between two clicks in one open window.
    ModalResult wybor = mrCancel;
    // Stands in for the office window: it leaves the shared table on the chosen office and returns
    // the result. Reopening the table makes the newly inserted row visible. If the row is not
    // found it answers as cancelled.
    choose = [&wybor] {
        DMKonta->tblFirmRokDLGUrzad.close();
        DMKonta->tblFirmRokDLGUrzad.open();
        return DMKonta->tblFirmRokDLGUrzad.locate(QStringLiteral("ID"), 1) ? wybor : mrCancel;
    };
    TfrmPreViewPIT5_V15 pit5;
    pit5.SetDeklaracja(2024, 1, 1, true, false);
    TfrmPreViewPIT5L_V2 pit5l;
    pit5l.SetDeklaracja(2024, 1, 1, true);
    // Both forms are driven through their common base, which supplies the record and the button of
    // position 5.
    for (TfrmPreViewPIT* form : {static_cast<TfrmPreViewPIT*>(&pit5), static_cast<TfrmPreViewPIT*>(&pit5l)}) {
        dialogs.answerDialog([&wybor](QDialog& d) {
            auto& w = dynamic_cast<TfrmPreViewPIT&>(d);
            db::Field& p5 = w.tblPit().fieldByName(QStringLiteral("POZ_5"));
            const QString zWlasciciela = QStringLiteral("US Kraków, Wadowicka 10 30-415 Kraków");
            EXPECT_EQ(p5.asString(), zWlasciciela);
            // The chooser has already placed the table on the new office, so the form must go by
            // the result and not by the current record. Setting it here also undoes the mrOk left
            // by the first form.
            wybor = mrCancel; // closed without a choice: nothing changes
            zotest::click(w.btnPoz_5);
            EXPECT_EQ(p5.asString(), zWlasciciela);
            wybor = mrOk;
            zotest::click(w.btnPoz_5);
            // Built from the chosen row in the order name, branch, city, postal code, street and
            // house number. The owner's own text above puts the street first.
            EXPECT_EQ(p5.asString(),
                      QStringLiteral("Urząd Skarbowy Kraków-Podgórze, Kraków 30-415 Wadowicka 10"));
            zotest::click(w.btnAnuluj);
        });
        form->showModal();
    }
    // The replacement refers to a local variable, so it must be gone from the global hook before
    // the test returns.
    choose = saved;
    DMKonta->tblFirmRokDLGUrzad.close();
}
