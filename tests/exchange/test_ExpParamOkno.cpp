// The dialog "Eksport danych": the panels of each module, the checks before it
// closes, and an edit through it that is stored only when confirmed.
#include "AdminSuiteFixture.h"
#include "exchange/ExpParam.h"
#include "exchange/windows/frmExpParams.h"
#include "platform/widgets/DateEdit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace zotest;

namespace {

// Checks the export options form both on its own and as the dialog behind TExpParam::Edit. On its
// own, FormShow sets it up for a module, a flag and a firm, the test works its widgets, and
// FormCloseQuery tells whether it may close. Behind Edit, the form opens after
// RegisterExpParamsWindow has been called, and a queued handler clicks in the user's place.
// Answers must be queued before the call that opens a message or dialog, because that call does
// not return until it is answered.
class ExpParamOknoTest : public AdminRootTest
{
protected:
    void TearDown() override
    {
        // The hook is shared by all TExpParam objects, so it is emptied to keep one test's editor
        // out of the next.
        TExpParam::EditHook() = nullptr;
        AdminRootTest::TearDown();
    }
    // Names the panels a user would see, without the leading "pnl", so pnlLitery becomes Litery.
    // The order is that of the list below, not of the screen, and the expected strings must follow
    // it.
    static QString visible(TfrmExpParams& f)
    {
        QStringList out;
        // The form is never shown here, so isVisible would be false for every panel. isVisibleTo
        // tells whether a panel would appear once the form does.
        for (QGroupBox* p : {f.pnlLitery, f.pnlDokumentyTop, f.pnlDokumentyPx, f.pnlDokumentyNIP,
                             f.pnlDokumentySortowanie, f.pnlDokumentyData, f.pnlDokumentyDataYW, f.pnlWHDataVat,
                             f.pnlRaport})
            if (p->isVisibleTo(&f)) out << p->objectName().mid(3);
        return out.join(u' ');
    }
};

} // namespace

TEST_F(ExpParamOknoTest, EachModuleShowsItsOwnPanels)
{
    // Module 3 stands twice because its flag takes away only the DokumentyNIP panel. Module 5 has
    // DokumentyDataYW where 3 and 4 have DokumentyData, and module 6 alone has a different help
    // number.
    const struct
    {
        int modul;
        bool flag;
        int help;
        const char* panels;
    } cases[] = {
        {6, false, 21304, "DokumentyPx Raport"},
        {3, false, 21206, "Litery DokumentyTop DokumentyNIP DokumentySortowanie DokumentyData WHDataVat Raport"},
        {3, true, 21206, "Litery DokumentyTop DokumentySortowanie DokumentyData WHDataVat Raport"},
        {4, false, 21206, "Litery DokumentyTop DokumentySortowanie DokumentyData Raport"},
        {5, false, 21206, "Litery DokumentyTop DokumentySortowanie DokumentyDataYW Raport"},
    };
    for (const auto& c : cases) {
        // A new form for each row, so that a panel hidden for one module cannot stay hidden for
        // the next.
        TfrmExpParams f;
        f.FormShow(c.modul, c.flag, 0);
        EXPECT_EQ(visible(f), QString::fromLatin1(c.panels)) << c.modul;
        EXPECT_EQ(f.HelpContext, c.help);
        EXPECT_FALSE(f.cbxExportKontoZNIP->isChecked()); // no firm given
    }
}

TEST_F(ExpParamOknoTest, AConfirmationWithAMissingDateOrFileNameIsRefused)
{
    TfrmExpParams f;
    f.FormShow(5, false, 0);
    EXPECT_FALSE(f.detExportDataYWEtat->isEnabled());
    // Choice 3 is the one that needs a date of its own: it enables the field, which is still
    // empty, and so closing is refused.
    f.petExportTypDatyYWEtat->setCurrentIndex(3);
    EXPECT_TRUE(f.detExportDataYWEtat->isEnabled());
    dialogs.answer(mrOk);
    EXPECT_FALSE(f.FormCloseQuery());
    f.detExportDataYWEtat->setValue(QDate(2024, 1, 31));
    // With the first date filled in, the same gap is made for the second one, so the next message
    // must come from the second check.
    f.petExportTypDatyYWZlec->setCurrentIndex(3);
    dialogs.answer(mrOk);
    EXPECT_FALSE(f.FormCloseQuery());
    f.detExportDataYWZlec->setValue(QDate(2024, 1, 31));
    f.fneExportRaportFile->clear();
    dialogs.answer(mrOk);
    EXPECT_FALSE(f.FormCloseQuery());
    // The file name is still empty. Closing is allowed because the name matters only while the
    // report is to be saved.
    f.cbxExportRaportSave->setChecked(false); // no file needed then
    EXPECT_FALSE(f.fneExportRaportFile->isEnabled());
    EXPECT_TRUE(f.FormCloseQuery());
    // Three refusals leave three messages; the close that succeeded added none.
    ASSERT_EQ(dialogs.messages().size(), 3u);
    EXPECT_EQ(dialogs.messages()[0].request.text,
              QStringLiteral("Nie została określona data wprowadzenia dokumentu księgowego dla płac etetowych."));
    EXPECT_TRUE(dialogs.messages()[1].request.text.startsWith(
        QStringLiteral("Nie została określona data wprowadzenia dokumentu księgowego dla wynagrodzeń")));
    EXPECT_EQ(dialogs.messages()[2].request.text,
              QStringLiteral("Nie podano nazwy pliku, w którym ma być zapisany raport z importu danych."));
    const TExpUstawienia u = f.Ustawienia();
    EXPECT_EQ(u.TypDatyYWEtat, 3);
    EXPECT_EQ(u.DataYWEtat, QDate(2024, 1, 31));
    EXPECT_FALSE(u.RaportSave);

    // The booking date of the other modules is asked only while its box is ticked.
    TfrmExpParams g;
    g.FormShow(4, false, 0);
    EXPECT_FALSE(g.detExportData->isEnabled());
    g.cbxExportData->setChecked(true);
    EXPECT_TRUE(g.detExportData->isEnabled());
    dialogs.answer(mrOk);
    EXPECT_FALSE(g.FormCloseQuery());
    // The list still holds the three messages from the first form, so only the last one belongs to
    // this form.
    EXPECT_EQ(dialogs.messages().back().request.text,
              QStringLiteral("Nie została określona data wprowadzenia dokumentu księgowego."));
}

TEST_F(ExpParamOknoTest, TheDialogKeepsTheStoredReportFileAndOnlyAConfirmationStores)
{
    RegisterExpParamsWindow();
    TExpParam p(QStringLiteral("JAN"));
    // A name that differs from the default shows that the dialog was filled from the stored
    // settings.
    p.Ustawienia.RaportFile = root + QStringLiteral("/moj.rtf");
    ASSERT_TRUE(p.Save(4));

    dialogs.answerDialog([&](QDialog& d) {
        // The cast to a reference throws if some other dialog opens, so the clicks cannot land on
        // the wrong window.
        auto& f = dynamic_cast<TfrmExpParams&>(d);
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Eksport danych"));
        EXPECT_EQ(f.fneExportRaportFile->text(), root + QStringLiteral("/moj.rtf"));
        // The box is changed before cancelling, so that an edit leaking into the settings would
        // show in GetUsunZera.
        f.cbxExportZera->setChecked(false);
        f.btnAnuluj->click();
    });
    p.Load(4);
    EXPECT_FALSE(p.Edit(4, false, 0));
    EXPECT_TRUE(p.GetUsunZera());

    dialogs.answerDialog([&](QDialog& d) {
        auto& f = dynamic_cast<TfrmExpParams&>(d);
        f.cbxExportZera->setChecked(false);
        // The button's id in the group is the stored value: button 2 comes back as KonwersjaLiter
        // 2, while the default is 3.
        f.rgExportLitery->button(2)->setChecked(true);
        f.btnOK->click();
    });
    EXPECT_TRUE(p.Edit(4, false, 0));
    TExpParam q(QStringLiteral("JAN"));
    q.Load(4);
    EXPECT_FALSE(q.GetUsunZera());
    EXPECT_EQ(q.GetKonwersjaLiter(), 2);
    // The report name was not touched in the dialog and has to survive the confirmed save.
    EXPECT_EQ(q.GetRaportFile(), root + QStringLiteral("/moj.rtf"));
}
