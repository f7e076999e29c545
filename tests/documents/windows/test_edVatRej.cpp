// The VAT register entry and rate row editors offscreen, from the document
// editor: a document posted on VAT-flagged accounts gets an entry with the
// proposed net, its rate row computes the VAT, the automatic VAT posting is
// offered, and the saved document is posted to the journal.
#include "DokumentFixture.h"
#include "VatFixture.h"
#include "accounts/DMKonta.h"
#include "app/ZoRegistry.h"
#include "documents/DMDokumenty.h"
#include "documents/PostDokumenty.h"
#include "documents/windows/dlgKontoVat.h"
#include "documents/windows/edDokument.h"
#include "documents/windows/edVatPoz.h"
#include "documents/windows/edVatRej.h"
#include "platform/db/ChangeLog.h"
#include "platform/widgets/DBControls.h"
#include "platform/widgets/DBGrid.h"
#include "services/Services.h"
#include "ui/CustomDBParserEdit.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QToolButton>
#include <QTreeWidget>

using namespace zotest;

namespace {

// Drives the VAT editors in two ways. The first fixture works through the whole document window:
// an outer dialog answer fills in the document and, just before a click that opens another dialog,
// queues the answer for it, so the callbacks nest as the windows do. The second calls the entry,
// rate row and account dialogs directly on a document already in the working set. In both, the
// editors keep their own copies in mdWpis and mdPoz, and the tests compare these with the
// document's datasets in DMDok or with the tables after saving.
class EdVatRejTest : public DokumentTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to run first, as the accounts, symbols and parameters below are
        // added to what it prepares.
        DokumentTest::SetUp();
        addKonto(QStringLiteral("201"), QStringLiteral("R"));
        // 731 is entered with a closing "T", unlike 201 and 222. It stands on the credit side of
        // the test's posting, which makes the proposed entry a sale.
        addKonto(QStringLiteral("731"), QStringLiteral("B"), QStringLiteral("J"), QStringLiteral("PLN"),
                 QStringLiteral("T"));
        addKonto(QStringLiteral("222"));
        addSymbol(QStringLiteral("FS"), QStringLiteral("FS/###"), QStringLiteral("A"), QStringLiteral("N"),
                  1);
        // All four VAT account parameters name 222, so the expected posting does not depend on
        // which of them the program picks.
        for (const char* p : {"VATNALEZ", "VATNALEZNAST", "VATNALICZ", "VATNALICZNAST"})
            setParam(QLatin1String(p), QStringLiteral("222"));
        // With AUTOVAT on, saving an entry leads to the question about posting its VAT, which the
        // test answers.
        setParam(QStringLiteral("AUTOVAT"), QStringLiteral("T"));
        setParam(QStringLiteral("AUTOVATTYP"), QStringLiteral("V"));
        const QDate d04(2004, 5, 1), d11(2011, 1, 1);
        // The table lists the rates by rising id, not in the order the editor shows them, so the
        // editor's own ordering can be seen in the test.
        const struct
        {
            int id;
            const char* nazwa;
            double wartosc;
            QDate data;
        } stawki[] = {{104, "0", 0, d04},   {105, "zw", 0, d04}, {107, "NP", 0, d04},
                      {109, "23", 23, d11}, {110, "8", 8, d11},  {112, "5", 5, d11}};
        exec(rok(), QStringLiteral("delete from R00026QZ")); // these alone, in place of the year's own
        for (const auto& s : stawki)
            exec(rok(),
                 QStringLiteral("insert into R00026QZ (ID, NAZWA, WARTOSC, PTU, CZYPOKAZ, POZDEKL, "
                                "DATAWPROWADZENIA) values (?, ?, ?, 'A', 'T', '', ?)"),
                 {s.id, QString::fromLatin1(s.nazwa), s.wartosc, db::dateToStorage(s.data)});
        // One register for each side, so the sale has exactly one of type S to choose.
        exec(rok(), QStringLiteral("insert into R00019QZ (ID, NAZWA, TYP) values (1, 'Zakupy', 'Z'), "
                                   "(2, 'Sprzedaż krajowa', 'S')"));
    }

    // Returns a field of the document's header ready for writing. The dataset is put into the edit
    // state if it is just being browsed; later calls go on with the same edit, and nothing is
    // posted here.
    static db::Field& header(const char* name)
    {
        db::Dataset& dok = DMDok->awcDok;
        if (dok.state() == db::Dataset::State::Browse) dok.edit();
        return dok.fieldByName(QLatin1String(name));
    }
    // Adds a posting straight to the working set, past the posting editor. It belongs to the
    // current document, whose ID must therefore be set already, and it takes its own ID from the
    // year's stored numbering.
    static void posting(const QString& wn, const QString& ma, double kwota)
    {
        db::Dataset& z = DMDok->awcZapis;
        z.append();
        z.fieldByName(QStringLiteral("ID")).setAsInt(NextStoredNumber(DM->dbFirmRok, 4));
        z.fieldByName(QStringLiteral("IDDOK"))
            .setAsInt(DMDok->awcDok.fieldByName(QStringLiteral("ID")).asInt());
        z.fieldByName(QStringLiteral("KONTOWN")).setAsString(wn);
        z.fieldByName(QStringLiteral("KONTOMA")).setAsString(ma);
        z.fieldByName(QStringLiteral("KWOTA")).setAsDouble(kwota);
        z.fieldByName(QStringLiteral("KWOTAWAL")).setAsDouble(0);
        z.fieldByName(QStringLiteral("KODWAL")).setAsString(QStringLiteral("PLN"));
        z.fieldByName(QStringLiteral("TYPROZR")).setAsInt(2);
        z.post();
    }
    // Lists the rate ids in the order of the editor's rows. The walk moves the cursor, so it is
    // put back on the first row, which is the one "btnEdytuj" then opens.
    static QStringList rowRates(TfrmEdVatRej& d)
    {
        QStringList out;
        db::Dataset& poz = d.mdPoz;
        for (poz.first(); !poz.eof(); poz.next())
            out << poz.fieldByName(QStringLiteral("IDSTAWKI")).asString();
        poz.first();
        return out;
    }
};

// A sale of 1000 net goes from an empty document to the journal: the entry proposes the net, the
// 23 % row adds 230 of VAT, the program posts that VAT, and the stored rows are checked before and
// after posting to the journal.
TEST_F(EdVatRejTest, AVatDocumentGetsItsEntryItsVatPostingAndIsPosted)
{
    int id = -1;
    // Queued first but run inside EditDokument further down. The dynamic_cast to a reference
    // throws if a different dialog turns up, so a wrong window cannot pass unnoticed.
    dialogs.answerDialog([&](QDialog& d) {
        auto& form = dynamic_cast<TfrmEditDokument&>(d);
        header("SYMBOL").setAsString(QStringLiteral("FS"));
        // All three dates are the same, and the entry's DATAVAT comes out equal to them, so no
        // question about a differing date has to be answered.
        for (const char* f : {"DATAKS", "DATAOPERACJI", "DATADOWODU"})
            header(f).setAsDate(QDate(2024, 3, 15));
        header("NUMERDOW").setAsString(QStringLiteral("FS 1/2024"));
        header("NAZWASKROCONA").setAsString(QStringLiteral("Beta"));
        header("NIP").setAsString(QStringLiteral("5260001246"));
        header("MIEJSCOWOSC").setAsString(QStringLiteral("Radom"));
        posting(QStringLiteral("201"), QStringLiteral("731"), 1000);
        // The header and the posting were written past the form's controls, so the form is told to
        // bring itself up to date before its buttons are used.
        form.RefreshEditorState();

        // The entry editor: a sale (the credit side carries the VAT account) with zero rows.
        dialogs.answerDialog([&](QDialog& e) {
            auto& vat = dynamic_cast<TfrmEdVatRej&>(e);
            EXPECT_TRUE(vat.rbSprzedaz->isChecked());
            EXPECT_EQ(vat.lblDataVat->text(), QStringLiteral("Data powstania obowiązku podatkowego:"));
            // Rates with a value come first, from high to low (23, 8, 5), followed by the three
            // whose value is 0.
            EXPECT_EQ(rowRates(vat),
                      (QStringList{QStringLiteral("109"), QStringLiteral("110"), QStringLiteral("112"),
                                   QStringLiteral("104"), QStringLiteral("105"), QStringLiteral("107")}));
            // The proposal is the net not yet covered by rate rows: the full 1000 now, and 1000 -
            // 1000 = 0 once the first row has taken it.
            EXPECT_DOUBLE_EQ(vat.Propozycja(), 1000);
            vat.cbxRejestr->setCurrentIndex(vat.cbxRejestr->findText(QStringLiteral("Sprzedaż krajowa")));
            // The kind is looked up by its stored value, not by its place in the list, and for
            // kind 1 the reason box stays off.
            vat.cbxRodzaj->setCurrentIndex(vat.cbxRodzaj->findData(1));
            EXPECT_FALSE(vat.cbxPowod->isEnabled());

            // The 23 % row takes the proposed net and computes its VAT.
            dialogs.answerDialog([&](QDialog& p) {
                auto& row = dynamic_cast<TfrmEdVatPoz&>(p);
                EXPECT_DOUBLE_EQ(row.mdPoz.fieldByName(QStringLiteral("KWOTANETTO")).asDouble(), 1000);
                // 23 % of 1000 gives 230, computed as the row opens, before anything is typed.
                EXPECT_DOUBLE_EQ(row.mdPoz.fieldByName(QStringLiteral("KWOTAVAT")).asDouble(), 230);
                EXPECT_EQ(row.cbxStawka->currentData().toInt(), 109);
                EXPECT_EQ(row.cbxStawka->findData(110), -1) << "another row's rate is not offered";
                EXPECT_FALSE(row.chkTaxFree->isEnabled());
                click(row.btnOK);
            });
            click(vat.btnEdytuj);
            EXPECT_DOUBLE_EQ(vat.Propozycja(), 0);
            // The rate grid writes the amounts as the program does.
            const QAbstractItemModel* m = vat.grdPozycje->model();
            QStringList kwoty;
            for (int r = 0; r < m->rowCount(); ++r)
                kwoty << m->index(r, 1).data().toString().trimmed() + u'/' +
                             m->index(r, 3).data().toString().trimmed();
            EXPECT_TRUE(kwoty.contains(QStringLiteral("1 000,00/230,00"))) << kwoty.join(u' ').toStdString();
            // Saving: the automatic posting of the VAT follows at once.
            dialogs.answerMessage([](const widgets::MessageRequest& r) {
                EXPECT_EQ(r.text, QStringLiteral(
                                      "Czy zaksięgować automatycznie VAT na kontach\r\nWn: 201, Ma: 222 ?"));
                return mrYes;
            });
            click(vat.btnOK);
        });
        // The entry editor, its rate row and the question all run within this click, so the
        // document's totals can be read right after it.
        click(form.btnVatNowy);
        EXPECT_EQ(form.lblVat->text(), QStringLiteral("230,00"));
        // The VAT posting raises the credit side from 1000 to 1000 + 230 = 1230.
        EXPECT_EQ(form.lblSumaMa->text(), QStringLiteral("1 230,00"));
        click(form.btnOK);
    });
    // The id starts at -1 and is filled in by the call; the queries below use it to find the saved
    // document.
    ASSERT_EQ(EditDokument(id, 1, u'N', u'Z'), mrOk);

    // The parts run together without gaps: type S, register 2, a colon, kind 1, then the date with
    // its time.
    EXPECT_EQ(value(rok(),
                    QStringLiteral("select TYP || IDRODZ || ':' || RODZAJ || DATAVAT from R00030QZ "
                                   "where IDDOK = ?"),
                    {id})
                  .toString(),
              QStringLiteral("S2:12024-03-15 00:00:00"));
    EXPECT_EQ(
        value(rok(), QStringLiteral("select group_concat(IDSTAWKI || ':' || KWOTANETTO || ':' || KWOTAVAT) "
                                    "from R00031QZ"))
            .toString(),
        QStringLiteral("109:1000.0:230.0"))
        << "the rows left at zero are not kept";
    // Exactly one posting of 230 on 222 shows that the VAT was booked once, not left out or
    // doubled.
    EXPECT_EQ(count(rok(),
                    QStringLiteral("select count(*) from R00032QZ where IDDOK = ? and KONTOMA = '222' "
                                   "and KWOTA = 230"),
                    {id}),
              1);
    EXPECT_EQ(unbalancedDocuments(), 0);

    // Opened again in a fresh session, the entry shows its register's name.
    DMKonta->tblFirmRokPrzedmiot.close();
    dialogs.answerDialog([&](QDialog& d) {
        EXPECT_EQ(DMDok->mdVAT.fieldByName(QStringLiteral("NAZWAREJ")).asString(),
                  QStringLiteral("Sprzedaż krajowa"));
        click(dynamic_cast<TfrmEditDokument&>(d).btnAnuluj);
    });
    // The second argument is 0 here, for a document that exists, where the new one was opened with
    // 1.
    EXPECT_EQ(EditDokument(id, 0, u'N', u'Z'), mrCancel);

    // The documents are passed as text holding their ids. Afterwards the document is marked as
    // posted, and none of its postings, the VAT one included, may be without an IDKS.
    PostDokumenty(QString::number(id), u'T');
    EXPECT_EQ(value(rok(), QStringLiteral("select ZAKS from R00006QZ where ID = ?"), {id}).toString(),
              QStringLiteral("T"));
    EXPECT_EQ(
        count(rok(), QStringLiteral("select count(*) from R00032QZ where IDDOK = ? and IDKS is null"), {id}),
        0);
}

} // namespace

// ---- the editors on a document's working set ------------------------------------------------

namespace {

// Opens the editors by their functions on the working set, without the document window, so that
// single rules can be tried out one at a time.
class VatEditorsTest : public VatTest
{
protected:
    // Reaches into the editor's own copy of the entry; the document's mdVAT gets the values on
    // saving.
    static db::Field& wpis(TfrmEdVatRej& d, const char* name)
    {
        return d.mdWpis.fieldByName(QLatin1String(name));
    }
    // Ticks the item whose stored code matches. An unknown code changes nothing and raises no
    // error, so callers check the resulting field or control.
    static void tick(QListWidget* list, const QString& code)
    {
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->data(Qt::UserRole).toString() == code)
                list->item(i)->setCheckState(Qt::Checked);
    }
    // Opens a new entry, id 0, on the given side and returns true if it was saved. The callback is
    // copied into the answer, so it does not depend on the caller's object.
    bool editNew(QChar side, const std::function<void(TfrmEdVatRej&)>& work)
    {
        dialogs.answerDialog([work](QDialog& d) { work(dynamic_cast<TfrmEdVatRej&>(d)); });
        return EditVatRej(0, dokId(), DMDok->awcDok, DMDok->mdVAT, DMDok->awcVATPoz, 1, side, 0, 0, false);
    }
};

// The entry starts as a purchase, is filled in, and is then switched to a sale. What belongs to
// the purchase has to go or move, and the rest is taken from the user's remembered values, kind 10
// and register 2.
TEST_F(VatEditorsTest, SwitchingTheSideMovesTheDateClearsTheJpkMarksAndTakesTheRememberedSale)
{
    // Written before the editor opens, so that they are there when the side is switched.
    WriteUserData(QStringLiteral("VAT_SP_RODZ"), QStringLiteral("10"));
    WriteUserData(QStringLiteral("VAT_SP_TYP"), QStringLiteral("2"));
    EXPECT_TRUE(editNew(u'Z', [&](TfrmEdVatRej& d) {
        EXPECT_TRUE(d.rbZakup->isChecked());
        EXPECT_EQ(d.lblData->text(), QStringLiteral("Data otrzymania dok.:"));
        EXPECT_EQ(d.cbxRodzaj->count(), 9);
        EXPECT_TRUE(d.edtMarza->isEnabled()) << "every purchase may have a margin";
        EXPECT_FALSE(d.lstGTU->isEnabled());
        // Kind 5 of a purchase needs a reason, which turns the reason box on and sets a first
        // value.
        d.cbxRodzaj->setCurrentIndex(d.cbxRodzaj->findData(5));
        EXPECT_TRUE(d.cbxPowod->isEnabled());
        EXPECT_EQ(wpis(d, "POWOD").asInt(), 0) << "inny";
        // Ticked now so that the switch has something to clear.
        tick(d.lstProcedury, QStringLiteral("MPP"));
        EXPECT_EQ(wpis(d, "LISTA_PROCEDUR").asString(), QStringLiteral("MPP"));

        d.rbSprzedaz->click();
        EXPECT_EQ(wpis(d, "TYP").asString(), QStringLiteral("S"));
        // The date is carried over from DATA_OTRZYMANIA, which is left null, so the user does not
        // have to enter it twice.
        EXPECT_EQ(wpis(d, "DATA_SPRZEDAZY").asDate(), QDate(2024, 3, 15));
        EXPECT_TRUE(wpis(d, "DATA_OTRZYMANIA").isNull());
        EXPECT_EQ(d.lblData->text(), QStringLiteral("Data sprzedaży:"));
        EXPECT_EQ(wpis(d, "LISTA_PROCEDUR").asString(), QString());
        EXPECT_EQ(wpis(d, "TYP_DOWODU").asInt(), -1);
        // Kind 10 and register 2 are the values written to the user data at the start.
        EXPECT_EQ(wpis(d, "RODZAJ").asInt(), 10);
        EXPECT_EQ(wpis(d, "IDRODZ").asInt(), 2);
        EXPECT_EQ(d.cbxRejestr->currentText(), QStringLiteral("Sprzedaż krajowa"));
        // The reason chosen for the purchase kind is emptied, not kept hidden behind the disabled
        // box.
        EXPECT_TRUE(wpis(d, "POWOD").isNull());
        EXPECT_FALSE(d.cbxPowod->isEnabled());
        // Asserted, not just expected, because the next line reads the item at position 1.
        ASSERT_EQ(d.cbxRodzaj->count(), 24);
        EXPECT_EQ(d.cbxRodzaj->itemData(1).toInt(), 23) << "the corrections follow kind 1";
        EXPECT_TRUE(d.lstGTU->isEnabled());
        EXPECT_FALSE(d.edtMarza->isEnabled());
        // A sale takes a margin when a procedure calls for it: the field is off after the switch
        // and comes on with this mark.
        tick(d.lstProcedury, QStringLiteral("MR_UZ"));
        EXPECT_TRUE(d.edtMarza->isEnabled());

        // A sale before 1 May 2004 has no kind.
        wpis(d, "DATAVAT").setAsDate(QDate(2004, 4, 30));
        EXPECT_FALSE(d.cbxRodzaj->isVisibleTo(&d));
        EXPECT_EQ(wpis(d, "RODZAJ").asInt(), 0);
        wpis(d, "DATAVAT").setAsDate(QDate(2024, 3, 20));
        EXPECT_TRUE(d.cbxRodzaj->isVisibleTo(&d));

        // The VAT date was moved to 20 March while the document is dated 15 March, so saving asks
        // first; mrYes lets it go on.
        dialogs.answerMessage([](const widgets::MessageRequest& r) {
            EXPECT_EQ(r.text,
                      QStringLiteral("Data powstania obowiązku VAT różna od daty ujęcia w księgach.\r\n"
                                     "Czy akceptujesz tę datę?"));
            return mrYes;
        });
        click(d.btnOK);
    }));
    // Saved without amounts: the entry without rate rows, the kind remembered.
    EXPECT_EQ(DMDok->mdVAT.recordCount(), 1);
    EXPECT_EQ(DMDok->mdVAT.fieldByName(QStringLiteral("LISTA_PROCEDUR")).asString(), QStringLiteral("MR_UZ"));
    // No amount was entered, so the rate rows of the editor are dropped and the entry stands
    // alone.
    EXPECT_EQ(DMDok->awcVATPoz.recordCount(), 0);
    QString rodzaj;
    ReadUserData(QStringLiteral("VAT_SP_RODZ"), rodzaj);
    EXPECT_EQ(rodzaj, QStringLiteral("10"));
}

// Opens the editor once for each side, because the layout must leave room for the grid in both.
// The entries are cancelled, so the second starts from the same document.
TEST_F(VatEditorsTest, TheRateGridShowsEveryColumnAndSeveralRowsOnBothSides)
{
    for (QChar side : {u'Z', u'S'})
        editNew(side, [side](TfrmEdVatRej& d) {
            // The layout and the scroll bars settle while events are handled; sizes read earlier
            // might not be the final ones.
            QCoreApplication::processEvents();
            widgets::DBGrid& g = *d.grdPozycje;
            EXPECT_FALSE(g.horizontalScrollBar()->isVisible()) << side.toLatin1();
            // At least five rows of the default height must fit without scrolling.
            EXPECT_GE(g.viewport()->height(), 5 * g.verticalHeader()->defaultSectionSize())
                << side.toLatin1();
            click(d.btnAnuluj);
        });
}

// No register has been chosen, so the save is refused with a message. The same window must then
// still be usable and can be cancelled without a trace in the document.
TEST_F(VatEditorsTest, ARefusedSaveKeepsTheEditorOpenAndCancelLeavesTheDocumentAlone)
{
    EXPECT_FALSE(editNew(u'Z', [&](TfrmEdVatRej& d) {
        dialogs.answer(mrOk);
        click(d.btnOK);
        EXPECT_EQ(dialogs.messages().back().request.text, QStringLiteral("Musi być podany typ rejestru."));
        // Focus is demanded just when the window is active, since an offscreen window may not
        // become so.
        EXPECT_TRUE(d.cbxRejestr->hasFocus() || !d.isActiveWindow());
        EXPECT_TRUE(d.isVisible());
        click(d.btnAnuluj);
    }));
    EXPECT_EQ(DMDok->mdVAT.recordCount(), 0);
    EXPECT_EQ(DMDok->awcVATPoz.recordCount(), 0);
}

// The first row moves from a rate of 0 % to 23 %, and a typed VAT is tested against the computed
// one; the second row carries VAT without a net.
TEST_F(VatEditorsTest, TheRateRowComputesItsVatAndAsksAboutATypedOne)
{
    // The rows are given as rate id, net and VAT: 100 net at rate 104, and 7 of VAT alone at rate
    // 114.
    const int idVat = vatEntry("Z", QDate(2024, 3, 15), 2, {{104, 100, 0}, {114, 0, 7}});
    db::Dataset& poz = DMDok->awcVATPoz;
    poz.first();
    // The ids are noted before editing, because the first row's rate changes and could no longer
    // be used to find it.
    const int row104 = poz.fieldByName(QStringLiteral("ID")).asInt();
    poz.next();
    const int row114 = poz.fieldByName(QStringLiteral("ID")).asInt();

    dialogs.answerDialog([&](QDialog& dlg) {
        auto& d = dynamic_cast<TfrmEdVatPoz&>(dlg);
        EXPECT_TRUE(d.chkTaxFree->isEnabled());
        EXPECT_FALSE(d.edtVat->isEnabled()) << "a rate of 0 % leaves the VAT at 0";
        d.mdPoz.edit();
        d.mdPoz.fieldByName(QStringLiteral("TAX_FREE")).setAsBool(true);
        // Choosing the rate recomputes the VAT, 23 % of 100 = 23, and takes back the tax-free
        // mark, which is not open to this rate.
        d.cbxStawka->setCurrentIndex(d.cbxStawka->findData(109));
        EXPECT_DOUBLE_EQ(d.mdPoz.fieldByName(QStringLiteral("KWOTAVAT")).asDouble(), 23);
        EXPECT_FALSE(d.mdPoz.fieldByName(QStringLiteral("TAX_FREE")).asBool());
        EXPECT_FALSE(d.chkTaxFree->isEnabled());
        EXPECT_TRUE(d.edtVat->isEnabled());
        EXPECT_EQ(d.cbxStawka->findData(114), -1) << "the other row's rate";
        // 0.04 away from the computed 23 is enough for the question, and mrNo keeps the window
        // open. The 23.03 typed later is 0.03 away and is saved with no answer queued.
        d.mdPoz.fieldByName(QStringLiteral("KWOTAVAT")).setAsDouble(23.04);
        dialogs.answerMessage([](const widgets::MessageRequest& r) {
            EXPECT_EQ(r.text,
                      QStringLiteral("Kwota VAT różni się od obliczonej.\r\nCzy akceptujesz wpisaną kwotę?"));
            return mrNo;
        });
        click(d.btnOK);
        EXPECT_TRUE(d.isVisible());
        // A field can be written in an edit state; calling edit() again makes sure of it, whatever
        // state the refused save left behind.
        d.mdPoz.edit();
        d.mdPoz.fieldByName(QStringLiteral("KWOTAVAT")).setAsDouble(23.03);
        click(d.btnOK);
    });
    EditVatPoz(idVat, row104, poz, 4, 0, 0);
    ASSERT_TRUE(poz.locate(QStringLiteral("ID"), row104));
    EXPECT_EQ(poz.fieldByName(QStringLiteral("IDSTAWKI")).asInt(), 109);
    EXPECT_DOUBLE_EQ(poz.fieldByName(QStringLiteral("KWOTAVAT")).asDouble(), 23.03);

    // A VAT-only row: only its VAT can be typed, and it saves without a net.
    dialogs.answerDialog([&](QDialog& dlg) {
        auto& d = dynamic_cast<TfrmEdVatPoz&>(dlg);
        EXPECT_FALSE(d.cbxStawka->isEnabled());
        EXPECT_FALSE(d.edtNetto->isEnabled());
        EXPECT_TRUE(d.edtVat->isEnabled());
        EXPECT_DOUBLE_EQ(d.mdPoz.fieldByName(QStringLiteral("KWOTAVAT")).asDouble(), 9.5);
        click(d.btnOK);
    });
    // The VAT handed over, 9.5, takes the place of the 7 stored in the row, while the net stays 0.
    EditVatPoz(idVat, row114, poz, 4, 9.5, 0);
    ASSERT_TRUE(poz.locate(QStringLiteral("ID"), row114));
    EXPECT_DOUBLE_EQ(poz.fieldByName(QStringLiteral("KWOTAVAT")).asDouble(), 9.5);
    EXPECT_DOUBLE_EQ(poz.fieldByName(QStringLiteral("KWOTANETTO")).asDouble(), 0);
}

// The rates chooser: a rate that another row of the entry uses is no rate for this one.
TEST_F(VatEditorsTest, ARateChosenThatAnotherRowUsesIsEmptied)
{
    const int idVat = vatEntry("Z", QDate(2024, 3, 15), 2, {{109, 100, 23}, {110, 50, 4}});
    db::Dataset& poz = DMDok->awcVATPoz;
    // The last row is the one at rate 110; the one before it already uses 109.
    poz.last();
    const int row110 = poz.fieldByName(QStringLiteral("ID")).asInt();
    int asked = 0;
    services::documentEditor().chooseStawkaVat = [&asked](int sets, int& id) {
        EXPECT_EQ(sets, 4 + 8 + 16);
        id = ++asked == 1 ? 109 : 112;
        return true;
    };
    dialogs.answerDialog([&](QDialog& dlg) {
        auto& d = dynamic_cast<TfrmEdVatPoz&>(dlg);
        click(d.btnStawka);
        // The refused rate leaves the field null and does not bring back 110.
        EXPECT_TRUE(d.mdPoz.fieldByName(QStringLiteral("IDSTAWKI")).isNull());
        click(d.btnStawka);
        EXPECT_EQ(d.mdPoz.fieldByName(QStringLiteral("IDSTAWKI")).asInt(), 112);
        // The new rate is applied to the row's net: 5 % of 50 = 2.5.
        EXPECT_DOUBLE_EQ(d.mdPoz.fieldByName(QStringLiteral("KWOTAVAT")).asDouble(), 2.5);
        click(d.btnOK);
    });
    EditVatPoz(idVat, row110, poz, 4, 0, 0);
    services::documentEditor().chooseStawkaVat = nullptr;
    ASSERT_TRUE(poz.locate(QStringLiteral("ID"), row110));
    EXPECT_EQ(poz.fieldByName(QStringLiteral("IDSTAWKI")).asInt(), 112);
}

// Account 224 has two accounts to choose from, so the dialog opens. The suggested one is selected
// from the start, and confirming without a further click returns it.
TEST_F(VatEditorsTest, SeveralVatAccountsAreChosenInTheDialogOnTheSuggestedOne)
{
    dialogs.answerDialog([](QDialog& dlg) {
        auto& d = dynamic_cast<TdlgKontoVat&>(dlg);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Wybierz konto do zaksięgowania kwoty VAT"));
        ASSERT_EQ(d.lstKonta->topLevelItemCount(), 2);
        EXPECT_EQ(d.Wybrane(), QStringLiteral("224-2"));
        click(d.btnOK);
    });
    EXPECT_EQ(ChooseKontoVat(QStringLiteral("224"), QStringLiteral("224-2")), QStringLiteral("224-2"));
    dialogs.answerDialog([](QDialog& dlg) { click(dynamic_cast<TdlgKontoVat&>(dlg).btnAnuluj); });
    // A cancelled choice gives back an empty string, which the caller can tell from an account
    // number.
    EXPECT_EQ(ChooseKontoVat(QStringLiteral("224")), QString());
}

} // namespace
