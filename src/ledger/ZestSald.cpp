// The turnover and balance computation; see ZestSald.h.
#include "ledger/ZestSald.h"

#include "app/DMServer.h"
#include "app/DataPaths.h"
#include "app/GlobalRoutines.h"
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
#include "platform/sys/Rounding.h"
#include "services/Findings.h"
#include "services/MessageBoxes.h"

#include <QCoreApplication>
#include <QHash>
#include <QMetaObject>
#include <QtGlobal>

#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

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

constexpr int kNazwaSize = 50;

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
    add("NAZWA", T::String, kNazwaSize);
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
    return run(Args, nullptr);
}

bool TZestSald::ComputeRows(const TZestSaldArgs& Args, std::vector<TZestSaldRow>& Rows)
{
    return run(Args, &Rows);
}

bool TZestSald::run(const TZestSaldArgs& Args, std::vector<TZestSaldRow>* Rows)
{
    if (gActive && gActive != this) {
        Tell(services::Finding::info(
            QStringLiteral("zestawienie-1"),
            QStringLiteral("Proszę zamknąć Zestawienie Obrotów i Sald i spróbować ponownie.!")));
        return false;
    }
    if (computed_) throw std::logic_error("TZestSald::Compute runs once per object");
    computed_ = true;
    // A list left behind by a computation without the window holds the same connections.
    if (gPending != this) deletePending();
    gActive = this;
    args_ = Args;
    markerMode_ = !args_.MarkerMask.isEmpty() && TestZnaczniki;

    // On every way out the progress box goes; a failed list gives up its
    // connections and no longer counts as the open one.
    struct Finish
    {
        TZestSald& z;
        bool done = false;
        ~Finish()
        {
            if (z.progress_) z.progress_->Finish();
            z.progress_.reset();
            if (done) return;
            z.conn_.reset();
            if (gActive == &z) gActive = nullptr;
        }
    } finish{*this};
    try {
        // The work table's place first: without an open year there is nowhere to put the list.
        if (!Rows) WorkDatabase();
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
        if (Rows) {
            *Rows = std::move(rows_);
            rows_ = {};
            finish.done = true;
            return true;
        }
        try {
            writeTable();
        } catch (const db::Error& e) {
            qWarning("Zestawienie obrotów i sald: %s", qUtf8Printable(e.message()));
            Tell(services::Finding::info(
                QStringLiteral("zestawienie-2"),
                QStringLiteral("Nie udało się posortować danych zestawienia po numerze konta.\r\n"
                               "Zestawienie zostanie przerwane.")));
            return false;
        }
        rows_ = {};
        finish.done = true;
        return true;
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
        Tell(services::Finding::info(QStringLiteral("zestawienie-3"),
                                     QStringLiteral("Nie udało się otworzyć danych firmy ") + number +
                                         QLatin1Char('.')));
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
            Tell(services::Finding::info(
                QStringLiteral("zestawienie-4"),
                QStringLiteral("Firma ") + number +
                    QStringLiteral(" nie posiada zdefiniowanego roku obrachunkowego ") +
                    QStringLiteral("dla wymaganych dat.")));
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
        Tell(services::Finding::info(QStringLiteral("zestawienie-5"),
                                     QStringLiteral("Nie udało się otworzyć danych roku ") + rok_ +
                                         QStringLiteral(" dla firmy ") + number + QLatin1Char('.')));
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

namespace {

// The documents that count, by id: whether each falls before the period or
// within it. Ids come from the year's counter, so a byte per id up to the
// highest one is the usual form; ids spread far apart go to a hash instead.
class DocumentKinds
{
public:
    enum Kind : uint8_t { None = 0, Before = 1, Within = 2 };

    void add(qint64 id, Kind kind)
    {
        read_.emplace_back(id, kind);
        maxId_ = qMax(maxId_, id);
    }
    void finish()
    {
        const bool dense = maxId_ < qint64(16) * 1024 * 1024 && maxId_ < qint64(read_.size()) * 16 + 65536;
        for (const auto& [id, kind] : read_) {
            if (dense && id >= 0) {
                if (byId_.size() <= size_t(id)) byId_.resize(size_t(maxId_) + 1, None);
                byId_[size_t(id)] = kind;
            } else {
                sparse_.insert(id, kind);
            }
        }
        read_ = {};
    }
    Kind kind(qint64 id) const
    {
        if (id >= 0 && size_t(id) < byId_.size()) return Kind(byId_[size_t(id)]);
        return sparse_.isEmpty() ? None : sparse_.value(id, None);
    }

private:
    std::vector<std::pair<qint64, Kind>> read_;
    qint64 maxId_ = -1;
    std::vector<uint8_t> byId_;
    QHash<qint64, Kind> sparse_;
};

// A turnover summed exactly enough: amounts carry cents, and 80 bits keep every
// cent of a year's sum before the one rounding at the end.
struct TurnoverSums
{
    long double okresWn = 0, narWn = 0, okresMa = 0, narMa = 0;
};

} // namespace

// Steps 9 and 11: the turnovers of the accounts in the list, of the period and
// from the start of the year. Postings on numbers that are not accounts of the
// list drop out; in marker mode only postings with a matching marker count.
//
// The documents of the year that count (booked up to the period's end, posted
// when only posted ones are asked for) are read first, then the postings in one
// pass in their stored order, each summed into its two accounts here. Neither
// a join nor a GROUP BY: a join looks each posting's document up in the file's
// index, and grouping a million postings by account sorts them; both cost many
// times this pass, which holds only a byte per document and four sums per account.
void TZestSald::addTurnovers()
{
    std::vector<std::string> numbers(rows_.size());
    std::unordered_map<std::string_view, int> byNumer;
    byNumer.reserve(rows_.size());
    for (int i = 0; i < int(rows_.size()); ++i) {
        numbers[size_t(i)] = rows_[size_t(i)].Numer.toStdString();
        byNumer[numbers[size_t(i)]] = i;
    }
    const auto rowOf = [&byNumer](std::string_view numer) {
        const auto it = byNumer.find(numer);
        return it == byNumer.end() ? -1 : it->second;
    };

    step(QStringLiteral("Obliczanie obrotów..."));
    db::Connection& c = conn_->dbRokSalda.connection();
    DocumentKinds documents;
    {
        // "+DATAKS": every document up to the period's end is read, in stored
        // order, rather than through the date order and a lookup per document.
        db::Statement st(c, QStringLiteral("SELECT ID, DATAKS >= :DATAOD FROM R00006QZ "
                                           "WHERE +DATAKS <= :DATADO AND COALESCE(ZAKS, '') <> :ZAKS"));
        st.bind(QStringLiteral(":DATAOD"), db::dateToStorage(args_.DateFrom));
        st.bind(QStringLiteral(":DATADO"), db::dateToStorage(args_.DateTo));
        st.bind(QStringLiteral(":ZAKS"), args_.PostedOnly ? QStringLiteral("N") : QStringLiteral("X"));
        while (st.step())
            documents.add(st.int64(0), st.int64(1) ? DocumentKinds::Within : DocumentKinds::Before);
        documents.finish();
    }
    step(QStringLiteral("Obliczanie obrotów narastająco..."));

    std::vector<TurnoverSums> sums(rows_.size());
    const QString amount = args_.ForeignCurrency() ? QStringLiteral("KWOTAWAL") : QStringLiteral("KWOTA");
    db::Statement st(c, QStringLiteral("SELECT IDDOK, KONTOWN, KONTOMA, ") + amount +
                            (markerMode_ ? QStringLiteral(", ID_ZNACZNIKA") : QString()) +
                            QStringLiteral(" FROM R00032QZ"));
    // Postings of a document usually stand together on the same accounts.
    std::string lastWn, lastMa;
    int wnRow = -1, maRow = -1;
    while (st.step()) {
        if (st.isNull(0)) continue; // no document: no join would take it
        const DocumentKinds::Kind kind = documents.kind(st.int64(0));
        if (kind == DocumentKinds::None) continue;
        if (markerMode_ && (st.isNull(4) || !markers_.contains(int32_t(st.int64(4))))) continue;
        const std::string_view wn = st.utf8(1), ma = st.utf8(2);
        if (wn != lastWn) {
            lastWn.assign(wn);
            wnRow = rowOf(wn);
        }
        if (ma != lastMa) {
            lastMa.assign(ma);
            maRow = rowOf(ma);
        }
        const double kwota = st.real(3);
        if (wnRow >= 0) {
            TurnoverSums& s = sums[size_t(wnRow)];
            s.narWn += kwota;
            if (kind == DocumentKinds::Within) s.okresWn += kwota;
        }
        if (maRow >= 0) {
            TurnoverSums& s = sums[size_t(maRow)];
            s.narMa += kwota;
            if (kind == DocumentKinds::Within) s.okresMa += kwota;
        }
    }
    for (size_t i = 0; i < rows_.size(); ++i) {
        TZestSaldRow& r = rows_[i];
        const TurnoverSums& s = sums[i];
        r.ObrotyWn = round2(s.okresWn);
        r.ObrotyNarWn = round2(s.narWn);
        r.ObrotyMa = round2(s.okresMa);
        r.ObrotyNarMa = round2(s.narMa);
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
        // The table keeps 50 characters of a name: a longer one ends in an ellipsis,
        // so that the list and its printouts show it was cut.
        const auto nazwa = [&text](const QString& s) {
            return text(s.size() > kNazwaSize ? QString(s.left(kNazwaSize - 1) + QChar(0x2026)) : s);
        };
        for (const TZestSaldRow& r : rows_) {
            ins.bindAll({r.Id,
                         r.Numer,
                         nazwa(r.Nazwa),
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
