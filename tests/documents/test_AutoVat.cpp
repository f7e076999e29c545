// The VAT register of a document against its postings: the register sums by
// category, the choice of the VAT account, the automatic VAT posting, and the
// VAT, net and cost-circle checks of the save with their messages.
#include "VatFixture.h"
#include "documents/AutoVat.h"
#include "documents/DMDokumenty.h"

using namespace zotest;

namespace {

// Checks a document's VAT register entries against its postings, from the sums up to the messages
// of the save. The tests fill the working set that the base fixture opened, with entries from
// vatEntry() and postings from zapis(), and then call the routines, which read both from there.
// Parameters set with param() decide which accounts the VAT belongs on, so several tests change
// them midway and run the same check again. Boxes are answered in advance, and the chooser of
// accounts is replaced by a function of the test.
class AutoVatTest : public VatTest
{
protected:
    void TearDown() override
    {
        // The chooser lives in a shared service and outlasts the test, while the function
        // installed by a test refers to that test's local counter. Left in place, it would write
        // to a dead variable when a later test calls it.
        services::documentEditor().chooseKontoVat = nullptr;
        VatTest::TearDown();
    }
    // AutoVat's offer to post names these accounts and gets Answer.
    void answerOffer(const QString& Wn, const QString& Ma, ModalResult Answer)
    {
        // The function runs later, inside AutoVat(), so it holds copies of the account names and
        // of the answer. An empty name is legal and stands for a side on which no account could be
        // determined.
        dialogs.answerMessage([=](const widgets::MessageRequest& r) {
            EXPECT_EQ(r.text, QStringLiteral("Czy zaksięgować automatycznie VAT na kontach\r\nWn: ") + Wn +
                                  QStringLiteral(", Ma: ") + Ma + QStringLiteral(" ?"));
            return Answer;
        });
    }
    // Equals the DATAKS that newDokument() gives the document. Its month divides the entries: up
    // to 31 March 2024 they belong to this period, from 1 April to a later one.
    const QDate dataKs{2024, 3, 15};
};

TEST_F(AutoVatTest, RegisterSumsFallIntoTheirCategories)
{
    // The VAT date lies after the document's 15 March but in the same month, which shows that the
    // month decides and not the day.
    vatEntry("S", QDate(2024, 3, 31), 1, {{109, 100, 23}});              // this period
    vatEntry("S", QDate(2024, 4, 1), 1, {{109, 200, 46}});               // a later month
    vatEntry("S", QDate(2024, 2, 10), 1, {{109, 10, 2.3}});              // earlier: this period
    vatEntry("Z", QDate(2024, 5, 2), 2, {{109, 300, 69}, {110, 50, 4}}); // later purchase, two rows
    vatEntry("Z", QDate(2024, 3, 1), 2, {{109, 1000, 230}});
    vatEntry("Z", QDate(2024, 3, 1), 5, {{109, 40, 9.2}}, 1); // fuel
    vatEntry("Z", QDate(2024, 3, 1), 5, {{109, 20, 4.6}}, 2); // car
    vatEntry("Z", QDate(2024, 3, 1), 5, {{109, 8, 1.84}}, 7); // an unknown reason counts nowhere

    // Net sums: current sales 100 + 10 = 110, later purchases 300 + 50 = 350 from the two rate
    // rows of one entry. The kind 5 entries stay out of the purchases and are kept by their
    // reason, 40 under 1 and 20 under 2.
    const TSumyRejestruVat n = SumRejestrVat(dataKs, u'N');
    EXPECT_DOUBLE_EQ(n.SprzedazBiez, 110);
    EXPECT_DOUBLE_EQ(n.SprzedazNast, 200);
    EXPECT_DOUBLE_EQ(n.ZakupBiez, 1000);
    EXPECT_DOUBLE_EQ(n.ZakupNast, 350);
    EXPECT_DOUBLE_EQ(n.Powod[0], 0);
    EXPECT_DOUBLE_EQ(n.Powod[1], 40);
    EXPECT_DOUBLE_EQ(n.Powod[2], 20);
    // The same entries summed by VAT: 23 + 2.3 for current sales and 69 + 4 for later purchases.
    const TSumyRejestruVat v = SumRejestrVat(dataKs, u'V');
    EXPECT_DOUBLE_EQ(v.SprzedazBiez, 25.3);
    EXPECT_DOUBLE_EQ(v.ZakupNast, 73);
    const TSumyRejestruVat b = SumRejestrVat(dataKs, u'B');
    EXPECT_DOUBLE_EQ(b.Powod[1], 49.2);
    // The gross total is 135.3 + 246 for sales, 1230 + 423 for purchases and 49.2 + 24.6 for
    // reasons 1 and 2, which makes 2108.1. The 9.84 of the unknown reason is missing from it.
    EXPECT_DOUBLE_EQ(b.Razem(), 2108.1);

    // Without separate non-deductible VAT, kind 5 is an ordinary purchase of its period.
    param("VATBEZODLICZEN", "N");
    const TSumyRejestruVat z = SumRejestrVat(dataKs, u'N');
    // Now 1000 + 40 + 20 + 8: even the entry with the unknown reason counts, as the reason no
    // longer matters.
    EXPECT_DOUBLE_EQ(z.ZakupBiez, 1068);
    EXPECT_DOUBLE_EQ(z.Nieodliczone(), 0);
}

TEST_F(AutoVatTest, TheVatAccountIsTheParametersOnlyUsableLeaf)
{
    int asked = 0;
    // Stands in for the user's choice and counts how often it is asked. The expected size of 2
    // fits account 224 alone, so a call for another account would fail here too.
    services::documentEditor().chooseKontoVat = [&asked](const QList<TKontoVat>& konta,
                                                         const QString& sugerowane) {
        ++asked;
        EXPECT_EQ(konta.size(), 2);
        return sugerowane.isEmpty() ? konta.first().Numer : sugerowane;
    };
    EXPECT_EQ(ChooseKontoVat(QStringLiteral("222")), QStringLiteral("222-1"));
    EXPECT_EQ(ChooseKontoVat(QStringLiteral("223")), QStringLiteral("223"));
    // With a single candidate nobody is asked: 222 leads to its one leaf 222-1, and 223 has no
    // sub-accounts and is used itself. 224 has two leaves, so the chooser is called and returns
    // the suggested 224-2.
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(ChooseKontoVat(QStringLiteral("224"), QStringLiteral("224-2")), QStringLiteral("224-2"));
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(dialogs.messages().empty());

    // Two ways of having no candidate: 225 is a settlement account, and the one leaf of 226 is
    // blocked. Both give an empty account and the same message, for which the answer must be ready
    // before the call.
    for (const char* none : {"225", "226"}) {
        expectBox();
        EXPECT_EQ(ChooseKontoVat(QLatin1String(none)), QString()) << none;
        EXPECT_EQ(
            lastMessage(),
            QStringLiteral("Nie można automatycznie zaksięgować podatku VAT.\r\nKonto wybrane w parametrach "
                           "musi być:\r\n - jednosaldowe\r\n - niezablokowane\r\n - nie "
                           "rozrachunkowe\r\nlub posiadać konta analityczne spełniające te warunki."));
    }
}

TEST_F(AutoVatTest, PostsTheMissingOutputVatOnceAndThenSaysItIsPosted)
{
    // Debit account 201 is common to the sales postings, which lets AutoVat() name it as the
    // counter account. The register holds 184 + 46 = 230 of VAT and 200 is already on 222-1, so 30
    // is missing.
    zapis(QStringLiteral("201"), QStringLiteral("731"), 1000);
    zapis(QStringLiteral("201"), QStringLiteral("222-1"), 200);
    // Later-period VAT goes on the one account with this period's.
    vatEntry("S", QDate(2024, 3, 15), 1, {{109, 800, 184}});
    vatEntry("S", QDate(2024, 4, 15), 1, {{109, 200, 46}});

    answerOffer(QStringLiteral("201"), QStringLiteral("222-1"), mrYes);
    QString message;
    EXPECT_TRUE(AutoVat(message, QString(), 0, QString()));
    EXPECT_EQ(message, QString());
    db::Dataset& z = DMDok->awcZapis;
    // Finding the amount 30 proves that the difference was posted and not the full 230. The
    // assertion is fatal because the lines below read the record it moves to.
    ASSERT_TRUE(z.locate(QStringLiteral("KWOTA"), 30.0));
    EXPECT_EQ(z.fieldByName(QStringLiteral("KONTOWN")).asString(), QStringLiteral("201"));
    EXPECT_EQ(z.fieldByName(QStringLiteral("KONTOMA")).asString(), QStringLiteral("222-1"));
    EXPECT_EQ(z.fieldByName(QStringLiteral("OPIS")).asString(),
              QStringLiteral("Automatyczne księgowanie VAT."));
    EXPECT_EQ(VatAmountCheck(), QString());

    // The posting just made brings the account to 230, so nothing is left to post: the result is
    // false, with the reason in the message. No answer is prepared for this call, as no offer is
    // expected.
    EXPECT_FALSE(AutoVat(message, QString(), 0, QString()));
    EXPECT_EQ(message, QStringLiteral("Kwota VAT wynikająca z zapisów w rejestrze jest już zadekretowana."));
}

TEST_F(AutoVatTest, SeparateAccountsAndMissingParametersEachHaveTheirOwnText)
{
    // Both parameters were set by the fixture and are emptied here, while VATNALEZ keeps 222. One
    // category can therefore still be offered for posting while two others lack an account.
    param("VATNALEZNAST", "");
    param("VATNALICZ", "");
    // Two debit accounts against VAT-flagged credits: no common counter account.
    zapis(QStringLiteral("201"), QStringLiteral("731"), 100);
    zapis(QStringLiteral("202"), QStringLiteral("731"), 100);
    zapis(QStringLiteral("402"), QStringLiteral("202"), 100);
    vatEntry("S", QDate(2024, 4, 1), 1, {{109, 200, 46}});    // later: VATNALEZNAST, not set
    vatEntry("Z", QDate(2024, 3, 1), 2, {{109, 100, 23}});    // this period: VATNALICZ, not set
    vatEntry("Z", QDate(2024, 3, 1), 5, {{109, 10, 2.3}}, 1); // VAT_PALIWO not set: passed over
    vatEntry("S", QDate(2024, 3, 1), 1, {{109, 10, 2.3}});    // this period on 222
    // Just the 2.3 of current sales has an account to go on. Its debit side is empty because 201
    // and 202 both face 731, and declining the offer adds no text of its own to the message
    // checked below.
    answerOffer(QString(), QStringLiteral("222-1"), mrNo);
    QString message;
    EXPECT_FALSE(AutoVat(message, QString(), 0, QString()));
    EXPECT_EQ(message,
              QStringLiteral("Konto Vat Należny do odliczenia w następnych miesiącach nie zostało "
                             "zdefiniowane w parametrach.\r\nKonto Vat Naliczony nie zostało zdefiniowane "
                             "w parametrach."));
}

// The save's checks, each with its exact text; a later mismatch replaces an earlier one.
TEST_F(AutoVatTest, VatNetAndCostCircleChecksNameWhatDiffers)
{
    // A matching start: 1000 net on 731 and 230 of VAT on 222-1 equal the register entry, so the
    // checks that follow begin from silence.
    zapis(QStringLiteral("201"), QStringLiteral("731"), 1000);
    zapis(QStringLiteral("201"), QStringLiteral("222-1"), 230);
    vatEntry("S", QDate(2024, 3, 15), 1, {{109, 1000, 230}});
    EXPECT_EQ(VatAmountCheck(), QString());
    EXPECT_EQ(NetAmountCheck(), QString());
    EXPECT_FALSE(KragBalanceMismatch());

    // Adds 23 of later VAT without a posting. Both sales parameters still point to 222, so the
    // register's 253 is compared with the 230 posted there and the text names 222.
    vatEntry("S", QDate(2024, 4, 2), 1, {{109, 100, 23}});
    EXPECT_EQ(
        VatAmountCheck(),
        QStringLiteral("Kwota VAT wprowadzona do Ewidencji Sprzedaży nie jest równa kwocie zadekretowanej na "
                       "kontach określonych w parametrach jako służące do dekretowania kwot VAT (222 lub "
                       "podrzędne)."));
    // With its own account, later VAT is checked separately: the 230 on 222 agrees again, but 224
    // holds nothing against the 23, so the text now names 224.
    param("VATNALEZNAST", "224");
    EXPECT_EQ(
        VatAmountCheck(),
        QStringLiteral("Kwota VAT wprowadzona do Ewidencji Sprzedaży nie jest równa kwocie zadekretowanej na "
                       "koncie VAT Należny do odliczenia w następnych miesiącach (224 lub podrzędne)."));
    EXPECT_EQ(NetAmountCheck(),
              QStringLiteral("Kwota netto wprowadzona do Ewidencji Sprzedaży nie jest równa "
                             "kwocie zadekretowanej na kontach VAT."));
    // The sales differences remain, yet both checks now report the purchase: 11.5 of VAT has no
    // posting on 223, and the net 50 has none on a VAT-flagged cost account.
    vatEntry("Z", QDate(2024, 3, 15), 2, {{109, 50, 11.5}});
    EXPECT_EQ(VatAmountCheck(),
              QStringLiteral("Kwota VAT wprowadzona do Ewidencji Zakupu nie jest równa kwocie "
                             "zadekretowanej na kontach określonych w parametrach jako służące "
                             "do dekretowania kwot VAT (223 lub podrzędne)."));
    EXPECT_EQ(NetAmountCheck(),
              QStringLiteral("Suma kwot netto i VAT nie podlegających odliczeniu wprowadzona do "
                             "Ewidencji Zakupu nie jest równa kwocie zadekretowanej na kontach "
                             "VAT."));
    double zakup = 0, sprzedaz = 0;
    // The proposals are postings less register: 0 - 50 for purchases and 1000 - 1100 for sales. A
    // negative figure means that the register holds more than was posted.
    VatProposals(dataKs, false, zakup, sprzedaz);
    EXPECT_DOUBLE_EQ(zakup, -50);
    EXPECT_DOUBLE_EQ(sprzedaz, -100);
    EXPECT_TRUE(VatNetsDiffer(dataKs));

    // The cost circle: costs by kind against the closing account and its sub-accounts.
    param("KRAGWYW", "40*");
    param("KRAGZAM", "490");
    addKonto(QStringLiteral("490"));
    addKonto(QStringLiteral("490-1"));
    // The mask 40* takes in 402, so 300 of costs stands against nothing on 490 and the circle is
    // open. The credit of 300 on 490-1 closes it, which shows that sub-accounts count towards the
    // closing account.
    zapis(QStringLiteral("402"), QStringLiteral("202"), 300);
    EXPECT_TRUE(KragBalanceMismatch());
    zapis(QStringLiteral("201"), QStringLiteral("490-1"), 300);
    EXPECT_FALSE(KragBalanceMismatch());
}

} // namespace
