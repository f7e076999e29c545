// The JPK folder and its file names.
#include "declarations/jpk/JpkFolder.h"

#include "app/DataPaths.h"
#include "platform/sys/Paths.h"
#include "platform/sys/Permissions.h"
#include "plugins/ZxUnknown.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QSaveFile>

#include <stdexcept>

// Builds the stored names of JPK files and turns such a name back into a local path for reading or
// writing. A name takes its category text first and makes the folder second, so an unknown
// category throws before the disk is touched. Every path back goes through PlikZeSciezkiJPK, also
// for the sending files, and the empty string it gives for a refused path makes ZapiszStrumienJPK
// throw when there is a stream to write.
QString NazwaKategoriiJPK(std::uint8_t Kategoria)
{
    switch (Kategoria) {
    case 0:
        return QStringLiteral("Brak");
    case 1:
        return QStringLiteral("KsiegaRachunkowa");
    case 2:
        return QStringLiteral("EwidencjaZakupuSprzedazyVAT");
    case 8:
        return QStringLiteral("EwidencjaZakupuSprzedazyVAT7M");
    case 9:
        return QStringLiteral("EwidencjaZakupuSprzedazyVAT7K");
    default:
        throw EZxError(QStringLiteral("Nieobsługiwany typ kategorii."));
    }
}

QString FolderJPK()
{
    // A folder that exists under another letter case is the same folder.
    QString folder = sys::findCaseInsensitive(FirmDataPath, QStringLiteral("JPK"));
    if (folder.isEmpty()) folder = FirmDataPath + QStringLiteral("/JPK");
    // The link test on the folder is needed besides the one in PlikZeSciezkiJPK, because that one
    // looks only at the last element of the path.
    if (QFileInfo(folder).isSymLink() || !sys::makePath(folder))
        throw std::runtime_error("JPK folder cannot be made");
    return folder;
}

QString NazwaPlikuJPK(std::int32_t Id, const QDate& DataOd, const QDate& DataDo, std::uint8_t Kategoria)
{
    const QString kategoria = NazwaKategoriiJPK(Kategoria);
    FolderJPK();
    const QString format = QStringLiteral("dd-MM-yyyy");
    // Id 12, January 2024 and category 8 give
    // "\JPK\12_01-01-2024_31-01-2024_EwidencjaZakupuSprzedazyVAT7M.xml".
    return QStringLiteral("\\JPK\\%1_%2_%3_%4.xml")
        .arg(Id)
        .arg(DataOd.toString(format), DataDo.toString(format), kategoria);
}

QString PlikZeSciezkiJPK(const QString& Sciezka)
{
    QString s = Sciezka;
    s.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString prefix = QStringLiteral("/JPK/");
    if (!s.startsWith(prefix, Qt::CaseInsensitive)) return {};
    const QString nazwa = s.mid(prefix.size());
    // "\JPK\12_a.xml" leaves "12_a.xml" here; a lone "." would name the folder itself.
    if (!sys::isSafePathPart(nazwa) || nazwa == QLatin1String(".")) return {};
    const QString folder = FolderJPK();
    QString plik = sys::findCaseInsensitive(folder, nazwa);
    if (plik.isEmpty()) plik = folder + QLatin1Char('/') + nazwa;
    // A link could lead anywhere: the register only ever holds plain files.
    if (QFileInfo(plik).isSymLink()) return {};
    return plik;
}

QString PlikWysylkiJPK(const QString& Slowo, std::int32_t Id)
{
    const QString ext =
        Slowo.toUpper() == QLatin1String("UPO") ? QStringLiteral("xml") : QStringLiteral("txt");
    return PlikZeSciezkiJPK(QStringLiteral("\\JPK\\%1_%2.%3").arg(Slowo).arg(Id).arg(ext));
}

void ZapiszStrumienJPK(QIODevice* S, const QString& Plik, bool Usun)
{
    if (!S) return;
    if (Plik.isEmpty()) throw std::runtime_error("file outside the JPK folder");
    S->seek(0);
    const QByteArray tresc = S->readAll();
    // Returning here keeps an existing file when Usun is false; going on would replace it with an
    // empty one.
    if (tresc.isEmpty()) {
        if (Usun && QFileInfo::exists(Plik) && !QFile::remove(Plik))
            throw std::runtime_error("file cannot be removed");
        return;
    }
    QSaveFile f(Plik);
    // The old content stays in place until commit succeeds, so a failed write does not leave half
    // a file.
    if (!f.open(QIODevice::WriteOnly) || f.write(tresc) != tresc.size() || !f.commit())
        throw std::runtime_error("file cannot be written");
}
