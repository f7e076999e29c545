// Deleting a document goes through the document editor's working set, so that
// its settlement items and allocations end as consistent as when a posting is
// removed in the editor: the postings are taken off their items there, then the
// postings, the VAT entries and the header are deleted there, and the editor's
// writer stores it all in one transaction. Deleting the postings in a later
// transaction of their own could leave postings without a header, on items
// already reduced, when it failed; one transaction leaves the document whole.
#include "documents/DeleteDokument.h"

#include "app/RecordLocks.h"
#include "app/ZoUser.h"
#include "documents/DMDokumenty.h"
#include "documents/DokumentWorkingSet.h"
#include "documents/RecordScan.h"
#include "documents/RozrachunkiDekretow.h"
#include "platform/db/DatasetGuards.h"
#include "services/Findings.h"
#include "services/MessageBoxes.h"

#include <QVector>
#include <set>

namespace {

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

bool deleteSteps(int Id, QString& Message, bool& Shown)
{
    TDMDok& dm = *DMDok;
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

    removeAll(dm.awcZapis);
    dm.awcDok.first();
    dm.awcDok.remove();
    if (!SaveDokumentRozrach()) {
        // The writer has shown its error; the caller of a selection still needs the reason.
        Message = QStringLiteral("Nie udało się usunąć dokumentu.");
        Shown = true;
        return false;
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
    bool shown = false;
    try {
        deleted = deleteSteps(Id, Message, shown);
    } catch (...) {
        finish();
        throw;
    }
    finish();
    if (ShowMessage && !shown && !Message.isEmpty())
        Tell(services::Finding::info(QStringLiteral("usun"), Message));
    return deleted;
}
