// The contractor of a document from the accounts of its postings (one taken at
// once, several offered, none leaves the header alone, numbers bound as values),
// and the operation descriptions: their checks, the chooser and the hooks.
#include "documents/windows/KontrahDok.h"

#include "DocumentsFixture.h"
#include "documents/DMDokumenty.h"
#include "documents/KontrahDok.h"
#include "documents/Opisy.h"
#include "documents/windows/brOpisy.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/widgets/DBControls.h"
#include "services/Services.h"
#include "support/gui/DialogHandler.h"
#include "ui/WindowHelpers.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QPushButton>

using namespace zotest;

namespace {

// Runs the contractor choice, the description checks and the description windows against an opened
// year, with modal dialogs answered by queued code. The fixture holds a one-row header in memory;
// tests store contractors, tie them to accounts, pass account numbers to ChooseKontrahDok and read
// the header back through h(). An answer has to be queued before the call that opens its dialog,
// because that call returns only once the dialog is closed.
class KontrahDokTest : public DocumentsTest
{
protected:
    void SetUp() override
    {
        DocumentsTest::SetUp();
        // The names match the contractor columns that addKontrah() fills, so a test can compare
        // the two sides field by field.
        for (const char* f : {"NAZWASKROCONA", "NIP", "MIEJSCOWOSC", "KOD", "ULICA", "DOM", "KODKRAJU"})
            header.addField(QString::fromUtf8(f), db::FieldType::String, 40);
        header.open();
        // A blank row is posted so that there is a current record for the chosen contractor to be
        // written into.
        header.append();
        header.post();
    }
    void TearDown() override
    {
        // An answer left over means that an expected dialog never opened, which the other checks
        // might not notice.
        EXPECT_EQ(dialogs.pendingAnswers(), 0);
        DocumentsTest::TearDown();
    }

    // Returns the ID, not numer: link() needs the ID. Apart from the names and the town, every
    // contractor gets the same data, which the expected address texts rely on.
    int addKontrah(int numer, const QString& nazwa, const QString& miasto)
    {
        const int id = int(NextStoredNumber(rok(), 17));
        exec(rok(),
             QStringLiteral("insert into R00015QZ (ID, NUMER, NAZWASKROCONA, NAZWAPELNA, NIP, MIEJSCOWOSC, KOD, "
                            "ULICA, DOM, KODKRAJU, PANSTWO, CZYDOSTAWCA, CZYODBIORCA, CZYINNY) values "
                            "(?, ?, ?, ?, '123-45-67-890', ?, '00-950', 'Polna', '5', 'PL', 'Polska', 'T', 'F', 'F')"),
             {id, numer, nazwa, QString(nazwa + QStringLiteral(" S.A.")), miasto});
        return id;
    }
    // The account is created first, since the update would otherwise match no row. The
    // contractor's ID goes into IDKARTPOZ, with IDKART set to 1.
    void link(const QString& numer, int kontrahId)
    {
        addKonto(numer);
        exec(rok(), QStringLiteral("update R00013QZ set IDKART = 1, IDKARTPOZ = ? where NUMER = ?"),
             {kontrahId, numer});
    }
    QString h(const char* name) { return header.fieldByName(QString::fromUtf8(name)).asString(); }

    DialogHandler dialogs;
    db::MemTable header;
};

TEST_F(KontrahDokTest, OneContractorFillsTheHeaderAtOnce)
{
    addKonto(QStringLiteral("201"));
    link(QStringLiteral("201-01"), addKontrah(1, QStringLiteral("Alfa"), QStringLiteral("Warszawa")));
    // Account 401 was not added by this test and the last number is empty, so only 201-01 leads to
    // a contractor. A single match is taken without asking, hence no dialog below.
    ChooseKontrahDok(header, {QStringLiteral("401"), QStringLiteral("201-01"), QString()});
    EXPECT_TRUE(dialogs.dialogs().empty());
    EXPECT_EQ(h("NAZWASKROCONA"), QStringLiteral("Alfa"));
    EXPECT_EQ(h("NIP"), QStringLiteral("123-45-67-890"));
    EXPECT_EQ(h("MIEJSCOWOSC"), QStringLiteral("Warszawa"));
    EXPECT_EQ(h("KOD"), QStringLiteral("00-950"));
    EXPECT_EQ(h("ULICA"), QStringLiteral("Polna"));
    EXPECT_EQ(h("DOM"), QStringLiteral("5"));
    EXPECT_EQ(h("KODKRAJU"), QStringLiteral("PL"));
}

TEST_F(KontrahDokTest, SeveralContractorsAreOfferedAndNoneChangesNothing)
{
    addKonto(QStringLiteral("201"));
    addKonto(QStringLiteral("202"));
    const int a = addKontrah(1, QStringLiteral("Alfa"), QStringLiteral("Warszawa"));
    link(QStringLiteral("201-01"), a);
    link(QStringLiteral("202-01"), a);
    link(QStringLiteral("201-02"), addKontrah(2, QStringLiteral("Beta"), QStringLiteral("Gdańsk")));

    const QStringList konta{QStringLiteral("201-01"), QStringLiteral("202-01"), QStringLiteral("201-02")};
    // Alfa stands behind both 201-01 and 202-01, and Beta behind 201-02, so two contractors give
    // three rows.
    EXPECT_EQ(FindKontrahenciDok(rok(), konta).size(), 3) << "once per account";

    dialogs.answerDialog([](QDialog& d) {
        auto& f = static_cast<TfrmKontrahDok&>(d);
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Wybierz kontrahenta powiązanego z edytowanym dokumentem"));
        EXPECT_EQ(f.mdKontrahenci->recordCount(), 3);
        EXPECT_EQ(f.mdKontrahenci->fieldByName(QStringLiteral("ADRES")).asString(),
                  QStringLiteral("Warszawa 00-950, Polna 5, Polska"));
        // The rows follow the account number, not the order of konta: 201-01, 201-02, 202-01. One
        // step from the first row therefore reaches Beta; in the order of konta it would reach
        // Alfa again.
        f.mdKontrahenci->next(); // 201-02, Beta
        f.btnOK->click();
    });
    ChooseKontrahDok(header, konta);
    EXPECT_EQ(h("NAZWASKROCONA"), QStringLiteral("Beta"));

    // Cancelling while the list stands on its opening row, Alfa, must leave the Beta chosen before
    // in the header.
    dialogs.answerDialog([](QDialog& d) { static_cast<TfrmKontrahDok&>(d).btnAnuluj->click(); });
    ChooseKontrahDok(header, konta);
    EXPECT_EQ(h("NAZWASKROCONA"), QStringLiteral("Beta"));

    // A number made to break out of a quoted list is only a number that matches nothing.
    ChooseKontrahDok(header, {QStringLiteral("201-01') OR ('1'='1")});
    // No answer is queued for this call, and the header keeps the earlier choice.
    EXPECT_EQ(h("NAZWASKROCONA"), QStringLiteral("Beta"));
}

TEST_F(KontrahDokTest, DescriptionChecks)
{
    const int id = NextOpisId(rok());
    exec(rok(), QStringLiteral("insert into R00014QZ (ID, OPIS) values (?, 'Zakup towaru')"), {id});
    // The second argument is the ID of the description being edited. 0 matches no stored row here,
    // so the text is checked as a new one.
    EXPECT_EQ(CheckOpis(rok(), 0, QString()), QStringLiteral("Opis nie może być pusty."));
    EXPECT_EQ(CheckOpis(rok(), 0, QStringLiteral("Zakup towaru")), QStringLiteral("Taki opis już istnieje."));
    // The row with the given ID is left out of the search for duplicates; otherwise saving a
    // description unchanged would be refused.
    EXPECT_EQ(CheckOpis(rok(), id, QStringLiteral("Zakup towaru")), QString()) << "its own text";
    EXPECT_EQ(CheckOpis(rok(), 0, QStringLiteral("Sprzedaż")), QString());
    // NextOpisId moves the counter on each call, while the four checks in between take no number.
    EXPECT_EQ(NextOpisId(rok()), id + 1);
}

TEST_F(KontrahDokTest, TheChooserHookGivesTheChosenDescription)
{
    exec(rok(), QStringLiteral("insert into R00014QZ (ID, OPIS) values (?, 'Zakup towaru')"), {NextOpisId(rok())});
    // The hook must be set before it is called, so the test stops here if it is empty.
    ASSERT_TRUE(bool(services::documentEditor().chooseOpis));
    dialogs.answerDialog([](QDialog& d) {
        auto& f = static_cast<TfrmBrOpisy&>(d);
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Kartoteki - [ Opisy ]"));
        EXPECT_TRUE(f.acnWybor->isEnabled());
        f.btnOK->click();
    });
    QString opis;
    EXPECT_TRUE(services::documentEditor().chooseOpis(opis));
    EXPECT_EQ(opis, QStringLiteral("Zakup towaru"));

    // A new description through the editor takes its id from counter 24.
    dialogs.answerDialog([this](QDialog& d) {
        auto& f = static_cast<TfrmBrOpisy&>(d);
        // The editor opens from inside the chooser, so its answer is queued within the outer
        // handler, before acnNowy is triggered.
        dialogs.answerDialog([](QDialog& e) {
            auto& ed = static_cast<TfrmEdOpis&>(e);
            EXPECT_EQ(ed.windowTitle(), QStringLiteral("Opis - [WPROWADZANIE]"));
            ed.qryDane->fieldByName(QStringLiteral("OPIS")).setAsString(QStringLiteral("Sprzedaż"));
            ed.btnOK->click();
        });
        f.acnNowy->trigger();
        // The chooser's own query already shows the new row beside 'Zakup towaru'.
        EXPECT_EQ(f.Query()->recordCount(), 2);
        f.btnAnuluj->click();
    });
    // Cancelling the chooser gives false, yet the description saved in the editor stays stored, as
    // the next check shows.
    EXPECT_FALSE(services::documentEditor().chooseOpis(opis));
    EXPECT_EQ(value(rok(), QStringLiteral("select ID from R00014QZ where OPIS = 'Sprzedaż'")).toInt(),
              value(rok(), QStringLiteral("select NUMER from R00016QZ where ID = 24")).toInt());
}

TEST_F(KontrahDokTest, DeletingInTheChooserRefreshesTheListWindow)
{
    // The IDs are written directly here, without drawing on the counter, as this test adds no
    // further descriptions.
    exec(rok(), QStringLiteral("insert into R00014QZ (ID, OPIS) values (1, 'Alfa'), (2, 'Beta')"));
    // This fixture has no MDI area, so the test supplies its own for the list window to open in.
    QMdiArea area;
    SetMdiArea(&area);
    area.show();
    services::documents().showOpisy();
    ASSERT_TRUE(frmBrOpisy);
    EXPECT_FALSE(frmBrOpisy->acnWybor->isEnabled()) << "a list window chooses nothing";
    EXPECT_TRUE(frmBrOpisy->acnUsun->isEnabled());
    EXPECT_EQ(DMDok->qryFirmRokOpisy.recordCount(), 2);

    dialogs.answerDialog([this](QDialog& d) {
        auto& f = static_cast<TfrmBrOpisy&>(d);
        // The confirmation appears while acnUsun runs, so its answer must be waiting beforehand.
        dialogs.answer(mrYes);
        f.acnUsun->trigger();
        EXPECT_EQ(dialogs.messages().back().request.text, QStringLiteral("Czy na pewno chcesz skasować wskazany opis?"));
        EXPECT_EQ(f.Query()->recordCount(), 1);
        f.btnAnuluj->click();
    });
    QString opis;
    EXPECT_EQ(ChooseOpis(opis), mrCancel);
    // The test never refreshes this query itself: deleting in the chooser brought the list
    // window's data from 2 rows to 1.
    EXPECT_EQ(DMDok->qryFirmRokOpisy.recordCount(), 1);
    // The window is closed and pending events are handled while the area still exists.
    frmBrOpisy->close();
    QApplication::processEvents();
    // The area is a local object, so the shared pointer is cleared before it goes out of scope.
    SetMdiArea(nullptr);
}

} // namespace
