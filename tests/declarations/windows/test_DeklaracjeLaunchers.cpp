// The launchers of the declaration lists: a list opens once as an MDI child, the
// list of a form not built yet says so, and the income-tax launchers warn about
// declarations of an older program version.
#include "OpenYearFixture.h"
#include "declarations/windows/DeclarationsWindowServices.h"
#include "declarations/windows/DeklaracjeLaunchers.h"
#include "platform/db/Database.h"
#include "platform/widgets/DataSourceComponent.h"
#include "services/Services.h"
#include "support/gui/DialogHandler.h"
#include "ui/DBGridSel.h"
#include "ui/WindowHelpers.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>

namespace {

// Opens the declaration lists through their launchers in an MDI area and checks the windows, the
// messages and the rows behind them. SetUp empties the list slots, so a launcher has no built list
// until the test fills a slot or registers the window services. Dialogs are answered from a queue:
// a test puts its answers in first, runs the launcher, then reads the recorded texts. The window
// references are globals shared by the tests, so TearDown closes what is still open before the
// area is taken away.
class Launchers : public zotest::OpenYearTest
{
protected:
    void SetUp() override
    {
        OpenYearTest::SetUp();
        services::declarationLists() = {};
        SetMdiArea(&area);
    }
    void TearDown() override
    {
        // These references outlive the fixture. A window left open by one test would be found by
        // the next, whose launcher would bring it forward instead of making a new list.
        for (QPointer<TfrmBrDeklaracjeMain>* r :
             {&frmBrDeklaracjeCIT, &frmDeklaracjePIT5, &frmDeklaracjePIT5L, &frmBrDeklaracjeVAT,
              &frmBrDeklaracjeVATUE, &frmBrDeklaracjeVATUEK, &frmBrDeklaracjeVAT27, &frmBrJpkVAT7})
            if (*r) (*r)->close();
        // Closing a window leaves its destruction queued; without this flush the objects would
        // still sit in the area when it is detached.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetMdiArea(nullptr);
        services::declarationLists() = {};
        // An answer still queued means that a dialog the test counted on never came up.
        EXPECT_EQ(dialogs.pendingAnswers(), 0);
        OpenYearTest::TearDown();
    }
    // month_ goes up before it is used, so the first row of a test gets month 1 and the next month
    // 2, and two rows of one year never share a month. The counter runs on through the cases of
    // one test.
    void addCit(const char* table, int rok, int wersja)
    {
        exec(year(),
             QStringLiteral("insert into %1 (ROK_ID, MIESIAC_ID, WERSJA, POZ_4) values (?, ?, ?, ?)")
                 .arg(QLatin1String(table)),
             {rok, ++month_, wersja, db::dateToStorage(QDate(2024, 9, 1))});
    }
    QStringList texts() const
    {
        QStringList out;
        for (const auto& m : dialogs.messages())
            out << m.request.text;
        return out;
    }

    QMdiArea area;
    zotest::DialogHandler dialogs;
    int month_ = 0;
};

} // namespace

TEST_F(Launchers, AListNotBuiltYetOpensEmptyAndSaysSo)
{
    // The slots are empty after SetUp, so the launcher has no list to build and falls back on a
    // window with the label lblBrakFormularza.
    OpenDeklaracjeVAT7();
    ASSERT_TRUE(frmBrDeklaracjeVAT);
    TfrmBrDeklaracjeMain* w = frmBrDeklaracjeVAT;
    EXPECT_TRUE(IsMdiChild(w));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Deklaracje VAT-7"));
    auto* label = w->findChild<QLabel*>(QStringLiteral("lblBrakFormularza"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Brak obsługi podanego rodzaju i wersji deklaracji"));
    // Only actions whose object name starts with acn count as commands of the list. Of these
    // acnZamknij alone stays enabled, so the empty window can still be closed.
    for (QAction* a : w->findChildren<QAction*>())
        if (a->objectName().startsWith(QLatin1String("acn"))) {
            EXPECT_EQ(a->isEnabled(), a == w->acnZamknij) << a->objectName().toStdString();
        }

    // Asked again: the same window; closed: the reference goes, and the next one is new.
    OpenDeklaracjeVAT7();
    EXPECT_EQ(frmBrDeklaracjeVAT.data(), w);
    EXPECT_EQ(area.subWindowList().size(), 1);
    w->close();
    // The QPointer goes null when the object is destroyed, not when it is closed, so the deferred
    // delete has to run before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(frmBrDeklaracjeVAT.isNull());
    OpenDeklaracjeVAT7();
    EXPECT_TRUE(frmBrDeklaracjeVAT);
}

TEST_F(Launchers, EveryMainWindowCommandOpensItsList)
{
    // Registration fills the commands of the service. The table below holds references to them and
    // to the window pointers, so each pointer is read as it stands after its command has run.
    registerDeclarationsWindowServices();
    auto& d = services::declarations();
    const struct
    {
        std::function<void()>& command;
        QPointer<TfrmBrDeklaracjeMain>& reference;
        const char* caption;
    } cases[] = {
        {d.openCIT2, frmBrDeklaracjeCIT, "Deklaracje CIT-2"},
        {d.openPIT5, frmDeklaracjePIT5, "Deklaracje PIT-5"},
        {d.openPIT5L, frmDeklaracjePIT5L, "Deklaracje PIT-5L"},
        {d.openVAT7, frmBrDeklaracjeVAT, "Deklaracje VAT-7"},
        {d.openVATUE, frmBrDeklaracjeVATUE, "Deklaracje VAT UE"},
        {d.openVATUEK, frmBrDeklaracjeVATUEK, "Korekty deklaracji Vat-UE"},
        {d.openVAT27, frmBrDeklaracjeVAT27, "Deklaracje VAT-27"},
        {d.openJpkVAT7, frmBrJpkVAT7, "Część deklaracyjna JPK-V7M/JPK-V7K"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(c.command) << c.caption;
        c.command();
        ASSERT_TRUE(c.reference) << c.caption;
        EXPECT_EQ(c.reference->windowTitle(), QString::fromUtf8(c.caption));
    }
    // No window is closed in the loop, so each command must have made a subwindow of its own; two
    // launchers sharing one would leave fewer.
    EXPECT_EQ(area.subWindowList().size(), 8);
}

// Every list titles its columns as the user reads them, never by the names of
// the fields behind them.
TEST_F(Launchers, EveryListTitlesItsColumnsNotWithFieldNames)
{
    registerDeclarationsWindowServices();
    auto& d = services::declarations();
    const struct
    {
        std::function<void()>& command;
        QPointer<TfrmBrDeklaracjeMain>& reference;
        QStringList titles; // empty: only the rule
    } cases[] = {
        {d.openCIT2,
         frmBrDeklaracjeCIT,
         {QStringLiteral("ROK"), QStringLiteral("MIESIĄC"), QStringLiteral("KWOTA ZALICZKI")}},
        {d.openPIT5, frmDeklaracjePIT5, {}},
        {d.openPIT5L, frmDeklaracjePIT5L, {}},
        {d.openVAT7, frmBrDeklaracjeVAT, {}},
        {d.openVATUE, frmBrDeklaracjeVATUE, {}},
        {d.openVATUEK, frmBrDeklaracjeVATUEK, {}},
        {d.openVAT27, frmBrDeklaracjeVAT27, {}},
        {d.openJpkVAT7,
         frmBrJpkVAT7,
         {QStringLiteral("OKRES"), QStringLiteral("ROK"), QStringLiteral("KWOTA WPŁATY"),
          QStringLiteral("KWOTA ZWROTU"), QStringLiteral("KWOTA PRZENIESIENIA"),
          QStringLiteral("STAN WYSYŁKI"), QStringLiteral("NR REFERENCYJNY")}},
    };
    for (const auto& c : cases) {
        c.command();
        ASSERT_TRUE(c.reference);
        SCOPED_TRACE(c.reference->windowTitle().toStdString());
        const TDBGridSel* grid = c.reference->dbgsDeklaracje;
        QStringList shown;
        for (int col = 0; col < grid->datasetModel()->columnCount(QModelIndex()); ++col) {
            // Hidden columns may keep the name of their field, as the user does not see them; they
            // are left out of the exact comparison below too.
            if (grid->isColumnHidden(col)) continue;
            const QString title = grid->datasetModel()->titleAt(col);
            shown << title;
            // An underscore gives away a raw field name such as MIESIAC_ID.
            EXPECT_FALSE(title.contains(u'_')) << title.toStdString();
            EXPECT_EQ(title, title.toUpper()) << title.toStdString();
        }
        // Without this a list with no visible column would pass, as the loop would have checked
        // nothing.
        EXPECT_FALSE(shown.isEmpty());
        if (!c.titles.isEmpty()) {
            EXPECT_EQ(shown, c.titles);
        }
    }
}

TEST_F(Launchers, TheJpkV7ListsExportSaysWhenThePartHasNoEDeclaration)
{
    db::Database* firm = db::Database::find(QStringLiteral("dbFirm"));
    ASSERT_NE(firm, nullptr);
    exec(*firm,
         QStringLiteral("INSERT INTO DeklaracjeVat7Mv21Vat7Kv15 (ID, ROK_ID, MIESIAC_ID, OKRES) VALUES "
                        "(1, 2024, 3, 'M')"));
    registerDeclarationsWindowServices();
    services::declarations().openJpkVAT7();
    ASSERT_TRUE(frmBrJpkVAT7);
    QAction* eksport = frmBrJpkVAT7->acnEksportujEDeklaracjeDoPliku;
    EXPECT_TRUE(eksport->isEnabled()) << "offered although the parts are not sent from here";
    // The answer is queued first because trigger() runs the whole export, message included, before
    // it returns.
    dialogs.answer(mrOk);
    eksport->trigger();
    EXPECT_EQ(texts(),
              QStringList{QStringLiteral("Wybrana deklaracja nie obsługuje tworzenia e-Deklaracji.")});
}

TEST_F(Launchers, ABuiltListComesFromItsSlotBoundToTheSharedDatasets)
{
    // A filled slot takes the place of the fallback window. The lambda leaves dseMain and
    // dseUdzial without a dataset, because binding them is the launcher's part; dseUdzial has to
    // carry exactly this object name.
    services::declarationLists().DeklaracjePIT5 = [this] {
        // The list gives the query its owner (the shares' current row, in the real one).
        dmg->qryPIT5.paramByName(QStringLiteral("IDWLASC")).setAsInt(1);
        auto* w = new TfrmBrDeklaracjeMain;
        w->setWindowTitle(QStringLiteral("Deklaracje PIT-5"));
        new widgets::DataSourceComponent(w, QStringLiteral("dseUdzial"));
        return w;
    };
    OpenDeklaracjePIT5();
    ASSERT_TRUE(frmDeklaracjePIT5);
    EXPECT_EQ(frmDeklaracjePIT5->findChild<QLabel*>(QStringLiteral("lblBrakFormularza")), nullptr);
    EXPECT_EQ(frmDeklaracjePIT5->dseMain->dataSet(), &dmg->qryPIT5);
    EXPECT_EQ(
        frmDeklaracjePIT5->findChild<widgets::DataSourceComponent*>(QStringLiteral("dseUdzial"))->dataSet(),
        &dmg->tblGlobalUdzialowiec);
    // Neither the test nor the slot opens the query, so this has to come from the launcher.
    EXPECT_TRUE(dmg->qryPIT5.isActive());
    frmDeklaracjePIT5->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(frmDeklaracjePIT5.isNull());
}

TEST_F(Launchers, CitDeclarationsOfAnOlderVersionAreNamed)
{
    struct Case
    {
        QList<std::tuple<const char*, int, int>> rows;
        const char* lata; // "" no warning
    };
    // The limit differs by table: for R00037QZ version 15 passes and 14 is old, for R00041QZ
    // version 17 passes and 16 is old. Only the years found old are named, so the last case joins
    // both as "2004 r. i 2006 r.".
    const Case cases[] = {
        {{{"R00037QZ", 2004, 15}, {"R00041QZ", 2006, 17}}, ""},
        {{{"R00041QZ", 2006, 16}}, "2006 r."},
        {{{"R00037QZ", 2004, 14}}, "2004 r."},
        {{{"R00037QZ", 2004, 14}, {"R00041QZ", 2006, 16}}, "2004 r. i 2006 r."},
    };
    for (const Case& c : cases) {
        // The cases share one database; rows of the case before would add their year to the
        // warning.
        for (const char* t : {"R00037QZ", "R00041QZ"})
            exec(year(), QStringLiteral("delete from ") + QLatin1String(t));
        for (const auto& [table, rok, wersja] : c.rows)
            addCit(table, rok, wersja);
        dialogs.clear();
        // An answer is queued only where a warning is due, since TearDown counts one left over as
        // a failure.
        if (*c.lata) dialogs.answer(mrOk);
        CheckStareDeklaracjeCIT2();
        if (!*c.lata) {
            EXPECT_TRUE(dialogs.messages().empty());
            continue;
        }
        EXPECT_EQ(texts(), QStringList{QStringLiteral("Istnieją deklaracje za ") + QString::fromUtf8(c.lata) +
                                       QStringLiteral(" wystawione w starszej wersji programu.\r\n Należy je "
                                                      "usunąć i wystawić ponownie.")});
    }
}

TEST_F(Launchers, CitChecksRunOnlyWhenTheListIsMadePitChecksEveryTime)
{
    // This row and the next provoke one warning each: version 16 for 2006 on the CIT-2 side,
    // version 12 for 2005 on the PIT-5 side.
    addCit("R00041QZ", 2006, 16);
    exec(dmg->dbGlobal, QStringLiteral("insert into D00017QZ (IDWLASCICIELA, ROKID, MIESIACID, WERSJA) "
                                       "values (1, 2005, 1, 12)"));
    dialogs.answer(mrOk);
    OpenDeklaracjeCIT2();
    OpenDeklaracjeCIT2(); // brought to the front: no second warning
    EXPECT_EQ(dialogs.messages().size(), 1u);

    const QString pit =
        QStringLiteral("W programie istnieją deklaracje za 2005 r. wystawione w starszej wersji "
                       "programu.\rNależy je usunąć i wystawić ponownie.");
    // Clearing drops the CIT-2 message, so texts() holds just the PIT-5 ones. Two answers are
    // needed because the second opening warns again although its window is already there.
    dialogs.clear();
    dialogs.answer(mrOk);
    dialogs.answer(mrOk);
    OpenDeklaracjePIT5();
    OpenDeklaracjePIT5();
    EXPECT_EQ(texts(), (QStringList{pit, pit}));
    EXPECT_FALSE(dmg->qryPIT5Check.isActive());
}

// A list whose query fails says why and leaves nothing behind: once the fault
// is gone, the next opening shows the list.
TEST_F(Launchers, AListThatFailsToOpenIsDestroyedAndOpensAgain)
{
    registerDeclarationsWindowServices();
    // An open query would keep its rows; closed, it has to run its SQL again, and the renamed
    // table makes that fail.
    dmg->qryPIT5.close();
    exec(dmg->dbGlobal, QStringLiteral("alter table D00019QZ rename to D00019QZ_x"));
    dialogs.answer(mrOk);
    OpenDeklaracjePIT5();
    EXPECT_TRUE(frmDeklaracjePIT5.isNull());
    EXPECT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(area.subWindowList().isEmpty());

    exec(dmg->dbGlobal, QStringLiteral("alter table D00019QZ_x rename to D00019QZ"));
    OpenDeklaracjePIT5();
    ASSERT_TRUE(frmDeklaracjePIT5);
    EXPECT_TRUE(IsMdiChild(frmDeklaracjePIT5));
    // Still the one message of the failed opening: the second adds none, and no answer is queued
    // for it.
    EXPECT_EQ(dialogs.messages().size(), 1u);
}
