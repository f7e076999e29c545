// The dictionary edit window base: opening a row for editing or a new one, the
// derived window's checks (uniqueness among them) keeping the window open, the
// question before changes are thrown away, a failed post, and a row locked or
// deleted at another workstation.
#include "ui/edEditMain.h"

#include "UiDataFixture.h"
#include "platform/db/Query.h"
#include "platform/widgets/DBControls.h"
#include "platform/widgets/DataSourceComponent.h"
#include "services/MessageBoxes.h"
#include "support/gui/GuiInput.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

#include "ui/ZoEditPanel.h"

using namespace widgets;

namespace {

// The smallest useful derived window: the constructor names the table and key and binds two
// editors to the base's data source, and ValidateData adds the checks. Opening, saving and
// cancelling are left to the base.
class TfrmEditKontrah : public TfrmEditMain
{
public:
    TfrmEditKontrah()
    {
        // Set in the constructor because EditRecord needs the table and its key to find the row.
        TableName = QStringLiteral("KONTRAH");
        KeyFieldName = QStringLiteral("ID");
        edtNumer = new DBEdit(epPanelMain);
        edtNumer->setObjectName(QStringLiteral("edtNumer"));
        edtNumer->setDataSource(dseSource);
        edtNumer->setDataField(QStringLiteral("NUMER"));
        edtNazwa = new DBEdit(epPanelMain);
        edtNazwa->setObjectName(QStringLiteral("edtNazwa"));
        edtNazwa->setDataSource(dseSource);
        edtNazwa->setDataField(QStringLiteral("NAZWA"));
        // Placed by hand one below the other: the first covers 10 to 31 and the second starts at
        // 40, so a click meets the intended editor.
        edtNumer->setGeometry(10, 10, 200, 22);
        edtNazwa->setGeometry(10, 40, 200, 22);
    }
    DBEdit* edtNumer;
    DBEdit* edtNazwa;

protected:
    // Stops at the first failed check, so one attempt to save shows one message. Returning false
    // keeps the window open with the user's input.
    bool ValidateData() override
    {
        if (qryDane->fieldByName(QStringLiteral("NAZWA")).asString().isEmpty()) {
            ShowInformation(QStringLiteral("Należy podać nazwę."));
            return false;
        }
        if (!IsUnique(QStringLiteral("NUMER"))) {
            ShowInformation(QStringLiteral("Taki numer już istnieje."));
            return false;
        }
        return true;
    }
};

// Selects the control's text and types over it (an empty text: deletes it).
void replaceText(QLineEdit* edit, const QString& text)
{
    // Key presses go to the focused widget, so the focus has to come before the selection and the
    // typing.
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
    // Typing an empty text would send no keys and leave the selected text standing, hence the
    // Delete key.
    if (text.isEmpty())
        zotest::pressKey(Qt::Key_Delete);
    else
        zotest::typeText(text);
}

class EditMainTest : public uitest::UiDataTest
{
protected:
    void SetUp() override
    {
        UiDataTest::SetUp();
        addKontrahenci(4);
        browse = table();
        browse->open();
        // Starts the list on record 2, so that a test editing row 3 can see the list move there,
        // and a cancelled edit of row 2 can see it stay.
        browse->setRecNo(2);
        window = new TfrmEditKontrah;
    }
    // Runs EditRecord with the user's part; the window is gone afterwards.
    bool edit(const QVariant& id, uint8_t mode, const std::function<void(TfrmEditKontrah&)>& work)
    {
        // Queued before EditRecord, which runs the window modally and returns when it has ended.
        // Without a user's part nothing is queued, for calls that should open no window.
        if (work) dialogs.answerDialog([&](QDialog& d) { work(static_cast<TfrmEditKontrah&>(d)); });
        const bool confirmed = window->EditRecord(id, mode, browse.get(), true);
        // The window is deleted through a deferred delete, which needs an event loop or this call
        // to take effect. The QPointer checked next turns null once that has happened.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(window.isNull());
        // Whatever froze the list during the edit must have released it again, on refusals as well
        // as on success.
        EXPECT_FALSE(browse->controlsDisabled());
        return confirmed;
    }
    // Reads with its own query rather than from the list, so it shows what really reached the
    // table.
    QString nazwa(int id)
    {
        return scalar(QStringLiteral("SELECT NAZWA FROM KONTRAH WHERE ID = %1").arg(id)).toString();
    }
    std::unique_ptr<db::Table> browse;
    // A watching pointer, not an owner, since the window deletes itself after EditRecord. A test
    // that edits twice must create a second window first.
    QPointer<TfrmEditKontrah> window;
};

TEST_F(EditMainTest, ARowEditedAndSaved)
{
    EXPECT_TRUE(edit(3, 0, [](TfrmEditKontrah& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Edycja - [EDYCJA]"));
        EXPECT_EQ(w.btnOK->text(), QStringLiteral("&Zapisz"));
        EXPECT_EQ(w.btnAnuluj->text(), QStringLiteral("&Anuluj"));
        EXPECT_EQ(w.edtNazwa->text(), QStringLiteral("Firma 3"));
        EXPECT_EQ(w.CurrentId, 3);
        replaceText(w.edtNazwa, QStringLiteral("Nowa nazwa"));
        // The key only moves the focus to the button; saving takes the click below.
        zotest::pressKey(Qt::Key_Return, Qt::ControlModifier); // the dialog keys reach btnOK
        EXPECT_TRUE(w.btnOK->hasFocus());
        zotest::click(w.btnOK);
    }));
    EXPECT_EQ(nazwa(3), QStringLiteral("Nowa nazwa"));
    EXPECT_EQ(browse->fieldByName(QStringLiteral("ID")).asInt(), 3) << "the list stands on the edited row";
    EXPECT_EQ(browse->fieldByName(QStringLiteral("NAZWA")).asString(), QStringLiteral("Nowa nazwa"));
}

TEST_F(EditMainTest, ChecksKeepTheWindowOpenAndCancelAsksFirst)
{
    EXPECT_FALSE(edit(2, 0, [this](TfrmEditKontrah& w) {
        // A number another row holds, then an empty name: each refused with its message.
        replaceText(w.edtNumer, QStringLiteral("N97"));
        // The reply is queued before the click, because the message box opens and waits for it
        // inside that click.
        dialogs.answer(mrOk);
        zotest::click(w.btnOK);
        EXPECT_TRUE(w.isVisible());
        replaceText(w.edtNumer, QStringLiteral("X1"));
        replaceText(w.edtNazwa, QString());
        dialogs.answer(mrOk);
        zotest::click(w.btnOK);
        EXPECT_TRUE(w.isVisible());

        // Cancel always asks; No keeps the window, Yes throws the changes away.
        dialogs.answer(mrNo);
        zotest::click(w.btnAnuluj);
        EXPECT_TRUE(w.isVisible());
        dialogs.answer(mrYes);
        zotest::click(w.btnAnuluj);
    }));
    const QStringList expected = {QStringLiteral("Taki numer już istnieje."),
                                  QStringLiteral("Należy podać nazwę."),
                                  QStringLiteral("Czy chcesz anulować wprowadzone zmiany?"),
                                  QStringLiteral("Czy chcesz anulować wprowadzone zmiany?")};
    // Has to be an ASSERT: the loop below indexes the messages by the expected count.
    ASSERT_EQ(dialogs.messages().size(), size_t(expected.size()));
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(dialogs.messages()[size_t(i)].request.text, expected[i]) << i;
    EXPECT_EQ(dialogs.messages()[2].request.caption, QStringLiteral("Potwierdzenie"));
    EXPECT_EQ(dialogs.messages()[2].request.buttons, MessageButtons::YesNo);
    // The refused saves and the cancelled edit left the row as it was.
    EXPECT_EQ(nazwa(2), QStringLiteral("Firma 2"));
    EXPECT_EQ(browse->fieldByName(QStringLiteral("ID")).asInt(), 2);
}

// Mode 1 opens a new row. A given key, here 50, is filled in beforehand, while -1 leaves the key
// null for the window to deal with.
TEST_F(EditMainTest, NewRowsWithAGivenKeyOrLeftToTheWindow)
{
    EXPECT_TRUE(edit(50, 1, [](TfrmEditKontrah& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Edycja - [WPROWADZANIE]"));
        EXPECT_EQ(w.qryDane->state(), db::Dataset::State::Insert);
        EXPECT_EQ(w.qryDane->fieldByName(QStringLiteral("ID")).asInt(), 50);
        zotest::typeInto(w.edtNazwa, QStringLiteral("Pięćdziesiąt"));
        zotest::click(w.btnOK);
    }));
    EXPECT_EQ(nazwa(50), QStringLiteral("Pięćdziesiąt"));
    EXPECT_EQ(browse->fieldByName(QStringLiteral("ID")).asInt(), 50);

    window = new TfrmEditKontrah;
    EXPECT_FALSE(edit(-1, 1, [this](TfrmEditKontrah& w) {
        EXPECT_TRUE(w.qryDane->fieldByName(QStringLiteral("ID")).isNull());
        dialogs.answer(mrYes);
        zotest::click(w.btnAnuluj);
    }));
}

TEST_F(EditMainTest, AFailedPostKeepsTheWindowOpen)
{
    // Key 1 is taken, but inserting still opens the window. The clash shows up when the row is
    // posted, after ValidateData has let it through.
    EXPECT_FALSE(edit(1, 1, [this](TfrmEditKontrah& w) {
        zotest::typeInto(w.edtNazwa, QStringLiteral("Duplikat"));
        dialogs.answer(mrOk);
        zotest::click(w.btnOK); // key 1 exists
        EXPECT_TRUE(w.isVisible());
        // Still inserting, so the input is not lost and the user could try again or cancel.
        EXPECT_EQ(w.qryDane->state(), db::Dataset::State::Insert);
        dialogs.answer(mrYes);
        zotest::click(w.btnAnuluj);
    }));
    ASSERT_EQ(dialogs.messages().size(), 2u);
    EXPECT_EQ(
        dialogs.messages()[0].request.text,
        QStringLiteral("Wystąpił błąd bazy danych. Spróbuj ponownie za chwilę.\r\nJeżeli problem będzie się "
                       "powtarzał to należy wykonać reindeksację danych z programu Administrator."));
    EXPECT_EQ(nazwa(1), QStringLiteral("Firma 1"));
}

TEST_F(EditMainTest, ARowLockedOrDeletedElsewhereOpensNoWindow)
{
    const auto other = otherWorkstation();
    auto elsewhere = table(QStringLiteral("dbOtherStation"));
    elsewhere->open();
    ASSERT_TRUE(elsewhere->locate(QStringLiteral("ID"), 3));
    // Holds row 3 in edit through the second station's own connection. The lock lasts until the
    // cancel below.
    elsewhere->edit();
    dialogs.answer(mrOk);
    EXPECT_FALSE(edit(3, 0, nullptr));
    elsewhere->cancel();

    window = new TfrmEditKontrah;
    dialogs.answer(mrOk);
    // The table holds no row 40. A key that cannot be found is reported as a row deleted by
    // someone else.
    EXPECT_FALSE(edit(40, 0, nullptr));

    ASSERT_EQ(dialogs.messages().size(), 2u);
    EXPECT_EQ(dialogs.messages()[0].request.text,
              QStringLiteral("Inny użytkownik modyfikuje ten rekord.\r\nSpróbuj ponownie za chwilę."));
    EXPECT_EQ(dialogs.messages()[1].request.text,
              QStringLiteral("Rekord został usunięty przez innego użytkownika."));
    EXPECT_EQ(dialogs.messages()[1].request.caption, QStringLiteral("Komunikat"));
    // Two message boxes were shown but no edit window, which is why neither call had a user's
    // part.
    EXPECT_TRUE(dialogs.dialogs().empty());
}

} // namespace
