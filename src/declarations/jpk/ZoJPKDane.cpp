// The JPK data provider and the register of JPK files.
#include "declarations/jpk/ZoJPKDane.h"

#include "app/DataPaths.h"
#include "app/GlobalRoutines.h"
#include "app/ZoFirm.h"
#include "app/ZoUser.h"
#include "declarations/DaneZalacznikowDeklaracji.h"
#include "declarations/jpk/JpkFolder.h"
#include "declarations/jpk/JpkTeksty.h"
#include "declarations/jpk/ZoJPKAdmin.h"
#include "declarations/jpk/ZoJPKDaneEVAT.h"
#include "declarations/jpk/ZoJPKDaneKR.h"
#include "declarations/jpk/ZoJPKDeklaracje.h"
#include "platform/db/Database.h"
#include "platform/db/LockFile.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Types.h"
#include "platform/xml/Document.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>

#include <cerrno>
#include <cstring>
#include <memory>
#include <unistd.h>

namespace {

// Keeps the register of JPK files: rows in plikiJPK, with the XML content, the messages and the
// UPO as files on disk. TZoJPKDane adds, reads, updates and deletes entries and hands out the
// other data providers. TZoPliki and TZoJPKWaluty load a list in Otworz and give it out one record
// at a time through Nastepny. These columns are read by position, 0 to 21, in WypelnijPlikJPK, so
// a change of their order must be made in both places. New content waits under a temporary name
// until its row is stored, and the next add settles what an interrupted one left behind.
const QString kKolumny = QStringLiteral(
    "Id, Kategoria, DataOd, DataDo, Waluta, DataUtworzenia, Utworzyl, Opis, Rozmiar_pliku, Status, "
    "DataWyslania, Wyslal, Numer_Referencyjny, Data_Ostat_Zmiany_Statusu, Kod_Ostatniego_Statusu, "
    "Ostatni_Status, Wersja, Korekta, Cel_zlozenia, Wersja_systemowa, Id_deklaracji, Wersja_deklaracji");

// Returns a reference, so a missing connection has to end in an exception here and callers need no
// null test.
db::Database& bazaFirmy()
{
    db::Database* d = db::Database::find(QStringLiteral("dbFirm"));
    if (!d) throw db::Error(QStringLiteral("Brak połączenia z bazą firmy."));
    return *d;
}

QString login()
{
    // The login is cut to eight characters before it goes into Utworzyl or Wyslal.
    return ZoUser ? ZoUser->Identifier().left(8) : QString();
}

double data(db::Statement& st, int i)
{
    // A NULL date becomes 0, the same value DataJPK gives for an invalid one.
    if (st.isNull(i)) return 0.0;
    return DataJPK(db::dateTimeFromStorage(st.text(i)));
}

QVariant dataLubNull(double d)
{
    // Zero and negative values mean no date and become NULL. The time of day is dropped: 45292.75
    // is stored as the day 2024-01-01.
    if (d > 0) return db::dateToStorage(DataZJPK(d).date());
    return QVariant();
}

// Blank texts are stored as NULL, as everywhere outside keys.
QVariant tekstLubNull(const QString& t)
{
    return t.isEmpty() ? QVariant() : QVariant(t);
}

// Has no NULL case, unlike dataLubNull, so it serves the period columns and the conditions that
// compare against them.
QString dzien(double d)
{
    return db::dateToStorage(DataZJPK(d).date());
}

// Copies a whole file into a stream at its position; false when there is no file.
bool kopiujPlik(const QString& plik, QIODevice* S, bool obetnij)
{
    if (plik.isEmpty() || !S || !QFileInfo(plik).isFile()) return false;
    QFile f(plik);
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("file cannot be read");
    // Without emptying, a shorter text would leave the old tail behind it: 10 new bytes over 25
    // old ones would keep 15 of the old.
    if (obetnij) {
        S->seek(0);
        // QIODevice has no call to truncate, so a file and a memory buffer are each emptied in
        // their own way. Another kind of device is only rewound.
        if (auto* plikS = qobject_cast<QFileDevice*>(S))
            plikS->resize(0);
        else if (auto* bufor = qobject_cast<QBuffer*>(S))
            bufor->buffer().clear();
    }
    S->write(f.readAll());
    S->seek(0);
    // An empty source file gives false too, as long as the stream holds nothing else.
    return S->size() > 0;
}

// The temporary name a new file is written under until its row commits.
const QString kTymczasowy = QStringLiteral(".tmp");

// A new file of the register under its temporary name, held (its lock proves the
// add alive to the others) until it is renamed into place or dropped.
class PlikTymczasowy
{
public:
    explicit PlikTymczasowy(const QString& Plik) : plik_(Plik), tmp_(Plik + kTymczasowy)
    {
        // The lock is taken on the temporary name, which is what dokonczPrzerwaneDodawanie tests.
        // If it cannot be had, the constructor throws and the destructor does not run, so there is
        // nothing to release.
        fd_ = db::lockfile::hold(tmp_);
        if (fd_ < 0) throw std::runtime_error("temporary file held");
    }
    // The last argument is true until umiesc has succeeded, so an add that ends early also drops
    // its temporary file.
    ~PlikTymczasowy() { db::lockfile::release(fd_, tmp_, !gotowy_); }
    PlikTymczasowy(const PlikTymczasowy&) = delete;
    PlikTymczasowy& operator=(const PlikTymczasowy&) = delete;

    void zapisz(const QByteArray& Tresc)
    {
        // Clears what an earlier attempt may have left under the same name, so that no old bytes
        // follow the new content.
        if (::ftruncate(fd_, 0) != 0) throw std::runtime_error("file cannot be written");
        qint64 done = 0;
        // write may accept only part of the data, so the loop goes on from done. An interrupted
        // call is repeated, and a result of 0 counts as a failure, as the loop could otherwise run
        // forever.
        while (done < Tresc.size()) {
            const ssize_t n = ::write(fd_, Tresc.constData() + done, size_t(Tresc.size() - done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) throw std::runtime_error("file cannot be written");
            done += n;
        }
        // The content is forced to disk before DodajPlik inserts the row. If the program dies
        // after that, the row's file can be completed from a full temporary file.
        if (::fsync(fd_) != 0) throw std::runtime_error("file cannot be written");
    }
    // After the row has committed.
    void umiesc()
    {
        // Both names are in the same folder, so the rename swaps the name in one step and readers
        // do not see a half-written file. The flag is set only after success, since the destructor
        // relies on it.
        if (::rename(QFile::encodeName(tmp_).constData(), QFile::encodeName(plik_).constData()) != 0)
            throw std::runtime_error("file cannot be renamed");
        gotowy_ = true;
    }

private:
    QString plik_, tmp_;
    int fd_ = -1;
    bool gotowy_ = false;
};

// What killed adds left in the folder: a temporary file whose row committed is
// put in place, one without its row is removed; one still held belongs to an
// add running now on some workstation and is left alone.
void dokonczPrzerwaneDodawanie(db::Database& Firma)
{
    const QString folder = FolderJPK();
    const QStringList pliki =
        QDir(folder).entryList({QStringLiteral("*.xml") + kTymczasowy}, QDir::Files | QDir::Hidden);
    for (const QString& nazwa : pliki) {
        const QString tmp = folder + QLatin1Char('/') + nazwa;
        if (db::lockfile::isHeld(tmp)) continue;
        // Taking off the suffix gives the final name, and the digits before the first underscore
        // are the row's Id: "12_a.xml.tmp" becomes "12_a.xml" with Id 12.
        const QString koncowy = nazwa.chopped(kTymczasowy.size());
        bool ok = false;
        const int id = koncowy.section(QLatin1Char('_'), 0, 0).toInt(&ok);
        QString sciezka;
        // A name that does not begin with a number leaves sciezka empty, so its file is removed
        // below.
        if (ok) {
            db::Statement st(Firma.connection(),
                             QStringLiteral("SELECT SciezkaDoPliku FROM plikiJPK WHERE Id = ?"));
            st.bind(1, id);
            if (st.step()) sciezka = PlikZeSciezkiJPK(st.text(0));
        }
        const QString plik = folder + QLatin1Char('/') + koncowy;
        // Put in place only when the row names exactly this path and the final file is still
        // absent, so an existing file is not replaced by a leftover.
        if (!sciezka.isEmpty() && sciezka == plik && !QFileInfo::exists(plik))
            QFile::rename(tmp, plik);
        else
            QFile::remove(tmp);
    }
}

} // namespace

QString NazwaSystemuJPK()
{
    return QStringLiteral("ZomuOrbit Księgi Handlowe");
}

void WypelnijFirmeJPK(TZxJPKFirma& F)
{
    // Without a firm the record gets ID 0 and empty texts.
    F.ID = ZoFirm ? ZoFirm->ID : 0;
    UstawTekst(F.NazwaPelna, ZoFirm ? ZoFirm->NazwaPelna : QString());
    UstawTekst(F.NIP, ZoFirm ? ZoFirm->NIP : QString());
}

void WypelnijPlikJPK(db::Statement& r, TZxJPKPlik& P, bool ZWersjaSystemowa)
{
    // The positions follow kKolumny, and the statement must already stand on a row.
    P.Id = std::int32_t(r.int64(0));
    WypelnijFirmeJPK(P.Firma);
    P.Kategoria = std::uint8_t(r.int64(1));
    P.Wersja = std::int32_t(r.int64(16));
    P.DataOd = data(r, 2);
    P.DataDo = data(r, 3);
    UstawTekst(P.Waluta, r.text(4));
    P.Status = std::uint8_t(r.int64(9));
    P.DataUtworzenia = data(r, 5);
    UstawTekst(P.Utworzyl, r.text(6));
    UstawTekst(P.Opis, r.text(7));
    P.DataWyslania = data(r, 10);
    UstawTekst(P.Wyslal, r.text(11));
    UstawTekst(P.Numer_Referencyjny, r.text(12));
    P.Data_Ostat_Zmiany_Statusu = data(r, 13);
    UstawTekst(P.Kod_Ostatniego_Statusu, r.text(14));
    UstawTekst(P.Ostatni_Status, r.text(15));
    // Whether there is a UPO is read from the disk, not from a column, so it follows the file that
    // ZapiszStrumienJPK leaves behind.
    const QString upo = PlikWysylkiJPK(QStringLiteral("UPO"), P.Id);
    P.JestUPO = !upo.isEmpty() && QFileInfo(upo).isFile();
    P.Rozmiar_pliku = std::int64_t(std::int32_t(r.int64(8)));
    P.Korekta = r.int64(17) != 0;
    P.Cel_zlozenia = std::int32_t(r.int64(18));
    // With false the field is left alone: Otworz asks for that, and Nastepny then keeps the value
    // its caller passed in.
    if (ZWersjaSystemowa) P.Wersja_systemowa = std::int32_t(r.int64(19));
    P.Id_deklaracji = std::int32_t(r.int64(20));
    P.Wersja_deklaracji = std::int32_t(r.int64(21));
}

// ---- TZoJPKDane ---------------------------------------------------------------

TZoJPKDane::TZoJPKDane() : polaczenia_(new TZoJPKPolaczenia) {}

TZoJPKDane::~TZoJPKDane() = default;

bool TZoJPKDane::GetOwnInterface(const QUuid& iid, void** obj)
{
    if (iid == IZxJPKDane::IID) {
        *obj = static_cast<IZxJPKDane*>(this);
        return true;
    }
    return TInterfacedObject::GetOwnInterface(iid, obj);
}

void TZoJPKDane::nieobslugiwane()
{
    throw EZxError(QStringLiteral("Nie obsługiwane JPK"));
}

void TZoJPKDane::GetAdmin(ZxPtr<IZxJPKAdmin>& Admin)
{
    // One admin object serves later calls too, so the firm record and the icon it has built are
    // reused.
    if (!admin_) admin_ = ZxPtr<IZxJPKAdmin>(new TZoJPKAdmin);
    Admin = admin_;
}

void TZoJPKDane::GetPliki(ZxPtr<IZxPliki>& Pliki)
{
    // Each call makes a new list with its own position, so two callers can walk the register
    // independently. The connection object is shared.
    Pliki = ZxPtr<IZxPliki>(new TZoPliki(polaczenia_.get()));
}

void TZoJPKDane::GetFirma(TZxJPKFirma& F)
{
    WypelnijFirmeJPK(F);
}

void TZoJPKDane::GetWaluty(ZxPtr<IZxJPKWaluty>& W)
{
    W = ZxPtr<IZxJPKWaluty>(new TZoJPKWaluty);
}

void TZoJPKDane::GetZrodloVat(ZxPtr<IZxJPKZrodloEVAT>& Z)
{
    Z = ZxPtr<IZxJPKZrodloEVAT>(new TZoJPKDaneEVAT(polaczenia_.get(), GetWspSprzedazy()));
}

void TZoJPKDane::GetZrodloVat7(ZxPtr<IZxJPKZrodloEVAT>& Z)
{
    // Differs from GetZrodloVat only in the coefficient passed on, here the one from
    // GetWspSprzedazyJpk.
    Z = ZxPtr<IZxJPKZrodloEVAT>(new TZoJPKDaneEVAT(polaczenia_.get(), GetWspSprzedazyJpk()));
}

void TZoJPKDane::GetZrodloKR(ZxPtr<IZxJPKDaneKR>& Z)
{
    Z = ZxPtr<IZxJPKDaneKR>(new TZoJPKDaneKR(polaczenia_.get()));
}

void TZoJPKDane::GetDeklaracje(ZxPtr<IZxJPKDeklaracje>& D)
{
    D = ZxPtr<IZxJPKDeklaracje>(new TZoJPKDeklaracje);
}

bool TZoJPKDane::DodajPlik(TZxJPKPlik& P, QIODevice* Tresc)
{
    try {
        db::Database& firma = polaczenia_->PodepnijFirme();
        // Leftovers of interrupted adds are settled first, before this add creates a temporary
        // file of its own.
        dokonczPrzerwaneDodawanie(firma);
        // The Id must be known before the name is built, because it is part of the file name. P
        // keeps the new Id and Utworzyl even when the add fails later.
        P.Id = NextGeneratorId(firma, QStringLiteral("PLIK_JPK"));
        UstawTekst(P.Utworzyl, login());
        const QString nazwa =
            NazwaPlikuJPK(P.Id, DataZJPK(P.DataOd).date(), DataZJPK(P.DataDo).date(), P.Kategoria);
        db::Statement st(
            firma.connection(),
            QStringLiteral("INSERT INTO plikiJPK (Id, Kategoria, DataOd, DataDo, Waluta, Status, "
                           "DataUtworzenia, Utworzyl, DataWyslania, Wyslal, Opis, Rozmiar_pliku, "
                           "Numer_Referencyjny, Data_Ostat_Zmiany_Statusu, Kod_Ostatniego_Statusu, "
                           "Ostatni_Status, SciezkaDoPliku, Wersja, Korekta, Cel_zlozenia, "
                           "Wersja_systemowa, Id_deklaracji, Wersja_deklaracji) VALUES "
                           "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        // The sending date and the sender go in together: a file not yet sent gets NULL in both, a
        // sent one gets the current login as sender.
        const bool wyslany = P.DataWyslania > 0;
        // Without a declaration part both columns get -1, the same mark UsunNajnowszaJpkV7 writes
        // when it unlinks a file.
        const bool deklaracja = P.Id_deklaracji > 0;
        auto tekst = [](const QString& t) { return t.isEmpty() ? QVariant() : QVariant(t); };
        // The 23 values match the INSERT's column list by position. That order differs from
        // kKolumny: Status is sixth here, for example, and tenth there.
        st.bindAll({P.Id,
                    int(P.Kategoria),
                    dzien(P.DataOd),
                    dzien(P.DataDo),
                    tekst(Tekst(P.Waluta)),
                    int(P.Status),
                    dzien(P.DataUtworzenia),
                    tekst(Tekst(P.Utworzyl)),
                    wyslany ? dataLubNull(P.DataWyslania) : QVariant(),
                    wyslany ? tekst(login()) : QVariant(),
                    tekst(Tekst(P.Opis)),
                    qint64(std::int32_t(P.Rozmiar_pliku)),
                    tekst(Tekst(P.Numer_Referencyjny)),
                    dataLubNull(P.Data_Ostat_Zmiany_Statusu),
                    tekst(Tekst(P.Kod_Ostatniego_Statusu)),
                    tekst(Tekst(P.Ostatni_Status)),
                    nazwa,
                    P.Wersja,
                    P.Korekta ? 1 : 0,
                    P.Cel_zlozenia,
                    P.Wersja_systemowa,
                    deklaracja ? P.Id_deklaracji : -1,
                    deklaracja ? P.Wersja_deklaracji : -1});
        // No file without its row: the file waits under a temporary name until the
        // row has committed, and goes when the insert fails (or is found by the next
        // add when this program dies in between). An empty content makes no file.
        QByteArray tresc;
        if (Tresc) {
            // The content is read from its beginning, wherever the caller left the position.
            Tresc->seek(0);
            tresc = Tresc->readAll();
        }
        // Declared outside the condition so that the lock lasts through the insert and the rename.
        // When the insert throws, leaving the try block destroys the object and drops the
        // temporary file.
        std::unique_ptr<PlikTymczasowy> plik;
        if (!tresc.isEmpty()) {
            // The row stores nazwa, while the file is written to the path made from it. An empty
            // path is refused before the insert, so no row is left behind for it.
            const QString cel = PlikZeSciezkiJPK(nazwa);
            if (cel.isEmpty()) throw std::runtime_error("file outside the JPK folder");
            plik = std::make_unique<PlikTymczasowy>(cel);
            plik->zapisz(tresc);
        }
        st.exec();
        if (plik) plik->umiesc();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Throws both for an unknown Id and for a path outside the JPK folder. The callers have to run it
// inside their try block to turn that into false.
QString TZoJPKDane::sciezkaPliku(std::int32_t Id)
{
    db::Statement st(polaczenia_->PodepnijFirme().connection(),
                     QStringLiteral("SELECT SciezkaDoPliku FROM plikiJPK WHERE Id = ?"));
    st.bind(1, Id);
    if (!st.step()) throw std::runtime_error("no such file");
    const QString plik = PlikZeSciezkiJPK(st.text(0));
    if (plik.isEmpty()) throw std::runtime_error("file outside the JPK folder");
    return plik;
}

bool TZoJPKDane::UsunPlik(std::int32_t Id)
{
    try {
        // The path is checked before the row goes: a row naming a file outside
        // the JPK folder is refused whole.
        const QString plik = sciezkaPliku(Id);
        db::Statement st(polaczenia_->PodepnijFirme().connection(),
                         QStringLiteral("DELETE FROM plikiJPK WHERE Id = ?"));
        st.bind(1, Id);
        // The row goes first, so a DELETE that throws leaves the file where it was.
        st.exec();
        // A file that is already gone does not count as a failure.
        if (QFileInfo(plik).isFile()) QFile::remove(plik);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TZoJPKDane::GetPlik(std::int32_t Id, TZxJPKPlik& P)
{
    try {
        db::Statement st(polaczenia_->PodepnijFirme().connection(),
                         QStringLiteral("SELECT %1 FROM plikiJPK WHERE Id = ?").arg(kKolumny));
        st.bind(1, Id);
        if (!st.step()) return false;
        // The work is done on a copy, so P changes only when the whole read succeeds. The copy
        // starts from P because fields that WypelnijPlikJPK does not set are to keep the caller's
        // values; the firm part alone is cleared.
        TZxJPKPlik p = P;
        std::memset(&p.Firma, 0, sizeof p.Firma);
        WypelnijPlikJPK(st, p, true);
        // A second row would mean the Id is not unique. The call then reports false and P stays as
        // it was.
        if (st.step()) return false;
        P = p;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TZoJPKDane::ZmienPlik(std::int32_t, TZxJPKPlik&)
{
    // Which fields a change should store is not settled; nothing is changed.
    return false;
}

bool TZoJPKDane::GetTrescPliku(std::int32_t Id, QIODevice* S)
{
    try {
        const QString plik = sciezkaPliku(Id);
        // A row without its file writes nothing to S, and an empty stream then makes the result
        // false.
        if (QFileInfo(plik).isFile()) {
            QFile f(plik);
            if (!f.open(QIODevice::ReadOnly)) return false;
            S->write(f.readAll());
        }
        S->seek(0);
        return S->size() > 0;
    } catch (const std::exception&) {
        return false;
    }
}

bool TZoJPKDane::GetKomunikaty(std::int32_t Id, QIODevice* S)
{
    // The stream is emptied before the copy, so it holds only the messages afterwards. Without a
    // message file it is left untouched and the result is false.
    return kopiujPlik(PlikWysylkiJPK(QStringLiteral("Komunikaty"), Id), S, true);
}

bool TZoJPKDane::GetUPO(std::int32_t Id, QIODevice* S)
{
    return kopiujPlik(PlikWysylkiJPK(QStringLiteral("UPO"), Id), S, true);
}

// Shared by ZapiszWyslanie and ZapiszStatus. Only the first passes wyslanie, so a later refresh of
// the status leaves the date of sending and the sender as first stored.
void TZoJPKDane::zapiszStatus(std::int32_t Id, IZxJPKStatusWysylki* W, bool wyslanie)
{
    TZxShortText<255> ref{}, kod{}, opis{};
    W->GetNumerReferencyjny(ref);
    W->GetKodStatusu(kod);
    W->GetOpisStatusu(opis);
    QString sql = QStringLiteral(
        "UPDATE plikiJPK SET Status = :S, Numer_Referencyjny = :R, Data_Ostat_Zmiany_Statusu = :D, "
        "Kod_Ostatniego_Statusu = :K, Ostatni_Status = :O");
    // The two extra columns must be added before the WHERE clause, and their placeholders are
    // bound further down under the same condition.
    if (wyslanie) sql += QStringLiteral(", DataWyslania = :W, Wyslal = :U");
    sql += QStringLiteral(" WHERE Id = :ID");
    db::Statement st(polaczenia_->PodepnijFirme().connection(), sql);
    // Values are bound by name because the number of placeholders depends on wyslanie.
    st.bind(QStringLiteral(":S"), int(W->GetStatus()));
    // The source field holds up to 255 characters, so the text is cut to 250 before storing; the
    // status code is cut to 10 in the same way.
    st.bind(QStringLiteral(":R"), tekstLubNull(Tekst(ref).left(250)));
    st.bind(QStringLiteral(":D"), dataLubNull(W->GetDataZmianyStatusu()));
    st.bind(QStringLiteral(":K"), tekstLubNull(Tekst(kod).left(10)));
    st.bind(QStringLiteral(":O"), tekstLubNull(Tekst(opis).left(250)));
    if (wyslanie) {
        st.bind(QStringLiteral(":W"), dzien(W->GetDataWyslania()));
        st.bind(QStringLiteral(":U"), login());
    }
    st.bind(QStringLiteral(":ID"), Id);
    st.exec();
    // The files come after the UPDATE, so a statement that throws leaves the earlier messages and
    // UPO in place.
    ZapiszStrumienJPK(W->GetKomunikaty(), PlikWysylkiJPK(QStringLiteral("Komunikaty"), Id), true);
    ZapiszStrumienJPK(W->GetUPO(), PlikWysylkiJPK(QStringLiteral("UPO"), Id), false);
}

bool TZoJPKDane::ZapiszWyslanie(std::int32_t Id, IZxJPKStatusWysylki* W)
{
    try {
        zapiszStatus(Id, W, true);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TZoJPKDane::ZapiszStatus(std::int32_t Id, IZxJPKStatusWysylki* W)
{
    try {
        zapiszStatus(Id, W, false);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TZoJPKDane::ZapiszStatusPliku(std::int32_t Id, std::uint8_t Status, double DataZmiany,
                                   const TZxShortText<255>& Kod, const TZxShortText<255>& Opis,
                                   QIODevice* Komunikaty, QIODevice* UPO)
{
    try {
        // Takes the values from its arguments instead of a status object and leaves
        // Numer_Referencyjny and the sending data unchanged. The text limits are those of
        // zapiszStatus.
        db::Statement st(polaczenia_->PodepnijFirme().connection(),
                         QStringLiteral("UPDATE plikiJPK SET Status = ?, Data_Ostat_Zmiany_Statusu = ?, "
                                        "Kod_Ostatniego_Statusu = ?, Ostatni_Status = ? WHERE Id = ?"));
        st.bindAll({int(Status), dataLubNull(DataZmiany), tekstLubNull(Tekst(Kod).left(10)),
                    tekstLubNull(Tekst(Opis).left(250)), Id});
        st.exec();
        ZapiszStrumienJPK(Komunikaty, PlikWysylkiJPK(QStringLiteral("Komunikaty"), Id), true);
        ZapiszStrumienJPK(UPO, PlikWysylkiJPK(QStringLiteral("UPO"), Id), false);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::int32_t TZoJPKDane::GetMaxCelZlozenia(std::uint8_t K, std::int32_t Wersja, const TZxJPKOkres& O)
{
    db::Statement st(
        bazaFirmy().connection(),
        QStringLiteral("SELECT max(Cel_zlozenia) FROM plikiJPK WHERE Kategoria = ? AND Wersja = ? "
                       "AND DataOd = ? AND DataDo = ?"));
    // Both ends of the period must match exactly, so a file for a quarter does not count for one
    // of its months. The dates pass through dzien, as in DodajPlik, which gives both sides the
    // same stored form.
    st.bindAll({int(K), Wersja, dzien(O.DataOd), dzien(O.DataDo)});
    // max() returns one row even when nothing matches, with NULL in it. The NULL test turns that
    // into 0, the same as for no row.
    return st.step() && !st.isNull(0) ? std::int32_t(st.int64(0)) : 0;
}

std::int32_t TZoJPKDane::GetWersjaSystemowa(std::uint8_t K, std::int32_t Wersja, const TZxJPKOkres& O)
{
    db::Statement st(
        bazaFirmy().connection(),
        QStringLiteral("SELECT Wersja_systemowa FROM plikiJPK WHERE Kategoria = ? AND Wersja = ? "
                       "AND DataOd = ? AND DataDo = ? LIMIT 1"));
    st.bindAll({int(K), Wersja, dzien(O.DataOd), dzien(O.DataDo)});
    // One matching row is enough and no order is asked for; without a match the result is 0.
    return st.step() ? std::int32_t(st.int64(0)) : 0;
}

void TZoJPKDane::GetIdentyfikatoryPlikow(QVector<std::int32_t>& Ids)
{
    Ids.clear();
    db::Statement st(bazaFirmy().connection(), QStringLiteral("SELECT Id FROM plikiJPK"));
    while (st.step())
        Ids << std::int32_t(st.int64(0));
}

// ---- TZoPliki -----------------------------------------------------------------

TZoPliki::TZoPliki(IZoJPKPolaczenia* Polaczenia) : Dzis(QDate::currentDate()), polaczenia_(Polaczenia) {}

TZoPliki::~TZoPliki() = default;

bool TZoPliki::GetOwnInterface(const QUuid& iid, void** obj)
{
    if (iid == IZxPliki::IID) {
        *obj = static_cast<IZxPliki*>(this);
        return true;
    }
    return TInterfacedObject::GetOwnInterface(iid, obj);
}

bool TZoPliki::Otworz(std::uint8_t K, std::int32_t Od, std::int32_t Do, std::int32_t)
{
    QString sql = QStringLiteral("SELECT %1 FROM plikiJPK WHERE Kategoria = :K").arg(kKolumny);
    // A bound of 0 or less means no limit. A file has to lie wholly inside the bounds: with 45292
    // and 45322, January 2024, a file for January is listed and one for the first quarter is not.
    if (Od > 0) sql += QStringLiteral(" AND DataOd >= :OD");
    if (Do > 0) sql += QStringLiteral(" AND DataDo <= :DO");
    db::Statement st(polaczenia_->PodepnijFirme().connection(), sql);
    st.bind(QStringLiteral(":K"), int(K));
    // The same tests as above, since a name may be bound only when its condition is in the SQL
    // text.
    if (Od > 0) st.bind(QStringLiteral(":OD"), dzien(Od));
    if (Do > 0) st.bind(QStringLiteral(":DO"), dzien(Do));
    // The old list goes only after the statement has been prepared and bound, so an exception up
    // to here leaves it usable.
    lista_.clear();
    pozycja_ = 0;
    kategoria_ = K;
    // The rows are copied into memory, so no statement stays open while the caller steps through
    // them with Nastepny.
    while (st.step()) {
        TZxJPKPlik p{};
        WypelnijPlikJPK(st, p, false);
        lista_ << p;
    }
    return !lista_.isEmpty();
}

bool TZoPliki::Nastepny(TZxJPKPlik& P)
{
    if (pozycja_ >= lista_.size()) return false;
    // The position moves on at once, so the next call gives the following record.
    const TZxJPKPlik& r = lista_[pozycja_++];
    // Only the fields the register fills; the rest stays as the caller passed it.
    const std::int32_t wersjaSys = P.Wersja_systemowa;
    TZxJPKFirma firma = P.Firma;
    // Only the part of the firm record before Wolne is taken from the list; the bytes from there
    // on stay the caller's.
    std::memcpy(&firma, &r.Firma, offsetof(TZxJPKFirma, Wolne));
    const auto wolne1 = P.Tresc;
    // This overwrites the whole record, so the caller's own parts must be saved before it and put
    // back after it.
    P = r;
    P.Firma = firma;
    P.Tresc = wolne1;
    P.Kategoria = kategoria_;
    P.Wersja_systemowa = wersjaSys;
    return true;
}

void TZoPliki::Zamknij()
{
    // From here Nastepny returns false until Otworz has filled the list again.
    lista_.clear();
    pozycja_ = 0;
}

double TZoPliki::GetNastepnyKoniecOkresu(std::uint8_t K)
{
    db::Statement st(polaczenia_->PodepnijFirme().connection(),
                     QStringLiteral("SELECT max(DataDo) FROM plikiJPK WHERE Kategoria = ?"));
    st.bind(1, int(K));
    // Today is the starting point when the category has no file yet, or only an empty date.
    QDate od = Dzis;
    if (st.step() && !st.isNull(0)) {
        const QDate d = db::dateTimeFromStorage(st.text(0)).date();
        // Day 0 is the empty date and does not count as the end of a period.
        if (d.isValid() && DataJPK(d) > 0) od = d;
    }
    // Going to the first of the month and one month on gives the next month, whose last day is the
    // result. A last period ending 2024-01-31 leads to 2024-02-01 and then to 2024-02-29.
    const QDate nastepny = QDate(od.year(), od.month(), 1).addMonths(1);
    return DataJPK(QDate(nastepny.year(), nastepny.month(), nastepny.daysInMonth()));
}

void TZoPliki::GetKontakt(std::uint8_t K, std::int32_t, TZxShortText<255>& Email, TZxShortText<255>& Telefon)
{
    // Cleared first, so each early return below leaves both fields empty.
    Email.clear();
    Telefon.clear();
    if (K != KategoriaJPK::V7M && K != KategoriaJPK::V7K) return;
    db::Statement st(
        bazaFirmy().connection(),
        QStringLiteral("SELECT SciezkaDoPliku FROM plikiJPK WHERE Kategoria = ? ORDER BY Id DESC "
                       "LIMIT 1"));
    // The newest file is the one with the highest Id, whatever period it covers.
    st.bind(1, int(K));
    if (!st.step()) return;
    const QString plik = PlikZeSciezkiJPK(st.text(0));
    // The row is no longer needed, so the statement is released before the file is loaded and
    // parsed.
    st.reset();
    if (plik.isEmpty()) throw EZxError(QStringLiteral("Ścieżka pliku JPK spoza folderu JPK firmy."));
    // The XML layer parses without DTD and entities.
    const xml::Document doc = xml::Document::load(plik);
    auto dziecko = [](const xml::Node& rodzic, const QString& nazwa, bool bezWielkosci) {
        xml::Node wynik;
        // Looks only at direct children, not deeper. When several have the name, the last one is
        // returned, and with none the empty node tests as false.
        for (xml::Node n = rodzic.firstChild(); n; n = n.nextSibling())
            if (n.isElement() &&
                QString::compare(n.name(), nazwa, bezWielkosci ? Qt::CaseInsensitive : Qt::CaseSensitive) ==
                    0)
                wynik = n;
        return wynik;
    };
    const xml::Node korzen = doc.documentElement();
    if (!korzen) return;
    // The prefix belongs to the compared name. Letter case is ignored for the enclosing elements,
    // but has to match for Email and Telefon below.
    const xml::Node podmiot = dziecko(korzen, QStringLiteral("tnsa:Podmiot1"), true);
    if (!podmiot) return;
    // A natural person is tried first, then another kind of taxpayer; when neither element is
    // there, both fields stay empty.
    xml::Node osoba = dziecko(podmiot, QStringLiteral("tnsa:OsobaFizyczna"), true);
    if (!osoba) osoba = dziecko(podmiot, QStringLiteral("tnsa:OsobaNiefizyczna"), true);
    if (!osoba) return;
    // A missing element leaves its field empty without affecting the other one. The text is cut to
    // 255 characters, the width of the field.
    if (const xml::Node e = dziecko(osoba, QStringLiteral("tnsa:Email"), false))
        UstawTekst(Email, e.text().left(255));
    if (const xml::Node t = dziecko(osoba, QStringLiteral("tnsa:Telefon"), false))
        UstawTekst(Telefon, t.text().left(255));
}

// ---- TZoJPKWaluty -------------------------------------------------------------

bool TZoJPKWaluty::GetOwnInterface(const QUuid& iid, void** obj)
{
    if (iid == IZxJPKWaluty::IID) {
        *obj = static_cast<IZxJPKWaluty*>(this);
        return true;
    }
    return TInterfacedObject::GetOwnInterface(iid, obj);
}

bool TZoJPKWaluty::Otworz()
{
    // The currencies come from the shared database, not the firm's, so this works without a
    // connection to a firm.
    db::Database* g = db::Database::find(QStringLiteral("dbGlobal"));
    if (!g) throw db::Error(QStringLiteral("Brak połączenia z bazą wspólną."));
    db::Statement st(g->connection(), QStringLiteral("SELECT ID, KOD FROM D00010QZ"));
    waluty_.clear();
    pozycja_ = 0;
    while (st.step())
        waluty_.append({int(st.int64(0)), st.text(1)});
    // False means that the table has no currencies; a missing connection throws instead.
    return !waluty_.isEmpty();
}

bool TZoJPKWaluty::Nastepny(TZxJPKWaluta& W)
{
    if (pozycja_ >= waluty_.size()) return false;
    W.ID = waluty_[pozycja_].first;
    // The code is cut to three characters before it is put into the record.
    UstawTekst(W.KOD, waluty_[pozycja_].second.left(3));
    ++pozycja_;
    return true;
}
