// The window-opening routines: one window per reference, MDI children over the
// shared datasets with their use counters, a chooser beside its list, record
// editors in their three modes (a locked and a vanished record included), and
// the caption suffixes.
#include "ui/WindowHelpers.h"

#include "UiDataFixture.h"
#include "platform/widgets/DBControls.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSourceComponent.h"
#include "support/gui/GuiInput.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

using namespace widgets;

namespace {

// A dictionary list window, used as an MDI list and as a chooser.
class TfrmTestList : public Form
{
public:
    // Builds one window that serves both roles. The button's modal result lets a click end a modal
    // run with mrOk, while the close handler below looks after the MDI role.
    TfrmTestList()
    {
        setWindowTitle(QStringLiteral("Kontrahenci"));
        dseList = new DataSourceComponent(this, QStringLiteral("dseList"));
        auto* grid = new DBGrid(this);
        grid->setObjectName(QStringLiteral("dbgList"));
        grid->setDataSource(dseList);
        btnOK = new QPushButton(QStringLiteral("Wybierz"), this);
        btnOK->setObjectName(QStringLiteral("btnOK"));
        setButtonModalResult(btnOK, mrOk);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(grid);
        layout->addWidget(btnOK);
        onClose = [this](CloseAction& action) {
            // A chooser is not an MDI child and skips this. For the list, CloseMdiChild gets the
            // static reference, which the tests then find null, with the dataset's counter
            // reduced.
            if (IsMdiChild(this)) CloseMdiChild(action, listReference);
        };
    }
    DataSourceComponent* dseList;
    QPushButton* btnOK;
    // Shared by the close handler and the tests. Being a QPointer, it also turns null when the
    // window is deleted directly, as TearDown does.
    static QPointer<TfrmTestList> listReference;
};
QPointer<TfrmTestList> TfrmTestList::listReference;

// Its constructor always throws, which drives CreateMdiForm into its failure branch.
class TfrmBroken : public Form
{
public:
    TfrmBroken() { throw std::runtime_error("no resources"); }
};

// A record editor over its own table, saving on OK as the system's editors do.
class TfrmTestEdit : public Form
{
public:
    // Sets the table up but does not open it. The tests pass it to ShowEditForm and find it in the
    // right state once the window is shown.
    TfrmTestEdit()
    {
        setWindowTitle(QStringLiteral("Stawka VAT"));
        tblEdit = std::make_unique<db::Table>();
        tblEdit->setDatabaseName(QStringLiteral("dbFirmRok"));
        tblEdit->setTableName(QStringLiteral("KONTRAH"));
        auto* source = new DataSourceComponent(this, QStringLiteral("dseEdit"), tblEdit.get());
        edtNazwa = new DBEdit(this);
        edtNazwa->setObjectName(QStringLiteral("edtNazwa"));
        edtNazwa->setDataSource(source);
        edtNazwa->setDataField(QStringLiteral("NAZWA"));
        btnOK = new QPushButton(QStringLiteral("&Zapisz"), this);
        btnOK->setObjectName(QStringLiteral("btnOK"));
        btnAnuluj = new QPushButton(QStringLiteral("&Anuluj"), this);
        btnAnuluj->setObjectName(QStringLiteral("btnAnuluj"));
        setButtonModalResult(btnOK, mrOk);
        setButtonModalResult(btnAnuluj, mrCancel);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(edtNazwa);
        layout->addWidget(btnOK);
        layout->addWidget(btnAnuluj);
        // Saves only when the window closes with mrOk; with any other result it closes without
        // posting. The table uses cached updates, so post alone would not reach the database and
        // applyUpdates has to follow it.
        onCloseQuery = [this] {
            if (modalResult() != mrOk) return true;
            // A new record has no ID yet and gets 77, the number the insert test looks for
            // afterwards. An existing record keeps its own.
            if (tblEdit->fieldByName(QStringLiteral("ID")).isNull())
                tblEdit->fieldByName(QStringLiteral("ID")).setAsInt(77);
            tblEdit->post();
            tblEdit->applyUpdates();
            return true;
        };
    }
    // Runs before the members and the child widgets are destroyed, so the table is closed while
    // the data source and the edit bound to it still exist.
    ~TfrmTestEdit() override { tblEdit->close(); }
    std::unique_ptr<db::Table> tblEdit;
    DBEdit* edtNazwa;
    QPushButton* btnOK;
    QPushButton* btnAnuluj;
};

// Delivers the deferred deletions of all objects at once. The tests run no event loop of their own
// that would do it, so closed windows would otherwise linger.
void releasePending()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Gives each test five records, a table over them that is not yet open, and an MDI area registered
// as the program's. The area is a member, so it must be unregistered before the fixture goes.
class WindowHelpersTest : public uitest::UiDataTest
{
protected:
    void SetUp() override
    {
        UiDataTest::SetUp();
        addKontrahenci(5);
        list = table();
        area.resize(1000, 700);
        SetMdiArea(&area);
    }
    void TearDown() override
    {
        // The window goes first, while the area and the dataset it shows are still there. Deleting
        // a null pointer does nothing, so a test that has already closed its list needs no special
        // case.
        delete TfrmTestList::listReference.data();
        releasePending();
        SetMdiArea(nullptr);
        // These sizes are globals that one test changes, so they are put back for the tests that
        // follow.
        DefaultMdiChildWidth = 780;
        DefaultMdiChildHeight = 500;
        UiDataTest::TearDown();
    }
    std::unique_ptr<db::Table> list;
    QMdiArea area;
};

TEST_F(WindowHelpersTest, CaptionSuffixes)
{
    // Modes 0, 1 and 2 have a suffix, and the flag chooses between capitals and mixed case. The
    // values just outside that range, 3 and -1, give an empty string.
    const struct
    {
        int mode;
        bool mixed;
        QString suffix;
    } cases[] = {{0, false, QStringLiteral(" - [EDYCJA]")},
                 {1, false, QStringLiteral(" - [WPROWADZANIE]")},
                 {2, false, QStringLiteral(" - [PRZEGLĄD]")},
                 {0, true, QStringLiteral(" - [Edycja]")},
                 {1, true, QStringLiteral(" - [Wprowadzanie]")},
                 {2, true, QStringLiteral(" - [Przegląd]")},
                 {3, false, QString()},
                 {-1, true, QString()}};
    for (const auto& c : cases)
        EXPECT_EQ(GetModeCaptionSuffix(c.mode, c.mixed), c.suffix) << c.mode << " " << c.mixed;
}

TEST_F(WindowHelpersTest, AnMdiListOpensOnceAndCountsItsDataset)
{
    ASSERT_TRUE(zotest::showActive(&area));
    DefaultMdiChildWidth = 600;
    DefaultMdiChildHeight = 400;
    QPointer<TfrmTestList>& ref = TfrmTestList::listReference;

    ASSERT_TRUE(CreateMdiForm(ref));
    // SetUp leaves the dataset closed. Showing the window opens it and raises tag, the use
    // counter, from 0 to 1.
    ShowMdiChildWithDataSets(ref, {ref->dseList}, {list.get()});
    EXPECT_TRUE(list->isActive());
    EXPECT_EQ(list->tag, 1);
    ASSERT_EQ(area.subWindowList().size(), 1);
    QMdiSubWindow* sub = area.subWindowList().first();
    EXPECT_EQ(sub->geometry(), QRect(0, 0, 600, 400));
    EXPECT_EQ(sub->windowTitle(), QStringLiteral("Kontrahenci"));

    // Minimized first so that the second CreateMdiForm has something visible to do: it returns
    // false, keeps the same window and restores it.
    sub->showMinimized();
    TfrmTestList* first = ref;
    EXPECT_FALSE(CreateMdiForm(ref)) << "the open window is brought forward instead";
    EXPECT_EQ(ref.data(), first);
    EXPECT_EQ(area.subWindowList().size(), 1);
    EXPECT_FALSE(sub->isMinimized());

    // Its own close: counters back, reference cleared, the subwindow gone.
    ref->close();
    EXPECT_TRUE(ref.isNull());
    EXPECT_EQ(list->tag, 0);
    // The reference and the counter are settled as soon as close returns, but the subwindow is
    // deleted later, so pending deletions are delivered before the area is checked.
    releasePending();
    EXPECT_TRUE(area.subWindowList().isEmpty());

    // Closed from the subwindow's frame: the same.
    ASSERT_TRUE(CreateMdiForm(ref));
    ShowMdiChildWithDataSets(ref, {ref->dseList}, {list.get()});
    EXPECT_EQ(list->tag, 1);
    // Closing the frame has to end in the same state as closing the form itself, with the counter
    // back at 0 and the reference null.
    area.subWindowList().first()->close();
    EXPECT_TRUE(ref.isNull());
    EXPECT_EQ(list->tag, 0);
    releasePending();
    EXPECT_TRUE(area.subWindowList().isEmpty());
}

TEST_F(WindowHelpersTest, AChooserOpensBesideItsList)
{
    QPointer<TfrmTestList>& listRef = TfrmTestList::listReference;
    // A separate reference is what allows a second window of the same class. With the list's own
    // reference, CreateMdiForm would bring the open list forward.
    QPointer<TfrmTestList> chooserRef;
    ASSERT_TRUE(CreateMdiForm(listRef));
    ShowMdiChildWithDataSets(listRef, {listRef->dseList}, {list.get()});
    const auto refreshed = table();
    refreshed->open();

    ASSERT_TRUE(CreateMdiForm(chooserRef));
    EXPECT_NE(chooserRef.data(), listRef.data());
    // Queued beforehand because ShowModalWithDataSets does not return until the dialog ends. The
    // checks inside run while the chooser is on screen.
    dialogs.answerDialog([&](QDialog& d) {
        EXPECT_EQ(&d, chooserRef.data());
        EXPECT_EQ(list->tag, 2) << "both windows show the dataset";
        EXPECT_FALSE(d.windowFlags() & Qt::WindowMinimizeButtonHint);
        EXPECT_FALSE(listRef.isNull());
        // The choice travels through the shared dataset: the row made current here is still
        // current after the chooser has closed.
        list->setRecNo(3);
        zotest::click(chooserRef->btnOK);
    });
    EXPECT_EQ(ShowModalWithDataSets(chooserRef, {chooserRef->dseList}, {list.get()}, {refreshed.get()}),
              mrOk);
    EXPECT_TRUE(chooserRef.isNull());
    // The chooser has given back its use, from 2 to 1, and the list still holds its own.
    EXPECT_EQ(list->tag, 1);
    EXPECT_EQ(list->fieldByName(QStringLiteral("ID")).asInt(), 3) << "the chosen row";
    EXPECT_FALSE(listRef.isNull());
}

TEST_F(WindowHelpersTest, ASecondNormalWindowOrAFailedOneIsReported)
{
    // This window is created but never shown as an MDI child, so a second request cannot bring it
    // forward and is answered with a message instead.
    QPointer<TfrmTestList> modalRef;
    ASSERT_TRUE(CreateMdiForm(modalRef));
    dialogs.answer(mrOk);
    EXPECT_FALSE(CreateMdiForm(modalRef));

    QPointer<TfrmBroken> broken;
    dialogs.answer(mrOk);
    EXPECT_FALSE(CreateMdiForm(broken));
    // The constructor threw, so the reference was never set and there is nothing to delete.
    EXPECT_TRUE(broken.isNull());

    ASSERT_EQ(dialogs.messages().size(), 2u);
    EXPECT_EQ(dialogs.messages()[0].request.caption, QStringLiteral("BŁĄD"));
    EXPECT_EQ(dialogs.messages()[0].request.text,
              QStringLiteral("Wymagane okno nie może być ponownie utworzone!"));
    EXPECT_EQ(dialogs.messages()[1].request.caption, QStringLiteral("Informacja"));
    EXPECT_EQ(dialogs.messages()[1].request.text, QStringLiteral("Błąd przy tworzeniu okna!"));
    for (const auto& m : dialogs.messages())
        EXPECT_EQ(m.request.buttons, MessageButtons::Ok);
    // The window was never shown or closed, so nothing else would free it before the reference
    // goes out of scope.
    delete modalRef.data();
}

// Starts every edit test with the list open on its second record, the one the tests change, lock
// or delete.
class ShowEditFormTest : public WindowHelpersTest
{
protected:
    void SetUp() override
    {
        WindowHelpersTest::SetUp();
        list->open();
        list->setRecNo(2);
    }
    // Creates a fresh editor, runs the given work while it is open and returns its modal result.
    // Passing a null work queues no handler, which suits the cases where no window may appear. The
    // reference must be null afterwards however the call ended.
    int show(int mode, const std::function<void(TfrmTestEdit&)>& work)
    {
        QPointer<TfrmTestEdit> ref;
        EXPECT_TRUE(CreateMdiForm(ref));
        if (work) dialogs.answerDialog([&](QDialog& d) { work(static_cast<TfrmTestEdit&>(d)); });
        const int result = ShowEditForm(ref, {list.get()}, {ref->tblEdit.get()}, mode, false);
        EXPECT_TRUE(ref.isNull());
        return result;
    }
};

TEST_F(ShowEditFormTest, InsertConfirmedLeavesTheListOnTheNewRecord)
{
    const int result = show(1, [](TfrmTestEdit& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Stawka VAT - [WPROWADZANIE]"));
        EXPECT_EQ(w.property("tag").toInt(), 1);
        // The record is already in Insert state when the window appears, so the test types
        // straight into the field.
        EXPECT_EQ(w.tblEdit->state(), db::Dataset::State::Insert);
        EXPECT_TRUE(w.tblEdit->cachedUpdates());
        zotest::typeInto(w.edtNazwa, QStringLiteral("Nowa firma"));
        zotest::click(w.btnOK);
    });
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(scalar(QStringLiteral("SELECT NAZWA FROM KONTRAH WHERE ID = 77")).toString(),
              QStringLiteral("Nowa firma"));
    // The new row was written through the editor's own table, yet the list stands on it and counts
    // 5 + 1 = 6 records.
    EXPECT_EQ(list->fieldByName(QStringLiteral("ID")).asInt(), 77);
    EXPECT_EQ(list->recordCount(), 6);
}

TEST_F(ShowEditFormTest, EditCancelledChangesNothingAndReleasesTheRecord)
{
    const int result = show(0, [](TfrmTestEdit& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Stawka VAT - [EDYCJA]"));
        EXPECT_EQ(w.edtNazwa->text(), QStringLiteral("Firma 2"));
        zotest::typeInto(w.edtNazwa, QStringLiteral(" zmieniona"));
        EXPECT_EQ(w.tblEdit->state(), db::Dataset::State::Edit);
        zotest::click(w.btnAnuluj);
    });
    EXPECT_EQ(result, mrCancel);
    EXPECT_EQ(scalar(QStringLiteral("SELECT NAZWA FROM KONTRAH WHERE ID = 2")).toString(),
              QStringLiteral("Firma 2"));
    EXPECT_EQ(list->recNo(), 2);
    // A second workstation can edit record 2 only if cancelling released the lock, so its edit
    // succeeding is the proof.
    const auto other = otherWorkstation();
    auto elsewhere = table(QStringLiteral("dbOtherStation"));
    elsewhere->open();
    ASSERT_TRUE(elsewhere->locate(QStringLiteral("ID"), 2));
    EXPECT_NO_THROW(elsewhere->edit()) << "the lock went with the window";
    elsewhere->cancel();
}

TEST_F(ShowEditFormTest, ARecordLockedElsewhereOrGoneShowsNoWindow)
{
    const auto other = otherWorkstation();
    auto elsewhere = table(QStringLiteral("dbOtherStation"));
    elsewhere->open();
    ASSERT_TRUE(elsewhere->locate(QStringLiteral("ID"), 2));
    // Editing at the other workstation takes the lock on record 2 and holds it until the cancel
    // below.
    elsewhere->edit();
    dialogs.answer(mrOk);
    EXPECT_EQ(show(0, nullptr), mrCancel);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].request.caption, QStringLiteral("Komunikat"));
    EXPECT_EQ(dialogs.messages()[0].request.text,
              QStringLiteral("Rekord jest edytowany przez innego użytkownika!\n\rSpróbuj ponownie później."));
    EXPECT_EQ(list->recNo(), 2);
    // Frees the lock, so that the next call meets a missing record and not a locked one.
    elsewhere->cancel();

    // Deleted at another workstation while the list still shows it: silently nothing.
    database->connection().exec(QStringLiteral("DELETE FROM KONTRAH WHERE ID = 2"));
    EXPECT_EQ(show(0, nullptr), mrCancel);
    // Still the one message from the locked case, so the vanished record added none.
    EXPECT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.dialogs().empty());
}

TEST_F(WindowHelpersTest, TheLabelOfTheFocusedControlIsUnderlined)
{
    QWidget owner;
    auto* label = new QLabel(QStringLiteral("Maska:"), &owner);
    // No buddy is set on the label. The names agree after their prefixes, lblMaska with edtMaska,
    // while edtSam has no such partner.
    label->setObjectName(QStringLiteral("lblMaska"));
    auto* edit = new QLineEdit(&owner);
    edit->setObjectName(QStringLiteral("edtMaska"));
    auto* lonely = new QLineEdit(&owner);
    lonely->setObjectName(QStringLiteral("edtSam"));

    QLabel* found = nullptr;
    UnderlineControlLabel(found, &owner, edit);
    EXPECT_EQ(found, label);
    EXPECT_TRUE(label->font().underline());
    RemoveLabelUnderline(found);
    EXPECT_FALSE(label->font().underline());
    UnderlineControlLabel(found, &owner, lonely);
    // The pointer is reset when no label is found, so a later removal gets null and has to accept
    // it, as the last line checks.
    EXPECT_EQ(found, nullptr);
    RemoveLabelUnderline(nullptr);
}

} // namespace
