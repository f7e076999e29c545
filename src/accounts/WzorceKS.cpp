// Posting templates; see WzorceKS.h.
#include "accounts/WzorceKS.h"

#include "app/DataSetUtils.h"
#include "platform/db/Dataset.h"
#include "platform/db/DatasetGuards.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "services/Findings.h"
#include "services/MessageBoxes.h"
#include "services/Services.h"

// Checks the accounts of a template line and deletes a template together with its lines. The
// filter text built here is what ties lines to their template, and DeleteWzorzec relies on it to
// reach them. Removals gather in the two datasets until SaveCachedUpdates writes them at the end.
QString WzorzecPozFilter(int Id)
{
    return QStringLiteral("ID_WZORCA=") + QString::number(Id);
}

void CheckWzorzecPoz(const QString& KontoWn, const QString& KontoMa, QString& Message, bool& FocusMa)
{
    // Cleared first, because the return on success leaves both outputs as they are here.
    Message.clear();
    FocusMa = false;
    if (KontoWn.trimmed().isEmpty() && KontoMa.trimmed().isEmpty()) {
        Message = QStringLiteral("Musi być podane chociaż jedno z kont (WN,MA).");
        return;
    }
    // Required: without the documents' posting check no line is stored (throws).
    const auto& check = services::documents().checkDekret;
    bool errorWn = false, errorMa = false;
    QString text;
    check(KontoWn, KontoMa, 1, errorWn, errorMa, text);
    if (!errorWn && !errorMa) return;
    Message = text;
    // When both accounts are at fault, the debit account gets the focus.
    FocusMa = errorMa && !errorWn;
}

bool DeleteWzorzec(db::Dataset& Wzorce, db::Dataset& Pozycje)
{
    if (!Wzorce.isActive() || Wzorce.isEmpty()) return false;
    // Read before anything is removed: the lines are found by this id, and the template row goes
    // last.
    const int id = Wzorce.fieldByName(QStringLiteral("ID")).asInt();
    {
        db::ControlsDisabled quiet(Pozycje);
        // Every line of the template, whatever the dataset shows now.
        const QString filter = Pozycje.filter();
        // The caller's filter and its on/off state are put back after the loop, also when a
        // removal has thrown.
        const bool filtered = Pozycje.isFiltered();
        Pozycje.setFilter(WzorzecPozFilter(id));
        Pozycje.setFiltered(true);
        try {
            // Each removal shrinks the filtered set, so the loop takes the first row until none is
            // left.
            while (!Pozycje.isEmpty()) {
                Pozycje.first();
                Pozycje.remove();
            }
        } catch (const db::Error&) {
            Tell(services::Finding::info(QStringLiteral("wzorzec-1"),
                                         QStringLiteral("Wystąpił błąd przy usuwaniu pozycji wzorca.")));
        }
        Pozycje.setFilter(filter);
        Pozycje.setFiltered(filtered);
    }
    try {
        Wzorce.remove();
    } catch (const db::Error&) {
        Tell(services::Finding::info(QStringLiteral("wzorzec-2"),
                                     QStringLiteral("Wystąpił błąd przy usuwaniu wzorca.")));
    }
    return SaveCachedUpdates({&Wzorce, &Pozycje}, true, false);
}
