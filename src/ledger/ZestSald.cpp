// The turnover and balance computation; see ZestSald.h.
#include "ledger/ZestSald.h"

#include "app/DMServer.h"
#include "app/DataPaths.h"
#include "app/GlobalRoutines.h"
#include "app/Rounding.h"
#include "app/TableCatalogue.h"
#include "app/TextUtils.h"
#include "app/WildcardMask.h"
#include "app/ZoLogin.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/DatasetGuards.h"
#include "platform/db/Error.h"
#include "platform/db/Schema.h"
#include "platform/db/Session.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Table.h"
#include "platform/db/Types.h"
#include "services/MessageBoxes.h"

#include <QCoreApplication>
#include <QHash>
#include <QMetaObject>
#include <QtGlobal>

namespace {

const QString kPLN = QStringLiteral("PLN");

double round2(long double value)
{
    return double(RoundToDecimals(2, value));
}

// Both sides less the smaller one (a one-balance account shows one side).
void net(double& wn, double& ma)
{
    const double m = qMin(wn, ma);
    wn = round2((long double)wn - m);
    ma = round2((long double)ma - m);
}

// A turnover goes to the balance side of its sign: a negative Wn turnover (stornos
// above the debits) is a Ma balance, and the other way round.
void addTurnover(double turnoverWn, double turnoverMa, double& saldoWn, double& saldoMa)
{
    if (turnoverWn > 0)
        saldoWn = round2((long double)saldoWn + turnoverWn);
    else if (turnoverWn < 0)
        saldoMa = round2((long double)saldoMa - turnoverWn);
    if (turnoverMa > 0)
        saldoMa = round2((long double)saldoMa + turnoverMa);
    else if (turnoverMa < 0)
        saldoWn = round2((long double)saldoWn - turnoverMa);
}

// The ten amounts the roll-up carries, in one order.
constexpr int kRolled = 10;
using Rolled = std::array<double, kRolled>;
std::array<double*, kRolled> rolledFields(TZestSaldRow& r)
{
    return {&r.SaldoWn,    &r.SaldoMa,  &r.SaldoNarWn, &r.SaldoNarMa,  &r.SaldoPopWn,
            &r.SaldoPopMa, &r.ObrotyWn, &r.ObrotyMa,   &r.ObrotyNarWn, &r.ObrotyNarMa};
}

std::optional<int32_t> optionalInt(const db::Statement& st, int column)
{
    if (st.isNull(column)) return std::nullopt;
    return int32_t(st.int64(column));
}

// The work table: the fields in the order the list has always had them.
db::TableDef workTableDef(const QString& name)
{
    using T = db::FieldType;
    db::TableDef def;
    def.name = name;
    const auto add = [&def](const char* field, T type, int size = 0) {
        def.fields.append(db::FieldDef{QString::fromLatin1(field), type, size, false});
    };
    add("ID", T::Integer);
    add("NUMER", T::String, 20);
    add("NAZWA", T::String, 50);
    add("POZIOM", T::Integer);
    add("TYP", T::String, 1);
    add("RODZAJ", T::String, 1);
    add("WALUTA", T::String, 3);
    add("IDKART", T::Integer);
    add("IDKARTPOZ", T::Integer);
    add("IDPARENT", T::Integer);
    add("BOSALDOWN", T::Float);
    add("BOSALDOMA", T::Float);
    add("CHILDS", T::Integer);
    for (const char* f : {"OBROTYNARWN", "OBROTYNARMA", "OBROTYWN", "OBROTYMA", "SALDOWN", "SALDOMA",
                          "SALDONARWN", "SALDONARMA", "SALDOPOPWN", "SALDOPOPMA"})
        add(f, T::Float);
    def.primaryKey = {QStringLiteral("ID")};
    def.indexes.append(db::IndexDef{QStringLiteral("IDX_NUMER"), {QStringLiteral("NUMER")}, true, false});
    return def;
}

// ---- one list at a time ----------------------------------------------------------

TZestSald* gActive = nullptr;
// A list computed without the window: its connections stay until the events run.
TZestSald* gPending = nullptr;

std::function<std::unique_ptr<TZestSaldProgress>()>& progressFactory()
{
    static std::function<std::unique_ptr<TZestSaldProgress>()> factory;
    return factory;
}

void deletePending()
{
    TZestSald* p = gPending;
    gPending = nullptr;
    delete p;
}

void releaseLater(std::unique_ptr<TZestSald> zest)
{
    deletePending();
    if (gActive == zest.get()) gActive = nullptr;
    gPending = zest.release();
    if (QCoreApplication::instance()) {
        TZestSald* mine = gPending;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [mine] {
                if (gPending == mine) deletePending();
            },
            Qt::QueuedConnection);
    } else {
        deletePending();
    }
}

} // namespace

// ---- arguments and footer ---------------------------------------------------------------

bool TZestSaldArgs::ForeignCurrency() const
{
    return !Currency.isEmpty() && Currency.compare(kPLN, Qt::CaseInsensitive) != 0;
}

void TZestSaldFooter::Add(int32_t Id, int32_t IdParent, const TZestSaldTotals& a)
{
    if (!mostUp_.contains(IdParent)) {
        TZestSaldTotals& t = totals_;
        const auto sum = [](double& total, double value) { total = round2((long double)total + value); };
        sum(t.BoSaldoWn, a.BoSaldoWn);
        sum(t.BoSaldoMa, a.BoSaldoMa);
        sum(t.SaldoWn, a.SaldoWn);
        sum(t.SaldoMa, a.SaldoMa);
        sum(t.SaldoNarWn, a.SaldoNarWn);
        sum(t.SaldoNarMa, a.SaldoNarMa);
        sum(t.ObrotyWn, a.ObrotyWn);
        sum(t.ObrotyMa, a.ObrotyMa);
        sum(t.ObrotyNarWn, a.ObrotyNarWn);
        sum(t.ObrotyNarMa, a.ObrotyNarMa);
    }
    mostUp_.insert(Id);
}

TZestSaldTotals ComputeFooterTotals(db::Dataset& Table)
{
    TZestSaldFooter footer;
    if (!Table.isActive()) return footer.Totals();
    db::ControlsDisabled quiet(Table);
    db::KeepPosition keep(Table);
    const auto f = [&Table](const char* name) {
        return Table.fieldByName(QString::fromLatin1(name)).asDouble();
    };
    for (Table.first(); !Table.eof(); Table.next()) {
        TZestSaldTotals a;
        a.BoSaldoWn = f("BOSALDOWN");
        a.BoSaldoMa = f("BOSALDOMA");
        a.SaldoWn = f("SALDOWN");
        a.SaldoMa = f("SALDOMA");
        a.SaldoNarWn = f("SALDONARWN");
        a.SaldoNarMa = f("SALDONARMA");
        a.ObrotyWn = f("OBROTYWN");
        a.ObrotyMa = f("OBROTYMA");
        a.ObrotyNarWn = f("OBROTYNARWN");
        a.ObrotyNarMa = f("OBROTYNARMA");
        footer.Add(Table.fieldByName(QStringLiteral("ID")).asInt(),
                   Table.fieldByName(QStringLiteral("IDPARENT")).asInt(), a);
    }
    return footer.Totals();
}

// ---- the computation -----------------------------------------------------------------------

struct TZestSald::Connections
{
    db::Session ssnFirmaSalda{QStringLiteral("ssnFirmaSalda")};
    db::Session ssnRokSalda{QStringLiteral("ssnRokSalda")};
    db::Database dbFirmaSalda{QStringLiteral("dbFirmaSalda"), QStringLiteral("ssnFirmaSalda")};
    db::Database dbRokSalda{QStringLiteral("dbRokSalda"), QStringLiteral("ssnRokSalda")};

    ~Connections()
    {
        // The databases first: their sessions would close them anyway, but a
        // database outliving its session must not be left to the destructors' order.
        try {
            dbRokSalda.close();
            dbFirmaSalda.close();
            ssnRokSalda.close();
            ssnFirmaSalda.close();
        } catch (...) {
        }
    }
};

TZestSald::TZestSald() = default;

TZestSald::~TZestSald()
{
    if (gActive == this) gActive = nullptr;
    if (gPending == this) gPending = nullptr;
}

TZestSald* TZestSald::Active()
{
    return gActive;
}

void TZestSald::SetProgressFactory(std::function<std::unique_ptr<TZestSaldProgress>()> Factory)
{
    progressFactory() = std::move(Factory);
}

QString TZestSald::MarkerCaption() const
{
    return markerMode_ ? QStringLiteral("Zestawienie dla znaczników pasujących do maski: ") + args_.MarkerMask
                       : QString();
}

db::Database& TZestSald::WorkDatabase() const
{
    if (!DM) throw db::Error(QStringLiteral("Nie otwarto roku obrachunkowego"));
    return DM->ssnFirmRok.privateDatabase();
}

db::Database* TZestSald::RokDatabase() const
{
    return conn_ && conn_->dbRokSalda.isOpen() ? &conn_->dbRokSalda : nullptr;
}

void TZestSald::step(const QString& Info)
{
    if (progress_) progress_->Step(Info);
}

bool TZestSald::Compute(const TZestSaldArgs& Args)
{
    if (gActive && gActive != this) {
        ShowInformation(QStringLiteral("Proszę zamknąć Zestawienie Obrotów i Sald i spróbować ponownie.!"));
        return false;
    }
    if (computed_) throw std::logic_error("TZestSald::Compute runs once per object");
    computed_ = true;
    // A list left behind by a computation without the window holds the same connections.
    if (gPending != this) deletePending();
    gActive = this;
    args_ = Args;
    markerMode_ = !args_.MarkerMask.isEmpty() && TestZnaczniki;

    struct Finish
    {
        TZestSald& z;
        ~Finish()
        {
            if (z.progress_) z.progress_->Finish();
            z.progress_.reset();
        }
    } finish{*this};
    try {
        if (progressFactory()) progress_ = progressFactory()();
        if (!openLocations()) return false;
        if (progress_) progress_->Start(QStringLiteral("Przygotowanie zestawienia obrotów i sald"), 7);
        step(QStringLiteral("Przygotowanie zakresu kont..."));
        loadAccounts();
        setChilds();
        if (markerMode_) readMarkers();
        addTurnovers();
        step(QStringLiteral("Obliczanie sald..."));
        addOpeningBalance();
        rollUp();
        step(QStringLiteral("Filtracja danych..."));
        buildNumberSet();
        applyNonZeroFilters();
        TZestSaldFooter footer;
        for (TZestSaldRow& r : rows_) {
            if (!Accepts(r)) continue;
            TZestSaldTotals a{r.BoSaldoWn,  r.BoSaldoMa, r.SaldoWn,  r.SaldoMa,     r.SaldoNarWn,
                              r.SaldoNarMa, r.ObrotyWn,  r.ObrotyMa, r.ObrotyNarWn, r.ObrotyNarMa};
            footer.Add(r.Id, r.IdParent, a);
        }
        totals_ = footer.Totals();
        try {
            writeTable();
        } catch (const db::Error& e) {
            qWarning("Zestawienie obrotów i sald: %s", qUtf8Printable(e.message()));
            ShowInformation(QStringLiteral("Nie udało się posortować danych zestawienia po numerze konta.\r\n"
                                           "Zestawienie zostanie przerwane."));
            return false;
        }
        rows_ = {};
        return true;
    } catch (const SilentAbort&) {
        return false;
    } catch (const std::exception& e) {
        // The list is simply not there; its callers say so in their own words.
        qWarning("Zestawienie obrotów i sald: %s", e.what());
        return false;
    }
}

// Steps 4 and 5: the firm of the number, then the fiscal year holding both dates,
// each through connections of our own.
bool TZestSald::openLocations()
{
    conn_ = std::make_unique<Connections>();
    const QString number = QString::number(args_.FirmNumber);
    const auto openOn = [](db::Session& session, db::Database& database, const QString& privateDir,
                           const QString& folder, LocationKind kind) {
        session.close();
        session.setPrivateDir(BaseDir.isEmpty() ? QString() : privateDir);
        session.open();
        database.close();
        database.setFolder(folder);
        database.open(false);
        BringToCatalogue(database, kind);
    };
    try {
        openOn(conn_->ssnFirmaSalda, conn_->dbFirmaSalda, BaseDir + QStringLiteral("/QZ/S2Salda"),
               TZoLogin::FirmFolder(DataDir, args_.FirmNumber, mQZ), LocationKind::Firm);
    } catch (const db::Error& e) {
        qWarning("Zestawienie obrotów i sald: %s", qUtf8Printable(e.message()));
        ShowInformation(QStringLiteral("Nie udało się otworzyć danych firmy ") + number + QLatin1Char('.'));
        return false;
    }
    {
        db::Statement st(
            conn_->dbFirmaSalda.connection(),
            QStringLiteral("SELECT ROK FROM F00006QZ WHERE POCZROKU <= :DATAOD AND KONIECROKU >= "
                           ":DATADO ORDER BY ROK"));
        st.bind(QStringLiteral(":DATAOD"), db::dateToStorage(args_.DateFrom));
        st.bind(QStringLiteral(":DATADO"), db::dateToStorage(args_.DateTo));
        if (!args_.DateFrom.isValid() || !args_.DateTo.isValid() || !st.step()) {
            ShowInformation(QStringLiteral("Firma ") + number +
                            QStringLiteral(" nie posiada zdefiniowanego roku obrachunkowego ") +
                            QStringLiteral("dla wymaganych dat."));
            return false;
        }
        rok_ = st.text(0);
    }
    try {
        openOn(conn_->ssnRokSalda, conn_->dbRokSalda, BaseDir + QStringLiteral("/QZ/S3Salda"),
               TZoLogin::FirmFolder(DataDir, args_.FirmNumber, mQZ) + QLatin1Char('/') + rok_,
               LocationKind::Year);
    } catch (const db::Error& e) {
        qWarning("Zestawienie obrotów i sald: %s", qUtf8Printable(e.message()));
        ShowInformation(QStringLiteral("Nie udało się otworzyć danych roku ") + rok_ +
                        QStringLiteral(" dla firmy ") + number + QLatin1Char('.'));
        return false;
    }
    return true;
}

// Step 6: the accounts of the range, in NUMER order (byte order, so that a parent
// comes before its sub-accounts). Every sub-account of AccountTo is taken, up to
// the next synthetic account, so that its roll-up is complete; the filter hides
// those above AccountTo.
void TZestSald::loadAccounts()
{
    db::Connection& c = conn_->dbRokSalda.connection();
    nextSynthetic_.clear();
    if (!args_.AccountTo.isEmpty()) {
        db::Statement st(c,
                         QStringLiteral("SELECT NUMER FROM R00013QZ WHERE IDPARENT = -1 AND NUMER > :NUMER "
                                        "ORDER BY NUMER LIMIT 1"));
        st.bind(QStringLiteral(":NUMER"), args_.AccountTo);
        if (st.step()) nextSynthetic_ = st.text(0);
    }
    QStringList where;
    if (!args_.AccountFrom.isEmpty()) where << QStringLiteral("K.NUMER >= :NUMEROD");
    if (!nextSynthetic_.isEmpty()) where << QStringLiteral("K.NUMER < :NUMERDO");
    if (args_.ForeignCurrency()) where << QStringLiteral("K.WALUTA = :WALUTA");
    const QString sql =
        QStringLiteral("SELECT K.ID, K.NUMER, K.NAZWA, K.POZIOM, K.TYP, UPPER(K.RODZAJ), "
                       "K.WALUTA, K.IDKART, K.IDKARTPOZ, K.IDPARENT FROM R00013QZ K") +
        (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "))) +
        QStringLiteral(" ORDER BY K.NUMER");
    step(QStringLiteral("Wczytywanie kont..."));
    db::Statement st(c, sql);
    if (!args_.AccountFrom.isEmpty()) st.bind(QStringLiteral(":NUMEROD"), args_.AccountFrom);
    if (!nextSynthetic_.isEmpty()) st.bind(QStringLiteral(":NUMERDO"), nextSynthetic_);
    if (args_.ForeignCurrency()) st.bind(QStringLiteral(":WALUTA"), args_.Currency);
    rows_.clear();
    while (st.step()) {
        TZestSaldRow r;
        r.Id = int32_t(st.int64(0));
        r.Numer = st.text(1);
        r.Nazwa = st.text(2);
        r.Poziom = int32_t(st.int64(3));
        r.Typ = st.text(4);
        r.Rodzaj = st.text(5);
        r.Waluta = st.text(6);
        r.IdKart = optionalInt(st, 7);
        r.IdKartPoz = optionalInt(st, 8);
        r.IdParent = st.isNull(9) ? -1 : int32_t(st.int64(9));
        rows_.push_back(std::move(r));
    }
}

// Step 8: a row has sub-accounts when the row after it is its child.
void TZestSald::setChilds()
{
    for (size_t i = 0; i < rows_.size(); ++i)
        rows_[i].Childs = (i + 1 < rows_.size() && rows_[i + 1].IdParent == rows_[i].Id) ? 1 : 0;
}

// Step 10: the markers whose name matches the mask.
void TZestSald::readMarkers()
{
    markers_.clear();
    db::Statement st(conn_->dbRokSalda.connection(), QStringLiteral("SELECT ID, NAZWA FROM R00043QZ"));
    while (st.step()) {
        try {
            if (MatchesWildcardMask(args_.MarkerMask, st.text(1))) markers_.insert(int32_t(st.int64(0)));
        } catch (const InvalidMask&) {
            // A mask that matches nothing: no posting counts.
        }
    }
}

QString TZestSald::TurnoverSql(bool ForeignCurrency, bool ByMarker)
{
    // One pass over the year's postings: both sides, the period and the turnovers
    // from the start of the year come out of the same grouped rows.
    const QString amount = ForeignCurrency ? QStringLiteral("P.KWOTAWAL") : QStringLiteral("P.KWOTA");
    QString sql = QStringLiteral("SELECT P.KONTOWN, P.KONTOMA, ");
    sql += ByMarker ? QStringLiteral("P.ID_ZNACZNIKA") : QStringLiteral("NULL");
    sql += QStringLiteral(", TOTAL(CASE WHEN D.DATAKS >= :DATAOD THEN ");
    sql += amount;
    sql += QStringLiteral(" END), TOTAL(");
    sql += amount;
    sql += QStringLiteral(") FROM R00032QZ P JOIN R00006QZ D ON D.ID = P.IDDOK "
                          "WHERE D.DATAKS <= :DATADO AND COALESCE(D.ZAKS, '') <> :ZAKS "
                          "GROUP BY P.KONTOWN, P.KONTOMA");
    if (ByMarker) sql += QStringLiteral(", P.ID_ZNACZNIKA");
    return sql;
}

// Steps 9 and 11: the turnovers of the accounts in the list. Postings on numbers
// that are not accounts of the list drop out; in marker mode only postings with a
// matching marker count.
void TZestSald::addTurnovers()
{
    QHash<QString, int> byNumer;
    byNumer.reserve(int(rows_.size()));
    for (int i = 0; i < int(rows_.size()); ++i)
        byNumer.insert(rows_[size_t(i)].Numer, i);

    step(QStringLiteral("Obliczanie obrotów..."));
    db::Statement st(conn_->dbRokSalda.connection(), TurnoverSql(args_.ForeignCurrency(), markerMode_));
    st.bind(QStringLiteral(":DATAOD"), db::dateToStorage(args_.DateFrom));
    st.bind(QStringLiteral(":DATADO"), db::dateToStorage(args_.DateTo));
    st.bind(QStringLiteral(":ZAKS"), args_.PostedOnly ? QStringLiteral("N") : QStringLiteral("X"));
    bool first = true;
    bool haveWn = false;
    QString lastWn;
    int wnRow = -1;
    while (st.step()) {
        if (first) {
            step(QStringLiteral("Obliczanie obrotów narastająco..."));
            first = false;
        }
        if (markerMode_ && (st.isNull(2) || !markers_.contains(int32_t(st.int64(2))))) continue;
        // Rows come grouped by the Wn account: look each Wn number up once.
        const QString wn = st.text(0);
        if (!haveWn || wn != lastWn) {
            haveWn = true;
            lastWn = wn;
            wnRow = byNumer.value(wn, -1);
        }
        const int maRow = byNumer.value(st.text(1), -1);
        const double okres = st.real(3);
        const double narast = st.real(4);
        if (wnRow >= 0) {
            TZestSaldRow& r = rows_[size_t(wnRow)];
            r.ObrotyWn = round2((long double)r.ObrotyWn + okres);
            r.ObrotyNarWn = round2((long double)r.ObrotyNarWn + narast);
        }
        if (maRow >= 0) {
            TZestSaldRow& r = rows_[size_t(maRow)];
            r.ObrotyMa = round2((long double)r.ObrotyMa + okres);
            r.ObrotyNarMa = round2((long double)r.ObrotyNarMa + narast);
        }
    }
    step(QStringLiteral("Przygotowanie obrotów..."));
}

// Step 12, first half: the opening balance, rolled up the whole chart and then
// given to the accounts of the list, when the year's opening balance is approved.
void TZestSald::addOpeningBalance()
{
    db::Connection& c = conn_->dbRokSalda.connection();
    {
        db::Statement st(c,
                         QStringLiteral("SELECT PARVALUE FROM R00017QZ WHERE UPPER(PARNAME) = UPPER(:NAME)"));
        st.bind(QStringLiteral(":NAME"), QStringLiteral("BILANS_ZATW"));
        if (!st.step() || st.text(0) != QStringLiteral("T")) return;
    }
    struct Bo
    {
        int32_t id = 0;
        int32_t idParent = -1;
        bool typJ = false;
        std::array<double, 4> v{}; // SALDOWN, SALDOMA, SALDOWALWN, SALDOWALMA
        std::array<double, 4> children{};
        bool hasChildren = false;
    };
    std::vector<Bo> chart;
    QHash<int32_t, int> byId;
    db::Statement st(c, QStringLiteral("SELECT K.ID, K.IDPARENT, K.TYP, B.SALDOWN, B.SALDOMA, B.SALDOWALWN, "
                                       "B.SALDOWALMA FROM R00013QZ K LEFT JOIN R00004QZ B ON B.ID = K.ID "
                                       "ORDER BY K.NUMER"));
    while (st.step()) {
        Bo b;
        b.id = int32_t(st.int64(0));
        b.idParent = st.isNull(1) ? -1 : int32_t(st.int64(1));
        b.typJ = st.text(2) == QStringLiteral("J");
        for (int k = 0; k < 4; ++k)
            b.v[size_t(k)] = st.isNull(3 + k) ? 0 : st.real(3 + k);
        byId.insert(b.id, int(chart.size()));
        chart.push_back(b);
    }
    // Backwards, so that every child is done before its parent: a parent takes the
    // sums of its children (netted on a one-balance parent) where they are not
    // zero, then adds itself to its own parent. Not rounded until it is used.
    for (int i = int(chart.size()) - 1; i >= 0; --i) {
        Bo& b = chart[size_t(i)];
        if (b.hasChildren) {
            std::array<double, 4> s = b.children;
            if (b.typJ) {
                for (int k : {0, 2}) {
                    const double m = qMin(s[size_t(k)], s[size_t(k + 1)]);
                    s[size_t(k)] -= m;
                    s[size_t(k + 1)] -= m;
                }
            }
            for (int k = 0; k < 4; ++k)
                if (s[size_t(k)] != 0) b.v[size_t(k)] = s[size_t(k)];
        }
        const int parent = byId.value(b.idParent, -1);
        if (parent >= 0 && parent < i) {
            Bo& p = chart[size_t(parent)];
            p.hasChildren = true;
            for (int k = 0; k < 4; ++k)
                p.children[size_t(k)] += b.v[size_t(k)];
        }
    }
    const bool wal = args_.ForeignCurrency();
    for (TZestSaldRow& r : rows_) {
        const int i = byId.value(r.Id, -1);
        if (i < 0) continue;
        const Bo& b = chart[size_t(i)];
        const double wn = wal ? b.v[2] : b.v[0];
        const double ma = wal ? b.v[3] : b.v[1];
        r.BoSaldoWn = wn != 0 ? round2(wn) : 0;
        r.BoSaldoMa = ma != 0 ? round2(ma) : 0;
        r.SaldoNarWn = r.Childs == 0 ? r.BoSaldoWn : 0;
        r.SaldoNarMa = r.Childs == 0 ? r.BoSaldoMa : 0;
    }
}

// Step 12, second half: the balances of every leaf from its turnovers, then each
// parent as the sum of its direct children's final amounts (netted on a
// one-balance parent). Walked backwards in NUMER order, so a parent is reached
// after all its sub-accounts. The opening balance is not summed here: it came
// rolled up already.
void TZestSald::rollUp()
{
    QHash<int32_t, int> byId;
    byId.reserve(int(rows_.size()));
    for (int i = 0; i < int(rows_.size()); ++i)
        byId.insert(rows_[size_t(i)].Id, i);
    std::vector<Rolled> sums(rows_.size(), Rolled{});
    std::vector<bool> hasChildren(rows_.size(), false);

    for (int i = int(rows_.size()) - 1; i >= 0; --i) {
        TZestSaldRow& r = rows_[size_t(i)];
        const bool typJ = r.Typ == QStringLiteral("J");
        if (r.Childs == 0) {
            const double pWn = round2((long double)r.ObrotyNarWn - r.ObrotyWn);
            const double pMa = round2((long double)r.ObrotyNarMa - r.ObrotyMa);
            addTurnover(pWn, pMa, r.SaldoPopWn, r.SaldoPopMa);
            addTurnover(r.ObrotyWn, r.ObrotyMa, r.SaldoWn, r.SaldoMa);
            addTurnover(r.ObrotyNarWn, r.ObrotyNarMa, r.SaldoNarWn, r.SaldoNarMa);
            // Also an opening balance alone shows one side on a one-balance account.
            if (typJ) {
                net(r.SaldoWn, r.SaldoMa);
                net(r.SaldoNarWn, r.SaldoNarMa);
                net(r.SaldoPopWn, r.SaldoPopMa);
            }
        } else if (hasChildren[size_t(i)]) {
            Rolled s = sums[size_t(i)];
            if (typJ) {
                for (int k : {0, 2, 4}) {
                    const double m = qMin(s[size_t(k)], s[size_t(k + 1)]);
                    s[size_t(k)] = round2((long double)s[size_t(k)] - m);
                    s[size_t(k + 1)] = round2((long double)s[size_t(k + 1)] - m);
                }
            }
            const auto fields = rolledFields(r);
            for (int k = 0; k < kRolled; ++k)
                if (s[size_t(k)] != 0) *fields[size_t(k)] = round2(s[size_t(k)]);
        }
        const int parent = byId.value(r.IdParent, -1);
        if (parent >= 0 && parent < i) {
            hasChildren[size_t(parent)] = true;
            Rolled& p = sums[size_t(parent)];
            const auto fields = rolledFields(r);
            for (int k = 0; k < kRolled; ++k)
                p[size_t(k)] = round2((long double)p[size_t(k)] + *fields[size_t(k)]);
        }
    }
}

// Step 15: the numbers of the mask and of the group, one set (a union); a mask
// makes the set count even when nothing matched it, a group only when it has members.
void TZestSald::buildNumberSet()
{
    numbers_.clear();
    numbersActive_ = false;
    db::Connection& c = conn_->dbRokSalda.connection();
    if (!args_.AccountMask.isEmpty()) {
        db::Statement st(c, QStringLiteral("SELECT NUMER FROM R00013QZ WHERE NUMER LIKE :MASKA"));
        st.bind(QStringLiteral(":MASKA"), SqlWildcards(args_.AccountMask));
        while (st.step())
            numbers_.insert(st.text(0));
        numbersActive_ = true;
    }
    if (args_.GrupaId != -1) {
        db::Statement st(c, QStringLiteral("SELECT NUMER FROM R00010QZ WHERE IDGW = :IDGRUPY"));
        st.bind(QStringLiteral(":IDGRUPY"), args_.GrupaId);
        bool any = false;
        while (st.step()) {
            numbers_.insert(st.text(0));
            any = true;
        }
        if (any) numbersActive_ = true;
    }
}

// Step 16: an account stays when it passes the non-zero filters itself or has a
// descendant that stays (children come after their parent, so the walk is backwards).
void TZestSald::applyNonZeroFilters()
{
    dodatnie_.clear();
    dodatnieActive_ = false;
    if (!args_.NonZeroBalanceOnly && !args_.NonZeroTurnoverOnly) return;
    for (auto it = rows_.rbegin(); it != rows_.rend(); ++it) {
        const TZestSaldRow& r = *it;
        if (!acceptsBase(r)) continue;
        const bool noTurnover = r.ObrotyWn == 0 && r.ObrotyMa == 0;
        const bool noBalance = r.SaldoNarWn == 0 && r.SaldoNarMa == 0;
        const bool rejected =
            (args_.NonZeroTurnoverOnly && noTurnover) || (args_.NonZeroBalanceOnly && noBalance);
        if (dodatnie_.contains(r.Id) || !rejected) {
            dodatnie_.insert(r.Id);
            dodatnie_.insert(r.IdParent);
        }
    }
    dodatnieActive_ = true;
}

bool TZestSald::acceptsBase(const TZestSaldRow& r) const
{
    const int level = args_.SyntheticOnly ? 0 : args_.Level;
    if (r.Poziom > level) return false;
    if (!args_.AccountFrom.isEmpty() && r.Numer < args_.AccountFrom) return false;
    if (!args_.AccountTo.isEmpty() && r.Numer > args_.AccountTo) return false;
    if (args_.ForeignCurrency() && r.Waluta != args_.Currency) return false;
    switch (args_.KindFilter) {
    case 1:
        if (r.Rodzaj == QStringLiteral("P")) return false;
        break;
    case 2:
        if (r.Rodzaj != QStringLiteral("B") && r.Rodzaj != QStringLiteral("R")) return false;
        break;
    case 3:
        if (r.Rodzaj != QStringLiteral("W")) return false;
        break;
    case 4:
        if (r.Rodzaj != QStringLiteral("P")) return false;
        break;
    default:
        break;
    }
    if (args_.KartotekaKind != -1 && args_.KartotekaPozId != -1 &&
        (r.IdKart != args_.KartotekaKind || r.IdKartPoz != args_.KartotekaPozId))
        return false;
    if (numbersActive_ && !numbers_.contains(r.Numer)) return false;
    return true;
}

bool TZestSald::Accepts(const TZestSaldRow& r) const
{
    if (!acceptsBase(r)) return false;
    if (dodatnieActive_ && !dodatnie_.contains(r.Id)) return false;
    if (PrintFilter && !PrintFilter(r.Id)) return false;
    return true;
}

void TZestSald::FilterRecord(db::Dataset& ds, bool& Accept) const
{
    TZestSaldRow r;
    const auto text = [&ds](const char* name) {
        return ds.fieldByName(QString::fromLatin1(name)).asString();
    };
    const auto optional = [&ds](const char* name) -> std::optional<int32_t> {
        const db::Field& f = ds.fieldByName(QString::fromLatin1(name));
        if (f.isNull()) return std::nullopt;
        return f.asInt();
    };
    r.Id = ds.fieldByName(QStringLiteral("ID")).asInt();
    r.Numer = text("NUMER");
    r.Poziom = ds.fieldByName(QStringLiteral("POZIOM")).asInt();
    r.Rodzaj = text("RODZAJ");
    r.Waluta = text("WALUTA");
    r.IdKart = optional("IDKART");
    r.IdKartPoz = optional("IDKARTPOZ");
    Accept = Accepts(r);
}

void TZestSald::OpenTable(db::Table& Table) const
{
    db::Database& work = WorkDatabase();
    Table.close();
    Table.setDatabaseName(work.name());
    Table.setSessionName(work.sessionName());
    Table.setTableName(args_.TableName);
    Table.setReadOnly(true);
    Table.setIndexFieldNames(QStringLiteral("NUMER"));
    Table.onFilterRecord = [this](db::Dataset& ds, bool& accept) { FilterRecord(ds, accept); };
    Table.setFiltered(true);
    Table.open();
}

// Step 14: the rows into the work table (made anew), then its two orders.
void TZestSald::writeTable()
{
    db::Database& work = WorkDatabase();
    const db::TableDef def = workTableDef(args_.TableName);
    db::Transaction tx(work);
    db::dropTable(work, def.name);
    db::Connection& c = work.connection();
    db::Statement(c, db::createTableSql(def)).exec();
    {
        db::Statement ins(c, QStringLiteral("INSERT INTO ") + db::quoteIdentifier(def.name) +
                                 QStringLiteral(" VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                                "?, ?, ?, ?, ?, ?)"));
        const auto optional = [](const std::optional<int32_t>& v) { return v ? QVariant(*v) : QVariant(); };
        const auto text = [](const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); };
        for (const TZestSaldRow& r : rows_) {
            ins.bindAll({r.Id,
                         r.Numer,
                         text(r.Nazwa),
                         r.Poziom,
                         text(r.Typ),
                         text(r.Rodzaj),
                         text(r.Waluta),
                         optional(r.IdKart),
                         optional(r.IdKartPoz),
                         r.IdParent,
                         r.BoSaldoWn,
                         r.BoSaldoMa,
                         r.Childs,
                         r.ObrotyNarWn,
                         r.ObrotyNarMa,
                         r.ObrotyWn,
                         r.ObrotyMa,
                         r.SaldoWn,
                         r.SaldoMa,
                         r.SaldoNarWn,
                         r.SaldoNarMa,
                         r.SaldoPopWn,
                         r.SaldoPopMa});
            ins.exec();
            ins.reset();
        }
    }
    for (const QString& sql : db::createIndexSql(def))
        db::Statement(c, sql).exec();
    tx.commit();
}

// ---- entry points ------------------------------------------------------------------------------

std::function<bool(std::unique_ptr<TZestSald>)>& ZestSaldWindow()
{
    static std::function<bool(std::unique_ptr<TZestSald>)> window;
    return window;
}

bool ComputeZestSald(const TZestSaldArgs& Args)
{
    auto zest = std::make_unique<TZestSald>();
    if (!zest->Compute(Args)) return false;
    if (Args.Show && ZestSaldWindow()) return ZestSaldWindow()(std::move(zest));
    releaseLater(std::move(zest));
    return true;
}

bool ComputeZestSald(int FirmNumber, uint8_t PrintKind, bool Show, const QString& TableName,
                     const QDate& DateFrom, const QDate& DateTo, const QString& AccountFrom,
                     const QString& AccountTo, const QString& AccountMask, const QString& Currency,
                     const QString& KartotekaText, const QString& KartotekaPozNazwa, const QString& GrupaText,
                     int GrupaId, int KartotekaKind, int KartotekaPozNumer, int KartotekaPozId, int Level,
                     uint8_t KindFilter, bool SyntheticOnly, bool NonZeroBalanceOnly,
                     bool NonZeroTurnoverOnly, bool PostedOnly, bool BalancesOnly, const QString& MarkerMask)
{
    TZestSaldArgs a;
    a.FirmNumber = FirmNumber;
    a.PrintKind = PrintKind;
    a.Show = Show;
    a.TableName = TableName;
    a.DateFrom = DateFrom;
    a.DateTo = DateTo;
    a.AccountFrom = AccountFrom;
    a.AccountTo = AccountTo;
    a.AccountMask = AccountMask;
    a.Currency = Currency;
    a.KartotekaText = KartotekaText;
    a.KartotekaPozNazwa = KartotekaPozNazwa;
    a.GrupaText = GrupaText;
    a.GrupaId = GrupaId;
    a.KartotekaKind = KartotekaKind;
    a.KartotekaPozNumer = KartotekaPozNumer;
    a.KartotekaPozId = KartotekaPozId;
    a.Level = Level;
    a.KindFilter = KindFilter;
    a.SyntheticOnly = SyntheticOnly;
    a.NonZeroBalanceOnly = NonZeroBalanceOnly;
    a.NonZeroTurnoverOnly = NonZeroTurnoverOnly;
    a.PostedOnly = PostedOnly;
    a.BalancesOnly = BalancesOnly;
    a.MarkerMask = MarkerMask;
    return ComputeZestSald(a);
}
