// The demo firm's payroll module folders; see DemoWX.h. The module's data are of
// the newest generation (data version 38): every contract's bills are rows of
// FRACH_YW under the contracts of FZLEC. The lists' number mask is the module's
// default, so the first department's January list is "01/01/ofp/<yy>/p".
#include "zoadmin/DemoWX.h"

#include "exchange/ModulYW.h"
#include "exchange/SchematyKs.h"
#include "platform/db/Database.h"
#include "platform/db/Schema.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Types.h"
#include "platform/sys/Rounding.h"

#include <QDate>

namespace {

// Fills the payroll module's demo data for one firm and year in three places. The posting scheme
// and its patterns go into the administration database first, because each pattern carries the
// scheme id that saving the scheme returned. The tax office goes into the module's shared
// location, and then one transaction on the firm's own location writes departments, people, two
// months of payroll lists, and a contract with its bills. Rows are tied together by hard-coded
// ids, so the person table drives the list loop while the contract repeats its worker's id and
// name as literals.
struct DemoPracownik
{
    int id;
    const char* nazwisko;
    int dzial;
    double brutto;
};

// Each component is rounded to two decimals before it enters the next sum, so the stored parts add
// up to the stored totals to the grosz.
double r2(double v)
{
    return double(RoundToDecimals(2, v));
}

} // namespace

void FillDemoYW(const QString& Root, int FirmNumber, int Rok, db::Database& Admin)
{
    TSchematKs schemat;
    schemat.ModulId = 5;
    schemat.FirmaId = FirmNumber;
    schemat.Nazwa = QString::fromUtf8("Płace");
    const int idSchematu = ZapiszSchemat(Admin, schemat);
    const struct
    {
        int lista;
        const char* symbol;
        const char* pole;
        const char* wn;
        const char* ma;
        const char* opis;
    } wzorce[] = {
        {kListaEtaty, "K", "Przychod", "404", "230", "Wynagrodzenia brutto"},
        {kListaEtaty, "W", "", "230", "229", "ZUS pracowników"},
        {kListaEtaty, "D", "", "405", "229", "ZUS pracodawcy"},
        {kListaEtaty, "K", "KwotaKasyChorych", "230", "229", "Składka zdrowotna"},
        {kListaEtaty, "K", "Podatek", "230", "229", "Zaliczka na podatek"},
        {kListaZlecenia, "K", "Przychod", "404", "230", "Wynagrodzenia z umów"},
        {kListaZlecenia, "K", "Podatek", "230", "229", "Zaliczka na podatek"},
    };
    for (const auto& w : wzorce) {
        TWzorzecKs t;
        t.SchematId = idSchematu;
        t.KontoWn = QString::fromUtf8(w.wn);
        t.KontoMa = QString::fromUtf8(w.ma);
        // The lookup takes the list kind as well as symbol and column, so "K" with "Podatek" is
        // asked for separately for full-time and contract lists. It yields 0 when the catalogue
        // has no match, and that 0 is stored as it comes.
        t.TypKwotyId = DemoTypKwoty(5, QString::fromLatin1(w.symbol), w.lista, QString::fromLatin1(w.pole));
        t.OpisOperacji = QString::fromUtf8(w.opis);
        t.Wydarzenie = w.lista;
        // Full-time lists are summed by department: one document per department and month.
        t.Suma = w.lista == kListaEtaty ? kSumaDzialy : kSumaKazdyWiersz;
        ZapiszWzorzec(Admin, 5, t);
    }

    {
        // The shared location has its own transaction, committed and closed in this block before
        // the firm's location is created.
        auto wspolne = CreateDemoModuleLocation(FolderYWWspolne(Root), ModuleCatalogueYWWspolne(),
                                                QStringLiteral("DemoYWWspolne"));
        db::Transaction t(*wspolne);
        wspolne->connection().exec(QStringLiteral(
            "insert into \"D0015Y&W\" (ID, NAZWA, IDQZ) values (1, 'Urząd Skarbowy Warszawa-Śródmieście', 1)"));
        t.commit();
    }
    auto yw = CreateDemoModuleLocation(FolderYW(Root, FirmNumber), ModuleCatalogueYW(), QStringLiteral("DemoYW"));
    db::Transaction t(*yw);
    db::Connection& c = yw->connection();
    c.exec(QStringLiteral("insert into VERINF (ID, WERSJA) values (1, 38)"));
    c.exec(QStringLiteral("insert into \"F0004Y&W\" (ID, NUMER, NAZWAGRUPY, OPIS, IDQZ) values "
                          "(1, 1, 'Administracja', 'Biuro firmy', 1), (2, 2, 'Handel', 'Dział sprzedaży', 2)"));
    const DemoPracownik pracownicy[] = {
        {1, "Maria Wiśniewska", 1, 6200.00},
        {2, "Piotr Zieliński", 1, 5400.00},
        {3, "Katarzyna Wójcik", 2, 4800.00},
        {4, "Tomasz Kamiński", 2, 5100.00},
        {5, "Ewa Lewandowska", 2, 0}, // a contract worker
    };
    {
        db::Statement st(c, QStringLiteral("insert into \"F0003Y&W\" (ID, IMIENAZWISKO, USIDKEY, IDQZ) values (?, ?, 1, ?)"));
        for (const DemoPracownik& p : pracownicy) {
            // The person's id also serves as IDQZ, and the list rows and the contract refer to
            // people by the same number.
            st.bindAll({p.id, QString::fromUtf8(p.nazwisko), p.id});
            st.exec();
            st.reset();
        }
    }
    db::Statement lista(c, QStringLiteral(
                               "insert into \"F0001Y&W\" (ID, ROK, MIESIAC, DZIAL, PRACOWNIK, IMIENAZWISKO, WYMIAR, "
                               "PLACAPODSTAWOWA, ZAKSIEGOWANE, PRZYCHOD, NETTO, PODATEK, SUMAZUS, SKLADKAPOBRANA, "
                               "ZUSKWOTAEMERYT_PRACOWNIK, ZUSKWOTARENTOWE_PRACOWNIK, ZUSKWOTACHOROB_PRACOWNIK, "
                               "ZUSKWOTAEMERYT_PRACODAW, ZUSKWOTARENTOWE_PRACODAW, ZUSKWOTAWYPADKOW_PRACODAW, ZUSFP, "
                               "ZUSFG) values (?, ?, ?, ?, ?, ?, '1/1', ?, 'N', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // Runs on across both months: January takes ids 1 to 4 and February 5 to 8.
    int id = 0;
    for (int miesiac = 1; miesiac <= 2; ++miesiac) {
        // The issue date is the month's last day, found by going one month on from the first and
        // one day back. February thus gives the 28th, or the 29th in a leap year.
        c.exec(QStringLiteral("insert into \"F0012Y&W\" (ROK, MIESIAC, DATAWYSTAWIENIA) values (%1, %2, '%3')")
                   .arg(Rok)
                   .arg(miesiac)
                   .arg(db::dateToStorage(QDate(Rok, miesiac, 1).addMonths(1).addDays(-1))));
        for (const DemoPracownik& p : pracownicy) {
            // Zero gross marks the contract worker, who is in the person table but gets no
            // full-time list row.
            if (p.brutto == 0) continue;
            const double emer = r2(p.brutto * 0.0976), rent = r2(p.brutto * 0.015), chor = r2(p.brutto * 0.0245);
            const double zus = r2(emer + rent + chor);
            // Health contribution and tax both start from gross less the employee's social
            // contributions. For 6200.00 these are 605.12 + 93.00 + 151.90 = 850.02, health is
            // 481.50, tax is 312.00 and net is 4556.48.
            const double zdrowotna = r2((p.brutto - zus) * 0.09);
            const double podatek = r2((p.brutto - zus - 250) * 0.12 - 300);
            const double netto = r2(p.brutto - zus - zdrowotna - podatek);
            // Values bind by position: gross goes in twice, as base pay and as income, and the
            // pension amount twice, as the employee's and the employer's equal share.
            lista.bindAll({++id, Rok, miesiac, p.dzial, p.id, QString::fromUtf8(p.nazwisko), p.brutto, p.brutto, netto,
                           podatek, zus, zdrowotna, emer, rent, chor, emer, r2(p.brutto * 0.065),
                           r2(p.brutto * 0.0167), r2(p.brutto * 0.0245), r2(p.brutto * 0.001)});
            lista.exec();
            lista.reset();
        }
    }
    c.exec(QStringLiteral("insert into FZLEC (ID, ROK, MIESIAC, DZIAL, PRACOWNIK, IMIENAZWISKO, NUMERUMOWY, NAZWAUMOWY, "
                          "DATAOD, DATADO) values (1, %1, 1, 2, 5, 'Ewa Lewandowska', 'UZ/1', 'Obsługa targów', "
                          "'%2', '%3')")
               .arg(Rok)
               .arg(db::dateToStorage(QDate(Rok, 1, 10)), db::dateToStorage(QDate(Rok, 2, 28))));
    // The contract id is fixed at 1 in the SQL, matching the FZLEC row inserted just above.
    db::Statement rachunek(c, QStringLiteral("insert into FRACH_YW (ID, IDUMOWY, NUMERRACHUNKUUSER, DATARACHUNKU, "
                                             "ZAKSIEGOWANE, PRZYCHOD, NETTO, PODATEK) values (?, 1, ?, ?, 'N', ?, ?, ?)"));
    const struct
    {
        const char* numer;
        QDate data;
        double brutto;
    } rachunki[] = {{"R/1/UZ/1", QDate(Rok, 1, 31), 1500.00}, {"R/2/UZ/1", QDate(Rok, 2, 28), 1800.00}};
    int idRachunku = 0;
    for (const auto& r : rachunki) {
        // Bills carry tax on the full gross and no contributions: 1500.00 gives 180.00 tax and
        // 1320.00 net.
        const double podatek = r2(r.brutto * 0.12);
        rachunek.bindAll({++idRachunku, QString::fromUtf8(r.numer), db::dateToStorage(r.data), r.brutto,
                          r2(r.brutto - podatek), podatek});
        rachunek.exec();
        rachunek.reset();
    }
    t.commit();
}
