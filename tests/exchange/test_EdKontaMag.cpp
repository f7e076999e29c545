// The warehouse accounts window on a warehouse module made for the test: the
// required accounts, the three decisions, and MAGAZYN written only on confirm.
#include "exchange/ModulWH.h"
#include "exchange/windows/frmEdKontaMag.h"
#include "platform/db/Database.h"
#include "platform/db/Sqlite.h"
#include "support/TempDir.h"
#include "support/gui/DialogHandler.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Drives the accounts window against a real module database in a temporary folder, with warehouse
// 3 as the only row. A test first queues a handler for the dialog and, where one is expected, an
// answer for the message box, then calls the edit function, which returns the decision. The
// outcome is judged by that decision, by the recorded messages and by reading MAGAZYN again.
class EdKontaMagTest : public zotest::GuiTest
{
protected:
    void SetUp() override
    {
        // KONTOQZMA is stored as three blanks and the columns not listed get no value, so the row
        // covers a filled, a blank and an unset account.
        QString blad;
        modul = OpenModuleWH(dir.path(), 1, blad, QStringLiteral("ssnTestKonta"), true);
        ASSERT_TRUE(modul) << blad.toStdString();
        modul->connection().exec(QStringLiteral("insert into MAGAZYN (NUMER, NAZWA, KONTOQZ, KONTOQZMA) values "
                                                "(3, 'Hurtowy', '330', '   ')"));
    }
    TKontaMagazynu konta()
    {
        // Reads from the database on each call, so it shows what was saved and not what the window
        // holds. EXPECT is used because ASSERT cannot be used in a function that returns a value.
        TKontaMagazynu k;
        EXPECT_TRUE(CzytajKontaMagazynu(*modul, 3, k));
        return k;
    }
    static void wpisz(QDialog& d, const char* pole, const char* tekst)
    {
        // The name must belong to a line edit in the dialog: the findChild result is used without
        // a null check.
        d.findChild<QLineEdit*>(QString::fromLatin1(pole))->setText(QString::fromUtf8(tekst));
    }
    static void kliknij(QDialog& d, const char* przycisk)
    {
        d.findChild<QPushButton*>(QString::fromLatin1(przycisk))->click();
    }

    // Declared before modul, so it is destroyed after it: the database closes before the folder
    // object goes.
    zotest::TempDir dir;
    std::unique_ptr<db::Database> modul;
};

TEST(KontaMagazynu, RequiredAccountsInOrderAndBlanksCountAsEmpty)
{
    const struct
    {
        TKontaMagazynu k;
        // Position of the first missing required account, counted from 0, or -1 when none is
        // missing. In the second case 330 is filled and the next account is two blanks, giving 1.
        int brak;
        const char* numer;
        const char* tekst;
    } cases[] = {
        {{3, "", "", "", "", "", "", ""}, 0, "UM_0382", "Nie podano numeru konta \"Towary w magazynie\"."},
        {{3, "", "330", "  ", "", "", "", ""}, 1, "UM_0383",
         "Nie podano numeru konta \"Przychód ze sprzedaży towarów lub usług\"."},
        {{3, "", "330", "700", "\t", "", "", ""}, 2, "UM_0384",
         "Nie podano numeru konta \"Wartość sprzedanych towarów w/g cen zakupu\"."},
        {{3, "", "330", "700", "731", "", "", ""}, 3, "UM_0385",
         "Nie podano numeru konta \"Rozrachunki z U.S. z tytułu podatku VAT należnego\"."},
        {{3, "", "330", "700", "731", "222", "", ""}, -1, "", ""},
    };
    for (const auto& c : cases) {
        QString tekst, numer;
        EXPECT_EQ(BrakujaceKontoMagazynu(c.k, tekst, numer), c.brak);
        EXPECT_EQ(BrakKontMagazynu(c.k), c.brak >= 0);
        // With nothing missing there is no text or number to compare.
        if (c.brak < 0) continue;
        EXPECT_EQ(numer, QString::fromLatin1(c.numer));
        EXPECT_EQ(tekst, QString::fromUtf8(c.tekst));
    }
}

TEST_F(EdKontaMagTest, ConfirmChecksTheRequiredAccountsThenWritesThem)
{
    // Queued before the call under test, because the handler has to act while EdytujKontaMagazynu
    // is still waiting for the window.
    dialogs.answerDialog([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Eksport danych z modułu WH"));
        EXPECT_EQ(d.findChild<QLabel*>(QStringLiteral("lblInfo"))->text(),
                  QStringLiteral("     W magazynie \"Hurtowy\" nie zostały określone niektóre numery kont wymagane "
                                 "podczas procedury eksportu danych."));
        EXPECT_EQ(d.findChild<QLineEdit*>(QStringLiteral("edtKontoQZ"))->text(), QStringLiteral("330"));
        kliknij(d, "btnKontynuuj"); // sales account of blanks only: refused, the window stays
        EXPECT_TRUE(d.isVisible());
        wpisz(d, "edtKontoQZMa", "700");
        wpisz(d, "edtKontoQZWn", "731");
        wpisz(d, "edtKontoQZVATMa", "222");
        kliknij(d, "btnKontynuuj"); // input VAT and deferred income may stay empty
    });
    // Answers the message box raised by the first, refused click. The single recorded message
    // below also proves that the second click raised none.
    dialogs.answer(mrOk);
    EXPECT_EQ(EdytujKontaMagazynu(*modul, 3), TDecyzjaKontMag::Kontynuuj);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].request.text.contains(QStringLiteral("UM_0383")));
    EXPECT_TRUE(dialogs.messages()[0].request.text.contains(
        QStringLiteral("Nie podano numeru konta \"Przychód ze sprzedaży towarów lub usług\".")));
    // 700 and 222 were typed in the window, so finding them here proves that they reached the
    // table.
    const TKontaMagazynu k = konta();
    EXPECT_EQ(k.KontoQZMa, QStringLiteral("700"));
    EXPECT_EQ(k.KontoQZVATMa, QStringLiteral("222"));
    EXPECT_TRUE(k.KontoPPO.isEmpty());
    EXPECT_FALSE(BrakKontMagazynu(k));
}

TEST_F(EdKontaMagTest, SkipAndAbortLeaveTheWarehouseUnchanged)
{
    const struct
    {
        const char* przycisk;
        TDecyzjaKontMag decyzja;
    } cases[] = {{"btnPomin", TDecyzjaKontMag::Pomin}, {"btnPrzerwij", TDecyzjaKontMag::Przerwij}};
    for (const auto& c : cases) {
        dialogs.answerDialog([&](QDialog& d) {
            // Typing over the valid 330 makes an unwanted write visible: the row would then hold
            // 999.
            wpisz(d, "edtKontoQZ", "999");
            wpisz(d, "edtKontoQZMa", "700");
            kliknij(d, c.przycisk);
        });
        EXPECT_EQ(EdytujKontaMagazynu(*modul, 3), c.decyzja) << c.przycisk;
        EXPECT_EQ(konta().KontoQZ, QStringLiteral("330"));
        // Trimmed because the three blanks from SetUp are still stored when nothing was written.
        EXPECT_EQ(konta().KontoQZMa.trimmed(), QString());
    }
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(EdKontaMagTest, FailedWriteIsReportedAndSkipsTheWarehouse)
{
    dialogs.answerDialog([&](QDialog& d) {
        // All required accounts are filled so that the click gets past the account check and
        // reaches the write.
        wpisz(d, "edtKontoQZMa", "700");
        wpisz(d, "edtKontoQZWn", "731");
        wpisz(d, "edtKontoQZVATMa", "222");
        // Removing the row while the window is open leaves the write without a warehouse 3 to
        // change, which is how the failure is produced.
        modul->connection().exec(QStringLiteral("delete from MAGAZYN where NUMER = 3"));
        kliknij(d, "btnKontynuuj");
    });
    dialogs.answer(mrOk);
    // A failed write ends as a skip, so the caller does not go on as if the accounts were
    // complete.
    EXPECT_EQ(EdytujKontaMagazynu(*modul, 3), TDecyzjaKontMag::Pomin);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].request.text.contains(QStringLiteral("UM_0386")));
    EXPECT_TRUE(dialogs.messages()[0].request.text.contains(
        QStringLiteral("Nie udało się dokonać zapisu zmian w parametrach magazynu nr 3")));
}

TEST_F(EdKontaMagTest, HeadlessRunSkipsWithoutTheWindowAndTheWindowsLayerAsks)
{
    // A reference to the shared hook itself, so assigning to it changes what
    // UzupelnijKontaMagazynu calls.
    auto& hook = UzupelnijKontaMagazynuHook();
    const auto zapisany = hook;
    hook = nullptr;
    EXPECT_EQ(UzupelnijKontaMagazynu(*modul, 3), TDecyzjaKontMag::Pomin);
    // Put back before the ASSERT, which may leave the test, so that later tests do not inherit the
    // null hook.
    hook = zapisany;
    ASSERT_TRUE(hook);
    // Queued only now: the call without a hook must return Pomin with no dialog handler waiting.
    dialogs.answerDialog([](QDialog& d) { kliknij(d, "btnPrzerwij"); });
    EXPECT_EQ(UzupelnijKontaMagazynu(*modul, 3), TDecyzjaKontMag::Przerwij);
}

} // namespace
