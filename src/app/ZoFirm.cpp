// Reading the firm and choosing one.
#include "app/ZoFirm.h"

#include "app/ErrorInfo.h"
#include "app/UMConnect.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "services/MessageBoxes.h"
#include "services/Services.h"

// Copies one row of the firm table D00002UM into plain fields and lets the user pick which row.
// Both public choosers run through choose(), which collects candidate firms with one or two
// queries, hands them to the chooser window and passes the picked id to LoadFirm. LoadFirm fills
// the fields in place and, once all are read, composes the two address lines from them. Results
// are small integers: 1 for success, 0 for a cancelled choice, negatives for failures. LoadFirm
// reports its own -1 and -2 on screen but leaves -8 to its caller.
TZoFirm* ZoFirm = nullptr;

namespace {

const QString kNoAccess = QStringLiteral("Brak dostępu do baz danych modułu \"Administrator\"");
const QString kAskAdministrator = QStringLiteral("Czy chcesz uruchomić moduł \"Administrator\" w celu\r\n");

// Cuts the value to width characters; a shorter one passes whole. The widths listed in LoadFirm
// are thus the upper limits that users of the fields can count on.
QString text(const db::Table& t, const char* field, int width)
{
    return t.fieldByName(QString::fromLatin1(field)).asString().left(width);
}

int number(const db::Table& t, const char* field)
{
    return t.fieldByName(QString::fromLatin1(field)).asInt();
}

QDate date(const db::Table& t, const char* field)
{
    return t.fieldByName(QString::fromLatin1(field)).asDate();
}

} // namespace

// Only the pointers are kept, so the connection must outlive the firm: each later LoadFirm or
// choice goes through it.
TZoFirm::TZoFirm(TZoRegistry* registry, TUMConnect* connection) : registry_(registry), connection_(connection)
{
}

// Uses the implicit member-wise assignment, so a field added to the class is copied without a
// change here. That assignment also overwrites the two service pointers, which is why the target's
// own are saved first and put back after it.
void TZoFirm::Assign(const TZoFirm& other)
{
    if (&other == this) return;
    TZoRegistry* registry = registry_;
    TUMConnect* connection = connection_;
    *this = other;
    registry_ = registry;
    connection_ = connection;
}

// Builds a LIKE pattern in which '_' stands for exactly one character of whatever value. Module 3
// gives two '_', a '1' and seventeen '_', which matches the firms whose third MODULY character is
// '1'.
QString TZoFirm::ModuleMask(TZoModule module)
{
    QString mask(20, QLatin1Char('_'));
    // Module numbers count from 1 and string positions from 0. The range test keeps the write
    // inside the 20 characters; a number outside 1 to 20 leaves the mask without a '1'.
    if (module >= 1 && module <= 20) mask[module - 1] = QLatin1Char('1');
    return mask;
}

// Postcode "00-001", town "Warszawa", street "Prosta", house "5" and flat "2" give "00-001
// Warszawa ul. Prosta 5 m.2". The separating spaces are fixed, so an empty part leaves its space
// behind; without a flat the line ends in a space.
QString TZoFirm::AddressLine(const QString& kodPocztowy, const QString& miejscowosc, const QString& ulica,
                             const QString& dom, const QString& lokal)
{
    const QString street = ulica.contains(QLatin1String("ul.")) || ulica.contains(QLatin1String("pl."))
                               ? ulica
                               : QStringLiteral("ul. %1").arg(ulica);
    const QString flat = lokal.isEmpty() ? QString() : QStringLiteral("m.%1").arg(lokal);
    // The five values go in with a single arg() call, so a '%' followed by a digit inside an
    // address is not taken for a placeholder. The cut to 100 comes last and shortens the end of
    // the line, the flat first.
    return QStringLiteral("%1 %2 %3 %4 %5").arg(kodPocztowy, miejscowosc, street, dom, flat).left(100);
}

// Finds the firm by its ID and overwrites the fields one after another. Results -1 and -2 leave
// the object as it was, but an error during the reads (-8) can leave new and old values mixed,
// with the address lines still those of the previous firm. Callers who need the old firm must keep
// a copy, as TZoLogin::ChangeFirm does.
int TZoFirm::LoadFirm(int firmId)
{
    auto firms = AdminTable(connection_, QStringLiteral("D00002UM"));
    try {
        firms->open();
    } catch (const db::Error& e) {
        ShowErrorInfo(e, kNoAccess, QStringLiteral("UM_0030"));
        return -2;
    }
    // The key search lies in this block as well, so a database error while searching gives -8, not
    // -1. Nothing is shown for -8, because the wording and the offer to start the administration
    // program depend on the caller.
    try {
        if (!firms->findKey(firmId)) {
            ShowError(QStringLiteral("Nie znaleziono definicji firmy."), QStringLiteral("UM_0080"));
            return -1;
        }
        const db::Table& t = *firms;
        ID = number(t, "ID");
        Numer = number(t, "NUMER");
        Rodzaj = number(t, "RODZAJ");
        NazwaPelna = text(t, "NAZWAPELNA", 120);
        NazwaSkrocona = text(t, "NAZWASKROCONA", 100);
        NIP = text(t, "NIP", 13);
        REGON = text(t, "REGON", 30);
        KodEKD = text(t, "KODEKD", 10);
        KodDokumentu = text(t, "KODDOKUMENTU", 1);
        SeriaDokumentu = text(t, "SERIADOKUMENTU", 15);
        PESEL = text(t, "PESEL", 15);
        Nazwisko = text(t, "NAZWISKO", 40);
        ImiePierwsze = text(t, "IMIEPIERWSZE", 20);
        DataUrodzenia = date(t, "DATAURODZENIA");
        DataRozpoczeciaDzial = date(t, "DATAROZPOCZECIADZIAL");

        Panstwo = text(t, "PANSTWO", 40);
        Wojewodztwo = text(t, "WOJEWODZTWO", 40);
        Powiat = text(t, "POWIAT", 40);
        Gmina = text(t, "GMINA", 40);
        Ulica = text(t, "ULICA", 40);
        Dom = text(t, "DOM", 10);
        Lokal = text(t, "LOKAL", 5);
        KodPocztowy = text(t, "KODPOCZTOWY", 10);
        Miejscowosc = text(t, "MIEJSCOWOSC", 40);
        Poczta = text(t, "POCZTA", 40);
        SkrytkaPocztowa = text(t, "SKRYTKAPOCZTOWA", 15);
        Telefon = text(t, "TELEFON", 15);
        Teleks = text(t, "TELEKS", 15);
        Faks = text(t, "FAKS", 15);

        BankNazwa = text(t, "BANKNAZWA", 40);
        BankOddzial = text(t, "BANKODDZIAL", 40);
        BankUlica = text(t, "BANKULICA", 40);
        BankDom = text(t, "BANKDOM", 10);
        BankKodPocztowy = text(t, "BANKKODPOCZTOWY", 10);
        BankMiasto = text(t, "BANKMIASTO", 40);
        BankRachunek = text(t, "BANKRACHUNEK", 40);

        USNazwa = text(t, "USNAZWA", 50);
        USNumer = number(t, "USNUMER");
        USUlica = text(t, "USULICA", 50);
        USDom = text(t, "USDOM", 10);
        USKodPocztowy = text(t, "USKODPOCZTOWY", 10);
        USMiasto = text(t, "USMIASTO", 40);
        USBankNazwa = text(t, "USBANKNAZWA", 60);
        USKonto_CIT = text(t, "USKONTO_CIT", 40);
        USKonto_VAT = text(t, "USKONTO_VAT", 40);
        USKonto_PIT = text(t, "USKONTO_PIT", 40);
        USKonto_DJB = text(t, "USKONTO_DJB", 40);
        USKonto_IND = text(t, "USKONTO_IND", 40);
        KOD_US = text(t, "KOD_US", 4);

        ZUSNazwa = text(t, "ZUSNAZWA", 40);
        ZUSOddzial = text(t, "ZUSODDZIAL", 40);
        ZUSAdres = text(t, "ZUSADRES", 100);
        ZUSKodPocztowy = text(t, "ZUSKODPOCZTOWY", 6);
        ZUSMiasto = text(t, "ZUSMIASTO", 40);
        ZUSTelefon = text(t, "ZUSTELEFON", 15);
        ZUSNKP = text(t, "ZUSNKP", 15);
        ZUSBankNazwa = text(t, "ZUSBANKNAZWA", 40);
        ZUSRachunek = text(t, "ZUSRACHUNEK", 40);

        OrganRejestrowy = text(t, "ORGANREJESTROWY", 60);
        NazwaRejestru = text(t, "NAZWAREJESTRU", 40);
        DataRejestracji = date(t, "DATAREJESTRACJI");
        NumerRejestru = text(t, "NUMERREJESTRU", 25);

        PodatkiTyp = number(t, "PODATKITYP");
        Dzialy = text(t, "DZIALY", 1);
        OpcjePX = number(t, "OPCJEPX");
        PlatnikVat = number(t, "PLATNIKVAT");
        CzySpolka = number(t, "CZYSPOLKA");
        MetodaKasowa = number(t, "METODAKASOWA");
        RozlKwartalne = number(t, "ROZLKWARTALNE");
        RyczaltKwart = number(t, "RYCZALTKWART");

        Wlasc_Panstwo = text(t, "WLASC_PANSTWO", 40);
        Wlasc_Wojewodztwo = text(t, "WLASC_WOJEWODZTWO", 40);
        Wlasc_Powiat = text(t, "WLASC_POWIAT", 40);
        Wlasc_Gmina = text(t, "WLASC_GMINA", 40);
        Wlasc_Miejscowosc = text(t, "WLASC_MIEJSCOWOSC", 40);
        Wlasc_Ulica = text(t, "WLASC_ULICA", 40);
        Wlasc_Dom = text(t, "WLASC_DOM", 10);
        Wlasc_Lokal = text(t, "WLASC_LOKAL", 5);
        Wlasc_KodPocztowy = text(t, "WLASC_KODPOCZTOWY", 10);
        Wlasc_Poczta = text(t, "WLASC_POCZTA", 40);
        Wlasc_Telefon = text(t, "WLASC_TELEFON", 15);
        Wlasc_Faks = text(t, "WLASC_FAKS", 15);

        LogoId = number(t, "LOGOID");
    } catch (const db::Error&) {
        return -8;
    }

    // Composed only after all the parts are read, since AddressLine works on the new field values.
    Adres = AddressLine(KodPocztowy, Miejscowosc, Ulica, Dom, Lokal);
    // The owner's line needs postcode, town and street together. With one of them missing it
    // becomes empty, which also clears the line of a firm loaded earlier into the same object.
    WlascAdres = !Wlasc_KodPocztowy.isEmpty() && !Wlasc_Miejscowosc.isEmpty() && !Wlasc_Ulica.isEmpty()
                     ? AddressLine(Wlasc_KodPocztowy, Wlasc_Miejscowosc, Wlasc_Ulica, Wlasc_Dom, Wlasc_Lokal)
                     : QString();
    return 1;
}

int TZoFirm::ChooseFirm(TZoModule module, bool offerAdministration)
{
    // The 0 is a filler: with restricted false the user id is never read.
    return choose(module, 0, false, offerAdministration);
}

int TZoFirm::ChooseUserFirm(TZoModule module, int userId, bool offerAdministration)
{
    return choose(module, userId, true, offerAdministration);
}

// Shared body of both choosers. Without restricted, the firms of the module query are offered;
// with it, a second query by rights replaces them. The firm's fields stay untouched until LoadFirm
// runs, so cancelling or finding no firm keeps the current one.
int TZoFirm::choose(TZoModule module, int userId, bool restricted, bool offerAdministration)
{
    const QString code = ModuleCode(module);
    QList<services::FirmChoice> rows;
    // Clears the list first because the restricted choice runs it twice on the same rows;
    // otherwise the firms of the first query would stay in the offer.
    auto readRows = [&rows](db::Query& q) {
        rows.clear();
        for (q.first(); !q.eof(); q.next())
            rows.append({q.fieldByName(QStringLiteral("ID")).asInt(),
                         q.fieldByName(QStringLiteral("NAZWAPELNA")).asString(),
                         q.fieldByName(QStringLiteral("NAZWASKROCONA")).asString(),
                         q.fieldByName(QStringLiteral("NUMER")).asInt()});
    };

    // Firms kept in the module: MODULY must have exactly 20 characters to match.
    try {
        auto q =
            AdminQuery(connection_,
                       QStringLiteral("SELECT F.ID, F.NAZWAPELNA, F.NAZWASKROCONA, F.NUMER FROM D00002UM F\n"
                                      "WHERE (F.MODULY LIKE :MASKA)"));
        q->paramByName(QStringLiteral("MASKA")).setValue(ModuleMask(module));
        q->open();
        readRows(*q);
    } catch (const db::Error& e) {
        ShowErrorInfo(e, kNoAccess, restricted ? QStringLiteral("UM_0085") : QStringLiteral("UM_0081"));
        return -2;
    }
    // Tested before the rights, so that a module without firms (-4 or -5) is told apart from a
    // user without rights (-6 or -7).
    if (rows.isEmpty()) {
        const QString none = QStringLiteral("Nie znaleziono firm dostępnych w modułe %1.").arg(code);
        // With the offer, the yes/no question replaces the error box. The answer is coded in the
        // result and the administration program is not started here; TZoLogin::Login does that
        // later.
        if (offerAdministration)
            return AskYesNo(none + QStringLiteral("\r\n\r\n") + kAskAdministrator +
                            QStringLiteral("modyfikacji struktury firm w systemie?")) == mrYes
                       ? -5
                       : -4;
        ShowError(none, restricted ? QStringLiteral("UM_0084") : QStringLiteral("UM_0082"));
        return -4;
    }

    if (restricted) {
        try {
            // A user reaches a firm in two ways: through a group, where D00003UM gives the group's
            // firms for the module and D00006UM the user's groups, or directly through D00008UM.
            // Either is enough.
            auto q = AdminQuery(
                connection_,
                QStringLiteral(
                    "SELECT DISTINCT ID, NAZWASKROCONA, NAZWAPELNA, NUMER\n"
                    "FROM D00002UM\n"
                    "WHERE ID IN (SELECT FIRMAID FROM D00003UM G, D00006UM R WHERE (G.modulid=:MODUL) "
                    "and (G.grupaid=R.grupaid) and (R.uzytkid=:USER))\n"
                    "OR (ID IN (SELECT firmaid FROM D00008UM WHERE (modulid=:MODUL) and "
                    "(uzytkownikid=:USER)))"));
            // The name MODUL stands twice in the statement and is set once. These tables hold the
            // module's number, not its code.
            q->paramByName(QStringLiteral("MODUL")).setValue(int(module));
            q->paramByName(QStringLiteral("USER")).setValue(userId);
            q->open();
            readRows(*q);
        } catch (const db::Error& e) {
            ShowErrorInfo(e, kNoAccess, QStringLiteral("UM_0086"));
            return -2;
        }
        if (rows.isEmpty()) {
            const QString none = QStringLiteral("Nie znaleziono firm w module %1, do których bieżący\r\n"
                                                "użytkownik ma nadane prawo dostępu.")
                                     .arg(code);
            if (offerAdministration)
                return AskYesNo(none + QStringLiteral("\r\n\r\n") + kAskAdministrator +
                                QStringLiteral("nadania uprawnień?")) == mrYes
                           ? -7
                           : -6;
            ShowError(none, QStringLiteral("UM_0087"));
            return -6;
        }
    }

    const auto& window = services::appWindows().chooseFirm;
    if (!window) return -3;
    int chosen = 0;
    // The window gets the ID of the current firm and writes the picked one to chosen. Any answer
    // but mrOk counts as cancelled, and chosen is then ignored.
    if (window(module, restricted, rows, ID, chosen) != mrOk) return 0;

    const int result = LoadFirm(chosen);
    // A result of 1 needs no message, and LoadFirm has already shown one for -1 and -2. Only -8 is
    // still unreported and goes on to the question or error box below.
    if (result != -8) return result;
    const QString failed = QStringLiteral("Błąd podczas próby odczytu danych wskazanej firmy.");
    if (offerAdministration)
        return AskYesNo(failed + QStringLiteral("\r\n\r\n") + kAskAdministrator +
                        QStringLiteral("wykonania aktualizacji baz danych?")) == mrYes
                   ? -9
                   : -8;
    ShowError(failed, restricted ? QStringLiteral("UM_0088") : QStringLiteral("UM_0083"));
    return -8;
}
