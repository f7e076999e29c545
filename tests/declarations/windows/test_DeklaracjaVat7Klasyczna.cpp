// The classic VAT-7 window over its descriptors, offscreen: a 2014 month and a
// 2010 VAT-7D quarter opened from the list's registry, computed from the
// fixture year's registers, saved and reopened; the pages, the read-only sums,
// the page switch keys, an amount left changed, the answer pairs with the
// VAT-ZD count, the quarterly labels, cancel and a missing stored row.
#include "JpkFixture.h"
#include "accounts/DMKonta.h"
#include "app/GlobalRoutines.h"
#include "declarations/vat7/Vat7KlasycznaRun.h"
#include "declarations/vat7/Vat7Rejestr.h"
#include "declarations/windows/DeklaracjaVat7Klasyczna.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "platform/widgets/DBControls.h"
#include "services/Services.h"
#include "support/gui/GuiInput.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

// The tests open the window as the list does, through the registry. The window runs inside that
// call, so what happens in it is written as a handler queued beforehand, and the stored rows are
// checked after the call returns.
class OknoVat7Klasyczne : public JpkVat
{
protected:
    void SetUp() override
    {
        JpkVat::SetUp();
        SetFirmParam(QStringLiteral("WSP_SPRZEDAZY"), QStringLiteral("100"));
        ZoFirm->Rodzaj = 0;
        ZoFirm->NazwaPelna = QStringLiteral("Alfa sp. z o.o.");
        ZoFirm->REGON = QStringLiteral("012345678");
    }
    void TearDown() override
    {
        // An answer still queued means that a window or message the test counted on did not
        // appear.
        EXPECT_EQ(dialogs.pendingAnswers(), 0);
        JpkVat::TearDown();
    }
    static bool otworz(const QString& Tabela, int Rok, int Miesiac, bool Nowa)
    {
        const auto it = vat7::OknaEdycji().find(Tabela);
        // An unknown key and a cancelled window both return false, so a bad key also records a
        // failure; otherwise a test expecting false would pass without opening a window.
        if (it == vat7::OknaEdycji().end()) {
            ADD_FAILURE() << "no window for " << Tabela.toStdString();
            return false;
        }
        return it.value()(Rok, Miesiac, Nowa);
    }
    static double f(TfrmPreViewVAT7Klasyczna& w, const QString& Pole)
    {
        // Reads the declaration's record and not the text of a control, so it shows whether an
        // edit has reached the data.
        return w.Run().Deklaracja().fieldByName(Pole).asDouble();
    }
    static bool b(TfrmPreViewVAT7Klasyczna& w, const QString& Pole)
    {
        return w.Run().Deklaracja().fieldByName(Pole).asBool();
    }
    // Shows the page holding the control and gives it the focus.
    static void naStronie(TfrmPreViewVAT7Klasyczna& w, const QString& Nazwa)
    {
        QWidget* c = zotest::child(&w, Nazwa);
        // A failed ASSERT leaves this helper only; the calling test goes on and would type into
        // whatever has the focus.
        ASSERT_NE(c, nullptr);
        // isAncestorOf looks through nested containers, so the control may lie at any depth on its
        // page. The page has to be current before setFocus, because a control on a hidden page
        // cannot take the focus.
        for (int i = 0; i < w.pgcVat7->count(); ++i)
            if (w.pgcVat7->widget(i)->isAncestorOf(c)) w.pgcVat7->setCurrentIndex(i);
        c->setFocus(Qt::OtherFocusReason);
    }
};

TEST_F(OknoVat7Klasyczne, AMonthOf2014IsComputedSavedAndReopenedAsStored)
{
    makeYear(spec(1, 2014));
    auto rok2014 = rokLocation(1, QStringLiteral("2014"));
    // Sales of 1000 with 230 tax and purchases of 400 with 92 tax give the 138 expected in Poz_48.
    wpis(*rok2014, 1, "S", 1, QDate(2014, 3, 10), {{109, 1000, 230, false}});
    wpis(*rok2014, 2, "Z", 2, QDate(2014, 3, 5), {{109, 400, 92, false}});

    dialogs.answerDialog([this](QDialog& d) {
        auto& w = static_cast<TfrmPreViewVAT7Klasyczna&>(d);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Deklaracja VAT-7"));
        EXPECT_EQ(w.pgcVat7->count(), 2);
        EXPECT_EQ(w.pgcVat7->tabText(0), QStringLiteral("Strona &1"));
        EXPECT_EQ(f(w, QStringLiteral("Poz_19")), 1000.0);
        EXPECT_EQ(f(w, QStringLiteral("Poz_36")), 230.0);
        EXPECT_EQ(f(w, QStringLiteral("Poz_48")), 138.0);
        // The derived sums are shown, not typed; the others are edits.
        for (int n : {35, 36, 45, 48, 50, 55}) {
            auto* t = zotest::child<QLineEdit>(&w, QStringLiteral("dbtPoz_%1").arg(n));
            ASSERT_NE(t, nullptr);
            EXPECT_TRUE(t->isReadOnly()) << n;
            // The dbt name marks a shown sum, the dbe name an edit; a sum must not have both
            // controls.
            EXPECT_EQ(w.findChild<QWidget*>(QStringLiteral("dbePoz_%1").arg(n)), nullptr) << n;
        }
        EXPECT_FALSE(zotest::child<QLineEdit>(&w, QStringLiteral("dbePoz_33"))->isReadOnly());

        // A changed amount, left, recomputes the sums: the stock-taking tax.
        ASSERT_TRUE(zotest::showActive(&w));
        // Left unchanged: nothing recomputed (the stale total stays).
        w.Run().Deklaracja().fieldByName(QStringLiteral("Poz_36")).setAsDouble(999);
        // 999 is a deliberately wrong total written straight into the record. It survives only if
        // leaving the edit without typing starts no recomputation.
        naStronie(w, QStringLiteral("dbePoz_33"));
        zotest::pressKey(Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_EQ(f(w, QStringLiteral("Poz_36")), 999.0);
        naStronie(w, QStringLiteral("dbePoz_33"));
        // The 70 joins the sales tax: 230 + 70 = 300 replaces the planted 999, and 300 - 92 = 208.
        zotest::typeText(QStringLiteral("70"));
        zotest::pressKey(Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_EQ(f(w, QStringLiteral("Poz_33")), 70.0);
        EXPECT_EQ(f(w, QStringLiteral("Poz_36")), 300.0);
        EXPECT_EQ(f(w, QStringLiteral("Poz_48")), 208.0);
        // Tab out of the last amount of page 1 stays; Enter goes on to page 2's first.
        naStronie(w, QStringLiteral("dbePoz_38"));
        zotest::pressKey(Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_EQ(w.pgcVat7->currentIndex(), 0);
        naStronie(w, QStringLiteral("dbePoz_38"));
        zotest::pressKey(Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(w.pgcVat7->currentIndex(), 1);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("dbePoz_39"));

        // The answer pairs: ticking one unticks the other, unticking ticks it; "2. nie" to
        // the VAT-ZD notices empties their count, "1. tak" keeps it.
        zotest::click(zotest::child(&w, QStringLiteral("cbxPoz_61_1")));
        EXPECT_TRUE(b(w, QStringLiteral("Poz_61_1")));
        EXPECT_FALSE(b(w, QStringLiteral("Poz_61_2")));
        zotest::click(zotest::child(&w, QStringLiteral("cbxPoz_61_1")));
        EXPECT_FALSE(b(w, QStringLiteral("Poz_61_1")));
        EXPECT_TRUE(b(w, QStringLiteral("Poz_61_2")));
        // The other box must follow on screen as well as in the record.
        EXPECT_TRUE(zotest::child<QCheckBox>(&w, QStringLiteral("cbxPoz_61_2"))->isChecked());
        naStronie(w, QStringLiteral("dbePoz_64"));
        zotest::typeText(QStringLiteral("0x7"));
        // Neither the letter nor the leading zero of the typed 0x7 may remain in the count.
        EXPECT_EQ(zotest::child<QLineEdit>(&w, QStringLiteral("dbePoz_64"))->text(), QStringLiteral("7"));
        zotest::click(zotest::child(&w, QStringLiteral("cbxPoz_63_1")));
        EXPECT_EQ(w.Run().Deklaracja().fieldByName(QStringLiteral("Poz_64")).asInt(), 7);
        zotest::click(zotest::child(&w, QStringLiteral("cbxPoz_63_2")));
        // The count must become null and not merely 0.
        EXPECT_TRUE(w.Run().Deklaracja().fieldByName(QStringLiteral("Poz_64")).isNull());
        zotest::click(w.btnOK);
    });
    ASSERT_TRUE(otworz(QStringLiteral("F00025QZ"), 2014, 3, true));
    // In SQLite one NULL makes the whole joined text NULL, so this comparison also proves that
    // every listed column was stored. The sums come out as 300.0 because they are real numbers,
    // the ticks as plain integers.
    EXPECT_EQ(value(firmDb(), QStringLiteral("SELECT Poz_36 || '|' || Poz_48 || '|' || Poz_61_2 || '|' || "
                                             "Poz_63_2 || '|' || Poz_56 || '|' || OKRES FROM F00025QZ "
                                             "WHERE ROK_ID = 2014 AND MIESIAC_ID = 3"))
                  .toString(),
              QStringLiteral("300.0|208.0|1|1|0|M"));

    // Reopened: as stored, even with the registers changed since.
    wpis(*rok2014, 3, "S", 1, QDate(2014, 3, 11), {{109, 100, 23, false}});
    // Recomputed, the added 23 would make Poz_20 253; 230 shows that the stored row was loaded.
    dialogs.answerDialog([](QDialog& d) {
        auto& w = static_cast<TfrmPreViewVAT7Klasyczna&>(d);
        EXPECT_EQ(f(w, QStringLiteral("Poz_20")), 230.0);
        EXPECT_EQ(f(w, QStringLiteral("Poz_33")), 70.0);
        EXPECT_EQ(zotest::child<QLabel>(&w, QStringLiteral("lblNaglowek_1"))->text(),
                  QStringLiteral("VAT-7"));
        EXPECT_TRUE(zotest::child<QCheckBox>(&w, QStringLiteral("cbxPoz_61_2"))->isChecked());
        zotest::click(w.btnAnuluj);
    });
    EXPECT_FALSE(otworz(QStringLiteral("F00025QZ"), 2014, 3, false));

    // A period never stored.
    dialogs.answer(mrOk);
    // Only a message is answered here, because no window opens for a period without a row.
    EXPECT_FALSE(otworz(QStringLiteral("F00025QZ"), 2014, 5, false));
    EXPECT_EQ(dialogs.messages().back().request.text, vat7::kBrakDeklaracjiVat7);
}

TEST_F(OknoVat7Klasyczne, AVat7DQuarterOf2010HasItsAdvancesPage)
{
    makeYear(spec(1, 2010));
    auto rok2010 = rokLocation(1, QStringLiteral("2010"));
    // April brings 220 of tax and May 440, so the quarter has 660 in Poz_46 and the advances page
    // shows each month's part.
    wpis(*rok2010, 1, "S", 1, QDate(2010, 4, 10), {{101, 1000, 220, false}});
    wpis(*rok2010, 2, "S", 1, QDate(2010, 5, 20), {{101, 2000, 440, false}});

    dialogs.answerDialog([](QDialog& d) {
        auto& w = static_cast<TfrmPreViewVAT7Klasyczna&>(d);
        // The advances page comes after the three ordinary ones, hence index 3.
        ASSERT_EQ(w.pgcVat7->count(), 4);
        EXPECT_EQ(w.pgcVat7->tabText(3), QStringLiteral("Wyliczenie zaliczek"));
        EXPECT_EQ(zotest::child<QLabel>(&w, QStringLiteral("lblPoz_4"))->text(),
                  QStringLiteral("4. Kwartał"));
        EXPECT_EQ(f(w, QStringLiteral("Poz_46")), 660.0);
        EXPECT_EQ(f(w, QStringLiteral("Poz_9z")), 220.0);
        EXPECT_EQ(f(w, QStringLiteral("Poz_14z")), 440.0);
        EXPECT_TRUE(zotest::child<QCheckBox>(&w, QStringLiteral("cbxPoz_15_1z"))->isChecked());
        EXPECT_TRUE(zotest::child<QCheckBox>(&w, QStringLiteral("cbxPoz_63_1"))->isChecked());
        EXPECT_TRUE(zotest::child<QLineEdit>(&w, QStringLiteral("dbePoz_16z"))->isReadOnly());
        EXPECT_EQ(f(w, QStringLiteral("Poz_59")), 0.0);
        // Point B: clicking recomputes nothing, leaving the box does.
        ASSERT_TRUE(zotest::showActive(&w));
        naStronie(w, QStringLiteral("cbxPoz_15_2z"));
        // The tick reaches the record at once and clears its partner, but Poz_59 stays 0 until the
        // focus moves. Checking it before the next naStronie is what separates the two steps.
        zotest::click(zotest::child(&w, QStringLiteral("cbxPoz_15_2z")));
        EXPECT_FALSE(b(w, QStringLiteral("Poz_15_1z")));
        EXPECT_EQ(f(w, QStringLiteral("Poz_59")), 0.0);
        // Moving the focus away starts the computation: 220 and 440 appear as Poz_16z and Poz_18z,
        // and Poz_59 becomes 220 + 440 = 660.
        naStronie(w, QStringLiteral("dbePoz_4z"));
        QApplication::processEvents();
        EXPECT_EQ(f(w, QStringLiteral("Poz_16z")), 220.0);
        EXPECT_EQ(f(w, QStringLiteral("Poz_18z")), 440.0);
        EXPECT_EQ(f(w, QStringLiteral("Poz_59")), 660.0);
        // Leaving page 1's last amount by Down goes on to position 44.
        naStronie(w, QStringLiteral("dbePoz_43"));
        zotest::pressKey(Qt::Key_Down);
        QApplication::processEvents();
        EXPECT_EQ(w.pgcVat7->currentIndex(), 1);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("dbePoz_44"));
        zotest::click(w.btnOK);
    });
    // The quarter is opened by its first month: month 4 gives quarter 2 in Poz_4.
    ASSERT_TRUE(otworz(QStringLiteral("F00016QZ"), 2010, 4, true));
    EXPECT_EQ(
        value(firmDb(), QStringLiteral("SELECT OKRES || '|' || Poz_4 || '|' || Poz_59 || '|' || Poz_15_2z "
                                       "FROM F00016QZ WHERE ROK_ID = 2010 AND MIESIAC_ID = 4"))
            .toString(),
        QStringLiteral("D|2|660.0|1"));

    dialogs.answerDialog([](QDialog& d) {
        auto& w = static_cast<TfrmPreViewVAT7Klasyczna&>(d);
        EXPECT_TRUE(zotest::child<QCheckBox>(&w, QStringLiteral("cbxPoz_15_2z"))->isChecked());
        // Reopening must bring back both the tick and the sum that depends on it.
        EXPECT_EQ(f(w, QStringLiteral("Poz_59")), 660.0);
        zotest::click(w.btnAnuluj);
    });
    EXPECT_FALSE(otworz(QStringLiteral("F00016QZ"), 2010, 4, false));
}

TEST_F(OknoVat7Klasyczne, AQuarterlyVat7KIsRelabelledAndCancelLeavesNoRow)
{
    // Shared by the new and the reopened declaration, so both have to carry the same labels.
    // fromUtf8 is needed for the ł of Kwartał, which fromLatin1 would garble.
    const auto etykiety = [](TfrmPreViewVAT7Klasyczna& w) {
        const std::pair<const char*, const char*> oczekiwane[] = {
            {"lblNaglowek_1", "VAT-7K"}, {"lblStrona_1", "VAT-7K"}, {"lblStrona_2", "VAT-7K"},
            {"lblPoz_4", "4. Kwartał"},  {"Label86", "(9)"},        {"Label179", "(9)"}};
        for (const auto& [nazwa, tekst] : oczekiwane)
            EXPECT_EQ(zotest::child<QLabel>(&w, QLatin1String(nazwa))->text(), QString::fromUtf8(tekst))
                << nazwa;
        EXPECT_TRUE(zotest::child<QLabel>(&w, QStringLiteral("lblSkladajacy"))
                        ->text()
                        .startsWith(QStringLiteral("Mali podatnicy")));
    };
    dialogs.answerDialog([&etykiety](QDialog& d) {
        auto& w = static_cast<TfrmPreViewVAT7Klasyczna&>(d);
        etykiety(w);
        EXPECT_EQ(w.Run().Deklaracja().fieldByName(QStringLiteral("Poz_4")).asString(), QStringLiteral("4"));
        zotest::click(w.btnAnuluj);
    });
    // The suffix K in the key asks for a new quarterly declaration; the row itself goes to
    // F00031QZ.
    EXPECT_FALSE(otworz(QStringLiteral("F00031QZ:K"), 2015, 10, true));
    EXPECT_EQ(value(firmDb(), QStringLiteral("SELECT COUNT(*) FROM F00031QZ")).toInt(), 0);

    dialogs.answerDialog([](QDialog& d) { zotest::click(static_cast<TfrmPreViewVAT7Klasyczna&>(d).btnOK); });
    ASSERT_TRUE(otworz(QStringLiteral("F00031QZ:K"), 2015, 10, true));
    EXPECT_EQ(value(firmDb(), QStringLiteral("SELECT OKRES FROM F00031QZ")).toString(), QStringLiteral("K"));
    // Stored, it opens as the VAT-7K it is and computes over its quarter.
    dialogs.answerDialog([&etykiety](QDialog& d) {
        auto& w = static_cast<TfrmPreViewVAT7Klasyczna&>(d);
        etykiety(w);
        EXPECT_TRUE(w.Run().Kwartalna());
        zotest::click(w.btnAnuluj);
    });
    // The plain table name is enough here: the stored OKRES of K decides the labels and the
    // quarter.
    EXPECT_FALSE(otworz(QStringLiteral("F00031QZ"), 2015, 10, false));
    // Every edition is in the list's registry.
    for (const char* t : {"F00013QZ", "F00015QZ", "F00021QZ", "F00023QZ", "F00025QZ", "F00031QZ", "F00014QZ",
                          "F00016QZ", "F00022QZ", "F00024QZ", "F00026QZ", "F00032QZ"})
        EXPECT_TRUE(vat7::OknaEdycji().contains(QLatin1String(t))) << t;
}

TEST_F(OknoVat7Klasyczne, EveryEditionsStoredRowOpensInItsWindowWithEveryControlBound)
{
    // The year and month of the row made for each table. Months 1 and 7 both begin a quarter, so
    // they suit monthly and quarterly editions alike.
    const std::tuple<const char*, int, int> okresy[] = {
        {"F00013QZ", 2009, 1}, {"F00015QZ", 2010, 1}, {"F00021QZ", 2011, 1}, {"F00023QZ", 2013, 1},
        {"F00025QZ", 2014, 1}, {"F00031QZ", 2015, 7}, {"F00014QZ", 2009, 1}, {"F00016QZ", 2010, 1},
        {"F00022QZ", 2011, 1}, {"F00024QZ", 2013, 1}, {"F00026QZ", 2014, 1}, {"F00032QZ", 2015, 7}};
    for (const auto& [tabela, rok, miesiac] : okresy) {
        const vat7::TEdycjaVat7Klasyczna& e = *vat7::EdycjaVat7Klasyczna(QLatin1String(tabela));
        vat7::TVat7KlasycznaRun run(e);
        // The last argument makes the period a quarter for the VAT-7D editions.
        run.SetOkres(rok, miesiac, e.Vat7D());
        services::Findings found;
        ASSERT_TRUE(run.Append(found));
        ASSERT_TRUE(run.ComputeFromBooks(found));
        // The 12 is a marker: it is set after ComputeFromBooks, which might otherwise overwrite
        // it, and is read back in the window to prove that the saved row was opened.
        run.SetPozycja(e.Pierwsza2, 12);
        ASSERT_TRUE(run.Save(found)) << tabela;

        dialogs.answerDialog([&e, tabela](QDialog& d) {
            auto& w = static_cast<TfrmPreViewVAT7Klasyczna&>(d);
            // VAT-7D editions have one page more, for the advances.
            EXPECT_EQ(w.pgcVat7->count(), e.Strony + (e.Vat7D() ? 1 : 0)) << tabela;
            // (DBEdit and DBCheck have no meta-object of their own: cast each widget.)
            for (QWidget* c : w.findChildren<QWidget*>()) {
                // Widgets that are neither a DBEdit nor a DBCheck are passed over; for the rest a
                // null field means that the control found no column to show.
                const db::Field* pole = nullptr;
                if (auto* edit = dynamic_cast<widgets::DBEdit*>(c))
                    pole = edit->field();
                else if (auto* box = dynamic_cast<widgets::DBCheck*>(c))
                    pole = box->field();
                else
                    continue;
                EXPECT_NE(pole, nullptr) << tabela << " " << c->objectName().toStdString();
            }
            EXPECT_NE(w.findChild<QWidget*>(QStringLiteral("dbePoz_%1").arg(e.Ostatnia1)), nullptr) << tabela;
            EXPECT_EQ(f(w, QStringLiteral("Poz_%1").arg(e.Pierwsza2)), 12.0) << tabela;
            zotest::click(w.btnAnuluj);
        });
        EXPECT_FALSE(otworz(QLatin1String(tabela), rok, miesiac, false)) << tabela;
    }
}

TEST_F(OknoVat7Klasyczne, TheChosenOfficeBecomesPosition6ByTheEditionsRule)
{
    // The replaced chooser below works on DMKonta's table, so the module has to exist first.
    ASSERT_NE(DMKonta, nullptr);
    exec(rokDb(), QStringLiteral("insert into R00029QZ (ID, NUMER, NAZWA, ULICA, DOM, KODPOCZTOWY, MIASTO) "
                                 "values (1, 1, 'Urząd Skarbowy', 'Al. Róż', '10', '30-415', 'Kraków')"));
    auto& choose = services::windows().chooseUrzad;
    // choose is a reference to the shared hook, so assigning it changes it for the whole program.
    // The saved one is put back at the end, or later tests would get this replacement.
    const auto saved = choose;
    choose = [] {
        // Closing and opening again makes the table read the row just inserted; locate then leaves
        // it on that office, and a failed search acts as a cancelled choice.
        DMKonta->tblFirmRokDLGUrzad.close();
        DMKonta->tblFirmRokDLGUrzad.open();
        return DMKonta->tblFirmRokDLGUrzad.locate(QStringLiteral("ID"), 1) ? mrOk : mrCancel;
    };
    // Two layouts: F00025QZ takes the street as it stands and puts a comma before the post code;
    // the other two put ul. in front even of Al. Róż and leave that comma out.
    const std::pair<const char*, const char*> przypadki[] = {
        {"F00025QZ", "Urząd Skarbowy, Al. Róż 10, 30-415 Kraków"},
        {"F00026QZ", "Urząd Skarbowy, ul. Al. Róż 10 30-415 Kraków"},
        {"F00021QZ", "Urząd Skarbowy, ul. Al. Róż 10 30-415 Kraków"},
    };
    for (const auto& [tabela, linia] : przypadki) {
        dialogs.answerDialog([linia](QDialog& d) {
            auto& w = static_cast<TfrmPreViewVAT7Klasyczna&>(d);
            zotest::click(w.btnPoz_6);
            EXPECT_EQ(w.Run().Deklaracja().fieldByName(QStringLiteral("Poz_6")).asString(),
                      QString::fromUtf8(linia));
            zotest::click(w.btnAnuluj);
        });
        // Each edition opens as new for the same January 2014 and is cancelled.
        EXPECT_FALSE(otworz(QLatin1String(tabela), 2014, 1, true));
    }
    choose = saved;
}

} // namespace
