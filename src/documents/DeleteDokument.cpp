// Deleting a document goes through the document editor's working set, so that
// its settlement items and allocations end as consistent as when a posting is
// removed in the editor: the postings are taken off their items there, the VAT
// entries and the header are deleted there, and the editor's writer stores it
// all in one transaction. The postings themselves are deleted afterwards in
// short transactions, so that a large document does not hold the year's write
// lock for long.
#include "documents/DeleteDokument.h"

#include "app/DMServer.h"
#include "app/ErrorInfo.h"
#include "app/RecordLocks.h"
#include "app/ZoUser.h"
#include "documents/DokumentWorkingSet.h"
#include "documents/RecordScan.h"
#include "documents/RozrachunkiDekretow.h"
#include "platform/db/DatasetGuards.h"
#include "platform/db/Sqlite.h"
#include "services/MessageBoxes.h"

#include <QVector>
#include <set>

namespace {

constexpr int kPostingsPerTransaction = 200;

const QString kId = QStringLiteral("ID");

QVector<int> rowIds(db::Dataset& ds)
{
    QVector<int> ids;
    db::ControlsDisabled quiet(ds);
    for (ds.first(); !ds.eof(); ds.next())
        ids << IdFieldValue(ds, kId);
    return ids;
}

void removeAll(db::Dataset& ds)
{
    db::ControlsDisabled quiet(ds);
    ds.checkBrowseMode();
    ds.setFiltered(false);
    for (ds.first(); !ds.isEmpty(); ds.first())
        ds.remove();
}

// One statement per posting; a transaction is committed after every batch.
void deletePostings(const QVector<int>& ids)
{
    db::Database& db = DM->dbFirmRok;
    db::Statement st(db.connection(), QStringLiteral("delete from R00032QZ where ID = ?"));
    for (int from = 0; from < ids.size(); from += kPostingsPerTransaction) {
        db::Transaction tx(db);
        for (int i = from; i < ids.size() && i < from + kPostingsPerTransaction; ++i) {
            db::ResetGuard reset(st);
            st.bind(1, ids[i]);
            st.exec();
        }
        tx.commit();
    }
}

bool deleteSteps(int Id, QString& Message)
{
    TDM& dm = *DM;
    if (!LoadDokumentHeader(Id, false)) {
        Message = QStringLiteral("Dokument został usunięty przez innego operatora.");
        return false;
    }
    if (dm.awcDok.fieldByName(QStringLiteral("ZAKS")).asString() == QLatin1String("T")) {
        Message = QStringLiteral("Nie można usuwać zaksięgowanych dokumentów!");
        return false;
    }
    LoadDokument(Id, false, false);
    QString holder;
    if (!LockDokument(Id, holder)) {
        Message = holder;
        return false;
    }

    const QVector<int> postings = rowIds(dm.awcZapis);
    const std::set<int> own(postings.begin(), postings.end());
    {
        db::ControlsDisabled quiet(dm.awcRozrPoz);
        for (dm.awcRozrPoz.first(); !dm.awcRozrPoz.eof(); dm.awcRozrPoz.next()) {
            const int idDek = IdFieldValue(dm.awcRozrPoz, QStringLiteral("IDDEK"));
            if (idDek != 0 && !own.count(idDek)) {
                Message =
                    QStringLiteral("Dokumentu nie można usunąć, gdyż zawiera rozliczenia rozrachunków z "
                                   "automatycznym rozliczeniem różnic kursowych w innym dokumencie.");
                return false;
            }
        }
    }

    try {
        for (int id : postings) {
            // Taking one posting off may delete an exchange-difference posting of the document.
            if (!dm.awcZapis.locate(kId, id)) continue;
            SubtractDekretFromRozrach(id, dm.awcZapis, dm.mdRozrach, dm.awcRozrPoz,
                                      dm.awcZapis.fieldByName(QStringLiteral("KWOTA")).asDouble(),
                                      dm.awcZapis.fieldByName(QStringLiteral("KWOTAWAL")).asDouble());
            if (dm.awcZapis.locate(kId, id) && !dm.awcZapis.fieldByName(QStringLiteral("IDROZR")).isNull()) {
                dm.awcZapis.edit();
                dm.awcZapis.fieldByName(QStringLiteral("IDROZR")).clear();
                dm.awcZapis.post();
            }
        }
    } catch (const std::exception&) {
        Message = QStringLiteral("Nie udało się usunąć dekretów.");
        return false;
    }

    if (!ZoUser || !ZoUser->HasRight(Right::DeleteVatEntry, true)) return false;

    try {
        removeAll(dm.mdVAT);
        removeAll(dm.awcVATPoz);
    } catch (const std::exception&) {
        Message = QStringLiteral("Nie udało się usunąć wpisów do rejestru VAT.");
        return false;
    }

    dm.awcDok.first();
    dm.awcDok.remove();
    if (!SaveDokumentRozrach()) return false;

    try {
        deletePostings(rowIds(dm.awcZapis));
    } catch (const std::exception& e) {
        ShowErrorInfo(e, QStringLiteral("Wystąpił błąd przy usuwaniu dekretów."));
    }
    return true;
}

// The user's lock rows go and the working set is dropped on every way out.
void finish()
{
    try {
        ClearUserLocks();
    } catch (const std::exception&) {
        // Stale rows of this user never block him, and the next start clears them.
    }
    ClearDokumentWorkingSet();
}

} // namespace

bool DeleteDokument(int Id, QString& Message, bool ShowMessage)
{
    Message.clear();
    bool deleted = false;
    try {
        deleted = deleteSteps(Id, Message);
    } catch (...) {
        finish();
        throw;
    }
    finish();
    if (ShowMessage && !Message.isEmpty()) ShowInformation(Message);
    return deleted;
}
