// The CIT-2 declaration list; see brDeklaracjeCIT2.h.
#include "declarations/windows/brDeklaracjeCIT2.h"

#include "app/DMServer.h"
#include "app/Rights.h"
#include "app/SessionState.h"
#include "app/ZoFirm.h"
#include "app/ZoUser.h"
#include "app/windows/WindowRoutines.h"
#include "declarations/Cit2Deklaracja.h"
#include "declarations/Cit2Run.h"
#include "declarations/ZrodloZKsiag.h"
#include "declarations/windows/PreViewDeclarationPDF.h"
#include "declarations/windows/ZoDeclarationSender.h"
#include "declarations/windows/ZoQZDeklaracjaPdf.h"
#include "platform/db/Dataset.h"
#include "platform/db/DatasetGuards.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "services/MessageBoxes.h"
#include "ui/DBGridSel.h"
#include "ui/prnPrev.h"

#include <QAction>
#include <QApplication>
#include <QToolButton>

namespace {

const char* const kStarsze = "Podgląd starszych deklaracji jest niedostępny w tej wersji programu.";

// Everything the handlers disable comes back on every way out.
struct Busy
{
    bool& flag;
    TfrmBrDeklaracjeCIT& w;
    // Sets the flag and disables the window for as long as a handler runs. Handlers test the flag
    // before making this guard: its destructor clears the flag unconditionally, so a nested guard
    // would unlock the window while the outer handler still runs.
    Busy(bool& f, TfrmBrDeklaracjeCIT& window) : flag(f), w(window)
    {
        flag = true;
        w.setEnabled(false);
    }
    ~Busy()
    {
        flag = false;
        w.setEnabled(true);
    }
};

} // namespace

TfrmBrDeklaracjeCIT::Formularz& TfrmBrDeklaracjeCIT::FormularzCIT2()
{
    // One hook for all CIT-2 lists, empty until it is assigned, so the handlers test it before the
    // call. They pass true for a new declaration or false for an existing one, then year and
    // month; a true answer makes them reopen the list and go on to printing.
    static Formularz form;
    return form;
}

TfrmBrDeklaracjeCIT::TfrmBrDeklaracjeCIT(QWidget* parent)
    : TfrmBrDeklaracjeMain(parent), qryCit2_(std::make_unique<db::Query>()),
      qryCitO_(std::make_unique<db::Query>())
{
    qryCit2_->setName(QStringLiteral("qryCit2"));
    qryCitO_->setName(QStringLiteral("qryCitO"));
    setObjectName(QStringLiteral("frmBrDeklaracjeCIT"));
    setWindowTitle(QStringLiteral("Deklaracje CIT-2"));
    dbgsDeklaracje->setColumns({{QStringLiteral("ROK_ID"), QStringLiteral("ROK")},
                                {QStringLiteral("MIESIAC_ID"), QStringLiteral("MIESIĄC")},
                                {QStringLiteral("ZALICZKA"), QStringLiteral("KWOTA ZALICZKI")},
                                {QStringLiteral("WERSJA"), QStringLiteral("WERSJA"), 0, false}});
    onNowy = [this] { acnNowyExecute(); };
    onEdycja = [this] { acnEdycjaExecute(); };
    onUsun = [this] { acnUsunExecute(); };
    // Drops whatever was connected earlier from this action to this window, so one click runs the
    // CIT-2 export alone.
    disconnect(acnEksportujEDeklaracjeDoPliku, &QAction::triggered, this, nullptr);
    connect(acnEksportujEDeklaracjeDoPliku, &QAction::triggered, this,
            [this] { acnEksportujEDeklaracjeExecute(); });
}

TfrmBrDeklaracjeCIT::~TfrmBrDeklaracjeCIT() = default;

// Finds the latest period among the rows the dataset currently lets through, so the filter
// matters. The scan moves the current row; a caller that needs the selected period has to read it
// beforehand. On a closed or empty list both results are 0.
bool TfrmBrDeklaracjeCIT::locateNewest(int& Rok, int& Miesiac)
{
    db::Dataset* ds = ListDataSet();
    Rok = Miesiac = 0;
    if (!ds || !ds->isActive() || ds->isEmpty()) return false;
    int best = -1;
    db::ControlsDisabled quiet(*ds);
    for (ds->first(); !ds->eof(); ds->next()) {
        const int r = ds->fieldByName(QStringLiteral("ROK_ID")).asInt();
        const int m = ds->fieldByName(QStringLiteral("MIESIAC_ID")).asInt();
        // Year times 12 plus month puts periods in calendar order across a year's end: 2006/12
        // gives 24084 and 2007/1 gives 24085. The start value of -1 lets the first row win.
        if (r * 12 + m > best) {
            best = r * 12 + m;
            Rok = r;
            Miesiac = m;
        }
    }
    return true;
}

void TfrmBrDeklaracjeCIT::reopen(int Rok, int Miesiac)
{
    db::Dataset* ds = ListDataSet();
    if (!ds) return;
    ds->close();
    // acnUsunExecute switches the filter off for its check; it is switched on again here, before
    // the list opens.
    ds->setFiltered(true);
    ds->open();
    // Year 0 asks for the newest row, and locateNewest then fills in both parameters. With no rows
    // there is nothing to select.
    if (Rok == 0 && !locateNewest(Rok, Miesiac)) return;
    ds->locate(QStringLiteral("ROK_ID;MIESIAC_ID"), QVariant(QVariantList{Rok, Miesiac}));
    UpdateActions();
}

void TfrmBrDeklaracjeCIT::acnNowyExecute()
{
    if (busy_ || IsStatementWindowOpen()) return;
    Busy busy(busy_, *this);
    if (!ZoUser || !ZoUser->HasRight(Right::AddDeclaration, true) || !DM) return;
    db::Dataset* ds = ListDataSet();
    int ostRok = 0, ostMies = 0;
    const bool sa = locateNewest(ostRok, ostMies);
    // The last period and the bounds of the book year determine the next one. When no newest row
    // was found the count is passed as 0, and recordCount is not called, since the dataset may
    // then be null. An error text means that no period can be offered.
    const TOkresDeklaracji okres = Cit2NowyOkres(sa ? ds->recordCount() : 0, ostRok, ostMies,
                                                 CurrentRok.PoczRoku.date(), CurrentRok.KoniecRoku.date());
    if (!okres.Error.isEmpty()) {
        ShowInformation(okres.Error);
        return;
    }
    // A parameter that is not a number reads as 0.
    const int wariant = ReadParametrRoku(DM->dbFirmRok, QStringLiteral("RACHWYNPODATK")).toInt();
    // Checked before the form opens, because without these assignments the declaration has nothing
    // to be calculated from.
    if (ReadPrzypisaniaPodatkowe(DM->dbFirmRok, wariant).empty()) {
        ShowInformation(QStringLiteral(
            "Brak przypisań do Rachunku Zysków i Strat. Nie można obliczyć deklaracji CIT-2."));
        return;
    }
    if (CurrentRok.PoczRoku.date().year() <= 2005) {
        ShowInformation(QString::fromUtf8(kStarsze));
        return;
    }
    // The declaration's year is tested apart from the book year's, since the two values come from
    // different places.
    if (okres.Rok <= 2005) return;
    if (!FormularzCIT2()) {
        ShowInformation(EBrakFormularzaDeklaracji::Text());
        return;
    }
    if (FormularzCIT2()(true, okres.Rok, okres.Miesiac)) {
        // No period is passed, so the newest row, normally the one just added, becomes current for
        // the printing that follows.
        reopen();
        PrintAfterSave(false);
    }
}

void TfrmBrDeklaracjeCIT::acnEdycjaExecute()
{
    if (busy_) return;
    Busy busy(busy_, *this);
    if (!ZoUser || !ZoUser->HasRight(Right::EditDeclaration, true)) return;
    // Read before the form opens, so the same declaration can be selected again after the list is
    // reopened.
    const int rok = GetRokId(), mies = GetMiesiacId();
    if (CurrentRok.PoczRoku.date().year() <= 2005) {
        ShowInformation(QString::fromUtf8(kStarsze));
        return;
    }
    if (rok <= 2005) return;
    if (!FormularzCIT2()) {
        ShowInformation(EBrakFormularzaDeklaracji::Text());
        return;
    }
    if (FormularzCIT2()(false, rok, mies)) {
        reopen(rok, mies);
        PrintAfterSave(false);
    }
}

void TfrmBrDeklaracjeCIT::acnUsunExecute()
{
    if (busy_) return;
    Busy busy(busy_, *this);
    if (!ZoUser || !ZoUser->HasRight(Right::DeleteDeclaration, true) || !DM) return;
    db::Dataset* ds = ListDataSet();
    if (!ds || !ds->isActive() || ds->isEmpty()) return;
    // The selected period has to be read before the filter changes and locateNewest moves the
    // current row.
    const int rok = GetRokId(), mies = GetMiesiacId();
    // Reopens the list on every way out from here, which also brings the filter back after a
    // refusal or a "no". The error is caught inside because an exception leaving a destructor
    // would end the program. Declared after busy, it runs first, while the window is still locked.
    struct Reopen
    {
        TfrmBrDeklaracjeCIT& w;
        ~Reopen()
        {
            try {
                w.reopen();
            } catch (const db::Error& e) {
                ShowError(e.message());
            }
        }
    } reopenAfter{*this};
    // The newest must be sought among all declarations, not just the visible ones. If the filter
    // hides 2007/1, deleting 2006/12 has to be refused.
    ds->setFiltered(false);
    int ostRok = 0, ostMies = 0;
    locateNewest(ostRok, ostMies);
    if (ostRok != rok || ostMies != mies) {
        ShowInformation(QStringLiteral("Można usuwać tylko ostatnią deklarację!"));
        return;
    }
    if (AskYesNo(QStringLiteral("Czy na pewno usunąć deklarację za %1/%2 ?").arg(mies).arg(rok)) != mrYes)
        return;
    try {
        // The newest is checked again inside the delete's transaction.
        TCit2Run run;
        run.SetOkres(rok, mies);
        if (!run.DeleteNewest()) ShowInformation(QStringLiteral("Można usuwać tylko ostatnią deklarację!"));
    } catch (const db::Error& e) {
        ShowError(e.message());
    }
}

double TfrmBrDeklaracjeCIT::GetKwotaPrzelewu()
{
    db::Dataset* ds = ListDataSet();
    if (!ds || !ds->isActive() || ds->isEmpty()) return 0;
    db::Field* f = ds->findField(QStringLiteral("ZALICZKA"));
    // A list without the column gives 0, the same as an empty list.
    return f ? f->asDouble() : 0;
}

void TfrmBrDeklaracjeCIT::PrintDeklaracja(bool FinishNow)
{
    if (!DM) return;
    const TCit2Wydruk w = Cit2Wydruk(CurrentRok.PoczRoku.date().year(), GetRokId());
    // Set number 0 means that there is no printout for this combination of book year and
    // declaration year.
    if (w.DeklaracjaSet == 0) {
        ShowInformation(QString::fromUtf8(kStarsze));
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    sbnDruk->setEnabled(false);
    // Undoes the cursor and the button on the early return and on exceptions too. Qt stacks
    // override cursors, so each one set needs exactly one restore.
    struct Restore
    {
        QToolButton* b;
        ~Restore()
        {
            b->setEnabled(true);
            QApplication::restoreOverrideCursor();
        }
    } restore{sbnDruk};
    // Opens one table on the selected period. A table name cannot be a query parameter, so it is
    // joined into the text, while year and month are bound.
    const auto query = [this](db::Query& q, const QString& table) {
        q.setDatabaseName(DM->dbFirmRok.name());
        q.setSessionName(DM->dbFirmRok.sessionName());
        q.setSql(QStringList{QStringLiteral("select * from ") + table,
                             QStringLiteral("where (rok_id=:ROK_ID) and (miesiac_id=:MIESIAC_ID)")});
        q.paramByName(QStringLiteral("ROK_ID")).setAsInt(GetRokId());
        q.paramByName(QStringLiteral("MIESIAC_ID")).setAsInt(GetMiesiacId());
        q.open();
    };
    // The pages are filled from the queries as they print: both stay open until the job ends.
    db::Query& qryCit2 = *qryCit2_;
    db::Query& qryCitO = *qryCitO_;
    // Both queries are members and may still be open from an earlier print; they are closed before
    // they get new text.
    qryCit2.close();
    qryCitO.close();
    try {
        query(qryCit2, w.Tabela);
        query(qryCitO, w.TabelaZalacznika);
        // The preview opens on the form's first page, not on its annex's.
        bool first = true;
        // Both form sets share this function and its flag, so the flag is true for the very first
        // page alone and false for the annex's pages.
        const auto add = [&first](report::Report& page, int) {
            AddPreviewReport(&page, first, false);
            first = false;
        };
        if (!LoadPrintLibrary(library_)) return;
        library_.PrintFormSet(w.DeklaracjaSet, &qryCit2, add);
        // The annex is printed only when its amount on the main form is above 0; a missing column
        // leaves it out as well.
        db::Field* pole = qryCit2.findField(w.PoleZalacznika);
        if (pole && pole->asDouble() > 0) library_.PrintFormSet(w.ZalacznikSet, &qryCitO, add);
    } catch (const db::Error& e) {
        ShowError(e.message());
    }
    if (FinishNow) PreviewOrPrint();
}

void TfrmBrDeklaracjeCIT::AfterPrint()
{
    // The pages read from the queries, so the library is released before they are closed. Calling
    // this while a job still prints would take the data from under it.
    library_.Release();
    qryCit2_->close();
    qryCitO_->close();
}

void TfrmBrDeklaracjeCIT::PrintPrzelew(bool FinishNow)
{
    if (!ZoFirm) return;
    plwPrzelew.Pozostale.Kwota = GetKwotaPrzelewu();
    plwPrzelew.Pozostale.Data = QDate::currentDate();
    plwPrzelew.Podatkowe.Formularz = tfCIT2;
    plwPrzelew.Podatkowe.NrIdent = ZoFirm->NIP;
    // The period is given as the first day of its month. A month of 0 would make an invalid date,
    // so it is raised to 1: year 2007 with month 0 gives 1 January 2007.
    plwPrzelew.Podatkowe.Okres = QDate(GetRokId(), std::max(1, GetMiesiacId()), 1);
    plwPrzelew.NaDobro.Nazwa = ZoFirm->USNazwa;
    plwPrzelew.NaDobro.Miasto = ZoFirm->USMiasto;
    plwPrzelew.NaDobro.Kod = ZoFirm->USKodPocztowy;
    plwPrzelew.NaDobro.UlicaDom = ZoFirm->USUlica + QLatin1Char(' ') + ZoFirm->USDom;
    plwPrzelew.NaDobro.NumerKonta = ZoFirm->USKonto_CIT;
    plwPrzelew.WCiezar.Nazwa = ZoFirm->NazwaPelna;
    plwPrzelew.WCiezar.Miasto = ZoFirm->Miejscowosc;
    plwPrzelew.WCiezar.Kod = ZoFirm->KodPocztowy;
    plwPrzelew.WCiezar.UlicaDom = ZoFirm->Ulica + QLatin1Char(' ') + ZoFirm->Dom;
    plwPrzelew.WCiezar.NumerKonta = ZoFirm->BankRachunek;
    // Comes last, since it works on the transfer filled in above.
    EditPrzelew(FinishNow);
}

void TfrmBrDeklaracjeCIT::acnEksportujEDeklaracjeExecute()
{
    if (busy_) return;
    db::Dataset* ds = ListDataSet();
    if (!ds || !ds->isActive() || ds->isEmpty()) return;
    const int rok = ds->fieldByName(QStringLiteral("ROK_ID")).asInt();
    const int miesiac = ds->fieldByName(QStringLiteral("MIESIAC_ID")).asInt();
    // Only the form of 2006 on has its e-declaration.
    if (rok <= 2005 || CurrentRok.PoczRoku.date().year() <= 2005) {
        ShowMessage(QStringLiteral("Wybrana deklaracja nie obsługuje tworzenia e-Deklaracji."));
        return;
    }
    if (!ZoUser || !ZoUser->HasRight(Right::EditDeclaration, true)) return;
    // Declared outside the block so that the data outlive the run that built them. The window is
    // unlocked at the block's end, before the file dialog opens.
    ZxPtr<IZxDaneEDeklaracji> dane;
    {
        Busy busy(busy_, *this);
        TCit2Run run;
        run.SetOkres(rok, miesiac);
        services::Findings found;
        // When the declaration is not located, dane stays empty and nothing is exported; the
        // findings are shown in both cases.
        if (run.Locate(found)) dane = run.BuildDaneEDeklaracji();
        ShowFindings(found);
    }
    if (dane) GetSender().ExportToFile(dane.get());
}
