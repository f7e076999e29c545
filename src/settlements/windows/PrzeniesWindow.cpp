// The carry-over commands; see PrzeniesWindow.h.
#include "settlements/windows/PrzeniesWindow.h"

#include "app/DMServer.h"
#include "app/Rights.h"
#include "app/SessionState.h"
#include "app/ZoUser.h"
#include "documents/dmZestBilansOtw.h"
#include "platform/db/Error.h"
#include "platform/widgets/FieldDataLink.h"
#include "services/MessageBoxes.h"
#include "settlements/Przenies.h"
#include "settlements/RozrachStan.h"
#include "ui/ProgressBox.h"
#include "ui/ZoInfoWindow.h"
#include "ui/ZxInfoWindowFrm.h"

namespace {

// With ZoUser null the answer is false, the same as for a user without the right.
bool granted()
{
    return ZoUser && ZoUser->HasRight(Right::AddSettlementItem, true);
}

const QString kImportCaption = QStringLiteral("Import rozrachunków z poprzedniego roku");
const QString kZakonczony = QStringLiteral("Import pozycji rozrachunkowych został zakończony.");

} // namespace

// Works in three stages: the question, the import under a progress box, then one report chosen by
// the outcome. The three-argument call below goes to the overload declared elsewhere, not back
// into this function.
void ImportPoprzedniRok(const TRozrachKontekst& Kontekst)
{
    if (!DM || !granted()) return;
    const QString konto = Kontekst.Filtr.Konto;
    const QString question =
        konto.isEmpty()
            ? QStringLiteral("Czy zaimportować wszystkie nierozliczone pozycje z zeszłego roku?")
            : QStringLiteral("Czy zaimportować wszystkie nierozliczone pozycje z zeszłego roku dla konta: ") +
                  konto + QStringLiteral(" ?");
    if (AskYesNo(question) != mrYes) return;
    // wynik and stan are declared before the try block because the reports after it read them.
    TPrzeniesWynik wynik;
    TPrzeniesStan stan = TPrzeniesStan::Gotowe;
    try {
        // The box lives inside the try block, so an exception destroys it before a handler shows
        // its message.
        TProgressBox progress;
        progress.Caption = kImportCaption;
        progress.Show();
        // The callback holds progress by reference, so it is valid only while this call runs.
        stan = ImportPoprzedniRok(konto, wynik, [&progress](int id) {
            progress.Info = QStringLiteral("Zaimportowany rozrachunek ") + QString::number(id);
            progress.StepIt();
        });
        progress.Close();
    } catch (const db::Error&) {
        // Both handlers return, so a failed import does not reach the reports below.
        ShowInformation(kPrzeniesBlad);
        return;
    } catch (const std::exception& error) {
        widgets::reportDataError(error);
        return;
    }
    if (stan == TPrzeniesStan::PierwszyRok) {
        ShowInformation(QStringLiteral("Nie można importować z poprzedniego roku.\n"
                                       "Ten rok obrachunkowy jest pierwszym ze zdefiniowanych."));
        return;
    }
    if (stan == TPrzeniesStan::BrakPozycji) {
        ShowInformation(QStringLiteral("Nie można importować z poprzedniego roku.\n"
                                       "W poprzednim roku brak pozycji rozrachunkowych."));
        return;
    }
    const QStringList lines = wynik.Linie();
    // With skipped accounts the first line becomes the window's text and the rest its details;
    // otherwise all lines go into one message. lines.first() needs Linie() to give at least one
    // line.
    if (wynik.KontaPominiete()) {
        TZoInfoWindow info;
        info.setCaption(kImportCaption);
        info.setText(lines.first());
        info.setInfo(lines.mid(1));
        info.setShowInfo(true);
        info.Execute();
    } else {
        ShowInformation(kZakonczony + QLatin1Char('\n') + lines.join(QLatin1Char('\n')));
    }
}

// The context is left unnamed because the filter plays no part: the accounts come from
// KontaBilansuOtwarcia(), the year and date from CurrentRok.
void ImportBO(const TRozrachKontekst&)
{
    if (!DM || !granted()) return;
    if (AskYesNo(QStringLiteral("Czy chcesz zaimportować salda kont z bilansu otwarcia?")) != mrYes) return;
    try {
        bool approved = false;
        {
            // The inner block ends the life of bo before the second question and the import; only
            // the flag is kept.
            TdmBilansOtw bo;
            approved = bo.IsApproved();
        }
        // The second question appears only for an unapproved balance, and any answer but yes
        // leaves before the accounts are read.
        if (!approved && AskYesNo(QStringLiteral("Bilans Otwarcia nie został zatwierdzony.\n"
                                                 "Czy mimo to zaimportować salda?")) != mrYes)
            return;
        const QList<TKontoBO> konta = KontaBilansuOtwarcia();
        TPrzeniesWynik wynik;
        TProgressBox progress;
        progress.Caption = QStringLiteral("Import pozycji rozrachunkowych na podstawie Bilansu Otwarcia");
        progress.Max = int(konta.size());
        progress.Show();
        PrzeniesZBO(DM->dbFirmRok, konta, CurrentRok.Rok, CurrentRok.PoczRoku.date(), wynik,
                    [&progress](int n) {
                        progress.Info = QStringLiteral("Zaimportowany rozrachunek ") + QString::number(n);
                        progress.StepIt();
                    });
        progress.Close();
        QString text = kZakonczony;
        // With 3 accounts carried earlier the message gains a second line naming 3; with 0 it
        // stays a single sentence.
        if (wynik.JuzPrzeniesione > 0)
            text += QStringLiteral("\nPominięto %1 kont, których salda przeniesiono już wcześniej.")
                        .arg(wynik.JuzPrzeniesione);
        ShowInformation(text);
    } catch (const db::Error&) {
        ShowInformation(kPrzeniesBlad);
    } catch (const std::exception& error) {
        widgets::reportDataError(error);
    }
}
