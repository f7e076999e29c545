// The PIT-5L window: a new declaration from a source's typed months, changed by
// typing (a deduction, a correction of P19 kept until "&Przelicz"), saved in both
// tables; the next month carrying the earlier advance; a stored one reopened on
// its values, and read-only while another workstation edits it; the rounding
// and captions of the two editions; and the list's "&Nowy" opening it.
#include "PitFormFixture.h"
#include "app/DMGServer.h"
#include "app/TableCatalogue.h"
#include "declarations/windows/DeclarationsWindowServices.h"
#include "declarations/windows/DeklaracjePIT5.h"
#include "declarations/windows/PreViewPIT5L_V2.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/widgets/DataSourceComponent.h"
#include "services/Services.h"
#include "support/ProgressRecorder.h"
#include "support/gui/DialogHandler.h"
#include "support/gui/GuiInput.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>

namespace {

// Binds the shared PIT form fixture to this form. The 1 given to the base equals the DEKLARACJA
// value the first test looks up in D00016QZ; the PIT-5 fixture passes 0 and looks up 0.
class FormularzPIT5L : public zotest::PitFormTest
{
protected:
    FormularzPIT5L() : PitFormTest(1) {}
    // Joins eight columns of one month's row into a single string, so one comparison covers the
    // period, deduction, base, earlier advance, advance and row version. The columns come back as
    // reals, so expected texts need the ".0". A NULL in one column makes the whole SQL
    // concatenation NULL, so a position left unfilled fails the comparison too.
    QString stored(int miesiac)
    {
        return value(
                   DMG->dbGlobal,
                   QStringLiteral("select POZ_4 || '|' || POZ_24 || '|' || POZ_27 || '|' || POZ_31 || '|' || "
                                  "POZ_32 || '|' || POZ_41 || '|' || POZ_42 || '|' || WERSJA from D00018QZ "
                                  "where IDWLASCICIELA = 1 and ROKID = 2024 and MIESIACID = ?"),
                   {miesiac})
            .toString();
    }
    // Leaves the focused position, then lets the recalculation it queued run.
    static void leave(int key)
    {
        zotest::pressKey(key);
        // The key press alone only queues the recalculation. Without this pass the checks that
        // follow would read the amounts from before the edit.
        QCoreApplication::processEvents();
    }
};

} // namespace

TEST_F(FormularzPIT5L, TypedRecomputedSavedCarriedAndReopened)
{
    // The handler is queued first because the edit call below is modal: it runs while the window
    // is open and has to end by clicking a button that closes it. The form exists only during that
    // call, so its checks sit in here.
    dialogs.answerDialog([](QDialog& d) {
        auto& w = static_cast<TfrmPreViewPIT5L_V2&>(d);
        db::Table& p = w.tblPit();
        EXPECT_EQ(p.fieldByName(QStringLiteral("POZ_4")).asString(), QStringLiteral("01 - 2024"));
        EXPECT_EQ(p.fieldByName(QStringLiteral("POZ_45")).asString(), QStringLiteral("Sklep"));
        EXPECT_EQ(f(p, 48), 10000);
        EXPECT_EQ(f(p, 27), 6000);
        // 19% of the base of 6 000 is 1 140, with nothing yet deducted or paid earlier.
        EXPECT_EQ(f(p, 32), 1140);
        // Social insurance typed: the base and the advance follow.
        zotest::typeInto(zotest::child(&w, QStringLiteral("dbePoz_24")), QStringLiteral("1000"));
        leave(Qt::Key_Return);
        // 6 000 less the typed 1 000 gives 5 000, and 19% of that is 950.
        EXPECT_EQ(f(p, 27), 5000);
        EXPECT_DOUBLE_EQ(f(p, 28), 950);
        EXPECT_EQ(f(p, 32), 950);
        // P19 typed over: kept as a correction through recalculations until "&Przelicz".
        auto* p19 = zotest::child<QLineEdit>(&w, QStringLiteral("dbePoz_19"));
        p19->setFocus(Qt::OtherFocusReason);
        // Selecting the text first makes the typed amount replace the computed one instead of
        // being inserted into it.
        p19->selectAll();
        zotest::typeText(QStringLiteral("10500"));
        leave(Qt::Key_Tab);
        // The form keeps the difference, not the typed total: 10 500 less the computed 10 000 is
        // 500. The base rises by the same amount, from 5 000 to 5 500.
        EXPECT_EQ(w.Poz19Adjust(), 500);
        EXPECT_EQ(f(p, 27), 5500);
        zotest::typeInto(zotest::child(&w, QStringLiteral("dbePoz_29")), QStringLiteral("45"));
        leave(Qt::Key_Tab);
        // The edit of P29 causes another recalculation. P19 must still read 10 500 after it, which
        // shows that the correction is added again and not overwritten by the sources' amount.
        EXPECT_EQ(f(p, 19), 10500);
        EXPECT_EQ(f(p, 32), 1000); // 1045 less 45
        zotest::click(w.btnPrzelicz);
        EXPECT_EQ(f(p, 19), 10000);
        // With the correction dropped the base is 5 000 again: 950 less the 45 typed in P29, which
        // the button leaves in place, gives 905.
        EXPECT_EQ(f(p, 32), 905);
        zotest::click(w.btnZatwierdz);
    });
    // ASSERT rather than EXPECT, because the February part and the reopening below both need
    // January's saved row. The call returns true when the window was approved; the cancelled and
    // not-found cases below give false.
    ASSERT_TRUE(EditDeklaracjaPIT5L(2024, 1, 1, true, 3));
    EXPECT_EQ(stored(1), QStringLiteral("01 - 2024|1000.0|5000.0|0.0|905.0|905.0|0.0|1"));
    // The same approval also writes the row in D00016QZ. Its POZ_5 is the last day of the month,
    // and the time part shows because the query joins the raw column value.
    EXPECT_EQ(
        value(DMG->dbGlobal, QStringLiteral("select WERSJA || '/' || POZ_1 || '/' || POZ_5 from D00016QZ "
                                            "where MIESIACID = 1 and DEKLARACJA = 1"))
            .toString(),
        QStringLiteral("7/1234563218/2024-01-31 00:00:00"));

    // February: the deductions carried, cumulative income, January's advance as P31.
    dialogs.answerDialog(
        [](QDialog& d) { zotest::click(static_cast<TfrmPreViewPIT5L_V2&>(d).btnZatwierdz); });
    // Nothing is typed this time, so the 1 000 and the 45 can only come from January's
    // declaration.
    ASSERT_TRUE(EditDeklaracjaPIT5L(2024, 2, 1, true, 3));
    // 15 000 - 5 000 - 1 000 = 9 000; 19% = 1 710, less 45 and 905.
    EXPECT_EQ(stored(2), QStringLiteral("02 - 2024|1000.0|9000.0|905.0|760.0|760.0|0.0|1"));

    // Reopened: the stored values shown, nothing recomputed; cancelling keeps the row.
    dialogs.answerDialog([](QDialog& d) {
        auto& w = static_cast<TfrmPreViewPIT5L_V2&>(d);
        EXPECT_EQ(f(w.tblPit(), 32), 905);
        // Computed positions are read-only even in an editable window, while entered ones such as
        // P24 stay open. Checking both tells this state apart from the fully read-only window
        // tested further down.
        EXPECT_TRUE(zotest::child(&w, QStringLiteral("dbePoz_32"))->property("readOnly").toBool());
        EXPECT_FALSE(zotest::child(&w, QStringLiteral("dbePoz_24"))->property("readOnly").toBool());
        zotest::click(w.btnAnuluj);
    });
    EXPECT_FALSE(EditDeklaracjaPIT5L(2024, 1, 1, false, 3));
    EXPECT_EQ(stored(1), QStringLiteral("01 - 2024|1000.0|5000.0|0.0|905.0|905.0|0.0|1"));

    // This answers a message box, not the form. March was not saved and the call does not ask for
    // a new declaration, so the user gets only the message.
    dialogs.answer(mrOk);
    EXPECT_FALSE(EditDeklaracjaPIT5L(2024, 3, 1, false, 3));
    EXPECT_EQ(dialogs.messages().back().request.text, QStringLiteral("Nie znaleziono deklaracji."));
}

TEST_F(FormularzPIT5L, ANewDeclarationReadsItsSourcesUnderTheProgressBox)
{
    // The recorder has to exist before the window is created, as the sources are read while it
    // opens. Cancelling the form afterwards does not matter to what was recorded.
    zotest::ProgressRecorder progress;
    dialogs.answerDialog([](QDialog& d) { zotest::click(static_cast<TfrmPreViewPIT5L_V2&>(d).btnAnuluj); });
    EXPECT_FALSE(EditDeklaracjaPIT5L(2024, 1, 1, true, 3));
    const auto box = progress.box(QStringLiteral("PIT-5L"));
    EXPECT_EQ(box.info, QStringLiteral("Trwa obliczanie..."));
    EXPECT_GE(box.steps.size(), 1) << "a step per source";
    EXPECT_TRUE(box.finished);
}

TEST_F(FormularzPIT5L, EditionsRoundTheAdvanceAndNameTheirCaptions)
{
    // A base of 1 234 zł: 19% is 234.46, an advance of 234.5 in tens of grosz, 234 in whole złoty.
    exec(DMG->dbGlobal, QStringLiteral("update D00013QZ set M0_PRZYCHOD = 2468, M0_KOSZTY = 0"));
    struct Case
    {
        int edycja;
        // Expected in P32 and P33 alike, after rounding for the edition.
        double p32;
        const char* wersja;
        const char* tytul27;
        const char* jednostka32;
    };
    const Case cases[] = {
        {2, 234.5, "(2)", "Podstawa obliczenia podatku (po zaokrągleniu do pełnych złotych)", "zł.      gr"},
        {3, 234, "(3)", "Podstawa obliczenia podatku (po zaokrągleniu do pełnego złotego)", ""},
        // Any other edition: the form as designed, without whole złoty.
        {0, 234.5, "(2)", "Podstawa obliczenia podatku (po zaokrągleniu do pełnych złotych)", "zł.      gr"},
    };
    for (const Case& c : cases) {
        // A new form for each case, so no amounts or captions carry over from the previous
        // edition. The declaration and the edition are both set before showModal, while the
        // figures are checked once it is open.
        TfrmPreViewPIT5L_V2 form;
        form.SetDeklaracja(2024, 1, 1, true);
        form.SetEdycja(c.edycja);
        // Capturing the case by reference is fine because the handler runs inside showModal of the
        // same loop pass.
        dialogs.answerDialog([&c](QDialog& d) {
            auto& w = static_cast<TfrmPreViewPIT5L_V2&>(d);
            EXPECT_EQ(f(w.tblPit(), 27), 1234);
            // The tax keeps its grosze in P28 and P30 in all editions; only the advance in P32 and
            // P33 is rounded. 234.46 becomes 234.5 or 234.
            EXPECT_DOUBLE_EQ(f(w.tblPit(), 28), 234.46);
            EXPECT_DOUBLE_EQ(f(w.tblPit(), 30), 234.46);
            EXPECT_DOUBLE_EQ(f(w.tblPit(), 32), c.p32);
            EXPECT_DOUBLE_EQ(f(w.tblPit(), 33), c.p32);
            // The edition number is shown in several labels, and all of them must agree.
            for (QLabel* l : w.lblWersja)
                EXPECT_EQ(l->text(), QLatin1String(c.wersja));
            EXPECT_EQ(w.lblTytulPoz_27->text(), QString::fromUtf8(c.tytul27));
            EXPECT_EQ(w.lblJednostkaPoz_32->text(), QString::fromUtf8(c.jednostka32));
            zotest::click(w.btnAnuluj);
        });
        EXPECT_EQ(form.showModal(), mrCancel) << c.edycja;
    }
    // All the forms above were cancelled, so neither table may have gained a row. This would catch
    // a form that inserts its record on opening.
    EXPECT_EQ(value(DMG->dbGlobal, QStringLiteral("select count(*) from D00018QZ")).toInt(), 0);
    EXPECT_EQ(value(DMG->dbGlobal, QStringLiteral("select count(*) from D00016QZ")).toInt(), 0);
}

TEST_F(FormularzPIT5L, ADeclarationEditedElsewhereOpensReadOnly)
{
    // Only a few positions are filled in. A recalculation on opening would replace the stored 905,
    // so the check of P32 also shows that the row is displayed as it is.
    exec(DMG->dbGlobal,
         QStringLiteral("insert into D00018QZ (IDWLASCICIELA, ROKID, MIESIACID, WERSJA, POZ_4, "
                        "POZ_24, POZ_32) values (1, 2024, 1, 1, '01 - 2024', 1000, 905)"));
    exec(DMG->dbGlobal, QStringLiteral("insert into D00016QZ (IDWLASCICIELA, ROKID, MIESIACID, DEKLARACJA, "
                                       "WERSJA) values (1, 2024, 1, 1, 7)"));
    // Another workstation holds the declaration in edit.
    db::Database other(QStringLiteral("dbGlobalElsewhere"));
    other.setFolder(DMG->dbGlobal.folder());
    other.setSchema(&Catalogue(LocationKind::Global));
    other.open();
    db::Table elsewhere;
    elsewhere.setDatabaseName(QStringLiteral("dbGlobalElsewhere"));
    elsewhere.setTableName(QStringLiteral("D00018QZ"));
    elsewhere.open();
    // D00018QZ holds just the one row, so the record opened here is the declaration itself. The
    // edit stays pending until the cancel below, and that is what makes the window read-only.
    elsewhere.edit();

    dialogs.answerDialog([](QDialog& d) {
        auto& w = static_cast<TfrmPreViewPIT5L_V2&>(d);
        EXPECT_EQ(f(w.tblPit(), 32), 905);
        EXPECT_FALSE(w.btnZatwierdz->isEnabled());
        EXPECT_FALSE(w.btnPrzelicz->isEnabled());
        EXPECT_TRUE(zotest::child(&w, QStringLiteral("dbePoz_24"))->property("readOnly").toBool());
        // A position from the other page control, so that both parts of the form are seen to be
        // locked.
        EXPECT_TRUE(zotest::child(&w, QStringLiteral("dbeAPoz_14"))->property("readOnly").toBool());
        zotest::typeInto(zotest::child(&w, QStringLiteral("dbePoz_24")), QStringLiteral("7"));
        // Typing into the locked position must leave the stored 1 000 in the record.
        EXPECT_EQ(f(w.tblPit(), 24), 1000);
        zotest::click(w.btnAnuluj);
    });
    dialogs.answer(mrOk);
    EXPECT_FALSE(EditDeklaracjaPIT5L(2024, 1, 1, false, 3));
    EXPECT_EQ(dialogs.messages().back().request.text,
              QStringLiteral("Deklaracja jest edytowana przez innego użytkownika."));
    // Ends the pending edit before the table closes. The last call of the test depends on the
    // declaration being free again.
    elsewhere.cancel();
    elsewhere.close();

    // Released: the same declaration opens for editing and saves.
    dialogs.answerDialog(
        [](QDialog& d) { zotest::click(static_cast<TfrmPreViewPIT5L_V2&>(d).btnZatwierdz); });
    EXPECT_TRUE(EditDeklaracjaPIT5L(2024, 1, 1, false, 3));
}

TEST_F(FormularzPIT5L, TheListsNewOpensTheFormAndOffersThePrintout)
{
    // Connects the list to the form; the services it fills in are process-wide, which is why they
    // are cleared again below.
    registerDeclarationsWindowServices();
    // Clears the global hooks and closes the shared data sets in a destructor, so it also happens
    // when the test is left early. It is declared before the list and therefore runs after the
    // list is gone.
    struct Restore
    {
        ~Restore()
        {
            services::declarationLists() = {};
            TfrmDeklaracjePIT5::FormularzPIT() = {};
            DMG->qryPIT5L.close();
            DMG->tblGlobalUdzialowiec.close();
        }
    } restore;
    auto list = std::make_unique<TfrmDeklaracjePIT5>(true);
    DMG->tblGlobalUdzialowiec.open();
    list->dseMain->setDataSet(&DMG->qryPIT5L);
    list->dseUdzial->setDataSet(&DMG->tblGlobalUdzialowiec);
    // Called by hand once both data sources are attached, because the handler works on the owner
    // selected in them.
    list->dseUdzialDataChange();
    dialogs.answerDialog([](QDialog& d) {
        auto& w = static_cast<TfrmPreViewPIT5L_V2&>(d);
        // Opened from the list, the form uses the edition that rounds to whole złoty.
        EXPECT_TRUE(w.WholeZloty());
        zotest::click(w.btnZatwierdz);
    });
    dialogs.answer(mrNo); // no printout
    // Runs the form and then the printout question, both modal, so their answers are queued above
    // in that order.
    list->acnNowyExecute();
    EXPECT_EQ(dialogs.messages().back().request.text, QStringLiteral("Czy chcesz wydrukować deklarację?"));
    // The fiscal year's first month; January to July of the source's typed months.
    EXPECT_EQ(list->GetMiesiacId(), 7);
    // No where clause is needed because this test saves a single declaration. The income equals
    // February's 15 000 in the first test, so March to July add nothing.
    EXPECT_EQ(value(DMG->dbGlobal, QStringLiteral("select POZ_4 || '|' || POZ_48 from D00018QZ")).toString(),
              QStringLiteral("07 - 2024|15000.0"));
    // The list must let go of the shared data sets before Restore closes them.
    list.reset();
}

TEST_F(FormularzPIT5L, PageKeysOpenTheNextPageOrScrollToTheEndOfThisOne)
{
    dialogs.answerDialog([](QDialog& d) {
        auto& w = static_cast<TfrmPreViewPIT5L_V2&>(d);
        w.resize(500, 300); // every page scrolls
        // One key press: the position it starts from, the key, then the page control, page index
        // and position where the focus must end up.
        struct Krok
        {
            const char* z;
            int key;
            QTabWidget* strony;
            int strona;
            const char* na;
            bool przewiniete; // the page left scrolled to its end
        };
        // Return, Tab, Down and the keypad's Enter all have to work. P18 and P76 are followed by a
        // position on the same page, so that page scrolls; the others turn a page. P81 crosses
        // into the second page control, and position 106 there wraps round to the first page of
        // the first one.
        const Krok kroki[] = {
            {"dbePoz_18", Qt::Key_Return, w.pcPit5L, 0, "dbePoz_19", true},
            {"dbePoz_24", Qt::Key_Return, w.pcPit5L, 1, "dbePoz_26", false},
            {"dbePoz_42", Qt::Key_Tab, w.pcPit5L, 2, "dbePoz_43", false},
            {"dbePoz_76", Qt::Key_Down, w.pcPit5L, 2, "dbePoz_77", true},
            {"dbePoz_81", Qt::Key_Down, w.pcPit5A, 0, "dbeAPoz_6", false},
            {"dbeAPoz_51", Qt::Key_Enter, w.pcPit5A, 1, "dbeAPoz_54", false},
            {"dbeAPoz_106", Qt::Key_Tab, w.pcPit5L, 0, "dbePoz_5", false},
        };
        for (const Krok& k : kroki) {
            QWidget* z = zotest::child(&w, QLatin1String(k.z));
            // Brings the starting position into view. A page's parent is the internal stack of its
            // QTabWidget, so the tab widget is the grandparent. The walk goes up to the dialog
            // because the page controls are nested, and a widget on a hidden page would not take
            // the focus.
            for (QWidget* p = z; p && p != &w; p = p->parentWidget())
                if (auto* tabs = qobject_cast<QTabWidget*>(
                        p->parentWidget() ? p->parentWidget()->parentWidget() : nullptr))
                    tabs->setCurrentWidget(p);
            z->setFocus(Qt::OtherFocusReason);
            leave(k.key);
            // Both page controls are themselves pages of pcDeklaracja, so its current page tells
            // which part of the form is showing.
            EXPECT_EQ(w.pcDeklaracja->currentWidget(), k.strony) << k.z;
            EXPECT_EQ(k.strony->currentIndex(), k.strona) << k.z;
            ASSERT_NE(QApplication::focusWidget(), nullptr);
            EXPECT_EQ(QApplication::focusWidget()->objectName(), QLatin1String(k.na)) << k.z;
            if (k.przewiniete) {
                auto* scroll = static_cast<QScrollArea*>(k.strony->currentWidget())->verticalScrollBar();
                // Without this check the next one would pass on a page that does not scroll at
                // all, where value and maximum are both 0.
                EXPECT_GT(scroll->maximum(), 0) << k.z;
                EXPECT_EQ(scroll->value(), scroll->maximum()) << k.z;
            }
        }
        zotest::click(w.btnAnuluj);
    });
    TfrmPreViewPIT5L_V2 form;
    form.SetDeklaracja(2024, 1, 1, true);
    EXPECT_EQ(form.showModal(), mrCancel);
}
