// The VAT-7 list window: a new declaration asks for the start values first and
// then goes through the PDF form of its period, which computes, saves, prints to
// PDF and reopens; deleting takes only the newest; the start values window
// refuses the 1 % coefficient and does not count a cancelled date.
#include "JpkFixture.h"
#include "accounts/DMKonta.h"
#include "app/GlobalRoutines.h"
#include "app/ZoFirm.h"
#include "declarations/DeklaracjaPola.h"
#include "declarations/DeklaracjaRun.h"
#include "declarations/RodzajeDeklaracji.h"
#include "declarations/vat7/Vat7Lista.h"
#include "declarations/vat7/Vat7Run.h"
#include "declarations/windows/DeclarationsWindowServices.h"
#include "declarations/windows/PreViewDeclarationPDF.h"
#include "declarations/windows/WartPoczVAT.h"
#include "declarations/windows/ZoQZDeklaracjaPdf.h"
#include "declarations/windows/brDeklaracjeVAT7.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "platform/widgets/DateEdit.h"
#include "services/Services.h"
#include "support/PdfProbe.h"
#include "support/gui/GuiInput.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace {

// Drives the VAT-7 list window, the form window and the start values window against a firm
// database, with the dialog answers queued before the call that opens the dialogs. The fixture
// supplies the form templates, the tax office and the starting coefficient; a test then runs an
// action and checks the message texts and the stored rows. Answers are used up in order, so they
// must be queued in the sequence in which the windows ask, and a leftover answer fails the test in
// TearDown.
class Vat7Okno : public JpkVat
{
protected:
    void SetUp() override
    {
        JpkVat::SetUp();
        registerDeclarationsWindowServices();
        // The folder lookup is a shared function object reached by reference, so the previous one
        // is kept here and put back in TearDown; otherwise later tests would look for templates in
        // this test's folder.
        saved_ = DeklaracjaWzorFolder();
        DeklaracjaWzorFolder() = [](std::uint8_t rodzaj) -> QString {
            return qEnvironmentVariable("ZO_TEST_BINARY_DIR") + GetWzorDir(rodzaj);
        };
        // New forms take their office text from these two fields, and the tests below compare its
        // beginning with this name.
        ZoFirm->KOD_US = QStringLiteral("1471");
        ZoFirm->USNazwa = QStringLiteral("Urząd Skarbowy Warszawa-Bemowo");
        // Starts at 100 so that the 40 read back in the coefficient test can only come from the
        // window.
        SetFirmParam(QStringLiteral("WSP_SPRZEDAZY"), QStringLiteral("100"));
    }
    void TearDown() override
    {
        DeklaracjaWzorFolder() = saved_;
        // EXPECT rather than ASSERT: a leftover answer is reported, yet the base TearDown still
        // runs.
        EXPECT_EQ(dialogs.pendingAnswers(), 0);
        JpkVat::TearDown();
    }
    // Keeps the order in which the messages appeared, so comparing with a list checks their
    // sequence as well as their wording.
    QStringList texts() const
    {
        QStringList out;
        for (const auto& m : dialogs.messages())
            out << m.request.text;
        return out;
    }
    // The form window confirmed as it opens.
    void zatwierdz()
    {
        // Only queues the click; call it before the action that opens the form, because the
        // handler runs once that dialog is up.
        dialogs.answerDialog([](QDialog& d) { zotest::click(d.findChild<QPushButton*>(QStringLiteral("btnOK"))); });
    }
    int wiersze(const char* tabela)
    {
        // A table name cannot be a bound parameter, so it is joined into the SQL; pass literals
        // only.
        return value(firmDb(), QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(tabela)).toInt();
    }

    std::function<QString(std::uint8_t)> saved_;
};

TEST_F(Vat7Okno, ANewDeclarationAsksForTheStartValuesThenComputesSavesAndReopens)
{
    // The newest stored declaration is December 2019: the next one is January 2020 (VAT-7(20)).
    exec(firmDb(), QStringLiteral("INSERT INTO DeklaracjeVat7v20Vat7Kv14 (ROK_ID, MIESIAC_ID, OKRES, P62) "
                                  "VALUES (2019, 12, 'M', 300)"));
    TfrmBrDeklaracjeVAT w;
    ASSERT_EQ(w.qryVAT7List.recordCount(), 1);
    EXPECT_EQ(w.qryVAT7List.fieldByName(QStringLiteral("MIESIAC_ID")).displayText(), QStringLiteral("Grudzień"));

    // Two answers for one action: the form is confirmed first, then the question about printing is
    // declined.
    zatwierdz();
    dialogs.answer(mrNo); // no printout
    w.acnNowyExecute();
    ASSERT_EQ(wiersze("DeklaracjeVat7v20Vat7Kv14"), 2) << texts().join(u'|').toStdString();
    EXPECT_EQ(w.GetRokId(), 2020);
    EXPECT_EQ(w.GetMiesiacId(), 1);
    EXPECT_EQ(w.qryVAT7List.fieldByName(QStringLiteral("PRZENIESIENIE")).asDouble(), 300.0); // carried over
    // The first 33 characters end one letter after "Bemowo, ", so the rest of the address is not
    // compared. Joining with NULL gives NULL in SQL, so an empty KOD_US or STAN column would also
    // fail this check.
    EXPECT_EQ(value(firmDb(), QStringLiteral("SELECT P6 || '|' || KOD_US || '|' || STAN FROM "
                                             "DeklaracjeVat7v20Vat7Kv14 WHERE ROK_ID = 2020"))
                  .toString()
                  .left(33),
              QStringLiteral("Urząd Skarbowy Warszawa-Bemowo, u"));

    // Printed to PDF and opened again from the stored row.
    TZoQZDeklaracjaPdf dispatcher;
    // The month comes before the year here, the reverse of SetOkres(2020, 1) further down.
    dispatcher.OpenPreview(28, 1, 2020);
    // The window must stand on the stored row before printing; the 300 looked for on page 1 is the
    // P62 of December 2019 carried into January.
    ASSERT_TRUE(dispatcher.Window()->LocateDeklaracja());
    zotest::TempDir dir;
    const QString pdf = dir.path() + QStringLiteral("/vat7.pdf");
    ASSERT_TRUE(dispatcher.Window()->PrintToPdf(pdf));
    EXPECT_EQ(zotest::pdfPages(pdf), 2);
    EXPECT_TRUE(zotest::pdfText(pdf, 1).contains(QStringLiteral("300"))) << zotest::pdfText(pdf, 1).toStdString();
    zatwierdz();
    EXPECT_TRUE(dispatcher.EditDeklaracja(28, 1, 2020));
}

TEST_F(Vat7Okno, WithoutAnyDeclarationTheStartValuesAreAskedAndACancelDoesNotCount)
{
    // The list is empty, so there is no newest period to continue from and "Nowy" has to ask for
    // the start month.
    TfrmBrDeklaracjeVAT w;
    // The start values window: a date typed, then cancelled.
    dialogs.answer(mrOk);
    // The date is typed before the cancel so that the test shows the typed value being dropped,
    // not merely a field left blank.
    dialogs.answerDialog([](QDialog& d) {
        d.findChild<widgets::DateEdit*>(QStringLiteral("dbeDataRozpoczecia"))->setValue(QDate(2019, 5, 1));
        zotest::click(d.findChild<QPushButton*>(QStringLiteral("btnAnuluj")));
    });
    // Closes the second message, which follows the cancelled window; the expected texts are
    // therefore kKoniecznyStart, then kBlednyStart.
    dialogs.answer(mrOk);
    w.acnNowyExecute();
    EXPECT_EQ(texts(), (QStringList{vat7::kKoniecznyStart, vat7::kBlednyStart}));
    // An invalid date from StartMonth means that no start month is stored.
    EXPECT_FALSE(vat7::StartMonth(firmDb()).isValid());
}

TEST_F(Vat7Okno, TheStartValuesRefuseTheOnePercentCoefficientBeforeStoringAnything)
{
    // The handler captures the fixture because it queues a further answer and reads the firm
    // database while the window is still open.
    dialogs.answerDialog([this](QDialog& d) {
        auto* wsp = d.findChild<QSpinBox*>(QStringLiteral("edtWspolczynnik"));
        d.findChild<widgets::DateEdit*>(QStringLiteral("dbeDataRozpoczecia"))->setValue(QDate(2019, 1, 1));
        d.findChild<QLineEdit*>(QStringLiteral("dbeP39"))->setText(QStringLiteral("150,00"));
        EXPECT_EQ(d.findChild<QLabel*>(QStringLiteral("lbl1miesiace"))->text(), QStringLiteral("sprzed miesiąca :"));
        wsp->setValue(1);
        // Queued just before the click, since the refusal message opens inside that click and
        // needs its answer at once.
        dialogs.answer(mrOk);
        zotest::click(d.findChild<QPushButton*>(QStringLiteral("btnOK")));
        // The refusal must leave the window open with nothing stored, so that the same window
        // accepts 40 on the second click and ShowWartPoczVAT returns true.
        EXPECT_TRUE(d.isVisible());
        EXPECT_FALSE(vat7::StartMonth(firmDb()).isValid());
        wsp->setValue(40);
        zotest::click(d.findChild<QPushButton*>(QStringLiteral("btnOK")));
    });
    EXPECT_TRUE(ShowWartPoczVAT());
    EXPECT_EQ(vat7::StartMonth(firmDb()), QDate(2019, 1, 1));
    EXPECT_EQ(value(firmDb(), QStringLiteral("SELECT P39 FROM F00004QZ")).toDouble(), 150.0);
    QString wsp;
    GetFirmParam(QStringLiteral("WSP_SPRZEDAZY"), wsp);
    EXPECT_EQ(wsp, QStringLiteral("40"));
}

TEST_F(Vat7Okno, OnlyTheNewestRowIsDeletedAfterTheQuestion)
{
    exec(firmDb(), QStringLiteral("INSERT INTO DeklaracjeVat7v20Vat7Kv14 (ROK_ID, MIESIAC_ID, OKRES) VALUES "
                                  "(2019, 12, 'M'), (2020, 1, 'M')"));
    TfrmBrDeklaracjeVAT w;
    // The list runs from newest to oldest, so the last row is December 2019, which may not be
    // deleted while January 2020 exists.
    w.qryVAT7List.last();
    dialogs.answer(mrOk);
    w.acnUsunExecute();
    EXPECT_EQ(texts(), QStringList{vat7::kTylkoNajnowsza});
    // The refusal moves the cursor to January 2020, so the second attempt deletes that row without
    // any further move and December 2019 remains.
    EXPECT_EQ(w.GetMiesiacId(), 1); // back on the first row
    dialogs.answer(mrYes);
    w.acnUsunExecute();
    EXPECT_EQ(wiersze("DeklaracjeVat7v20Vat7Kv14"), 1);
    EXPECT_EQ(w.GetRokId(), 2019);
}

TEST_F(Vat7Okno, TwoWorkstationsCannotStartTheSamePeriod)
{
    // Another connection to the firm's folder stands for the other workstation.
    db::Database inny(QStringLiteral("dbFirmInny"), QStringLiteral("ssnFirmInny"));
    inny.setFolder(firmDb().folder());
    inny.open(false);
    // The lock is taken on a key made from year and month, not on a stored row: nothing has been
    // saved for January 2020, yet the period is already reserved. Append must build the same key
    // to notice it.
    inny.lockRecord(QStringLiteral("DeklaracjeVat7v20Vat7Kv14"), vat7::KluczBlokady(2020, 1));
    vat7::TVat7Run run(28);
    run.SetOkres(2020, 1);
    services::Findings f;
    EXPECT_FALSE(run.Append(f));
    EXPECT_EQ(f.texts(), QStringList{QStringLiteral("Deklaracja jest edytowana przez innego użytkownika.")});
    inny.unlockRecord(QStringLiteral("DeklaracjeVat7v20Vat7Kv14"), vat7::KluczBlokady(2020, 1));
    f.clear();
    EXPECT_TRUE(run.Append(f));
    // A successful Append keeps the period locked, and the other connection must be able to see
    // that.
    EXPECT_TRUE(inny.isRecordLocked(QStringLiteral("DeklaracjeVat7v20Vat7Kv14"), vat7::KluczBlokady(2020, 1)));
}

TEST_F(Vat7Okno, EachFormHasItsCaptionAndItsOfficeFieldTakesTheChosenOffice)
{
    ASSERT_NE(DMKonta, nullptr);
    exec(rokDb(), QStringLiteral("insert into R00029QZ (ID, NUMER, NAZWA, ULICA, DOM, KODPOCZTOWY, MIASTO) "
                                 "values (1, 1, 'Urząd Skarbowy', 'Wadowicka', '10', '30-415', 'Kraków')"));
    // A reference to the shared hook, so the assignment below replaces the chooser that the form's
    // button calls; the copy in saved restores it at the end.
    auto& choose = services::windows().chooseUrzad;
    const auto saved = choose;
    ModalResult wybor = mrCancel;
    // Captures wybor by reference, so each click can be made a cancel or a choice without
    // replacing the hook. Reopening the table makes the row inserted by SQL visible to locate.
    choose = [&wybor] {
        DMKonta->tblFirmRokDLGUrzad.close();
        DMKonta->tblFirmRokDLGUrzad.open();
        return DMKonta->tblFirmRokDLGUrzad.locate(QStringLiteral("ID"), 1) ? wybor : mrCancel;
    };
    struct C
    {
        std::uint8_t rodzaj;
        int rok, miesiac;
        const char* tytul;
        const char* pole; // the column of the form field with the office button
    };
    // The office column differs by form: kind 28 for January 2020 keeps it in P6, kind 36 for
    // January 2024 in P4.
    for (const C& c : {C{28, 2020, 1, "Deklaracja VAT-7", "P6"}, C{2, 2016, 3, "Deklaracja VAT-7", "POZ_6"},
                       C{7, 2016, 7, "Deklaracja VAT-7", "POZ_6"}, C{4, 2016, 1, "Deklaracja VAT-7", "Poz_6"},
                       C{36, 2024, 1, "Część deklaracyjna JPK-V7M", "P4"},
                       C{37, 2024, 10, "Część deklaracyjna JPK-V7K", "P4"}}) {
        TZoQZDeklaracjaPdf dispatcher;
        dispatcher.OpenPreview(c.rodzaj, c.miesiac, c.rok);
        TfrmPreViewDeclarationPDF& w = *dispatcher.Window();
        EXPECT_EQ(w.windowTitle(), QString::fromUtf8(c.tytul));
        // Puts a new declaration into editing, which the field's button needs; Cancel at the end
        // of the pass drops it, so no pass leaves a row behind.
        w.AppendDeklaracja();
        ASSERT_TRUE(w.Run()->Editing()) << int(c.rodzaj);
        const QString pole = QLatin1String(c.pole);
        db::Field* urzad = w.Run()->Deklaracja().findField(pole);
        ASSERT_NE(urzad, nullptr) << int(c.rodzaj);
        EXPECT_TRUE(urzad->asString().startsWith(QStringLiteral("Urząd Skarbowy Warszawa-Bemowo")))
            << int(c.rodzaj) << urzad->asString().toStdString();
        // The button of the field: cancelled, the text stays.
        const QString przed = urzad->asString();
        wybor = mrCancel;
        w.FieldButtonClick(pole, nullptr);
        EXPECT_EQ(urzad->asString(), przed);
        wybor = mrOk;
        w.FieldButtonClick(pole, nullptr);
        // The comma matters: the earlier text also begins with "Urząd Skarbowy", but goes on with
        // "Warszawa-Bemowo".
        EXPECT_TRUE(urzad->asString().startsWith(QStringLiteral("Urząd Skarbowy, "))) << int(c.rodzaj);
        EXPECT_TRUE(urzad->asString().contains(QStringLiteral("Wadowicka 10"))) << urzad->asString().toStdString();
        // Another field's button changes nothing.
        urzad->setAsString(przed);
        // The chooser still answers mrOk here, so a button wrongly tied to the office would change
        // the text.
        w.FieldButtonClick(QStringLiteral("P9"), nullptr);
        EXPECT_EQ(urzad->asString(), przed);
        w.Run()->Cancel();
    }
    choose = saved;
}

} // namespace
