// The headless declaration run; see DeklaracjaRun.h.
#include "declarations/DeklaracjaRun.h"

#include "declarations/DaneEDeklaracji.h"
#include "declarations/RodzajeDeklaracji.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Table.h"
#include "services/Services.h"

#include <array>

namespace {

// Insert counts as well as Edit, because an appended row also has to be posted or cancelled before
// its table can be left.
bool inEdit(const db::Table& t)
{
    return t.state() == db::Dataset::State::Edit || t.state() == db::Dataset::State::Insert;
}

} // namespace

// Zalaczniki, PolePrefix and Pola stay empty here, so a run built from this descriptor has a
// single table unless its creator adds annexes before passing it to the constructor.
TEdycjaDeklaracji EdycjaDeklaracji(std::uint8_t Rodzaj)
{
    TEdycjaDeklaracji e;
    e.Rodzaj = Rodzaj;
    e.Nazwa = GetDeklaracjaNazwa(Rodzaj);
    e.Wersja = GetDeklaracjaWersja(Rodzaj);
    e.DataWzoru = GetDeklaracjaDataWzoru(Rodzaj);
    e.Baza = QStringLiteral("dbFirm");
    e.Sesja = QStringLiteral("ssnFirm");
    e.Tabela = GetDeklaracjaTableName(Rodzaj);
    e.Klucz = QStringLiteral("ROK_ID;MIESIAC_ID");
    return e;
}

TDeklaracjaRun::TDeklaracjaRun(TEdycjaDeklaracji Edycja) : edycja_(std::move(Edycja))
{
    // The declaration table goes in first and the annexes follow in descriptor order. Deklaracja()
    // takes the front element and Zalacznik(N) takes N + 1, so this order must hold. The tables
    // are only configured here; openTables opens them on first use.
    QStringList tables{edycja_.Tabela};
    tables << edycja_.Zalaczniki;
    for (const QString& name : tables) {
        auto t = std::make_unique<db::Table>();
        t->setDatabaseName(edycja_.Baza);
        t->setSessionName(edycja_.Sesja);
        t->setTableName(name);
        t->setIndexFieldNames(edycja_.Klucz);
        tabele_.push_back(std::move(t));
    }
}

TDeklaracjaRun::~TDeklaracjaRun()
{
    // An exception leaving a destructor would end the program, so one from cancel or close is
    // swallowed. Pending edits are cancelled before the close so that they are not stored.
    try {
        for (auto& t : tabele_) {
            if (inEdit(*t)) t->cancel();
            t->close();
        }
    } catch (...) {
    }
}

void TDeklaracjaRun::SetOkres(int Rok, int Miesiac, bool Kwartalna)
{
    // The period must be set before Append, Load, Locate or DeleteNewest, since they build their
    // row key from it; until then both parts are 0.
    rok_ = Rok;
    miesiac_ = Miesiac;
    kwartalna_ = Kwartalna;
}

QString TDeklaracjaRun::Poz(int N)
{
    return QStringLiteral("POZ_%1").arg(N);
}

db::Field* TDeklaracjaRun::Pole(const QString& Wielkosc)
{
    // Two lookups can come up empty: the edition may have no box for the quantity, or the row may
    // have no such column. Callers must test the result for nullptr.
    const auto it = edycja_.Pola.constFind(Wielkosc);
    return it == edycja_.Pola.constEnd() ? nullptr : Deklaracja().findField(*it);
}

db::Database& TDeklaracjaRun::Baza() const
{
    // Save calls this inside its try block and turns the exception into a finding; from
    // DeleteNewest and PreviousRow it reaches the caller.
    db::Database* d = db::Database::find(edycja_.Baza);
    if (!d) throw db::Error(QStringLiteral("Brak połączenia z bazą ") + edycja_.Baza + QLatin1Char('.'));
    return *d;
}

void TDeklaracjaRun::openTables()
{
    // Tables already open are left alone, so a run can be located or loaded again without
    // reopening them.
    for (auto& t : tabele_)
        if (!t->isActive()) t->open();
}

QVariantList TDeklaracjaRun::KluczWiersza() const
{
    // The values pair with the names in Klucz by position. A run with another Klucz must override
    // this in the same order.
    return {rok_, miesiac_};
}

void TDeklaracjaRun::InitRows()
{
    const QStringList names = edycja_.Klucz.split(QLatin1Char(';'));
    const QVariantList values = KluczWiersza();
    for (auto& t : tabele_) {
        // Pairing stops at the shorter of the two lists, and a table lacking a key column is
        // skipped.
        for (int i = 0; i < names.size() && i < values.size(); ++i)
            if (db::Field* f = t->findField(names[i])) f->setValue(values[i]);
    }
    // Only the declaration row carries the version, and a version of 0 leaves the column
    // untouched.
    if (db::Field* w = Deklaracja().findField(QStringLiteral("WERSJA")); w && edycja_.Wersja)
        w->setAsInt(edycja_.Wersja);
}

bool TDeklaracjaRun::LocateRows(services::Findings& F)
{
    const QVariant key(KluczWiersza());
    // The run needs a row in every table; the first one missing ends the search with one finding.
    for (auto& t : tabele_)
        if (!t->locate(edycja_.Klucz, key)) {
            F << services::Finding::error(QStringLiteral("brak"),
                                          QStringLiteral("Nie znaleziono deklaracji."));
            return false;
        }
    return true;
}

bool TDeklaracjaRun::Append(services::Findings& F)
{
    // Every table gets its new row before InitRows runs, because InitRows writes the key into all
    // of them in one pass.
    openTables();
    for (auto& t : tabele_)
        t->append();
    try {
        InitRows();
    } catch (const db::RecordLocked&) {
        // A run that locks its period finds it taken by another workstation.
        Cancel();
        F << services::Finding::error(QStringLiteral("zablokowana"),
                                      QStringLiteral("Deklaracja jest edytowana przez innego użytkownika."));
        return false;
    }
    return true;
}

bool TDeklaracjaRun::Locate(services::Findings& F)
{
    openTables();
    return LocateRows(F);
}

bool TDeklaracjaRun::Load(services::Findings& F)
{
    // The rows are located first because edit() works on the row where the table stands.
    if (!Locate(F)) return false;
    try {
        for (auto& t : tabele_)
            if (!inEdit(*t)) t->edit();
    } catch (const db::RecordLocked&) {
        // An earlier table may already be in edit when a later one proves locked; Cancel releases
        // it, so the run is never left half in edit.
        Cancel();
        F << services::Finding::error(QStringLiteral("zablokowana"),
                                      QStringLiteral("Deklaracja jest edytowana przez innego użytkownika."));
        return false;
    }
    return true;
}

void TDeklaracjaRun::Check(services::Findings&) {}

bool TDeklaracjaRun::Editing() const
{
    // One table out of edit is enough for false, which makes Save refuse a partly opened set. A
    // run without tables is not editing either.
    for (const auto& t : tabele_)
        if (!inEdit(*t)) return false;
    return !tabele_.empty();
}

void TDeklaracjaRun::Cancel()
{
    for (auto& t : tabele_)
        if (inEdit(*t)) t->cancel();
}

bool TDeklaracjaRun::Save(services::Findings& F, const services::Answers& A)
{
    if (!Editing()) return false;
    services::Findings checks;
    Check(checks);
    // Each finding is copied so that its answer can be filled in before it joins F. The stop test
    // follows each addition, so findings after the stopping one are not reported.
    for (services::Finding f : checks) {
        if (f.kind == services::FindingKind::Question || f.kind == services::FindingKind::Step)
            f.answer = A.of(f);
        F << f;
        if (F.stop()) return false;
    }
    try {
        db::Transaction tx(Baza());
        BeforeSave();
        db::Table& d = Deklaracja();
        // These changes come before the post loop because they need the row still in edit; columns
        // the table lacks are passed over.
        if (korekta_) {
            // A correction is sent anew: it loses the previous sending's reference.
            for (const char* name : {"DATAWYSYLKI", "REFID", "WYSYLAJACY"})
                if (db::Field* f = d.findField(QLatin1String(name))) f->clear();
            if (db::Field* stan = d.findField(QStringLiteral("STAN")))
                stan->setAsString(StanEDeklaracji::Niewyslana);
        }
        for (auto& t : tabele_)
            if (inEdit(*t)) t->post();
        if (OnSaveInTransaction) OnSaveInTransaction();
        tx.commit();
    } catch (const db::Error& e) {
        F << services::Finding::error(QStringLiteral("zapis"), e.message(), services::MessageIcon::Error);
        return false;
    }
    // The mark is dropped only after the commit, so a save that failed still counts as a
    // correction when repeated.
    korekta_ = false;
    return true;
}

bool TDeklaracjaRun::DeleteNewest()
{
    QStringList tables{edycja_.Tabela};
    tables << edycja_.Zalaczniki;
    db::Database& baza = Baza();
    db::Transaction tx(baza);
    {
        // Year times 12 plus month numbers the months without gaps: December 2023 gives 24288 and
        // January 2024 gives 24289. MAX over an empty table yields one NULL row, hence the isNull
        // test. The inner block ends this statement before the deletes begin.
        db::Statement st(baza.connection(),
                         QStringLiteral("SELECT MAX(ROK_ID * 12 + MIESIAC_ID) FROM ") + edycja_.Tabela);
        if (!st.step() || st.isNull(0) || st.int64(0) != rok_ * 12 + miesiac_) return false;
    }
    for (const QString& t : tables) {
        db::Statement st(baza.connection(), QStringLiteral("DELETE FROM ") + t +
                                                QStringLiteral(" WHERE ROK_ID = ? AND MIESIAC_ID = ?"));
        st.bindAll({rok_, miesiac_});
        st.exec();
    }
    tx.commit();
    return true;
}

QList<db::Dataset*> TDeklaracjaRun::ZalacznikiEDeklaracji()
{
    QList<db::Dataset*> out;
    // Index 0 is the declaration itself. The pointers stay owned by tabele_ and are valid only as
    // long as the run.
    for (size_t i = 1; i < tabele_.size(); ++i)
        out << tabele_[i].get();
    return out;
}

ZxPtr<IZxDaneEDeklaracji> TDeklaracjaRun::BuildDaneEDeklaracji()
{
    // The leading :: is needed because the member of the same name hides the free function.
    return ::BuildDaneEDeklaracji(Deklaracja(), ZalacznikiEDeklaracji());
}

QVariantMap TDeklaracjaRun::PreviousRow(const QString& Table, bool Nowa) const
{
    QString sql = QStringLiteral("SELECT * FROM ") + Table;
    // The period limit is bound only when the clause is present, so this test and the one before
    // bind must stay alike.
    if (!Nowa) sql += QStringLiteral(" WHERE ROK_ID * 12 + MIESIAC_ID < :OKRES");
    sql += QStringLiteral(" ORDER BY ROK_ID DESC, MIESIAC_ID DESC LIMIT 1");
    db::Statement st(Baza().connection(), sql);
    if (!Nowa) st.bind(QStringLiteral("OKRES"), rok_ * 12 + miesiac_);
    QVariantMap out;
    if (st.step())
        for (int i = 0; i < st.columnCount(); ++i)
            out.insert(st.columnName(i).toUpper(), st.value(i));
    return out;
}

namespace {
std::array<DeklaracjaRunMaker, kRodzajeDeklaracjiCount>& RunMakers()
{
    // A static inside the function is built on first call, so makers can be registered during
    // static initialisation in any order.
    static std::array<DeklaracjaRunMaker, kRodzajeDeklaracjiCount> makers;
    return makers;
}
} // namespace

void RegisterDeklaracjaRun(std::initializer_list<std::uint8_t> Rodzaje, DeklaracjaRunMaker Make)
{
    // Codes beyond the table are ignored, and a later registration for the same kind replaces the
    // earlier one.
    for (std::uint8_t r : Rodzaje)
        if (r < kRodzajeDeklaracjiCount) RunMakers()[r] = Make;
}

TDeklaracjaRun* MakeRegisteredDeklaracjaRun(std::uint8_t Rodzaj)
{
    if (Rodzaj >= kRodzajeDeklaracjiCount) return nullptr;
    const auto& make = RunMakers()[Rodzaj];
    // A kind nobody registered holds an empty std::function, and calling that would throw.
    return make ? make(Rodzaj) : nullptr;
}

std::unique_ptr<TDeklaracjaRun> CreateDeklaracjaRun(std::uint8_t Rodzaj)
{
    const auto& create = services::declarationForms().create;
    // The maker returns a raw pointer, and the unique_ptr takes ownership of it here.
    return std::unique_ptr<TDeklaracjaRun>(create ? create(Rodzaj) : nullptr);
}

ZxPtr<IZxDaneEDeklaracji> GetDaneEDeklaracji(std::uint8_t Rodzaj, int Miesiac, int Rok, services::Findings& F)
{
    std::unique_ptr<TDeklaracjaRun> run = CreateDeklaracjaRun(Rodzaj);
    if (!run) return {};
    // SetOkres takes the year first, the reverse of this function's parameters. Locate is used
    // instead of Load, so no row is put into edit.
    run->SetOkres(Rok, Miesiac, IsDeklaracjaKwartalna(Rodzaj));
    if (!run->Locate(F)) return {};
    return run->BuildDaneEDeklaracji();
}
