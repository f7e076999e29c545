// The list window base with a fake browse data object: Add, Edit and Delete through
// the editor and their enabling, read-only for good, choosing and closing a modal
// window by button and by keys, the close event told once to the controller even
// when its handler closes again, the selection question, the control states, the
// kept splitter sizes and restoring the default settings.
#include "ui/brPanels.h"

#include "BrowseFixture.h"
#include "platform/widgets/DataSourceComponent.h"
#include "plugins/ZxAPI.h"
#include "plugins/windows/ZxStorage.h"
#include "support/gui/GuiInput.h"
#include "support/gui/ShortcutProbe.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

using uitest::FakeController;

// A settings connection as the suite would serve one: it counts what the window asks of it.
class FakeConnection : public TInterfacedObject, public IZxConnectionProvider
{
public:
    // Usable from the start although not yet connected, so a connect count above zero shows that
    // the window opened the connection itself.
    bool IsUsable() override { return true; }
    bool IsConnected() override { return connected; }
    // Counts repeated calls too, so an expected count of 1 also rules out a second connect.
    void Connect() override
    {
        connected = true;
        ++connects;
    }
    void Disconnect() override
    {
        connected = false;
        ++disconnects;
    }
    QObject* GetTransaction() override { return &transaction; }
    void SetValid(bool value) override { valid = value; }

    bool connected = false;
    bool valid = false;
    int connects = 0;
    int disconnects = 0;
    // Its address is what matters: a test compares it with the connection that the window's
    // storage ends up using.
    QObject transaction;

protected:
    // Answers for the connection interface and leaves other ids to the base. The cast picks the
    // right base subobject, because with two bases the interface pointer need not equal `this`.
    bool GetOwnInterface(const QUuid& iid, void** obj) override
    {
        if (iid == IZxConnectionProvider::IID) {
            *obj = static_cast<IZxConnectionProvider*>(this);
            return true;
        }
        return TInterfacedObject::GetOwnInterface(iid, obj);
    }
};

// A splitter the test drags as the user would.
class DraggedSplitter : public QSplitter
{
public:
    explicit DraggedSplitter(QWidget* parent) : QSplitter(Qt::Horizontal, parent) {}
    using QSplitter::moveSplitter;
};

// The data, the editor and the dialog handler come from the base fixture. The helpers here build a
// window on them and, where a test wants one, hook up a controller.
class BrParentTest : public uitest::BrowseTest
{
protected:
    // Builds a fresh window on the fixture's shared data set and editor. The callback reads
    // `editor` when the window asks for it, not now, and holds `this`, so a window must not
    // outlive the fixture.
    std::unique_ptr<TfrmBrPanels> makeWindow()
    {
        auto w = std::make_unique<TfrmBrPanels>();
        w->ViewData = data;
        w->dseMain->setDataSet(kontrah.get());
        w->OnGetEditor = [this](ZxPtr<IZxBrowseEditor>& e) { e = editor; };
        return w;
    }
    // The callback holds the controller by reference, so the controller must be alive whenever the
    // window asks for it. Tests that skip this call show how the window behaves without a
    // controller.
    void attach(TfrmBrParent& w, FakeController& controller)
    {
        w.OnGetController = [&controller](ZxPtr<IUnknown>& c) {
            c = ZxPtr<IZxAggregate>(controller.object.get());
        };
    }
};

// The steps share one data set and build on each other: row 3 is edited and then deleted, the
// editor is taken away, the rows are filtered out, and finally the data set is closed.
TEST_F(BrParentTest, AddEditDeleteGoThroughTheEditorWhileTheDataHasRows)
{
    auto w = makeWindow();
    // Enabling is worked out in UpdateActions, so it is called again after the data changes and
    // before the actions are looked at.
    w->UpdateActions();
    EXPECT_TRUE(w->acnEdit->isEnabled());
    EXPECT_TRUE(w->acnDelete->isEnabled());
    EXPECT_TRUE(w->acnAdd->isEnabled());

    // Puts the cursor on row 3. With nothing else marked, the current row is the selection: the
    // count is 1 and the id is 3 even for index 7.
    ASSERT_TRUE(kontrah->locate(QStringLiteral("ID"), 3));
    EXPECT_EQ(w->GetSelectedCount(), 1);
    EXPECT_EQ(w->GetSelectedId(7), 3); // the index does not matter here
    w->acnEdit->trigger();
    EXPECT_EQ(editor->edited, QVariantList{3});
    w->acnDelete->trigger();
    EXPECT_EQ(editor->deleted, QVariantList{3});
    // The row can no longer be found, so the delete reached the data and was not merely noted by
    // the editor.
    EXPECT_FALSE(kontrah->locate(QStringLiteral("ID"), 3));
    w->acnAdd->trigger();
    EXPECT_EQ(editor->addCount, 1);
    EXPECT_EQ(editor->flags, (QList<bool>{true, true}));

    // Without an editor nothing is called.
    w->OnGetEditor = nullptr;
    w->acnEdit->trigger();
    w->acnAdd->trigger();
    // Still the one edit and the one add from before: the two triggers above left no trace in the
    // editor.
    EXPECT_EQ(editor->edited.size(), 1);
    EXPECT_EQ(editor->addCount, 1);

    // Empty data: Edit and Delete go off, and nothing counts as selected.
    kontrah->setFilter(QStringLiteral("ID = -1"));
    // No row passes the filter, so the data set is open but empty, a different case from the
    // closed one below.
    kontrah->setFiltered(true);
    w->UpdateActions();
    EXPECT_FALSE(w->acnEdit->isEnabled());
    EXPECT_FALSE(w->acnDelete->isEnabled());
    // Having nothing to select gives -1, not 0, for the count and the id alike. A caller that
    // tests the count against zero would take this for a selection.
    EXPECT_EQ(w->GetSelectedCount(), -1);
    EXPECT_EQ(w->GetSelectedId(0), -1);

    // Data that is not open: off as well.
    kontrah->setFiltered(false);
    // The filter was lifted first, so the rows are back and Edit goes off because the data is
    // closed, not because it is empty.
    kontrah->close();
    w->UpdateActions();
    EXPECT_FALSE(w->acnEdit->isEnabled());
    EXPECT_EQ(w->GetSelectedCount(), -1);
}

// As an MDI child, the way the program shows it: every key its menu and hints
// name reaches its own action, none twice, and none closes it.
TEST_F(BrParentTest, EveryAdvertisedKeyReachesItsAction)
{
    QMdiArea area;
    area.resize(900, 600);
    auto w = makeWindow();
    QMdiSubWindow* sub = area.addSubWindow(w.get());
    ASSERT_TRUE(zotest::showActive(&area));
    sub->show();
    area.setActiveSubWindow(sub);
    // Qt matches the window shortcuts of an MDI child only while the focus lies inside that child,
    // hence the activation and the focus before the keys are tried.
    w->setFocus();
    w->UpdateActions();
    EXPECT_EQ(zotest::shortcutFaults(w.get()), QStringList());
    // Guards the check above: a window that advertised no keys would have no faults either.
    EXPECT_GE(zotest::advertisedKeys(w.get()).size(), 5);
    // The unique_ptr owns the window, while the MDI child adopted it as its inner widget. This
    // hands it back before both owners are destroyed.
    sub->setWidget(nullptr);
}

// Read-only works one way. Setting the flag back to false clears ReadOnly itself, but the three
// buttons stay hidden and their actions stay off, even after UpdateActions.
TEST_F(BrParentTest, ReadOnlyHidesAddEditAndDeleteForGood)
{
    auto w = makeWindow();
    ASSERT_TRUE(zotest::showActive(w.get()));
    EXPECT_TRUE(w->btnAdd->isVisible());
    w->SetReadOnly(true);
    w->SetReadOnly(false);
    w->UpdateActions();
    EXPECT_FALSE(w->ReadOnly);
    for (QPushButton* b : {w->btnAdd, w->btnEdit, w->btnDelete})
        EXPECT_FALSE(b->isVisible()) << b->objectName().toStdString();
    for (QAction* a : {w->acnAdd, w->acnEdit, w->acnDelete}) {
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
        // Triggered although it is off; the empty edit list and the add count of 0 below show that
        // neither an edit nor an add got through.
        a->trigger();
    }
    EXPECT_TRUE(editor->edited.isEmpty());
    EXPECT_EQ(editor->addCount, 0);
    EXPECT_TRUE(w->btnClose->isVisible());
}

// Runs one fresh window for each way of ending it. The user's part must be queued before
// showModal, because that call does not return until the window has ended.
TEST_F(BrParentTest, ModalWindowEndsWithOneOnSelectAndTwoOnClose)
{
    struct Case
    {
        const char* how;
        std::function<void(TfrmBrPanels&)> act;
        int result;
    };
    const Case cases[] = {
        {"Wybierz", [](TfrmBrPanels& w) { zotest::click(w.btnSelect); }, mrOk},
        {"Zamknij", [](TfrmBrPanels& w) { zotest::click(w.btnClose); }, mrCancel},
        {"Esc, Enter",
         [](TfrmBrPanels& w) {
             // Esc alone does not end the window: it moves the focus from Add to Close, and the
             // Enter that follows presses that button.
             w.btnAdd->setFocus();
             zotest::pressKey(Qt::Key_Escape);
             EXPECT_EQ(QApplication::focusWidget(), w.btnClose);
             zotest::pressKey(Qt::Key_Return);
         },
         mrCancel},
        {"Ctrl+Zamknij", [](TfrmBrPanels& w) { w.acnClose->trigger(); }, mrCancel},
    };
    for (const Case& c : cases) {
        auto w = makeWindow();
        bool selectionMode = false;
        dialogs.answerDialog([&](QDialog&) {
            // Asked while the window is running modally. No controller is attached, so being modal
            // is enough to count as selecting; the same question to a non-modal window without a
            // controller gives false.
            selectionMode = w->IsSelectionMode();
            c.act(*w);
        });
        EXPECT_EQ(w->showModal(), c.result) << c.how;
        EXPECT_TRUE(selectionMode) << c.how;
    }
}

// Ctrl+Enter moves the focus and presses nothing. Add gets the focus before each key press, so the
// focus found afterwards must come from the key.
TEST_F(BrParentTest, CtrlEnterGoesToSelectOrToCloseWhenSelectIsHidden)
{
    auto w = makeWindow();
    ASSERT_TRUE(zotest::showActive(w.get()));
    w->btnAdd->setFocus();
    zotest::pressKey(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), w->btnSelect);
    // Takes Select away, which leaves Close as the target of the same key.
    w->SetSelectEnabled(false);
    w->btnAdd->setFocus();
    zotest::pressKey(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), w->btnClose);
}

TEST_F(BrParentTest, CloseTellsTheControllerOnceEvenWhenItClosesAgain)
{
    auto w = makeWindow();
    ASSERT_TRUE(zotest::showActive(w.get()));
    // Without a controller a non-modal window stays.
    w->acnClose->trigger();
    EXPECT_TRUE(w->isVisible());

    FakeController controller;
    attach(*w, controller);
    controller.onEvent = [&](const QString& name) {
        // Closes again from inside the close event. Without a guard in the window this would raise
        // the event again and recurse without end.
        if (name == EVENT_CLOSE_WINDOW) w->acnClose->trigger(); // the view closing the window
        return true;
    };
    w->acnClose->trigger();
    EXPECT_EQ(controller.fired, QStringList{EVENT_CLOSE_WINDOW});
    // The guard has to drop once the close is over, otherwise later closes would go untold. The
    // second close below brings the count from 1 to 2, although its handler closes again as well.
    EXPECT_FALSE(w->Closing);
    w->acnClose->trigger();
    EXPECT_EQ(controller.fired.count(EVENT_CLOSE_WINDOW), 2);
}

// Three answers for a window that is not modal: false without a controller, true when the
// controller has no handler that objects, false when the handler refuses.
TEST_F(BrParentTest, SelectionModeOfANonModalWindowIsTheControllersAnswer)
{
    auto w = makeWindow();
    EXPECT_FALSE(w->IsSelectionMode()); // no controller
    FakeController controller;
    attach(*w, controller);
    EXPECT_TRUE(w->IsSelectionMode()); // nobody objects
    controller.onEvent = [](const QString&) { return false; };
    EXPECT_FALSE(w->IsSelectionMode());
    // Two entries for three questions: the first one was put before a controller was attached.
    EXPECT_EQ(controller.fired,
              (QStringList{QStringLiteral("EVENT_MODAL_CHECK"), QStringLiteral("EVENT_MODAL_CHECK")}));

    // Choosing in a non-modal window closes it.
    ASSERT_TRUE(zotest::showActive(w.get()));
    w->acnSelect->trigger();
    EXPECT_FALSE(w->isVisible());
}

// Takes a fresh window for each answer and sets the editor's answer before showing it, since
// showing is when the window takes it over.
TEST_F(BrParentTest, ShowOffersSelectAsTheEditorAllows)
{
    for (bool allowed : {false, true}) {
        auto w = makeWindow();
        editor->selectionAllowed = allowed;
        ASSERT_TRUE(zotest::showActive(w.get()));
        EXPECT_EQ(w->SelectEnabled, allowed);
        EXPECT_EQ(w->btnSelect->isVisible(), allowed);
        EXPECT_EQ(w->acnSelect->isEnabled(), allowed);
    }
}

TEST_F(BrParentTest, ControlStatesAndTheControlFocusedOnShow)
{
    auto w = makeWindow();
    // Names and states are paired by position. btnAdd gets 1 and is hidden, btnEdit gets 2 and is
    // disabled, the unknown nieMa uses up its 2 without effect, and btnClose gets 5, which makes
    // it the control focused on show.
    w->SetControlsState({QStringLiteral("btnAdd"), QStringLiteral("btnEdit"), QStringLiteral("nieMa"),
                         QStringLiteral("btnClose"), QStringLiteral("btnDelete")},
                        {1, 2, 2, 5}); // one state short: btnDelete is left alone
    ASSERT_TRUE(zotest::showActive(w.get()));
    EXPECT_FALSE(w->btnAdd->isVisible());
    EXPECT_FALSE(w->btnEdit->isEnabled());
    EXPECT_TRUE(w->btnDelete->isEnabled());
    EXPECT_EQ(w->FocusControlName, QStringLiteral("btnClose"));
    EXPECT_EQ(QApplication::focusWidget(), w->btnClose);

    // These undo the earlier states: 0 shows btnAdd again after its 1, and 3 enables btnEdit again
    // after its 2.
    w->SetControlsState({QStringLiteral("btnAdd"), QStringLiteral("btnEdit")}, {0, 3});
    EXPECT_TRUE(w->btnAdd->isVisible());
    EXPECT_TRUE(w->btnEdit->isEnabled());
    w->FocusControlByName(QStringLiteral("btnEdit"));
    EXPECT_EQ(QApplication::focusWidget(), w->btnEdit);
    // The lookup by name finds actions as well as widgets, and gives null for an unknown name.
    EXPECT_EQ(w->FindControl(QStringLiteral("acnDelete")), w->acnDelete);
    EXPECT_EQ(w->FindControl(QStringLiteral("nieMa")), nullptr);
}

TEST_F(BrParentTest, TaggedSplittersKeepTheirSizeForTheLifeOfTheWindow)
{
    auto w = makeWindow();
    // Builds a splitter with two panes in the window's main layout. The object name becomes part
    // of the storage key, and the tag decides whether the size is kept: 1 for yes, 0 for no.
    auto splitter = [&](const char* name, int tag) {
        auto* s = new DraggedSplitter(w->dxlcMain);
        s->setObjectName(QString::fromLatin1(name));
        s->setProperty("Tag", tag);
        s->addWidget(new QLabel(QStringLiteral("lewy"), s));
        s->addWidget(new QLabel(QStringLiteral("prawy"), s));
        w->dxlcMainLayout->insertWidget(1, s, 1);
        return s;
    };
    DraggedSplitter* kept = splitter("splKept", 1);
    DraggedSplitter* free = splitter("splFree", 0);
    ASSERT_TRUE(zotest::showActive(w.get()));
    kept->setSizes({150, 400});
    free->setSizes({150, 400});
    // Read back rather than taken as 150, because QSplitter shares out the width it really has and
    // may adjust the sizes it is given.
    const int size = kept->sizes().value(0);
    ASSERT_GT(size, 0);
    w->close();
    const QString key = QStringLiteral("\\root\\variables\\splitters\\");
    EXPECT_EQ(w->ReadStoredInt(key + QStringLiteral("splKept_size"), 0), size);
    // The fallback of -1 differs from the expected 0, so the 0 must really have been stored. It
    // marks an open splitter.
    EXPECT_EQ(w->ReadStoredInt(key + QStringLiteral("splKept_state"), -1), 0);
    EXPECT_EQ(w->ReadStoredInt(key + QStringLiteral("splFree_size"), 0), 0);

    kept->setSizes({300, 250});
    // The new size has to differ, or showing the window again would prove nothing about restoring.
    ASSERT_NE(kept->sizes().value(0), size);
    ASSERT_TRUE(zotest::showActive(w.get()));
    EXPECT_EQ(kept->sizes().value(0), size);

    // Dragged shut, it keeps the size it had; dragged open again, it gets that size back.
    kept->moveSplitter(0, 1);
    EXPECT_EQ(kept->sizes().value(0), 0);
    // Handle 1 is the one between the two panes; QSplitter keeps handle 0 hidden at the edge.
    // Dragging out of the shut position gives the remembered width, not the 40 asked for.
    kept->moveSplitter(40, 1);
    EXPECT_EQ(kept->sizes().value(0), size);

    // A closed splitter stays closed and keeps the size it had open.
    kept->setSizes({0, 550});
    w->close();
    // State 1 marks a closed splitter. The size is stored apart from it, so the width from when it
    // was open survives and is not overwritten with 0.
    EXPECT_EQ(w->ReadStoredInt(key + QStringLiteral("splKept_state"), 0), 1);
    EXPECT_EQ(w->ReadStoredInt(key + QStringLiteral("splKept_size"), 0), size);
    ASSERT_TRUE(zotest::showActive(w.get()));
    EXPECT_EQ(kept->sizes().value(0), 0);
}

// Goes from storage off, through a refused and an accepted question without a connection, to a
// served connection that lets the reset succeed.
TEST_F(BrParentTest, RestoringDefaultsAsksUnlessSilentAndNeedsASettingsConnection)
{
    auto w = makeWindow();
    EXPECT_FALSE(w->RestoreDefaultSettings(false)); // storage off: not even asked
    w->StorageOn = true;
    dialogs.answer(mrNo);
    EXPECT_FALSE(w->RestoreDefaultSettings(false));
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].request.caption, QStringLiteral("Potwierdzenie"));
    EXPECT_TRUE(dialogs.messages()[0].request.text.startsWith(
        QStringLiteral("Czy na pewno chcesz przywrócić domyślne ustawienia okna?")));
    EXPECT_FALSE(w->JustReset);
    dialogs.answer(mrYes);
    EXPECT_FALSE(w->RestoreDefaultSettings(false)); // no connection is served
    // Agreeing sets JustReset even though the call returned false, so the flag tells that a reset
    // was wanted and the result whether it went through.
    EXPECT_TRUE(w->JustReset);

    // With a connection served under the window's key the layout goes through it.
    InitializeZxAPI();
    // Shuts the API down even when a failed ASSERT leaves the test early. Declared before the
    // connection and the second window, it is destroyed after both of them.
    struct Finalize
    {
        ~Finalize() { FinalizeZxAPI(); }
    } finalize;
    ZxPtr<FakeConnection> connection(new FakeConnection);
    const QUuid key = ZxGuid("{0B1C2D3E-4F50-4617-8293-A4B5C6D7E8F9}");
    // The factory is registered under the same id that the window gets as its StorageKey; this
    // match is how the window finds the connection.
    ZxAPI->RegisterFactory([&](ZxPtr<IUnknown>& made) { made = ZxPtr<IUnknown>(connection.get()); }, key,
                           false, false);
    auto stored = makeWindow();
    stored->StorageOn = true;
    // Must be set before the window is shown, because showing is what connects.
    stored->StorageKey = key;
    ASSERT_TRUE(zotest::showActive(stored.get()));
    EXPECT_EQ(connection->connects, 1);
    EXPECT_TRUE(connection->valid);
    EXPECT_EQ(stored->ZxStorage->connection(), &connection->transaction);
    stored->PrintMenuId = 4;
    stored->close();
    EXPECT_EQ(stored->ReadStoredInt(QStringLiteral("\\root\\variables\\printmenuid"), -1), 4);

    // Remembers how many questions there were, so that the silent reset is measured on its own.
    const size_t asked = dialogs.messages().size();
    EXPECT_TRUE(stored->RestoreDefaultSettings(true));
    EXPECT_EQ(dialogs.messages().size(), asked); // silent: not asked although ConfirmReset is on
    EXPECT_EQ(connection->disconnects, 1);
    // After a reset nothing is stored on close.
    ASSERT_TRUE(zotest::showActive(stored.get()));
    // If closing still stored values, 7 would be read back below. The 4 from before the reset
    // shows that it did not.
    stored->PrintMenuId = 7;
    stored->close();
    EXPECT_EQ(stored->ReadStoredInt(QStringLiteral("\\root\\variables\\printmenuid"), -1), 4);
}

} // namespace
