// The VAT-7/VAT-7K computation; see Vat7Obliczenie.h.
#include "declarations/vat7/Vat7Obliczenie.h"

#include "platform/db/Database.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Types.h"
#include "platform/sys/Rounding.h"

#include <algorithm>

namespace vat7 {

// The end is taken as the day before the next period's first day, so QDate settles month lengths
// and leap years. A monthly December gives m = 13, which wraps to 1 January of the next year and
// ends on 31 December. In quarterly 2004, month 1 ends on 30 April and month 5 on 30 June. The
// starting month of a quarter is not checked: 2 gives February to April.
std::optional<TOkresVat7> OkresVat7(int Rok, int Miesiac, bool Kwartalna)
{
    const QDate od(Rok, Miesiac, 1);
    // QDate accepts years before 1, so these need their own test.
    if (!od.isValid() || Rok < 1) return std::nullopt;
    int m = Miesiac + 1;
    if (Kwartalna) {
        m = Miesiac + 3;
        if (Rok == 2004 && Miesiac == 1) m = 5;
        if (Rok == 2004 && Miesiac == 5) m = 7;
    }
    int r = Rok;
    if (m > 12) {
        m -= 12;
        ++r;
    }
    return TOkresVat7{od, QDate(r, m, 1).addDays(-1)};
}

// Only a reference to the edition is kept, so Edycja must outlive this object.
TObliczenieVat7::TObliczenieVat7(const TEdycjaVat7& Edycja, int Rok)
    : edycja_(Edycja), rok_(Rok), sumy_(Edycja.Reguly, TZaokraglenieVat::KazdeDodanie)
{
}

void TObliczenieVat7::Dodaj(QChar Typ, int Rodzaj, int IdStawki, double Netto, double Vat, bool TaxFree)
{
    const auto jest = [](const std::vector<int>& l, int v) {
        return std::find(l.begin(), l.end(), v) != l.end();
    };
    if (Typ == QLatin1Char('S')) {
        // rok_ is the year given to the constructor, not the row's own. With d.Rok 2005 that kind
        // counts in a 2004 declaration and is dropped from 2005 on.
        for (const TRodzajDoRoku& d : edycja_.RodzajeDoRoku)
            if (d.Rodzaj == Rodzaj && rok_ >= d.Rok) return;
    } else if (Typ == QLatin1Char('Z')) {
        if (jest(edycja_.PominStawkiZakupu, IdStawki)) return;
    } else {
        return;
    }
    TWierszStawkiVat w;
    w.IdStawki = IdStawki;
    w.Netto = Netto;
    w.Vat = Vat;
    // The refund mark means something only on the 0 % rate.
    w.ZwrotPodroznym = TaxFree && IdStawki == sv0;
    sumy_.Dodaj(Typ, Rodzaj, w);
}

void TObliczenieVat7::DodajRejestr(db::Database& Rok, const TOkresVat7& Okres)
{
    db::Statement st(
        Rok.connection(),
        QStringLiteral("SELECT N.TYP, N.RODZAJ, P.IDSTAWKI, P.KWOTANETTO, P.KWOTAVAT, P.TAX_FREE "
                       "FROM R00030QZ N JOIN R00031QZ P ON P.IDVATREJ = N.ID "
                       "WHERE N.DATAVAT >= :DATA_ST AND N.DATAVAT < :DATA_PO"));
    st.bind(QStringLiteral(":DATA_ST"), db::dateToStorage(Okres.Od));
    // The upper bound is exclusive: a period ending 31 January binds 1 February, so a value on the
    // last day with a time of day still falls inside.
    st.bind(QStringLiteral(":DATA_PO"), db::dateToStorage(Okres.Do.addDays(1)));
    while (st.step()) {
        const QString typ = st.text(0);
        // A lower-case side is accepted, while an empty one becomes a null character, which Dodaj
        // drops.
        Dodaj(typ.isEmpty() ? QChar() : typ.at(0).toUpper(), int(st.int64(1)), int(st.int64(2)), st.real(3),
              st.real(4), st.int64(5) != 0);
    }
}

double TObliczenieVat7::Wielkosc(int W) const
{
    return sumy_.Pole(W);
}

// Reads the buckets without changing them, so it may be called after any number of Dodaj calls.
// Positions the edition does not list are absent from the result, and the caller's row keeps its
// values there.
TPozycje TObliczenieVat7::Pozycje(int Wspolczynnik) const
{
    // The coefficient's product is taken whole, the full bucket added, and only the sum rounded.
    const auto czesciowo = [&](int Pelne, int Czesciowe) {
        // Full 100.30 and partial 50.50 at 60 % give 100.30 + 30.30 = 130.60, so 131; rounding the
        // two parts separately would give 130.
        return double(RoundToDecimals(0, sumy_.Pole(Pelne) + Wspolczynnik * sumy_.Pole(Czesciowe) * 0.01));
    };
    TPozycje p;
    for (const TPozycjaVat7& poz : edycja_.Pozycje) {
        double v = 0;
        switch (poz.Wielkosc) {
        case kSrodkiTrwaleN:
            v = czesciowo(ZakupN(1), ZakupN(2));
            break;
        case kSrodkiTrwaleV:
            v = czesciowo(ZakupV(1), ZakupV(2));
            break;
        case kPozostaleN:
            v = czesciowo(ZakupN(3), ZakupN(4));
            break;
        case kPozostaleV:
            v = czesciowo(ZakupV(3), ZakupV(4));
            break;
        default:
            v = double(RoundToDecimals(0, sumy_.Pole(poz.Wielkosc)));
        }
        p.insert(poz.Pozycja, v);
    }
    return p;
}

// The column and table names are written into the text because SQL cannot bind them. For 2005/3
// the condition takes 2005/2 and 2004/12 but not 2005/3 itself. Needs at least one entry in
// Nadwyzki.
QString NadwyzkaPoprzedniaSql(const TEdycjaVat7& Edycja)
{
    QStringList czesci;
    for (size_t i = 0; i < Edycja.Nadwyzki.size(); ++i) {
        const TNadwyzkaPoprzednia& t = Edycja.Nadwyzki[i];
        czesci << QStringLiteral("SELECT rok_id, miesiac_id, %1 AS kwota, %2 AS kolejnosc FROM %3 "
                                 "WHERE (rok_id = :ROK AND miesiac_id < :MIESIAC) OR (rok_id < :ROK)")
                      .arg(QLatin1String(t.Pozycja))
                      .arg(i)
                      .arg(QLatin1String(t.Tabela));
    }
    return czesci.join(QStringLiteral(" UNION ALL ")) +
           QStringLiteral(" ORDER BY rok_id DESC, miesiac_id DESC, kolejnosc DESC LIMIT 1");
}

std::optional<double> NadwyzkaPoprzednia(db::Database& Firma, const TEdycjaVat7& Edycja, int Rok, int Miesiac)
{
    db::Statement st(Firma.connection(), NadwyzkaPoprzedniaSql(Edycja));
    // Each branch of the union uses the same names, and SQLite treats a repeated name as one
    // parameter, so a single bind fills them all.
    st.bind(QStringLiteral(":ROK"), Rok);
    st.bind(QStringLiteral(":MIESIAC"), Miesiac);
    // Empty means that no earlier declaration exists. A stored zero is still an amount, and it
    // keeps WpiszPozycje from turning to the start values.
    if (!st.step()) return std::nullopt;
    return st.real(2);
}

// The order matters: each step reads amounts the steps before it have already written into P.
void PrzeliczSumy(const TRozliczenieVat7& R, TPozycje& P)
{
    const auto suma = [&](const std::vector<int>& l) {
        double s = 0;
        for (int n : l)
            s += P.value(n);
        return s;
    };
    P[R.RazemNetto] = suma(R.Netto);
    P[R.RazemNalezny] = suma(R.Nalezny) - suma(R.NaleznyMinus);
    P[R.RazemNaliczony] = suma(R.Naliczony);
    const double nalezny = P[R.RazemNalezny], naliczony = P[R.RazemNaliczony];
    const double roznica = nalezny - naliczony;

    // The first deduction is served before the second. With a difference of 300 and deductions 200
    // and 250, the first stays 200, the second is cut to 100 and nothing is left to pay.
    P[R.Odliczenie1] = roznica <= 0 ? 0 : std::min(P.value(R.Odliczenie1), roznica);
    P[R.Odliczenie2] = std::max(0.0, std::min(P.value(R.Odliczenie2), roznica - P[R.Odliczenie1]));
    P[R.DoZaplaty] = roznica > 0 ? roznica - P[R.Odliczenie1] - P[R.Odliczenie2] : 0;
    // DoNadwyzki counts only when the input tax at least equals the output tax: 1000 against 700
    // with 50 added gives 350.
    P[R.Nadwyzka] = naliczony - nalezny >= 0 ? naliczony - nalezny + P.value(R.DoNadwyzki) : 0;
    P[R.Zwrot] = std::max(0.0, std::min(P.value(R.Zwrot), P[R.Nadwyzka]));
    // Each part is cut to what the refund leaves beside the others, as they stand at that moment.
    const double zwrot = P[R.Zwrot];
    const auto& c = R.CzesciZwrotu;
    for (size_t i = 0; i < c.size(); ++i) {
        const double inne = P.value(c[(i + 1) % 3]) + P.value(c[(i + 2) % 3]);
        // Earlier parts give way to later ones not yet cut. A refund of 100 with parts 80, 50 and
        // 30 leaves the first only 20, after which 50 and 30 fit.
        P[c[i]] = std::max(
            0.0, std::min(zwrot, std::min(P.value(c[i]), std::max(0.0, std::min(zwrot, zwrot - inne)))));
    }
    P[R.DoPrzeniesienia] = P[R.Nadwyzka] - P[R.Zwrot];
}

// Rozlicz fills its map from this list alone, so a position left out here would count as 0 in
// PrzeliczSumy.
QList<int> PozycjeRozliczenia(const TRozliczenieVat7& R)
{
    QList<int> out;
    for (const auto* l : {&R.Netto, &R.Nalezny, &R.NaleznyMinus, &R.Naliczony})
        for (int n : *l)
            out << n;
    out << R.RazemNetto << R.RazemNalezny << R.RazemNaliczony << R.Odliczenie1 << R.Odliczenie2 << R.DoZaplaty
        << R.DoNadwyzki << R.Nadwyzka << R.Zwrot << R.CzesciZwrotu[0] << R.CzesciZwrotu[1]
        << R.CzesciZwrotu[2] << R.DoPrzeniesienia;
    return out;
}

} // namespace vat7
