// The VAT register data source of JPK files.
#include "declarations/jpk/ZoJPKDaneEVAT.h"

#include "app/SessionState.h"
#include "declarations/ZoLataObrotowe.h"
#include "declarations/jpk/JpkTeksty.h"
#include "documents/RegulyVat.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Types.h"
#include "platform/sys/Rounding.h"

#include <QRegularExpression>

#include <cstring>

// ---- the period check ---------------------------------------------------------

bool TZoJPKZrodloDanychRokRobrotowy::GetOwnInterface(const QUuid& iid, void** obj)
{
    // The pointer is cast to the interface before it goes into the void**: with several base
    // classes the interface part can lie at another address than the object itself.
    if (iid == IZxJPKZrodloDanychRokObrotowy::IID) {
        *obj = static_cast<IZxJPKZrodloDanychRokObrotowy*>(this);
        return true;
    }
    return TInterfacedObject::GetOwnInterface(iid, obj);
}

// Looks up the fiscal year of each end of the range and compares it with the current year's ID.
// The start is tested first, so when both ends fail the start is the one reported; on success both
// texts stay empty.
bool TZoJPKZrodloDanychRokRobrotowy::SprawdzZakres(const TZxJPKOkres& O, TZxShortText<255>& Pole,
                                                   TZxShortText<255>& Komunikat)
{
    Pole.clear();
    Komunikat.clear();
    const int zalogowany = CurrentRok.Id;
    // With no current year ID there is nothing to compare with, so the range passes before the
    // firm database is even looked for.
    if (zalogowany == -1) return true;
    db::Database* firma = db::Database::find(QStringLiteral("dbFirm"));
    if (!firma) throw db::Error(QStringLiteral("Brak połączenia z bazą firmy."));
    // Gives the ID of a year holding the day, both its first and last day included, or 0 when no
    // year does. A 0 then fails the comparison in the same way as a day from another year.
    auto rokDnia = [&](double d) {
        db::Statement st(firma->connection(),
                         QStringLiteral("SELECT ID FROM F00006QZ WHERE POCZROKU <= ? AND KONIECROKU >= ?"));
        // The day is put in the stored text form because the query compares it with the year's
        // bounds as they are stored.
        const QString dzien = db::dateToStorage(DataZJPK(d).date());
        st.bindAll({dzien, dzien});
        return st.step() ? int(st.int64(0)) : 0;
    };
    if (rokDnia(O.DataOd) != zalogowany) {
        UstawTekst(Pole, QStringLiteral("DATA_OD"));
        UstawTekst(Komunikat,
                   QStringLiteral("Data początku zakresu nie pochodzi z zalogowanego roku obrotowego."));
        return false;
    }
    if (rokDnia(O.DataDo) != zalogowany) {
        UstawTekst(Pole, QStringLiteral("DATA_DO"));
        UstawTekst(Komunikat,
                   QStringLiteral("Data końca zakresu nie pochodzi z zalogowanego roku obrotowego."));
        return false;
    }
    return true;
}

// ---- value lists --------------------------------------------------------------

void TZoRejestrVatLista::Zapisz(std::int32_t Klucz, const QString& Lista, const QString& Strona)
{
    // Items separated by commas or blanks; double quotes group.
    QStringList elementy;
    QString biezacy;
    // A quote switches grouping on or off and is itself dropped: "A B",C gives the items A B and
    // C. A quote left open groups up to the end of the text.
    bool cudzyslow = false;
    for (const QChar c : Lista) {
        if (c == u'"')
            cudzyslow = !cudzyslow;
        else if (!cudzyslow && (c == u',' || c.isSpace())) {
            // Blank items are skipped, so a comma followed by a space separates two items without
            // an empty one between them.
            if (!biezacy.isEmpty()) elementy << biezacy;
            biezacy.clear();
        } else
            biezacy += c;
    }
    // The last item has no separator after it, so it is added here.
    if (!biezacy.isEmpty()) elementy << biezacy;
    QStringList numery;
    for (const QString& e : elementy) {
        // The subclass turns an item into its number; -1 means the code is unknown or does not
        // apply to this side, and the item is left out.
        const int n = Kod(e, Strona);
        if (n != -1) numery << QString::number(n);
    }
    const QString tekst = numery.join(u',').left(255);
    // The first list stored under a key stays. A list with no known code leaves no entry at all,
    // which is how Wypelnij later answers false.
    if (tekst.isEmpty() || lista_.contains(Klucz)) return;
    lista_.insert(Klucz, tekst);
}

// Adds the stored numbers to S without clearing it first; GetGTU and GetProcedury do that. For a
// key with no entry it returns false and leaves S as it was.
bool TZoRejestrVatLista::Wypelnij(IZxJPKRejestrVatSlownik* S, std::int32_t Klucz) const
{
    const auto it = lista_.constFind(Klucz);
    if (it == lista_.constEnd()) return false;
    for (const QString& n : it->split(u',', Qt::SkipEmptyParts))
        S->Dodaj(n.toInt());
    return true;
}

// The number is the two digits of the code: GTU_07 gives 7, while GTU_14 or gtu_07 gives -1. The
// purchase side has no such codes, so everything there gives -1.
int TZoRejestrVatListaGTU::Kod(const QString& Kod, const QString& Strona) const
{
    if (Strona == QLatin1String("Z")) return -1;
    static const QRegularExpression gtu(QStringLiteral("^GTU_(0[1-9]|1[0-3])$"));
    const auto m = gtu.match(Kod);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Sales codes are numbered 1 to 13 and purchase codes 14 and 15, so the side matters: MPP is 13 on
// a sale and 15 on a purchase.
int TZoRejestrVatListaProcedur::Kod(const QString& Kod, const QString& Strona) const
{
    if (Strona == QLatin1String("Z")) {
        if (Kod == QLatin1String("IMP")) return 14;
        if (Kod == QLatin1String("MPP")) return 15;
        return -1;
    }
    // The position in this table plus one is the number handed out, so SW is 1 and TT_D is 5.
    // Inserting or reordering entries would change the numbers of the others.
    static const char* const sprzedaz[] = {
        "SW",   "EE",   "TP",    "TT_WNT",        "TT_D",           "MR_T", "MR_UZ",
        "I_42", "I_63", "B_SPV", "B_SPV_DOSTAWA", "B_MPV_PROWIZJA", "MPP"};
    for (int i = 0; i < 13; ++i)
        if (Kod == QLatin1String(sprzedaz[i])) return i + 1;
    return -1;
}

bool TZxJPKRejestrVatSlownik::GetOwnInterface(const QUuid& iid, void** obj)
{
    if (iid == IZxJPKRejestrVatSlownik::IID) {
        *obj = static_cast<IZxJPKRejestrVatSlownik*>(this);
        return true;
    }
    return TInterfacedObject::GetOwnInterface(iid, obj);
}

// ---- row helpers --------------------------------------------------------------

std::int32_t TypDokumentuJPK(const QVariant& TypDok)
{
    // Indexed by the stored document type: 3 gives 4, 42 gives 52. The type 104 is first turned
    // into 4 and so gives 1.
    static const int kody[43] = {0,  13, 15, 4,  1,  5,  2,  3,  6,  7,  8,  9,  10, 11, 12,
                                 22, 23, 16, 17, 20, 21, 46, 47, 14, 19, 18, 34, 36, 35, 38,
                                 37, 39, 40, 41, 42, 43, 44, 45, 48, 49, 50, 51, 52};
    if (TypDok.isNull()) return 0;
    int t = TypDok.toInt();
    if (t == 104) t = 4;
    // This must stay ahead of the table access: a type outside 0 to 42 gets 0, the same as a null
    // one.
    if (t < 0 || t > 42) return 0;
    return kody[t];
}

// Street and house come first, then postal code and town: Polna, 5, 00-001, Warszawa gives "Polna
// 5, 00-001 Warszawa". With no street and house it is just "00-001 Warszawa", and with nothing at
// all an empty text.
QString AdresKontrahentaJPK(const QString& Ulica, const QString& Dom, const QString& Kod,
                            const QString& Miejscowosc)
{
    const QString ulica = Ulica + u' ' + Dom;
    const QString miasto = Kod + u' ' + Miejscowosc;
    QString adres;
    // The joined text holds at least the space between its parts, so emptiness has to be tested on
    // the trimmed text.
    if (!ulica.trimmed().isEmpty())
        adres = ulica + QStringLiteral(", ") + miasto;
    else if (!miasto.trimmed().isEmpty())
        adres = miasto;
    return adres.trimmed();
}

// ---- the source ---------------------------------------------------------------

struct TZoJPKDaneEVAT::Wiersz
{
    // Kept as a variant so that a null type can still be told from a stored 0 until
    // TypDokumentuJPK maps it.
    QVariant typDok;
    QString numerDowodu, nazwa, nip, kodKraju, miejscowosc, kod, ulica, dom;
    // A date that is null in the database stays 0 here.
    double dataDowodu = 0, dataVat = 0, dataSprzedazy = 0, dataOtrzymania = 0;
    std::int64_t idWpisu = 0;
    std::int32_t typDowodu = -1;
    double marzaS = 0, marzaZ = 0;
    QString procedury, gtu;
    int rodzaj = 0;
    std::vector<TWierszStawkiVat> stawki; // read with the row, in the page's reading
};

struct TZoJPKDaneEVAT::Kursor
{
    // The year database this cursor reads; the shared connection is switched to it before each
    // page is read.
    int rok = -1;
    QString strona;
    QString od, doNast; // the period as stored texts: od <= DATAVAT < doNast
    // The key of the last row read.
    QString kluczData;
    // Together with kluczData these follow the page's sort order: VAT date, document, entry.
    std::int64_t kluczDok = 0, kluczWpis = 0;
    bool dzienCaly = false; // the last page ended with the whole day of kluczData
    bool ostatnia = false;  // the last page read every row to the period's end
    // No row has been read yet, so there is no key to continue from and the first page is read
    // without one.
    bool poczatek = true;
    bool koniec = false;
    std::vector<Wiersz> strona_;
    int pozycja = 0;
    // The number of rows in the whole period of this one year, counted at opening and repeated
    // with each row.
    int liczba = 0;
};

namespace {

// Shared by the count and the page query, so both select the same rows. The coalesce keeps entries
// with a null RODZAJ: comparing null with :POMIN would give null and drop the row.
const QString kWybor =
    QStringLiteral("FROM R00006QZ dokumenty JOIN R00030QZ wpisyVat ON wpisyVat.IDDOK = dokumenty.ID "
                   "WHERE wpisyVat.TYP = :TYP AND wpisyVat.DATAVAT >= :OD AND wpisyVat.DATAVAT < :DO "
                   "AND coalesce(wpisyVat.RODZAJ, -1) <> :POMIN");

// The boxes of a register row: sales boxes 0..30 are the row's Kwoty; purchase
// boxes 0..5 its Kwoty, 6 and 7 its Kwoty2.
const TRegulyVat& regulyJPK()
{
    // Box numbers repeat between the sides, so a box is identified by number and side together.
    // Several rules may feed one box: sales box 3 has two, and purchase box 0 takes both kind 1
    // and kind 3. The kinds skipped through :POMIN, 9 for sales and 5 for purchases, stand in no
    // rule of their side. The table is built on the first call and then shared, which matters
    // because it is asked for with every row.
    const QChar S = QLatin1Char('S'), Z = QLatin1Char('Z');
    const TKwotaVat N = TKwotaVat::Netto, V = TKwotaVat::Vat;
    const std::vector<int> krajowa{1, 23, 24};
    static const TRegulyVat reguly{
        {0, S, {}, {svZw}, N},
        {1, S, {3, 8, 11, 14}, {}, N},
        {2, S, {14}, {}, N},
        {3, S, krajowa, {sv0}, N},
        {3, S, {}, {kStawkaZwrotPodroznym}, N},
        {4, S, {}, {kStawkaZwrotPodroznym}, N},
        {5, S, krajowa, {sv5}, N},
        {6, S, krajowa, {sv5}, V},
        {7, S, krajowa, {sv7, sv8, sv4}, N},
        {8, S, krajowa, {sv7, sv8, sv4}, V},
        {9, S, krajowa, {sv22, sv23}, N},
        {10, S, krajowa, {sv22, sv23}, V},
        {11, S, {2}, {}, N},
        {12, S, {4}, {}, N},
        {13, S, {5, 6}, {}, N},
        {14, S, {5, 6}, {}, V},
        {15, S, {12}, {}, N},
        {16, S, {12}, {}, V},
        {17, S, {7}, {}, N},
        {18, S, {7}, {}, V},
        {19, S, {13}, {}, N},
        {20, S, {13}, {}, V},
        {21, S, {10}, {}, N},
        {22, S, {21, 22}, {}, N},
        {23, S, {15}, {}, N},
        {24, S, {15}, {}, V},
        {25, S, {16}, {}, N},
        {26, S, {16}, {}, V},
        {27, S, {17}, {}, V},
        {28, S, {18}, {}, V},
        {29, S, {19}, {}, V},
        {30, S, {20}, {}, V},

        {0, Z, {1}, {}, N},
        {1, Z, {1}, {}, V},
        {2, Z, {2}, {}, N},
        {3, Z, {2}, {}, V},
        {0, Z, {3}, {}, N, -1, true},
        {1, Z, {3}, {}, V, -1, true},
        {2, Z, {4}, {}, N, -1, true},
        {3, Z, {4}, {}, V, -1, true},
        {4, Z, {6}, {}, V},
        {5, Z, {7}, {}, V},
        {6, Z, {8}, {}, V},
        {7, Z, {9}, {}, V},
    };
    return reguly;
}

} // namespace

// A new accumulator is made for each entry, so the boxes hold the amounts of that entry alone. All
// its rate rows are added under the entry's kind, which together with side and rate decides the
// box.
TSumyVat TZoJPKDaneEVAT::sumuj(QChar Strona, const Wiersz& W) const
{
    TSumyVat s(regulyJPK(), TZaokraglenieVat::SumaReguly, wspolczynnik_);
    for (const TWierszStawkiVat& r : W.stawki)
        s.Dodaj(Strona, W.rodzaj, r);
    return s;
}

// Returns a reference, so the page size can be changed from outside, for all objects at once. It
// is read anew for each page; the default of 2000 gives a limit of 8000 rows.
int& TZoJPKDaneEVAT::RozmiarStrony()
{
    static int n = 2000;
    return n;
}

// The percentage becomes a fraction, 80 giving 0.8. The year list is opened at the start of the
// current year; its first record is passed over and the next one is taken as the previous year.
// Without a second record poprzedniRok_ keeps its initial value.
TZoJPKDaneEVAT::TZoJPKDaneEVAT(IZoJPKPolaczenia* Polaczenia, int Procent)
    : polaczenia_(Polaczenia), wspolczynnik_(Procent * 0.01), rok_(CurrentRok.Rok.toInt())
{
    TZoLataObrotowe lata;
    lata.Open(CurrentRok.PoczRoku);
    if (!lata.Eof()) {
        lata.Next();
        if (!lata.Eof()) poprzedniRok_ = lata.Rok();
    }
}

// Defined here, where Kursor is a complete type, since the cursors are owned through unique_ptr
// and deleting one needs its full definition.
TZoJPKDaneEVAT::~TZoJPKDaneEVAT() = default;

bool TZoJPKDaneEVAT::GetOwnInterface(const QUuid& iid, void** obj)
{
    if (iid == IZxJPKZrodloEVAT::IID) {
        *obj = static_cast<IZxJPKZrodloEVAT*>(this);
        return true;
    }
    if (iid == IZxJPKDaneEVAT::IID) {
        *obj = static_cast<IZxJPKDaneEVAT*>(this);
        return true;
    }
    // The base class answers for the period check interface and passes other requests further up.
    return TZoJPKZrodloDanychRokRobrotowy::GetOwnInterface(iid, obj);
}

// Prepares one cursor for the current year and one for the previous year, because entries with a
// VAT date in the period may lie in either database. Rows are just counted here; nastepny reads
// them. Opening one side again replaces its two cursors and leaves the other side's reading alone.
bool TZoJPKDaneEVAT::otworz(const QString& Strona, double DataOd, double DataDo)
{
    auto& kursory = Strona == QLatin1String("S") ? sprzedaz_ : zakup_;
    const QString od = db::dateToStorage(DataZJPK(DataOd).date());
    // The last day belongs to the period, so the upper bound is the day after it, exclusive: a
    // period ending 31 January is read as before 1 February.
    const QString doNast = db::dateToStorage(DataZJPK(DataDo).date().addDays(1));
    bool wiersze = false;
    for (int i = 0; i < 2; ++i) {
        // Cleared before the year is tested, so a year that is skipped leaves no cursor from an
        // earlier opening; nastepny passes over a missing one.
        kursory[i].reset();
        const int rok = i == 0 ? rok_ : poprzedniRok_;
        if (rok < 0) continue;
        auto k = std::make_unique<Kursor>();
        k->rok = rok;
        k->strona = Strona;
        k->od = od;
        k->doNast = doNast;
        // The switch has to come before PodepnijRok, or the count would run on the year used last.
        polaczenia_->PrzelaczRok(rok);
        db::Statement st(polaczenia_->PodepnijRok().connection(),
                         QStringLiteral("SELECT count(*) ") + kWybor);
        st.bind(QStringLiteral(":TYP"), Strona);
        st.bind(QStringLiteral(":OD"), od);
        st.bind(QStringLiteral(":DO"), doNast);
        // The same kinds must be left out here as in nastepny, or the count given with the rows
        // would not match them.
        st.bind(QStringLiteral(":POMIN"), Strona == QLatin1String("S") ? 9 : 5);
        k->liczba = st.step() ? int(st.int64(0)) : 0;
        // A year without rows is finished at once, so nastepny runs no page query for it.
        k->koniec = k->liczba == 0;
        wiersze = wiersze || k->liczba > 0;
        kursory[i] = std::move(k);
    }
    return wiersze;
}

bool TZoJPKDaneEVAT::OtworzSprzedaz(double DataOd, double DataDo)
{
    return otworz(QStringLiteral("S"), DataOd, DataDo);
}

bool TZoJPKDaneEVAT::OtworzZakup(double DataOd, double DataDo)
{
    return otworz(QStringLiteral("Z"), DataOd, DataDo);
}

// Gives the rows of the current year first and then those of the previous one, loading a page when
// the held one is used up. The pointer leads into the cursor's page, so it holds until that cursor
// loads its next page or the side is opened again. Liczba is the count of the row's own year, not
// of both together.
const TZoJPKDaneEVAT::Wiersz* TZoJPKDaneEVAT::nastepny(const QString& Strona, int& Liczba)
{
    auto& kursory = Strona == QLatin1String("S") ? sprzedaz_ : zakup_;
    for (auto& k : kursory) {
        if (!k || k->koniec) continue;
        // A fresh cursor has an empty page and position 0, so its first page is loaded by this
        // same test.
        if (k->pozycja >= int(k->strona_.size())) {
            if (k->ostatnia) {
                k->koniec = true;
                continue;
            }
            // The next page, after the key of the last row read.
            polaczenia_->PrzelaczRok(k->rok);
            // After a page that ended with its day the next one starts with the
            // next day, so the rows of that day are not looked at again.
            QString dalej;
            // The three-part comparison goes by date, then document, then entry: after a key with
            // document 10 and entry 3, entry 4 of document 10 and the first entry of document 11
            // on that day both still qualify.
            if (!k->poczatek)
                dalej = k->dzienCaly
                            ? QStringLiteral(" AND wpisyVat.DATAVAT > :K1")
                            : QStringLiteral(
                                  " AND (wpisyVat.DATAVAT, dokumenty.ID, wpisyVat.ID) > (:K1, :K2, :K3)");
            // The conditions here must mirror those that built the query text, so that each
            // parameter in the text is bound and no other.
            const auto wiaz = [&](db::Statement& st) {
                st.bind(QStringLiteral(":TYP"), Strona);
                st.bind(QStringLiteral(":OD"), k->od);
                st.bind(QStringLiteral(":DO"), k->doNast);
                st.bind(QStringLiteral(":POMIN"), Strona == QLatin1String("S") ? 9 : 5);
                if (!k->poczatek) {
                    st.bind(QStringLiteral(":K1"), k->kluczData);
                    if (!k->dzienCaly) {
                        st.bind(QStringLiteral(":K2"), qint64(k->kluczDok));
                        st.bind(QStringLiteral(":K3"), qint64(k->kluczWpis));
                    }
                }
            };
            db::Connection& c = polaczenia_->PodepnijRok().connection();
            // The engine sorts a day's rows as a whole (only the VAT date orders
            // them): a page cut within a day would have that day sorted again by
            // the next one, and a page that looked past its last day would have
            // the next day read and sorted twice. So a page runs to the end of the
            // day of its last row, found first on the entries' order by side and
            // VAT date, which holds every column the test needs; up to four pages' worth.
            const int rozmiar = RozmiarStrony();
            const int limit = 4 * rozmiar;
            // Found on the entries alone, without their documents: an entry without
            // one only makes a page a little shorter or the limit kept when not needed.
            const QString wpisy =
                QStringLiteral("FROM R00030QZ wpisyVat WHERE wpisyVat.TYP = :TYP AND wpisyVat.DATAVAT >= :OD "
                               "AND wpisyVat.DATAVAT < :DO AND coalesce(wpisyVat.RODZAJ, -1) <> :POMIN") +
                (k->poczatek ? QString()
                 : k->dzienCaly ? QStringLiteral(" AND wpisyVat.DATAVAT > :K1")
                                : QStringLiteral(" AND wpisyVat.DATAVAT >= :K1"));
            const auto wiazWpisy = [&](db::Statement& st) {
                st.bind(QStringLiteral(":TYP"), Strona);
                st.bind(QStringLiteral(":OD"), k->od);
                st.bind(QStringLiteral(":DO"), k->doNast);
                st.bind(QStringLiteral(":POMIN"), Strona == QLatin1String("S") ? 9 : 5);
                if (!k->poczatek) st.bind(QStringLiteral(":K1"), k->kluczData);
            };
            QString ostatniDzien;
            {
                // Finds the day of the row that would fill the page. With a page size of 3 and
                // entries on days 1, 1, 2, 2, 3 it is day 2, so the page takes four rows and day 3
                // is left for the next one. If fewer rows remain than a page holds, no day is
                // found and the page runs to the period's end.
                db::Statement st(c, QStringLiteral("SELECT wpisyVat.DATAVAT ") + wpisy +
                                        QStringLiteral(" ORDER BY wpisyVat.DATAVAT LIMIT 1 OFFSET :N"));
                wiazWpisy(st);
                st.bind(QStringLiteral(":N"), rozmiar - 1);
                if (st.step()) ostatniDzien = st.text(0);
            }
            // A day of more than four pages is cut within the day by the limit;
            // otherwise the page needs none and the engine sorts it as a whole read would.
            bool zLimitem = false;
            if (!ostatniDzien.isNull()) {
                // The inner LIMIT stops the counting once the answer is known, so a very large day
                // is not counted to its end.
                db::Statement st(c, QStringLiteral("SELECT count(*) FROM (SELECT 1 ") + wpisy +
                                        QStringLiteral(" AND wpisyVat.DATAVAT <= :OSTATNI LIMIT :N)"));
                wiazWpisy(st);
                st.bind(QStringLiteral(":OSTATNI"), ostatniDzien);
                st.bind(QStringLiteral(":N"), limit);
                zLimitem = st.step() && st.int64(0) >= limit;
            }
            QString sql =
                QStringLiteral(
                    "SELECT dokumenty.ID, dokumenty.TYP_DOK, dokumenty.NUMERDOW, dokumenty.NAZWASKROCONA, "
                    "dokumenty.NIP, dokumenty.KODKRAJU, dokumenty.MIEJSCOWOSC, dokumenty.KOD, "
                    "dokumenty.ULICA, dokumenty.DOM, dokumenty.DATADOWODU, wpisyVat.ID, wpisyVat.DATAVAT, "
                    "wpisyVat.DATA_SPRZEDAZY, wpisyVat.DATA_OTRZYMANIA, wpisyVat.TYP_DOWODU, "
                    "wpisyVat.SPRZEDAZ_BRUTTO_MARZA, wpisyVat.ZAKUP_BRUTTO_MARZA, wpisyVat.LISTA_PROCEDUR, "
                    "wpisyVat.LISTA_GTU, wpisyVat.RODZAJ ") +
                kWybor + dalej;
            if (!ostatniDzien.isNull()) sql += QStringLiteral(" AND wpisyVat.DATAVAT <= :OSTATNI");
            // This order must stay the same as the key comparison above; otherwise continuing
            // after the last key would skip or repeat rows.
            sql += QStringLiteral(" ORDER BY wpisyVat.DATAVAT, dokumenty.ID, wpisyVat.ID");
            if (zLimitem) sql += QStringLiteral(" LIMIT :N");
            db::Statement st(c, sql);
            wiaz(st);
            if (!ostatniDzien.isNull()) st.bind(QStringLiteral(":OSTATNI"), ostatniDzien);
            if (zLimitem) st.bind(QStringLiteral(":N"), limit);
            k->strona_.clear();
            k->pozycja = 0;
            auto data = [&](int i) { return st.isNull(i) ? 0.0 : DataJPKZBazy(st.text(i)); };
            while (st.step()) {
                Wiersz& w = k->strona_.emplace_back();
                // Columns are read by their position in the SELECT list, where 0 is the document's
                // ID and 11 the entry's, so a new column belongs at the end of the list.
                w.typDok = st.value(1);
                w.numerDowodu = st.text(2);
                w.nazwa = st.text(3);
                w.nip = st.text(4);
                w.kodKraju = st.text(5);
                w.miejscowosc = st.text(6);
                w.kod = st.text(7);
                w.ulica = st.text(8);
                w.dom = st.text(9);
                w.dataDowodu = data(10);
                w.idWpisu = st.int64(11);
                w.dataVat = data(12);
                w.dataSprzedazy = data(13);
                w.dataOtrzymania = data(14);
                // A null type becomes -1, the same value nastepnyRekord puts in a blank record.
                w.typDowodu = st.isNull(15) ? -1 : std::int32_t(st.int64(15));
                w.marzaS = st.real(16);
                w.marzaZ = st.real(17);
                w.procedury = st.text(18);
                w.gtu = st.text(19);
                w.rodzaj = int(st.int64(20));
                // While the page's statement runs the rate rows are read in its
                // reading, not each in a reading of its own.
                w.stawki = stawki(w.idWpisu);
                // Overwritten with each row, so after the loop the key is that of the page's last
                // row. The date is kept as the stored text because the next query compares it as
                // text.
                k->kluczData = st.text(12);
                k->kluczDok = st.int64(0);
                k->kluczWpis = w.idWpisu;
            }
            // Under the limit the page holds every row up to its last day (or to
            // the end); at the limit it may stop within that day.
            const bool caly = !zLimitem || int(k->strona_.size()) < limit;
            k->dzienCaly = caly;
            // Without a last day the query had no upper bound but the period's end, so there is
            // nothing to read after this page.
            k->ostatnia = caly && ostatniDzien.isNull();
            k->poczatek = false;
            if (k->strona_.empty()) {
                k->koniec = true;
                continue;
            }
        }
        Liczba = k->liczba;
        // The connection is left on the year the row comes from.
        polaczenia_->PrzelaczRok(k->rok);
        return &k->strona_[k->pozycja++];
    }
    return nullptr;
}

// Sums the net and VAT amounts of one entry per rate and tax-free flag, a null flag counting as 0.
// An entry without rate rows gives an empty list. It reads the year the connection is on, so the
// caller must have switched to the entry's year.
std::vector<TWierszStawkiVat> TZoJPKDaneEVAT::stawki(std::int64_t IdWpisu)
{
    // The prepared statement is kept between entries, as this runs once for each row. It belongs
    // to the connection it was prepared on, so it is made again when the generation number has
    // changed.
    if (!sumySt_ || sumyPokolenie_ != polaczenia_->Pokolenie()) {
        sumySt_ = std::make_unique<db::Statement>(
            polaczenia_->PodepnijRok().connection(),
            QStringLiteral(
                "SELECT IDSTAWKI, coalesce(TAX_FREE, 0), sum(KWOTANETTO), sum(KWOTAVAT) FROM R00031QZ "
                "WHERE IDVATREJ = ? GROUP BY IDSTAWKI, coalesce(TAX_FREE, 0)"));
        sumyPokolenie_ = polaczenia_->Pokolenie();
    }
    // SQLite refuses to bind to a statement that has been stepped and not reset, so the guard
    // covers the whole use of the shared statement.
    db::ResetGuard guard(*sumySt_);
    sumySt_->bind(1, qint64(IdWpisu));
    std::vector<TWierszStawkiVat> out;
    while (sumySt_->step())
        out.push_back(
            {int(sumySt_->int64(0)), 0, sumySt_->real(2), sumySt_->real(3), sumySt_->int64(1) != 0});
    return out;
}

template <class TRekord>
const TZoJPKDaneEVAT::Wiersz* TZoJPKDaneEVAT::nastepnyRekord(TRekord& R, const QString& Strona)
{
    // Filling the record with zero bytes requires a plain type without constructors or owned
    // members. It happens before the read, so at the end of the data the caller gets a blank
    // record with -1 in the three fields below.
    std::memset(&R, 0, sizeof R);
    R.TypDokumentu = -1;
    R.TypDowodu = -1;
    R.Klucz = -1;
    // One counter serves sales and purchases, and opening a side does not restart it, so rows of
    // either side get different keys in the shared procedure lists. It also advances on a call
    // that finds no row.
    ++numer_;
    int liczba = 0;
    const Wiersz* w = nastepny(Strona, liczba);
    if (!w) return nullptr;
    R.TypDokumentu = TypDokumentuJPK(w->typDok);
    R.LiczbaWierszy = liczba;
    return w;
}

bool TZoJPKDaneEVAT::NastepnaSprzedaz(TZxJPKWierszSprzedazy& R)
{
    const Wiersz* w = nastepnyRekord(R, QStringLiteral("S"));
    if (!w) return false;
    R.DataVat = w->dataVat;
    R.DataSprzedazy = w->dataSprzedazy;
    R.DataDowodu = w->dataDowodu;
    UstawTekst(R.NumerDowodu, w->numerDowodu);
    UstawTekst(R.Kontrahent, w->nazwa);
    UstawTekst(R.NIP, w->nip);
    UstawTekst(R.KodKraju, w->kodKraju);
    UstawTekst(R.Adres, AdresKontrahentaJPK(w->ulica, w->dom, w->kod, w->miejscowosc));
    R.SprzedazBruttoMarza = w->marzaS;
    R.TypDowodu = w->typDowodu;
    const int r = w->rodzaj;
    // Kinds 23 and 24 fall into the same boxes as kind 1, so this flag is what still sets them
    // apart in the record.
    R.Rodzaj23Lub24 = r == 23 || r == 24;
    R.Klucz = numer_;

    const TSumyVat s = sumuj(QLatin1Char('S'), *w);
    for (int i = 0; i < 31; ++i)
        R.Kwoty[i] = s.Pole(i); // Kwoty[i] lies at offset 1104 + 8 i

    // The lists are stored under the key given to the caller in the record, who can then ask for
    // them through GetGTU and GetProcedury.
    gtu_.Zapisz(R.Klucz, w->gtu, QStringLiteral("S"));
    procedury_.Zapisz(R.Klucz, w->procedury, QStringLiteral("S"));
    return true;
}

bool TZoJPKDaneEVAT::NastepnyZakup(TZxJPKWierszZakupu& R)
{
    const Wiersz* w = nastepnyRekord(R, QStringLiteral("Z"));
    if (!w) return false;
    R.DataDowodu = w->dataDowodu;
    R.DataOtrzymania = w->dataOtrzymania;
    R.DataVat = w->dataVat;
    UstawTekst(R.Kontrahent, w->nazwa);
    UstawTekst(R.Adres, AdresKontrahentaJPK(w->ulica, w->dom, w->kod, w->miejscowosc));
    // The tax number is cut to 25 characters for purchases; the sales record is given the whole
    // text.
    UstawTekst(R.NIP, w->nip.left(25));
    UstawTekst(R.KodKraju, w->kodKraju);
    UstawTekst(R.NumerDowodu, w->numerDowodu);
    R.ZakupBruttoMarza = w->marzaZ;
    R.TypDowodu = w->typDowodu;
    R.Klucz = numer_;

    const TSumyVat s = sumuj(QLatin1Char('Z'), *w);
    for (int i = 0; i < 6; ++i)
        R.Kwoty[i] = s.Pole(i);
    R.Kwoty2[0] = s.Pole(6);
    R.Kwoty2[1] = s.Pole(7);
    // Only procedures are stored for a purchase, since the GTU list accepts no code on that side.
    procedury_.Zapisz(R.Klucz, w->procedury, QStringLiteral("Z"));
    return true;
}

// Takes the Klucz of a sales row read earlier. A dictionary passed in is emptied and used again,
// and one is created when there is none, so for a row without codes the caller gets an empty
// dictionary and false.
bool TZoJPKDaneEVAT::GetGTU(std::int32_t Klucz, ZxPtr<IZxJPKRejestrVatSlownik>& S)
{
    if (!S) S = ZxPtr<IZxJPKRejestrVatSlownik>(new TZxJPKRejestrVatSlownik);
    S->Wyczysc();
    return gtu_.Wypelnij(S.get(), Klucz);
}

// Works like GetGTU, but serves the keys of both sales and purchase rows.
bool TZoJPKDaneEVAT::GetProcedury(std::int32_t Klucz, ZxPtr<IZxJPKRejestrVatSlownik>& S)
{
    if (!S) S = ZxPtr<IZxJPKRejestrVatSlownik>(new TZxJPKRejestrVatSlownik);
    S->Wyczysc();
    return procedury_.Wypelnij(S.get(), Klucz);
}
