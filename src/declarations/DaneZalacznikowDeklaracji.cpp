// The attachments of a declaration and the named counters; see DaneZalacznikowDeklaracji.h.
#include "declarations/DaneZalacznikowDeklaracji.h"

#include "declarations/DeklaracjaPola.h"
#include "declarations/RodzajeDeklaracji.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/MemTable.h"
#include "platform/db/Schema.h"
#include "platform/db/Sqlite.h"

#include <QStringList>
#include <stdexcept>

namespace {

// newItem adds these two fields beside the form's own. Save reads the name and version columns
// from them and also writes both as ordinary name/value rows, so Load needs them in the dataset to
// find a field for those rows.
const QString kNazwaZalacznika = QStringLiteral("NAZWA_ZALACZNIKA");
const QString kWersjaZalacznika = QStringLiteral("WERSJA_ZALACZNIKA");

// Only the kind table names attachment tables: the name is pasted into statements.
bool isZalacznikiTable(const QString& table)
{
    // Without this test an empty name would match any kind whose table name is empty.
    if (table.isEmpty()) return false;
    for (int k = 0; k < kRodzajeDeklaracjiCount; ++k)
        if (GetZalacznikiTableName(uint8_t(k)) == table) return true;
    return false;
}

} // namespace

QList<TZoDefinicjaPola> DefinicjePolZalacznika(uint8_t Rodzaj)
{
    const QString path = DeklaracjaPolaXmlPath(Rodzaj);
    if (path.isEmpty())
        throw EDeklaracjaWzor(
            QStringLiteral("Brak opisu pól formularza deklaracji (rodzaj %1).").arg(Rodzaj));
    QList<TZoDefinicjaPola> out;
    // LoadFieldDefinitions has already brought the type into 0 to 6, so definitions from here
    // never reach the throwing default in newItem.
    for (const TDeclarationDataRecord& r : LoadFieldDefinitions(path))
        out.append({r.Nazwa, int(r.Typ), r.Format});
    return out;
}

// The source keeps the address of data, so data must be declared first and an Item must not move.
// Holding items by unique_ptr keeps both addresses stable while the list grows, which callers
// holding a source or dataset pointer depend on.
struct TZoDaneZalacznikowDeklaracji::Item
{
    db::MemTable data;
    db::DataSource source{&data};
};

TZoDaneZalacznikowDeklaracji::TZoDaneZalacznikowDeklaracji(const TZoTabelaZalacznikow& Tabela,
                                                           TZoDefinicjePol Definicje)
    : tabela_(Tabela), definicje_(std::move(Definicje))
{
    if (!isZalacznikiTable(tabela_.Tabela))
        throw std::invalid_argument("not an attachment table of the kind table: " +
                                    tabela_.Tabela.toStdString());
    if (tabela_.Sesja.isEmpty()) tabela_.Sesja = QStringLiteral("ssnFirm");
    if (tabela_.Baza.isEmpty()) tabela_.Baza = QStringLiteral("dbFirm");
}

TZoDaneZalacznikowDeklaracji::~TZoDaneZalacznikowDeklaracji()
{
    Clear();
}

db::Database& TZoDaneZalacznikowDeklaracji::database() const
{
    // Looked up for each Load or Save and not kept, so the object may be built before its database
    // is registered; only those two calls fail without it.
    db::Database* db = db::Database::find(tabela_.Baza, tabela_.Sesja);
    if (!db) throw db::Error(QStringLiteral("Brak bazy danych %1").arg(tabela_.Baza));
    return *db;
}

// Builds the dataset in a fixed order: the form's fields, the name and version fields, then open
// and append. The record stays unposted until Save posts it. Without a definition function the
// dataset has only the name and version fields.
std::unique_ptr<TZoDaneZalacznikowDeklaracji::Item> TZoDaneZalacznikowDeklaracji::newItem(uint8_t rodzaj)
{
    auto item = std::make_unique<Item>();
    db::MemTable& t = item->data;
    const QList<TZoDefinicjaPola> pola = definicje_ ? definicje_(rodzaj) : QList<TZoDefinicjaPola>{};
    for (const TZoDefinicjaPola& p : pola) {
        db::FieldType type;
        int size = 0;
        // Only the low seven bits choose the type: 130 & 0x7F is 2, a string.
        switch (p.Typ & 0x7F) {
        case 0:
        case 4: // word: held as an integer
            type = db::FieldType::Integer;
            break;
        case 1:
            type = db::FieldType::Logical;
            break;
        case 2:
            type = db::FieldType::String;
            size = 140;
            break;
        case 3:
            type = db::FieldType::Float;
            break;
        case 5:
            type = db::FieldType::Date;
            break;
        case 6:
            type = db::FieldType::Memo;
            break;
        default:
            throw db::Error(QStringLiteral("Nie obsłużony typ pola przy tworzeniu pola danych"));
        }
        db::Field& f = t.addField(p.Nazwa, type, size);
        if (type == db::FieldType::Float) f.setDisplayFormat(p.Format);
    }
    t.addField(kNazwaZalacznika, db::FieldType::String, 20);
    t.addField(kWersjaZalacznika, db::FieldType::Integer);
    t.open();
    t.append();
    return item;
}

db::DataSource* TZoDaneZalacznikowDeklaracji::AddZalacznik(uint8_t Rodzaj)
{
    // newItem either returns a finished item or throws before the list changes, so a failure here
    // leaves the existing attachments as they were.
    items_.push_back(newItem(Rodzaj));
    db::MemTable& t = items_.back()->data;
    t.fieldByName(kNazwaZalacznika).setAsString(GetDeklaracjaNazwa(Rodzaj));
    t.fieldByName(kWersjaZalacznika).setAsInt(GetDeklaracjaWersja(Rodzaj));
    // The item owns the source; the pointer is good until Clear, RemoveLast or Load drops that
    // item.
    return &items_.back()->source;
}

db::DataSource* TZoDaneZalacznikowDeklaracji::GetSource(int i) const
{
    if (i < 0 || i >= GetCount()) return nullptr;
    return &items_[size_t(i)]->source;
}

db::MemTable* TZoDaneZalacznikowDeklaracji::GetDataSet(int i) const
{
    if (i < 0 || i >= GetCount()) return nullptr;
    return &items_[size_t(i)]->data;
}

void TZoDaneZalacznikowDeklaracji::Clear()
{
    while (!items_.empty())
        RemoveLast();
}

void TZoDaneZalacznikowDeklaracji::RemoveLast()
{
    if (items_.empty()) return;
    // The source lets go of the dataset before the dataset closes and is destroyed, so nothing
    // bound to the source is left reading a closed table.
    items_.back()->source.setDataSet(nullptr);
    items_.back()->data.close();
    items_.pop_back();
}

// Works in two passes: first it lists the attachments of the declaration, then it builds each
// dataset and fills it from its name/value rows. The current attachments go at the very start, so
// they are lost even when the database is not found.
void TZoDaneZalacznikowDeklaracji::Load(int Id)
{
    Clear();
    db::Connection& conn = database().connection();
    const QString table = db::quoteIdentifier(tabela_.Tabela);

    struct Stored
    {
        qint64 id;
        QString nazwa;
        int wersja;
    };
    QList<Stored> stored;
    {
        // The table has one row per field, so grouping folds them into one line per attachment: 30
        // rows under id 12 give a single entry. The inner scope ends this statement before the
        // second pass starts.
        db::Statement st(
            conn, QStringLiteral("select ID_ZALACZNIKA, NAZWA_ZALACZNIKA, WERSJA_ZALACZNIKA from ") + table +
                      QStringLiteral(" where ID_DEKLARACJI = ? group by ID_ZALACZNIKA, "
                                     "NAZWA_ZALACZNIKA, WERSJA_ZALACZNIKA order by ID_ZALACZNIKA"));
        st.bind(1, Id);
        while (st.step())
            stored.append({st.int64(0), st.text(1), int(st.int64(2))});
    }

    try {
        for (const Stored& s : stored) {
            // The stored name and version together choose the kind, so an attachment gets the
            // fields of the form version it was saved with.
            items_.push_back(newItem(FindRodzajDeklaracji(s.nazwa, s.wersja)));
            db::MemTable& t = items_.back()->data;
            db::Statement st(conn, QStringLiteral("select NAZWA_POLA, WARTOSC_POLA from ") + table +
                                       QStringLiteral(" where ID_ZALACZNIKA = ?"));
            // Rows are found by the attachment id alone, which relies on Save drawing a new id
            // from the counter for each attachment.
            st.bind(1, s.id);
            while (st.step()) {
                db::Field* f = t.findField(st.text(0));
                // An unknown field stops the whole load. Were it skipped, the next Save would
                // delete its row and the value would be lost.
                if (!f)
                    throw db::Error(
                        QStringLiteral("Załącznik deklaracji nie ma pola %1 (%2)").arg(st.text(0), s.nazwa));
                const QString value = st.isNull(1) ? QString() : st.text(1);
                // Null and empty text both clear the field, the counterpart of Save, which stores
                // empty text as null.
                if (value.isEmpty())
                    f->clear();
                else
                    f->setAsString(value);
            }
        }
    } catch (...) {
        // Drops the attachments built so far, so the caller sees either all of them or none.
        Clear();
        throw;
    }
}

// Inserts the new rows first and then deletes whatever does not carry one of the new ids. Both
// steps share one transaction, so old and new rows are swapped together at the commit.
void TZoDaneZalacznikowDeklaracji::Save(int Id)
{
    db::Database& db = database();
    db::Connection& conn = db.connection();
    const QString table = db::quoteIdentifier(tabela_.Tabela);

    db::Transaction t(db);
    QVariantList saved;
    for (const auto& item : items_) {
        db::MemTable& data = item->data;
        // An attachment normally arrives with its record still being appended; posting completes
        // it before the values are read.
        if (data.state() == db::Dataset::State::Edit || data.state() == db::Dataset::State::Insert)
            data.post();
        if (data.isEmpty()) {
            // No rows are inserted under 0, yet the entry keeps the list filled, so the delete
            // below still uses its "not in" form.
            saved << 0;
            continue;
        }
        // One id serves all rows of the attachment; Load groups by it. The counter is taken from
        // the same database as the table, inside the open transaction.
        const int id = NextGeneratorId(db, kGeneratorZalacznik);
        saved << id;
        const QString nazwa = data.fieldByName(kNazwaZalacznika).asString();
        const int wersja = data.fieldByName(kWersjaZalacznika).asInt();
        db::Statement st(
            conn, QStringLiteral("insert into ") + table +
                      QStringLiteral(" (ID_DEKLARACJI, ID_ZALACZNIKA, NAZWA_ZALACZNIKA, WERSJA_ZALACZNIKA, "
                                     "NAZWA_POLA, WARTOSC_POLA) values (?, ?, ?, ?, ?, ?)"));
        for (db::Field* f : data.fields()) {
            // One prepared statement serves every field, so it must be reset before new values are
            // bound.
            st.reset();
            const QString value = f->asString();
            // Each value is stored as text whatever its type, and Load reads it back with
            // setAsString. Empty text is bound as null.
            st.bindAll({Id, id, nazwa, wersja, f->name(), value.isEmpty() ? QVariant() : QVariant(value)});
            st.exec();
        }
    }
    // The rows of earlier saves go; with no attachment at all, every row of the declaration.
    QString sql = QStringLiteral("delete from ") + table + QStringLiteral(" where ID_DEKLARACJI = ?");
    // Ids 41 and 42 give "not in (?,?)", bound as Id, 41, 42. An empty list would leave empty
    // brackets, so the condition is then left out.
    if (!saved.isEmpty()) {
        QStringList marks;
        for (qsizetype i = 0; i < saved.size(); ++i)
            marks << QStringLiteral("?");
        sql +=
            QStringLiteral(" and ID_ZALACZNIKA not in (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    db::Statement del(conn, sql);
    // The declaration id comes first because its mark stands before those of the list.
    del.bindAll(QVariantList{Id} + saved);
    del.exec();
    t.commit();
}

int NextGeneratorId(db::Database& Db, const QString& Nazwa)
{
    // Checking the row and raising the counter share one transaction, so the row cannot change
    // between the two steps.
    db::Transaction t(Db);
    {
        db::Statement st(Db.connection(),
                         QStringLiteral("select count(*) from GENERATOR_ID where NazwaKlucza = ?"));
        st.bind(1, Nazwa);
        // Exactly one row must exist: with none there is nothing to raise, and with several the
        // key no longer names one counter.
        if (!st.step() || st.int64(0) != 1)
            throw db::Error(QStringLiteral("Nie znaleziono generatora ") + Nazwa + QLatin1Char('.'));
    }
    const qint64 next = Db.takeNext(QStringLiteral("GENERATOR_ID"), QStringLiteral("NazwaKlucza"), Nazwa,
                                    QStringLiteral("WartoscKlucza"));
    t.commit();
    return int(next);
}

int NextGeneratorId(const QString& Nazwa)
{
    // This form is tied to the firm database; Save uses the other overload because its table may
    // lie elsewhere.
    db::Database* db = db::Database::find(QStringLiteral("dbFirm"), QStringLiteral("ssnFirm"));
    if (!db) throw db::Error(QStringLiteral("Brak bazy danych dbFirm"));
    return NextGeneratorId(*db, Nazwa);
}

QString FormatDataUS(const QDate& Data)
{
    // Capital MM is the month, as small mm means minutes in Qt. 5 March 2024 gives "03/05/2024",
    // and an invalid date gives an empty string.
    return Data.toString(QStringLiteral("MM/dd/yyyy"));
}
