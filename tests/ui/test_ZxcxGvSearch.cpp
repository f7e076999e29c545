// The column search: the comparison as a table of cases, then the dialog on a
// grid view: where a search starts and which row it focuses, dates and amounts
// whatever the cells show, the enabled "Szukaj", and the parameters the view keeps.
#include "ui/uZxcxGvSearch.h"

#include "platform/db/DataSource.h"
#include "platform/db/MemTable.h"
#include "platform/widgets/GridView.h"
#include "support/gui/DialogHandler.h"
#include "support/gui/GuiInput.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using widgets::GridEditorKind;
using widgets::GridView;

namespace {

// The match is anchored at both ends: "ab" fails on "abc", and "a%b%c" fails on "aXbYcZ" because
// nothing covers the "Z". A "%" may stand for no characters, so "%a%a%" matches "aa", yet each
// literal part needs its own characters, so a single "a" fails. For "%ab" against "abXab" the
// matcher must not settle for the first "ab", since only the last one reaches the end. Case counts
// at this level: "AB" does not match "ab".
TEST(GvSearchPattern, PercentStandsForAnyRunAndThePatternCoversTheWholeText)
{
    const struct
    {
        const char* pattern;
        const char* text;
        bool matches;
    } cases[] = {
        {"%ab", "xxab", true}, {"%ab", "abXab", true},    {"%ab", "abx", false},
        {"ab%", "abc", true},  {"a%c%", "abcd", true},    {"AB", "ab", false},
        {"ab", "ab", true},    {"ab", "abc", false},      {"%", "", true},
        {"%%", "x", true},     {"a%b%c", "aXbYc", true},  {"a%b%c", "aXbYcZ", false},
        {"%a%a%", "aa", true}, {"%a%a%", "a", false},     {"", "", true},
        {"", "x", false},      {"Łódź%", "Łódź 1", true}, {"%ść", "Gość", true},
    };
    // The table lists the pattern first, but the function takes the text first. Both are decoded
    // from UTF-8 so that "Ł" or "ś" arrives as one character rather than two bytes.
    for (const auto& c : cases)
        EXPECT_EQ(GvSearchMatchesPattern(QString::fromUtf8(c.text), QString::fromUtf8(c.pattern)), c.matches)
            << c.pattern << " / " << c.text;
}

// The criteria from the dialog's options, against a cell's display text and value.
TEST(GvSearchPattern, TextDateAndAmountColumns)
{
    // The cell's value is a date-time at midnight, while a typed date has no time part; the two
    // must still compare equal.
    const QVariant march5(QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    const struct
    {
        GridEditorKind editor;
        const char* text;
        // These flags stand in the order in which GvSearchCriteria takes them. For "kow" with all
        // three set the pattern is "%KOW%", held against "KOWALSKI"; without ignoreCase it stays
        // "%kow%" and misses the capital "K".
        bool ignoreCase, addStart, addEnd;
        const char* display;
        // A cell has two sides, the text it shows and the value beneath it. The cases let them
        // disagree, which shows which side decided the match.
        QVariant value;
        bool matches;
    } cases[] = {
        // Texts: the boxes add "%" where there is none; IgnoreCase upper-cases both sides.
        {GridEditorKind::Text, "kow", false, true, true, "Kowalski", "Kowalski", false},
        {GridEditorKind::Text, "kow", true, true, true, "Kowalski", "Kowalski", true},
        {GridEditorKind::Text, "%kow%", true, true, true, "Nowakowski", "Nowakowski", true},
        {GridEditorKind::Text, "AB", false, false, false, "ab", "ab", false},
        {GridEditorKind::Text, "AB", true, false, false, "ab", "ab", true},
        {GridEditorKind::Text, "ab", false, false, true, "abc", "abc", true},
        {GridEditorKind::Default, "05-03-2024", false, false, false, "05-03-2024", march5, true},
        // Dates: read as a date, whatever the cell shows; otherwise as text.
        {GridEditorKind::Date, "05-03-2024", false, false, false, "2024.03.05", march5, true},
        {GridEditorKind::Date, "5-3-2024", false, false, false, "2024.03.05", march5, true},
        {GridEditorKind::Date, "06-03-2024", false, false, false, "2024.03.05", march5, false},
        {GridEditorKind::Date, "%.03.%", false, false, false, "2024.03.05", march5, true},
        {GridEditorKind::Date, ".03.", false, true, true, "2024.03.05", march5, true},
        {GridEditorKind::Date, "30-12-1899", false, false, false, "", QVariant(), true}, // null is day 0
        // A value that is no date: the text decides.
        {GridEditorKind::Date, "05-03-2024", false, false, false, "05-03-2024", QString("x"), true},
        {GridEditorKind::Date, "05-03-2024", false, false, false, "x", QString("x"), false},
        {GridEditorKind::Date, "05-03-2024", false, false, false, "05-03-2024", QString("05-03-2024"), true},
        // Amounts: read as a number, whatever the cell shows; otherwise as text.
        {GridEditorKind::Currency, "1234,5", false, false, false, "1 234,50 PLN", 1234.5, true},
        {GridEditorKind::Currency, "1 234,50", false, false, false, "1 234,50 PLN", 1234.5, true},
        {GridEditorKind::Currency, "1234.5", false, false, false, "1 234,50 PLN", 1234.5, true},
        {GridEditorKind::Currency, "1234", false, false, false, "1 234,50 PLN", 1234.5, false},
        {GridEditorKind::Currency, "0", false, false, false, "", QVariant(), true}, // null is 0
        {GridEditorKind::Currency, "0,3", false, false, false, "0,30 PLN", 0.1 + 0.2, true},
        {GridEditorKind::Currency, "pln", true, true, false, "1 234,50 PLN", 1234.5, true},
        {GridEditorKind::Currency, "%50 PLN", false, false, false, "1 234,50 PLN", 1234.5, true},
        // Amounts typed into a text column compare as text.
        {GridEditorKind::Text, "1234,5", false, false, false, "1 234,50 PLN", 1234.5, false},
    };
    for (const auto& c : cases) {
        // The column's editor kind decides how the typed text is read, before any cell is looked
        // at. "1234,5" is an amount in a Currency column and matches 1234.5, but in a Text column
        // it is a plain pattern and fails against "1 234,50 PLN".
        const TGvSearchCriteria criteria =
            GvSearchCriteria(QString::fromUtf8(c.text), c.ignoreCase, c.addStart, c.addEnd, c.editor);
        // Amounts cannot be compared bit for bit: 0.1 + 0.2 is 0.30000000000000004 as a double,
        // yet the typed "0,3" has to match it. The tolerance must stay well below half a unit,
        // since "1234" must not match 1234.5.
        EXPECT_EQ(GvSearchMatches(criteria, QString::fromUtf8(c.display), c.value), c.matches)
            << c.text << " / " << c.display;
    }
}

// Without fromNext the focused row is ignored: down starts at 0 and up at count - 1, here 9. With
// fromNext the start is one row on from the focus, held within 0 to count - 1: 9 + 1 = 10 becomes
// 9, and 0 - 1 becomes 0. No focus (-1) leads to row 0 in both directions. An empty view gives -1,
// which is no row at all.
TEST(GvSearchPattern, StartRowByDirectionAndStartClampedToTheRows)
{
    const struct
    {
        bool fromNext, up;
        int focused, count, start;
    } cases[] = {
        {false, false, 3, 10, 0}, {false, true, 3, 10, 9}, {true, false, 3, 10, 4},
        {true, true, 3, 10, 2},   {true, true, 0, 10, 0},  {true, false, 9, 10, 9},
        {true, false, -1, 10, 0}, {true, true, -1, 10, 0}, {false, false, 0, 0, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GvSearchStartRow(c.fromNext, c.up, c.focused, c.count), c.start)
            << c.fromNext << c.up << " focused " << c.focused;
}

// ---- the dialog on a view ------------------------------------------------------------------

class GvSearchTest : public zotest::GuiTest
{
protected:
    // The table is filled and formatted before the views are attached to it through the one shared
    // source.
    void SetUp() override
    {
        table.addField(QStringLiteral("NAZWA"), db::FieldType::String, 30);
        table.addField(QStringLiteral("DATA"), db::FieldType::Date);
        table.addField(QStringLiteral("KWOTA"), db::FieldType::Money);
        table.open();
        // The expected row numbers below depend on this order. Rows 0 and 1 end in "ab"; rows 1, 2
        // and 4 begin with it; rows 0 and 3 share a date; rows 0 and 4 share an amount. A changed
        // or inserted row shifts the results of several tests.
        const struct
        {
            const char* name;
            QDate date;
            double amount;
        } rows[] = {{"xxab", QDate(2024, 3, 5), 10.5},
                    {"abXab", QDate(2024, 1, 15), 1234.5},
                    {"abx", QDate(2023, 12, 31), 0.3},
                    {"Kowalski", QDate(2024, 3, 5), 99},
                    {"abc", QDate(2022, 6, 1), 10.5}};
        for (const auto& r : rows) {
            table.append();
            table.fieldByName(QStringLiteral("NAZWA")).setAsString(QString::fromUtf8(r.name));
            table.fieldByName(QStringLiteral("DATA")).setAsDate(r.date);
            table.fieldByName(QStringLiteral("KWOTA")).setAsDouble(r.amount);
            table.post();
        }
        // The cells show year first, while the searches type day first, so a typed date can only
        // be found through the value and not through the shown text.
        table.fieldByName(QStringLiteral("DATA")).setDisplayFormat(QStringLiteral("yyyy.mm.dd"));
        // Appending leaves the table on its last record, so it is moved back to the first one.
        table.first();
        source.setDataSet(&table);
        // Both views have the same columns and the same source, so a difference in their search
        // parameters can only come from the view itself.
        for (GridView* v : {&view, &other}) {
            v->addColumn(QStringLiteral("NAZWA"), QStringLiteral("Nazwisko"), GridEditorKind::Text);
            v->addColumn(QStringLiteral("DATA"), QStringLiteral("Data"), GridEditorKind::Date);
            v->addColumn(QStringLiteral("KWOTA"), QStringLiteral("Kwota"), GridEditorKind::Currency);
            v->setDataSource(&source);
        }
    }
    void TearDown() override
    {
        // The views let go of the source while it and the table still exist; the members are
        // destroyed only after this.
        view.setDataSource(nullptr);
        other.setDataSource(nullptr);
        GuiTest::TearDown();
    }

    // Fills the dialog, presses "Szukaj" once for each entry of presses (expecting
    // that focused row, -1: the "not found" box) and closes it with "Anuluj".
    void search(int column, const QString& text, std::initializer_list<int> presses, bool ignoreCase = false,
                int start = 0, int direction = 1)
    {
        // The handler is set up before ShowGridViewSearch opens the dialog and runs while it is
        // open. Copying presses does not copy its elements: the array belongs to the caller's
        // expression, so the handler must have run before search() returns.
        dialogs.answerDialog([=, this](QDialog& d) {
            // The cast is unchecked, so the dialog that opens here has to be the search dialog.
            auto& w = static_cast<TfrmZxGvSearch&>(d);
            w.edtTekst->setText(text);
            // The two "%" boxes are not set here, so they keep whatever the view remembers, which
            // is unchecked on a fresh one.
            w.chbIgnoreCase->setChecked(ignoreCase);
            // Start 0 is from the beginning and 1 from the next row; direction 0 is up and 1 is
            // down. The defaults of search() are therefore from the beginning, downwards.
            w.cxRgPoczatek->setItemIndex(start);
            w.cxRgKierunek->setItemIndex(direction);
            for (int expected : presses) {
                // The answer has to be waiting before the click, because the "not found" box opens
                // during it.
                if (expected < 0) dialogs.answer(mrOk);
                zotest::click(w.btnSzukaj);
                EXPECT_TRUE(w.isVisible()) << "the dialog stays open";
                if (expected >= 0) {
                    EXPECT_EQ(view.focusedRow(), expected) << text.toStdString();
                } else {
                    // Guards back() against an empty list. A failed ASSERT leaves only this
                    // handler, not the test that called search().
                    ASSERT_FALSE(dialogs.messages().empty());
                    EXPECT_EQ(dialogs.messages().back().request.caption, QStringLiteral("Informacja"));
                    EXPECT_EQ(dialogs.messages().back().request.text,
                              QStringLiteral("Szukany tekst nie został odnaleziony."));
                    EXPECT_EQ(dialogs.messages().back().request.buttons, widgets::MessageButtons::Ok);
                }
            }
            // A search does not close the dialog, so it has to be closed here for
            // ShowGridViewSearch to return.
            zotest::click(w.btnAnuluj);
        });
        ShowGridViewSearch(&view, view.column(column));
    }

    db::MemTable table;
    db::DataSource source;
    GridView view;
    GridView other;
};

TEST_F(GvSearchTest, TheDialogAsDesigned)
{
    // With no column passed below, the focused one is used; column 1 is the one titled "Data",
    // which the group box shows between spaces.
    view.setFocusedColumn(view.column(1));
    dialogs.answerDialog([](QDialog& d) {
        auto& w = static_cast<TfrmZxGvSearch&>(d);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Wyszukiwanie"));
        EXPECT_GE(w.width(), 388);
        EXPECT_GE(w.height(), 177);
        EXPECT_TRUE(w.keyPreview());
        EXPECT_EQ(w.gbxKolumna->title(), QStringLiteral(" Data "));
        EXPECT_EQ(w.lblNaglowek->text(), QStringLiteral("  Znajdź wiersz zawierający tekst"));
        EXPECT_EQ(zotest::child<QGroupBox>(&w, QStringLiteral("cxRgPoczatek"))->title(),
                  QStringLiteral(" Początek szukania "));
        EXPECT_EQ(w.cxRgPoczatek->item(1)->text(), QStringLiteral("Od kolejnego wiersza"));
        EXPECT_EQ(w.cxRgKierunek->item(0)->text(), QStringLiteral("W górę"));
        EXPECT_EQ(zotest::child<QCheckBox>(&w, QStringLiteral("chbDodajNaKonc"))->text(),
                  QStringLiteral("Dodaj znak % na końcu tekstu"));
        EXPECT_EQ(w.lblUwaga->text(), QStringLiteral("Użyj % do reprezentacji serii znaków"));
        EXPECT_EQ(w.defaultButton(), w.btnSzukaj);
        EXPECT_EQ(w.cancelButton(), w.btnAnuluj);
        // A fresh view: empty, from the beginning, downwards, nothing checked.
        EXPECT_EQ(w.cxRgPoczatek->itemIndex(), 0);
        EXPECT_EQ(w.cxRgKierunek->itemIndex(), 1);
        EXPECT_FALSE(w.chbIgnoreCase->isChecked() || w.chbDodajNaPocz->isChecked() ||
                     w.chbDodajNaKonc->isChecked());
        // "Szukaj" needs a text that is not "%" alone.
        const struct
        {
            // Only the empty text and a lone "%" disable the button. A space counts as text, and
            // "%%" is accepted although it matches the same rows as "%".
            const char* text;
            bool enabled;
        } texts[] = {{"", false}, {"%", false}, {"%%", true}, {"a", true}, {" ", true}};
        for (const auto& t : texts) {
            w.edtTekst->setText(QString::fromUtf8(t.text));
            EXPECT_EQ(w.btnSzukaj->isEnabled(), t.enabled) << t.text;
        }
        zotest::click(w.btnAnuluj);
    });
    ShowGridViewSearch(&view, nullptr); // the focused column
    EXPECT_EQ(dialogs.dialogs().size(), 1u);
}

TEST_F(GvSearchTest, EachPressFindsTheNextRowAndTheDialogStaysOpen)
{
    // From the beginning every press finds the first match again.
    search(0, QStringLiteral("%ab"), {0, 0}, false, 0, 1);
    // From the next row: the matches in turn, then the box.
    view.setFocusedRow(0);
    // From row 0 the first press starts at row 1 and finds "abXab". The second starts at row 2,
    // where none of "abx", "Kowalski" and "abc" ends in "ab", so the box appears; the search does
    // not wrap round to row 0.
    search(0, QStringLiteral("%ab"), {1, -1}, false, 1, 1);
    // The start after the last row is the last row.
    view.setFocusedRow(0);
    // The third press starts at row 3, passes over "Kowalski" and finds row 4. The fourth would
    // start at row 5, is held at 4 and finds the same row again, so this search never reaches the
    // box.
    search(0, QStringLiteral("ab%"), {1, 2, 4, 4}, false, 1, 1);
    view.setFocusedRow(4);
    // Upwards from row 4 the starts are 3, 1 and 0: "Kowalski" is passed over for row 2, then row
    // 1 matches, and "xxab" in row 0 does not begin with "ab".
    search(0, QStringLiteral("ab%"), {2, 1, -1}, false, 1, 0);
    // Upwards from the start: from the last row.
    search(0, QStringLiteral("ab%"), {4}, false, 0, 0);
    // Focusing a row moves the dataset.
    EXPECT_EQ(table.fieldByName(QStringLiteral("NAZWA")).asString(), QStringLiteral("abc"));
}

TEST_F(GvSearchTest, UpFromTheNextRowOnTheFirstRowLooksAtRowZeroOnly)
{
    view.setFocusedRow(0);
    // The start 0 - 1 is held at 0, and "xxab" matches there, so both presses stay on the first
    // row.
    search(0, QStringLiteral("%ab%"), {0, 0}, false, 1, 0);
    // "abc" exists in row 4, but an upward search from row 0 has no other row to try. The focus
    // must survive the failed search.
    search(0, QStringLiteral("abc"), {-1}, false, 1, 0);
    EXPECT_EQ(view.focusedRow(), 0);
}

TEST_F(GvSearchTest, BothPercentBoxesFindKowalskiOnlyWithIgnoreCase)
{
    for (bool ignoreCase : {false, true}) {
        view.setFocusedRow(0);
        dialogs.answerDialog([=, this](QDialog& d) {
            auto& w = static_cast<TfrmZxGvSearch&>(d);
            w.edtTekst->setText(QStringLiteral("kow"));
            w.chbIgnoreCase->setChecked(ignoreCase);
            w.chbDodajNaPocz->setChecked(true);
            w.chbDodajNaKonc->setChecked(true);
            // Only the case-sensitive round ends in the box, so only that round needs an answer
            // waiting.
            if (!ignoreCase) dialogs.answer(mrOk);
            zotest::click(w.btnSzukaj);
            EXPECT_EQ(view.focusedRow(), ignoreCase ? 3 : 0);
            zotest::click(w.btnAnuluj);
        });
        ShowGridViewSearch(&view, view.column(0));
        // The message list grows over both rounds: the first adds one box and the second none, so
        // the count is 1 after each.
        EXPECT_EQ(dialogs.messages().size(), 1u);
    }
}

TEST_F(GvSearchTest, DatesAndAmountsWhateverTheCellsShow)
{
    // Makes sure the display format is in force; otherwise the date searches below could succeed
    // on the text alone.
    ASSERT_EQ(view.displayText(0, 1), QStringLiteral("2024.03.05"));
    search(1, QStringLiteral("15-01-2024"), {1});
    search(1, QStringLiteral("05-03-2024"), {0, 0});
    view.setFocusedRow(0);
    // From row 0 this passes rows 1 and 2 and finds the same date in row 3; row 4 differs, so the
    // second press brings the box.
    search(1, QStringLiteral("05-03-2024"), {3, -1}, false, 1);
    search(1, QStringLiteral("%.06.%"), {4}); // not a date: the text
    search(2, QStringLiteral("1234,5"), {1});
    search(2, QStringLiteral("0,3"), {2});
    // Rows 0, 1 and 4 all show ",50 PLN"; the search from the beginning takes the first.
    search(2, QStringLiteral("%,50 PLN"), {0}); // not a number: the text
    view.setFocusedRow(0);
    search(2, QStringLiteral("10,5"), {4}, false, 1);
}

TEST_F(GvSearchTest, TheViewKeepsTheLastParameters)
{
    dialogs.answerDialog([](QDialog& d) {
        auto& w = static_cast<TfrmZxGvSearch&>(d);
        w.edtTekst->setText(QStringLiteral("ab%"));
        w.chbIgnoreCase->setChecked(true);
        w.chbDodajNaKonc->setChecked(true);
        w.cxRgPoczatek->setItemIndex(1);
        w.cxRgKierunek->setItemIndex(0);
        w.reject(); // Esc or the window's close: kept all the same
    });
    ShowGridViewSearch(&view, view.column(0));
    // Read after the dialog has closed, so the values must have been written to the view by then.
    const TZxcxViewSearchParams& kept = view.searchParams();
    EXPECT_EQ(kept.Text, QStringLiteral("ab%"));
    EXPECT_TRUE(kept.IgnoreCase && kept.AddPercentEnd && kept.FromNext && kept.Up);
    EXPECT_FALSE(kept.AddPercentStart);

    dialogs.answerDialog([](QDialog& d) {
        auto& w = static_cast<TfrmZxGvSearch&>(d);
        EXPECT_EQ(w.edtTekst->text(), QStringLiteral("ab%"));
        EXPECT_TRUE(w.chbIgnoreCase->isChecked());
        EXPECT_FALSE(w.chbDodajNaPocz->isChecked());
        EXPECT_TRUE(w.chbDodajNaKonc->isChecked());
        EXPECT_EQ(w.cxRgPoczatek->itemIndex(), 1);
        EXPECT_EQ(w.cxRgKierunek->itemIndex(), 0);
        EXPECT_TRUE(w.btnSzukaj->isEnabled());
        zotest::click(w.btnAnuluj);
    });
    // Opened on another column than the first time: the parameters belong to the view, not to the
    // column.
    ShowGridViewSearch(&view, view.column(2));

    dialogs.answerDialog([](QDialog& d) {
        auto& w = static_cast<TfrmZxGvSearch&>(d);
        EXPECT_EQ(w.edtTekst->text(), QString());
        EXPECT_FALSE(w.chbIgnoreCase->isChecked() || w.chbDodajNaKonc->isChecked());
        EXPECT_EQ(w.cxRgPoczatek->itemIndex(), 0);
        EXPECT_EQ(w.cxRgKierunek->itemIndex(), 1);
        EXPECT_FALSE(w.btnSzukaj->isEnabled());
        zotest::click(w.btnAnuluj);
    });
    // The second view still has the defaults, although it shares its source with the first.
    ShowGridViewSearch(&other, other.column(0));
}

TEST_F(GvSearchTest, NoDialogWithoutRecordsOrColumn)
{
    // An unanswered dialog would fail the test.
    view.setRowFilter({0, widgets::GridFilterOperator::Equal, QStringLiteral("nikt")});
    // The filter leaves the view without rows while the table still holds five, so it is the
    // view's rows that count.
    ShowGridViewSearch(&view, view.column(0));
    GridView bare;
    ShowGridViewSearch(&bare, nullptr);
    // A null view has to be accepted and do nothing.
    ShowGridViewSearch(nullptr, nullptr);
    EXPECT_TRUE(dialogs.dialogs().empty());
}

} // namespace
