// The document editor offscreen: numbering while the header is typed, the
// order in which saving refuses a document, collective documents and "&Dalej",
// entering, saving and reopening a document, the wait for the numbering lock,
// rights and the one-editor rule, and a save that the database rolls back.
#include "DokumentFixture.h"
#include "app/ZoRegistry.h"
#include "app/windows/DMWindows.h"
#include "documents/DMDokumenty.h"
#include "documents/DokumentWorkingSet.h"
#include "documents/DokumentZapis.h"
#include "documents/windows/brDokPrzeglad.h"
#include "documents/windows/edDekret.h"
#include "documents/windows/edDokument.h"
#include "documents/windows/fltDokumenty.h"
#include "platform/db/ChangeLog.h"
#include "platform/sys/Ini.h"
#include "platform/widgets/DBControls.h"
#include "platform/widgets/DBGrid.h"
#include "services/Services.h"
#include "ui/CustomDBParserEdit.h"
#include "ui/DBGridSel.h"
#include "ui/FilterButtonZo.h"
#include "ui/WindowHelpers.h"
#include "ui/ZoSelEdit.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace zotest;

namespace {

// Drives the modal document editor without a screen. EditDokument blocks until its window closes,
// so what the user will do is queued first in dialogs as callbacks and answers, and the call that
// opens the window comes after. Queued entries are used up in order, so a test must queue them in
// the order the boxes appear. Checks on the result run once the call has returned.
class EdDokumentTest : public DokumentTest
{
protected:
    using Work = std::function<void(TfrmEditDokument&)>;

    // Gives the tests three accounts: 201 with kind R, which feeds settlement items, 700 with the
    // fixture's defaults, and 990, which is totalled apart when a document is checked for balance.
    void SetUp() override
    {
        DokumentTest::SetUp();
        addKonto(QStringLiteral("201"), QStringLiteral("R"));
        addKonto(QStringLiteral("700"));
        addKonto(QStringLiteral("990"), QStringLiteral("P")); // off the balance sheet
    }
    // Tests put lambdas into the shared documentEditor() hooks, and several of them capture locals
    // of the test by reference. Resetting the whole structure here keeps a later test from calling
    // into variables that no longer exist.
    void TearDown() override
    {
        services::documentEditor() = services::DocumentEditor();
        DokumentTest::TearDown();
    }

    // Runs the editor; work plays the user in the window (which it must close).
    int editor(int& id, int mode, const Work& work, QChar kind = u'N')
    {
        // Queued before the call below, because EditDokument does not return while the window is
        // open. An ASSERT in the callback leaves just the lambda, not the test, so the code after
        // editor() still runs when the window is of another type.
        dialogs.answerDialog([work](QDialog& d) {
            auto* form = dynamic_cast<TfrmEditDokument*>(&d);
            ASSERT_NE(form, nullptr) << d.objectName().toStdString();
            work(*form);
        });
        // Mode 1 enters a new document and mode 0 opens the one whose number is in id. The id goes
        // by reference: after a save the callers find the stored document's number in it. The last
        // argument is the same for every test that goes through here.
        return EditDokument(id, mode, kind, u'Z');
    }
    // Enters a new document when the test does not need its id afterwards; the number written into
    // the local variable is dropped. Tests that query the stored row by id call editor()
    // themselves.
    int enter(const Work& work)
    {
        int id = -1;
        return editor(id, 1, work);
    }

    // The header as a program would set it (the window follows).
    static db::Field& field(const char* name)
    {
        // Writes go to the shared working set that the open window is bound to, so a test can set
        // a field without finding its control. It works only while an editor has the document
        // loaded.
        db::Dataset& dok = DMDok->awcDok;
        // A dataset in Browse must be put into edit before a field can be set. One that is already
        // inserting or editing keeps its state, so several field() calls in a row build up one
        // pending change.
        if (dok.state() == db::Dataset::State::Browse) dok.edit();
        return dok.fieldByName(QLatin1String(name));
    }
    static QString header(const char* name)
    {
        return DMDok->awcDok.fieldByName(QLatin1String(name)).asString();
    }

    // A posting of the working set, as the posting editor leaves it.
    static void posting(TfrmEditDokument& form, const QString& wn, const QString& ma, double kwota)
    {
        // Writes a posting straight into the working set, bypassing the posting editor with its
        // proposals and questions. Nothing reaches the database until the document is saved.
        db::Dataset& z = DMDok->awcZapis;
        z.append();
        // The id is drawn from the same stored counters the program uses, here counter 4 of the
        // year's database, so rows appended by a test do not collide with one another.
        z.fieldByName(QStringLiteral("ID")).setAsInt(NextStoredNumber(DM->dbFirmRok, 4));
        z.fieldByName(QStringLiteral("IDDOK"))
            .setAsInt(DMDok->awcDok.fieldByName(QStringLiteral("ID")).asInt());
        // An empty account leaves its field unset, which makes a one-sided posting. With "201", ""
        // and 100 the amount counts on the Wn side alone; with both accounts given, one row counts
        // the same amount on both sides and balances by itself.
        if (!wn.isEmpty()) z.fieldByName(QStringLiteral("KONTOWN")).setAsString(wn);
        if (!ma.isEmpty()) z.fieldByName(QStringLiteral("KONTOMA")).setAsString(ma);
        z.fieldByName(QStringLiteral("KWOTA")).setAsDouble(kwota);
        z.fieldByName(QStringLiteral("KWOTAWAL")).setAsDouble(0);
        z.fieldByName(QStringLiteral("KODWAL")).setAsString(QStringLiteral("PLN"));
        z.fieldByName(QStringLiteral("TYPROZR")).setAsInt(2);
        z.post();
        // The row was added behind the window's back, so the totals, the difference and the
        // buttons have to be worked out again before a test reads them.
        form.RefreshEditorState();
    }

    // A header that passes the checks: symbol, dates, voucher number.
    static void fillHeader(const QString& symbol, const QDate& dataKs)
    {
        // Setting the symbol and then the booking date makes the editor draw the number, so the
        // mask and the month are both known by the end. The voucher number is filled in because an
        // empty one would raise a question on saving that the test has not queued an answer for.
        field("SYMBOL").setAsString(symbol);
        field("DATAKS").setAsDate(dataKs);
        field("DATAOPERACJI").setAsDate(dataKs);
        field("DATADOWODU").setAsDate(dataKs);
        field("NUMERDOW").setAsString(QStringLiteral("FV 1/2024"));
    }

    // Clicks "&Zapisz" expecting a refusal with text as the last box.
    void refused(TfrmEditDokument& form, const QString& textShown, ModalResult answer = mrOk)
    {
        // The answer is queued before the click because the box opens inside it. When a save
        // raises several boxes, the caller queues the answers to the earlier ones first; the one
        // added here then belongs to the last box, whose text is compared. Plain messages take
        // mrOk, questions that should keep the editor open take mrNo.
        dialogs.answer(answer);
        click(form.btnOK);
        EXPECT_EQ(lastText(), textShown);
        EXPECT_TRUE(form.isVisible()) << textShown.toStdString();
    }

    // The posting editor's fields, retyped as the user would.
    static void retype(QLineEdit* e, const QString& typed)
    {
        // The keys go to the focused field, and the selection makes the typed text replace what
        // the editor proposed. For an empty text there is nothing to type, so Delete removes the
        // selection; otherwise the old value would stay.
        e->setFocus(Qt::OtherFocusReason);
        e->selectAll();
        if (typed.isEmpty())
            pressKey(Qt::Key_Delete);
        else
            typeText(typed);
    }
    // The next posting editor: work fills it and closes it.
    void answerDekret(const std::function<void(TfrmEdDekret&)>& work)
    {
        // Must be called before the click or key that opens the posting editor. Calling it twice
        // prepares two editors in a row, which is how a test follows "&Dalej" from one posting to
        // the next.
        dialogs.answerDialog([work](QDialog& d) {
            auto* f = dynamic_cast<TfrmEdDekret*>(&d);
            ASSERT_NE(f, nullptr) << d.objectName().toStdString();
            work(*f);
        });
    }

    // Text of the latest message box, or an empty string when there was none, so a test that
    // expected a box fails on the comparison instead of reading past the end of the list.
    QString lastText() const
    {
        return dialogs.messages().empty() ? QString() : dialogs.messages().back().request.text;
    }
    // Counts the stored documents in the year's database. The working set is not included, so the
    // figure stays the same while a document is merely being typed.
    qint64 documents() { return count(rok(), QStringLiteral("select count(*) from R00006QZ")); }
};

TEST_F(EdDokumentTest, TheNumberFollowsTheSymbolAndTheBookingDate)
{
    // The arguments are the symbol, its mask, R for a number the user may type or A for an
    // automatic one, N for one sequence or M for monthly numbering, the start number, and T at the
    // end for a collective symbol. The five symbols below cover these combinations.
    addSymbol(QStringLiteral("RK"), QStringLiteral("RK/###"), QStringLiteral("R"), QStringLiteral("N"), 1);
    addSymbol(QStringLiteral("PK"), QStringLiteral("PK/###"), QStringLiteral("R"), QStringLiteral("N"), 1);
    addSymbol(QStringLiteral("FA"), QStringLiteral("FA/###"), QStringLiteral("A"), QStringLiteral("N"), 1);
    addSymbol(QStringLiteral("KM"), QStringLiteral("KM/@@/##"), QStringLiteral("A"), QStringLiteral("M"), 1);
    addSymbol(QStringLiteral("ZB"), QStringLiteral("ZB/###"), QStringLiteral("R"), QStringLiteral("N"), 1,
              QStringLiteral("T"));
    // Gives FA a document kind of its own, so that choosing the symbol must also move the kind box
    // away from its initial entry.
    exec(rok(), QStringLiteral("update R00027QZ set RODZAJ_DOWODU = 3 where SYMBOL = 'FA'"));
    // Numbers 3 and 7 leave a gap on purpose. The proposal is the highest number plus one, 8, and
    // does not fill in 4.
    for (int n : {3, 7})
        addDok(QStringLiteral("RK"), n, QStringLiteral("RK/00%1").arg(n), QDate(2024, 2, 1));
    for (int n : {1, 2})
        addDok(QStringLiteral("FA"), n, QStringLiteral("FA/00%1").arg(n), QDate(2024, 2, 1));
    // Three March documents in a monthly sequence. They should push the next March number to 4 and
    // leave April untouched.
    for (int n : {1, 2, 3})
        addDok(QStringLiteral("KM"), n, QStringLiteral("KM/03/0%1").arg(n), QDate(2024, 3, n));
    // Taken after the documents above are stored, so that the check at the end measures only what
    // the cancelled editor did.
    const qint64 before = documents();

    EXPECT_EQ(enter([&](TfrmEditDokument& form) {
                  EXPECT_EQ(form.windowTitle(), QStringLiteral("Dokument"));
                  EXPECT_EQ(form.pgcNaglowek->tabText(0), QStringLiteral("Na&główek"));
                  EXPECT_EQ(form.pgcDane->tabText(2), QStringLiteral("&Rozrachunki"));
                  EXPECT_EQ(form.cbxRodzajDow->count(), 15);
                  EXPECT_EQ(header("ZAKS"), QStringLiteral("N"));
                  EXPECT_EQ(header("SAMVAT"), QStringLiteral("N"));

                  // A manual symbol typed: the number edit opens with the next number proposed.
                  typeInto(form.edtSymbol, QStringLiteral("rk"));
                  // The symbol was typed in lower case. It must be turned to capitals both in the
                  // control and in the dataset, since the symbol's record is stored as "RK".
                  EXPECT_EQ(form.edtSymbol->text(), QStringLiteral("RK"));
                  EXPECT_EQ(header("SYMBOL"), QStringLiteral("RK"));
                  EXPECT_TRUE(form.edtNumer->isEnabled());
                  // The highest stored RK number is 7, so 8 is proposed, and the mask RK/### pads
                  // it to three digits: RK/008.
                  EXPECT_EQ(header("NUMERLICZBA"), QStringLiteral("8"));
                  EXPECT_EQ(form.lblNumerTekst->text(), QStringLiteral("RK/008"));
                  EXPECT_EQ(form.cbxRodzajDow->currentText(), QStringLiteral("IN - Inny"));
                  // "&Dalej" adds another part to a collective document. RK is not a collective
                  // symbol, so the button stays off; ZB at the end of this test switches it on.
                  EXPECT_FALSE(form.btnDalej->isEnabled());

                  // Typing a number re-expands the mask at once.
                  form.edtNumer->setFocus();
                  // Without the selection the typed digits would be added to the proposed 8
                  // instead of replacing it.
                  form.edtNumer->selectAll();
                  typeText(QStringLiteral("12"));
                  EXPECT_EQ(header("NUMERLICZBA"), QStringLiteral("12"));
                  EXPECT_EQ(form.lblNumerTekst->text(), QStringLiteral("RK/012"));

                  // An automatic symbol: the edit closes and the next number comes at once.
                  field("SYMBOL").setAsString(QStringLiteral("FA"));
                  // The 12 typed for RK does not carry over. FA has documents 1 and 2, so the
                  // automatic number is 3, whatever stood in the field before.
                  EXPECT_FALSE(form.edtNumer->isEnabled());
                  EXPECT_EQ(header("NUMER"), QStringLiteral("FA/003"));
                  EXPECT_EQ(form.cbxRodzajDow->currentData().toInt(), 3) << "the symbol's own kind";
                  EXPECT_EQ(header("TYP_DOK"), QStringLiteral("3"));

                  // A manual symbol without documents proposes its start number plus one.
                  field("NUMERLICZBA").setAsInt(0);
                  // The field still holds 3 from FA. It is set to zero before the manual symbol is
                  // chosen so that PK proposes a number of its own: start number 1 plus one gives
                  // PK/002.
                  field("SYMBOL").setAsString(QStringLiteral("PK"));
                  EXPECT_EQ(header("NUMER"), QStringLiteral("PK/002"));

                  // Monthly: the month of the booking date decides.
                  field("SYMBOL").setAsString(QStringLiteral("KM"));
                  // In the mask KM/@@/## the @@ becomes the month and ## the number. April has no
                  // documents and starts at 01; going back to March finds 1 to 3 and gives 04.
                  // Each change of the booking date therefore has to draw the number again.
                  field("DATAKS").setAsDate(QDate(2024, 4, 10));
                  EXPECT_EQ(header("NUMER"), QStringLiteral("KM/04/01"));
                  field("DATAKS").setAsDate(QDate(2024, 3, 20));
                  EXPECT_EQ(header("NUMER"), QStringLiteral("KM/03/04"));

                  field("SYMBOL").setAsString(QStringLiteral("ZB"));
                  EXPECT_TRUE(form.btnDalej->isEnabled()) << "a collective symbol";
                  click(form.btnAnuluj);
              }),
              mrCancel);
    // A cancelled new document must leave nothing behind: no row, and no lock on the id that was
    // reserved for it when the editor opened.
    EXPECT_EQ(documents(), before);
    EXPECT_EQ(lockRows(), QString());
}

TEST_F(EdDokumentTest, UniformNumberingNumbersEverySymbolInOneSequence)
{
    // A symbol record with an empty symbol and its own mask. The update below marks it as the
    // record for all documents, and it is this mask, not the one of FV, that numbers are built
    // from.
    const int all =
        addSymbol(QString(), QStringLiteral("D/####"), QStringLiteral("A"), QStringLiteral("N"), 1);
    exec(rok(), QStringLiteral("update R00027QZ set WSZYSTKIE = 'T' where ID = ?"), {all});
    addSymbol(QStringLiteral("FV"), QStringLiteral("FV/###"), QStringLiteral("R"), QStringLiteral("N"), 1);
    // The two documents have different symbols but share one sequence. RK has no symbol record
    // here and its number still counts, so the next one is 9 + 1 = 10, not 4 + 1 = 5 as it would
    // be within FV.
    addDok(QStringLiteral("FV"), 4, QStringLiteral("D/0004"), QDate(2024, 3, 1));
    addDok(QStringLiteral("RK"), 9, QStringLiteral("D/0009"), QDate(2024, 3, 2));
    // Switches uniform numbering on. It is set before the editor opens, as the number is drawn
    // while the header is being filled.
    setParam(QStringLiteral("NUM_NIEZAL"), QStringLiteral("T"));
    EXPECT_EQ(enter([&](TfrmEditDokument& form) {
                  field("SYMBOL").setAsString(QStringLiteral("FV"));
                  EXPECT_FALSE(form.edtNumer->isEnabled())
                      << "the all-documents record numbers automatically";
                  EXPECT_EQ(header("NUMER"), QStringLiteral("D/0010"));
                  click(form.btnAnuluj);
              }),
              mrCancel);
}

// Each refusal of "&Zapisz" in its turn, each fault mended before the next.
TEST_F(EdDokumentTest, SavingRefusesInAFixedOrderUntilTheDocumentIsRight)
{
    addSymbol(QStringLiteral("RK"), QStringLiteral("RK/###"), QStringLiteral("R"), QStringLiteral("N"), 1);
    // Inserted by hand because this symbol must exist without a mask. The editor finds the symbol
    // and still cannot build a number for it, which is a refusal apart from that for an unknown
    // symbol.
    exec(rok(),
         QStringLiteral("insert into R00027QZ (ID, SYMBOL, NUMERAUTO, WSZYSTKIE) values (?, 'NM', 'R', 'N')"),
         {int(NextStoredNumber(rok(), 22))});
    // One stored document with number 7 makes 8 the next number, so typing 10 later skips 8 and 9
    // and brings up the question about skipped numbers.
    addDok(QStringLiteral("RK"), 7, QStringLiteral("RK/007"), QDate(2024, 2, 1));
    // The closing date is kept as a day number. March 31 is itself closed: the test is refused on
    // that day and passes with April 1.
    setParam(QStringLiteral("DATAZAMKNIECIA"), QString::number(dayOf(2024, 3, 31)));
    int id = -1;
    EXPECT_EQ(
        editor(
            id, 1,
            [&](TfrmEditDokument& form) {
                // Nothing has been filled in yet, and of all that is missing the symbol is
                // reported first. Besides the message, the editor has to show the header page and
                // put the cursor in the field at fault.
                refused(form, QStringLiteral("SYMBOL musi być podany!"));
                EXPECT_EQ(form.pgcNaglowek->currentWidget(), form.tshNaglowek);
                EXPECT_TRUE(form.edtSymbol->hasFocus());

                // XX does not exist, yet the first box is about the missing voucher number,
                // because that question comes earlier in the order. Answering No must stop the
                // save there and move the cursor to the voucher number.
                field("SYMBOL").setAsString(QStringLiteral("XX"));
                refused(form,
                        QStringLiteral("Numer dowodu nie został podany!\r\nCzy mimo to zakończyć dokument?"),
                        mrNo);
                EXPECT_TRUE(form.edtNumerDow->hasFocus());
                // With the voucher number filled in, the same click gets one step further and now
                // reports the unknown symbol.
                field("NUMERDOW").setAsString(QStringLiteral("WB 3"));
                refused(form, QStringLiteral("Podany SYMBOL nie istnieje!"));

                field("SYMBOL").setAsString(QStringLiteral("NM"));
                refused(form, QStringLiteral("Numeracja dla tego symbolu dokumentu nie jest prawidłowa "
                                             "lub\r\nustalona jest numeracja jednolita a nie jest ustalony "
                                             "wzorzec."));

                field("NUMERLICZBA").setAsInt(0); // so that the next symbol proposes its own
                field("SYMBOL").setAsString(QStringLiteral("RK"));
                EXPECT_EQ(header("NUMER"), QStringLiteral("RK/008"));
                // The last day before the accounting year 2024. This check comes ahead of the one
                // for the closed period, so the message is about the year even though the date
                // lies before the closing date as well.
                field("DATAKS").setAsDate(QDate(2023, 12, 31));
                refused(form, QStringLiteral("Data ujęcia w księgach musi pochodzić z bieżącego roku "
                                             "obrachunkowego."));
                EXPECT_TRUE(form.detDataKs->hasFocus());
                field("DATAKS").setAsDate(QDate(2024, 3, 31)); // the closed day itself
                refused(form, QStringLiteral("Data ujęcia w księgach nie może być z zamkniętego miesiąca."));
                field("DATAKS").setAsDate(QDate(2024, 4, 1)); // the day after it passes

                // Clears the number that the symbol proposed. An empty number is refused outright,
                // unlike a skipped one, which is a question the user may answer with Yes.
                field("NUMERLICZBA").clear();
                refused(form, QStringLiteral("NUMER musi być podany!"));
                // Takes the kind away while the number is still missing. Once the number is back,
                // the next refusal shows that the kind is checked after it.
                form.cbxRodzajDow->setCurrentIndex(-1);
                field("NUMERLICZBA").setAsInt(10);
                // The number was written to the dataset and not typed, so the mask is expanded
                // here by hand. With RK/### the number 10 becomes RK/010.
                form.NumerChange();
                EXPECT_EQ(form.lblNumerTekst->text(), QStringLiteral("RK/010"));
                refused(form, QStringLiteral("Rodzaj dowodu musi być podany!"));
                // Positions in the list are not the stored codes: the entry at position 13 is
                // saved as 41, which the query on TYP_DOK after the save confirms.
                form.cbxRodzajDow->setCurrentIndex(13);
                field("DATAOPERACJI").clear();
                refused(form, QStringLiteral("Data operacji musi być podana!"));
                field("DATAOPERACJI").setAsDate(QDate(2024, 4, 1));

                // 8 and 9 were skipped: the user is asked, No keeps the editor.
                refused(form, QStringLiteral("Numer 8 został pominięty.\r\nCzy kontynuować?"), mrNo);
                // Answering No leads back to the number, the field the user would correct.
                // Answering Yes lets the checks go on to the next rule.
                EXPECT_TRUE(form.edtNumer->hasFocus());

                // Yes to every question, and still an unbalanced document stays.
                posting(form, QStringLiteral("201"), QString(), 100);
                posting(form, QString(), QStringLiteral("700"), 90);
                // Wn has 100 and Ma has 90, so the difference shown is 10,00 in the window's
                // decimal notation.
                EXPECT_EQ(form.lblRoznica->text(), QStringLiteral("10,00"));
                // Yes is not remembered between clicks: every save with number 10 asks about
                // number 8 again. The answer has to be queued ahead of the one refused() adds for
                // the balance message.
                dialogs.answer(mrYes); // number 8 skipped: go on
                refused(form, QStringLiteral("Suma zadekretowanych kwot po stronie Wn i Ma musi być równa."));
                EXPECT_EQ(form.pgcDane->currentWidget(), form.tshDekrety);

                // Adds the missing 10 on the Ma side, which brings both sides to 100. The next
                // posting then breaks the balance in a different way.
                posting(form, QString(), QStringLiteral("700"), 10);
                // With this row both sides total 105, so the general check passes. Account 990 has
                // 5 on Wn and nothing on Ma, however, and the off-balance accounts must balance
                // among themselves, so the save is still refused.
                posting(form, QStringLiteral("990"), QStringLiteral("700"), 5);
                dialogs.answer(mrYes);
                refused(form, QStringLiteral("Suma zadekretowanych kwot po stronie Wn i Ma na kontach "
                                             "pozabilansowych musi być równa."));
                // The mirrored posting gives 990 its 5 on the Ma side. The total shown covers
                // off-balance accounts too: 100 + 5 + 5 = 110.
                posting(form, QStringLiteral("700"), QStringLiteral("990"), 5);
                EXPECT_EQ(form.lblSumaWn->text(), QStringLiteral("110,00"));
                EXPECT_EQ(form.lblRoznica->text(), QStringLiteral("0,00"));

                dialogs.answer(mrYes); // number 8 skipped: go on
                click(form.btnOK);
                EXPECT_FALSE(form.isVisible());
            }),
        mrOk);
    // The document keeps the number the user typed. Numbers 8 and 9 stay unused, since the user
    // agreed to skip them.
    EXPECT_EQ(numbers(QStringLiteral("RK")), QStringLiteral("7:RK/007 10:RK/010"));
    EXPECT_EQ(value(rok(), QStringLiteral("select TYP_DOK from R00006QZ where ID = ?"), {id}).toInt(), 41);
    // Five postings were added over the refusals, and all five are stored exactly once; the
    // refused saves wrote none of them.
    EXPECT_EQ(count(rok(), QStringLiteral("select count(*) from R00032QZ where IDDOK = ?"), {id}), 5);
    EXPECT_EQ(unbalancedDocuments(), 0);
}

// The editor asks what the engine's rules find, and a batch finds the same in
// the same document, each question taking the answer the editor's user gave.
TEST_F(EdDokumentTest, TheEditorAndABatchFindTheSameInOneDocument)
{
    addSymbol(QStringLiteral("FA"), QStringLiteral("FA/###"), QStringLiteral("A"), QStringLiteral("N"), 1);
    EXPECT_EQ(enter([&](TfrmEditDokument& form) {
                  fillHeader(QStringLiteral("FA"), QDate(2024, 3, 5));
                  // Takes out the voucher number that fillHeader has just set, so the check finds
                  // a question first and then, with the sides at 100 and 90, a refusal.
                  field("NUMERDOW").clear();
                  posting(form, QStringLiteral("201"), QString(), 100);
                  posting(form, QString(), QStringLiteral("700"), 90);
                  dialogs.answer(mrYes); // no voucher number: go on
                  refused(form,
                          QStringLiteral("Suma zadekretowanych kwot po stronie Wn i Ma musi być równa."));
                  // The findings hold the question already answered with Yes as well as the
                  // refusal that ended the check, in the order they came up.
                  EXPECT_EQ(form.LastFindings.texts(),
                            QStringList({QStringLiteral("Numer dowodu nie został podany!\r\nCzy mimo to "
                                                        "zakończyć dokument?"),
                                         QStringLiteral("Suma zadekretowanych kwot po stronie Wn i Ma musi być "
                                                        "równa.")}));

                  // The batch check is not handed a document. It runs here, inside the callback,
                  // while the editor still holds the unsaved header and postings in the shared
                  // working set.
                  TDokumentZapis batch;
                  batch.Mode = 1;
                  // The default answers must take the missing voucher number the way the user did,
                  // with Yes. Had they stopped there, the balance would never be reached and the
                  // two lists would differ.
                  const services::Findings found = CheckDokument(batch, services::Answers::defaults());
                  EXPECT_TRUE(found == form.LastFindings);
                  // stop() gives the finding that ended the check, or null when there is none, so
                  // it is tested before it is used below. Its field tells the caller where the
                  // fault lies, here the postings.
                  ASSERT_NE(found.stop(), nullptr);
                  EXPECT_EQ(found.stop()->field, kPoleDekrety);
                  dialogs.answer(mrYes); // the unsaved document is given up
                  click(form.btnAnuluj);
              }),
              mrCancel);
    EXPECT_EQ(documents(), 0);
}

TEST_F(EdDokumentTest, TheLastDayOfTheYearIsABookingDate)
{
    addSymbol(QStringLiteral("FA"), QStringLiteral("FA/###"), QStringLiteral("A"), QStringLiteral("N"), 1);
    EXPECT_EQ(enter([&](TfrmEditDokument& form) {
                  // December 31 is the upper end of the accounting year and must be accepted. No
                  // answers are queued, because the header is complete and the single posting has
                  // both accounts, so the save should run through without a box.
                  fillHeader(QStringLiteral("FA"), QDate(2024, 12, 31));
                  posting(form, QStringLiteral("201"), QStringLiteral("700"), 50);
                  click(form.btnOK);
              }),
              mrOk);
    EXPECT_EQ(numbers(QStringLiteral("FA")), QStringLiteral("1:FA/001"));
}

TEST_F(EdDokumentTest, EnteredSavedAndReopenedTheDocumentKeepsItsNumber)
{
    // The $$$$ in this mask stands for the year, so number 1 of 2024 becomes FA/001/2024.
    addSymbol(QStringLiteral("FA"), QStringLiteral("FA/###/$$$$"), QStringLiteral("A"), QStringLiteral("N"),
              1);
    int id = -1;
    EXPECT_EQ(editor(id, 1,
                     [&](TfrmEditDokument& form) {
                         fillHeader(QStringLiteral("FA"), QDate(2024, 5, 6));
                         // These two values are looked for later in different places: the short
                         // name in the stored row, and KODDEKR in the user's profile.
                         field("KODDEKR").setAsString(QStringLiteral("AB"));
                         field("NAZWASKROCONA").setAsString(QStringLiteral("Beta"));
                         // Two one-sided postings of the same amount. Neither balances alone, so
                         // both totals must reach 123,45 for the save to pass.
                         posting(form, QStringLiteral("201"), QString(), 123.45);
                         posting(form, QString(), QStringLiteral("700"), 123.45);
                         EXPECT_EQ(form.lblSumaWn->text(), QStringLiteral("123,45"));
                         EXPECT_EQ(form.lblSumaMa->text(), QStringLiteral("123,45"));
                         click(form.btnOK);
                     }),
              mrOk);
    // The call started with -1, so a positive value shows that the new document's id came back
    // through the reference. The queries and the second editor below depend on it.
    ASSERT_GT(id, 0);
    EXPECT_EQ(numbers(QStringLiteral("FA")), QStringLiteral("1:FA/001/2024"));
    // The expected text is JAN, three times N and Beta, joined. In SQL a null in any of the five
    // columns would make the whole result null, so this also proves that each of them was filled
    // in.
    EXPECT_EQ(value(rok(),
                    QStringLiteral("select KODOPER || MODYF || SAMVAT || ZAKS || NAZWASKROCONA from R00006QZ "
                                   "where ID = ?"),
                    {id})
                  .toString(),
              QStringLiteral("JANNNNBeta"));
    EXPECT_EQ(count(rok(), QStringLiteral("select count(*) from R00032QZ where IDDOK = ?"), {id}), 2);
    EXPECT_EQ(lockRows(), QString());
    // The next new document starts where this one left.
    QString path;
    // The profile file is found from the user, program, year and firm. If the path cannot be
    // built, the test stops here, as the reads below would be pointless.
    ASSERT_TRUE(BuildProfileIniPath(QStringLiteral("JAN"), mQZ, QStringLiteral("JAN"), path, 2024, 1));
    const sys::Ini ini(path);
    EXPECT_EQ(ini.readString(QStringLiteral("OSTATNI_DOK"), QStringLiteral("SYMBOL")), QStringLiteral("FA"));
    // The date is written to the profile as day-month-year text, not as the number the database
    // uses.
    EXPECT_EQ(ini.readString(QStringLiteral("OSTATNI_DOK"), QStringLiteral("DATAKS")),
              QStringLiteral("06-05-2024"));
    EXPECT_EQ(ini.readString(QStringLiteral("OSTATNI_DOK"), QStringLiteral("KODDEKR")), QStringLiteral("AB"));

    // Another workstation's document meanwhile does not move an existing one's number.
    addDok(QStringLiteral("FA"), 2, QStringLiteral("FA/002/2024"), QDate(2024, 5, 7));
    // Mode 0 with the id from the first save. Number 2 is now taken by another document, so a
    // reopened document that drew its number again would turn up as 3.
    EXPECT_EQ(editor(id, 0,
                     [&](TfrmEditDokument& form) {
                         // While the editor is open there is one lock row, made of the document's
                         // id and the current user's code. After the editor closes it must be
                         // gone.
                         EXPECT_EQ(lockRows(), QStringLiteral("%1:JAN").arg(id)) << "the document is locked";
                         EXPECT_EQ(form.edtSymbol->text(), QStringLiteral("FA"));
                         EXPECT_EQ(form.lblNumerTekst->text(), QStringLiteral("FA/001/2024"));
                         EXPECT_EQ(form.grdDekrety->datasetModel()->rowCount(), 2);
                         EXPECT_EQ(form.lblSumaWn->text(), QStringLiteral("123,45"));
                         EXPECT_EQ(form.cbxRodzajDow->currentText(), QStringLiteral("IN - Inny"));
                         field("NUMERDOW").setAsString(QStringLiteral("FV 9/2024"));
                         click(form.btnOK);
                     }),
              mrOk);
    EXPECT_EQ(numbers(QStringLiteral("FA")), QStringLiteral("1:FA/001/2024 2:FA/002/2024"));
    // Changing a saved document turns MODYF from N to T and records who changed it. The joined
    // text is the new voucher number, T and the user's code.
    EXPECT_EQ(value(rok(),
                    QStringLiteral("select NUMERDOW || MODYF || IDENTZMIANY from R00006QZ where ID = ?"),
                    {id})
                  .toString(),
              QStringLiteral("FV 9/2024TJAN"));
    // Still two: saving again replaces the document's postings and does not add a second set.
    EXPECT_EQ(count(rok(), QStringLiteral("select count(*) from R00032QZ where IDDOK = ?"), {id}), 2);

    // A new document takes the symbol and dates of the last one entered.
    EXPECT_EQ(enter([&](TfrmEditDokument& form) {
                  EXPECT_EQ(header("SYMBOL"), QStringLiteral("FA"));
                  EXPECT_EQ(DMDok->awcDok.fieldByName(QStringLiteral("DATAKS")).asDate(), QDate(2024, 5, 6));
                  // The remembered symbol and date are enough to draw a number without typing. The
                  // highest stored number is 2, so the new document shows 3.
                  EXPECT_EQ(form.lblNumerTekst->text(), QStringLiteral("FA/003/2024"));
                  click(form.btnAnuluj);
              }),
              mrCancel);
    EXPECT_EQ(lockRows(), QString());
}

TEST_F(EdDokumentTest, ACollectiveSymbolTakesADocumentWithTheSameNumberOnTheSameDay)
{
    addSymbol(QStringLiteral("ZB"), QStringLiteral("ZB/###"), QStringLiteral("R"), QStringLiteral("N"), 1,
              QStringLiteral("T"));
    // The document already stored under number 5. Its date decides which booking date another
    // document with the same number may have.
    const int first = addDok(QStringLiteral("ZB"), 5, QStringLiteral("ZB/005"), QDate(2024, 5, 6));
    addZapis(first, QStringLiteral("201"), QStringLiteral("700"), 10);
    const QString question = QStringLiteral(
        "Dokument o tym numerze już istnieje.\r\nCzy dodać bieżący dokument jako kolejną pozycję dokumentu "
        "zbiorczego?");
    EXPECT_EQ(enter([&](TfrmEditDokument& form) {
                  // One day later than the stored document, on purpose, so that reusing its number
                  // is first refused because of the date.
                  fillHeader(QStringLiteral("ZB"), QDate(2024, 5, 7));
                  EXPECT_EQ(header("NUMER"), QStringLiteral("ZB/006")) << "proposed";
                  // The symbol proposes 6, and the test goes back to 5, which is taken. For a
                  // collective symbol that is allowed, provided the user confirms it.
                  field("NUMERLICZBA").setAsInt(5);
                  form.NumerChange();
                  EXPECT_EQ(header("NUMER"), QStringLiteral("ZB/005"));
                  posting(form, QStringLiteral("201"), QStringLiteral("700"), 20);
                  refused(form,
                          QStringLiteral(
                              "Data ujęcia w księgach musi być taka sama w całym dokumencie zbiorczym."));
                  // A different date is a refusal without a choice, and the cursor goes to the
                  // date. The question about joining the document comes up only once the dates
                  // agree.
                  EXPECT_TRUE(form.detDataKs->hasFocus());
                  field("DATAKS").setAsDate(QDate(2024, 5, 6));
                  // No means the user did not intend to reuse the number, so the cursor returns to
                  // it and nothing is saved. The second click asks the same question again, this
                  // time answered with Yes.
                  refused(form, question, mrNo);
                  EXPECT_TRUE(form.edtNumer->hasFocus());
                  dialogs.answer(mrYes);
                  click(form.btnOK);
              }),
              mrOk);
    EXPECT_EQ(lastText(), question);
    // Two separate documents now share number 5. The new one does not replace the stored one, and
    // each balances by itself.
    EXPECT_EQ(numbers(QStringLiteral("ZB")), QStringLiteral("5:ZB/005 5:ZB/005"));
    EXPECT_EQ(unbalancedDocuments(), 0);
}

TEST_F(EdDokumentTest, DalejOpensTheNextPartUnderTheSameSymbolAndNumber)
{
    addSymbol(QStringLiteral("ZB"), QStringLiteral("ZB/###"), QStringLiteral("A"), QStringLiteral("N"), 1,
              QStringLiteral("T"));
    addSymbol(QStringLiteral("FA"), QStringLiteral("FA/###"), QStringLiteral("A"), QStringLiteral("N"), 1);
    int id = -1;
    // Both callbacks are queued before the single EditDokument call at the end, since that one
    // call runs the first editor, saves its part and opens the second.
    dialogs.answerDialog([&](QDialog& d) {
        auto& form = dynamic_cast<TfrmEditDokument&>(d);
        fillHeader(QStringLiteral("ZB"), QDate(2024, 5, 6));
        // The part must be complete and balanced before "&Dalej" is clicked, as the click saves it
        // before moving on.
        posting(form, QStringLiteral("201"), QStringLiteral("700"), 20);
        EXPECT_TRUE(form.btnDalej->isEnabled());
        click(form.btnDalej);
    });
    int secondId = 0;
    dialogs.answerDialog([&](QDialog& d) {
        auto& form = dynamic_cast<TfrmEditDokument&>(d);
        // Noted while the second editor is open, because its id exists before the save. It is
        // compared afterwards with the id the call returns.
        secondId = int(DMDok->awcDok.fieldByName(QStringLiteral("ID")).asInt());
        EXPECT_TRUE(form.Continues);
        EXPECT_EQ(header("SYMBOL"), QStringLiteral("ZB"));
        EXPECT_EQ(header("NUMER"), QStringLiteral("ZB/001")) << "carried, not drawn again";
        // The voucher number is given afresh for this part, so that an empty one does not raise a
        // question; the test ends by checking that no box appeared.
        field("NUMERDOW").setAsString(QStringLiteral("FV 2"));
        posting(form, QStringLiteral("201"), QStringLiteral("700"), 30);
        click(form.btnOK);
    });
    EXPECT_EQ(EditDokument(id, 1, u'N', u'Z'), mrOk);
    // After a chain of parts the caller gets the id of the last one, not of the part it started
    // with.
    EXPECT_EQ(id, secondId);
    EXPECT_EQ(numbers(QStringLiteral("ZB")), QStringLiteral("1:ZB/001 1:ZB/001"));
    EXPECT_EQ(unbalancedDocuments(), 0);
    EXPECT_EQ(dialogs.messages().size(), 0u) << "a continued part is not asked about its number";
}

TEST_F(EdDokumentTest, CancellingTheWaitForTheNumberingLockKeepsTheDocumentInTheEditor)
{
    addSymbol(QStringLiteral("FA"), QStringLiteral("FA/###"), QStringLiteral("A"), QStringLiteral("N"), 1);
    // Another holder takes the numbering lock before the editor opens and keeps it until go() is
    // called. Typing the header is not held up; the save has to wait.
    auto anna = annaHolds(kLockNumeracja);
    EXPECT_EQ(enter([&](TfrmEditDokument& form) {
                  fillHeader(QStringLiteral("FA"), QDate(2024, 5, 6));
                  posting(form, QStringLiteral("201"), QStringLiteral("700"), 20);
                  // Queued from inside the editor's own callback, because the waiting dialog opens
                  // during the click on save, with the editor still running underneath.
                  dialogs.answerDialog([](QDialog& wait) {
                      EXPECT_EQ(wait.windowTitle(), QStringLiteral("Zapisywanie dokumentu"));
                      EXPECT_EQ(
                          child<QLabel>(&wait, QStringLiteral("lblInfo"))->text(),
                          QStringLiteral("Dokonywany jest zapis dokumentu. Aby przerwać i powrócić do edycji "
                                         "dokumentu wciśnij przycisk."));
                      click(child<QPushButton>(&wait, QStringLiteral("btnAnuluj")));
                  });
                  click(form.btnOK);
                  EXPECT_TRUE(form.isVisible());
                  // Giving up the wait must store nothing and keep the header as it was, including
                  // the number already shown.
                  EXPECT_EQ(documents(), 0);
                  EXPECT_EQ(header("NUMER"), QStringLiteral("FA/001"));

                  // Anna finishes while the user waits: the dialog closes by itself.
                  dialogs.answerDialog([&](QDialog& wait) {
                      // Lets the other holder release the lock and waits for it to end. This
                      // callback must not press a button: qWaitFor keeps events running so that
                      // the dialog can notice the free lock and close itself, for up to 20
                      // seconds.
                      anna->go();
                      EXPECT_EQ(anna->wait(), 0);
                      EXPECT_TRUE(QTest::qWaitFor([&] { return !wait.isVisible(); }, 20000));
                  });
                  click(form.btnOK);
              }),
              mrOk);
    // The attempt that was given up used no number, so the document that was saved at last is
    // number 1.
    EXPECT_EQ(numbers(QStringLiteral("FA")), QStringLiteral("1:FA/001"));
    EXPECT_EQ(lockRows(), QString());
}

// A save the database rolls back leaves the document in the editor as typed:
// nothing printed, and the user may save again.
TEST_F(EdDokumentTest, ARolledBackSaveKeepsTheEditorOpen)
{
    addSymbol(QStringLiteral("FA"), QStringLiteral("FA/###"), QStringLiteral("A"), QStringLiteral("N"), 1);
    // Turns on the offer to print the postings after a save. Without this setting there would be
    // no question to answer at the end of the test.
    WriteUserData(QStringLiteral("DRUK_DEKRET"), QStringLiteral("T"));
    QStringList printed;
    // Stands in for the printout and notes what it was given: the number of postings, the month
    // and year, the voucher number, the document number and the symbol.
    services::documentEditor().printDekretacja = [&](db::Dataset& zapisy, int rokKs, int miesiac,
                                                     const QString& numerDow, const QString& numer,
                                                     const QString& symbol) {
        printed << QStringLiteral("%1 %2/%3 %4 %5 %6")
                       .arg(zapisy.recordCount())
                       .arg(miesiac)
                       .arg(rokKs)
                       .arg(numerDow, numer, symbol);
    };
    EXPECT_EQ(enter([&](TfrmEditDokument& form) {
                  fillHeader(QStringLiteral("FA"), QDate(2024, 5, 6));
                  posting(form, QStringLiteral("201"), QStringLiteral("700"), 20);
                  // Makes every insert of a posting fail, so the save breaks inside its
                  // transaction. The trigger is temporary and lives on this connection alone, so
                  // the database file itself is not changed.
                  exec(rok(), QStringLiteral("create temp trigger zepsuty before insert on R00032QZ begin "
                                             "select raise(abort, 'dysk pełny'); end"));
                  dialogs.answer(mrOk); // the failure of the write
                  click(form.btnOK);
                  // Only the beginning is compared; the rest of the message may depend on the
                  // error the database reports.
                  EXPECT_TRUE(lastText().startsWith(
                      QStringLiteral("Próba zapisania dokumentu księgowego nie powiodła się.")))
                      << lastText().toStdString();
                  EXPECT_TRUE(form.isVisible());
                  // The window must be usable again after the failure, and not just visible, or
                  // the user could neither correct the document nor save it once more.
                  EXPECT_TRUE(form.isEnabled());
                  // The failing insert concerns a posting, but the document row must be missing as
                  // well: header and postings are written together or not at all.
                  EXPECT_EQ(documents(), 0);
                  EXPECT_EQ(lockRows(), QString()) << "the numbering lock released";

                  // With the cause removed, the same window is saved again with nothing retyped.
                  // This works only if the failed attempt left the working set as it was.
                  exec(rok(), QStringLiteral("drop trigger zepsuty"));
                  dialogs.answer(mrNo); // "Wydrukować dekretację dokumentu?"
                  click(form.btnOK);
              }),
              mrOk);
    // The question comes after the successful save and not after the failed one. Because the
    // answer was No, the hook was never called.
    EXPECT_EQ(lastText(), QStringLiteral("Wydrukować dekretację dokumentu?"));
    EXPECT_TRUE(printed.isEmpty());
    // The document gets number 1, so the rolled back attempt did not use up a number either.
    EXPECT_EQ(numbers(QStringLiteral("FA")), QStringLiteral("1:FA/001"));
    EXPECT_EQ(unbalancedDocuments(), 0);

    EXPECT_EQ(enter([&](TfrmEditDokument& form) {
                  fillHeader(QStringLiteral("FA"), QDate(2024, 5, 6));
                  posting(form, QStringLiteral("201"), QStringLiteral("700"), 20);
                  dialogs.answer(mrYes);
                  click(form.btnOK);
              }),
              mrOk);
    // One posting, May 2024, the voucher number from fillHeader, and the second FA number. The
    // printout receives the number as it was finally stored.
    EXPECT_EQ(printed, QStringList{QStringLiteral("1 5/2024 FV 1/2024 FA/002 FA")});
}

TEST_F(EdDokumentTest, RightsAndOneEditorAtATime)
{
    addSymbol(QStringLiteral("FA"), QStringLiteral("FA/###"), QStringLiteral("A"), QStringLiteral("N"), 1);
    const int own = addDok(QStringLiteral("FA"), 1, QStringLiteral("FA/001"), QDate(2024, 5, 6));
    const int others = addDok(QStringLiteral("FA"), 2, QStringLiteral("FA/002"), QDate(2024, 5, 6));
    // Gives the first document to another operator. The second stays with the current user, so
    // after the change of user below the two documents swap roles.
    exec(rok(), QStringLiteral("update R00006QZ set KODOPER = 'EWA' where ID = ?"), {own});

    // A second editor while one is open.
    int id = others;
    EXPECT_EQ(editor(id, 0,
                     [&](TfrmEditDokument& form) {
                         // A second call is made from within the first editor. It must return at
                         // once with a message and open no window, so a single box answer is all
                         // that is queued.
                         int second = own;
                         dialogs.answer(mrOk);
                         EXPECT_EQ(EditDokument(second, 0, u'N', u'Z'), mrCancel);
                         EXPECT_EQ(lastText(), QStringLiteral("Inny dokument jest właśnie edytowany lub "
                                                              "przygotowywany do edycji."));
                         click(form.btnAnuluj);
                     }),
              mrCancel);

    const int ewa = addUser(QStringLiteral("EWA"), QStringLiteral("Ewa"), QStringLiteral("tajne1"));
    // The list of rights leaves out exactly 22 and 113, the ones needed to enter a new document
    // and to edit somebody else's. Right 23 stays, which is enough for one's own.
    suite->grantUser(QStringLiteral("EWA"), mQZ, 1, QStringLiteral("1-21,23,24-112,114-255"));
    // From here on the new user is the current one. The rights are loaded separately for the
    // program and firm, so both calls must succeed before the refusals mean anything.
    ASSERT_EQ(user->LoadUser(ewa), 1);
    ASSERT_EQ(user->LoadRights(mQZ, suite->firmId(1)), 1);
    // The number of windows opened so far. It must be unchanged after both refusals, which shows
    // that rights are checked before an editor is created.
    const size_t shown = dialogs.dialogs().size();

    id = -1;
    dialogs.answer(mrOk);
    EXPECT_EQ(EditDokument(id, 1, u'N', u'Z'), mrCancel) << "without right 22";
    EXPECT_TRUE(lastText().endsWith(QStringLiteral("Brak uprawnień"))) << lastText().toStdString();
    id = others;
    dialogs.answer(mrOk);
    EXPECT_EQ(EditDokument(id, 0, u'N', u'Z'), mrCancel) << "another user's document needs 113";
    EXPECT_TRUE(lastText().endsWith(QStringLiteral("Brak uprawnień"))) << lastText().toStdString();
    EXPECT_EQ(dialogs.dialogs().size(), shown);
    // The document assigned to this user earlier opens normally, so the refusals above come from
    // the missing rights and not from a general block.
    id = own;
    EXPECT_EQ(editor(id, 0, [&](TfrmEditDokument& form) { click(form.btnAnuluj); }), mrCancel)
        << "her own document with right 23";
    EXPECT_EQ(lockRows(), QString());
}

TEST_F(EdDokumentTest, ANewDocumentWithPostingsIsNotDroppedWithoutAsking)
{
    addSymbol(QStringLiteral("FA"), QStringLiteral("FA/###"), QStringLiteral("A"), QStringLiteral("N"), 1);
    const QString question = QStringLiteral("Niezapisane dane. Czy chcesz kontynuować wyjście?");
    // Esc, "Anuluj" and the window's close: each asks; "Nie" keeps the editor and its postings.
    const std::function<void(TfrmEditDokument&)> ways[] = {
        [](TfrmEditDokument& form) { QTest::keyClick(&form, Qt::Key_Escape); },
        [](TfrmEditDokument& form) { click(form.btnAnuluj); },
        [](TfrmEditDokument& form) { form.close(); },
    };
    for (const auto& leave : ways) {
        // Empties the record of boxes, so that the question seen in the previous round cannot pass
        // for the one expected in this round.
        dialogs.clear();
        EXPECT_EQ(enter([&](TfrmEditDokument& form) {
                      fillHeader(QStringLiteral("FA"), QDate(2024, 5, 6));
                      posting(form, QStringLiteral("201"), QStringLiteral("700"), 100);
                      // No is queued first and Yes after it, each just before its own attempt to
                      // leave. In between, the window must still be open and the posting still
                      // there.
                      dialogs.answer(mrNo);
                      leave(form);
                      EXPECT_EQ(lastText(), question);
                      EXPECT_TRUE(form.isVisible());
                      EXPECT_EQ(DMDok->awcZapis.recordCount(), 1);
                      dialogs.answer(mrYes);
                      leave(form);
                  }),
                  mrCancel);
        EXPECT_EQ(lastText(), question);
    }
    EXPECT_EQ(documents(), 0);

    // Without postings, and after a save, nothing is asked.
    dialogs.clear();
    EXPECT_EQ(enter([&](TfrmEditDokument& form) { click(form.btnAnuluj); }), mrCancel);
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_EQ(lockRows(), QString());
}

TEST_F(EdDokumentTest, ANewIdThatCannotBeLockedOpensNoEditor)
{
    // A document already stored under the id the counter gives next, held by Anna.
    const qint64 next =
        value(rok(), QStringLiteral("select NUMER from R00016QZ where ID = 3")).toLongLong() + 1;
    // The counter's next value is worked out without drawing it, and a document is put under that
    // id. The editor will then reserve an id that is already in use.
    exec(rok(), QStringLiteral("insert into R00006QZ (ID, SYMBOL, NUMER, DATAKS) values (?, 'FA', 'X', ?)"),
         {next, db::dateToStorage(QDate(2024, 5, 6))});
    // The lock is on the document's id, not on the numbering. When the editor tries to lock its
    // new id, it finds the lock held by somebody else.
    auto anna = annaHolds(int(next));
    int id = -1;
    dialogs.answer(mrOk);
    EXPECT_EQ(EditDokument(id, 1, u'N', u'Z'), mrCancel);
    EXPECT_TRUE(lastText().startsWith(QStringLiteral("Błąd przy próbie zablokowania nowego dokumentu. ")))
        << lastText().toStdString();
    EXPECT_TRUE(dialogs.dialogs().empty()) << "no editor on an id somebody else holds";
    // The refused attempt must leave the other user's lock alone; removing it would open a
    // document that is still being worked on.
    EXPECT_EQ(lockRows(), QStringLiteral("%1:ANNA").arg(next));
    anna->go();
    EXPECT_EQ(anna->wait(), 0);
}

TEST_F(EdDokumentTest, AVatOnlyDocumentShowsTheHeaderContractorAndVatPages)
{
    addSymbol(QStringLiteral("FA"), QStringLiteral("FA/###"), QStringLiteral("A"), QStringLiteral("N"), 1);
    int id = -1;
    EXPECT_EQ(editor(
                  id, 1,
                  [&](TfrmEditDokument& form) {
                      // The kind T passed at the end of this call is what sets SAMVAT. It changes
                      // which pages are shown and which buttons work.
                      EXPECT_EQ(header("SAMVAT"), QStringLiteral("T"));
                      EXPECT_EQ(form.pgcDane->currentWidget(), form.tshVAT);
                      // The pages for postings and settlements are hidden, not merely disabled,
                      // and the VAT page is the one in front.
                      EXPECT_FALSE(form.pgcDane->isTabVisible(form.pgcDane->indexOf(form.tshDekrety)));
                      EXPECT_FALSE(form.pgcDane->isTabVisible(form.pgcDane->indexOf(form.tshRozrachunki)));
                      EXPECT_FALSE(form.btnDekretNowy->isEnabled());
                      EXPECT_TRUE(form.btnVatNowy->isEnabled()) << "the VAT entry editor is registered";
                      fillHeader(QStringLiteral("FA"), QDate(2024, 5, 6));
                      // No postings are entered and no answer is queued: a document of this kind
                      // is saved without them.
                      click(form.btnOK);
                  },
                  u'T'),
              mrOk);
    EXPECT_EQ(value(rok(), QStringLiteral("select SAMVAT from R00006QZ where ID = ?"), {id}).toString(),
              QStringLiteral("T"));
}

// Postings through the posting editor: "&Dalej" proposes the last accounts and
// the remaining difference, a posting on a settlement account feeds an item that
// goes with the posting when it is deleted, and the saved document balances.
TEST_F(EdDokumentTest, PostingsComeFromThePostingEditorAndKeepTheirSettlementItems)
{
    addSymbol(QStringLiteral("FA"), QStringLiteral("FA/###"), QStringLiteral("A"), QStringLiteral("N"), 1);
    int id = -1;
    EXPECT_EQ(editor(id, 1,
                     [&](TfrmEditDokument& form) {
                         fillHeader(QStringLiteral("FA"), QDate(2024, 5, 6));
                         // Two posting editors are prepared before the one click on "new", because
                         // "&Dalej" in the first opens the second without going back to the
                         // document.
                         answerDekret([](TfrmEdDekret& d) {
                             retype(d.edtKontoWn, QStringLiteral("201"));
                             retype(d.edtKwota, QStringLiteral("100"));
                             retype(d.edtOpis, QStringLiteral("Sprzedaż"));
                             click(d.btnDalej);
                         });
                         answerDekret([](TfrmEdDekret& d) {
                             EXPECT_EQ(d.edtKontoWn->text(), QStringLiteral("201")) << "the last accounts";
                             EXPECT_EQ(d.edtOpis->text(), QStringLiteral("Sprzedaż"));
                             EXPECT_EQ(d.edtKwota->text(), QStringLiteral("100,00"))
                                 << "what is left to balance";
                             // The proposal repeats account 201 on the Wn side. It is cleared and
                             // 700 put on the Ma side, so the amount of 100 left over closes the
                             // difference.
                             retype(d.edtKontoWn, QString());
                             retype(d.edtKontoMa, QStringLiteral("700"));
                             click(d.btnOK);
                         });
                         click(form.btnDekretNowy);
                         EXPECT_EQ(form.grdDekrety->datasetModel()->rowCount(), 2);
                         EXPECT_EQ(form.lblRoznica->text(), QStringLiteral("0,00"));
                         EXPECT_EQ(form.grdRozrachunki->datasetModel()->rowCount(), 1) << "201 feeds an item";
                         EXPECT_TRUE(form.btnDekretUsun->isEnabled());

                         // Moves the cursor to the posting on 201, the one with a settlement item.
                         // The delete button acts on the current row, so without this step the
                         // wrong posting might go.
                         ASSERT_TRUE(
                             DMDok->awcZapis.locate(QStringLiteral("KONTOWN"), QStringLiteral("201")));
                         dialogs.answer(mrYes);
                         click(form.btnDekretUsun);
                         EXPECT_EQ(lastText(), QStringLiteral("Czy na pewno usunąć wskazany dekret?"));
                         EXPECT_EQ(form.grdDekrety->datasetModel()->rowCount(), 1);
                         EXPECT_EQ(form.grdRozrachunki->datasetModel()->rowCount(), 0)
                             << "the item went with it";
                         // Only the posting on 700 is left. Its 100 stands on the Ma side, so the
                         // Wn total falls to zero.
                         EXPECT_EQ(form.lblSumaWn->text(), QStringLiteral("0,00"));

                         answerDekret([](TfrmEdDekret& d) {
                             EXPECT_EQ(d.edtKontoMa->text(), QStringLiteral("700"));
                             // Adding 201 to the remaining posting gives it both accounts. One row
                             // now balances by itself, and a new settlement item is created for
                             // the account.
                             retype(d.edtKontoWn, QStringLiteral("201"));
                             click(d.btnOK);
                         });
                         click(form.btnDekretEdytuj);
                         EXPECT_EQ(form.lblSumaWn->text(), QStringLiteral("100,00"));
                         EXPECT_EQ(form.grdRozrachunki->datasetModel()->rowCount(), 1);

                         // The voucher number, once left, goes to the document's items.
                         ASSERT_TRUE(showActive(&form));
                         retype(form.edtNumerDow, QStringLiteral("FV 7/2024"));
                         // The number is passed on when the field loses the focus, not while it is
                         // being typed. The window was made active just before, because focus
                         // changes reach the controls only in an active window.
                         form.edtKodDekr->setFocus(Qt::TabFocusReason);
                         EXPECT_EQ(DMDok->mdRozrach.fieldByName(QStringLiteral("NUMERDOW")).asString(),
                                   QStringLiteral("FV 7/2024"));
                         click(form.btnOK);
                     }),
              mrOk);
    EXPECT_EQ(count(rok(), QStringLiteral("select count(*) from R00032QZ where IDDOK = ?"), {id}), 1);
    EXPECT_EQ(value(rok(),
                    QStringLiteral("select KONTOWN || '/' || KONTOMA || ' ' || KWOTA from R00032QZ where "
                                   "IDDOK = ?"),
                    {id})
                  .toString(),
              QStringLiteral("201/700 100.0"));
    // Follows the link from the posting to its settlement item. The item carries the posting's
    // amount and the voucher number typed after the item was created.
    EXPECT_EQ(value(rok(),
                    QStringLiteral("select R.STRONA || ' ' || R.KWOTA || ' ' || R.NUMERDOW from R00020QZ R "
                                   "join R00032QZ Z on "
                                   "Z.IDROZR = R.ID where Z.IDDOK = ?"),
                    {id})
                  .toString(),
              QStringLiteral("W 100.0 FV 7/2024"));
    EXPECT_EQ(count(rok(), QStringLiteral("select count(*) from R00020QZ")), 1)
        << "the deleted posting's item is gone";
    EXPECT_EQ(unbalancedDocuments(), 0);
}

// With the VAT entry editor in place: postings on VAT accounts ask for an entry,
// and a document with entries asks for its contractor before it is saved.
TEST_F(EdDokumentTest, VatAccountsAskForAnEntryAndAnEntryForTheContractor)
{
    addSymbol(QStringLiteral("FA"), QStringLiteral("FA/###"), QStringLiteral("A"), QStringLiteral("N"), 1);
    // The last argument marks 221 as a VAT account; a posting on it is what makes the save ask for
    // an entry in the VAT register.
    addKonto(QStringLiteral("221"), QStringLiteral("B"), QStringLiteral("J"), QStringLiteral("PLN"),
             QStringLiteral("T"));
    QString sides;
    // Only the editor's own steps: no proposed nets.
    services::documentEditor().vatProposals = nullptr;
    // Takes the place of the VAT entry window: it adds one entry to the working set and returns
    // true to report that it did. The side it is called with is kept, so the test can tell how
    // often and for what the editor asked.
    services::documentEditor().editVatRej = [&](int mode, QChar side, double, double, bool samVat, QString&,
                                                int&, QString&) {
        EXPECT_EQ(mode, 1);
        EXPECT_FALSE(samVat);
        sides += side;
        db::Dataset& vat = DMDok->mdVAT;
        vat.append();
        vat.fieldByName(QStringLiteral("ID")).setAsInt(NextStoredNumber(DM->dbFirmRok, 6));
        // Ties the entry to the open document. The save and the VAT page look at the entries of
        // this document.
        vat.fieldByName(QStringLiteral("IDDOK"))
            .setAsInt(DMDok->awcDok.fieldByName(QStringLiteral("ID")).asInt());
        vat.fieldByName(QStringLiteral("TYP")).setAsString(QString(side));
        vat.fieldByName(QStringLiteral("DATAVAT")).setAsDate(QDate(2024, 5, 6));
        vat.post();
        return true;
    };
    int id = -1;
    EXPECT_EQ(
        editor(id, 1,
               [&](TfrmEditDokument& form) {
                   EXPECT_TRUE(form.btnVatNowy->isEnabled());
                   fillHeader(QStringLiteral("FA"), QDate(2024, 5, 6));
                   // A single posting with both accounts balances by itself, so the balance check
                   // does not get in the way of the VAT question.
                   posting(form, QStringLiteral("221"), QStringLiteral("700"), 23);
                   refused(form,
                           QStringLiteral("Wystąpiły konta VAT. Czy chcesz dodać wpis do Ewidencji VAT?"),
                           mrYes);
                   // One call for the one VAT posting. Answering Yes adds the entry and then stops
                   // the save, because a document with an entry also needs its contractor.
                   EXPECT_EQ(sides, QStringLiteral("S"));
                   EXPECT_EQ(form.grdVAT->datasetModel()->rowCount(), 1);
                   EXPECT_EQ(form.pgcNaglowek->currentWidget(), form.tshKontrahent)
                       << "the entry wants its contractor";

                   dialogs.answer(mrNo); // no automatic fill
                   refused(form, QStringLiteral("Brak nazwy skróconej w danych kontrahenta."));
                   EXPECT_TRUE(form.edtNazwaSkrocona->hasFocus());
                   // The short name is compulsory, while a missing tax number or town is a
                   // question. Filling in the name takes the save on to that question, and No
                   // still keeps the editor open.
                   field("NAZWASKROCONA").setAsString(QStringLiteral("Beta"));
                   refused(form,
                           QStringLiteral("Brak numeru NIP lub miejscowości w danych kontrahenta.\r\nCzy "
                                          "kontynuować zapisywanie?"),
                           mrNo);
                   // Two answers for one click, in the order of the boxes: first the missing tax
                   // number, then the nets. The question about VAT accounts does not return, as
                   // the entry now exists.
                   dialogs.answer(mrYes);
                   dialogs.answer(mrYes); // the entry has no rate rows: its nets differ
                   click(form.btnOK);
               }),
        mrOk);
    EXPECT_EQ(count(rok(), QStringLiteral("select count(*) from R00030QZ where IDDOK = ?"), {id}), 1);
    EXPECT_EQ(
        value(rok(), QStringLiteral("select NAZWASKROCONA from R00006QZ where ID = ?"), {id}).toString(),
        QStringLiteral("Beta"));
}

TEST_F(EdDokumentTest, KeysRunTheActionsOfThePageShown)
{
    addSymbol(QStringLiteral("FA"), QStringLiteral("FA/###"), QStringLiteral("A"), QStringLiteral("N"), 1);
    int added = 0;
    // Counts the calls and returns false, as if the user had closed the VAT entry window without
    // saving, so no entry is added.
    services::documentEditor().editVatRej = [&](int, QChar, double, double, bool, QString&, int&, QString&) {
        ++added;
        return false;
    };
    EXPECT_EQ(enter([&](TfrmEditDokument& form) {
                  fillHeader(QStringLiteral("FA"), QDate(2024, 5, 6));
                  // The first visit of the empty postings grid offers the first posting, once.
                  answerDekret([](TfrmEdDekret& d) { click(d.btnAnuluj); });
                  form.grdDekrety->setFocus();
                  // The offer comes through the event loop after the grid gets the focus, so the
                  // test waits until the queued answer has been used. Going on at once could let
                  // the window open in the middle of the next steps.
                  EXPECT_TRUE(QTest::qWaitFor([&] { return dialogs.pendingAnswers() == 0; }, 5000));
                  QCoreApplication::processEvents();
                  // Leaves the grid and comes back to it. No answer is queued this time, and the
                  // count of windows at the end would show a second offer.
                  form.edtKodDekr->setFocus();
                  form.grdDekrety->setFocus();
                  QCoreApplication::processEvents();

                  posting(form, QStringLiteral("201"), QStringLiteral("700"), 20);
                  // The keys are sent to the focused control, so the window has to be active. The
                  // same call is repeated after the posting editor closes, as that window took the
                  // activation away.
                  ASSERT_TRUE(showActive(&form));
                  form.grdDekrety->setFocus();
                  // No keeps the posting, so that F2 afterwards still has a row to open.
                  dialogs.answer(mrNo);
                  pressKey(Qt::Key_Delete);
                  EXPECT_EQ(lastText(), QStringLiteral("Czy na pewno usunąć wskazany dekret?"));
                  answerDekret([](TfrmEdDekret& d) {
                      EXPECT_EQ(d.edtKontoWn->text(), QStringLiteral("201"));
                      click(d.btnAnuluj);
                  });
                  pressKey(Qt::Key_F2);
                  ASSERT_TRUE(showActive(&form));
                  pressKey(Qt::Key_F8); // a VAT entry from any page
                  EXPECT_EQ(added, 1);

                  // In a field of the header the same keys edit the text.
                  form.edtKodDekr->setFocus();
                  // Delete removes the letter A in front of the cursor and must not ask about
                  // deleting a posting. The grid's keys are therefore tied to the place where the
                  // focus is.
                  typeText(QStringLiteral("AB"));
                  pressKey(Qt::Key_Home);
                  pressKey(Qt::Key_Delete);
                  EXPECT_EQ(form.edtKodDekr->text(), QStringLiteral("B"));
                  dialogs.answer(mrYes); // the posting is given up
                  click(form.btnAnuluj);
              }),
              mrCancel);
    EXPECT_EQ(dialogs.dialogs().size(), 3u) << "the editor, the posting offered once, and F2's";
}

// Each lower grid's popup menu repeats its page's buttons with their keys, and
// the postings' menu computes the balance of the account under the cursor.
TEST_F(EdDokumentTest, TheLowerGridsHavePopupMenusOfTheirButtons)
{
    addSymbol(QStringLiteral("FA"), QStringLiteral("FA/###"), QStringLiteral("A"), QStringLiteral("N"), 1);
    QStringList balances;
    // Takes the place of the balance window and notes which account it was asked for.
    services::documentEditor().showSaldoKonta = [&balances](const QString& konto) { balances << konto; };
    EXPECT_EQ(enter([&](TfrmEditDokument& form) {
                  fillHeader(QStringLiteral("FA"), QDate(2024, 5, 6));
                  // Giving the empty grid the focus would offer a first posting. Marking the offer
                  // as already made keeps that extra window out of this test.
                  form.AutoPostingOffered = true;
                  posting(form, QStringLiteral("201"), QStringLiteral("700"), 20);
                  // Turns a menu into a list of "text key" entries with "-" for separators, so
                  // that captions, keys and their order can be compared in one step.
                  const auto items = [](QMenu* menu) {
                      QStringList out;
                      for (QAction* a : menu->actions())
                          out << (a->isSeparator() ? QStringLiteral("-")
                                                   : a->text() + u' ' + a->shortcut().toString());
                      return out;
                  };
                  EXPECT_EQ(items(form.pumDekrety), QStringList({"&Edytuj F2", "&Nowy Ins", "&Usuń Del", "-",
                                                                 "Oblicz saldo konta Ctrl+S"}));
                  EXPECT_EQ(items(form.pumVAT), QStringList({"&Edytuj F2", "&Nowy Ins", "&Usuń Del"}));
                  EXPECT_EQ(items(form.pumRozrachunki), QStringList({"&Edytuj F2", "&Usuń Del"}));

                  // The right button opens the grid's menu.
                  for (widgets::DBGrid* grid : {form.grdDekrety, form.grdVAT, form.grdRozrachunki}) {
                      QMenu* menu = grid->findChild<QMenu*>();
                      ASSERT_NE(menu, nullptr) << grid->objectName().toStdString();
                      // Sends the grid's signal directly in place of a real right click. The menu
                      // is shown without blocking, so it can be checked and hidden again before
                      // the next grid.
                      grid->customContextMenuRequested(QPoint(5, 5));
                      EXPECT_TRUE(menu->isVisible()) << grid->objectName().toStdString();
                      menu->hide();
                  }

                  // The items run what their buttons run.
                  dialogs.answer(mrNo);
                  // The third entry is "&Usuń". It has to ask the same question as the button; No
                  // keeps the posting for the checks on balances.
                  form.pumDekrety->actions().at(2)->trigger();
                  EXPECT_EQ(lastText(), QStringLiteral("Czy na pewno usunąć wskazany dekret?"));
                  // Column 1 holds the Ma account, 700, and column 0 the Wn account, 201. The menu
                  // item is used for the first and the shortcut for the second, which gives the
                  // order 700, 201.
                  form.grdDekrety->setCurrentIndex(form.grdDekrety->model()->index(0, 1));
                  form.miSaldoKonta->trigger();
                  ASSERT_TRUE(showActive(&form));
                  form.grdDekrety->setFocus();
                  form.grdDekrety->setCurrentIndex(form.grdDekrety->model()->index(0, 0));
                  pressKey(Qt::Key_S, Qt::ControlModifier);
                  EXPECT_EQ(balances, QStringList({"700", "201"}))
                      << "the column under the cursor names the account";
                  dialogs.answer(mrYes); // the unsaved document is given up
                  click(form.btnAnuluj);
              }),
              mrCancel);
}

// The whole road from the browser: its filter names a journal, "new" opens the
// editor on that journal, and after saving the browser stands on the document.
TEST_F(EdDokumentTest, ANewDocumentFromTheFilteredBrowserTakesItsJournal)
{
    addSymbol(QStringLiteral("FA"), QStringLiteral("FA/###"), QStringLiteral("A"), QStringLiteral("N"), 1);
    addSymbol(QStringLiteral("RK"), QStringLiteral("RK/###"), QStringLiteral("A"), QStringLiteral("N"), 1);
    addDok(QStringLiteral("FA"), 1, QStringLiteral("FA/001"), QDate(2024, 5, 2));
    // The browser opens as a child window and needs an area to live in. The area is a local
    // variable, declared before the windows object so that it is destroyed after it.
    QMdiArea area;
    area.resize(1100, 700);
    SetMdiArea(&area);
    TDMWindows windows(*dm);
    area.show();
    ShowDokumenty();
    ASSERT_NE(DokBrowser(), nullptr);
    TfrmBrowseDokPrzeglad& browser = *DokBrowser();
    // The filter window is answered with the symbol FA. From then on the browser shows just that
    // journal, and a new document started from it should begin there.
    dialogs.answerDialog([](QDialog& d) {
        auto& f = dynamic_cast<TfrmFiltrDok&>(d);
        f.edtSymbol->setText(QStringLiteral("FA"));
        click(f.btnOK);
    });
    click(browser.sbnFiltrDok);

    int id = 0;
    dialogs.answerDialog([&](QDialog& d) {
        auto& form = dynamic_cast<TfrmEditDokument&>(d);
        // Kept so that, after the save, the browser's current row can be compared with the
        // document that was entered.
        id = int(DMDok->awcDok.fieldByName(QStringLiteral("ID")).asInt());
        EXPECT_EQ(header("SYMBOL"), QStringLiteral("FA")) << "the browser's journal";
        // The number is already drawn when the editor opens: FA has document 1, so the filter's
        // symbol alone gives FA/002.
        EXPECT_EQ(header("NUMER"), QStringLiteral("FA/002"));
        field("DATAKS").setAsDate(QDate(2024, 5, 6));
        field("NUMERDOW").setAsString(QStringLiteral("FV 2"));
        posting(form, QStringLiteral("201"), QStringLiteral("700"), 40);
        click(form.btnOK);
    });
    click(browser.btnNowy);
    EXPECT_EQ(numbers(QStringLiteral("FA")), QStringLiteral("1:FA/001 2:FA/002"));
    // The table behind the browser must be reloaded and moved to the new row; a plain refresh
    // could leave the cursor on the first document.
    EXPECT_EQ(DM->tblDokumenty.fieldByName(QStringLiteral("ID")).asInt(), id);
    EXPECT_EQ(browser.dbgDokumenty->model()->rowCount(), 2);
    // The browser is closed and its pending events are run while the area still exists. The shared
    // pointer to the area is then cleared, because the area ends with this test.
    browser.close();
    QApplication::processEvents();
    SetMdiArea(nullptr);
}

} // namespace

// The VAT page's totals are the register sums the save checks: a rate row of no
// entry counts nowhere, nor does a non-deductible purchase without its reason
// unless the year books such VAT as ordinary purchases.
TEST_F(EdDokumentTest, VatTotalsAreTheRegisterCategories)
{
    // The four entries below have nets of 100, 40, 10 and 1000. With T the last is left out: 100 +
    // 40 + 10 = 150, VAT 23 + 3.20 + 2.30 = 28.50. With N it counts too, so the net is 1150 and
    // the VAT 258.50. The stray row of 500 appears in neither.
    const struct
    {
        const char* bezOdliczen;
        const char* netto;
        const char* vat;
        const char* brutto;
    } cases[] = {{"T", "150,00", "28,50", "178,50"}, {"N", "1 150,00", "258,50", "1 408,50"}};
    addSymbol(QStringLiteral("FA"), QStringLiteral("FA/###"), QStringLiteral("A"), QStringLiteral("N"), 1);
    for (const auto& c : cases) {
        // Set before the editor opens, so the totals are worked out under the rule of this case
        // from the start.
        setParam(QStringLiteral("VATBEZODLICZEN"), QLatin1String(c.bezOdliczen));
        int id = -1;
        EXPECT_EQ(editor(id, 1,
                         [&](TfrmEditDokument& form) {
                             fillHeader(QStringLiteral("FA"), QDate(2024, 5, 6));
                             const int dok = DMDok->awcDok.fieldByName(QStringLiteral("ID")).asInt();
                             // Adds one register entry and returns its id together with the
                             // amounts meant for it. The entry itself holds no amounts; they go
                             // into a rate row that refers to the id.
                             const auto entry = [&](const char* typ, const QDate& dataVat, int rodzaj,
                                                    QVariant powod, double netto, double vat) {
                                 const int wpis = int(NextStoredNumber(DM->dbFirmRok, 6));
                                 db::Dataset& v = DMDok->mdVAT;
                                 v.append();
                                 v.fieldByName(QStringLiteral("ID")).setAsInt(wpis);
                                 v.fieldByName(QStringLiteral("IDDOK")).setAsInt(dok);
                                 v.fieldByName(QStringLiteral("TYP")).setAsString(QLatin1String(typ));
                                 v.fieldByName(QStringLiteral("DATAVAT")).setAsDate(dataVat);
                                 v.fieldByName(QStringLiteral("RODZAJ")).setAsInt(rodzaj);
                                 // A null reason leaves the field empty instead of storing zero.
                                 // The last two entries differ in this respect: the one with
                                 // reason 1 counts in both cases, the one without it just under N.
                                 if (!powod.isNull())
                                     v.fieldByName(QStringLiteral("POWOD")).setAsInt(powod.toInt());
                                 v.post();
                                 return std::pair{wpis, std::pair{netto, vat}};
                             };
                             const auto row = [](int wpis, double netto, double vat) {
                                 db::Dataset& p = DMDok->awcVATPoz;
                                 p.append();
                                 p.fieldByName(QStringLiteral("ID")).setAsInt(NextStoredNumber(DM->dbFirmRok, 9));
                                 // This link alone decides which entry a rate row belongs to, and
                                 // so whether its amounts are counted and in which category.
                                 p.fieldByName(QStringLiteral("IDVATREJ")).setAsInt(wpis);
                                 p.fieldByName(QStringLiteral("IDSTAWKI")).setAsInt(109);
                                 p.fieldByName(QStringLiteral("KWOTANETTO")).setAsDouble(netto);
                                 p.fieldByName(QStringLiteral("KWOTAVAT")).setAsDouble(vat);
                                 p.post();
                             };
                             // The braced list is evaluated in order, so the four entries exist
                             // before the loop adds the first rate row. The entry dated in June
                             // counts in the totals although the document is booked in May.
                             for (const auto& [wpis, kwoty] :
                                  {entry("S", QDate(2024, 5, 6), 1, {}, 100, 23),
                                   entry("Z", QDate(2024, 6, 3), 2, {}, 40, 3.2), // a later period
                                   entry("Z", QDate(2024, 5, 6), 5, 1, 10, 2.3),  // fuel
                                   entry("Z", QDate(2024, 5, 6), 5, {}, 1000, 230)})
                                 row(wpis, kwoty.first, kwoty.second);
                             // No entry has this id. A total that simply added up the rate rows
                             // would be 500 too high on the net side and 115 on the VAT.
                             row(999999, 500, 115); // of no entry
                             // As with postings, the rows were added straight to the datasets, so
                             // the window has to work out its totals again before they are read.
                             form.RefreshEditorState();
                             EXPECT_EQ(form.lblNetto->text(), QLatin1String(c.netto)) << c.bezOdliczen;
                             EXPECT_EQ(form.lblVat->text(), QLatin1String(c.vat)) << c.bezOdliczen;
                             EXPECT_EQ(form.lblBrutto->text(), QLatin1String(c.brutto)) << c.bezOdliczen;
                             click(form.btnAnuluj);
                         }),
                  mrCancel);
    }
}
