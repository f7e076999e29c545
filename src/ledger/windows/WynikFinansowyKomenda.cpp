/*
 * Runs the transfer to the financial result as one command, from the checks to the report of the
 * outcome. The user's right, the open database and the remembered statement are checked first. The
 * numbering lock is then requested before the dialog opens and released when the function returns.
 * The dialog fills the entries, and the run receives them with hooks that drive a progress box.
 */
#include "ledger/windows/WynikFinansowyKomenda.h"

#include "app/DMServer.h"
#include "app/MonthClosing.h"
#include "app/RecordLocks.h"
#include "app/ZoUser.h"
#include "app/windows/frmWynikFin.h"
#include "ledger/WynikFinansowy.h"
#include "platform/widgets/FieldDataLink.h"
#include "services/MessageBoxes.h"
#include "ui/ProgressBox.h"
#include "ui/ZoInfoWindow.h"

#include <exception>

namespace {

constexpr int kLockNumeracja = -3;

// The numbering lock goes on every way out, whether it was taken or not.
class NumberingLock
{
public:
    NumberingLock() { taken_ = LockDokument(kLockNumeracja, holder_); }
    // Destructors are noexcept by default, so an exception leaving ReleaseLock would end the
    // program; it is caught here.
    ~NumberingLock()
    {
        try {
            ReleaseLock(kLockNumeracja);
        } catch (const std::exception&) {
            // A row left by a workstation that lost its year is stale once it ends.
        }
    }
    NumberingLock(const NumberingLock&) = delete;
    NumberingLock& operator=(const NumberingLock&) = delete;
    bool taken() const { return taken_; }

private:
    QString holder_;
    bool taken_ = false;
};

} // namespace

void WynikFinansowy()
{
    if (!ZoUser || !ZoUser->HasRight(Right::EnterDocuments, true)) return;
    if (!DM || !DM->dbFirmRok.isOpen()) return;
    if (!RachunekWynZapamietany()) {
        ShowInformation(WynikFinText::Brak);
        return;
    }
    NumberingLock lock;
    TWynikFinResult entries;
    if (!ExecuteWynikFin(entries)) return;
    // A refused lock is reported only after the dialog is confirmed, so cancelling shows no
    // message; nothing has been posted yet.
    if (!lock.taken()) {
        ShowInformation(WynikFinText::Zajete);
        return;
    }

    // The hooks capture the box by reference, so it is declared before them and outlives them.
    TProgressBox box;
    TWynikFinHooks hooks;
    hooks.progressStart = [&box](const QString& caption, int max) {
        box.Caption = caption;
        box.Info.clear();
        box.Min = 0;
        box.Max = max;
        box.Done = 0;
        box.Show();
    };
    hooks.progressStep = [&box](const QString& info) {
        box.Info = info;
        box.StepIt();
    };
    hooks.progressFinish = [&box] { box.Close(); };

    TWynikFinRun run;
    try {
        run = PrzeksiegujWynikFinansowy(entries, hooks);
    } catch (const std::exception& e) {
        // An exception can skip progressFinish, so the box is closed here, before the error is
        // shown.
        box.Close();
        widgets::reportDataError(e);
        return;
    }
    if (run.Status == TWynikFinStatus::NoList) {
        ShowInformation(WynikFinText::BrakZestawienia);
        return;
    }
    if (!run.Lines.isEmpty()) {
        TZoInfoWindow info;
        info.setCaption(WynikFinText::Caption);
        info.setText(WynikFinText::NieUdalo);
        info.setIconType(itWarning);
        info.setInfo(run.Lines);
        info.setShowInfo(true);
        info.Execute();
    } else {
        ShowInformation(WynikFinText::Zakonczone);
    }
    // Reached with or without reported lines; the earlier returns skip it.
    if (DM->tblDokumenty.isActive()) DM->tblDokumenty.refresh();
}
