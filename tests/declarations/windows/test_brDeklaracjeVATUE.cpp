// The EU VAT lists offscreen: "Nowy" on the VAT-UE list computes the month's
// contractor on the PDF form, saves it and writes the form to PDF; a VAT-UEK
// chosen in its dialog corrects it after the sale changed; the first VAT-27 asks
// for its month and computes.
#include "FakeEFilingGate.h"
#include "VatUEFixture.h"
#include "declarations/DeklaracjaRun.h"
#include "declarations/windows/PreViewDeclarationPDF.h"
#include "declarations/windows/brDeklaracjeVAT27.h"
#include "declarations/windows/brDeklaracjeVATUEK.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "platform/widgets/DateEdit.h"
#include "support/gui/DialogHandler.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

namespace {

class VatUEOkna : public VatUETest
{
protected:
    // Works the form window shown modally: checks it, then confirms it.
    void formularz(const std::function<void(TfrmPreViewDeclarationPDF&)>& check)
    {
        dialogs.answerDialog([check](QDialog& d) {
            auto* w = dynamic_cast<TfrmPreViewDeclarationPDF*>(&d);
            ASSERT_TRUE(w);
            check(*w);
            w->btnOK->click();
        });
    }
    static QString pole(TfrmPreViewDeclarationPDF& w, const char* name)
    {
        db::Field* f = w.Run()->Deklaracja().findField(QLatin1String(name));
        return f && !f->isNull() ? f->asString() : QString();
    }
    zotest::DialogHandler dialogs;
    zotest::TempDir temp;
};

TEST_F(VatUEOkna, NowyComputesSavesAndPrintsThenAVatUEKCorrectsIt)
{
    wpis(rok(), 1, 2, QDate(2024, 1, 10), "DE", "111", "Adler", 500);
    exec(firma(), QStringLiteral("insert into F00004QZ (StartMonth) values (?)"), {QDateTime(QDate(2024, 1, 1), QTime(0, 0))});
    const QString pdf = temp.path() + QStringLiteral("/vatue.pdf");
    {
        TfrmBrDeklaracjeVATUE lista;
        formularz([&pdf](TfrmPreViewDeclarationPDF& w) {
            EXPECT_EQ(pole(w, "PC1B"), QStringLiteral("111"));
            EXPECT_EQ(pole(w, "PC1C"), QStringLiteral("500"));
            EXPECT_GT(w.pgcMain->count(), 0);
            EXPECT_TRUE(w.PrintToPdf(pdf));
        });
        dialogs.answer(mrNo); // "Czy chcesz wydrukować deklarację?"
        lista.acnNowyExecute();
        ASSERT_EQ(lista.FDane->qryLista.recordCount(), 1);
        EXPECT_EQ(lista.FDane->Biezacy()->Okres, (TOkresUE{2024, 0, 1}));
        EXPECT_EQ(lista.FDane->Biezacy()->Stan, QStringLiteral("niewysłana"));

        // Sent through the e-filing library (the fake): the row's sets reach it and
        // the answer is stored on the row.
        {
            zotest::FakeEFilingGate fake;
            lista.UpdateActions();
            lista.acnWyslijZCertyfikatem->trigger();
            EXPECT_TRUE(fake.LoadedFields().contains(QStringLiteral("0 PC1B=111")))
                << fake.LoadedFields().join(u'\n').toStdString();
        }
        ASSERT_TRUE(lista.FDane->Biezacy());
        EXPECT_EQ(lista.FDane->Biezacy()->RefId, QStringLiteral("REF-1"));
        // A sent declaration goes only after the second question, which names its number.
        dialogs.answer(mrYes);
        dialogs.answerMessage([](const widgets::MessageRequest& r) {
            EXPECT_TRUE(r.text.contains(QStringLiteral("REF-1")));
            return mrNo;
        });
        lista.acnUsunExecute();
        EXPECT_EQ(lista.FDane->qryLista.recordCount(), 1);
    }
    EXPECT_GT(QFileInfo(pdf).size(), 1000);

    // The sale grows: the correction pairs the filed row with the books.
    exec(rok(), QStringLiteral("update R00031QZ set KWOTANETTO = 650 where IDVATREJ = 1"));
    TfrmBrDeklaracjeVATUEK korekty;
    dialogs.answerDialog([](QDialog& d) {
        auto* w = dynamic_cast<TfrmNowaDeklUEK*>(&d);
        ASSERT_TRUE(w);
        w->cxedRok->setValue(2024);
        w->cxedRokExit();
        EXPECT_EQ(w->StanOkresow[4 + 1], 1); // January has its VAT-UE
        EXPECT_EQ(w->StanOkresow[4 + 2], 0);
        w->cbMiesiac->setCurrentIndex(1);
        w->cbKwartal->setCurrentIndex(0);
        w->btnOK->click();
    });
    formularz([](TfrmPreViewDeclarationPDF& w) {
        EXPECT_EQ(pole(w, "TYP"), QStringLiteral("VAT-UEK"));
        EXPECT_EQ(pole(w, "PC1C"), QStringLiteral("500"));
        EXPECT_EQ(pole(w, "PC1CK"), QStringLiteral("650"));
    });
    dialogs.answer(mrNo);
    korekty.acnNowyExecute();
    ASSERT_EQ(korekty.FDane->qryLista.recordCount(), 1);
    EXPECT_EQ(korekty.FDane->Biezacy()->Wersja, 5);
}

TEST_F(VatUEOkna, TheFirstVat27AsksForItsMonth)
{
    wpis(rok(), 1, 21, QDate(2024, 3, 5), "", "222", "Beta", 100);
    TfrmBrDeklaracjeVAT27 lista;
    dialogs.answerDialog([](QDialog& d) {
        auto* data = d.findChild<widgets::DateEdit*>(QStringLiteral("dtpData"));
        ASSERT_TRUE(data);
        data->setDate(QDate(2024, 3, 15));
        d.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
    });
    formularz([](TfrmPreViewDeclarationPDF& w) {
        EXPECT_EQ(pole(w, "PC1B"), QStringLiteral("222"));
        EXPECT_EQ(pole(w, "P10"), QStringLiteral("100"));
    });
    dialogs.answer(mrNo);
    lista.acnNowyExecute();
    ASSERT_EQ(lista.FDane->qryLista.recordCount(), 1);
    EXPECT_EQ(lista.FDane->Biezacy()->Okres, (TOkresUE{2024, 0, 3}));
    // The next one follows the newest without asking; deleting takes the newest.
    int r = 0, m = 0;
    ASSERT_TRUE(lista.NextPeriod(r, m));
    EXPECT_EQ(r * 100 + m, 202404);
    dialogs.answer(mrYes);
    lista.acnUsunExecute();
    EXPECT_EQ(lista.FDane->qryLista.recordCount(), 0);
}

} // namespace
