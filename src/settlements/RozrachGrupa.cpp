// Editing one settlement item with its allocations; see RozrachGrupa.h.
#include "settlements/RozrachGrupa.h"

#include "platform/db/Database.h"
#include "platform/db/DatasetGuards.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Sqlite.h"
#include "platform/sys/Rounding.h"

#include <QSet>

namespace {

// Copies an item, its partners and their allocations out of the books, and later writes the edited
// copy back as differences. LoadRozrachGroup fills the two tables the editor works on and keeps a
// private record of the amounts and allocations as read. SaveRozrachGroup compares that record
// with the books, then with the edited copy, gathers how far each item's open amounts move, and
// applies the move to the stored value. Its refusals are decided before the first write and leave
// the transaction uncommitted. A group has to be loaded before it can be saved.
const QString kRozrachunki = QStringLiteral("R00020QZ");

// The item's own fields the editor may change, written from its copy.
const char* const kPolaPozycji[] = {"CZYBO",    "STRONA", "DATAPLATNOSCI", "NUMERDOW", "KWOTA",
                                    "KWOTAWAL", "DATAKS", "DATADOW",       "KONTO",    "OPIS"};

double round2(double v)
{
    return double(RoundToDecimals(2, v));
}

// Both sides are rounded before comparing because sums in binary doubles may differ in the last
// bits: 0.1 + 0.2 and 0.3 count as the same amount here.
bool sameAmount(double a, double b)
{
    return round2(a) == round2(b);
}

// A field as stored: blank texts as NULL, as everywhere outside keys.
QVariant stored(const db::Field& f)
{
    if (f.isNull()) return QVariant();
    const QVariant v = f.value();
    if (v.typeId() == QMetaType::QString && v.toString().isEmpty()) return QVariant();
    return v;
}

// Holds open amounts, full amounts or signed changes to the open ones, so a negative value is
// valid until it has been added to the stored amount.
struct Otwarte
{
    double Kwota = 0, KwotaWal = 0;
};

} // namespace

// LoadRozrachGroup locks with this key and the deletion in RozrachUsun.cpp checks it, so both
// depend on its format.
QString RozrachLockKey(int Id)
{
    return QString::number(Id);
}

QString RozrachPonadWartoscText()
{
    return QStringLiteral(
        "Jeden z rozrachunków został rozliczony powyżej swej wartości.\r\nPopraw rozliczenia "
        "i spróbuj ponownie.");
}

QString RozrachZmienionyText(int Id)
{
    return QStringLiteral("Rozrachunek ") + QString::number(Id) +
           QStringLiteral(" został zmieniony lub usunięty przez innego użytkownika.\r\nZmiany nie zostały "
                          "zapisane.");
}

TRozrachGrupa::~TRozrachGrupa()
{
    if (!locked_ || !db_) return;
    // An exception leaving a destructor would end the program, so a failed unlock is swallowed.
    try {
        db_->unlockRecord(kRozrachunki, RozrachLockKey(id_));
    } catch (...) {
        // A lock left behind goes with this session.
    }
}

void LoadRozrachGroup(db::Database& Db, int Id, TRozrachGrupa& G)
{
    // The pointer is kept for saving and for the unlock in the destructor, so the database must
    // outlive the group.
    G.db_ = &Db;
    G.id_ = Id;
    if (Id > 0) {
        Db.lockRecord(kRozrachunki, RozrachLockKey(Id));
        // Set only once the lock is held: if lockRecord throws, the destructor has nothing to
        // release.
        G.locked_ = true;
    }
    const QVariantMap param{{QStringLiteral("ID"), Id}};
    G.Rozliczenia.setUpdateTable(QStringLiteral("R00021QZ"));
    db::ChangeLog group;
    {
        // One snapshot: the allocations and the items they join as of one moment.
        db::Transaction t(Db);
        G.Rozliczenia.load(Db, QStringLiteral("select * from R00021QZ where IDWN = :ID or IDMA = :ID"),
                           param);
        group.load(Db,
                   QStringLiteral("select * from R00020QZ where ID = :ID "
                                  "or ID in (select IDMA from R00021QZ where IDWN = :ID) "
                                  "or ID in (select IDWN from R00021QZ where IDMA = :ID)"),
                   param);
        t.commit();
    }
    G.Rozrachunki.loadFrom(group);
    G.Rozrachunki.open();
    // This record stays as read while the editor changes Rozliczenia; the save needs both to tell
    // new, changed and deleted allocations apart.
    G.rozliczenia_.clear();
    {
        db::KeepPosition keep(G.Rozliczenia);
        for (G.Rozliczenia.first(); !G.Rozliczenia.eof(); G.Rozliczenia.next()) {
            TRozrachGrupa::Rozliczenie r;
            r.IdWn = G.Rozliczenia.fieldByName(QStringLiteral("IDWN")).asInt();
            r.IdMa = G.Rozliczenia.fieldByName(QStringLiteral("IDMA")).asInt();
            r.Kwota = G.Rozliczenia.fieldByName(QStringLiteral("KWOTA")).asDouble();
            r.KwotaWal = G.Rozliczenia.fieldByName(QStringLiteral("KWOTAWAL")).asDouble();
            G.rozliczenia_.insert(G.Rozliczenia.fieldByName(QStringLiteral("ID")).asInt(), r);
        }
    }
    // The amounts as read serve twice in the save: to detect a change made elsewhere and to work
    // out by how much the editor moved them.
    if (Id > 0 && group.locate(QStringLiteral("ID"), Id)) {
        G.kwota_ = group.fieldByName(QStringLiteral("KWOTA")).asDouble();
        G.kwotaWal_ = group.fieldByName(QStringLiteral("KWOTAWAL")).asDouble();
    }
}

bool SaveRozrachGroup(TRozrachGrupa& G, QString& ErrorText)
{
    ErrorText.clear();
    if (!G.db_) throw db::Error(QStringLiteral("Nie wczytano rozrachunku"));
    db::Database& Db = *G.db_;
    db::Transaction t(Db);

    // Reads the stored open amounts, and the full amounts when asked, with NULL as 0. False means
    // the item has no row, which is how a new item is recognised below.
    auto storedItem = [&Db](qint64 id, Otwarte& open, Otwarte* amount) {
        db::Statement st(Db.connection(), QStringLiteral("select KWOTAROZL, KWOTAWALROZL, KWOTA, KWOTAWAL "
                                                         "from R00020QZ where ID = ?"));
        st.bind(1, id);
        if (!st.step()) return false;
        open = {st.isNull(0) ? 0 : st.real(0), st.isNull(1) ? 0 : st.real(1)};
        if (amount) *amount = {st.isNull(2) ? 0 : st.real(2), st.isNull(3) ? 0 : st.real(3)};
        return true;
    };

    // The allocations the editor started from must stand as they were read.
    {
        db::Statement st(Db.connection(),
                         QStringLiteral("select IDWN, IDMA, KWOTA, KWOTAWAL from R00021QZ where ID = ?"));
        // An allocation deleted, repointed or given another amount elsewhere ends the save here.
        // Allocations added elsewhere are not in this list; they show through the stored open
        // amounts read further down.
        for (auto it = G.rozliczenia_.cbegin(); it != G.rozliczenia_.cend(); ++it) {
            st.reset();
            st.bind(1, it.key());
            const TRozrachGrupa::Rozliczenie& r = it.value();
            if (!st.step() || st.int64(0) != r.IdWn || st.int64(1) != r.IdMa ||
                !sameAmount(st.isNull(2) ? 0 : st.real(2), r.Kwota) ||
                !sameAmount(st.isNull(3) ? 0 : st.real(3), r.KwotaWal)) {
                ErrorText = RozrachZmienionyText(G.id_);
                return false;
            }
        }
    }

    // What this save changes in each item's open amounts.
    QHash<qint64, Otwarte> zmiana;
    // An allocation uses up the same amounts of both items it names, so +1 gives them back to both
    // and -1 takes them from both. Changing one from 100 to 60 adds 100, then subtracts 60, and
    // each item's open amount grows by 40.
    auto apply = [&zmiana](const TRozrachGrupa::Rozliczenie& r, double sign) {
        for (qint64 item : {r.IdWn, r.IdMa}) {
            Otwarte& o = zmiana[item];
            o.Kwota += sign * r.Kwota;
            o.KwotaWal += sign * r.KwotaWal;
        }
    };
    QSet<qint64> teraz;
    {
        db::Dataset& a = G.Rozliczenia;
        db::KeepPosition keep(a);
        for (a.first(); !a.eof(); a.next()) {
            TRozrachGrupa::Rozliczenie r;
            const qint64 id = a.fieldByName(QStringLiteral("ID")).asInt();
            r.IdWn = a.fieldByName(QStringLiteral("IDWN")).asInt();
            r.IdMa = a.fieldByName(QStringLiteral("IDMA")).asInt();
            r.Kwota = a.fieldByName(QStringLiteral("KWOTA")).asDouble();
            r.KwotaWal = a.fieldByName(QStringLiteral("KWOTAWAL")).asDouble();
            // Recorded before unchanged allocations are skipped, or the loop after this one would
            // take them for deleted and give their amounts back.
            teraz.insert(id);
            const auto was = G.rozliczenia_.constFind(id);
            if (was != G.rozliczenia_.cend()) {
                const TRozrachGrupa::Rozliczenie& old = was.value();
                if (old.IdWn == r.IdWn && old.IdMa == r.IdMa && sameAmount(old.Kwota, r.Kwota) &&
                    sameAmount(old.KwotaWal, r.KwotaWal))
                    continue;
                apply(old, +1);
            }
            apply(r, -1);
        }
    }
    for (auto it = G.rozliczenia_.cbegin(); it != G.rozliczenia_.cend(); ++it)
        if (!teraz.contains(it.key())) apply(it.value(), +1);

    // The edited item: the existing one, or the copy's row the books do not hold yet.
    db::MemTable& items = G.Rozrachunki;
    db::KeepPosition keepItems(items);
    qint64 edited = G.id_;
    bool nowy = false;
    if (edited <= 0) {
        // A new item has no id from loading, so the first row of the copy whose ID is not stored
        // is taken as the new one; if there is none, only allocations and open amounts are
        // written.
        for (items.first(); !items.eof(); items.next()) {
            const qint64 id = items.fieldByName(QStringLiteral("ID")).asInt();
            Otwarte ignored;
            if (!storedItem(id, ignored, nullptr)) {
                edited = id;
                nowy = true;
                break;
            }
        }
    }
    const bool hasEdited = edited > 0 && items.locate(QStringLiteral("ID"), edited);
    Otwarte kwotaEdytowana;
    if (hasEdited) {
        kwotaEdytowana = {items.fieldByName(QStringLiteral("KWOTA")).asDouble(),
                          items.fieldByName(QStringLiteral("KWOTAWAL")).asDouble()};
        // The entry is created even for a zero change, so the item still passes the checks below
        // and its open amount is found when the row is written. With 30 of 100 settled, raising
        // the amount to 120 moves the open 70 to 90; lowering it to 20 gives -10 and is refused.
        Otwarte& o = zmiana[edited];
        if (nowy) {
            o.Kwota += kwotaEdytowana.Kwota;
            o.KwotaWal += kwotaEdytowana.KwotaWal;
        } else {
            // An item of the opening balance may change its amount: its open amount follows.
            o.Kwota += kwotaEdytowana.Kwota - G.kwota_;
            o.KwotaWal += kwotaEdytowana.KwotaWal - G.kwotaWal_;
        }
    }

    // Every open amount from the stored one, inside this transaction.
    QHash<qint64, Otwarte> nowe;
    for (auto it = zmiana.cbegin(); it != zmiana.cend(); ++it) {
        Otwarte open;
        Otwarte amount;
        // A new item has no stored row and starts from 0: an amount of 100 with 30 allocated
        // arrives as a change of 70.
        if (!(nowy && it.key() == edited)) {
            if (!storedItem(it.key(), open, &amount)) {
                ErrorText = RozrachZmienionyText(int(it.key()));
                return false;
            }
            if (hasEdited && it.key() == edited &&
                (!sameAmount(amount.Kwota, G.kwota_) || !sameAmount(amount.KwotaWal, G.kwotaWal_))) {
                ErrorText = RozrachZmienionyText(int(edited));
                return false;
            }
        }
        // Rounding comes before the sign test: 0.3 open less allocations of 0.1 and 0.2 leaves a
        // tiny negative remainder in doubles, which would otherwise refuse a full settlement.
        const Otwarte o{round2(open.Kwota + it.value().Kwota), round2(open.KwotaWal + it.value().KwotaWal)};
        if (o.Kwota < 0 || o.KwotaWal < 0) {
            ErrorText = RozrachPonadWartoscText();
            return false;
        }
        nowe.insert(it.key(), o);
    }

    if (hasEdited) {
        // Names and values are appended in step because placeholders are matched by position; the
        // ID comes last, where the update's where clause expects it.
        QStringList cols;
        QVariantList binds;
        for (const char* name : kPolaPozycji) {
            cols << QLatin1String(name);
            binds << stored(items.fieldByName(QLatin1String(name)));
        }
        const Otwarte o = nowe.value(edited);
        cols << QStringLiteral("KWOTAROZL") << QStringLiteral("KWOTAWALROZL");
        binds << o.Kwota << o.KwotaWal;
        if (nowy) {
            cols << QStringLiteral("ID");
            binds << edited;
            db::Statement st(Db.connection(), QStringLiteral("insert into R00020QZ (") +
                                                  cols.join(QLatin1Char(',')) + QStringLiteral(") values (") +
                                                  QStringList(cols.size(), QStringLiteral("?")).join(u',') +
                                                  QLatin1Char(')'));
            st.bindAll(binds);
            st.exec();
        } else {
            binds << edited;
            db::Statement st(Db.connection(), QStringLiteral("update R00020QZ set ") +
                                                  cols.join(QStringLiteral(" = ?, ")) +
                                                  QStringLiteral(" = ? where ID = ?"));
            st.bindAll(binds);
            st.exec();
        }
    }
    {
        db::Statement st(Db.connection(),
                         QStringLiteral("update R00020QZ set KWOTAROZL = ?, KWOTAWALROZL = ? where ID = ?"));
        for (auto it = nowe.cbegin(); it != nowe.cend(); ++it) {
            if (hasEdited && it.key() == edited) continue;
            st.reset();
            st.bindAll({it.value().Kwota, it.value().KwotaWal, it.key()});
            st.exec();
        }
    }
    db::applyUpdates(Db, {&G.Rozliczenia});
    t.commit();
    return true;
}
