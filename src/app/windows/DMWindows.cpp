// The year data module's window components; see DMWindows.h.
#include "app/windows/DMWindows.h"

#include "app/DMServer.h"
#include "ui/ZoInfoWindow.h"

TDMWindows* DMW = nullptr;

TDMWindows::TDMWindows(TDM& dm) : iwKomun(std::make_unique<TZoInfoWindow>()), dm_(dm)
{
    // The VAT register and the two lists of a document's settlements start with
    // room for their usual size.
    bstVatRej.setRecordCount(111);
    bstRozrachDok.setRecordCount(80);
    bstRozrachDokVisible.setRecordCount(80);
    iwKomun->setCaption(QStringLiteral("Błąd"));
    iwKomun->setShowInfo(false);

    dm_.inAccountGroup = [this](int id) { return bstFiltrKontGrupa.GetSelected(id); };
    dm_.inAccountGroupDlg = [this](int id) { return bstFiltrKontGrupaDLG.GetSelected(id); };
    dm_.settlementShown = [this](int id) { return bstRozrachDokVisible.GetSelected(id); };
    DMW = this;
}

TDMWindows::~TDMWindows()
{
    dm_.inAccountGroup = nullptr;
    dm_.inAccountGroupDlg = nullptr;
    dm_.settlementShown = nullptr;
    if (DMW == this) DMW = nullptr;
}
