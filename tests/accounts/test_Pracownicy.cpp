// The employee, disclosure and office checks in their order with their texts,
// the office's accounts proposed from its first one, and the personal-data
// report: its person block, its disclosure table (one empty row when there is
// none) and the objection sentences.
#include "AccountsFixture.h"
#include "accounts/Pracownicy.h"
#include "accounts/repPracownicy.h"
#include "platform/report/Export.h"

#include <QtGlobal>
#include <functional>

using namespace zotest;

namespace {

// Shared data for the employee, disclosure and report tests: a form that passes the field checks,
// rows inserted by SQL, and the printed report flattened to searchable text.
class PracownicyTest : public AccountsTest
{
protected:
    // The starting point that each case then breaks. Its number 5 and its NIP collide with the
    // employee inserted in the check-order test, so there it passes the field checks but not the
    // duplicate ones.
    static TPracownikDane valid()
    {
        TPracownikDane d;
        d.Numer = QStringLiteral("5");
        d.Etat = true;
        d.Nazwisko = QStringLiteral("Kowalski");
        d.ImiePierwsze = QStringLiteral("Jan");
        d.Nip = QStringLiteral("111-222-33-44");
        return d;
    }
    // The first names and the employment kind are fixed because the tests don't vary them. The two
    // OchronaDanych flags differ, '0' and '1', so one printed report contains both the negative
    // and the positive objection sentence.
    void addPracownik(int id, int numer, const QString& nazwisko, const QString& nip = QString(),
                      const QString& pesel = QString())
    {
        exec(
            rok(),
            QStringLiteral("insert into R00018QZ (ID, NUMER, NAZWISKO, IMIEPIERWSZE, IMIEDRUGIE, NIP, PESEL, "
                           "ETAT, ZLECENIE, OchronaDanych_Sprz, OchronaDanych_Sprz1) "
                           "values (?, ?, ?, 'Anna', 'Maria', ?, ?, 'T', 'F', '0', '1')"),
            {id, numer, nazwisko, nip, pesel});
    }
    // Date and responsible person are the same for each row; tests tell the rows apart by purpose
    // and recipient.
    void addUdostepnienie(int id, int pracownik, const QString& cel, const QString& komu)
    {
        exec(rok(),
             QStringLiteral("insert into OchronaDanych (ID, ID_pracownika, DATA, CEL, OSOBAODPOWIEDZIALNA, "
                            "KomuUdostepniono) values (?, ?, '2024-03-05', ?, 'Jan Nowak', ?)"),
             {id, pracownik, cel, komu});
    }
    // Cells of a line are joined with '|' and lines with a newline, so "PESEL :|Brak danych."
    // proves that the two texts stand in neighbouring cells of one line. The pages are read from
    // the page store, so the tests call prepare() first.
    static QString text(const report::Report& r)
    {
        QStringList lines;
        for (const report::Page& page : r.pageStore().pages)
            for (const QStringList& line : report::pageLines(page))
                lines << line.join(u'|');
        return lines.join(u'\n');
    }
};

TEST_F(PracownicyTest, EmployeeChecksRunInTheirOrder)
{
    // With this row present, number 5 and the NIP are taken in every case below that keeps them.
    // The missing-field messages must therefore come before the duplicate questions.
    addPracownik(1, 5, QStringLiteral("Nowak"), QStringLiteral("111-222-33-44"));
    const struct
    {
        std::function<void(TPracownikDane&)> change;
        const char* msg;
        TPracownikPole pole;
        TPracownikPytanie pytanie;
    } cases[] = {
        {[](TPracownikDane& d) {
             // A number made only of spaces counts as missing. The employment kind is cleared as
             // well, so the expected message shows which of the two is checked first; the next two
             // cases pair their faults the same way.
             d.Numer = QStringLiteral(" ");
             d.Etat = false;
         },
         "NUMER musi być podany!", TPracownikPole::Numer, TPracownikPytanie::Brak},
        {[](TPracownikDane& d) {
             d.Etat = false;
             d.Nazwisko.clear();
         },
         "Trzeba wybrać rodzaj zatrudnienia (Zlecenie / Etat / oba).", TPracownikPole::Etat,
         TPracownikPytanie::Brak},
        {[](TPracownikDane& d) {
             d.Nazwisko.clear();
             d.ImiePierwsze.clear();
         },
         "Nazwisko musi być podane!", TPracownikPole::Nazwisko, TPracownikPytanie::Brak},
        {[](TPracownikDane& d) { d.ImiePierwsze.clear(); }, "IMIĘ musi być podane!", TPracownikPole::Imie,
         TPracownikPytanie::Brak},
        // Number 5 and the NIP are employee 1's: the number is asked first.
        {[](TPracownikDane&) {}, "Wpisany numer jest już zajęty.\r\nCzy nadać następny narastająco?",
         TPracownikPole::Numer, TPracownikPytanie::NumerZajety},
        {[](TPracownikDane& d) { d.Numer = QStringLiteral("6"); },
         "Wpisany numer NIP już występuje.\r\nCzy na pewno zatwierdzić dane?", TPracownikPole::Nip,
         TPracownikPytanie::NipZajety},
    };
    for (const auto& c : cases) {
        TPracownikDane d = valid();
        c.change(d);
        const TPracownikCheck check = CheckPracownik(rok(), d, false);
        EXPECT_EQ(check.Msg, QString::fromUtf8(c.msg));
        EXPECT_EQ(check.Pole, c.pole) << c.msg;
        // Brak marks a plain refusal. The other values mark a message that ends in a question the
        // user can answer, and they say which duplicate it concerns.
        EXPECT_EQ(check.Pytanie, c.pytanie) << c.msg;
    }
    TPracownikDane d = valid();
    // Number 6 is free, which leaves the NIP as the only collision. Passing true stands for the
    // user having accepted it, and the check then succeeds.
    d.Numer = QStringLiteral("6");
    EXPECT_TRUE(CheckPracownik(rok(), d, true).ok()) << "the duplicate NIP accepted";
    // With Id 1 the form describes the stored employee, so that row is not counted as a duplicate
    // of itself although both number and NIP match.
    d.Id = 1;
    d.Numer = QStringLiteral("5");
    EXPECT_TRUE(CheckPracownik(rok(), d, false).ok()) << "the employee's own number and NIP";
    d.Id = 0;
    d.Nip.clear();
    d.Numer = QStringLiteral("7");
    EXPECT_TRUE(CheckPracownik(rok(), d, false).ok()) << "an empty NIP is no duplicate";
    // The numbers 6 and 7 were only checked, not stored, so the highest number in the year is
    // still 5 and the next is 6.
    EXPECT_EQ(NextPracownikNumer(rok()), 6);
}

TEST_F(PracownicyTest, DisclosureChecksRunInTheirOrder)
{
    // The first case empties the whole record and the later ones clear the tested field together
    // with those after it. Each message thus proves its place in the order: purpose, date, person,
    // recipient.
    const TOchronaDanychDane full{QStringLiteral("kontrola"), QDate(2024, 3, 5), QStringLiteral("Jan Nowak"),
                                  QStringLiteral("Urząd Skarbowy")};
    const struct
    {
        std::function<void(TOchronaDanychDane&)> change;
        const char* msg;
        TOchronaPole pole;
    } cases[] = {
        {[](TOchronaDanychDane& d) { d = {}; },
         "Pole dotyczące celu udostępnienia danych musi być wypełnione.", TOchronaPole::Cel},
        {[](TOchronaDanychDane& d) {
             d.Data = {};
             d.Osoba.clear();
             d.Komu.clear();
         },
         "Pole dotyczące daty musi być wypełnione.", TOchronaPole::Data},
        {[](TOchronaDanychDane& d) {
             // Spaces alone count as an empty person, just as they do for the employee's number.
             d.Osoba = QStringLiteral("  ");
             d.Komu.clear();
         },
         "Pole dotyczące osoby odpowiedzialnej musi być wypełnione.", TOchronaPole::Osoba},
        {[](TOchronaDanychDane& d) { d.Komu.clear(); },
         "Pole dotyczące tego, komu udostepniono dane musi być wypełnione.", TOchronaPole::Komu},
    };
    for (const auto& c : cases) {
        TOchronaDanychDane d = full;
        c.change(d);
        const TOchronaDanychCheck check = CheckOchronaDanych(d);
        EXPECT_EQ(check.Msg, QString::fromUtf8(c.msg));
        EXPECT_EQ(check.Pole, c.pole) << c.msg;
    }
    EXPECT_TRUE(CheckOchronaDanych(full).ok());
}

TEST_F(PracownicyTest, OfficeChecksAndAccountsFromTheFirst)
{
    exec(rok(), QStringLiteral("insert into R00029QZ (ID, NUMER, NAZWA) values (1, 3, 'US Kraków')"));
    // An id of 0 stands for a new office and 1 for the stored one. Number 3 is refused for the new
    // office but accepted for office 1, which already owns it.
    const struct
    {
        const char* numer;
        const char* nazwa;
        int id;
        const char* msg;
        TUrzadPole pole;
    } cases[] = {
        {"", "", 0, "NUMER musi być podany!", TUrzadPole::Numer},
        {"4", " ", 0, "Pole NAZWA musi być wypełnionw!", TUrzadPole::Nazwa},
        {"3", "US", 0, "Wpisany numer jest już zajęty.\r\nCzy nadać następny narastająco?",
         TUrzadPole::Numer},
        {"3", "US", 1, "", TUrzadPole::Brak},
    };
    for (const auto& c : cases) {
        const TUrzadCheck check =
            CheckUrzad(rok(), {c.id, QString::fromUtf8(c.numer), QString::fromUtf8(c.nazwa)});
        EXPECT_EQ(check.Msg, QString::fromUtf8(c.msg));
        EXPECT_EQ(check.Pole, c.pole) << c.msg;
        // Only the taken number asks a question. A missing number reports the same field, Numer,
        // so the expectation also looks at whether a number was typed: "" gives false, "3" gives
        // true.
        EXPECT_EQ(check.Pytanie, c.pole == TUrzadPole::Numer && c.numer[0] != '\0') << c.msg;
    }
    EXPECT_EQ(NextUrzadNumer(rok()), 4);

    // The text after the last hyphen of the first account is replaced by 2 to 5 according to the
    // slot. Filled slots are kept but still use up their number: with VAT in the first slot,
    // "a-b-1" continues at a-b-3. Without a hyphen, as in "1010", nothing is proposed, while an
    // empty ending such as "99-" still works.
    const struct
    {
        const char* konto1;
        QStringList before, after;
    } konta[] = {
        {"10 1010 0071-1",
         {"", "", "", ""},
         {"10 1010 0071-2", "10 1010 0071-3", "10 1010 0071-4", "10 1010 0071-5"}},
        {"a-b-1", {"VAT", "", "", ""}, {"VAT", "a-b-3", "a-b-4", "a-b-5"}},
        {"1010", {"", "", "", ""}, {"", "", "", ""}},
        {"99-", {"", "x", "", ""}, {"99-2", "x", "99-4", "99-5"}},
    };
    for (const auto& k : konta) {
        // The function fills the list in place, so each case works on its own copy.
        QStringList list = k.before;
        UrzadKontaZPierwszego(QString::fromUtf8(k.konto1), list);
        EXPECT_EQ(list, k.after) << k.konto1;
    }
}

TEST_F(PracownicyTest, ReportWithoutDisclosuresHasOneEmptyRowAndTheNegativeObjection)
{
    addPracownik(7, 1, QStringLiteral("O'Brien"));
    auto rep = CreateRepDaneOsobowe(rok(), 7);
    db::MemTable& rows = rep->rmdPrintDate;
    // One row of group 1 holds the person and one of group 3 holds the disclosures. The second
    // exists even when there are none, so that the printed table still gets a line.
    ASSERT_EQ(rows.recordCount(), 2);
    rows.first();
    EXPECT_EQ(rows.fieldByName(QStringLiteral("grupa")).asInt(), 1);
    EXPECT_EQ(rows.fieldByName(QStringLiteral("nazwisko")).asString(), QStringLiteral("O'Brien"));
    rows.next();
    EXPECT_EQ(rows.fieldByName(QStringLiteral("grupa")).asInt(), 3);
    // The placeholder row must hold nulls rather than empty texts or a running number, hence
    // isNull on all five fields.
    for (const char* f : {"LP", "Kto", "Data", "Zakres", "Komu"})
        EXPECT_TRUE(rows.fieldByName(QLatin1String(f)).isNull()) << f;

    rep->prepare();
    // The employee was added without a PESEL, so the text must show "Brak danych." beside its
    // label instead of leaving the cell blank.
    const QString all = text(*rep);
    for (const char* expected :
         {"Informacja o danych przechowywanych w systemie", "7. Komu, kiedy i w jakim zakresie dane zostały",
          "Komu odostepniono", "8. Czy pracownik wniósł sprzeciw", "Pracownik nie wniósł sprzeciwu przeciwko",
          "Pracownik wniósł sprzeciw przeciwko", "Dane pochodzą z oświadczenia pracownika.",
          "PESEL :|Brak danych."})
        EXPECT_TRUE(all.contains(QString::fromUtf8(expected))) << expected << "\n" << all.toStdString();
}

TEST_F(PracownicyTest, ReportNumbersTheEmployeesOwnDisclosures)
{
    addPracownik(7, 1, QStringLiteral("Nowak"), QString(), QStringLiteral("80010112345"));
    addPracownik(8, 2, QStringLiteral("Zieliński"));
    addUdostepnienie(1, 7, QStringLiteral("kontrola skarbowa"), QStringLiteral("Urząd Skarbowy"));
    // The other employee's row sits between the two wanted ones. It must neither be printed nor
    // leave a gap in the numbering: the rows with ids 1 and 3 become LP 1 and 2.
    addUdostepnienie(2, 8, QStringLiteral("inny"), QStringLiteral("Ktoś inny"));
    addUdostepnienie(3, 7, QStringLiteral("audyt"), QStringLiteral("Biegły rewident"));
    auto rep = CreateRepDaneOsobowe(rok(), 7);
    db::MemTable& rows = rep->rmdPrintDate;
    ASSERT_EQ(rows.recordCount(), 3);
    QStringList seen;
    for (rows.first(); !rows.eof(); rows.next()) {
        // The person's row of group 1 is in the same table and has no place in the disclosure
        // list. It explains the count of 3 above: one person and two disclosures.
        if (rows.fieldByName(QStringLiteral("grupa")).asInt() != 3) continue;
        seen << rows.fieldByName(QStringLiteral("LP")).asString() + QLatin1Char(' ') +
                    rows.fieldByName(QStringLiteral("Zakres")).asString() + QLatin1Char('/') +
                    rows.fieldByName(QStringLiteral("Komu")).asString();
    }
    EXPECT_EQ(seen, (QStringList{QStringLiteral("1 kontrola skarbowa/Urząd Skarbowy"),
                                 QStringLiteral("2 audyt/Biegły rewident")}));
    rep->prepare();
    const QString all = text(*rep);
    EXPECT_TRUE(all.contains(QStringLiteral("80010112345")));
    // Stored as 2024-03-05, the date is printed with the day first.
    EXPECT_TRUE(all.contains(QStringLiteral("05-03-2024"))) << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("Ktoś inny"))) << "another employee's disclosure";
}

// What the program writes to its log while it checks and prints an employee.
class LogCapture
{
public:
    // The list outlives each capture, so it is emptied here before the handler is installed. The
    // previous handler is kept so that the destructor can put it back.
    LogCapture()
    {
        lines().clear();
        previous_ = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture() { qInstallMessageHandler(previous_); }
    // Qt takes a plain function as its handler, with no object passed along, so the messages have
    // to go to static storage. Two captures alive at once would share this one list.
    static QStringList& lines()
    {
        static QStringList captured;
        return captured;
    }

private:
    // Messages are only collected, not passed on to the previous handler, so they don't reach the
    // usual output while a capture is alive.
    static void handle(QtMsgType, const QMessageLogContext&, const QString& message) { lines() << message; }
    QtMessageHandler previous_;
};

TEST_F(PracownicyTest, PersonalDataNeverReachTheLog)
{
    // This value and the two set by the update below are distinctive enough that finding one in a
    // log line can only mean the employee's data was written there.
    const QString pesel = QStringLiteral("80010112345");
    addPracownik(7, 1, QStringLiteral("Nowak"), QStringLiteral("111"), pesel);
    exec(rok(),
         QStringLiteral("update R00018QZ set DOWODOSOBISTY = 'ABC123456', MIEJSCEURODZENIA = 'Gniezno' "
                        "where ID = 7"));
    // Capturing starts after the rows are in, so only what the check and the report log is
    // examined, not the test's own inserts.
    LogCapture log;
    TPracownikDane d = valid();
    // Number 5 is free here, since the stored employee has number 1, so the check goes on to the
    // NIP and finds 111 taken. The log is thus tested on the path that meets the stored employee.
    d.Nip = QStringLiteral("111");
    (void)CheckPracownik(rok(), d, false);
    auto rep = CreateRepDaneOsobowe(rok(), 7);
    rep->prepare();
    for (const QString& line : LogCapture::lines())
        for (const QString& secret : {pesel, QStringLiteral("ABC123456"), QStringLiteral("Gniezno")})
            EXPECT_FALSE(line.contains(secret)) << line.toStdString();
}

} // namespace
