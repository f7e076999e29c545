// The demo firm's books, written through the program's own rules: the account
// rules for the chart, the dictionary's analytic accounts for the contractors,
// the document editor's working set, numbering, posting and VAT checks for the
// documents, and the journal posting run. See DemoBooks.h.
#include "zoadmin/DemoBooks.h"

#include "accounts/DMKonta.h"
#include "accounts/KartotekaAnalityka.h"
#include "accounts/KartotekiNumerowane.h"
#include "accounts/KontoUpdate.h"
#include "accounts/Kontrahenci.h"
#include "accounts/StawkiPod.h"
#include "accounts/Symbole.h"
#include "accounts/ZrodlaPrzych.h"
#include "app/DMFirm.h"
#include "app/DMGServer.h"
#include "app/DMServer.h"
#include "app/DataPaths.h"
#include "app/GlobalRoutines.h"
#include "app/IdCounters.h"
#include "app/RecordLocks.h"
#include "app/SessionState.h"
#include "app/StatementAssignments.h"
#include "app/ZoFirm.h"
#include "documents/AutoVat.h"
#include "documents/CheckDekret.h"
#include "documents/DMDokumenty.h"
#include "documents/DokumentNumeracja.h"
#include "documents/DokumentWorkingSet.h"
#include "documents/PostDokumenty.h"
#include "documents/RozrachEdycja.h"
#include "documents/RozrachunkiDekretow.h"
#include "documents/StawkiVat.h"
#include "documents/VatEntry.h"
#include "platform/db/Database.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Table.h"
#include "platform/sys/Rounding.h"
#include "services/Services.h"
#include "zoadmin/AdminSuite.h"
#include "zoadmin/StatementLayouts.h"

#include <QTemporaryDir>
#include <exception>
#include <memory>
#include <optional>

namespace {

// Fills the books of one firm and one fiscal year. FillDemoBooks opens a DemoSession, which sets
// the program's globals and diverts its message hooks, then runs the write… steps in an order
// where later ones look up what earlier ones stored. DemoDocuments then builds each document in
// the working set shared through DMDok, saves it, and finally posts the flagged ones in one run. A
// refusal becomes an AdminError through DemoSession::fail, with the collected messages attached.
// The steps commit separately, so an exception halfway does not undo the steps before it.
QString S(const char* text)
{
    return QString::fromUtf8(text);
}

// The defaults cover the common one-sided account with the flag "N". Since vat is the last
// parameter, setting it means writing the type as well, as in "B", "J", "T" for the goods account.
DemoAccount konto(const char* numer, const char* nazwa, const char* rodzaj, const char* typ = "J",
                  const char* vat = "N")
{
    return {S(numer), S(nazwa), S(rodzaj), S(typ), S(vat)};
}

// The two flags at the end are customer first, supplier second; swapped, they would still compile.
// Country and currency are not part of the row, because writeKontrahenci stores PL and PLN for
// each contractor.
DemoKontrahent kontrahent(int numer, const char* skrocona, const char* pelna, const char* nip,
                          const char* ulica, const char* dom, const char* kod, const char* miejscowosc,
                          bool odbiorca, bool dostawca)
{
    return {numer,  S(skrocona), S(pelna),       S(nip),   S(ulica),
            S(dom), S(kod),      S(miejscowosc), odbiorca, dostawca};
}

// The VAT accounts of the year parameters, and the credit account whose
// postings are no sale: goods leave the store at purchase price inside the
// sales invoice, so the sale nets stand against 700 and 730 alone.
constexpr const char* kVatNaliczony = "221";
constexpr const char* kVatNalezny = "222";
// The first purchase invoice in demoDocuments writes this number as a plain "330", so changing the
// constant means changing that posting too.
constexpr const char* kTowary = "330";

// ---- the session ---------------------------------------------------------------------

// The program's data modules opened on the demo firm and year the way start-up
// opens them, for the length of the fill. Every message the program's routines
// would show is kept: in the demo each one is a refusal.
class DemoSession
{
public:
    DemoSession(const QString& root, int firmNumber, int rok)
    {
        // Both refusals come before any global or hook is touched. The destructor does not run for
        // a constructor that throws, so at this point there must be nothing to restore.
        if (DM || DMF || DMG)
            throw AdminError(
                S("Pakietu demonstracyjnego nie można utworzyć w programie z otwartymi danymi."));
        if (!scratch_.isValid()) throw AdminError(S("Nie można utworzyć folderu tymczasowego."));
        // The previous hooks are copied before they are replaced, and close() puts them back. The
        // replacements for the message box and the error window capture this, so they must not
        // stay installed once the session is gone.
        savedMessageBox_ = services::ui().messageBox;
        savedChooseRok_ = services::appWindows().chooseRok;
        savedShowErrorInfo_ = services::appWindows().showErrorInfo;
        services::ui().messageBox = [this](const services::MessageRequest& r) {
            messages_ << r.text;
            // A box with only an OK button is confirmed and any other question is answered "no".
            // The text is kept in both cases, so even a question makes the next expectSilence
            // fail.
            return r.buttons == services::MessageButtons::Ok ? mrOk : mrNo;
        };
        // Where the error window is registered (a program with its windows), its
        // message is kept the same way instead of waiting for somebody to close it.
        services::appWindows().showErrorInfo = [this](const std::exception& error, const QString& message,
                                                      const QString&) {
            // Adds two entries, the message and the exception's own text, which fail() later
            // prints on separate lines.
            messages_ << message << QString::fromUtf8(error.what());
        };
        // Replaces the year selection window: locate moves the list to the wanted year, and a year
        // that is not in the list counts as a cancelled choice. The year is captured by value,
        // because the hook outlives the constructor's parameter.
        services::appWindows().chooseRok = [rok](db::Dataset& lata) {
            return lata.locate(S("ROK"), rok) ? mrOk : mrCancel;
        };
        firm_.Numer = firmNumber;
        firm_.NazwaSkrocona = S("Firma Demo");
        // The global points at a member of this session, so it is valid only until close() sets it
        // back to null.
        ZoFirm = &firm_;
        DataDir = root;
        NetDir = root + S("/NET");
        // Working files go to a temporary folder rather than under the suite's root; QTemporaryDir
        // removes it together with the session.
        BaseDir = scratch_.path();
        // If opening fails, the destructor will not run, so the catch block calls close() itself.
        // Without it the globals and hooks would go on pointing into a destroyed object.
        try {
            dmg_.emplace();
            dmf_.emplace();
            dm_.emplace();
            // Each call runs only when the one before it succeeded. The final comparison is made
            // on text, so for 2024 CurrentRok.Rok has to be "2024"; it catches the case where a
            // year was opened, but not the requested one.
            if (!OpenGlobalData() || !OpenFirmData() || !ChooseRok(false) ||
                CurrentRok.Rok != QString::number(rok))
                fail(S("Nie można otworzyć roku obrachunkowego pakietu demonstracyjnego."));
        } catch (...) {
            close();
            throw;
        }
    }
    ~DemoSession() { close(); }
    DemoSession(const DemoSession&) = delete;
    DemoSession& operator=(const DemoSession&) = delete;

    // What the program said meanwhile; a routine that refused throws with it.
    void expectSilence(const QString& what)
    {
        // Messages pile up until fail() clears them, so a step that does not check for itself has
        // its messages reported under the heading of the next step that does.
        if (!messages_.isEmpty()) fail(what);
    }
    // Puts each kept message on a line of its own under the heading: "Plan kont:" with one message
    // becomes two lines. The list is emptied before the throw, so the same messages are not
    // reported again.
    [[noreturn]] void fail(const QString& what)
    {
        QString text = what;
        for (const QString& m : std::as_const(messages_))
            text += S("\n") + m;
        messages_.clear();
        throw AdminError(text);
    }

private:
    // Runs from the destructor, or from the constructor's catch block when opening failed;
    // resetting a module that was never created does nothing. The modules go in the reverse order
    // of their creation, while the folders and ZoFirm are still set. The hooks come last, so a
    // message raised during closing is still collected instead of opening a window.
    void close()
    {
        ClearCurrentRok();
        dm_.reset();
        dmf_.reset();
        dmg_.reset();
        ZoFirm = nullptr;
        DataDir.clear();
        NetDir.clear();
        BaseDir.clear();
        services::ui().messageBox = savedMessageBox_;
        services::appWindows().chooseRok = savedChooseRok_;
        services::appWindows().showErrorInfo = savedShowErrorInfo_;
    }

    // Declared before the data modules and therefore destroyed after them, so the folder is still
    // there while they are being closed.
    QTemporaryDir scratch_; // the sessions' private folders
    QStringList messages_;
    std::function<ModalResult(const services::MessageRequest&)> savedMessageBox_;
    std::function<ModalResult(db::Dataset&)> savedChooseRok_;
    std::function<void(const std::exception&, const QString&, const QString&)> savedShowErrorInfo_;
    TZoFirm firm_{nullptr, nullptr};
    std::optional<TDMG> dmg_;
    std::optional<TDMF> dmf_;
    std::optional<TDM> dm_;
};

// ---- chart, contractors, parameters, journals ----------------------------------------

void writeChart(DemoSession& session)
{
    if (!BeginKontoUpdate(DM->dbFirmRok, DM->tblFirmNumery))
        session.fail(S("Nie można otworzyć planu kont."));
    // DemoChart holds only accounts without sub-accounts. The contractors' accounts under 201 and
    // 202 are added later by writeKontrahenci, which needs these parents in place.
    for (const DemoAccount& a : DemoChart()) {
        TKontoRec rec;
        rec.NUMER = a.numer;
        rec.NAZWA = a.nazwa;
        rec.RODZAJ = a.rodzaj;
        rec.TYP = a.typ;
        rec.VAT = a.vat;
        QString msg;
        int code = 0;
        if (!SaveKonto(true, rec, true, msg, code, false)) {
            // The update begun above has to be ended before fail() throws, since nothing ends it
            // on the way out. The first argument is false here and true on the successful path
            // below.
            EndKontoUpdate(false, false);
            session.fail(S("Konto ") + a.numer + S(": ") + msg);
        }
    }
    if (!EndKontoUpdate(true, false)) session.fail(S("Nie można zapisać planu kont."));
    session.expectSilence(S("Plan kont:"));
}

// Each contractor passes the dictionary's checks and gets its analytic account
// under every parent, as "Dodaj konta z kartoteki" makes them.
void writeKontrahenci(DemoSession& session)
{
    // Works in two passes: first the rows of all contractors are stored, then the table is reread
    // and the accounts are made from its rows.
    db::Database& db = DM->dbFirmRok;
    const TKontrahParams params = ReadKontrahParams();
    db::Table& table = DMKonta->tblFirmRokKontrah;
    for (const DemoKontrahent& k : DemoKontrahenci()) {
        TKontrahDane dane;
        dane.Numer = QString::number(k.numer);
        dane.NazwaSkrocona = k.nazwaSkrocona;
        dane.NazwaPelna = k.nazwaPelna;
        dane.Nip = k.nip;
        dane.Odbiorca = k.odbiorca;
        dane.Dostawca = k.dostawca;
        const TKontrahCheck check = CheckKontrah(db, dane, params, false);
        if (!check.ok()) session.fail(k.nazwaSkrocona + S(": ") + check.Msg);
        const auto flag = [](bool on) { return on ? S("T") : S("F"); };
        // The check above has already passed when the transaction opens, and each contractor is
        // committed before the next one is checked. The new ID is the highest one plus one, read
        // in the same transaction that inserts the row.
        db::Transaction tx(db);
        const qint64 id = db.maxPlusOne(S("R00015QZ"), S("ID"));
        db::Statement st(
            db.connection(),
            S("INSERT INTO R00015QZ (ID, NUMER, NAZWASKROCONA, NAZWAPELNA, NIP, ULICA, DOM, KOD, "
              "MIEJSCOWOSC, KODKRAJU, WALUTA, CZYODBIORCA, CZYDOSTAWCA, CZYINNY) "
              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'PL', 'PLN', ?, ?, 'F')"));
        st.bindAll({id, k.numer, k.nazwaSkrocona, k.nazwaPelna, k.nip, k.ulica, k.dom, k.kod, k.miejscowosc,
                    flag(k.odbiorca), flag(k.dostawca)});
        st.execUncounted();
        tx.commit();
    }
    // The rows were inserted with SQL and not through this table object, so it is refreshed, or
    // opened if it was closed, before the locate calls below look for them.
    if (table.isActive())
        table.refresh();
    else
        table.open();
    for (const DemoKontrahent& k : DemoKontrahenci()) {
        // The table's current row tells AddKartotekaPozycja which contractor is meant, so it has
        // to be positioned first. Each contractor gets an account under both parents whatever its
        // customer and supplier flags say: four contractors make eight accounts, from 201-0001 to
        // 202-0004.
        if (!table.locate(S("NUMER"), k.numer)) session.fail(S("Brak kontrahenta ") + k.nazwaSkrocona);
        for (const QString& parent : DemoKontrahentParents()) {
            QStringList messages;
            if (!AddKartotekaPozycja(messages, parent, 1, table, false))
                session.fail(S("Konto kontrahenta ") + k.nazwaSkrocona + S(": ") + messages.join(S("; ")));
        }
    }
    table.close();
    session.expectSilence(S("Kontrahenci:"));
}

// The VAT accounts and the rest of the year parameters the VAT checks read.
void writeParams(DemoSession& session)
{
    // The two purchase keys share account 221 and the two sale keys share 222, the same constants
    // that the chart and the documents' postings use. The checks on the documents would not match
    // the postings if these values differed.
    const QList<std::pair<const char*, const char*>> values = {
        {"VATNALICZ", kVatNaliczony},  {"VATNALICZNAST", kVatNaliczony}, {"VATNALEZ", kVatNalezny},
        {"VATNALEZNAST", kVatNalezny}, {"NIEREJVATMA", kTowary},
    };
    // The comparative profit and loss account, whose positions the year template holds.
    SetRokParam(QStringLiteral("RACHWYNPODATK"), QString::number(kLayoutWariantRW));
    for (const auto& [name, value] : values)
        SetRokParam(QString::fromLatin1(name), QString::fromLatin1(value));
    (void)ApplyParamUpdates(DM->tblParams); // a failure is shown, which the silence check turns into an error
    session.expectSilence(S("Parametry roku:"));
}

// ---- owners, their income source and shares ------------------------------------------

// The demo's owners have their tax office written out, as the owner editor
// keeps a chosen office: street and house, then postal code and town.
constexpr const char* kUrzadNazwa = "Urząd Skarbowy Warszawa-Śródmieście";
constexpr const char* kUrzadAdres1 = "Skarbowa, 4";
constexpr const char* kUrzadAdres2 = "00-950, Warszawa";
constexpr const char* kUrzadKod = "1438";

// Each row passes the checks of its editor inside the write transaction that
// stores it: the owners, the firm's books as their source, their shares of it.
void writeUdzialowcy(DemoSession& session, int firmNumber, int rok, const DemoBooksUser& user)
{
    db::Database& global = DMG->dbGlobal;
    // Owners, source and shares go into one transaction. A refusal in any of them throws before
    // the commit, so no owner is left without a share. The later checks use the same connection
    // and therefore see the rows inserted before them.
    db::Transaction tx(global);
    // Filled in the order of DemoUdzialowcy, because the loop over the shares finds the owner
    // belonging to an ID by its position.
    QList<int> ids;
    for (const DemoUdzialowiec& u : DemoUdzialowcy()) {
        const TKartotekaCheck check =
            CheckUdzialowiec(global, {0, QString::number(u.numer), u.nazwisko, u.imie});
        if (!check.ok()) session.fail(u.nazwisko + S(": ") + check.Msg);
        const qint64 id = global.maxPlusOne(S("D00008QZ"), S("ID"));
        db::Statement st(
            global.connection(),
            S("INSERT INTO D00008QZ (ID, NUMER, NIP, PESEL, NAZWISKO, IMIEPIERWSZE, DATAURODZENIA, "
              "MIEJSCEURODZENIA, KRAJ, WOJEWODZTWO, POWIAT, GMINA, ULICA, DOM, LOKAL, MIEJSCOWOSC, "
              "KODPOCZTOWY, POCZTA, WALUTA, USNAZWA, USADRES1, USADRES2, KOD_US, DEKLARACJA) "
              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'Polska', ?, ?, ?, ?, ?, ?, ?, ?, ?, 'PLN', ?, ?, ?, "
              "?, ?)"));
        // The values follow the column list with the fixed 'Polska' and 'PLN' left out. The town
        // is bound twice on purpose, once as MIEJSCOWOSC and once as POCZTA, with the postal code
        // between them.
        st.bindAll({id,
                    u.numer,
                    u.nip,
                    u.pesel,
                    u.nazwisko,
                    u.imie,
                    u.dataUrodzenia,
                    u.miejsceUrodzenia,
                    u.wojewodztwo,
                    u.powiat,
                    u.gmina,
                    u.ulica,
                    u.dom,
                    u.lokal,
                    u.miejscowosc,
                    u.kod,
                    u.miejscowosc,
                    S(kUrzadNazwa),
                    S(kUrzadAdres1),
                    S(kUrzadAdres2),
                    S(kUrzadKod),
                    u.deklaracja});
        st.execUncounted();
        ids << int(id);
    }

    const DemoZrodlo& z = DemoFirmaZrodlo();
    TZrodloDane dane;
    dane.Typ = 0; // the books of a firm of this program
    dane.Nazwa = z.nazwa;
    dane.Miejsce = z.miejsce;
    dane.Nip = z.nip;
    dane.Regon = z.regon;
    const TZrodloCheck zrodloCheck = CheckZrodlo(dane);
    if (!zrodloCheck.ok()) session.fail(S("Źródło przychodów: ") + zrodloCheck.Msg);
    // CheckZrodlo is given no firm number, so a firm that is already registered as a source has to
    // be looked for separately.
    if (ZrodloFirmyIstnieje(global, firmNumber))
        session.fail(S("Źródło przychodów: firma jest już zarejestrowana."));
    const qint64 idZrodla = global.maxPlusOne(S("D00012QZ"), S("ID"));
    {
        db::Statement st(
            global.connection(),
            S("INSERT INTO D00012QZ (ID, NAZWA, MIEJSCEDZIALALNOSCI, NIP, REGON, TYPZRODLA, UZYTID, "
              "NUMERWSYSTEMIE) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
        // The firm's number goes into NUMERWSYSTEMIE, which ties the source to the books being
        // filled. Its ID, taken above, is what the shares refer to.
        st.bindAll({idZrodla, z.nazwa, z.miejsce, z.nip, z.regon, dane.Typ, user.id, firmNumber});
        st.execUncounted();
    }

    for (int i = 0; i < ids.size(); ++i) {
        TUdzialDane udzial;
        udzial.IdWlasciciela = ids.at(i);
        udzial.IdZrodla = int(idZrodla);
        udzial.Rok = rok;
        // The share belongs to the owner whose ID stands at the same index. With two owners at 50
        // each, the second is checked when the first one's 50 is already stored, and together they
        // make 100.
        udzial.Udzial = DemoUdzialowcy().at(i).udzial;
        const TUdzialCheck check = CheckUdzial(global, udzial);
        if (!check.ok()) session.fail(DemoUdzialowcy().at(i).nazwisko + S(": ") + check.Msg);
        db::Statement st(global.connection(),
                         S("INSERT INTO D00009QZ (ID, ROK, UDZIAL, IDWLASCICIELA, IDZRODLA, MIES_START, "
                           "MIES_KONIEC) VALUES (?, ?, ?, ?, ?, ?, ?)"));
        // The first and last month are not set here, so they keep the defaults of TUdzialDane.
        st.bindAll({global.maxPlusOne(S("D00009QZ"), S("ID")), rok, udzial.Udzial, udzial.IdWlasciciela,
                    udzial.IdZrodla, udzial.MiesStart, udzial.MiesKoniec});
        st.execUncounted();
    }
    tx.commit();
    session.expectSilence(S("Udziałowcy:"));
}

// The income-tax scale of the year, so that a PIT-5 computes its tax: 12 % less
// the yearly reducing amount up to 120 000, then 32 % above it.
struct DemoProg
{
    double dolny;
    double gorny;
    double stawka;
    double plus;
};
// The brackets have to meet: the first ends at 120000, where the second begins. The second amount
// is the tax reached at that point, 120000 × 12 % − 3600 = 10800, so a change to the first rate,
// the limit or the reducing amount changes it too. The huge upper bound stands for "no limit".
const DemoProg kDemoSkala[] = {{0, 120000, 12, -3600}, {120000, 999999999999, 32, 10800}};

void writeSkalaPodatkowa(DemoSession& session, int rok, const DemoBooksUser& user)
{
    db::Database& global = DMG->dbGlobal;
    // Both brackets are stored or neither, and the second one is checked when the first is already
    // in the table.
    db::Transaction tx(global);
    for (const DemoProg& p : kDemoSkala) {
        const TStawkaPodCheck check = CheckStawkaPod(global, {0, rok, p.dolny, p.gorny, p.stawka, p.plus});
        if (!check.ok()) session.fail(S("Skala podatkowa: ") + check.Msg);
        db::Statement st(global.connection(),
                         S("INSERT INTO D00005QZ (ID, ROK, DOLNYPROG, GORNYPROG, STAWKA, PLUS, UZYTID) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?)"));
        st.bindAll(
            {global.maxPlusOne(S("D00005QZ"), S("ID")), rok, p.dolny, p.gorny, p.stawka, p.plus, user.id});
        st.execUncounted();
    }
    tx.commit();
    session.expectSilence(S("Skala podatkowa:"));
}

// ---- statement assignments -------------------------------------------------------------

// Where each account of the demo chart lands: on the balance sheet the LP of its
// Wn and of its Ma balance (a settlement account shows a receivable and a payable
// apart), in the profit and loss account the POZ that takes both its balances.
struct DemoBilansKonto
{
    // The LP counts from 1, while the layout list counts from 0, so LP 8 is read as at(7).
    const char* numer;
    int lpWn;
    int lpMa;
};
// Each 'B' and 'R' account of DemoChart has a row here, and each 'W' account has one in
// kDemoRachunek. An account added to the chart needs a row in one of the two, or its balance
// reaches neither statement. 070 shares LP 8 with 010, so the accumulated depreciation meets the
// assets it belongs to.
const DemoBilansKonto kDemoBilans[] = {
    {"010", 8, 8},          {"020", 5, 5},     {"070", 8, 8},    {"080", 14, 14},  {"100", 70, 70},
    {"130", 70, 70},        {"200", 55, 118},  {"201", 52, 114}, {"202", 43, 112}, {kVatNaliczony, 54, 116},
    {kVatNalezny, 54, 116}, {"229", 54, 116},  {"230", 55, 117}, {"234", 55, 118}, {"240", 55, 118},
    {"300", 42, 118},       {kTowary, 42, 42}, {"640", 74, 74},  {"800", 76, 76},  {"820", 82, 82},
    {"840", 124, 124},      {"860", 83, 83},
};
struct DemoRachunekKonto
{
    const char* numer;
    int poz;
};
const DemoRachunekKonto kDemoRachunek[] = {
    {"400", 8}, {"401", 9}, {"402", 10}, {"403", 11}, {"404", 13}, {"405", 14}, {"409", 15}, {"490", 4},
    {"700", 3}, {"730", 6}, {"731", 16}, {"750", 34}, {"751", 40}, {"760", 21}, {"761", 25}, {"870", 46},
};

// The assignment routines take the account's ID, not its number. A number missing from the chart
// ends the fill here with its name in the message, so writeChart has to run first.
int kontoId(DemoSession& session, const QString& numer)
{
    db::Statement st(DM->dbFirmRok.connection(), S("SELECT ID FROM R00013QZ WHERE NUMER = ?"));
    st.bind(1, numer);
    if (!st.step()) session.fail(S("Brak konta ") + numer + S(" w planie kont."));
    return int(st.int64(0));
}

// Each assignment goes through the rules the definition windows apply, and the
// whole set is kept or none of it.
void writeStatementAssignments(DemoSession& session)
{
    db::Database& rok = DM->dbFirmRok;
    // Refusals are gathered here instead of stopping at the first one, so the final message names
    // every position that was turned down.
    QString bledy;
    db::Transaction tx(rok);
    auto table = [&rok](const char* name) {
        auto t = std::make_unique<db::Table>();
        t->setDatabaseName(rok.name());
        t->setSessionName(rok.sessionName());
        t->setTableName(QString::fromLatin1(name));
        return t;
    };
    {
        auto bilans = table("R00002QZ");
        for (const DemoBilansKonto& k : kDemoBilans) {
            const int konto = kontoId(session, S(k.numer));
            // Runs once for each side, also when both name the same line: 010 is added to LP 8 for
            // Wn and again for Ma. For 201 the Wn balance goes to LP 52 and the Ma balance to LP
            // 114.
            for (auto [lp, side] : {std::pair{k.lpWn, kStronaWn}, std::pair{k.lpMa, kStronaMa}}) {
                const BilansLayoutRow& poz = BilansLayout().at(lp - 1);
                // The account is added only when the position is free; otherwise the second call
                // is skipped. Either refusal notes the LP and the loop goes on.
                if (!BilansPozRelativesFree(rok, poz.id) ||
                    !AddKontoToBilans(rok, *bilans, poz.id, poz.idParent, bledy, side, konto))
                    bledy += S("Tabela Bilansu, LP ") + QString::number(lp) + S("\n");
            }
        }
        bilans->close();
    }
    {
        auto rachunek = table("R00023QZ");
        for (const DemoRachunekKonto& k : kDemoRachunek) {
            const int konto = kontoId(session, S(k.numer));
            const RachunekLayoutRow& poz = RachunekLayout().at(k.poz - 1);
            // One entry takes both balances. The layout variant has to be the one that writeParams
            // stores in RACHWYNPODATK, or the assignments would belong to a different statement
            // than the year uses.
            if (!AddKontoToRachWyn(rok, *rachunek, poz.id, konto, true, bledy, kLayoutWariantRW, kStronaObie))
                bledy += S("Rachunek Zysków i Strat, poz. ") + QString::number(k.poz) + S("\n");
        }
        rachunek->close();
    }
    // Thrown before the commit, so one refused position discards the assignments that were
    // accepted too.
    if (!bledy.isEmpty()) session.fail(S("Przypisania kont do sprawozdań:\n") + bledy);
    tx.commit();
}

// The IDs of the purchase and the sales register; addVat picks one of them by the type of the
// entry.
struct DemoRejestry
{
    int zakupy = 0;
    int sprzedaz = 0;
};

DemoRejestry writeRejestry()
{
    db::Database& db = DM->dbFirmRok;
    DemoRejestry r;
    db::Transaction tx(db);
    // Each tuple carries the address of the field to fill, so the new ID lands directly in r and
    // is bound to the row from there.
    for (auto [id, nazwa, typ] :
         {std::tuple{&r.zakupy, "Zakupy krajowe", "Z"}, std::tuple{&r.sprzedaz, "Sprzedaż krajowa", "S"}}) {
        *id = int(NextStoredNumber(db, 19));
        db::Statement st(db.connection(), S("INSERT INTO R00019QZ (ID, NAZWA, TYP) VALUES (?, ?, ?)"));
        st.bindAll({*id, S(nazwa), S(typ)});
        st.execUncounted();
    }
    tx.commit();
    return r;
}

struct DemoSymbol
{
    const char* symbol;
    const char* nazwa;
    int rodzajDowodu; // a value of the document-kind list
};

// Automatic numbering over the whole year, one run per journal, with the
// journal's kind as the default of its documents.
void writeSymbole(DemoSession& session)
{
    // The documents name these symbols as text, and save() refuses a document whose symbol is not
    // stored. The number given here becomes the TYP_DOK of the symbol's documents.
    static const DemoSymbol symbols[] = {
        {"FZ", "Faktury zakupu", 3}, {"FS", "Faktury sprzedaży", 4}, {"WB", "Wyciągi bankowe", 2},
        {"KP", "Kasa przyjmie", 15}, {"KW", "Kasa wypłaci", 16},     {"PK", "Polecenia księgowania", 41},
    };
    const QString maska = S("###/$$$$");
    // All the symbols share one mask, so it is checked once, before the transaction opens. An
    // empty answer means that it was accepted.
    const QString refused = CheckMaska(maska, false);
    if (!refused.isEmpty()) session.fail(refused);
    db::Database& db = DM->dbFirmRok;
    db::Transaction tx(db);
    for (const DemoSymbol& s : symbols) {
        // A symbol that already exists stops the whole step, and the symbols inserted before it
        // are not kept, because the commit comes after the loop.
        if (SymbolTaken(db, S(s.symbol), 0)) session.fail(S("Symbol ") + S(s.symbol) + S(" już istnieje."));
        db::Statement st(
            db.connection(),
            S("INSERT INTO R00027QZ (ID, SYMBOL, NAZWA, NUMERSTARTOWY, MASKADOKUMENTU, NUMERAUTO, "
              "NUMERNARAST, WSZYSTKIE, ZBIORCZE, SKLEJ_ROZR, RODZAJ_DOWODU) "
              "VALUES (?, ?, ?, 1, ?, 'A', 'N', 'N', 'N', 'T', ?)"));
        st.bindAll({NextStoredNumber(db, 22), S(s.symbol), S(s.nazwa), maska, s.rodzajDowodu});
        st.execUncounted();
    }
    tx.commit();
}

// ---- documents ---------------------------------------------------------------------

struct DemoZapis
{
    // An account may be written in full ("130", "201-0001") or as "201-K", which kontoDekretu
    // completes with the document's contractor.
    const char* wn; // "" for a one-sided posting
    const char* ma;
    double kwota;
    const char* opis;
    // A payment: the posting settles the open item of this earlier document.
    int rozlicza = -1;
};

struct DemoDok
{
    const char* symbol;
    // Month and day are combined with the year passed to FillDemoBooks, so the same list serves
    // any year; it holds no 29 February, which would not exist in most of them.
    int month;
    int day;
    const char* numerDow;
    int kontrahent; // the contractor's number, 0: none
    bool posted;
    QList<DemoZapis> zapisy;
    QChar vatTyp = QChar(); // 'Z' purchase, 'S' sale, none: no VAT entry
    // Has to agree with the document's net postings, because check() compares the register with
    // them. The tax is calculated from it in addVat and must equal the amount posted to the VAT
    // account.
    double netto = 0;       // of the entry's single 23 % row
    // The entry's kind of sale (0: domestic, or other purchases); an intra-Community
    // supply (2) has its single row at 0 % and the buyer's country and VAT number.
    int rodzajVat = 0;
    const char* kodKraju = nullptr;
    const char* nipUE = nullptr;
};

QString text(db::Dataset& ds, const char* field)
{
    return ds.fieldByName(QLatin1String(field)).asString();
}

QString kontoDekretu(const char* numer, int kontrahent)
{
    // With contractor 1, "201-K" loses its last letter and becomes "201-", then gains "0001",
    // giving "201-0001". Other numbers, and the empty side of a one-sided posting, pass through
    // unchanged.
    QString n = S(numer);
    // "201-K" stands for the contractor's analytic account under 201.
    if (n.endsWith(S("-K"))) n = n.left(n.size() - 1) + ExpandKartotekaNumer(S("####"), kontrahent);
    return n;
}

// The settlement account of a posting and the side it stands on ("" when none).
std::pair<QString, QString> rozrachunek(const QString& wn, const QString& ma)
{
    // The kind "R" in the chart decides, and the Wn side is looked at first. "202-0003" against
    // "130" gives that account with "W", "130" against "201-0001" gives "201-0001" with "M", and
    // "130" against "800" gives two empty strings. The VAT accounts are of kind "B", so their
    // postings open no item.
    TKontoRec kwn, kma;
    ReadDekretKonto(wn, kwn);
    ReadDekretKonto(ma, kma);
    if (kwn.RODZAJ == QLatin1String("R")) return {kwn.NUMER, S("W")};
    if (kma.RODZAJ == QLatin1String("R")) return {kma.NUMER, S("M")};
    return {};
}

// Handles one document at a time, because the working set in DMDok is shared: save() fills it,
// checks it, stores it and empties it again. The caller adds each returned id to saved before the
// next call, since a payment finds the document it settles there.
class DemoDocuments
{
public:
    DemoDocuments(DemoSession& session, int rok, const DemoBooksUser& user, const DemoRejestry& rejestry)
        : session_(session), rok_(rok), user_(user), rejestry_(rejestry)
    {
    }

    // Enters one document as the editor does and saves it; its id.
    int save(const DemoDok& d)
    {
        db::Database& db = DM->dbFirmRok;
        const QDate date(rok_, d.month, d.day);
        const QString where = S("Dokument ") + S(d.numerDow) + S(":");

        // The working set is loaded for -1, not for a stored document; the new header row is
        // appended below and gets its own id at once, because the lock needs it.
        LoadDokumentHeader(-1, true);
        LoadDokument(-1, true, false);
        db::Dataset& dok = DMDok->awcDok;
        dok.append();
        const int id = int(NextStoredNumber(db, 3));
        dok.fieldByName(S("ID")).setAsInt(id);
        QString holder;
        if (!LockDokument(db, id, user_.login, user_.name, holder)) session_.fail(where + S(" ") + holder);
        struct Unlock
        {
            db::Database& db;
            const QString& ident;
            // The number of exceptions in flight when the lock was taken. If the destructor finds
            // the same number, the scope is being left normally and an error from the release may
            // be thrown; a higher number means that another exception is already on its way.
            int unwinding = std::uncaught_exceptions();
            // A failing release is told on the normal path; while another error
            // unwinds it must not end the program.
            ~Unlock() noexcept(false)
            {
                if (std::uncaught_exceptions() == unwinding) {
                    ClearUserLocks(db, ident);
                    return;
                }
                try {
                    ClearUserLocks(db, ident);
                } catch (const std::exception&) {
                }
            }
        } unlock{db, user_.login};

        const QString symbol = S(d.symbol);
        const TSymbolNumbering numbering = ReadSymbolNumbering(db, symbol, false);
        if (!numbering.Exists) session_.fail(where + S(" brak symbolu ") + symbol);
        dok.fieldByName(S("SYMBOL")).setAsString(symbol);
        dok.fieldByName(S("SAMVAT")).setAsString(S("N"));
        dok.fieldByName(S("ZAKS")).setAsString(S("N"));
        // The posting, operation and document dates are all the same day in the demo.
        for (const char* name : {"DATAKS", "DATAOPERACJI", "DATADOWODU"})
            dok.fieldByName(QLatin1String(name)).setAsDate(date);
        dok.fieldByName(S("NUMERDOW")).setAsString(S(d.numerDow));
        dok.fieldByName(S("TYP_DOK")).setAsInt(numbering.RodzajDowodu);
        // The order matters: setKontrahent writes "PL" and the contractor's own NIP, and the block
        // below replaces both for the intra-Community supply. The other way round, the foreign
        // buyer would be lost.
        if (d.kontrahent != 0) setKontrahent(dok, d.kontrahent);
        if (d.kodKraju) {
            dok.fieldByName(S("KODKRAJU")).setAsString(S(d.kodKraju));
            dok.fieldByName(S("NIP")).setAsString(S(d.nipUE));
        }
        TNumberingContext numbers;
        numbers.Db = &db;
        numbers.Symbols = &DM->tblFirmRokSymbole;
        numbers.YearStart = CurrentRok.PoczRoku.date();
        numbers.YearEnd = CurrentRok.KoniecRoku.date();
        if (!DM->tblFirmRokSymbole.isActive()) DM->tblFirmRokSymbole.open();
        // Captures the context, the header row and the numbering by reference, so all of them have
        // to live until the save is over. It is called once now and handed to SaveNumberedDokument
        // as well, so that a number can be assigned again at that point.
        const auto renumber = [&] { NumberDokument(numbers, dok, 0, true, !numbering.Manual); };
        renumber();

        // The postings come first, then the VAT entry, then the check, because check() compares
        // the finished postings with the finished register entry.
        for (const DemoZapis& z : d.zapisy)
            addZapis(id, z, d, date, where);
        if (!d.vatTyp.isNull()) addVat(id, d, date, where);
        check(d, where);

        dok.fieldByName(S("MODYF")).setAsString(S("N"));
        // A fixed hour on the document's own date makes the entry time independent of the clock of
        // the computer that runs the fill.
        dok.fieldByName(S("DATAWPR")).setAsDateTime(QDateTime(date, QTime(8, 0)));
        dok.fieldByName(S("KODOPER")).setAsString(user_.login);
        TNumberedSave s;
        s.Db = &db;
        s.Ident = user_.login;
        s.Name = user_.name;
        s.Dok = &dok;
        s.Renumber = renumber;
        s.Write = [] { return SaveDokumentRozrach(); };
        const TNumberedSaveResult result = SaveNumberedDokument(s);
        // Emptied before the result is looked at, so a refused save does not leave its rows in the
        // shared working set either.
        ClearDokumentWorkingSet();
        if (result != TNumberedSaveResult::Saved) session_.fail(where + S(" nie został zapisany."));
        session_.expectSilence(where);
        return id;
    }

    void post(const QList<int>& ids)
    {
        QStringList list;
        for (int id : ids)
            list << QString::number(id);
        // The run's messages come back as findings: zoadmin shows no window.
        TPostProgress progress;
        // Questions from the run go to a recording asker and not to a window. Only findings of the
        // kind Error stop the fill; the others are passed over.
        progress.tell = services::recordingAsker(nullptr);
        const services::Findings found =
            PostDokumenty(DM->dbFirmRok, user_.login, user_.name, list.join(u','), u'T', progress);
        for (const services::Finding& f : found) {
            if (f.kind == services::FindingKind::Error)
                session_.fail(S("Księgowanie dokumentów:\n") + f.text + S("\n") + f.detail);
        }
        session_.expectSilence(S("Księgowanie dokumentów:"));
    }

    // The settlement item an earlier document's postings opened on account Konto.
    int openItem(int idDok, const QString& konto)
    {
        // Finds the item through the postings of the document, since each posting carries the
        // IDROZR of its item. If there are several on the account, the one with the lowest ID is
        // taken; 0 means that there is none.
        db::Statement st(DM->dbFirmRok.connection(),
                         S("SELECT R.ID FROM R00020QZ R JOIN R00032QZ Z ON Z.IDROZR = R.ID "
                           "WHERE Z.IDDOK = ? AND R.KONTO = ? ORDER BY R.ID LIMIT 1"));
        st.bindAll({idDok, konto});
        return st.step() ? int(st.int64(0)) : 0;
    }

    QList<int> saved; // the ids in the order of the list

private:
    void setKontrahent(db::Dataset& dok, int numer)
    {
        // An unknown number fills nothing and raises no error here. For a document with a VAT
        // entry, check() then refuses the empty short name.
        for (const DemoKontrahent& k : DemoKontrahenci()) {
            if (k.numer != numer) continue;
            dok.fieldByName(S("NAZWASKROCONA")).setAsString(k.nazwaSkrocona);
            dok.fieldByName(S("NIP")).setAsString(k.nip);
            dok.fieldByName(S("ULICA")).setAsString(k.ulica);
            dok.fieldByName(S("DOM")).setAsString(k.dom);
            dok.fieldByName(S("KOD")).setAsString(k.kod);
            dok.fieldByName(S("MIEJSCOWOSC")).setAsString(k.miejscowosc);
            dok.fieldByName(S("KODKRAJU")).setAsString(S("PL"));
        }
    }

    // What the posting editor does on "Zapisz": the posting check, the posting
    // into the working set, and its settlement item opened or settled.
    void addZapis(int idDok, const DemoZapis& z, const DemoDok& d, const QDate& date, const QString& where)
    {
        // "-K" uses the contractor of the whole document. WB 2 has none and settles with two of
        // them, which is why its postings give the full numbers 201-0001 and 202-0003.
        const QString wn = kontoDekretu(z.wn, d.kontrahent);
        const QString ma = kontoDekretu(z.ma, d.kontrahent);
        QString message;
        bool errorWn = false, errorMa = false, errorKwota = false;
        CheckDekret(wn, ma, z.kwota, 0, message, errorWn, errorMa, errorKwota);
        // The refusal is recognised by the message; the three error flags are required by the call
        // but not used.
        if (!message.isEmpty()) session_.fail(where + S(" ") + message);
        TKontoRec kwn, kma;
        ReadDekretKonto(wn, kwn);
        ReadDekretKonto(ma, kma);
        const auto [rozrKonto, strona] = rozrachunek(wn, ma);
        const bool rozlicza = z.rozlicza >= 0;

        db::Dataset& zapisy = DMDok->awcZapis;
        const int idZapis = int(NextStoredNumber(DM->dbFirmRok, 4));
        zapisy.append();
        zapisy.fieldByName(S("ID")).setAsInt(idZapis);
        zapisy.fieldByName(S("IDDOK")).setAsInt(idDok);
        // Starts empty and is read again further down, where 0 means that the posting received no
        // settlement item.
        zapisy.fieldByName(S("IDROZR")).clear();
        zapisy.fieldByName(S("KONTOWN")).setAsString(wn);
        zapisy.fieldByName(S("KONTOMA")).setAsString(ma);
        zapisy.fieldByName(S("OPIS")).setAsString(S(z.opis));
        zapisy.fieldByName(S("KWOTA")).setAsDouble(z.kwota);
        zapisy.fieldByName(S("KWOTAWAL")).setAsDouble(0);
        zapisy.fieldByName(S("KODWAL")).setAsString(DekretWaluta(kwn.WALUTA, kma.WALUTA));
        // 2 marks a posting without a settlement account, 1 a payment and 0 a posting that opens
        // an item. So the capital payment gets 2, the 201-K line of an invoice 0, and the payment
        // for that invoice 1.
        zapisy.fieldByName(S("TYPROZR")).setAsInt(rozrKonto.isEmpty() ? 2 : rozlicza ? 1 : 0);
        zapisy.post();
        if (rozrKonto.isEmpty()) return;

        // Invoices are due in 14 days; a payment is due when it is made.
        const QDate platnosc = rozlicza ? date : date.addDays(14);
        // Works on the posting just stored, so it has to come after post(). With the dates above,
        // the sales invoice of 15 January is due on 29 January and its payment on 31 January is
        // due on that same day.
        UpdateRozrachFromDekret(idDok, zapisy, DMDok->mdRozrach, &DMDok->awcRozrPoz, DMDok->awcDok, rozrKonto,
                                strona, true, platnosc);
        RefreshRozrachVisible();
        if (!rozlicza) return;
        // The payment settles the invoice's item, as the settlement editor allocates it.
        const int item = openItem(saved.value(z.rozlicza), rozrKonto);
        // The calls above may leave the dataset on another row, so the posting is found again by
        // its id before its item is read.
        zapisy.locate(S("ID"), idZapis);
        const int own = zapisy.fieldByName(S("IDROZR")).asInt();
        // item is 0 when the earlier document opened nothing on this account, or when the index
        // points past the saved documents: value() then gives 0, for which no item is expected. A
        // payment therefore has to stand after the document it settles.
        if (item == 0 || own == 0) session_.fail(where + S(" brak rozrachunku do rozliczenia."));
        TRozrachEdycja edycja;
        edycja.Open(own, &zapisy, DMDok->mdRozrach, DMDok->awcRozrPoz, 0, QString(), idDok, false);
        if (!edycja.Allocate(item)) session_.fail(where + S(" rozliczenie odrzucone."));
        TRozrachEdycja::Pole pole = TRozrachEdycja::Pole::Brak;
        // WriteBack runs only if Validate accepted the allocation; the refresh after it shows the
        // settled state to the code that follows.
        if (!edycja.Validate(pole) || !edycja.WriteBack())
            session_.fail(where + S(" rozliczenie nie zostało zapisane."));
        RefreshRozrachVisible();
    }

    // What the VAT entry editor makes: the entry with the zero rows of the
    // date's rates, the 23 % row filled, its checks passed, empty rows dropped.
    void addVat(int idDok, const DemoDok& d, const QDate& date, const QString& where)
    {
        db::Database& db = DM->dbFirmRok;
        db::Dataset& vat = DMDok->mdVAT;
        db::Dataset& poz = DMDok->awcVATPoz;
        TVatRejDane wpis;
        wpis.Typ = d.vatTyp;
        wpis.DataVat = date;
        // The type of the entry picks the register, using the IDs that writeRejestry returned.
        wpis.IdRodz = d.vatTyp == u'S' ? rejestry_.sprzedaz : rejestry_.zakupy;
        // Domestic supply; other purchases, fully deductible; or the document's own kind.
        wpis.Rodzaj = d.rodzajVat ? d.rodzajVat : d.vatTyp == u'S' ? 1 : 2;
        // The type has to be tested along with the kind, because 2 is also the default kind of an
        // ordinary purchase, which keeps its 23 % row.
        const bool wdt = d.vatTyp == u'S' && wpis.Rodzaj == 2;
        const int idVat = int(NextStoredNumber(db, 6));
        QList<TVatPozDane> pozycje;
        for (int stawka : StawkiZeroweWpisu(wpis.Typ, date)) {
            // Of the rates valid on the date only one is kept: 0 % for the intra-Community supply,
            // 23 % otherwise. A net amount of 5000 gives 1150 of tax, the amount posted to 222 in
            // FS 1/01.
            if (stawka != (wdt ? int(sv0) : int(sv23))) continue;
            pozycje.append({stawka, d.netto, wdt ? 0.0 : ObliczKwoteVat(d.netto, 23)});
        }
        // Reached when the rates of the date do not include the wanted one, for example in a year
        // for which it is not defined.
        if (pozycje.isEmpty()) session_.fail(where + S(" brak stawki 23%."));
        const TVatRejBlad blad = CheckVatRej(wpis, pozycje);
        if (!blad.ok()) session_.fail(where + S(" ") + blad.Tekst);
        // The entry is written only after CheckVatRej has accepted it. Its rows follow and point
        // back to it through IDVATREJ.
        vat.append();
        vat.fieldByName(S("ID")).setAsInt(idVat);
        vat.fieldByName(S("IDDOK")).setAsInt(idDok);
        vat.fieldByName(S("CZYKOR")).setAsString(S("N"));
        vat.fieldByName(S("TYP_DOWODU")).setAsInt(-1);
        vat.fieldByName(S("DATA_SPRZEDAZY")).setAsDate(date);
        vat.fieldByName(S("DATA_OTRZYMANIA")).setAsDate(date);
        vat.fieldByName(S("DATAVAT")).setAsDate(date);
        vat.fieldByName(S("TYP")).setAsString(QString(wpis.Typ));
        vat.fieldByName(S("IDRODZ")).setAsInt(wpis.IdRodz);
        vat.fieldByName(S("RODZAJ")).setAsInt(wpis.Rodzaj);
        vat.post();
        for (const TVatPozDane& p : pozycje) {
            poz.append();
            poz.fieldByName(S("ID")).setAsInt(int(NextStoredNumber(db, 9)));
            poz.fieldByName(S("IDSTAWKI")).setAsInt(p.IdStawki);
            poz.fieldByName(S("IDVATREJ")).setAsInt(idVat);
            poz.fieldByName(S("KWOTANETTO")).setAsDouble(p.Netto);
            poz.fieldByName(S("KWOTAVAT")).setAsDouble(p.Vat);
            poz.fieldByName(S("TAX_FREE")).setAsBool(false);
            poz.post();
        }
    }

    // The editor's checks on saving that decide without asking: the document
    // balances, the postings' VAT and net amounts match the register, and the
    // date lies in the open year.
    void check(const DemoDok& d, const QString& where)
    {
        // A posting with both accounts counts on both sides, a one-sided one only on its own. For
        // FS 1/01 the Wn side is 6150 + 3200 = 9350 and the Ma side 5000 + 1150 + 3200 = 9350.
        // Rounding to two decimals after each addition keeps binary remainders from making equal
        // sums differ in the comparison below.
        double wn = 0, ma = 0;
        for (const TZapisCache& z : DMDok->aZapisy) {
            if (!z.KontoWn.isEmpty()) wn = double(RoundToDecimals(2, wn + z.Kwota));
            if (!z.KontoMa.isEmpty()) ma = double(RoundToDecimals(2, ma + z.Kwota));
        }
        if (wn != ma)
            session_.fail(where + S(" Suma zadekretowanych kwot po stronie Wn i Ma musi być równa."));
        const QDate date(rok_, d.month, d.day);
        if (date < CurrentRok.PoczRoku.date() || date > CurrentRok.KoniecRoku.date())
            session_.fail(where + S(" data spoza roku obrachunkowego."));
        // Both checks run before the loop starts; an empty text means agreement, and the first
        // text that is not empty ends the fill.
        for (const QString& message : {VatAmountCheck(), NetAmountCheck()})
            if (!message.isEmpty()) session_.fail(where + S(" ") + message);
        // Covers the opposite gap: a posting on a VAT account in a document that has no register
        // entry at all.
        bool vatAccounts = false;
        for (const TZapisCache& z : DMDok->aZapisy)
            if (z.VatWn == QLatin1String("T") || z.VatMa == QLatin1String("T")) vatAccounts = true;
        if (vatAccounts && d.vatTyp.isNull())
            session_.fail(where + S(" Wystąpiły konta VAT lecz brak wpisów do rejestru."));
        if (!d.vatTyp.isNull() && text(DMDok->awcDok, "NAZWASKROCONA").isEmpty())
            session_.fail(where + S(" Brak nazwy skróconej w danych kontrahenta."));
    }

    DemoSession& session_;
    int rok_;
    DemoBooksUser user_;
    DemoRejestry rejestry_;
};

// A year of a trading firm: capital paid in, goods bought and sold with their
// cost, services, payments settling the invoices through the bank and the cash
// box, an advance to an employee, depreciation and wages. "-K" is the
// document's contractor's analytic account; `rozlicza` the index of the
// document whose item a payment settles. The first eight are posted.
QList<DemoDok> demoDocuments()
{
    // The indexes given for payments count from 0: WB 2 settles 2 (FS 1/01) and 1 (FV 12/01), KP 2
    // settles 5 (FS 2/02) and WB 3 settles 9 (F/0017). A document inserted or moved shifts the
    // ones behind it, so these indexes have to be adjusted with it.
    return {
        {"WB", 1, 2, "WB 1", 0, true, {{"130", "800", 50000.00, "Wpłata kapitału zakładowego"}}},
        {"FZ",
         1,
         10,
         "FV 12/01",
         3,
         true,
         {{"330", "", 4000.00, "Zakup towarów"},
          {kVatNaliczony, "", 920.00, "VAT naliczony"},
          {"", "202-K", 4920.00, "Zobowiązanie wobec dostawcy"}},
         u'Z',
         4000.00},
        {"FS",
         1,
         15,
         "FS 1/01",
         1,
         true,
         {{"201-K", "", 6150.00, "Należność od odbiorcy"},
          {"", "730", 5000.00, "Sprzedaż towarów"},
          {"", kVatNalezny, 1150.00, "VAT należny"},
          {"731", kTowary, 3200.00, "Wartość sprzedanych towarów w cenie zakupu"}},
         u'S',
         5000.00},
        {"WB",
         1,
         31,
         "WB 2",
         0,
         true,
         {{"130", "201-0001", 6150.00, "Zapłata za FS 1/01", 2},
          {"202-0003", "130", 4920.00, "Zapłata za FV 12/01", 1}}},
        {"KP", 2, 3, "KP 1", 0, true, {{"100", "130", 2000.00, "Pobranie gotówki z rachunku"}}},
        {"FS",
         2,
         12,
         "FS 2/02",
         2,
         true,
         {{"201-K", "", 1230.00, "Należność od odbiorcy"},
          {"", "700", 1000.00, "Usługa montażu regałów"},
          {"", kVatNalezny, 230.00, "VAT należny"}},
         u'S',
         1000.00},
        {"KP", 2, 20, "KP 2", 2, true, {{"100", "201-K", 1230.00, "Zapłata gotówką za FS 2/02", 5}}},
        {"KW", 2, 25, "KW 1", 0, true, {{"234", "100", 500.00, "Zaliczka na zakupy dla pracownika"}}},
        {"PK",
         3,
         31,
         "PK 1",
         0,
         false,
         {{"400", "070", 250.00, "Amortyzacja za marzec"},
          {"404", "230", 3000.00, "Wynagrodzenia za marzec"}}},
        {"FZ",
         4,
         5,
         "F/0017",
         4,
         false,
         {{"401", "", 300.00, "Materiały biurowe"},
          {kVatNaliczony, "", 69.00, "VAT naliczony"},
          {"", "202-K", 369.00, "Zobowiązanie wobec dostawcy"}},
         u'Z',
         300.00},
        {"FS",
         6,
         12,
         "FS 3/06",
         1,
         false,
         {{"201-K", "", 2460.00, "Należność od odbiorcy"},
          {"", "730", 2000.00, "Sprzedaż towarów"},
          {"", kVatNalezny, 460.00, "VAT należny"},
          {"731", kTowary, 1300.00, "Wartość sprzedanych towarów w cenie zakupu"}},
         u'S',
         2000.00},
        {"FZ",
         9,
         20,
         "FV 88/09",
         3,
         false,
         {{"402", "", 500.00, "Usługi transportowe"},
          {kVatNaliczony, "", 115.00, "VAT naliczony"},
          {"", "202-K", 615.00, "Zobowiązanie wobec dostawcy"}},
         u'Z',
         500.00},
        {"WB", 11, 30, "WB 3", 4, false, {{"202-K", "130", 369.00, "Zapłata za F/0017", 9}}},
        // An intra-Community supply to a buyer in Germany: a row of the VAT-UE.
        {"FS",
         12,
         5,
         "FS 4/12",
         1,
         false,
         {{"201-K", "", 3000.00, "Należność od odbiorcy"},
          {"", "730", 3000.00, "Wewnątrzwspólnotowa dostawa towarów"}},
         u'S',
         3000.00,
         2,
         "DE",
         "DE811234567"},
    };
}

} // namespace

const QList<DemoAccount>& DemoChart()
{
    // The kind has an effect on the documents: a posting on an "R" account opens or settles an
    // item, one on a "B" or "W" account does not. Turning 221 or 222 into "R" would make each VAT
    // posting open an item of its own.
    static const QList<DemoAccount> chart = {
        konto("010", "Środki trwałe", "B"),
        konto("020", "Wartości niematerialne i prawne", "B"),
        konto("070", "Umorzenie środków trwałych oraz WNiP", "B"),
        konto("080", "Środki trwałe w budowie", "B"),
        konto("100", "Kasa", "B"),
        konto("130", "Rachunek bieżący", "B"),
        konto("200", "Rozrachunki z odbiorcami i dostawcami – pozostałe", "R"),
        konto("201", "Rozrachunki z odbiorcami", "R", "D"),
        konto("202", "Rozrachunki z dostawcami", "R", "D"),
        konto(kVatNaliczony, "Rozliczenie VAT naliczonego", "B"),
        konto(kVatNalezny, "Rozliczenie VAT należnego", "B"),
        konto("229", "Rozrachunki publicznoprawne", "B"),
        konto("230", "Rozrachunki z tytułu wynagrodzeń", "R"),
        konto("234", "Pozostałe rozrachunki z pracownikami", "R"),
        konto("240", "Pozostałe rozrachunki", "R"),
        konto("300", "Rozliczenie zakupu", "B"),
        konto(kTowary, "Towary", "B", "J", "T"),
        konto("400", "Amortyzacja", "W"),
        konto("401", "Zużycie materiałów i energii", "W", "J", "T"),
        konto("402", "Usługi obce", "W", "J", "T"),
        konto("403", "Podatki i opłaty", "W"),
        konto("404", "Wynagrodzenia", "W"),
        konto("405", "Ubezpieczenia społeczne i inne świadczenia", "W"),
        konto("409", "Pozostałe koszty rodzajowe", "W", "J", "T"),
        konto("490", "Rozliczenie kosztów", "W"),
        konto("640", "Rozliczenia międzyokresowe kosztów", "B"),
        konto("700", "Sprzedaż produktów i usług", "W", "J", "T"),
        konto("730", "Sprzedaż towarów", "W", "J", "T"),
        konto("731", "Wartość sprzedanych towarów w cenie nabycia", "W"),
        konto("750", "Przychody finansowe", "W"),
        konto("751", "Koszty finansowe", "W"),
        konto("760", "Pozostałe przychody operacyjne", "W"),
        konto("761", "Pozostałe koszty operacyjne", "W"),
        konto("800", "Kapitał (fundusz) podstawowy", "B"),
        konto("820", "Rozliczenie wyniku finansowego", "B"),
        konto("840", "Rezerwy i rozliczenia międzyokresowe przychodów", "B"),
        konto("860", "Wynik finansowy", "B"),
        konto("870", "Podatek dochodowy od osób prawnych", "W"),
    };
    return chart;
}

const QStringList& DemoKontrahentParents()
{
    // Both numbers have to exist in DemoChart, and the documents' "201-K" and "202-K" rely on
    // them.
    static const QStringList parents = {S("201"), S("202")};
    return parents;
}

const QList<DemoKontrahent>& DemoKontrahenci()
{
    // The documents refer to these contractors by number, and the numbers also form the account
    // endings written out in WB 2, so renumbering a contractor means changing those postings as
    // well.
    static const QList<DemoKontrahent> list = {
        kontrahent(1, "Kasztan", "Hurtownia Kasztan Sp. z o.o.", "7771234567", "Głogowska", "15", "60-101",
                   "Poznań", true, false),
        kontrahent(2, "Pod Lipami", "Sklep Pod Lipami s.c.", "9512345675", "Lipowa", "3", "02-495",
                   "Warszawa", true, false),
        kontrahent(3, "Transbud", "Transbud Sp. z o.o.", "5260001246", "Kolejowa", "12", "26-600", "Radom",
                   false, true),
        kontrahent(4, "Biuro-Serwis", "Biuro-Serwis Sp. z o.o.", "6762103457", "Papiernicza", "7", "30-001",
                   "Kraków", false, true),
    };
    return list;
}

const QList<DemoUdzialowiec>& DemoUdzialowcy()
{
    // Half of the firm each: one settles by the tax scale, the other by the flat rate.
    static const QList<DemoUdzialowiec> list = {
        {1, S("Kowalski"), S("Jan"), S("9510001233"), S("80010112340"), QDate(1980, 1, 1), S("Warszawa"),
         S("mazowieckie"), S("Warszawa"), S("Warszawa"), S("Słoneczna"), S("5"), S("3"), S("02-495"),
         S("Warszawa"), 0, 50.0},
        {2, S("Nowak"), S("Anna"), S("9520004569"), S("85051514324"), QDate(1985, 5, 15), S("Kraków"),
         S("mazowieckie"), S("Warszawa"), S("Warszawa"), S("Długa"), S("12"), QString(), S("00-238"),
         S("Warszawa"), 1, 50.0},
    };
    return list;
}

const DemoZrodlo& DemoFirmaZrodlo()
{
    static const DemoZrodlo zrodlo{
        S("Firma Demonstracyjna Sp. z o.o."),
        MiejsceFirmy(S("Handlowa"), S("10"), QString(), S("00-950"), S("Warszawa")), S("5251234560"),
        S("141234562")};
    return zrodlo;
}

void FillDemoBooks(const QString& root, int firmNumber, int rok, const DemoBooksUser& user)
{
    // Declared first and so destroyed last: whether the fill ends normally or with an exception,
    // the data is closed and the globals and hooks are restored after everything that uses them is
    // gone.
    DemoSession session(root, firmNumber, rok);
    // The chart has to come first: the contractors' accounts hang under its 201 and 202, and the
    // statement assignments look up its account IDs.
    writeChart(session);
    writeParams(session);
    writeKontrahenci(session);
    writeSymbole(session);
    writeStatementAssignments(session);
    writeUdzialowcy(session, firmNumber, rok, user);
    writeSkalaPodatkowa(session, rok, user);
    const DemoRejestry rejestry = writeRejestry();
    // writeRejestry has no access to the session, so anything the program said during that step is
    // checked here.
    session.expectSilence(S("Dane roku:"));

    DemoDocuments documents(session, rok, user, rejestry);
    QList<int> toPost;
    for (const DemoDok& d : demoDocuments()) {
        const int id = documents.save(d);
        // Has to happen before the next document is saved, because a later payment looks up the
        // settled document by its index in this list.
        documents.saved << id;
        if (d.posted) toPost << id;
    }
    // Posting waits until all the documents are stored and takes the flagged ids in a single run,
    // in the order in which they were saved.
    documents.post(toPost);
}
