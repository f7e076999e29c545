// The demo firm's cash-and-bank module folder; see DemoWX.h. Its contractors carry
// the demo books' contractor numbers as their analytic number (KONTOQZ), so the
// demo scheme's masks "201-####" and "202-####" find the contractors' accounts.
#include "zoadmin/DemoWX.h"

#include "exchange/ImportFA.h"
#include "exchange/ModulWX.h"
#include "exchange/SchematyKs.h"
#include "platform/db/Database.h"
#include "platform/db/Schema.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Types.h"
#include "zoadmin/DemoBooks.h"

#include <QDate>

// Makes the demo's cash module in two places: a posting scheme in the admin database, and
// contractors with cash documents in a newly opened module folder. The scheme comes first, and its
// returned ID ties the four posting patterns to it; each pattern finds its amount type by symbol
// in the shared catalogue. The module's rows then go into a single transaction, committed at the
// very end. That transaction does not cover the scheme, which goes through the admin database
// passed in.
std::unique_ptr<db::Database> CreateDemoModuleLocation(const QString& Folder, const db::Schema& Schema,
                                                       const QString& Name)
{
    // Opening to create makes the folder with the shared data's mode.
    return OpenModuleLocation(Name, QStringLiteral("ssn") + Name, Folder, &Schema, true);
}

// Returns the first catalogue entry that fits the module, symbol and event, or 0 when none does.
// An empty Pole accepts any field name, so catalogue order decides among several; a given one is
// compared without regard to case, unlike the symbol.
int DemoTypKwoty(int Modul, const QString& Symbol, int Wydarzenie, const QString& Pole)
{
    for (const TTypKwoty& t : KatalogTypowKwot())
        if (t.ModulId == Modul && t.Symbol == Symbol && t.WydarzenieId == Wydarzenie &&
            (Pole.isEmpty() || t.NazwaPola.compare(Pole, Qt::CaseInsensitive) == 0))
            return t.Id;
    return 0;
}

namespace {

struct DemoKpKw
{
    const char* numer;
    int dzien; // day of the year, from 1 January
    int kontrahent;
    // Signed: receipts (KP) are positive and payments (KW) negative, so the nine documents add up
    // to 2850.50.
    double kwota;
    const char* rodzaj;
    bool zaliczka;
    // The KPKW ID of the advance being settled, or 0. Since IDs follow the order of the list, KP/3
    // names 4 because KW/2 is its fourth row; inserting a document earlier would break the link.
    int rozliczenie;
    const char* tytulem;
};

} // namespace

void FillDemoWX(const QString& Root, int FirmNumber, int Rok, db::Database& Admin)
{
    TSchematKs schemat;
    // The same module number must be used for the scheme, the amount-type lookup and the saving of
    // the patterns below.
    schemat.ModulId = 4;
    schemat.FirmaId = FirmNumber;
    schemat.Nazwa = QStringLiteral("Kasa");
    const int idSchematu = ZapiszSchemat(Admin, schemat);
    const struct
    {
        const char* symbol;
        const char* wn;
        const char* ma;
        const char* opis;
    } wzorce[] = {
        {"P", "100", "201-####", "Wpłata należności"},
        {"R", "100", "234", "Zwrot zaliczki"},
        {"Z", "234", "100", "Wypłata zaliczki"},
        {"W", "202-####", "100", "Zapłata zobowiązania"},
    };
    for (const auto& w : wzorce) {
        TWzorzecKs t;
        t.SchematId = idSchematu;
        t.KontoWn = QString::fromUtf8(w.wn);
        t.KontoMa = QString::fromUtf8(w.ma);
        t.TypKwotyId = DemoTypKwoty(4, QString::fromLatin1(w.symbol));
        t.OpisOperacji = QString::fromUtf8(w.opis);
        ZapiszWzorzec(Admin, 4, t);
    }

    auto wx = CreateDemoModuleLocation(FolderWX(Root, FirmNumber), ModuleCatalogueWX(), QStringLiteral("DemoWX"));
    db::Transaction t(*wx);
    db::Connection& c = wx->connection();
    {
        db::Statement st(c, QStringLiteral("insert into KONTRAH (NUMER, NIP, KONTOQZ, NAZWASKROCONA, NAZWAPELNA, KOD, "
                                           "MIEJSCOWOSC, ULICADOM) values (?, ?, ?, ?, ?, ?, ?, ?)"));
        // KONTOQZ gets the bare number, such as "1", and not a full account, because the 201 or
        // 202 part comes from the pattern's mask.
        for (const DemoKontrahent& k : DemoKontrahenci()) {
            st.bindAll({k.numer, k.nip, QString::number(k.numer), k.nazwaSkrocona, k.nazwaPelna, k.kod, k.miejscowosc,
                        QString(k.ulica + u' ' + k.dom)});
            st.exec();
            // The one prepared statement serves all rows; SQLite accepts new bindings only after a
            // reset. The last reset also readies it for the employee's row.
            st.reset();
        }
        // An employee who takes advances: no account of the contractors' dictionary.
        st.bindAll({9, QString(), QString(), QStringLiteral("Jan Kowalski"), QStringLiteral("Jan Kowalski"),
                    QStringLiteral("00-950"), QStringLiteral("Warszawa"), QStringLiteral("Handlowa 10")});
        st.exec();
    }
    const DemoKpKw dokumenty[] = {
        {"KP/1", 5, 1, 1230.00, "KP", false, 0, "Zapłata za fakturę"},
        {"KW/1", 8, 3, -615.00, "KW", false, 0, "Zapłata za transport"},
        {"KP/2", 12, 2, 480.50, "KP", false, 0, "Zapłata za fakturę"},
        {"KW/2", 15, 9, -500.00, "KW", true, 0, "Zaliczka na zakupy"},
        {"KW/3", 19, 4, -246.00, "KW", false, 0, "Materiały biurowe"},
        {"KP/3", 22, 9, 120.00, "KP", false, 4, "Zwrot niewykorzystanej zaliczki"},
        {"KP/4", 29, 1, 2000.00, "KP", false, 0, "Zapłata za fakturę"},
        {"KW/4", 36, 3, -369.00, "KW", false, 0, "Zapłata za transport"},
        {"KP/5", 40, 2, 750.00, "KP", false, 0, "Zapłata za fakturę"},
    };
    db::Statement st(c, QStringLiteral("insert into KPKW (ID, NUMER, DATA, KONTRAHID, KTO, TYTULEM, KWOTA, RODZAJ, "
                                       "CZYZALICZKA, CZYROZLICZONA, IDROZLICZENIA, CZYANULOWANY, CZYZAKSIEGOWANY) "
                                       "values (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, 0, 0)"));
    int id = 0;
    for (const DemoKpKw& d : dokumenty) {
        // The employee's name is the starting value because number 9 was added by hand above; a
        // match among the demo's contractors replaces it.
        QString kto = QStringLiteral("Jan Kowalski");
        for (const DemoKontrahent& k : DemoKontrahenci())
            if (k.numer == d.kontrahent) kto = k.nazwaSkrocona;
        // Day 1 is 1 January, hence the minus one: day 40 of KP/5 is 9 February.
        st.bindAll({++id, QString::fromUtf8(d.numer), db::dateToStorage(QDate(Rok, 1, 1).addDays(d.dzien - 1)),
                    d.kontrahent, kto, QString::fromUtf8(d.tytulem), d.kwota, QString::fromUtf8(d.rodzaj), d.zaliczka,
                    d.rozliczenie});
        st.exec();
        st.reset();
    }
    t.commit();
}
