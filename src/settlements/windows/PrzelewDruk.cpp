/*
 * Turns the user's stored settings into a ready TPrintPrzel and connects the transfer editor to
 * the main window's choosers. EditPrzelew runs an editor directly on the caller's record, and its
 * print callback leads to PrintPrzelew, which builds a new printer and reads the settings again
 * for each printout. The look-ups open a chooser and then read the picked row from the datasets of
 * DMKonta, which both sides share.
 */
#include "settlements/windows/PrzelewDruk.h"

#include "accounts/DMKonta.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/report/Report.h"
#include "settlements/windows/EditPrzel.h"
#include "ui/prnPrev.h"

namespace {

// Blank or malformed text such as "2a" gives 0, which TransferPrintSetup takes as the plain-paper
// version.
int asInt(const QString& text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : 0;
}

double asDouble(const QString& text)
{
    bool ok = false;
    const double n = QString(text.trimmed()).replace(u',', u'.').toDouble(&ok);
    return ok ? n : 0;
}

// With no reader installed every key reads as empty, so the defaults of TransferPrintSetup apply.
QString userSetting(const QString& key)
{
    const auto& read = services::app().readUserData;
    return read ? read(key) : QString();
}

QString text(db::Dataset& ds, const char* field)
{
    db::Field* f = ds.findField(QString::fromLatin1(field));
    return f ? f->asString() : QString();
}

} // namespace

void TransferPrintSetup(TPrintPrzel& Printer, bool Podatkowy,
                        const std::function<QString(const QString&)>& userData)
{
    const int version = asInt(userData(QStringLiteral("WERSJA_PRZEL")));
    const TLiczbaOdcinkow copies =
        userData(QStringLiteral("PRZEL_LICZBAODC")) == QLatin1String("1") ? loCztery : loDwa;
    Printer.DirectPrintWarning = false;
    if (Podatkowy) {
        Printer.LiczbaOdcinkow = copies;
        Printer.PrintKind = version != 0 ? pkPodatkowyOrg : pkPodatkowy;
    } else if (version != 0) {
        // On pre-printed ordinary forms the number of copies also selects the layout: version 2
        // with PRZEL_LICZBAODC "1" gives pkStandardOrg and four copies, any other value
        // pkStandardOrgUpr and two.
        if (copies == loCztery) {
            Printer.PrintKind = pkStandardOrg;
            Printer.LiczbaOdcinkow = loCztery;
        } else {
            Printer.PrintKind = pkStandardOrgUpr;
            Printer.LiczbaOdcinkow = loDwa;
        }
    } else {
        Printer.PrintKind = pkStandard;
        Printer.LiczbaOdcinkow = copies;
    }
    // Only version 1 can warn, and it does so unless the setting is exactly "N", so a missing key
    // leaves the warning on.
    if (version == 1)
        Printer.DirectPrintWarning = userData(QStringLiteral("PRZEL_OSTRZEZ")) != QLatin1String("N");
    Printer.MoveRight = asDouble(userData(QStringLiteral("PRZEL_PRAWO")));
    Printer.MoveDown = asDouble(userData(QStringLiteral("PRZEL_DOL")));
    Printer.PrintAddresses = userData(QStringLiteral("PRZEL_ADRESY")) == QLatin1String("T");
    Printer.Preview = userData(QStringLiteral("DRUKBEZP")) != QLatin1String("T");
}

void SetPrzelewLookUps(TEditPrzel& Editor, bool OdbiorcaUrzad)
{
    services::Windows& w = services::windows();
    // A handler is installed only if its chooser exists at this moment; the lambda fetches the
    // chooser again when it is called.
    if (w.chooseBank)
        Editor.OnGetCiezarBank = [](TEditPrzel&, QString&, QString&, QString&, QString&, QString& NumerKonta,
                                    bool&, bool& ZmienBank) {
            // DMKonta is tested first so that no chooser opens without datasets to read from.
            // Cancelling clears the change flag and leaves the account number untouched.
            if (!DMKonta || services::windows().chooseBank() != mrOk) {
                ZmienBank = false;
                return;
            }
            NumerKonta = text(DMKonta->tblFirmRokDLGBank, "NRRACHUNKU");
        };
    // When a tax office is wanted but its chooser is absent, neither branch applies, so
    // contractors are not offered instead.
    if (OdbiorcaUrzad && w.chooseUrzad)
        Editor.OnGetDobro = [](TEditPrzel&, QString& Nazwa, QString& Kod, QString& Miasto, QString& UlicaDom,
                               QString& NumerKonta, bool& ZmienFirme, bool& ZmienBank) {
            if (!DMKonta || services::windows().chooseUrzad() != mrOk) {
                ZmienFirme = ZmienBank = false;
                return;
            }
            db::Dataset& u = DMKonta->tblFirmRokDLGUrzad;
            Nazwa = text(u, "NAZWA");
            Kod = text(u, "KODPOCZTOWY");
            Miasto = text(u, "MIASTO");
            UlicaDom = text(u, "ULICA") + u' ' + text(u, "DOM");
            NumerKonta = text(u, "KONTO3");
        };
    else if (!OdbiorcaUrzad && w.chooseKontrahent)
        Editor.OnGetDobro = [](TEditPrzel&, QString& Nazwa, QString& Kod, QString& Miasto, QString& UlicaDom,
                               QString& NumerKonta, bool& ZmienFirme, bool& ZmienBank) {
            if (!DMKonta || services::windows().chooseKontrahent() != mrOk) {
                ZmienFirme = ZmienBank = false;
                return;
            }
            db::Dataset& k = DMKonta->tblFirmRokDLGKontrah;
            Nazwa = text(k, "NAZWAPELNA");
            Kod = text(k, "KOD");
            Miasto = text(k, "MIEJSCOWOSC");
            UlicaDom = text(k, "ULICA") + u' ' + text(k, "DOM");
            NumerKonta = text(k, "NRKONTA");
        };
}

void PrintPrzelew(const TPrzelew& Przelew, const services::PrzelewDruk& Druk)
{
    TPrintPrzel printer;
    printer.DanePrzelewu = &Przelew;
    TransferPrintSetup(printer, Druk.podatkowy, userSetting);
    if (!Druk.finishNow) {
        // The printout joins the caller's preview job, which shows or prints it later.
        printer.OnPrint = [](std::unique_ptr<report::Report>& rep, bool& done) {
            // Ownership passes to the preview with release(), so rep is null afterwards and the
            // printer has nothing to keep.
            AddPreviewReport(rep.release(), false, true);
            done = true;
        };
    }
    printer.Print();
}

int EditPrzelew(TPrzelew& Przelew, const services::PrzelewDruk& Druk)
{
    TEditPrzel editor;
    editor.Przelew = &Przelew;
    SetPrzelewLookUps(editor, Druk.odbiorcaUrzad);
    // Capturing Druk by reference is sound because the editor is local and ends before this call
    // returns.
    editor.OnPrint = [&Druk](TEditPrzel& e) { PrintPrzelew(*e.Przelew, Druk); };
    return editor.Execute();
}
