// The recomputation of warehouse documents; see dmWH.h.
#include "exchange/dmWH.h"

#include "platform/db/Database.h"
#include "platform/db/Schema.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Types.h"
#include "platform/sys/Rounding.h"

namespace {

// A null column becomes an invalid time, whose date() is an invalid date as well.
QDateTime czas(const db::Statement& st, int i)
{
    return st.isNull(i) ? QDateTime() : db::dateTimeFromStorage(st.text(i));
}

bool otwarta(db::Database* d)
{
    return d && d->isOpen();
}

// LICZENIEDOK of a document, 0 when the module's table has no such column.
int liczenieDok(TZapytaniaWH& q, const QString& Tabela, int ID)
{
    // The column is checked first because SQLite refuses to prepare a select that names a missing
    // column. The 0 returned then, or for a null, makes wycen compute VAT from the net sum of a
    // rate.
    if (!q.MaKolumne(Tabela, QStringLiteral("LICZENIEDOK"))) return 0;
    db::Statement& st = q(QStringLiteral("select LICZENIEDOK from %1 where ID = ?").arg(Tabela));
    db::ResetGuard reset(st);
    st.bind(1, ID);
    return st.step() && !st.isNull(0) ? int(st.int64(0)) : 0;
}

} // namespace

db::Statement& TZapytaniaWH::operator()(const QString& Sql)
{
    // The statement is owned by statements_ and handed out by reference, so the methods here reset
    // it through a ResetGuard when they leave and do not destroy it.
    return statements_.get(Baza.connection(), Sql);
}

bool TZapytaniaWH::MaKolumne(const QString& Tabela, const QString& Kolumna)
{
    const QString klucz = Tabela + u'.' + Kolumna;
    auto it = kolumny_.constFind(klucz);
    // The answer is kept for the life of this object, a negative one too, so the table definition
    // is read once per column asked for. A column added in the meantime would not be noticed.
    if (it == kolumny_.constEnd()) it = kolumny_.insert(klucz, db::readTableDef(Baza, Tabela).fieldIndex(Kolumna) >= 0);
    return *it;
}

// One instance serves the whole program and the results stay in its fields, so a further load
// replaces the document a caller may still be reading.
TdmeWH& dmeWH()
{
    static TdmeWH instance;
    return instance;
}

double TdmeWH::RoundKwota(double Kwota)
{
    // Rounding goes through four places, which differs from rounding straight to two: 2.34497
    // first becomes 2.3450 and reaches the second step as a half, where direct rounding would give
    // 2.34. Amounts compared with these must be rounded the same way.
    return double(RoundToDecimals(2, RoundToDecimals(4, Kwota)));
}

double TdmeWH::Procent(double Cena, double RN, double D)
{
    // A zero price has no ratio to take a percentage from and would divide by zero below, so the
    // two percentages are just added.
    if (Cena == 0) return RN + D;
    if (RN != 0 && D != 0) {
        // The combined percentage is taken from the rounded price, not from the factors. A price
        // of 0.10 with 10 and 10 gives 0.121, rounded to 0.12, and so 20 percent instead of 21.
        const double p = RoundKwota(Cena * (1 + RN / 100) * (1 + D / 100));
        return RoundKwota((p - Cena) / Cena * 100);
    }
    return D != 0 ? D : RN;
}

// The totals are built with += later on, so a load that skipped this would add its document to the
// previous one.
void TdmeWH::clear()
{
    Pozycje.clear();
    WZ.clear();
    Stawki.clear();
    Ilosc = WartoscZakupu = Netto = VAT = Brutto = 0;
    Data = QDate();
}

int TdmeWH::findStawka(const QString& Nazwa, double Stawka)
{
    // A rate is recognised by its name alone, so the bucket keeps the percentage of the first line
    // that brought the name. An index is returned because a later append may move the elements.
    for (int i = 0; i < Stawki.size(); ++i)
        if (Stawki[i].Nazwa == Nazwa) return i;
    TVAT s;
    s.Nazwa = Nazwa;
    s.Stawka = Stawka;
    Stawki.append(s);
    return int(Stawki.size()) - 1;
}

void TdmeWH::artOpis(TZapytaniaWH& Magazyn, TPozycjaWH& P, int Flags)
{
    // Without flags no query is run per line. An article that is not found leaves the texts of P
    // as they were.
    if (Flags == 0) return;
    db::Statement& st = Magazyn(QStringLiteral("select KONTOQZ, NAZWA, INDEKS from ARTOPIS where ID = ?"));
    db::ResetGuard reset(st);
    st.bind(1, P.ArtykulID);
    if (!st.step()) return;
    if (Flags & ArtKontoQZ) P.KontoQZ = st.text(0);
    if (Flags & ArtNazwa) P.Nazwa = st.text(1);
    if (Flags & ArtIndeks) P.Indeks = st.text(2);
}

// Prices the lines, then the rates. Liczenie 2 starts from gross, 1 adds up the rounded line
// amounts, and other values compute VAT once from the net sum of the rate. Two lines of 10.03 at
// 23 percent give 2.31 + 2.31 = 4.62 in mode 1, but 20.06 gives 4.61 in mode 0.
void TdmeWH::wycen(int Liczenie, bool Zakup)
{
    for (TPozycjaWH& p : Pozycje) {
        Ilosc += p.Ilosc;
        if (Liczenie == 2) {
            p.WartoscBrutto = RoundKwota(p.CenaBrutto * p.Ilosc);
            p.WartoscPodatek = RoundKwota(p.WartoscVAT * p.WartoscBrutto / (p.WartoscVAT + 100));
            // Net is what remains of gross after the rounded VAT, so the two add up to the gross
            // amount: 123.00 at 23 percent splits into 23.00 and 100.00.
            p.WartoscNetto = p.WartoscBrutto - p.WartoscPodatek;
        } else {
            p.WartoscNetto = RoundKwota(p.CenaNetto * p.Ilosc);
            p.WartoscPodatek = RoundKwota(p.WartoscVAT / 100 * p.WartoscNetto);
            p.WartoscBrutto = p.WartoscNetto + p.WartoscPodatek;
        }
        TVAT& s = Stawki[findStawka(p.StawkaVAT, p.WartoscVAT)];
        if (Liczenie == 2) {
            s.Brutto += p.WartoscBrutto;
        } else if (Liczenie == 1) {
            s.Netto += p.WartoscNetto;
            s.VAT += p.WartoscPodatek;
            s.Brutto += p.WartoscBrutto;
        } else {
            s.Netto += p.WartoscNetto;
        }
        if (Zakup) WartoscZakupu += p.WartoscZakupu;
    }
    // Mode 1 needs no step here, since its three sums are already complete; recomputing them would
    // lose the line rounding.
    for (TVAT& s : Stawki) {
        if (Liczenie == 2) {
            s.VAT = RoundKwota(s.Stawka * s.Brutto / (s.Stawka + 100));
            s.Netto = s.Brutto - s.VAT;
        } else if (Liczenie != 1) {
            s.VAT = RoundKwota(s.Stawka / 100 * s.Netto);
            s.Brutto = s.Netto + s.VAT;
        }
    }
    WartoscZakupu = RoundKwota(WartoscZakupu);
    sumujStawki();
}

// The document's totals are the sums of its rate buckets, rounded once.
void TdmeWH::sumujStawki()
{
    // Adds to the members, so they must still be zero from clear() and the buckets must be final.
    for (const TVAT& s : Stawki) {
        Netto += s.Netto;
        VAT += s.VAT;
        Brutto += s.Brutto;
    }
    Netto = RoundKwota(Netto);
    VAT = RoundKwota(VAT);
    Brutto = RoundKwota(Brutto);
}

void TdmeWH::wycenKorekte(int Liczenie)
{
    // Prices one state of a line. It is run twice per line, so the states before and after the
    // correction are rounded alike.
    const auto wartosci = [Liczenie](double Cena, double Ilosc, double Stawka, double& N, double& V, double& B) {
        if (Liczenie == 2) {
            B = RoundKwota(Cena * Ilosc);
            V = RoundKwota(B * Stawka / (Stawka + 100));
            N = RoundKwota(B - V);
        } else {
            N = RoundKwota(Cena * Ilosc);
            V = RoundKwota(Stawka / 100 * N);
            B = RoundKwota(N + V);
        }
    };
    const auto zbierz = [Liczenie](double& SN, double& SV, double& SB, double N, double V, double B) {
        if (Liczenie == 2) {
            SB += B;
        } else if (Liczenie == 1) {
            SN += N;
            SV += V;
            SB += B;
        } else {
            SN += N;
        }
    };
    // In a line the fields without an underscore hold the state before the correction and those
    // with one the state after it. LoadPozycje fills them that way, crosswise to the column names.
    for (TPozycjaWH& p : Pozycje) {
        // An unchanged line is left unpriced and stays out of the totals; it would add the same
        // amounts to both sides.
        if (p.Ilosc == p.Ilosc_ && p.CenaNetto == p.CenaNetto_ && p.RN == p.RN_ && p.StawkaVAT == p.StawkaVAT_)
            continue;
        Ilosc += p.Ilosc - p.Ilosc_;
        const bool brutto = Liczenie == 2;
        wartosci(brutto ? p.CenaBrutto : p.CenaNetto, p.Ilosc, p.WartoscVAT, p.WartoscNetto, p.WartoscPodatek,
                 p.WartoscBrutto);
        wartosci(brutto ? p.CenaBrutto_ : p.CenaNetto_, p.Ilosc_, p.WartoscVAT_, p.WartoscNetto_, p.WartoscPodatek_,
                 p.WartoscBrutto_);
        TVAT& przed = Stawki[findStawka(p.StawkaVAT, p.WartoscVAT)];
        zbierz(przed.Netto, przed.VAT, przed.Brutto, p.WartoscNetto, p.WartoscPodatek, p.WartoscBrutto);
        // This lookup may append to Stawki and invalidate przed, so the earlier state has to be
        // collected before it.
        TVAT& po = Stawki[findStawka(p.StawkaVAT_, p.WartoscVAT_)];
        zbierz(po.Netto_, po.VAT_, po.Brutto_, p.WartoscNetto_, p.WartoscPodatek_, p.WartoscBrutto_);
        WartoscZakupu += p.WartoscZakupu;
    }
    for (TVAT& s : Stawki) {
        if (Liczenie == 2) {
            s.VAT = RoundKwota(s.Stawka * s.Brutto / (s.Stawka + 100));
            s.Netto = s.Brutto - s.VAT;
            s.VAT_ = RoundKwota(s.Stawka * s.Brutto_ / (s.Stawka + 100));
            s.Netto_ = s.Brutto_ - s.VAT_;
        } else if (Liczenie != 1) {
            s.VAT = RoundKwota(s.Stawka / 100 * s.Netto);
            s.Brutto = s.Netto + s.VAT;
            s.VAT_ = RoundKwota(s.Stawka / 100 * s.Netto_);
            s.Brutto_ = s.Netto_ + s.VAT_;
        }
        // The plain fields turn from the earlier state into the change, after minus before. A line
        // of net 100 moved from 23 to 8 percent leaves -100 and -23 in the old rate, and 100 and 8
        // in the new one.
        s.Netto = s.Netto_ - s.Netto;
        s.VAT = s.VAT_ - s.VAT;
        s.Brutto = s.Brutto_ - s.Brutto;
    }
    WartoscZakupu = RoundKwota(WartoscZakupu);
    sumujStawki();
}

int TdmeWH::LoadPozycje(db::Database* Magazyn, int FakturaID, int Flags)
{
    if (!otwarta(Magazyn)) return BazaZamknieta;
    // The statements and column answers live for this one call. A caller loading many documents
    // does better with the overload that takes a TZapytaniaWH, which keeps them.
    TZapytaniaWH q(*Magazyn);
    return LoadPozycje(q, FakturaID, Flags);
}

int TdmeWH::LoadPozycjePZ(db::Database* Magazyn, int DokInID, int Flags)
{
    if (!otwarta(Magazyn)) return BazaZamknieta;
    TZapytaniaWH q(*Magazyn);
    return LoadPozycjePZ(q, DokInID, Flags);
}

int TdmeWH::PrzeliczSumy(db::Database* Magazyn, int KorektaID)
{
    // The null test has to come before the pointer is dereferenced for q.
    if (!otwarta(Magazyn)) return BazaZamknieta;
    TZapytaniaWH q(*Magazyn);
    return PrzeliczSumy(q, KorektaID);
}

int TdmeWH::LoadPozycje(TZapytaniaWH& Magazyn, int FakturaID, int Flags)
{
    if (!otwarta(&Magazyn.Baza)) return BazaZamknieta;
    TZapytaniaWH& q = Magazyn;
    QString numer, rodzaj;
    QDateTime data;
    int dokKorID = 0;
    double d = 0;
    {
        db::Statement& st = q(QStringLiteral("select NUMER, RODZAJDOKUMENTU, DOKKORID, RN, DATA from FAKTURY where ID = ?"));
        db::ResetGuard reset(st);
        st.bind(1, FakturaID);
        // This return comes before clear(), so a missing document leaves the previous results in
        // place.
        if (!st.step()) return BrakDokumentu;
        numer = st.text(0);
        rodzaj = st.text(1);
        dokKorID = int(st.int64(2));
        d = st.real(3);
        data = czas(st, 4);
    }
    clear();
    const int liczenie = liczenieDok(q, QStringLiteral("FAKTURY"), FakturaID);

    // A kind containing the capital letter K, such as FK, is a correction and takes its lines from
    // ARTKOR further down; the others collect them through their WZ documents.
    if (!rodzaj.contains(u'K')) {
        {
            db::Statement& st = q(QStringLiteral("select NUMER, DATA, ID from DOKOUT where FAKTURAID = ? order by ID"));
            db::ResetGuard reset(st);
            st.bind(1, FakturaID);
            while (st.step()) {
                WZ.append({st.text(0), czas(st, 1), int(st.int64(2)), 0});
                // The last WZ by ID decides the date; an invoice without any falls back to its own
                // date below.
                Data = WZ.last().Data.date();
            }
        }
        if (WZ.isEmpty()) Data = data.date();
        db::Statement& st = q(QStringLiteral("select ILOSC, CENAZAKUPU, CENASPRZEDAZY, RN, STAWKAVAT, WARTOSCVAT, "
                                             "ARTYKULID from ARTOUT where DOKOUTID = ? order by ID"));
        db::ResetGuard reset(st);
        for (TDokumentWZ& wz : WZ) {
            // One statement serves all the WZ documents. SQLite does not accept a new binding on a
            // statement that has been stepped, hence the reset first.
            st.reset();
            st.bind(1, wz.ID);
            while (st.step()) {
                const double ilosc = st.real(0), cena = st.real(2), rn = st.real(3), stawka = st.real(5);
                const QString nazwa = st.text(4);
                const double zakup = RoundKwota(st.real(1) * ilosc);
                const int klucz = KluczArtykulu(st.int64(6));
                // The purchase value goes to its own WZ before merging, because a merged line no
                // longer tells which WZ it came from.
                wz.Wartosc += zakup;
                bool scalona = false;
                for (TPozycjaWH& p : Pozycje) {
                    // Equal lines are joined across WZ documents before pricing, which affects the
                    // rounding: 0.4 at 1.11 gives 0.44 twice, or 0.88, while 0.8 gives 0.89.
                    if (p.ArtykulID == klucz && p.RN_Pozycji == rn && p.StawkaVAT == nazwa && p.CenaNBezRN == cena) {
                        p.Ilosc += ilosc;
                        p.WartoscZakupu += zakup;
                        scalona = true;
                        break;
                    }
                }
                if (scalona) continue;
                TPozycjaWH p;
                p.Ilosc = ilosc;
                p.CenaNBezRN = cena;
                p.RN = Procent(cena, rn, d);
                // The unit price is rounded before it meets the quantity, and gross is built on
                // the rounded net: 9.99 plus 10 percent is 10.99, and with 23 percent VAT 13.52.
                p.CenaNetto = RoundKwota(cena * (1 + p.RN / 100));
                p.CenaBrutto = RoundKwota(p.CenaNetto * (1 + stawka / 100));
                // The line's own percentage is kept beside the combined RN, since the merge test
                // compares it with the raw column.
                p.RN_Pozycji = rn;
                p.StawkaVAT = nazwa;
                p.WartoscVAT = stawka;
                p.WartoscZakupu = zakup;
                p.ArtykulID = klucz;
                artOpis(q, p, Flags);
                Pozycje.append(p);
            }
        }
        wycen(liczenie, true);
        return Gotowe;
    }

    Data = data.date();
    // The percentage before this correction: the one of the correction before it,
    // else the corrected invoice's. DOKKORID holds the invoice's FAKTURY.ID.
    double d0 = 0;
    bool znaleziony = false;
    {
        // The order by date and ID makes the row read just before this document the preceding
        // correction. With an invoice at 5 and corrections at 7 and 10, the second one gets 7 as
        // its d0.
        db::Statement& st = q(QStringLiteral("select ID, RN from FAKTURY where DOKKORID = ? order by DATA, ID"));
        db::ResetGuard reset(st);
        st.bind(1, dokKorID);
        double poprzedni = 0;
        bool jest = false;
        while (st.step()) {
            if (int(st.int64(0)) == FakturaID) {
                // If this document is the first in the list, jest is still false and the invoice's
                // percentage is fetched below.
                znaleziony = jest;
                d0 = poprzedni;
                break;
            }
            poprzedni = st.real(1);
            jest = true;
        }
    }
    if (!znaleziony) {
        d0 = 0;
        db::Statement& st = q(QStringLiteral("select RN from FAKTURY where ID = ?"));
        db::ResetGuard reset(st);
        st.bind(1, dokKorID);
        if (st.step()) d0 = st.real(0);
    }
    {
        db::Statement& st = q(QStringLiteral("select ILOSC, ILOSC_, CENAZAKUPU, CENASPRZEDAZY, CENASPRZEDAZY_, RN, "
                                             "RN_, STAWKAVAT, STAWKAVAT_, WARTOSCVAT, WARTOSCVAT_, ARTYKULID from "
                                             "ARTKOR where FAKKORID = ? order by ID"));
        db::ResetGuard reset(st);
        st.bind(1, FakturaID);
        while (st.step()) {
            const double ilosc = st.real(0), ilosc_ = st.real(1), cena = st.real(3), cena_ = st.real(4);
            const double rn = st.real(5), rn_ = st.real(6), stawka = st.real(9), stawka_ = st.real(10);
            const QString nazwa = st.text(7), nazwa_ = st.text(8);
            // The purchase value covers the change in quantity alone: from 10 down to 8 pieces at
            // 3.00 it is -6.00.
            const double zakup = RoundKwota(st.real(2) * (ilosc - ilosc_));
            const int klucz = KluczArtykulu(st.int64(11));
            bool scalona = false;
            for (TPozycjaWH& p : Pozycje) {
                if (p.ArtykulID == klucz && p.RN_Pozycji == rn && p.StawkaVAT == nazwa_ && p.CenaNBezRN == cena_) {
                    p.Ilosc += ilosc_;
                    p.Ilosc_ += ilosc;
                    p.WartoscZakupu += zakup;
                    scalona = true;
                    break;
                }
            }
            if (scalona) continue;
            TPozycjaWH p;
            // Each state has its own document percentage: d of this correction for the new price,
            // d0 for the earlier one.
            const double r = Procent(cena, rn, d), r0 = Procent(cena_, rn_, d0);
            p.CenaNetto_ = RoundKwota(cena * (1 + r / 100));
            p.CenaBrutto_ = RoundKwota(p.CenaNetto_ * (1 + stawka / 100));
            p.CenaNetto = RoundKwota(cena_ * (1 + r0 / 100));
            p.CenaBrutto = RoundKwota(p.CenaNetto * (1 + stawka_ / 100));
            // The columns cross over here: ILOSC_ is the earlier quantity and goes into Ilosc,
            // ILOSC goes into Ilosc_. Changing one side alone would reverse the differences in
            // wycenKorekte.
            p.Ilosc = ilosc_;
            p.Ilosc_ = ilosc;
            p.RN = r0;
            p.RN_ = r;
            p.RN_Pozycji = rn;
            p.CenaNBezRN = cena_;
            p.CenaNBezRN_ = cena;
            p.CenaBBezRN = RoundKwota(cena_ * (1 + stawka_ / 100));
            p.CenaBBezRN_ = RoundKwota(cena * (1 + stawka / 100));
            p.StawkaVAT = nazwa_;
            p.StawkaVAT_ = nazwa;
            p.WartoscVAT = stawka_;
            p.WartoscVAT_ = stawka;
            p.WartoscZakupu = zakup;
            p.ArtykulID = klucz;
            artOpis(q, p, Flags);
            Pozycje.append(p);
        }
    }
    wycenKorekte(liczenie);
    // A correction has no WZ of its own, so it stands in the list itself with ID 0. This must
    // follow wycenKorekte, which computes the purchase value.
    WZ.append({numer, data, 0, WartoscZakupu});
    return Gotowe;
}

int TdmeWH::LoadPozycjePZ(TZapytaniaWH& Magazyn, int DokInID, int Flags)
{
    if (!otwarta(&Magazyn.Baza)) return BazaZamknieta;
    TZapytaniaWH& q = Magazyn;
    double doZaplaty = 0;
    {
        db::Statement& st = q(QStringLiteral("select RODZAJDOKUMENTU, DOZAPLATY from DOKIN where ID = ?"));
        db::ResetGuard reset(st);
        st.bind(1, DokInID);
        if (!st.step()) return BrakDokumentu;
        // Another kind is refused before clear(), so the earlier results remain.
        if (st.text(0).trimmed() != QLatin1String("PZ")) return NiePZ;
        doZaplaty = st.real(1);
    }
    clear();
    {
        db::Statement& st = q(QStringLiteral("select ILOSC, CENAZAKUPU, STAWKAVAT, WARTOSCVAT, ARTYKULID from ARTIN "
                                             "where DOKINID = ? order by ID"));
        db::ResetGuard reset(st);
        st.bind(1, DokInID);
        while (st.step()) {
            TPozycjaWH p;
            p.Ilosc = st.real(0);
            // A receipt line has no percentage, so the purchase price serves as both base and net
            // price. Lines are not merged here.
            p.CenaNBezRN = p.CenaNetto = st.real(1);
            p.StawkaVAT = st.text(2);
            p.WartoscVAT = st.real(3);
            p.CenaBrutto = RoundKwota(p.CenaNetto * (1 + p.WartoscVAT / 100));
            p.ArtykulID = KluczArtykulu(st.int64(4));
            artOpis(q, p, Flags);
            Pozycje.append(p);
        }
    }
    // With false the purchase total stays at zero from clear().
    wycen(liczenieDok(q, QStringLiteral("DOKIN"), DokInID), false);

    // The document's amount to pay wins: the difference goes into the VAT of the
    // rates that have VAT, nets never change.
    double d = doZaplaty - Brutto;
    QList<int> zVat;
    for (int i = 0; i < Stawki.size(); ++i)
        if (Stawki[i].VAT != 0) zVat << i;
    // If no rate has VAT there is nowhere to put a difference, and the computed totals stand even
    // when DOZAPLATY differs.
    if (RoundKwota(d) != 0 && !zVat.isEmpty()) {
        VAT = 0;
        Brutto = 0;
        // The rates get equal rounded shares and the last takes what is left, so no grosz is lost:
        // 0.10 over three rates becomes 0.03, 0.03 and 0.04.
        const double e = RoundKwota(d / double(zVat.size()));
        for (int k = 0; k < zVat.size(); ++k) {
            TVAT& s = Stawki[zVat[k]];
            if (k + 1 < zVat.size()) {
                s.VAT += e;
                d -= e;
            } else {
                s.VAT = RoundKwota(s.VAT + d);
            }
            s.Brutto = s.Netto + s.VAT;
            VAT += s.VAT;
        }
        VAT = RoundKwota(VAT);
        // Gross is taken from the document instead of being summed, so it also covers rates
        // without VAT, which the loop passes over.
        Brutto = RoundKwota(doZaplaty);
    }
    return Gotowe;
}

int TdmeWH::PrzeliczSumy(TZapytaniaWH& Magazyn, int KorektaID)
{
    if (!otwarta(&Magazyn.Baza)) return BazaZamknieta;
    // Unlike the loads of lines, this clears before the lookup, so a missing correction leaves
    // empty results.
    clear();
    QStringList kolumny;
    // The read below relies on this order of four columns per rate: n = 2 occupies columns 8 to
    // 11, with turnover first and the percentage last.
    for (int n = 0; n < 8; ++n)
        kolumny << QStringLiteral("OBROT_%1, VAT_%1, S_%1, W_%1").arg(n);
    db::Statement& st = Magazyn(QStringLiteral("select %1 from FKZ where ID = ?").arg(kolumny.join(QStringLiteral(", "))));
    db::ResetGuard reset(st);
    st.bind(1, KorektaID);
    if (!st.step()) return BrakDokumentu;
    for (int n = 0; n < 8; ++n) {
        const double obrot = st.real(4 * n), vat = st.real(4 * n + 1);
        // A rate without VAT (0 % or exempt) still has its turnover.
        if (obrot == 0 && vat == 0) continue;
        TVAT s;
        s.Nazwa = st.text(4 * n + 2);
        s.Stawka = st.real(4 * n + 3);
        // The stored turnover and VAT are taken as they are and gross is their sum; nothing is
        // recomputed from the percentage.
        s.Netto = obrot;
        s.VAT = vat;
        s.Brutto = obrot + vat;
        Stawki.append(s);
    }
    sumujStawki();
    return Gotowe;
}
