// Building the template locations and the demo suite through the catalogue and
// the program's own year routine, so the demo's year is made as the program
// makes every year.
#include "zoadmin/YearTemplates.h"

#include "app/FiscalYear.h"
#include "app/IdCounters.h"
#include "app/TableCatalogue.h"
#include "app/ZoLogin.h"
#include "app/ZoRegistry.h"
#include "exchange/ModulDane.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Schema.h"
#include "platform/db/Sqlite.h"
#include "zoadmin/AdminSuite.h"
#include "zoadmin/DemoWH.h"
#include "zoadmin/ChartsOfAccounts.h"
#include "zoadmin/DemoBooks.h"
#include "zoadmin/DemoWX.h"
#include "zoadmin/DemoModules.h"
#include "zoadmin/StatementLayouts.h"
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
            // In złoty, as every new account of the chart: an account without its
            // currency differs from the same account of another year's chart.
            QStringLiteral("INSERT INTO R00013QZ (ID, NUMER, IDPARENT, NAZWA, RODZAJ, TYP, ZABLOKOWANE, WALUTA, "
                           "VAT, DEKLARACJA, POZIOM) VALUES (?, ?, ?, ?, ?, ?, 'N', 'PLN', 'N', 0, ?)"),
            {id, a.numer, parent, a.nazwa, QString(a.rodzaj), QString(a.typ), int(a.numer.count(u'-'))});
    }
}

// The predefined rates, with the two rate counters past their ids as the
// program's own counter repair sets them.
void fillVatRates(db::Database& location)
{
    for (const PredefinedVatRate& r : PredefinedVatRates())
        exec(location,
             QStringLiteral(
                 "INSERT INTO R00026QZ (ID, NAZWA, WARTOSC, PTU, CZYPOKAZ, POZDEKL, DATAWPROWADZENIA) "
                 "VALUES (?, ?, ?, '', ?, '', ?)"),
             {r.id, r.nazwa, r.wartosc, r.czyPokaz, db::dateToStorage(r.dataWprowadzenia)});
    SyncIdCounter(location, 7, 26);
    SyncIdCounter(location, 25, 26);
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
                WriteStatementLayouts(location);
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
    // A complete header for the declarations and the JPK files: the identifiers and
    // address of the demo books' own firm, and its tax office.
    const DemoZrodlo& zrodlo = DemoFirmaZrodlo();
    firm.nip = zrodlo.nip;
    firm.details = {{QStringLiteral("REGON"), zrodlo.regon},
                    {QStringLiteral("PANSTWO"), QStringLiteral("Polska")},
                    {QStringLiteral("WOJEWODZTWO"), QStringLiteral("mazowieckie")},
                    {QStringLiteral("POWIAT"), QStringLiteral("Warszawa")},
                    {QStringLiteral("GMINA"), QStringLiteral("Warszawa")},
                    {QStringLiteral("ULICA"), QStringLiteral("Handlowa")},
                    {QStringLiteral("DOM"), QStringLiteral("10")},
                    {QStringLiteral("KODPOCZTOWY"), QStringLiteral("00-950")},
                    {QStringLiteral("MIEJSCOWOSC"), QStringLiteral("Warszawa")},
                    {QStringLiteral("POCZTA"), QStringLiteral("Warszawa")},
                    {QStringLiteral("USNAZWA"), QStringLiteral("Urząd Skarbowy Warszawa-Śródmieście")},
                    {QStringLiteral("USULICA"), QStringLiteral("Skarbowa")},
                    {QStringLiteral("USDOM"), QStringLiteral("4")},
                    {QStringLiteral("USKODPOCZTOWY"), QStringLiteral("00-950")},
                    {QStringLiteral("USMIASTO"), QStringLiteral("Warszawa")},
                    {QStringLiteral("KOD_US"), QStringLiteral("1438")}};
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
        // The demo's chart is its own (DemoChart), written through the account rules.
        spec.import = NewRokSpec::Import::None;
        spec.userId = suite.userId(demo.login);
        const RokCheck check = CheckNewRok(firmDb, spec);
        if (!check.message.isEmpty()) throw AdminError(check.message);
        QString error;
        if (!BuildFiscalYear(firmDb, spec, error)) throw AdminError(error);
        firmDb.close();
        FillDemoBooks(demo.root, demo.firmNumber, demo.rok,
                      {demo.login, user.name, suite.userId(demo.login)});
        FillDemoWH(demo.root, demo.firmNumber, demo.rok);
        FillDemoWX(demo.root, demo.firmNumber, demo.rok, suite.database());
        FillDemoYW(demo.root, demo.firmNumber, demo.rok, suite.database());
        WriteDemoModules(demo.root, demo.firmNumber, demo.rok);
    } catch (const db::Error& e) {
        throw AdminError(QStringLiteral("Nie można utworzyć roku obrachunkowego: ") + e.message());
    }
    RegisterSuite(suiteSpec);
    // The demo's sibling modules (warehouse, cash and bank, payroll) live in the
    // suite's folder; a module whose firm folder is missing says so at its import.
    for (int modul : {3, 4, 5})
        if (!ZarejestrujModul(modul, demo.root, demo.root + QStringLiteral("/NET")))
            throw AdminError(QStringLiteral("Nie można zapisać pliku rejestru %1.").arg(RegistryMachineFile()));
    made.keep();
    return demo;
}
