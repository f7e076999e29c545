// VAT-27; see Vat27Run.h.
#include "declarations/vateu/Vat27Run.h"

#include "app/GlobalRoutines.h"
#include "app/SessionState.h"
#include "app/ZoFirm.h"
#include "app/ZxConnect.h"
#include "declarations/ZoLataObrotowe.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "platform/db/Sqlite.h"
#include "platform/sys/Rounding.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace {

// One (NIP, short name) pair of a reason with its net sum; sales entries only.
const char* const kZapytanie =
    "select d.NAZWASKROCONA, d.NIP, sum(p.KWOTANETTO) as KWOTA "
    "from R00031QZ p join R00030QZ w on p.IDVATREJ = w.ID join R00006QZ d on w.IDDOK = d.ID "
    "where d.NUMER is not null and d.NIP is not null and w.TYP = 'S' and w.RODZAJ = :POWOD "
    "and w.DATAVAT >= :OD and w.DATAVAT < :DOPO "
    "group by d.NIP, d.NAZWASKROCONA having sum(p.KWOTANETTO) <> 0";

// Opens one fiscal year for reading and hands the connection to the caller; the database pointer
// taken from it lives no longer than that object. A failed connection becomes a db::Error, which
// ComputeFromBooks turns into a finding.
std::unique_ptr<TZoConnect> polaczRok(int Rok)
{
    auto c = std::make_unique<TZoConnect>();
    // Both years are open at once: each on a session and private folder of its own.
    c->SetDatabaseName(QStringLiteral("dbVat27FirmaRok%1").arg(Rok));
    c->SetSessionName(QStringLiteral("ssnVat27FirmaRok%1").arg(Rok));
    c->SetModule(mQZ);
    c->SetRegistry(ZoRegistry);
    c->SetFirm(ZoFirm ? std::uint32_t(ZoFirm->Numer) : 0);
    c->SetSpecificData(std::uint32_t(Rok));
    c->SetTempDir(QStringLiteral("\\temp_vat27_odczytNaDeklaracje%1").arg(Rok));
    if (!c->Connect(false, false) || !c->Database())
        throw db::Error(QStringLiteral("Brak dostępu do danych roku obrotowego %1.").arg(Rok));
    c->Database()->connection().exec(QStringLiteral("PRAGMA query_only = ON"));
    return c;
}

} // namespace

const QList<TWierszVat27>& TZoDaneVAT27::Wiersze(int Powod) const
{
    if (Powod == 21) return towary_;
    if (Powod == 22) return uslugi_;
    throw std::invalid_argument(
        QStringLiteral("Błąd programisty: funkcja nie obsługuje powodu opodatkowania o identyfikatorze %1.")
            .arg(Powod)
            .toStdString());
}

// An empty full name counts as a missing one, so the row then shows its short name.
QString TZoDaneVAT27::GetNazwa(const TWierszVat27& W) const
{
    const auto it = kontrahenci_.constFind(W.Nip);
    return it != kontrahenci_.constEnd() && !it->isEmpty() ? *it : W.NazwaSkrocona;
}

// Adds up both years in memory, because each year is a separate database and the query groups
// within one only. The lists are cleared first, so a repeated call replaces the earlier result.
void TZoDaneVAT27::Compute(const QDate& DataOd, const QDate& DataDo, const QList<db::Database*>& Lata)
{
    towary_.clear();
    uslugi_.clear();
    kontrahenci_.clear();
    for (db::Database* rok : Lata) {
        if (!rok) continue;
        for (int powod : {21, 22}) {
            QList<TWierszVat27>& t = powod == 21 ? towary_ : uslugi_;
            db::Statement st(rok->connection(), QString::fromLatin1(kZapytanie));
            st.bind(QStringLiteral(":POWOD"), powod);
            st.bind(QStringLiteral(":OD"), QDateTime(DataOd, QTime(0, 0)));
            // The upper bound is midnight after the last day and is exclusive. For January the
            // range runs up to 1 February 00:00, so an entry of 31 January at 14:00 still counts.
            st.bind(QStringLiteral(":DOPO"), QDateTime(DataDo.addDays(1), QTime(0, 0)));
            while (st.step()) {
                const TWierszVat27 w{st.text(0), st.text(1), st.real(2)};
                // The year before is grouped like the period's year: by NIP and short name.
                auto it = std::find_if(t.begin(), t.end(), [&w](const TWierszVat27& x) {
                    return x.Nip == w.Nip && x.NazwaSkrocona == w.NazwaSkrocona;
                });
                // A pair found in both years becomes one row: 300 from one and -100 from the other
                // give 200.
                if (it == t.end())
                    t.append(w);
                else
                    it->Kwota += w.Kwota;
            }
        }
        db::Statement k(rok->connection(), QStringLiteral("select NAZWAPELNA, NIP from R00015QZ"));
        // The first name met for a NIP stays, which is why the order of Lata matters: the newer
        // year has to come first.
        while (k.step())
            if (!kontrahenci_.contains(k.text(1))) kontrahenci_.insert(k.text(1), k.text(0));
    }
    for (QList<TWierszVat27>* t : {&towary_, &uslugi_}) {
        // Sums of the two years that cancel out leave no row.
        t->erase(std::remove_if(t->begin(), t->end(), [](const TWierszVat27& w) { return w.Kwota == 0; }),
                 t->end());
        // Case is ignored, and rows with equal short names keep the order in which they were read.
        std::stable_sort(t->begin(), t->end(), [](const TWierszVat27& a, const TWierszVat27& b) {
            return a.NazwaSkrocona.compare(b.NazwaSkrocona, Qt::CaseInsensitive) < 0;
        });
    }
}

// Hands out a reference to one shared function object, so assigning to it replaces the source for
// later runs as well.
TZrodloVat27& ZrodloVat27()
{
    static TZrodloVat27 zrodlo = [](TZoDaneVAT27& dane, const QDate& od, const QDate& doDnia) {
        QList<int> lata;
        TZoLataObrotowe l;
        l.Open(QDateTime(doDnia, QTime()));
        // Takes at most two years; when the list holds just one, the computation runs on that one.
        for (; !l.Eof() && lata.size() < 2; l.Next())
            lata << l.Rok();
        std::vector<std::unique_ptr<TZoConnect>> polaczenia;
        QList<db::Database*> bazy;
        for (int r : lata) {
            polaczenia.push_back(polaczRok(r));
            bazy << polaczenia.back()->Database();
        }
        struct Koniec
        {
            QList<db::Database*>& b;
            ~Koniec()
            {
                for (db::Database* d : b)
                    try {
                        d->connection().exec(QStringLiteral("PRAGMA query_only = OFF"));
                    } catch (...) {
                    }
            }
        } koniec{bazy};
        dane.Compute(od, doDnia, bazy);
    };
    return zrodlo;
}

TVat27Run::TVat27Run() : TEuDeklaracjaRun(8, QStringLiteral("DEKLARACJA_VAT27")) {}

// Puts the rows of both parts on one page into their empty state: no NIP and no name, but an
// explicit false in A and zero in D.
void TVat27Run::wyczyscWiersze(int Strona)
{
    for (const auto& [czesc, wiersze] : {std::pair{'C', kWierszeC}, std::pair{'D', kWierszeD}})
        for (int n = 1; n <= wiersze; ++n) {
            const QString p = PrefiksWiersza(czesc, n);
            Ustaw(Strona, p + QLatin1Char('A'), false);
            Wyczysc(Strona, p + QLatin1Char('B'));
            Wyczysc(Strona, p + QLatin1Char('C'));
            Ustaw(Strona, p + QLatin1Char('D'), 0.0);
        }
}

// Adds pages until number B exists and returns B. The parts share pages: if part C already made
// page 1, part D's first overflow finds it and adds nothing. New pages are emptied at once.
int TVat27Run::strona(int B)
{
    while (LiczbaStron() < B) {
        strony_->AddZalacznik(8);
        wyczyscWiersze(LiczbaStron());
    }
    return B;
}

bool TVat27Run::ComputeFromBooks(services::Findings& F)
{
    if (!Editing()) return false;
    // Old further pages go before the books are read, so a shorter result leaves no surplus page
    // behind.
    strony_->Clear();
    wyczyscWiersze(0);
    const TNaglowekFirmy n = NaglowekFirmy();
    FillNaglowek();
    Ustaw(0, QStringLiteral("P1"), n.NIP);
    Ustaw(0, QStringLiteral("P7_1"), true);
    Ustaw(0, QStringLiteral("P7_2"), false);

    const QDate od(Rok(), Miesiac(), 1);
    TZoDaneVAT27 dane;
    try {
        // The second date is the last day of the month, found by stepping a month on and a day
        // back: 1 February 2024 gives 29 February.
        ZrodloVat27()(dane, od, od.addMonths(1).addDays(-1));
    } catch (const db::Error& err) {
        F << services::Finding::error(QStringLiteral("rejestr"), err.message(), services::MessageIcon::Error);
        return false;
    }
    for (const auto& [powod, czesc, R] : {std::tuple{21, 'C', kWierszeC}, std::tuple{22, 'D', kWierszeD}}) {
        int i = 1;
        for (const TWierszVat27& w : dane.Wiersze(powod)) {
            const int b = (i - 1) / R;
            const int s = b == 0 ? 0 : strona(b);
            const QString p = PrefiksWiersza(czesc, (i - 1) % R + 1);
            Ustaw(s, p + QLatin1Char('B'), w.Nip);
            Ustaw(s, p + QLatin1Char('C'), dane.GetNazwa(w));
            Ustaw(s, p + QLatin1Char('D'), w.Kwota);
            Ustaw(s, p + QLatin1Char('A'), false);
            ++i;
        }
    }
    // Comes after both parts are written, since the totals and the header copies depend on the
    // final number of pages.
    RecalculateSums(F);
    return true;
}

void TVat27Run::RecalculateSums(services::Findings&)
{
    if (!Deklaracja().isActive()) return;
    for (const auto& [czesc, R, suma] :
         {std::tuple{'C', kWierszeC, QStringLiteral("P10")}, std::tuple{'D', kWierszeD, QStringLiteral("P11")}}) {
        // Sums the rows over page 0 and the further pages, and rounds once at the end, not row by
        // row. With no further pages the last page is page 0 itself.
        long double razem = 0;
        for (int s = 0; s <= LiczbaStron(); ++s)
            for (int n = 1; n <= R; ++n)
                razem += Wartosc(s, PrefiksWiersza(czesc, n) + QLatin1Char('D')).toDouble();
        Ustaw(LiczbaStron(), suma, double(RoundToDecimals(2, razem)));
    }
    // P10 and P11 are left out on purpose: copying them from page 0 would overwrite the totals
    // just written to the last page.
    static const char* const kNaglowek[] = {"P1",   "P4",   "P5",   "P6", "P7_1", "P7_2", "P8_1",
                                            "P8_2", "P9",   "P12",  "P13", "P14", "P15"};
    for (int s = 1; s <= LiczbaStron(); ++s)
        for (const char* p : kNaglowek)
            Ustaw(s, QLatin1String(p), Wartosc(0, QLatin1String(p)));
    Ustaw(0, QStringLiteral("ISTNIEJA_ZALACZNIKI_VAT27"), LiczbaStron() > 0);
    FillDaneEDeklaracji();
}
