// Opening a sibling module's data; see ModulDane.h.
#include "exchange/ModulDane.h"

#include "app/RegistryFile.h"
#include "app/ZoLogin.h"
#include "app/ZoRegistry.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Schema.h"
#include "platform/db/Sqlite.h"

#include <QDir>
#include <QFileInfo>

namespace {

services::Finding blad(const QString& text, const QString& number)
{
    services::Finding f = services::Finding::error(number, text, services::MessageIcon::Error);
    f.detail = number;
    return f;
}

QString brakDostepu(int modul)
{
    return QStringLiteral("Brak dostępu do baz danych modułu %1.").arg(ModuleCode(TZoModule(modul)));
}

// The tables each module's run reads first.
QStringList tabele(int modul, int wariant)
{
    switch (modul) {
    case 3:
    case 6: return {QStringLiteral("MAGAZYN")};
    case 4: return {QStringLiteral("KPKW")};
    case 5: return {QStringLiteral("F0004Y&W"), QStringLiteral("F0001Y&W"), TabelaZlecenYW(wariant)};
    case 8: return {QStringLiteral("F00008FA")};
    default: return {};
    }
}

QString numerBledu(int modul)
{
    switch (modul) {
    case 3: return QStringLiteral("UM_0394");
    case 4: return QStringLiteral("UM_0400");
    case 5: return QStringLiteral("UM_0399");
    case 6: return QStringLiteral("UM_0398");
    case 8: return QStringLiteral("UM_0401");
    default: return {};
    }
}

std::unique_ptr<db::Database> openLocation(const QString& name, const QString& folder)
{
    if (!QFileInfo(folder + QStringLiteral("/data.sqlite")).isFile())
        throw db::Error(QStringLiteral("brak danych w katalogu ") + QDir::toNativeSeparators(folder));
    auto baza = std::make_unique<db::Database>(name, QStringLiteral("ssnModExp"));
    baza->setFolder(folder);
    baza->open(false);
    return baza;
}

} // namespace

TDaneModulu::TDaneModulu() = default;
TDaneModulu::~TDaneModulu() = default;
TDaneModulu::TDaneModulu(TDaneModulu&&) noexcept = default;
TDaneModulu& TDaneModulu::operator=(TDaneModulu&&) noexcept = default;

QString FolderDanychModulu(const QString& RootPath, int Firma, int Modul)
{
    return TZoLogin::FirmFolder(RootPath, Firma, Modul == 6 ? mWH : TZoModule(Modul));
}

QString FolderMagazynu(const QString& RootPath, int Firma, int Numer)
{
    return FolderDanychModulu(RootPath, Firma, 3) + QStringLiteral("/MAG%1").arg(Numer, 3, 10, QLatin1Char('0'));
}

QString SprawdzInstalacjeModulu(const TZoRegistry& Registry, int Modul, int Firma)
{
    const TZoModule m = TZoModule(Modul);
    const QString nazwa = u'"' + ModuleName(m) + u'"';
    const QString root = Registry.GetEntry(m, ekRootPath);
    if (root.isEmpty() || Registry.GetEntry(m, ekNetFileDir).isEmpty())
        return QStringLiteral("Moduł ") + nazwa + QStringLiteral(" nie jest zainstalowany w systemie.");
    if (!QFileInfo(FolderDanychModulu(root, Firma, Modul)).isDir())
        return QStringLiteral("Moduł ") + nazwa + QStringLiteral(" nie jest zainstalowany w bieżącej firmie.");
    return {};
}

int GetWersjaDanych(db::Database& Db)
{
    try {
        db::Statement st(Db.connection(), QStringLiteral("select Wersja from verinf"));
        if (!st.step() || st.isNull(0)) return -1;
        return int(st.int64(0));
    } catch (const db::Error&) {
        return -1;
    }
}

int WariantDanychYW(int Wersja)
{
    if (Wersja > 37) return 3;
    if (Wersja > 32) return 2;
    return 1;
}

QString TabelaZlecenYW(int Wariant)
{
    return Wariant == 1 ? QStringLiteral("F0002Y&W") : QStringLiteral("FRach_YW");
}

bool OpenModuleData(const TZoRegistry& Registry, int Modul, int Firma, TDaneModulu& Dane, services::Finding& Blad)
{
    Dane = TDaneModulu();
    Dane.Modul = Modul;
    Dane.Firma = Firma;
    const TZoModule zrodlo = Modul == 6 ? mWH : TZoModule(Modul);
    Dane.RootPath = Registry.GetEntry(zrodlo, ekRootPath);
    // The run's private folder; the sibling's shared folder must be known.
    const QString prywatny = Registry.GetTempDir() + u'/' + ModuleCode(TZoModule(Modul)) + QStringLiteral("/UM/Exp");
    if (Registry.GetEntry(TZoModule(Modul), ekNetFileDir).isEmpty() || Registry.GetTempDir().isEmpty() ||
        QDir::isRelativePath(Registry.GetTempDir()) || !QDir().mkpath(prywatny)) {
        Blad = blad(brakDostepu(Modul), QStringLiteral("UM_0392"));
        return false;
    }
    const QStringList potrzebne = tabele(Modul, 1);
    if (potrzebne.isEmpty()) return true; // nothing to open for another module
    try {
        Dane.Baza = openLocation(QStringLiteral("FIRMA"), FolderDanychModulu(Dane.RootPath, Firma, Modul));
        QStringList sprawdz = potrzebne;
        if (Modul == 5) {
            Dane.WariantYW = WariantDanychYW(GetWersjaDanych(*Dane.Baza));
            sprawdz = tabele(Modul, Dane.WariantYW);
            if (Dane.WariantYW == 3) sprawdz << QStringLiteral("FZlec");
            if (Dane.WariantYW == 2) sprawdz << QStringLiteral("F0002Y&W");
        }
        for (const QString& t : sprawdz)
            if (!db::tableExists(*Dane.Baza, t)) throw db::Error(QStringLiteral("brak tabeli ") + t);
    } catch (const std::exception&) {
        Dane.Baza.reset();
        Blad = blad(brakDostepu(Modul == 6 ? 3 : Modul), numerBledu(Modul));
        return false;
    }
    return true;
}

std::unique_ptr<db::Database> OtworzMagazyn(const TDaneModulu& Dane, int Numer, services::Finding& Blad)
{
    try {
        return openLocation(QStringLiteral("MAG%1").arg(Numer, 3, 10, QLatin1Char('0')),
                            FolderMagazynu(Dane.RootPath, Dane.Firma, Numer));
    } catch (const std::exception&) {
        Blad = blad(QStringLiteral("Brak dostępu do danych magazynu nr %1.").arg(Numer),
                    Dane.Modul == 6 ? QStringLiteral("UM_0395") : QStringLiteral("UM_0393"));
        return {};
    }
}

bool ZarejestrujModul(int Modul, const QString& RootPath, const QString& NetFileDir)
{
    RegistryFile machine(RegistryMachineFile());
    const QString key = RegistryModuleKey(TZoModule(Modul));
    bool ok = machine.setValue(key, QStringLiteral("RootPath"), RootPath);
    ok = machine.setValue(key, QStringLiteral("NetFileDir"), NetFileDir) && ok;
    return ok && machine.save();
}
