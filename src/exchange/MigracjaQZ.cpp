// The migration run to the SQL edition; see MigracjaQZ.h.
#include "exchange/MigracjaQZ.h"

#include "app/DMServer.h"
#include "app/ZoUser.h"
#include "exchange/SqlEditionDokumenty.h"
#include "exchange/SqlEditionKartoteki.h"
#include "exchange/SqlEditionPliki.h"
#include "patterns/uZxAccountPatternIntf.h"
#include "patterns/uZxAccountedDoc.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Table.h"
#include "plugins/ZxAPI.h"
#include "services/Progress.h"

#include <QDir>

namespace {

// Writes the open year's dictionaries and then its journal documents into two files, in one
// straight run that leaves by an early return at the first failure. The dictionary step goes
// through the export engine and fills two maps of contact ids, which the document step takes over
// to refer to the same contacts. The result starts as a failure and is changed only after the
// second file is saved, so an early return has at most a detail to add to the message.
const QString kNiePowiodlo = QStringLiteral("Eksport nie powiódł się, lub został przerwany przez użytkownika.");

// The engine is closed on every way out.
struct EngineGuard
{
    IZxExportImport* engine;
    ~EngineGuard()
    {
        if (engine) engine->Close();
    }
};

} // namespace

TMigracjaQZ RunMigracjaQZ(const QString& Folder)
{
    TMigracjaQZ out;
    if (!ZoUser || !ZoUser->IsAdmin()) {
        out.Wynik = TMigracjaWynik::BrakUprawnien;
        out.Komunikat = QStringLiteral("Eksport wszystkich kartotek i dokumentów może wykonać tylko administrator.");
        return out;
    }
    out.Komunikat = kNiePowiodlo;
    if (!DM || !DM->dbFirmRok.isOpen() || !ZxAPI) return out;
    const ZxPtr<IZxExportImport> engine = Supports<IZxExportImport>(ZxAPI->GetInterface(INT_ZX_EXPORT_IMPORT));
    if (!engine) return out;
    engine->Open();
    // Declared after engine, so it is destroyed first and Close runs while the interface pointer
    // is still held.
    EngineGuard guard{engine.get()};
    engine->SetExportHeader(ZoUser->Identifier());

    // Dictionaries: employees' contact ids follow the contractors', so the two never collide.
    QHash<int, int> kontrahenci, pracownicy;
    {
        const auto t = yearTable(QStringLiteral("R00015QZ"));
        if (!ExportKontrahenci({engine.get(), t.get(), QString(), true, true, &kontrahenci, 0})) return out;
    }
    {
        const auto t = yearTable(QStringLiteral("R00018QZ"));
        // The last argument is the size of the map just filled: with 120 contractors in it the
        // employees are given 120 as their offset. This is why the contractors must be exported
        // first.
        if (!ExportPracownicy({engine.get(), t.get(), QString(), true, false, &pracownicy, int(kontrahenci.size())}))
            return out;
    }
    {
        const auto t = yearTable(QStringLiteral("R00027QZ"));
        if (!ExportSymbole({engine.get(), t.get(), QString(), true, true, nullptr, 0})) return out;
    }
    {
        const auto t = yearTable(QStringLiteral("R00013QZ"));
        if (!ExportPlanKont({engine.get(), t.get(), QString(), true, true, nullptr, 0})) return out;
    }
    const QString dir = QDir(Folder).absolutePath() + u'/';
    QString error;
    // The engine saves under the name the helper passes in, not under the final one. An error
    // text, when there is one, goes on a second line below the general message.
    if (!WritePrivateFile(dir + kPlikKartotekQZ,
                          [&engine](const QString& temp) { return engine->SaveToFile(temp, false, false); }, &error)) {
        if (!error.isEmpty()) out.Komunikat = kNiePowiodlo + QStringLiteral("\r\n") + error;
        return out;
    }

    // Documents, in bulk.
    const ZxPtr<IZxAccountedDoc> doc = Supports<IZxAccountedDoc>(NewAccountedDoc());
    if (!doc) return out;
    TdmDokXML dm(DM->dbFirmRok, *doc);
    dm.KontaktyKontrahentow = kontrahenci;
    dm.KontaktyPracownikow = pracownicy;
    dm.BeginExport();
    {
        // The 6 must equal the number of entries in loads, as the box is stepped once per entry.
        services::ProgressRun progress(QStringLiteral("Eksport dokumentów, analiza powiązań"), QString(), 6, true);
        const std::function<void()> loads[] = {[&] { dm.LoadRozrachunki(); }, [&] { dm.LoadKontaKontaktow(); },
                                               [&] { dm.LoadRozliczenia(); }, [&] { dm.LoadDokumenty(); },
                                               [&] { dm.LoadRejestryVat(); }, [&] { dm.LoadPozycjeVat(); }};
        for (const auto& load : loads) {
            load();
            // A true answer from step ends the run here; the dictionary file is already written
            // and this function does not remove it.
            if (progress.step()) return out;
        }
    }
    QList<std::pair<int, QString>> ids;
    {
        // The ids are collected before the export, which gives the progress box its total and
        // finishes this statement before the first document is exported.
        db::Statement st(DM->dbFirmRok.connection(), QStringLiteral("select ID, NUMER from R00006QZ"));
        while (st.step())
            ids.append({int(st.int64(0)), st.text(1)});
    }
    {
        services::ProgressRun progress(QStringLiteral("Eksport dokumentów "), QString(), int(ids.size()), true);
        for (const auto& [id, numer] : ids) {
            // Stepped before the work, so the box names the document being exported and a stop
            // leaves that one out.
            if (progress.step(QStringLiteral("Eksport dokumentu o numerze: ") + numer)) return out;
            dm.ExportDokument(id);
        }
    }
    if (!dm.SaveToFile(dir + kPlikDokumentowQZ, &error)) {
        if (!error.isEmpty()) out.Komunikat = kNiePowiodlo + QStringLiteral("\r\n") + error;
        return out;
    }
    if (dm.HasWarnings()) {
        dm.FinishRaport();
        out.Raport = dm.Raport;
    }
    out.Dodano = dm.Dodano;
    out.Pominiete = dm.Pominiete;
    if (dm.Pominieto == 0) {
        out.Wynik = TMigracjaWynik::Poprawnie;
        out.Komunikat = QStringLiteral("Eksport został wykonany poprawnie.");
    } else {
        // Skipped documents are counted and named, never passed off as success.
        out.Wynik = TMigracjaWynik::ZPominieciami;
        // At most 20 names are shown: 25 skipped documents give 20 names and "...", exactly 20
        // give no dots. The full list stays in out.Pominiete.
        QStringList shown = dm.Pominiete.mid(0, 20);
        if (dm.Pominiete.size() > shown.size()) shown << QStringLiteral("...");
        out.Komunikat = QStringLiteral("Eksport został wykonany, ale pominięto dokumentów: ") +
                        QString::number(dm.Pominieto) + QStringLiteral(" (") + shown.join(QStringLiteral(", ")) +
                        QStringLiteral(").\r\nWyeksportowano dokumentów: ") + QString::number(dm.Dodano) + u'.';
    }
    return out;
}
