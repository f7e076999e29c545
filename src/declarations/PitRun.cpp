// The PIT-5 and PIT-5L runs; see PitRun.h.
#include "declarations/PitRun.h"

#include "app/SessionState.h"
#include "declarations/Pit5Deklaracja.h"
#include "declarations/Pit5LDeklaracja.h"
#include "declarations/ZrodloZKsiag.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Table.h"
#include "platform/sys/Rounding.h"
#include "services/Progress.h"

#include <QDate>
#include <algorithm>

namespace {

// Carries an owner's monthly declaration from the database into two editable rows, the form and
// its annex, and back. Open reads the previous month into poprzednia_, then either builds a new
// declaration in the order carry, fill, sum, or puts the stored rows into edit. The derived
// classes supply those three steps; their summing copies the amount fields into plain arrays,
// calls the calculation and writes back what changed. The owner has to be set before Open, because
// the row key and the queries use owner_.
double r0(double v)
{
    return double(RoundToDecimals(0, v));
}
double r2(double v)
{
    return double(RoundToDecimals(2, v));
}

// Positions also hold texts and dates, so the bulk read and write by number need this filter to
// touch nothing but amounts.
bool isAmount(const db::Field& f)
{
    return f.type() == db::FieldType::Float || f.type() == db::FieldType::Money;
}

TEdycjaDeklaracji pitEdycja(const char* nazwa, int wersja, const char* tabela)
{
    TEdycjaDeklaracji e;
    e.Nazwa = QLatin1String(nazwa);
    e.Wersja = wersja;
    e.Baza = QStringLiteral("dbGlobal");
    e.Sesja = QStringLiteral("ssnGlobal");
    e.Tabela = QLatin1String(tabela);
    e.Zalaczniki = {QStringLiteral("D00016QZ")};
    e.Klucz = QStringLiteral("IDWLASCICIELA;ROKID;MIESIACID");
    e.PolePrefix = QStringLiteral("POZ_");
    return e;
}

// Both kinds keep their annex in D00016QZ, so DEKLARACJA has to be part of the key to tell two
// annexes of the same owner and month apart.
const QString kKluczZalacznika = QStringLiteral("IDWLASCICIELA;ROKID;MIESIACID;DEKLARACJA");

} // namespace

// ---- the shared part ---------------------------------------------------------------------------

TPitRun::TPitRun(TPitRodzaj Rodzaj) : TDeklaracjaRun(Rodzaj.Edycja), rodzaj_(std::move(Rodzaj))
{
    Pit().setName(QStringLiteral("qryPit"));
    Pit5A().setName(QStringLiteral("qryPIT5A"));
    Pit5A().setIndexFieldNames(kKluczZalacznika);
}

// The values must stay in the order of the field names in Klucz, set in pitEdycja: owner, year,
// month.
QVariantList TPitRun::KluczWiersza() const
{
    return {owner_, Rok(), Miesiac()};
}

// DEKLARACJA is not among the shared key fields, so it is set here; without it LocateRows could
// not match the new annex to its kind.
void TPitRun::InitRows()
{
    TDeklaracjaRun::InitRows();
    Pit5A().fieldByName(QStringLiteral("WERSJA")).setAsInt(7);
    Pit5A().fieldByName(QStringLiteral("DEKLARACJA")).setAsInt(rodzaj_.Deklaracja);
}

// Takes the place of edit() in Open when a stored declaration has no annex row, so the whole key
// is filled in by hand.
void TPitRun::newAnnex()
{
    db::Table& a = Pit5A();
    a.append();
    a.fieldByName(QStringLiteral("IDWLASCICIELA")).setAsInt(owner_);
    a.fieldByName(QStringLiteral("ROKID")).setAsInt(Rok());
    a.fieldByName(QStringLiteral("MIESIACID")).setAsInt(Miesiac());
    a.fieldByName(QStringLiteral("WERSJA")).setAsInt(7);
    a.fieldByName(QStringLiteral("DEKLARACJA")).setAsInt(rodzaj_.Deklaracja);
}

bool TPitRun::LocateRows(services::Findings& F)
{
    if (!Pit().locate(Edycja().Klucz, QVariant(KluczWiersza()))) {
        F << services::Finding::error(QStringLiteral("brak"), QStringLiteral("Nie znaleziono deklaracji."));
        return false;
    }
    // The annex of its kind, or an empty DEKLARACJA in rows of older programs;
    // a missing annex is not a missing declaration.
    if (!Pit5A().locate(kKluczZalacznika,
                        QVariant(QVariantList{owner_, Rok(), Miesiac(), rodzaj_.Deklaracja})))
        Pit5A().locate(kKluczZalacznika, QVariant(QVariantList{owner_, Rok(), Miesiac(), QVariant()}));
    return true;
}

// Asks the database with its own statement, so the position of the open rows is not disturbed.
bool TPitRun::Stored()
{
    db::Statement st(
        Baza().connection(),
        QStringLiteral("SELECT 1 FROM %1 WHERE IDWLASCICIELA = ? AND ROKID = ? AND MIESIACID = ?")
            .arg(Edycja().Tabela));
    st.bindAll({owner_, Rok(), Miesiac()});
    return st.step();
}

bool TPitRun::Open(bool Nowa, services::Findings& F)
{
    poprzednia_.clear();
    {
        db::Statement st(Baza().connection(),
                         QStringLiteral("SELECT * FROM ") + Edycja().Tabela +
                             QStringLiteral(" WHERE IDWLASCICIELA = ? AND ROKID = ? AND MIESIACID = ?"));
        // The year stays the same, so January asks for month 0, which no ordinary row has;
        // poprzednia_ then stays empty and hasPrevious() is false.
        st.bindAll({owner_, Rok(), Miesiac() - 1});
        // Column names are stored in upper case because carry() and previous() look values up by
        // names such as POZ_33.
        if (st.step())
            for (int i = 0; i < st.columnCount(); ++i)
                poprzednia_.insert(st.columnName(i).toUpper(), st.value(i));
    }
    try {
        if (Nowa) {
            // The order matters: the sources overwrite carried positions, and the sums read what
            // both steps have written.
            Append(F);
            CarryFromPrevious();
            FillHeaderAndSources();
            RecalculateSums(F);
            return true;
        }
        if (!Locate(F)) return false;
        const QVariant annexKey(QVariantList{owner_, Rok(), Miesiac()});
        // Searched again because LocateRows reports success even without an annex, and here the
        // outcome decides between a new row and an edit.
        const bool annexHere =
            Pit5A().locate(kKluczZalacznika,
                           QVariant(QVariantList{owner_, Rok(), Miesiac(), rodzaj_.Deklaracja})) ||
            Pit5A().locate(kKluczZalacznika, QVariant(QVariantList{owner_, Rok(), Miesiac(), QVariant()}));
        if (!annexHere)
            newAnnex();
        else
            Pit5A().edit();
        Pit().edit();
    } catch (const db::RecordLocked&) {
        // The annex goes into edit before the declaration, so a lock can surface on the second row
        // when the first is already open; hence the cancel before returning.
        Cancel();
        F << services::Finding::error(QStringLiteral("zablokowana"),
                                      QStringLiteral("Deklaracja jest edytowana przez innego użytkownika."));
        return false;
    }
    return true;
}

bool TPitRun::ComputeFromBooks(services::Findings& F)
{
    poz19Adjust_ = poz20Adjust_ = 0;
    if (!Editing()) return false;
    FillHeaderAndSources();
    RecalculateSums(F);
    return true;
}

// Deklaracja 1 stands for the PIT-5L and 0 for the PIT-5. The call returns false and deletes
// nothing when the run's month is not the owner's newest.
bool TPitRun::DeleteNewest()
{
    return PitDeleteDeklaracja(Baza(), rodzaj_.Deklaracja == 1, owner_, Rok(), Miesiac());
}

// Covers position 63 of the PIT-5 and 42 of the PIT-5L; a value already entered is left alone.
void TPitRun::BeforeSave()
{
    db::Field& zero = Pit().fieldByName(Poz(rodzaj_.PozZero));
    if (zero.isNull()) zero.setAsDouble(0);
}

// Reads the owner's row into a map by column name. A missing owner or column yields an empty text,
// so the positions turn blank and the method still completes.
void TPitRun::fillHeader()
{
    db::Table& d = Pit();
    db::Table& a = Pit5A();
    db::Statement st(Baza().connection(), QStringLiteral("SELECT * FROM D00008QZ WHERE ID = ?"));
    st.bindAll({owner_});
    QVariantMap w;
    if (st.step())
        for (int i = 0; i < st.columnCount(); ++i)
            w.insert(st.columnName(i).toUpper(), st.value(i));
    const auto t = [&w](const char* name) { return w.value(QLatin1String(name)).toString(); };
    const int rok = Rok(), miesiac = Miesiac();
    d.fieldByName(Poz(1)).setAsString(t("NIP"));
    a.fieldByName(Poz(1)).setAsString(t("NIP"));
    // The annex period is cumulative: it starts on 1 January of the calendar year in which the
    // fiscal year begins, whatever month is declared.
    a.fieldByName(Poz(4)).setAsDate(QDate(CurrentRok.PoczRoku.date().year(), 1, 1));
    // Going one month on and one day back finds the last day for any month length: February 2008
    // gives the 29th.
    a.fieldByName(Poz(5)).setAsDate(QDate(rok, miesiac, 1).addMonths(1).addDays(-1));
    d.fieldByName(Poz(4)).setAsString(
        QStringLiteral("%1 - %2").arg(miesiac, 2, 10, QLatin1Char('0')).arg(rok));
    d.fieldByName(Poz(5)).setAsString(t("USNAZWA") + QStringLiteral(", ") + t("USADRES1") + QLatin1Char(' ') +
                                      t("USADRES2"));
    for (db::Table* x : {&d, &a}) {
        x->fieldByName(Poz(6)).setAsString(t("NAZWISKO"));
        x->fieldByName(Poz(7)).setAsString(t("IMIEPIERWSZE"));
        const QString ur = t("DATAURODZENIA");
        // An empty birth date clears the field, since parsing it would give an invalid date.
        // Otherwise the first ten characters are taken, which drops any time part.
        if (ur.isEmpty())
            x->fieldByName(Poz(8)).clear();
        else
            x->fieldByName(Poz(8)).setAsDate(QDate::fromString(ur.left(10), Qt::ISODate));
    }
    // The order is that of positions 9 to 18, KRAJ going to 9 and POCZTA to 18; moving an entry
    // would shift the address on the form.
    const char* adres[] = {"KRAJ", "WOJEWODZTWO", "POWIAT",      "GMINA",       "ULICA",
                           "DOM",  "LOKAL",       "MIEJSCOWOSC", "KODPOCZTOWY", "POCZTA"};
    for (int n = 9; n <= 18; ++n)
        d.fieldByName(Poz(n)).setAsString(t(adres[n - 9]));
}

std::vector<TPitZrodlo> TPitRun::readZrodla(int Typ, int Limit)
{
    QString sql = QStringLiteral(
        "SELECT z.NIP, z.REGON, z.NAZWA, z.MIEJSCEDZIALALNOSCI, u.UDZIAL, z.NUMERWSYSTEMIE, u.MIES_START, "
        "u.MIES_KONIEC");
    for (int m = 0; m < 12; ++m)
        sql += QStringLiteral(", k.M%1_PRZYCHOD, k.M%1_KOSZTY").arg(m);
    // The left join keeps a source that has no typed months for the year; its amounts then read as
    // 0. A share that ended before the declared month is still returned, because its earlier
    // months count in the cumulative amounts.
    sql += QStringLiteral(" FROM D00009QZ u JOIN D00012QZ z ON z.ID = u.IDZRODLA "
                          "LEFT JOIN D00013QZ k ON k.IDZRODLA = z.ID AND k.ROK = u.ROK "
                          "WHERE u.IDWLASCICIELA = ? AND u.ROK = ? AND u.MIES_START <= ? AND z.TYPZRODLA = ? "
                          "ORDER BY u.MIES_START, u.ID LIMIT ?");
    db::Statement st(Baza().connection(), sql);
    st.bindAll({owner_, Rok(), Miesiac(), Typ, Limit});
    std::vector<TPitZrodlo> out;
    while (st.step()) {
        TPitZrodlo z;
        z.Nip = st.text(0);
        z.Regon = st.text(1);
        z.Nazwa = st.text(2);
        z.Miejsce = st.text(3);
        z.Udzial = st.value(4).toDouble();
        z.Numer = st.value(5).toInt();
        z.MiesStart = st.isNull(6) ? 1 : st.value(6).toInt();
        z.MiesKoniec = st.isNull(7) ? 12 : st.value(7).toInt();
        for (int m = 0; m < 12; ++m) {
            // The month pairs follow the eight leading columns, so month index 2 is read from
            // columns 12 and 13.
            z.Przychod[m] = st.value(8 + 2 * m).toDouble();
            z.Koszty[m] = st.value(9 + 2 * m).toDouble();
        }
        out.push_back(z);
    }
    return out;
}

// Amounts run from the share's first month, not for the declared month alone. They are the
// source's full figures; the callers apply the owner's percentage.
void TPitRun::sourceAmounts(const TPitZrodlo& Z, bool FromBooks, double& Income, double& Costs) const
{
    const int rok = Rok();
    const int e = std::min(Z.MiesKoniec, Miesiac());
    Income = Costs = 0;
    if (!FromBooks || !Z.Numer) {
        // Month 1 sits in element 0. A share from month 3 in a declaration for May adds elements 2
        // to 4, and a share whose last month precedes its first adds nothing. Rounding after each
        // addition keeps binary remainders from building up.
        for (int m = std::max(Z.MiesStart, 1); m <= e; ++m) {
            Income = r2(Income + r2(Z.Przychod[m - 1]));
            Costs = r2(Costs + r2(Z.Koszty[m - 1]));
        }
        return;
    }
    // The share's months, cut to the fiscal year.
    QDate od(rok, std::clamp(Z.MiesStart, 1, 12), 1);
    // The clamps keep the month within 1 to 12, as QDate is invalid for any other month.
    QDate doDnia = QDate(rok, std::clamp(e, 1, 12), 1).addMonths(1).addDays(-1);
    od = std::max(od, CurrentRok.PoczRoku.date());
    doDnia = std::min(doDnia, CurrentRok.KoniecRoku.date());
    const TZrodloZKsiag k = ComputeSourceFromBooks(Z.Numer, od, doDnia);
    Income = k.Przychody;
    Costs = k.Koszty;
}

// Fills the first seven positions of a block and leaves income and loss to the recalculation. In
// the PIT-5L block at 43, for example, 48 and 49 are written here and split() derives 50 and 51.
// Udzial is a percentage, so 25 of an income of 1000 stores 250.
void TPitRun::putBusinessSource(db::Table& T, int Base, const TPitZrodlo& Z, double Income, double Costs)
{
    T.fieldByName(Poz(Base)).setAsString(Z.Nip);
    T.fieldByName(Poz(Base + 1)).setAsString(Z.Regon);
    T.fieldByName(Poz(Base + 2)).setAsString(Z.Nazwa);
    T.fieldByName(Poz(Base + 3)).setAsString(Z.Miejsce);
    T.fieldByName(Poz(Base + 4)).setAsDouble(Z.Udzial);
    T.fieldByName(Poz(Base + 5)).setAsDouble(r2(Z.Udzial / 100 * Income));
    T.fieldByName(Poz(Base + 6)).setAsDouble(r2(Z.Udzial / 100 * Costs));
}

// Index 0 is skipped because positions count from 1. A number without an amount field leaves its
// element as it was, which is 0 in the callers' fresh arrays.
void TPitRun::readAmounts(const db::Table& T, std::span<double> Values)
{
    for (size_t n = 1; n < Values.size(); ++n)
        if (db::Field* f = T.findField(Poz(int(n))); f && isAmount(*f)) Values[n] = f->asDouble();
}

// The callers fill the array from this same row first, so just the positions altered by the
// recalculation differ and are set.
void TPitRun::writeAmounts(db::Table& T, std::span<const double> Values)
{
    for (size_t n = 1; n < Values.size(); ++n)
        if (db::Field* f = T.findField(Poz(int(n))); f && isAmount(*f) && f->asDouble() != Values[n])
            f->setAsDouble(Values[n]);
}

// Copies the stored values without converting them, so texts and empty values pass as they are; a
// name the row does not have is skipped.
void TPitRun::carry(const QStringList& Names)
{
    for (const QString& name : Names)
        if (db::Field* f = Pit().findField(name)) f->setValue(poprzednia_.value(name));
}

// Gives 0 when there is no previous month or the position was empty, so callers may use it without
// asking hasPrevious().
double TPitRun::previous(int P) const
{
    return poprzednia_.value(Poz(P)).toDouble();
}

// ---- PIT-5 -------------------------------------------------------------------------------------

TPit5Run::TPit5Run() : TPitRun({pitEdycja("PIT-5", 14, "D00019QZ"), 0, "ZestSaldPIT5", 44, 63}) {}

// An owner that is not found counts as not flat-rate.
bool TPit5Run::OwnerFlatRate19(db::Database& Global, int OwnerId)
{
    db::Statement st(Global.connection(), QStringLiteral("SELECT DEKLARACJA FROM D00008QZ WHERE ID = ?"));
    st.bindAll({OwnerId});
    return st.step() && st.value(0).toInt() == 1;
}

void TPit5Run::CarryFromPrevious()
{
    if (!hasPrevious()) return;
    db::Table& d = Pit();
    QStringList names;
    // The source blocks, 64 to 99 and 132 to 145, are left out, as FillHeaderAndSources fills them
    // from current data.
    for (int n : {31, 32, 34, 35, 36, 37, 38, 39, 40, 41, 43, 46, 47, 48, 49, 50, 55, 56})
        names << Poz(n);
    for (int n = 100; n <= 131; ++n) {
        // These two positions are stored as three fields each, with names such as POZ_108_1.
        if (n == 108 || n == 124) {
            for (int k = 1; k <= 3; ++k)
                names << Poz(n) + QStringLiteral("_%1").arg(k);
        } else {
            names << Poz(n);
        }
    }
    carry(names);
    d.fieldByName(Poz(57)).setAsDouble(r0(previous(57)));
    // A running total: 100 in 58 and 50 in 59 last month make 150 here.
    d.fieldByName(Poz(58)).setAsDouble(r0(previous(58) + previous(59)));
}

void TPit5Run::FillHeaderAndSources()
{
    db::Table& d = Pit();
    db::Table& a = Pit5A();
    services::ProgressRun obliczanie(QStringLiteral("PIT-5"), QStringLiteral("Trwa obliczanie..."), 0);
    fillHeader();
    // Position 146 is raised to 1 once a source lands in the annex. A larger value already there
    // is kept, and the method does not lower it again.
    double p146 = d.fieldByName(Poz(146)).asDouble();
    const std::vector<TPitZrodlo> zr = flatRate19_ ? std::vector<TPitZrodlo>{} : readZrodla(0, 8);
    // Letting is never read from books.
    const std::vector<TPitZrodlo> najem = readZrodla(2, 8);
    services::ProgressRun zrodla(QStringLiteral("Przeliczanie deklaracji PIT-5"),
                                 QStringLiteral("Proszę czekać..."), int(zr.size() + najem.size()));
    if (!flatRate19_) {
        for (size_t i = 0; i < zr.size(); ++i) {
            zrodla.step();
            double I = 0, C = 0;
            sourceAmounts(zr[i], true, I, C);
            // The first four sources go to the form at 64, 73, 82 and 91, the next four to the
            // annex at 9, 18, 27 and 36.
            const bool form = i < 4;
            putBusinessSource(form ? d : a, form ? 64 + 9 * int(i) : 9 + 9 * int(i - 4), zr[i], I, C);
            if (!form && p146 < 1) p146 = 1;
        }
    }
    for (size_t i = 0; i < najem.size(); ++i) {
        zrodla.step();
        const TPitZrodlo& z = najem[i];
        double I = 0, C = 0;
        sourceAmounts(z, false, I, C);
        const bool form = i < 2;
        db::Table& t = form ? d : a;
        // The annex start counts from i itself, not from i - 2, so the third letting source (i =
        // 2) begins at 67 and the eighth at 102.
        const int b = form ? 132 + 7 * int(i) : 53 + 7 * int(i);
        t.fieldByName(Poz(b)).setAsString(z.Nazwa);
        t.fieldByName(Poz(b + 1)).setAsString(z.Miejsce);
        t.fieldByName(Poz(b + 2)).setAsDouble(z.Udzial);
        t.fieldByName(Poz(b + 3)).setAsDouble(r2(z.Udzial / 100 * I));
        t.fieldByName(Poz(b + 4)).setAsDouble(r2(z.Udzial / 100 * C));
        if (!form && p146 < 1) p146 = 1;
    }
    if (p146 != d.fieldByName(Poz(146)).asDouble()) d.fieldByName(Poz(146)).setAsDouble(p146);
    // Taken from last month each time the sources are filled, so a recomputation from the books
    // resets it too.
    d.fieldByName(Poz(52)).setAsDouble(r0(previous(54)));
}

void TPit5Run::RecalculateSums(services::Findings& F)
{
    if (!Editing()) return;
    TPit5Kwoty k;
    readAmounts(Pit(), k.P);
    readAmounts(Pit5A(), k.A);
    TPit5Kwoty prev;
    // Just the form's positions are filled; prev.A stays at zero.
    for (int n = 1; hasPrevious() && n < int(prev.P.size()); ++n)
        prev.P[size_t(n)] = previous(n);
    const std::vector<TStawkaSkali> skala = ReadSkalaPodatkowa(Baza(), Rok());
    if (!Pit5Recalculate(k, poz19Adjust_, poz20Adjust_, skala, hasPrevious() ? &prev : nullptr))
        F << services::Finding::info(QStringLiteral("skala"), Pit5BrakStawekTekst());
    writeAmounts(Pit(), k.P);
    writeAmounts(Pit5A(), k.A);
}

// ---- PIT-5L ------------------------------------------------------------------------------------

TPit5LRun::TPit5LRun() : TPitRun({pitEdycja("PIT-5L", 1, "D00018QZ"), 1, "ZestSaldPIT5L", 27, 42}) {}

void TPit5LRun::CarryFromPrevious()
{
    db::Table& d = Pit();
    // Gives January, or a first declaration, a definite 0 before the early return.
    d.fieldByName(Poz(31)).setAsDouble(0);
    if (!hasPrevious()) return;
    QStringList names;
    for (int n : {23, 24, 26, 29, 34, 35, 36, 37})
        names << Poz(n);
    // These are the form's four source blocks of nine positions, at 43, 52, 61 and 70. Blocks for
    // which a source is found are overwritten afterwards.
    for (int n = 43; n <= 78; ++n)
        names << Poz(n);
    carry(names);
    // The PIT-5 adds the amount realised last month; the PIT-5L carries P37 as it was.
    d.fieldByName(Poz(31)).setAsDouble(previous(33));
}

void TPit5LRun::FillHeaderAndSources()
{
    db::Table& d = Pit();
    services::ProgressRun obliczanie(QStringLiteral("PIT-5L"), QStringLiteral("Trwa obliczanie..."), 0);
    fillHeader();
    double p79 = d.fieldByName(Poz(79)).asDouble();
    // Ten sources fit: four on the form and six in the annex, whose blocks start at 9 and end with
    // the one at 54.
    const std::vector<TPitZrodlo> zr = readZrodla(0, 10);
    for (size_t i = 0; i < zr.size(); ++i) {
        obliczanie.step();
        double I = 0, C = 0;
        sourceAmounts(zr[i], true, I, C);
        const bool form = i < 4;
        putBusinessSource(form ? d : Pit5A(), form ? 43 + 9 * int(i) : 9 + 9 * int(i - 4), zr[i], I, C);
        if (!form && p79 < 1) p79 = 1;
    }
    if (p79 != d.fieldByName(Poz(79)).asDouble()) d.fieldByName(Poz(79)).setAsDouble(p79);
    // Repeated from the carry because ComputeFromBooks does not run that step. Last month's 33 is
    // its 31 plus 32, so 200 and 50 there give 250 here.
    d.fieldByName(Poz(31)).setAsDouble(previous(33));
}

// Needs no previous row, since position 31 already holds the earlier months. SetEdycja has to come
// before Open, because a new declaration is computed there and wholeZloty_ starts as false.
void TPit5LRun::RecalculateSums(services::Findings&)
{
    if (!Editing()) return;
    TPit5LKwoty k;
    readAmounts(Pit(), k.P);
    readAmounts(Pit5A(), k.A);
    Pit5LRecalculate(k, poz19Adjust_, poz20Adjust_, wholeZloty_);
    writeAmounts(Pit(), k.P);
    writeAmounts(Pit5A(), k.A);
}
