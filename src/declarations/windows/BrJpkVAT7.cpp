// The JPK_V7 declaration-part list.
#include "declarations/windows/BrJpkVAT7.h"

#include "app/DateUtils.h"
#include "app/GlobalRoutines.h"
#include "app/SessionState.h"
#include "app/ZoFirm.h"
#include "app/ZoUser.h"
#include "declarations/RodzajeDeklaracji.h"
#include "declarations/jpk/JpkVat7Okresy.h"
#include "declarations/windows/JpkVatWartosciPoczatkowe.h"
#include "declarations/windows/ZoDeclarationSender.h"
#include "declarations/windows/ZoQZDeklaracjaPdf.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/widgets/DataSourceComponent.h"
#include "services/MessageBoxes.h"
#include "ui/DBGridSel.h"

#include <QAction>
#include <QPushButton>

namespace {

// Throws instead of returning null, so the callers below use the reference without a check of
// their own.
db::Database& firma()
{
    db::Database* d = db::Database::find(QStringLiteral("dbFirm"));
    if (!d) throw db::Error(QStringLiteral("Brak połączenia z bazą firmy."));
    return *d;
}

} // namespace

TfrmBrJpkVAT7::TfrmBrJpkVAT7(QWidget* parent) : TfrmBrDeklaracjeMain(parent)
{
    setObjectName(QStringLiteral("frmBrJpkVAT7"));
    setWindowTitle(QStringLiteral("Część deklaracyjna JPK-V7M/JPK-V7K"));
    qryListaDeklaracji.setDatabaseName(QStringLiteral("dbFirm"));
    qryListaDeklaracji.setSessionName(QStringLiteral("ssnFirm"));
    // The sort order is a rule the handlers lean on: the first row is the newest period, which the
    // next part is counted from and the one row that may be deleted. The aliases WPLATA, ZWROT and
    // PRZENIESIENIE are the names the grid columns, the display formats and GetKwotaPrzelewu look
    // up.
    qryListaDeklaracji.setSql(
        QStringLiteral("select ID, ROK_ID, MIESIAC_ID, OKRES, P54 as ZWROT, P62 as PRZENIESIENIE, P51 as "
                       "WPLATA, DATAWYSYLKI, WYSYLAJACY, STAN, REFID, STATUS, STATUS_OPIS from ") +
        GetDeklaracjaTableName(RodzajJpkV7(2020, false)) +
        QStringLiteral(" order by ROK_ID desc, MIESIAC_ID desc"));
    onNowy = [this] { acnNowyExecute(); };
    onEdycja = [this] { acnEdycjaExecute(); };
    onUsun = [this] { acnUsunExecute(); };
    // A part already sent prints with its UPO reference.
    disconnect(acnDruk, &QAction::triggered, this, nullptr);
    // The disconnect just above drops what was connected to this window before; without it one
    // trigger could run the inherited print as well as this handler.
    connect(acnDruk, &QAction::triggered, this, [this] { acnDrukJpkExecute(); });
    dbgsDeklaracje->setColumns({{QStringLiteral("MIESIAC_ID"), QStringLiteral("OKRES"), 111},
                                {QStringLiteral("ROK_ID"), QStringLiteral("ROK"), 74},
                                {QStringLiteral("WPLATA"), QStringLiteral("KWOTA WPŁATY"), 140},
                                {QStringLiteral("ZWROT"), QStringLiteral("KWOTA ZWROTU"), 130},
                                {QStringLiteral("PRZENIESIENIE"), QStringLiteral("KWOTA PRZENIESIENIA"), 150},
                                {QStringLiteral("STAN"), QStringLiteral("STAN WYSYŁKI"), 300},
                                {QStringLiteral("REFID"), QStringLiteral("NR REFERENCYJNY"), 200}});
    disconnect(acnEksportujEDeklaracjeDoPliku, &QAction::triggered, this, nullptr);
    connect(acnEksportujEDeklaracjeDoPliku, &QAction::triggered, this, [this] { acnEksportujJpkExecute(); });
    dseMain->setDataSet(&qryListaDeklaracji);
    otworz();
}

// The query is a member and is destroyed as soon as this body ends, before the base class parts,
// so the data source has to let go of it here.
TfrmBrJpkVAT7::~TfrmBrJpkVAT7()
{
    qryListaDeklaracji.close();
    dseMain->setDataSet(nullptr);
}

// Reloads the list and sets up its fields again after the open. It doesn't keep the selected row,
// so a caller that needs it back locates it afterwards.
void TfrmBrJpkVAT7::otworz()
{
    qryListaDeklaracji.close();
    qryListaDeklaracji.open();
    if (db::Field* f = qryListaDeklaracji.findField(QStringLiteral("MIESIAC_ID")))
        f->onGetText = [this](const db::Field& Field, QString& Text, bool) {
            // OKRES comes from the row being drawn and decides how the number reads: for "M" it is
            // a month, so 3 shows as the name of March; with another value OkresTekstJpkV7 words
            // it.
            const QString okres = qryListaDeklaracji.fieldByName(QStringLiteral("OKRES")).asString();
            if (Field.isNull())
                Text.clear();
            else if (okres == QLatin1String("M"))
                Text = MonthName(Field.asInt());
            else
                Text = OkresTekstJpkV7(Field.asInt(), okres);
        };
    for (const char* kwota : {"ZWROT", "PRZENIESIENIE", "WPLATA"})
        if (db::Field* f = qryListaDeklaracji.findField(QLatin1String(kwota)))
            f->setDisplayFormat(QStringLiteral("### ### ##0"));
    UpdateActions();
}

// Copies the selected row's period into rok_, miesiac_ and kwartalny_. Call it before
// GetRodzajDeklaracji or a dispatcher call, since these work from the fields and not from the row;
// acnNowyExecute fills the fields itself, as its period has no row yet. An empty list counts as
// monthly.
void TfrmBrJpkVAT7::okresZaznaczonego()
{
    rok_ = GetRokId();
    miesiac_ = GetMiesiacId();
    kwartalny_ = !qryListaDeklaracji.isEmpty() &&
                 qryListaDeklaracji.fieldByName(QStringLiteral("OKRES")).asString() == QLatin1String("K");
}

std::uint8_t TfrmBrJpkVAT7::GetRodzajDeklaracji()
{
    return RodzajJpkV7(rok_, kwartalny_);
}

double TfrmBrJpkVAT7::GetKwotaPrzelewu()
{
    if (!qryListaDeklaracji.isActive() || qryListaDeklaracji.isEmpty()) return 0;
    return qryListaDeklaracji.fieldByName(QStringLiteral("WPLATA")).asDouble();
}

// Asks whether the period now held in the three fields may be added. The selected row's ID is kept
// over the check and located again after it; 0 stands for an empty list, where there is nothing to
// return to.
bool TfrmBrJpkVAT7::moznaDodac()
{
    const int biezacy = qryListaDeklaracji.isEmpty() ? 0 : GetId();
    QString komunikat;
    const TMoznaDodacJpkV7 wynik = MoznaDodacJpkV7(firma(), {rok_, miesiac_, kwartalny_}, komunikat);
    if (biezacy) qryListaDeklaracji.locate(QStringLiteral("ID"), biezacy);
    switch (wynik) {
    case TMoznaDodacJpkV7::Tak:
        return true;
    case TMoznaDodacJpkV7::BrakStartu:
        ShowInformation(komunikat);
        // Even when the starting values are entered here the answer stays false, so the user has
        // to give the command for a new part once more.
        if (!ShowJpkVatWartosciPoczatkowe())
            ShowInformation(QStringLiteral("Dane startowe deklaracji VAT-7 nie zostały prawidłowo podane."));
        return false;
    default:
        ShowInformation(komunikat);
        return false;
    }
}

// Works out the next period, checks it and opens the new part. With an empty list the period comes
// from the JPK start date and the beginning of the current year, otherwise from the newest row.
// The parameter DEKL_VAT_KWART, "T" for quarterly, decides the kind of the new part, while the
// row's own OKRES tells what the previous one was.
void TfrmBrJpkVAT7::acnNowyExecute()
{
    if (!ZoUser || !ZoUser->HasRight(62, true)) return;
    btnAdd->setEnabled(false);
    QString kwart;
    GetFirmParam(QStringLiteral("DEKL_VAT_KWART"), kwart);
    const bool kwartalny = kwart == QLatin1String("T");
    TOkresJpkV7 o;
    if (qryListaDeklaracji.isEmpty())
        o = PierwszyOkresJpkV7(DataStartuJpkV7(firma()), CurrentRok.PoczRoku.date(), kwartalny);
    else {
        qryListaDeklaracji.first();
        o = NastepnyOkresJpkV7(GetRokId(), GetMiesiacId(),
                               qryListaDeklaracji.fieldByName(QStringLiteral("OKRES")).asString(), kwartalny);
    }
    // The fields must be set before moznaDodac and GetRodzajDeklaracji, which take the period from
    // them.
    rok_ = o.Rok;
    miesiac_ = o.Miesiac;
    kwartalny_ = kwartalny;
    if (moznaDodac()) {
        TZoQZDeklaracjaPdf dispatcher;
        if (dispatcher.NewDeklaracja(GetRodzajDeklaracji(), miesiac_, rok_)) {
            otworz();
            qryListaDeklaracji.locate(QStringLiteral("ROK_ID;MIESIAC_ID"), QVariantList{rok_, miesiac_});
            if (AskPrint()) dispatcher.PrintCurrent();
        }
    }
    otworz();
    btnAdd->setEnabled(true);
}

bool TfrmBrJpkVAT7::nazwanaWPliku(int Id)
{
    return JpkV7WPliku(firma(), Id);
}

// Edits the selected part. When it is named in the parameters of a JPK file, an answer other than
// Yes stops the edit before the window opens.
void TfrmBrJpkVAT7::acnEdycjaExecute()
{
    if (!ZoUser || !ZoUser->HasRight(63, true)) return;
    if (qryListaDeklaracji.isEmpty()) return;
    okresZaznaczonego();
    if (nazwanaWPliku(GetId()) &&
        AskYesNo(
            QStringLiteral("Próbujesz edytować część deklaracyjną, która została wybrana w parametrach pliku "
                           "JPK.\n\nCzy chcesz kontynuować operację?")) != mrYes)
        return;
    // A correction issued is marked by the run's save, in its transaction.
    TZoQZDeklaracjaPdf dispatcher;
    if (!dispatcher.EditDeklaracja(GetRodzajDeklaracji(), miesiac_, rok_)) return;
    // The ID is read before the reload, because reopening the query loses the selected row.
    const int id = GetId();
    otworz();
    qryListaDeklaracji.locate(QStringLiteral("ID"), id);
    PrintAfterSave(false);
}

// Deletes the selected part if it is the newest. The test moves to the first row and compares IDs:
// with 7 selected and 9 on top, the cursor goes back to 7 and the deletion is refused.
void TfrmBrJpkVAT7::acnUsunExecute()
{
    if (!ZoUser || !ZoUser->HasRight(64, true)) return;
    if (qryListaDeklaracji.isEmpty()) return;
    const int id = GetId();
    qryListaDeklaracji.first();
    if (GetId() != id) {
        qryListaDeklaracji.locate(QStringLiteral("ID"), id);
        ShowInformation(QStringLiteral("Można usuwać tylko najnowszą deklarację!"));
        return;
    }
    okresZaznaczonego();
    const bool wPliku = nazwanaWPliku(id);
    const QString pytanie =
        wPliku
            ? QStringLiteral("Próbujesz usunąć część deklaracyjną, która została wybrana w parametrach pliku "
                             "JPK.\n\nCzy chcesz kontynuować operację? ")
            : QStringLiteral("Czy na pewno usunąć deklarację za %1/%2 ?").arg(miesiac_).arg(rok_);
    if (AskYesNo(pytanie) == mrYes) {
        try {
            // The check above saw just the rows loaded in the list; a false result here is
            // reported with the same refusal.
            if (!UsunNajnowszaJpkV7(firma(), id))
                ShowInformation(QStringLiteral("Można usuwać tylko najnowszą deklarację!"));
        } catch (const db::Error& e) {
            ShowError(e.message());
        }
        // Reloaded after a refusal or an error too, so the list shows what the table holds now.
        otworz();
    }
    qryListaDeklaracji.first();
}

void TfrmBrJpkVAT7::acnDrukJpkExecute()
{
    if (!GetRefId().isEmpty())
        PrintWithUPO();
    else
        acnDrukExecute();
}

void TfrmBrJpkVAT7::acnEksportujJpkExecute()
{
    if (qryListaDeklaracji.isEmpty()) return;
    // A row with an empty STAN has no e-declaration data to export.
    if (qryListaDeklaracji.fieldByName(QStringLiteral("STAN")).asString().isEmpty()) {
        ShowMessage(QStringLiteral("Wybrana deklaracja nie obsługuje tworzenia e-Deklaracji."));
        return;
    }
    // The kind and period fields must match the selected row before the data is asked for, because
    // GetRodzajDeklaracji answers from them.
    okresZaznaczonego();
    const ZxPtr<IZxDaneEDeklaracji> dane = GetDaneEDeklaracji();
    if (dane) GetSender().ExportToFile(dane.get());
}

bool TfrmBrJpkVAT7::EksportDoPlikuAvailable()
{
    return true;
}

// The argument is ignored; zUPO_ chooses between the two printouts.
void TfrmBrJpkVAT7::PrintDeklaracja(bool)
{
    okresZaznaczonego();
    TZoQZDeklaracjaPdf dispatcher;
    if (zUPO_)
        dispatcher.PrintWithUPO(GetRodzajDeklaracji(), miesiac_, rok_);
    else
        dispatcher.Print(GetRodzajDeklaracji(), miesiac_, rok_);
}

// Raises the flag for the length of one PrintDeklaracja call and lowers it again, so a later plain
// print isn't affected.
void TfrmBrJpkVAT7::PrintWithUPO()
{
    zUPO_ = true;
    PrintDeklaracja(true);
    zUPO_ = false;
}

// Fills the shared transfer record from an emptied state, so nothing of an earlier transfer stays
// in it, and opens it for editing. Without a firm record the tax number and both parties are left
// unfilled.
void TfrmBrJpkVAT7::PrintPrzelew(bool FinishNow)
{
    okresZaznaczonego();
    plwPrzelew.Clear();
    plwPrzelew.Pozostale.Kwota = GetKwotaPrzelewu();
    plwPrzelew.Pozostale.Data = QDate::currentDate();
    plwPrzelew.Podatkowe.Formularz = tfVAT7;
    plwPrzelew.Podatkowe.TypIdent = tiNIP;
    // The period is given as the first day of its month. A month of 0 would make an invalid QDate,
    // so January is used: year 2021 with month 0 gives 1 January 2021.
    plwPrzelew.Podatkowe.Okres = QDate(rok_, miesiac_ > 0 ? miesiac_ : 1, 1);
    if (ZoFirm) {
        const TZoFirm& f = *ZoFirm;
        plwPrzelew.Podatkowe.NrIdent = f.NIP;
        plwPrzelew.NaDobro = {f.USNazwa, f.USKodPocztowy, f.USMiasto, f.USUlica + u' ' + f.USDom,
                              f.USKonto_VAT};
        plwPrzelew.WCiezar = {f.NazwaPelna, f.KodPocztowy, f.Miejscowosc, f.Ulica + u' ' + f.Dom,
                              f.BankRachunek};
    }
    EditPrzelew(FinishNow);
}
