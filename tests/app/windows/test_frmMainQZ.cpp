// The main window on its own, offscreen: the action table, the layout file's
// name, the logo panel, the key buffer and the close question.
#include "app/windows/frmMainQZ.h"

#include "app/GlobalRoutines.h"
#include "services/Services.h"
#include "support/SubsystemServices.h"
#include "support/gui/DialogHandler.h"
#include "support/gui/GuiInput.h"
#include "ui/WindowHelpers.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSet>
#include <QTest>
#include <QToolBar>
#include <type_traits>

using namespace zotest;

namespace {

// These tests run the main window with no user logged in and no subsystem behind it. Commands
// reach subsystems through slots, which are function objects in the services tables, and
// WidoczneAkcje works out from them which actions are enabled. A test therefore fills a slot,
// calls WidoczneAkcje again and only then reads or triggers the action. Slots filled with lambdas
// that refer to a test's locals are emptied before that test ends.
class MainWindowTest : public GuiTest
{
protected:
    void SetUp() override
    {
        // The window is a member, so it already exists at this point. The slots are emptied before
        // it is shown.
        zotest::clearSubsystemServices(); // the shell on its own
        main.show();
    }
    TfrmMainQZ main;
};

TEST_F(MainWindowTest, EveryActionHasItsCaptionShortcutAndRight)
{
    int acn = 0;
    // Names with another prefix, such as miDeklaracjeJpkVat, are left out of the count.
    for (const QString& name : main.ActionNames())
        acn += name.startsWith(QLatin1String("acn")) ? 1 : 0;
    EXPECT_EQ(acn, 105);
    const struct
    {
        const char* name;
        const char* caption;
        const char* shortcut;
        int right;
    } cases[] = {
        {"acnZamknij", "Zamknij", "", 0},
        {"acnWprowadzanie", "&Wprowadzanie dokumentów", "", 22},
        {"acnPrzegladanie", "&Przeglądanie i księgowanie", "", 21},
        {"acnBilansOtw", "&Bilans otwarcia", "", 126},
        {"acnTabelaBilans", "Tabela Bilansu", "", 102},
        {"acnVAT27", "VAT-27", "", 61},
        {"acnVat7UEK", "VAT-UEK", "", 61},
        {"miWartociPoczatkoweJpkVat", "Wartości początkowe", "", 61},
        {"miDeklaracjeJpkVat", "Deklaracje", "", 61},
        {"acnExportDoJPK", "Eksport do JPK", "", 128},
        {"acnImportPK", nullptr, "", 22},
        {"acnImportYW", nullptr, "", 22},
        {"acnImportWH", nullptr, "", 22},
        {"acnImportWX", nullptr, "", 22},
        {"acnImpXMLJXPlik", "Import rozksięgowanych dokumentów", "", 22},
        {"acnMigrate", "Eksportuj kartoteki i dokumenty do Zomu Vanta QZ", "", 21},
        {"acnKontrola", "Kontrola i naprawa danych", "", 112},
        {"acnZamkMies", "Zamknięcie miesiąca", "", 112},
        {"acnWejdzJako", "Wejdz jako...", "", 0},
        {"acnZawartosc", "&Zawartość", "F1", 0},
        {"acnSasiadujaco", "&Sąsiadująco", "Shift+F4", 0},
        {"acnKaskada", "&Kaskada", "Shift+F5", 0},
        {"acnOProgramie", "&O programie...", "", 0},
    };
    for (const auto& c : cases) {
        QAction* a = main.Action(QLatin1String(c.name));
        // Stops the test, because the lines below would use a null pointer.
        ASSERT_NE(a, nullptr) << c.name;
        // A null caption in the table means that the text is not compared for that action.
        if (c.caption) {
            EXPECT_EQ(a->text(), QString::fromUtf8(c.caption)) << c.name;
        }
        EXPECT_EQ(a->shortcut().toString(), QLatin1String(c.shortcut)) << c.name;
        EXPECT_EQ(int(main.ActionRight(QLatin1String(c.name))), c.right) << c.name;
    }
    // Hidden here, yet listed among the shell's own commands in a later test, which makes every
    // action visible before reading it.
    EXPECT_FALSE(main.Action(QStringLiteral("acnZestRapFin"))->isVisible());
}

TEST_F(MainWindowTest, CommandsOfSubsystemsNotBuiltAreDisabledUntilTheirSlotIsFilled)
{
    main.WidoczneAkcje();
    EXPECT_FALSE(main.Action(QStringLiteral("acnPlanKont"))->isEnabled());
    EXPECT_TRUE(main.Action(QStringLiteral("acnAdminParam"))->isEnabled()) << "the shell's own window";
    EXPECT_TRUE(main.Action(QStringLiteral("acnZmianaFirmy"))->isEnabled());
    int opened = 0;
    // Filling the slot alone changes nothing on screen: the action is enabled by the next
    // WidoczneAkcje.
    services::windows().showPlanKont = [&] { ++opened; };
    main.WidoczneAkcje();
    main.Action(QStringLiteral("acnPlanKont"))->trigger();
    // The lambda refers to the local counter, so it must not stay in the global table.
    services::windows().showPlanKont = nullptr;
    EXPECT_EQ(opened, 1);
    // Choosers of windows not built give Cancel.
    EXPECT_EQ(main.ChooseKontrahent(), mrCancel);
    EXPECT_EQ(main.ChooseKonto(QStringLiteral("201"), 0), mrCancel);
}

// A stand-in for a slot of a subsystem not built yet: counts its calls; a modal
// result is Cancel.
template <class R, class... Args> void fillSlot(std::function<R(Args...)>& slot, int& calls)
{
    // The argument types are taken from the slot, so one template fits every signature. R() gives
    // an empty value, such as false for bool, and is also valid when the slot returns void. The
    // counter is held by reference and must outlive the slot.
    slot = [&calls](Args...) {
        ++calls;
        if constexpr (std::is_same_v<R, ModalResult>)
            return mrCancel;
        else
            return R();
    };
}

// With nothing above the shell built, only the shell's own commands are enabled;
// each slot of the subsystems above enables its own commands and no other's, which
// then run it; all of them together enable every command.
TEST_F(MainWindowTest, ExactlyTheActionsWhoseSlotsAreFilledAreEnabled)
{
    // A global switch, put back on the last line. The checks in between are EXPECTs, which don't
    // leave the test, so that line is reached.
    const bool markers = TestZnaczniki;
    TestZnaczniki = true; // the markers' command is there to be enabled
    // Without a logged-in user the rights hide most commands, and a hidden action
    // reads as disabled: each is shown again to read what is built.
    auto enabled = [&] {
        // This must come before the loop, since it sets anew what is hidden and enabled. The loop
        // then shows each action just to read its state, and the next call undoes that.
        main.WidoczneAkcje();
        QSet<QString> on;
        for (const QString& name : main.ActionNames()) {
            main.Action(name)->setVisible(true);
            if (main.Action(name)->isEnabled()) on.insert(name);
        }
        return on;
    };
    // The baseline, taken while every slot is empty. What a slot enables is measured against it.
    const QSet<QString> own = enabled();
    EXPECT_EQ(
        own,
        (QSet<QString>{
            "acnZamknij",       "acnStanyKont",      "acnDzienniki",   "acnVat7",       "acnZestRapFin",
            "acnZmianaFirmy",   "acnZmianaRoku",     "acnKalkulator",  "acnKalendarz",  "acnNotes",
            "acnDrukarki",      "acnWejdzJako",      "acnImportJX",    "acnAdminFirmy", "acnAdminUzyt",
            "acnAdminArch",     "acnAdminNaprawa",   "acnAdminImport", "acnKaskada",    "acnSasiadujaco",
            "acnZamknijOkna",   "acnZawartosc",      "acnSzukaj",      "acnOProgramie", "acnWidoczneAkcje",
            "acnRecalcMDISize", "acnUstawInterfejs", "acnDokBreak1",   "acnDokBreak2",  "acnGlobBreak1",
            "acnGlobBreak2",    "acnKartBreak",      "acnZestBreak1",  "acnZestBreak2", "acnZestBreak3",
            "acnAdminBreak1",   "acnAdminParam",
        }) + (QSet<QString>{"acnZamkMies", "acnKorektaBilansu", "acnAktywniUzyt"}));

    QSet<QString> freed;
    int calls = 0;
    // Run once for each slot: fill it, read the enabled actions, and take away the baseline to get
    // the slot's own commands. For acnPlanKont that is the action which showPlanKont enables.
    auto one = [&](const char* slotName, auto& slot) {
        fillSlot(slot, calls);
        const QSet<QString> now = enabled();
        EXPECT_TRUE(now.contains(own)) << slotName;
        const QSet<QString> mine = now - own;
        // Compared with the commands of all slots before it, so a command that depends on two
        // slots shows up at the second.
        EXPECT_FALSE(mine.intersects(freed)) << slotName << ": a command enabled by two slots";
        freed += mine;
        // Without a logged-in user only the commands that need no right run.
        for (const QString& action : mine) {
            // A command that needs a right would be refused here, so it is only checked for being
            // enabled.
            if (main.ActionRight(action) != Right::None) continue;
            // Set to zero right before the trigger, so that only this command's own call is
            // counted.
            calls = 0;
            main.Action(action)->trigger();
            EXPECT_EQ(calls, 1) << slotName << " " << action.toStdString();
        }
        // Emptied again before the next slot, whose result would otherwise include these commands
        // too.
        slot = nullptr;
    };
    services::accounts().forEachSlot(one);
    services::documents().forEachSlot(one);
    services::ledger().forEachSlot(one);
    services::shell().forEachSlot(one);
    services::windows().forEachSlot(one);
    services::declarations().forEachSlot(one);
    services::exchange().forEachSlot(one);
    // Kept in a variable because the set is built from two iterators that must belong to the same
    // list.
    const QStringList names = main.ActionNames();
    // Fails for an action that neither the shell nor any slot enables, so a new command has to be
    // tied to one of them.
    EXPECT_EQ(own + freed, QSet<QString>(names.begin(), names.end()));
    TestZnaczniki = markers;
}

TEST_F(MainWindowTest, BarLayoutFileRefusesLoginsThatLeaveTheFolder)
{
    // The login becomes the file's name, so JAN in /net gives /net/JAN.INI. An empty login, a bare
    // .. or one holding a slash of either kind gives an empty path, meaning no layout file.
    const struct
    {
        const char* login;
        const char* file;
    } cases[] = {
        {"JAN", "/net/JAN.INI"}, {"", ""}, {"../JAN", ""}, {"..", ""}, {"a/b", ""}, {"a\\b", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TfrmMainQZ::BarLayoutFile(QStringLiteral("/net"), QString::fromUtf8(c.login)),
                  QString::fromUtf8(c.file))
            << c.login;
}

TEST_F(MainWindowTest, LogoShowsOnlyWhileNoChildWindowIsOpen)
{
    // Called directly, so the test doesn't have to wait for a timer. The logo changes only on a
    // tick, which is why one follows each opening or closing of a window.
    main.PanelTick();
    EXPECT_TRUE(main.pctLogo->isVisible());
    EXPECT_FALSE(main.pnlData->text().isEmpty());
    QMdiSubWindow* sub = main.mdiArea->addSubWindow(new QLabel(QStringLiteral("okno")));
    sub->show();
    main.PanelTick();
    EXPECT_FALSE(main.pctLogo->isVisible());
    // Closes the child window, after which the next tick brings the logo back.
    main.ZamknijOkna();
    main.PanelTick();
    EXPECT_TRUE(main.pctLogo->isVisible());
}

TEST_F(MainWindowTest, LabelsShowBrakWhenEmpty)
{
    EXPECT_EQ(main.lblNazwaFirmy->text(), QStringLiteral("BRAK"));
    EXPECT_EQ(main.lblRok->text(), QStringLiteral("BRAK"));
    // The label follows SetRok at once, with no tick needed.
    main.SetRok(QStringLiteral("2024"));
    EXPECT_EQ(main.lblRok->text(), QStringLiteral("2024"));
}

TEST_F(MainWindowTest, CtrlEmptiesTheKeyBufferAndEscapeAsksBeforeClosing)
{
    main.activateWindow();
    QTest::keyClicks(&main, QStringLiteral("ab"));
    // Typed letters are stored in upper case.
    EXPECT_EQ(main.KeyBuffer, QStringLiteral("AB"));
    // The C pressed with Ctrl is not stored either: the buffer ends up empty, not holding "C".
    QTest::keyClick(&main, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(main.KeyBuffer.isEmpty());
    // Typing after Ctrl starts a new buffer.
    QTest::keyClick(&main, Qt::Key_X);
    EXPECT_EQ(main.KeyBuffer, QStringLiteral("X"));

    dialogs.answer(mrNo);
    QTest::keyClick(&main, Qt::Key_Escape);
    // Handles events still waiting, so that a question asked twice would be counted below.
    QCoreApplication::processEvents();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].request.text, QStringLiteral("Czy zakończyć pracę z programem?"));
    // Answering No keeps the window open.
    EXPECT_TRUE(main.isVisible());

    main.AskOnClose = false; // as after starting the administration program: no question
    // No reply is queued for this close, since no question is expected.
    main.close();
    EXPECT_FALSE(main.isVisible());
}

} // namespace
