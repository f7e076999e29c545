// The posting-template window offscreen: the lines follow the current
// template, a template without lines cannot be chosen, the template and line
// editors' checks, and deleting a template with its lines.
#include "accounts/windows/brWzorceKS.h"

#include "KartotekaWindowFixture.h"
#include "accounts/DMKonta.h"
#include "accounts/windows/AccountsWindowServices.h"
#include "accounts/windows/edWzorceKS.h"
#include "app/ZoUser.h"
#include "app/windows/DMWindows.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "platform/widgets/DBControls.h"
#include "services/Services.h"
#include "support/gui/GuiInput.h"
#include "ui/DBGridSel.h"
#include "ui/WindowHelpers.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QPushButton>

using namespace zotest;

namespace {

// Two templates are enough for all the tests: 101 has no lines and 102 has two, one with both
// accounts and one with only KONTOMA. Lines point to their template through ID_WZORCA.
class WzorceKSWindowTest : public KartotekaWindowTest
{
protected:
    void SetUp() override
    {
        KartotekaWindowTest::SetUp();
        exec(rok(), QStringLiteral("insert into R00008QZ (ID, NAZWA) values (101, 'Pusty'), (102, 'Zakup')"));
        line(111, 102, QStringLiteral("100"), QStringLiteral("202"));
        line(112, 102, QString(), QStringLiteral("201"));
        // The posting check is the documents'; here every account passes it.
        services::documents().checkDekret = [](const QString&, const QString&, double, bool&, bool&,
                                               QString&) {};
    }
    void TearDown() override
    {
        KartotekaWindowTest::TearDown();
        // The window functions and the posting check are shared by the whole program. They are
        // cleared after the base class has finished, so that the empty check set in SetUp cannot
        // affect another test.
        services::windows() = {};
        services::documents().checkDekret = nullptr;
    }
    void line(int id, int wzorzec, const QString& wn, const QString& ma)
    {
        exec(rok(),
             QStringLiteral("insert into R00024QZ (ID, ID_WZORCA, KONTOWN, KONTOMA, OPIS, DELROZRACH) "
                            "values (?, ?, ?, ?, 'Opis', 'N')"),
             {id, wzorzec, wn, ma});
    }
    TfrmBrowseWzorceKS& open()
    {
        services::windows().showWzorceKS();
        EXPECT_TRUE(frmBrowseWzorceKS);
        return *frmBrowseWzorceKS;
    }
    // The key helpers are given no target, so the edit needs the focus first. An empty text offers
    // nothing to type over the selection, so Delete removes it.
    static void retype(QLineEdit* e, const QString& text)
    {
        e->setFocus(Qt::OtherFocusReason);
        e->selectAll();
        if (text.isEmpty())
            pressKey(Qt::Key_Delete);
        else
            typeText(text);
    }
    // The table and the condition become part of the SQL text, so they should be fixed strings
    // written in the test. Both are filled in by one arg call, so a percent sign in the condition
    // is not taken for a placeholder.
    qint64 rows(const char* table, const QString& where = QString())
    {
        return count(rok(), QStringLiteral("select count(*) from %1%2")
                                .arg(QLatin1String(table),
                                     where.isEmpty() ? QString() : QStringLiteral(" where ") + where));
    }
};

TEST_F(WzorceKSWindowTest, TheLinesFollowTheTemplateAndOnlyATemplateWithLinesIsChosen)
{
    TfrmBrowseWzorceKS& w = open();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Kartoteki - [ Wzorce księgowań ]"));
    ASSERT_TRUE(DMKonta->tblWzorceKS.locate(QStringLiteral("ID"), 101));
    // Moving the table to another template is followed by an explicit refilter, so the checks
    // below see the lines of the row just found.
    w.RefiltrujPozycje();
    EXPECT_EQ(DMKonta->tblWzorceKSPoz.recordCount(), 0);
    EXPECT_FALSE(w.acnPozEdycja->isEnabled());
    EXPECT_TRUE(w.acnPozNowy->isEnabled());
    ASSERT_TRUE(DMKonta->tblWzorceKS.locate(QStringLiteral("ID"), 102));
    w.RefiltrujPozycje();
    EXPECT_EQ(DMKonta->tblWzorceKSPoz.recordCount(), 2);
    EXPECT_TRUE(w.acnPozUsun->isEnabled());
    EXPECT_FALSE(w.acnWybor->isEnabled()) << "nothing is chosen in a list window";

    // The handler is queued first and runs inside chooseWzorzecKS, which returns once the dialog
    // has closed. The chooser moves through tblDLGWzorceKS, while the list window opened above
    // uses tblWzorceKS.
    const ModalResult chosen = [&] {
        dialogs.answerDialog([](QDialog& d) {
            auto& c = dynamic_cast<TfrmBrowseWzorceKS&>(d);
            EXPECT_TRUE(c.IsChooser());
            ASSERT_TRUE(DMKonta->tblDLGWzorceKS.locate(QStringLiteral("ID"), 101));
            c.RefiltrujPozycje();
            EXPECT_FALSE(c.acnWybor->isEnabled()) << "a template without lines";
            ASSERT_TRUE(DMKonta->tblDLGWzorceKS.locate(QStringLiteral("ID"), 102));
            c.RefiltrujPozycje();
            // The action follows the number of lines: disabled on 101 with none, enabled on 102
            // with two.
            EXPECT_TRUE(c.acnWybor->isEnabled());
            c.acnWybor->trigger();
        });
        return services::windows().chooseWzorzecKS();
    }();
    EXPECT_EQ(chosen, mrOk);
    EXPECT_EQ(DMKonta->tblDLGWzorceKS.fieldByName(QStringLiteral("ID")).asInt(), 102);
    // The chooser's tables stay open and filtered after the dialog closes, so a caller can read
    // the lines straight from them.
    EXPECT_EQ(DMKonta->tblDLGWzorceKSPoz.recordCount(), 2) << "the chosen template's lines for the document";
}

TEST_F(WzorceKSWindowTest, TemplateNamesAreRequiredAndUnique)
{
    TfrmBrowseWzorceKS& w = open();
    ASSERT_TRUE(DMKonta->tblWzorceKS.locate(QStringLiteral("ID"), 102));
    // Its own name again is accepted.
    dialogs.answerDialog([](QDialog& d) {
        auto& e = dynamic_cast<TfrmEdWzKS&>(d);
        EXPECT_EQ(e.windowTitle(), QStringLiteral("Wzorzec księgowania - [EDYCJA]"));
        click(e.btnOK);
    });
    // Mode 0 edits the current template and mode 1 adds a new one. Saving an unchanged name shows
    // that the uniqueness check does not count the template itself.
    EXPECT_EQ(w.EditEntry(0), mrOk);

    // The save button is pressed three times in one dialog: with an empty name, with the taken
    // name "Zakup", and with a free one. The first two need an answer each, the last one none.
    dialogs.answerDialog([this](QDialog& d) {
        auto& e = dynamic_cast<TfrmEdWzKS&>(d);
        dialogs.answer(mrOk);
        click(e.btnOK);
        EXPECT_TRUE(e.isVisible());
        retype(e.edtNazwa, QStringLiteral("Zakup"));
        dialogs.answer(mrOk);
        click(e.btnOK);
        EXPECT_TRUE(e.isVisible());
        retype(e.edtNazwa, QStringLiteral("Sprzedaż"));
        click(e.btnOK);
    });
    EXPECT_EQ(w.EditEntry(1), mrOk);
    // The list is indexed next, so a shorter one has to stop the test here. The first editor
    // showed no message, which makes entries 0 and 1 the two refusals.
    ASSERT_GE(dialogs.messages().size(), 2u);
    EXPECT_EQ(dialogs.messages()[0].request.text, QStringLiteral("Nazwa wzorca musi być podana."));
    EXPECT_EQ(dialogs.messages()[1].request.text, QStringLiteral("Wzorzec o tej nazwie już istnieje."));
    const QVariant id = value(rok(), QStringLiteral("select ID from R00008QZ where NAZWA = 'Sprzedaż'"));
    EXPECT_GT(id.toInt(), 0);
    // The templates 101 and 102 were inserted without the counter. Taking the highest key plus one
    // would give 103, so a value below 101 shows where the key came from.
    EXPECT_LT(id.toInt(), 101) << "a new template takes its id from the counter";
    // After saving, the table has to stand on the new template, because the line actions work on
    // the current one.
    EXPECT_EQ(DMKonta->tblWzorceKS.fieldByName(QStringLiteral("ID")).asInt(), id.toInt());
}

TEST_F(WzorceKSWindowTest, TheNameDialogStartsInItsField)
{
    TfrmBrowseWzorceKS& w = open();
    // Adding and editing are both tried, since each must start with the cursor in the name.
    for (int mode : {1, 0}) {
        dialogs.answerDialog([this, mode](QDialog& d) {
            auto& e = dynamic_cast<TfrmEdWzKS&>(d);
            // The dialog is asked for its own focus widget, which it remembers even when its
            // window is not the active one.
            EXPECT_EQ(e.focusWidget(), e.edtNazwa) << mode;
            dialogs.answer(mrYes); // leave without saving
            click(e.btnAnuluj);
        });
        w.EditEntry(mode);
    }
}

TEST_F(WzorceKSWindowTest, ANewLineNeedsAnAccountAndBelongsToTheTemplate)
{
    TfrmBrowseWzorceKS& w = open();
    // Template 101 starts without lines, so the single line counted at the end can only be the one
    // added here.
    ASSERT_TRUE(DMKonta->tblWzorceKS.locate(QStringLiteral("ID"), 101));
    w.RefiltrujPozycje();
    dialogs.answerDialog([this](QDialog& d) {
        auto& e = dynamic_cast<TfrmEdWzorzecKSPoz&>(d);
        EXPECT_EQ(e.windowTitle(), QStringLiteral("Pozycja wzorca - [WPROWADZANIE]"));
        // Both accounts are empty at the first press, which is refused and puts the focus on
        // KontoWn. One account is enough, so the second press succeeds with KontoMa alone.
        dialogs.answer(mrOk);
        click(e.btnOK);
        EXPECT_TRUE(e.isVisible());
        EXPECT_TRUE(e.edtKontoWn->hasFocus());
        retype(e.edtKontoMa, QStringLiteral("202"));
        retype(e.edtOpis, QStringLiteral("Zapłata"));
        click(e.btnOK);
    });
    w.NowaPoz();
    EXPECT_EQ(dialogs.messages().front().request.text,
              QStringLiteral("Musi być podane chociaż jedno z kont (WN,MA)."));
    // An account left empty may be stored as null or as an empty text, and coalesce accepts both.
    // DELROZRACH was not touched in the editor and has to be 'N'.
    EXPECT_EQ(rows("R00024QZ", QStringLiteral("ID_WZORCA = 101 and KONTOMA = '202' and DELROZRACH = 'N' and "
                                              "coalesce(KONTOWN, '') = ''")),
              1);
    EXPECT_EQ(DMKonta->tblWzorceKSPoz.recordCount(), 1);
}

// Nobody logged in changes nothing: no editor opens, no deletion is asked.
TEST_F(WzorceKSWindowTest, NobodyLoggedInIsRefusedEveryChange)
{
    TfrmBrowseWzorceKS& w = open();
    ASSERT_TRUE(DMKonta->tblWzorceKS.locate(QStringLiteral("ID"), 102));
    w.RefiltrujPozycje();
    // The user is a global pointer that other code reads too, so it is kept here and put back
    // before the checks.
    TZoUser* const user = ZoUser;
    ZoUser = nullptr;
    w.NowaPoz();
    w.EdytujPoz();
    w.UsunPoz();
    w.DeleteEntry();
    ZoUser = user;
    // No answer was queued, and neither a dialog nor a message may have appeared: the four calls
    // return silently. The row counts then show that the template and its two lines are untouched.
    EXPECT_TRUE(dialogs.dialogs().empty());
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_EQ(rows("R00024QZ", QStringLiteral("ID_WZORCA = 102")), 2);
    EXPECT_EQ(rows("R00008QZ", QStringLiteral("ID = 102")), 1);
}

// The deletion is tried twice on the same template. No leaves everything in place, and Yes removes
// the template together with its lines.
TEST_F(WzorceKSWindowTest, DeletingATemplateAsksAndTakesItsLines)
{
    TfrmBrowseWzorceKS& w = open();
    ASSERT_TRUE(DMKonta->tblWzorceKS.locate(QStringLiteral("ID"), 102));
    dialogs.answer(mrNo);
    w.Usun();
    EXPECT_EQ(rows("R00008QZ"), 2);
    EXPECT_EQ(dialogs.messages().back().request.text,
              QStringLiteral("Czy na pewno chcesz skasować dane o podświetlonym wzorcu i jego pozycjach?"));
    dialogs.answer(mrYes);
    w.Usun();
    EXPECT_EQ(rows("R00008QZ"), 1);
    // Both stored lines belonged to 102, so none may be left, while template 101 remains.
    EXPECT_EQ(rows("R00024QZ"), 0);
}

} // namespace
