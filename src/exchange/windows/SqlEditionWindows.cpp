// The SQL-edition exports of the list windows; see SqlEditionWindows.h.
#include "exchange/windows/SqlEditionWindows.h"

#include "app/DMServer.h"
#include "app/ZoUser.h"
#include "exchange/SqlEditionDokumenty.h"
#include "exchange/SqlEditionKartoteki.h"
#include "exchange/SqlEditionPliki.h"
#include "patterns/uZxAccountPatternIntf.h"
#include "patterns/uZxAccountReport.h"
#include "patterns/uZxAccountedDoc.h"
#include "platform/widgets/Dialogs.h"
#include "plugins/ZxAPI.h"
#include "platform/db/Table.h"
#include "services/MessageBoxes.h"
#include "settlements/RozrachStan.h"

#include <QColor>
#include <QCoreApplication>
#include <functional>

namespace {

const QString kTylkoAdministrator =
    QStringLiteral("Eksport danych osobowych do pliku może wykonać tylko administrator.");

QString chooseXml()
{
    widgets::FileRequest r;
    r.caption = QStringLiteral("Plik XML");
    r.filter = QStringLiteral("XML (*.xml)");
    r.defaultSuffix = QStringLiteral("XML");
    return widgets::Dialogs::saveFileName(nullptr, r);
}

// Having no user object counts as a refusal. The message is shown here, so a caller just stops on
// false.
bool administrator()
{
    if (ZoUser && ZoUser->IsAdmin()) return true;
    ShowInformation(kTylkoAdministrator);
    return false;
}

// Lines go into the view in list order and the view is shown once it is full. Without the plugin
// interface or its report view the log is dropped silently.
void showLog(const QList<AccountReportLine>& lines)
{
    if (!ZxAPI) return;
    const ZxPtr<IZxReportView> view = Supports<IZxReportView>(ZxAPI->GetInterface(INT_ZX_REPORT_VIEW));
    if (!view) return;
    for (const AccountReportLine& l : lines) {
        switch (l.kind) {
        case AccountReportLine::Heading: AddReportHeading(*view, l.text); break;
        case AccountReportLine::Subheading: AddReportSubheading(*view, l.text); break;
        case AccountReportLine::Item: AddReportItem(*view, l.text); break;
        case AccountReportLine::Text: view->SetHeader(l.text); break;
        }
    }
    if (const ZxPtr<IZxView> shown = Supports<IZxView>(view)) {
        shown->ShowViewModal({});
        shown->HideView();
    }
    // Lets waiting events, such as repaints after the view is hidden, run before control returns
    // to the caller.
    QCoreApplication::processEvents();
}

// One export run over several documents: ChooseFile keeps the path, the middle calls pass straight
// to dm_, and SaveToFile falls back on the kept path.
class TDokXmlExport : public services::DokXmlExport
{
public:
    // DM is dereferenced here, so it must exist before construction; NewDokXmlExport checks that.
    TDokXmlExport() : doc_(Supports<IZxAccountedDoc>(NewAccountedDoc())), dm_(DM->dbFirmRok, *doc_) {}
    bool ChooseFile() override
    {
        if (!administrator()) return false;
        file_ = chooseXml();
        return !file_.isEmpty();
    }
    void BeginExport() override { dm_.BeginExport(); }
    void ExportDokument(int id) override { dm_.ExportDokument(id); }
    void SaveToFile(const QString& fileName) override
    {
        QString error;
        // An empty fileName means the path from ChooseFile. A failed save is reported here, and
        // the caller gets no result to test.
        if (!dm_.SaveToFile(fileName.isEmpty() ? file_ : fileName, &error)) ShowError(error);
    }
    bool HasWarnings() const override { return dm_.HasWarnings(); }
    void FinishRaport() override
    {
        // The report is closed first, because showLog reads dm_.Raport as it stands at that
        // moment.
        dm_.FinishRaport();
        showLog(dm_.Raport);
    }

private:
    // Must stay declared before dm_: members are built in declaration order and dm_ is constructed
    // from *doc_. Destruction runs the other way, so dm_ goes first.
    ZxPtr<IZxAccountedDoc> doc_;
    TdmDokXML dm_;
    QString file_;
};

// One list's rows into a file of the export/import engine.
bool exportEngine(bool personal, db::Dataset& dataset, const QString& ids,
                  const std::function<bool(const TEksportKartotek&)>& routine)
{
    // The checks come before the file dialog, so nobody picks a file for an export that would then
    // be refused.
    if (!ParseIdList(ids)) return false;
    if (personal && !administrator()) return false;
    if (!ZxAPI) return false;
    const QString file = chooseXml();
    if (file.isEmpty()) return false;
    const ZxPtr<IZxExportImport> engine = Supports<IZxExportImport>(ZxAPI->GetInterface(INT_ZX_EXPORT_IMPORT));
    if (!engine) return false;
    engine->Open();
    // Closes the engine on every way out below, including a failed routine or save. It is declared
    // after engine, so it is destroyed while that pointer still holds the object.
    struct Close
    {
        IZxExportImport* e;
        ~Close() { e->Close(); }
    } close{engine.get()};
    engine->SetExportHeader(ZoUser ? ZoUser->Identifier() : QString());
    // A routine that returns false ends the export before anything is saved, and no message is
    // shown here.
    if (!routine({engine.get(), &dataset, ids, true, true, nullptr, 0})) return false;
    QString error;
    // The engine writes to the temporary name handed to the lambda, not to the chosen path
    // directly.
    if (!WritePrivateFile(file, [&engine](const QString& temp) { return engine->SaveToFile(temp, false, false); },
                          &error)) {
        ShowError(QStringLiteral("Wystąpił błąd przy zapisywaniu do pliku XML. [") + error + u']');
        return false;
    }
    ShowInformation(QStringLiteral("Eksport zakończony pomyślnie."));
    return true;
}

} // namespace

std::unique_ptr<services::DokXmlExport> NewDokXmlExport()
{
    // Callers must test for an empty pointer, which is the answer when the year's database is not
    // open.
    if (!DM || !DM->dbFirmRok.isOpen()) return {};
    return std::make_unique<TDokXmlExport>();
}

bool EksportKontrahentowXML(db::Dataset& dataset, const QString& ids)
{
    return exportEngine(true, dataset, ids, ExportKontrahenci);
}

bool EksportPracownikowXML(db::Dataset& dataset, const QString& ids)
{
    return exportEngine(true, dataset, ids, ExportPracownicy);
}

bool EksportSymboliXML(db::Dataset& dataset, const QString& ids)
{
    // The one list exported without the administrator check; the other callers of exportEngine
    // pass true.
    return exportEngine(false, dataset, ids, ExportSymbole);
}

bool EksportPlanuKontXML(db::Dataset& dataset, const QString& ids)
{
    return exportEngine(true, dataset, ids, ExportPlanKont);
}

bool EksportRozrachunkowXML(const TRozrachKontekst& kontekst)
{
    if (!DM) return false;
    // The marked items, else the ones shown; none shown writes none.
    const QList<int>& wybrane = kontekst.Zaznaczone.isEmpty() ? kontekst.Widoczne : kontekst.Zaznaczone;
    QStringList ids;
    for (int id : wybrane)
        ids << QString::number(id);
    if (ids.isEmpty()) ids << QStringLiteral("-1");
    QStringList odrzucone;
    // The lambda adds the list of rejected lines to the one-argument form exportEngine expects.
    // The captured list outlives the call, as the routine runs inside it.
    const bool ok = exportEngine(true, DM->tblFirmRokRozr, ids.join(u','), [&odrzucone](const TEksportKartotek& a) {
        return ExportRozrachunki(a, &odrzucone);
    });
    // The list is filled only while the routine runs, so a refusal or a cancelled file dialog
    // brings no report, whereas a failed save still shows one.
    if (!odrzucone.isEmpty() && ZxAPI) {
        const ZxPtr<IZxRaportDane> raport = Supports<IZxRaportDane>(ZxAPI->GetInterface(INT_ZX_REPORT_VIEW_DATA));
        if (raport) {
            raport->SetTitle(QStringLiteral("Raport o błędach"));
            // The returned number ties the value lines below to this heading.
            const int heading = raport->AddLine(QStringLiteral("Wykryto błedy podczas eksportu rozrachunków"), QColor(Qt::black));
            for (const QString& line : odrzucone)
                raport->AddValueLine(line, heading, QColor(Qt::black));
            raport->ShowWithProgress(false);
        }
    }
    return ok;
}
