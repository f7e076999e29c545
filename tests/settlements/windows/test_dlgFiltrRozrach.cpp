// The settlements filter's contractor: chosen in the contractor picker, it shows in
// the field and its id goes to the filter.
#include "SettlementsFixture.h"
#include "accounts/windows/brKartoteka.h"
#include "settlements/windows/dlgFiltrRozrach.h"
#include "ui/ListWindowBase.h"

#include <QAction>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

using zotest::SettlementsTest;

class FiltrRozrachTest : public SettlementsTest
{
};

TEST_F(FiltrRozrachTest, TheContractorChosenInThePickerFillsTheField)
{
    // ID differs from NUMER in both rows (7 against 1, 8 against 2), so a field filled from the
    // wrong column would show 2 instead of 8.
    exec(rok(), QStringLiteral("INSERT INTO R00015QZ (NUMER, ID, NAZWAPELNA, NAZWASKROCONA) VALUES "
                               "(1, 7, 'Hurtownia Żółw', 'Żółw'), (2, 8, 'Biuro Alfa', 'Alfa')"));
    TfrmFiltrRozrach f;
    // An account is entered first, so that the check for an empty field below proves that choosing
    // a contractor clears it.
    f.edtKonto->setText(QStringLiteral("201-1"));
    dialogs.answerDialog([](QDialog& d) {
        auto& b = dynamic_cast<TfrmBrowseKartoteka&>(d);
        // OK takes the row the table stands on, so the cursor has to be moved before the click.
        EXPECT_TRUE(b.Table()->locate(QStringLiteral("ID"), 8));
        b.btnOK->click();
    });
    f.edtKontrahent->button()->trigger();
    EXPECT_EQ(f.edtKontrahent->text(), QStringLiteral("Biuro Alfa"));
    EXPECT_EQ(f.edtKontrahentId->text(), QStringLiteral("8"));
    EXPECT_TRUE(f.edtKonto->text().isEmpty());

    // Cancel keeps the contractor chosen before.
    dialogs.answerDialog([](QDialog& d) { dynamic_cast<TfrmBrowseKartoteka&>(d).btnAnuluj->click(); });
    // The field already holds a contractor, so a cancelled picker that wrote an empty choice would
    // show up here.
    f.edtKontrahent->button()->trigger();
    EXPECT_EQ(f.edtKontrahent->text(), QStringLiteral("Biuro Alfa"));
    EXPECT_EQ(f.edtKontrahentId->text(), QStringLiteral("8"));
}

TEST_F(FiltrRozrachTest, TheQuickDateButtonsNameTheirRangesInFull)
{
    TfrmFiltrRozrach f;
    // Both boxes hold buttons with the same object names, so the search starts from the box and
    // not from the form. The result is used without a null check: renaming a button in the form
    // means renaming it here.
    for (QGroupBox* box : {f.gbxDataKs, f.gbxDataPlat}) {
        QStringList captions;
        for (const char* name : {"btnDzien", "btnTydzien", "btnMiesiac", "btnRokKal", "btnRokObr"})
            captions << box->findChild<QPushButton*>(QLatin1String(name))->text();
        EXPECT_EQ(captions,
                  (QStringList{QStringLiteral("Dzisiejszy dzień"), QStringLiteral("Bieżący tydzień"),
                               QStringLiteral("Bieżący miesiąc"), QStringLiteral("Bieżący rok kalendarzowy"),
                               QStringLiteral("Rok obrachunkowy")}));
    }
}

} // namespace
