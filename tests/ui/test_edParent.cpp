// The plug-in layer's edit window: the required editors collected in tab order
// with their captions, what counts as filled, the checks on confirming (the data
// object's own validation first), the question on cancelling changes, the button
// and header picture by edit state, the keys, and the control states.
#include "ui/edParent.h"

#include "ZxTestData.h"
#include "platform/db/MemTable.h"
#include "platform/widgets/DBControls.h"
#include "platform/widgets/LayoutControl.h"
#include "platform/widgets/WaitCursor.h"
#include "plugins/ZxAPI.h"
#include "services/MessageBoxes.h"
#include "support/gui/DialogHandler.h"
#include "support/gui/GuiInput.h"
#include "ui/WindowUtils.h"
#include "ui/ZxSearchControl.h"
#include "ui/uZxcxButtonLookupComboBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <functional>
#include <memory>

namespace {

// The tag 1 is what marks an editor as required, and the object name is what the window reports
// and looks it up by.
QLineEdit* lineEdit(QWidget* parent, const char* name, bool required)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    if (required) edit->setProperty("tag", 1);
    return edit;
}

// A derived window as the posting-pattern editors build theirs: the form order
// Nazwa, Kod, but Kod first in tab order.
class TfrmEdTest : public TfrmEdParent
{
public:
    TfrmEdTest()
    {
        edtNazwa = lineEdit(this, "edtNazwa", true);
        edtKod = lineEdit(this, "edtKod", true);
        memOpis = new QPlainTextEdit(this);
        memOpis->setObjectName(QStringLiteral("memOpis"));
        edtBezNazwy = lineEdit(this, "edtBezNazwy", true);
        edtKonto = lineEdit(this, "edtKonto", true);
        // The item's caption is what the message about missing fields will show. edtBezNazwy gets
        // an empty one, so it stays out of the required list in spite of its tag.
        dxLayoutControl1->addItem(QStringLiteral("dxlciNazwa"), QStringLiteral("Nazwa:"), edtNazwa);
        dxLayoutControl1->addItem(QStringLiteral("dxlciKod"), QStringLiteral("Kod"), edtKod);
        dxLayoutControl1->addItem(QStringLiteral("dxlciOpis"), QStringLiteral("Opis:"), memOpis);
        dxLayoutControl1->addItem(QStringLiteral("dxlciBezNazwy"), QString(), edtBezNazwy);
        dxLayoutControl1->addItem(QStringLiteral("dxlciKonto"), QStringLiteral("Konto:"), edtKonto);
        // Moves Nazwa behind Kod, which gives Kod, Nazwa, memo, BezNazwy, Konto. The order of
        // creation alone would put Nazwa first.
        setTabOrder(edtKod, edtNazwa);
        // Has to come last: it collects the required editors, so the editors, their captions and
        // the tab order must be in place by then.
        FormCreate();
    }
    // Records the field name the window wants focused instead of moving the focus.
    void FocusFieldControl(const QString& FieldName) override { focusedField = FieldName; }

    QLineEdit* edtNazwa;
    QLineEdit* edtKod;
    QPlainTextEdit* memOpis;
    QLineEdit* edtBezNazwy;
    QLineEdit* edtKonto;
    QString focusedField;
};

// A search box offering its contractor fields, so that it shows a field's caption while empty.
QWidget* searchBox(QWidget* parent, const QString& text)
{
    auto* box = new TZxCustomSearchControl(parent);
    box->Kind = 2;
    // Called by hand once Kind is set, since no form loader does it for a box created in code.
    box->Loaded();
    // Without a search text the box is left as loaded, showing the caption of its field. That is
    // the case that must not pass for filled.
    if (!text.isEmpty()) box->SetSearchText(text);
    return box;
}

// The opening shared by both reports of missing values, the window's own check and the data's
// validation. The lists that follow it differ in their indent.
const QString kRequired = QStringLiteral("Niektóre pola wymagane nie zostały wypełnione:");

class EdParentTest : public zotest::GuiTest
{
protected:
    // Fills the three editors that are checked. edtBezNazwy stays empty on purpose: it is tagged
    // but was never collected.
    void fillRequired()
    {
        w.edtKod->setText(QStringLiteral("K1"));
        w.edtNazwa->setText(QStringLiteral("Nazwa"));
        w.edtKonto->setText(QStringLiteral("201"));
    }
    // Gives the window an edited data object and returns it as well, so that a test can change its
    // errors while the window holds it. State 1 stands for editing, 2 for inserting.
    ZxPtr<FakeEditData> attach(int state = 1)
    {
        ZxPtr<FakeEditData> data(new FakeEditData);
        data->editState = state;
        w.EditedData = ZxPtr<IUnknown>(static_cast<IZxEditData*>(data.get()));
        return data;
    }

    // GoogleTest builds a new fixture for each test, so every test starts with a fresh window.
    TfrmEdTest w;
};

// Kod comes before Nazwa although it was created later, and "Nazwa:" is collected as "Nazwa",
// while "Kod" had no colon to lose.
TEST_F(EdParentTest, RequiredEditorsAreCollectedInTabOrderWithoutTheColon)
{
    db::MemTable& table = *w.dxmdRequiredControls;
    QStringList rows;
    for (table.first(); !table.eof(); table.next())
        rows << table.fieldByName(QStringLiteral("CONTROL_NAME")).asString() + QLatin1Char('=') +
                    table.fieldByName(QStringLiteral("CONTROL_CAPTION")).asString();
    // Not the memo (no tag) nor the editor whose item has no caption.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("edtKod=Kod"), QStringLiteral("edtNazwa=Nazwa"),
                                 QStringLiteral("edtKonto=Konto")}));
}

TEST_F(EdParentTest, MissingEditorsAreListedInTabOrderAndTheFirstFocused)
{
    ASSERT_TRUE(zotest::showActive(&w));
    w.edtKonto->setEnabled(false); // disabled: never reported
    dialogs.answer(mrOk);
    EXPECT_FALSE(w.CheckRequiredControls());
    ASSERT_EQ(dialogs.messages().size(), 1u);
    const auto& box = dialogs.messages()[0].request;
    // Konto is empty as well but missing from the list because it is disabled. Focus then goes to
    // Kod, the first one listed.
    EXPECT_EQ(box.text, kRequired + QStringLiteral("\r    => Kod\r    => Nazwa"));
    EXPECT_EQ(box.caption, QStringLiteral("Informacja"));
    EXPECT_EQ(box.icon, services::MessageIcon::Warning);
    EXPECT_EQ(QApplication::focusWidget(), w.edtKod);

    fillRequired();
    EXPECT_TRUE(w.CheckRequiredControls());
    // Still the one message from the first check: a check that passes shows nothing.
    EXPECT_EQ(dialogs.messages().size(), 1u);
}

// Check boxes and spin edits count as filled because they hold some value from the start, and a
// bound edit without a field is not reported either. For the search box the search counts, not the
// text it displays.
TEST_F(EdParentTest, WhatCountsAsFilled)
{
    const struct
    {
        const char* what;
        std::function<QWidget*(QWidget*)> make;
        bool filled;
    } cases[] = {
        {"empty edit", [](QWidget* p) { return new QLineEdit(p); }, false},
        {"edit with text", [](QWidget* p) { return new QLineEdit(QStringLiteral("x"), p); }, true},
        {"combo without a choice",
         [](QWidget* p) {
             // An editable combo without items has no current choice and an empty text.
             auto* c = new QComboBox(p);
             c->setEditable(true);
             return c;
         },
         false},
        {"combo with a choice",
         [](QWidget* p) {
             // Qt makes the first item added to an empty combo the current one, so this already
             // counts as a choice.
             auto* c = new QComboBox(p);
             c->addItem(QStringLiteral("A"));
             return c;
         },
         true},
        {"empty memo", [](QWidget* p) { return new QPlainTextEdit(p); }, false},
        {"check box", [](QWidget* p) { return new QCheckBox(p); }, true},
        {"spin edit", [](QWidget* p) { return new QSpinBox(p); }, true},
        {"bound edit without a field", [](QWidget* p) { return new widgets::DBEdit(p); }, true},
        {"empty button lookup combo", [](QWidget* p) { return new TcxButtonLookupComboBox(p); }, false},
        {"search box showing its field", [](QWidget* p) { return searchBox(p, QString()); }, false},
        {"search box with a search", [](QWidget* p) { return searchBox(p, QStringLiteral("Kowal")); }, true},
    };
    for (const auto& c : cases) {
        // Created without a parent, so the unique_ptr is the sole owner.
        std::unique_ptr<QWidget> control(c.make(nullptr));
        EXPECT_EQ(w.IsControlFilled(control.get()), c.filled) << c.what;
    }
}

// The question needs both edited data and changes. With either one missing the window is cancelled
// at once.
TEST_F(EdParentTest, CancelAsksOnlyAboutChangesToEditedData)
{
    const struct
    {
        bool data;
        bool modified;
        ModalResult answer; // to the question, mrNone: none expected
        ModalResult result;
    } cases[] = {
        {true, false, mrNone, mrCancel},
        {false, true, mrNone, mrCancel}, // nothing is checked without edited data
        {true, true, mrNo, mrNone}, // the window stays
        {true, true, mrYes, mrCancel},
    };
    for (const auto& c : cases) {
        // The window and the dialog handler serve all four cases, so messages and edited data from
        // the case before have to go first.
        dialogs.clear();
        w.EditedData.reset();
        if (c.data) attach();
        w.Modified = c.modified;
        // Answers are used in the order they are queued: this one closes the window, and the next
        // one replies to the question this raises.
        dialogs.answer(mrCancel);
        // mrNone is zero, so a case that expects no question queues no second answer.
        if (c.answer) dialogs.answer(c.answer);
        EXPECT_EQ(w.showModal(), c.result) << c.data << c.modified << c.answer;
        ASSERT_EQ(dialogs.messages().size(), c.answer ? 1u : 0u);
        if (c.answer) {
            const auto& box = dialogs.messages()[0].request;
            EXPECT_EQ(box.text, QStringLiteral("Czy anulować zmiany?"));
            EXPECT_EQ(box.caption, QStringLiteral("Potwierdzenie"));
            EXPECT_EQ(box.buttons, services::MessageButtons::YesNo);
            EXPECT_EQ(box.icon, services::MessageIcon::None);
        }
    }
}

TEST_F(EdParentTest, AModelessWindowWithChangesAsksBeforeAltF4DropsThem)
{
    // The edited data is needed here: changes without it would raise no question.
    attach();
    w.Modified = true;
    w.show();
    dialogs.answer(mrNo);
    w.close(); // what Alt+F4 and the title bar's button do
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].request.text, QStringLiteral("Czy anulować zmiany?"));
    EXPECT_TRUE(w.isVisible()) << "the changes stay";
    dialogs.answer(mrYes);
    w.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(dialogs.messages().size(), 2u);

    // Without changes it closes at once.
    w.Modified = false;
    w.show();
    w.close();
    EXPECT_FALSE(w.isVisible());
    // The count stays at 2, so the last close asked nothing.
    EXPECT_EQ(dialogs.messages().size(), 2u);
}

TEST_F(EdParentTest, ConfirmRunsTheDataValidationBeforeTheRequiredEditors)
{
    const ZxPtr<FakeEditData> data = attach();
    // The entries give whether a required value is missing, the field, its caption and a message.
    // Required ones go first in the report: Konto Wn and Kwota are listed, while the message about
    // opis is held back although it stands first.
    data->errors = {{false, QStringLiteral("opis"), QString(), QStringLiteral("Opis za długi.")},
                    {true, QStringLiteral("kontoWn"), QStringLiteral("Konto Wn"), QString()},
                    {true, QStringLiteral("kwota"), QStringLiteral("Kwota"), QString()}};
    dialogs.answer(mrOk); // the window
    dialogs.answer(mrOk); // the box
    EXPECT_EQ(w.showModal(), mrNone);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].request.text,
              kRequired + QStringLiteral("\r         => Konto Wn\r         => Kwota"));
    EXPECT_EQ(dialogs.messages()[0].request.icon, services::MessageIcon::Warning);
    // The field named is the first missing required one, not the first error, and it arrives in
    // upper case: kontoWn becomes KONTOWN.
    EXPECT_EQ(w.focusedField, QStringLiteral("KONTOWN"));

    // No required value missing: the first error's own message.
    data->errors = {{false, QStringLiteral("data"), QString(), QStringLiteral("Data poza rokiem.")}};
    dialogs.answer(mrOk);
    dialogs.answer(mrOk);
    EXPECT_EQ(w.showModal(), mrNone);
    // Messages pile up over the whole test, so the second run's box has index 1 and the third
    // run's index 2.
    EXPECT_EQ(dialogs.messages()[1].request.text, QStringLiteral("Data poza rokiem."));
    EXPECT_EQ(w.focusedField, QStringLiteral("DATA"));

    // The data is fine: the required editors are checked next.
    data->errors.clear();
    dialogs.answer(mrOk);
    dialogs.answer(mrOk);
    EXPECT_EQ(w.showModal(), mrNone);
    EXPECT_TRUE(dialogs.messages()[2].request.text.startsWith(kRequired + QStringLiteral("\r    => Kod")));

    fillRequired();
    // A single answer this time, for the window itself, since no box is expected.
    dialogs.answer(mrOk);
    EXPECT_EQ(w.showModal(), mrOk);
    // One validation for each of the four attempts, including those that were refused.
    EXPECT_EQ(data->validated, 4);
}

TEST_F(EdParentTest, ShowingSetsTheConfirmButtonAndTheHeaderByEditState)
{
    const struct
    {
        int state; // -1: no edited data
        const char* button;
        int image;
    } cases[] = {
        {-1, "Zatwierdź", TfrmEdParent::imgNoData},
        {1, "Zapisz", TfrmEdParent::imgEdit},
        {2, "Zapisz", TfrmEdParent::imgInsert},
    };
    for (const auto& c : cases) {
        // The window is reused, so the data from the case before must go; otherwise the -1 case
        // would still see it.
        w.EditedData.reset();
        if (c.state >= 0) attach(c.state);
        // The code that opens the window starts the hourglass; the window ends it.
        BeginWaitCursor();
        w.show();
        EXPECT_EQ(w.btnOK->text(), QString::fromUtf8(c.button)) << c.state;
        EXPECT_EQ(w.HeaderImage(), c.image) << c.state;
        EXPECT_EQ(w.btnCancel->toolTip(), QStringLiteral("Anuluj zmiany"));
        // Showing the window has to end the wait begun above, or the hourglass would stay while
        // the user works.
        EXPECT_EQ(widgets::screenCursor(), Qt::ArrowCursor);
        // Hidden again so that the next pass is a real show, which is when the button and the
        // picture are set.
        w.hide();
    }
}

// Follows the tab order from Kod to Nazwa with Enter and on to the memo with Down. The memo keeps
// Enter as a line break, and Esc and Ctrl+Enter move the focus without pressing the button they
// reach.
TEST_F(EdParentTest, EnterMovesOnExceptInAMemoAndEscGoesToCancel)
{
    ASSERT_TRUE(zotest::showActive(&w));
    w.edtKod->setFocus();
    zotest::pressKey(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w.edtNazwa);
    zotest::pressKey(Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), w.memOpis);
    zotest::pressKey(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w.memOpis);
    EXPECT_EQ(w.memOpis->toPlainText(), QStringLiteral("\n"));
    zotest::pressKey(Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), w.btnCancel);
    zotest::pressKey(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), w.btnOK);
}

// In this mode Esc ends the window, where the default mode only moves the focus to Cancel.
TEST_F(EdParentTest, EscCancelsTheWindowInItsCancelMode)
{
    w.EscMode = TfrmEdParent::esCancel;
    dialogs.answerDialog([](QDialog&) { zotest::pressKey(Qt::Key_Escape); });
    EXPECT_EQ(w.showModal(), mrCancel);
}

TEST_F(EdParentTest, ControlStatesApplyToAsManyNamesAsThereAreStates)
{
    // Pairs by position, so the unknown nieMa uses up its 0 and edtKonto gets the 5. Naming a
    // layout item instead of an editor disables the editor and its caption together.
    w.SetControlsState({QStringLiteral("edtKod"), QStringLiteral("dxlciNazwa"), QStringLiteral("nieMa"),
                        QStringLiteral("edtKonto"), QStringLiteral("memOpis")},
                       {1, 2, 0, 5});
    EXPECT_TRUE(w.edtKod->isHidden());
    EXPECT_FALSE(w.edtNazwa->isEnabled());
    auto* item = dynamic_cast<widgets::LayoutItem*>(w.FindControl(QStringLiteral("dxlciNazwa")));
    // An ASSERT because the item is used on the next line; the cast gives null if the name is not
    // found or is not a layout item.
    ASSERT_TRUE(item);
    EXPECT_FALSE(item->captionLabel()->isEnabled());
    EXPECT_EQ(w.FocusControlName, QStringLiteral("edtKonto"));
    EXPECT_FALSE(w.memOpis->isHidden()); // no state left for it

    ASSERT_TRUE(zotest::showActive(&w));
    // Without the stored name the focus could not be expected here, as Konto comes last in tab
    // order.
    EXPECT_EQ(QApplication::focusWidget(), w.edtKonto);
}

TEST_F(EdParentTest, ResetAsksAndFindsNoStoreToReset)
{
    EXPECT_FALSE(w.RestoreDefaultSettings(false)); // storage off: no question
    // User 0 means that none was given, so the window looks for a logged-in one. Nobody serves it
    // here, and storage stays off.
    w.InitStorage(QUuid::createUuid(), 0, 7);
    EXPECT_FALSE(w.StorageOn); // no user of its own and none served
    w.InitStorage(QUuid::createUuid(), 3, 7);
    ASSERT_TRUE(w.StorageOn);
    dialogs.answer(mrNo);
    EXPECT_FALSE(w.RestoreDefaultSettings(false));
    EXPECT_FALSE(w.JustReset);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    // No is the default button, so a stray Enter does not reset the settings.
    EXPECT_EQ(dialogs.messages()[0].request.defaultButton, mrNo);
    // Skips the question and still returns false, because there is no store to reset. JustReset is
    // set all the same.
    EXPECT_FALSE(w.RestoreDefaultSettings(true)); // silent: no question
    EXPECT_TRUE(w.JustReset);
}

TEST_F(EdParentTest, StorageWithoutAUserTakesTheLoggedInOneWhenServed)
{
    // Serves a fixed user id through the interface the window asks for; requests for other
    // interfaces go on to the base.
    struct User : TZxAggregObject, IZxUser
    {
        int GetUserId() override { return 42; }
        bool GetOwnInterface(const QUuid& iid, void** obj) override
        {
            if (iid != IZxUser::IID) return TZxAggregObject::GetOwnInterface(iid, obj);
            *obj = static_cast<IZxUser*>(this);
            return true;
        }
    };
    InitializeZxAPI();
    // Registered under the id for the logged-in user, which is where user 0 sends InitStorage. It
    // has to happen before that call.
    ZxAPI->RegisterFactory([](ZxPtr<IUnknown>& intf) { intf = new User; }, INT_ZX_AKT_USER, false, false);
    w.InitStorage(QUuid::createUuid(), 0, 7);
    // Shut down before the checks, so the values read below are the ones InitStorage kept, not
    // ones fetched again.
    FinalizeZxAPI();
    EXPECT_TRUE(w.StorageOn);
    EXPECT_EQ(w.StorageUserId, 42);
    EXPECT_EQ(w.StorageType, 7);
}

} // namespace
