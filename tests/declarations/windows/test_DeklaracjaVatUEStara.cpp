// The VAT-UE and VAT-UEK windows of versions 1 to 3, offscreen: each version's
// controls bound to its fields and laid on its pages, a new VAT-UE opened
// through the list's slot, its attachment row added in the row dialog, a save
// that fails keeping the window open, and a correction merged and saved.
#include "VatUEFixture.h"
#include "declarations/vateu/VatUEStare.h"
#include "declarations/windows/DeklaracjaVatUEStara.h"
#include "declarations/windows/brDeklaracjeVATUE.h"
#include "declarations/windows/brDeklaracjeVATUEK.h"
#include "platform/db/Field.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Table.h"
#include "platform/widgets/DBControls.h"
#include "support/gui/DialogHandler.h"
#include "support/gui/GuiInput.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

// A window is built for one edition and opened either directly, to check its controls, or through
// the list's slot, to check what it stores.
class OknoVatUEStare : public VatUETest
{
protected:
    void SetUp() override
    {
        VatUETest::SetUp();
        ZoFirm->Rodzaj = 0;
        ZoFirm->NazwaPelna = QStringLiteral("Alfa sp. z o.o.");
        // Puts the windows into the lists' FormularzStary slots; the opening tests below go
        // through those slots and assert that they are filled.
        registerVatUEStareOkna();
    }
    void TearDown() override
    {
        // Disarms a write failure that a test cut short may have left, so that it cannot hit the
        // teardown or the next test.
        db::testing::failNthWrite(0);
        EXPECT_EQ(dialogs.pendingAnswers(), 0);
        VatUETest::TearDown();
    }
    zotest::DialogHandler dialogs;
};

// The field a bound control shows; "" when the widget is none of them.
QString polePola(QWidget* w)
{
    if (auto* e = dynamic_cast<widgets::DBEdit*>(w)) return e->dataField();
    if (auto* c = dynamic_cast<widgets::DBCheck*>(w)) return c->dataField();
    if (auto* d = dynamic_cast<widgets::DBDateEdit*>(w)) return d->dataField();
    return {};
}

// One version's expected window, checked by sprawdzMape for VAT-UE and VAT-UEK alike.
struct Mapa
{
    int wersja;
    QStringList zakladki;
    // objectName=field of controls that must be there
    QStringList pola;
    QStringList brak; // controls the version has not
    // Two controls on either side of the page break, the first on page 1 and the second on page 2.
    // In VAT-UE version 1, row 10 of section C is still on the first page and row 11 is on the
    // second.
    const char* strona1;
    const char* strona2;
};

// Failed ASSERTs end only this function, so the caller's own checks on the grids still run.
void sprawdzMape(QWidget& w, QTabWidget* tabs, const Mapa& m)
{
    QStringList zakladki;
    for (int i = 0; i < tabs->count(); ++i)
        zakladki << tabs->tabText(i);
    EXPECT_EQ(zakladki, m.zakladki);
    for (const QString& p : m.pola) {
        // dbePoz_6=Poz_6 splits into the object name and the field. The comparison is
        // case-sensitive, so POZ_4 and Poz_4 count as different names here.
        const QStringList nf = p.split(u'=');
        QWidget* c = w.findChild<QWidget*>(nf[0]);
        ASSERT_NE(c, nullptr) << nf[0].toStdString();
        EXPECT_EQ(polePola(c), nf[1]) << nf[0].toStdString();
    }
    for (const QString& b : m.brak)
        EXPECT_EQ(w.findChild<QWidget*>(b), nullptr) << b.toStdString();
    auto* s1 = w.findChild<QWidget*>(QStringLiteral("tbsStrona1"));
    auto* s2 = w.findChild<QWidget*>(QStringLiteral("tbsStrona2"));
    ASSERT_TRUE(s1 && s2);
    QWidget* ostatnia = w.findChild<QWidget*>(QLatin1String(m.strona1));
    QWidget* pierwsza = w.findChild<QWidget*>(QLatin1String(m.strona2));
    ASSERT_TRUE(ostatnia && pierwsza) << m.strona1;
    EXPECT_TRUE(s1->isAncestorOf(ostatnia)) << m.strona1;
    EXPECT_TRUE(s2->isAncestorOf(pierwsza)) << m.strona2;
}

TEST_F(OknoVatUEStare, TheVatUEFieldMapOfEachVersion)
{
    const QStringList glowne12{QStringLiteral("Deklaracja VAT-UE"), QStringLiteral("Deklaracja VAT-UE/A"),
                               QStringLiteral("Deklaracja VAT-UE/B")};
    // A control name can belong to one version and be wrong in another: version 1 must lack
    // dbtPOZ_6, while version 2 must have it. The page break moves too, from row 10 of section C
    // to row 2 of section D and, in version 3, to row 5.
    const Mapa mapy[] = {
        {1,
         glowne12,
         {"dbePoz_1=Poz_1", "dbtPOZ_4=POZ_4", "dbtPOZ_5=POZ_5", "dbePoz_6=Poz_6", "cbxPoz_7_1=Poz_7_1",
          "cbxPoz_7_2=Poz_7_2", "dbePoz_8=Poz_8", "dbePoz_9=Poz_9", "dbePoz_18=Poz_18",
          "dbePoz_C_12_A=Poz_C_12_A", "dbcPoz_C_12_D=Poz_C_12_D", "dbePoz_D_9_C=Poz_D_9_C",
          "dbePoz_19=Poz_19", "dbePoz_20=Poz_20", "dbePoz_21=Poz_21", "dbePoz_23=Poz_23", "dbePoz_24=Poz_24"},
         {"dbePoz_C_13_A", "dbePoz_D_10_A", "dbePoz_E_1_A", "dbgVATUEC", "dbtPOZ_6"},
         "dbcPoz_C_10_D",
         "dbePoz_C_11_A"},
        {2,
         glowne12 + QStringList{QStringLiteral("Deklaracja VAT-UE/C")},
         {"dbtPOZ_4=POZ_4", "dbtPOZ_5=POZ_5", "dbtPOZ_6=POZ_6", "dbePoz_7=Poz_7", "cbxPoz_8_1=Poz_8_1",
          "dbePoz_9=Poz_9", "dbePoz_10=Poz_10", "dbePoz_19=Poz_19", "dbcPoz_C_6_D=Poz_C_6_D",
          "dbePoz_E_5_C=Poz_E_5_C", "dbePoz_20=Poz_20", "dbePoz_22=Poz_22", "dbePoz_25=Poz_25",
          "dbePoz_26=Poz_26"},
         {"dbePoz_C_7_A", "dbePoz_D_7_A", "dbePoz_E_6_A", "dbcPoz_E_1_D"},
         "dbcPoz_D_2_D",
         "dbePoz_D_3_A"},
        {3,
         glowne12 + QStringList{QStringLiteral("Deklaracja VAT-UE/C")},
         {"dbePoz_7=Poz_7", "cbxPoz_8_2=Poz_8_2", "dbePoz_9=Poz_9", "dbePoz_C_12_B=Poz_C_12_B",
          "dbePoz_D_12_C=Poz_D_12_C", "dbePoz_E_12_C=Poz_E_12_C", "dbePoz_10=Poz_10", "dbePoz_12=Poz_12",
          "dbePoz_13=Poz_13", "dbePoz_15=Poz_15", "dbePoz_16=Poz_16"},
         {"dbePoz_17", "dbePoz_19", "dbePoz_C_13_A", "dbcPoz_E_12_D"},
         "dbcPoz_D_5_D",
         "dbePoz_D_6_A"},
    };
    for (const Mapa& m : mapy) {
        SCOPED_TRACE(m.wersja);
        TfrmPreViewVAT_UE w(*EdycjaVatUEStara(m.wersja));
        sprawdzMape(w, w.pgcVATUE, m);
        EXPECT_EQ(w.pgcDeklaracja->tabText(1), QStringLiteral("Strona &2"));
        EXPECT_EQ(w.dbgVATUE[0]->columnCount(), 4);
        // No triangular column in the services' grid.
        if (m.wersja > 1) {
            // Version 1 has no attachment C, so the third grid is looked at from version 2 on.
            EXPECT_EQ(w.dbgVATUE[2]->columnCount(), 3);
        }
    }
}

TEST_F(OknoVatUEStare, TheVatUEKFieldMapOfEachVersion)
{
    const QStringList strony{QStringLiteral("Strona &1"), QStringLiteral("Strona &2")};
    // The page break is marked here by the edit of the last position on page 1 and by a grid or
    // button on page 2.
    const Mapa mapy[] = {
        {1,
         strony,
         {"dbePoz_1=Poz_1", "dbtPOZ_4=POZ_4", "dbePoz_7=Poz_7", "cbxPoz_8_1=Poz_8_1", "dbePoz_9=Poz_9",
          "dbePoz_10=Poz_10", "dbePoz_19=Poz_19", "dbePoz_20=Poz_20", "dbePoz_22=Poz_22", "dbePoz_23=Poz_23"},
         {"dbgVatUEK_E", "dbtPOZ_6", "btnPolaczC"},
         "dbePoz_23",
         "dbgVatUEK_C"},
        {2,
         strony,
         {"dbtPOZ_4=POZ_4", "dbePoz_8=Poz_8", "cbxPoz_9_2=Poz_9_2", "dbePoz_10=Poz_10", "dbePoz_11=Poz_11",
          "dbePoz_20=Poz_20", "dbePoz_21=Poz_21", "dbePoz_23=Poz_23", "dbePoz_24=Poz_24"},
         {"dbePoz_25"},
         "dbePoz_24",
         "dbgVatUEK_E"},
        {3,
         strony,
         {"dbePoz_8=Poz_8", "cbxPoz_9_1=Poz_9_1", "dbePoz_10=Poz_10", "dbePoz_11=Poz_11", "dbePoz_13=Poz_13",
          "dbePoz_14=Poz_14"},
         {"dbePoz_15", "dbePoz_20"},
         "dbePoz_14",
         "btnPolaczC"},
    };
    for (const Mapa& m : mapy) {
        SCOPED_TRACE(m.wersja);
        TfrmPreViewVAT_UEK w(*EdycjaVatUEKStara(m.wersja));
        sprawdzMape(w, w.pgcVATUE, m);
        // Eight columns hold a before and an after side of four each, which is why the merge test
        // reads the VAT numbers from columns 1 and 5.
        EXPECT_EQ(w.dbgVatUEK[0]->columnCount(), 8);
        if (m.wersja > 1) {
            EXPECT_EQ(w.dbgVatUEK[2]->columnCount(), 6);
        }
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Korekta deklaracji VAT-UE"));
    }
}

TEST_F(OknoVatUEStare, ANewMonthFromTheListAddsARowAndAFailedSaveKeepsTheWindow)
{
    const QDate d(2014, 3, 3);
    // Thirteen contractors, one more than the twelve rows of the main declaration, so N13 has to
    // go to the attachment. The zero padding makes text order match number order, N02 before N10.
    for (int i = 1; i <= 13; ++i)
        wpis(rok(), i, 2, d, "DE", QStringLiteral("N%1").arg(i, 2, 10, QLatin1Char('0')), "X", 10 * i);
    ASSERT_TRUE(TfrmBrDeklaracjeVATUE::FormularzStary());

    dialogs.answerDialog([this](QDialog& d) {
        auto& w = static_cast<TfrmPreViewVAT_UE&>(d);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Deklaracja VAT-UE"));
        // A monthly declaration shows its month, not its quarter.
        EXPECT_TRUE(zotest::child(&w, QStringLiteral("dbtPOZ_4"))->isVisibleTo(&w));
        EXPECT_FALSE(zotest::child(&w, QStringLiteral("dbtPOZ_5"))->isVisibleTo(&w));
        EXPECT_EQ(zotest::child<QLineEdit>(&w, QStringLiteral("dbePoz_C_12_B"))->text(),
                  QStringLiteral("N12"));
        EXPECT_EQ(w.dbgVATUE[0]->rowCount(), 1);
        EXPECT_EQ(w.dbgVATUE[0]->item(0, 1)->text(), QStringLiteral("N13"));

        // A row typed in the dialog: refused without an amount, then taken.
        dialogs.answerDialog([this](QDialog& r) {
            // The row dialog opens inside the declaration window, so its handler is queued from
            // within the outer one, just before acnDodaj.
            auto& e = static_cast<TfrmEdPozycjaVATUEAB&>(r);
            EXPECT_EQ(e.windowTitle(), QStringLiteral("Dodawanie pozycji"));
            EXPECT_FALSE(e.cbxTransakcja->isVisibleTo(&e)); // attachment C: services, no mark
            e.edKodKraju->setText(QStringLiteral("CZ"));
            e.edNrVat->setText(QStringLiteral("777"));
            // Without an amount OK raises a message, answered here in advance, and the dialog
            // stays open for the amount to be added.
            dialogs.answer(mrOk);
            e.btnOK->click();
            EXPECT_TRUE(e.isVisible());
            // A decimal comma is accepted, and 12.5 is rounded to 13 whole units, shown as 13.00.
            e.edKwota->setText(QStringLiteral("12,5"));
            e.btnOK->click();
        });
        w.acnDodaj(2);
        ASSERT_EQ(w.dbgVATUE[2]->rowCount(), 1);
        EXPECT_EQ(w.dbgVATUE[2]->item(0, 2)->text(), QStringLiteral("13.00"));

        // The save fails: the error is shown and the window stays with what it holds.
        db::testing::failNthWrite(2);
        // The first write succeeds and the second fails. Both tables must still be empty
        // afterwards, so the save has to undo what it had already written.
        dialogs.answer(mrOk);
        w.btnOK->click();
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(dialogs.messages().back().request.text.isEmpty(), false);
        EXPECT_EQ(count(firma(), QStringLiteral("select count(*) from F00029QZ")), 0);
        EXPECT_EQ(count(firma(), QStringLiteral("select count(*) from F00030QZ")), 0);
        // With the failure disarmed, the same window is saved again without retyping; this second
        // click closes it and makes the slot return true.
        db::testing::failNthWrite(0);
        w.btnOK->click();
    });
    EXPECT_TRUE(TfrmBrDeklaracjeVATUE::FormularzStary()(2014, 1, 3, true));
    EXPECT_EQ(
        count(firma(), QStringLiteral("select count(*) from F00029QZ where POZ_6 = 2014 and POZ_4 = 3")), 1);
    // Two attachment rows: N13, which did not fit the main declaration, and the CZ row typed by
    // hand.
    EXPECT_EQ(
        count(firma(), QStringLiteral("select count(*) from F00030QZ where ROK = 2014 and MIESIAC = 3")), 2);

    // Opened again and cancelled: nothing changes.
    dialogs.answerDialog([](QDialog& d) {
        auto& w = static_cast<TfrmPreViewVAT_UE&>(d);
        // The recalculation runs before the cancel, so the count below shows that it stores
        // nothing by itself: the typed row of RODZAJ 3 is still there.
        w.btnPrzelicz->click();
        w.btnAnuluj->click();
    });
    EXPECT_FALSE(TfrmBrDeklaracjeVATUE::FormularzStary()(2014, 1, 3, false));
    EXPECT_EQ(count(firma(), QStringLiteral("select count(*) from F00030QZ where RODZAJ = 3")), 1);
}

TEST_F(OknoVatUEStare, ACorrectionMergesTwoMarkedRowsAndSaves)
{
    // Nothing filed for 2012 Q2: every books row comes without a "before" side.
    wpis(rok(), 1, 2, QDate(2012, 5, 5), "DE", "111", "X", 100);
    // A row typed by hand with only its "before" side.
    dialogs.answerDialog([this](QDialog& d) {
        // The books give one row: 5 May 2012 lies in quarter 2, the period opened below.
        auto& w = static_cast<TfrmPreViewVAT_UEK&>(d);
        ASSERT_EQ(w.dbgVatUEK[0]->rowCount(), 1);
        dialogs.answerDialog([](QDialog& r) {
            auto& e = static_cast<TfrmEdPozycjaVATUEK&>(r);
            // Only the before side is filled, with number 11; the books row has only the after
            // side, 111, so the two complete each other.
            e.edBKodKraju->setText(QStringLiteral("DE"));
            e.edBNrVat->setText(QStringLiteral("11"));
            e.edBKwota->setText(QStringLiteral("100"));
            e.btnOK->click();
        });
        w.acnDodaj(0);
        ASSERT_EQ(w.dbgVatUEK[0]->rowCount(), 2);
        // One row marked: refused.
        w.dbgVatUEK[0]->selectRow(0);
        dialogs.answer(mrOk);
        w.acnPolacz(0);
        EXPECT_EQ(dialogs.messages().back().request.text,
                  QStringLiteral("Można połączyć tylko dwie pozycje."));
        // Row 0 is still marked, so this second selectRow adds to the selection and makes the
        // pair.
        w.dbgVatUEK[0]->selectRow(1);
        w.acnPolacz(0);
        // One row replaces the pair, with 11 from the typed row on the before side and 111 from
        // the books on the after side.
        ASSERT_EQ(w.dbgVatUEK[0]->rowCount(), 1);
        EXPECT_EQ(w.dbgVatUEK[0]->item(0, 1)->text(), QStringLiteral("11"));
        EXPECT_EQ(w.dbgVatUEK[0]->item(0, 5)->text(), QStringLiteral("111"));
        w.btnOK->click();
    });
    ASSERT_TRUE(TfrmBrDeklaracjeVATUEK::FormularzStary());
    // Month 0 goes with a quarterly correction; quarter 2 selects the period.
    EXPECT_TRUE(TfrmBrDeklaracjeVATUEK::FormularzStary()(2012, 2, 0, true));
    EXPECT_EQ(
        count(firma(), QStringLiteral("select count(*) from F00019QZ where POZ_6 = 2012 and POZ_5 = 2")), 1);
    EXPECT_EQ(
        count(firma(), QStringLiteral("select count(*) from F00020QZ where BPoz_B = '11' and JPoz_B = '111' "
                                      "and ID = 3")),
        1);
}

} // namespace
