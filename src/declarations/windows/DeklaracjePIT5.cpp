// The PIT-5 and PIT-5L lists; see DeklaracjePIT5.h.
#include "declarations/windows/DeklaracjePIT5.h"

#include "app/DMGServer.h"
#include "app/Rights.h"
#include "app/SessionState.h"
#include "app/ZoUser.h"
#include "app/windows/WindowRoutines.h"
#include "declarations/Pit5Deklaracja.h"
#include "declarations/Pit5LDeklaracja.h"
#include "declarations/PitRun.h"
#include "declarations/windows/ZoQZDeklaracjaPdf.h"
#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/widgets/DataSourceComponent.h"
#include "services/MessageBoxes.h"
#include "ui/DBGridSel.h"
#include "ui/prnPrev.h"

#include <QApplication>
#include <QBoxLayout>
#include <QSplitter>

namespace {

// Runs the list of an owner's monthly PIT-5 or PIT-5L declarations: the owners on the left drive
// the declarations on the right, which can be made, edited, deleted, printed or paid by transfer.
// A move in the owners' dataset reaches dseUdzialDataChange through OwnerLink, and the list query
// is reopened for the new owner. The commands check the user's right, hand the work to the form in
// FormularzPIT or to a run class, and reopen the list. Printing fills two private queries that
// feed the print library until AfterPrint releases them. One class serves both kinds, told apart
// by pit5L_.
const char* const kStarsze = "Podgląd starszych deklaracji jest niedostępny w tej wersji programu.";

// Holds the flag for the length of a scope, so that an early return or an exception clears it too.
// The commands test the flag first and do nothing while another one is running.
struct Busy
{
    bool& flag;
    explicit Busy(bool& f) : flag(f) { flag = true; }
    ~Busy() { flag = false; }
};

} // namespace

class TfrmDeklaracjePIT5::OwnerLink : public db::DataLink
{
public:
    explicit OwnerLink(TfrmDeklaracjePIT5& w) : w_(w) {}
    // A changed dataset and a mere move to another row are handled alike; dseUdzialDataChange
    // sorts out whether the owner really differs.
    void dataSetChanged(db::DataSource&) override { w_.dseUdzialDataChange(); }
    void scrolled(db::DataSource&) override { w_.dseUdzialDataChange(); }

private:
    TfrmDeklaracjePIT5& w_;
};

TfrmDeklaracjePIT5::Formularz& TfrmDeklaracjePIT5::FormularzPIT()
{
    // One form routine shared by both kinds of list. It is empty until set from outside, and the
    // commands test it before they call it.
    static Formularz form;
    return form;
}

TfrmDeklaracjePIT5::TfrmDeklaracjePIT5(bool Pit5L, QWidget* parent)
    : TfrmBrDeklaracjeMain(parent), pit5L_(Pit5L), qryDekl_(std::make_unique<db::Query>()),
      qryZal_(std::make_unique<db::Query>())
{
    setObjectName(Pit5L ? QStringLiteral("frmDeklaracjePIT5L") : QStringLiteral("frmDeklaracjePIT5"));
    setWindowTitle(Pit5L ? QStringLiteral("Deklaracje PIT-5L") : QStringLiteral("Deklaracje PIT-5"));
    // The launcher finds this source by its object name to bind the owners, so the name must stay
    // as it is.
    dseUdzial = new widgets::DataSourceComponent(this, QStringLiteral("dseUdzial"));
    ownerLink_ = std::make_unique<OwnerLink>(*this);
    dseUdzial->addLink(ownerLink_.get());
    dbgUdzial = new TDBGridSel(this);
    dbgUdzial->setObjectName(QStringLiteral("dbgUdzial"));
    dbgUdzial->setDataSource(dseUdzial);
    dbgUdzial->setColumns({{QStringLiteral("NUMER"), QStringLiteral("NUMER")},
                           {QStringLiteral("NAZWISKO"), QStringLiteral("NAZWISKO")},
                           {QStringLiteral("IMIEPIERWSZE"), QStringLiteral("IMIĘ PIERWSZE")},
                           {QStringLiteral("IMIEDRUGIE"), QStringLiteral("IMIĘ DRUGIE")},
                           {QStringLiteral("NIP"), QStringLiteral("NIP")},
                           {QStringLiteral("PESEL"), QStringLiteral("PESEL")},
                           {QStringLiteral("DATAURODZENIA"), QStringLiteral("DATA URODZENIA")}});
    // A declaration is named by its month and year (position 4).
    dbgsDeklaracje->setColumns({{QStringLiteral("POZ_4"), QStringLiteral("DATA")}});
    // The owners left of the declarations, with a splitter between.
    if (auto* box = qobject_cast<QBoxLayout*>(layout())) {
        // The grid's place is read before the grid is taken out, so that the splitter goes in at
        // the same position.
        const int at = box->indexOf(dbgsDeklaracje);
        auto* splitter = new QSplitter(Qt::Horizontal, this);
        splitter->setObjectName(QStringLiteral("splUdzial"));
        box->removeWidget(dbgsDeklaracje);
        splitter->addWidget(dbgUdzial);
        splitter->addWidget(dbgsDeklaracje);
        box->insertWidget(at, splitter, 1);
    }
    for (db::Query* q : {qryDekl_.get(), qryZal_.get()}) {
        // These two queries are the window's own and serve printing only, so that a printout does
        // not disturb the shared list query.
        q->setDatabaseName(QStringLiteral("dbGlobal"));
        q->setSessionName(QStringLiteral("ssnGlobal"));
    }
    // The launcher opens the shared list query before it binds the owners: until
    // an owner is chosen the list is that of no owner, not an error.
    if (DMG) {
        db::Param& p = (Pit5L ? DMG->qryPIT5L : DMG->qryPIT5).paramByName(QStringLiteral("IDWLASC"));
        // Set only when nothing is assigned; a value left by an earlier opening stays until
        // dseUdzialDataChange compares it with the current owner.
        if (!p.isAssigned()) p.setAsInt(-1);
    }
    // The PIT-5L list shows the flat-rate owners: one whose choice changed
    // meanwhile joins or leaves it when the list is activated again.
    if (Pit5L) onActivate = [this] { FormActivate(); };
    onNowy = [this] { acnNowyExecute(); };
    onEdycja = [this] { acnEdycjaExecute(); };
    onUsun = [this] { acnUsunExecute(); };
}

TfrmDeklaracjePIT5::~TfrmDeklaracjePIT5()
{
    // The link goes first, so that unbinding the dataset below cannot call back into a window that
    // is being destroyed. The source is a child widget's component and outlives ownerLink_, which
    // must not stay registered in it.
    dseUdzial->removeLink(ownerLink_.get());
    dbgUdzial->setDataSource(nullptr);
    dseUdzial->setDataSet(nullptr);
}

db::Field* TfrmDeklaracjePIT5::ownerField(const char* name) const
{
    db::Dataset* ds = dseUdzial->dataSet();
    // Null stands for no owner as well as for a missing field, so callers have to test the result
    // before they read it.
    if (!ds || !ds->isActive() || ds->isEmpty()) return nullptr;
    return ds->findField(QLatin1String(name));
}

int TfrmDeklaracjePIT5::ownerId() const
{
    db::Field* f = ownerField("ID");
    // -1 is the same "no owner" value that the constructor puts into IDWLASC.
    return f ? f->asInt() : -1;
}

namespace {

int listInt(db::Dataset* ds, const char* name)
{
    // 0 means that there is no current declaration; reopen takes a year of 0 as "select nothing".
    if (!ds || !ds->isActive() || ds->isEmpty()) return 0;
    db::Field* f = ds->findField(QLatin1String(name));
    return f ? f->asInt() : 0;
}

} // namespace

int TfrmDeklaracjePIT5::GetRokId()
{
    return listInt(ListDataSet(), "ROKID");
}

int TfrmDeklaracjePIT5::GetMiesiacId()
{
    return listInt(ListDataSet(), "MIESIACID");
}

double TfrmDeklaracjePIT5::GetKwotaPrzelewu()
{
    db::Dataset* ds = ListDataSet();
    if (!ds || !ds->isActive() || ds->isEmpty()) return 0;
    db::Field* f = ds->findField(QStringLiteral("KWOTA"));
    return f ? f->asDouble() : 0;
}

void TfrmDeklaracjePIT5::dseUdzialDataChange()
{
    // Until the launcher has bound the list there is no query here, and an owner change has
    // nothing to reload.
    auto* ds = dynamic_cast<db::Query*>(ListDataSet());
    if (!ds) return;
    const int id = ownerId();
    // Notices also come when the owner is unchanged, for example after the owners are reopened on
    // the same row. Without this test each would reload the list and lose the selected
    // declaration.
    if (ds->isActive() && ds->paramByName(QStringLiteral("IDWLASC")).value() == QVariant(id)) return;
    ds->close();
    ds->paramByName(QStringLiteral("IDWLASC")).setAsInt(id);
    ds->open();
    UpdateActions();
}

void TfrmDeklaracjePIT5::FormActivate()
{
    db::Dataset* owners = dseUdzial->dataSet();
    if (!owners || !owners->isActive()) return;
    const int id = ownerId();
    // Reopening puts the owners on their first row, so the id is taken beforehand and looked up
    // again afterwards. An owner who has left the list is simply not found, and the list follows
    // whichever row is then current.
    owners->close();
    owners->open();
    if (id >= 0) owners->locate(QStringLiteral("ID"), id);
    // Does nothing when the link has already loaded the list for this owner.
    dseUdzialDataChange();
}

void TfrmDeklaracjePIT5::reopen(int Rok, int Miesiac)
{
    db::Dataset* ds = ListDataSet();
    if (!ds) return;
    ds->close();
    ds->open();
    // Year and month are looked up together, since the month number repeats from year to year.
    if (Rok) ds->locate(QStringLiteral("ROKID;MIESIACID"), QVariant(QVariantList{Rok, Miesiac}));
    UpdateActions();
}

void TfrmDeklaracjePIT5::acnNowyExecute()
{
    if (ownerId() < 0) {
        ShowInformation(
            pit5L_ ? QStringLiteral("Przed obliczeniem deklaracji PIT-5L należy zdefiniować udziałowców.")
                   : QStringLiteral("Przed obliczeniem deklaracji PIT-5 należy zdefiniować udziałowców."));
        return;
    }
    // A second start is refused while one of this window's commands runs or a statement window is
    // open.
    if (busy_ || IsStatementWindowOpen()) return;
    int rok = 0, mies = 0;
    bool saved = false;
    {
        Busy busy(busy_);
        if (!ZoUser || !ZoUser->HasRight(Right::AddDeclaration, true)) {
            reopen(0, 0);
            return;
        }
        db::Dataset* ds = ListDataSet();
        const bool pusta = !ds || !ds->isActive() || ds->isEmpty();
        // The first row is the newest declaration, and GetRokId and GetMiesiacId below read the
        // current row; without this move the new period would be reckoned from whichever row was
        // selected.
        if (!pusta) ds->first();
        // With an empty list the two ids are 0, and the start of the open fiscal year is passed
        // along for that case.
        const TPitOkres okres =
            PitNowyOkres(pusta, GetRokId(), GetMiesiacId(), CurrentRok.PoczRoku.date().year(),
                         CurrentRok.PoczRoku.date().month());
        rok = okres.Rok;
        mies = okres.Miesiac;
        // A DEKLARACJA of 1 marks an owner taxed at the flat rate; a missing field counts as not
        // flat.
        const bool flatRate = ownerField("DEKLARACJA") && ownerField("DEKLARACJA")->asInt() == 1;
        // A firm of the suite without its profit-and-loss assignments would give
        // a declaration computed from nothing.
        if (const int firma = DMG ? PitFirmaBezPrzypisan(DMG->dbGlobal, ownerId(), rok) : 0) {
            // Comes before the other checks; a non-zero result is the firm without assignments,
            // and it is named in the text.
            ShowInformation(PitBrakPrzypisanTekst(pit5L_, firma, rok));
        } else if (rok < (pit5L_ ? 2005 : 2006)) {
            // The first year with an entry form differs by kind: a declaration for 2005 is refused
            // as PIT-5 but goes on as PIT-5L.
            ShowInformation(QString::fromUtf8(kStarsze));
        } else if (!pit5L_ && flatRate &&
                   AskYesNo(
                       QStringLiteral("Wybrany udziałowiec ma zadeklarowane rozliczanie wg stawki 19%.\r\n"
                                      "Wystawiana deklaracja będzie dotyczyć wyłącznie dochodów z najmu, "
                                      "podnajmu, dzierżawy itp.")) != mrYes) {
        } else if (!FormularzPIT()) {
            // Reached when the flat-rate question was answered yes or was not needed. Any other
            // answer ends in the empty branch above, with saved still false.
            ShowInformation(EBrakFormularzaDeklaracji::Text());
        } else {
            saved = FormularzPIT()(pit5L_, rok, mies, ownerId(), true);
        }
    }
    // Run after the Busy scope has ended, and whether or not anything was saved; if the period
    // exists by now, it becomes the current row.
    reopen(rok, mies);
    // Has to follow the reopen, because PrintDeklaracja and PrintPrzelew take their period from
    // the current row.
    if (saved) PrintAfterSave(false);
}

void TfrmDeklaracjePIT5::acnEdycjaExecute()
{
    if (busy_) return;
    // Read before the form opens, so that the list can return to the same declaration afterwards.
    int rok = GetRokId(), mies = GetMiesiacId();
    bool saved = false;
    {
        Busy busy(busy_);
        if (!ZoUser || !ZoUser->HasRight(Right::EditDeclaration, true)) {
            reopen(rok, mies);
            return;
        }
        if (rok < (pit5L_ ? 2005 : 2006))
            ShowInformation(QString::fromUtf8(kStarsze));
        else if (!FormularzPIT())
            ShowInformation(EBrakFormularzaDeklaracji::Text());
        else
            saved = FormularzPIT()(pit5L_, rok, mies, ownerId(), false);
    }
    reopen(rok, mies);
    if (saved) PrintAfterSave(false);
}

void TfrmDeklaracjePIT5::acnUsunExecute()
{
    if (busy_) return;
    {
        Busy busy(busy_);
        if (ZoUser && ZoUser->HasRight(Right::DeleteDeclaration, true) && DMG) {
            db::Dataset* ds = ListDataSet();
            // Brings the rows up to date before the question, so that the emptiness test and the
            // choice of the newest rest on the stored state.
            if (ds) ds->refresh();
            if (ds && ds->isActive() && !ds->isEmpty() &&
                AskYesNo(QStringLiteral("Czy chcesz usunąć deklarację za ostatni miesiąc?")) != mrNo) {
                // The newest whatever row is selected; the delete checks it again in its transaction.
                ds->first();
                try {
                    std::unique_ptr<TPitRun> run;
                    if (pit5L_)
                        run = std::make_unique<TPit5LRun>();
                    else
                        run = std::make_unique<TPit5Run>();
                    // The run is told the owner and the period of the first row before
                    // DeleteNewest, which works on what was set here.
                    run->SetOwner(ownerId());
                    run->SetOkres(GetRokId(), GetMiesiacId());
                    run->DeleteNewest();
                } catch (const db::Error& e) {
                    // A refused or failed delete is shown, and the list is still reopened below
                    // with no period to look for.
                    ShowError(e.message());
                }
            }
        }
    }
    reopen(0, 0);
}

void TfrmDeklaracjePIT5::PrintDeklaracja(bool FinishNow)
{
    const int rok = GetRokId();
    // This limit holds for PIT-5 only; PIT-5L goes straight on to the stored row.
    if (!pit5L_ && rok <= 2000) {
        ShowInformation(QString::fromUtf8(kStarsze));
        return;
    }
    PrintStoredPit5(ownerId(), rok, GetMiesiacId(), pit5L_, FinishNow);
}

void TfrmDeklaracjePIT5::PrintStoredPit5(int OwnerId, int Year, int Month, bool Pit5L, bool Finish)
{
    // The year and the kind decide the table, the form set and how an attachment is looked for;
    // the code below only follows this description.
    const TPitWydruk w = PitWydruk(Year, Pit5L);
    const QStringList where = {QStringLiteral("where idwlasciciela=:IDWLASCICIELA"),
                               QStringLiteral("and miesiacid=:MIESIACID"),
                               QStringLiteral("and rokid=:ROKID")};
    // Loads one row set for the owner, month and year and tells whether anything was found. The
    // three parameters must be named as in the where lines above, which both queries share.
    const auto open = [&](db::Query& q, QStringList sql) {
        q.close();
        q.setSql(sql);
        q.paramByName(QStringLiteral("IDWLASCICIELA")).setAsInt(OwnerId);
        q.paramByName(QStringLiteral("MIESIACID")).setAsInt(Month);
        q.paramByName(QStringLiteral("ROKID")).setAsInt(Year);
        q.open();
        return !q.isEmpty();
    };
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The cursor override has to be undone exactly once, also on the early returns below.
    struct Restore
    {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    try {
        if (!open(*qryDekl_, QStringList{QStringLiteral("select * from ") + w.Tabela} + where)) {
            ShowInformation(QStringLiteral("Nie znaleziono deklaracji PIT5."));
            return;
        }
        if (w.SzukajZalacznika) {
            QStringList sql = QStringList{QStringLiteral("select * from D00016QZ")} + where;
            // A negative Deklaracja means that the attachment table is not narrowed further; 0
            // already adds "and deklaracja=0".
            if (w.Deklaracja >= 0) sql << QStringLiteral("and deklaracja=%1").arg(w.Deklaracja);
            if (!open(*qryZal_, sql)) {
                ShowInformation(QStringLiteral("Nie znaleziono deklaracji PIT5A."));
                return;
            }
        }
        // Set 0 stands for a year whose form has no print set, although its row was found.
        if (w.Set == 0) {
            ShowInformation(QString::fromUtf8(kStarsze));
            return;
        }
        // The preview opens on the form's first page, not on its annex's.
        bool first = true;
        const auto add = [&first](report::Report& page, int) {
            AddPreviewReport(&page, first, false);
            first = false;
        };
        if (!LoadPrintLibrary(library_)) return;
        library_.PrintFormSet(w.Set, qryDekl_.get(), add);
        db::Field* pole = w.PoleZalacznika.isEmpty() ? nullptr : qryDekl_->findField(w.PoleZalacznika);
        // The attachment pages follow the main form only when the field named for this year holds
        // a number above 0; an empty name or a missing field counts as none.
        if (pole && pole->asInt() > 0) library_.PrintFormSet(kPit5ASet, qryZal_.get(), add);
    } catch (const db::Error& e) {
        ShowError(e.message());
    }
    if (Finish) PreviewOrPrint();
}

void TfrmDeklaracjePIT5::ReleasePit5PrintLibrary()
{
    // Undoes PrintStoredPit5 in reverse: first the library that was fed from the queries, then the
    // queries themselves.
    library_.Release();
    qryDekl_->close();
    qryZal_->close();
}

void TfrmDeklaracjePIT5::AfterPrint()
{
    // Each list keeps its own library object, so the PIT-5L list releases its own too.
    ReleasePit5PrintLibrary();
}

void TfrmDeklaracjePIT5::PrintPrzelew(bool FinishNow)
{
    // A missing owner or field gives an empty text, so the transfer can be filled in without a
    // test per field.
    const auto text = [this](const char* name) {
        db::Field* f = ownerField(name);
        return f ? f->asString() : QString();
    };
    // The amount and the period come from the selected declaration, while both parties of the
    // transfer are read from the current owner's row.
    plwPrzelew.Pozostale.Kwota = GetKwotaPrzelewu();
    plwPrzelew.Pozostale.Data = QDate::currentDate();
    plwPrzelew.Podatkowe.Formularz = pit5L_ ? tfPIT5L : tfPIT5;
    plwPrzelew.Podatkowe.NrIdent = text("NIP");
    // The period is given as the first day of its month: March 2006 becomes 2006-03-01. The max
    // lifts a month of 0, which would make no valid date, to January.
    plwPrzelew.Podatkowe.Okres = QDate(GetRokId(), std::max(1, GetMiesiacId()), 1);
    plwPrzelew.NaDobro.Nazwa = text("USNAZWA");
    plwPrzelew.NaDobro.Miasto = text("USADRES1") + QLatin1Char(' ') + text("USADRES2");
    plwPrzelew.NaDobro.NumerKonta = text("USNRKONTA");
    plwPrzelew.WCiezar.Nazwa = text("NAZWISKO") + QLatin1Char(' ') + text("IMIEPIERWSZE");
    plwPrzelew.WCiezar.Miasto = text("MIEJSCOWOSC");
    plwPrzelew.WCiezar.Kod = text("KODPOCZTOWY");
    plwPrzelew.WCiezar.UlicaDom = text("ULICA") + QLatin1Char(' ') + text("DOM");
    plwPrzelew.WCiezar.NumerKonta = text("BANKNRRACHUNKU");
    // Takes no transfer as an argument, so plwPrzelew has to be filled before this call.
    EditPrzelew(FinishNow);
}
