/*
 * Shows a declaration on its form pages, lets the user edit it, and saves it, prints it or writes
 * it to a PDF file. The run owns the data and the calculations, while the document set loads the
 * form templates and renders the editors; this window passes events from one to the other. SetRun
 * has to come before Prepare, which takes the kind, period and data set from the run, and Prepare
 * before editing, printing or building pages. Changes in the editors return through ValueChanged
 * and CheckBoxClicked, and CloseQuery finally saves or cancels. A template that fails to load
 * clears templateOk_, which blocks editing, printing and saving.
 */
#include "declarations/windows/PreViewDeclarationPDF.h"

#include "accounts/DMKonta.h"
#include "app/ZoFirm.h"
#include "declarations/DaneZalacznikowDeklaracji.h"
#include "declarations/DeklaracjaRun.h"
#include "declarations/RodzajeDeklaracji.h"
#include "declarations/windows/ZoDeclarationSender.h"
#include "declarations/windows/ZoMenedzerPdfowDeklaracji.h"
#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "platform/db/MemTable.h"
#include "services/MessageBoxes.h"
#include "services/Services.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMetaObject>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

// Builds only the frame: an empty tab control and the buttons. The pages need documents that
// Prepare loads, so they are made when the window is shown.
TfrmPreViewDeclarationPDF::TfrmPreViewDeclarationPDF(QWidget* parent)
    : widgets::Form(parent), source_(std::make_unique<db::DataSource>())
{
    setObjectName(QStringLiteral("frmPreViewDeclarationPDF"));
    setWindowTitle(QStringLiteral("Deklaracja"));
    setKeyPreview(true);
    dseDeclaration = source_.get();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* pnlTop = new QWidget(this);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    pnlTop->setFixedHeight(10);
    layout->addWidget(pnlTop);
    pgcMain = new QTabWidget(this);
    pgcMain->setObjectName(QStringLiteral("pgcMain"));
    layout->addWidget(pgcMain, 1);

    btnPrzelicz = addButton(QStringLiteral("&Przelicz"), QStringLiteral("btnPrzelicz"));
    btnPrzelicz->setToolTip(QStringLiteral("Przelicz ponownie deklarację"));
    btnOK = addButton(QStringLiteral("&Zatwierdź"), QStringLiteral("btnOK"));
    btnOK->setToolTip(QStringLiteral("Zatwierdź deklarację"));
    btnAnuluj = addButton(QStringLiteral("&Anuluj"), QStringLiteral("btnAnuluj"));
    btnAnuluj->setToolTip(QStringLiteral("Przerwij wypełnianie deklaracji"));
    // The button only sets the modal result; the saving is done by CloseQuery, which can still
    // refuse to close.
    setButtonModalResult(btnOK, mrOk);
    setButtonModalResult(btnAnuluj, mrCancel);
    setCancelButton(btnAnuluj);
    QObject::connect(btnPrzelicz, &QPushButton::clicked, this, [this] { Recalculate(); });
    auto* pnlBottom = new QWidget(this);
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    auto* row = new QHBoxLayout(pnlBottom);
    row->addWidget(btnPrzelicz);
    row->addStretch(1);
    row->addWidget(btnOK);
    row->addWidget(btnAnuluj);
    layout->addWidget(pnlBottom);

    // Leaves 50 pixels of the usable screen height free, but never goes below 400: a height of
    // 1080 gives 1030.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        resize(860, qMax(400, screen->availableGeometry().height() - 50));
    onShow = [this] { BuildPages(); };
    onCloseQuery = [this] { return CloseQuery(); };
}

TfrmPreViewDeclarationPDF::~TfrmPreViewDeclarationPDF()
{
    // The editors go with the pages before the document set and the source they use.
    if (documents_) documents_->Renderer().ClearPages(pgcMain);
}

// Shows errors and information only. Questions are left out because SaveDeklaracjaRun and
// CheckBoxClick ask them themselves and need the answers; shown here, they would appear a second
// time with the answer lost.
void ShowFindings(const services::Findings& F)
{
    for (const services::Finding& f : F)
        if (f.kind == services::FindingKind::Error || f.kind == services::FindingKind::Info) ShowFinding(f);
}

namespace {

// The documents follow the pages the run keeps (continuations, further copies):
// one document per page, in the run's order, then the tabs again.
void syncStrony(TfrmPreViewDeclarationPDF& W)
{
    TZoDaneZalacznikowDeklaracji* s = W.Run() ? W.Run()->Strony() : nullptr;
    if (!s || !W.Documents() || !W.IsTemplateOk()) return;
    // The editors go first, since they are bound to the sources of the attachments removed on the
    // next line.
    W.Documents()->Renderer().ClearPages(W.pgcMain);
    W.Documents()->RemoveZalaczniki();
    // Document 0 is the main form, so page i of the run becomes document i + 1. CheckBoxClicked
    // relies on this numbering when it tells the run which page was clicked.
    for (int i = 0; i < s->GetCount(); ++i) {
        const db::MemTable* t = s->GetDataSet(i);
        const std::uint8_t rodzaj =
            FindRodzajDeklaracji(t->fieldByName(QStringLiteral("NAZWA_ZALACZNIKA")).asString(),
                                 t->fieldByName(QStringLiteral("WERSJA_ZALACZNIKA")).asInt());
        W.AddZalacznik(rodzaj, s->GetSource(i));
    }
    W.BuildPages();
}

} // namespace

// Saves in rounds: each unanswered question stops the save, is put to the user, and the save is
// tried again with the answers gathered so far. True means saved; false means that the user's
// answer or an error stopped it, and the caller keeps its window open.
bool SaveDeklaracjaRun(TDeklaracjaRun& Run)
{
    services::Answers answers;
    for (;;) {
        // New for each round, so findings of a round that stopped on a question are not piled up
        // and shown again after the successful one.
        services::Findings found;
        if (Run.Save(found, answers)) {
            ShowFindings(found);
            return true;
        }
        const services::Finding* stop = found.stop();
        if (stop && stop->kind == services::FindingKind::Question && stop->answer == services::Answer::None) {
            // Anything but Yes counts as No, including a message box that was just closed.
            const services::Answer a =
                ShowFinding(*stop) == services::Answer::Yes ? services::Answer::Yes : services::Answer::No;
            // Each question says which answer stops the save. With stopOn set to No, a No ends
            // here, while a Yes is stored under the question's key and the next round goes past
            // it.
            if (a == stop->stopOn) return false;
            answers.set(stop->key, a);
            continue;
        }
        if (stop && stop->kind == services::FindingKind::Error) ShowFinding(*stop);
        return false;
    }
}

// Takes ownership of the run. Call it before Prepare; a null run leaves the window without data,
// and most methods then do nothing.
void TfrmPreViewDeclarationPDF::SetRun(std::unique_ptr<TDeklaracjaRun> Run)
{
    run_ = std::move(Run);
    if (!run_) return;
    if (const QString tytul = run_->Tytul(); !tytul.isEmpty()) setWindowTitle(tytul);
    // The attachments are saved in the run's transaction, with the declaration row.
    run_->OnSaveInTransaction = [this] {
        // The callback may capture the window because the window owns the run. The ID is read at
        // the time of saving, when the declaration row has one to link the attachments to.
        db::Dataset* ds = GetDeklaracjaDataSet();
        if (!IsJpk() && ds && ds->findField(QStringLiteral("ID")))
            SaveZalaczniki(ds->fieldByName(QStringLiteral("ID")).asInt());
    };
    // The run's purpose boxes are known before Prepare, for a new declaration too.
    const QStringList cel = run_->PolaCelu();
    // Both names are needed as a pair; with any other count the names stay as they were, and
    // without them IsLockedBySending never locks.
    if (cel.size() == 2) SetPolaCelu(cel.at(0), cel.at(1));
}

void TfrmPreViewDeclarationPDF::RecalculateSums()
{
    if (!run_ || !run_->Editing()) return;
    services::Findings found;
    run_->RecalculateSums(found);
    ShowFindings(found);
}

db::Dataset* TfrmPreViewDeclarationPDF::GetDeklaracjaDataSet()
{
    return run_ ? &run_->Deklaracja() : nullptr;
}

// Passes the click to the run, asking its questions in rounds as SaveDeklaracjaRun does. Here a No
// does not end the loop: the run is called again with that answer and decides what it means.
void TfrmPreViewDeclarationPDF::CheckBoxClick(const QString& FieldName)
{
    if (!run_ || !run_->Editing()) return;
    TZoDaneZalacznikowDeklaracji* strony = run_->Strony();
    // Counted before the run acts, because a changed count is the only sign that pages were added
    // or removed. The rebuild destroys the editors, the clicked box among them, and so has to wait
    // until the click has returned.
    const int przed = strony ? strony->GetCount() : 0;
    services::Answers answers;
    for (;;) {
        services::Findings found;
        run_->CheckBoxClick(FieldName, GetCurrentZalacznik(), found, answers);
        const services::Finding* q = nullptr;
        for (const services::Finding& f : found)
            if (f.kind == services::FindingKind::Question && f.answer == services::Answer::None) q = &f;
        // No open question is left, so this round was the final one and its messages can be shown.
        if (!q) {
            ShowFindings(found);
            break;
        }
        answers.set(q->key, ShowFinding(*q) == services::Answer::Yes ? services::Answer::Yes : services::Answer::No);
    }
    // The boxes show their fields again (the run may have set the other box).
    if (documents_)
        for (QWidget* w : documents_->Renderer().Editors())
            if (auto* box = dynamic_cast<widgets::DBCheck*>(w); box && box->field())
                box->setChecked(!box->field()->isNull() && box->field()->asBool());
    // Pages added or removed: the documents follow once the box's own click is over.
    if (strony && strony->GetCount() != przed)
        QMetaObject::invokeMethod(this, [this] { syncStrony(*this); }, Qt::QueuedConnection);
}

std::uint8_t TfrmPreViewDeclarationPDF::GetRodzajDeklaracji()
{
    return run_ ? run_->Rodzaj() : 0;
}

// Reads the figures from the books into the run. The run may have added or dropped pages on the
// way, so the documents are matched to them again whatever the outcome.
void TfrmPreViewDeclarationPDF::ComputeFromBooks()
{
    if (!run_ || !run_->Editing()) return;
    services::Findings found;
    run_->ComputeFromBooks(found);
    ShowFindings(found);
    if (run_->Strony()) syncStrony(*this);
}

// True when the run found its declaration; the findings are shown in either case.
bool TfrmPreViewDeclarationPDF::LocateDeklaracja()
{
    if (!run_) return false;
    services::Findings found;
    const bool ok = run_->Locate(found);
    ShowFindings(found);
    return ok;
}

void TfrmPreViewDeclarationPDF::FieldButtonClick(const QString& FieldName, QWidget*)
{
    // The run's tax-office field takes the office the user picks.
    if (!run_ || !run_->Editing() || run_->PoleUrzedu().isEmpty() ||
        FieldName.compare(run_->PoleUrzedu(), Qt::CaseInsensitive) != 0)
        return;
    // An empty text means that the user cancelled or no office was available, and the field then
    // keeps its value.
    const QString urzad = ChooseUrzadSkarbowy();
    if (db::Field* f = run_->Deklaracja().findField(run_->PoleUrzedu()); f && !urzad.isEmpty())
        f->setAsString(urzad);
}
// With a run, Prepare has already given it the period, so nothing is left to do here.
void TfrmPreViewDeclarationPDF::SetOkres(bool) {}
void TfrmPreViewDeclarationPDF::BeforeSave() {}
void TfrmPreViewDeclarationPDF::GetPolePrefix(QString& Prefix)
{
    Prefix = run_ ? run_->Edycja().PolePrefix : QString();
}
// Adds a new declaration through the run. When the run refuses, its findings are shown and the
// office fields are not touched.
void TfrmPreViewDeclarationPDF::AppendDeklaracja()
{
    if (!run_) return;
    services::Findings found;
    const bool appended = run_->Append(found);
    ShowFindings(found);
    if (!appended) return;
    // The tax office and its code, where the run leaves them to the window.
    if (db::Field* f = run_->UrzadOdOkna() ? run_->Deklaracja().findField(run_->PoleUrzedu()) : nullptr) {
        f->setAsString(GetUrzadSkarbowy());
        // GetKodUS may show a warning, so it is called only for a declaration that has a field for
        // the code.
        if (db::Field* kod = run_->Deklaracja().findField(QStringLiteral("KOD_US"))) kod->setAsString(GetKodUS());
    }
}
void TfrmPreViewDeclarationPDF::LoadZalaczniki(int Id)
{
    // The pages a run keeps are its own: read by it, shown here.
    if (!run_ || !run_->Strony()) return;
    run_->WczytajStrony(Id);
    syncStrony(*this);
}
void TfrmPreViewDeclarationPDF::SaveZalaczniki(int) {}

// The names of the two purpose fields, first filing and correction. IsLockedBySending and
// ConfirmKorekta work by them.
void TfrmPreViewDeclarationPDF::SetPolaCelu(const QString& PoleZlozenie, const QString& PoleKorekta)
{
    poleZlozenie_ = PoleZlozenie;
    poleKorekta_ = PoleKorekta;
}

// The kinds 36 and 37 keep no attachments under the row's ID, so loading and saving them is
// skipped.
bool TfrmPreViewDeclarationPDF::IsJpk()
{
    const std::uint8_t r = GetRodzajDeklaracji();
    return r == 36 || r == 37;
}

void TfrmPreViewDeclarationPDF::SetNumberFormats()
{
    if (db::Dataset* ds = GetDeklaracjaDataSet()) TZoMenedzerPdfowDeklaracji::SetNumberFormats(*ds);
}

// The order matters: the period goes to the run first, then the document set is made for the run's
// kind, the data set is opened and formatted, and only then are the templates loaded and tied to
// the fields. Stored attachments come last, since they are added to documents that have to be
// loaded already.
void TfrmPreViewDeclarationPDF::Prepare(int MiesiacId, int RokId, bool Kwartalna)
{
    miesiacId_ = MiesiacId;
    rokId_ = RokId;
    // Done before the data set is used below, so that the run works on the requested period.
    if (run_) run_->SetOkres(RokId, MiesiacId, Kwartalna);
    SetOkres(Kwartalna);
    documents_ = std::make_unique<TZoMenedzerPdfowDeklaracji>(GetRodzajDeklaracji());
    documents_->Renderer().SetOnFieldButtonClick(
        [this](const QString& n, QWidget* s) { FieldButtonClick(n, s); });
    documents_->Renderer().SetOnValueChanged(
        [this](QWidget* s, const QString& n, const QVariant& v) { ValueChanged(s, n, v); });
    documents_->Renderer().SetOnCheckBoxClick(
        [this](const QString& n, QWidget* b) { CheckBoxClicked(n, b); });

    db::Dataset* ds = GetDeklaracjaDataSet();
    // Opened before the number formats are set and the source is attached, as both work on its
    // fields.
    if (ds && !ds->isActive()) ds->open();
    SetNumberFormats();
    source_->setDataSet(ds);

    QString prefix;
    GetPolePrefix(prefix);
    documents_->Setup(source_.get(), {}, prefix);
    templateOk_ = documents_->LoadDocuments();
    if (templateOk_) {
        try {
            // A template can load and still not fit its field definitions. The exception is
            // treated like a failed load, so that no half-described form can be edited.
            documents_->ApplyFieldDefinitions();
            documents_->CollectFieldFlags();
        } catch (const EDeklaracjaWzor& e) {
            templateOk_ = false;
            templateError_ = e.message();
        }
    } else {
        templateError_ = documents_->LastError();
    }
    if (!templateOk_) {
        // Nothing of the declaration is changed or saved without its form.
        ShowWarning(templateError_ +
                    QStringLiteral("\r\nDeklaracji nie można wyświetlić ani zmienić; jej zapisane dane "
                                   "pozostają bez zmian."));
        // The window may still be shown, but with no pages and with saving and recalculating
        // switched off. The return also skips the attachments, which have no main form to follow.
        DisableEditing();
        return;
    }
    // The stored attachments of the period's row.
    if (!IsJpk() && ds && ds->findField(QStringLiteral("ID")) &&
        ds->locate(QStringLiteral("ROK_ID;MIESIAC_ID"), QVariant(QVariantList{RokId, MiesiacId})))
        LoadZalaczniki(ds->fieldByName(QStringLiteral("ID")).asInt());
}

// Attachments are removed before the books are read, so that none from the previous calculation
// remains; a run that keeps pages gets its documents back in ComputeFromBooks.
void TfrmPreViewDeclarationPDF::Recalculate()
{
    if (!templateOk_) return;
    RemoveZalaczniki();
    ComputeFromBooks();
    BuildPages();
}

void TfrmPreViewDeclarationPDF::BuildPages()
{
    // The window can be shown before Prepare or after a failed template; in both cases the tabs
    // stay empty.
    if (!documents_ || !templateOk_) return;
    documents_->BuildPages(pgcMain);
}

// A declaration whose sending is under way or that was accepted, test acceptance included, must
// not be changed. The lock applies only to forms with both purpose fields, and ends once the user
// has agreed to issue a correction in this window.
bool TfrmPreViewDeclarationPDF::IsLockedBySending()
{
    if (korektaWystawiona_ || poleZlozenie_.isEmpty() || poleKorekta_.isEmpty()) return false;
    db::Dataset* ds = GetDeklaracjaDataSet();
    // Without an open data set or a STAN field the sending state is unknown, and the declaration
    // counts as not locked.
    db::Field* stan = ds && ds->isActive() ? ds->findField(QStringLiteral("STAN")) : nullptr;
    if (!stan) return false;
    const QString s = stan->asString();
    return s == StanEDeklaracji::WTrakcie || s == StanEDeklaracji::Przyjeta ||
           s == StanEDeklaracji::PrzyjetaTest;
}

// Call it after Prepare, which sets templateOk_. With a run, the run loads the row for editing;
// without one, the data set itself goes into edit state.
void TfrmPreViewDeclarationPDF::BeginEdit()
{
    if (run_ && templateOk_) {
        services::Findings found;
        if (!run_->Load(found)) {
            ShowFindings(found);
            // A row that could not be loaded, for example, must not be approved, so the window
            // stays open for viewing only.
            DisableEditing();
            return;
        }
    } else if (db::Dataset* ds = GetDeklaracjaDataSet(); ds && ds->isActive() && templateOk_) {
        ds->edit();
    }
    // Tested after loading, because the lock depends on the STAN of the loaded row.
    if (IsLockedBySending() || !templateOk_) DisableEditing();
}

// Only the two buttons are switched off. The editors are not touched here, so the correction box
// can still be ticked, and ConfirmKorekta uses that click to lift the lock.
void TfrmPreViewDeclarationPDF::DisableEditing()
{
    btnOK->setEnabled(false);
    btnPrzelicz->setEnabled(false);
}

void TfrmPreViewDeclarationPDF::EnableEditing()
{
    // A correction may lift the sending lock, but never the block of a missing template.
    if (!templateOk_) return;
    btnOK->setEnabled(true);
    btnPrzelicz->setEnabled(true);
}

void TfrmPreViewDeclarationPDF::Print()
{
    if (documents_ && templateOk_) documents_->Print(this);
}

void TfrmPreViewDeclarationPDF::PrintWithUPO()
{
    if (documents_ && templateOk_) documents_->PrintWithUPO(this);
}

// Paints all documents into an A4 file and returns whether it was written; a failure is also shown
// to the user, so the caller need not report it again.
bool TfrmPreViewDeclarationPDF::PrintToPdf(const QString& FileName, bool WithUPO)
{
    if (!documents_ || !templateOk_) return false;
    // A temporary name renamed into place: a failure never leaves half a file.
    QSaveFile file(FileName);
    bool ok = file.open(QIODevice::WriteOnly);
    if (ok) {
        // The writer lives in this block so that its destructor finishes the PDF before the file
        // is committed.
        QPdfWriter writer(&file);
        writer.setResolution(150);
        // With no margins the form covers the whole sheet, which at 150 dots per inch is about
        // 1240 x 1754 dots.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        writer.setTitle(QStringLiteral("Deklaracja"));
        documents_->PaintDocuments(writer, WithUPO);
    }
    // Commits only a file that was opened; without a commit QSaveFile discards its temporary file
    // and an existing file of that name stays as it was.
    ok = ok && file.commit();
    if (!ok)
        ShowWarning(QStringLiteral("Nie udał się zapis deklaracji do pliku \"%1\".")
                        .arg(QDir::toNativeSeparators(FileName)));
    return ok;
}

// Any edited value can feed a total, so the sums are derived again whichever field changed.
void TfrmPreViewDeclarationPDF::ValueChanged(QWidget*, const QString&, const QVariant&)
{
    RecalculateSums();
}

void TfrmPreViewDeclarationPDF::CheckBoxClicked(const QString& FieldName, QWidget* Box)
{
    db::Dataset* ds = GetDeklaracjaDataSet();
    db::Field* f = ds ? ds->findField(FieldName) : nullptr;
    // Asked before the run hears of the click, and only when the correction box has just been
    // ticked, not cleared.
    if (FieldName.compare(poleKorekta_, Qt::CaseInsensitive) == 0 && f && f->asBool())
        ConfirmKorekta(FieldName);
    // Zero stands for the main form. Attachments often share field names, so the clicked page is
    // recognised by the data source its box is bound to.
    currentZalacznik_ = 0;
    if (auto* bound = dynamic_cast<widgets::DBCheck*>(Box))
        for (int n = 1; n <= GetZalacznikCount(); ++n)
            if (GetZalacznikSource(n) == bound->dataSource()) {
                currentZalacznik_ = n;
                break;
            }
    CheckBoxClick(FieldName);
    // Valid only during the click; left set, later work would be taken as belonging to that
    // attachment.
    currentZalacznik_ = 0;
}

// Matters only for a declaration locked by its sending. A Yes unlocks the window for a correction;
// any other answer puts the purpose fields back to a first filing and keeps the lock.
void TfrmPreViewDeclarationPDF::ConfirmKorekta(const QString& FieldName)
{
    if (!IsLockedBySending() || FieldName.compare(poleKorekta_, Qt::CaseInsensitive) != 0) return;
    if (AskYesNo(QStringLiteral(
            "Wystawiając korektę utracisz oryginalną deklarację i powiązany z nią numer "
            "referencyjny.\r\nPrzed wykonaniem tej operacji zalecamy wydrukowanie deklaracji z "
            "numerem UPO.\r\nCzy chcesz w tej chwili wystawić korektę?")) == mrYes) {
        // Lifts the lock in IsLockedBySending, and CloseQuery passes it on to the run before
        // saving.
        korektaWystawiona_ = true;
        EnableEditing();
        return;
    }
    db::Dataset* ds = GetDeklaracjaDataSet();
    if (!ds) return;
    // The tick is already in the field when this method runs, so refusing has to write both fields
    // back and then refresh the boxes from them.
    if (db::Field* k = ds->findField(poleKorekta_)) k->setAsBool(false);
    if (db::Field* z = ds->findField(poleZlozenie_)) z->setAsBool(true);
    // The boxes show the fields again.
    for (QWidget* w : documents_->Renderer().Editors())
        if (auto* box = dynamic_cast<widgets::DBCheck*>(w); box && box->field())
            box->setChecked(!box->field()->isNull() && box->field()->asBool());
}

// Ends the edit in one of four ways: save or cancel, through the run when there is one and on the
// data set otherwise. Approval without a usable template counts as a cancel. False keeps the
// window open.
bool TfrmPreViewDeclarationPDF::CloseQuery()
{
    db::Dataset* ds = GetDeklaracjaDataSet();
    if (modalResult() == mrOk && templateOk_ && run_) {
        BeforeSave();
        // Has to come before the save, which is the point where the run needs to know that a sent
        // declaration is being corrected.
        run_->SetKorekta(korektaWystawiona_);
        if (!SaveDeklaracjaRun(*run_)) return false;
    } else if (modalResult() == mrOk && templateOk_) {
        BeforeSave();
        // A data set in browse state has no pending change, so it is not posted; the attachments
        // are saved after it, under the ID of the posted row.
        if (ds && ds->isActive() && ds->state() != db::Dataset::State::Browse) ds->post();
        if (!IsJpk() && ds && ds->findField(QStringLiteral("ID")))
            SaveZalaczniki(ds->fieldByName(QStringLiteral("ID")).asInt());
    } else if (run_) {
        run_->Cancel();
    } else if (ds && ds->isActive() && ds->state() != db::Dataset::State::Browse) {
        ds->cancel();
    }
    return true;
}

// Adds a document after the existing ones and prepares its fields. False means that it was not
// added; faulty field definitions only bring a warning, and the document stays. No tabs are built
// here, so the caller does that when it has added all it needs.
bool TfrmPreViewDeclarationPDF::AddZalacznik(std::uint8_t Rodzaj, db::DataSource* Source)
{
    if (!documents_) return false;
    if (!documents_->AddZalacznik(Rodzaj, Source)) {
        ShowWarning(documents_->LastError());
        return false;
    }
    try {
        // The document just added is the last one, hence Count() - 1.
        TZoPdfDeklaracji& rec = documents_->Record(documents_->Count() - 1);
        documents_->Renderer().ApplyFieldDefinitions(rec);
        documents_->Renderer().CollectFieldFlags(rec);
    } catch (const EDeklaracjaWzor& e) {
        ShowWarning(e.message());
    }
    return true;
}

void TfrmPreViewDeclarationPDF::ShowLastZalacznik()
{
    if (documents_) documents_->ShowLastZalacznik(pgcMain);
}

db::DataSource* TfrmPreViewDeclarationPDF::FindZalacznik(std::uint8_t Rodzaj, int N)
{
    return documents_ ? documents_->FindZalacznik(Rodzaj, N) : nullptr;
}

// Count() includes the main form, so three documents mean two attachments.
int TfrmPreViewDeclarationPDF::GetZalacznikCount() const
{
    return documents_ ? documents_->Count() - 1 : 0;
}

db::DataSource* TfrmPreViewDeclarationPDF::GetZalacznikSource(int N) const
{
    // Attachments are numbered from 1: with three documents, 1 and 2 are valid, and 0, the main
    // form, gives null like any number out of range.
    return documents_ && N >= 1 && N < documents_->Count() ? documents_->Record(N).Source : nullptr;
}

std::uint8_t TfrmPreViewDeclarationPDF::GetDocumentRodzaj(int N) const
{
    return documents_ ? documents_->GetDocumentRodzaj(N) : 0;
}

void TfrmPreViewDeclarationPDF::RemoveZalaczniki()
{
    if (!documents_) return;
    // The attachments' tabs go with them; the main form's pages are built again.
    documents_->Renderer().ClearPages(pgcMain);
    documents_->RemoveZalaczniki();
}

void TfrmPreViewDeclarationPDF::RemoveLastZalacznik()
{
    if (documents_) documents_->RemoveLastZalacznik(pgcMain);
}

QString TfrmPreViewDeclarationPDF::FormatData(const QDate& Data)
{
    return Data.toString(QStringLiteral("yyyy-MM-dd"));
}

QString TfrmPreViewDeclarationPDF::FormatAdres(const QString& Nazwa, const QString& Ulica, const QString& Dom,
                                               const QString& KodPocztowy, const QString& Miasto)
{
    // Only the first three characters are compared, in upper case: "Polna" becomes "ul. Polna",
    // while "ul. Polna" and "Al. Polna" are left as they are.
    const QString head = Ulica.left(3).toUpper();
    const QString prefix =
        head == QLatin1String("UL.") || head == QLatin1String("AL.") ? QString() : QStringLiteral("ul. ");
    return Nazwa + QStringLiteral(", ") + prefix + Ulica + QLatin1Char(' ') + Dom + QStringLiteral(", ") +
           KodPocztowy + QLatin1Char(' ') + Miasto;
}

QString TfrmPreViewDeclarationPDF::GetFirmaNazwa()
{
    return ZoFirm ? ZoFirm->NazwaPelna : QString();
}

QString TfrmPreViewDeclarationPDF::GetPodatnikNazwa()
{
    return ZoFirm ? ZoFirm->NazwaPelna + QStringLiteral(", ") + ZoFirm->REGON : QString();
}

QString TfrmPreViewDeclarationPDF::GetOsobaFizyczna()
{
    if (!ZoFirm) return {};
    QString s = ZoFirm->Nazwisko + QLatin1Char(' ') + ZoFirm->ImiePierwsze;
    // The birth date is left out, with its comma, when the firm has none.
    if (ZoFirm->DataUrodzenia.isValid()) s += QStringLiteral(", ") + FormatData(ZoFirm->DataUrodzenia);
    return s;
}

QString TfrmPreViewDeclarationPDF::GetUrzadSkarbowy()
{
    if (!ZoFirm) return {};
    return FormatAdres(ZoFirm->USNazwa, ZoFirm->USUlica, ZoFirm->USDom, ZoFirm->USKodPocztowy,
                       ZoFirm->USMiasto);
}

// Opens the office chooser and returns the chosen office as one line of text. Every failure, from
// a missing chooser to a cancelled choice or an empty table, gives an empty text, which
// FieldButtonClick takes as no change.
QString TfrmPreViewDeclarationPDF::ChooseUrzadSkarbowy()
{
    const auto& choose = services::windows().chooseUrzad;
    if (!choose || !DMKonta || choose() != mrOk) return {};
    db::Dataset& u = DMKonta->tblFirmRokDLGUrzad;
    if (!u.isActive() || u.isEmpty()) return {};
    auto f = [&u](const char* name) {
        const db::Field* field = u.findField(QString::fromLatin1(name));
        // A column that the table lacks gives an empty part instead of an error.
        return field ? field->asString() : QString();
    };
    return FormatAdres(f("NAZWA"), f("ULICA"), f("DOM"), f("KODPOCZTOWY"), f("MIASTO"));
}

// The code stored with the firm wins. Otherwise it is looked up by the office's postal code, and
// when that gives no code, the user is warned and an empty text is returned, so the declaration
// can still be added without it.
QString TfrmPreViewDeclarationPDF::GetKodUS()
{
    if (!ZoFirm) return {};
    if (!ZoFirm->KOD_US.isEmpty()) return ZoFirm->KOD_US;
    TZoDeclarationSender sender;
    const QString kod = sender.GetKodUrzedu(ZoFirm->USKodPocztowy);
    if (kod.isEmpty())
        ShowWarning(
            QStringLiteral("Uwaga! ") + ZoFirm->NazwaSkrocona +
            QStringLiteral(" ma nieuzupełnione pole \"Kod US\" w danych urzędu skarbowego wybranego dla tej "
                           "firmy. Przed dodaniem deklaracji należy wypełnić to pole, aby później poprawnie "
                           "wysłać e-deklarację. Program nie uzupełnił tego pola automatycznie, ponieważ "
                           "wybrany urząd skarbowy ma taki sam kod pocztowy, co inny urząd."));
    return kod;
}
