// The VAT-27 list; see brDeklaracjeVAT27.h.
#include "declarations/windows/brDeklaracjeVAT27.h"

#include "app/Rights.h"
#include "app/ZoUser.h"
#include "declarations/ZoLataObrotowe.h"
#include "declarations/windows/ZoQZDeklaracjaPdf.h"
#include "platform/db/Error.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/Form.h"
#include "services/MessageBoxes.h"
#include "ui/DBGridSel.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

// Runs the VAT-27 list window: it works out the month of a new declaration, hands creating and
// editing to TZoQZDeklaracjaPdf as kind 8, and reloads the list after a save. NextPeriod continues
// from the newest stored declaration and falls back on the date dialog when there is none. The
// printing code inherited from the base class works from FRok and FMiesiac, so they have to be set
// first: a new declaration sets them from NextPeriod, edit and print from the selected row through
// OkresZaznaczonego.
QDate AskDate(const QString& Caption)
{
    widgets::Form dlg;
    dlg.setObjectName(QStringLiteral("ZoWyborDaty"));
    dlg.setWindowTitle(Caption);
    auto* layout = new QVBoxLayout(&dlg);
    auto* data = new widgets::DateEdit(&dlg, widgets::DateEdit::Blank::Allowed);
    data->setObjectName(QStringLiteral("dtpData"));
    data->setDate(QDate::currentDate());
    layout->addWidget(data);
    QPushButton* ok = dlg.addButton(QStringLiteral("&Zatwierdź"), QStringLiteral("btnOK"));
    ok->setToolTip(QStringLiteral("Zatwierdź deklarację"));
    QPushButton* anuluj = dlg.addButton(QStringLiteral("&Anuluj"), QStringLiteral("btnAnuluj"));
    anuluj->setToolTip(QStringLiteral("Przerwij wypełnianie deklaracji"));
    dlg.setButtonModalResult(ok, mrOk);
    dlg.setButtonModalResult(anuluj, mrCancel);
    dlg.setCancelButton(anuluj);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(anuluj);
    layout->addLayout(row);
    // Cancelling closes without a check. Confirming with a blank or invalid date shows the message
    // and keeps the dialog open; the edit field allows blanks, so the test has to be made here.
    dlg.onCloseQuery = [&dlg, data] {
        if (dlg.modalResult() != mrOk || (data->date().isValid() && !data->isNull())) return true;
        ShowInformation(QStringLiteral("Proszę wybrać datę."));
        return false;
    };
    // A default QDate is invalid, which is how the caller recognises a cancelled dialog.
    if (dlg.showModal() != mrOk) return {};
    return data->date();
}

// The base constructor has already opened the list by the time the columns are set here. Deletion
// and export keep the handlers installed there; new and edit are supplied by this class.
TfrmBrDeklaracjeVAT27::TfrmBrDeklaracjeVAT27(QWidget* parent) : TfrmBrDeklaracjeUE(TListaUE::Vat27, parent)
{
    setObjectName(QStringLiteral("frmBrDeklaracjeVAT27"));
    setWindowTitle(QStringLiteral("Deklaracje VAT-27"));
    dbgsDeklaracje->setColumns({{QStringLiteral("MIESIAC"), QStringLiteral("OKRES")},
                                {QStringLiteral("ROK"), QStringLiteral("ROK")},
                                {QStringLiteral("DATAWYSYLKI"), QStringLiteral("DATA WYSYŁKI")},
                                {QStringLiteral("WYSYLAJACY"), QStringLiteral("WYSYŁAJĄCY")},
                                {QStringLiteral("STAN"), QStringLiteral("STAN WYSYŁKI")},
                                {QStringLiteral("REFID"), QStringLiteral("NR REFERENCYJNY")},
                                {QStringLiteral("STATUS"), QStringLiteral("ID STATUSU")},
                                {QStringLiteral("STATUS_OPIS"), QStringLiteral("STATUS")}});
    onNowy = [this] { acnNowyExecute(); };
    onEdycja = [this] { acnEdycjaExecute(); };
}

// Rok and Miesiac are written just before a true result; on false the caller's values stay as they
// were.
bool TfrmBrDeklaracjeVAT27::NextPeriod(int& Rok, int& Miesiac)
{
    if (const auto n = FDane->Najnowszy()) {
        const TOkresUE o = NastepnyOkresVat27(n->Okres);
        Rok = o.Rok;
        Miesiac = o.Miesiac;
        return true;
    }
    const QDate d = AskDate(QStringLiteral("Data pierwszej deklaracji"));
    if (!d.isValid()) return false;
    // A negative result means the date falls in no fiscal year. Only the month counts after that:
    // 17 March 2018 gives Rok 2018 and Miesiac 3.
    if (FindRokObrotowy(QDateTime(d, QTime())) < 0) {
        ShowInformation(QStringLiteral("Proszę wybrać miesiąc z zalogowanego roku obrotowego."));
        return false;
    }
    Rok = d.year();
    Miesiac = d.month();
    return true;
}

void TfrmBrDeklaracjeVAT27::acnNowyExecute()
{
    if (!ZoUser || !ZoUser->HasRight(Right::AddDeclaration, true)) return;
    btnAdd->setEnabled(false);
    try {
        // The period goes into locals first, so a cancelled choice leaves FRok and FMiesiac
        // untouched.
        int rok = 0, miesiac = 0;
        if (NextPeriod(rok, miesiac)) {
            FRok = rok;
            FMiesiac = miesiac;
            TZoQZDeklaracjaPdf dispatcher;
            if (dispatcher.NewDeklaracja(8, miesiac, rok)) {
                // The middle value is the quarter, 0 because these declarations are monthly. The
                // reload selects the new row before the print question appears.
                Odswiez(TOkresUE{rok, 0, miesiac});
                if (AskPrint()) dispatcher.PrintCurrent();
            }
        }
    } catch (const db::Error& e) {
        ShowError(e.message());
    } catch (const EBrakFormularzaDeklaracji&) {
        ShowInformation(EBrakFormularzaDeklaracji::Text());
    }
    // Runs after a cancelled choice or a reported error as well, so the grid shows what the
    // database holds.
    Odswiez();
    btnAdd->setEnabled(true);
}

void TfrmBrDeklaracjeVAT27::acnEdycjaExecute()
{
    if (!ZoUser || !ZoUser->HasRight(Right::EditDeclaration, true)) return;
    const auto w = FDane->Biezacy();
    if (!w) return;
    // Must come before the dispatcher call, which takes its period from FRok and FMiesiac.
    OkresZaznaczonego();
    try {
        TZoQZDeklaracjaPdf dispatcher;
        // A correction issued on the form is marked unsent by the run's own save.
        if (dispatcher.EditDeklaracja(8, FMiesiac, FRok)) {
            Odswiez(w->Okres);
            if (AskPrint()) dispatcher.PrintCurrent();
        }
    } catch (const db::Error& e) {
        ShowError(e.message());
    } catch (const EBrakFormularzaDeklaracji&) {
        ShowInformation(EBrakFormularzaDeklaracji::Text());
    }
}

void TfrmBrDeklaracjeVAT27::PrintDeklaracja(bool)
{
    OkresZaznaczonego();
    // The limit here is 2016, while the base class uses 2017 for the other lists; PrintPdf exempts
    // VAT-27 from its own 2017 test, so a 2016 row does print. With no row selected FRok is 0 and
    // the method stops here.
    if (FRok < 2016) return;
    PrintPdf();
}
