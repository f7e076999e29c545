// The operation descriptions and the dictionary-entry accounts as the document
// editor and the main window reach them.
#include "accounts/windows/KartotekaKonta.h"
#include "app/DMServer.h"
#include "documents/DMDokumenty.h"
#include "documents/windows/DocumentsWindowServices.h"
#include "documents/windows/KontrahDok.h"
#include "documents/windows/brOpisy.h"
#include "services/Services.h"

void registerOpisyWindows()
{
    services::documents().showOpisy = [] { ShowOpisy(); };
    services::DocumentEditor& hooks = services::documentEditor();
    hooks.chooseOpis = [](QString& Opis) { return ChooseOpis(Opis) == mrOk; };
    hooks.selectKontoKartoteki = [](int Kind, int Id, const QString& Numer, const QString& Nazwa, bool Single) {
        return SelectKontoKartoteki(Kind, Id, Numer, Single, Nazwa);
    };
    hooks.chooseKontrahDok = [](const QStringList& Konta) {
        if (DMDok) ChooseKontrahDok(DMDok->awcDok, Konta);
    };
}
