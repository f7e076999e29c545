// The attachments of one open declaration (continuation sheets of VAT-UE and
// VAT-UEK, the attachments of VAT-27): each a small official form of its own
// whose number varies, so they are kept as in-memory datasets, one field per form
// field, and stored as name/value rows in the kind's attachment table. Every save
// rewrites all attachments of the declaration under fresh ids taken from the named
// counter "ZALACZNIK_DEKLARACJI", in one write transaction.
//
// Also here: the named counters of the firm location (GENERATOR_ID), which other
// declaration and JPK code uses for its own ids, and FormatDataUS.
#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace db {
class Database;
class DataSource;
class MemTable;
} // namespace db

// The attachment table of a kind: its name (from the kind table only), and the
// session and database it lies in ("ssnFirm" and "dbFirm" when left empty).
struct TZoTabelaZalacznikow
{
    QString Tabela;
    QString Sesja;
    QString Baza;
};

// One field of an attachment's form as its "pola.xml" describes it: the name, the
// type code of the description (0 integer, 1 Boolean, 2 string, 3 float, 4 word,
// 5 date, 6 memo) and the display format of a float.
struct TZoDefinicjaPola
{
    QString Nazwa;
    int Typ = 2;
    QString Format;
};

// The field descriptions of a kind's form; throws when they cannot be read.
using TZoDefinicjePol = std::function<QList<TZoDefinicjaPola>(uint8_t Rodzaj)>;

// The field descriptions of a kind from its "pola.xml"; throws EDeklaracjaWzor
// naming the file when it is missing or damaged (a kind without a template too).
QList<TZoDefinicjaPola> DefinicjePolZalacznika(uint8_t Rodzaj);

class TZoDaneZalacznikowDeklaracji
{
public:
    // Throws std::invalid_argument for a table that is not an attachment table of the kind table.
    TZoDaneZalacznikowDeklaracji(const TZoTabelaZalacznikow& Tabela, TZoDefinicjePol Definicje);
    ~TZoDaneZalacznikowDeklaracji();
    TZoDaneZalacznikowDeklaracji(const TZoDaneZalacznikowDeklaracji&) = delete;
    TZoDaneZalacznikowDeklaracji& operator=(const TZoDaneZalacznikowDeklaracji&) = delete;

    const TZoTabelaZalacznikow& Tabela() const { return tabela_; }

    // Replaces the attachments by those stored for declaration Id, in the order of
    // their ids; each stays in append state with its one record. Throws db::Error
    // (also for a stored field its kind does not have).
    void Load(int Id);
    // Writes every attachment under declaration Id with a fresh id and removes the
    // rows of earlier saves; an attachment without a record writes nothing. All or
    // nothing: a failure leaves the stored rows as they were. Throws db::Error.
    void Save(int Id);

    // A new attachment of the kind, in append state, with NAZWA_ZALACZNIKA and
    // WERSJA_ZALACZNIKA set; its data source.
    db::DataSource* AddZalacznik(uint8_t Rodzaj);
    int GetCount() const { return int(items_.size()); }
    // From 0; nullptr outside the range.
    db::DataSource* GetSource(int i) const;
    db::MemTable* GetDataSet(int i) const;
    void Clear();
    void RemoveLast();

private:
    struct Item;
    db::Database& database() const;
    // An empty dataset with the kind's fields, open and in append state.
    std::unique_ptr<Item> newItem(uint8_t rodzaj);

    TZoTabelaZalacznikow tabela_;
    TZoDefinicjePol definicje_;
    std::vector<std::unique_ptr<Item>> items_;
};

// The next value of the named counter of the firm location's GENERATOR_ID (the
// stored value plus one, stored before it is returned), in one short write
// transaction of its own or as part of the caller's, so two workstations never get
// the same value. Throws db::Error "Nie znaleziono generatora <name>." when the
// counter has no row or more than one.
int NextGeneratorId(const QString& Nazwa);
int NextGeneratorId(db::Database& Db, const QString& Nazwa);

// Counter names in use.
inline const QString kGeneratorZalacznik = QStringLiteral("ZALACZNIK_DEKLARACJI");

// "mm/dd/yyyy": month, day and year with slashes, for date literals.
QString FormatDataUS(const QDate& Data);
