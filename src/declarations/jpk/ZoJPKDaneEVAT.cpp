// The VAT register data source of JPK files.
#include "declarations/jpk/ZoJPKDaneEVAT.h"

#include "app/SessionState.h"
#include "declarations/ZoLataObrotowe.h"
#include "declarations/jpk/JpkTeksty.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Types.h"
#include "platform/sys/Rounding.h"

#include <QRegularExpression>

#include <cstring>

// ---- the period check ---------------------------------------------------------

bool TZoJPKZrodloDanychRokRobrotowy::GetOwnInterface(const QUuid& iid, void** obj)
{
    if (iid == IZxJPKZrodloDanychRokObrotowy::IID) {
        *obj = static_cast<IZxJPKZrodloDanychRokObrotowy*>(this);
        return true;
    }
    return TInterfacedObject::GetOwnInterface(iid, obj);
}

bool TZoJPKZrodloDanychRokRobrotowy::SprawdzZakres(const TZxJPKOkres& O, TZxShortText<255>& Pole,
                                                   TZxShortText<255>& Komunikat)
{
    Pole.clear();
    Komunikat.clear();
    const int zalogowany = CurrentRok.Id;
    if (zalogowany == -1) return true;
    db::Database* firma = db::Database::find(QStringLiteral("dbFirm"));
    if (!firma) throw db::Error(QStringLiteral("Brak połączenia z bazą firmy."));
    auto rokDnia = [&](double d) {
        db::Statement st(firma->connection(),
                         QStringLiteral("SELECT ID FROM F00006QZ WHERE POCZROKU <= ? AND KONIECROKU >= ?"));
        const QString dzien = db::dateToStorage(DataZJPK(d).date());
        st.bindAll({dzien, dzien});
        return st.step() ? int(st.int64(0)) : 0;
    };
    if (rokDnia(O.DataOd) != zalogowany) {
        UstawTekst(Pole, QStringLiteral("DATA_OD"));
        UstawTekst(Komunikat,
                   QStringLiteral("Data początku zakresu nie pochodzi z zalogowanego roku obrotowego."));
        return false;
    }
    if (rokDnia(O.DataDo) != zalogowany) {
        UstawTekst(Pole, QStringLiteral("DATA_DO"));
        UstawTekst(Komunikat,
                   QStringLiteral("Data końca zakresu nie pochodzi z zalogowanego roku obrotowego."));
        return false;
    }
    return true;
}

// ---- value lists --------------------------------------------------------------

void TZoRejestrVatLista::Zapisz(std::int32_t Klucz, const QString& Lista, const QString& Strona)
{
    // Items separated by commas or blanks; double quotes group.
    QStringList elementy;
    QString biezacy;
    bool cudzyslow = false;
    for (const QChar c : Lista) {
        if (c == u'"')
            cudzyslow = !cudzyslow;
        else if (!cudzyslow && (c == u',' || c.isSpace())) {
            if (!biezacy.isEmpty()) elementy << biezacy;
            biezacy.clear();
        } else
            biezacy += c;
    }
    if (!biezacy.isEmpty()) elementy << biezacy;
    QStringList numery;
    for (const QString& e : elementy) {
        const int n = Kod(e, Strona);
        if (n != -1) numery << QString::number(n);
    }
    const QString tekst = numery.join(u',').left(255);
    if (tekst.isEmpty() || lista_.contains(Klucz)) return;
    lista_.insert(Klucz, tekst);
}

bool TZoRejestrVatLista::Wypelnij(IZxJPKRejestrVatSlownik* S, std::int32_t Klucz) const
{
    const auto it = lista_.constFind(Klucz);
    if (it == lista_.constEnd()) return false;
    for (const QString& n : it->split(u',', Qt::SkipEmptyParts))
        S->Dodaj(n.toInt());
    return true;
}

int TZoRejestrVatListaGTU::Kod(const QString& Kod, const QString& Strona) const
{
    if (Strona == QLatin1String("Z")) return -1;
    static const QRegularExpression gtu(QStringLiteral("^GTU_(0[1-9]|1[0-3])$"));
    const auto m = gtu.match(Kod);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

int TZoRejestrVatListaProcedur::Kod(const QString& Kod, const QString& Strona) const
{
    if (Strona == QLatin1String("Z")) {
        if (Kod == QLatin1String("IMP")) return 14;
        if (Kod == QLatin1String("MPP")) return 15;
        return -1;
    }
    static const char* const sprzedaz[] = {
        "SW",   "EE",   "TP",    "TT_WNT",        "TT_D",           "MR_T", "MR_UZ",
        "I_42", "I_63", "B_SPV", "B_SPV_DOSTAWA", "B_MPV_PROWIZJA", "MPP"};
    for (int i = 0; i < 13; ++i)
        if (Kod == QLatin1String(sprzedaz[i])) return i + 1;
    return -1;
}

bool TZxJPKRejestrVatSlownik::GetOwnInterface(const QUuid& iid, void** obj)
{
    if (iid == IZxJPKRejestrVatSlownik::IID) {
        *obj = static_cast<IZxJPKRejestrVatSlownik*>(this);
        return true;
    }
    return TInterfacedObject::GetOwnInterface(iid, obj);
}

// ---- row helpers --------------------------------------------------------------

std::int32_t TypDokumentuJPK(const QVariant& TypDok)
{
    static const int kody[43] = {0,  13, 15, 4,  1,  5,  2,  3,  6,  7,  8,  9,  10, 11, 12,
                                 22, 23, 16, 17, 20, 21, 46, 47, 14, 19, 18, 34, 36, 35, 38,
                                 37, 39, 40, 41, 42, 43, 44, 45, 48, 49, 50, 51, 52};
    if (TypDok.isNull()) return 0;
    int t = TypDok.toInt();
    if (t == 104) t = 4;
    if (t < 0 || t > 42) return 0;
    return kody[t];
}

QString AdresKontrahentaJPK(const QString& Ulica, const QString& Dom, const QString& Kod,
                            const QString& Miejscowosc)
{
    const QString ulica = Ulica + u' ' + Dom;
    const QString miasto = Kod + u' ' + Miejscowosc;
    QString adres;
    if (!ulica.trimmed().isEmpty())
        adres = ulica + QStringLiteral(", ") + miasto;
    else if (!miasto.trimmed().isEmpty())
        adres = miasto;
    return adres.trimmed();
}

// ---- the source ---------------------------------------------------------------

struct TZoJPKDaneEVAT::Sumy
{
    struct Para
    {
        double netto = 0, vat = 0;
    };
    Para wszystkie, zwolnione;
    QHash<int, Para> stawki;
    Para stawka(std::initializer_list<int> ids) const
    {
        Para p;
        for (int id : ids) {
            const Para s = stawki.value(id);
            p.netto += s.netto;
            p.vat += s.vat;
        }
        p.netto = double(RoundToDecimals(2, p.netto));
        p.vat = double(RoundToDecimals(2, p.vat));
        return p;
    }
};

struct TZoJPKDaneEVAT::Wiersz
{
    QVariant typDok;
    QString numerDowodu, nazwa, nip, kodKraju, miejscowosc, kod, ulica, dom;
    double dataDowodu = 0, dataVat = 0, dataSprzedazy = 0, dataOtrzymania = 0;
    std::int64_t idWpisu = 0;
    std::int32_t typDowodu = -1;
    double marzaS = 0, marzaZ = 0;
    QString procedury, gtu;
    int rodzaj = 0;
    Sumy sumy; // read with the row, in the page's reading
};

struct TZoJPKDaneEVAT::Kursor
{
    int rok = -1;
    QString strona;
    QString od, doNast; // the period as stored texts: od <= DATAVAT < doNast
    // The key of the last row read.
    QString kluczData;
    std::int64_t kluczDok = 0, kluczWpis = 0;
    bool poczatek = true;
    bool koniec = false;
    QVector<Wiersz> strona_;
    int pozycja = 0;
    int liczba = 0;
};

namespace {

const QString kWybor =
    QStringLiteral("FROM R00006QZ dokumenty JOIN R00030QZ wpisyVat ON wpisyVat.IDDOK = dokumenty.ID "
                   "WHERE wpisyVat.TYP = :TYP AND wpisyVat.DATAVAT >= :OD AND wpisyVat.DATAVAT < :DO "
                   "AND coalesce(wpisyVat.RODZAJ, -1) <> :POMIN");

} // namespace

int& TZoJPKDaneEVAT::RozmiarStrony()
{
    static int n = 2000;
    return n;
}

TZoJPKDaneEVAT::TZoJPKDaneEVAT(IZoJPKPolaczenia* Polaczenia, int Procent)
    : polaczenia_(Polaczenia), wspolczynnik_(Procent * 0.01), rok_(CurrentRok.Rok.toInt())
{
    TZoLataObrotowe lata;
    lata.Open(CurrentRok.PoczRoku);
    if (!lata.Eof()) {
        lata.Next();
        if (!lata.Eof()) poprzedniRok_ = lata.Rok();
    }
}

TZoJPKDaneEVAT::~TZoJPKDaneEVAT() = default;

bool TZoJPKDaneEVAT::GetOwnInterface(const QUuid& iid, void** obj)
{
    if (iid == IZxJPKZrodloEVAT::IID) {
        *obj = static_cast<IZxJPKZrodloEVAT*>(this);
        return true;
    }
    if (iid == IZxJPKDaneEVAT::IID) {
        *obj = static_cast<IZxJPKDaneEVAT*>(this);
        return true;
    }
    return TZoJPKZrodloDanychRokRobrotowy::GetOwnInterface(iid, obj);
}

bool TZoJPKDaneEVAT::otworz(const QString& Strona, double DataOd, double DataDo)
{
    auto& kursory = Strona == QLatin1String("S") ? sprzedaz_ : zakup_;
    const QString od = db::dateToStorage(DataZJPK(DataOd).date());
    const QString doNast = db::dateToStorage(DataZJPK(DataDo).date().addDays(1));
    bool wiersze = false;
    for (int i = 0; i < 2; ++i) {
        kursory[i].reset();
        const int rok = i == 0 ? rok_ : poprzedniRok_;
        if (rok < 0) continue;
        auto k = std::make_unique<Kursor>();
        k->rok = rok;
        k->strona = Strona;
        k->od = od;
        k->doNast = doNast;
        polaczenia_->PrzelaczRok(rok);
        db::Statement st(polaczenia_->PodepnijRok().connection(),
                         QStringLiteral("SELECT count(*) ") + kWybor);
        st.bind(QStringLiteral(":TYP"), Strona);
        st.bind(QStringLiteral(":OD"), od);
        st.bind(QStringLiteral(":DO"), doNast);
        st.bind(QStringLiteral(":POMIN"), Strona == QLatin1String("S") ? 9 : 5);
        k->liczba = st.step() ? int(st.int64(0)) : 0;
        k->koniec = k->liczba == 0;
        wiersze = wiersze || k->liczba > 0;
        kursory[i] = std::move(k);
    }
    return wiersze;
}

bool TZoJPKDaneEVAT::OtworzSprzedaz(double DataOd, double DataDo)
{
    return otworz(QStringLiteral("S"), DataOd, DataDo);
}

bool TZoJPKDaneEVAT::OtworzZakup(double DataOd, double DataDo)
{
    return otworz(QStringLiteral("Z"), DataOd, DataDo);
}

const TZoJPKDaneEVAT::Wiersz* TZoJPKDaneEVAT::nastepny(const QString& Strona, int& Liczba)
{
    auto& kursory = Strona == QLatin1String("S") ? sprzedaz_ : zakup_;
    for (auto& k : kursory) {
        if (!k || k->koniec) continue;
        if (k->pozycja >= k->strona_.size()) {
            // The next page, after the key of the last row read.
            polaczenia_->PrzelaczRok(k->rok);
            QString sql =
                QStringLiteral(
                    "SELECT dokumenty.ID, dokumenty.TYP_DOK, dokumenty.NUMERDOW, dokumenty.NAZWASKROCONA, "
                    "dokumenty.NIP, dokumenty.KODKRAJU, dokumenty.MIEJSCOWOSC, dokumenty.KOD, "
                    "dokumenty.ULICA, dokumenty.DOM, dokumenty.DATADOWODU, wpisyVat.ID, wpisyVat.DATAVAT, "
                    "wpisyVat.DATA_SPRZEDAZY, wpisyVat.DATA_OTRZYMANIA, wpisyVat.TYP_DOWODU, "
                    "wpisyVat.SPRZEDAZ_BRUTTO_MARZA, wpisyVat.ZAKUP_BRUTTO_MARZA, wpisyVat.LISTA_PROCEDUR, "
                    "wpisyVat.LISTA_GTU, wpisyVat.RODZAJ ") +
                kWybor;
            if (!k->poczatek)
                sql += QStringLiteral(" AND (wpisyVat.DATAVAT, dokumenty.ID, wpisyVat.ID) > (:K1, :K2, :K3)");
            sql += QStringLiteral(" ORDER BY wpisyVat.DATAVAT, dokumenty.ID, wpisyVat.ID LIMIT :N");
            db::Statement st(polaczenia_->PodepnijRok().connection(), sql);
            st.bind(QStringLiteral(":TYP"), Strona);
            st.bind(QStringLiteral(":OD"), k->od);
            st.bind(QStringLiteral(":DO"), k->doNast);
            st.bind(QStringLiteral(":POMIN"), Strona == QLatin1String("S") ? 9 : 5);
            if (!k->poczatek) {
                st.bind(QStringLiteral(":K1"), k->kluczData);
                st.bind(QStringLiteral(":K2"), qint64(k->kluczDok));
                st.bind(QStringLiteral(":K3"), qint64(k->kluczWpis));
            }
            st.bind(QStringLiteral(":N"), RozmiarStrony());
            k->strona_.clear();
            k->pozycja = 0;
            auto data = [&](int i) { return st.isNull(i) ? 0.0 : DataJPKZBazy(st.text(i)); };
            while (st.step()) {
                Wiersz w;
                w.typDok = st.value(1);
                w.numerDowodu = st.text(2);
                w.nazwa = st.text(3);
                w.nip = st.text(4);
                w.kodKraju = st.text(5);
                w.miejscowosc = st.text(6);
                w.kod = st.text(7);
                w.ulica = st.text(8);
                w.dom = st.text(9);
                w.dataDowodu = data(10);
                w.idWpisu = st.int64(11);
                w.dataVat = data(12);
                w.dataSprzedazy = data(13);
                w.dataOtrzymania = data(14);
                w.typDowodu = st.isNull(15) ? -1 : std::int32_t(st.int64(15));
                w.marzaS = st.real(16);
                w.marzaZ = st.real(17);
                w.procedury = st.text(18);
                w.gtu = st.text(19);
                w.rodzaj = int(st.int64(20));
                // While the page's statement runs the rate rows are read in its
                // reading, not each in a reading of its own.
                w.sumy = sumy(w.idWpisu);
                k->kluczData = st.text(12);
                k->kluczDok = st.int64(0);
                k->kluczWpis = w.idWpisu;
                k->strona_ << w;
            }
            k->poczatek = false;
            if (k->strona_.isEmpty()) {
                k->koniec = true;
                continue;
            }
        }
        Liczba = k->liczba;
        // The connection is left on the year the row comes from.
        polaczenia_->PrzelaczRok(k->rok);
        return &k->strona_[k->pozycja++];
    }
    return nullptr;
}

TZoJPKDaneEVAT::Sumy TZoJPKDaneEVAT::sumy(std::int64_t IdWpisu)
{
    if (!sumySt_ || sumyPokolenie_ != polaczenia_->Pokolenie()) {
        sumySt_ = std::make_unique<db::Statement>(
            polaczenia_->PodepnijRok().connection(),
            QStringLiteral(
                "SELECT IDSTAWKI, coalesce(TAX_FREE, 0), sum(KWOTANETTO), sum(KWOTAVAT) FROM R00031QZ "
                "WHERE IDVATREJ = ? GROUP BY IDSTAWKI, coalesce(TAX_FREE, 0)"));
        sumyPokolenie_ = polaczenia_->Pokolenie();
    }
    db::ResetGuard guard(*sumySt_);
    sumySt_->bind(1, qint64(IdWpisu));
    Sumy s;
    while (sumySt_->step()) {
        const double netto = sumySt_->real(2), vat = sumySt_->real(3);
        s.wszystkie.netto += netto;
        s.wszystkie.vat += vat;
        if (sumySt_->int64(1) != 0) {
            s.zwolnione.netto += netto;
            s.zwolnione.vat += vat;
        } else {
            auto& p = s.stawki[int(sumySt_->int64(0))];
            p.netto += netto;
            p.vat += vat;
        }
    }
    for (auto* p : {&s.wszystkie, &s.zwolnione}) {
        p->netto = double(RoundToDecimals(2, p->netto));
        p->vat = double(RoundToDecimals(2, p->vat));
    }
    return s;
}

template <class TRekord>
const TZoJPKDaneEVAT::Wiersz* TZoJPKDaneEVAT::nastepnyRekord(TRekord& R, const QString& Strona)
{
    std::memset(&R, 0, sizeof R);
    R.TypDokumentu = -1;
    R.TypDowodu = -1;
    R.Klucz = -1;
    ++numer_;
    int liczba = 0;
    const Wiersz* w = nastepny(Strona, liczba);
    if (!w) return nullptr;
    R.TypDokumentu = TypDokumentuJPK(w->typDok);
    R.LiczbaWierszy = liczba;
    return w;
}

bool TZoJPKDaneEVAT::NastepnaSprzedaz(TZxJPKWierszSprzedazy& R)
{
    const Wiersz* w = nastepnyRekord(R, QStringLiteral("S"));
    if (!w) return false;
    R.DataVat = w->dataVat;
    R.DataSprzedazy = w->dataSprzedazy;
    R.DataDowodu = w->dataDowodu;
    UstawTekst(R.NumerDowodu, w->numerDowodu);
    UstawTekst(R.Kontrahent, w->nazwa);
    UstawTekst(R.NIP, w->nip);
    UstawTekst(R.KodKraju, w->kodKraju);
    UstawTekst(R.Adres, AdresKontrahentaJPK(w->ulica, w->dom, w->kod, w->miejscowosc));
    R.SprzedazBruttoMarza = w->marzaS;
    R.TypDowodu = w->typDowodu;
    const int r = w->rodzaj;
    R.Rodzaj23Lub24 = r == 23 || r == 24;
    R.Klucz = numer_;

    const Sumy& s = w->sumy;
    double* k = R.Kwoty; // k[i] lies at offset 1104 + 8 i
    const bool krajowa = r == 1 || r == 23 || r == 24;
    auto jest = [r](std::initializer_list<int> rodzaje) {
        for (int x : rodzaje)
            if (x == r) return true;
        return false;
    };
    k[0] = s.stawka({105}).netto;
    if (jest({3, 8, 11, 14})) k[1] = s.wszystkie.netto;
    if (r == 14) k[2] = s.wszystkie.netto;
    if (krajowa) k[3] = s.stawka({104}).netto;
    if (s.zwolnione.netto != 0) k[3] = double(RoundToDecimals(2, k[3] + s.zwolnione.netto));
    k[4] = s.zwolnione.netto;
    if (krajowa) {
        const auto s112 = s.stawka({112}), s8 = s.stawka({102, 110, 113}), s23 = s.stawka({101, 109});
        k[5] = s112.netto;
        k[6] = s112.vat;
        k[7] = s8.netto;
        k[8] = s8.vat;
        k[9] = s23.netto;
        k[10] = s23.vat;
    }
    if (r == 2) k[11] = s.wszystkie.netto;
    if (r == 4) k[12] = s.wszystkie.netto;
    auto para = [&](int i) {
        k[i] = s.wszystkie.netto;
        k[i + 1] = s.wszystkie.vat;
    };
    if (r == 5 || r == 6) para(13);
    if (r == 12) para(15);
    if (r == 7) para(17);
    if (r == 13) para(19);
    if (r == 10) k[21] = s.wszystkie.netto;
    if (r == 21 || r == 22) k[22] = s.wszystkie.netto;
    if (r == 15) para(23);
    if (r == 16) para(25);
    if (r == 17) k[27] = s.wszystkie.vat;
    if (r == 18) k[28] = s.wszystkie.vat;
    if (r == 19) k[29] = s.wszystkie.vat;
    if (r == 20) k[30] = s.wszystkie.vat;

    gtu_.Zapisz(R.Klucz, w->gtu, QStringLiteral("S"));
    procedury_.Zapisz(R.Klucz, w->procedury, QStringLiteral("S"));
    return true;
}

bool TZoJPKDaneEVAT::NastepnyZakup(TZxJPKWierszZakupu& R)
{
    const Wiersz* w = nastepnyRekord(R, QStringLiteral("Z"));
    if (!w) return false;
    R.DataDowodu = w->dataDowodu;
    R.DataOtrzymania = w->dataOtrzymania;
    R.DataVat = w->dataVat;
    UstawTekst(R.Kontrahent, w->nazwa);
    UstawTekst(R.Adres, AdresKontrahentaJPK(w->ulica, w->dom, w->kod, w->miejscowosc));
    UstawTekst(R.NIP, w->nip.left(25));
    UstawTekst(R.KodKraju, w->kodKraju);
    UstawTekst(R.NumerDowodu, w->numerDowodu);
    R.ZakupBruttoMarza = w->marzaZ;
    R.TypDowodu = w->typDowodu;
    R.Klucz = numer_;

    const Sumy& s = w->sumy;
    auto c = [this](double x) { return double(RoundToDecimals(2, x * wspolczynnik_)); };
    switch (w->rodzaj) {
    case 1:
        R.Kwoty[0] = s.wszystkie.netto;
        R.Kwoty[1] = s.wszystkie.vat;
        break;
    case 2:
        R.Kwoty[2] = s.wszystkie.netto;
        R.Kwoty[3] = s.wszystkie.vat;
        break;
    case 3:
        R.Kwoty[0] = c(s.wszystkie.netto);
        R.Kwoty[1] = c(s.wszystkie.vat);
        break;
    case 4:
        R.Kwoty[2] = c(s.wszystkie.netto);
        R.Kwoty[3] = c(s.wszystkie.vat);
        break;
    case 6:
        R.Kwoty[4] = s.wszystkie.vat;
        break;
    case 7:
        R.Kwoty[5] = s.wszystkie.vat;
        break;
    case 8:
        R.Kwoty2[0] = s.wszystkie.vat;
        break;
    case 9:
        R.Kwoty2[1] = s.wszystkie.vat;
        break;
    default:
        break;
    }
    procedury_.Zapisz(R.Klucz, w->procedury, QStringLiteral("Z"));
    return true;
}

bool TZoJPKDaneEVAT::GetGTU(std::int32_t Klucz, ZxPtr<IZxJPKRejestrVatSlownik>& S)
{
    if (!S) S = ZxPtr<IZxJPKRejestrVatSlownik>(new TZxJPKRejestrVatSlownik);
    S->Wyczysc();
    return gtu_.Wypelnij(S.get(), Klucz);
}

bool TZoJPKDaneEVAT::GetProcedury(std::int32_t Klucz, ZxPtr<IZxJPKRejestrVatSlownik>& S)
{
    if (!S) S = ZxPtr<IZxJPKRejestrVatSlownik>(new TZxJPKRejestrVatSlownik);
    S->Wyczysc();
    return procedury_.Wypelnij(S.get(), Klucz);
}
