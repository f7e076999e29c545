// The settlement item editor's engine on the document's working set: allocating
// takes the smaller open amount and stops at a settled item, an over-settlement
// is refused on saving, a side change drops the allocations only when the user
// agrees, and the exchange-difference posting splits a currency allocation at
// the items' own rates.
#include "WorkingSetFixture.h"
#include "app/SessionState.h"
#include "documents/DMDokumenty.h"
#include "documents/RozrachEdycja.h"

using namespace zotest;

namespace {

// Runs the settlement editor against a document's working set and follows the open amounts it
// computes. The editor works on its own copies, Rozrach, RozrPoz and Zapisy: allocations lower
// KWOTAROZL there, Validate checks the result, WriteBack carries it to the working set and
// SaveDokumentRozrach to the tables. A test seeds a payment and an invoice, opens the editor on
// the invoice and compares the copies after each step. Answers and expected message boxes are
// queued before the call that raises them. The last test opens the editor without a document, on
// sets loaded straight from the tables.
class RozrachEdycjaTest : public WorkingSetTest
{
protected:
    // A new document with an invoice posting on Konto; the id of its item.
    int invoice(const QString& konto, double kwota, double kwotaWal = 0)
    {
        newDokument();
        // The account is debited against 700, which gives the invoice item the debit side; a
        // payment added with M can then settle it.
        const int zapis = post(konto, QStringLiteral("700"), kwota, kwotaWal);
        // The posting creates the settlement item, so the item's id is looked up through the
        // posting.
        return idRozrOf(zapis);
    }
    // Opens the editor as from within a document: with the postings and the document id, which the
    // booking of exchange differences depends on.
    void open(TRozrachEdycja& e, int idRozr)
    {
        e.Open(idRozr, &DMDok->awcZapis, DMDok->mdRozrach, DMDok->awcRozrPoz, 0, QStringLiteral("N"), dokId(),
               false);
    }
    // Reads an item from the editor's copy, which can differ from the working set until the
    // write-back.
    double copyValue(TRozrachEdycja& e, int id, const char* field)
    {
        return e.Rozrach.lookup(QStringLiteral("ID"), id, QLatin1String(field)).toDouble();
    }
};

TEST_F(RozrachEdycjaTest, AllocatingTakesTheSmallerOpenAmountAndStopsAtASettledItem)
{
    // A credit item of 400 that is still open in full.
    const int platnosc = addRozrach(QStringLiteral("M"), QStringLiteral("201"), 400, 400);
    const int faktura = invoice(QStringLiteral("201"), 1000);

    TRozrachEdycja e;
    open(e, faktura);
    EXPECT_FALSE(e.MaRozliczenia());
    ASSERT_TRUE(e.CanAdd());
    e.AddAllocations({platnosc});
    EXPECT_EQ(e.RozrPoz.recordCount(), 1);
    // The smaller open amount is taken: min(1000, 400) = 400.
    EXPECT_EQ(e.RozrPoz.fieldByName(QStringLiteral("KWOTA")).asDouble(), 400);
    // The debit item goes to IDWN and the credit item to IDMA, whichever of the two is being
    // edited.
    EXPECT_EQ(e.RozrPoz.fieldByName(QStringLiteral("IDWN")).asInt(), faktura);
    EXPECT_EQ(e.RozrPoz.fieldByName(QStringLiteral("IDMA")).asInt(), platnosc);
    // 1000 - 400 leaves 600 open on the invoice, and 400 - 400 leaves nothing on the payment.
    EXPECT_EQ(copyValue(e, faktura, "KWOTAROZL"), 600);
    EXPECT_EQ(copyValue(e, platnosc, "KWOTAROZL"), 0);
    EXPECT_TRUE(e.RozniceEnabled()); // inside a document, on an "N" row
    // The payment is settled now: a second allocation is dropped.
    EXPECT_FALSE(e.Allocate(platnosc));
    EXPECT_EQ(e.RozrPoz.recordCount(), 1);
    // A missing item stops with its message.
    expectBox();
    EXPECT_FALSE(e.Allocate(987654));
    EXPECT_TRUE(lastMessage().startsWith(QStringLiteral("Nie można rozliczyć z rozrachunkiem: 987654.")));

    // Nothing reaches the working set before the write-back.
    EXPECT_FALSE(hasAllocation(e.RozrPoz.fieldByName(QStringLiteral("ID")).asInt()));
    // The working set still shows the full 1000 while the copy is already at 600, so leaving the
    // editor without a write-back changes nothing.
    EXPECT_EQ(existingItem(faktura).kwotaRozl, 1000);
    TRozrachEdycja::Pole focus;
    ASSERT_TRUE(e.Validate(focus));
    ASSERT_TRUE(e.WriteBack());
    EXPECT_EQ(existingItem(faktura).kwotaRozl, 600);
    EXPECT_EQ(existingItem(platnosc).kwotaRozl, 0);
    RefreshRozrachVisible();
    EXPECT_EQ(shownItems(), std::set<int>{faktura}); // the partner travels along unseen
    ASSERT_TRUE(SaveDokumentRozrach());
    // The payment is not shown among the document's items, yet its new open amount must reach the
    // table as well.
    EXPECT_EQ(amount(QStringLiteral("select KWOTAROZL from R00020QZ where ID = ?"), {platnosc}), 0);
    expectOpenAmountsInTables();
}

TEST_F(RozrachEdycjaTest, AnOverSettlementIsRefusedOnSaving)
{
    const int platnosc = addRozrach(QStringLiteral("M"), QStringLiteral("201"), 400, 400);
    const int faktura = invoice(QStringLiteral("201"), 1000);
    TRozrachEdycja e;
    open(e, faktura);
    e.AddAllocations({platnosc});
    // The typed amount replaces the allocation of 400, it is not added to it: 1000 - 1200 = -200
    // and 400 - 1200 = -800. The second argument is the currency amount.
    e.SetAlokacja(1200, 0);
    EXPECT_EQ(copyValue(e, faktura, "KWOTAROZL"), -200);
    EXPECT_EQ(copyValue(e, platnosc, "KWOTAROZL"), -800);
    TRozrachEdycja::Pole focus;
    expectBox();
    // Negative open amounts are accepted while typing; the refusal comes from Validate.
    EXPECT_FALSE(e.Validate(focus));
    EXPECT_EQ(lastMessage(),
              QStringLiteral("Jeden z rozrachunków został rozliczony powyżej swej wartości.\r\n"
                             "Popraw rozliczenia i spróbuj ponownie."));
    // Typed back within both open amounts it passes.
    e.SetAlokacja(300, 0);
    // The earlier 1200 is given back before 300 is taken, so the payment has 400 - 300 = 100 open.
    EXPECT_EQ(copyValue(e, platnosc, "KWOTAROZL"), 100);
    EXPECT_TRUE(e.Validate(focus));
}

TEST_F(RozrachEdycjaTest, TheChecksOnSavingRunInTheirOrder)
{
    const int faktura = invoice(QStringLiteral("201"), 1000);
    // The sub-account turns 202 into a parent account, which the third case below needs in order
    // to be refused.
    addKonto(QStringLiteral("202-1"), QStringLiteral("R"));
    // Each case spoils a single field of a valid item and names the field that should get the
    // focus and the message shown. The invoice has a currency amount of 0, and the last case gets
    // past that check, so 0 is accepted there while -1 is not.
    const struct
    {
        const char* field;
        QVariant value;
        TRozrachEdycja::Pole focus;
        const char* message;
    } cases[] = {
        {"KONTO", QStringLiteral("999"), TRozrachEdycja::Pole::Konto, "Wpisane konto nie istnieje!"},
        {"KONTO", QStringLiteral("700"), TRozrachEdycja::Pole::Konto,
         "Wpisane konto nie jest kontem rozrachunkowym!"},
        {"KONTO", QStringLiteral("202"), TRozrachEdycja::Pole::Konto,
         "Wpisane konto posiada konta analityczne!"},
        {"DATAKS", QVariant(), TRozrachEdycja::Pole::DataKs, "Data ujęcia w księgach musi być podana."},
        {"DATAKS", QDate(2023, 12, 31), TRozrachEdycja::Pole::DataKs,
         "Data ujęcia w księgach musi zawierać się w ramach roku obrachunkowego."},
        {"DATADOW", QVariant(), TRozrachEdycja::Pole::DataDow, "Data dowodu musi być podana."},
        {"KWOTA", 0.0, TRozrachEdycja::Pole::Kwota, "Kwota rozrachunku w PLN musi być większa od zera."},
        {"KWOTAWAL", -1.0, TRozrachEdycja::Pole::KwotaWal,
         "Kwota rozrachunku w walucie musi być większa od zera."},
        {"NUMERDOW", QString(), TRozrachEdycja::Pole::NumerDow, "Numer dowodu musi być podany."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // A new editor takes fresh copies, and no case is written back, so the damage of one case
        // does not reach the next.
        TRozrachEdycja e;
        open(e, faktura);
        // The copy can hold several items; this puts the cursor on the edited one before its field
        // is changed.
        e.GoToItem();
        db::Field& f = e.Rozrach.fieldByName(QLatin1String(c.field));
        if (c.value.isNull())
            f.clear();
        else
            f.setValue(c.value);
        // Preset to no field, so a Validate that refuses without naming the field fails the
        // comparison below.
        TRozrachEdycja::Pole focus = TRozrachEdycja::Pole::Brak;
        expectBox();
        EXPECT_FALSE(e.Validate(focus));
        EXPECT_EQ(focus, c.focus);
        EXPECT_EQ(lastMessage(), QString::fromUtf8(c.message));
    }
    // An item of the opening balance must be booked before the year.
    ClearDokumentWorkingSet();
    newDokument();
    TRozrachEdycja bo;
    // An id of -1 starts a new item, here with neither postings nor a document behind it.
    bo.Open(-1, nullptr, DMDok->mdRozrach, DMDok->awcRozrPoz, 1, QStringLiteral("T"), -1, false);
    bo.GoToItem();
    // The booking date of 1 February 2024 is the one wrong value. It would suit an ordinary item,
    // whose date must lie inside the year, but not an opening balance.
    for (const auto& [field, value] :
         std::initializer_list<std::pair<const char*, QVariant>>{{"KONTO", QStringLiteral("201")},
                                                                 {"DATAKS", QDate(2024, 2, 1)},
                                                                 {"DATADOW", QDate(2023, 12, 1)},
                                                                 {"KWOTA", 50.0},
                                                                 {"NUMERDOW", QStringLiteral("BO/1")}})
        bo.Rozrach.fieldByName(QLatin1String(field)).setValue(value);
    TRozrachEdycja::Pole focus;
    expectBox();
    EXPECT_FALSE(bo.Validate(focus));
    EXPECT_EQ(
        lastMessage(),
        QStringLiteral("Data ujęcia w księgach musi być wcześniejsza niż początek roku obrachunkowego."));
    bo.GoToItem();
    // The day before the year starts is enough to pass; the other fields keep their values.
    bo.Rozrach.fieldByName(QStringLiteral("DATAKS")).setAsDate(CurrentRok.PoczRoku.date().addDays(-1));
    EXPECT_TRUE(bo.Validate(focus)); // a PLN item with no currency amount passes
}

TEST_F(RozrachEdycjaTest, ChangingTheSideDropsTheAllocationsOnlyWhenTheUserAgrees)
{
    const int platnosc = addRozrach(QStringLiteral("M"), QStringLiteral("201"), 400, 400);
    newDokument(); // the sets, as the settlements window has its own
    TRozrachEdycja e;
    e.Open(-1, nullptr, DMDok->mdRozrach, DMDok->awcRozrPoz, 1, QStringLiteral("T"), -1, false);
    e.GoToItem();
    e.Rozrach.fieldByName(QStringLiteral("KONTO")).setAsString(QStringLiteral("201"));
    e.Rozrach.fieldByName(QStringLiteral("KWOTA")).setAsDouble(300);
    // Reports the change from 0 to 300 before anything is allocated. With 300 open on the new
    // item, the allocation takes 300 of the payment's 400 and leaves 100.
    e.KwotaChanged(0, 300);
    e.AddAllocations({platnosc});
    ASSERT_TRUE(e.MaRozliczenia());
    EXPECT_EQ(copyValue(e, platnosc, "KWOTAROZL"), 100);

    dialogs.answer(mrNo);
    // A refusal returns false and leaves both the side and the allocations as they were.
    EXPECT_FALSE(e.ChangeStrona(QStringLiteral("M")));
    EXPECT_EQ(lastMessage(),
              QStringLiteral("Zmiana rodzaju rozrachunku spowoduje skasowanie rozliczeń. Kontynuować?"));
    EXPECT_EQ(e.Strona(), QStringLiteral("W"));
    EXPECT_TRUE(e.MaRozliczenia());

    dialogs.answer(mrYes);
    EXPECT_TRUE(e.ChangeStrona(QStringLiteral("M")));
    // Posts a pending edit, so that the reads below see the stored row.
    e.Rozrach.checkBrowseMode();
    EXPECT_EQ(e.Strona(), QStringLiteral("M"));
    EXPECT_FALSE(e.MaRozliczenia());
    // The 300 returns to the payment, 100 + 300 = 400, and the edited item is again open for its
    // full 300.
    EXPECT_EQ(copyValue(e, platnosc, "KWOTAROZL"), 400);
    EXPECT_EQ(copyValue(e, e.IdRozr(), "KWOTAROZL"), 300);
}

TEST_F(RozrachEdycjaTest, AnExchangeDifferenceSplitsTheAllocationAtTheItemsOwnRates)
{
    addKonto(QStringLiteral("750"));
    addKonto(QStringLiteral("751"));
    addKonto(QStringLiteral("751-1"));
    addKonto(QStringLiteral("751-2"));
    // The positive difference is booked to the account named here, the negative one to the account
    // in the next parameter.
    setRokParam(QStringLiteral("DODROZKUR"), QStringLiteral("750"));
    setRokParam(QStringLiteral("UJROZKUR"), QStringLiteral("751"));
    // Account 751 is replaced by its two sub-accounts, while 750 has none and stands for itself.
    // With one candidate the posting gets its account; with two the side is left empty for the
    // user.
    EXPECT_EQ(KontaRoznicKursowych(QStringLiteral("751")).size(), 2);
    EXPECT_EQ(KontaRoznicKursowych(QStringLiteral("750")).size(), 1);

    const struct
    {
        // The difference is positive in both cases; which side holds account 203 tells its
        // direction. The allocation is the smaller of the two PLN amounts.
        double fakturaPln, platnoscPln;
        QString wn, ma;
        double roznica, alokacja;
    } cases[] = {
        // 100 EUR at 4.00 settled by 100 EUR at 4.20: a positive difference credited.
        {400, 420, QStringLiteral("203"), QStringLiteral("750"), 20, 400},
        // The payment at a lower rate: the negative difference, debited (two accounts: none taken).
        {420, 400, QString(), QStringLiteral("203"), 20, 400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.platnoscPln);
        // The rates follow from the amounts over 100 units of currency: 420 / 100 = 4.20 against
        // 400 / 100 = 4.00, so 0.20 * 100 = 20 is the difference.
        const int platnosc =
            addRozrach(QStringLiteral("M"), QStringLiteral("203"), c.platnoscPln, c.platnoscPln, 100, 100);
        const int faktura = invoice(QStringLiteral("203"), c.fakturaPln, 100);
        TRozrachEdycja e;
        open(e, faktura);
        // The question about the difference is expected only in currency mode, so this is checked
        // before allocating.
        ASSERT_TRUE(e.TrybWalutowy());
        dialogs.answer(mrYes); // the question of the exchange difference
        e.AddAllocations({platnosc});
        EXPECT_EQ(
            lastMessage(),
            QStringLiteral("Czy chcesz wykonać automatyczne księgowanie różnicy kursowej dla tej pozycji?"));

        // The user's allocation keeps the smaller settled amount and names the posting.
        ASSERT_TRUE(e.RozrPoz.locate(QStringLiteral("TYP"), QStringLiteral("R")));
        EXPECT_EQ(e.RozrPoz.fieldByName(QStringLiteral("KWOTA")).asDouble(), c.alokacja);
        EXPECT_EQ(e.RozrPoz.fieldByName(QStringLiteral("KWOTAWAL")).asDouble(), 100);
        // IDDEK ties the user's allocation to the posting of the difference; an allocation without
        // a posting holds 0.
        const int idDek = e.RozrPoz.fieldByName(QStringLiteral("IDDEK")).asInt();
        ASSERT_TRUE(e.Zapisy.locate(QStringLiteral("ID"), idDek));
        EXPECT_EQ(e.Zapisy.fieldByName(QStringLiteral("KONTOWN")).asString(), c.wn);
        EXPECT_EQ(e.Zapisy.fieldByName(QStringLiteral("KONTOMA")).asString(), c.ma);
        EXPECT_EQ(e.Zapisy.fieldByName(QStringLiteral("KWOTA")).asDouble(), c.roznica);
        EXPECT_EQ(e.Zapisy.fieldByName(QStringLiteral("OPIS")).asString(),
                  QStringLiteral("Automatyczne księg. różnic kursowych."));
        // The posting brings a settlement item of its own on account 203. It has to be settled
        // too, which the automatic allocation does.
        const int nowy = e.Zapisy.fieldByName(QStringLiteral("IDROZR")).asInt();
        ASSERT_NE(nowy, 0);
        EXPECT_EQ(copyValue(e, nowy, "KWOTA"), c.roznica);
        EXPECT_EQ(copyValue(e, nowy, "KWOTAROZL"), 0);
        // Both currency items end fully settled.
        EXPECT_EQ(copyValue(e, faktura, "KWOTAROZL"), 0);
        // In the first case the payment of 420 is used up by 400 from the user's allocation and 20
        // from the automatic one. In the second the invoice of 420 is used up in the same way.
        EXPECT_EQ(copyValue(e, platnosc, "KWOTAROZL"), 0);
        EXPECT_EQ(copyValue(e, platnosc, "KWOTAWALROZL"), 0);
        // Type A is the automatic allocation and R the user's own that caused it.
        ASSERT_TRUE(e.RozrPoz.locate(QStringLiteral("TYP"), QStringLiteral("A")));
        EXPECT_EQ(e.RozrPoz.fieldByName(QStringLiteral("KWOTA")).asDouble(), c.roznica);
        // The side depends on the case: account 203 is debited for the positive difference, so the
        // new item is in IDWN, and credited for the negative one, so it is in IDMA.
        EXPECT_TRUE(e.RozrPoz.fieldByName(QStringLiteral("IDWN")).asInt() == nowy ||
                    e.RozrPoz.fieldByName(QStringLiteral("IDMA")).asInt() == nowy);
        // With a difference already booked, a second one must not be offered.
        EXPECT_FALSE(e.RozniceEnabled());

        // The automatic allocation cannot go by itself; removing the "R" one takes everything back.
        expectBox();
        EXPECT_FALSE(e.RemoveAllocation());
        EXPECT_EQ(lastMessage(), QStringLiteral("Nie można usunąć tej pozycji, gdyż jest ona automatycznym "
                                                "rozliczeniem różnic kursowych."));
        // RemoveAllocation works on the current row, so the cursor has to leave the automatic
        // allocation first.
        ASSERT_TRUE(e.RozrPoz.locate(QStringLiteral("TYP"), QStringLiteral("R")));
        dialogs.answer(mrYes);
        EXPECT_TRUE(e.RemoveAllocation());
        // One removal takes both allocations, and the posting and its item go with them, as the
        // next two checks show.
        EXPECT_EQ(e.RozrPoz.recordCount(), 0);
        EXPECT_FALSE(e.Zapisy.locate(QStringLiteral("ID"), idDek));
        EXPECT_TRUE(e.Rozrach.lookup(QStringLiteral("ID"), nowy, QStringLiteral("ID")).isNull());
        // Each item is back at its full amount, including the 20 that the automatic allocation had
        // taken.
        EXPECT_EQ(copyValue(e, faktura, "KWOTAROZL"), c.fakturaPln);
        EXPECT_EQ(copyValue(e, platnosc, "KWOTAROZL"), c.platnoscPln);
        EXPECT_EQ(copyValue(e, platnosc, "KWOTAWALROZL"), 100);
        // Both cases use the same account, so the working set is emptied before the next document
        // is made.
        ClearDokumentWorkingSet();
    }
}

// Equal rates leave no difference to book: no posting of 0,00, no item, no
// automatic allocation and no question, whether the allocation runs it or the user.
TEST_F(RozrachEdycjaTest, EqualRatesBookNoExchangeDifference)
{
    // Both parameters name an existing account, so a missing account cannot be the reason that
    // nothing is booked.
    setRokParam(QStringLiteral("DODROZKUR"), QStringLiteral("700"));
    setRokParam(QStringLiteral("UJROZKUR"), QStringLiteral("700"));
    // 400 for 100 units on both sides gives the rate 4.00 twice, hence a difference of 0.
    const int platnosc = addRozrach(QStringLiteral("M"), QStringLiteral("203"), 400, 400, 100, 100);
    const int faktura = invoice(QStringLiteral("203"), 400, 100);
    TRozrachEdycja e;
    open(e, faktura);
    ASSERT_TRUE(e.TrybWalutowy());
    // Counted before allocating, so that any added posting or item shows up as a change.
    const int zapisy = e.Zapisy.recordCount(), pozycje = e.Rozrach.recordCount();
    e.AddAllocations({platnosc});
    EXPECT_FALSE(e.RoznicaKursowa()); // pressed by the user as well
    // No answer was queued, and the message list must stay empty: neither the allocation nor the
    // direct call may ask anything.
    EXPECT_TRUE(dialogs.messages().empty()) << lastMessage().toStdString();
    EXPECT_EQ(e.Zapisy.recordCount(), zapisy);
    EXPECT_EQ(e.Rozrach.recordCount(), pozycje + 1) << "the partner copied in, no item of a difference";
    ASSERT_EQ(e.RozrPoz.recordCount(), 1);
    e.RozrPoz.first();
    // The allocation keeps type N and has no posting; R would mark one with a booked difference.
    EXPECT_EQ(e.RozrPoz.fieldByName(QStringLiteral("TYP")).asString(), QStringLiteral("N"));
    EXPECT_EQ(e.RozrPoz.fieldByName(QStringLiteral("IDDEK")).asInt(), 0);
    EXPECT_EQ(e.RozrPoz.fieldByName(QStringLiteral("KWOTA")).asDouble(), 400);
    EXPECT_EQ(e.RozrPoz.fieldByName(QStringLiteral("KWOTAWAL")).asDouble(), 100);
    // The single allocation settles both items in PLN and in currency, 400 - 400 and 100 - 100.
    for (int id : {faktura, platnosc}) {
        EXPECT_EQ(copyValue(e, id, "KWOTAROZL"), 0) << id;
        EXPECT_EQ(copyValue(e, id, "KWOTAWALROZL"), 0) << id;
    }
}

TEST_F(RozrachEdycjaTest, AnExchangeDifferenceIsBookedOnlyForCurrencyAmounts)
{
    setRokParam(QStringLiteral("DODROZKUR"), QStringLiteral("700"));
    // The item itself has no currency amount: its rate cannot be computed.
    const int platnosc = addRozrach(QStringLiteral("M"), QStringLiteral("203"), 420, 420, 100, 100);
    // The account takes currency items, but this invoice is posted without a currency amount.
    const int faktura = invoice(QStringLiteral("203"), 400, 0);
    TRozrachEdycja e;
    open(e, faktura);
    e.AddAllocations({platnosc}); // no currency open on the item: the allocation's currency is 0
    ASSERT_TRUE(e.MaRozliczenia());
    expectBox();
    // The first check looks at the allocation, whose currency amount is 0, and returns before
    // anything is booked.
    EXPECT_FALSE(e.RoznicaKursowa());
    EXPECT_EQ(lastMessage(),
              QStringLiteral("W celu rozliczenia różnic kursowych kwota waluty musi być różna od zera."));
    // With 50 on the allocation the first check passes and the next one is reached: the item's own
    // currency amount is 0, and its rate would be a division by zero.
    e.SetAlokacja(400, 50);
    expectBox();
    EXPECT_FALSE(e.RoznicaKursowa());
    EXPECT_EQ(lastMessage(),
              QStringLiteral("W celu rozliczenia różnic kursowych kwota rozrachunku w walucie musi "
                             "być różna od zera."));
    // The one posting is that of the invoice, so neither refused attempt left anything behind.
    EXPECT_EQ(e.Zapisy.recordCount(), 1);
}

} // namespace

namespace {

TEST_F(RozrachEdycjaTest, OutsideADocumentAnExchangeDifferenceAllocationStays)
{
    // The settlements window's sets: an item settled with an "R" allocation whose posting is in a document.
    const int dok = addDokument(QStringLiteral("RK"));
    // The posting of the difference belongs to a saved document, which the editor is not given
    // here.
    const int roznica = addZapis(dok, QStringLiteral("203"), QStringLiteral("700"), 20);
    const int faktura = addRozrach(QStringLiteral("W"), QStringLiteral("203"), 400, 0, 100, 0);
    // Of the payment's 420 the allocation below takes 400, so 20 stay open in PLN while the
    // currency is used up.
    const int platnosc = addRozrach(QStringLiteral("M"), QStringLiteral("203"), 420, 20, 100, 0);
    addRozrPoz(faktura, platnosc, 400, 100, roznica, QStringLiteral("R"));
    db::MemTable rozrach, rozrPoz;
    // Fills the two sets from the whole tables of the open year, in place of a document's working
    // set.
    for (auto [table, sql] : {std::pair<db::MemTable*, const char*>{&rozrach, "select * from R00020QZ"},
                              {&rozrPoz, "select * from R00021QZ"}}) {
        db::Query q;
        q.setDatabaseName(rok().name());
        q.setSessionName(rok().sessionName());
        q.setSql(QString::fromLatin1(sql));
        q.open();
        table->loadFrom(q);
        // The editor needs open sets, so a table that is still inactive after loading is opened
        // here.
        if (!table->isActive()) table->open();
    }

    TRozrachEdycja e;
    // Opened with no postings and no document id, unlike the open() helper.
    e.Open(faktura, nullptr, rozrach, rozrPoz, 0, QStringLiteral("N"), -1, false);
    ASSERT_TRUE(e.MaRozliczenia());
    // The row is an N row as in the first test, but without a document there is nowhere to book a
    // difference.
    EXPECT_FALSE(e.RozniceEnabled());
    // The user agrees to the removal, and it must still be stopped by the message that follows.
    dialogs.answer(mrYes);
    expectBox();
    // The posting lies outside the editor's sets and could not be removed along with the
    // allocation, so the allocation stays and keeps its link to it.
    EXPECT_FALSE(e.RemoveAllocation());
    EXPECT_TRUE(lastMessage().startsWith(QStringLiteral(
        "Dla tej pozycji rozliczającej został wygenerowany automatyczny dekret różnic kursowych.")));
    EXPECT_EQ(e.RozrPoz.recordCount(), 1);
}

} // namespace
