// The declaration list base; see brDeklaracjeMain.h.
#include "declarations/windows/brDeklaracjeMain.h"

#include "app/GlobalRoutines.h"
#include "app/PrintPit5Library.h"
#include "app/Rights.h"
#include "app/ZoUser.h"
#include "app/windows/WindowRoutines.h"
#include "declarations/RodzajeDeklaracji.h"
#include "declarations/windows/ZoDeclarationSender.h"
#include "declarations/windows/ZoQZDeklaracjaPdf.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/report/Report.h"
#include "platform/widgets/DataSourceComponent.h"
#include "services/MessageBoxes.h"
#include "services/Services.h"
#include "ui/ActionKit.h"
#include "ui/DBGridSel.h"
#include "ui/DialogKeys.h"
#include "ui/GridSearch.h"
#include "ui/WindowHelpers.h"
#include "ui/prnPrev.h"

#include <QAction>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

// Follows the list dataset: the actions change with its rows.
class TfrmBrDeklaracjeMain::DataLink : public db::DataLink
{
public:
    // Keeps only a reference to the window, so the window has to unhook the link from dseMain
    // before it goes; the destructor does this first.
    explicit DataLink(TfrmBrDeklaracjeMain& owner) : owner_(owner) {}
    void dataSetChanged(db::DataSource&) override { owner_.refreshActions(); }
    void recordChanged(db::DataSource&, db::Field*) override { owner_.refreshActions(); }
    // Moving to another row asks the virtual availability answers again, so a descendant may base
    // them on the selected row.
    void scrolled(db::DataSource&) override { owner_.refreshActions(); }
    void stateChanged(db::DataSource&) override { owner_.refreshActions(); }

private:
    TfrmBrDeklaracjeMain& owner_;
};

namespace {

// Decodes the literals as UTF-8, which the Polish letters in the captions need; the source must
// stay saved in that encoding.
QString S(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

TfrmBrDeklaracjeMain::TfrmBrDeklaracjeMain(QWidget* parent) : widgets::Form(parent)
{
    setObjectName(QStringLiteral("frmBrDeklaracjeMain"));
    setWindowTitle(QStringLiteral("Deklaracje"));
    setKeyPreview(true);
    using actionkit::newAction;
    plwPrzelew.Podatkowe.TypIdent = tiNIP;
    plwPrzelew.Podatkowe.TypOkresu = toMiesiac;

    dseMain = new widgets::DataSourceComponent(this, QStringLiteral("dseMain"));
    link_ = std::make_unique<DataLink>(*this);
    dseMain->addLink(link_.get());

    acnEdycja = newAction(this, "acnEdycja", S("&Edytuj"), S("Edycja wskazywanej pozycji"), Qt::Key_F2);
    acnNowy = newAction(this, "acnNowy", S("&Nowy"), S("Dodanie nowej pozycji"), Qt::Key_Insert);
    acnUsun = newAction(this, "acnUsun", S("&Usuń"), S("Usunięcie wskazanej pozycji"), Qt::Key_Delete);
    acnZamknij = newAction(this, "acnZamknij", S("&Zamknij"), S("Zamknięcie okna"));
    acnDruk =
        newAction(this, "acnDruk", S("Druk"), S("Drukowanie formularza"), QKeySequence(Qt::CTRL | Qt::Key_D));
    acnPrzelew =
        newAction(this, "acnPrzelew", S("Przelew"), S("Wydruk formularza przelewu do Urzędu Skarbowego"),
                  QKeySequence(Qt::CTRL | Qt::Key_P));
    auto same = [this](const char* name, const char* caption) {
        // The caption serves as the hint too, for operations whose text already says everything.
        return newAction(this, name, S(caption), S(caption));
    };
    acnWyslijZCertyfikatem = same("acnWyslijZCertyfikatem", "Podpisz certyfikatem i wyślij deklarację");
    acnWyslijZKwota = same("acnWyslijZKwota", "Podpisz kwotą i wyślij deklarację");
    acnZweryfikuj = same("acnZweryfikuj", "Sprawdź status przetwarzania e-Deklaracji");
    acnPobierzUPO = same("acnPobierzUPO", "Pobierz UPO");
    acnDrukujZNumeremUPO = newAction(this, "acnDrukujZNumeremUPO", S("Drukuj deklarację z numerem UPO"));
    acnEksportujEDeklaracjeDoPliku =
        newAction(this, "acnEksportujEDeklaracjeDoPliku", S("Eksportuj do pliku XML e-Deklaracji"),
                  S("Wyeksportuj zaznaczoną deklarację do pliku XML na dysku komputera"));

    // The three edit handlers are looked up when the action fires, so a descendant can assign them
    // after this constructor has run; an unset one makes the command do nothing.
    connect(acnEdycja, &QAction::triggered, this, [this] {
        if (onEdycja) onEdycja();
    });
    connect(acnNowy, &QAction::triggered, this, [this] {
        if (onNowy) onNowy();
    });
    connect(acnUsun, &QAction::triggered, this, [this] {
        if (onUsun) onUsun();
    });
    connect(acnZamknij, &QAction::triggered, this, [this] { close(); });
    connect(acnDruk, &QAction::triggered, this, [this] { acnDrukExecute(); });
    connect(acnPrzelew, &QAction::triggered, this, [this] { acnPrzelewExecute(); });
    // Both sending commands share one path; the flag alone picks the certificate (true) or the
    // income amount (false) as the signature.
    connect(acnWyslijZCertyfikatem, &QAction::triggered, this, [this] { SendSelected(true); });
    connect(acnWyslijZKwota, &QAction::triggered, this, [this] { SendSelected(false); });
    connect(acnZweryfikuj, &QAction::triggered, this, [this] { VerifyStatus(); });
    connect(acnPobierzUPO, &QAction::triggered, this, [this] { acnPobierzUPOExecute(); });
    connect(acnDrukujZNumeremUPO, &QAction::triggered, this, [this] { acnDrukujZNumeremUPOExecute(); });
    connect(acnEksportujEDeklaracjeDoPliku, &QAction::triggered, this,
            [this] { acnEksportujEDeklaracjeDoPlikuExecute(); });

    // The tool bar: print, transfer, search, help (the speed buttons carry no caption).
    sbnDruk = actionkit::speedButton(this, "sbnDruk", acnDruk->toolTip(), QStyle::SP_FileDialogDetailedView);
    sbPrzelew =
        actionkit::speedButton(this, "sbPrzelew", acnPrzelew->toolTip(), QStyle::SP_DialogApplyButton);
    sbnPomoc = actionkit::speedButton(this, "sbnPomoc", S("Pomoc (F1)"), QStyle::SP_DialogHelpButton);
    // Ties each button to its action both ways: a click triggers the action, and a change of the
    // action copies its enabled state back. refreshActions therefore sets only the actions and the
    // buttons follow.
    for (auto [button, action] : {std::pair{sbnDruk, acnDruk}, std::pair{sbPrzelew, acnPrzelew}}) {
        // Plain pointers for the lambda to capture by value, since structured bindings cannot be
        // captured before C++20.
        QToolButton* b = button;
        QAction* a = action;
        connect(b, &QToolButton::clicked, a, &QAction::trigger);
        connect(a, &QAction::changed, b, [b, a] { b->setEnabled(a->isEnabled()); });
    }
    connect(sbnPomoc, &QToolButton::clicked, this, [] { ShowProgramHelp(); });

    dbgsDeklaracje = new TDBGridSel(this);
    dbgsDeklaracje->setObjectName(QStringLiteral("dbgsDeklaracje"));
    dbgsDeklaracje->setDataSource(dseMain);
    gsSzukaj = new TGridSearch(this);
    actionkit::dressToolButton(gsSzukaj, "gsSzukaj", S("Szukanie w kolumnie tabeli (Ctrl+S)"),
                               QStyle::SP_FileDialogContentsView);
    gsSzukaj->setGrid(dbgsDeklaracje);

    btnEdit = actionkit::actionButton(this, "btnEdit", acnEdycja);
    btnAdd = actionkit::actionButton(this, "btnAdd", acnNowy);
    btnDelete = actionkit::actionButton(this, "btnDelete", acnUsun);
    btnEdeklaracje = new QPushButton(QStringLiteral("e-Deklaracje"), this);
    btnEdeklaracje->setObjectName(QStringLiteral("btnEdeklaracje"));
    btnEdeklaracje->setAutoDefault(false);
    btnAnuluj = actionkit::actionButton(this, "btnAnuluj", acnZamknij);
    setCancelButton(btnAnuluj);

    // The e-declaration operations: the popup of the button (shown above it) and
    // the "Operacje" submenu of the window's popup.
    const QList<QAction*> eActions = {acnWyslijZCertyfikatem, acnWyslijZKwota,
                                      acnZweryfikuj,          acnPobierzUPO,
                                      acnDrukujZNumeremUPO,   acnEksportujEDeklaracjeDoPliku};
    bpmEdeklaracje = new QMenu(this);
    bpmEdeklaracje->setObjectName(QStringLiteral("bpmEdeklaracje"));
    // The button's popup and the "Operacje" submenu hold the same QAction objects, so one
    // setEnabled applies in both places.
    bpmEdeklaracje->addActions(eActions);
    connect(btnEdeklaracje, &QPushButton::clicked, this, [this] {
        // A negative y in the button's coordinates lies above it: a menu 150 pixels high starts at
        // y = -150 and ends at the button's top edge.
        bpmEdeklaracje->popup(btnEdeklaracje->mapToGlobal(QPoint(0, -bpmEdeklaracje->sizeHint().height())));
    });

    pumFunkcje = new QMenu(this);
    pumFunkcje->setObjectName(QStringLiteral("pumFunkcje"));
    pumFunkcje->addActions({acnEdycja, acnNowy, acnUsun, acnZamknij, acnDruk, acnPrzelew});
    miOperacje = pumFunkcje->addMenu(QStringLiteral("Operacje"));
    miOperacje->setObjectName(QStringLiteral("miOperacje"));
    miOperacje->addActions(eActions);
    QAction* miSzukaj =
        newAction(this, "tmiSzukaj", S("&Szukaj"), QString(), QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(miSzukaj, &QAction::triggered, gsSzukaj, [this] { gsSzukaj->Click(); });
    QAction* miPomoc = newAction(this, "tmiPomoc", S("Pomoc"), QString(), Qt::Key_F1);
    connect(miPomoc, &QAction::triggered, sbnPomoc, &QToolButton::click);
    pumFunkcje->addActions({miSzukaj, miPomoc});
    // With this policy the grid emits a signal instead of handling the context menu itself; the
    // position arrives in widget coordinates and popup() needs screen ones.
    dbgsDeklaracje->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(dbgsDeklaracje, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { pumFunkcje->popup(dbgsDeklaracje->mapToGlobal(at)); });

    auto* tools = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{sbnDruk, sbPrzelew, gsSzukaj, sbnPomoc})
        tools->addWidget(w);
    tools->addStretch(1);
    auto* buttons = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{btnEdit, btnAdd, btnDelete, btnEdeklaracje, btnAnuluj})
        buttons->addWidget(w);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    // The stretch factor 1 gives the spare height to the grid, while the tool and button rows keep
    // theirs.
    layout->addWidget(dbgsDeklaracje, 1);
    layout->addLayout(buttons);

    onKeyDown = [this](int& key, Qt::KeyboardModifiers shift) { keyDown(key, shift); };
    // The dataset is opened on show and not here, because a descendant binds it to dseMain only
    // after this base constructor has finished.
    onShow = [this] { UpdateActions(); };
    // The callback is read at closing time, so SetOnClose may be called at any moment before that;
    // it gets the action by reference and can change it.
    onClose = [this](widgets::CloseAction& action) {
        if (onCloseCallback_) onCloseCallback_(action);
    };
    // Inside the constructor virtual calls reach the base versions, so SupportsEDeklaracje answers
    // false and the "e-Deklaracje" button starts hidden. The descendant's own answer counts from
    // the next refresh, at the latest when the window is shown.
    refreshActions();
}

// The link goes first: detaching the grid and the dataset may notify, and refreshActions must not
// run on a window being destroyed, where virtual calls no longer reach the descendant.
TfrmBrDeklaracjeMain::~TfrmBrDeklaracjeMain()
{
    dseMain->removeLink(link_.get());
    dbgsDeklaracje->setDataSource(nullptr);
    dseMain->setDataSet(nullptr);
    sender_.reset();
}

// ---- virtual operations -------------------------------------------------------------------------

void TfrmBrDeklaracjeMain::PrintDeklaracja(bool) {}

// Also called when the print library was missing and nothing was prepared, so an override must
// cope with having nothing to release.
void TfrmBrDeklaracjeMain::AfterPrint() {}

void TfrmBrDeklaracjeMain::PrintWithUPO()
{
    ShowMessage(S("Ta deklaracja nie obsługuje wydruku z numerem UPO."));
}

void TfrmBrDeklaracjeMain::PrintPrzelew(bool) {}

bool TfrmBrDeklaracjeMain::SupportsEDeklaracje()
{
    return false;
}

// False also keeps SendSelected from calling StoreDaneWysylki, so the row stays as it was.
bool TfrmBrDeklaracjeMain::SendEDeklaracja(TDaneWysylki&, bool)
{
    return false;
}

void TfrmBrDeklaracjeMain::StoreDaneWysylki(const TDaneWysylki&) {}

void TfrmBrDeklaracjeMain::VerifyStatus() {}

double TfrmBrDeklaracjeMain::GetKwotaPrzelewu()
{
    // Zero makes PrintAfterSave skip the question about the transfer.
    return 0;
}

void TfrmBrDeklaracjeMain::GetNazwaDeklaracji(QString& Nazwa)
{
    Nazwa.clear();
}

ZxPtr<IZxDaneEDeklaracji> TfrmBrDeklaracjeMain::GetDaneEDeklaracji()
{
    // Without a user or the right the result is an empty pointer, and SendThroughSender then stops
    // before it touches the sender.
    if (!ZoUser || !ZoUser->HasRight(Right::EditDeclaration, true)) return {};
    TZoQZDeklaracjaPdf dispatcher;
    // The kind comes from the virtual GetRodzajDeklaracji, which is 0 in the base, and not from
    // FindRodzajDeklaracji. The month goes before the year.
    return dispatcher.GetDaneEDeklaracji(GetRodzajDeklaracji(), GetMiesiacId(), GetRokId());
}

std::uint8_t TfrmBrDeklaracjeMain::GetRodzajDeklaracji()
{
    return 0;
}

namespace {

// A field of the list's current row; nullptr without rows or without the field.
db::Field* rowField(db::Dataset* ds, const char* name)
{
    // Covers an unbound, closed or empty dataset, so the getters below can be called at any time
    // and fall back to 0 or an empty string.
    if (!ds || !ds->isActive() || ds->isEmpty()) return nullptr;
    return ds->findField(QLatin1String(name));
}

} // namespace

int TfrmBrDeklaracjeMain::GetRokId()
{
    db::Field* f = rowField(ListDataSet(), "ROK_ID");
    // Zero stands for no row as well as for a missing column; callers cannot tell the two apart.
    return f ? f->asInt() : 0;
}

int TfrmBrDeklaracjeMain::GetMiesiacId()
{
    db::Field* f = rowField(ListDataSet(), "MIESIAC_ID");
    return f ? f->asInt() : 0;
}

// ---- operations ---------------------------------------------------------------------------------

QString TfrmBrDeklaracjeMain::GetRefId()
{
    db::Field* f = rowField(ListDataSet(), "refid");
    return f ? f->asString() : QString();
}

int TfrmBrDeklaracjeMain::GetId()
{
    db::Field* f = rowField(ListDataSet(), "ID");
    return f ? f->asInt() : 0;
}

int TfrmBrDeklaracjeMain::GetWersja()
{
    db::Field* f = rowField(ListDataSet(), "WERSJA");
    return f ? f->asInt() : 0;
}

std::uint8_t TfrmBrDeklaracjeMain::FindRodzajDeklaracji()
{
    QString nazwa;
    GetNazwaDeklaracji(nazwa);
    // The leading :: is needed: without it the name would find this member function, which takes
    // no arguments, instead of the free one.
    return ::FindRodzajDeklaracji(nazwa, GetWersja());
}

bool TfrmBrDeklaracjeMain::AskPrint()
{
    return AskYesNo(S("Czy chcesz wydrukować deklarację?")) == mrYes;
}

// Builds one print job: the declaration and the optional transfer are both added with FinishNow
// false, and the preview or printout then comes once for the two.
void TfrmBrDeklaracjeMain::PrintAfterSave(bool Batched)
{
    if (!AskPrint()) return;
    // LoadPrintLibrary only ever sets this flag, so a failure from an earlier print would
    // otherwise count against this one.
    printLibraryMissing_ = false;
    PrintDeklaracja(false);
    // A zero or negative amount brings no question; the user is asked only when there is something
    // to pay.
    if (GetKwotaPrzelewu() > 0 && AskYesNo(S("Czy wydrukować przelew do Urzędu Skarbowego?")) == mrYes)
        PrintPrzelew(false);
    // A batched caller gets neither the preview nor AfterPrint from here, so both are left to it.
    if (Batched) return;
    // Nothing printed (the print library missing, said already): no empty preview.
    if (printLibraryMissing_ && (!frmPrintPreview || frmPrintPreview->reportCount() == 0)) {
        // Reached only with no preview or an empty one. If the library was missing but a transfer
        // was added, reportCount is 1 and the job goes on to PreviewOrPrint.
        AfterPrint();
        return;
    }
    try {
        PreviewOrPrint();
    } catch (...) {
        // AfterPrint has to run on failure too; the exception is then passed on, so the release
        // happens exactly once on either path.
        AfterPrint();
        throw;
    }
    AfterPrint();
}

void TfrmBrDeklaracjeMain::SendSelected(bool Certyfikat)
{
    db::Field* f = rowField(ListDataSet(), "STAN");
    const QString stan = f ? f->asString() : QString();
    // An empty STAN covers a list without that column, a list without rows and a row with no
    // status; none of them can be sent.
    if (stan.isEmpty()) {
        ShowMessage(S("Wybrana deklaracja nie obsługuje wysyłki e-Deklaracji."));
        return;
    }
    // Stops a second sending of a declaration that is still being processed.
    if (stan == StanEDeklaracji::WTrakcie) {
        ShowMessage(S("Wybrana deklaracja została już wysłana i jest w fazie przetwarzania."));
        return;
    }
    TDaneWysylki dane;
    // The answer is stored only after a successful sending; both steps are virtual, and the list
    // supplies them.
    if (SendEDeklaracja(dane, Certyfikat)) StoreDaneWysylki(dane);
}

bool TfrmBrDeklaracjeMain::SendThroughSender(TDaneWysylki& Dane, bool Certyfikat)
{
    // Held until the method returns, because LoadDane receives only the raw pointer.
    ZxPtr<IZxDaneEDeklaracji> data = GetDaneEDeklaracji();
    if (!data) return false;
    TZoDeclarationSender& sender = GetSender();
    if (!sender.LoadDane(data.get())) {
        sender.ShowErrors();
        return false;
    }
    // Dane is overwritten even when the sending fails, so callers must go by the returned value;
    // FinishSend follows whether or not a reference number came back.
    Dane = sender.Send(Certyfikat, IsTestSystem());
    sender.FinishSend();
    return !Dane.RefId.isEmpty();
}

TZoDeclarationSender& TfrmBrDeklaracjeMain::GetSender()
{
    // Created on first use and kept until the window is destroyed, so sending and fetching the UPO
    // work with the same sender.
    if (!sender_) sender_ = std::make_unique<TZoDeclarationSender>();
    return *sender_;
}

bool TfrmBrDeklaracjeMain::IsTestSystem()
{
    QString value;
    GetFirmParam(QStringLiteral("SYSTEM_EDEKLARACJI"), value);
    // Only the exact text "0" selects the test system; an empty or any other value means the real
    // server.
    return value == QLatin1String("0");
}

db::Dataset* TfrmBrDeklaracjeMain::ListDataSet() const
{
    return dseMain->dataSet();
}

bool TfrmBrDeklaracjeMain::isEmptyList() const
{
    db::Dataset* ds = ListDataSet();
    return !ds || !ds->isActive() || ds->isEmpty();
}

bool TfrmBrDeklaracjeMain::PrzelewAvailable()
{
    // The transfer printing counts as present when its callback has been set; EditPrzelew checks
    // the same callback before running it.
    return bool(services::transfers().editPrzelew);
}

int TfrmBrDeklaracjeMain::EditPrzelew(bool FinishNow)
{
    const auto& edit = services::transfers().editPrzelew;
    if (!edit) return 0;
    // Clears finishNow_ on every way out, including an exception from the editor. It sets false
    // and does not restore an earlier value.
    struct Flag
    {
        bool& on;
        ~Flag() { on = false; }
    } flag{finishNow_};
    finishNow_ = FinishNow;
    services::PrzelewDruk druk;
    druk.podatkowy = true;
    druk.odbiorcaUrzad = true;
    druk.finishNow = FinishNow;
    return edit(plwPrzelew, druk);
}

void TfrmBrDeklaracjeMain::UpdateActions()
{
    db::Dataset* ds = ListDataSet();
    if (ds && !ds->isActive()) {
        try {
            // Opening can notify the link and refresh the actions already; the call at the end
            // still covers an unbound dataset and a failed opening, after which the row actions
            // stay disabled.
            ds->open();
        } catch (const std::exception& e) {
            ShowError(QString::fromStdString(e.what()));
        }
    }
    refreshActions();
}

void TfrmBrDeklaracjeMain::refreshActions()
{
    // Guards against re-entry: the virtual calls below may touch the dataset, whose notifications
    // lead back here through the link.
    if (updating_) return;
    updating_ = true;
    const bool rows = !isEmptyList();
    // acnNowy and acnZamknij are left out on purpose of the row check: an empty list must still
    // allow adding its first declaration and closing.
    for (QAction* a : {acnEdycja, acnUsun, acnDruk})
        a->setEnabled(rows);
    acnPrzelew->setEnabled(rows && PrzelewAvailable());
    const bool e = SupportsEDeklaracje();
    for (QAction* a :
         {acnWyslijZCertyfikatem, acnWyslijZKwota, acnZweryfikuj, acnPobierzUPO, acnDrukujZNumeremUPO})
        a->setEnabled(rows && e);
    // Independent of the sending support: the CIT-2 list offers the export although
    // SupportsEDeklaracje stays false there. Its "e-Deklaracje" button is hidden, so the command
    // is reached through the "Operacje" submenu.
    acnEksportujEDeklaracjeDoPliku->setEnabled(rows && EksportDoPlikuAvailable());
    // Hidden, the button leaves its place to "&Zamknij" (the row's layout closes up).
    btnEdeklaracje->setVisible(e);
    // A list that supports sending but has no rows shows the button greyed instead of hiding it.
    btnEdeklaracje->setEnabled(e && rows);
    updating_ = false;
}

// ---- handlers -----------------------------------------------------------------------------------

bool TfrmBrDeklaracjeMain::LoadPrintLibrary(TPrintPit5Library& Library)
{
    if (Library.Load()) return true;
    // Remembered for PrintAfterSave, which uses it to avoid opening an empty preview after this
    // message.
    printLibraryMissing_ = true;
    ShowError(QStringLiteral("Nie można załadować biblioteki wydruków deklaracji \"%1\" z folderu \"%2\". "
                             "Deklaracja nie zostanie wydrukowana.")
                  .arg(TPrintPit5Library::FileName(), QDir::toNativeSeparators(TPrintPit5Library::Folder())));
    return false;
}

void TfrmBrDeklaracjeMain::acnDrukExecute()
{
    // True finishes the printout within the call, so AfterPrint can release its resources straight
    // away.
    PrintDeklaracja(true);
    AfterPrint();
}

void TfrmBrDeklaracjeMain::acnPrzelewExecute()
{
    PrintPrzelew(true);
}

void TfrmBrDeklaracjeMain::acnPobierzUPOExecute()
{
    if (IsTestSystem()) {
        ShowInformation(S("Operacja dostępna wyłącznie dla serwera rzeczywistego."));
        return;
    }
    db::Field* f = rowField(ListDataSet(), "STAN");
    // The status and reference number are read from the current row; each is an empty string when
    // its column is missing.
    GetSender().GetUPO(f ? f->asString() : QString(), GetRefId());
}

void TfrmBrDeklaracjeMain::acnDrukujZNumeremUPOExecute()
{
    // Checked before the virtual call, so an override of PrintWithUPO reached from this command
    // can count on a non-empty reference number.
    if (GetRefId().isEmpty()) {
        ShowMessage(S("Wybrana deklaracja nie ma numeru UPO."));
        return;
    }
    PrintWithUPO();
}

void TfrmBrDeklaracjeMain::acnEksportujEDeklaracjeDoPlikuExecute() {}

void TfrmBrDeklaracjeMain::keyDown(int& key, Qt::KeyboardModifiers shift)
{
    // In an MDI child the grid's Enter opens the popup (without modifiers) and goes no further.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && dbgsDeklaracje->hasFocus() && IsMdiChild(this)) {
        // Enter with Shift, Ctrl or Alt is swallowed without opening the popup. The keypad's Enter
        // carries Qt::KeypadModifier, which is not in this mask, so it opens the popup like the
        // main key.
        if (!(shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
            const QScreen* screen = QGuiApplication::primaryScreen();
            pumFunkcje->popup(screen ? screen->geometry().center() : QPoint());
        }
        // The key comes by reference, and zero marks it as used up; the early return also keeps it
        // from HandleDialogKeys.
        key = 0;
        return;
    }
    HandleDialogKeys(this, key, shift, leftControl_);
}
