// The selection window's filters and record acceptance; see ZoFiltr.h.
#include "exchange/ZoFiltr.h"

#include "platform/sys/Ini.h"

#include <exception>

namespace {

// Load and Save share these names, so a key cannot be written under one spelling and read under
// another. The five kind keys are typed out in both methods and must be kept equal by hand.
const QString kDataAll = QStringLiteral("iDataAll");
const QString kDataOd = QStringLiteral("daDataOd");
const QString kDataDo = QStringLiteral("daDataDo");
const QString kZaks = QStringLiteral("iZaks");
const QString kDokPlatn = QStringLiteral("iDokPlatn");

QDate readDate(const sys::Ini& ini, const QString& section, const QString& key, const QDate& def)
{
    // An invalid default is handed on as a null time, since there is no day to attach midnight to.
    const QDateTime value = ini.readDateTime(section, key, def.isValid() ? QDateTime(def, QTime(0, 0)) : QDateTime());
    return value.isValid() ? value.date() : def;
}

void writeDate(sys::Ini& ini, const QString& section, const QString& key, const QDate& value)
{
    if (value.isValid())
        ini.writeDateTime(section, key, QDateTime(value, QTime(0, 0)));
    else
        ini.writeString(section, key, QString()); // date 0: read back as the filter's own value
}

bool isTrue(const QVariant& v)
{
    // A null flag counts as not booked.
    if (v.isNull()) return false;
    // Text is compared by hand because QVariant::toBool takes any text except an empty one, "0"
    // and "false" as true, so a stored "N" would count as booked.
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toUpper();
        return s == u"T" || s == u"TRUE" || s == u"1";
    }
    return v.toBool();
}

} // namespace

bool TZoFiltr::IsActive() const
{
    // The kinds count for module 3 alone; elsewhere a leftover iDokPlatn must not make the filter
    // look active.
    if (Modul == 3) return iDataAll != 0 || iZaks != 0 || iDokPlatn != 0;
    return iDataAll != 0 || iZaks != 0;
}

// The kind keys follow the argument M, not the member Modul, which stays as it was.
void TZoFiltr::Load(int M, const QString& FileName, const QString& Section)
{
    try {
        sys::Ini ini;
        if (!ini.load(FileName)) return;
        // The modes fall back to 0, whereas the dates fall back to the values the filter already
        // holds, so a default range set before the call survives an empty section.
        iDataAll = ini.readInt(Section, kDataAll, 0);
        DataOd = readDate(ini, Section, kDataOd, DataOd);
        DataDo = readDate(ini, Section, kDataDo, DataDo);
        iZaks = ini.readInt(Section, kZaks, 0);
        if (M == 3) {
            iDokPlatn = ini.readInt(Section, kDokPlatn, 0);
            bF = ini.readBool(Section, QStringLiteral("bF"), true);
            bR = ini.readBool(Section, QStringLiteral("bR"), true);
            bP = ini.readBool(Section, QStringLiteral("bP"), true);
            bFK = ini.readBool(Section, QStringLiteral("bFK"), true);
            bRK = ini.readBool(Section, QStringLiteral("bRK"), true);
        }
    } catch (const std::exception&) {
        // A filter file that cannot be read leaves the defaults: nothing to report.
    }
}

// The file is loaded before the keys are set because the sections of other grids live in it too. M
// must be the one Load gets, or the kinds are left out.
void TZoFiltr::Save(int M, const QString& FileName, const QString& Section) const
{
    try {
        sys::Ini ini;
        if (!ini.load(FileName)) return; // never overwrite a file we could not read
        ini.writeInt(Section, kDataAll, iDataAll);
        writeDate(ini, Section, kDataOd, DataOd);
        writeDate(ini, Section, kDataDo, DataDo);
        ini.writeInt(Section, kZaks, iZaks);
        if (M == 3) {
            ini.writeInt(Section, kDokPlatn, iDokPlatn);
            ini.writeBool(Section, QStringLiteral("bF"), bF);
            ini.writeBool(Section, QStringLiteral("bR"), bR);
            ini.writeBool(Section, QStringLiteral("bP"), bP);
            ini.writeBool(Section, QStringLiteral("bFK"), bFK);
            ini.writeBool(Section, QStringLiteral("bRK"), bRK);
        }
        (void)ini.save();
    } catch (const std::exception&) {
        // An unwritable filter file only loses the settings.
    }
}

void TZoFiltr::KopiujUstawienia(const TZoFiltr& Z)
{
    // Modul is put aside so that the whole object can be assigned; a setting added later is then
    // copied without a change here.
    const int m = Modul;
    *this = Z;
    Modul = m;
}

bool TZoFiltr::RozniSie(const TZoFiltr& Z) const
{
    if (iDataAll != Z.iDataAll) return true;
    // The modes are equal at this point, so testing one side is enough. Two filters showing all
    // dates are equal whatever dates they remember.
    if (iDataAll != 0 && (DataOd != Z.DataOd || DataDo != Z.DataDo)) return true;
    return iZaks != Z.iZaks;
}

bool TZoFiltr::DataPasuje(const QDateTime& Wartosc) const
{
    if (iDataAll == 0) return true;
    if (!Wartosc.isValid() || !DataOd.isValid() || !DataDo.isValid()) return false;
    // The upper bound is the midnight after DataDo: with 31 March as the last day, 31 March 23:59
    // passes and 1 April 00:00 does not.
    return Wartosc >= QDateTime(DataOd, QTime(0, 0)) && Wartosc < QDateTime(DataDo.addDays(1), QTime(0, 0));
}

bool TZoFiltr::RodzajPasuje(const QString& Rodzaj) const
{
    if (iDokPlatn == 0) return true;
    const QString r = Rodzaj.trimmed().toUpper();
    if (r == u"F") return bF;
    if (r == u"R") return bR;
    if (r == u"P") return bP;
    if (r == u"FK") return bFK;
    if (r == u"RK") return bRK;
    // An unknown or empty kind is refused once the choice of kinds is on, though it passes while
    // the choice is off.
    return false;
}

QList<services::Finding> SprawdzFiltr(const TZoFiltr& F)
{
    if (F.iDataAll == 0) return {};
    auto info = [](const char* field, const char* text) {
        services::Finding f = services::Finding::error(QString::fromLatin1(field), QString::fromUtf8(text));
        f.field = f.key;
        return QList<services::Finding>{f};
    };
    if (!F.DataOd.isValid()) return info("detDataOd", "Nie podano daty początkowej.");
    if (!F.DataDo.isValid()) return info("detDataDo", "Nie podano daty końcowej.");
    // Both dates are known to be valid here, so the comparison means something. Equal dates pass
    // and give a range of one day.
    if (F.DataDo < F.DataOd) {
        QList<services::Finding> out = info("detDataDo", "Data początkowa nie może być późniejsza niż data końcowa.");
        out.first().icon = services::MessageIcon::Error;
        out.first().detail = QStringLiteral("UM_0381");
        return out;
    }
    return {};
}

bool AkceptujRekord(TSiatkaEksportu S, const TZoFiltr* F, const TRekordEksportu& R, bool Rodzaje)
{
    using enum TSiatkaEksportu;
    // The first test of each grid.
    switch (S) {
    // These tests come before the null check of the filter, so they hold for a grid without a
    // filter as well.
    case WHFaktury:
    case PXOdb:
    case PXDostKor:
    case YWEtaty:
    case YWZlecenia:
        if (!R.RodzicWybrany) return false;
        break;
    case PXDost:
        if (!R.RodzicWybrany || R.Rodzaj.trimmed().toUpper() != u"PZ") return false;
        break;
    case WXKpKw:
        if (R.Anulowany) return false;
        break;
    case FaPk:
        break;
    }
    if (!F) return true;
    if (!F->DataPasuje(R.Data)) return false;
    // The grids read the flag differently when it is unclear. For payroll just "T" is booked, so a
    // null passes; for FaPk just an exact "N" is unbooked, so a null is refused.
    if (F->iZaks != 0) {
        switch (S) {
        case YWEtaty:
        case YWZlecenia:
            if (R.Zaksiegowany.toString().trimmed().toUpper() == u"T") return false;
            break;
        case FaPk:
            if (R.Zaksiegowany.toString() != u"N") return false;
            break;
        default:
            if (isTrue(R.Zaksiegowany)) return false;
        }
    }
    if (Rodzaje && S == WHFaktury && !F->RodzajPasuje(R.Rodzaj)) return false;
    return true;
}

bool ZatwierdzAktywny(const QList<TStanSiatki>& Siatki)
{
    // Both counts must be positive in the same grid: one grid with 5 records and no selection
    // beside an empty one with 3 selected keys leaves the button off.
    for (const TStanSiatki& s : Siatki)
        if (s.Rekordy > 0 && s.Wybrane > 0) return true;
    return false;
}

QString SekcjaFiltru(int Modul)
{
    // The texts are the names under which settings are stored, so changing one makes the saved
    // filter of that grid unreachable.
    switch (Modul) {
    case 3: return QStringLiteral("EXPORT WH FILTER");
    case 4: return QStringLiteral("EXPORT WX FILTER");
    case 5: return QStringLiteral("EXPORT YW FILTER ETATY");
    case 6: return QStringLiteral("EXPORT PX FILTER ODBIORCY");
    case 8: return QStringLiteral("EXPORT FA FILTER");
    default: return {};
    }
}

QString SekcjaFiltru2(int Modul)
{
    // Module 5 has two sections and module 6 three, one per grid, so that their filters do not
    // overwrite each other.
    if (Modul == 5) return QStringLiteral("EXPORT YW FILTER ZLEC");
    if (Modul == 6) return QStringLiteral("EXPORT PX FILTER DOSTAWCY");
    return {};
}

QString SekcjaFiltru3(int Modul)
{
    return Modul == 6 ? QStringLiteral("EXPORT PX FILTER KOREKTY") : QString();
}
