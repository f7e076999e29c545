// The VAT-7 declaration list; see brDeklaracjeVAT7.h.
#include "declarations/windows/brDeklaracjeVAT7.h"

#include "app/GlobalRoutines.h"
#include "app/SessionState.h"
#include "app/Rights.h"
#include "app/ZoFirm.h"
#include "app/ZoUser.h"
#include "declarations/vat7/Vat7Lista.h"
#include "declarations/vat7/Vat7Rejestr.h"
#include "declarations/windows/PreViewDeclarationPDF.h"
#include "declarations/windows/ZoDeclarationSender.h"
#include "declarations/windows/ZoQZDeklaracjaPdf.h"
#include "platform/db/Database.h"
#include "platform/db/DatasetGuards.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Types.h"
#include "platform/report/Report.h"
#include "platform/widgets/DataSourceComponent.h"
#include "services/MessageBoxes.h"
#include "services/Services.h"
#include "ui/DBGridSel.h"
#include "ui/prnPrev.h"

#include <QAction>
#include <QPushButton>

namespace {

// Drives the list of VAT-7, VAT-7K and VAT-7D declarations in the firm's database. The commands
// share Rok, Miesiac, Kwartalna and DeklaracjaD: ReadRowFlags fills them from the selected row,
// while a new declaration takes its flags from the firm's parameters and its period from
// vat7::NastepnyOkres. The check, the choice of form and the edition window read these fields, so
// they must be filled first. Periods from 2016 go to the PDF dispatcher; older ones go to
// functions looked up by table name. RefreshVat7List then reopens the query and restores the
// position.
const QString kStarsze = QStringLiteral("Podgląd starszych deklaracji jest niedostępny w tej wersji programu.");
const QString kNieobowiazuje =
    QStringLiteral("Deklaracja nie może zostać wystawiona. Wybrany formularz podatkowy przestał obowiązywać.");

// Looks the connection up on each call and throws when it is absent, so callers can use the result
// without a null test and their db::Error handlers show the text.
db::Database& firma()
{
    db::Database* d = db::Database::find(QStringLiteral("dbFirm"));
    if (!d) throw db::Error(QStringLiteral("Brak połączenia z bazą firmy."));
    return *d;
}

// The first period with an edition window: December 2008, for a quarter October 2008.
bool przedOknami(int Rok, int Miesiac, bool Kwartalna)
{
    // For a monthly declaration November 2008 is still too early and December 2008 passes; for a
    // quarterly one month 10 of 2008 already passes.
    return Rok < 2008 || (Rok == 2008 && Miesiac < (Kwartalna ? 10 : 12));
}

// A missing column reads as an empty string, the same as an empty value, so optional columns of
// the list need no separate test.
QString pole(db::Dataset& ds, const char* name)
{
    db::Field* f = ds.findField(QLatin1String(name));
    return f ? f->asString() : QString();
}

} // namespace

TfrmBrDeklaracjeVAT::TfrmBrDeklaracjeVAT(QWidget* parent) : TfrmBrDeklaracjeMain(parent)
{
    setObjectName(QStringLiteral("frmBrDeklaracjeVAT"));
    setWindowTitle(QStringLiteral("Deklaracje VAT-7"));
    // The query needs its name, database and session before RefreshVat7List at the end of the
    // constructor opens it.
    qryVAT7List.setName(QStringLiteral("qryVAT7List"));
    qryVAT7List.setDatabaseName(QStringLiteral("dbFirm"));
    qryVAT7List.setSessionName(QStringLiteral("ssnFirm"));
    onNowy = [this] { acnNowyExecute(); };
    onEdycja = [this] { acnEdycjaExecute(); };
    onUsun = [this] { acnUsunExecute(); };
    dbgsDeklaracje->setColumns({{QStringLiteral("MIESIAC_ID"), QStringLiteral("OKRES"), 111},
                                {QStringLiteral("ROK_ID"), QStringLiteral("ROK"), 74},
                                {QStringLiteral("WPLATA"), QStringLiteral("KWOTA WPŁATY"), 140},
                                {QStringLiteral("ZWROT"), QStringLiteral("KWOTA ZWROTU"), 130},
                                {QStringLiteral("PRZENIESIENIE"), QStringLiteral("KWOTA PRZENIESIENIA"), 150},
                                {QStringLiteral("DATAWYSYLKI"), QStringLiteral("DATA WYSYŁKI"), 140},
                                {QStringLiteral("WYSYLAJACY"), QStringLiteral("WYSYŁAJĄCY"), 90},
                                {QStringLiteral("STAN"), QStringLiteral("STAN WYSYŁKI"), 200},
                                {QStringLiteral("REFID"), QStringLiteral("NR REFERENCYJNY"), 200},
                                {QStringLiteral("STATUS"), QStringLiteral("ID STATUSU"), 80},
                                {QStringLiteral("STATUS_OPIS"), QStringLiteral("STATUS"), 300}});
    // Drops the connections this object already has on the action. Without this the earlier
    // handler would run as well as the one connected next.
    disconnect(acnEksportujEDeklaracjeDoPliku, &QAction::triggered, this, nullptr);
    connect(acnEksportujEDeklaracjeDoPliku, &QAction::triggered, this,
            [this] { acnEksportujEDeklaracjeDoPlikuExecute(); });
    dseMain->setDataSet(&qryVAT7List);
    RefreshVat7List();
}

// The query is a member of this class and is destroyed before the base part, which holds the data
// source; detaching it keeps the source from pointing at a dead dataset.
TfrmBrDeklaracjeVAT::~TfrmBrDeklaracjeVAT()
{
    qryVAT7List.close();
    dseMain->setDataSet(nullptr);
}

// Reopens the query and puts the cursor back. A given period is searched by year and month; with
// Rok_ 0 the current row is remembered together with its OKRES, because a monthly and a quarterly
// row can share a year and month.
void TfrmBrDeklaracjeVAT::RefreshVat7List(int Rok_, int Miesiac_)
{
    QVariantList at;
    QString okres;
    if (Rok_) {
        at = {Rok_, Miesiac_};
    } else if (qryVAT7List.isActive() && !qryVAT7List.isEmpty()) {
        // The position has to be read before the query is closed below, as the row is gone
        // afterwards.
        at = {GetRokId(), GetMiesiacId()};
        okres = pole(qryVAT7List, "OKRES");
    }
    // Keeps the bound controls quiet while the query is closed, reopened and repositioned; they
    // are released when the method ends.
    db::ControlsDisabled quiet(qryVAT7List);
    qryVAT7List.close();
    qryVAT7List.setSql(vat7::ListaSql(firma()));
    qryVAT7List.open();
    // The display handlers are attached after the open, to the fields of the new result. The
    // month's text also depends on the OKRES of the same row, so the handler reads that column
    // when it is called.
    if (db::Field* f = qryVAT7List.findField(QStringLiteral("MIESIAC_ID")))
        f->onGetText = [this](const db::Field& Field, QString& Text, bool) {
            Text = Field.isNull() ? QString() : vat7::MiesiacTekst(Field.asInt(), pole(qryVAT7List, "OKRES"));
        };
    if (db::Field* f = qryVAT7List.findField(QStringLiteral("DATAWYSYLKI")))
        f->onGetText = [](const db::Field& Field, QString& Text, bool) {
            // The date is held as text in the result and has to be converted before it can be
            // formatted.
            Text = Field.isNull() ? QString() : vat7::DataWysylkiTekst(db::dateTimeFromStorage(Field.asString()));
        };
    if (db::Field* f = qryVAT7List.findField(QStringLiteral("STATUS")))
        f->onGetText = [](const db::Field& Field, QString& Text, bool) { Text = vat7::StatusTekst(Field.asInt()); };
    for (const char* kwota : {"ZWROT", "PRZENIESIENIE", "WPLATA"})
        if (db::Field* f = qryVAT7List.findField(QLatin1String(kwota)))
            f->setDisplayFormat(QStringLiteral("### ### ##0"));
    if (!at.isEmpty()) {
        // Tries the exact row first, say 2015, 10 and "K". If that row has gone, or no OKRES was
        // remembered, the search is repeated with 2015 and 10 alone.
        if (okres.isEmpty() || !qryVAT7List.locate(QStringLiteral("ROK_ID;MIESIAC_ID;OKRES"),
                                                   QVariant(at + QVariantList{okres})))
            qryVAT7List.locate(QStringLiteral("ROK_ID;MIESIAC_ID"), QVariant(at));
    }
    UpdateActions();
}

// "D" sets both flags, "K" sets Kwartalna alone, and other values, including an empty one, mean a
// monthly declaration. DeklaracjaD therefore implies Kwartalna, which is why callers that need the
// plain quarterly kind pass Kwartalna && !DeklaracjaD.
void TfrmBrDeklaracjeVAT::ReadRowFlags()
{
    Rok = GetRokId();
    Miesiac = GetMiesiacId();
    const QString okres =
        qryVAT7List.isActive() && !qryVAT7List.isEmpty() ? pole(qryVAT7List, "OKRES") : QString();
    DeklaracjaD = okres == QLatin1String("D");
    Kwartalna = okres == QLatin1String("K") || DeklaracjaD;
}

// Used for a new declaration, which has no row to read. Only "T" switches a parameter on, and
// DEKL_VAT_KWART_D set to "T" makes the declaration quarterly whatever DEKL_VAT_KWART says.
void TfrmBrDeklaracjeVAT::ReadFirmFlags()
{
    QString d, k;
    GetFirmParam(QStringLiteral("DEKL_VAT_KWART_D"), d);
    GetFirmParam(QStringLiteral("DEKL_VAT_KWART"), k);
    DeklaracjaD = d == QLatin1String("T");
    Kwartalna = k == QLatin1String("T") || DeklaracjaD;
}

std::uint8_t TfrmBrDeklaracjeVAT::GetRodzajDeklaracji()
{
    // 0 stands for "no PDF form"; otworzEdycje and GetDaneEDeklaracji both test for it. The result
    // depends on the period fields, so they must be current when this is called.
    if (Rok < 2016) return 0;
    return std::uint8_t(vat7::RodzajPdf(Rok, Miesiac, Kwartalna && !DeklaracjaD, DeklaracjaD));
}

// Turns the engine's three-way answer into yes or no. The findings are shown for a refusal and for
// the remaining case alike; in the latter the user can still go on by filling in the start values.
bool TfrmBrDeklaracjeVAT::CheckNewDeklaracja()
{
    services::Findings f;
    const vat7::TNowaDeklaracja r =
        vat7::CheckNewDeklaracja(firma(), Rok, Miesiac, Kwartalna && !DeklaracjaD, DeklaracjaD, f);
    if (r == vat7::TNowaDeklaracja::Mozna) return true;
    ShowFindings(f);
    if (r == vat7::TNowaDeklaracja::Odmowa) return false;
    // The start values window; a start month stored there lets the declaration go on.
    const auto& show = services::declarations().showWartPoczVAT;
    // The window is a registered service and may not be set. In that case, or when it returns
    // false, the message follows and the new declaration is given up.
    if (show && show()) return true;
    ShowInformation(vat7::kBlednyStart);
    return false;
}

// Rok, Miesiac and the two flags must already describe the period. Database errors are left to the
// callers, whereas a missing form is reported here and gives false.
bool TfrmBrDeklaracjeVAT::otworzEdycje(bool Nowa)
{
    if (Rok < 2016) {
        const QString tabela = vat7::TabelaDruku(Rok, Miesiac, Kwartalna && !DeklaracjaD, DeklaracjaD);
        // A table shared by VAT-7 and VAT-7K keeps the quarterly window under its own key.
        auto it = vat7::OknaEdycji().constFind(tabela + QStringLiteral(":K"));
        // The ":K" entry is used only for a plain quarterly declaration, and only if it exists;
        // monthly and D declarations, and quarterly ones without such an entry, use the key with
        // the bare table name.
        if (!(Kwartalna && !DeklaracjaD) || it == vat7::OknaEdycji().constEnd())
            it = vat7::OknaEdycji().constFind(tabela);
        // An entry without a function counts as missing, since calling it would fail.
        if (it == vat7::OknaEdycji().constEnd() || !*it) {
            ShowInformation(QStringLiteral("Okno deklaracji za ten okres jest niedostępne w tej wersji programu."));
            return false;
        }
        return (*it)(Rok, Miesiac, Nowa);
    }
    const std::uint8_t rodzaj = GetRodzajDeklaracji();
    if (!rodzaj) {
        ShowInformation(kNieobowiazuje);
        return false;
    }
    TZoQZDeklaracjaPdf dispatcher;
    bool ok = false;
    try {
        ok = Nowa ? dispatcher.NewDeklaracja(rodzaj, Miesiac, Rok) : dispatcher.EditDeklaracja(rodzaj, Miesiac, Rok);
    } catch (const EBrakFormularzaDeklaracji&) {
        ShowInformation(EBrakFormularzaDeklaracji::Text());
        return false;
    }
    if (!ok) return false;
    if (Nowa) {
        // The list moves to the new row before the print question. PrintCurrent takes no period,
        // so it has to be called on the dispatcher that made the declaration.
        RefreshVat7List(Rok, Miesiac);
        if (AskPrint()) dispatcher.PrintCurrent();
    } else if (dispatcher.GetKorektaWystawiona()) {
        // Needed only when the edit issued a correction: the stored sending data belong to the
        // declaration as it was before. A plain edit leaves them alone.
        vat7::ResetDaneWysylki(firma(), Rok, Miesiac, Kwartalna && !DeklaracjaD, DeklaracjaD);
    }
    return true;
}

void TfrmBrDeklaracjeVAT::acnNowyExecute()
{
    if (!ZoUser || !ZoUser->HasRight(Right::AddDeclaration, true)) return;
    ReadFirmFlags();
    btnAdd->setEnabled(false);
    struct Restore
    {
        // Enables the button again on whichever way the method is left, be it an early return or
        // an exception.
        QPushButton* b;
        ~Restore() { b->setEnabled(true); }
    } restore{btnAdd};
    try {
        std::optional<vat7::TDeklaracjaListy> najnowsza;
        if (qryVAT7List.isActive() && !qryVAT7List.isEmpty()) {
            db::ControlsDisabled quiet(qryVAT7List);
            const QVariant at = QVariantList{GetRokId(), GetMiesiacId(), pole(qryVAT7List, "OKRES")};
            // The list is ordered newest first, so its top row is the latest declaration. The
            // cursor goes there just to read it and then returns to the remembered row, with the
            // controls disabled so that the grid does not jump.
            qryVAT7List.first();
            vat7::TDeklaracjaListy d;
            d.Rok = GetRokId();
            d.Miesiac = GetMiesiacId();
            const QString okres = pole(qryVAT7List, "OKRES");
            // An empty OKRES is taken as monthly, in line with ReadRowFlags.
            d.Okres = okres.isEmpty() ? QLatin1Char('M') : okres.at(0);
            najnowsza = d;
            qryVAT7List.locate(QStringLiteral("ROK_ID;MIESIAC_ID;OKRES"), at);
        }
        // With an empty list najnowsza has no value, and the start month and the beginning of the
        // current fiscal year are what is left to derive the first period from.
        const vat7::TOkresListy o = vat7::NastepnyOkres(najnowsza, vat7::StartMonth(firma()),
                                                        CurrentRok.PoczRoku.date(), Kwartalna);
        Rok = o.Rok;
        Miesiac = o.Miesiac;
        // Has to follow the two assignments above, because the check reads the period from the
        // fields.
        if (!CheckNewDeklaracja()) return;
        if (przedOknami(Rok, Miesiac, Kwartalna)) {
            ShowInformation(kStarsze);
            return;
        }
        const bool zapisana = otworzEdycje(true);
        // If nothing was saved, the year 0 tells the refresh to stay on the row selected now.
        RefreshVat7List(zapisana ? Rok : 0, Miesiac);
        // From 2016 on, otworzEdycje has already asked about printing, so asking here would put
        // the question twice.
        if (zapisana && Rok < 2016) PrintAfterSave(false);
    } catch (const db::Error& e) {
        ShowError(e.message());
        RefreshVat7List();
    }
}

void TfrmBrDeklaracjeVAT::acnEdycjaExecute()
{
    if (!ZoUser || !ZoUser->HasRight(Right::EditDeclaration, true)) return;
    if (!qryVAT7List.isActive() || qryVAT7List.isEmpty()) return;
    ReadRowFlags();
    if (przedOknami(Rok, Miesiac, Kwartalna)) {
        ShowInformation(kStarsze);
        return;
    }
    try {
        if (!otworzEdycje(false)) return;
        RefreshVat7List(Rok, Miesiac);
        // Here the call is made for all years, since otworzEdycje asks about printing only for new
        // declarations.
        PrintAfterSave(false);
    } catch (const db::Error& e) {
        ShowError(e.message());
        RefreshVat7List();
    }
}

void TfrmBrDeklaracjeVAT::acnUsunExecute()
{
    if (!ZoUser || !ZoUser->HasRight(Right::DeleteDeclaration, true)) return;
    if (!qryVAT7List.isActive() || qryVAT7List.isEmpty()) return;
    ReadRowFlags();
    const QString okres = pole(qryVAT7List, "OKRES");
    const QChar znak = okres.isEmpty() ? QLatin1Char('M') : okres.at(0);
    // The engine stops at each question; asked here, the run goes again with the answer.
    services::Answers answers;
    // DeleteNewest returns true once it has finished. When it stops at an unanswered question, the
    // user's answer is stored under the question's key and the run starts again, this time getting
    // past that point or ending there. Findings are created afresh for each round, while the
    // answers accumulate.
    for (;;) {
        services::Findings f;
        if (vat7::DeleteNewest(firma(), Rok, Miesiac, znak, f, answers)) break;
        const services::Finding* stop = f.stop();
        // A question that already has an answer ends the loop; without this test a "No" would be
        // asked about forever. An error is shown before leaving, a declined question is not
        // repeated.
        if (!stop || stop->kind != services::FindingKind::Question || stop->answer != services::Answer::None) {
            if (stop && stop->kind == services::FindingKind::Error) ShowFinding(*stop);
            break;
        }
        answers.set(stop->key, ShowFinding(*stop) == services::Answer::Yes ? services::Answer::Yes
                                                                            : services::Answer::No);
    }
    RefreshVat7List();
    qryVAT7List.first();
}

void TfrmBrDeklaracjeVAT::PrintDeklaracja(bool FinishNow)
{
    ReadRowFlags();
    if (Rok >= 2016) {
        const std::uint8_t rodzaj = GetRodzajDeklaracji();
        TZoQZDeklaracjaPdf dispatcher;
        try {
            // PrintWithUPO reaches this method through the zUPO_ flag, as the signature of
            // PrintDeklaracja has no room for the choice. FinishNow plays no part for PDF forms.
            if (zUPO_)
                dispatcher.PrintWithUPO(rodzaj, Miesiac, Rok);
            else
                dispatcher.Print(rodzaj, Miesiac, Rok);
        } catch (const EBrakFormularzaDeklaracji&) {
            ShowInformation(EBrakFormularzaDeklaracji::Text());
        }
        return;
    }
    // The sheets of the classic editions; the two oldest VAT-7 sets know no quarter.
    const QString tabela = vat7::TabelaDruku(Rok, Miesiac, Kwartalna, DeklaracjaD);
    const auto it = vat7::DrukiEdycji().constFind(tabela);
    if (it == vat7::DrukiEdycji().constEnd() || !*it) {
        ShowInformation(QStringLiteral("Wydruk deklaracji za ten okres jest niedostępny w tej wersji programu."));
        return;
    }
    // The function prepares the sheets and reports success; with FinishNow false they are left
    // prepared and the preview is not opened.
    if ((*it)(Rok, Miesiac) && FinishNow) PreviewOrPrint();
}

void TfrmBrDeklaracjeVAT::PrintWithUPO()
{
    zUPO_ = true;
    struct Off
    {
        bool& on;
        // Clears the flag even if printing throws; otherwise the next ordinary print would come
        // out with the UPO as well.
        ~Off() { on = false; }
    } off{zUPO_};
    ReadRowFlags();
    // Rows before 2016 have no such printout, so nothing happens for them.
    if (Rok >= 2016) PrintDeklaracja(true);
}

void TfrmBrDeklaracjeVAT::PrintPrzelew(bool FinishNow)
{
    ReadRowFlags();
    plwPrzelew.Clear();
    // Starts from the amount to pay, and only a D declaration may replace it. On an empty list
    // this is 0 and DeklaracjaD is false, so the instalment columns below are not touched without
    // a row.
    double kwota = GetKwotaPrzelewu();
    if (DeklaracjaD) {
        db::Field* z = qryVAT7List.findField(QStringLiteral("ZATWIERDZ2"));
        // Take WPLATA 900, KWOTA1 300 and KWOTA2 400. With ZATWIERDZ2 at 0 or absent the transfer
        // is 300; otherwise the user is asked, and "Yes" keeps 900 while another answer gives 400.
        if (z && z->asInt() != 0) {
            if (AskYesNo(QStringLiteral(
                    "Uprzednio zatwierdzono obie kwoty zaliczek miesięcznych. Czy chcesz wskazać \n\rkwotę "
                    "\"Do zapłaty\", jako kwotę przelewu podatkowego?\n\r\n\rW przeciwnym wypadku kwota "
                    "przelewu podatkowego będzie równa kwocie zaliczki\n\rza drugi miesiąc kwartału.")) != mrYes)
                kwota = qryVAT7List.fieldByName(QStringLiteral("KWOTA2")).asDouble();
        } else {
            kwota = qryVAT7List.fieldByName(QStringLiteral("KWOTA1")).asDouble();
        }
    }
    plwPrzelew.Pozostale.Kwota = kwota;
    plwPrzelew.Pozostale.Data = QDate::currentDate();
    plwPrzelew.Podatkowe.Formularz = tfVAT7;
    plwPrzelew.Podatkowe.TypIdent = tiNIP;
    // A date needs a month from 1 to 12, so a month of 0 is replaced by January.
    plwPrzelew.Podatkowe.Okres = QDate(Rok, Miesiac > 0 ? Miesiac : 1, 1);
    // Without a loaded firm both parties stay as Clear left them and the transfer opens with the
    // amount, date and period alone.
    if (ZoFirm) {
        const TZoFirm& f = *ZoFirm;
        plwPrzelew.Podatkowe.NrIdent = f.NIP;
        plwPrzelew.NaDobro = {f.USNazwa, f.USKodPocztowy, f.USMiasto, f.USUlica + u' ' + f.USDom, f.USKonto_VAT};
        plwPrzelew.WCiezar = {f.NazwaPelna, f.KodPocztowy, f.Miejscowosc, f.Ulica + u' ' + f.Dom, f.BankRachunek};
    }
    EditPrzelew(FinishNow);
}

double TfrmBrDeklaracjeVAT::GetKwotaPrzelewu()
{
    if (!qryVAT7List.isActive() || qryVAT7List.isEmpty()) return 0;
    return qryVAT7List.fieldByName(QStringLiteral("WPLATA")).asDouble();
}

// Returns an empty pointer when the period has no PDF form or the form is missing. The user has
// been told by then, so callers just test the pointer.
ZxPtr<IZxDaneEDeklaracji> TfrmBrDeklaracjeVAT::GetDaneEDeklaracji()
{
    ReadRowFlags();
    if (Rok < 2016 || !GetRodzajDeklaracji()) {
        ShowMessage(QStringLiteral("Wybrana deklaracja nie obsługuje wysyłki e-Deklaracji."));
        return {};
    }
    try {
        return TfrmBrDeklaracjeMain::GetDaneEDeklaracji();
    } catch (const EBrakFormularzaDeklaracji&) {
        ShowInformation(EBrakFormularzaDeklaracji::Text());
        return {};
    }
}

bool TfrmBrDeklaracjeVAT::SendEDeklaracja(TDaneWysylki& Dane, bool Certyfikat)
{
    return SendThroughSender(Dane, Certyfikat);
}

void TfrmBrDeklaracjeVAT::StoreDaneWysylki(const TDaneWysylki& Dane)
{
    // The period is read from the selected row again, so the selection must still be on the
    // declaration that was sent.
    ReadRowFlags();
    const bool k = Kwartalna && !DeklaracjaD;
    try {
        vat7::StoreDaneWysylki(firma(), ZoUser ? ZoUser->Identifier() : QString(), Dane.RefId, QDateTime::currentDateTime(),
                               Rok, Miesiac, k, DeklaracjaD);
        // Shares the try block with the call before it: if storing the reference fails, the status
        // is not written either. The list is reloaded in both cases.
        vat7::StoreStatus(firma(), Dane.Status, Dane.StatusOpis, Dane.Stan, Rok, Miesiac, k, DeklaracjaD);
    } catch (const db::Error& e) {
        ShowError(e.message());
    }
    RefreshVat7List();
}

void TfrmBrDeklaracjeVAT::VerifyStatus()
{
    ReadRowFlags();
    TDaneWysylki dane;
    // When the check gives no result, the stored status and the list stay as they are.
    if (!GetSender().VerifyStatus(GetRefId(), IsTestSystem(), dane)) return;
    try {
        vat7::StoreStatus(firma(), dane.Status, dane.StatusOpis, dane.Stan, Rok, Miesiac, Kwartalna && !DeklaracjaD,
                          DeklaracjaD);
    } catch (const db::Error& e) {
        ShowError(e.message());
    }
    RefreshVat7List();
}

void TfrmBrDeklaracjeVAT::acnEksportujEDeklaracjeDoPlikuExecute()
{
    if (!qryVAT7List.isActive() || qryVAT7List.isEmpty()) return;
    // An empty STAN marks a row that has no e-declaration, so it is turned away before any data
    // are prepared.
    if (pole(qryVAT7List, "STAN").isEmpty()) {
        ShowMessage(QStringLiteral("Wybrana deklaracja nie obsługuje tworzenia e-Deklaracji."));
        return;
    }
    const ZxPtr<IZxDaneEDeklaracji> dane = GetDaneEDeklaracji();
    if (dane) GetSender().ExportToFile(dane.get());
}
