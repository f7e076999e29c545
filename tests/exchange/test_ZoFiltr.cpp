// The selection window's filters: the filter file, the dialog's checks and
// ranges, and which records a grid shows.
#include "exchange/ZoFiltr.h"
#include "exchange/windows/frmEdFiltr.h"
#include "platform/widgets/DateEdit.h"
#include "support/TempDir.h"
#include "support/gui/DialogHandler.h"

#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

// Tests the selection filter from its data up to its window. TZoFiltr holds the settings and keeps
// them in a section of an ini file, SprawdzFiltr checks the date range, AkceptujRekord decides
// whether a grid shows a record, and EdytujFiltr lets the user change a filter. The first tests
// call these directly with built values. The last one drives the window through scripted answers,
// which have to be queued before EdytujFiltr is called.
QDate d(int y, int m, int day)
{
    return QDate(y, m, day);
}

TEST(ZoFiltr, MissingFileGivesDefaultsAndRoundTripKeepsKindsOnlyForWarehouse)
{
    zotest::TempDir dir;
    const QString file = dir.path() + QStringLiteral("/expfilter.ini");
    TZoFiltr f;
    // The file does not exist yet, so every value checked below is a default.
    f.Load(3, file, QStringLiteral("EXPORT WH FILTER"));
    // IsActive looks at Modul, so it is set before the question is asked.
    f.Modul = 3;
    EXPECT_EQ(f.iDataAll, 0);
    EXPECT_EQ(f.iZaks, 0);
    EXPECT_TRUE(f.bF && f.bR && f.bP && f.bFK && f.bRK);
    EXPECT_FALSE(f.IsActive());

    // The settings are moved off their defaults, so the values read back can only have come from
    // the file. bF is left on to show that each kind is kept separately.
    f.iDataAll = 1;
    f.DataOd = d(2024, 3, 1);
    f.DataDo = d(2024, 3, 31);
    f.iZaks = 1;
    f.iDokPlatn = 1;
    f.bP = false;
    f.Save(3, file, QStringLiteral("EXPORT WH FILTER"));
    // The same settings go to a second section of the same file under module 6, so the two
    // sections can differ only through the module number.
    f.Save(6, file, QStringLiteral("EXPORT PX FILTER ODBIORCY"));
    TZoFiltr g;
    g.Load(3, file, QStringLiteral("EXPORT WH FILTER"));
    EXPECT_EQ(g.DataOd, d(2024, 3, 1));
    EXPECT_EQ(g.DataDo, d(2024, 3, 31));
    EXPECT_EQ(g.iZaks, 1);
    EXPECT_EQ(g.iDokPlatn, 1);
    EXPECT_FALSE(g.bP);
    EXPECT_TRUE(g.bF);

    // Module 6 neither writes nor reads the kinds, whatever the file holds.
    QFile raw(file);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(raw.readAll());
    // The text from this section's heading to the end of the file. The section was saved last, so
    // the warehouse section, which does hold the kinds, stays out of the search.
    const QString px = text.mid(text.indexOf(QStringLiteral("[EXPORT PX FILTER ODBIORCY]")));
    EXPECT_FALSE(px.contains(QStringLiteral("iDokPlatn")));
    TZoFiltr h;
    // Module 6 is pointed at the section written by module 3, where iDokPlatn is 1 and bP is off.
    // Getting the defaults shows that the module number decides, not the contents of the section.
    h.Load(6, file, QStringLiteral("EXPORT WH FILTER"));
    EXPECT_EQ(h.iDokPlatn, 0);
    EXPECT_TRUE(h.bP);
    h.Modul = 6;
    // Dates and booked state are set to show everything, so the kinds alone decide the two answers
    // that follow.
    h.iDataAll = 0;
    h.iZaks = 0;
    h.iDokPlatn = 1;
    EXPECT_FALSE(h.IsActive()); // the kinds make only module 3 active
    h.Modul = 3;
    EXPECT_TRUE(h.IsActive());

    // Dates of "all dates" stay in the file and come back.
    TZoFiltr k;
    // iDataAll stays 0, so these dates do not limit anything, yet they must survive saving.
    k.DataOd = d(2024, 5, 5);
    k.DataDo = d(2024, 5, 6);
    k.Save(4, file, QStringLiteral("EXPORT WX FILTER"));
    TZoFiltr l;
    l.Load(4, file, QStringLiteral("EXPORT WX FILTER"));
    EXPECT_EQ(l.iDataAll, 0);
    EXPECT_EQ(l.DataOd, d(2024, 5, 5));
}

TEST(ZoFiltr, RangeKeepsTheWholeLastDayAndChecksComeInOrder)
{
    TZoFiltr f;
    f.iDataAll = 1;
    // With both ends on 5 March the range runs from 00:00:00 to the end of that day: 23:59:59 is
    // inside and midnight of 6 March is outside. An end compared as plain midnight would lose
    // nearly the whole last day.
    f.DataOd = f.DataDo = d(2024, 3, 5);
    EXPECT_TRUE(SprawdzFiltr(f).isEmpty()); // one day is a range
    EXPECT_TRUE(f.DataPasuje(QDateTime(d(2024, 3, 5), QTime(0, 0))));
    EXPECT_TRUE(f.DataPasuje(QDateTime(d(2024, 3, 5), QTime(23, 59, 59))));
    EXPECT_FALSE(f.DataPasuje(QDateTime(d(2024, 3, 6), QTime(0, 0))));
    EXPECT_FALSE(f.DataPasuje(QDateTime(d(2024, 3, 4), QTime(23, 59))));
    EXPECT_FALSE(f.DataPasuje(QDateTime())); // date 0

    struct Case
    {
        // `field` is the control the finding points to and `number` the message number, which only
        // the wrong order of dates has.
        QDate od, doo;
        const char* field;
        const char* text;
        const char* number;
    } cases[] = {
        {{}, {}, "detDataOd", "Nie podano daty początkowej.", ""},
        {{}, d(2024, 1, 1), "detDataOd", "Nie podano daty początkowej.", ""},
        {d(2024, 1, 1), {}, "detDataDo", "Nie podano daty końcowej.", ""},
        {d(2024, 1, 2), d(2024, 1, 1), "detDataDo", "Data początkowa nie może być późniejsza niż data końcowa.",
         "UM_0381"},
    };
    for (const Case& c : cases) {
        TZoFiltr g;
        g.iDataAll = 1;
        g.DataOd = c.od;
        g.DataDo = c.doo;
        const QList<services::Finding> out = SprawdzFiltr(g);
        // Exactly one finding is expected even when both dates are missing: the start is checked
        // first and ends the check.
        ASSERT_EQ(out.size(), 1);
        EXPECT_EQ(out[0].field, QString::fromLatin1(c.field));
        EXPECT_EQ(out[0].text, QString::fromUtf8(c.text));
        EXPECT_EQ(out[0].detail, QString::fromLatin1(c.number));
    }
    TZoFiltr all; // all dates: the dates are not checked
    all.DataOd = d(2024, 2, 1);
    EXPECT_TRUE(SprawdzFiltr(all).isEmpty());
}

TEST(ZoFiltr, FiltersDifferByDatesAndBookedOnly)
{
    TZoFiltr a, b;
    EXPECT_FALSE(a.RozniSie(b));
    b.DataOd = d(2024, 1, 1); // dates of "all dates" do not count
    EXPECT_FALSE(a.RozniSie(b));
    b.iDataAll = 1;
    EXPECT_TRUE(a.RozniSie(b));
    // Both are now ranges, but `a` has no start while `b` starts on 1 January, so they still
    // differ until the start is copied.
    a.iDataAll = 1;
    EXPECT_TRUE(a.RozniSie(b));
    a.DataOd = b.DataOd;
    EXPECT_FALSE(a.RozniSie(b));
    b.iDokPlatn = 1;
    b.bF = false;
    EXPECT_FALSE(a.RozniSie(b)); // kinds are not compared
    b.iZaks = 1;
    EXPECT_TRUE(a.RozniSie(b));

    TZoFiltr c;
    c.Modul = 5;
    // Copying covers more than comparing: the kinds come across, as bF shows, though RozniSie
    // ignores them. Modul stays 5, since it belongs to the filter's place and not to its settings.
    c.KopiujUstawienia(b);
    EXPECT_EQ(c.Modul, 5);
    EXPECT_FALSE(c.RozniSie(b));
    EXPECT_FALSE(c.bF);
}

TEST(ZoFiltr, GridsAcceptTheirRecords)
{
    using S = TSiatkaEksportu;
    // Shows only records that are not booked.
    TZoFiltr niezaks;
    niezaks.iZaks = 1;
    TZoFiltr rodzaje;
    rodzaje.Modul = 3;
    rodzaje.iDokPlatn = 1;
    rodzaje.bR = rodzaje.bP = rodzaje.bFK = rodzaje.bRK = false; // only Faktury
    // An invalid QVariant stands for a flag column with no value.
    const QVariant pusty;
    struct Case
    {
        const char* what;
        S grid;
        // Null means that no filter applies. The record's own conditions still do: an unselected
        // warehouse or department, a cancelled cash document or a supplier document other than PZ
        // is dropped without any filter.
        const TZoFiltr* filtr;
        // In order: whether its warehouse or department is selected, the date, the booked flag,
        // the kind and whether it is cancelled. The flag may be a bool or a letter in either case.
        // When it is empty, the grids differ: WH, cash and payroll keep the record, FaPk drops it.
        // The kind is compared without outer spaces or case, so " pz" passes as PZ.
        TRekordEksportu r;
        // Whether the kind filter applies to this call. The same receipt under the same filter is
        // dropped on WH, where it is true, and stays on PX, where it is false.
        bool kinds;
        bool expected;
    } cases[] = {
        {"warehouse not selected", S::WHFaktury, nullptr, {false, {}, {}, {}, false}, false, false},
        {"booked WH document", S::WHFaktury, &niezaks, {true, {}, true, {}, false}, false, false},
        {"WH document with no flag", S::WHFaktury, &niezaks, {true, {}, pusty, {}, false}, false, true},
        {"cancelled cash document never shows", S::WXKpKw, nullptr, {true, {}, {}, {}, true}, false, false},
        {"cash document with an empty flag stays", S::WXKpKw, &niezaks, {true, {}, pusty, {}, false}, false, true},
        {"booked cash document", S::WXKpKw, &niezaks, {true, {}, true, {}, false}, false, false},
        {"payroll flagged t", S::YWEtaty, &niezaks, {true, {}, QStringLiteral("t"), {}, false}, false, false},
        {"payroll with an empty flag stays", S::YWZlecenia, &niezaks, {true, {}, pusty, {}, false}, false, true},
        {"department not selected", S::YWZlecenia, nullptr, {false, {}, {}, {}, false}, false, false},
        {"FA note with an empty flag drops", S::FaPk, &niezaks, {true, {}, pusty, {}, false}, false, false},
        {"FA note N stays", S::FaPk, &niezaks, {true, {}, QStringLiteral("N"), {}, false}, false, true},
        {"supplier document not PZ", S::PXDost, nullptr, {true, {}, {}, QStringLiteral("WZ"), false}, false, false},
        {"supplier document pz", S::PXDost, nullptr, {true, {}, {}, QStringLiteral(" pz"), false}, false, true},
        {"receipt dropped on WH with Faktury only", S::WHFaktury, &rodzaje, {true, {}, {}, QStringLiteral("P"), false},
         true, false},
        {"invoice kept on WH", S::WHFaktury, &rodzaje, {true, {}, {}, QStringLiteral(" f "), false}, true, true},
        {"unknown kind dropped on WH", S::WHFaktury, &rodzaje, {true, {}, {}, QStringLiteral("X"), false}, true, false},
        {"receipt stays on PX", S::PXOdb, &rodzaje, {true, {}, {}, QStringLiteral("P"), false}, false, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AkceptujRekord(c.grid, c.filtr, c.r, c.kinds), c.expected) << c.what;

    TZoFiltr marzec;
    marzec.iDataAll = 1;
    marzec.DataOd = d(2024, 3, 1);
    marzec.DataDo = d(2024, 3, 31);
    // A payroll list dated on the first day of the range, which is included.
    TRekordEksportu lista{true, QDateTime(d(2024, 3, 1), QTime(0, 0)), {}, {}, false};
    EXPECT_TRUE(AkceptujRekord(S::YWEtaty, &marzec, lista, false));
    // Date 0 lies before 1 March 2024, so the range drops the list instead of letting an unknown
    // month through.
    lista.Data = QDateTime(); // a list whose month is no date counts as date 0
    EXPECT_FALSE(AkceptujRekord(S::YWEtaty, &marzec, lista, false));
}

TEST(ZoFiltr, ConfirmFollowsEveryDocumentGridOfThePage)
{
    // Each pair is the rows a grid shows and the rows selected in it. One grid with both above
    // zero is enough to enable confirming. {0, 3} fails because no rows are shown, and a page with
    // no grids has nothing to confirm.
    EXPECT_FALSE(ZatwierdzAktywny({}));
    EXPECT_FALSE(ZatwierdzAktywny({{5, 0}}));
    EXPECT_FALSE(ZatwierdzAktywny({{0, 3}})); // a selection the grid no longer shows
    EXPECT_TRUE(ZatwierdzAktywny({{5, 1}}));
    // PX: customer documents still selected while the corrections grid has none.
    EXPECT_TRUE(ZatwierdzAktywny({{4, 2}, {3, 0}, {2, 0}}));
    EXPECT_FALSE(ZatwierdzAktywny({{4, 0}, {3, 0}, {2, 0}}));
    // YW: a selection only in the contract grid.
    EXPECT_TRUE(ZatwierdzAktywny({{3, 0}, {2, 1}}));
}

class EdFiltrTest : public zotest::GuiTest
{
};

TEST_F(EdFiltrTest, DialogChecksAndCopiesBackOnlyWhenConfirmed)
{
    TZoFiltr f;
    f.DataOd = d(2024, 4, 1);
    f.DataDo = d(2024, 4, 30);
    // Range chosen with the end before the start: the error, the dialog stays; then fixed.
    dialogs.answerDialog([](QDialog& dlg) {
        auto& e = static_cast<TfrmEdFiltr&>(dlg);
        EXPECT_FALSE(e.pnlWHDokPlatn->isVisibleTo(&e)); // kinds only for the warehouse
        // Both date fields sit in one parent widget, which is enabled only while a range is
        // chosen.
        EXPECT_FALSE(e.detDataOd->parentWidget()->isEnabled());
        e.rbnDataSel->setChecked(true);
        EXPECT_TRUE(e.detDataOd->parentWidget()->isEnabled());
        EXPECT_EQ(e.detDataOd->value(), d(2024, 4, 1)); // typed dates kept under "all dates"
        // The start is still 1 April, so an end of 1 March puts the dates in the wrong order. The
        // click on OK shows the error, closed by the mrOk queued after this callback.
        e.detDataDo->setValue(d(2024, 3, 1));
        e.btnOK->click();
        ASSERT_TRUE(e.isVisible());
        e.UstawZakres(1, d(2024, 4, 10)); // Wednesday: Sunday 7th to Saturday 13th
        e.rbnZaksNie->setChecked(true);
        e.btnOK->click();
    });
    dialogs.answer(mrOk);
    // Module 4 is not the warehouse, which is why the kinds panel was expected to be hidden.
    ASSERT_TRUE(EdytujFiltr(f, 4));
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].request.text.contains(QStringLiteral("BŁĄD NR UM_0381")));
    EXPECT_EQ(f.iDataAll, 1);
    // The values come from the second OK; nothing of the refused range is left.
    EXPECT_EQ(f.DataOd, d(2024, 4, 7));
    EXPECT_EQ(f.DataDo, d(2024, 4, 13));
    EXPECT_EQ(f.iZaks, 1);
    EXPECT_TRUE(f.IsActive());

    // A copy to compare with, as `f` itself is handed to the next dialog.
    const TZoFiltr przed = f;
    dialogs.answerDialog([](QDialog& dlg) {
        auto& e = static_cast<TfrmEdFiltr&>(dlg);
        e.rbnDataAll->setChecked(true);
        e.detDataOd->setValue(d(2020, 1, 1));
        // The button is looked up by its object name. Both the radio button and the date were
        // changed before it, so an edit written straight into `f` would show in the checks below.
        static_cast<widgets::Form&>(dlg).findChild<QPushButton*>(QStringLiteral("btnAnuluj"))->click();
    });
    EXPECT_FALSE(EdytujFiltr(f, 4));
    EXPECT_EQ(f.DataOd, przed.DataOd);
    EXPECT_EQ(f.iDataAll, 1);

    // The warehouse's kinds: unticking Paragony under "Pokaż tylko:".
    TZoFiltr wh;
    dialogs.answerDialog([](QDialog& dlg) {
        auto& e = static_cast<TfrmEdFiltr&>(dlg);
        EXPECT_TRUE(e.pnlWHDokPlatn->isVisibleTo(&e));
        // The list opens with the choice that works on it: disabled at first, enabled by
        // rbnPlatnSel.
        EXPECT_FALSE(e.clbDokumPlatn->isEnabled());
        e.rbnPlatnSel->setChecked(true);
        EXPECT_TRUE(e.clbDokumPlatn->isEnabled());
        // Item 2 corresponds to bP, so the order of the list and the order of the flags must stay
        // in step. bFK, checked below, shows that another kind keeps its tick.
        e.clbDokumPlatn->item(2)->setCheckState(Qt::Unchecked);
        e.btnOK->click();
    });
    ASSERT_TRUE(EdytujFiltr(wh, 3));
    EXPECT_EQ(wh.iDokPlatn, 1);
    EXPECT_FALSE(wh.bP);
    EXPECT_TRUE(wh.bFK);
    // Neither dates nor booked state were touched, so the filter is active through its kinds
    // alone, which also needs Modul to be 3 after EdytujFiltr.
    EXPECT_TRUE(wh.IsActive());
}

} // namespace
