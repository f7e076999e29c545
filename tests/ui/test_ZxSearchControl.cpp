// The search box: splitting strings, the presets and the owner's extra items,
// the state string both ways (malformed parts skipped), the grey hint and its
// delay, putting back the last search on leaving, and what Enter, "..." and
// the menu's items raise.
#include "ui/ZxSearchControl.h"

#include "support/gui/GuiInput.h"
#include "ui/WindowUtils.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

namespace {

using C = TZxCustomSearchControl;

// A window with the search box and a second field to leave it for.
struct Box
{
    // Owns both fields: they are created with it as their parent and go when it does, so nothing
    // deletes them separately.
    QWidget window;
    C* search;
    QLineEdit* other;
    // A log of what the control raised, in order, one string per event. "search '' 8192" is a
    // search for an empty text in field 8192.
    QStringList events;

    // The kind and the extra items are set before Loaded(), which builds the menu from them. The
    // log is emptied last, so that a test sees only the events it causes itself.
    explicit Box(uint8_t kind, const QStringList& extraFields = {}, const QStringList& extraOptions = {})
    {
        auto* layout = new QVBoxLayout(&window);
        search = new C(&window);
        search->setObjectName(QStringLiteral("edtSzukaj"));
        other = new QLineEdit(&window);
        layout->addWidget(search);
        layout->addWidget(other);
        search->Kind = kind;
        search->ExtraFields = extraFields;
        search->ExtraOptions = extraOptions;
        // Without a chosen field the item is null and -1 is logged for it.
        search->OnSearch = [this](C*, const QString& text, TZxSearchControlItem* item) {
            events << QStringLiteral("search '%1' %2").arg(text).arg(item ? item->Id() : -1);
        };
        search->OnFieldChange = [this](C*, TZxSearchControlItem* item) {
            events << QStringLiteral("field %1").arg(item ? item->Id() : -1);
        };
        search->OnOptionChange = [this](C*, TZxSearchControlItem* item) {
            // The checked state is logged as 1 or 0, as in "option 16384 0" for an option just
            // switched off.
            events << QStringLiteral("option %1 %2").arg(item->Id()).arg(item->isChecked());
        };
        search->OnTextChange = [this](C*) { events << QStringLiteral("text"); };
        search->Loaded();
        events.clear();
    }
    // The menu as captions: "(*)" a chosen field, "[x]" a checked option.
    QStringList menu() const
    {
        // Chosen fields and checked options look the same here: both get " *" after the
        // identifier, as in "NIP 8194 *". A separator becomes "-".
        QStringList items;
        for (const QAction* a : search->menu()->actions()) {
            if (a->isSeparator()) {
                items << QStringLiteral("-");
                continue;
            }
            // Separators are plain actions and have been skipped above. The cast relies on the
            // remaining actions being TZxSearchControlItem.
            const auto* item = static_cast<const TZxSearchControlItem*>(a);
            items << QStringLiteral("%1 %2%3")
                         .arg(item->Caption())
                         .arg(item->Id())
                         .arg(a->isChecked() ? QStringLiteral(" *") : QString());
        }
        return items;
    }
    // Counts a text in any colour but black as grey, so it relies on black being the normal text
    // colour.
    bool grey() const { return search->palette().color(QPalette::Text) != QColor(Qt::black); }
    // Gives null for an identifier the menu does not have. The tests use the result directly, so
    // they ask only for items of the kind they set.
    TZxSearchControlItem* menuItem(int id) const
    {
        for (QAction* a : search->menu()->actions())
            if (!a->isSeparator() && static_cast<TZxSearchControlItem*>(a)->Id() == id)
                return static_cast<TZxSearchControlItem*>(a);
        return nullptr;
    }
};

} // namespace

TEST(ZxSearchControlTest, SplitStringCutsAtEveryExactOccurrence)
{
    struct Case
    {
        QString separator, text;
        QStringList parts;
    };
    // The separator is matched whole and by case: "::" leaves the single colon in "cd:e", and "x"
    // does not cut at "X". Separators at the ends give empty parts, so ";" alone gives two, while
    // an empty text gives none. An empty separator leaves the text in one piece.
    const Case cases[] = {
        {";", "", {}},
        {";", "a", {"a"}},
        {";", "a;;b", {"a", "", "b"}},
        {";", "a;b;", {"a", "b", ""}},
        {";", ";a", {"", "a"}},
        {";", ";", {"", ""}},
        {"::", "ab::cd:e", {"ab", "cd:e"}},
        {"x", "aXbxc", {"aXb", "c"}},
        {"", "abc", {"abc"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitString(c.separator, c.text), c.parts)
            << c.separator.toStdString() << " " << c.text.toStdString();
    TZxArrayOfString array;
    AppendString(array, QStringLiteral("x"));
    // A null string is added like any other and compares equal to "" in the list.
    AppendString(array, QString());
    EXPECT_EQ(array, (QStringList{"x", ""}));
}

TEST(ZxSearchControlTest, KindsPresetTheirFieldsAndOptions)
{
    // The options shared by kinds 1, 4 and 7, where searching by a fragment starts switched off.
    // Kind 2 has the same two options but starts with both on.
    const QStringList options10 = {"-", "Ignoruj wielkość liter 16384 *",
                                   "Wyszukaj po fragmencie tekstu 16385"};
    EXPECT_EQ(Box(2).menu(),
              (QStringList{"Nazwa skrócona 8192 *", "Nazwa pełna 8193", "NIP 8194", "Kod kreskowy 8195",
                           "Miejscowość 8196", "-", "Ignoruj wielkość liter 16384 *",
                           "Wyszukaj po fragmencie tekstu 16385 *"}));
    EXPECT_EQ(Box(4).menu(),
              QStringList({"Indeks artykułu 8212 *", "Drugi indeks artykułu 8213", "Nazwa artykułu 8214"}) +
                  options10);
    // Kinds 1 and 7 have no fields, so their menu starts with the separator.
    EXPECT_EQ(Box(1).menu(), options10);
    EXPECT_EQ(Box(7).menu(), options10);
    Box none(0);
    EXPECT_EQ(none.menu(), QStringList{"-"});
    // Kind 0 has neither fields nor options. No field is chosen, and with no caption to show as a
    // hint the box stays empty.
    EXPECT_EQ(none.search->SelectedFieldId(), -1);
    EXPECT_EQ(none.search->text(), QString());

    // The default field when valid, else the first.
    for (const auto& [defaultField, chosen] : {std::pair{3, 8195}, std::pair{5, 8192}, std::pair{-1, 8192}}) {
        C control;
        control.Kind = 2;
        // DefaultField is an index, not an identifier: 3 chooses 8192 + 3 = 8195. Kind 2 has five
        // fields, 0 to 4, so 5 and -1 are both out of range and give the first one.
        control.DefaultField = defaultField;
        control.Loaded();
        EXPECT_EQ(control.SelectedFieldId(), chosen) << defaultField;
        // The identifiers of this kind run on without gaps from 8192 and the fields stand first in
        // the menu, so the difference is the position of the action. The hint is the chosen
        // field's text.
        EXPECT_EQ(control.HintText(), control.menu()->actions()[control.SelectedFieldId() - 8192]->text());
    }
}

TEST(ZxSearchControlTest, ExtraItemsSkipCommentsAndTakeGivenOrCountedIdentifiers)
{
    // A given identifier does not use up a counted one: "Kod" gets 12288, "Symbol" brings its own
    // 12345, and "A&B" goes on with 12289. Comments and empty entries take no number either.
    // Options are counted in the same way from 20480.
    Box box(0, {"#comment", "", "Kod", "Symbol:12345", "A&B", "Dalej"}, {"Tylko aktywne", "Z opisem:20999"});
    EXPECT_EQ(box.menu(), (QStringList{"Kod 12288 *", "Symbol 12345", "A&B 12289", "Dalej 12290", "-",
                                       "Tylko aktywne 20480", "Z opisem 20999"}));
    EXPECT_EQ(box.search->FieldCount(), 4);
    // Caption() keeps "A&B" while the action's text has the sign doubled, since Qt would take a
    // single & as marking the shortcut letter.
    EXPECT_EQ(box.menuItem(12289)->text(), QStringLiteral("A&&B")); // shown as given, no mnemonic

    C bad;
    bad.ExtraFields = QStringList{"Symbol:abc"};
    // Assigning the list raises nothing. The identifier is read in Loaded(), and that is where a
    // text that is no number throws.
    EXPECT_THROW(bad.Loaded(), std::invalid_argument);
}

TEST(ZxSearchControlTest, StateStringRoundTrip)
{
    Box box(2);
    box.search->SetOption(C::idFragment, false);
    // Display state 1 means that the box holds the user's text. In state 0 the text is the hint
    // and does not count as a search text.
    box.search->SetDisplayState(1);
    box.search->setText(QStringLiteral("abc"));
    // The parts are separated by semicolons: F has the search text in Base64, each O an option's
    // identifier with 1 or 0, and T the chosen field.
    EXPECT_EQ(box.search->GetState(), QStringLiteral("F:YWJj;O16384:1;O16385:0;T:8192"));

    box.search->SetDisplayState(0);
    // In the hint state the F part is empty, while the options and the field are still written.
    EXPECT_EQ(box.search->GetState(), QStringLiteral("F:;O16384:1;O16385:0;T:8192"));

    Box other(2);
    other.search->SetState(QStringLiteral("F:WmHFvMOzxYLEhw==;O16384:0;O16385:1;T:8196"));
    EXPECT_EQ(other.search->SearchText(), QStringLiteral("Zażółć"));
    EXPECT_EQ(other.search->DisplayState(), 1);
    EXPECT_EQ(other.search->SelectedFieldId(), C::idMiejscowosc);
    EXPECT_FALSE(other.search->IsOptionChecked(C::idIgnorujWielkosc));
    EXPECT_TRUE(other.search->IsOptionChecked(C::idFragment));
    // The state put in also becomes the saved one, which the control goes back to when it is left
    // without a search.
    EXPECT_EQ(other.search->SavedState(), other.search->GetState());
    EXPECT_TRUE(other.events.isEmpty()); // no events while a state is put back
}

TEST(ZxSearchControlTest, SetStateSkipsMalformedPartsAndNumbers)
{
    struct Case
    {
        const char* state;
        const char* text; // the search text afterwards
        int field;        // the chosen field
        bool ignoreCase;  // option 16384
    };
    // Each starts from text "abc", field 8192, option 16384 checked.
    const Case cases[] = {
        {"F:;T:8193", "", C::idNazwaPelna, true},
        {"O16384:x", "abc", C::idNazwaSkrocona, false},
        {"O16384:0;O16384:1", "abc", C::idNazwaSkrocona, true},
        {"Oabc:1;T:abc;O16384", "abc", C::idNazwaSkrocona, true},
        {"F;F:a:b;:1;T:9999;O99:0", "abc", C::idNazwaSkrocona, true},
        {"F:!!!", "abc", C::idNazwaSkrocona, true},
        {"f:eHl6;t:8193", "abc", C::idNazwaSkrocona, true},
        {"F:eHl6", "xyz", C::idNazwaSkrocona, true},
        {"O8193:1", "abc", C::idNazwaSkrocona, true}, // a field is no option
    };
    // A part with no colon or with two is skipped, as are lower-case letters, unknown identifiers
    // and a text that is not Base64. The value "x" for an option is not skipped: it unchecks the
    // option. When an option comes twice, the later part wins.
    for (const Case& c : cases) {
        Box box(2);
        box.search->SetSearchText(QStringLiteral("abc"));
        box.search->SetState(QString::fromLatin1(c.state));
        EXPECT_EQ(box.search->SearchText(), QString::fromLatin1(c.text)) << c.state;
        EXPECT_EQ(box.search->SelectedFieldId(), c.field) << c.state;
        EXPECT_EQ(box.search->IsOptionChecked(C::idIgnorujWielkosc), c.ignoreCase) << c.state;
    }
}

TEST(ZxSearchControlTest, TheHintShowsGreyUntilTheUserIsInTheBox)
{
    Box box(2);
    // Focus events reach only an active window, and the hint depends on them, so the test cannot
    // go on without one.
    ASSERT_TRUE(zotest::showActive(&box.window));
    box.other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(box.search->text(), QStringLiteral("Nazwa skrócona"));
    EXPECT_TRUE(box.grey());
    // The grey caption is only what text() shows. SearchText() stays empty, so the hint itself is
    // never searched for.
    EXPECT_EQ(box.search->SearchText(), QString());

    box.search->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(box.search->text(), QString());
    EXPECT_FALSE(box.grey());

    // Another field chosen while the box is empty: its caption in grey for a moment.
    box.menuItem(C::idNip)->trigger();
    EXPECT_EQ(box.events, QStringList{"field 8194"});
    EXPECT_EQ(box.search->text(), QStringLiteral("NIP"));
    EXPECT_TRUE(box.grey());
    EXPECT_TRUE(box.search->hintTimer()->isActive());
    EXPECT_EQ(box.search->hintTimer()->interval(), 1000);
    // Restarting the timer with 0 replaces the delay of 1000 ms, so the test need not wait a whole
    // second. qWaitFor() then runs the event loop, without which the timer could not fire.
    box.search->hintTimer()->start(0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !box.grey(); }));
    EXPECT_EQ(box.search->text(), QString());
    EXPECT_FALSE(box.search->hintTimer()->isActive());

    // Typed into the grey caption before the delay ran out: the typed character stays.
    box.menuItem(C::idNazwaPelna)->trigger();
    // The typing below tests something only while the caption is still in the box, so a missing
    // caption ends the test here.
    ASSERT_TRUE(box.grey());
    zotest::typeText(QStringLiteral("k"));
    // The caption is removed before the character goes in. Otherwise the box would hold the
    // caption and the "k" together.
    EXPECT_EQ(box.search->text(), QStringLiteral("k"));
    EXPECT_FALSE(box.grey());
    EXPECT_EQ(box.events.last(), QStringLiteral("text"));
}

TEST(ZxSearchControlTest, LeavingTheBoxPutsBackTheLastSearch)
{
    Box box(2);
    ASSERT_TRUE(zotest::showActive(&box.window));
    zotest::typeInto(box.search, QStringLiteral("Kowal"));
    // Enter both searches and makes the current state, the text "Kowal" with the fragment option
    // on, the one to go back to.
    zotest::pressKey(Qt::Key_Return);
    EXPECT_EQ(box.events.last(), QStringLiteral("search 'Kowal' 8192"));

    zotest::typeText(QStringLiteral("ski"));
    box.search->SetOption(C::idFragment, false); // changed without searching, too
    // The box now holds "Kowalski" with the option off, neither of them searched for. Losing the
    // focus puts back the text and the option together.
    box.other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(box.search->SearchText(), QStringLiteral("Kowal"));
    EXPECT_TRUE(box.search->IsOptionChecked(C::idFragment));

    // An emptied last search: the hint comes back.
    box.search->setFocus();
    box.search->Clear();
    // Searching for an empty text counts as a search too. It replaces "Kowal" as the last one, so
    // leaving the box brings up the hint and not the old text.
    zotest::pressKey(Qt::Key_Return);
    EXPECT_EQ(box.events.last(), QStringLiteral("search '' 8192"));
    box.other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(box.search->text(), QStringLiteral("Nazwa skrócona"));
    EXPECT_TRUE(box.grey());
}

TEST(ZxSearchControlTest, EnterEllipsisAndTheMenuRaiseTheirEvents)
{
    Box box(2);
    ASSERT_TRUE(zotest::showActive(&box.window));
    box.other->setFocus();
    QApplication::processEvents();
    // Enter in the hint state searches with an empty text.
    ASSERT_EQ(box.search->DisplayState(), 0);
    // The key is sent to the box directly, as the focus is in the other field. The event carries
    // an empty text although the box shows the field's caption.
    QTest::keyClick(box.search, Qt::Key_Return);
    EXPECT_EQ(box.events, QStringList{"search '' 8192"});

    // "..." searches while the owner gives it nothing else to do; Ctrl+Down is "...".
    box.events.clear();
    box.search->ellipsisButton()->trigger();
    QTest::keyClick(box.search, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(box.events, (QStringList{"search '' 8192", "search '' 8192"}));
    int ellipsis = 0;
    // Once the owner sets this handler, the button calls it in place of the search, so the log
    // stays empty.
    box.search->OnEllipsisClick = [&](C*) { ++ellipsis; };
    box.events.clear();
    box.search->ellipsisButton()->trigger();
    EXPECT_EQ(ellipsis, 1);
    EXPECT_TRUE(box.events.isEmpty());

    // Triggering the item flips the option, which kind 2 starts with switched on. The event gives
    // the new state, 0.
    box.menuItem(C::idIgnorujWielkosc)->trigger();
    EXPECT_EQ(box.events, QStringList{"option 16384 0"});
    EXPECT_FALSE(box.search->IsOptionChecked(C::idIgnorujWielkosc));
    // A checkable action would normally lose its mark when triggered again, which would leave the
    // box with no field.
    box.menuItem(C::idNazwaSkrocona)->trigger(); // the chosen one again stays chosen
    EXPECT_EQ(box.search->SelectedFieldId(), C::idNazwaSkrocona);
    EXPECT_TRUE(box.menuItem(C::idNazwaSkrocona)->isChecked());

    // Alt+Down opens the menu under the box.
    QTest::keyClick(box.search, Qt::Key_Down, Qt::AltModifier);
    EXPECT_TRUE(box.search->menu()->isVisible());
    // The menu's position is in screen coordinates, so the lower left corner of the box is
    // converted before the comparison.
    EXPECT_EQ(box.search->menu()->pos(), box.search->mapToGlobal(box.search->rect().bottomLeft()));
    box.search->menu()->close();
}

TEST(ZxSearchControlTest, SearchesWithUpdatesLockedRaiseNothingAndEnterStaysWithTheBox)
{
    Box box(2);
    box.search->BeginUpdate();
    // Between BeginUpdate() and EndUpdate() nothing is raised, not even for a direct call of
    // Search().
    box.search->Search(0);
    box.search->SetOption(C::idFragment, false);
    // Takes an index. The choice is made in spite of the lock, as the search after it shows: 8192
    // + 2 = 8194.
    box.search->SelectField(2);
    box.search->EndUpdate();
    // One call more than BeginUpdate() was called. If the count fell to -1, the control would not
    // be back in its unlocked state, and the search below checks that it is.
    box.search->EndUpdate(); // never below 0
    EXPECT_TRUE(box.events.isEmpty());
    box.search->Search(0);
    EXPECT_EQ(box.events, QStringList{"search '' 8194"});

    box.search->SetReadOnly(true);
    EXPECT_TRUE(box.search->isReadOnly());
    // The box uses Enter for searching, so it is left out of moving between fields with Enter,
    // here even when read-only. An ordinary line edit takes part.
    EXPECT_FALSE(AcceptsEnterNavigation(box.search));
    EXPECT_TRUE(AcceptsEnterNavigation(box.other));
}
