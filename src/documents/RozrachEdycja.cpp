// The settlement item editor's engine; see RozrachEdycja.h. Every allocation
// change goes through changeOpen, so that each item's open amount stays its
// amount less its allocations, whichever way the allocation changed.
#include "documents/RozrachEdycja.h"

#include "app/DMServer.h"
#include "app/IdCounters.h"
#include "app/SessionState.h"
#include "documents/RecordScan.h"
#include "documents/RozrachunkiDekretow.h"
#include "platform/db/Query.h"
#include "platform/db/Sqlite.h"
#include "platform/sys/Rounding.h"
#include "services/Findings.h"
#include "services/MessageBoxes.h"

#include <algorithm>

namespace {

// Lets one settlement item be edited on memory copies of items, allocations and postings, which
// reach the source datasets only through WriteBack. Open must come first, since it fills the
// copies and sets idRozr_, the item that the other methods return to; Validate posts the item and
// checks the copies before they are saved. Methods move the Rozrach cursor to partner items in
// between and use GoToItem to come back and resume editing. The current row of RozrPoz is shared
// in the same way: it is the allocation that SetAlokacja, Partner and RemoveAllocation act on.
const QString kId = QStringLiteral("ID");
const QString kIdWn = QStringLiteral("IDWN");
const QString kIdMa = QStringLiteral("IDMA");
const QString kKwota = QStringLiteral("KWOTA");
const QString kKwotaWal = QStringLiteral("KWOTAWAL");
const QString kKwotaRozl = QStringLiteral("KWOTAROZL");
const QString kKwotaWalRozl = QStringLiteral("KWOTAWALROZL");
const QString kTyp = QStringLiteral("TYP");
constexpr int kCounterRozrach = 5;
constexpr int kCounterRozrPoz = 8;

double round2(long double v)
{
    return double(RoundToDecimals(2, v));
}

double amount(db::Dataset& ds, const QString& field)
{
    return ds.fieldByName(field).asDouble();
}

QString text(db::Dataset& ds, const QString& field)
{
    return ds.fieldByName(field).asString();
}

int nextId(int kind)
{
    return int(NextStoredNumber(DM->dbFirmRok, kind));
}

// When found is false the other members keep their empty defaults.
struct KontoInfo
{
    bool found = false;
    int id = 0;
    QString rodzaj, waluta, nazwa;
};

// Reads from the open year's database by the full account number, not from the copies.
KontoInfo readKonto(const QString& numer)
{
    KontoInfo k;
    db::Statement st(DM->dbFirmRok.connection(),
                     QStringLiteral("select ID, RODZAJ, WALUTA, NAZWA from R00013QZ where NUMER = ?"));
    st.bind(1, numer);
    if (!st.step()) return k;
    k.found = true;
    k.id = int(st.int64(0));
    k.rodzaj = st.text(1);
    k.waluta = st.text(2);
    k.nazwa = st.text(3);
    return k;
}

} // namespace

TRozrachEdycja::TRozrachEdycja()
{
    Rozrach.setName(QStringLiteral("mdEdRozrach"));
    RozrPoz.setName(QStringLiteral("mdEdRozrPoz"));
    Zapisy.setName(QStringLiteral("mdEdZapisy"));
    for (TDBSync* s : {&syncZapisy_, &syncRozrach_, &syncRozrPoz_})
        s->SetFieldID(kId);
    // Amounts are rounded whenever a row is posted; an empty payment date is stored as none.
    Rozrach.beforePost = [](db::Dataset& ds) {
        for (const QString& f : {kKwota, kKwotaWal, kKwotaRozl, kKwotaWalRozl})
            if (!ds.fieldByName(f).isNull())
                ds.fieldByName(f).setAsDouble(round2(ds.fieldByName(f).asDouble()));
        db::Field& platnosc = ds.fieldByName(QStringLiteral("DATAPLATNOSCI"));
        if (!platnosc.isNull() && !platnosc.asDate().isValid()) platnosc.clear();
    };
    RozrPoz.beforePost = [](db::Dataset& ds) {
        for (const QString& f : {kKwota, kKwotaWal})
            if (!ds.fieldByName(f).isNull())
                ds.fieldByName(f).setAsDouble(round2(ds.fieldByName(f).asDouble()));
    };
}

// Copies all items, since any may be a partner, but only the allocations touching the edited item
// and only the postings of document IdDok. Mode 1 creates a new item and ignores IdRozr; any other
// Mode edits the item IdRozr.
void TRozrachEdycja::Open(int IdRozr, db::Dataset* ZapisySrc, db::Dataset& RozrachSrc,
                          db::Dataset& RozrPozSrc, int Mode, const QString& CzyBoNew, int IdDok,
                          bool NumerDowOptional)
{
    idDok_ = IdDok;
    numerDowOptional_ = NumerDowOptional;
    hasZapisy_ = ZapisySrc != nullptr;
    // The copy is closed before it takes over the source's field structure, and the sync object
    // then remembers both ends for the later write back.
    const auto bind = [](TDBSync& sync, db::Dataset& src, db::MemTable& copy) {
        copy.close();
        copy.copyStructure(src);
        copy.open();
        sync.SetSource(&src);
        sync.SetDest(&copy);
    };
    bind(syncRozrach_, RozrachSrc, Rozrach);
    bind(syncRozrPoz_, RozrPozSrc, RozrPoz);
    // Outside a document there are no postings to copy: the copy stays closed.
    Zapisy.close();
    if (ZapisySrc) bind(syncZapisy_, *ZapisySrc, Zapisy);
    syncRozrach_.CopyAll();

    if (Mode == 1) {
        // The new item gets its final ID at once, because allocations made before saving must
        // already refer to it.
        idRozr_ = nextId(kCounterRozrach);
        Rozrach.append();
        Rozrach.fieldByName(kId).setAsInt(idRozr_);
        Rozrach.fieldByName(QStringLiteral("CZYBO")).setAsString(CzyBoNew);
        Rozrach.fieldByName(QStringLiteral("STRONA")).setAsString(QStringLiteral("W"));
        for (const QString& f : {kKwota, kKwotaWal, kKwotaRozl, kKwotaWalRozl})
            Rozrach.fieldByName(f).setAsDouble(0);
        // Posted so that the item can be found by ID like the existing ones.
        Rozrach.post();
    } else {
        idRozr_ = IdRozr;
    }
    // The item may be on either side of an allocation, so both columns are searched.
    syncRozrPoz_.CopyWhere(kIdWn, idRozr_);
    syncRozrPoz_.CopyWhere(kIdMa, idRozr_);
    if (ZapisySrc) syncZapisy_.CopyWhere(QStringLiteral("IDDOK"), IdDok);
    RozrPoz.first();

    // The side and opening mark are read from the current row, so the cursor must first be brought
    // to the edited item.
    GoToItem();
    czyBo_ = text(Rozrach, QStringLiteral("CZYBO")) == QLatin1String("T");
    strona_ = text(Rozrach, QStringLiteral("STRONA"));
    ReadKonto();
}

// Leaves edit mode before searching, so a half-edited row is not left behind when the cursor
// moves.
bool TRozrachEdycja::locateItem(int Id)
{
    Rozrach.checkBrowseMode();
    return Rozrach.locate(kId, Id);
}

// Brings the cursor back to the edited item and opens it for editing. If the item is not in the
// copy, no edit is started.
void TRozrachEdycja::GoToItem()
{
    if (locateItem(idRozr_)) Rozrach.edit();
}

// Refreshes the cached currency and name of the item's account. An account with no currency, with
// "PLN", or not found at all counts as a PLN account, and Allocate then skips the currency part.
void TRozrachEdycja::ReadKonto()
{
    const QString konto =
        const_cast<db::MemTable&>(Rozrach).lookup(kId, idRozr_, QStringLiteral("KONTO")).toString();
    const KontoInfo k = readKonto(konto);
    kodWal_ = k.waluta;
    nazwaKonta_ = k.nazwa;
    walutowy_ = !k.waluta.isEmpty() && k.waluta != QLatin1String("PLN");
}

bool TRozrachEdycja::MaRozliczenia() const
{
    return RozrPoz.isActive() && !RozrPoz.isEmpty();
}

// Types "A" and "R" already belong to an exchange difference posting, so no further one is allowed
// for them.
bool TRozrachEdycja::RozniceEnabled() const
{
    if (!MaRozliczenia() || !WDokumencie() || !hasZapisy_) return false;
    const QString typ = const_cast<db::MemTable&>(RozrPoz).fieldByName(kTyp).asString();
    return typ != QLatin1String("A") && typ != QLatin1String("R");
}

// The item on the other side of the current allocation: for a "W" item it is in IDMA, otherwise in
// IDWN. Zero stands for none.
int TRozrachEdycja::Partner() const
{
    auto& poz = const_cast<db::MemTable&>(RozrPoz);
    const db::Field& f = poz.fieldByName(Strona() == QLatin1String("W") ? kIdMa : kIdWn);
    return f.isNull() ? 0 : f.asInt();
}

// Both items an allocation joins (those in the copy) follow a change of its amounts.
void TRozrachEdycja::changeOpen(int Id, double Kwota, double KwotaWal)
{
    // Partners outside the copy are passed over. The cursor is left on the changed item, so
    // callers finish with GoToItem.
    if (!locateItem(Id)) return;
    Rozrach.edit();
    // KWOTAROZL holds what is still open, so allocating subtracts: 500.00 less 120.00 leaves
    // 380.00, and a call with -120.00 gives it back.
    Rozrach.fieldByName(kKwotaRozl).setAsDouble(round2(amount(Rozrach, kKwotaRozl) - round2(Kwota)));
    Rozrach.fieldByName(kKwotaWalRozl).setAsDouble(round2(amount(Rozrach, kKwotaWalRozl) - round2(KwotaWal)));
    Rozrach.post();
}

// The allocated part stays fixed while the item's own amount changes: with 1000.00 raised to
// 1200.00 and 300.00 open, 500.00 is open and 700.00 remains allocated. A cut below the allocated
// part makes the open amount negative, which Validate refuses.
void TRozrachEdycja::KwotaChanged(double Before, double After)
{
    GoToItem();
    Rozrach.fieldByName(kKwotaRozl).setAsDouble(round2(amount(Rozrach, kKwotaRozl) + (After - Before)));
}

// The currency counterpart of KwotaChanged; the PLN open amount is not touched.
void TRozrachEdycja::KwotaWalChanged(double Before, double After)
{
    GoToItem();
    Rozrach.fieldByName(kKwotaWalRozl).setAsDouble(round2(amount(Rozrach, kKwotaWalRozl) + (After - Before)));
}

// Sets the current allocation to new totals, not increments, and passes the difference to both
// items. Going from 420.00 to 0 gives a difference of -420.00, so each item has 420.00 more open.
void TRozrachEdycja::SetAlokacja(double Kwota, double KwotaWal)
{
    if (!MaRozliczenia()) return;
    RozrPoz.checkBrowseMode();
    // Differences and item IDs must be taken before the row is overwritten below.
    const double dKwota = round2(Kwota - amount(RozrPoz, kKwota));
    const double dWal = round2(KwotaWal - amount(RozrPoz, kKwotaWal));
    const int wn = RozrPoz.fieldByName(kIdWn).asInt(), ma = RozrPoz.fieldByName(kIdMa).asInt();
    RozrPoz.edit();
    RozrPoz.fieldByName(kKwota).setAsDouble(Kwota);
    RozrPoz.fieldByName(kKwotaWal).setAsDouble(KwotaWal);
    RozrPoz.post();
    Rozrach.checkBrowseMode();
    changeOpen(wn, dKwota, dWal);
    changeOpen(ma, dKwota, dWal);
    GoToItem();
}

// Looks only at the open PLN amount; an item whose currency is still open but whose PLN is settled
// takes no more allocations.
bool TRozrachEdycja::CanAdd()
{
    GoToItem();
    if (round2(amount(Rozrach, kKwotaRozl)) == 0) {
        Tell(services::Finding::info(
            QStringLiteral("rozrachunek-rozliczony"),
            QStringLiteral(
                "Nie można dodać kolejnych rozliczeń rozrachunku.\r\nRozrachunek jest już rozliczony.")));
        return false;
    }
    return true;
}

// Items are settled in ascending ID order until one attempt fails. With 100.00 open and partners
// of 70.00 and 50.00, the first takes 70.00 and the second 30.00; a third finds nothing open and
// ends the loop.
void TRozrachEdycja::AddAllocations(const QList<int>& IdsChosen)
{
    QList<int> ids = IdsChosen;
    std::sort(ids.begin(), ids.end());
    for (int id : ids)
        if (!Allocate(id)) break;
    GoToItem();
}

// Makes sure the item is in the copy, since changeOpen can only adjust items found there. The copy
// is searched first so that unsaved changes to the item are used instead of its stored row.
bool TRozrachEdycja::fetchItem(int Id)
{
    if (locateItem(Id)) return true;
    try {
        db::Query q;
        q.setDatabaseName(DM->dbFirmRok.name());
        q.setSessionName(DM->dbFirmRok.sessionName());
        q.setSql(QStringLiteral("select * from R00020QZ where ID = :ID"));
        q.paramByName(kId).setValue(Id);
        q.open();
        if (q.isEmpty()) return false;
        Rozrach.loadFrom(q);
    } catch (const std::exception&) {
        // A failed read counts as an item that cannot be reached, and Allocate tells the user so.
        return false;
    }
    return locateItem(Id);
}

// Joins the edited item with the chosen one for as much as both have open, first in PLN, then in
// currency. Returns false when the item is unreachable or either side has nothing open, which also
// stops AddAllocations.
bool TRozrachEdycja::Allocate(int IdChosen)
{
    if (!fetchItem(IdChosen)) {
        Tell(services::Finding::info(
            QStringLiteral("rozrachunek-poza"),
            QStringLiteral("Nie można rozliczyć z rozrachunkiem: ") + QString::number(IdChosen) +
                QStringLiteral(".\r\nZapisz dokument i rozlicz w funkcji \"Rozrachunki\".")));
        return false;
    }
    // fetchItem leaves the cursor on the partner, so its open amounts are read before GoToItem
    // moves away.
    const double partnerRozl = amount(Rozrach, kKwotaRozl);
    const double partnerWalRozl = amount(Rozrach, kKwotaWalRozl);
    GoToItem();
    Rozrach.checkBrowseMode();
    const double rozl = amount(Rozrach, kKwotaRozl);
    const double walRozl = amount(Rozrach, kKwotaWalRozl);
    const double kwota = round2(std::min(rozl, partnerRozl));
    if (kwota == 0) {
        GoToItem();
        return false;
    }
    const bool wn = Strona() == QLatin1String("W");
    RozrPoz.append();
    RozrPoz.fieldByName(kId).setAsInt(nextId(kCounterRozrPoz));
    // The edited item goes to the column of its own side, which is what Partner relies on to find
    // the other one.
    RozrPoz.fieldByName(kIdWn).setAsInt(wn ? idRozr_ : IdChosen);
    RozrPoz.fieldByName(kIdMa).setAsInt(wn ? IdChosen : idRozr_);
    RozrPoz.fieldByName(kTyp).setAsString(QStringLiteral("N"));
    RozrPoz.fieldByName(QStringLiteral("NOTA")).setAsString(QStringLiteral("N"));
    RozrPoz.fieldByName(kKwota).setAsDouble(kwota);
    // The currency amount stays null on a PLN account and is filled below only for a currency
    // account.
    RozrPoz.fieldByName(kKwotaWal).clear();
    RozrPoz.post();
    changeOpen(idRozr_, kwota, 0);
    changeOpen(IdChosen, kwota, 0);
    if (walutowy_) {
        // Uses the open currency amounts read before the PLN step. Items of 100 EUR at 430.00 and
        // 420.00 thus get 420.00 PLN and 100 EUR allocated.
        const double wal = round2(std::min(walRozl, partnerWalRozl));
        RozrPoz.edit();
        RozrPoz.fieldByName(kKwotaWal).setAsDouble(wal);
        RozrPoz.post();
        changeOpen(idRozr_, 0, wal);
        changeOpen(IdChosen, 0, wal);
        // The new allocation is still the current row, as RoznicaKursowa needs. Its result is not
        // used: if the user declines, the allocation simply stands without a difference posting.
        if (wal != 0 && RozniceEnabled()) RoznicaKursowa();
    }
    GoToItem();
    return true;
}

// Removes the current allocation and gives its amounts back to both items. For type "R" the
// generated posting is withdrawn too, so this is possible only in the document holding it.
bool TRozrachEdycja::RemoveAllocation()
{
    if (!MaRozliczenia()) return false;
    RozrPoz.checkBrowseMode();
    const QString typ = text(RozrPoz, kTyp);
    if (typ == QLatin1String("A")) {
        Tell(services::Finding::info(
            QStringLiteral("pozycja-automatyczna"),
            QStringLiteral(
                "Nie można usunąć tej pozycji, gdyż jest ona automatycznym rozliczeniem różnic kursowych.")));
        return false;
    }
    if (Tell(services::Finding::question(QStringLiteral("usun-pozycje"),
                                         QStringLiteral("Czy na pewno usunąć pozycję rozliczjącą?"))) !=
        services::Answer::Yes)
        return false;
    // Remembered because withdrawing the posting also works on RozrPoz and may leave its cursor
    // elsewhere.
    const int idPoz = RozrPoz.fieldByName(kId).asInt();
    const db::Field& dek = RozrPoz.fieldByName(QStringLiteral("IDDEK"));
    if (typ == QLatin1String("R") && !dek.isNull() && dek.asInt() != 0) {
        const int idDek = dek.asInt();
        // Checked before any change, so a refusal leaves the allocation and both items intact.
        if (!WDokumencie() || !hasZapisy_ || !Zapisy.locate(kId, idDek)) {
            Tell(services::Finding::info(
                QStringLiteral("pozycja-z-dekretem"),
                QStringLiteral(
                    "Dla tej pozycji rozliczającej został wygenerowany automatyczny dekret różnic kursowych. "
                    "Pozycję tę można usunąć tylko z dokumentu w którym jest ten dekret.")));
            return false;
        }
        // The posting's effect on the items is withdrawn while the posting still exists, as its
        // amounts are read from the row; only then is the row removed.
        SubtractDekretFromRozrach(idDek, Zapisy, Rozrach, RozrPoz, amount(Zapisy, kKwota),
                                  amount(Zapisy, kKwotaWal));
        if (Zapisy.locate(kId, idDek)) Zapisy.remove();
    }
    // The row is looked up again, and nothing more is given back if it is no longer there.
    if (RozrPoz.locate(kId, idPoz)) {
        const int wn = RozrPoz.fieldByName(kIdWn).asInt(), ma = RozrPoz.fieldByName(kIdMa).asInt();
        const double kwota = amount(RozrPoz, kKwota), wal = amount(RozrPoz, kKwotaWal);
        RozrPoz.remove();
        // Negative amounts raise the open amounts; the values were read before remove took the row
        // away.
        changeOpen(wn, -kwota, -wal);
        changeOpen(ma, -kwota, -wal);
    }
    GoToItem();
    return true;
}

void TRozrachEdycja::dropAllocations(QString& Message, bool& Ok)
{
    Rozrach.checkBrowseMode();
    // The postings are passed only when the editor was opened with them. Ok tells whether the
    // removal went through and Message says why not.
    Ok = CanDeleteRozrach(idRozr_, hasZapisy_ ? &Zapisy : nullptr, Rozrach, RozrPoz, idDok_, Message);
}

// True means that the caller may go on with its change: there were no allocations, or they have
// been dropped with the user's consent. On false the edited item is current again.
bool TRozrachEdycja::dropAllocationsAsked(const QString& Question)
{
    if (!MaRozliczenia()) return true;
    if (Tell(services::Finding::question(QStringLiteral("usun-rozliczenia"), Question)) !=
        services::Answer::Yes) {
        GoToItem();
        return false;
    }
    QString message;
    bool ok = false;
    dropAllocations(message, ok);
    if (!ok) {
        Tell(services::Finding::info(QStringLiteral("rozliczenia"), message));
        GoToItem();
        return false;
    }
    return true;
}

// Allocations place the item by its side, so they cannot outlive a change of it. Choosing the
// present side asks nothing and drops nothing.
bool TRozrachEdycja::ChangeStrona(const QString& NowaStrona)
{
    if (NowaStrona == Strona()) return true;
    if (!dropAllocationsAsked(
            QStringLiteral("Zmiana rodzaju rozrachunku spowoduje skasowanie rozliczeń. Kontynuować?")))
        return false;
    GoToItem();
    Rozrach.fieldByName(QStringLiteral("STRONA")).setAsString(NowaStrona);
    // The cached side must follow the field, since Partner and Allocate pick their columns by it.
    strona_ = NowaStrona;
    return true;
}

bool TRozrachEdycja::ChangeKonto(const QString& Konto)
{
    if (!dropAllocationsAsked(QStringLiteral("Zmiana konta spowoduje skasowanie rozliczeń. Kontynuować?")))
        return false;
    GoToItem();
    Rozrach.fieldByName(QStringLiteral("KONTO")).setAsString(Konto);
    // The new account may have another currency, which decides how later allocations are made.
    ReadKonto();
    return true;
}

// Stops at the first failed check, tells the user and names the control to focus. On success the
// item has been posted and Focus is Pole::Brak.
bool TRozrachEdycja::Validate(Pole& Focus)
{
    GoToItem();
    // Returns false itself, so that each check can report and leave in one statement.
    const auto fail = [&Focus](Pole p, const QString& message) {
        Tell(services::Finding::error(QStringLiteral("rozrachunek"), message));
        Focus = p;
        return false;
    };
    const QString konto = text(Rozrach, QStringLiteral("KONTO"));
    const KontoInfo k = readKonto(konto);
    if (!k.found) return fail(Pole::Konto, QStringLiteral("Wpisane konto nie istnieje!"));
    if (k.rodzaj != QLatin1String("R"))
        return fail(Pole::Konto, QStringLiteral("Wpisane konto nie jest kontem rozrachunkowym!"));
    {
        // Items may be kept only on the lowest level, so an account that is the parent of another
        // is refused.
        db::Statement st(DM->dbFirmRok.connection(),
                         QStringLiteral("select 1 from R00013QZ where IDPARENT = ?"));
        st.bind(1, k.id);
        if (st.step()) return fail(Pole::Konto, QStringLiteral("Wpisane konto posiada konta analityczne!"));
    }
    const QDate dataKs = Rozrach.fieldByName(QStringLiteral("DATAKS")).asDate();
    if (Rozrach.fieldByName(QStringLiteral("DATAKS")).isNull() || !dataKs.isValid())
        return fail(Pole::DataKs, QStringLiteral("Data ujęcia w księgach musi być podana."));
    const QDate pocz = CurrentRok.PoczRoku.date(), koniec = CurrentRok.KoniecRoku.date();
    // An opening item must be dated before the year and any other within it, both ends included.
    // For a calendar year 2024, 31 December 2023 suits only an opening item and 1 January 2024
    // only an ordinary one.
    if (CzyBo()) {
        if (!(dataKs < pocz))
            return fail(Pole::DataKs,
                        QStringLiteral("Data ujęcia w księgach musi być wcześniejsza niż początek "
                                       "roku obrachunkowego."));
    } else if (dataKs < pocz || dataKs > koniec) {
        return fail(Pole::DataKs,
                    QStringLiteral("Data ujęcia w księgach musi zawierać się w ramach roku obrachunkowego."));
    }
    if (Rozrach.fieldByName(QStringLiteral("DATADOW")).isNull() ||
        !Rozrach.fieldByName(QStringLiteral("DATADOW")).asDate().isValid())
        return fail(Pole::DataDow, QStringLiteral("Data dowodu musi być podana."));
    // The amount is judged after rounding, so 0.004 counts as zero and is refused.
    if (!(round2(amount(Rozrach, kKwota)) > 0))
        return fail(Pole::Kwota, QStringLiteral("Kwota rozrachunku w PLN musi być większa od zera."));
    if (round2(amount(Rozrach, kKwotaWal)) < 0)
        return fail(Pole::KwotaWal, QStringLiteral("Kwota rozrachunku w walucie musi być większa od zera."));
    if (!numerDowOptional_ && text(Rozrach, QStringLiteral("NUMERDOW")).trimmed().isEmpty())
        return fail(Pole::NumerDow, QStringLiteral("Numer dowodu musi być podany."));
    // The item is posted before the scan moves the cursor, and the scan then sees its rounded
    // amounts.
    Rozrach.post();

    bool over = false;
    {
        TRecordScan scan(Rozrach, true);
        // All items in the copy are checked, not just the edited one, because allocations also
        // lower the partners. An item of 100.00 with 120.00 allocated stands at -20.00 and stops
        // the scan.
        for (Rozrach.first(); !Rozrach.eof() && !over; Rozrach.next())
            over = round2(amount(Rozrach, kKwotaRozl)) < 0 || round2(amount(Rozrach, kKwotaWalRozl)) < 0;
    }
    if (over) {
        GoToItem();
        return fail(Pole::Brak,
                    QStringLiteral("Jeden z rozrachunków został rozliczony powyżej swej wartości.\r\n"
                                   "Popraw rozliczenia i spróbuj ponownie."));
    }
    Focus = Pole::Brak;
    return true;
}

// Returns false if any of the three tables failed to write. Pending edits are ended first, so the
// last changes are in the copies when these are written.
bool TRozrachEdycja::WriteBack(const std::function<void(const QString& Text)>& Step)
{
    Rozrach.checkBrowseMode();
    RozrPoz.checkBrowseMode();
    if (hasZapisy_) Zapisy.checkBrowseMode();
    // The step texts hold Polish letters as UTF-8 bytes, and Step may be empty.
    const auto step = [&Step](const char* text) {
        if (Step) Step(QString::fromUtf8(text));
    };
    bool ok = true;
    step("Uaktualnianie zapisów systemowych");
    // WriteBack stands before "&& ok" here and below, so the later tables are still written after
    // an earlier failure; the reverse order would skip them.
    if (hasZapisy_) ok = syncZapisy_.WriteBack() && ok;
    step("Uaktualnianie rozrachunków");
    ok = syncRozrach_.WriteBack() && ok;
    step("Uaktualnianie rozliczeń rozrachunków");
    ok = syncRozrPoz_.WriteBack() && ok;
    return ok;
}

// Lists number and name of the accounts at or under Prefix that have no account below them. The
// dash in the comparison keeps whole segments apart: "750" takes "750-1" but not "7501". Of "750",
// "750-1" and "750-1-1" only the last is listed.
QList<QPair<QString, QString>> KontaRoznicKursowych(const QString& Prefix)
{
    QList<QPair<QString, QString>> out;
    // An unset prefix gives no candidates, so RoznicaKursowa without a callback leaves that
    // account open.
    if (Prefix.isEmpty()) return out;
    // Leaves only: no account below the candidate among the numbers under the prefix.
    db::Statement st(DM->dbFirmRok.connection(),
                     QStringLiteral("select k.NUMER, k.NAZWA from R00013QZ k "
                                    "where (k.NUMER = ?1 or substr(k.NUMER, 1, length(?1) + 1) = ?1 || '-') "
                                    "and k.VAT = 'N' and coalesce(k.RODZAJ, '') <> 'R' "
                                    "and k.ZABLOKOWANE = 'N' and k.TYP = 'J' "
                                    "and not exists (select 1 from R00013QZ c where "
                                    "substr(c.NUMER, 1, length(?1) + 1) = ?1 || '-' "
                                    "and substr(c.NUMER, 1, length(k.NUMER) + 1) = k.NUMER || '-') "
                                    "order by k.NUMER"));
    // The numbered placeholder ?1 appears several times in the text but needs a single binding.
    st.bind(1, Prefix);
    while (st.step())
        out << qMakePair(st.text(0), st.text(1));
    return out;
}
