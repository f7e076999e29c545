// The VAT register browser offscreen over the open year and the year before:
// grey rows of the year before that are not edited, the rate rows and sums of
// the current entry, the order by column title, and the register filter dialog
// (its checks, "&Anuluj" changing nothing, its settings kept).
#include "documents/windows/brVatRej.h"

#include "VatRejFixture.h"
#include "app/DMImportQZ.h"
#include "documents/qrtVATBase.h"
#include "documents/windows/fltRejestrVAT.h"
#include "platform/db/Field.h"
#include "services/Services.h"
#include "support/gui/ShortcutProbe.h"
#include "ui/DBGridSel.h"
#include "ui/FilterButtonZo.h"
#include "ui/WindowHelpers.h"
#include "ui/prnPrev.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>

using namespace zotest;

namespace {

// Gives each test two sales entries in the open year 2024 and two in the year before, and an MDI
// area for the browser windows. The document editor is replaced by a recorder, so a test can tell
// from edits whether the browser asked for an edit and with which arguments.
class VatRejBrowserTest : public VatRejTest
{
protected:
    void SetUp() override
    {
        VatRejTest::SetUp();
        area = std::make_unique<QMdiArea>();
        area->resize(1100, 700);
        SetMdiArea(area.get());
        // Notes each call as id/mode/kind/origin and reports a cancelled edit. Tests that need a
        // saved document put their own function in its place.
        services::documents().editDokument = [this](int& id, int mode, QChar kind, QChar origin) {
            edits << QStringLiteral("%1/%2/%3/%4").arg(id).arg(mode).arg(kind).arg(origin);
            return mrCancel;
        };
        addWpis(rok(),
                {.id = 1, .dataVat = QDate(2024, 1, 5), .numerDow = QStringLiteral("F/1"), .nip = "300"},
                100);
        // The only correcting entry (czyKor T), which the filter for entries without corrections
        // has to drop.
        addWpis(rok(),
                {.id = 2,
                 .dataVat = QDate(2024, 3, 9),
                 .numerDow = QStringLiteral("F/2"),
                 .nip = "100",
                 .czyKor = "T"},
                200);
        // The entries of the year before use ids 1 and 2 just as those of the open year do, so an
        // id alone does not tell which entry a row stands for.
        addWpis(*poprzedni,
                {.id = 1, .dataVat = QDate(2024, 1, 3), .numerDow = QStringLiteral("F/2023/9"), .nip = "200"},
                50);
        // Its VAT date, 3 December 2023, lies before the open year, so it must not appear in the
        // lists the tests expect.
        addWpis(*poprzedni, {.id = 2, .dataVat = QDate(2023, 12, 3), .numerDow = QStringLiteral("F/2023/8")});
    }
    void TearDown() override
    {
        // Either browser may be missing, as a test may have opened one side or have closed it
        // itself. The windows go first, then the area that holds them, and the base tear-down
        // comes last.
        for (TfrmVatRej* w : {frmVatRejS.data(), frmVatRejZ.data()})
            if (w) {
                w->Busy = false;
                w->close();
            }
        QApplication::processEvents();
        area.reset();
        // The registered area has just been destroyed, so the pointer to it is cleared before
        // another test can use it.
        SetMdiArea(nullptr);
        VatRejTest::TearDown();
    }
    // Opens the sales browser for S, which is the default, and the purchase browser for Z. The
    // area is shown first because its subwindows count as visible only inside a visible parent.
    TfrmVatRej& open(QChar side = QLatin1Char('S'))
    {
        area->show();
        services::windows().showVatRej(side);
        TfrmVatRej* w = side == QLatin1Char('S') ? frmVatRejS.data() : frmVatRejZ.data();
        EXPECT_NE(w, nullptr);
        return *w;
    }
    // Reads the document numbers from the grid's model in the order shown, without moving the
    // dataset. It relies on the number standing in column 3.
    QStringList numery(TfrmVatRej& w)
    {
        QStringList out;
        const int n = w.dbgRejestr->model()->rowCount();
        for (int row = 0; row < n; ++row)
            out << w.dbgRejestr->model()->index(row, 3).data().toString();
        return out;
    }
    // Finds a column by its field name, ignoring case, so the tests do not depend on the column
    // order. Gives -1 when the grid has no such field.
    int columnOf(TfrmVatRej& w, const char* field)
    {
        for (int c = 0; c < w.dbgRejestr->model()->columnCount(); ++c)
            if (w.dbgRejestr->columnFieldName(c).compare(QLatin1String(field), Qt::CaseInsensitive) == 0)
                return c;
        return -1;
    }

    std::unique_ptr<QMdiArea> area;
    QStringList edits;
};

TEST_F(VatRejBrowserTest, EveryAdvertisedKeyReachesItsAction)
{
    TfrmVatRej& w = open();
    // An empty list means that the probe found no fault.
    EXPECT_EQ(zotest::shortcutFaults(&w), QStringList());
    EXPECT_TRUE(w.isVisible());
}

TEST_F(VatRejBrowserTest, TheYearBeforesRowsAreGreyAndNotEdited)
{
    TfrmVatRej& w = open();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Rejestry VAT - [SPRZEDAŻ]"));
    EXPECT_TRUE(IsMdiChild(&w));
    ASSERT_NE(w.ImportQZ, nullptr);
    EXPECT_EQ(w.ImportQZ->SessionName(), QStringLiteral("ssnImportVATRejS"));
    EXPECT_EQ(w.dbgRejestr->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("DATA VAT"));
    // Ordered by VAT date across both years: 3 January, 5 January, 9 March.
    EXPECT_EQ(numery(w), (QStringList{"F/2023/9", "F/1", "F/2"}));

    // The first row comes from 2023: grey, its rate rows read there, not edited.
    EXPECT_EQ(w.dbgRejestr->cellColors(0, 0, false, false).foreground, TfrmVatRej::InnyRokColor());
    EXPECT_NE(w.dbgRejestr->cellColors(1, 0, false, false).foreground, TfrmVatRej::InnyRokColor());
    EXPECT_EQ(w.dbgRejestr->cellColors(1, columnOf(w, "DATAVAT"), false, false).foreground, QColor(Qt::red))
        << "the sort column";
    EXPECT_FALSE(w.acnEdytuj->isEnabled());
    // The sums belong to the current entry, here the grey one: 50 net and 11,50 tax give 61,50
    // gross.
    EXPECT_EQ(w.lblNetto->text(), QStringLiteral("50,00"));
    EXPECT_EQ(w.lblBrutto->text(), QStringLiteral("61,50"));
    // Triggering the action on a grey row must not reach the recorder, so edits stays empty.
    w.acnEdytuj->trigger();
    EXPECT_TRUE(edits.isEmpty());

    // Moving the dataset is enough to switch the sums and the edit action over to the new entry.
    w.Dane.mdRejestr.next();
    EXPECT_TRUE(w.acnEdytuj->isEnabled());
    EXPECT_EQ(w.lblNetto->text(), QStringLiteral("100,00"));
    EXPECT_EQ(w.lblPodatek->text(), QStringLiteral("23,00"));
    w.acnEdytuj->trigger();
    // The entry's id with mode 0; a new document is asked for with -1 and mode 1.
    EXPECT_EQ(edits, QStringList{QStringLiteral("1/0/T/Z")});
    EXPECT_EQ(w.Dane.mdRejestr.fieldByName(QStringLiteral("NUMERDOW")).asString(), QStringLiteral("F/1"))
        << "reloaded on the same entry";

    // The purchase browser opens beside it on a session of its own.
    TfrmVatRej& z = open(QLatin1Char('Z'));
    EXPECT_EQ(z.windowTitle(), QStringLiteral("Rejestry VAT - [ZAKUP]"));
    EXPECT_EQ(z.ImportQZ->SessionName(), QStringLiteral("ssnImportVATRejZ"));
    // None of the entries set up is a purchase, so this register is empty.
    EXPECT_EQ(z.dbgRejestr->model()->rowCount(), 0);
    EXPECT_TRUE(z.sbnDruk->isEnabled()) << "an empty register prints its empty page";
    EXPECT_FALSE(z.acnSumuj->isEnabled());
}

TEST_F(VatRejBrowserTest, ANewVatDocumentIsStoodOnAndNeedsItsRight)
{
    TfrmVatRej& w = open();
    // Acts like an editor that saves: it adds entry 9 to the register, hands its id back and
    // returns mrOk. The browser then has to reload and find that entry.
    services::documents().editDokument = [this](int& id, int mode, QChar kind, QChar origin) {
        edits << QStringLiteral("%1/%2/%3/%4").arg(id).arg(mode).arg(kind).arg(origin);
        addWpis(rok(), {.id = 9, .dataVat = QDate(2024, 2, 1), .numerDow = QStringLiteral("F/9")});
        id = 9;
        return mrOk;
    };
    w.acnNowy->trigger();
    EXPECT_EQ(edits, QStringList{QStringLiteral("-1/1/T/S")});
    EXPECT_EQ(w.Dane.mdRejestr.fieldByName(QStringLiteral("NUMERDOW")).asString(), QStringLiteral("F/9"));

    // Without right 52 the refusal is shown and nothing opens.
    execAdmin(QStringLiteral("delete from D00008UM where UZYTKOWNIKID = :P1"), {userId});
    // The list of rights leaves out exactly 52. The old rights are deleted first and LoadRights is
    // called after, since the user keeps the rights loaded earlier.
    suite->grantUser(QStringLiteral("JAN"), mQZ, 1, QStringLiteral("1-51,53-255"));
    ASSERT_EQ(user->LoadRights(mQZ, suite->firmId(1)), 1);
    dialogs.answer(mrOk);
    w.acnNowy->trigger();
    // Still the one call from the first attempt.
    EXPECT_EQ(edits.size(), 1);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].request.text.endsWith(QStringLiteral("Brak uprawnień")));
}

// A register of the test's own: the net of each entry's rate rows, which follow the walk.
class TqrtNettoRejestr : public TqrtVATBase
{
public:
    TqrtNettoRejestr() : TqrtVATBase(1)
    {
        Detail->addField(QStringLiteral("qrdNumerDow"), QRectF(0, 0, 40, 4), QStringLiteral("NUMERDOW"));
        // Called for each entry of the walk. By then Pozycje has to hold the rate rows of that
        // entry, whichever year it comes from, and their net adds up in column 1.
        onWiersz = [this] {
            for (Pozycje->first(); !Pozycje->eof(); Pozycje->next())
                Wiersz[1] += Pozycje->fieldByName(QStringLiteral("KWOTANETTO")).asDouble();
        };
        // Prints the totals of column 1, which the test reads back as qreSumaRazem_1.
        AddSumRows({{1, 200, 40}}, 0.5, 195);
    }
};

TEST_F(VatRejBrowserTest, APrintoutWalksTheListAndReturnsToItsRow)
{
    TfrmVatRej& w = open();
    // Leaves the browser on the second row, so that returning to it can be told from simply
    // standing on the first.
    w.Dane.mdRejestr.next();
    QStringList printed;
    QString razem, tytul;
    // The texts are copied out here because the preview and its report can be read only while the
    // dialog is open.
    dialogs.answerDialog([&](QDialog& d) {
        ASSERT_NE(frmPrintPreview, nullptr);
        const report::Page& page = frmPrintPreview->reportAt(0)->pageStore().pages.back();
        for (const report::PageItem* item : page.itemsOf(QStringLiteral("qrdNumerDow")))
            printed << item->text;
        razem = page.textOf(QStringLiteral("qreSumaRazem_1"));
        tytul = page.textOf(QStringLiteral("qrlTytul"));
        EXPECT_TRUE(w.Drukowanie);
        d.close();
    });
    w.Drukuj([] { return std::make_unique<TqrtNettoRejestr>(); }, QStringLiteral("Rejestr testowy"));
    EXPECT_EQ(printed, (QStringList{"F/2023/9", "F/1", "F/2"}));
    // 50 + 100 + 200. F/2023/9 and F/1 both have id 1, so reading both in the open year would give
    // 100 + 100 + 200 = 400.
    EXPECT_EQ(razem, QStringLiteral("350,00")) << "each entry with its own year's rate rows";
    EXPECT_EQ(tytul, QStringLiteral("Rejestr testowy"));
    EXPECT_FALSE(w.Drukowanie);
    EXPECT_EQ(w.Dane.mdRejestr.fieldByName(QStringLiteral("NUMERDOW")).asString(), QStringLiteral("F/1"));
    EXPECT_EQ(w.lblNetto->text(), QStringLiteral("100,00"));
}

TEST_F(VatRejBrowserTest, OnlyThreeColumnTitlesOrderTheRegister)
{
    TfrmVatRej& w = open();
    w.dbgRejestr->onTitleClick(columnOf(w, "NAZWASKROCONA"));
    // A click on a title that does not order the register leaves the order as it was.
    EXPECT_EQ(w.Filtr.SortKolumna, QStringLiteral("DATAVAT"));
    w.dbgRejestr->onTitleClick(columnOf(w, "NIP"));
    EXPECT_EQ(w.Filtr.SortKolumna, QStringLiteral("NIP"));
    // The tax numbers run 100, 200, 300, which puts the entry of the year before in the middle.
    EXPECT_EQ(numery(w), (QStringList{"F/2", "F/2023/9", "F/1"}));
    w.dbgRejestr->onTitleClick(columnOf(w, "NUMERDOW"));
    // The numbers are compared as text, so F/2 comes before F/2023/9.
    EXPECT_EQ(numery(w), (QStringList{"F/1", "F/2", "F/2023/9"}));
}

// The dialog works on its own controls, and the browser's Filtr changes only when the dialog is
// saved. The test cancels once, then saves through three refusals, and at last opens a second
// browser to see that the settings were kept.
TEST_F(VatRejBrowserTest, FilterDialogChecksCancelsAndKeepsItsSettings)
{
    TfrmVatRej& w = open();
    EXPECT_FALSE(w.sbnFiltr->active());

    // "&Anuluj" after changes: nothing changes.
    dialogs.answerDialog([](QDialog& d) {
        auto& f = static_cast<TfrmRejestrVatFiltr&>(d);
        EXPECT_EQ(f.gbxRodzaj->title(), QStringLiteral("Rodzaj sprzedaży:"));
        EXPECT_EQ(f.lbxRodzaj->count(), 25);
        EXPECT_EQ(f.cbxEwidencja->count(), 2) << "Sprzedaż krajowa once, Eksport 2023";
        f.rbKorygujace->setChecked(true);
        f.cbxWszystkie->setChecked(false);
        f.btnAnuluj->click();
    });
    w.Filtruj();
    EXPECT_EQ(w.Filtr.Korekta, QLatin1Char('W'));
    EXPECT_FALSE(w.Filtr.ZakresDat);
    EXPECT_EQ(numery(w).size(), 3);

    // "&Zapisz": the checks in their order keep it open until they pass.
    dialogs.answerDialog([this](QDialog& d) {
        auto& f = static_cast<TfrmRejestrVatFiltr&>(d);
        f.cbxWszystkie->setChecked(false);
        f.dtpOd->setDate(QDate(2024, 3, 31));
        f.dtpDo->setDate(QDate(2024, 3, 1));
        // Each refused save raises one message, so one answer is queued before each such click.
        // The last click passes and needs none.
        dialogs.answer(mrOk);
        f.btnOK->click();
        EXPECT_TRUE(f.isVisible());
        // A start in December 2023 lies before the open year. The refusal also moves the date to 1
        // January 2024, so the range is valid for the next attempt.
        f.dtpOd->setDate(QDate(2023, 12, 1));
        f.dtpDo->setDate(QDate(2024, 3, 31));
        dialogs.answer(mrOk);
        f.btnOK->click();
        EXPECT_EQ(f.dtpOd->date(), QDate(2024, 1, 1)) << "set back to the year's first day";
        f.rbEwidWybrana->setChecked(true);
        // Asks for one register while none is selected, which is the third refusal.
        f.cbxEwidencja->setCurrentIndex(-1);
        dialogs.answer(mrOk);
        f.btnOK->click();
        f.cbxEwidencja->setCurrentText(QStringLiteral("Sprzedaż krajowa"));
        f.rbBezKorygujacych->setChecked(true);
        f.btnOK->click();
    });
    w.Filtruj();
    // The messages are compared as a whole list, which also shows that the cancelled round raised
    // none.
    QStringList shown;
    for (const ShownMessage& m : dialogs.messages())
        shown << m.request.text;
    EXPECT_EQ(shown,
              (QStringList{"Data końcowa nie może być wcześniejsza od początkowej.",
                           "Data początkowa nie może być wcześniejsza niż początek roku obrachunkowego.",
                           "Trzeba wskazać ewidencję lub wybrać \"Wszystkie\"."}));
    EXPECT_TRUE(w.sbnFiltr->active());
    EXPECT_TRUE(w.Filtr.ZakresDat);
    EXPECT_EQ(w.Filtr.DataOd, QDate(2024, 1, 1));
    EXPECT_EQ(w.Filtr.Korekta, QLatin1Char('B'));
    // F/2 of 9 March lies inside the range of 1 January to 31 March, so it is the rule on
    // corrections that drops it.
    EXPECT_EQ(numery(w), (QStringList{"F/2023/9", "F/1"}));

    // The next browser of the side starts from the saved settings.
    w.close();
    // The first browser has to be closed before the next opening, which otherwise would not show
    // that the settings are read anew.
    QApplication::processEvents();
    TfrmVatRej& again = open();
    EXPECT_EQ(again.Filtr.Korekta, QLatin1Char('B'));
    EXPECT_EQ(again.Filtr.DataOd, QDate(2024, 1, 1));
    EXPECT_EQ(again.Filtr.DataDo, QDate(2024, 3, 31));
    EXPECT_EQ(again.Filtr.NazwaRejestru, QStringLiteral("Sprzedaż krajowa"));
    EXPECT_EQ(numery(again), (QStringList{"F/2023/9", "F/1"}));
}

TEST_F(VatRejBrowserTest, SavedSettingsPassTheSameDateChecks)
{
    TfrmRejestrVatFiltr f;
    f.cbxWszystkie->setChecked(false);
    f.dtpOd->setDate(QDate(2023, 6, 1));
    f.dtpDo->setDate(QDate(2025, 6, 1));
    // FixValues repairs the values without a message. Both ends are brought into the open year:
    // June 2023 becomes 1 January 2024 and June 2025 becomes 31 December 2024.
    f.FixValues();
    EXPECT_EQ(f.dtpOd->date(), QDate(2024, 1, 1));
    EXPECT_EQ(f.dtpDo->date(), QDate(2024, 12, 31));
    f.dtpOd->setDate(QDate(2024, 5, 1));
    f.dtpDo->setDate(QDate(2024, 4, 1));
    f.rbEwidWybrana->setChecked(true);
    // A range that ends before it begins cannot be clipped, so it falls back to all dates. Asking
    // for one register without picking any falls back to all registers.
    f.FixValues();
    EXPECT_TRUE(f.cbxWszystkie->isChecked());
    EXPECT_TRUE(f.rbEwidWszystkie->isChecked());
}

} // namespace
