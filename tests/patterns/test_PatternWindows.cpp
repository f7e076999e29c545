// The pattern windows offscreen, opened as the program opens them: through their
// views and OpenPatternEditor, with the dialog handler working each window. A
// row edited from the list is written to the set's file once confirmed; a row
// editor offers what the pattern's type and the row's level allow and refuses
// what it must; the list deletes and imports, and an import asks first and keeps
// the replaced file.
#include "patterns/uZxAccountPattern.h"
#include "patterns/windows/uZxAPKsiegaPodatkowaEd.h"
#include "patterns/windows/uZxAccountPatternEd.h"
#include "patterns/windows/uZxAccountPatternFunctions.h"
#include "patterns/windows/uZxAccountPatternListBr.h"
#include "patterns/windows/uZxAccountPatternPositionEd.h"
#include "patterns/windows/uZxAccountPatternRyczaltEd.h"
#include "patterns/windows/uZxPatternLayoutFile.h"
#include "patterns/windows/uZxPatternVatEd.h"
#include "patterns/windows/uZxPatternWindowHelpers.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/sys/Format.h"
#include "platform/widgets/GridView.h"
#include "plugins/ZxAPI.h"
#include "plugins/ZxPropertyStore.h"
#include "support/TempDir.h"
#include "support/gui/DialogHandler.h"
#include "support/gui/GuiInput.h"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

// Opening of the box shown when required fields are empty. Each missing field follows as "\r    =>
// " and its label, so the tests append that part to compare the whole text.
const QString kRequired = QStringLiteral("Niektóre pola wymagane nie zostały wypełnione:");

// A new, empty set from the service registry. The registry has to be initialised first, so the
// fixture calls this after InitializeZxAPI.
ZxPtr<IZxAccountPattern> newSet()
{
    return Supports<IZxAccountPattern>(ZxAPI->GetInterface(INT_ZX_ACCOUNT_PATTERN));
}

// The user's pick in a choice list.
void pick(TZxFieldChoice* list, const QVariant& value)
{
    // Values are compared as text, so the int 31 matches a choice whether it holds a number or the
    // string "31", and "N" works the same way.
    for (int i = 0; i < list->choices().size(); ++i) {
        if (list->choices().at(i).value.toString() != value.toString()) continue;
        list->setCurrentIndex(i);
        // Setting the index from code is not a user's action, so the signal is raised by hand. The
        // editors' reactions to a pick, such as narrowing the amounts, depend on it.
        Q_EMIT list->activated(i);
        return;
    }
    // A value that is missing from the list is a non-fatal failure: the remaining steps still run,
    // with the choice left as it was.
    ADD_FAILURE() << list->objectName().toStdString() << " does not offer " << value.toString().toStdString();
}

// The offered values in list order, as numbers. A value that is not numeric becomes 0, so lists of
// letters have to be read as text instead.
QList<int> offered(const TZxFieldChoice* list)
{
    QList<int> out;
    for (const TZxChoice& c : list->choices())
        out << c.value.toInt();
    return out;
}

// Gives each test its own folder, a file name inside it and an empty set that has not been saved.
// A test that needs the file saves the set itself. Answers to windows and boxes are queued on
// dialogs before the call that opens them, because that call does not return until the window is
// closed.
class PatternWindowsTest : public zotest::GuiTest
{
protected:
    void SetUp() override
    {
        // The registry comes first, since newSet asks it for the set.
        InitializeZxAPI();
        file = dir.sub(QStringLiteral("wzorce.xml"));
        set = newSet();
        ASSERT_TRUE(set);
    }
    void TearDown() override
    {
        // The set is released and windows waiting for deleteLater are destroyed while the services
        // still exist. Finalising first would leave objects of those services alive past their
        // registry.
        set.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        FinalizeZxAPI();
        zotest::GuiTest::TearDown();
    }

    // Appends a pattern and leaves the set standing on it, so rows appended next to the detail
    // datasets belong to it. The ID is not given here but read back from the posted row.
    int addPattern(IZxAccountPattern* s, int type, const QString& name, const QString& codes = {})
    {
        // Dataset numbers used throughout: 2 holds the patterns, 3 the account positions, 4 the
        // VAT rows, 5 the tax book rows and 6 the lump-sum rows. OpenPatternEditor takes the same
        // numbers as its last argument.
        db::Dataset& p = *s->GetDataSet(2);
        p.append();
        p.fieldByName(QStringLiteral("DESCRIPTION")).setAsString(name);
        p.fieldByName(QStringLiteral("DOC_TYPE")).setAsInt(type);
        p.fieldByName(QStringLiteral("DAYBOOK_SYMBOL")).setAsString(QStringLiteral("SPR"));
        p.fieldByName(QStringLiteral("NUMERATION_TEMPLATE")).setAsString(codes);
        p.post();
        return p.fieldByName(QStringLiteral("ID")).asInt();
    }
    // The set as its file holds it now.
    ZxPtr<IZxAccountPattern> onDisk(const QString& name)
    {
        // Loading into a separate set shows what was really written: unsaved changes in the test's
        // own set cannot leak into the result, and its current row does not move.
        ZxPtr<IZxAccountPattern> s = newSet();
        EXPECT_EQ(s->LoadFromFile(name, true, false), 0);
        return s;
    }
    // One field of each row as text, in dataset order. It walks the dataset itself, so the cursor
    // ends past the last row. For a detail dataset the rows are those of the current pattern.
    static QStringList column(IZxAccountPattern* s, uint8_t kind, const char* field)
    {
        QStringList out;
        db::Dataset& ds = *s->GetDataSet(kind);
        for (ds.first(); !ds.eof(); ds.next())
            out << ds.fieldByName(QString::fromLatin1(field)).asString();
        return out;
    }
    // Queues the steps for the next window and fails if a window of another class opens. The
    // function object is copied into the handler, but the locals it captures by reference must
    // still exist when the window opens. Each set of steps ends with the click or action that
    // closes the window.
    template <class Form> void work(std::function<void(Form&)> steps)
    {
        dialogs.answerDialog([steps](QDialog& dialog) {
            auto* form = dynamic_cast<Form*>(&dialog);
            ASSERT_NE(form, nullptr) << dialog.objectName().toStdString();
            steps(*form);
        });
    }

    zotest::TempDir dir;
    QString file;
    ZxPtr<IZxAccountPattern> set;
};

TEST_F(PatternWindowsTest, EachPatternViewIsServedAndTheImportViewIsNot)
{
    // An empty caption means that the window title is not compared, as for the VAT form. An empty
    // viewName is compared and expects an unnamed view.
    const struct
    {
        QUuid iid;
        const char* formClass;
        QString caption, title, viewName;
    } views[] = {
        {INT_ZX_ACCOUNT_PATTERN_VIEW,
         "ZxAccountPatternFrm",
         QStringLiteral("Wzorzec księgowania"),
         QStringLiteral("Wzorzec księgowania"),
         {}},
        {INT_ZX_ACCOUNT_PATTERN_LIST_VIEW,
         "ZxAccountPatternListFrm",
         QStringLiteral("Wzorce księgowań"),
         QStringLiteral("Wzorce księgowań"),
         {}},
        {INT_ZX_ACCOUNT_PATTERN_POSITION_VIEW,
         "ZxAccountPatternPositionFrm",
         QStringLiteral("Pozycja wzorca księgowań"),
         QStringLiteral("Wzorzec dekretacji"),
         {}},
        {INT_ZX_ACCOUNT_PATTERN_KSIEGAPOD_VIEW,
         "ZxAPKsiegaPodatkowaFrm",
         QStringLiteral("Pozycja wzorca księgowań"),
         QStringLiteral("Wzorzec zapisu do księgi"),
         {}},
        {INT_ZX_ACCOUNT_PATTERN_RYCZALT_VIEW,
         "ZxAccountPatternRyczaltFrm",
         QStringLiteral("Pozycja wzorca księgowań"),
         QStringLiteral("Pozycja ryczałtu przychodów"),
         {}},
        {INT_ZX_PATTERN_VAT_VIEW,
         "ZxPatternVatFrm",
         {},
         QStringLiteral("Rejestr VAT"),
         QStringLiteral("TZxPatternVat")},
    };
    for (const auto& v : views) {
        const ZxPtr<IZxView> view = Supports<IZxView>(ZxAPI->GetInterface(v.iid));
        // Fatal, because the lines below dereference the view and its form.
        ASSERT_TRUE(view) << v.formClass;
        ASSERT_NE(view->GetForm(), nullptr);
        EXPECT_EQ(view->GetForm()->objectName(), QString::fromLatin1(v.formClass));
        if (!v.caption.isEmpty()) {
            EXPECT_EQ(view->GetForm()->windowTitle(), v.caption) << v.formClass;
        }
        EXPECT_EQ(view->GetViewName(), v.viewName) << v.formClass;
        EXPECT_EQ(view->GetData(), nullptr);
        view->SetTitle(QStringLiteral("x"));
        EXPECT_NE(view->FindComponent(QStringLiteral("Label1")), nullptr) << v.formClass;
        EXPECT_NE(v.title, QString());
    }
    // Two requests, two windows.
    const ZxPtr<IZxView> a = Supports<IZxView>(ZxAPI->GetInterface(INT_ZX_ACCOUNT_PATTERN_VIEW));
    const ZxPtr<IZxView> b = Supports<IZxView>(ZxAPI->GetInterface(INT_ZX_ACCOUNT_PATTERN_VIEW));
    // Both views are still held here, so the addresses cannot match merely because one form was
    // freed and its memory reused.
    EXPECT_NE(a->GetForm(), b->GetForm());
    // The registry answers an empty pointer for an interface it does not serve, so callers have to
    // test the result.
    EXPECT_FALSE(ZxAPI->GetInterface(INT_ZX_ACCOUNT_DOC_IMPORT));
}

// Turns the compile-time interface type into a plain function, so that a table can pair each
// service identifier with its own check.
template <class Face> bool answers(const ZxPtr<IUnknown>& object)
{
    return bool(Supports<Face>(object));
}

// Every one of the twelve services makes a new object answering its interface.
TEST_F(PatternWindowsTest, TheTwelveServicesAnswerTheirInterfaces)
{
    const std::pair<QUuid, bool (*)(const ZxPtr<IUnknown>&)> services[] = {
        {INT_ZX_ACCOUNT_PATTERN, answers<IZxAccountPattern>},
        {INT_ZX_ACCOUNT_PATTERN_VIEW, answers<IZxView>},
        {INT_ZX_PATTERN_VAT_VIEW, answers<IZxView>},
        {INT_ZX_ACCOUNT_PATTERN_LIST_VIEW, answers<IZxView>},
        {INT_ZX_ACCOUNT_PATTERN_POSITION_VIEW, answers<IZxView>},
        {INT_ZX_ACCOUNT_PATTERN_KSIEGAPOD_VIEW, answers<IZxView>},
        {INT_ZX_ACCOUNTED_DOC_LIST_VIEW, answers<IZxView>},
        {INT_ZX_ACCOUNT_PATTERN_RYCZALT_VIEW, answers<IZxView>},
        {INT_ZX_ACCOUNTED_DOC, answers<IZxAccountedDoc>},
        {INT_ZX_ACCOUNT_DATA, answers<IZxAccountData>},
        {INT_ZX_ACCOUNT_REPORT, answers<IZxAccountReport>},
        {INT_ZX_ACCOUNT_MAKER, answers<IZxAccountMaker>},
    };
    for (const auto& [service, answersItsFace] : services) {
        const ZxPtr<IUnknown> first = ZxAPI->GetInterface(service);
        ASSERT_TRUE(first) << service.toString().toStdString();
        EXPECT_TRUE(answersItsFace(first)) << service.toString().toStdString();
        // The first object is still alive, so a different address really means a second object.
        EXPECT_NE(ZxAPI->GetInterface(service).get(), first.get()) << "a new object each time";
    }
}

// Adds a position to the second of two patterns. The first one is there so that a set left on its
// first row after the reload would be noticed.
TEST_F(PatternWindowsTest, PositionAddedFromTheListIsWrittenToTheFileAtThePatternsRow)
{
    addPattern(set.get(), 1, QStringLiteral("Sprzedaż"));
    const int assets = addPattern(set.get(), 14, QStringLiteral("Środki trwałe"));
    ASSERT_EQ(set->SaveToFile(file, true), 0);
    work<TZxAccountPatternPositionFrm>([&](TZxAccountPatternPositionFrm& w) {
        // A fixed-asset pattern: its first item kind and that kind's first amount.
        EXPECT_EQ(w.ieRodzajPozycji->shownValue().toInt(), 24);
        EXPECT_EQ(w.cxdbieAmountType->shownValue().toInt(), 31);
        // Scope 0 alone is offered here. The type 1 pattern with KSIEG_ROZNIC switched on, in the
        // settlement test below, gets 0, 1 and 2.
        EXPECT_EQ(offered(w.ieZakres_obowiazywania), (QList<int>{0}));
        EXPECT_FALSE(w.ieVatDateCondition->isEnabled());
        // With both accounts empty the row is refused: after the box the window stays open and the
        // focus lands on the WN account.
        w.btnOK->click();
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(QApplication::focusWidget(), w.dxedtAccountWN);
        // Changing the item kind rebuilds the amount list. Kind 31 offers 31 to 33, and the saved
        // AMOUNT_TYPE is 31 although the test never picks an amount.
        pick(w.ieRodzajPozycji, 31);
        EXPECT_EQ(offered(w.cxdbieAmountType), (QList<int>{31, 32, 33}));
        zotest::typeInto(w.dxedtAccountWN, QStringLiteral("011-"));
        // The symbol is inserted after the typed text: "011-" plus "[FA]" gives the "011-[FA]"
        // expected below.
        w.sbnAccountWNSymbols->insert(QStringLiteral("[FA]"));
        zotest::typeInto(w.dxedtAccountMA, QStringLiteral("071"));
        w.btnOK->click();
    });
    // Closes the one refusal box. It is queued before the editor opens, because OpenPatternEditor
    // returns only when the window is done.
    dialogs.answer(mrOk);
    // With the set passed second, as the list's set, the confirmed row goes to its file and the
    // set is read again. The flags ask for a new row, not a copy.
    OpenPatternEditor(nullptr, set.get(), INT_ZX_ACCOUNT_PATTERN_POSITION_VIEW, false, true, 3);

    ASSERT_GE(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].request.text,
              QStringLiteral("Nie można zapisać pozycji. Musi być określone \"Konto WN\" lub \"Konto MA\"."));
    EXPECT_EQ(dialogs.messages()[0].request.caption, QStringLiteral("Błąd"));
    // The list's set was read again from the file and stands on the pattern.
    EXPECT_EQ(set->GetDataSet(2)->fieldByName(QStringLiteral("ID")).asInt(), assets);
    EXPECT_EQ(column(set.get(), 3, "ACCOUNT_WN"), QStringList{QStringLiteral("011-[FA]")});
    const ZxPtr<IZxAccountPattern> saved = onDisk(file);
    // Detail rows follow the current pattern, so the freshly loaded set must be moved to the
    // second pattern before its positions are read.
    saved->GetDataSet(2)->locate(QStringLiteral("ID"), assets);
    EXPECT_EQ(column(saved.get(), 3, "ACCOUNT_MA"), QStringList{QStringLiteral("071")});
    EXPECT_EQ(column(saved.get(), 3, "POS_TYPE"), QStringList{QStringLiteral("31")});
    EXPECT_EQ(column(saved.get(), 3, "AMOUNT_TYPE"), QStringList{QStringLiteral("31")});
}

// Editing a row from the list: once the file is written and read again, the
// list's set stands on the edited row, not on the pattern's first one.
TEST_F(PatternWindowsTest, RowEditedFromTheListStaysCurrent)
{
    addPattern(set.get(), 4, QStringLiteral("Zakupy")); // the file's first pattern
    const int pattern = addPattern(set.get(), 1, QStringLiteral("Sprzedaż"));
    // This reference is used again after the edit, so rereading the file has to refill the same
    // dataset object and not replace it.
    db::Dataset& rows = *set->GetDataSet(3);
    // Three rows, with the middle one edited: falling back to the first row (201) or stopping at
    // the last (203) would both show up.
    for (const char* wn : {"201", "202", "203"}) {
        rows.append();
        rows.fieldByName(QStringLiteral("ACCOUNT_WN")).setAsString(QString::fromLatin1(wn));
        rows.fieldByName(QStringLiteral("AMOUNT_TYPE")).setAsInt(0);
        rows.post();
    }
    ASSERT_EQ(set->SaveToFile(file, true), 0);
    int edited = 0;
    work<TZxAccountPatternListFrm>([&](TZxAccountPatternListFrm& w) {
        // The rows are located inside the handler, once the list window is open, so that opening
        // it cannot move the set away from them.
        ASSERT_TRUE(set->GetDataSet(2)->locate(QStringLiteral("ID"), pattern));
        ASSERT_TRUE(rows.locate(QStringLiteral("ACCOUNT_WN"), QStringLiteral("202")));
        edited = rows.fieldByName(QStringLiteral("ID")).asInt();
        // Queued from within the list's own handler, just before the action that opens the editor,
        // so it meets that second window.
        work<TZxAccountPatternPositionFrm>([](TZxAccountPatternPositionFrm& e) {
            zotest::typeInto(e.dxedtAccountMA, QStringLiteral("700"));
            e.btnOK->click();
        });
        // The action returns once the editor is closed and the file has been written and read
        // again, so the checks below see the reloaded set.
        w.acnEdytujDekret->trigger();
        EXPECT_EQ(set->GetDataSet(2)->fieldByName(QStringLiteral("ID")).asInt(), pattern);
        EXPECT_EQ(rows.fieldByName(QStringLiteral("ID")).asInt(), edited);
        EXPECT_EQ(rows.fieldByName(QStringLiteral("ACCOUNT_MA")).asString(), QStringLiteral("700"));
        w.acnClose->trigger();
    });
    const ZxPtr<IZxView> view = Supports<IZxView>(ZxAPI->GetInterface(INT_ZX_ACCOUNT_PATTERN_LIST_VIEW));
    // The list is given the test's own set, which is why the handler can follow the window's
    // current row through set and rows.
    view->ShowViewModal(ZxPtr<IUnknown>(static_cast<IUnknown*>(set.get())));
}

TEST_F(PatternWindowsTest, PositionEditorFollowsLevelSettlementAndTagsAndCancelDropsTheRow)
{
    const int id = addPattern(set.get(), 1, QStringLiteral("Sprzedaż"));
    db::Dataset& patterns = *set->GetDataSet(2);
    // With KSIEG_ROZNIC on, scopes 1 and 2 can be picked as well as 0.
    patterns.edit();
    patterns.fieldByName(QStringLiteral("KSIEG_ROZNIC")).setAsBool(true);
    patterns.post();
    work<TZxAccountPatternPositionFrm>([&](TZxAccountPatternPositionFrm& w) {
        EXPECT_EQ(offered(w.ieZakres_obowiazywania), (QList<int>{0, 1, 2}));
        // Moving to scope 1 clears and locks cbxDekretWal, locks the item kind and replaces the
        // amounts with 0, 1 and 2, showing the first of them.
        pick(w.ieZakres_obowiazywania, 1);
        EXPECT_FALSE(w.cbxDekretWal->isEnabled());
        EXPECT_FALSE(w.cbxDekretWal->isChecked());
        EXPECT_FALSE(w.ieRodzajPozycji->isEnabled());
        EXPECT_EQ(offered(w.cxdbieAmountType), (QList<int>{0, 1, 2}));
        EXPECT_EQ(w.cxdbieAmountType->shownValue().toInt(), 0);

        // Choice 0 does more than lock the payment date: the field itself becomes null, so no old
        // value is left in the row. Choice 2 unlocks it and fills in 2 again.
        pick(w.dxdbieGenerateSettlement, 0);
        EXPECT_FALSE(w.ieSettlePaymentDate->isEnabled());
        EXPECT_TRUE(w.ieSettlePaymentDate->field()->isNull());
        pick(w.dxdbieGenerateSettlement, 2);
        EXPECT_TRUE(w.ieSettlePaymentDate->isEnabled());
        EXPECT_EQ(w.ieSettlePaymentDate->shownValue().toInt(), 2);

        pick(w.dxdbieUseTagsParams, 2);
        EXPECT_TRUE(w.dxedtUseTags->isEnabled());
        zotest::typeInto(w.dxedtUseTags, QStringLiteral("A"));
        // Leaving choice 2 empties the tags as well as locking the box, so the "A" typed before
        // does not stay in the row.
        pick(w.dxdbieUseTagsParams, 1);
        EXPECT_FALSE(w.dxedtUseTags->isEnabled());
        EXPECT_EQ(w.dxedtUseTags->text(), QString());
        w.btnCancel->click();
    });
    // With the set passed first, the editor works directly on it and no file is needed. The new
    // row has to be gone after Cancel, while the current pattern stays the same.
    OpenPatternEditor(set.get(), nullptr, INT_ZX_ACCOUNT_PATTERN_POSITION_VIEW, false, true, 3);
    EXPECT_TRUE(set->GetDataSet(3)->isEmpty());
    EXPECT_EQ(patterns.fieldByName(QStringLiteral("ID")).asInt(), id);
}

TEST_F(PatternWindowsTest, NothingToEditOrCopyIsSaidAndNoEditorOpens)
{
    addPattern(set.get(), 1, QStringLiteral("Sprzedaż"));
    // Both cases meet an empty dataset: one edits kind 3, the other copies kind 4. Kind 4 can
    // share the position view here because no window is opened.
    const struct
    {
        bool copy;
        uint8_t kind;
        QString text;
    } cases[] = {
        {false, 3, QStringLiteral("Brak danych do edycji.")},
        {true, 4, QStringLiteral("Brak pozycji do powielenia.")},
    };
    for (const auto& c : cases) {
        // Drops what the previous case recorded, so that the count of one message holds for each
        // case.
        dialogs.clear();
        dialogs.answer(mrOk);
        OpenPatternEditor(set.get(), nullptr, INT_ZX_ACCOUNT_PATTERN_POSITION_VIEW, c.copy, false, c.kind);
        ASSERT_EQ(dialogs.messages().size(), 1u);
        EXPECT_EQ(dialogs.messages()[0].request.text, c.text);
        EXPECT_EQ(dialogs.messages()[0].request.caption, QStringLiteral("Informacja"));
        EXPECT_TRUE(dialogs.dialogs().empty());
    }
}

TEST_F(PatternWindowsTest, TagsLookupAddsOnlyNewTags)
{
    addPattern(set.get(), 1, QStringLiteral("Sprzedaż"));
    QStringList asked;
    // The hook gets the text of the tags box and replaces it with the tags found. Setting it is
    // what makes the tags button visible.
    set->SetOnGetTags([&asked](QString& text) {
        asked << text;
        text = QStringLiteral("b,C");
    });
    work<TZxAccountPatternPositionFrm>([&](TZxAccountPatternPositionFrm& w) {
        EXPECT_TRUE(w.bbnGetTags->isVisible());
        EXPECT_FALSE(w.bbnGetAccountWn->isVisible()); // no account lookup: no button
        // The tags box takes input under choice 2, so this pick comes before typing.
        pick(w.dxdbieUseTagsParams, 2);
        zotest::typeInto(w.dxedtUseTags, QStringLiteral("A,B"));
        w.bbnGetTags->click();
        // "b" is dropped because "B" is already there, the comparison ignoring case. "C" is new
        // and goes to the end, so "A,B" becomes "A,B,C".
        EXPECT_EQ(w.dxedtUseTags->text(), QStringLiteral("A,B,C"));
        w.btnCancel->click();
    });
    OpenPatternEditor(set.get(), nullptr, INT_ZX_ACCOUNT_PATTERN_POSITION_VIEW, false, true, 3);
    EXPECT_EQ(asked, QStringList{QStringLiteral("A,B")});
}

TEST_F(PatternWindowsTest, ClearingDocumentAmountsDropsSummaryRowsOfTheWorkingCopyOnly)
{
    addPattern(set.get(), 1, QStringLiteral("Sprzedaż"));
    db::Dataset& patterns = *set->GetDataSet(2);
    patterns.edit();
    patterns.fieldByName(QStringLiteral("KSIEG_ROZNIC")).setAsBool(true);
    patterns.fieldByName(QStringLiteral("SCALAJ_DEKRETY_ROZNIC")).setAsBool(true);
    patterns.post();
    // One ordinary position (scope 0) and two summary rows (scope 1), one among the positions and
    // one in the tax book. The summary rows are the ones that must disappear.
    for (const auto& [kind, scope] : {std::pair{3, 0}, {3, 1}, {5, 1}}) {
        db::Dataset& rows = *set->GetDataSet(uint8_t(kind));
        rows.append();
        rows.fieldByName(QStringLiteral("ZAKRES_OBOWIAZYWANIA")).setAsInt(scope);
        rows.fieldByName(QStringLiteral("AMOUNT_TYPE")).setAsInt(0);
        rows.post();
    }
    ASSERT_EQ(set->SaveToFile(file, true), 0);
    work<TZxAccountPatternFrm>([&](TZxAccountPatternFrm& w) {
        // The grid names a summary position's amount by its difference kind.
        const int amount = w.cxGvDekrety->columnByFieldName(QStringLiteral("AMOUNT_TYPE"))->index();
        QStringList texts;
        for (int row = 0; row < w.cxGvDekrety->rowCount(); ++row)
            texts << w.cxGvDekrety->displayText(row, amount);
        // Both rows store AMOUNT_TYPE 0. The scope decides how the number is read: scope 0 shows a
        // net sale, scope 1 a difference between the document and its positions.
        EXPECT_EQ(texts, (QStringList{QStringLiteral("Netto sprzedaży"),
                                      QStringLiteral("różnica kwot netto dokumentu i sumy pozycji")}));
        EXPECT_TRUE(w.cbxScalajDekretyRoznic->isEnabled());
        // This click switches KSIEG_ROZNIC off. The merge option goes with it, and so do the scope
        // 1 rows in datasets 3 and 5.
        w.dbeKSIEG_ROZNIC->click();
        EXPECT_FALSE(w.cbxScalajDekretyRoznic->isEnabled());
        EXPECT_FALSE(w.cbxScalajDekretyRoznic->isChecked());
        // Pattern() is the window's working copy, so the rows are gone there while the file is
        // untouched.
        EXPECT_EQ(column(w.Pattern(), 3, "ZAKRES_OBOWIAZYWANIA"), QStringList{QStringLiteral("0")});
        EXPECT_TRUE(w.Pattern()->GetDataSet(5)->isEmpty());
        w.btnCancel->click();
    });
    OpenPatternEditor(nullptr, set.get(), INT_ZX_ACCOUNT_PATTERN_VIEW, false, false, 2);
    // After Cancel the file still holds both positions and the tax book row, because nothing was
    // written.
    EXPECT_EQ(column(onDisk(file).get(), 3, "ZAKRES_OBOWIAZYWANIA").size(), 2);
    EXPECT_EQ(column(onDisk(file).get(), 5, "ZAKRES_OBOWIAZYWANIA").size(), 1);
}

TEST_F(PatternWindowsTest, TaxBookRowNeedsItsColumn)
{
    addPattern(set.get(), 4, QStringLiteral("Zakupy"));
    work<TZxAPKsiegaPodatkowaFrm>([&](TZxAPKsiegaPodatkowaFrm& w) {
        EXPECT_EQ(w.cxdbieAmountType->shownValue().toInt(), 5);
        EXPECT_GE(w.minimumWidth(), 440);
        // No column has been chosen yet, so the row is refused and the window stays open for the
        // next steps.
        w.btnOK->click();
        EXPECT_TRUE(w.isVisible());
        pick(w.ieNrKolumny, 10);
        // This pick also sets the payment date to 2 without another step, which the last check of
        // the test reads from the row.
        pick(w.dxdbieGenerateSettlement, 2);
        EXPECT_TRUE(w.ieSettleAmountType->isEnabled());
        w.btnOK->click();
    });
    dialogs.answer(mrOk);
    OpenPatternEditor(set.get(), nullptr, INT_ZX_ACCOUNT_PATTERN_KSIEGAPOD_VIEW, false, true, 5);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].request.text, kRequired + QStringLiteral("\r    => Kolumna księgi"));
    EXPECT_EQ(column(set.get(), 5, "NR_KOLUMNY"), QStringList{QStringLiteral("10")});
    EXPECT_EQ(column(set.get(), 5, "SETTLE_PAYMENT_DATE"), QStringList{QStringLiteral("2")});
}

TEST_F(PatternWindowsTest, LumpSumRateIsKeptWithinItsLimits)
{
    addPattern(set.get(), 1, QStringLiteral("Sprzedaż"));
    work<TZxAccountPatternRyczaltFrm>([&](TZxAccountPatternRyczaltFrm& w) {
        // Zero is refused with a box and the window stays open. A rate of 150 raises no box: it is
        // stored as 100, the upper limit.
        zotest::typeInto(w.ceStawka, QStringLiteral("0"));
        w.btnOK->click();
        EXPECT_TRUE(w.isVisible());
        w.ceStawka->setText(QStringLiteral("150"));
        w.btnOK->click();
    });
    dialogs.answer(mrOk);
    OpenPatternEditor(set.get(), nullptr, INT_ZX_ACCOUNT_PATTERN_RYCZALT_VIEW, false, true, 6);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].request.text,
              QStringLiteral("Nie można zapisać pozycji. Stawka podatku musi być większa od zera."));
    EXPECT_EQ(set->GetDataSet(6)->fieldByName(QStringLiteral("STAWKA")).asDouble(), 100.0);
}

TEST_F(PatternWindowsTest, VatRowOfAnIntraCommunityAcquisitionAsksForAKindOfItsRegister)
{
    addPattern(set.get(), 20, QStringLiteral("WNT"));
    work<TZxPatternVatFrm>([&](TZxPatternVatFrm& w) {
        // Collected as text, because offered() would turn both "N" and "O" into 0.
        QStringList types;
        for (const TZxChoice& c : w.dbieTypRej->choices())
            types << c.value.toString();
        EXPECT_EQ(types, (QStringList{QStringLiteral("N"), QStringLiteral("O")}));
        for (int item : {9, 14, 18, 19})
            EXPECT_FALSE(offered(w.dbieVatDateSource).contains(item));
        zotest::typeInto(w.dxedtVatRegister, QStringLiteral("Zakupy WNT"));
        // Choosing the register type leaves the amount kind empty instead of taking the first one,
        // so the OK below is refused until 54 is picked.
        pick(w.dbieTypRej, QStringLiteral("N"));
        EXPECT_TRUE(w.dbieAmountType->showsNothing());
        w.btnOK->click();
        EXPECT_TRUE(w.isVisible());
        pick(w.dbieAmountType, 54);
        w.btnOK->click();
    });
    dialogs.answer(mrOk);
    OpenPatternEditor(set.get(), nullptr, INT_ZX_PATTERN_VAT_VIEW, false, true, 4);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].request.text, kRequired + QStringLiteral("\r    => Rodzaj kwoty"));
    EXPECT_EQ(column(set.get(), 4, "VAT_REGISTER_TYPE"), QStringList{QStringLiteral("N")});
    EXPECT_EQ(column(set.get(), 4, "AMOUNT_TYPE"), QStringList{QStringLiteral("54")});
}

// The windows open in the order queued: the list, the editor for the new pattern, then the editor
// for its copy. The two editors are opened by actions inside the list's handler, so their steps
// run in the middle of it.
TEST_F(PatternWindowsTest, ListAddsAPatternAndRefusesItsCopyAsADuplicate)
{
    // Saving the empty set gives the list a file to write to, and leaves it with no pattern to
    // clone.
    ASSERT_EQ(set->SaveToFile(file, true), 0);
    work<TZxAccountPatternListFrm>([&](TZxAccountPatternListFrm& w) {
        EXPECT_FALSE(w.acnClonePattern->isEnabled());
        w.acnAdd->trigger();
        EXPECT_EQ(w.cxGvMain->rowCount(), 1);
        EXPECT_EQ(column(onDisk(file).get(), 2, "DESCRIPTION"), QStringList{QStringLiteral("Zakupy")});
        EXPECT_EQ(column(onDisk(file).get(), 2, "DOC_TYPE"), QStringList{QStringLiteral("4")});
        EXPECT_TRUE(w.acnClonePattern->isEnabled());
        w.acnClonePattern->trigger();
        // Still one row: the copy was refused as a duplicate and then cancelled.
        EXPECT_EQ(w.cxGvMain->rowCount(), 1);
        w.acnClose->trigger();
    });
    work<TZxAccountPatternFrm>([&](TZxAccountPatternFrm& w) {
        zotest::typeInto(w.dxedtDescription, QStringLiteral("Zakupy"));
        // Choosing a type asks for confirmation, which takes the first queued Yes. The VAT tab is
        // shown for type 4 and hidden for type 6 further down.
        w.ChooseDocType(4);
        EXPECT_EQ(w.cxpeTypDokumentu->text(), QStringLiteral("Faktura zakupu"));
        EXPECT_TRUE(w.pgcPozycje->isTabVisible(w.pgcPozycje->indexOf(w.tbsVAT)));
        // The date the new pattern had is kept while the new type offers it.
        EXPECT_EQ(offered(w.ieAccountDateSource).value(0), -1);
        EXPECT_EQ(w.ieAccountDateSource->shownValue().toInt(), 1);
        zotest::typeInto(w.dxedtDaybook, QStringLiteral("ZAK"));
        w.btnOK->click();
    });
    dialogs.answer(mrYes); // the type changes
    work<TZxAccountPatternFrm>([&](TZxAccountPatternFrm& w) {
        // The untouched copy has the same document type and the same empty code as its original,
        // and that pair has to be unique.
        w.btnOK->click();
        EXPECT_TRUE(w.isVisible());
        // Hiding the VAT tab must not leave the window on a hidden page, so the positions tab is
        // expected to be current.
        w.ChooseDocType(6);
        EXPECT_FALSE(w.pgcPozycje->isTabVisible(w.pgcPozycje->indexOf(w.tbsVAT)));
        EXPECT_EQ(w.pgcPozycje->currentWidget(), w.tbsDekrety);
        w.btnCancel->click();
    });
    dialogs.answer(mrOk);  // the duplicate
    dialogs.answer(mrYes); // the type changes
    const ZxPtr<IZxView> view = Supports<IZxView>(ZxAPI->GetInterface(INT_ZX_ACCOUNT_PATTERN_LIST_VIEW));
    view->ShowViewModal(ZxPtr<IUnknown>(static_cast<IUnknown*>(set.get())));
    // In order: the type change of the new pattern, the refused duplicate and the type change of
    // the copy. The duplicate is therefore message 1.
    ASSERT_EQ(dialogs.messages().size(), 3u);
    EXPECT_EQ(
        dialogs.messages()[1].request.text,
        QStringLiteral("Nie można zapisać wzorca. Istnieje już wzorzec dla dokumentu \"Faktura zakupu\" i "
                       "kodu dokumentu \"\"."));
    EXPECT_EQ(dialogs.messages()[1].request.caption, QStringLiteral("Informacja"));
    EXPECT_EQ(column(onDisk(file).get(), 2, "DESCRIPTION"), QStringList{QStringLiteral("Zakupy")});
}

// What the user made of the grids of the pattern list and the pattern editor
// comes back the next time, from the ".dat" file beside the set's file.
TEST_F(PatternWindowsTest, BothWindowsKeepTheirGridLayoutsInTheSetsDataFile)
{
    addPattern(set.get(), 1, QStringLiteral("Sprzedaż"));
    ASSERT_EQ(set->SaveToFile(file, true), 0);
    // The layout file takes the base name of the set's file: "wzorce.xml" gives "wzorce.dat" in
    // the same folder.
    const QString data = dir.sub(QStringLiteral("wzorce.dat"));
    const auto showList = [this] {
        const ZxPtr<IZxView> view = Supports<IZxView>(ZxAPI->GetInterface(INT_ZX_ACCOUNT_PATTERN_LIST_VIEW));
        view->ShowViewModal(ZxPtr<IUnknown>(static_cast<IUnknown*>(set.get())));
    };
    const QString splitter = QStringLiteral("\\root\\variables\\splitters\\splPozycje_size");
    int patternsHeight = 0;
    work<TZxAccountPatternListFrm>([&patternsHeight](TZxAccountPatternListFrm& w) {
        w.cxGvMain->column(1)->setWidth(211);
        w.cxGvDekrety->column(0)->setWidth(87);
        w.splPozycje->setSizes({140, 260});
        // A QSplitter fits the requested sizes to the space it has, so the first pane may not be
        // exactly 140. The real height is remembered for comparison.
        patternsHeight = w.splPozycje->sizes().value(0);
        // Opens the pattern editor whose steps are queued below, before the list is closed.
        w.acnEdit->trigger();
        w.acnClose->trigger();
    });
    work<TZxAccountPatternFrm>([](TZxAccountPatternFrm& w) {
        w.cxGvVAT->column(0)->setWidth(93);
        // The editor is cancelled, yet the column width of 93 must come back: the layout is kept
        // apart from the pattern's data.
        w.btnCancel->click();
    });
    showList();
    ASSERT_TRUE(QFileInfo::exists(data));

    // Zero would mean that the first list's steps never measured the pane, and the comparison
    // below would prove nothing.
    ASSERT_GT(patternsHeight, 0);
    work<TZxAccountPatternListFrm>([&](TZxAccountPatternListFrm& w) {
        EXPECT_EQ(w.cxGvMain->column(1)->width(), 211);
        EXPECT_EQ(w.cxGvDekrety->column(0)->width(), 87);
        // Reads the stored value and not the pane's present height, which depends on how the
        // window is laid out.
        EXPECT_EQ(w.RSStorage->readInteger(splitter), patternsHeight) << "the splitter's place came back";
        w.acnEdit->trigger();
        w.acnClose->trigger();
    });
    work<TZxAccountPatternFrm>([](TZxAccountPatternFrm& w) {
        EXPECT_EQ(w.cxGvVAT->column(0)->width(), 93);
        w.btnCancel->click();
    });
    showList();

    // A set without a folder in its name keeps no layout file.
    EXPECT_TRUE(TZxPatternLayoutFile::FileName(newSet().get()).isEmpty());
}

TEST_F(PatternWindowsTest, ListDeletesAndImportAsksFirstAndKeepsTheReplacedFile)
{
    addPattern(set.get(), 1, QStringLiteral("Sprzedaż"));
    addPattern(set.get(), 4, QStringLiteral("Zakupy"));
    ASSERT_EQ(set->SaveToFile(file, true), 0);
    const QString other = dir.sub(QStringLiteral("inne.xml"));
    {
        const ZxPtr<IZxAccountPattern> s = newSet();
        addPattern(s.get(), 13, QStringLiteral("Kasa"));
        ASSERT_EQ(s->SaveToFile(other, true), 0);
    }
    // The suffix is added to the full name, giving "wzorce.xml.bak" beside the set's file.
    const QString backup = file + QStringLiteral(".bak");

    work<TZxAccountPatternListFrm>([&](TZxAccountPatternListFrm& w) {
        EXPECT_EQ(w.lblPlikWzorcow->text(), file);
        EXPECT_EQ(w.cxGvMain->rowCount(), 2);
        // Takes the first Yes from the queue. "Sprzedaż" goes, and the file is rewritten at once,
        // without closing the list.
        w.acnDelete->trigger();
        EXPECT_EQ(column(onDisk(file).get(), 2, "DESCRIPTION"), QStringList{QStringLiteral("Zakupy")});

        w.acnImportXML->trigger(); // refused: nothing happens
        EXPECT_FALSE(QFileInfo::exists(backup));
        EXPECT_EQ(column(onDisk(file).get(), 2, "DESCRIPTION"), QStringList{QStringLiteral("Zakupy")});

        // The same import, now confirmed: the file holds the imported pattern, the backup holds
        // what was there just before, and the open list already shows the new content.
        w.acnImportXML->trigger();
        EXPECT_EQ(column(onDisk(file).get(), 2, "DESCRIPTION"), QStringList{QStringLiteral("Kasa")});
        EXPECT_EQ(column(onDisk(backup).get(), 2, "DESCRIPTION"), QStringList{QStringLiteral("Zakupy")});
        EXPECT_EQ(column(w.Pattern(), 2, "DESCRIPTION"), QStringList{QStringLiteral("Kasa")});
        w.acnClose->trigger();
    });
    // Answers in the order they are used: Yes to the deletion, a file and No for the refused
    // import, then the file again and Yes.
    dialogs.answer(mrYes); // delete
    dialogs.answerFile(other);
    dialogs.answer(mrNo);
    dialogs.answerFile(other);
    dialogs.answer(mrYes);
    const ZxPtr<IZxView> view = Supports<IZxView>(ZxAPI->GetInterface(INT_ZX_ACCOUNT_PATTERN_LIST_VIEW));
    view->ShowViewModal(ZxPtr<IUnknown>(static_cast<IUnknown*>(set.get())));
    EXPECT_EQ(view->GetData(), nullptr);
    // One question for the deletion and one for each import attempt. The import's question names
    // the backup file, so the user knows where the old set goes.
    ASSERT_EQ(dialogs.messages().size(), 3u);
    EXPECT_EQ(dialogs.messages()[0].request.text, QStringLiteral("Czy na pewno usunąć wskazany wzorzec?"));
    EXPECT_TRUE(dialogs.messages()[1].request.text.contains(backup));
}

TEST_F(PatternWindowsTest, ExchangeFormatsAndBoxesThatMoveTheFocus)
{
    // The format settings are shared by the whole program, so they are saved here and put back
    // before other tests can be affected.
    const sys::FormatSettings before = sys::formatSettings();
    SetStandardFormatSettings();
    EXPECT_EQ(sys::formatDate(QDate(2024, 3, 15)), QStringLiteral("2024-03-15"));
    EXPECT_EQ(sys::formatCurrency(-1234.5), QStringLiteral("-1 234,50 PLN"));
    sys::setFormatSettings(before);

    QWidget window;
    auto* first = new QLineEdit(&window);
    auto* second = new QLineEdit(&window);
    (void)first;
    // Keyboard focus exists only in an active window, so the focus checks below need this one
    // shown and activated first.
    ASSERT_TRUE(zotest::showActive(&window));
    dialogs.answer(mrOk);
    ShowPatternError(QStringLiteral("Zły"), second);
    EXPECT_EQ(QApplication::focusWidget(), second);
    EXPECT_EQ(dialogs.messages().back().request.caption, QStringLiteral("Błąd"));
    EXPECT_EQ(dialogs.messages().back().request.icon, services::MessageIcon::Error);
    dialogs.answer(mrNo);
    // After No the focus goes to the last widget given. It was on the other one before, so the
    // check proves that it moved.
    EXPECT_EQ(AskPatternQuestion(QStringLiteral("Czy?"), second, first), mrNo);
    EXPECT_EQ(QApplication::focusWidget(), first);
}

} // namespace
