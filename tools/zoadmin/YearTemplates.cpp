// Building the template locations and the demo suite through the catalogue and
// the program's own year routine, so the demo's year is made as the program
// makes every year.
#include "zoadmin/YearTemplates.h"

#include "app/FiscalYear.h"
#include "app/IdCounters.h"
#include "app/MaskShow.h"
#include "app/TableCatalogue.h"
#include "app/ZoLogin.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Schema.h"
#include "platform/db/Sqlite.h"
#include "zoadmin/AdminSuite.h"
#include "zoadmin/ChartsOfAccounts.h"
#include "zoadmin/VatRates.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <atomic>
#include <functional>

namespace {

QString nextName(const char* prefix)
{
    static std::atomic<int> counter{0};
    return QString::fromLatin1(prefix) + QString::number(++counter);
}

void exec(db::Database& location, const QString& sql, const QVariantList& params = {})
{
    db::Statement st(location.connection(), sql);
    st.bindAll(params);
    st.execUncounted();
}

// A template location with the year catalogue's tables (all, or only those
// named: a chart template holds its chart alone, so that it replaces nothing
// else of the base set), its rows replaced by `fill`.
void makeYearTemplate(const QString& folder, const QStringList& only,
                      const std::function<void(db::Database&)>& fill, MadeFolders& made)
{
    db::Database location(nextName("dbZoAdminWzor"));
    location.setFolder(folder);
    made.makeLocation(location);
    location.open(true);
    if (only.isEmpty()) {
        BringToCatalogue(location, LocationKind::Year);
    } else {
        db::Schema part(0);
        for (const QString& name : only)
            part.add(*YearCatalogue().table(name));
        db::bringToVersion(location, part);
    }
    db::Transaction tx(location);
    fill(location);
    tx.commit();
    location.close();
}

void fillChart(db::Database& location, int templateNumber)
{
    exec(location, QStringLiteral("DELETE FROM R00013QZ"));
    QHash<QString, int> ids;
    int id = 0;
    for (const ChartAccount& a : ChartOfAccounts(templateNumber)) {
        ++id;
        ids.insert(a.numer, id);
        const int dash = a.numer.lastIndexOf(QLatin1Char('-'));
        const int parent = dash < 0 ? -1 : ids.value(a.numer.left(dash), -1);
        exec(
            location,
            QStringLiteral("INSERT INTO R00013QZ (ID, NUMER, IDPARENT, NAZWA, RODZAJ, TYP, ZABLOKOWANE, VAT, "
                           "DEKLARACJA, POZIOM) VALUES (?, ?, ?, ?, ?, ?, 'N', 'N', 0, ?)"),
            {id, a.numer, parent, a.nazwa, QString(a.rodzaj), QString(a.typ), int(a.numer.count(u'-'))});
    }
}

// The predefined rates, with the two rate counters past their ids as the
// program's own counter repair sets them.
void fillVatRates(db::Database& location)
{
    for (const PredefinedVatRate& r : PredefinedVatRates())
        exec(location,
             QStringLiteral("INSERT INTO R00026QZ (ID, NAZWA, WARTOSC, PTU, CZYPOKAZ, POZDEKL, DATAWPROWADZENIA) "
                            "VALUES (?, ?, ?, '', ?, '', ?)"),
             {r.id, r.nazwa, r.wartosc, r.czyPokaz, db::dateToStorage(r.dataWprowadzenia)});
    SyncIdCounter(location, 7, 26);
    SyncIdCounter(location, 25, 26);
}

// ---- the demo year's documents ------------------------------------------------------

struct DemoPosting
{
    const char* wn; // "" for a one-sided posting
    const char* ma;
    double kwota;
    const char* opis;
};

struct DemoDocument
{
    const char* symbol;
    int month;
    int day;
    const char* numerDow;
    bool posted;
    QList<DemoPosting> postings;
    // A purchase invoice's VAT entry at 23 %: its net (0: none).
    double vatNetto = 0;
    double vatKwota = 0;
};

DemoDocument doc(const char* symbol, int month, int day, const char* numerDow, bool posted,
                 const QList<DemoPosting>& postings, double vatNetto = 0, double vatKwota = 0)
{
    return {symbol, month, day, numerDow, posted, postings, vatNetto, vatKwota};
}

// The demo's VAT: two register names, the supplier of the purchase invoices,
// the accounts that call for a VAT entry and the VAT accounts of the year
// parameters. The rates are the year's predefined ones.
struct DemoVat
{
    int zakupy = 0; // register name of purchases
    QString dostawca = QStringLiteral("Transbud");
};

DemoVat fillDemoVat(db::Database& location)
{
    DemoVat vat;
    vat.zakupy = int(NextStoredNumber(location, 19));
    exec(location, QStringLiteral("INSERT INTO R00019QZ (ID, NAZWA, TYP) VALUES (?, 'Zakupy krajowe', 'Z')"),
         {vat.zakupy});
    exec(location,
         QStringLiteral("INSERT INTO R00019QZ (ID, NAZWA, TYP) VALUES (?, 'Sprzedaż krajowa', 'S')"),
         {NextStoredNumber(location, 19)});
    exec(location,
         QStringLiteral("INSERT INTO R00015QZ (NUMER, ID, NAZWAPELNA, NAZWASKROCONA, NIP, ULICA, DOM, KOD, "
                        "MIEJSCOWOSC, KODKRAJU, CZYODBIORCA, CZYDOSTAWCA, CZYINNY) VALUES (1, ?, "
                        "'Transbud Sp. z o.o.', ?, '5260001246', 'Kolejowa', '12', '26-600', 'Radom', 'PL', "
                        "'N', 'T', 'N')"),
         {NextStoredNumber(location, 17), vat.dostawca});
    exec(location, QStringLiteral("UPDATE R00013QZ SET VAT = 'T' WHERE NUMER IN ('330', '401', '402')"));
    for (const auto& p : {std::pair{"VATNALEZ", "222"}, std::pair{"VATNALEZNAST", "222"},
                          std::pair{"VATNALICZ", "223"}, std::pair{"VATNALICZNAST", "223"}}) {
        exec(location, QStringLiteral("DELETE FROM R00017QZ WHERE upper(PARNAME) = ?"),
             {QString::fromLatin1(p.first)});
        exec(location, QStringLiteral("INSERT INTO R00017QZ (PARNAME, PARVALUE) VALUES (?, ?)"),
             {QString::fromLatin1(p.first), QString::fromLatin1(p.second)});
    }
    return vat;
}

// Two journals with yearly automatic numbering, and a quarter's worth of
// purchases and bank statements on the basic chart; the first three are posted.
void fillDemoDocuments(db::Database& location, int rok, const QString& login)
{
    const struct
    {
        const char* symbol;
        const char* nazwa;
    } symbols[] = {{"FZ", "Faktury zakupu"}, {"WB", "Wyciągi bankowe"}};
    const QString maska = QStringLiteral("###/$$$$");
    for (const auto& sym : symbols) {
        exec(location,
             QStringLiteral(
                 "INSERT INTO R00027QZ (ID, SYMBOL, NAZWA, NUMERSTARTOWY, MASKADOKUMENTU, NUMERAUTO, "
                 "NUMERNARAST, WSZYSTKIE, ZBIORCZE, SKLEJ_ROZR, RODZAJ_DOWODU) "
                 "VALUES (?, ?, ?, 1, ?, 'A', 'R', 'N', 'N', 'T', 0)"),
             {NextStoredNumber(location, 22), QString::fromLatin1(sym.symbol), QString::fromUtf8(sym.nazwa),
              maska});
    }

    const DemoVat vat = fillDemoVat(location);
    const QList<DemoDocument> documents = {
        doc("FZ", 1, 10, "FV 12/01", true,
            {{"402", "", 1000.00, "Usługi transportowe"},
             {"223", "", 230.00, "VAT naliczony"},
             {"", "202", 1230.00, "Zobowiązanie wobec dostawcy"}},
            1000.00, 230.00),
        doc("FZ", 1, 20, "FV 245/A", true,
            {{"330", "", 2000.00, "Zakup towarów"},
             {"223", "", 460.00, "VAT naliczony"},
             {"", "202", 2460.00, "Zobowiązanie wobec dostawcy"}},
            2000.00, 460.00),
        doc("WB", 1, 31, "WB 1", true,
            {{"202", "130", 1230.00, "Zapłata za FV 12/01"}, {"130", "201", 500.00, "Wpłata od odbiorcy"}}),
        doc("FZ", 2, 5, "F/0017", false,
            {{"401", "", 300.00, "Materiały biurowe"},
             {"223", "", 69.00, "VAT naliczony"},
             {"", "202", 369.00, "Zobowiązanie wobec dostawcy"}},
            300.00, 69.00),
        doc("WB", 2, 28, "WB 2", false, {{"202", "130", 2460.00, "Zapłata za FV 245/A"}}),
        doc("FZ", 3, 10, "FV 88/03", false,
            {{"402", "", 150.00, "Usługi telekomunikacyjne"},
             {"223", "", 34.50, "VAT naliczony"},
             {"", "202", 184.50, "Zobowiązanie wobec dostawcy"}},
            150.00, 34.50),
    };
    QHash<QString, int> lastNumber;
    int idks = 0;
    for (const DemoDocument& d : documents) {
        const QString symbol = QString::fromLatin1(d.symbol);
        const QDate date(rok, d.month, d.day);
        const int numerLiczba = ++lastNumber[symbol];
        TMaskShow mask;
        mask.Mask = maska;
        mask.Date = date;
        AddDateMaskParams(mask);
        AddNumberMaskParam(mask, numerLiczba);
        const qint64 idDok = NextStoredNumber(location, 3);
        const QDateTime when(date, QTime(0, 0));
        const QString zaks = d.posted ? QStringLiteral("T") : QStringLiteral("N");
        exec(location,
             QStringLiteral(
                 "INSERT INTO R00006QZ (ID, SYMBOL, NUMERLICZBA, NUMER, NUMERDOW, DATAKS, DATAOPERACJI, "
                 "DATAWPR, DATADOWODU, KODOPER, ZAKS, KODOPERZAKS, TYP_DOK) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"),
             {idDok, symbol, numerLiczba, mask.MaskCal(), QString::fromLatin1(d.numerDow), when, when, when,
              when, login, zaks, d.posted ? QVariant(login) : QVariant()});
        for (const DemoPosting& p : d.postings) {
            const auto account = [](const char* n) {
                return *n ? QVariant(QString::fromLatin1(n)) : QVariant();
            };
            exec(location,
                 QStringLiteral(
                     "INSERT INTO R00032QZ (ID, IDKS, IDDOK, KONTOWN, KONTOMA, KWOTA, KWOTAWAL, KODWAL, "
                     "OPIS, IDROZR, TYPROZR) VALUES (?, ?, ?, ?, ?, ?, 0, 'PLN', ?, 0, 0)"),
                 {NextStoredNumber(location, 4), d.posted ? QVariant(++idks) : QVariant(), idDok,
                  account(p.wn), account(p.ma), p.kwota, QString::fromUtf8(p.opis)});
        }
        if (d.vatNetto != 0) {
            exec(location,
                 QStringLiteral(
                     "UPDATE R00006QZ SET NAZWASKROCONA = ?, NIP = '5260001246', MIEJSCOWOSC = 'Radom', "
                     "KOD = '26-600', ULICA = 'Kolejowa', DOM = '12', KODKRAJU = 'PL' WHERE ID = ?"),
                 {vat.dostawca, idDok});
            const qint64 idVat = NextStoredNumber(location, 6);
            exec(location,
                 QStringLiteral(
                     "INSERT INTO R00030QZ (ID, TYP, IDDOK, DATAVAT, RODZAJ, CZYKOR, TYP_DOWODU, IDRODZ, "
                     "DATA_OTRZYMANIA) VALUES (?, 'Z', ?, ?, 2, 'N', -1, ?, ?)"),
                 {idVat, idDok, when, vat.zakupy, when});
            exec(location,
                 QStringLiteral(
                     "INSERT INTO R00031QZ (ID, IDVATREJ, KWOTANETTO, IDSTAWKI, KWOTAVAT, TAX_FREE) "
                     "VALUES (?, ?, ?, 109, ?, 0)"),
                 {NextStoredNumber(location, 9), idVat, d.vatNetto, d.vatKwota});
        }
    }
}

} // namespace

void CreateYearTemplates(const QString& root, MadeFolders& made)
{
    const QString global = GlobalFolder(root);
    try {
        {
            db::Database location(nextName("dbZoAdminGlobal"));
            location.setFolder(global);
            made.makeLocation(location);
            location.open(true);
            BringToCatalogue(location, LocationKind::Global);
            location.close();
        }
        makeYearTemplate(
            RokTemplateFolder(root, QStringLiteral("ROK")), {},
            [](db::Database& location) {
                for (const db::TableDef& t : YearCatalogue().tables())
                    exec(location, QStringLiteral("DELETE FROM ") + db::quoteIdentifier(t.name));
                for (const IdCounterKind& k : IdCounterKinds())
                    exec(location, QStringLiteral("INSERT INTO R00016QZ (ID, NUMER) VALUES (?, ?)"),
                         {k.kind, 0});
                fillVatRates(location);
            },
            made);
        for (int n : {0, 1}) {
            makeYearTemplate(
                RokTemplateFolder(root, QStringLiteral("W%1").arg(n)), {QStringLiteral("R00013QZ")},
                [n](db::Database& location) { fillChart(location, n); }, made);
        }
    } catch (const db::Error& e) {
        throw AdminError(
            QStringLiteral("Nie można utworzyć danych wzorcowych roku w %1: %2").arg(global, e.message()));
    }
}

DemoSuite CreateDemoSuite(const QString& root, const QString& tempDir)
{
    const SuiteSpec suiteSpec{root, QString(), tempDir};
    MadeFolders made;
    BuildSuite(suiteSpec, made);
    AdminSuite suite(root);
    DemoSuite demo;
    demo.root = suite.root();
    demo.login = QString::fromLatin1(kDemoLogin);
    demo.password = QString::fromLatin1(kDemoPassword);

    AdminSuite::User user;
    user.login = demo.login;
    user.name = QStringLiteral("Użytkownik demonstracyjny");
    user.password = demo.password;
    suite.addUser(user);

    AdminSuite::Firm firm;
    firm.fullName = QStringLiteral("Firma Demonstracyjna Sp. z o.o.");
    firm.shortName = QStringLiteral("Firma Demo");
    firm.number = 1;
    suite.addFirm(firm);
    demo.firmNumber = firm.number;
    suite.grantUser(demo.login, mQZ, demo.firmNumber, QStringLiteral("all"));

    demo.rok = QDate::currentDate().year();
    try {
        db::Database firmDb(nextName("dbZoAdminDemoFirm"));
        firmDb.setFolder(TZoLogin::FirmFolder(demo.root, demo.firmNumber, mQZ));
        firmDb.open(false);
        BringToCatalogue(firmDb, LocationKind::Firm);
        NewRokSpec spec;
        spec.rootFolder = demo.root;
        spec.firmNumber = demo.firmNumber;
        spec.rok = QString::number(demo.rok);
        spec.poczRoku = QDateTime(QDate(demo.rok, 1, 1), QTime(0, 0));
        spec.koniecRoku = QDateTime(QDate(demo.rok, 12, 31), QTime(0, 0));
        spec.import = NewRokSpec::Import::Template;
        spec.templateNumber = 0;
        spec.userId = suite.userId(demo.login);
        const RokCheck check = CheckNewRok(firmDb, spec);
        if (!check.message.isEmpty()) throw AdminError(check.message);
        QString error;
        if (!BuildFiscalYear(firmDb, spec, error)) throw AdminError(error);
        firmDb.close();

        db::Database rokDb(nextName("dbZoAdminDemoRok"));
        rokDb.setFolder(RokFolder(demo.root, demo.firmNumber, spec.rok));
        rokDb.open(false);
        db::Transaction tx(rokDb);
        fillDemoDocuments(rokDb, demo.rok, demo.login);
        tx.commit();
        rokDb.close();
    } catch (const db::Error& e) {
        throw AdminError(QStringLiteral("Nie można utworzyć roku obrachunkowego: ") + e.message());
    }
    RegisterSuite(suiteSpec);
    made.keep();
    return demo;
}
