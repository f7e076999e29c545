// The launchers of the declaration lists; see DeklaracjeLaunchers.h.
#include "declarations/windows/DeklaracjeLaunchers.h"

#include "app/DMGServer.h"
#include "app/DMServer.h"
#include "app/SessionState.h"
#include "declarations/windows/ZoQZDeklaracjaPdf.h"
#include "platform/db/DatasetGuards.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/widgets/DataSourceComponent.h"
#include "services/MessageBoxes.h"
#include "services/Services.h"
#include "ui/DBGridSel.h"
#include "ui/WindowHelpers.h"

#include <QAction>
#include <QLabel>
#include <QVBoxLayout>

// Opens the declaration lists of the main window, one MDI child per kind of declaration, and warns
// about stored CIT-2 and PIT-5 declarations in superseded form versions. An Open routine describes
// its list in a TListaDeklaracji; createList then makes the window or brings the open one forward,
// and showList sets the close callback, binds the datasets and shows it. The global pointers below
// are the shared state: createList fills one, and a null one makes the next command build a new
// window. The income-tax lists get shared datasets of the data modules here; the other lists are
// passed none.
QPointer<TfrmBrDeklaracjeMain> frmBrDeklaracjeCIT;
QPointer<TfrmBrDeklaracjeMain> frmDeklaracjePIT5;
QPointer<TfrmBrDeklaracjeMain> frmDeklaracjePIT5L;
QPointer<TfrmBrDeklaracjeMain> frmBrDeklaracjeVAT;
QPointer<TfrmBrDeklaracjeMain> frmBrDeklaracjeVATUE;
QPointer<TfrmBrDeklaracjeMain> frmBrDeklaracjeVATUEK;
QPointer<TfrmBrDeklaracjeMain> frmBrDeklaracjeVAT27;
QPointer<TfrmBrDeklaracjeMain> frmBrJpkVAT7;

TfrmBrDeklaracjeBrakFormularza::TfrmBrDeklaracjeBrakFormularza(const QString& Caption, QWidget* parent)
    : TfrmBrDeklaracjeMain(parent), rows_(std::make_unique<db::MemTable>())
{
    setWindowTitle(Caption);
    lblBrakFormularza = new QLabel(EBrakFormularzaDeklaracji::Text(), this);
    lblBrakFormularza->setObjectName(QStringLiteral("lblBrakFormularza"));
    // Index 1 puts the text directly after the layout's first item. Under a layout that is not a
    // vertical box the label stays a child of the window without a place in it.
    if (auto* box = qobject_cast<QVBoxLayout*>(layout())) box->insertWidget(1, lblBrakFormularza);
    // The field names must match those the columns below ask for. No row is added anywhere, so the
    // grid shows its headings only.
    rows_->addField(QStringLiteral("ID"), db::FieldType::Integer);
    rows_->addField(QStringLiteral("WERSJA"), db::FieldType::Integer);
    rows_->addField(QStringLiteral("ROK_ID"), db::FieldType::Integer);
    rows_->addField(QStringLiteral("MIESIAC_ID"), db::FieldType::Integer);
    rows_->addField(QStringLiteral("refid"), db::FieldType::String, 50);
    rows_->addField(QStringLiteral("STAN"), db::FieldType::String, 50);
    dbgsDeklaracje->setColumns({{QStringLiteral("MIESIAC_ID"), QStringLiteral("OKRES")},
                                {QStringLiteral("ROK_ID"), QStringLiteral("ROK")},
                                {QStringLiteral("STAN"), QStringLiteral("STAN WYSYŁKI")},
                                {QStringLiteral("refid"), QStringLiteral("NR REFERENCYJNY")},
                                {QStringLiteral("ID"), QStringLiteral("ID"), 0, false},
                                {QStringLiteral("WERSJA"), QStringLiteral("WERSJA"), 0, false}});
    dseMain->setDataSet(rows_.get());
    acnNowy->setEnabled(false); // nothing to make a declaration with
}

TfrmBrDeklaracjeBrakFormularza::~TfrmBrDeklaracjeBrakFormularza()
{
    // rows_ is destroyed right after this body, while dseMain belongs to the base class and lives
    // longer; unbinding here keeps it from pointing at a dead table.
    dseMain->setDataSet(nullptr);
}

namespace {

struct TListaDeklaracji
{
    // Bound to one of the global pointers, so what is written through it outlasts this struct,
    // which lives only as long as the command.
    QPointer<TfrmBrDeklaracjeMain>& reference;
    // A pointer to the member, not a copy of its content: the slot is read at each launch, so a
    // window registered later is found without a change here.
    services::DeclarationLists::Create services::DeclarationLists::*slot;
    const char* caption;
    const char* name; // the window's object name
    bool incomeTax;   // bound to the shared datasets of the data modules
};

// Creates the list into its reference, or brings the open one to the front
// (false). Step 1 of every launcher.
bool createList(const TListaDeklaracji& l)
{
    const auto& create = services::declarationLists().*(l.slot);
    widgets::Form* created = nullptr;
    const QString caption = QString::fromUtf8(l.caption);
    const QString name = QString::fromUtf8(l.name);
    const bool made = windowhelpers::createMdiForm(
        l.reference.data(),
        [&]() -> widgets::Form* {
            // An empty slot means that no window is registered for this kind, and the placeholder
            // takes its place.
            TfrmBrDeklaracjeMain* w = create ? create() : new TfrmBrDeklaracjeBrakFormularza(caption);
            // Only the placeholder is named here; a registered window keeps the name it gave
            // itself.
            if (w && !create) w->setObjectName(name);
            return w;
        },
        created);
    // False also covers a factory that returned no window. The launchers stop on it, so the
    // datasets under a window that was already open are not bound again.
    if (!made || !created) return false;
    // The cast holds because the factory above makes nothing but TfrmBrDeklaracjeMain windows.
    l.reference = static_cast<TfrmBrDeklaracjeMain*>(created);
    return true;
}

void showListOrThrow(const TListaDeklaracji& l, const QList<db::Dataset*>& dataSets);

// Steps 2 and 3: the close callback, then the window as an MDI child over its
// datasets. A list whose datasets fail to open is destroyed, so that the next
// opening makes it again instead of finding a hidden half-open one.
void showList(const TListaDeklaracji& l, const QList<db::Dataset*>& dataSets)
{
    try {
        showListOrThrow(l, dataSets);
    } catch (const std::exception& e) {
        delete l.reference.data();
        l.reference = nullptr;
        // A db::Error carries its text as a QString; what() of the other exceptions is read as
        // UTF-8.
        const auto* dbError = dynamic_cast<const db::Error*>(&e);
        ShowError(dbError ? dbError->message() : QString::fromUtf8(e.what()));
    }
}

void showListOrThrow(const TListaDeklaracji& l, const QList<db::Dataset*>& dataSets)
{
    TfrmBrDeklaracjeMain* w = l.reference;
    // The callback runs long after l is gone, so it captures the address of the global pointer and
    // not l itself.
    QPointer<TfrmBrDeklaracjeMain>* ref = &l.reference;
    w->SetOnClose([ref](widgets::CloseAction& action) { CloseMdiChild(action, *ref); });
    const bool placeholder = dynamic_cast<TfrmBrDeklaracjeBrakFormularza*>(w) != nullptr;
    // Three cases go without shared datasets: a list outside the income tax, the placeholder,
    // which is already bound to its own empty table, and a launcher that had no data module to
    // take them from.
    if (!l.incomeTax || placeholder || dataSets.isEmpty()) {
        ShowMdiChildWithDataSets(w, {}, {});
        return;
    }
    // Sources and sets are paired by position: the declarations first, then the owners.
    QList<db::DataSource*> sources{w->dseMain};
    QList<db::Dataset*> sets{dataSets.at(0)};
    if (dataSets.size() > 1)
        if (auto* udzial = w->findChild<widgets::DataSourceComponent*>(QStringLiteral("dseUdzial"))) {
            // Both lists grow together, and only when the window has an owner source; otherwise
            // the second dataset is left out and the pairs still match.
            sources << udzial;
            sets << dataSets.at(1);
        }
    ShowMdiChildWithDataSets(w, sources, sets);
}

TListaDeklaracji listaCIT2()
{
    return {frmBrDeklaracjeCIT, &services::DeclarationLists::BrDeklaracjeCIT, "Deklaracje CIT-2",
            "frmBrDeklaracjeCIT", true};
}

} // namespace

void CheckStareDeklaracjeCIT2()
{
    if (!DM) return;
    db::Query& q = DM->qryCIT2;
    q.close();
    // The shared query is limited to the open fiscal year, so declarations of 2004 or 2006 are
    // found only while such a year is open. It is left open with these dates for the list that is
    // bound to it next.
    q.paramByName(QStringLiteral("DATA_OD")).setAsDate(CurrentRok.PoczRoku.date());
    q.paramByName(QStringLiteral("DATA_DO")).setAsDate(CurrentRok.KoniecRoku.date());
    q.open();
    bool rok2004 = false, rok2006 = false;
    {
        // The walk over the rows would otherwise move the current row in controls bound to this
        // query.
        db::ControlsDisabled quiet(q);
        for (q.first(); !q.eof(); q.next()) {
            const int rok = q.fieldByName(QStringLiteral("ROK_ID")).asInt();
            const int wersja = q.fieldByName(QStringLiteral("WERSJA")).asInt();
            // For example, a 2004 row in version 14 sets the flag, while one in version 15 does
            // not; rows of years other than these two are passed over.
            if (rok == 2004 && wersja != 15) rok2004 = true;
            if (rok == 2006 && wersja != 17) rok2006 = true;
        }
        q.first();
    }
    if (!rok2004 && !rok2006) return;
    QString lata;
    // With both flags set the text becomes "2004 r. i 2006 r."; with one, that year stands alone.
    if (rok2004) lata = QStringLiteral("2004 r.");
    if (rok2006) lata += (lata.isEmpty() ? QString() : QStringLiteral(" i ")) + QStringLiteral("2006 r.");
    ShowInformation(QStringLiteral("Istnieją deklaracje za ") + lata +
                    QStringLiteral(" wystawione w starszej wersji programu.") + QStringLiteral("\r\n") +
                    QStringLiteral(" Należy je usunąć i wystawić ponownie."));
}

void CheckStareDeklaracjePIT5()
{
    if (!DMG) return;
    db::Query& q = DMG->qryPIT5Check;
    // Closes the query on each way out, also when an exception leaves for the handler in
    // OpenDeklaracjePIT5.
    struct Closer
    {
        db::Query& q;
        ~Closer() { q.close(); }
    } closer{q};
    for (const auto& [rok, wersja] : {std::pair{2004, 13}, std::pair{2005, 14}}) {
        // On the second pass the query is still open from the first one and has to be closed
        // before it takes new parameters.
        q.close();
        q.paramByName(QStringLiteral("ROKID")).setAsInt(rok);
        q.paramByName(QStringLiteral("WERSJA")).setAsInt(wersja);
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            if (q.fieldByName(QStringLiteral("ROKID")).asInt() == rok)
                ShowInformation(
                    QStringLiteral("W programie istnieją deklaracje za %1 r. wystawione w starszej "
                                   "wersji programu.\rNależy je usunąć i wystawić ponownie.")
                        .arg(rok));
        }
    }
}

void OpenDeklaracjeCIT2()
{
    const TListaDeklaracji l = listaCIT2();
    if (!createList(l)) return;
    // Runs only for a newly made window, because the check reopens qryCIT2, the very query an open
    // list is showing. A failed check is reported and the list opens all the same.
    try {
        CheckStareDeklaracjeCIT2();
    } catch (const std::exception& e) {
        ShowError(QString::fromStdString(e.what()));
    }
    showList(l, {DM ? &DM->qryCIT2 : nullptr});
}

void OpenDeklaracjePIT5()
{
    // Unlike for CIT-2, the check comes before createList, so the warning can appear even when the
    // list is already open. It uses a query of its own, so the rows of an open list are not
    // disturbed.
    try {
        CheckStareDeklaracjePIT5();
    } catch (const std::exception& e) {
        ShowError(QString::fromStdString(e.what()));
    }
    const TListaDeklaracji l{frmDeklaracjePIT5, &services::DeclarationLists::DeklaracjePIT5,
                             "Deklaracje PIT-5", "frmDeklaracjePIT5", true};
    if (!createList(l)) return;
    QList<db::Dataset*> sets;
    // The order matters: showListOrThrow binds the first set to dseMain and the second to
    // dseUdzial.
    if (DMG) sets = {&DMG->qryPIT5, &DMG->tblGlobalUdzialowiec};
    showList(l, sets);
}

void OpenDeklaracjePIT5L()
{
    const TListaDeklaracji l{frmDeklaracjePIT5L, &services::DeclarationLists::DeklaracjePIT5L,
                             "Deklaracje PIT-5L", "frmDeklaracjePIT5L", true};
    if (!createList(l)) return;
    QList<db::Dataset*> sets;
    if (DMG) sets = {&DMG->qryPIT5L, &DMG->qryUdzialowcyPIT5L};
    showList(l, sets);
}

namespace {

void openOwnList(const TListaDeklaracji& l)
{
    if (!createList(l)) return;
    // With no sets passed, showListOrThrow binds nothing to the window.
    showList(l, {});
}

} // namespace

void OpenDeklaracjeVAT7()
{
    openOwnList({frmBrDeklaracjeVAT, &services::DeclarationLists::BrDeklaracjeVAT, "Deklaracje VAT-7",
                 "frmBrDeklaracjeVAT", false});
}

void OpenDeklaracjeVATUE()
{
    openOwnList({frmBrDeklaracjeVATUE, &services::DeclarationLists::BrDeklaracjeVATUE, "Deklaracje VAT UE",
                 "frmBrDeklaracjeVATUE", false});
}

void OpenDeklaracjeVATUEK()
{
    openOwnList({frmBrDeklaracjeVATUEK, &services::DeclarationLists::BrDeklaracjeVATUEK,
                 "Korekty deklaracji Vat-UE", "frmBrDeklaracjeVATUEK", false});
}

void OpenDeklaracjeVAT27()
{
    openOwnList({frmBrDeklaracjeVAT27, &services::DeclarationLists::BrDeklaracjeVAT27, "Deklaracje VAT-27",
                 "frmBrDeklaracjeVAT27", false});
}

void OpenDeklaracjeJpkVAT7()
{
    openOwnList({frmBrJpkVAT7, &services::DeclarationLists::BrJpkVAT7, "Część deklaracyjna JPK-V7M/JPK-V7K",
                 "frmBrJpkVAT7", false});
}
