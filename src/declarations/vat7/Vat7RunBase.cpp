// The VAT-7 family's shared run; see Vat7RunBase.h.
#include "declarations/vat7/Vat7RunBase.h"

#include "app/GlobalRoutines.h"
#include "app/ZxConnect.h"
#include "declarations/vat7/Vat7Run.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"

namespace vat7 {

// The descriptor is moved into the base class, but of the VAT-7 edition only the address is kept,
// so it must outlive the run.
TVat7RunBase::TVat7RunBase(TEdycjaDeklaracji Edycja, const TEdycjaVat7& Vat7)
    : TDeklaracjaRun(std::move(Edycja)), edycjaVat7_(&Vat7)
{
}

QString TVat7RunBase::Pole(int N) const
{
    return QLatin1String(edycjaVat7_->Prefiks) + QString::number(N);
}

double TVat7RunBase::Pozycja(int N) const
{
    // The cast is there only to reach the row from a const method; nothing is written.
    db::Field* f = const_cast<TVat7RunBase*>(this)->Deklaracja().findField(Pole(N));
    return f ? f->asDouble() : 0;
}

void TVat7RunBase::SetPozycja(int N, double V)
{
    Deklaracja().fieldByName(Pole(N)).setAsDouble(V);
}

void TVat7RunBase::WyczyscPozycje()
{
    const TEdycjaVat7& e = *edycjaVat7_;
    // Both ends of a range are included: 10 to 12 empties three positions. Where the edition does
    // not clear the surplus, its old value survives for WpiszPozycje to leave in place.
    for (const auto& z : e.Czyszczone)
        for (int n = z[0]; n <= z[1]; ++n)
            if (n != e.PozycjaNadwyzki || e.NadwyzkaCzyszczona) Deklaracja().fieldByName(Pole(n)).clear();
}

bool TVat7RunBase::WpiszZRejestrow(const std::optional<TOkresVat7>& Okres, QList<int>& Lata, services::Findings& F,
                                   const std::function<void()>& PoRoku)
{
    // The years are read before anything is cleared, so a failure here leaves the row as it was. A
    // failure in the loop below leaves it cleared.
    if (!LataOkresuVat7(Okres, Lata)) {
        F << services::Finding::error(QStringLiteral("lata"), kBrakLatObrachunkowych);
        return false;
    }

    WyczyscPozycje();

    // One object sums all the years, so a period that spans two fiscal years is rounded to whole
    // amounts once, not per year.
    TObliczenieVat7 obl(*edycjaVat7_, Rok());
    try {
        for (int r : Lata) {
            // The current year is read through its own location too: the same rows either way.
            std::unique_ptr<TZoConnect> c = PolaczRokVat7(r);
            obl.DodajRejestr(*c->Database(), *Okres);
            // Runs while this year's connection is still open; it closes at the end of the pass.
            if (PoRoku) PoRoku();
        }
    } catch (const db::Error& err) {
        F << services::Finding::error(QStringLiteral("rejestr"), err.message(), services::MessageIcon::Error);
        return false;
    }
    WpiszPozycje(obl.Pozycje(GetWspSprzedazy()));
    return true;
}

void TVat7RunBase::WpiszPozycje(const TPozycje& P)
{
    const TEdycjaVat7& e = *edycjaVat7_;
    for (auto it = P.begin(); it != P.end(); ++it)
        SetPozycja(it.key(), it.value());
    if (const std::optional<double> n = NadwyzkaPoprzednia(Baza(), e, Rok(), Miesiac()))
        SetPozycja(e.PozycjaNadwyzki, *n);
    else if (const std::optional<double> n = NadwyzkaStartowa(Baza(), Rok(), Miesiac()))
        SetPozycja(e.PozycjaNadwyzki, *n);
}

TPozycje TVat7RunBase::Rozlicz()
{
    const TRozliczenieVat7& r = edycjaVat7_->Rozliczenie;
    TPozycje p;
    for (int n : PozycjeRozliczenia(r))
        p[n] = Pozycja(n);
    PrzeliczSumy(r, p);
    // Only the computed amounts are written back. The summed positions and DoNadwyzki are just
    // read, so an empty one stays empty instead of becoming 0.
    for (int n :
         {r.RazemNetto, r.RazemNalezny, r.RazemNaliczony, r.Odliczenie1, r.Odliczenie2, r.DoZaplaty,
          r.Nadwyzka, r.Zwrot, r.CzesciZwrotu[0], r.CzesciZwrotu[1], r.CzesciZwrotu[2], r.DoPrzeniesienia})
        SetPozycja(n, p.value(n));
    return p;
}

} // namespace vat7
