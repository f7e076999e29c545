// The JPK settings and environment service.
#include "declarations/jpk/ZoJPKAdmin.h"

#include "app/GlobalRoutines.h"
#include "app/ZoFirm.h"
#include "app/ZoRegistry.h"
#include "app/ZoUser.h"
#include "declarations/jpk/JpkTeksty.h"
#include "platform/sys/Ini.h"
#include "platform/sys/Paths.h"
#include "platform/sys/Permissions.h"
#include "services/MessageBoxes.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QSaveFile>

#include <cstring>

// Gives the JPK window its per-user settings files, the firm's identification record, the answers
// about rights, an icon and several switches. The data comes from the program's globals ZoFirm,
// ZoUser and ZoRegistry, which may be null and are tested before use. Saving, loading and deleting
// settings share one function that turns a window id into a path in the user's profile. The firm
// record, the icon and the proxy supplier are built on first request and kept in members for later
// calls.
QString PlikUstawienJPK(std::int32_t IdOkna)
{
    QString nazwa;
    switch (IdOkna) {
    case 373:
        nazwa = QStringLiteral("parametry");
        break;
    case 374:
        nazwa = QStringLiteral("przeglad");
        break;
    case 394:
        nazwa = QStringLiteral("parametryVdek");
        break;
    default:
        throw EZxError(QStringLiteral("Nieznany identyfikator okna."));
    }
    const QString login = ZoUser ? ZoUser->Identifier() : QString();
    // The login becomes a folder name in the path below, so it is checked as a path part before it
    // is joined in.
    if (!ZoRegistry || !sys::isSafePathPart(login))
        throw EZxError(QStringLiteral("Brak profilu użytkownika."));
    const QString root = ZoRegistry->GetEntry(mQZ, ekRootPath);
    // With an empty root the path would begin at "/Profiles", outside the program's folder.
    if (root.isEmpty()) throw EZxError(QStringLiteral("Brak profilu użytkownika."));
    return root + QStringLiteral("/Profiles/") + login + QStringLiteral("/QZ/jpk_ustawienia_") + nazwa +
           QStringLiteral(".bin");
}

// ---- TZoJPKProxyDirectParamsSupplier ------------------------------------------

bool TZoJPKProxyDirectParamsSupplier::GetOwnInterface(const QUuid& iid, void** obj)
{
    // The cast comes before the conversion to void* because the class has several bases, and the
    // interface part may lie at another address than the object itself. Other ids go to the base
    // class.
    if (iid == IZxHttpProxyParamsSupplier::IID) {
        *obj = static_cast<IZxHttpProxyParamsSupplier*>(this);
        return true;
    }
    return TInterfacedObject::GetOwnInterface(iid, obj);
}

bool TZoJPKProxyDirectParamsSupplier::GetParametry(std::int32_t, TZxShortText<255>& Host, std::uint16_t& Port,
                                                   TZxShortText<255>& Uzytkownik, TZxShortText<255>& Haslo)
{
    // A direct connection is expressed as an empty host, port 0 and no credentials.
    Host.clear();
    Uzytkownik.clear();
    Haslo.clear();
    Port = 0;
    return true;
}

// ---- TZoJPKAdmin --------------------------------------------------------------

TZoJPKAdmin::TZoJPKAdmin() = default;
TZoJPKAdmin::~TZoJPKAdmin() = default;

bool TZoJPKAdmin::GetOwnInterface(const QUuid& iid, void** obj)
{
    if (iid == IZxJPKAdmin::IID) {
        *obj = static_cast<IZxJPKAdmin*>(this);
        return true;
    }
    return TInterfacedObject::GetOwnInterface(iid, obj);
}

std::function<QString(const QString&)>& TZoJPKAdmin::KodUrzeduZPocztowego()
{
    // One function object is shared by the whole program and returned by reference, so assigning
    // to the result installs the lookup. It is empty until then, which is why budujPodmiot tests
    // it before calling.
    static std::function<QString(const QString&)> f;
    return f;
}

void TZoJPKAdmin::ZapiszUstawienia(QIODevice* S, std::int32_t IdOkna)
{
    const QString plik = PlikUstawienJPK(IdOkna);
    // Reading starts at the beginning, wherever the caller left the stream's position.
    S->seek(0);
    const QByteArray tresc = S->readAll();
    if (!sys::makePath(QFileInfo(plik).path()))
        throw EZxError(QStringLiteral("Nie można utworzyć folderu profilu."));
    // QSaveFile writes to a temporary file and replaces the target only in commit, so a failed
    // write leaves the earlier settings as they were.
    QSaveFile f(plik);
    if (!f.open(QIODevice::WriteOnly) || f.write(tresc) != tresc.size() || !f.commit())
        throw EZxError(QStringLiteral("Nie można zapisać pliku %1.").arg(plik));
}

void TZoJPKAdmin::UsunUstawienia(std::int32_t IdOkna)
{
    const QString plik = PlikUstawienJPK(IdOkna);
    if (QFileInfo::exists(plik)) QFile::remove(plik);
}

void TZoJPKAdmin::WczytajUstawienia(QIODevice* S, std::int32_t IdOkna)
{
    const QString plik = PlikUstawienJPK(IdOkna);
    // Without saved settings the stream is left untouched, which is not an error.
    if (!QFileInfo(plik).isFile()) return;
    QFile f(plik);
    if (!f.open(QIODevice::ReadOnly))
        throw EZxError(QStringLiteral("Nie można odczytać pliku %1.").arg(plik));
    S->write(f.readAll());
    // Rewound so that the caller can read the settings at once.
    S->seek(0);
}

void TZoJPKAdmin::budujPodmiot()
{
    // Zeroing sets each text length to 0. Without a firm the record stays that way, and GetPodmiot
    // tries to build it again on the next call.
    std::memset(&podmiot_, 0, sizeof podmiot_);
    if (!ZoFirm) return;
    const TZoFirm& f = *ZoFirm;
    TZxJPKPodmiot& p = podmiot_;
    UstawTekst(p.NIP, CleanNip(f.NIP, true));
    UstawTekst(p.NazwaPelna, f.NazwaPelna);
    UstawTekst(p.REGON, f.REGON);
    UstawTekst(p.KodKraju, QStringLiteral("PL"));
    UstawTekst(p.Panstwo, f.Panstwo);
    UstawTekst(p.Wojewodztwo, f.Wojewodztwo);
    UstawTekst(p.Powiat, f.Powiat);
    UstawTekst(p.Gmina, f.Gmina);
    UstawTekst(p.Ulica, f.Ulica);
    UstawTekst(p.Dom, f.Dom);
    UstawTekst(p.Lokal, f.Lokal);
    UstawTekst(p.Miejscowosc, f.Miejscowosc);
    UstawTekst(p.KodPocztowy, f.KodPocztowy);
    UstawTekst(p.Poczta, f.Poczta);
    p.OsobaFizyczna = f.IsNaturalPerson();
    UstawTekst(p.ImiePierwsze, f.ImiePierwsze);
    UstawTekst(p.Nazwisko, f.Nazwisko);
    p.DataUrodzenia = DataJPK(f.DataUrodzenia);

    QString kod = f.KOD_US;
    if (kod.isEmpty()) {
        // The code stored with the firm comes first, then the lookup by the office's postal code.
        // The warning appears only when both give nothing.
        if (KodUrzeduZPocztowego()) kod = KodUrzeduZPocztowego()(f.USKodPocztowy);
        if (kod.isEmpty())
            ShowWarning(
                QStringLiteral("Uwaga! ") + f.NazwaSkrocona + QStringLiteral(" ma nieuzupełnione pole ") +
                QStringLiteral("\"Kod US\"") + QStringLiteral(" w danych urzędu skarbowego") +
                QStringLiteral(" wybranego dla tej firmy. Przed dodaniem JPK należy wypełnić to pole, "
                               "aby później poprawnie ") +
                QStringLiteral("wysłać plik. Program nie uzupełnił tego pola automatycznie, ponieważ "
                               "wybrany urząd skarbowy ") +
                QStringLiteral("ma taki sam kod pocztowy, co inny urząd."));
    }
    // Only a code of exactly four characters is entered; with another length the field keeps the
    // zero length set at the start.
    if (kod.size() == 4) UstawTekst(p.KodUrzedu, kod);
}

void TZoJPKAdmin::GetPodmiot(TZxJPKPodmiot& P)
{
    // A zero name length marks the record as not built yet. Once the name is filled, the same copy
    // is handed out for the life of this object.
    if (podmiot_.NazwaPelna.Len == 0) budujPodmiot();
    P = podmiot_;
}

void TZoJPKAdmin::GetNazwaSystemu(TZxShortText<32>& Nazwa)
{
    UstawTekst(Nazwa, QStringLiteral("ZomuOrbit Księgi Handlowe"));
}

bool TZoJPKAdmin::prawo(int Numer)
{
    return ZoUser && ZoUser->HasRight(Numer, true);
}

quintptr TZoJPKAdmin::GetUchwytAplikacji()
{
    return 0; // the library's windows are parented by the program's own dialogs
}

QIODevice* TZoJPKAdmin::GetIkona()
{
    // The PNG is made once. The buffer stays owned by this object, so the caller must not delete
    // it, and callers share its one read position.
    if (!ikona_) {
        // The application's window icon as PNG; empty when the program has none.
        ikona_ = std::make_unique<QBuffer>();
        ikona_->open(QIODevice::ReadWrite);
        const QIcon ikona = QGuiApplication::windowIcon();
        if (!ikona.isNull()) ikona.pixmap(32, 32).save(ikona_.get(), "PNG");
    }
    // The position is at the end after saving or after an earlier reader, so each call starts the
    // buffer again from 0.
    ikona_->seek(0);
    return ikona_.get();
}

bool TZoJPKAdmin::CzySerwerProdukcyjny()
{
    QString v;
    GetFirmParam(QStringLiteral("JPK_SERWER_WYSYLKA"), v);
    // Only the exact text "0" switches away from the production server; an empty or different
    // value means production.
    return v != QLatin1String("0");
}

void TZoJPKAdmin::GetParametryProxy(ZxPtr<IZxHttpProxyParamsSupplier>& P)
{
    if (!proxy_) proxy_ = ZxPtr<IZxHttpProxyParamsSupplier>(new TZoJPKProxyDirectParamsSupplier);
    P = proxy_;
}

void TZoJPKAdmin::GetFolderProgramu(QString& Folder)
{
    Folder = (ZoRegistry ? ZoRegistry->GetEntry(mQZ, ekRootPath) : QString()) + QStringLiteral("/BIN/QZ/");
}

std::int32_t TZoJPKAdmin::InicjujFiltr(std::uint8_t* Filtr)
{
    // Filtr is a raw block that must hold at least 372 bytes, since the last write puts 4 bytes at
    // offset 368. The numbers go in through memcpy because a byte pointer does not promise the
    // alignment a double needs.
    const double minusJeden = -1.0;
    std::memcpy(Filtr + 8, &minusJeden, 8);
    std::memcpy(Filtr + 16, &minusJeden, 8);
    Filtr[24] = 0;
    Filtr[280] = 0;
    const std::int32_t m = -1;
    std::memcpy(Filtr + 368, &m, 4);
    return 0;
}

bool TZoJPKAdmin::CzyOpcja(const QString& Nazwa)
{
    // Other option names are answered as switched off.
    if (Nazwa != QLatin1String("WYLACZ_PODPIS_KWALIFIKOWANY")) return false;
    // An administrator's switch: the machine-wide registry file the
    // administration program writes, not a marker file any user could drop.
    const sys::Ini ini(RegistryMachineFile());
    return ini.readString(RegistryModuleKey(mUM), QStringLiteral("WylaczPodpisKwalifikowany")) ==
           QLatin1String("1");
}
