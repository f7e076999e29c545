// Postings from a posting template: the currency of a line, lines left at zero
// passed over, lines the posting check refuses listed by their row number, the
// settlement items of lines that keep them, and the entry window's amounts.
#include "DekretFixture.h"
#include "documents/WprowadzWzorzec.h"
#include "documents/windows/dlgWzorzecKS.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "support/gui/GuiInput.h"

#include <QPushButton>
#include <QTableWidget>

using namespace zotest;

namespace {

// Template lines (TWzorzecPoz) are followed through three steps: read from R00024QZ with a
// currency worked out for them, posted by DopiszWzorzec into the fixture's tables, and filled in
// through the entry window. poz() builds a line in memory for the posting and window tests, while
// line() stores one for the reading test. The accounts named here are not created in these tests
// but come with DekretTest, and the expected results rest on their currency, balance type and
// sub-accounts.
class WprowadzWzorzecTest : public DekretTest
{
protected:
    // The currency is taken as given and not looked up from the accounts, so a caller must pass
    // one that fits them. The defaults make a złoty line that keeps its settlement items. Opis is
    // built from the debit account, so a posted row can be traced to its line: "130" gives "Opis
    // 130".
    static TWzorzecPoz poz(const char* wn, const char* ma, double kwota, double kwotaWal = 0,
                           const char* kodWal = "PLN", const char* delRozrach = "N")
    {
        TWzorzecPoz p;
        p.KontoWn = QLatin1String(wn);
        p.KontoMa = QLatin1String(ma);
        p.Kwota = kwota;
        p.KwotaWal = kwotaWal;
        p.KodWal = QLatin1String(kodWal);
        p.Opis = QStringLiteral("Opis ") + QLatin1String(wn);
        p.DelRozrach = QLatin1String(delRozrach);
        return p;
    }
    // No currency is stored with the line, so the one WzorzecRows reports has to be derived from
    // the two accounts.
    void line(int id, int wzorzec, const QString& wn, const QString& ma,
              const QString& del = QStringLiteral("N"))
    {
        exec(rok(),
             QStringLiteral("insert into R00024QZ (ID, ID_WZORCA, KONTOWN, KONTOMA, OPIS, DELROZRACH) "
                            "values (?, ?, ?, ?, ?, ?)"),
             {id, wzorzec, wn, ma, QString(QStringLiteral("Linia ") + QString::number(id)), del});
    }
};

TEST_F(WprowadzWzorzecTest, TheCreditAccountsCurrencyWins)
{
    // Ma's currency is taken unless it is PLN or empty, then Wn's, and PLN when neither account
    // gives one. EUR/USD therefore yields USD, but EUR/PLN yields EUR.
    const struct
    {
        const char *wn, *ma, *expected;
    } cases[] = {{"PLN", "PLN", "PLN"}, {"EUR", "PLN", "EUR"}, {"PLN", "USD", "USD"},
                 {"EUR", "USD", "USD"}, {"", "", "PLN"},       {"EUR", "", "EUR"}};
    for (const auto& c : cases)
        EXPECT_EQ(WzorzecWaluta(QLatin1String(c.wn), QLatin1String(c.ma)), QLatin1String(c.expected))
            << c.wn << "/" << c.ma;

    line(1, 5, QStringLiteral("130"), QStringLiteral("100"));
    line(2, 5, QStringLiteral("100"), QString(), QStringLiteral("T"));
    // Belongs to template 6, so the filter on ID_WZORCA=5 must keep it out; otherwise three rows
    // would come back.
    line(3, 6, QStringLiteral("100"), QStringLiteral("202"));
    db::Table lines;
    lines.setDatabaseName(rok().name());
    lines.setSessionName(QStringLiteral("ssnFirmRok"));
    lines.setTableName(QStringLiteral("R00024QZ"));
    lines.setFilter(QStringLiteral("ID_WZORCA=5"));
    lines.setFiltered(true);
    lines.open();
    const QList<TWzorzecPoz> rows = WzorzecRows(lines);
    ASSERT_EQ(rows.size(), 2);
    // The EUR comes from 130 on Wn, because 100 on Ma is a złoty account, as the second row shows.
    EXPECT_EQ(rows[0].KodWal, QStringLiteral("EUR"));
    EXPECT_EQ(rows[0].Opis, QStringLiteral("Linia 1"));
    EXPECT_EQ(rows[1].KodWal, QStringLiteral("PLN"));
    // A line with one account is still valid, and its missing side reads back as an empty string.
    EXPECT_EQ(rows[1].KontoMa, QString());
    EXPECT_EQ(rows[1].DelRozrach, QStringLiteral("T"));
}

TEST_F(WprowadzWzorzecTest, ZeroLinesSkippedBadLinesListedTheRestPosted)
{
    const QList<TWzorzecPoz> rows = {
        poz("100", "202", 0),               // 1: left at zero
        poz("130", "100", 400, 90, "EUR"),  // 2: a currency posting
        poz("240", "100", 10),              // 3: two-balance account
        poz("100", "201", 50),              // 4: parent of sub-accounts
        poz("100", "202", 12.345),          // 5: settlement account on Ma
        poz("202", "100", 7, 0, "PLN", "T") // 6: no settlement item wanted
    };
    QStringList steps;
    const QStringList errors =
        DopiszWzorzec(rows, idDok, zapisy, rozrach, &rozrPoz, dok,
                      [&steps](int row, int count) { steps << QStringLiteral("%1/%2").arg(row).arg(count); });
    // Progress is reported for skipped and refused lines too, so the count reaches 6 although
    // three rows are posted.
    EXPECT_EQ(steps.size(), 6);
    EXPECT_EQ(steps.last(), QStringLiteral("6/6"));
    ASSERT_EQ(errors.size(), 2);
    // The number is the line's place in the input, counted from 1 with zero lines included.
    // Account 240 is the second line with an amount but is still reported as 3.
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("Pozycja 3:   "))) << errors[0].toStdString();
    EXPECT_TRUE(errors[1].startsWith(QStringLiteral("Pozycja 4:   "))) << errors[1].toStdString();
    // The prefix "Pozycja 3:   " is 13 characters long, so a longer text proves that a reason
    // follows it.
    EXPECT_GT(errors[0].size(), 13);

    // Six lines less one at zero and two refused. A refusal does not stop the lines after it.
    ASSERT_EQ(zapisy.recordCount(), 3);
    zapisy.first();
    EXPECT_EQ(field(zapisy, "KONTOWN").asString(), QStringLiteral("130"));
    EXPECT_EQ(field(zapisy, "KWOTA").asDouble(), 400);
    EXPECT_EQ(field(zapisy, "KWOTAWAL").asDouble(), 90);
    EXPECT_EQ(field(zapisy, "KODWAL").asString(), QStringLiteral("EUR"));
    EXPECT_EQ(field(zapisy, "IDDOK").asInt(), idDok);
    EXPECT_TRUE(field(zapisy, "IDKS").isNull());
    EXPECT_EQ(field(zapisy, "OPIS").asString(), QStringLiteral("Opis 130"));
    zapisy.next();
    EXPECT_EQ(field(zapisy, "KWOTA").asDouble(), 12.35) << "rounded to the grosz";
    EXPECT_FALSE(field(zapisy, "IDROZR").isNull()) << "a settlement account on Ma gets its item";
    zapisy.next();
    EXPECT_TRUE(field(zapisy, "IDROZR").isNull()) << "the line suppresses settlement items";
    EXPECT_EQ(rozrach.recordCount(), 1);
    rozrach.first();
    EXPECT_EQ(field(rozrach, "KONTO").asString(), QStringLiteral("202"));
    EXPECT_EQ(field(rozrach, "STRONA").asString(), QStringLiteral("M"));
}

TEST_F(WprowadzWzorzecTest, OnlyAmountsAreTypedAndEnterWalksThem)
{
    // One złoty row and one EUR row, because the currency decides whether the second amount can be
    // typed and where Enter goes next.
    TfrmWprowadzWzorzec w({poz("100", "202", 0), poz("130", "100", 0, 0, "EUR")});
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Wprowadzanie wzorca księgowania"));
    EXPECT_FALSE(w.Editable(0, TfrmWprowadzWzorzec::colKontoWn));
    EXPECT_TRUE(w.Editable(0, TfrmWprowadzWzorzec::colKwota));
    EXPECT_FALSE(w.Editable(0, TfrmWprowadzWzorzec::colKwotaWal)) << "a złoty row has no currency amount";
    EXPECT_TRUE(w.Editable(1, TfrmWprowadzWzorzec::colKwotaWal));
    EXPECT_FALSE(w.grdWzorzec->item(0, TfrmWprowadzWzorzec::colOpis)->flags() & Qt::ItemIsEditable);
    EXPECT_EQ(w.grdWzorzec->item(1, TfrmWprowadzWzorzec::colKodWal)->text(), QStringLiteral("EUR"));

    // Key presses go to the focused widget, so the window has to be active before the grid takes
    // the focus.
    ASSERT_TRUE(showActive(&w));
    w.grdWzorzec->setFocus();
    EXPECT_EQ(w.grdWzorzec->currentColumn(), int(TfrmWprowadzWzorzec::colKwota));
    // The text has a space between thousands and a decimal comma, and Rows() must read it back as
    // 1234.5.
    w.grdWzorzec->item(0, TfrmWprowadzWzorzec::colKwota)->setText(QStringLiteral("1 234,50"));
    pressKey(Qt::Key_Return);
    EXPECT_EQ(w.grdWzorzec->currentRow(), 1) << "a złoty row goes on to the next row";
    EXPECT_EQ(w.grdWzorzec->currentColumn(), int(TfrmWprowadzWzorzec::colKwota));
    pressKey(Qt::Key_Return);
    EXPECT_EQ(w.grdWzorzec->currentColumn(), int(TfrmWprowadzWzorzec::colKwotaWal));
    pressKey(Qt::Key_Down);
    EXPECT_EQ(w.grdWzorzec->currentRow(), 1) << "no row below the last";
    // From the last amount of the last row Enter leaves the grid for the OK button.
    pressKey(Qt::Key_Return);
    EXPECT_TRUE(w.btnOK->hasFocus());
    const QList<TWzorzecPoz> typed = w.Rows();
    EXPECT_DOUBLE_EQ(typed[0].Kwota, 1234.5);
    EXPECT_EQ(typed[1].Kwota, 0);
}

} // namespace
