// The window half of the shared routines: top-level rows of a grid, the open
// statement windows, keys of an open combo list, deleting marked dictionary
// entries, and the reseller logo with its settings file found whatever its
// letter case.
#include "app/windows/WindowRoutines.h"

#include "AdminSuiteFixture.h"
#include "YearLocation.h"
#include "app/ZoUser.h"
#include "app/ZomuUtils.h"
#include "platform/calc/BitSelect.h"
#include "platform/sys/Ini.h"
#include "platform/sys/Paths.h"
#include "support/gui/DialogHandler.h"
#include "support/gui/GuiInput.h"
#include "ui/WindowHelpers.h"

#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace zotest;

namespace {

// The tests here run the shared window routines on real widgets and a real year database, in three
// fixtures. This one needs no login, the dictionary fixture adds a firm, a user and rights, and
// the logo fixture works on files in a folder of its own. A routine that shows a message or
// question blocks until it is answered, so each test queues its replies in dialogs, in the order
// of asking, before making the call.
class WindowRoutinesTest : public GuiTest
{
protected:
    YearLocation year{QStringLiteral("dbWindowRoutinesRok")};
};

TEST_F(WindowRoutinesTest, TopLevelRowsOfTheFilteredDataset)
{
    // A small tree: 201 holds 201-1, which holds 201-1-1, and 300 stands alone. IDPARENT 0 marks a
    // root.
    year.exec(
        QStringLiteral("INSERT INTO R00013QZ (ID, NUMER, IDPARENT) VALUES (1, '201', 0), (2, '201-1', 1), "
                       "(3, '201-1-1', 2), (4, '300', 0)"));
    auto chart = year.table(QStringLiteral("R00013QZ"));
    // Sorted by NUMER, the unfiltered record numbers run 1 to 4 and match the IDs, which makes the
    // expected marks easy to read.
    chart->setIndexFieldNames(QStringLiteral("NUMER"));
    chart->open();
    TBitSelect selection;
    // A leftover mark on record 2 would turn the first result into 1,2,4.
    selection.SetSelected(2, true); // cleared first
    const struct
    {
        const char* filter;
        const char* marked;
    } cases[] = {{"", "1,4"}, {"NUMER <> '201'", "1,3"}};
    // Both cases share one selection, so the second also proves that the marks 1,4 of the first
    // are dropped. With 201 filtered out the records are 201-1, 201-1-1 and 300. The parent of
    // 201-1 is no longer in view, so it counts as top level and the marks are 1 and 3.
    for (const auto& c : cases) {
        chart->setFilter(QString::fromUtf8(c.filter));
        chart->setFiltered(c.filter[0] != 0);
        // ID 3 passes both filters, but is record 3 without the filter and record 2 with it. That
        // is why the position is compared by ID afterwards.
        chart->locate(QStringLiteral("ID"), 3);
        SelectTopLevelRows(*chart, selection);
        QString marked;
        selection.SelectedText(marked);
        EXPECT_EQ(marked, QString::fromUtf8(c.marked)) << c.filter;
        EXPECT_EQ(chart->fieldByName(QStringLiteral("ID")).asInt(), 3) << "the record is kept";
        EXPECT_FALSE(chart->controlsDisabled());
    }
}

TEST_F(WindowRoutinesTest, OpenStatementWindows)
{
    QMdiArea area;
    // The routines keep this pointer beyond the call, and area is a local, so it is set back to
    // null before the test ends.
    SetMdiArea(&area);
    auto* statement = new QWidget;
    statement->setObjectName(QStringLiteral("frmZestSald"));
    QWidget elsewhere; // a statement window outside the main window does not count
    elsewhere.setObjectName(QStringLiteral("frmZestF01"));
    elsewhere.show();
    EXPECT_FALSE(IsStatementWindowOpen()) << "no MDI child";
    // From here the MDI area owns the statement widget through its subwindow, so the test doesn't
    // delete it.
    area.addSubWindow(statement)->show();
    // Finding a window also tells the user to close it, so a reply must be waiting.
    dialogs.answer(mrOk);
    EXPECT_TRUE(IsStatementWindowOpen());
    EXPECT_EQ(dialogs.messages().at(0).request.text,
              QStringLiteral("Proszę zamknąć wyświetlane zestawienie bilansowe i spróbować ponownie."));
    SetMdiArea(nullptr);
}

TEST_F(WindowRoutinesTest, KeysWaitWhileAComboListIsOpen)
{
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* combo = new QComboBox;
    combo->addItems({QStringLiteral("a"), QStringLiteral("b")});
    layout->addWidget(combo);
    // A widget gets keyboard focus only in an active window, so the test stops if the form can't
    // be activated.
    ASSERT_TRUE(zotest::showActive(&form));
    combo->setFocus();
    int key = Qt::Key_Return;
    // The key goes in by reference. An open list turns it to 0, so the form's own key handling
    // finds nothing to act on and the list keeps Return for itself.
    KeepComboKeys(&form, key);
    EXPECT_EQ(key, int(Qt::Key_Return)) << "list closed";
    combo->showPopup();
    KeepComboKeys(&form, key);
    EXPECT_EQ(key, 0);
    combo->hidePopup();
}

// Deleting dictionary entries needs right 3 of the logged-in user.
class DeleteKartotekaTest : public zotest::AdminSuiteTest
{
protected:
    // The order matters: the firm and user must exist before the connection is used to load the
    // user, and the global ZoUser may point only at a loaded one. The entries get IDs equal to
    // their record numbers.
    void SetUp() override
    {
        AdminSuiteTest::SetUp();
        addFirm(QStringLiteral("Alfa sp. z o.o."), 1);
        const int id = addUser(QStringLiteral("JAN"), QStringLiteral("Jan Kowalski"));
        connect();
        user = std::make_unique<TZoUser>(&registry, connection.get());
        ASSERT_EQ(user->LoadUser(id), 1);
        ZoUser = user.get();
        year.exec(QStringLiteral("INSERT INTO R00015QZ (ID, NUMER, NAZWASKROCONA) VALUES (1, 1, 'Alfa'), "
                                 "(2, 2, 'Beta'), (3, 3, 'Gamma'), (4, 4, 'Delta')"));
        // This account refers to entry 2 through IDKARTPOZ, which makes Beta the one entry that
        // can't be deleted.
        year.exec(
            QStringLiteral("INSERT INTO R00013QZ (ID, NUMER, IDKART, IDKARTPOZ) VALUES (1, '201-2', 1, 2)"));
        contractors = year.table(QStringLiteral("R00015QZ"));
        contractors->open();
    }
    void TearDown() override
    {
        // ZoUser is a plain pointer to an object the fixture owns, so it is cleared first. The
        // table is closed before the base class takes the suite down.
        ZoUser = nullptr;
        contractors.reset();
        AdminSuiteTest::TearDown();
    }
    void grantDeletion()
    {
        // The right is not given in SetUp, so a test can try the refusal first. LoadRights then
        // brings the new grant into the user object already in use.
        suite->grantUser(QStringLiteral("JAN"), mQZ, 1, QStringLiteral("3"));
        ASSERT_EQ(user->LoadRights(mQZ, 1), 1);
    }
    QString left()
    {
        // The inner query sorts the IDs because group_concat alone promises no order. The result
        // reads like "2,4".
        return year
            .value(QStringLiteral("SELECT group_concat(ID) FROM (SELECT ID FROM R00015QZ ORDER BY ID)"))
            .toString();
    }

    zotest::YearLocation year{QStringLiteral("dbFirmRok")};
    std::unique_ptr<TZoUser> user;
    std::unique_ptr<db::Table> contractors;
    TBitSelect selection;
};

TEST_F(DeleteKartotekaTest, MarkedEntriesGoUnlessAnAccountUsesThem)
{
    grantDeletion();
    for (int recNo : {1, 2, 3})
        selection.SetSelected(recNo, true);
    // Deleting marked entries asks twice, hence two replies. The dialog queued after them is the
    // list of refused entries.
    dialogs.answer(mrYes);
    dialogs.answer(mrYes);
    QStringList listed;
    dialogs.answerDialog([&](QDialog& d) {
        for (QWidget* w : d.findChildren<QWidget*>())
            if (auto* text = qobject_cast<QPlainTextEdit*>(w)) listed << text->toPlainText();
        d.reject();
    });
    DeleteKartotekaPozycje(nullptr, *contractors, selection, QStringLiteral("NAZWASKROCONA"), 1);
    // Entries 1 and 3 are gone, 2 is held by the account and 4 was not marked.
    EXPECT_EQ(left(), QStringLiteral("2,4"));
    EXPECT_TRUE(listed.join(u' ').contains(QStringLiteral("Nie można usunąć pozycji: Beta")));
    // Marks are record numbers, and these shift on deletion: a mark left on 2 would now mean
    // Delta, not Beta.
    EXPECT_EQ(selection.SelectedCount(), 0);
    EXPECT_EQ(contractors->recNo(), 1);
}

TEST_F(DeleteKartotekaTest, QuestionsRightsAndTheCurrentEntry)
{
    selection.SetSelected(1, true);
    dialogs.answer(mrOk); // no right 3
    DeleteKartotekaPozycje(nullptr, *contractors, selection, QStringLiteral("NAZWASKROCONA"), 1);
    EXPECT_EQ(left(), QStringLiteral("1,2,3,4"));

    grantDeletion();
    dialogs.answer(mrYes);
    // Refusing here must leave the data as it was, even though the first question got a Yes.
    dialogs.answer(mrNo); // the second question
    DeleteKartotekaPozycje(nullptr, *contractors, selection, QStringLiteral("NAZWASKROCONA"), 1);
    EXPECT_EQ(left(), QStringLiteral("1,2,3,4"));

    // With nothing marked the routine takes the current record instead and asks only once.
    selection.SetAll(false);
    contractors->locate(QStringLiteral("ID"), 3);
    dialogs.answer(mrYes);
    DeleteKartotekaPozycje(nullptr, *contractors, selection, QStringLiteral("NAZWASKROCONA"), 1);
    EXPECT_EQ(left(), QStringLiteral("1,2,4"));
    contractors->locate(QStringLiteral("ID"), 2);
    dialogs.answer(mrOk); // used by an account: told, not asked
    DeleteKartotekaPozycje(nullptr, *contractors, selection, QStringLiteral("NAZWASKROCONA"), 1);
    EXPECT_EQ(left(), QStringLiteral("1,2,4"));
    EXPECT_EQ(dialogs.messages().back().request.text,
              QStringLiteral("Pozycji nie można skasować. Należy najpierw usunąć ją z planu kont."));
}

// Writes logo files under the test's root folder, shows them on fresh panels and reads back which
// panels are hidden.
class DealerLogoTest : public AdminRootTest
{
protected:
    // A picture file as the administration side writes it: the bitmap, then its check code.
    static void writeLogo(const QString& path, bool validCode)
    {
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray bitmap;
        QBuffer buffer(&bitmap);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(image.save(&buffer, "BMP"));
        QByteArray code = DealerLogoCheckCode(bitmap);
        // Changes a single character and keeps the length, so only the comparison of the codes can
        // reject the file.
        if (!validCode) code[15] = code[15] == '0' ? '1' : '0';
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bitmap + code);
    }

    struct Panels
    {
        QWidget reseller, product, address;
        QLabel image;
    };
    void show(Panels& p) { ShowDealerLogo(&p.reseller, &p.product, &p.address, true, &registry, &p.image); }
    // Reads the widget's own hidden flag, which doesn't depend on a parent being on screen.
    static bool shown(const QWidget& w) { return !w.isHidden(); }
};

TEST_F(DealerLogoTest, PanelsFollowTheSettingsAndThePicture)
{
    // No settings file: made with the defaults; no picture, so only the producer's panels.
    {
        Panels p;
        show(p);
        EXPECT_FALSE(shown(p.reseller));
        EXPECT_TRUE(shown(p.product));
        EXPECT_TRUE(shown(p.address));
        const sys::Ini ini(root + QStringLiteral("/Dealer.Ini"));
        EXPECT_EQ(ini.readString(QStringLiteral("DEALER_LOGO"), QStringLiteral("PLIK")),
                  root + QStringLiteral("/Rysunki/Logo/Dealer.izo"));
        EXPECT_EQ(ini.readString(QStringLiteral("DEALER_LOGO"), QStringLiteral("QTV_LOGO")),
                  QStringLiteral("T"));
        // The address panel is shown although its setting is N: without a usable picture the
        // settings don't hide the producer's panels.
        EXPECT_EQ(ini.readString(QStringLiteral("DEALER_LOGO"), QStringLiteral("QTV_ADRES")),
                  QStringLiteral("N"));
        // Removed so that DEALER.INI below is the only settings file in the folder.
        QFile::remove(root + QStringLiteral("/Dealer.Ini"));
    }

    // A settings file in other letter case without QTV_ADRES, and a good picture.
    const QString picture = root + QStringLiteral("/logo.izo");
    writeLogo(picture, true);
    {
        sys::Ini ini(root + QStringLiteral("/DEALER.INI"));
        // Only the picture's path is written, and it differs from the default one, so the picture
        // can be found only by reading this file.
        ini.writeString(QStringLiteral("DEALER_LOGO"), QStringLiteral("PLIK"), picture);
        ASSERT_TRUE(ini.save());
    }
    {
        Panels p;
        show(p);
        EXPECT_TRUE(shown(p.reseller));
        EXPECT_TRUE(shown(p.product));
        EXPECT_FALSE(shown(p.address));
        EXPECT_FALSE(p.image.pixmap().isNull());
        // Reads the file again from disk: the missing key was added to it with its default.
        const sys::Ini ini(root + QStringLiteral("/DEALER.INI"));
        EXPECT_EQ(ini.readString(QStringLiteral("DEALER_LOGO"), QStringLiteral("QTV_ADRES")),
                  QStringLiteral("N"));
        EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/Dealer.Ini"))); // the file found was used
    }

    // A picture whose check code does not match is not shown.
    writeLogo(picture, false);
    {
        // The settings are still those of the block before, with QTV_ADRES at N, yet the address
        // returns because the picture was refused.
        Panels p;
        show(p);
        EXPECT_FALSE(shown(p.reseller));
        EXPECT_TRUE(shown(p.product));
        EXPECT_TRUE(shown(p.address));
        EXPECT_TRUE(p.image.pixmap().isNull());
    }
}

} // namespace
