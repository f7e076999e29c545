// Dialog keys on a dialog built as the older windows are: key preview on, every
// key passed to HandleDialogKeys. Each case starts in a control, presses keys and
// checks where the focus is after each one.
#include "ui/DialogKeys.h"

#include "platform/widgets/Form.h"
#include "support/gui/DialogHandler.h"
#include "support/gui/GuiInput.h"
#include "ui/ControlKeys.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTextBlock>
#include <QVBoxLayout>

namespace {

// Sends keys to a dialog whose preview hands them to HandleDialogKeys and compares the name of the
// focused control after each one. The empty grid class gives the key table a type of its own,
// which SetUp registers as a data grid, so that F12 has a target. KeysDialog lines up one control
// of each sort the tests need, and the expected moves follow from that order. The control
// remembered for Esc lives in the dialog and carries over from key to key.
class DataGrid : public QTableView
{
};

// The order of the add calls is the order the focus moves in: edtA, cbxB, memC, lbxD, grdE, edtF,
// btnOK, btnAnuluj. A control inserted between them changes the neighbours the tests expect.
class KeysDialog : public widgets::Form
{
public:
    KeysDialog()
    {
        auto* layout = new QVBoxLayout(this);
        // Returns the plain widget, so callers that need the real type cast it back to what they
        // have just created.
        auto add = [&](QWidget* w, const char* name) {
            w->setObjectName(QString::fromLatin1(name));
            layout->addWidget(w);
            return w;
        };
        add(new QLineEdit(this), "edtA");
        auto* combo = static_cast<QComboBox*>(add(new QComboBox(this), "cbxB"));
        combo->addItems({QStringLiteral("jeden"), QStringLiteral("dwa")});
        memo = static_cast<QPlainTextEdit*>(add(new QPlainTextEdit(this), "memC"));
        memo->setPlainText(QStringLiteral("pierwsza\ndruga\ntrzecia"));
        // Without wrapping a line on the screen equals a text block, so the memo has exactly three
        // lines, whatever its width.
        memo->setLineWrapMode(QPlainTextEdit::NoWrap);
        add(new QListWidget(this), "lbxD");
        add(new DataGrid, "grdE");
        add(new QLineEdit(this), "edtF");
        ok = static_cast<QPushButton*>(add(new QPushButton(QStringLiteral("OK"), this), "btnOK"));
        add(new QPushButton(QStringLiteral("Anuluj"), this), "btnAnuluj");
        setKeyPreview(true);
        onKeyDown = [this](int& key, Qt::KeyboardModifiers modifiers) {
            // The key is passed by reference, so the handler can change it for the form as well as
            // move the focus.
            HandleDialogKeys(this, key, modifiers, leftControl);
        };
    }
    QPlainTextEdit* memo;
    QPushButton* ok;
    // Remembers where Esc should return to. As a QPointer it turns null if that control is
    // deleted.
    QPointer<QWidget> leftControl;
};

struct Press
{
    int key;
    Qt::KeyboardModifiers modifiers;
    const char* focusAfter;
};

// The presses run one after another without a reset, so each starts from the focus the previous
// one left.
struct Sequence
{
    const char* name;
    const char* start;
    std::vector<Press> presses;
};

const Qt::KeyboardModifiers None = Qt::NoModifier;

class DialogKeysTest : public zotest::GuiTest
{
protected:
    void SetUp() override
    {
        // The grid keeps both Enter and the arrows for itself; the final true marks it as the data
        // grid.
        RegisterControlKeyRules<DataGrid>(
            {DialogKeyKind::ItemView, KeyNavigation::Keeps, KeyNavigation::Keeps, true});
        ASSERT_TRUE(zotest::showActive(&dialog));
    }
    QString focused() const
    {
        // Asks the dialog, not the application: with the combo's list open, the popup is a window
        // of its own, while the dialog still names cbxB.
        QWidget* f = dialog.focusWidget();
        return f ? f->objectName() : QString();
    }
    KeysDialog dialog;
};

TEST_F(DialogKeysTest, KeySequencesMoveTheFocusAsTheRulesSay)
{
    // In the first sequence Esc remembers edtA and goes to btnAnuluj, the second Esc returns, and
    // the third shows that the field is remembered anew. In the combo sequence the first Enter
    // reaches cbxB, the second only opens its list, and the third moves on to memC.
    const Sequence sequences[] = {
        {"Esc in a field goes to Anuluj and back, and again",
         "edtA",
         {{Qt::Key_Escape, None, "btnAnuluj"},
          {Qt::Key_Escape, None, "edtA"},
          {Qt::Key_Escape, None, "btnAnuluj"}}},
        {"Esc on OK with nothing remembered swaps the buttons",
         "btnOK",
         {{Qt::Key_Escape, None, "btnAnuluj"}, {Qt::Key_Escape, None, "btnOK"}}},
        {"Ctrl+Enter jumps to OK, Esc returns",
         "edtF",
         {{Qt::Key_Return, Qt::ControlModifier, "btnOK"}, {Qt::Key_Escape, None, "edtF"}}},
        {"Enter moves on from a field, opens a closed combo, leaves an open one",
         "edtA",
         {{Qt::Key_Return, None, "cbxB"},
          {Qt::Key_Return, None, "cbxB"},
          {Qt::Key_Enter, Qt::KeypadModifier, "memC"}}},
        {"Enter stays in a memo and in a grid, Enter with Shift does nothing",
         "memC",
         {{Qt::Key_Return, None, "memC"}}},
        {"a grid keeps Enter and the arrows",
         "grdE",
         {{Qt::Key_Return, None, "grdE"}, {Qt::Key_Up, None, "grdE"}}},
        {"a list box keeps the arrows but not Enter",
         "lbxD",
         {{Qt::Key_Down, None, "lbxD"}, {Qt::Key_Return, None, "grdE"}}},
        {"arrows move between fields and from a closed combo",
         "edtF",
         {{Qt::Key_Down, None, "btnOK"},
          {Qt::Key_Up, None, "edtF"},
          {Qt::Key_Return, Qt::ShiftModifier, "edtF"}}},
        {"Up from a closed combo", "cbxB", {{Qt::Key_Up, None, "edtA"}}},
        {"F12 goes to the data grid", "edtA", {{Qt::Key_F12, None, "grdE"}}},
    };
    for (const Sequence& s : sequences) {
        // Forgets the control of the sequence before; otherwise the one that starts with nothing
        // remembered would jump back to an old field.
        dialog.leftControl = nullptr;
        zotest::child(&dialog, QString::fromLatin1(s.start))->setFocus();
        ASSERT_EQ(focused(), QString::fromLatin1(s.start)) << s.name;
        int step = 0;
        for (const Press& p : s.presses) {
            zotest::pressKey(p.key, p.modifiers);
            EXPECT_EQ(focused(), QString::fromLatin1(p.focusAfter)) << s.name << ", key " << ++step;
        }
        // A list left open would catch the keys of the next sequence.
        if (auto* combo = dialog.findChild<QComboBox*>()) combo->hidePopup();
    }
}

TEST_F(DialogKeysTest, EnterOnAButtonIsLeftToTheButton)
{
    int clicks = 0;
    QObject::connect(dialog.ok, &QPushButton::clicked, [&] { ++clicks; });
    dialog.ok->setFocus();
    zotest::pressKey(Qt::Key_Return);
    // The dialog keys neither swallow this Enter nor add a click of their own to it.
    EXPECT_EQ(clicks, 1);
}

TEST_F(DialogKeysTest, ArrowsLeaveAMemoOnlyFromItsFirstOrLastLine)
{
    const struct
    {
        int line;
        int key;
        const char* focusAfter;
    } cases[] = {
        {0, Qt::Key_Down, "memC"}, {1, Qt::Key_Down, "memC"}, {2, Qt::Key_Down, "lbxD"},
        {2, Qt::Key_Up, "memC"},   {1, Qt::Key_Up, "memC"},   {0, Qt::Key_Up, "cbxB"},
    };
    for (const auto& c : cases) {
        // Needed in each round, because some cases move the focus out of the memo.
        dialog.memo->setFocus();
        QTextCursor cursor(dialog.memo->document()->findBlockByNumber(c.line));
        cursor.movePosition(QTextCursor::Right); // inside the line, not at its start
        dialog.memo->setTextCursor(cursor);
        zotest::pressKey(c.key);
        EXPECT_EQ(focused(), QString::fromLatin1(c.focusAfter)) << "line " << c.line << " key " << c.key;
    }
}

TEST_F(DialogKeysTest, WindowWithoutFocusedControlIgnoresKeys)
{
    widgets::Form empty;
    QPointer<QWidget> left;
    int key = Qt::Key_Escape;
    // False and an unchanged key tell the caller that nothing was handled, so the key can take its
    // normal way.
    EXPECT_FALSE(HandleDialogKeys(&empty, key, Qt::NoModifier, left));
    EXPECT_EQ(key, Qt::Key_Escape);
}

} // namespace
