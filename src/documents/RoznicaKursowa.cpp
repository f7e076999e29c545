// The exchange-difference posting of an allocation between two currency items:
// the allocation keeps the PLN amount both items settle at their own rates, and
// the rest becomes a posting of the document against the account of positive or
// negative differences, whose own item the partner settles at once. Everything
// happens on the item editor's copies, saved with the editor and the document.
#include "documents/RozrachEdycja.h"

#include "app/DMServer.h"
#include "app/GlobalRoutines.h"
#include "app/IdCounters.h"
#include "documents/DMDokumenty.h"
#include "documents/RozrachunkiDekretow.h"
#include "platform/sys/Rounding.h"
#include "services/Findings.h"
#include "services/MessageBoxes.h"

#include <algorithm>

namespace {

// Works out the exchange difference of the allocation RozrPoz stands on and books it. The
// allocation's PLN amount is first taken back, each item's PLN share is then computed at its own
// rate, and the smaller share becomes the new amount. The remainder is appended as a posting,
// which yields a new item, and an automatic allocation joins that item with the one left partly
// open. The table cursors are shared with the rest of the editor, so rows are found again by ID
// after each step that may move them.
constexpr int kCounterZapis = 4;
// Allocate in the editor draws its allocation IDs from the same counter, so rows added here and
// there do not collide.
constexpr int kCounterRozrPoz = 8;

double round2(long double v)
{
    return double(RoundToDecimals(2, v));
}

double amount(db::Dataset& ds, const char* field)
{
    return ds.fieldByName(QLatin1String(field)).asDouble();
}

} // namespace

// Returns true only when a posting was made. On false the amounts are as they were: the early
// checks change nothing and the later exit restores the allocation.
bool TRozrachEdycja::RoznicaKursowa()
{
    // The posting goes into the document's postings: only inside a document.
    if (!MaRozliczenia() || !WDokumencie() || !Zapisy.isActive()) return false;
    RozrPoz.checkBrowseMode();
    if (round2(amount(RozrPoz, "KWOTAWAL")) == 0) {
        Tell(services::Finding::info(
            QStringLiteral("roznica-kwota-waluty"),
            QStringLiteral("W celu rozliczenia różnic kursowych kwota waluty musi być różna od zera.")));
        return false;
    }
    GoToItem();
    Rozrach.checkBrowseMode();
    // The item's own rate divides by its currency amount.
    if (round2(amount(Rozrach, "KWOTAWAL")) == 0) {
        Tell(services::Finding::info(
            QStringLiteral("roznica-kwota-rozrachunku"),
            QStringLiteral(
                "W celu rozliczenia różnic kursowych kwota rozrachunku w walucie musi być różna od zera.")));
        return false;
    }
    const int idPoz = RozrPoz.fieldByName(QStringLiteral("ID")).asInt();
    const int partner = Partner();
    // Kept so that the allocation can be put back if no difference arises or the user declines.
    const double kwotaPrzed = amount(RozrPoz, "KWOTA");
    // The split is computed with the allocation's PLN amount given back to both items.
    SetAlokacja(0, amount(RozrPoz, "KWOTAWAL"));

    Rozrach.checkBrowseMode();
    const QString strona = Strona();
    const QString konto = Rozrach.fieldByName(QStringLiteral("KONTO")).asString();
    // The own item's figures are copied out before locate moves Rozrach to the partner. The rates
    // stay unrounded in long double; only amounts are rounded.
    const long double r1 = (long double)amount(Rozrach, "KWOTA") / amount(Rozrach, "KWOTAWAL");
    const double rozl1 = amount(Rozrach, "KWOTAROZL"), walRozl1 = amount(Rozrach, "KWOTAWALROZL");
    long double r2 = 0;
    double rozl2 = 0, walRozl2 = 0;
    if (partner != 0 && Rozrach.locate(QStringLiteral("ID"), partner) && amount(Rozrach, "KWOTAWAL") != 0) {
        r2 = (long double)amount(Rozrach, "KWOTA") / amount(Rozrach, "KWOTAWAL");
        rozl2 = amount(Rozrach, "KWOTAROZL");
        walRozl2 = amount(Rozrach, "KWOTAWALROZL");
    }
    // Open PLN less the PLN value of the currency still open is what this allocation settles on
    // the item. For 100 EUR booked at 430.00 with 60 allocated, 40 remain open, worth 172.00, so
    // the share is 258.00.
    const double s1 = round2(rozl1 - round2(walRozl1 * r1));
    const double s2 = round2(rozl2 - round2(walRozl2 * r2));
    const double rozliczone = std::min(s1, s2);
    // This is the distance between the two shares: 100 EUR at 4.30 against 100 EUR at 4.20 gives
    // 430.00 and 420.00, so 420.00 is settled and d is 10.00. It cannot be negative, as the
    // smaller share is taken off twice.
    const double d = round2(s1 + s2 - 2.0L * rozliczone);

    // SetAlokacja works on the current allocation row, so the cursor must be on this one for both
    // outcomes below.
    RozrPoz.locate(QStringLiteral("ID"), idPoz);
    // Equal rates leave no difference: no posting of 0,00, no item and no automatic
    // allocation for it, and no question; the allocation stays as it was.
    if (d == 0 ||
        Tell(services::Finding::question(
            QStringLiteral("roznica-ksiegowanie"),
            QStringLiteral(
                "Czy chcesz wykonać automatyczne księgowanie różnicy kursowej dla tej pozycji?"))) !=
            services::Answer::Yes) {
        SetAlokacja(kwotaPrzed, amount(RozrPoz, "KWOTAWAL"));
        return false;
    }
    SetAlokacja(rozliczone, amount(RozrPoz, "KWOTAWAL"));
    // Read now, because the append of the automatic allocation makes another row current.
    const int idWn = RozrPoz.fieldByName(QStringLiteral("IDWN")).asInt();
    const int idMa = RozrPoz.fieldByName(QStringLiteral("IDMA")).asInt();

    // Becomes the side of the item with the higher rate, the one left partly open. The posting has
    // to hit the account from the opposite side: in the example a "W" item keeps 10.00 open, so
    // konto goes to KONTOMA and the "UJROZKUR" account to KONTOWN.
    QString stronaRoznicy = strona;
    if (r1 < r2) stronaRoznicy = strona == QLatin1String("W") ? QStringLiteral("M") : QStringLiteral("W");
    // The callback decides when it is set. Without it an account is taken only if it is the single
    // candidate; otherwise the text is empty and that side of the posting is left unfilled.
    const auto choose = [this](const char* param) {
        const QString prefix = RokParam(param);
        if (ChooseKontoRK) return ChooseKontoRK(prefix);
        const auto konta = KontaRoznicKursowych(prefix);
        return konta.size() == 1 ? konta.first().first : QString();
    };
    QString wn, ma;
    if (stronaRoznicy == QLatin1String("M")) {
        wn = konto;
        ma = choose("DODROZKUR");
    } else {
        wn = choose("UJROZKUR");
        ma = konto;
    }

    const int idZapis = int(NextStoredNumber(DM->dbFirmRok, kCounterZapis));
    Zapisy.checkBrowseMode();
    Zapisy.append();
    Zapisy.fieldByName(QStringLiteral("ID")).setAsInt(idZapis);
    Zapisy.fieldByName(QStringLiteral("IDDOK")).setAsInt(IdDok());
    if (!wn.isEmpty()) Zapisy.fieldByName(QStringLiteral("KONTOWN")).setAsString(wn);
    if (!ma.isEmpty()) Zapisy.fieldByName(QStringLiteral("KONTOMA")).setAsString(ma);
    Zapisy.fieldByName(QStringLiteral("KWOTA")).setAsDouble(d);
    // The difference exists in PLN alone, so the posting carries no currency amount.
    Zapisy.fieldByName(QStringLiteral("KWOTAWAL")).setAsDouble(0);
    Zapisy.fieldByName(QStringLiteral("KODWAL")).setAsString(QStringLiteral("PLN"));
    Zapisy.fieldByName(QStringLiteral("OPIS"))
        .setAsString(QStringLiteral("Automatyczne księg. różnic kursowych."));
    Zapisy.post();

    RozrPoz.locate(QStringLiteral("ID"), idPoz);
    RozrPoz.edit();
    // Type "R" with IDDEK ties the allocation to its posting: RemoveAllocation finds the posting
    // through it, and RozniceEnabled refuses a second difference for the same row.
    RozrPoz.fieldByName(QStringLiteral("TYP")).setAsString(QStringLiteral("R"));
    RozrPoz.fieldByName(QStringLiteral("IDDEK")).setAsInt(idZapis);
    RozrPoz.post();

    Rozrach.checkBrowseMode();
    // The side on which the settled account stands in the posting just written.
    const QString stronaKonta = wn == konto ? QStringLiteral("W") : QStringLiteral("M");
    UpdateRozrachFromDekret(IdDok(), Zapisy, Rozrach, &RozrPoz, DMDok->awcDok, konto, stronaKonta, false,
                            QDate());
    // A null or zero IDROZR means the posting has no item, and then there is nothing to join by an
    // automatic allocation.
    const QVariant nowy = Zapisy.lookup(QStringLiteral("ID"), idZapis, QStringLiteral("IDROZR"));
    if (!nowy.isNull() && nowy.toInt() != 0) {
        const int idNowy = nowy.toInt();
        const QString stronaNowego =
            Rozrach.lookup(QStringLiteral("ID"), idNowy, QStringLiteral("STRONA")).toString();
        const bool nowyMa = stronaNowego == QLatin1String("M");
        // The new item takes its own side and the original item on the other side is its
        // counterpart. In the example the new item is "M", so IDWN is the original "W" item with
        // 10.00 open.
        const int autoWn = nowyMa ? idWn : idNowy, autoMa = nowyMa ? idNowy : idMa;
        RozrPoz.append();
        RozrPoz.fieldByName(QStringLiteral("ID"))
            .setAsInt(int(NextStoredNumber(DM->dbFirmRok, kCounterRozrPoz)));
        RozrPoz.fieldByName(QStringLiteral("IDWN")).setAsInt(autoWn);
        RozrPoz.fieldByName(QStringLiteral("IDMA")).setAsInt(autoMa);
        RozrPoz.fieldByName(QStringLiteral("KWOTA")).setAsDouble(d);
        RozrPoz.fieldByName(QStringLiteral("KWOTAWAL")).setAsDouble(0);
        // Type "A" marks the row as automatic, and RemoveAllocation refuses to delete it directly.
        RozrPoz.fieldByName(QStringLiteral("TYP")).setAsString(QStringLiteral("A"));
        RozrPoz.fieldByName(QStringLiteral("NOTA")).setAsString(QStringLiteral("N"));
        RozrPoz.post();
        Rozrach.checkBrowseMode();
        // Both ends lose d from their open PLN amount, which brings the example's "W" item from
        // 10.00 to 0.00. The open currency is left alone because this allocation has none.
        for (int id : {autoWn, autoMa}) {
            if (!Rozrach.locate(QStringLiteral("ID"), id)) continue;
            Rozrach.edit();
            Rozrach.fieldByName(QStringLiteral("KWOTAROZL"))
                .setAsDouble(round2(amount(Rozrach, "KWOTAROZL") - d));
            Rozrach.post();
        }
    }
    RozrPoz.locate(QStringLiteral("ID"), idPoz);
    // Callers expect Rozrach back on the edited item and in edit mode.
    GoToItem();
    return true;
}
