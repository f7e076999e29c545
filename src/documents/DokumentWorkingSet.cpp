// The working set of the document editor: loading a document into the year data
// module's editing copies, and writing them back in one transaction. The
// settlement items are edited in mdRozrach; on saving they are matched against
// fresh rows of R00020QZ (awcRozrach) so that only what changed is written, and
// mdRozrach itself is left alone: a save that fails must leave everything as it
// was for another try.
#include "documents/DokumentWorkingSet.h"

#include "app/DMServer.h"
#include "documents/DMDokumenty.h"
#include "documents/RecordScan.h"
#include "services/MessageBoxes.h"
#include "services/Services.h"
#include "services/WaitCursor.h"

namespace {

constexpr int kClauseLength = 150; // characters of one id list
constexpr int kClausesPerQuery = 5;

const QString kId = QStringLiteral("ID");

// Integers from the tables and the id counters only: nothing typed reaches the text.
QString idList(const std::set<int>& ids)
{
    QStringList parts;
    for (int id : ids)
        parts << QString::number(id);
    return parts.join(u',');
}

// The progress box for the length of a load.
class LoadProgress
{
public:
    explicit LoadProgress(bool show) : on_(show)
    {
        const services::DocumentProgress& p = services::documentProgress();
        if (on_ && p.start) p.start(QStringLiteral("Otwieranie dokumentu."), 5);
    }
    ~LoadProgress()
    {
        const services::DocumentProgress& p = services::documentProgress();
        if (on_ && p.finish) p.finish();
    }
    LoadProgress(const LoadProgress&) = delete;
    LoadProgress& operator=(const LoadProgress&) = delete;
    void step(const QString& text)
    {
        const services::DocumentProgress& p = services::documentProgress();
        if (on_ && p.step) p.step(text);
    }

private:
    bool on_;
};

// mdRozrach shows the items of the ids chosen by RefreshRozrachVisible.
void wireVisibleFilter()
{
    DM->settlementShown = [](int id) { return DokumentIds().RozrachDokVisible.count(id) > 0; };
}

// Every row's ID, whatever the set's filter shows.
std::set<int> idsOf(db::Dataset& ds)
{
    std::set<int> ids;
    if (!ds.isActive()) return ids;
    TRecordScan all(ds, true);
    for (ds.first(); !ds.eof(); ds.next())
        ids.insert(IdFieldValue(ds, kId));
    return ids;
}

// Writes every row of the editing copy into the change log (update by ID, or
// append), then deletes from the log the rows Deletable says may go that are no
// longer in the copy. Repeating it changes nothing more, which a second save
// after a failed one relies on.
void writeCopyIntoLog(db::Dataset& copy, db::ChangeLog& log, const std::function<bool(int id)>& Deletable)
{
    if (!copy.isActive()) return;
    std::set<int> present;
    {
        TRecordScan all(copy, true);
        db::ControlsDisabled quietLog(log);
        for (copy.first(); !copy.eof(); copy.next()) {
            const int id = IdFieldValue(copy, kId);
            present.insert(id);
            if (log.locate(kId, id))
                log.edit();
            else
                log.append();
            for (const db::Field* f : copy.fields()) {
                if (f->kind() != db::Field::Kind::Data) continue;
                db::Field* target = log.findField(f->name());
                if (target && target->kind() == db::Field::Kind::Data) target->setValue(f->value());
            }
            log.post();
        }
    }
    std::set<int> gone;
    for (int id : idsOf(log)) {
        if (!present.count(id) && Deletable(id)) gone.insert(id);
    }
    for (int id : gone) {
        if (log.locate(kId, id)) log.remove();
    }
}

QString errorText(const std::exception& e)
{
    if (const auto* d = dynamic_cast<const db::Error*>(&e)) return d->message();
    return QString::fromUtf8(e.what());
}

} // namespace

TDokumentIds& DokumentIds()
{
    static TDokumentIds ids;
    return ids;
}

QStringList RozrachIdClauses(const std::set<int>& Ids)
{
    QStringList clauses;
    QString list;
    auto close = [&] {
        list.chop(1);
        const bool opensQuery = clauses.size() % kClausesPerQuery == 0;
        clauses << (opensQuery ? QStringLiteral("(id in (") : QStringLiteral(" or (id in (")) + list +
                       QStringLiteral(")) ");
        list.clear();
    };
    for (auto it = Ids.begin(); it != Ids.end(); ++it) {
        list += QString::number(*it) + u',';
        if (list.size() >= kClauseLength || std::next(it) == Ids.end()) close();
    }
    return clauses;
}

bool LoadDokumentHeader(int Id, bool New)
{
    DMDok->awcDok.load(DM->dbFirmRok, QStringLiteral("select * from R00006QZ where ID = :ID"),
                       {{QStringLiteral("ID"), New ? -1 : Id}});
    return !DMDok->awcDok.isEmpty();
}

void LoadDokument(int Id, bool New, bool ShowProgress)
{
    services::WaitCursor hourglass;
    LoadProgress progress(ShowProgress);
    TDMDok& dm = *DMDok;
    db::Database& db = DM->dbFirmRok;
    TDokumentIds& ids = DokumentIds();
    const QVariantMap dok{{QStringLiteral("IDDOK"), Id}};
    wireVisibleFilter();

    progress.step(QStringLiteral("Przygotowanie zapisów..."));
    if (New)
        dm.awcZapis.load(db, QStringLiteral("select * from R00032QZ where ID = -1"));
    else
        dm.awcZapis.load(db, QStringLiteral("select * from R00032QZ where IDDOK = :IDDOK"), dok);

    progress.step(QStringLiteral("Przygotowanie rozliczeń rozrachunków..."));
    ids.RozrachDok.clear();
    {
        db::ControlsDisabled quiet(dm.awcZapis);
        for (dm.awcZapis.first(); !dm.awcZapis.eof(); dm.awcZapis.next()) {
            if (const int r = IdFieldValue(dm.awcZapis, QStringLiteral("IDROZR"))) ids.RozrachDok.insert(r);
        }
        dm.awcZapis.first();
    }
    if (New)
        dm.awcRozrPoz.load(db, QStringLiteral("select * from R00021QZ where ID = -1"));
    else
        dm.awcRozrPoz.load(db,
                           QStringLiteral("select * from R00021QZ where IDWN in (select IDROZR from R00032QZ "
                                          "where IDDOK = :IDDOK) or IDMA in (select IDROZR from R00032QZ "
                                          "where IDDOK = :IDDOK)"),
                           dok);
    {
        db::ControlsDisabled quiet(dm.awcRozrPoz);
        for (dm.awcRozrPoz.first(); !dm.awcRozrPoz.eof(); dm.awcRozrPoz.next()) {
            for (const QString& side : {QStringLiteral("IDWN"), QStringLiteral("IDMA")}) {
                if (const int r = IdFieldValue(dm.awcRozrPoz, side)) ids.RozrachDok.insert(r);
            }
        }
        dm.awcRozrPoz.first();
    }

    progress.step(QStringLiteral("Przygotowanie rozrachunków... (może zająć chwilkę)"));
    db::MemTable& items = dm.mdRozrach;
    {
        db::ControlsDisabled quiet(items);
        if (!items.isActive()) items.open();
        items.emptyTable();
        items.setFiltered(false);
        const QStringList clauses = RozrachIdClauses(ids.RozrachDok);
        db::Query& q = dm.qryRozrach;
        for (int i = 0; i < clauses.size(); i += kClausesPerQuery) {
            q.close();
            q.setSql(QStringLiteral("select * from R00020QZ where ") +
                     clauses.mid(i, kClausesPerQuery).join(QString()));
            q.open();
            items.loadFrom(q);
            q.close();
        }
        ids.RozrachLoaded = idsOf(items);
        items.setFiltered(true);
    }
    RefreshRozrachVisible();

    progress.step(QStringLiteral("Przygotowanie rejestru VAT..."));
    if (New)
        dm.awcVAT.load(db, QStringLiteral("select * from R00030QZ where ID = -1"));
    else
        dm.awcVAT.load(db, QStringLiteral("select * from R00030QZ where IDDOK = :IDDOK"), dok);
    {
        db::ControlsDisabled quiet(dm.mdVAT);
        if (!dm.mdVAT.isActive()) dm.mdVAT.open();
        dm.mdVAT.emptyTable();
        dm.mdVAT.loadFrom(dm.awcVAT);
        dm.mdVAT.first();
    }

    progress.step(QStringLiteral("Przygotowanie pozycji rejestru VAT..."));
    ids.VatDok = idsOf(dm.awcVAT);
    if (ids.VatDok.empty())
        dm.awcVATPoz.load(db, QStringLiteral("select * from R00031QZ where ID = -1"));
    else
        dm.awcVATPoz.load(
            db, QStringLiteral("select * from R00031QZ where IDVATREJ in (%1)").arg(idList(ids.VatDok)));
}

void RefreshRozrachVisible()
{
    TDokumentIds& ids = DokumentIds();
    ids.RozrachDokVisible.clear();
    for (const TZapisCache& z : DMDok->aZapisy) {
        if (z.IdRozr != 0) ids.RozrachDokVisible.insert(z.IdRozr);
    }
    wireVisibleFilter();
    db::MemTable& items = DMDok->mdRozrach;
    if (!items.isActive()) return;
    db::ControlsDisabled quiet(items);
    const QVariant current = items.isEmpty() ? QVariant() : items.fieldByName(kId).value();
    items.refilter();
    if (!current.isNull()) items.locate(kId, current);
}

void ClearDokumentWorkingSet()
{
    TDMDok& dm = *DMDok;
    for (db::Dataset* ds :
         std::initializer_list<db::Dataset*>{&dm.awcDok, &dm.awcZapis, &dm.awcRozrPoz, &dm.awcRozrach,
                                             &dm.awcVAT, &dm.awcVATPoz, &dm.mdRozrach, &dm.mdVAT})
        ds->close();
    dm.qryRozrach.close();
    dm.aZapisy.clear();
    TDokumentIds& ids = DokumentIds();
    ids = TDokumentIds();
}

bool SaveDokumentRozrach(const services::Asker& Tell)
{
    services::WaitCursor hourglass;
    TDMDok& dm = *DMDok;
    db::Database& db = DM->dbFirmRok;
    TDokumentIds& ids = DokumentIds();
    try {
        // Items: fresh rows of every item the document touches, the edited copy
        // written over them; only an item read at the load may be deleted.
        const std::set<int> inCopy = idsOf(dm.mdRozrach);
        ids.RozrachDok.insert(inCopy.begin(), inCopy.end());
        if (ids.RozrachDok.empty())
            dm.awcRozrach.load(db, QStringLiteral("select * from R00020QZ where ID = -1"));
        else
            dm.awcRozrach.load(
                db, QStringLiteral("select * from R00020QZ where ID in (%1)").arg(idList(ids.RozrachDok)));
        writeCopyIntoLog(dm.mdRozrach, dm.awcRozrach,
                         [&ids](int id) { return ids.RozrachLoaded.count(id) > 0; });

        if (dm.awcVAT.isActive()) writeCopyIntoLog(dm.mdVAT, dm.awcVAT, [](int) { return true; });

        QList<db::Dataset*> logs;
        for (db::Dataset* ds : std::initializer_list<db::Dataset*>{
                 &dm.awcDok, &dm.awcZapis, &dm.awcRozrach, &dm.awcRozrPoz, &dm.awcVAT, &dm.awcVATPoz}) {
            if (ds->isActive()) logs << ds;
        }
        // One transaction; on failure it is rolled back and every log keeps its changes.
        db::applyUpdates(db, logs);
    } catch (const std::exception& e) {
        services::Finding f;
        f.kind = services::FindingKind::Error;
        f.key = QStringLiteral("zapis");
        f.text = QStringLiteral("Próba zapisania dokumentu księgowego nie powiodła się.\r\nKod błędu:") +
                 u'"' + errorText(e) + u'"';
        f.icon = services::MessageIcon::Error;
        f.detail = errorText(e);
        if (Tell)
            Tell(f);
        else
            ::Tell(f);
        return false;
    }
    ids.RozrachLoaded = idsOf(dm.mdRozrach);
    return true;
}
