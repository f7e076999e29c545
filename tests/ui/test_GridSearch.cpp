// The grid search button and its dialog: the four ways a text matches a value,
// "&Następny" and the question at the end, a search without a match that puts the
// grid back silently, an empty text or an empty grid that do nothing, the lookup
// column, and the options kept in an INI file that is never created.
#include "ui/GridSearch.h"

#include "UiDataFixture.h"
#include "platform/db/MemTable.h"
#include "platform/sys/Ini.h"
#include "platform/widgets/DBGrid.h"
#include "support/gui/GuiInput.h"
#include "ui/dlSzukaj.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// The six names are picked so that case and position decide the match: record 2 is "KOWALSKI JAN",
// 3 is "Jan Kowalski" and 4 is "kowalska anna". The tests name records by ID, which runs from 1 to
// 6 in the order of the list.
class GridSearchTest : public uitest::UiDataTest
{
protected:
    void SetUp() override
    {
        UiDataTest::SetUp();
        const QStringList names = {QStringLiteral("Zielona Góra"),   QStringLiteral("KOWALSKI JAN"),
                                   QStringLiteral("Jan Kowalski"),   QStringLiteral("kowalska anna"),
                                   QStringLiteral("Łódź Fabryczna"), QStringLiteral("Nowak")};
        for (int id = 1; id <= names.size(); ++id) {
            db::Statement st(
                database->connection(),
                QStringLiteral("INSERT INTO KONTRAH (ID, NUMER, NAZWA, MIASTO, TYP) VALUES (?, ?, ?, ?, ?)"));
            // Odd IDs get TYP "A" and even ones "B", so the first record of kind B is number 2,
            // which the lookup test counts on.
            st.bindAll({id, QStringLiteral("N%1").arg(id), names[id - 1], QStringLiteral("Miasto"),
                        id % 2 ? QStringLiteral("A") : QStringLiteral("B")});
            st.exec();
        }
        // The table is left closed here, so that a test can still add fields or delete records
        // before showGrid() opens it.
        tbl = table();
    }
    void TearDown() override
    {
        // Done before the base TearDown, while the table and the source that the grid reads still
        // exist.
        grid->setDataSource(nullptr);
        UiDataTest::TearDown();
    }
    // The grid over the table, its current cell in the column of `field`.
    void showGrid(const QString& field = QStringLiteral("NAZWA"))
    {
        tbl->open();
        source.setDataSet(tbl.get());
        grid->setDataSource(&source);
        QList<widgets::GridColumn> columns = {{QStringLiteral("NUMER"), QStringLiteral("Numer")},
                                              {QStringLiteral("NAZWA"), QStringLiteral("Nazwa")}};
        // The third column appears when the test has added the lookup field TYPOPIS; with the
        // plain table findField() gives null and the grid has two columns.
        if (tbl->findField(QStringLiteral("TYPOPIS")))
            columns << widgets::GridColumn{QStringLiteral("TYPOPIS"), QStringLiteral("Rodzaj")};
        grid->setColumns(columns);
        search->setGrid(grid);
        // A fatal check in a helper leaves the helper alone: the test would go on without a
        // current cell.
        ASSERT_TRUE(zotest::showActive(&window));
        const int column = grid->datasetModel()->columnOfField(field);
        // The search works in the column of the current cell, and the dialog's caption names it,
        // so this line chooses what a test searches.
        grid->setCurrentIndex(grid->model()->index(0, column));
    }
    // Opens the dialog, lets `work` use it and closes it with "Z&amknij".
    void withDialog(const std::function<void(TfrmSzukaj&)>& work)
    {
        // The dialog is closed here after `work` returns, so `work` must leave it open. The cast
        // is unchecked: the next dialog to open has to be the search dialog.
        dialogs.answerDialog([&](QDialog& d) {
            auto& form = static_cast<TfrmSzukaj&>(d);
            work(form);
            zotest::click(form.btnAnuluj);
        });
        search->Click();
    }
    // Reads the record of the table, not the row of the grid; a test that cares whether the grid
    // follows compares the two itself.
    int currentId() { return tbl->fieldByName(QStringLiteral("ID")).asInt(); }
    void goTo(int id) { ASSERT_TRUE(tbl->locate(QStringLiteral("ID"), id)); }

    std::unique_ptr<db::Table> tbl;
    db::DataSource source;
    QWidget window;
    widgets::DBGrid* grid = new widgets::DBGrid(&window);
    TGridSearch* search = new TGridSearch(&window);
};

TEST_F(GridSearchTest, NewButtonLooksAsDesigned)
{
    EXPECT_EQ(search->size(), QSize(24, 24));
    EXPECT_TRUE(search->flat());
    EXPECT_TRUE(search->text().isEmpty());
    EXPECT_FALSE(search->icon().isNull());
    EXPECT_EQ(search->toolTip(), QStringLiteral("Szukanie w kolumnie tabeli (Ctrl+S)"));
    EXPECT_EQ(search->windowPosition(), wpOwnerCenter);
    // A new button holds default options; the tests below show what they mean: search while
    // typing, ignore case, match from the start of the value.
    EXPECT_EQ(search->searchOptions(), TZoSearchOptions());
    EXPECT_TRUE(search->defaultEOFQuestion());
    EXPECT_FALSE(search->storeOptions().active());
}

TEST_F(GridSearchTest, TheFourWaysOfMatching)
{
    showGrid();
    const struct
    {
        const char* text;
        bool caseMatters; // "Uwzględniaj wielkość liter"
        bool fromStart;   // "Szukaj od początku pola"
        // The ID expected after btnOK. With case respected, "jan" from the start finds nothing, as
        // record 3 begins with "Jan", and "JAN" anywhere finds record 2. "łódź" finding "Łódź
        // Fabryczna" shows that ignoring case covers Polish letters, and "ÓDŹ F" that a match may
        // run across a space.
        int found;        // 0: nothing, the grid stays on record 6
    } cases[] = {
        {"jan", false, true, 3},  // "Jan Kowalski" starts with it; "KOWALSKI JAN" holds it further on
        {"jan", false, false, 2}, // anywhere: the first record holding it
        {"Jan", true, true, 3},     {"jan", true, true, 0},   {"JAN", true, false, 2},
        {"Jan", true, false, 3},    {"łódź", false, true, 5}, {"ŁÓDŹ", true, true, 0},
        {"ÓDŹ F", false, false, 5}, {"xyz", false, false, 0},
    };
    withDialog([&](TfrmSzukaj& form) {
        form.cbxOptions->setChecked(true);
        // With the search on typing off, setText() moves nothing and the click on btnOK is what is
        // tested.
        form.cbxOnChange->setChecked(false);
        for (const auto& c : cases) {
            form.cbxCaseInsensitive->setChecked(c.caseMatters);
            form.cbxPartialKey->setChecked(c.fromStart);
            form.edtSzukaj->setText(QString::fromUtf8(c.text));
            // Starting on the last record shows two things: btnOK searches from the first record,
            // as "jan" is still found at 2, and a failed search comes back to where it began.
            goTo(6);
            zotest::click(form.btnOK);
            EXPECT_EQ(currentId(), c.found ? c.found : 6) << c.text << " " << c.caseMatters << c.fromStart;
            // recNo() counts from 1 and the rows of the grid from 0.
            EXPECT_EQ(grid->currentIndex().row(), tbl->recNo() - 1) << "the grid follows";
            EXPECT_TRUE(form.isVisible()) << "\"Znajdź\" keeps the dialog open";
        }
    });
    EXPECT_TRUE(dialogs.messages().empty()) << "no match asks nothing";
    // The middle member is the reverse of cbxCaseInsensitive: the last case leaves that box
    // unchecked, which gives true here. The other two are false because cbxOnChange and
    // cbxPartialKey are unchecked.
    EXPECT_EQ(search->searchOptions(), (TZoSearchOptions{false, true, false})) << "as the boxes were left";
}

TEST_F(GridSearchTest, TypingSearchesButAnEmptyTextNever)
{
    showGrid();
    int found = 0;
    search->onFound = [&](TGridSearch* sender) {
        EXPECT_EQ(sender, search);
        ++found;
    };
    withDialog([&](TfrmSzukaj& form) {
        EXPECT_EQ(QApplication::focusWidget(), form.edtSzukaj);
        // No box is set first, since searching while typing is on by default. "k" to "kowalsk"
        // match record 2, seven finds; the last "a" rules it out and moves on to record 4, the
        // eighth.
        zotest::typeText(QStringLiteral("kowalska"));
        EXPECT_EQ(currentId(), 4);
        // Record 6 is not what the last search found, so a search run by clear(), either button or
        // F3 would show as a move away from it or as a ninth find.
        goTo(6);
        form.edtSzukaj->clear();
        zotest::click(form.btnOK);
        zotest::click(form.btnFindNext);
        zotest::pressKey(Qt::Key_F3);
        EXPECT_EQ(currentId(), 6);
    });
    EXPECT_EQ(found, 8) << "each letter typed finds: record 2 up to \"kowalsk\", then record 4";
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(GridSearchTest, NextAtTheLastMatchAsksWhetherToStartAgain)
{
    showGrid();
    withDialog([&](TfrmSzukaj& form) {
        // The answers are queued before they are needed and used in this order: the first question
        // gets No, the second Yes.
        dialogs.answer(mrNo);
        dialogs.answer(mrYes);
        form.cbxOnChange->setChecked(false);
        form.edtSzukaj->setText(QStringLiteral("kow"));
        zotest::click(form.btnOK);
        EXPECT_EQ(currentId(), 2);
        zotest::pressKey(Qt::Key_F3);
        // F3 goes on from the current record. Number 3, "Jan Kowalski", is passed over although it
        // holds "Kow", because the default options match from the start of the value.
        EXPECT_EQ(currentId(), 4);
        zotest::pressKey(Qt::Key_F3);
        EXPECT_EQ(currentId(), 4) << "No keeps the record";
        zotest::click(form.btnFindNext);
        EXPECT_EQ(currentId(), 2) << "Yes starts from the first record";
    });
    ASSERT_EQ(dialogs.messages().size(), 2u);
    EXPECT_EQ(dialogs.messages()[0].request.text, QStringLiteral("Czy szukać od początku zbioru?"));
    EXPECT_EQ(dialogs.messages()[0].request.caption, QStringLiteral("Potwierdzenie"));
}

TEST_F(GridSearchTest, WithoutTheQuestionOnEOFDecides)
{
    showGrid();
    // With the question off, reaching the end calls onEOF instead, and the handler answers through
    // its reference argument.
    search->setDefaultEOFQuestion(false);
    bool again = false;
    int ends = 0;
    search->onEOF = [&](TGridSearch*, bool& StartAgain) {
        // The argument arrives as false, so a handler that leaves it alone ends the search there.
        EXPECT_FALSE(StartAgain);
        StartAgain = again;
        ++ends;
    };
    withDialog([&](TfrmSzukaj& form) {
        form.cbxOnChange->setChecked(false);
        form.edtSzukaj->setText(QStringLiteral("kow"));
        // Record 4 is the last match for "kow", so the next click on btnFindNext reaches the end
        // at once; with `again` set the search goes round to record 2.
        goTo(4);
        zotest::click(form.btnFindNext);
        EXPECT_EQ(currentId(), 4);
        again = true;
        zotest::click(form.btnFindNext);
        EXPECT_EQ(currentId(), 2);
    });
    EXPECT_EQ(ends, 2);
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(GridSearchTest, AnEmptyGridOpensNothing)
{
    // The records are deleted before showGrid() opens the table, so the grid is empty from the
    // start.
    db::Statement(database->connection(), QStringLiteral("DELETE FROM KONTRAH")).exec();
    showGrid();
    int shown = 0;
    search->onShow = [&](TGridSearch*) { ++shown; };
    search->click(); // a dialog would find no answer and fail the test
    EXPECT_EQ(shown, 0);
    // The second case is a grid with no data source at all, which must end the click just as
    // quietly.
    grid->setDataSource(nullptr);
    search->click();
    EXPECT_EQ(shown, 0);
}

TEST_F(GridSearchTest, DialogCaptionHeightAndPlace)
{
    showGrid();
    QStringList events;
    // The two handlers record whether dialog() is set. It is already there in onShow and already
    // null in onHide, so an onHide handler cannot read anything from the dialog.
    search->onShow = [&](TGridSearch* b) {
        events << (b->dialog() ? QStringLiteral("show") : QStringLiteral("show without dialog"));
    };
    search->onHide = [&](TGridSearch* b) {
        events << (b->dialog() ? QStringLiteral("hide with dialog") : QStringLiteral("hide"));
    };
    const QRect screen = search->screen()->geometry();
    withDialog([&](TfrmSzukaj& form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Znajdź po \"Nazwa\"."));
        // Over the middle of the window the user works in, not in a corner of the screen.
        const QRect over(window.mapToGlobal(QPoint(0, 0)), window.size());
        // The few pixels allowed cover the rounding of the two centres to whole pixels.
        EXPECT_LE((form.geometry().center() - over.center()).manhattanLength(), 4) << "centred on the window";
        EXPECT_EQ(form.height(), TfrmSzukaj::PlainHeight);
        // cbxPartialKey belongs to the options part: it is disabled until cbxOptions is checked,
        // which also makes the dialog taller.
        EXPECT_FALSE(form.cbxPartialKey->isEnabled());
        form.cbxOptions->setChecked(true);
        EXPECT_EQ(form.height(), TfrmSzukaj::OptionsHeight);
        EXPECT_TRUE(form.cbxPartialKey->isEnabled());
        EXPECT_TRUE(form.btnOK->font().bold());
        search->setWindowPosition(wpBottomLeft);
        // QRect::bottom() is top plus height minus 1, hence the 1 added. On a screen 1080 high
        // that starts at 0, bottom() is 1079 and the dialog's top is 1080 less its height. A new
        // position moves the open dialog at once.
        EXPECT_EQ(form.pos(), QPoint(screen.left(), screen.bottom() + 1 - form.height()));
        // The first member is the one behind cbxOnChange. It is set on the button and stays there,
        // so the second dialog below opens with the box unchecked too.
        search->setSearchOptions({false, true, true});
        EXPECT_FALSE(form.cbxOnChange->isChecked()) << "the open dialog follows the option";
    });
    EXPECT_EQ(events, (QStringList{QStringLiteral("show"), QStringLiteral("hide")}));

    search->setNewStyle(true);
    withDialog([&](TfrmSzukaj& form) {
        EXPECT_FALSE(form.btnOK->font().bold());
        EXPECT_TRUE(form.btnFindNext->icon().isNull());
        EXPECT_FALSE(form.cbxOnChange->isChecked()) << "the boxes show the button's options";
    });
}

TEST_F(GridSearchTest, LookupColumnFindsThroughTheLookupTable)
{
    db::MemTable kinds;
    kinds.addField(QStringLiteral("TYP"), db::FieldType::String, 1);
    kinds.addField(QStringLiteral("OPIS"), db::FieldType::String, 20);
    kinds.open();
    // The two kinds match the two values that SetUp() puts in TYP, so each record finds its
    // description.
    for (const auto& [typ, opis] : {std::pair{"A", "Odbiorca"}, std::pair{"B", "Bank"}}) {
        kinds.append();
        kinds.fieldByName(QStringLiteral("TYP")).setAsString(QString::fromLatin1(typ));
        kinds.fieldByName(QStringLiteral("OPIS")).setAsString(QString::fromLatin1(opis));
        kinds.post();
    }
    // The fields are added before showGrid() opens the table. ID is needed although no column
    // shows it, since currentId() and goTo() read it.
    tbl->addField(QStringLiteral("ID"), db::FieldType::Integer);
    tbl->addField(QStringLiteral("NUMER"), db::FieldType::String, 10);
    tbl->addField(QStringLiteral("NAZWA"), db::FieldType::String, 40);
    tbl->addField(QStringLiteral("TYP"), db::FieldType::String, 1);
    // The TYP of a record is looked up in the TYP of `kinds` and the field shows the OPIS found
    // there: record 2 has "B" and shows "Bank".
    tbl->addLookupField(QStringLiteral("TYPOPIS"), db::FieldType::String, 20,
                        {&kinds, QStringLiteral("TYP"), QStringLiteral("TYP"), QStringLiteral("OPIS")});
    showGrid(QStringLiteral("TYPOPIS"));
    withDialog([&](TfrmSzukaj& form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Znajdź po \"Rodzaj\"."));
        form.cbxOnChange->setChecked(false);
        form.edtSzukaj->setText(QStringLiteral("ban"));
        // Record 5 is of kind A, so arriving at 2 is the work of the search: "ban" matches the
        // start of "Bank" with case ignored.
        goTo(5);
        zotest::click(form.btnOK);
        EXPECT_EQ(currentId(), 2) << "the first record of kind B";
        form.edtSzukaj->setText(QStringLiteral("Sklep"));
        goTo(5);
        zotest::click(form.btnOK);
        EXPECT_EQ(currentId(), 5) << "a value the lookup table lacks leaves the grid alone";
    });
    EXPECT_TRUE(dialogs.messages().empty());
}

class GridSearchStoreTest : public GridSearchTest
{
protected:
    // Lies in the fixture's own directory and does not exist until a test writes it, which the
    // first half of the next test relies on.
    QString iniPath() const { return tmp.path() + QStringLiteral("/szukaj.ini"); }
};

TEST_F(GridSearchStoreTest, OptionsAreReadAndWrittenOnlyWhenTheFileExists)
{
    showGrid();
    // Storing is switched on while the file is missing: the dialog must then open with the default
    // options and, on closing, write nothing.
    search->setStoreOptions(TZoStoreOptions(true, iniPath(), QStringLiteral("Kontrahenci")));
    withDialog([&](TfrmSzukaj& form) {
        EXPECT_TRUE(form.cbxOnChange->isChecked());
        form.edtSzukaj->setText(QStringLiteral("nowak"));
    });
    EXPECT_FALSE(QFile::exists(iniPath())) << "the file is never created";

    {
        // The file is made by hand, in a block of its own, and saved before the dialog opens. Keys
        // are the control's name with "_Checked" or "_Text", and a check is kept as the word True
        // or False. cbxPartialKey is left out on purpose to try a missing key.
        sys::Ini ini(iniPath());
        const QString s = QStringLiteral("Kontrahenci");
        ini.writeString(s, QStringLiteral("cbxOptions_Checked"), QStringLiteral("True"));
        ini.writeString(s, QStringLiteral("cbxCaseInsensitive_Checked"), QStringLiteral("True"));
        ini.writeString(s, QStringLiteral("cbxOnChange_Checked"), QStringLiteral("False"));
        ini.writeString(s, QStringLiteral("edtSzukaj_Text"), QStringLiteral("Jan"));
        ASSERT_TRUE(ini.save());
    }
    withDialog([&](TfrmSzukaj& form) {
        EXPECT_TRUE(form.cbxOptions->isChecked());
        EXPECT_EQ(form.height(), TfrmSzukaj::OptionsHeight);
        EXPECT_TRUE(form.cbxCaseInsensitive->isChecked());
        EXPECT_FALSE(form.cbxOnChange->isChecked());
        EXPECT_FALSE(form.cbxPartialKey->isChecked()) << "a missing key reads False";
        EXPECT_EQ(form.edtSzukaj->text(), QStringLiteral("Jan"));
        // The text read from the file is selected, so typing replaces it.
        EXPECT_EQ(form.edtSzukaj->selectedText(), QStringLiteral("Jan"));
        // Opening the dialog also puts what was read into the button's options. cbxCaseInsensitive
        // is checked, so the middle member is false.
        EXPECT_EQ(search->searchOptions(), (TZoSearchOptions{false, false, false}));
        form.cbxPartialKey->setChecked(true);
        form.edtSzukaj->setText(QStringLiteral("Łódź"));
    });
    // Read afresh from the disk after the dialog has closed, so these values were really saved,
    // the Polish letters included.
    const sys::Ini ini(iniPath());
    const QString s = QStringLiteral("Kontrahenci");
    EXPECT_EQ(ini.readString(s, QStringLiteral("cbxPartialKey_Checked")), QStringLiteral("True"));
    EXPECT_EQ(ini.readString(s, QStringLiteral("cbxOnChange_Checked")), QStringLiteral("False"));
    EXPECT_EQ(ini.readString(s, QStringLiteral("edtSzukaj_Text")), QStringLiteral("Łódź"));
}

TEST_F(GridSearchStoreTest, SwitchingOnNeedsFileAndSection)
{
    // A reference to the button's own options, so each setter below acts on the button.
    TZoStoreOptions& store = search->storeOptions();
    // Each refused switch-on shows one message, which needs its answer queued first. The file name
    // is asked for before the section; the third try has both, shows nothing and so gets no
    // answer.
    dialogs.answer(mrOk);
    store.setActive(true);
    EXPECT_FALSE(store.active());
    store.setIniFileName(iniPath());
    dialogs.answer(mrOk);
    store.setActive(true);
    EXPECT_FALSE(store.active());
    store.setIniSection(QStringLiteral("Kontrahenci"));
    store.setActive(true);
    EXPECT_TRUE(store.active());
    ASSERT_EQ(dialogs.messages().size(), 2u);
    EXPECT_EQ(dialogs.messages()[0].request.text, QStringLiteral("Wymagane \"IniFileName\"."));
    EXPECT_EQ(dialogs.messages()[0].request.caption, QStringLiteral("Błąd"));
    EXPECT_EQ(dialogs.messages()[1].request.text, QStringLiteral("Wymagane \"IniSection\"."));
}

} // namespace
