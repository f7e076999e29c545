// Form life: modal runs ended by buttons and by close, the close checks and
// actions, the default and cancel buttons, and key preview.
#include "platform/widgets/Form.h"
#include "support/gui/DialogHandler.h"
#include "support/gui/GuiInput.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace widgets;
using zotest::child;

namespace {

// A small dialog as the windows build theirs: an edit and the two buttons.
class TestForm : public Form
{
public:
    TestForm()
    {
        auto* layout = new QVBoxLayout(this);
        edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("edtNazwa"));
        ok = new QPushButton(QStringLiteral("OK"), this);
        ok->setObjectName(QStringLiteral("btnOK"));
        cancel = new QPushButton(QStringLiteral("Anuluj"), this);
        cancel->setObjectName(QStringLiteral("btnAnuluj"));
        layout->addWidget(edit);
        layout->addWidget(ok);
        layout->addWidget(cancel);
        // Links each button to the result it ends a modal run with; the tests connect no click
        // handlers themselves.
        setButtonModalResult(ok, mrOk);
        setButtonModalResult(cancel, mrCancel);
    }
    QLineEdit* edit;
    QPushButton* ok;
    QPushButton* cancel;
};

class FormTest : public zotest::GuiTest
{
};

TEST_F(FormTest, ButtonsEndTheModalRunWithTheirResult)
{
    for (const char* name : {"btnOK", "btnAnuluj"}) {
        TestForm form;
        // Only queued here; the lambda runs inside showModal below, while the form is open.
        // Capturing the loop's locals by reference works because the run ends within the same
        // pass.
        dialogs.answerDialog(
            [&](QDialog& d) { zotest::click(child<QPushButton>(&d, QString::fromLatin1(name))); });
        const int expected = QString::fromLatin1(name) == QLatin1String("btnOK") ? mrOk : mrCancel;
        EXPECT_EQ(form.showModal(), expected) << name;
        // The result stays readable after the run has ended.
        EXPECT_EQ(form.modalResult(), expected);
        EXPECT_FALSE(form.isVisible());
        EXPECT_FALSE(form.isShowingModal());
    }
}

TEST_F(FormTest, CloseQueryAndCaNoneKeepTheModalFormOpen)
{
    TestForm form;
    int queries = 0;
    form.onCloseQuery = [&] { return ++queries > 1; }; // the first attempt is refused
    int closes = 0;
    // Runs only once onCloseQuery has agreed, so the first attempt never gets here.
    form.onClose = [&](CloseAction& action) {
        if (++closes == 1) action = caNone;
    };
    dialogs.answerDialog([&](QDialog&) {
        zotest::click(form.ok); // refused by onCloseQuery
        EXPECT_TRUE(form.isVisible());
        // A refused attempt must reset the result to mrNone, so the mrOk of the click does not
        // linger while the form stays open.
        EXPECT_EQ(form.modalResult(), mrNone);
        zotest::click(form.ok); // onClose says caNone
        EXPECT_TRUE(form.isVisible());
        form.close(); // closing a modal form cancels it
    });
    EXPECT_EQ(form.showModal(), mrCancel);
    // Three attempts ask the query. The first is refused there, the second is stopped by caNone
    // and the third goes through, so onClose runs only twice.
    EXPECT_EQ(queries, 3);
    EXPECT_EQ(closes, 2);
}

TEST_F(FormTest, QueuedResultGoesThroughTheCloseChecks)
{
    TestForm form;
    form.onCloseQuery = [] { return false; };
    // A bare result instead of a click. The refusing query applies to it too, so showModal returns
    // mrNone and not the queued mrOk.
    dialogs.answer(mrOk);
    EXPECT_EQ(form.showModal(), mrNone);
}

TEST_F(FormTest, ModalFormClosedWithCaFreeIsDeletedAfterTheRun)
{
    // On the heap, because caFree makes the form delete itself; QPointer turns null when that
    // happens.
    QPointer<TestForm> form = new TestForm;
    form->onClose = [](CloseAction& action) { action = caFree; };
    dialogs.answer(mrOk);
    EXPECT_EQ(form->showModal(), mrOk);
    // The deletion is deferred, so the form still exists when showModal returns. No event loop
    // runs here, so the pending delete has to be delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
}

TEST_F(FormTest, CloseActionsOfAModelessForm)
{
    struct Case
    {
        CloseAction action;
        bool visible;
        bool minimized;
        bool deleted;
    };
    // Each row gives the action, then whether the form should be visible, minimized and deleted
    // after close.
    const Case cases[] = {
        {caHide, false, false, false},
        {caNone, true, false, false},
        {caMinimize, true, true, false},
        {caFree, false, false, true},
    };
    for (const Case& c : cases) {
        QPointer<TestForm> form = new TestForm;
        form->onClose = [&](CloseAction& action) {
            EXPECT_EQ(action, caHide); // the default of a modeless form
            action = c.action;
        };
        form->show();
        form->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // ASSERT, because the checks below would follow a null pointer if the form were gone
        // unexpectedly.
        ASSERT_EQ(form.isNull(), c.deleted) << c.action;
        if (!c.deleted) {
            EXPECT_EQ(form->isVisible(), c.visible) << c.action;
            EXPECT_EQ(form->isMinimized(), c.minimized) << c.action;
            // Only caFree removes the form; in the other rows the test still owns it.
            delete form;
        }
    }
}

TEST_F(FormTest, AModelessFormClosedByTheWindowSystemIsCancelled)
{
    TestForm form;
    QList<int> seen;
    bool allow = false;
    form.onCloseQuery = [&] {
        // Notes the result as the query sees it: mrCancel must be set before the question is
        // asked, not after the close is accepted.
        seen << form.modalResult();
        return allow;
    };
    form.show();
    form.close(); // as Alt+F4 or the title bar's button
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.modalResult(), mrNone) << "a refused close leaves no result behind";
    allow = true;
    form.close();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(seen, (QList<int>{mrCancel, mrCancel}));

    // Shown again, modeless, after a modal run that ended with OK: a fresh start.
    dialogs.answer(mrOk);
    EXPECT_EQ(form.showModal(), mrOk);
    // show must drop the mrOk left by the modal run; otherwise the query would see that instead of
    // mrCancel.
    form.show();
    form.close();
    EXPECT_EQ(seen.last(), mrCancel);
}

TEST_F(FormTest, EscPressesTheCancelButtonAndEnterTheDefaultOne)
{
    TestForm form;
    form.setDefaultButton(form.ok);
    dialogs.answerDialog([&](QDialog&) {
        // The focus is in the edit, so the keys have to reach the buttons by way of the form.
        form.edit->setFocus();
        zotest::pressKey(Qt::Key_Escape); // no cancel button yet: the form stays
        EXPECT_TRUE(form.isVisible());
        form.setCancelButton(form.cancel);
        zotest::pressKey(Qt::Key_Escape);
    });
    EXPECT_EQ(form.showModal(), mrCancel);

    // The same form runs a second time, so the mrCancel of the first run must not carry over.
    dialogs.answerDialog([&](QDialog&) {
        form.edit->setFocus();
        zotest::pressKey(Qt::Key_Return);
    });
    EXPECT_EQ(form.showModal(), mrOk);
}

TEST_F(FormTest, KeyPreviewSeesKeysBeforeTheFocusedControl)
{
    TestForm form;
    std::vector<int> seen;
    // The key comes by reference: setting it to 0 swallows it, and any other key goes on to the
    // focused control.
    form.onKeyDown = [&](int& key, Qt::KeyboardModifiers) {
        seen.push_back(key);
        if (key == Qt::Key_X) key = 0; // consumed: the edit never sees it
    };
    ASSERT_TRUE(zotest::showActive(&form));
    form.edit->setFocus();

    // With preview off the handler is not called, so even the x arrives in the edit.
    zotest::typeText(QStringLiteral("ax"));
    EXPECT_TRUE(seen.empty()) << "key preview is off";
    EXPECT_EQ(form.edit->text(), QStringLiteral("ax"));

    form.setKeyPreview(true);
    form.edit->clear();
    zotest::typeText(QStringLiteral("axb"));
    EXPECT_EQ(form.edit->text(), QStringLiteral("ab"));
    // An unhandled key event travels up through the parents, so a filter reacting at each level
    // would list a key more than once.
    EXPECT_EQ(seen, (std::vector<int>{Qt::Key_A, Qt::Key_X, Qt::Key_B})); // once each, not per parent

    form.setKeyPreview(false);
    // The edit still holds "ab", and the x is no longer swallowed, which gives "abx".
    zotest::typeText(QStringLiteral("x"));
    EXPECT_EQ(form.edit->text(), QStringLiteral("abx"));
}

TEST_F(FormTest, KeyPreviewWorksForAFormShownInsideAnMdiArea)
{
    QMdiArea area;
    // Needs no delete: the sub-window takes the form as its child and is itself owned by the area.
    auto* form = new TestForm;
    std::vector<int> seen;
    form->onKeyDown = [&](int& key, Qt::KeyboardModifiers) {
        seen.push_back(key);
        if (key == Qt::Key_X) key = 0;
    };
    form->setKeyPreview(true);
    // Inside the area the form is a child widget, not a top-level window, so key preview must not
    // depend on the form being the active window.
    area.addSubWindow(form)->show();
    ASSERT_TRUE(zotest::showActive(&area));
    form->edit->setFocus();

    zotest::typeText(QStringLiteral("axb"));
    EXPECT_EQ(form->edit->text(), QStringLiteral("ab"));
    EXPECT_EQ(seen, (std::vector<int>{Qt::Key_A, Qt::Key_X, Qt::Key_B})) << "once each";
}

TEST_F(FormTest, ShowAndActivateHooksRun)
{
    TestForm form;
    int shows = 0, activations = 0;
    form.onShow = [&] { ++shows; };
    form.onActivate = [&] { ++activations; };
    ASSERT_TRUE(zotest::showActive(&form));
    EXPECT_EQ(shows, 1);
    // A lower bound only, since the window may be activated more than once while it is being
    // shown; onShow must run exactly once.
    EXPECT_GE(activations, 1);
}

} // namespace

namespace {

// The buttons made first, as the window bases make theirs, then the fields: a
// read-only one, a hidden one and the first one to type in.
class ButtonsFirstForm : public Form
{
public:
    explicit ButtonsFirstForm(bool withGrid = false)
    {
        auto* layout = new QVBoxLayout(this);
        ok = new QPushButton(QStringLiteral("OK"), this);
        layout->addWidget(ok);
        auto* shown = new QLineEdit(this);
        // Comes before name in the focus order and would accept the focus, so the form has to pass
        // over it as nothing can be typed there.
        shown->setReadOnly(true);
        layout->addWidget(shown);
        auto* hidden = new QLineEdit(this);
        // Hidden explicitly, so it stays hidden when the form is shown and must be passed over
        // too.
        hidden->hide();
        layout->addWidget(hidden);
        name = new QLineEdit(this);
        layout->addWidget(name);
        // The grid comes last, after name, so its mere presence and not its place decides the
        // outcome.
        if (withGrid) layout->addWidget(new QTableView(this));
    }
    QPushButton* ok;
    QLineEdit* name;
};

TEST_F(FormTest, ADialogStartsInItsFirstFieldUnlessItChoseAnotherControlOrHoldsAGrid)
{
    {
        ButtonsFirstForm f;
        ASSERT_TRUE(zotest::showActive(&f));
        EXPECT_EQ(QApplication::focusWidget(), f.name);
        zotest::typeText(QStringLiteral("Zakup"));
        EXPECT_EQ(f.name->text(), QStringLiteral("Zakup"));
    }
    {
        ButtonsFirstForm f;
        // Puts the focus on the button during show, to see whether the form's own choice overrides
        // it.
        f.onShow = [&f] { f.ok->setFocus(); };
        f.ok->setFocusPolicy(Qt::StrongFocus);
        ASSERT_TRUE(zotest::showActive(&f));
        // A button the window focused itself is a button, so the field still wins;
        // any other control it chose stays.
        EXPECT_EQ(QApplication::focusWidget(), f.name);
    }
    {
        ButtonsFirstForm f(true);
        ASSERT_TRUE(zotest::showActive(&f));
        // Says only that the first field is not chosen when there is a grid, not which widget gets
        // the focus.
        EXPECT_NE(QApplication::focusWidget(), f.name);
    }
    {
        // Fields on the pages of a page control, the buttons under it: the tab bar
        // first in the chain is no field either.
        Form f;
        auto* layout = new QVBoxLayout(&f);
        auto* pages = new QTabWidget(&f);
        layout->addWidget(pages);
        auto* page = new QWidget(pages);
        // The field is a grandchild of the page control, so the search must look below the form's
        // direct children.
        auto* name = new QLineEdit(page);
        (new QVBoxLayout(page))->addWidget(name);
        pages->addTab(page, QStringLiteral("Strona 1"));
        layout->addWidget(new QPushButton(QStringLiteral("Anuluj"), &f));
        ASSERT_TRUE(zotest::showActive(&f));
        EXPECT_EQ(QApplication::focusWidget(), name);
    }
}

TEST(ApplicationPalette, TheCurrentRowOfAGridWithoutTheFocusKeepsItsReadableColours)
{
    // The application's own palette, from which widgets without one of their own take their
    // colours.
    const QPalette p = QApplication::palette();
    for (auto role : {QPalette::Highlight, QPalette::HighlightedText})
        EXPECT_EQ(p.color(QPalette::Inactive, role), p.color(QPalette::Active, role)) << int(role);
    // Equal groups alone would also pass with text and background in one colour, so the two must
    // differ as well.
    EXPECT_NE(p.color(QPalette::Inactive, QPalette::Highlight),
              p.color(QPalette::Inactive, QPalette::HighlightedText));
}

} // namespace
