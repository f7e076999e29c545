// The VAT-UEK pairing; see DaneVatUEK.h.
#include "declarations/vateu/DaneVatUEK.h"

#include "declarations/RodzajeDeklaracji.h"
#include "declarations/vateu/VatUERun.h"
#include "documents/RepVatWewn.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/db/MemTable.h"

#include <stdexcept>

// The index follows the order C, D, E, the same one Merge and ZlozoneWiersze count with as 0, 1,
// 2, so a change here must be made there too. Another letter, lower case included, throws before
// an array is touched.
int TZoDaneVatUEK::indeks(char Czesc)
{
    switch (Czesc) {
    case 'C':
        return 0;
    case 'D':
        return 1;
    case 'E':
        return 2;
    default:
        throw std::invalid_argument("TZoDaneVatUEK: a part is C, D or E");
    }
}

// Returns the member itself, so a reference kept by the caller sees its rows replaced by the next
// Merge.
const QList<TWierszKorekty>& TZoDaneVatUEK::Wiersze(char Czesc) const
{
    return czesci_[std::size_t(indeks(Czesc))];
}

// Returns false for an empty part; Biezacy has no row to give then.
bool TZoDaneVatUEK::First(char Czesc)
{
    const int i = indeks(Czesc);
    kursor_[std::size_t(i)] = 0;
    return !czesci_[std::size_t(i)].isEmpty();
}

// The cursor stops one past the last row, so further calls keep returning false. With two rows it
// goes 0 to 1 (true), 1 to 2 (false), then stays at 2.
bool TZoDaneVatUEK::Next(char Czesc)
{
    const int i = indeks(Czesc);
    int& k = kursor_[std::size_t(i)];
    if (k < czesci_[std::size_t(i)].size()) ++k;
    return k < czesci_[std::size_t(i)].size();
}

// Valid only after First or Next returned true: past the last row the index equals the list's
// size, which at() does not accept.
const TWierszKorekty& TZoDaneVatUEK::Biezacy(char Czesc) const
{
    const int i = indeks(Czesc);
    return czesci_[std::size_t(i)].at(kursor_[std::size_t(i)]);
}

// Starts from the filed rows as "before" sides, pairs the books rows with them, then drops,
// completes or adds rows by the outcome. A filed row that no books row claims is simply left as it
// was copied.
void TZoDaneVatUEK::Merge(const std::array<QList<TWierszUE>, 3>& Zlozone, const QList<TWierszKsiag>& Ksiegi,
                          const TRegulaParowania& Regula)
{
    // Part E has no triangular mark, so its field stays an invalid QVariant.
    auto strona = [](const TWierszUE& z, int c) {
        TWierszKorekty w;
        w.KorygowanyKodKraju = z.Kraj;
        w.KorygowanyNumerNIP = z.Nip;
        w.KorygowanaKwotaTransakcji = z.Kwota;
        if (c != 2) w.KorygowanaTransakcjaBylaTrojstronna = z.Trojstronna;
        return w;
    };
    for (int c = 0; c < 3; ++c) {
        QList<TWierszKorekty>& t = czesci_[std::size_t(c)];
        t.clear();
        for (const TWierszUE& z : Zlozone[std::size_t(c)])
            t.append(strona(z, c));
        kursor_[std::size_t(c)] = 0;
    }
    // Per part: which filed rows are paired already, and which hold and go.
    std::array<QList<bool>, 3> sparowane, usuniete;
    // The flags are indexed like Zlozone, and czesci_ keeps the same indices until the last loop,
    // because nothing is removed or inserted before it.
    for (int c = 0; c < 3; ++c) {
        const qsizetype n = czesci_[std::size_t(c)].size();
        sparowane[std::size_t(c)] = QList<bool>(n, false);
        usuniete[std::size_t(c)] = QList<bool>(n, false);
    }
    // A books row pairs with one filed row at most: the same NIP (and, by the rule,
    // the same triangular mark in parts C and D). Rows of the same country pair
    // first, so the same NIP under two country codes keeps each with its own.
    const qsizetype n = Ksiegi.size();
    QList<qsizetype> para(n, -1);
    // The second pass drops the country condition. Filed DE/123 with books FR/123 then becomes one
    // changed row, DE before and FR after; with TylkoTenSamKraj it becomes two rows, one with only
    // a "before" side and one new.
    for (int proba = 0; proba < (Regula.TylkoTenSamKraj ? 1 : 2); ++proba)
        for (qsizetype b = 0; b < n; ++b) {
            const TWierszKsiag& k = Ksiegi[b];
            // The kind test also guards the array index, which is the kind less one.
            if (para[b] >= 0 || k.Rodzaj < 1 || k.Rodzaj > 3) continue;
            const std::size_t c = std::size_t(k.Rodzaj - 1);
            for (qsizetype i = 0; i < Zlozone[c].size(); ++i) {
                const TWierszUE& z = Zlozone[c][i];
                if (sparowane[c][i] || z.Nip != k.W.Nip) continue;
                if (Regula.ZTrojstronna && c != 2 && z.Trojstronna != k.W.Trojstronna) continue;
                if (proba == 0 && z.Kraj != k.W.Kraj) continue;
                sparowane[c][i] = true;
                para[b] = i;
                break;
            }
        }
    std::array<QList<TWierszKorekty>, 3> zmienione, nowe;
    for (qsizetype b = 0; b < n; ++b) {
        const TWierszKsiag& k = Ksiegi[b];
        if (k.Rodzaj < 1 || k.Rodzaj > 3) continue;
        const std::size_t c = std::size_t(k.Rodzaj - 1);
        QList<TWierszKorekty>& t = czesci_[c];
        if (const qsizetype found = para[b]; found >= 0) {
            const TWierszUE& z = Zlozone[c][found];
            // The mark is compared here even when the rule leaves it out of the key, so a changed
            // mark alone still gives a correction row. Amounts must be exactly equal.
            if (z.Kraj == k.W.Kraj && z.Kwota == k.W.Kwota && (c == 2 || z.Trojstronna == k.W.Trojstronna)) {
                usuniete[c][found] = true;
                continue;
            }
            TWierszKorekty w = strona(z, int(c));
            w.KorektaNumeruNIP = w.KorygowanyNumerNIP;
            w.KorektaKoduKraju = k.W.Kraj;
            w.KorektaKwotyTransakcji = k.W.Kwota;
            w.KorektaTransakcjJestTrojstronna = k.W.Trojstronna;
            // In books order the changed row moves to a list of its own and its filed place is
            // marked for removal; otherwise it overwrites the filed row in place.
            if (Regula.KolejnoscKsiag) {
                usuniete[c][found] = true;
                zmienione[c].append(w);
            } else {
                t[found] = w;
            }
            continue;
        }
        TWierszKorekty w;
        w.KorygowanaTransakcjaBylaTrojstronna = false;
        w.KorektaKoduKraju = k.W.Kraj;
        w.KorektaNumeruNIP = k.W.Nip;
        w.KorektaKwotyTransakcji = k.W.Kwota;
        w.KorektaTransakcjJestTrojstronna = k.W.Trojstronna;
        nowe[c].append(w);
    }
    for (int c = 0; c < 3; ++c) {
        QList<TWierszKorekty>& t = czesci_[std::size_t(c)];
        // Goes backwards so that a removal does not shift the indices still to be visited: with 1
        // and 3 marked, 3 goes first and 1 still points at its row.
        for (qsizetype i = usuniete[std::size_t(c)].size() - 1; i >= 0; --i)
            if (usuniete[std::size_t(c)][i]) t.removeAt(i);
        t = zmienione[std::size_t(c)] + t + nowe[std::size_t(c)];
    }
}

std::array<QList<TWierszUE>, 3> TZoDaneVatUEK::ZlozoneWiersze(TVatUERun& Zlozona)
{
    std::array<QList<TWierszUE>, 3> out;
    const TEdycjaVatUE& e = Zlozona.EdycjaUE();
    auto czytaj = [&Zlozona, &out](int strona, int czesc, int wiersze) {
        for (int n = 1; n <= wiersze; ++n) {
            const QString p = PrefiksWiersza(kCzesciVatUE[std::size_t(czesc)], n);
            TWierszUE w;
            w.Kraj = Zlozona.Wartosc(strona, p + QLatin1Char('A')).toString();
            w.Nip = Zlozona.Wartosc(strona, p + QLatin1Char('B')).toString();
            w.Kwota = Zlozona.Wartosc(strona, p + QLatin1Char('C')).toDouble();
            if (czesc != 2) w.Trojstronna = Zlozona.Wartosc(strona, p + QLatin1Char('D')).toBool();
            // An incomplete row is skipped and does not end the reading, so gaps between filled
            // rows do no harm.
            if (w.Kraj.isEmpty() || w.Nip.isEmpty() || w.Kwota == 0) continue;
            out[std::size_t(czesc)].append(w);
        }
    };
    for (int c = 0; c < 3; ++c)
        czytaj(0, c, e.WierszeFormularza);
    // Sheets are recognised by their stored name, part by part, so each part's rows come out in
    // ascending page order whatever the mix of sheets.
    for (int c = 0; c < 3; ++c) {
        const QString nazwa = GetDeklaracjaNazwa(e.Kontynuacje[std::size_t(c)]);
        for (int s = 1; s <= Zlozona.LiczbaStron(); ++s)
            if (Zlozona.Strona(s)->fieldByName(QStringLiteral("NAZWA_ZALACZNIKA")).asString() == nazwa)
                czytaj(s, c, e.WierszeZalacznika);
    }
    return out;
}

void TZoDaneVatUEK::Compute(int Rok, int Miesiac)
{
    std::array<QList<TWierszUE>, 3> zlozone;
    // With no kind for the period, or no stored declaration found, zlozone stays empty and the
    // books rows come out as new ones. The findings of Locate end here and do not reach the
    // caller.
    if (const std::uint8_t rodzaj = RodzajVatUE(Rok, Miesiac)) {
        TVatUERun zlozona(rodzaj);
        zlozona.SetOkres(Rok, Miesiac);
        services::Findings brak;
        if (zlozona.Locate(brak)) zlozone = ZlozoneWiersze(zlozona);
    }
    TdmRepVatWewn dane;
    ZrodloPozycjiVatUE()(dane, Rok, 0, Miesiac);
    QList<TWierszKsiag> ksiegi;
    db::MemTable& poz = dane.memPozVatUE;
    for (poz.first(); !poz.eof(); poz.next())
        ksiegi.append({poz.fieldByName(QStringLiteral("RODZAJ")).asInt(),
                       {poz.fieldByName(QStringLiteral("POZ_A")).asString(),
                        poz.fieldByName(QStringLiteral("POZ_B")).asString(),
                        poz.fieldByName(QStringLiteral("POZ_C")).asDouble(),
                        poz.fieldByName(QStringLiteral("POZ_D")).asBool()}});
    Merge(zlozone, ksiegi);
}
