// The F-01 definitions window (the formula editor's check, "Domyślne" with its
// right and question), the statement computed on a small year with its error
// report, and the two printed pages read back from a PDF.
#include "LedgerWindowFixture.h"
#include "StatementsFixture.h"
#include "app/DMFirm.h"
#include "ledger/DMKsiegi.h"
#include "ledger/F01Zest.h"
#include "ledger/windows/DefF01.h"
#include "ledger/windows/ZestF01.h"
#include "ledger/windows/repF01.h"
#include "platform/db/Table.h"
#include "support/PdfProbe.h"
#include "support/TempDir.h"
#include "ui/ComboBoxMonth.h"
#include "ui/DBGridSel.h"

#include <QPlainTextEdit>
#include <QPushButton>

using zotest::child;
using zotest::click;
using zotest::LedgerWindowTest;

namespace {

// The literals hold Polish letters in UTF-8, so they are decoded explicitly and compare equal to
// the texts the windows show.
QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// Works on a form cut down to seven positions whose formulas are simple enough to compute by hand.
// The same rows serve the definitions window and the computed statement, so changing a formula
// here moves the figures expected in both.
class F01WindowTest : public LedgerWindowTest
{
protected:
    void SetUp() override
    {
        LedgerWindowTest::SetUp();
        zotest::emptyStatementLayouts(rok());
        const struct
        {
            int id;
            // Null for a heading, which has an ID but no number on the form.
            QVariant numer;
            const char* nazwa;
            const char* formula;
            const char* typ;
        } rows[] = {
            {1, QVariant(), "Dział 1. PRZYCHODY", "", "G"},
            {3, 1, "Przychody ogółem", "poz(4)+poz(5)", "D"},
            {4, 2, "Przychody netto ze sprzedaży", "saldo('7*';'ma';'n')", ""},
            {5, 3, "Pozostałe przychody", "1000", ""},
            {25, 10, "Wynik brutto - zysk", "MAX(0;poz(3)-poz(10))", ""},
            {62, 40, "VAT należny", "zaokr(vat7(20)/1000;1)", ""},
            {74, 50, "Środki pieniężne", "tb(38;'p')", ""},
        };
        // An empty formula is bound as a null value, not as an empty string, so the heading row
        // has no formula at all in the database.
        for (const auto& r : rows)
            exec(rok(), u("insert into R00035QZ (ID, NUMER, NAZWA, FORMULA, TYP) values (?, ?, ?, ?, ?)"),
                 {r.id, r.numer, u(r.nazwa), *r.formula ? QVariant(u(r.formula)) : QVariant(), u(r.typ)});
        addKonto(u("201"));
        addKonto(u("700"), u("W"));
        // Both postings credit account 700: 2600.40 by the end of June, but only 2500.40 by the
        // end of March. The May posting is what tells a half-year statement from one for the first
        // quarter.
        post(d(2024, 2, 10), u("201"), u("700"), 2500.40);
        post(d(2024, 5, 10), u("201"), u("700"), 100);
    }
    // Reads the table itself and not the window, so a test sees what was really saved. A null
    // formula comes back as an empty string.
    QString formula(int id)
    {
        return value(rok(), u("select FORMULA from R00035QZ where ID = ?"), {id}).toString();
    }
    void openDefinitions()
    {
        ShowDefF01();
        ASSERT_TRUE(frmDefF01);
    }
    // Moves the shared dataset the definitions window works on, so the window's next action
    // applies to this position.
    void goTo(int id) { ASSERT_TRUE(DMKsiegi->tblF01Def.locate(u("ID"), id)); }
    // Every right, or every right but number 2.
    void withRight2(bool granted)
    {
        QString rights(TZoUser::kRightsLength, QLatin1Char('1'));
        // Rights count from 1 and the string from 0, so right number 2 is the character at index
        // 1.
        if (!granted) rights[1] = QLatin1Char('0');
        execAdmin(u("update D00008UM set UPRAWNIENIA = :P1 where UZYTKOWNIKID = :P2"), {rights, userId});
        // The change was made in the database behind the logged-in user's back; the rights have to
        // be loaded again before the window can act on them.
        ASSERT_EQ(user->LoadRights(mQZ, suite->firmId(1)), 1);
    }
};

// Presses the same button three times: without the right, with the right but answering No, and
// with the right answering Yes. The first two must leave the stored formula as it was.
TEST_F(F01WindowTest, DefaultsNeedTheEditRightAndAQuestionAndReplaceEveryFormula)
{
    setRokParam(u("RACHWYNPODATK"), u("6"));
    openDefinitions();
    withRight2(false);
    // Answers are queued before the click, because the click returns only once the dialog it
    // opened has been closed.
    dialogs.answer(mrOk); // the refusal
    click(frmDefF01->btnDomyslne);
    EXPECT_TRUE(dialogs.messages().back().request.text.contains(u("Brak uprawnień")));
    EXPECT_EQ(formula(3), u("poz(4)+poz(5)"));

    withRight2(true);
    dialogs.answer(mrNo);
    click(frmDefF01->btnDomyslne);
    EXPECT_EQ(formula(3), u("poz(4)+poz(5)"));

    dialogs.answer(mrYes);
    click(frmDefF01->btnDomyslne);
    EXPECT_EQ(formula(3), u("poz(4)+poz(6)+poz(7)+poz(8)"));
    // The heading gets no formula from the defaults either.
    EXPECT_EQ(formula(1), QString());
    EXPECT_EQ(formula(4), u("zaokr(rw(3;'n')/1000; 1)"));
    // Three answers were queued for three clicks, so nothing left over means that each click asked
    // exactly one thing.
    EXPECT_EQ(dialogs.pendingAnswers(), 0);
}

// With this parameter at 1 the button ends in a message, while the test above gets its defaults
// with 6. One answer is queued, for that message, and the formula stays.
TEST_F(F01WindowTest, DefaultsOfAnOlderVariantChangeNothing)
{
    setRokParam(u("RACHWYNPODATK"), u("1"));
    openDefinitions();
    dialogs.answer(mrOk);
    click(frmDefF01->btnDomyslne);
    EXPECT_TRUE(dialogs.messages().back().request.text.startsWith(u("Wzorce formuł dostępne są")));
    EXPECT_EQ(formula(3), u("poz(4)+poz(5)"));
}

TEST_F(F01WindowTest, TheEditorSavesOnlyAFormulaThatPassesTheCheck)
{
    openDefinitions();
    // Position 1 is the heading, of type G: the editor refuses it with a message and no editing
    // dialog opens.
    goTo(1);
    dialogs.answer(mrOk);
    frmDefF01->Edytuj();
    EXPECT_EQ(dialogs.messages().back().request.text, u("Dla tej pozycji nie można wprowadzać formuły."));

    goTo(5);
    // Filled inside the dialog's callback and checked after Edytuj() returns, when the memo itself
    // may be gone.
    int selected = -1;
    dialogs.answerDialog([&](QDialog& d) {
        EXPECT_TRUE(d.windowTitle().startsWith(u("Obliczanie F - 01")));
        auto* memo = child<QPlainTextEdit>(&d, u("memFormula"));
        // The third argument, 'x', names no known period, so the first OK must fail the check.
        memo->setPlainText(u("1+saldo('201';'wn';'x')"));
        click(child<QPushButton>(&d, u("btnOK")));
        // A failed check keeps the dialog open, and the same session can go on to a correct
        // formula.
        EXPECT_TRUE(d.isVisible());
        selected = memo->textCursor().selectionStart();
        memo->setPlainText(u("poz(4)*2"));
        click(child<QPushButton>(&d, u("btnOK")));
    });
    // Queued after the editor's answer because it is needed second: the message comes up from the
    // first OK, while the editor is still open.
    dialogs.answer(mrOk); // the check's message
    frmDefF01->Edytuj();
    EXPECT_EQ(dialogs.messages().back().request.text,
              u("Parametr określający okres jest nieprawidłowy (dozwolone: 'N', 'O', 'P')."));
    // The check selects the faulty call in the memo. In "1+saldo(...)" the characters 1 and + take
    // places 0 and 1, so saldo starts at 2.
    EXPECT_EQ(selected, 2);
    EXPECT_EQ(formula(5), u("poz(4)*2"));
    // The definitions window shows the new formula at once, without being opened again.
    EXPECT_EQ(frmDefF01->memFormula->toPlainText(), u("poz(4)*2"));
}

TEST_F(F01WindowTest, StatementComputesEveryPositionAndListsWhatFailed)
{
    TZestF01 z;
    z.DataOd = d(2024, 1, 1);
    z.DataDo = d(2024, 6, 30);
    setRokParam(u("RACHWYNPODATK"), u("9"));
    // Only January has a declaration, though the statement runs to the end of June. That is enough
    // for a value in position 62 and still leaves something to report.
    exec(DMF->dbFirm, u("insert into F00005QZ (ROK_ID, MIESIAC_ID, POZ_20) values (2024, 1, 23456)"));
    ASSERT_TRUE(ComputeZestF01(z));
    EXPECT_EQ(z.Okres.RokRaportu, 2024);
    // A range from January to June is filed under the quarter in which it ends.
    EXPECT_EQ(z.Okres.Kwartal, 2);
    // Position 4 is 2500.40 + 100 = 2600.40. Position 3 adds the constant 1000 of position 5 and
    // gives 3600.40. Position 25 takes off position 10, which has no row here and counts as
    // nothing, so it stays at 3600.40.
    EXPECT_DOUBLE_EQ(z.Wartosci[4], 2600.4);
    EXPECT_DOUBLE_EQ(z.Wartosci[3], 3600.4);
    EXPECT_DOUBLE_EQ(z.Wartosci[25], 3600.4);
    // 23456 / 1000 = 23.456, which zaokr with the step 1 brings to 23.
    EXPECT_DOUBLE_EQ(z.Wartosci[62], 23);
    EXPECT_DOUBLE_EQ(z.Wartosci[74], 0); // no balance sheet without its assignments
    // The months without a declaration give one message together, and position 74 adds none
    // although it came out as 0.
    EXPECT_EQ(z.Bledy, QStringList{u("Dla wybranego zakresu dat brakuje deklaracji VAT-7.")});
}

TEST_F(F01WindowTest, WindowShowsTheValuesAfterTheErrorReport)
{
    setRokParam(u("RACHWYNPODATK"), u("9"));
    dialogs.answerDialog([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), u("Parametry zestawienia F - 01."));
        // The month boxes count from 0, so indexes 0 and 2 choose January to March.
        child<TComboBoxMonth>(&d, u("cbxPoczatek"))->setCurrentIndex(0);
        child<TComboBoxMonth>(&d, u("cbxKoniec"))->setCurrentIndex(2);
        click(child<QPushButton>(&d, u("btnOK")));
    });
    QString report;
    // The second dialog in the queue is the error report, which appears after the parameters are
    // accepted.
    dialogs.answerDialog([&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), u("Raport błędów przy obliczaniu formularza F - 01."));
        report = d.findChild<QPlainTextEdit*>()->toPlainText();
        d.close();
    });
    ShowZestF01();
    ASSERT_TRUE(frmZestF01);
    EXPECT_EQ(report, u("Dla wybranego zakresu dat brakuje deklaracji VAT-7."));
    EXPECT_EQ(frmZestF01->Zest().Okres.Kwartal, 1);
    db::MemTable& t = frmZestF01->tblF01;
    ASSERT_TRUE(t.locate(u("ID"), 3));
    // 2500.40 of position 4 plus 1000 of position 5; the posting of May lies outside the quarter.
    EXPECT_EQ(t.fieldByName(u("CALC_KWOTA")).displayText().trimmed(), u("3 500,40"));
    ASSERT_TRUE(t.locate(u("ID"), 1));
    EXPECT_TRUE(t.fieldByName(u("CALC_KWOTA")).isNull()); // a heading shows nothing
    // The memo follows the current row, and the dataset now stands on the heading.
    EXPECT_EQ(frmZestF01->memFormula->toPlainText(), QString());
}

TEST_F(F01WindowTest, PrintoutPagesCarryTheValuesFirmAndPeriod)
{
    // Indexed by position ID and not by the number printed on the form, hence one element more
    // than the highest ID.
    std::array<double, kF01MaxId + 1> values{};
    values[3] = 1234567.6;
    values[4] = -2500;
    values[5] = 0.4; // rounds to 0: an empty box
    // An ID from the far end of the form, to prove that the second page is filled as well.
    values[176] = 42;
    TF01Firma firm;
    firm.Regon = u("123456785");
    firm.Nazwa = u("Alfa sp. z o.o.");
    firm.Miejscowosc = u("Łódź");
    firm.Pkd = u("62.01.Z");
    std::vector<TF01Pozycja> rows = {{3, 1, u("Przychody ogółem"), QString(), QString()},
                                     {176, 99, u("Ostatnia pozycja"), QString(), QString()}};
    auto rep = CreateRepF01(values, 2, 2024, rows, firm);
    rep->prepare();
    ASSERT_EQ(rep->pageCount(), 2);
    const report::Page& p1 = rep->pageStore().pages[0];
    // 1234567.6 is rounded to whole units and grouped by thousands; a negative amount keeps its
    // sign.
    EXPECT_EQ(p1.textOf(u("qrlPoz3")), u("1 234 568"));
    EXPECT_EQ(p1.textOf(u("qrlPoz4")), u("-2 500"));
    EXPECT_EQ(p1.textOf(u("qrlPoz5")), QString());
    // The code is spread over single boxes without its dots: 6, 2, 0, 1 and Z fill five, and the
    // sixth stays empty.
    EXPECT_EQ(p1.textOf(u("qrlPkd1")), u("6"));
    EXPECT_EQ(p1.textOf(u("qrlPkd6")), QString());
    EXPECT_EQ(rep->pageStore().pages[1].textOf(u("qrlPoz176")), u("42"));

    zotest::TempDir dir;
    const QString pdf = dir.path() + u("/f01.pdf");
    // The PDF is written from the prepared pages, so prepare() has to come first.
    report::writePdf(rep->pageStore(), pdf);
    EXPECT_EQ(zotest::pdfPages(pdf), 2);
    const QString page1 = zotest::pdfText(pdf, 1);
    EXPECT_TRUE(page1.contains(u("2 kwartału 2024 r."))) << page1.toStdString();
    EXPECT_TRUE(page1.contains(u("1 234 568")));
    EXPECT_TRUE(page1.contains(u("Przychody ogółem")));
    EXPECT_TRUE(page1.contains(u("123456785")));
    const QString page2 = zotest::pdfText(pdf, 2);
    EXPECT_TRUE(page2.contains(u("01.01.2024")));
    EXPECT_TRUE(page2.contains(u("Ostatnia pozycja")));

    // A range over two calendar years keeps the placeholders.
    auto two = CreateRepF01(values, 0, 0, rows, firm);
    // Quarter 0 and year 0 are how the caller says that the period has no single quarter to name.
    two->prepare();
    EXPECT_TRUE(two->pageStore().pages[0].textOf(u("qrlOkres")).contains(u("....... kwartału")));
}

} // namespace
