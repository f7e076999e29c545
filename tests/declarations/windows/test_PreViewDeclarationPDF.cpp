// The PDF preview base and its renderer on the generated test form: the pages as
// tabs with editors over the fields, check-box groups, edits reaching the
// recalculation, printing to PDF read back, attachments numbered across the
// documents, the lock of a sent declaration, and a missing or damaged form.
#include "declarations/windows/PreViewDeclarationPDF.h"

#include "declarations/DeklaracjaPola.h"
#include "declarations/windows/ShDeclararationPreviewUtils.h"
#include "declarations/windows/ZoMenedzerPdfowDeklaracji.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/MemTable.h"
#include "platform/pdf/FormDocument.h"
#include "support/PdfProbe.h"
#include "support/TempDir.h"
#include "support/gui/DialogHandler.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QLabel>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Folder of the generated test form, holding okno.dat and pola.xml. It depends on
// ZO_TEST_BINARY_DIR; with the variable unset the path would start at the file system root.
QString testFolder()
{
    return qEnvironmentVariable("ZO_TEST_BINARY_DIR") + QStringLiteral("/Deklaracje/TEST/TEST/2026-01-01");
}

// Lays out one table for both the main declaration and the attachments. The field type decides the
// editor a position gets: a logical field a check box, a date a date edit, a memo a memo. P7 has
// two boxes and P8 three, which gives the two kinds of group the tests compare. Fields are added
// before the table is opened.
void makeFields(db::MemTable& t)
{
    t.addField(QStringLiteral("ID"), db::FieldType::Integer);
    t.addField(QStringLiteral("ROK_ID"), db::FieldType::Integer);
    t.addField(QStringLiteral("MIESIAC_ID"), db::FieldType::Integer);
    t.addField(QStringLiteral("STAN"), db::FieldType::String, 40);
    t.addField(QStringLiteral("REFID"), db::FieldType::String, 40);
    t.addField(QStringLiteral("P1"), db::FieldType::String, 100);
    t.addField(QStringLiteral("P2"), db::FieldType::String, 100);
    t.addField(QStringLiteral("P4"), db::FieldType::Date);
    for (const char* b : {"P7_1", "P7_2", "P8_1", "P8_2", "P8_3"})
        t.addField(QString::fromLatin1(b), db::FieldType::Logical);
    t.addField(QStringLiteral("P10"), db::FieldType::Float);
    t.addField(QStringLiteral("P11"), db::FieldType::Float);
    t.addField(QStringLiteral("P12"), db::FieldType::Integer);
    t.addField(QStringLiteral("P20"), db::FieldType::Memo);
    t.addField(QStringLiteral("P30"), db::FieldType::Float);
}

// A form version as the descendants make it, over a memory table.
class TfrmTestDeklaracja : public TfrmPreViewDeclarationPDF
{
public:
    // Stores one row with year 5 and month 3, the key that LocateDeklaracja looks for after
    // Prepare(3, 5, false). P11 and the P8 boxes stay unset.
    TfrmTestDeklaracja()
    {
        makeFields(table);
        table.open();
        table.append();
        auto set = [this](const char* f, const QVariant& v) {
            table.fieldByName(QString::fromLatin1(f)).setValue(v);
        };
        set("ID", 1);
        set("ROK_ID", 5);
        set("MIESIAC_ID", 3);
        set("STAN", QStringLiteral("niewysłana"));
        set("P1", QStringLiteral("Firma Testowa"));
        set("P10", 1234.0);
        set("P30", 77.5);
        set("P7_1", true);
        set("P7_2", false);
        // Posting leaves the table browsing with a stored row, so a test can find it and start its
        // own edit.
        table.post();
    }

    // Counts calls instead of computing, so a test can tell whether leaving an editor ran the
    // recalculation.
    void RecalculateSums() override { ++recalcs; }
    db::Dataset* GetDeklaracjaDataSet() override { return &table; }
    void FieldButtonClick(const QString& n, QWidget*) override { buttons << n; }
    // Records the field with the attachment number in force during the call, such as P7_2@2 for
    // the second attachment; 0 stands for the main declaration.
    void CheckBoxClick(const QString& n) override
    {
        clicks << QStringLiteral("%1@%2").arg(n).arg(GetCurrentZalacznik());
    }
    // The same number comes back from GetDocumentRodzaj(1), and the folder lookup receives a kind
    // like this one.
    std::uint8_t GetRodzajDeklaracji() override { return 22; }
    void ComputeFromBooks() override { ++computes; }
    // Searches by year and then month, the reverse of the order in which Prepare takes them.
    bool LocateDeklaracja() override
    {
        return table.locate(QStringLiteral("ROK_ID;MIESIAC_ID"),
                            QVariant(QVariantList{GetRokId(), GetMiesiacId()}));
    }
    using TfrmPreViewDeclarationPDF::SetPolaCelu;

    db::MemTable table;
    int recalcs = 0, computes = 0;
    QStringList buttons, clicks;
};

// Points the global folder lookup at the test form for the length of one test and offers helpers
// to open a form and find its editors.
class PreViewDeclarationPDFTest : public zotest::GuiTest
{
protected:
    void SetUp() override
    {
        // The lookup captures the fixture and reads folder at the time of the call, so a test may
        // change folder later and the next form uses the new value.
        saved_ = DeklaracjaWzorFolder();
        DeklaracjaWzorFolder() = [this](std::uint8_t) { return folder; };
    }
    void TearDown() override
    {
        // The replaced function holds a pointer to this fixture, so the saved one must be back
        // before the fixture is destroyed.
        DeklaracjaWzorFolder() = saved_;
        GuiTest::TearDown();
    }

    // Prepared, located and in edit, pages built: as the dispatcher edits one.
    void open(TfrmTestDeklaracja& form)
    {
        // Order matters: Prepare sets the period that LocateDeklaracja searches for, and editing
        // starts on the row it found, before the pages bind their editors to it.
        form.Prepare(3, 5, false);
        ASSERT_TRUE(form.LocateDeklaracja());
        form.BeginEdit();
        form.BuildPages();
    }

    // Finds an editor by its object name, TmpCompDekl followed by the field name, and gives null
    // when there is none. With attachments the same name occurs in several documents, so there the
    // search has to start from a single tab.
    template <class T = QWidget> T* editor(QWidget& form, const QString& field)
    {
        return form.findChild<T*>(QStringLiteral("TmpCompDekl") + field);
    }

    static void click(QAbstractButton* box) { box->click(); }

    QString folder = testFolder();

private:
    std::function<QString(std::uint8_t)> saved_;
};

// Works out where the editors should be from the PDF's own field positions and compares that with
// the real widgets, then checks which editor type, state and look-up button each field got.
TEST_F(PreViewDeclarationPDFTest, PagesAreTabsWithEditorsPlacedOverTheFields)
{
    TfrmTestDeklaracja form;
    open(form);
    ASSERT_EQ(form.pgcMain->count(), 3);
    for (int i = 0; i < 3; ++i) {
        // The ampersand is Qt's mnemonic mark, so Alt with the digit reaches the tab.
        EXPECT_EQ(form.pgcMain->tabText(i), QStringLiteral("Strona &%1").arg(i + 1));
        EXPECT_EQ(form.pgcMain->widget(i)->objectName(), QStringLiteral("Deklar_str_%1").arg(i + 1));
    }
    auto* image = form.findChild<QLabel*>(QStringLiteral("Deklar_str_1_tbs_1_img_1"));
    ASSERT_TRUE(image);

    const auto doc = pdf::FormDocument::load(folder + QStringLiteral("/okno.dat"));
    ASSERT_TRUE(doc);
    // Three fields are enough here: P1 and P10 stand for the ordinary edits and P7_1 for the check
    // boxes.
    for (const pdf::FormField& f : doc->fieldsOnPage(0)) {
        if (f.name != QLatin1String("P10") && f.name != QLatin1String("P1") &&
            f.name != QLatin1String("P7_1"))
            continue;
        // Scales the field from page units to the pixels of the page image. The height is then set
        // to 22 whatever the field's own height is.
        QRect place = DeklaracjaMiejscePola(f.left, f.top, f.width, f.height, doc->pageSize(0).width(),
                                            doc->pageSize(0).height(), image->width(), image->height());
        place.setHeight(22);
        // Check boxes stand 5 pixels up and left and 40 wider.
        if (f.kind == pdf::FieldKind::CheckBox)
            place = QRect(place.left() - 5, place.top() - 5, place.width() + 40, 22);
        QWidget* e = editor(form, f.name);
        ASSERT_TRUE(e) << f.name.toStdString();
        EXPECT_EQ(e->geometry(), place) << f.name.toStdString();
        EXPECT_EQ(e->parentWidget(), image);
    }
    // No editor: no declaration position (Pole, PA, NR_REF), a field of height 0 (REFID).
    for (const char* none : {"Pole", "PA", "NR_REF", "REFID"})
        EXPECT_FALSE(editor(form, QString::fromLatin1(none))) << none;
    // P4, P7_1 and P20 have different field types in the table, hence the different editor
    // classes.
    EXPECT_TRUE(dynamic_cast<TDeklDbCheckBox*>(editor(form, QStringLiteral("P7_1"))));
    EXPECT_TRUE(dynamic_cast<widgets::DBMemo*>(editor(form, QStringLiteral("P20"))));
    EXPECT_TRUE(dynamic_cast<widgets::DBDateEdit*>(editor(form, QStringLiteral("P4"))));
    EXPECT_TRUE(editor(form, QStringLiteral("P12")));
    // Flags of pola.xml: P1 read-only, P2 with a look-up button.
    EXPECT_FALSE(editor(form, QStringLiteral("P1"))->isEnabled());
    EXPECT_TRUE(editor(form, QStringLiteral("P10"))->isEnabled());
    // The button is an action inside the editor, so its absence on P10 shows that the flag is
    // applied field by field.
    auto* lookup = editor(form, QStringLiteral("P2"))->findChild<QAction*>(QStringLiteral("acnPrzycisk"));
    ASSERT_TRUE(lookup);
    EXPECT_FALSE(editor(form, QStringLiteral("P10"))->findChild<QAction*>(QStringLiteral("acnPrzycisk")));
    lookup->trigger();
    // Alt+Down does the same as the button, which is why P2 is expected twice in the list.
    QTest::keyClick(editor(form, QStringLiteral("P2")), Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(form.buttons, QStringList({QStringLiteral("P2"), QStringLiteral("P2")}));
    // The display format of pola.xml reaches the numeric field.
    EXPECT_EQ(form.table.fieldByName(QStringLiteral("P10")).displayText().trimmed(), QStringLiteral("1 234"));
}

// Starts with P7_1 checked and P7_2 clear, as the constructor stored them, and checks both the
// table and the widgets after the clicks.
TEST_F(PreViewDeclarationPDFTest, CheckBoxGroupsOfTwoAndThree)
{
    TfrmTestDeklaracja form;
    open(form);
    auto* p71 = editor<TDeklDbCheckBox>(form, QStringLiteral("P7_1"));
    auto* p72 = editor<TDeklDbCheckBox>(form, QStringLiteral("P7_2"));
    auto* p81 = editor<TDeklDbCheckBox>(form, QStringLiteral("P8_1"));
    auto* p82 = editor<TDeklDbCheckBox>(form, QStringLiteral("P8_2"));
    auto* p83 = editor<TDeklDbCheckBox>(form, QStringLiteral("P8_3"));
    ASSERT_TRUE(p71 && p72 && p81 && p82 && p83);
    // The group name is the field name up to and including the last underscore, so P7_1 and P7_2
    // share P7_.
    EXPECT_EQ(p71->GroupName, QStringLiteral("P7_"));
    auto value = [&](const char* f) { return form.table.fieldByName(QString::fromLatin1(f)).asBool(); };

    // Two: checking one unchecks the other; unchecking one checks the other.
    click(p72);
    EXPECT_TRUE(value("P7_2"));
    EXPECT_FALSE(value("P7_1"));
    EXPECT_FALSE(p71->isChecked());
    // The second click clears P7_2, and a pair cannot be left empty, so P7_1 is set again.
    click(p72);
    EXPECT_FALSE(value("P7_2"));
    EXPECT_TRUE(value("P7_1"));
    EXPECT_TRUE(p71->isChecked());

    // Three: checking one unchecks the others; unchecking it leaves all unchecked.
    click(p81);
    click(p82);
    EXPECT_FALSE(value("P8_1"));
    EXPECT_TRUE(value("P8_2"));
    EXPECT_FALSE(value("P8_3"));
    click(p82);
    EXPECT_FALSE(value("P8_1") || value("P8_2") || value("P8_3"));
    EXPECT_FALSE(p81->isChecked() || p82->isChecked() || p83->isChecked());

    // Five clicks give five entries. A box changed by its group, such as P7_1 here, adds none.
    EXPECT_EQ(form.clicks,
              QStringList({QStringLiteral("P7_2@0"), QStringLiteral("P7_2@0"), QStringLiteral("P8_1@0"),
                           QStringLiteral("P8_2@0"), QStringLiteral("P8_2@0")}));
}

// Types into P11, which starts empty, and expects the value in the table and one recalculation
// after focus leaves.
TEST_F(PreViewDeclarationPDFTest, AnEditedValueRunsTheRecalculationWhenTheEditorIsLeft)
{
    TfrmTestDeklaracja form;
    open(form);
    QWidget* p11 = editor(form, QStringLiteral("P11"));
    ASSERT_TRUE(p11);
    // Focus events are sent straight to the editor, so the test does not depend on the window
    // being shown or active.
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(p11, &in);
    QTest::keyClicks(p11, QStringLiteral("500"));
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(p11, &out);
    EXPECT_EQ(form.table.fieldByName(QStringLiteral("P11")).asDouble(), 500.0);
    EXPECT_EQ(form.recalcs, 1);
    // Entering and leaving without a change does not.
    QCoreApplication::sendEvent(p11, &in);
    QCoreApplication::sendEvent(p11, &out);
    EXPECT_EQ(form.recalcs, 1);
}

// Prints the same form with and without the reference number and reads the text back from the
// files. The values set here are never posted, so the printout has to take them from the row being
// edited.
TEST_F(PreViewDeclarationPDFTest, PrintedPdfHoldsTheValuesAndTheReferenceNumberOnlyWhenAsked)
{
    TfrmTestDeklaracja form;
    open(form);
    form.table.fieldByName(QStringLiteral("REFID")).setAsString(QStringLiteral("7d1e2f3a"));
    form.table.fieldByName(QStringLiteral("P20")).setAsString(QStringLiteral("Uwagi do deklaracji"));
    zotest::TempDir dir;
    const QString plain = dir.path() + QStringLiteral("/deklaracja.pdf");
    const QString withUpo = dir.path() + QStringLiteral("/deklaracja_upo.pdf");
    ASSERT_TRUE(form.PrintToPdf(plain));
    ASSERT_TRUE(form.PrintToPdf(withUpo, true));
    EXPECT_EQ(zotest::pdfPages(plain), 3);
    const QString first = zotest::pdfText(plain, 1);
    EXPECT_TRUE(first.contains(QStringLiteral("1 234"))) << first.toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("Firma Testowa"))) << first.toStdString();
    // 77.5 appears with two decimals and a decimal comma, while P10 on the first page has a
    // thousands space and no decimals.
    EXPECT_TRUE(zotest::pdfText(plain, 3).contains(QStringLiteral("77,50")));
    EXPECT_TRUE(zotest::pdfText(plain, 2).contains(QStringLiteral("Uwagi do deklaracji")));
    // The number is in the table in both cases; the second argument of PrintToPdf alone decides
    // whether page 2 shows it.
    EXPECT_FALSE(zotest::pdfText(plain, 2).contains(QStringLiteral("7d1e2f3a")));
    EXPECT_TRUE(zotest::pdfText(withUpo, 2).contains(QStringLiteral("7d1e2f3a")));
    // The print dialog cancelled: nothing printed, nothing asked further.
    dialogs.answer(mrCancel);
    form.Print();
    // The single recorded dialog is the print dialog itself.
    EXPECT_EQ(dialogs.dialogs().size(), 1u);
}

// Adds attachments of kinds 14, 15 and 14 and follows how documents, pages and clicks are numbered
// as attachments come and go.
TEST_F(PreViewDeclarationPDFTest, AttachmentsGetDocumentsAndPagesNumberedOn)
{
    TfrmTestDeklaracja form;
    open(form);
    db::MemTable z1, z2, z3;
    db::DataSource s1(&z1), s2(&z2), s3(&z3);
    // Each attachment table needs a current row for its editors, so a new one is left open in
    // insert state.
    for (db::MemTable* z : {&z1, &z2, &z3}) {
        makeFields(*z);
        z->open();
        z->append();
    }
    ASSERT_TRUE(form.AddZalacznik(14, &s1));
    ASSERT_TRUE(form.AddZalacznik(15, &s2));
    ASSERT_TRUE(form.AddZalacznik(14, &s3));
    form.BuildPages();
    // Four documents of three pages each make 12 tabs.
    ASSERT_EQ(form.pgcMain->count(), 12);
    EXPECT_EQ(form.pgcMain->tabText(11), QStringLiteral("Strona &12"));
    EXPECT_EQ(form.GetZalacznikCount(), 3);
    // The second argument counts from 1 within one kind: the second 14 is s3, although it is the
    // third attachment. A third 14 does not exist, and 0 is not a valid number, so both give null.
    EXPECT_EQ(form.FindZalacznik(14, 2), &s3);
    EXPECT_EQ(form.FindZalacznik(14, 3), nullptr);
    EXPECT_EQ(form.FindZalacznik(15, 0), nullptr);
    // Documents count from 1 with the main declaration first, so 3 is the second attachment, of
    // kind 15. Past the fourth the result is 0.
    EXPECT_EQ(form.GetDocumentRodzaj(1), 22);
    EXPECT_EQ(form.GetDocumentRodzaj(3), 15);
    EXPECT_EQ(form.GetDocumentRodzaj(5), 0);

    // A box of the second attachment tells its number while its click is handled.
    auto* tab7 = form.pgcMain->widget(6);
    auto* box = tab7->findChild<TDeklDbCheckBox*>(QStringLiteral("TmpCompDeklP7_2"));
    ASSERT_TRUE(box);
    click(box);
    EXPECT_EQ(form.clicks.last(), QStringLiteral("P7_2@2"));
    // The number falls back to 0 once the click has been handled.
    EXPECT_EQ(form.GetCurrentZalacznik(), 0);

    // Here the tabs drop from 12 to 9 without a call to BuildPages.
    form.RemoveLastZalacznik();
    EXPECT_EQ(form.pgcMain->count(), 9);
    EXPECT_EQ(form.GetZalacznikCount(), 2);
    form.RemoveZalaczniki();
    form.BuildPages();
    EXPECT_EQ(form.pgcMain->count(), 3);
}

// Gives kind 22 a folder that does not exist and attachment 14 a good one. Loading must fail with
// no documents held, not with the attachment alone.
TEST_F(PreViewDeclarationPDFTest, MainTemplateMissingLoadsNoAttachment)
{
    TZoMenedzerPdfowDeklaracji set(22);
    db::MemTable t;
    makeFields(t);
    t.open();
    db::DataSource main(&t), z(&t);
    DeklaracjaWzorFolder() = [this](std::uint8_t kind) {
        return kind == 22 ? QStringLiteral("/brak") : folder;
    };
    set.Setup(&main, {{14, &z}}, QString());
    EXPECT_FALSE(set.LoadDocuments());
    EXPECT_EQ(set.Renderer().DocumentCount(), 0);
    EXPECT_TRUE(set.LastError().contains(QStringLiteral("/brak/okno.dat")));
}

// Starts from an accepted declaration, whose state locks the buttons, and clicks the correction
// box twice: No must change nothing, Yes must lift the lock.
TEST_F(PreViewDeclarationPDFTest, SentDeclarationIsLockedUntilTheUserTurnsItIntoACorrection)
{
    TfrmTestDeklaracja form;
    form.table.edit();
    form.table.fieldByName(QStringLiteral("STAN")).setAsString(QStringLiteral("przyjęta"));
    form.table.post();
    // The first name is the box for an original filing and the second the box for a correction, so
    // a click on P7_2 raises the question.
    form.SetPolaCelu(QStringLiteral("P7_1"), QStringLiteral("P7_2"));
    open(form);
    EXPECT_TRUE(form.IsLockedBySending());
    EXPECT_FALSE(form.btnOK->isEnabled());
    EXPECT_FALSE(form.btnPrzelicz->isEnabled());

    auto* p72 = editor<TDeklDbCheckBox>(form, QStringLiteral("P7_2"));
    dialogs.answer(mrNo);
    click(p72);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].request.text.startsWith(QStringLiteral("Wystawiając korektę")));
    // After No the purpose goes back in the table as well as in the widget: P7_1 is set, P7_2
    // clear.
    EXPECT_FALSE(form.table.fieldByName(QStringLiteral("P7_2")).asBool());
    EXPECT_TRUE(form.table.fieldByName(QStringLiteral("P7_1")).asBool());
    EXPECT_FALSE(p72->isChecked());
    EXPECT_FALSE(form.btnOK->isEnabled());

    dialogs.answer(mrYes);
    click(p72);
    EXPECT_TRUE(form.GetKorektaWystawiona());
    EXPECT_TRUE(form.btnOK->isEnabled());
    EXPECT_FALSE(form.IsLockedBySending());
}

// With purpose names that match no field the form cannot recognise the correction box, so clicking
// P7_2 asks nothing and the lock stays. The state differs from the previous test and locks as
// well.
TEST_F(PreViewDeclarationPDFTest, PurposeNamesThatNameNoFieldKeepTheLockWithoutAQuestion)
{
    TfrmTestDeklaracja form;
    form.table.edit();
    form.table.fieldByName(QStringLiteral("STAN")).setAsString(QStringLiteral("w trakcie przetwarzania"));
    form.table.post();
    form.SetPolaCelu(QStringLiteral("BRAK"), QStringLiteral("BRAK"));
    open(form);
    EXPECT_FALSE(form.btnOK->isEnabled());
    click(editor<TDeklDbCheckBox>(form, QStringLiteral("P7_2")));
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_FALSE(form.btnOK->isEnabled());
}

// Tries an empty folder, a cut-off PDF and a good PDF beside a cut-off pola.xml. Each must name
// the file at fault, build no pages, and refuse to compute or print.
TEST_F(PreViewDeclarationPDFTest, MissingOrDamagedFormIsNamedAndTheStoredDataStayUntouched)
{
    zotest::TempDir dir;
    for (const char* sub : {"xml", "pdf", "pusty"})
        ASSERT_TRUE(QDir().mkpath(dir.path() + QLatin1Char('/') + QLatin1String(sub)));
    const QString damagedXml = dir.path() + QStringLiteral("/xml");
    // The PDF here is the good one, so the load gets as far as pola.xml and the message has to
    // name that file.
    QFile::copy(folder + QStringLiteral("/okno.dat"), damagedXml + QStringLiteral("/okno.dat"));
    {
        // The inner block closes the file, so its content is on disk before a form reads it.
        QFile f(damagedXml + QStringLiteral("/pola.xml"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<pola><pole Nazwa=");
    }
    const QString damagedPdf = dir.path() + QStringLiteral("/pdf");
    {
        QFile f(damagedPdf + QStringLiteral("/okno.dat"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4 uszkodzony");
    }
    const struct
    {
        QString folder, named;
    } cases[] = {
        {dir.path() + QStringLiteral("/pusty"), dir.path() + QStringLiteral("/pusty/okno.dat")},
        {damagedPdf, damagedPdf + QStringLiteral("/okno.dat")},
        {damagedXml, damagedXml + QStringLiteral("/pola.xml")},
    };
    for (const auto& c : cases) {
        // The lookup installed in SetUp reads this member, so the form built below gets the folder
        // of this case.
        folder = c.folder;
        // Forgets the previous case's messages, so that exactly one is expected per case.
        dialogs.clear();
        TfrmTestDeklaracja form;
        // Has to be queued before open, because the message appears while the pages are being
        // built.
        dialogs.answer(mrOk);
        open(form);
        ASSERT_EQ(dialogs.messages().size(), 1u) << c.named.toStdString();
        EXPECT_TRUE(dialogs.messages()[0].request.text.contains(c.named))
            << dialogs.messages()[0].request.text.toStdString();
        EXPECT_FALSE(form.IsTemplateOk());
        EXPECT_EQ(form.pgcMain->count(), 0);
        EXPECT_FALSE(form.btnOK->isEnabled());
        // With no usable form, Recalculate must stop before ComputeFromBooks, so the counter stays
        // 0.
        form.Recalculate();
        EXPECT_EQ(form.computes, 0);
        // The helper called BeginEdit, yet the table must be browsing again with its stored
        // values.
        EXPECT_EQ(form.table.state(), db::Dataset::State::Browse);
        EXPECT_EQ(form.table.fieldByName(QStringLiteral("P10")).asDouble(), 1234.0);
        EXPECT_EQ(form.table.fieldByName(QStringLiteral("P1")).asString(), QStringLiteral("Firma Testowa"));
        zotest::TempDir out;
        EXPECT_FALSE(form.PrintToPdf(out.path() + QStringLiteral("/x.pdf")));
    }
}

// An older form version: its table names positions "POZ_" and the number.
class TfrmTestDeklaracjaPoz : public TfrmTestDeklaracja
{
public:
    // Holds just the positions the test needs, in a second table. The base class still fills its
    // own table, but the form no longer works on it, since GetDeklaracjaDataSet returns this one.
    TfrmTestDeklaracjaPoz()
    {
        poz.addField(QStringLiteral("STAN"), db::FieldType::String, 40);
        poz.addField(QStringLiteral("POZ_7_1"), db::FieldType::Logical);
        poz.addField(QStringLiteral("POZ_7_2"), db::FieldType::Logical);
        poz.addField(QStringLiteral("POZ_10"), db::FieldType::Float);
        poz.open();
        poz.append();
        poz.fieldByName(QStringLiteral("POZ_10")).setAsDouble(4321);
        poz.fieldByName(QStringLiteral("POZ_7_1")).setAsBool(true);
        poz.post();
    }
    db::Dataset* GetDeklaracjaDataSet() override { return &poz; }
    // The prefix takes the place of the leading P of a form field, so P7_1 on the page becomes
    // POZ_7_1 in the table.
    void GetPolePrefix(QString& Prefix) override { Prefix = QStringLiteral("POZ_"); }
    db::MemTable poz;
};

// Checks that editors, groups, click names and the printout all use the prefixed names, while the
// PDF itself still has P10.
TEST_F(PreViewDeclarationPDFTest, PrefixedTablesAreEditedAndPrintedThroughThePrefixRule)
{
    TfrmTestDeklaracjaPoz form;
    // The steps are called directly rather than through open, because the inherited
    // LocateDeklaracja searches the other table and this one has no year or month fields.
    form.Prepare(3, 5, false);
    form.BeginEdit();
    form.BuildPages();
    EXPECT_TRUE(editor(form, QStringLiteral("POZ_10")));
    EXPECT_FALSE(editor(form, QStringLiteral("P10")));
    auto* p71 = editor<TDeklDbCheckBox>(form, QStringLiteral("POZ_7_1"));
    auto* p72 = editor<TDeklDbCheckBox>(form, QStringLiteral("POZ_7_2"));
    ASSERT_TRUE(p71 && p72);
    EXPECT_EQ(p72->GroupName, QStringLiteral("POZ_7_"));
    click(p72);
    EXPECT_FALSE(form.poz.fieldByName(QStringLiteral("POZ_7_1")).asBool());
    EXPECT_EQ(form.clicks, QStringList(QStringLiteral("POZ_7_2@0")));
    zotest::TempDir dir;
    const QString out = dir.path() + QStringLiteral("/poz.pdf");
    ASSERT_TRUE(form.PrintToPdf(out));
    // The value 4321 from POZ_10 is printed with the thousands space, so the display format also
    // follows the prefix rule.
    EXPECT_TRUE(zotest::pdfText(out, 1).contains(QStringLiteral("4 321")));
}

// Needs no form or fixture, as both functions are called on the class. A street gets "ul. " in
// front unless it already starts with "ul." or with "al." in either case; "Aleja Róż" has no such
// abbreviation and so becomes "ul. Aleja Róż".
TEST(PreViewDeclarationPDFHeader, AddressLinesAndDates)
{
    const struct
    {
        const char* ulica;
        const char* line;
    } cases[] = {
        {"Długa", "Urząd, ul. Długa 5, 00-950 Warszawa"},
        {"al. Jana", "Urząd, al. Jana 5, 00-950 Warszawa"},
        {"AL. Jana", "Urząd, AL. Jana 5, 00-950 Warszawa"},
        {"ul. Krótka", "Urząd, ul. Krótka 5, 00-950 Warszawa"},
        {"Aleja Róż", "Urząd, ul. Aleja Róż 5, 00-950 Warszawa"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TfrmPreViewDeclarationPDF::FormatAdres(QStringLiteral("Urząd"), QString::fromUtf8(c.ulica),
                                                         QStringLiteral("5"), QStringLiteral("00-950"),
                                                         QStringLiteral("Warszawa")),
                  QString::fromUtf8(c.line));
    // Month and day are padded to two digits.
    EXPECT_EQ(TfrmPreViewDeclarationPDF::FormatData(QDate(2026, 1, 5)), QStringLiteral("2026-01-05"));
}

} // namespace
