// The EU VAT declaration lists; see brDeklaracjeVATUE.h.
#include "declarations/windows/brDeklaracjeVATUE.h"

#include "app/DateUtils.h"
#include "app/Rights.h"
#include "app/ZoUser.h"
#include "declarations/vateu/VatUEEdycje.h"
#include "declarations/windows/VatUEDrukPodglad.h"
#include "declarations/windows/ZoDeclarationSender.h"
#include "declarations/windows/ZoQZDeklaracjaPdf.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/report/Report.h"
#include "platform/widgets/DataSourceComponent.h"
#include "services/MessageBoxes.h"
#include "ui/DBGridSel.h"
#include "ui/prnPrev.h"

#include <QAction>

// Provides what the EU VAT lists have in common, then the VAT-UE list itself. TdmDeklaracjeUE
// holds the dataset and does the database work; the window reads the selected row from it and
// reloads through Odswiez, which also puts the display handlers back. Printing and sending rely on
// FRok and FMiesiac, so OkresZaznaczonego has to copy them from the selected row first. VAT-UE
// periods from 2017 go to the PDF dispatcher and earlier ones to a separately installed form and
// its own print sheets.
TfrmBrDeklaracjeUE::TfrmBrDeklaracjeUE(TListaUE Lista, QWidget* parent)
    : TfrmBrDeklaracjeMain(parent), FDane(std::make_unique<TdmDeklaracjeUE>(Lista))
{
    onUsun = [this] { acnUsunExecute(); };
    // Removes this object's existing connections to the action, so that one click does not start
    // two exports.
    disconnect(acnEksportujEDeklaracjeDoPliku, &QAction::triggered, this, nullptr);
    connect(acnEksportujEDeklaracjeDoPliku, &QAction::triggered, this, [this] { acnEksportujExecute(); });
    dseMain->setDataSet(&FDane->qryLista);
    Odswiez();
}

void TfrmBrDeklaracjeUE::UstawPola()
{
    // Months by name; a quarter or a month that is 0 shows nothing.
    for (const char* name : {"MIESIAC", "KWARTAL"})
        if (db::Field* f = FDane->qryLista.findField(QLatin1String(name)))
            f->onGetText = [name](const db::Field& Field, QString& Text, bool) {
                // Month 3 appears as MonthName(3), while quarter 3 appears as the digit. Capturing
                // the bare pointer is fine because name points at a string literal, which outlives
                // the loop.
                if (Field.isNull() || Field.asInt() <= 0)
                    Text.clear();
                else
                    Text = qstrcmp(name, "MIESIAC") == 0 ? MonthName(Field.asInt()) : QString::number(Field.asInt());
            };
    if (db::Field* f = FDane->qryLista.findField(QStringLiteral("STATUS")))
        f->onGetText = [](const db::Field& Field, QString& Text, bool) {
            // A status of 0 is shown as blank, like a missing one.
            Text = Field.isNull() || Field.asInt() == 0 ? QString() : QString::number(Field.asInt());
        };
}

TfrmBrDeklaracjeUE::~TfrmBrDeklaracjeUE()
{
    // The data source belongs to the base part and outlives FDane, so it has to let go of the
    // dataset before FDane is destroyed.
    dseMain->setDataSet(nullptr);
    FDane->qryLista.close();
}

void TfrmBrDeklaracjeUE::GetNazwaDeklaracji(QString& Nazwa)
{
    switch (FDane->Lista()) {
    case TListaUE::VatUE:
        Nazwa = QStringLiteral("VAT-UE");
        break;
    case TListaUE::VatUEK:
        Nazwa = QStringLiteral("VAT-UEK");
        break;
    case TListaUE::Vat27:
        Nazwa = QStringLiteral("VAT-27");
        break;
    }
}

int TfrmBrDeklaracjeUE::GetRokId()
{
    const auto w = FDane->Biezacy();
    // 0 means that no row is selected; the year tests in the printing code then fail and nothing
    // is printed.
    return w ? w->Okres.Rok : 0;
}

int TfrmBrDeklaracjeUE::GetMiesiacId()
{
    const auto w = FDane->Biezacy();
    return w ? w->Okres.Miesiac : 0;
}

// Takes a snapshot that does not follow the cursor. Commands that use FRok and FMiesiac have to
// call this again after the selection moves.
void TfrmBrDeklaracjeUE::OkresZaznaczonego()
{
    FRok = GetRokId();
    FMiesiac = GetMiesiacId();
}

void TfrmBrDeklaracjeUE::Odswiez(const std::optional<TOkresUE>& Okres)
{
    try {
        // A database error is reported here and not passed on, so callers can refresh from their
        // own error handling without a second try block.
        FDane->RefreshList(Okres);
    } catch (const db::Error& e) {
        ShowError(e.message());
    }
    // Must follow the reload, as the handlers are attached to the fields found in the dataset at
    // that moment.
    UstawPola();
    UpdateActions();
}

void TfrmBrDeklaracjeUE::PrintPdf()
{
    // VAT-27 is let through because its own PrintDeklaracja has already applied a different year
    // limit.
    if (FRok < 2017 && FDane->Lista() != TListaUE::Vat27) return;
    TZoQZDeklaracjaPdf dispatcher;
    if (FZNumeremUPO)
        dispatcher.PrintWithUPO(GetRodzajDeklaracji(), FMiesiac, FRok);
    else
        dispatcher.Print(GetRodzajDeklaracji(), FMiesiac, FRok);
}

void TfrmBrDeklaracjeUE::PrintPdfWithUPO()
{
    FZNumeremUPO = true;
    struct Koniec
    {
        bool& f;
        // Resets the flag when the method is left, also by an exception, so that a later print
        // goes back to the plain form.
        ~Koniec() { f = false; }
    } koniec{FZNumeremUPO};
    PrintPdf();
}

void TfrmBrDeklaracjeUE::PrintDeklaracja(bool FinishNow)
{
    OkresZaznaczonego();
    if (FRok >= 2017) {
        PrintPdf();
        return;
    }
    // Reached with FRok 0 when the list is empty, hence the test for a row.
    const auto w = FDane->Biezacy();
    if (!w) return;
    if (FDane->Lista() == TListaUE::Vat27) {
        ShowInformation(QStringLiteral("Wydruk deklaracji w tej wersji formularza jest niedostępny."));
        return;
    }
    // Versions 1 to 3 print on their own sheets.
    if (DrukujVatUEStaraDoPodgladu(FDane->Lista() == TListaUE::VatUEK, w->Okres) && FinishNow) PreviewOrPrint();
}

void TfrmBrDeklaracjeUE::PrintWithUPO()
{
    OkresZaznaczonego();
    // Goes directly to the PDF path, so a VAT-UE or VAT-UEK row from before 2017 ends without a
    // printout.
    PrintPdfWithUPO();
}

bool TfrmBrDeklaracjeUE::SendEDeklaracja(TDaneWysylki& Dane, bool Certyfikat)
{
    // Clears what an earlier sending left in the structure, so that old values cannot be taken for
    // the new result.
    Dane = {};
    OkresZaznaczonego();
    return SendThroughSender(Dane, Certyfikat);
}

void TfrmBrDeklaracjeUE::StoreDaneWysylki(const TDaneWysylki& Dane)
{
    const std::uint8_t rodzaj = FindRodzajDeklaracji();
    const int id = GetId();
    try {
        FDane->StoreDaneWysylki(rodzaj, id, QDateTime::currentDateTime(), Dane.RefId,
                                ZoUser ? ZoUser->Identifier() : QString());
        // StoreStatus takes the state, the description and then the status number, which is the
        // reverse of vat7::StoreStatus. It is skipped if the call before it throws.
        FDane->StoreStatus(rodzaj, id, Dane.Stan, Dane.StatusOpis, Dane.Status);
    } catch (const db::Error& e) {
        ShowError(e.message());
    }
    Odswiez();
}

void TfrmBrDeklaracjeUE::VerifyStatus()
{
    TDaneWysylki dane;
    // Without an answer from the sender nothing is stored and the list is not reloaded.
    if (!GetSender().VerifyStatus(GetRefId(), IsTestSystem(), dane)) return;
    try {
        FDane->StoreStatus(FindRodzajDeklaracji(), GetId(), dane.Stan, dane.StatusOpis, dane.Status);
    } catch (const db::Error& e) {
        ShowError(e.message());
    }
    Odswiez();
}

void TfrmBrDeklaracjeUE::acnEksportujExecute()
{
    const auto w = FDane->Biezacy();
    if (!w) return;
    if (w->Stan.isEmpty()) {
        ShowMessage(QStringLiteral("Wybrana deklaracja nie obsługuje tworzenia e-Deklaracji."));
        return;
    }
    // Refreshes the period fields before the data are prepared, because the VAT-UE list picks its
    // form kind from them.
    OkresZaznaczonego();
    const ZxPtr<IZxDaneEDeklaracji> dane = GetDaneEDeklaracji();
    if (dane) GetSender().ExportToFile(dane.get());
}

void TfrmBrDeklaracjeUE::acnUsunExecute()
{
    if (!ZoUser || !ZoUser->HasRight(Right::DeleteDeclaration, true)) return;
    const auto w = FDane->Biezacy();
    if (!w) return;
    services::Answers answers;
    try {
        // Runs the deletion again after each question answered by the user, passing along the
        // answers collected so far. The loop ends on success, on an error, which is shown, or on a
        // question that already has its answer; this last case is how a "No" stops the deletion
        // instead of being asked again.
        for (;;) {
            services::Findings found;
            if (FDane->Usun(*w, found, answers)) break;
            const services::Finding* stop = found.stop();
            if (!stop) break;
            if (stop->kind == services::FindingKind::Question && stop->answer == services::Answer::None) {
                answers.set(stop->key, ShowFinding(*stop) == services::Answer::Yes ? services::Answer::Yes
                                                                                     : services::Answer::No);
                continue;
            }
            if (stop->kind == services::FindingKind::Error) ShowFinding(*stop);
            break;
        }
    } catch (const db::Error& e) {
        ShowError(e.message());
    }
    Odswiez();
    FDane->qryLista.first();
}

// ---- VAT-UE ----------------------------------------------------------------------------

TfrmBrDeklaracjeVATUE::Formularz& TfrmBrDeklaracjeVATUE::FormularzStary()
{
    // One instance is shared by all windows of this class. It stays empty until something is
    // assigned through the returned reference, so callers test it before calling it.
    static Formularz form;
    return form;
}

TfrmBrDeklaracjeVATUE::TfrmBrDeklaracjeVATUE(QWidget* parent) : TfrmBrDeklaracjeUE(TListaUE::VatUE, parent)
{
    setObjectName(QStringLiteral("frmBrDeklaracjeVATUE"));
    setWindowTitle(QStringLiteral("Deklaracje VAT UE"));
    dbgsDeklaracje->setColumns({{QStringLiteral("MIESIAC"), QStringLiteral("MIESIĄC"), 81},
                                {QStringLiteral("KWARTAL"), QStringLiteral("KWARTAŁ"), 81},
                                {QStringLiteral("ROK"), QStringLiteral("ROK"), 84},
                                {QStringLiteral("DATAWYSYLKI"), QStringLiteral("DATA WYSYŁKI"), 101},
                                {QStringLiteral("WYSYLAJACY"), QStringLiteral("WYSYŁAJĄCY"), 102},
                                {QStringLiteral("STAN"), QStringLiteral("STAN WYSYŁKI"), 107},
                                {QStringLiteral("REFID"), QStringLiteral("NR REFERENCYJNY"), 153},
                                {QStringLiteral("STATUS"), QStringLiteral("ID STATUSU"), 82},
                                {QStringLiteral("STATUS_OPIS"), QStringLiteral("STATUS"), 211}});
    onNowy = [this] { acnNowyExecute(); };
    onEdycja = [this] { acnEdycjaExecute(); };
}

std::uint8_t TfrmBrDeklaracjeVATUE::GetRodzajDeklaracji()
{
    // May 2020 gives 13, while June 2020 and January 2021 give 30. FRok and FMiesiac must be set
    // beforehand.
    return FRok > 2020 || (FRok == 2020 && FMiesiac >= 6) ? 30 : 13;
}

void TfrmBrDeklaracjeVATUE::acnNowyExecute()
{
    if (!ZoUser || !ZoUser->HasRight(Right::AddDeclaration, true)) return;
    // Remembered for the last line of the method, which reloads the list on the row selected
    // before the command.
    const auto poprzedni = FDane->Biezacy();
    try {
        std::optional<TOkresUE> najnowszy;
        if (const auto n = FDane->Najnowszy()) najnowszy = n->Okres;
        // The first period is looked up only when the list has no newest declaration; otherwise a
        // blank value fills the argument.
        const TOkresUE pierwszy = najnowszy ? TOkresUE{} : FDane->PierwszyOkres();
        // The question about quarterly filing is passed as a function, which leaves it to
        // NastepnyOkresVatUE whether the user is asked at all.
        const TOkresUE o = NastepnyOkresVatUE(najnowszy, pierwszy, [] {
            return AskConfirmation(PytanieKwartalnaVatUE(), 1) == mrYes;
        });
        // Set before the dispatcher is called, because GetRodzajDeklaracji chooses the form by
        // these two fields.
        FRok = o.Rok;
        FMiesiac = o.Miesiac;
        if (o.Rok >= 2017) {
            TZoQZDeklaracjaPdf dispatcher;
            if (dispatcher.NewDeklaracja(GetRodzajDeklaracji(), FMiesiac, FRok)) {
                Odswiez(o);
                if (AskPrint()) dispatcher.PrintCurrent();
            }
        } else if (!FormularzStary()) {
            ShowInformation(EBrakFormularzaDeklaracji::Text());
        } else if (FormularzStary()(o.Rok, o.Kwartal, o.Miesiac, true)) {
            // The older form also receives the quarter, and the reload uses the full period, so a
            // quarterly declaration can be found again before it is printed.
            Odswiez(o);
            PrintAfterSave(false);
        }
    } catch (const db::Error& e) {
        ShowError(e.message());
    } catch (const EBrakFormularzaDeklaracji&) {
        ShowInformation(EBrakFormularzaDeklaracji::Text());
    }
    // Goes back to the earlier row after a save too; the new declaration is selected just for the
    // print step.
    Odswiez(poprzedni ? std::optional<TOkresUE>(poprzedni->Okres) : std::nullopt);
}

void TfrmBrDeklaracjeVATUE::acnEdycjaExecute()
{
    if (!ZoUser || !ZoUser->HasRight(Right::EditDeclaration, true)) return;
    const auto w = FDane->Biezacy();
    if (!w) return;
    // Both the test for 2017 and the choice of form kind below depend on this call.
    OkresZaznaczonego();
    try {
        if (FRok >= 2017) {
            TZoQZDeklaracjaPdf dispatcher;
            if (dispatcher.EditDeklaracja(GetRodzajDeklaracji(), FMiesiac, FRok)) {
                // The list is reloaded only after a saved edit; closing the form without saving
                // leaves the grid as it is.
                Odswiez(w->Okres);
                if (AskPrint()) dispatcher.PrintCurrent();
            }
        } else if (!FormularzStary()) {
            ShowInformation(EBrakFormularzaDeklaracji::Text());
        } else if (FormularzStary()(w->Okres.Rok, w->Okres.Kwartal, w->Okres.Miesiac, false)) {
            Odswiez(w->Okres);
            PrintAfterSave(false);
        }
    } catch (const db::Error& e) {
        ShowError(e.message());
    } catch (const EBrakFormularzaDeklaracji&) {
        ShowInformation(EBrakFormularzaDeklaracji::Text());
    }
}
