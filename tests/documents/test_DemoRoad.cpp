// The main road on a fresh demo suite: the demo user logs in, the firm and year
// open as at start-up, every document of the demo passes the editor's save
// checks and posts, and a purchase and a sales invoice entered through the
// editor's working set and save routine show up in the turnover and balance
// list and in the VAT register sums.
#include "DemoSessionFixture.h"
#include "accounts/KartotekaAnalityka.h"
#include "accounts/Symbole.h"
#include "app/DMFirm.h"
#include "app/DMGServer.h"
#include "app/DMServer.h"
#include "app/DataPaths.h"
#include "app/IdCounters.h"
#include "app/Passwords.h"
#include "app/RecordLocks.h"
#include "app/SessionState.h"
#include "app/UMConnect.h"
#include "app/ZoFirm.h"
#include "app/ZoLogin.h"
#include "app/ZoRegistry.h"
#include "app/ZoUser.h"
#include "documents/AutoVat.h"
#include "documents/CheckDekret.h"
#include "documents/DMDokumenty.h"
#include "documents/DokumentNumeracja.h"
#include "documents/DokumentWorkingSet.h"
#include "documents/PostDokumenty.h"
#include "documents/RozrachunkiDekretow.h"
#include "documents/StawkiVat.h"
#include "documents/VatEntry.h"
#include "ledger/ZestSald.h"
#include "platform/db/ChangeLog.h"
#include "platform/db/Sqlite.h"
#include "platform/widgets/DBGrid.h"
#include "support/TempDir.h"
#include "support/gui/DialogHandler.h"
#include "support/gui/GuiInput.h"
#include "zoadmin/DemoBooks.h"
#include "zoadmin/YearTemplates.h"

#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <cmath>

using namespace zotest;

namespace {

// Turns a UTF-8 literal into a QString, so that Polish letters in messages and queries survive.
// Short because nearly every field access below uses it.
QString S(const char* text)
{
    return QString::fromUtf8(text);
}

// Compares amounts to within half a grosz, as sums of doubles are seldom exact. 1230.00 and
// 1230.004 are the same, 1230.00 and 1230.01 are not.
bool same(double a, double b)
{
    return std::fabs(a - b) < 0.005;
}

// Fixture that works on the demo's open session. enterInvoice() fills the shared working set in
// DMDok, runs expectPassesSaveChecks() on it and saves it; zestSald() and rejestr() then read the
// outcome through the program's own calculations. The working set is a single one, so it must be
// cleared before the next document is loaded.
class DemoRoadTest : public DemoSessionTest
{
protected:
    // The base goes first, because the year is taken from the demo session it prepares.
    void SetUp() override
    {
        DemoSessionTest::SetUp();
        rok = demo.rok;
    }

    // The connection the program itself uses for the year, so the tests read what its routines
    // have written.
    db::Database& year() { return DM->dbFirmRok; }

    // Returns the first column of the first row as a number, and -1 when there is no row. Tests
    // use it for counts but also to fetch an ID or a kind, so -1 there means that nothing was
    // found.
    qint64 count(const QString& sql, const QVariantList& params = {})
    {
        db::Statement st(year().connection(), sql);
        st.bindAll(params);
        return st.step() ? st.int64(0) : -1;
    }
    QList<int> ids(const QString& sql)
    {
        db::Statement st(year().connection(), sql);
        QList<int> out;
        while (st.step())
            out << int(st.int64(0));
        return out;
    }
    // Builds the comma-separated list that PostDokumenty takes, for example "3,7,9".
    static QString joined(const QList<int>& list)
    {
        QStringList out;
        for (int id : list)
            out << QString::number(id);
        return out.join(u',');
    }
    // Collects the texts of the boxes shown so far, so that a failed expectation can say what the
    // program complained about.
    QStringList shownMessages() const
    {
        QStringList out;
        for (const ShownMessage& m : dialogs.messages())
            out << m.request.text;
        return out;
    }

    // One posting to enter. Either side may be an empty string, as an invoice is entered here in
    // one-sided postings that balance as a whole.
    struct Zapis
    {
        QString wn, ma;
        double kwota;
    };
    // A new invoice entered as the editor enters it: the header numbered by its
    // journal, the postings with their settlement items, one VAT entry at 23 %,
    // the save checks, and the numbered save writing the working set.
    int enterInvoice(const QString& symbol, const QDate& date, int kontrahentId, const QList<Zapis>& zapisy,
                     QChar vatTyp, double netto)
    {
        db::Database& db = year();
        // The ID -1 with true prepares the working set for a document that is not stored yet.
        // Loading an existing one passes its ID and false.
        LoadDokumentHeader(-1, true);
        LoadDokument(-1, true, false);
        db::Dataset& dok = DMDok->awcDok;
        dok.append();
        // The ID is drawn before anything is saved, because the lock, the postings and the VAT
        // entry all refer to it.
        const int id = int(NextStoredNumber(db, 3));
        dok.fieldByName(S("ID")).setAsInt(id);
        QString holder;
        // The lock is taken while the document is being entered, as in the editor, and is held
        // until ClearUserLocks after the save.
        EXPECT_TRUE(LockDokument(id, holder)) << holder.toStdString();
        // The journal's settings are read first: they prove that the journal exists and supply the
        // document kind stored in TYP_DOK.
        const TSymbolNumbering numbering = ReadSymbolNumbering(db, symbol, false);
        EXPECT_TRUE(numbering.Exists);
        dok.fieldByName(S("SYMBOL")).setAsString(symbol);
        dok.fieldByName(S("SAMVAT")).setAsString(S("N"));
        // Entered as not posted, which leaves the document for PostDokumenty to pick up later.
        dok.fieldByName(S("ZAKS")).setAsString(S("N"));
        for (const char* name : {"DATAKS", "DATAOPERACJI", "DATADOWODU"})
            dok.fieldByName(QLatin1String(name)).setAsDate(date);
        dok.fieldByName(S("NUMERDOW")).setAsString(symbol + S("/test"));
        dok.fieldByName(S("TYP_DOK")).setAsInt(numbering.RodzajDowodu);
        {
            // The inner block ends the life of this statement early, so the query on the
            // contractor is not still around when the save starts writing.
            db::Statement k(db.connection(),
                            S("select NAZWASKROCONA, NIP, MIEJSCOWOSC from R00015QZ where ID = ?"));
            k.bind(1, kontrahentId);
            EXPECT_TRUE(k.step());
            dok.fieldByName(S("NAZWASKROCONA")).setAsString(k.text(0));
            dok.fieldByName(S("NIP")).setAsString(k.text(1));
            dok.fieldByName(S("MIEJSCOWOSC")).setAsString(k.text(2));
        }
        // The context keeps pointers to the database and the symbols table, and the Renumber
        // callback below refers to it, so it has to live until the save is over.
        TNumberingContext numbers;
        numbers.Db = &db;
        numbers.Symbols = &DM->tblFirmRokSymbole;
        numbers.YearStart = CurrentRok.PoczRoku.date();
        numbers.YearEnd = CurrentRok.KoniecRoku.date();
        // Numbering looks the journal up in this table, so it must be open by then. It may already
        // be open from the previous invoice.
        if (!DM->tblFirmRokSymbole.isActive()) DM->tblFirmRokSymbole.open();
        // Gives the header its number now. The save can repeat the same call through Renumber.
        NumberDokument(numbers, dok, 0, true, true);

        for (const Zapis& z : zapisy) {
            QString message;
            bool ew = false, em = false, ek = false;
            CheckDekret(z.wn, z.ma, z.kwota, 0, message, ew, em, ek);
            EXPECT_TRUE(message.isEmpty()) << message.toStdString();
            TKontoRec wn, ma;
            ReadDekretKonto(z.wn, wn);
            ReadDekretKonto(z.ma, ma);
            // A posting takes part in settlements when either account has kind R. For the purchase
            // that is just the line on the payable account, for the sale the line on the
            // receivable one.
            const bool rozrach = wn.RODZAJ == S("R") || ma.RODZAJ == S("R");
            db::Dataset& zap = DMDok->awcZapis;
            zap.append();
            // Each kind of row draws from its own counter: 3 for documents, 4 for postings, 6 for
            // VAT entries and 9 for VAT positions.
            zap.fieldByName(S("ID")).setAsInt(int(NextStoredNumber(db, 4)));
            zap.fieldByName(S("IDDOK")).setAsInt(id);
            zap.fieldByName(S("KONTOWN")).setAsString(z.wn);
            zap.fieldByName(S("KONTOMA")).setAsString(z.ma);
            zap.fieldByName(S("KWOTA")).setAsDouble(z.kwota);
            zap.fieldByName(S("KWOTAWAL")).setAsDouble(0);
            zap.fieldByName(S("KODWAL")).setAsString(S("PLN"));
            zap.fieldByName(S("TYPROZR")).setAsInt(rozrach ? 0 : 2);
            // The posting row is completed before the settlement item is built, since
            // UpdateRozrachFromDekret works from this row.
            zap.post();
            if (rozrach)
                UpdateRozrachFromDekret(id, zap, DMDok->mdRozrach, &DMDok->awcRozrPoz, dok,
                                        wn.RODZAJ == S("R") ? wn.NUMER : ma.NUMER,
                                        wn.RODZAJ == S("R") ? S("W") : S("M"), true, date.addDays(14));
        }
        // Called once after the loop, when all the settlement items of the document are in place.
        RefreshRozrachVisible();

        // Kept in a variable because the VAT position must name this entry in IDVATREJ.
        const int idVat = int(NextStoredNumber(db, 6));
        DMDok->mdVAT.append();
        DMDok->mdVAT.fieldByName(S("ID")).setAsInt(idVat);
        DMDok->mdVAT.fieldByName(S("IDDOK")).setAsInt(id);
        DMDok->mdVAT.fieldByName(S("TYP")).setAsString(QString(vatTyp));
        DMDok->mdVAT.fieldByName(S("CZYKOR")).setAsString(S("N"));
        DMDok->mdVAT.fieldByName(S("TYP_DOWODU")).setAsInt(-1);
        DMDok->mdVAT.fieldByName(S("DATAVAT")).setAsDate(date);
        // Takes the lowest ID among the kinds of the wanted type, so the entry's kind and type
        // agree without relying on a fixed ID.
        DMDok->mdVAT.fieldByName(S("IDRODZ"))
            .setAsInt(int(count(S("select min(ID) from R00019QZ where TYP = ?"), {QString(vatTyp)})));
        DMDok->mdVAT.fieldByName(S("RODZAJ")).setAsInt(vatTyp == u'S' ? 1 : 2);
        DMDok->mdVAT.post();
        DMDok->awcVATPoz.append();
        DMDok->awcVATPoz.fieldByName(S("ID")).setAsInt(int(NextStoredNumber(db, 9)));
        DMDok->awcVATPoz.fieldByName(S("IDVATREJ")).setAsInt(idVat);
        DMDok->awcVATPoz.fieldByName(S("IDSTAWKI")).setAsInt(sv23);
        DMDok->awcVATPoz.fieldByName(S("KWOTANETTO")).setAsDouble(netto);
        // The tax is worked out by the program's own routine: 1000.00 at 23 % gives 230.00 and
        // 2000.00 gives 460.00, the same figures as in the postings on the VAT accounts.
        DMDok->awcVATPoz.fieldByName(S("KWOTAVAT")).setAsDouble(ObliczKwoteVat(netto, 23));
        DMDok->awcVATPoz.fieldByName(S("TAX_FREE")).setAsBool(false);
        DMDok->awcVATPoz.post();

        // The checks read the working set, so they have to run before the save and long before the
        // set is cleared.
        expectPassesSaveChecks(symbol);
        dok.fieldByName(S("MODYF")).setAsString(S("N"));
        dok.fieldByName(S("KODOPER")).setAsString(ZoUser->Identifier());
        TNumberedSave s;
        s.Db = &db;
        s.Ident = ZoUser->Identifier();
        s.Name = ZoUser->FullName();
        s.Dok = &dok;
        // The save routine receives numbering and writing as callbacks. Both work on the same
        // header and working set, which must stay loaded until it returns.
        s.Renumber = [&] { NumberDokument(numbers, dok, 0, true, true); };
        s.Write = [] { return SaveDokumentRozrach(); };
        EXPECT_EQ(SaveNumberedDokument(s), TNumberedSaveResult::Saved)
            << shownMessages().join(S(" | ")).toStdString();
        // Both steps are needed before the next invoice: the first gives back the document's lock,
        // the second empties the shared working set.
        ClearUserLocks();
        ClearDokumentWorkingSet();
        return id;
    }

    // The checks the editor runs on saving that refuse or ask, on the working set.
    void expectPassesSaveChecks(const QString& where)
    {
        SCOPED_TRACE(where.toStdString());
        double wn = 0, ma = 0;
        bool vatAccounts = false;
        for (const TZapisCache& z : DMDok->aZapisy) {
            QString message;
            bool ew = false, em = false, ek = false;
            CheckDekret(z.KontoWn, z.KontoMa, z.Kwota, z.KwotaWal, message, ew, em, ek);
            EXPECT_TRUE(message.isEmpty()) << message.toStdString();
            // An amount counts for a side only if that side has an account. The purchase gives
            // 1000 + 230 = 1230 on WINIEN and one line of 1230 on MA, so it balances although no
            // single line does.
            if (!z.KontoWn.isEmpty()) wn += z.Kwota;
            if (!z.KontoMa.isEmpty()) ma += z.Kwota;
            vatAccounts = vatAccounts || z.VatWn == S("T") || z.VatMa == S("T");
        }
        EXPECT_TRUE(same(wn, ma)) << wn << " / " << ma;
        const bool entries = DMDok->mdVAT.isActive() && !DMDok->mdVAT.isEmpty();
        // A posting on an account flagged for VAT calls for at least one register entry. The
        // opposite case, an entry without such a posting, is not refused here.
        EXPECT_FALSE(vatAccounts && !entries) << "Wystąpiły konta VAT lecz brak wpisów do rejestru.";
        // Both checks answer with a text, and an empty one means that the amounts agree.
        EXPECT_EQ(VatAmountCheck(), QString());
        EXPECT_EQ(NetAmountCheck(), QString());
        // A document without VAT entries is not asked for a contractor name or a tax number, so
        // bank and cash documents may leave them empty.
        if (!entries) return;
        EXPECT_FALSE(DMDok->awcDok.fieldByName(S("NAZWASKROCONA")).asString().isEmpty());
        EXPECT_FALSE(DMDok->awcDok.fieldByName(S("NIP")).asString().isEmpty());
        db::Dataset& vat = DMDok->mdVAT;
        // Walks the dataset by its own cursor, which is left at the end afterwards.
        for (vat.first(); !vat.eof(); vat.next()) {
            TVatRejDane wpis;
            wpis.Typ = vat.fieldByName(S("TYP")).asString().at(0);
            wpis.DataVat = vat.fieldByName(S("DATAVAT")).asDate();
            wpis.IdRodz = vat.fieldByName(S("IDRODZ")).asInt();
            wpis.Rodzaj = vat.fieldByName(S("RODZAJ")).asInt();
            // Each entry is checked with just its own positions, picked by the entry's ID, so a
            // document with several entries does not mix them.
            const TVatRejBlad blad =
                CheckVatRej(wpis, VatPozycjeWpisu(DMDok->awcVATPoz, vat.fieldByName(S("ID")).asInt()));
            EXPECT_TRUE(blad.ok()) << blad.Tekst.toStdString();
        }
    }

    // The whole year's list, every posting or only posted ones, by account number.
    QMap<QString, TZestSaldRow> zestSald(bool postedOnly)
    {
        TZestSaldArgs a;
        a.FirmNumber = ZoFirm->Numer;
        a.PrintKind = 2;
        a.TableName = S("ZESTSALD");
        a.DateFrom = CurrentRok.PoczRoku.date();
        a.DateTo = CurrentRok.KoniecRoku.date();
        a.PostedOnly = postedOnly;
        // The list of the run before is let go once the events are processed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(ComputeZestSald(a));
        QMap<QString, TZestSaldRow> out;
        // The list is written to the session's private database, not to the year's, so it has to
        // be read from there. The next run uses the same table, hence the copy into a map.
        db::Statement st(
            DM->ssnFirmRok.privateDatabase().connection(),
            S("select NUMER, OBROTYWN, OBROTYMA, SALDOWN, SALDOMA from ZESTSALD order by NUMER"));
        while (st.step()) {
            TZestSaldRow r;
            r.Numer = st.text(0);
            r.ObrotyWn = st.real(1);
            r.ObrotyMa = st.real(2);
            r.SaldoWn = st.real(3);
            r.SaldoMa = st.real(4);
            out.insert(r.Numer, r);
        }
        return out;
    }

    // The register sums of the whole year, by the engine that sums the editor's VAT page.
    TSumyRejestruVat rejestr(QChar rodzaj)
    {
        // Both tables are loaded afresh on each call, so the sums include what has been saved
        // since the last one. The letter chooses the figure: N for net amounts, V for the tax.
        db::ChangeLog vat, poz;
        vat.load(year(), S("select * from R00030QZ"));
        poz.load(year(), S("select * from R00031QZ"));
        return SumRejestrVat(vat, poz, CurrentRok.KoniecRoku.date(), rodzaj, true);
    }

    // The demo's year, used to date the invoices so that they fall inside the open year.
    int rok = 0;
};

TEST_F(DemoRoadTest, TheDemosJournalsContractorsAndDocumentsAreOnesTheProgramAccepts)
{
    // Journals: valid numbering and a document kind of the list.
    QSet<int> kinds;
    // Gathers the document kinds the program knows, to look up each journal's kind in them below.
    for (const TRodzajDowodu& k : RodzajeDowodow())
        kinds.insert(k.Wartosc);
    {
        db::Statement st(
            year().connection(),
            S("select SYMBOL, MASKADOKUMENTU, NUMERAUTO, NUMERNARAST, RODZAJ_DOWODU from R00027QZ"));
        QStringList symbols;
        while (st.step()) {
            symbols << st.text(0);
            SCOPED_TRACE(st.text(0).toStdString());
            EXPECT_TRUE(st.text(2) == S("A") || st.text(2) == S("R"));
            EXPECT_TRUE(st.text(3) == S("M") || st.text(3) == S("N"));
            // The mask is checked together with the numbering mode, since M in NUMERNARAST is
            // passed to CheckMaska as a flag. An empty answer means the mask is accepted.
            EXPECT_EQ(CheckMaska(st.text(1), st.text(3) == S("M")), QString());
            EXPECT_TRUE(kinds.contains(int(st.int64(4))));
        }
        // The query sets no order, so the symbols are sorted before they are compared with the
        // sorted list.
        symbols.sort();
        EXPECT_EQ(symbols, (QStringList{S("FS"), S("FZ"), S("KP"), S("KW"), S("PK"), S("WB")}));
    }
    EXPECT_EQ(count(S("select RODZAJ_DOWODU from R00027QZ where SYMBOL = 'FZ'")), 3);
    EXPECT_EQ(count(S("select RODZAJ_DOWODU from R00027QZ where SYMBOL = 'FS'")), 4);

    // Every contractor has its receivable and its payable account, linked to its entry.
    for (int id : ids(S("select ID from R00015QZ"))) {
        QStringList numbers;
        // The first four characters keep the parent and the dash, so 201-5 becomes "201-". The
        // order matters as well: the receivable account comes first and the payable second, and
        // the invoice test picks them by position.
        for (const TKontoKart& k : ReadKontaKartoteki(year(), 1, id))
            numbers << k.Numer.left(4);
        EXPECT_EQ(numbers, (QStringList{S("201-"), S("202-")})) << id;
    }
    EXPECT_EQ(count(S("select count(*) from R00015QZ")), DemoKontrahenci().size());
    // The VAT accounts of the parameters and the sales accounts flagged for net amounts.
    EXPECT_EQ(
        count(S("select count(*) from R00017QZ where PARNAME in ('VATNALICZ', 'VATNALEZ') and PARVALUE in "
                "('221', '222')")),
        2);
    EXPECT_EQ(count(S("select count(*) from R00013QZ where NUMER in ('700', '730') and VAT = 'T'")), 2);

    // Each document, loaded into the editor's working set, passes the save checks.
    const QList<int> all = ids(S("select ID from R00006QZ order by ID"));
    // An ASSERT, because with an empty list the loop below would check nothing and still pass.
    ASSERT_GE(all.size(), 10);
    for (int id : all) {
        ASSERT_TRUE(LoadDokumentHeader(id, false));
        LoadDokument(id, false, false);
        expectPassesSaveChecks(S("dokument ") + QString::number(id));
        // The working set is shared, so it is emptied before the next document is loaded into it.
        ClearDokumentWorkingSet();
    }
    // Every register is touched, posted and not.
    for (const char* symbol : {"FZ", "FS", "WB", "KP", "KW", "PK"})
        EXPECT_GE(count(S("select count(*) from R00006QZ where SYMBOL = ?"), {S(symbol)}), 1) << symbol;
    EXPECT_GE(count(S("select count(*) from R00030QZ where TYP = 'Z'")), 1);
    EXPECT_GE(count(S("select count(*) from R00030QZ where TYP = 'S'")), 1);
    EXPECT_GE(count(S("select count(*) from R00021QZ")), 1); // payments settle invoices

    // What is not posted yet posts without a word.
    const QList<int> open = ids(S("select ID from R00006QZ where ZAKS <> 'T' order by ID"));
    ASSERT_FALSE(open.isEmpty());
    // Fewer open documents than all of them means that the demo holds posted ones too.
    ASSERT_LT(open.size(), all.size());
    PostDokumenty(joined(open), u'T');
    EXPECT_TRUE(dialogs.messages().empty()) << shownMessages().join(S(" | ")).toStdString();
    EXPECT_EQ(count(S("select count(*) from R00006QZ where ZAKS <> 'T'")), 0);
    // After posting, each posting line must have its ledger number.
    EXPECT_EQ(count(S("select count(*) from R00032QZ where IDKS is null")), 0);
    // If the numbers start at 1, as many different numbers as the highest one means there are no
    // gaps. Lines numbered 1, 2 and 4 would give 3 against 4 and fail.
    EXPECT_EQ(count(S("select count(distinct IDKS) from R00032QZ")),
              count(S("select max(IDKS) from R00032QZ")));
}

TEST_F(DemoRoadTest, APurchaseAndASaleEnteredAndPostedShowInTheListsAndTheRegister)
{
    // The demo has turnovers and register entries of its own, so all three sums are taken before
    // the invoices and the test looks at the growth.
    const QMap<QString, TZestSaldRow> before = zestSald(true);
    const TSumyRejestruVat nettoBefore = rejestr(u'N');
    const TSumyRejestruVat vatBefore = rejestr(u'V');
    const int dostawca =
        int(count(S("select ID from R00015QZ where CZYDOSTAWCA = 'T' order by NUMER limit 1")));
    const int odbiorca =
        int(count(S("select ID from R00015QZ where CZYODBIORCA = 'T' order by NUMER limit 1")));
    // Picked by position: 0 is the receivable account and 1 the payable one. value() returns an
    // empty record when the position is missing, and the prefix checks below then stop the test.
    const QString payable = ReadKontaKartoteki(year(), 1, dostawca).value(1).Numer;
    const QString receivable = ReadKontaKartoteki(year(), 1, odbiorca).value(0).Numer;
    ASSERT_TRUE(payable.startsWith(S("202-")));
    ASSERT_TRUE(receivable.startsWith(S("201-")));

    const QDate day(rok, 5, 14);
    // The purchase: net cost 1000.00 and tax 230.00 on WINIEN against 1230.00 owed to the supplier
    // on MA. The last argument is the net amount from which the VAT position is computed.
    const int fz = enterInvoice(
        S("FZ"), day, dostawca,
        {{S("402"), QString(), 1000.00}, {S("221"), QString(), 230.00}, {QString(), payable, 1230.00}}, u'Z',
        1000.00);
    // The sale mirrors it: 2460.00 due from the customer on WINIEN against 2000.00 of sales and
    // 460.00 of tax on MA.
    const int fs = enterInvoice(
        S("FS"), day, odbiorca,
        {{receivable, QString(), 2460.00}, {QString(), S("730"), 2000.00}, {QString(), S("222"), 460.00}},
        u'S', 2000.00);
    // Three postings for each invoice.
    EXPECT_EQ(count(S("select count(*) from R00032QZ where IDDOK in (?, ?)"), {fz, fs}), 6);
    // Numbered after the journal's last number, by its mask.
    EXPECT_EQ(count(S("select NUMERLICZBA from R00006QZ where ID = ?"), {fs}),
              count(S("select max(NUMERLICZBA) from R00006QZ where SYMBOL = 'FS'")));
    PostDokumenty(joined({fz, fs}), u'T');
    EXPECT_TRUE(dialogs.messages().empty()) << shownMessages().join(S(" | ")).toStdString();
    // No box alone does not prove that the posting took place, so the state of both documents is
    // read back.
    EXPECT_EQ(count(S("select count(*) from R00006QZ where ID in (?, ?) and ZAKS = 'T'"), {fz, fs}), 2);

    // Posted turnovers grow by the two invoices; analytic accounts roll into their parents.
    const QMap<QString, TZestSaldRow> after = zestSald(true);
    // Growth on one account between the two lists. An account missing from the first list is read
    // as a default record rather than causing an error.
    const auto wn = [&](const QString& n) { return after.value(n).ObrotyWn - before.value(n).ObrotyWn; };
    const auto ma = [&](const QString& n) { return after.value(n).ObrotyMa - before.value(n).ObrotyMa; };
    EXPECT_TRUE(same(wn(S("402")), 1000.00));
    EXPECT_TRUE(same(wn(S("221")), 230.00));
    EXPECT_TRUE(same(ma(payable), 1230.00));
    // The same 1230.00 appears on the supplier's account and on its parent 202, which is how the
    // rolling up is checked.
    EXPECT_TRUE(same(ma(S("202")), 1230.00));
    EXPECT_TRUE(same(wn(receivable), 2460.00));
    EXPECT_TRUE(same(wn(S("201")), 2460.00));
    EXPECT_TRUE(same(ma(S("730")), 2000.00));
    EXPECT_TRUE(same(ma(S("222")), 460.00));
    double sumWn = 0, sumMa = 0;
    for (const TZestSaldRow& r : after)
        if (!r.Numer.contains(u'-')) {
            sumWn += r.ObrotyWn;
            sumMa += r.ObrotyMa;
        }
    EXPECT_TRUE(same(sumWn, sumMa)) << sumWn << " / " << sumMa;

    // The register: the two entries on top of the demo's, and every posting of VAT in it.
    const TSumyRejestruVat netto = rejestr(u'N');
    const TSumyRejestruVat vat = rejestr(u'V');
    // The demo's own entries cancel out in the subtraction, which leaves 1000.00 and 230.00 for
    // the purchase and 2000.00 and 460.00 for the sale.
    EXPECT_TRUE(same(netto.Zakup() - nettoBefore.Zakup(), 1000.00));
    EXPECT_TRUE(same(vat.Zakup() - vatBefore.Zakup(), 230.00));
    EXPECT_TRUE(same(netto.Sprzedaz() - nettoBefore.Sprzedaz(), 2000.00));
    EXPECT_TRUE(same(vat.Sprzedaz() - vatBefore.Sprzedaz(), 460.00));
    // The register sums entries whether or not their document is posted, so it is compared with
    // the list of all postings and not with the posted one.
    const QMap<QString, TZestSaldRow> everything = zestSald(false);
    EXPECT_TRUE(same(vat.Zakup(), everything.value(S("221")).ObrotyWn)) << vat.Zakup();
    EXPECT_TRUE(same(vat.Sprzedaz(), everything.value(S("222")).ObrotyMa)) << vat.Sprzedaz();
    // Net sales are spread over two accounts, 700 and 730, so the register must equal the sum of
    // their MA turnovers.
    EXPECT_TRUE(
        same(netto.Sprzedaz(), everything.value(S("700")).ObrotyMa + everything.value(S("730")).ObrotyMa))
        << netto.Sprzedaz();
}

} // namespace
