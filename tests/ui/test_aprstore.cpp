// The automatic properties store: the keys and value texts it writes for each kind
// of property, the round trip back into the window (a stored column list replacing
// the grid's own), binary data in its own file, the default file and section
// names with and without the registry, and saving when the window closes.
#include "ui/aprstore.h"

#include "platform/sys/Ini.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Form.h"
#include "services/Services.h"
#include "support/TempDir.h"
#include "support/gui/DialogHandler.h"
#include "support/gui/GuiInput.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>

// Outside the anonymous namespace: the store's default section is the class name.
static const QString kLongText =
    QStringLiteral("Lista kontrahentów z ostatniego miesiąca, razem z ich adresami i numerami "
                   "NIP, to Kowalski's");

// A label whose "Picture" is binary data, as an image would be.
class TPictureLabel : public QLabel
{
public:
    using QLabel::QLabel;
    // Reached by the store only through the reader and writer that the fixture registers for
    // "Picture".
    QByteArray picture;
};

// A window with one control for each kind of property under test. The constructor lists what the
// store keeps, fill() sets known values, and scramble() changes them all so that a restore has
// something to bring back. The object names given here become the first part of the stored keys,
// as in "pnlLewy.Width", so renaming a control breaks the expected keys and files already written.
class TfrmUstawienia : public widgets::Form
{
public:
    TfrmUstawienia()
    {
        setObjectName(QStringLiteral("frmUstawienia"));
        pnlLewy = new QWidget(this);
        pnlLewy->setObjectName(QStringLiteral("pnlLewy"));
        edtFiltr = new QLineEdit(this);
        edtFiltr->setObjectName(QStringLiteral("edtFiltr"));
        cbxAktywne = new QCheckBox(this);
        cbxAktywne->setObjectName(QStringLiteral("cbxAktywne"));
        cbxOkres = new QComboBox(this);
        cbxOkres->setObjectName(QStringLiteral("cbxOkres"));
        lblOpis = new QLabel(this);
        lblOpis->setObjectName(QStringLiteral("lblOpis"));
        dbgLista = new widgets::DBGrid(this);
        dbgLista->setObjectName(QStringLiteral("dbgLista"));
        imgLogo = new TPictureLabel(this);
        imgLogo->setObjectName(QStringLiteral("imgLogo"));
        // The store is a child of the window and is destroyed with it, which the last steps of the
        // closing test depend on.
        store = new TAutoPropertiesStore(this);
        store->setObjectName(QStringLiteral("apsUstawienia"));
        store->items().Add(this, {QStringLiteral("Width"), QStringLiteral("WindowState")});
        store->items().Add(pnlLewy, {QStringLiteral("Visible"), QStringLiteral("Width")});
        store->items().Add(edtFiltr, {QStringLiteral("Text")});
        store->items().Add(cbxAktywne, {QStringLiteral("Checked")});
        // A combo box cannot select index 1 while it is empty, so its entries have to be back
        // before the index is applied.
        store->items().Add(cbxOkres, {QStringLiteral("Items"), QStringLiteral("ItemIndex")});
        store->items().Add(lblOpis, {QStringLiteral("Caption"), QStringLiteral("Font")});
        store->items().Add(dbgLista, {QStringLiteral("Columns")});
        store->items().Add(imgLogo, {QStringLiteral("Picture")});
    }
    void fill()
    {
        resize(500, 300);
        pnlLewy->resize(120, 50);
        // Quotes at both ends of the text make the writer escape them: the stored form is
        // #39'Kow'#39.
        edtFiltr->setText(QStringLiteral("'Kow'"));
        cbxAktywne->setChecked(false);
        cbxOkres->addItems({QStringLiteral("Styczeń"), QStringLiteral("Luty")});
        cbxOkres->setCurrentIndex(1);
        // At 92 characters the text is longer than one stored piece of 64, so it is split over two
        // keys.
        lblOpis->setText(kLongText);
        QFont bold = lblOpis->font();
        bold.setBold(true);
        // Twelve points at 96 dots per inch are 12 * 96 / 72 = 16 pixels, which the stored
        // "Font.Height" gives as -16.
        bold.setPointSize(12);
        lblOpis->setFont(bold);
        // The second column has an empty title on purpose: no title key may be written for it.
        dbgLista->setColumns(
            {column("NUMER", "Numer", 80), column("NAZWA", "", 200), column("TYP", "Typ", 30)});
        // These 42 bytes do not fit in one stored line of 32, so the binary file needs a second
        // line of 10.
        imgLogo->picture = QByteArray(40, '\x5A') + QByteArray("\x01\x02", 2);
    }
    void scramble()
    {
        resize(300, 200);
        pnlLewy->hide();
        pnlLewy->resize(10, 10);
        edtFiltr->clear();
        cbxAktywne->setChecked(true);
        cbxOkres->clear();
        lblOpis->clear();
        lblOpis->setFont(QFont());
        // Five columns against the three stored ones: a restore that only overwrote items by index
        // would leave two of these behind.
        dbgLista->setColumns({column("A", "", 10), column("B", "", 10), column("C", "", 10),
                              column("D", "", 10), column("E", "", 10)});
        imgLogo->picture.clear();
    }
    static widgets::GridColumn column(const char* name, const char* title, int width)
    {
        widgets::GridColumn c;
        // Names and titles are read as Latin-1 here, so pass plain ASCII only.
        c.fieldName = QString::fromLatin1(name);
        c.title = QString::fromLatin1(title);
        c.width = width;
        return c;
    }

    // These are children of the window, which deletes them; the pointers are valid only as long as
    // it lives.
    QWidget* pnlLewy;
    QLineEdit* edtFiltr;
    QCheckBox* cbxAktywne;
    QComboBox* cbxOkres;
    QLabel* lblOpis;
    widgets::DBGrid* dbgLista;
    TPictureLabel* imgLogo;
    TAutoPropertiesStore* store;
};

namespace {

class AutoPropertiesStoreTest : public zotest::GuiTest
{
protected:
    void SetUp() override
    {
        // The default store files are placed in the directory this variable names, so it points to
        // the temporary directory during a test and is put back in TearDown.
        previousConfig = qgetenv("ZOMUQZ_CONFIG_DIR");
        qputenv("ZOMUQZ_CONFIG_DIR", tmp.path().toUtf8());
        // SetUp runs before every test, but the property is registered once per process. The two
        // lambdas capture nothing, so they can outlive the fixture that registered them.
        static bool registered = false;
        if (!registered) {
            registered = true;
            RegisterStoredProperty<TPictureLabel>(
                QStringLiteral("Picture"),
                [](QObject* o, std::vector<TStoredProperty>& out) {
                    // The path is longer than the registered name: "Picture" is what a window
                    // lists, "Picture.Data" is what ends up in the key.
                    TStoredProperty p{QStringLiteral("Picture.Data"), {}};
                    // The Binary kind sends the bytes to the separate file; the main file gets
                    // only a key ending in "{}" that names the section there.
                    p.value.kind = TStoredValue::Binary;
                    p.value.data = static_cast<TPictureLabel*>(o)->picture;
                    out.push_back(p);
                    return true;
                },
                [](QObject* o, const std::vector<TStoredProperty>& values) {
                    // Picks its value out by path, so other entries are ignored and the picture
                    // stays as it was if the path is absent.
                    for (const TStoredProperty& p : values)
                        if (p.path == QLatin1String("Picture.Data"))
                            static_cast<TPictureLabel*>(o)->picture = p.value.data;
                });
        }
        form.store->setIniFileName(tmp.path() + QStringLiteral("/Kontrahenci.ini"));
        form.store->setIniSection(QStringLiteral("KONTRAHENCI"));
        form.store->setBinaryFileName(tmp.path() + QStringLiteral("/Kontrahenci.bin"));
    }
    void TearDown() override
    {
        qputenv("ZOMUQZ_CONFIG_DIR", previousConfig);
        // The registry test installs a function here that captures the fixture, so it has to be
        // dropped before the fixture is gone.
        services::app() = {};
        GuiTest::TearDown();
    }
    // Reads the raw file, because sys::Ini drops a pair of quotes. A file that cannot be opened
    // gives an empty string, which makes the check on its contents fail.
    QString fileText(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QByteArray previousConfig;
    // Declared before form, so it is destroyed after it: the directory outlasts the store that
    // writes there.
    zotest::TempDir tmp;
    TfrmUstawienia form;
};

TEST_F(AutoPropertiesStoreTest, KeysAndValuesAsTheFormTextWritesThem)
{
    form.fill();
    form.store->SaveProperties();
    // Opened only after the save, so the values come from the file and not from the window.
    const sys::Ini ini(form.store->storeFile());
    const struct
    {
        const char* key;
        // A long text is stored as "@" with numbered pieces beside it. The first piece holds 64
        // characters and ends in " +". The second holds the remaining 28, of which mid() takes 92
        // - 66 = 26, and the final apostrophe and "s" follow as '#39's'.
        QString value; // as read back (one pair of quotes dropped)
    } cases[] = {
        {"frmUstawienia.Width", QStringLiteral("500")},
        {"frmUstawienia.WindowState", QStringLiteral("wsNormal")},
        {"pnlLewy.Visible", QStringLiteral("True")}, // the default, written all the same
        {"pnlLewy.Width", QStringLiteral("120")},
        {"edtFiltr.Text", QStringLiteral("#39'Kow'#39")},
        {"cbxAktywne.Checked", QStringLiteral("False")},
        {"cbxOkres.Items(0)", QStringLiteral("'Styczeń'")},
        {"cbxOkres.Items(1)", QStringLiteral("'Luty'")},
        {"cbxOkres.ItemIndex", QStringLiteral("1")},
        {"lblOpis.Caption", QStringLiteral("@")},
        {"lblOpis.@Caption1", QLatin1Char('\'') + kLongText.left(64) + QStringLiteral("' +")},
        {"lblOpis.@Caption2",
         QLatin1Char('\'') + kLongText.mid(64, kLongText.size() - 66) + QStringLiteral("'#39's'")},
        {"lblOpis.Font.Height", QStringLiteral("-16")},
        {"lblOpis.Font.Style", QStringLiteral("[fsBold]")},
        {"dbgLista.Columns<item(0)>.FieldName", QStringLiteral("'NUMER'")},
        {"dbgLista.Columns<item(0)>.Title.Caption", QStringLiteral("'Numer'")},
        {"dbgLista.Columns<item(0)>.Width", QStringLiteral("80")},
        {"dbgLista.Columns<item(1)>.Visible", QStringLiteral("True")},
        {"dbgLista.Columns<item(2)>.FieldName", QStringLiteral("'TYP'")},
        {"imgLogo.Picture.Data{}", QStringLiteral("frmUstawienia.imgLogo.Picture.Data")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ini.readString(QStringLiteral("KONTRAHENCI"), QString::fromLatin1(c.key)), c.value)
            << c.key;
    // An empty title leaves no key at all, whereas a default such as "Visible" is written.
    EXPECT_FALSE(
        ini.hasKey(QStringLiteral("KONTRAHENCI"), QStringLiteral("dbgLista.Columns<item(1)>.Title.Caption")));

    // In the file itself a value that starts with a quote has one more pair.
    EXPECT_TRUE(fileText(form.store->storeFile()).contains(QStringLiteral("cbxOkres.Items(1)=''Luty''")));
    const sys::Ini binary(tmp.path() + QStringLiteral("/Kontrahenci.bin"));
    // This section name is the very value stored under "imgLogo.Picture.Data{}" in the main file;
    // that is how the two files are joined.
    const QString section = QStringLiteral("frmUstawienia.imgLogo.Picture.Data");
    // The bytes are written as hex digits, 32 bytes to a line: I0 holds the first 32 of the 40
    // equal bytes, I1 the other 8 followed by 01 and 02.
    EXPECT_EQ(binary.readString(section, QStringLiteral("I0")), QStringLiteral("5A").repeated(32));
    EXPECT_EQ(binary.readString(section, QStringLiteral("I1")),
              QStringLiteral("5A").repeated(8) + QStringLiteral("0102"));
    EXPECT_TRUE(form.store->saved());
}

TEST_F(AutoPropertiesStoreTest, RestoresWhatItSaved)
{
    form.fill();
    form.store->SaveProperties();
    form.scramble();
    int events = 0;
    // The two events add different amounts, so a missing or repeated call shows in the sum: 21
    // would mean that the second one ran twice.
    form.store->onBeforeRestore = [&] { events += 1; };
    form.store->onAfterRestore = [&] { events += 10; };
    form.store->RestoreProperties();

    EXPECT_EQ(events, 11);
    // A restore clears the flag that SaveProperties set, so the store will save again later.
    EXPECT_FALSE(form.store->saved());
    EXPECT_EQ(form.width(), 500);
    // The window is not shown in this test, so isVisible() would be false in any case; isHidden()
    // tells whether the panel itself was hidden.
    EXPECT_FALSE(form.pnlLewy->isHidden());
    EXPECT_EQ(form.pnlLewy->width(), 120);
    EXPECT_EQ(form.edtFiltr->text(), QStringLiteral("'Kow'"));
    EXPECT_FALSE(form.cbxAktywne->isChecked());
    EXPECT_EQ(form.cbxOkres->count(), 2);
    EXPECT_EQ(form.cbxOkres->currentText(), QStringLiteral("Luty"));
    EXPECT_EQ(form.lblOpis->text(), kLongText);
    EXPECT_TRUE(form.lblOpis->font().bold());
    EXPECT_EQ(form.lblOpis->font().pointSize(), 12);
    EXPECT_EQ(form.imgLogo->picture, QByteArray(40, '\x5A') + QByteArray("\x01\x02", 2));
    const QList<widgets::GridColumn> columns = form.dbgLista->columns();
    // Must hold before the columns are indexed below.
    ASSERT_EQ(columns.size(), 3) << "the stored columns replace the grid's five";
    EXPECT_EQ(columns[0].fieldName, QStringLiteral("NUMER"));
    EXPECT_EQ(columns[0].title, QStringLiteral("Numer"));
    EXPECT_EQ(columns[1].width, 200);

    // A stored component the window no longer has, and a missing section, are passed over.
    sys::Ini ini(form.store->storeFile());
    // The value carries a doubled pair of quotes because reading drops one of them.
    ini.writeString(QStringLiteral("KONTRAHENCI"), QStringLiteral("btnDawny.Caption"),
                    QStringLiteral("''X''"));
    ASSERT_TRUE(ini.save());
    EXPECT_NO_THROW(form.store->RestoreProperties());

    // Damaged keys are passed over: a collection key naming no item, items nested
    // deeper than any window keeps them, a whole number its property cannot hold.
    QString deep = QStringLiteral("edtFiltr.Lista");
    // Fifty thousand nested levels in a single key: a reader that called itself once per level
    // could run out of stack.
    for (int i = 0; i < 50000; ++i)
        deep += QStringLiteral("<item(0)>.Lista");
    ini.writeString(QStringLiteral("KONTRAHENCI"), deep, QStringLiteral("1"));
    // The bracket is never closed, so the key names no item.
    ini.writeString(QStringLiteral("KONTRAHENCI"), QStringLiteral("edtFiltr.Lista<x"), QStringLiteral("1"));
    // This is 2^32 + 1, which would become 1 if it were simply cut to 32 bits.
    ini.writeString(QStringLiteral("KONTRAHENCI"), QStringLiteral("edtFiltr.MaxLength"),
                    QStringLiteral("4294967297"));
    ASSERT_TRUE(ini.save());
    const int maxLength = form.edtFiltr->maxLength();
    form.store->RestoreProperties();
    EXPECT_EQ(form.edtFiltr->maxLength(), maxLength) << "not wrapped to 1";
    // The damaged keys stand in the same section as this text, and they must not stop the sound
    // ones from being restored.
    EXPECT_EQ(form.edtFiltr->text(), QStringLiteral("'Kow'"));

    // A section that does not exist leaves the window's values as they are.
    form.store->setIniSection(QStringLiteral("BRAK"));
    form.store->RestoreProperties();
    EXPECT_EQ(form.edtFiltr->text(), QStringLiteral("'Kow'"));
}

TEST_F(AutoPropertiesStoreTest, DefaultNamesAndTheRegistry)
{
    // A fresh window whose store has been given no names, unlike form, so the defaults apply.
    TfrmUstawienia plain;
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    const struct
    {
        bool registry;
        // Says whether the application supplies its own function for the registry file. Without
        // one the file is "registry-user.ini" in the configuration directory. The section gains
        // the "Software\" prefix and the program name whenever the registry is used.
        bool slot;
        QString file;
        QString section;
    } cases[] = {
        {false, false, tmp.path() + QLatin1Char('/') + program + QStringLiteral(".INI"),
         QStringLiteral("TfrmUstawienia")},
        {true, false, tmp.path() + QStringLiteral("/registry-user.ini"),
         QStringLiteral("Software\\") + program + QStringLiteral("\\TfrmUstawienia")},
        {true, true, tmp.path() + QStringLiteral("/stand-in.ini"),
         QStringLiteral("Software\\") + program + QStringLiteral("\\TfrmUstawienia")},
    };
    for (const auto& c : cases) {
        // Set before storeFile() is asked, since the answer depends on it; nullptr leaves the
        // function empty.
        services::app().registryUserFile = c.slot ? std::function<QString()>([this]() -> QString {
            return tmp.path() + QStringLiteral("/stand-in.ini");
        })
                                                  : nullptr;
        plain.store->setUseRegistry(c.registry);
        EXPECT_EQ(plain.store->storeFile(), c.file);
        EXPECT_EQ(plain.store->storeSection(), c.section);
        plain.edtFiltr->setText(QStringLiteral("abc"));
        plain.store->SaveProperties();
        // Opens the expected path itself, so the save must really have gone there and not merely
        // been reported by storeFile().
        const sys::Ini ini(c.file);
        EXPECT_EQ(ini.readString(c.section, QStringLiteral("edtFiltr.Text")), QStringLiteral("'abc'"))
            << c.file.toStdString();
    }
    // Only a name without a directory, unlike storeFile(), and the same in registry mode, which
    // the last case left switched on.
    EXPECT_EQ(plain.store->binaryFileName(), program + QStringLiteral(".BIN"));
}

TEST_F(AutoPropertiesStoreTest, LoadedRestoresAndClosingSaves)
{
    form.fill();
    form.store->SaveProperties();
    form.scramble();

    // Created on the heap because the end of the test releases it through deleteLater().
    auto* window = new TfrmUstawienia;
    window->store->setIniFileName(form.store->iniFileName());
    window->store->setIniSection(QStringLiteral("KONTRAHENCI"));
    window->store->setBinaryFileName(form.store->binaryFileName());
    bool allowClose = false;
    // Captured by reference, so the handler below can lift the refusal while the window is open;
    // the variable has to outlive the window.
    window->onCloseQuery = [&] { return allowClose; };
    window->store->setActive(true);
    // Called by hand after the file names, the section and setActive(), because the restore it
    // performs needs them.
    window->store->Loaded();
    EXPECT_EQ(window->edtFiltr->text(), QStringLiteral("'Kow'"));

    // Its own check first: a refused close saves nothing.
    dialogs.answerDialog([&](QDialog& d) {
        // The handler runs inside showModal(). The first modal result is refused, so the window
        // stays open and nothing is saved; the second closes it and saves the changed text.
        window->edtFiltr->setText(QStringLiteral("zmieniony"));
        window->setModalResult(mrOk);
        EXPECT_TRUE(d.isVisible());
        EXPECT_FALSE(window->store->saved());
        allowClose = true;
        window->setModalResult(mrOk);
    });
    EXPECT_EQ(window->showModal(), mrOk);
    EXPECT_TRUE(window->store->saved());
    EXPECT_EQ(sys::Ini(form.store->storeFile())
                  .readString(QStringLiteral("KONTRAHENCI"), QStringLiteral("edtFiltr.Text")),
              QStringLiteral("'zmieniony'"));

    // Released without a close: saved once more on the way out, unless saved already.
    window->store->RestoreProperties();
    window->edtFiltr->setText(QStringLiteral("na koniec"));
    window->deleteLater();
    // Carries out the pending deletion now, without an event loop. The window pointer is dead
    // after this, so the file is read through form's store.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(sys::Ini(form.store->storeFile())
                  .readString(QStringLiteral("KONTRAHENCI"), QStringLiteral("edtFiltr.Text")),
              QStringLiteral("'na koniec'"));
}

} // namespace

namespace {

// A detail panel beside a list, a splitter between: the panel's width comes back
// through the splitter, which would undo a plain resize.
TEST_F(AutoPropertiesStoreTest, ADetailPanelInASplitterGetsItsStoredWidthBack)
{
    widgets::Form window;
    window.setObjectName(QStringLiteral("frmPrzeglad"));
    // Each new child joins the splitter in the order of creation: the list is index 0 and the
    // detail panel index 1, which the size checks below rely on.
    auto* splitter = new QSplitter(Qt::Horizontal, &window);
    auto* lista = new QWidget(splitter);
    lista->setObjectName(QStringLiteral("pnlLista"));
    auto* szczegoly = new QWidget(splitter);
    szczegoly->setObjectName(QStringLiteral("pnlSzczegoly"));
    splitter->addWidget(lista);
    splitter->addWidget(szczegoly);
    (new QHBoxLayout(&window))->addWidget(splitter);
    auto* store = new TAutoPropertiesStore(&window);
    store->items().Add(szczegoly, {QStringLiteral("Width")});
    store->setIniFileName(tmp.path() + QStringLiteral("/Przeglad.ini"));
    store->setIniSection(QStringLiteral("PRZEGLAD"));
    window.resize(600, 300);
    // The window has to be shown for the layout to give the splitter its real size.
    window.show();
    splitter->setSizes({400, 180});
    // The splitter fits the requested sizes to the room it has, so the width is measured rather
    // than taken as 180.
    const int kept = szczegoly->width();
    ASSERT_GT(kept, 0);
    store->SaveProperties();

    splitter->setSizes({520, 60});
    // The panel must really have changed, or the restore would prove nothing.
    ASSERT_NE(szczegoly->width(), kept);
    const int total = splitter->sizes().value(0) + splitter->sizes().value(1);
    store->RestoreProperties();
    // Lets any pending layout work run first, since that is what could push the panel back to the
    // splitter's own sizes.
    QCoreApplication::processEvents();
    EXPECT_EQ(splitter->sizes().value(1), kept) << "the splitter itself holds the panel's width";
    EXPECT_EQ(szczegoly->width(), kept);
    EXPECT_EQ(splitter->sizes().value(0) + splitter->sizes().value(1), total)
        << "the list gives up what the panel takes";
    window.hide();
}

} // namespace
