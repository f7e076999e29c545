/*
 * Connects the ledger's windows to the function slots that open them. One function assigns a
 * lambda to each slot in the ledger, shell, windows and text printer services and to a few hooks
 * reached through accessor functions. No window opens and nothing is computed while it runs; a
 * lambda forwards to the window's own function when its slot is called. The slots have these
 * targets only after the function has run. The one class adapts the general progress box to the
 * turnover and balance computation.
 */
#include "ledger/windows/LedgerWindowServices.h"

#include "ledger/Bilans.h"
#include "ledger/ZestSald.h"
#include "ledger/windows/BilansDialogs.h"
#include "ledger/windows/DefBilansWindows.h"
#include "ledger/windows/DefF01.h"
#include "ledger/windows/ESFWindows.h"
#include "ledger/windows/WynikFinansowyKomenda.h"
#include "ledger/windows/ZestF01.h"
#include "ledger/windows/brDziennik.h"
#include "ledger/windows/brObrDziennikiZest.h"
#include "ledger/windows/brZapisyGrupy.h"
#include "ledger/windows/brZapisyKonta.h"
#include "ledger/windows/brZapisySeria.h"
#include "ledger/windows/brZestDziennik.h"
#include "ledger/windows/frmTxtRep.h"
#include "ledger/windows/frmZestBilansTab.h"
#include "ledger/windows/frmZestRachWyn.h"
#include "ledger/windows/frmZestSald.h"
#include "services/Services.h"
#include "ui/ProgressBox.h"

namespace {

// The progress box of the turnover and balance computation.
class ZestSaldProgressBox : public TZestSaldProgress
{
public:
    // Caption and range are set before Show so the box appears with them, and Done goes back to 0
    // so that a second Start does not continue the old count.
    void Start(const QString& Caption, int Max) override
    {
        box_.Caption = Caption;
        box_.Min = 0;
        box_.Max = Max;
        box_.Done = 0;
        box_.Show();
    }
    void Step(const QString& Info) override
    {
        box_.Info = Info;
        box_.StepIt();
    }
    void Finish() override { box_.Close(); }

private:
    // Lives as long as the progress object, so what Start sets holds through the Step calls until
    // Finish closes the box.
    TProgressBox box_;
};

} // namespace

void registerLedgerWindowServices()
{
    auto& ledger = services::ledger();
    // Text printouts, account entries and journals.
    ledger.editEscCode = [](const QString& name, const QString& code) { return EditEscCode(name, code); };
    // The settings are read inside the lambda, at each call, not once at registration.
    services::textPrinter().applySettings = [](report::TextReport& report) {
        ApplyTextPrinterSettingsTo(report, ReadTextPrinterSettings());
    };
    ledger.showZapisyKonta = [] { ShowZapisyKonta(); };
    ledger.showZapisyGrupy = [] { ShowZapisyGrupy(); };
    ledger.showZapisySeria = [] { ShowZapisySeria(); };
    ledger.showZestDziennik = [] { ShowZestDziennik(); };
    ledger.showDziennik = [] { ShowDziennik(); };
    ledger.showObrDziennikiZest = [] { ShowObrDziennikiZest(); };
    // The four arguments become one aggregate, so their order here must match the order of its
    // fields.
    ZapisyKontaBrowser() = [](const QString& numer, const QDate& from, const QDate& to, bool postedOnly) {
        OpenZapisyKonta({numer, from, to, postedOnly});
    };

    // Turnover and balance lists.
    auto& shell = services::shell();
    shell.obrotyWybranych = [] { ShowObrotyWybranych(); };
    shell.obrotyMiesieczne = [] { ShowObrotyMiesieczne(); };
    shell.obrotyAnalityczne = [] { ShowObrotyAnalityczne(); };
    shell.wynikFinansowy = [] { WynikFinansowy(); };
    // A unique_ptr cannot be copied, so the computed list is moved on and the caller gives it up.
    ZestSaldWindow() = [](std::unique_ptr<TZestSald> zest) { return ShowZestSald(std::move(zest)); };
    TZestSald::SetProgressFactory([] { return std::make_unique<ZestSaldProgressBox>(); });

    // The balance sheet and the profit and loss statement, their definitions.
    ledger.showBilansTab = [] { ShowBilansTab(); };
    // The slot's two numbers and text are ignored: the window opens the same way whatever the
    // caller passes.
    ledger.showRachunekWyn = [](int, int, const QString&) { ShowRachunekWyn(); };
    // The ledger service has a slot of the same name that calls ShowBilansTab; this one calls
    // ShowBrowseBilansTab.
    services::windows().showBilansTab = [] { ShowBrowseBilansTab(); };
    services::windows().showRachunek = [] { ShowRachunekDef(); };
    BilansPeriodDialog() = [](TOkresZestawienia& okres) { return ExecuteFiltrBilansTab(okres); };
    RachunekWynPeriodDialog() = [](TOkresZestawienia& okres) { return ExecuteFiltrRachunekWyn(okres); };

    // F-01 and the electronic financial statement.
    ledger.showDefF01 = [] { ShowDefF01(); };
    ledger.showZestF01 = [] { ShowZestF01(); };
    ledger.exportSprawozdanieFinansowe = [] { ExportSprawozdanieFinansowe(); };
    ledger.runESprawozdaniaOnline = [] { RunESprawozdaniaOnline(); };
}
