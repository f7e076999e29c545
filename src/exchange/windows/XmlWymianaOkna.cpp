// The entries of the XML exchange; see XmlWymianaOkna.h.
#include "exchange/windows/XmlWymianaOkna.h"

#include "app/DMGServer.h"
#include "app/DMServer.h"
#include "app/GlobalRoutines.h"
#include "app/RefreshTimer.h"
#include "app/Rights.h"
#include "app/ZoUser.h"
#include "exchange/EksportXML.h"
#include "exchange/ImportXML.h"
#include "exchange/windows/brDokPrzegladXML.h"
#include "exchange/windows/frmExpRaport.h"
#include "exchange/windows/frmXML.h"
#include "platform/db/Error.h"
#include "services/MessageBoxes.h"

#include <QCheckBox>
#include <QFileInfo>

namespace {

// The refresh of open tables waits while a run reads or writes the books.
struct RefreshPaused
{
    RefreshPaused() { RefreshTimer().Suspend(); }
    ~RefreshPaused() { RefreshTimer().Resume(); }
};

QString lastFolder()
{
    QString folder;
    GetFirmParam(QStringLiteral("XML_FILE_DIR"), folder);
    return folder;
}

} // namespace

void ExportDokumentyXML(const QList<int>& Ids)
{
    if (Ids.isEmpty() || !DM || !DMG) {
        ShowInformation(QStringLiteral("Niewłaściwe parametry wywołania eksportu do XML."));
        return;
    }
    TfrmXML dialog(lastFolder());
    if (dialog.showModal() != mrOk) return;
    TEksportXmlParams params;
    params.Path = dialog.Path;
    params.IncludeXSL = dialog.cbxIncludeXSL->isChecked();
    TEksportXmlWynik wynik;
    try {
        RefreshPaused paused;
        wynik = EksportDokumentowXML(DM->dbFirmRok, DMG->dbGlobal, Ids, params);
    } catch (const db::Error& e) {
        ShowError(e.message());
        return;
    } catch (const std::runtime_error& e) {
        ShowError(QString::fromStdString(e.what()));
        return;
    }
    // The folder is remembered once a file is in it: a folder that could not be
    // written would otherwise greet every later export.
    if (wynik.Written) {
        try {
            SetFirmParam(QStringLiteral("XML_FILE_DIR"), QFileInfo(dialog.Path).absolutePath());
        } catch (const db::Error&) {
            // Only the next dialog's starting folder is lost.
        }
    }
    for (const QString& line : wynik.Bledy)
        ShowInformation(line);
}

void ImportPassWithReport(TImportXML& Module)
{
    TRaportWymiany raport;
    raport.Caption = QStringLiteral("Import z pliku XML.");
    raport.Title = QStringLiteral("Import z pliku XML.");
    TfrmExpRaport window(raport);
    try {
        RefreshPaused paused;
        Module.Import(raport);
    } catch (const db::Error& e) {
        raport.AddLine(e.message(), 6, 1);
    }
    window.showModal();
}

void ImportDokumentyXML()
{
    if (!DM || !DMG) return;
    // Documents come in only for a user who may enter them.
    if (ZoUser && !ZoUser->HasRight(Right::EnterDocuments, true)) return;
    TfrmImportXML dialog(lastFolder());
    if (dialog.showModal() != mrOk) return;
    TImportXML module;
    const TImportXmlLoad loaded = module.LoadFile(dialog.Path);
    switch (loaded) {
    case TImportXmlLoad::Loaded:
        break;
    case TImportXmlLoad::Older:
    case TImportXmlLoad::Newer:
        ShowInformation(module.Message);
        return;
    case TImportXmlLoad::Failed:
        ShowError(module.Message);
        return;
    case TImportXmlLoad::Cancelled:
        return;
    }
    while (SelectImportDocuments(module))
        ImportPassWithReport(module);
}
