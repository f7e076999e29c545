// Settlement items kept in step with their postings. The sets belong to the
// caller (the document editor's working set, the settlements window's own sets,
// an import's live query); these routines only move through them, edit, append
// and delete rows, and put every set back as they found it: filter, current
// record and edit mode. The items set's filter is lifted while searching, since
// the document editor shows only the document's own items.
#include "documents/RozrachunkiDekretow.h"

#include "app/DMServer.h"
#include "app/GlobalRoutines.h"
#include "app/IdCounters.h"
#include "documents/CheckDekret.h"
#include "documents/RecordScan.h"
#include "platform/db/Sqlite.h"
#include "platform/sys/Rounding.h"
#include "services/Findings.h"
#include "services/MessageBoxes.h"
#include "services/WaitCursor.h"

#include <QVector>
#include <cmath>
#include <memory>

namespace {

const QString kId = QStringLiteral("ID");
const QString kIdRozr = QStringLiteral("IDROZR");
const QString kKwota = QStringLiteral("KWOTA");
const QString kKwotaWal = QStringLiteral("KWOTAWAL");
const QString kKwotaRozl = QStringLiteral("KWOTAROZL");
const QString kKwotaWalRozl = QStringLiteral("KWOTAWALROZL");
// Counter handed to NextStoredNumber when a new item needs its ID.
constexpr int kCounterRozrach = 5;

double amountOf(db::Dataset& ds, const QString& field)
{
    return ds.fieldByName(field).asDouble();
}

// Stores every amount rounded to two decimals. Repeated additions and subtractions therefore leave
// no binary residue, and the tests for an amount equal to zero further down can compare exactly:
// 0.30 less 0.10 is stored as 0.20, and less another 0.20 gives 0.
void setAmount(db::Dataset& ds, const QString& field, long double value)
{
    ds.fieldByName(field).setAsDouble(double(RoundToDecimals(2, value)));
}

// One value of a row of the year's tables by a bound key; null when there is none.
QVariant yearValue(const QString& sql, const QVariant& key)
{
    db::Statement st(DM->dbFirmRok.connection(), sql);
    st.bind(1, key);
    return st.step() ? st.value(0) : QVariant();
}

// Any value other than "W" gives "W", so an empty side would come back as "W" too.
QString flipped(const QString& side)
{
    return side == QLatin1String("W") ? QStringLiteral("M") : QStringLiteral("W");
}

// Whether the posting under the cursor books Konto on the effective side Side.
bool onSide(db::Dataset& zapisy, const QString& konto, const QString& side)
{
    // A negative amount counts on the opposite side: -100 with Konto in KONTOMA is on "W". A zero
    // amount is on neither side, so a zero posting never offers its item for merging.
    const double kwota = amountOf(zapisy, kKwota);
    const QString wn = zapisy.fieldByName(QStringLiteral("KONTOWN")).asString();
    const QString ma = zapisy.fieldByName(QStringLiteral("KONTOMA")).asString();
    if (side == QLatin1String("W")) return (wn == konto && kwota > 0) || (ma == konto && kwota < 0);
    return (ma == konto && kwota > 0) || (wn == konto && kwota < 0);
}

} // namespace

// Books the posting under the Zapisy cursor into an item: adds it to one already used by a
// matching posting of the same document, or appends a new one, then stores the item's ID in the
// posting. Zapisy must stand on that posting and Dok on its document. The full amount is added
// each time, so a posting already counted in an item has to be taken off first.
void UpdateRozrachFromDekret(int IdDok, db::Dataset& Zapisy, db::Dataset& Rozrach, db::Dataset*,
                             db::Dataset& Dok, const QString& Konto, const QString& Side, bool Merge,
                             const QDate& DataPlatnosci)
{
    services::WaitCursor hourglass;
    TRecordScan items(Rozrach, true);
    const QString rodzaj =
        yearValue(QStringLiteral("select RODZAJ from R00013QZ where NUMER = ?"), Konto).toString();
    if (rodzaj != QLatin1String("R")) return;

    Zapisy.checkBrowseMode();
    const double kwota = amountOf(Zapisy, kKwota);
    const double kwotaWal = amountOf(Zapisy, kKwotaWal);
    // Items hold absolute amounts, so the sign moves into the side: a posting of -100 on "W"
    // becomes an item of 100 on "M".
    const QString side = kwota < 0 ? flipped(Side) : Side;
    const bool waluta = kwota != 0 && kwotaWal != 0;

    QString sklej = yearValue(QStringLiteral("select SKLEJ_ROZR from R00027QZ where SYMBOL = ?"),
                              Dok.fieldByName(QStringLiteral("SYMBOL")).asString())
                        .toString();
    // A symbol with no row or an empty setting counts as "T", so it allows merging. The year
    // parameter below gets no such default here and has to read "T" itself.
    if (sklej.isEmpty()) sklej = QStringLiteral("T");
    QString rozsklej;
    GetRokParam(QStringLiteral("ROZSKLEJ"), rozsklej);

    int candidate = 0;
    if (Merge && rozsklej == QLatin1String("T") && sklej == QLatin1String("T")) {
        db::ControlsDisabled quiet(Zapisy);
        // The cursor must be back on the posting being booked when this block ends, because the
        // description and the final IDROZR are read from and written to the current record.
        db::KeepPosition keep(Zapisy);
        for (Zapisy.first(); !Zapisy.eof() && candidate == 0; Zapisy.next()) {
            const int idRozr = IdFieldValue(Zapisy, kIdRozr);
            // A posting without an item has nothing to offer. This also passes over the posting
            // being booked while its own IDROZR reads 0.
            if (idRozr == 0 || !onSide(Zapisy, Konto, side)) continue;
            if (IdFieldValue(Zapisy, QStringLiteral("IDDOK")) != IdDok) continue;
            // The due date is kept on the item, not on the posting, hence the lookup in Rozrach.
            // Without a valid DataPlatnosci an item of any due date is accepted.
            if (DataPlatnosci.isValid() &&
                (!Rozrach.locate(kId, idRozr) ||
                 Rozrach.fieldByName(QStringLiteral("DATAPLATNOSCI")).asDate() != DataPlatnosci))
                continue;
            // Postings with a currency amount merge only with others that have one, and those
            // without only with those without.
            if ((amountOf(Zapisy, kKwotaWal) != 0) != waluta) continue;
            candidate = idRozr;
        }
    }

    // Looked up again because the scan may have left Rozrach on another item, or never moved it
    // when no date was given. If the item cannot be found, a new one is made.
    if (candidate != 0 && Rozrach.locate(kId, candidate)) {
        Rozrach.edit();
        // Total and open amount grow by the same sum, which keeps the settled part unchanged: an
        // item of 100 with 40 open plus a posting of 50 becomes 150 with 90 open, still 60
        // settled.
        setAmount(Rozrach, kKwota, amountOf(Rozrach, kKwota) + std::abs(kwota));
        setAmount(Rozrach, kKwotaRozl, amountOf(Rozrach, kKwotaRozl) + std::abs(kwota));
        setAmount(Rozrach, kKwotaWal, amountOf(Rozrach, kKwotaWal) + std::abs(kwotaWal));
        setAmount(Rozrach, kKwotaWalRozl, amountOf(Rozrach, kKwotaWalRozl) + std::abs(kwotaWal));
    } else {
        const qint64 id = NextStoredNumber(DM->dbFirmRok, kCounterRozrach);
        Rozrach.append();
        Rozrach.fieldByName(kId).setAsInt(id);
        Rozrach.fieldByName(QStringLiteral("CZYBO")).setAsString(QStringLiteral("N"));
        Rozrach.fieldByName(QStringLiteral("STRONA")).setAsString(side);
        db::Field& platnosc = Rozrach.fieldByName(QStringLiteral("DATAPLATNOSCI"));
        if (DataPlatnosci.isValid())
            platnosc.setAsDate(DataPlatnosci);
        else
            platnosc.setValue(Dok.fieldByName(QStringLiteral("DATADOWODU")).value());
        Rozrach.fieldByName(QStringLiteral("NUMERDOW"))
            .setAsString(Dok.fieldByName(QStringLiteral("NUMERDOW")).asString());
        // A new item starts wholly open, total and open amount being equal.
        setAmount(Rozrach, kKwota, std::abs(kwota));
        setAmount(Rozrach, kKwotaRozl, std::abs(kwota));
        setAmount(Rozrach, kKwotaWal, std::abs(kwotaWal));
        setAmount(Rozrach, kKwotaWalRozl, std::abs(kwotaWal));
        Rozrach.fieldByName(QStringLiteral("DATAKS"))
            .setValue(Dok.fieldByName(QStringLiteral("DATAKS")).value());
        Rozrach.fieldByName(QStringLiteral("DATADOW"))
            .setValue(Dok.fieldByName(QStringLiteral("DATADOWODU")).value());
        Rozrach.fieldByName(QStringLiteral("KONTO")).setAsString(Konto);
        Rozrach.fieldByName(QStringLiteral("OPIS"))
            .setAsString(Zapisy.fieldByName(QStringLiteral("OPIS")).asString().left(30));
    }
    // Read while the cursor is still on the edited or appended item, so one line serves both
    // branches and nothing depends on where the post leaves the cursor.
    const int itemId = IdFieldValue(Rozrach, kId);
    Rozrach.post();
    Zapisy.edit();
    Zapisy.fieldByName(kIdRozr).setAsInt(itemId);
    Zapisy.post();
}

// Takes a posting's share off its item, deletes the item if nothing remains and clears the
// posting's link. The amounts come as arguments because the posting may already hold new ones, as
// when UzgodnijRozrachDekretu passes the old values. Their sign does not matter.
void SubtractDekretFromRozrach(int IdDekret, db::Dataset& Zapisy, db::Dataset& Rozrach, db::Dataset& RozrPoz,
                               double Kwota, double KwotaWal)
{
    services::WaitCursor hourglass;
    TRecordScan items(Rozrach, true);
    const bool current = !Zapisy.isEmpty() && IdFieldValue(Zapisy, kId) == IdDekret;
    if (!current && !Zapisy.locate(kId, IdDekret)) {
        Tell(services::Finding::info(QStringLiteral("brak-dekretu"),
                                     QStringLiteral("Nie znaleziono dekretu!")));
        return;
    }
    const int idRozr = IdFieldValue(Zapisy, kIdRozr);
    if (idRozr == 0) return;
    // Read now, while Zapisy stands on the posting; the deletion below needs it to tell this
    // document's exchange-difference postings from others.
    const int idDok = IdFieldValue(Zapisy, QStringLiteral("IDDOK"));
    if (!Rozrach.locate(kId, idRozr)) {
        Tell(services::Finding::info(QStringLiteral("brak-rozrachunku"),
                                     QStringLiteral("Nie znaleziono rozrachunku!")));
        return;
    }
    Rozrach.edit();
    setAmount(Rozrach, kKwota, (long double)amountOf(Rozrach, kKwota) - std::abs(Kwota));
    setAmount(Rozrach, kKwotaRozl, (long double)amountOf(Rozrach, kKwotaRozl) - std::abs(Kwota));
    setAmount(Rozrach, kKwotaWal, (long double)amountOf(Rozrach, kKwotaWal) - std::abs(KwotaWal));
    setAmount(Rozrach, kKwotaWalRozl, (long double)amountOf(Rozrach, kKwotaWalRozl) - std::abs(KwotaWal));
    Rozrach.post();
    // Both amounts must be zero: an item with 0.00 left but a remaining currency amount stays.
    if (amountOf(Rozrach, kKwota) == 0 && amountOf(Rozrach, kKwotaWal) == 0) {
        QString refused; // a refusal keeps the empty item, unannounced
        // This can come back here: deleting the item releases its allocations, and an allocation
        // with an exchange-difference posting has that posting subtracted from its own item by
        // this same function.
        DeleteRozrach(idRozr, &Zapisy, Rozrach, idDok, refused, RozrPoz);
    }
    // Searched again because the deletion may have removed the posting or already cleared its
    // link. When the item was kept, the link is cleared here.
    if (Zapisy.locate(kId, IdDekret) && !Zapisy.fieldByName(kIdRozr).isNull()) {
        Zapisy.edit();
        Zapisy.fieldByName(kIdRozr).clear();
        Zapisy.post();
    }
}

// Does more than answer: when it returns true, the item's allocations have been undone and
// removed, so call it only when the deletion is to follow. The refusal is decided in a first pass
// before any change, so false leaves the amounts and allocations as they were.
bool CanDeleteRozrach(int IdRozr, db::Dataset* Zapisy, db::Dataset& Rozrach, db::Dataset& RozrPoz, int IdDok,
                      QString& Message)
{
    TRecordScan allocations(RozrPoz, false);
    TRecordScan items(Rozrach, true);
    std::unique_ptr<TRecordScan> postings;
    if (Zapisy) postings = std::make_unique<TRecordScan>(*Zapisy, false);

    struct Allocation
    {
        int id;
        int idDek;
    };
    // Collected beforehand because the second pass removes rows and moves the cursor, which would
    // upset a running scan.
    QVector<Allocation> named;
    for (RozrPoz.first(); !RozrPoz.eof(); RozrPoz.next()) {
        if (IdFieldValue(RozrPoz, QStringLiteral("IDWN")) == IdRozr ||
            IdFieldValue(RozrPoz, QStringLiteral("IDMA")) == IdRozr)
            named.append({IdFieldValue(RozrPoz, kId), IdFieldValue(RozrPoz, QStringLiteral("IDDEK"))});
    }

    // An exchange-difference posting of another document (or of none) keeps the item.
    for (const Allocation& a : named) {
        if (a.idDek == 0) continue;
        // Without a postings set there is no way to find the posting, so any allocation that has
        // one refuses the deletion.
        if (!Zapisy || !Zapisy->locate(kId, a.idDek) ||
            IdFieldValue(*Zapisy, QStringLiteral("IDDOK")) != IdDok) {
            Message = QStringLiteral("Pozycja rozrachunku nie może być usunięta, gdyż jest powiązana z "
                                     "automatycznym dekretem różnic kursowych z innego dokumentu.");
            return false;
        }
    }

    for (const Allocation& a : named) {
        // Taking an exchange-difference posting off may already have removed
        // allocations further down the list.
        if (!RozrPoz.locate(kId, a.id)) continue;
        // The first pass found this posting, but undoing an earlier allocation may have removed it
        // since, so it is looked up afresh.
        if (a.idDek != 0 && Zapisy && Zapisy->locate(kId, a.idDek)) {
            // The subtraction comes before the removal, since it finds the item through the
            // posting's own row.
            SubtractDekretFromRozrach(a.idDek, *Zapisy, Rozrach, RozrPoz, amountOf(*Zapisy, kKwota),
                                      amountOf(*Zapisy, kKwotaWal));
            if (Zapisy->locate(kId, a.idDek)) Zapisy->remove();
            if (!RozrPoz.locate(kId, a.id)) continue;
        }
        // The allocated sum goes back to the open amount of both items. With an allocation of 60
        // between items with 40 and 0 open, they end with 100 and 60 open. An item absent from
        // Rozrach is skipped.
        const double kwota = amountOf(RozrPoz, kKwota);
        const double kwotaWal = amountOf(RozrPoz, kKwotaWal);
        for (const QString& side : {QStringLiteral("IDWN"), QStringLiteral("IDMA")}) {
            if (!Rozrach.locate(kId, IdFieldValue(RozrPoz, side))) continue;
            Rozrach.edit();
            setAmount(Rozrach, kKwotaRozl, (long double)amountOf(Rozrach, kKwotaRozl) + kwota);
            setAmount(Rozrach, kKwotaWalRozl, (long double)amountOf(Rozrach, kKwotaWalRozl) + kwotaWal);
            Rozrach.post();
        }
        RozrPoz.remove();
    }
    return true;
}

// Releases the allocations, then unlinks the postings, then removes the item, so no row scanned
// here keeps naming a deleted item. False with an empty Message means the item was not found; a
// refusal fills Message.
bool DeleteRozrach(int IdRozr, db::Dataset* Zapisy, db::Dataset& Rozrach, int IdDok, QString& Message,
                   db::Dataset& RozrPoz)
{
    Message.clear();
    if (!CanDeleteRozrach(IdRozr, Zapisy, Rozrach, RozrPoz, IdDok, Message)) return false;
    TRecordScan items(Rozrach, true);
    if (!Rozrach.locate(kId, IdRozr)) return false;
    if (Zapisy) {
        TRecordScan postings(*Zapisy, false);
        // The scan goes through to the end because a merged item can be shared by several
        // postings.
        for (Zapisy->first(); !Zapisy->eof(); Zapisy->next()) {
            if (IdFieldValue(*Zapisy, kIdRozr) != IdRozr) continue;
            Zapisy->edit();
            Zapisy->fieldByName(kIdRozr).clear();
            Zapisy->post();
        }
    }
    if (!Rozrach.locate(kId, IdRozr)) return false;
    Rozrach.remove();
    return true;
}

// Brings the item into line after a posting was changed. Zapisy already holds the new values,
// while OldKwota and OldKwotaWal are what the item still contains. The posting is attached if it
// had no item, its item is adjusted in place if account, due date and side still fit, and
// otherwise it is detached and, where it still belongs in settlements, attached anew.
void UzgodnijRozrachDekretu(int IdDok, int IdDekret, db::Dataset& Dok, db::Dataset& Zapisy,
                            db::Dataset& Rozrach, db::Dataset& RozrPoz, const QDate& DataPlatnosci,
                            double OldKwota, double OldKwotaWal)
{
    QString kontoWn, kontoMa;
    int typ = trDoRozliczenia;
    int idRozr = 0;
    double kwota = 0;
    double kwotaWal = 0;
    {
        // The values are copied out within this block so that Zapisy is back in its former state
        // before the other routines work on it.
        TRecordScan scan(Zapisy, true);
        if (!Zapisy.locate(kId, IdDekret)) return;
        kontoWn = Zapisy.fieldByName(QStringLiteral("KONTOWN")).asString();
        kontoMa = Zapisy.fieldByName(QStringLiteral("KONTOMA")).asString();
        typ = Zapisy.fieldByName(QStringLiteral("TYPROZR")).asInt();
        idRozr = Zapisy.fieldByName(kIdRozr).asInt();
        kwota = amountOf(Zapisy, kKwota);
        kwotaWal = amountOf(Zapisy, kKwotaWal);
    }
    TKontoRec wn;
    TKontoRec ma;
    ReadDekretKonto(kontoWn, wn);
    ReadDekretKonto(kontoMa, ma);
    QString konto;
    QString strona;
    if (ma.RODZAJ == QLatin1String("R")) {
        konto = ma.NUMER;
        strona = QStringLiteral("M");
    }
    // Coming second, this wins when both accounts are of kind "R": the posting is then settled on
    // its KONTOWN account, side "W".
    if (wn.RODZAJ == QLatin1String("R")) {
        konto = wn.NUMER;
        strona = QStringLiteral("W");
    }
    const QDate dataPlatnosci =
        DataPlatnosci.isValid() ? DataPlatnosci : Dok.fieldByName(QStringLiteral("DATADOWODU")).asDate();
    const bool wRozrachunkach = !konto.isEmpty() && typ != trPoza;

    // UpdateRozrachFromDekret works on the current record, so the posting is located first and the
    // caller's position restored afterwards.
    auto attach = [&] {
        TRecordScan scan(Zapisy, true);
        if (!Zapisy.locate(kId, IdDekret)) return;
        UpdateRozrachFromDekret(IdDok, Zapisy, Rozrach, &RozrPoz, Dok, konto, strona, true, dataPlatnosci);
    };

    if (idRozr == 0) {
        if (wRozrachunkach) attach();
        return;
    }

    bool inPlace = false;
    {
        TRecordScan scan(Rozrach, true);
        if (!Rozrach.locate(kId, idRozr)) {
            Tell(services::Finding::info(QStringLiteral("brak-rozrachunku-dekretu"),
                                         QStringLiteral("Nie znaleziono rozrachunku dla tego dekretu!")));
            return;
        }
        if (wRozrachunkach) {
            const QString stronaRozr = Rozrach.fieldByName(QStringLiteral("STRONA")).asString();
            // The sign must agree with the item's side: a posting on "W" of -100 still fits an
            // item on "M". A zero amount fits either side.
            inPlace = Rozrach.fieldByName(QStringLiteral("KONTO")).asString() == konto &&
                      Rozrach.fieldByName(QStringLiteral("DATAPLATNOSCI")).asDate() == dataPlatnosci &&
                      ((strona == stronaRozr && kwota >= 0) || (strona != stronaRozr && kwota <= 0));
        }
        if (inPlace) {
            // Only the change in absolute value is applied: from 100 to 130 adds 30, so an item of
            // 100 with 40 open becomes 130 with 70 open and its allocations stay valid.
            const double delta = std::fabs(kwota) - std::fabs(OldKwota);
            const double deltaWal = std::fabs(kwotaWal) - std::fabs(OldKwotaWal);
            Rozrach.edit();
            for (const QString& name : {kKwota, kKwotaRozl})
                setAmount(Rozrach, name, amountOf(Rozrach, name) + delta);
            for (const QString& name : {kKwotaWal, kKwotaWalRozl})
                setAmount(Rozrach, name, amountOf(Rozrach, name) + deltaWal);
            Rozrach.post();
        }
    }
    if (inPlace) return;

    // The old amounts are taken off, as the posting's current ones were never added to this item.
    // The item may disappear here if this posting was all it held.
    SubtractDekretFromRozrach(IdDekret, Zapisy, Rozrach, RozrPoz, OldKwota, OldKwotaWal);
    if (wRozrachunkach) {
        // The link was cleared by the subtraction, so the posting is attached like a new one and
        // may merge into another item or get its own.
        attach();
        return;
    }
    TRecordScan scan(Zapisy, true);
    // Writes only if a link is still there, which spares the posting a needless edit when the
    // subtraction has already cleared it.
    if (Zapisy.locate(kId, IdDekret) && !Zapisy.fieldByName(kIdRozr).isNull()) {
        Zapisy.edit();
        Zapisy.fieldByName(kIdRozr).clear();
        Zapisy.post();
    }
}
