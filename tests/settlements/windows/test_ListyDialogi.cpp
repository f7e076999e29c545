// The letter dialogs: their checks keep them open on the field at fault, the
// paragraph fields fall back to "[standard]", and what they hand the printouts.
#include "platform/widgets/DateEdit.h"
#include "settlements/UserStrs.h"
#include "settlements/windows/ListyDialogi.h"
#include "support/gui/DialogHandler.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

const TAdresatListu kAdresat{QStringLiteral("Hurtownia"), QStringLiteral("00-950"), QStringLiteral("Łódź"),
                             QStringLiteral("Długa 5")};

class ListyDialogiTest : public zotest::GuiTest
{
protected:
    // Confirms the dialog, expecting it to stay open with that message.
    void refused(widgets::Form& d, const QString& message)
    {
        // Queued before the click, because the message box opens during it and needs its reply at
        // once.
        dialogs.answer(mrOk);
        d.findChild<QPushButton*>(QStringLiteral("btnZatwierdz"))->click();
        ASSERT_FALSE(dialogs.messages().empty());
        EXPECT_EQ(dialogs.messages().back().request.text, message);
        EXPECT_TRUE(d.isVisible());
    }
};

TEST_F(ListyDialogiTest, PaymentDemandChecksAndValues)
{
    // Declared outside the function so that the values taken while the dialog is open can be
    // checked after it has closed.
    TWezwanieArgs args;
    dialogs.answerDialog([&](QDialog& dialog) {
        // The cast is unchecked; it holds because this is the dialog the test itself opens below.
        auto& d = static_cast<TfrmFltWezwanieZap&>(dialog);
        EXPECT_EQ(d.edtTytul->text(), QStringLiteral("Wezwanie do zapłaty"));
        EXPECT_EQ(d.edtInfPodst->text(), StandardTextName());
        EXPECT_EQ(d.dteData->value(), QDate::currentDate());
        // One missing address field is enough for the refusal.
        d.edtKod->clear();
        refused(d, QStringLiteral("Trzeba podać dane kontrahenta."));
        d.edtKod->setText(QStringLiteral("00-950"));
        // Bank name and account number are asked for once this group is ticked, the name first.
        // Each field is filled again before the next check, or the earlier message would come
        // back.
        d.grpRachunek->setChecked(true);
        d.edtBank->clear();
        refused(d, QStringLiteral("Trzeba podać nazwę banku."));
        d.edtBank->setText(QStringLiteral("Bank Demo"));
        d.edtKonto->clear();
        refused(d, QStringLiteral("Trzeba podać numer konta bankowego."));
        d.edtKonto->setText(QStringLiteral("11 2222"));
        // A chosen user text, then Delete puts "[standard]" back.
        d.WybierzTekst = [] { return QStringLiteral("Mój tekst"); };
        d.findChild<QToolButton*>(QStringLiteral("btnInfDod"))->click();
        EXPECT_EQ(d.edtInfDod->text(), QStringLiteral("Mój tekst"));
        // An empty choice stands for no user text, and the field shows the standard name.
        d.WybierzTekst = [] { return QString(); };
        d.findChild<QToolButton*>(QStringLiteral("btnInfPodst"))->click();
        EXPECT_EQ(d.edtInfPodst->text(), StandardTextName());
        args = d.Args();
        d.findChild<QPushButton*>(QStringLiteral("btnAnuluj"))->click();
    });
    TfrmFltWezwanieZap d;
    d.SetAdresat(kAdresat);
    EXPECT_EQ(d.showModal(), mrCancel);
    EXPECT_EQ(args.Adresat.Ulica, QStringLiteral("Długa 5"));
    EXPECT_EQ(args.InformacjaDodatkowa, QStringLiteral("Mój tekst"));
    EXPECT_TRUE(args.Rachunek.Wlaczony);
    // The test never touches the number of days, so 7 is what the dialog offers by itself.
    EXPECT_EQ(args.Rachunek.Dni, 7);
}

TEST_F(ListyDialogiTest, BalanceConfirmationDeadline)
{
    dialogs.answerDialog([&](QDialog& dialog) {
        auto& d = static_cast<TfrmFltPotwSald&>(dialog);
        // The deadline is measured against this date: none at all is refused first, then 1 April
        // as a day too early.
        d.dteData->setValue(QDate(2024, 4, 2));
        refused(d, QStringLiteral("Trzeba wybrać termin odpowiedzi na wezwanie."));
        d.dteTermin->setValue(QDate(2024, 4, 1));
        refused(d, QStringLiteral("Termin odpowiedzi nie może być wcześniejszy niż data wezwania."));
        // A user text without the deadline needs none.
        d.dteTermin->setValue(QDate());
        d.edtAkapit1->setText(QStringLiteral("Mój tekst"));
        // With the deadline switched off and a user's first paragraph the empty date is accepted,
        // and the dialog closes with mrOk.
        d.chbTermin->setChecked(false);
        d.findChild<QPushButton*>(QStringLiteral("btnZatwierdz"))->click();
    });
    TfrmFltPotwSald d;
    d.SetAdresat(kAdresat);
    d.SetDataSald(QDate(2024, 3, 31));
    EXPECT_EQ(d.lblDataSald->text(), QStringLiteral("31-03-2024"));
    EXPECT_EQ(d.showModal(), mrOk);
    const TPotwierdzenieArgs a = d.Args();
    EXPECT_EQ(a.DataSald, QDate(2024, 3, 31));
    EXPECT_FALSE(a.DopiszTermin);
    EXPECT_EQ(a.PierwszyAkapit, QStringLiteral("Mój tekst"));
}

TEST_F(ListyDialogiTest, InterestNoteChecksInOrderAndItsStates)
{
    TNotaOdsetkowaWybor chosen;
    dialogs.answerDialog([&](QDialog& dialog) {
        auto& d = static_cast<TfrmOdsetkiFlt&>(dialog);
        EXPECT_TRUE(d.btnTabela->isEnabled());
        EXPECT_FALSE(d.dteZaplata->isEnabled());
        EXPECT_TRUE(d.chbPoprzednie->isChecked());
        // The rate table is asked for before the payment date, so this message comes first while
        // both are still missing.
        refused(d, QStringLiteral("Trzeba wybrać tabelę odsetek."));
        // Runs the chooser passed to NotaOdsetkowaDialog below, which supplies the name Ustawowe
        // and the id 3.
        d.btnTabela->click();
        EXPECT_EQ(d.edtTabela->text(), QStringLiteral("Ustawowe"));
        // The second choice swaps the states: the payment date opens for entry and becomes
        // required, while chbWystawiona is locked.
        d.cbxDlaKwot->setCurrentIndex(1);
        EXPECT_TRUE(d.dteZaplata->isEnabled());
        EXPECT_FALSE(d.chbWystawiona->isEnabled());
        refused(d, QStringLiteral("Trzeba wybrać datę zapłaty noty odsetkowej."));
        d.dteZaplata->setValue(QDate(2024, 3, 1));
        // With the bank group off, the note is accepted without any bank details being entered
        // here.
        d.grpRachunek->setChecked(false);
        d.findChild<QPushButton*>(QStringLiteral("btnZatwierdz"))->click();
    });
    // Fatal on failure, because the checks below read what a confirmed dialog leaves in chosen.
    ASSERT_TRUE(NotaOdsetkowaDialog(kAdresat, chosen, [](QString& name, int& id) {
        name = QStringLiteral("Ustawowe");
        id = 3;
        return true;
    }));
    EXPECT_EQ(chosen.TabelaId, 3);
    EXPECT_FALSE(chosen.Zaplacone);
    EXPECT_EQ(chosen.DataZaplaty, QDate(2024, 3, 1));
    // The box was ticked when the dialog opened and the test never clears it, yet with the second
    // choice of amounts the result is false.
    EXPECT_FALSE(chosen.PoprzednieNoty);
    EXPECT_FALSE(chosen.Args.Rachunek.Wlaczony);
    EXPECT_EQ(chosen.Args.Adresat.Nazwa, QStringLiteral("Hurtownia"));
}

} // namespace
