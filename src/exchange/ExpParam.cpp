// The export options; see ExpParam.h.
#include "exchange/ExpParam.h"

#include "app/GlobalRoutines.h"
#include "app/ZoFirm.h"
#include "app/ZoRegistry.h"
#include "platform/sys/Ini.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kPlikRaportu = QStringLiteral("ZomuOrbit_ExpRpt.rtf");
// Save writes dates with this pattern and czytajDate parses them with it, so a changed pattern
// turns the dates in existing files into today.
const QString kDataIni = QStringLiteral("dd-MM-yyyy");

// Anything the pattern does not match gives today: "05-03-2024" is read as 5 March, "2024-03-05"
// falls back to the current date.
QDate czytajDate(const sys::Ini& ini, const QString& s, const QString& k)
{
    const QDate d = QDate::fromString(ini.readString(s, k), kDataIni);
    return d.isValid() ? d : QDate::currentDate();
}

} // namespace

// The struct's initialisers supply the other defaults; only the dates and the report path have to
// be worked out at run time.
TExpUstawienia TExpUstawienia::Domyslne()
{
    TExpUstawienia u;
    u.DataYWEtat = u.DataYWZlec = QDate::currentDate();
    u.RaportFile = TExpParam::DomyslnyPlikRaportu();
    return u;
}

// Only the first eight characters of the identifier are kept, and IniPath builds the profile path
// from that shortened form.
TExpParam::TExpParam(const QString& User) : user_(User.left(8)) {}

// Save refuses a module whose section is empty, so a new module needs its case here before its
// options can be stored.
QString TExpParam::Sekcja(int Modul)
{
    switch (Modul) {
    case 3: return QStringLiteral("EXPORT_WH");
    case 4: return QStringLiteral("EXPORT_WX");
    case 5: return QStringLiteral("EXPORT_YW");
    case 6: return QStringLiteral("EXPORT_PX");
    case 8: return QStringLiteral("EXPORT_FA");
    default: return {};
    }
}

QString TExpParam::DomyslnyPlikRaportu()
{
    // The user's own folder, never a drive root shared by everyone.
    return QDir(QDir::homePath()).filePath(kPlikRaportu);
}

// Load takes an empty path as "nothing stored" and keeps the defaults, while Save takes it as a
// failure.
QString TExpParam::IniPath() const
{
    QString path;
    if (!BuildProfileIniPath(user_, mUM, QStringLiteral("export"), path)) return {};
    return path;
}

// Builds the settings in a local copy: defaults first, then the stored values, then the range
// checks. Ustawienia is replaced in one step at the end.
void TExpParam::Load(int Modul)
{
    TExpUstawienia u = TExpUstawienia::Domyslne();
    // These three are never stored, so they must be carried over here; the final assignment would
    // otherwise reset them to the defaults.
    u.UseDataWprow = Ustawienia.UseDataWprow;
    u.DataWprow = Ustawienia.DataWprow;
    u.KontoZNip = Ustawienia.KontoZNip;
    const QString path = IniPath();
    if (!path.isEmpty() && QFileInfo(path).isFile()) {
        sys::Ini ini;
        if (ini.load(path)) {
            const QString s = Sekcja(Modul);
            // The fallback values repeat the initialisers of TExpUstawienia; change both together,
            // or a missing key and a missing file will give different settings.
            u.DataPodat = ini.readInt(s, QStringLiteral("rgDataPodat.ItemIndex"), 0);
            u.UsunZera = ini.readBool(s, QStringLiteral("cbxExportZera.Checked"), true);
            u.OznaczZaks = ini.readBool(s, QStringLiteral("cbxExportZaks.Checked"), true);
            u.OznaczZaksPx = ini.readBool(s, QStringLiteral("cbxExportZaksPx.Checked"), true);
            u.Sortuj = ini.readBool(s, QStringLiteral("cbxExportSort.Checked"), true);
            u.RaportSave = ini.readBool(s, QStringLiteral("cbxExportRaportSave.Checked"), true);
            u.RaportShow = ini.readBool(s, QStringLiteral("cbxExportRaportShow.Checked"), true);
            u.RaportFile = ini.readString(s, QStringLiteral("fneExportRaportFile.FileName"), u.RaportFile);
            u.KonwersjaLiter = ini.readInt(s, QStringLiteral("rgExportLitery.ItemIndex"), 3);
            u.SortKolejnosc = ini.readInt(s, QStringLiteral("rgExportSort.ItemIndex"), 0);
            u.TypDatyYWEtat = ini.readInt(s, QStringLiteral("petExportTypDatyYWEtat.ItemIndex"), 0);
            u.DataYWEtat = czytajDate(ini, s, QStringLiteral("detExportDataYWEtat.Date"));
            u.TypDatyYWZlec = ini.readInt(s, QStringLiteral("petExportTypDatyYWZlec.ItemIndex"), 2);
            u.DataYWZlec = czytajDate(ini, s, QStringLiteral("detExportDataYWZlec.Date"));
        }
    }
    // Out-of-range choices from a hand-edited file fall back to the defaults.
    const TExpUstawienia d = TExpUstawienia::Domyslne();
    // A stored KonwersjaLiter of 7 becomes 3 and a TypDatyYWZlec of 4 becomes 2; each limit must
    // grow with the list of choices it guards.
    if (u.DataPodat < 0 || u.DataPodat > 1) u.DataPodat = d.DataPodat;
    if (u.KonwersjaLiter < 0 || u.KonwersjaLiter > 3) u.KonwersjaLiter = d.KonwersjaLiter;
    if (u.SortKolejnosc < 0 || u.SortKolejnosc > 1) u.SortKolejnosc = d.SortKolejnosc;
    if (u.TypDatyYWEtat < 0 || u.TypDatyYWEtat > 3) u.TypDatyYWEtat = d.TypDatyYWEtat;
    if (u.TypDatyYWZlec < 0 || u.TypDatyYWZlec > 3) u.TypDatyYWZlec = d.TypDatyYWZlec;
    if (u.RaportFile.trimmed().isEmpty()) u.RaportFile = d.RaportFile;
    Ustawienia = u;
}

bool TExpParam::Save(int Modul)
{
    const QString s = Sekcja(Modul);
    const QString path = IniPath();
    if (s.isEmpty() || path.isEmpty()) return false;
    sys::Ini ini;
    // The file is shared by the sections of several modules, so its present content is loaded
    // before this module's keys are replaced.
    if (!ini.load(path)) return false;
    const TExpUstawienia& u = Ustawienia;
    ini.writeInt(s, QStringLiteral("rgDataPodat.ItemIndex"), u.DataPodat);
    ini.writeBool(s, QStringLiteral("cbxExportZera.Checked"), u.UsunZera);
    ini.writeBool(s, QStringLiteral("cbxExportZaks.Checked"), u.OznaczZaks);
    ini.writeBool(s, QStringLiteral("cbxExportZaksPx.Checked"), u.OznaczZaksPx);
    ini.writeBool(s, QStringLiteral("cbxExportSort.Checked"), u.Sortuj);
    ini.writeBool(s, QStringLiteral("cbxExportRaportSave.Checked"), u.RaportSave);
    ini.writeBool(s, QStringLiteral("cbxExportRaportShow.Checked"), u.RaportShow);
    ini.writeString(s, QStringLiteral("fneExportRaportFile.FileName"), u.RaportFile);
    ini.writeInt(s, QStringLiteral("rgExportLitery.ItemIndex"), u.KonwersjaLiter);
    ini.writeInt(s, QStringLiteral("rgExportSort.ItemIndex"), u.SortKolejnosc);
    ini.writeInt(s, QStringLiteral("petExportTypDatyYWEtat.ItemIndex"), u.TypDatyYWEtat);
    ini.writeString(s, QStringLiteral("detExportDataYWEtat.Date"), u.DataYWEtat.toString(kDataIni));
    ini.writeInt(s, QStringLiteral("petExportTypDatyYWZlec.ItemIndex"), u.TypDatyYWZlec);
    ini.writeString(s, QStringLiteral("detExportDataYWZlec.Date"), u.DataYWZlec.toString(kDataIni));
    return ini.save();
}

// The slot is a function-local static, created on first use, so it can be filled during start-up
// whatever the order of static initialisation. The reference lets the same call serve for setting
// and for reading it.
std::function<bool(TExpParam&, TExpUstawienia&, int, bool, int)>& TExpParam::EditHook()
{
    static std::function<bool(TExpParam&, TExpUstawienia&, int, bool, int)> hook;
    return hook;
}

bool TExpParam::Edit(int Modul, bool Flag, int Firma)
{
    // Set before the hook is looked at, so these fields describe the last request even when it was
    // cancelled or no dialog is installed.
    EditModul = Modul;
    EditFlag = Flag;
    EditFirma = Firma;
    if (!EditHook()) return false;
    // The dialog works on this copy; a false result drops it and leaves Ustawienia as it was.
    TExpUstawienia kopia = Ustawienia;
    if (!EditHook()(*this, kopia, Modul, Flag, Firma)) return false;
    Ustawienia = kopia;
    Save(Modul);
    return true;
}

bool TExpParam::NipKontrah(int Firma)
{
    // Only the logged-in firm's parameters are at hand.
    if (Firma <= 0 || !ZoFirm || ZoFirm->Numer != Firma) return false;
    QString value;
    try {
        GetFirmParam(QStringLiteral("NIP_KONTRAH"), value);
    } catch (const std::exception&) {
        // A parameter that cannot be read counts as "not set", so the caller gets false and no
        // exception from the lookup.
        return false;
    }
    // Surrounding spaces are ignored but case is not: "T " gives true, "t" gives false.
    return value.trimmed() == QLatin1String("T");
}
