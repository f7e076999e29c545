// The JPK export: the library's window over the provider of declarations/jpk.
#include "declarations/windows/JpkExport.h"

#include "declarations/jpk/ZoJPKAdmin.h"
#include "declarations/jpk/ZoJPKDane.h"
#include "declarations/jpk/ZoJPKDeklaracje.h"
#include "declarations/windows/ZoDeclarationSender.h"
#include "services/MessageBoxes.h"

void ShowJpkExport()
{
    TZoDeclarationSender sender;
    sender.SetJpkDateFormat(QStringLiteral("yyyy-mm-dd"), QStringLiteral("yyyy-mm-dd"), QLatin1Char('-'));
    ZxPtr<IZxJPKDane> dane;
    try {
        dane = ZxPtr<IZxJPKDane>(new TZoJPKDane);
    } catch (const EZxError& e) {
        ShowError(e.message());
        return;
    }
    // The taxpayer record asks the library for a tax office code the firm lacks.
    TZoJPKAdmin::KodUrzeduZPocztowego() = [&sender](const QString& Kod) { return sender.GetKodUrzedu(Kod); };
    ZxPtr<IZxJPKNarzedzia> narzedzia(new TZoJPKNarzedzia);
    ZxPtr<IUnknown> okno = sender.ShowJpk(dane.get(), narzedzia.get());
    if (auto o = Supports<IZxJPKOkno>(okno)) o->Uruchom();
    okno.reset();
    dane.reset();
    TZoJPKAdmin::KodUrzeduZPocztowego() = nullptr;
}
