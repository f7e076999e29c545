// The VAT register entry and rate row editors offscreen, from the document
// editor: a document posted on VAT-flagged accounts gets an entry with the
// proposed net, its rate row computes the VAT, the automatic VAT posting is
// offered, and the saved document is posted to the journal.
#include "DokumentFixture.h"
#include "documents/PostDokumenty.h"
#include "documents/windows/edDokument.h"
#include "documents/windows/edVatPoz.h"
#include "documents/windows/edVatRej.h"
#include "platform/db/ChangeLog.h"
#include "platform/widgets/DBControls.h"
#include "platform/widgets/DBGrid.h"
#include "ui/CustomDBParserEdit.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

using namespace zotest;

namespace {

class EdVatRejTest : public DokumentTest
{
protected:
    void SetUp() override
    {
        DokumentTest::SetUp();
        addKonto(QStringLiteral("201"), QStringLiteral("R"));
        addKonto(QStringLiteral("731"), QStringLiteral("B"), QStringLiteral("J"), QStringLiteral("PLN"),
                 QStringLiteral("T"));
        addKonto(QStringLiteral("222"));
        addSymbol(QStringLiteral("FS"), QStringLiteral("FS/###"), QStringLiteral("A"), QStringLiteral("N"), 1);
        for (const char* p : {"VATNALEZ", "VATNALEZNAST", "VATNALICZ", "VATNALICZNAST"})
            setParam(QLatin1String(p), QStringLiteral("222"));
        setParam(QStringLiteral("AUTOVAT"), QStringLiteral("T"));
        setParam(QStringLiteral("AUTOVATTYP"), QStringLiteral("V"));
        const QDate d04(2004, 5, 1), d11(2011, 1, 1);
        const struct
        {
            int id;
            const char* nazwa;
            double wartosc;
            QDate data;
        } stawki[] = {{104, "0", 0, d04}, {105, "zw", 0, d04}, {107, "NP", 0, d04}, {109, "23", 23, d11},
                      {110, "8", 8, d11}, {112, "5", 5, d11}};
        for (const auto& s : stawki)
            exec(rok(),
                 QStringLiteral("insert into R00026QZ (ID, NAZWA, WARTOSC, PTU, CZYPOKAZ, POZDEKL, "
                                "DATAWPROWADZENIA) values (?, ?, ?, 'A', 'T', '', ?)"),
                 {s.id, QString::fromLatin1(s.nazwa), s.wartosc, db::dateToStorage(s.data)});
        exec(rok(), QStringLiteral("insert into R00019QZ (ID, NAZWA, TYP) values (1, 'Zakupy', 'Z'), "
                                   "(2, 'Sprzedaż krajowa', 'S')"));
    }

    static db::Field& header(const char* name)
    {
        db::Dataset& dok = DM->awcDok;
        if (dok.state() == db::Dataset::State::Browse) dok.edit();
        return dok.fieldByName(QLatin1String(name));
    }
    static void posting(const QString& wn, const QString& ma, double kwota)
    {
        db::Dataset& z = DM->awcZapis;
        z.append();
        z.fieldByName(QStringLiteral("ID")).setAsInt(NextStoredNumber(DM->dbFirmRok, 4));
        z.fieldByName(QStringLiteral("IDDOK")).setAsInt(DM->awcDok.fieldByName(QStringLiteral("ID")).asInt());
        z.fieldByName(QStringLiteral("KONTOWN")).setAsString(wn);
        z.fieldByName(QStringLiteral("KONTOMA")).setAsString(ma);
        z.fieldByName(QStringLiteral("KWOTA")).setAsDouble(kwota);
        z.fieldByName(QStringLiteral("KWOTAWAL")).setAsDouble(0);
        z.fieldByName(QStringLiteral("KODWAL")).setAsString(QStringLiteral("PLN"));
        z.fieldByName(QStringLiteral("TYPROZR")).setAsInt(2);
        z.post();
    }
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

TEST_F(EdVatRejTest, AVatDocumentGetsItsEntryItsVatPostingAndIsPosted)
{
    int id = -1;
    dialogs.answerDialog([&](QDialog& d) {
        auto& form = dynamic_cast<TfrmEditDokument&>(d);
        header("SYMBOL").setAsString(QStringLiteral("FS"));
        for (const char* f : {"DATAKS", "DATAOPERACJI", "DATADOWODU"})
            header(f).setAsDate(QDate(2024, 3, 15));
        header("NUMERDOW").setAsString(QStringLiteral("FS 1/2024"));
        header("NAZWASKROCONA").setAsString(QStringLiteral("Beta"));
        header("NIP").setAsString(QStringLiteral("5260001246"));
        header("MIEJSCOWOSC").setAsString(QStringLiteral("Radom"));
        posting(QStringLiteral("201"), QStringLiteral("731"), 1000);
        form.RefreshEditorState();

        // The entry editor: a sale (the credit side carries the VAT account) with zero rows.
        dialogs.answerDialog([&](QDialog& e) {
            auto& vat = dynamic_cast<TfrmEdVatRej&>(e);
            EXPECT_TRUE(vat.rbSprzedaz->isChecked());
            EXPECT_EQ(vat.lblDataVat->text(), QStringLiteral("Data powstania obowiązku podatkowego:"));
            EXPECT_EQ(rowRates(vat), (QStringList{QStringLiteral("109"), QStringLiteral("110"), QStringLiteral("112"),
                                                  QStringLiteral("104"), QStringLiteral("105"), QStringLiteral("107")}));
            EXPECT_DOUBLE_EQ(vat.Propozycja(), 1000);
            vat.cbxRejestr->setCurrentIndex(vat.cbxRejestr->findText(QStringLiteral("Sprzedaż krajowa")));
            vat.cbxRodzaj->setCurrentIndex(vat.cbxRodzaj->findData(1));
            EXPECT_FALSE(vat.cbxPowod->isEnabled());

            // The 23 % row takes the proposed net and computes its VAT.
            dialogs.answerDialog([&](QDialog& p) {
                auto& row = dynamic_cast<TfrmEdVatPoz&>(p);
                EXPECT_DOUBLE_EQ(row.mdPoz.fieldByName(QStringLiteral("KWOTANETTO")).asDouble(), 1000);
                EXPECT_DOUBLE_EQ(row.mdPoz.fieldByName(QStringLiteral("KWOTAVAT")).asDouble(), 230);
                EXPECT_EQ(row.cbxStawka->currentData().toInt(), 109);
                EXPECT_EQ(row.cbxStawka->findData(110), -1) << "another row's rate is not offered";
                EXPECT_FALSE(row.chkTaxFree->isEnabled());
                click(row.btnOK);
            });
            click(vat.btnEdytuj);
            EXPECT_DOUBLE_EQ(vat.Propozycja(), 0);
            // Saving: the automatic posting of the VAT follows at once.
            dialogs.answerMessage([](const widgets::MessageRequest& r) {
                EXPECT_EQ(r.text,
                          QStringLiteral("Czy zaksięgować automatycznie VAT na kontach\r\nWn: 201, Ma: 222 ?"));
                return int(mrYes);
            });
            click(vat.btnOK);
        });
        click(form.btnVatNowy);
        EXPECT_EQ(form.lblVat->text(), QStringLiteral("230,00"));
        EXPECT_EQ(form.lblSumaMa->text(), QStringLiteral("1 230,00"));
        click(form.btnOK);
    });
    ASSERT_EQ(EditDokument(id, 1, u'N', u'Z'), mrOk);

    EXPECT_EQ(value(rok(), QStringLiteral("select TYP || IDRODZ || ':' || RODZAJ || DATAVAT from R00030QZ "
                                          "where IDDOK = ?"),
                    {id})
                  .toString(),
              QStringLiteral("S2:12024-03-15 00:00:00"));
    EXPECT_EQ(value(rok(), QStringLiteral("select group_concat(IDSTAWKI || ':' || KWOTANETTO || ':' || KWOTAVAT) "
                                          "from R00031QZ"))
                  .toString(),
              QStringLiteral("109:1000.0:230.0"))
        << "the rows left at zero are not kept";
    EXPECT_EQ(count(rok(), QStringLiteral("select count(*) from R00032QZ where IDDOK = ? and KONTOMA = '222' "
                                          "and KWOTA = 230"),
                    {id}),
              1);
    EXPECT_EQ(unbalancedDocuments(), 0);

    PostDokumenty(QString::number(id), u'T');
    EXPECT_EQ(value(rok(), QStringLiteral("select ZAKS from R00006QZ where ID = ?"), {id}).toString(),
              QStringLiteral("T"));
    EXPECT_EQ(count(rok(), QStringLiteral("select count(*) from R00032QZ where IDDOK = ? and IDKS is null"), {id}),
              0);
}

} // namespace
