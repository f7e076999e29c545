// The warehouse import; see EksportWH.h.
#include "exchange/EksportWH.h"

#include "app/CodePages.h"
#include "app/DMServer.h"
#include "app/DateUtils.h"
#include "app/GlobalRoutines.h"
#include "app/IdCounters.h"
#include "app/TextUtils.h"
#include "app/WildcardMask.h"
#include "documents/DokumentZapis.h"
#include "documents/StawkiVat.h"
#include "exchange/ModulWH.h"
#include "exchange/dmWH.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Schema.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Types.h"
#include "platform/sys/Format.h"
#include "platform/sys/Rounding.h"

#include <cmath>
#include <map>

namespace {

// Turns the selected warehouse invoices into posting rows, has them entered, and adds VAT register
// entries and closing checks to the documents that result. ExportWH builds an invoice's rows under
// one number and passes the whole table to ImportToQZ, which first creates missing user rates and
// then lets the base engine work. The engine calls back NowyDokument, PoDekrecie and
// KoniecDokumentu in that order, and these share the VAT caches kept in the object. The rate list
// exists from a successful BeforeExport until AfterExport, so rate lookups belong between the two.
double r2(double v)
{
    return double(RoundToDecimals(2, v));
}

// Rounds the difference and not the two amounts: 10.00 and 10.004 are equal here, since a
// difference of 0.004 rounds to 0.00.
bool sameAmount(double a, double b)
{
    return r2(a - b) == 0.0;
}

// An empty mask, an empty account and a malformed mask all count as no match, so a badly written
// parameter does not end the run with an exception.
bool matches(const QString& mask, const QString& konto)
{
    if (mask.isEmpty() || konto.isEmpty()) return false;
    try {
        return MatchesWildcardMask(mask, konto);
    } catch (const InvalidMask&) {
        return false;
    }
}

// The account itself or any of its sub-accounts.
bool naKoncie(const QString& param, const QString& konto)
{
    // The dash in the mask separates sub-accounts from longer numbers: for "221" the account
    // "221-01" belongs, while "2210" does not.
    return !konto.isEmpty() && (konto == param || matches(param + QStringLiteral("-*"), konto));
}

} // namespace

// ---- TdmStawkiVat ------------------------------------------------------------------------

void TdmStawkiVat::WczytajStawki()
{
    stawki_.clear();
    // Only the old list's own user rates: codes without a fixed id are looked up
    // only before 1 May 2004, and a rate of a later list must not stand there.
    db::Statement st(rok_.connection(),
                     QStringLiteral("select ID, WARTOSC from R00026QZ where ID > ? and ID <= ? order by ID"));
    // The lower bound is exclusive and the upper one inclusive, so the fixed rate svOldZw itself
    // stays out of the list.
    st.bindAll({int(svOldZw), int(kStawkiStareMaxId)});
    while (st.step()) {
        TStawkaUzytkownika s;
        s.Id = int(st.int64(0));
        // Only the id and the whole percent are taken from the table. Which additional code a rate
        // serves is settled during the run by ZnajdzStawke.
        s.Wartosc = int(std::trunc(st.real(1)));
        stawki_ << s;
    }
}

// Gives the rate id for a code on the given date. A refusal returns 0 with Blad set and the reason
// in Komunikat. A rate that has to be created is put on the list in memory with Dodano set; the
// caller must then call ZapiszNoweStawki to get it into the table.
int TdmStawkiVat::ZnajdzStawke(int Kod, bool& Blad, QString& Komunikat, bool& Dodano, const QDate& DataPodat,
                               double Wartosc)
{
    Blad = false;
    Dodano = false;
    Komunikat.clear();
    auto refuse = [&](const QString& text) {
        Blad = true;
        Komunikat = text;
        return 0;
    };
    // Rates are compared and stored as whole percents, so 7.5 is refused (0.5 is over the
    // tolerance), while 7.00005 passes as 7.
    if (std::fabs(Wartosc - std::trunc(Wartosc)) > 0.0001)
        return refuse(QStringLiteral("wartość stawki VAT nie jest liczbą całkowitą."));
    // In Qt an invalid date compares lower than a valid one, so a row without DATA_PODAT falls
    // under the old list.
    const bool nowe = DataPodat >= DataZmianyStawek();
    if (!nowe && Kod >= 7 && Kod <= 11)
        return refuse(QStringLiteral("wystąpiła stawka VAT niedozwolona przed 1 maja 2004 (NP, 0%, 3%, 5% rycz.)"));
    if (nowe && Kod >= 3 && Kod <= 5)
        return refuse(QStringLiteral("wystąpiła stawka VAT niedozwolona po 1 maja 2004 (0% esport/kraj, art21d)"));
    if (nowe && Kod > 15) return refuse(QStringLiteral("wystąpiła stawka VAT użytkownika w dokumencie po 1 maja 2004"));
    if (nowe) {
        switch (Kod) {
        case 1: return sv22;
        case 2: return sv7;
        case 6: return svZw;
        case 7: return svNP;
        case 8: return sv0;
        case 9: return sv3;
        case 10: return svRyczalt5;
        case 11: return svRyczalt6;
        default: return 0;
        }
    }
    // Before the change of rates the codes 1 to 6 are themselves the ids in the table. Codes 7 to
    // 11 were refused above, so what goes on from here is looked up by value.
    if (Kod >= 1 && Kod <= 6) return Kod;
    const int wartosc = int(std::trunc(Wartosc));
    int id = 0;
    for (TStawkaUzytkownika& s : stawki_) {
        // A rate bound to one code is not given to another. If 12% was already used under the
        // first additional code, the same 12% under the second one does not match it and needs its
        // own entry. The loop runs to the end, so among several matching rates the last is
        // returned.
        if (s.Wartosc != wartosc || (s.Kod != 0 && s.Kod != Kod)) continue;
        s.Kod = Kod;
        id = s.Id;
    }
    if (id != 0) return id;
    QString full;
    const int nowy = NextStawkaStaraId(rok_, full);
    if (nowy == 0) return refuse(full);
    // The third value marks the rate as new, which is what ZapiszNoweStawki looks for. Keeping it
    // on the list lets the next row with the same code and value find it instead of creating
    // another.
    stawki_ << TStawkaUzytkownika{nowy, Kod, true, wartosc};
    Dodano = true;
    return nowy;
}

void TdmStawkiVat::ZapiszNoweStawki()
{
    // The new rates are written together or not at all. The transaction is the rate list's own, so
    // calling this apart from a document's transaction is what lets a rate outlast a refused
    // document.
    db::Transaction tx(rok_);
    db::Statement st(rok_.connection(),
                     QStringLiteral("insert into R00026QZ (ID, NAZWA, WARTOSC, PTU, CZYPOKAZ, POZDEKL, "
                                    "DATAWPROWADZENIA) values (?, ?, ?, null, 'N', '24', ?)"));
    // The pointers lead into stawki_, so the list must not grow or shrink before the flags are
    // cleared. They are cleared after the commit: if an insert throws, the rates stay marked as
    // new and the next call tries them again.
    QList<TStawkaUzytkownika*> zapisane;
    for (TStawkaUzytkownika& s : stawki_) {
        if (!s.Nowa) continue;
        st.reset();
        st.bindAll({s.Id, QString(QString::number(s.Wartosc) + u'%'), double(s.Wartosc),
                    db::dateToStorage(DataWprowadzeniaListy(slDo2004))});
        st.exec();
        zapisane << &s;
    }
    tx.commit();
    for (TStawkaUzytkownika* s : zapisane)
        s->Nowa = false;
}

// ---- the end-of-document checks ----------------------------------------------------------

TWHParametryKontroli TWHParametryKontroli::zRoku()
{
    // The account numbers are trimmed because they are compared with posting accounts that
    // KoniecDokumentu trims as well; a trailing blank would make equal accounts differ.
    TWHParametryKontroli p;
    p.VatNalez = RokParam("VATNALEZ").trimmed();
    p.VatNalezNast = RokParam("VATNALEZNAST").trimmed();
    p.VatNalicz = RokParam("VATNALICZ").trimmed();
    p.VatNaliczNast = RokParam("VATNALICZNAST").trimmed();
    p.ZgodnoscVat = RokFlag("WPROZGOVAT");
    p.ZgodnoscNetto = RokFlag("WPROZGONETTO");
    p.KragWyw = RokParam("KRAGWYW").trimmed();
    p.KragZam = RokParam("KRAGZAM").trimmed();
    p.KragZgodnosc = RokFlag("KRAGZGO");
    return p;
}

TWHSumyRejestru SumujRejestrVat(const QList<TWHWpisVat>& Wpisy, bool Vat, const QDate& DataKs)
{
    TWHSumyRejestru s;
    for (const TWHWpisVat& w : Wpisy) {
        const double kwota = r2(Vat ? w.Vat : w.Netto);
        // An entry belongs to the following months when its VAT date is both later than the
        // booking date and in another month. For a booking on 10 March, 25 March is current, 2
        // April is next, and a date in February is current again.
        const bool nast = w.DataVat > DataKs && !SameMonth(w.DataVat, DataKs);
        // Type S goes to sales and anything else to purchases. The reference picks one of four
        // sums, so an entry is counted once.
        double& suma = w.Typ == u'S' ? (nast ? s.SprzedazNast : s.SprzedazOkres) : (nast ? s.ZakupNast : s.ZakupOkres);
        suma = r2(suma + kwota);
    }
    return s;
}

// Gives the account's balance in the direction natural to its kind: output VAT grows on the Ma
// side, input VAT on the Wn side. With Nalezny set, 230 on Ma and 30 on Wn give 200. A posting
// with the account on both sides cancels itself out, because the two sides are tested separately.
double SumujKontoVat(const QList<TWHDekret>& Dekrety, const QString& Konto, bool Nalezny)
{
    // An account not set in the parameters counts as 0, so an amount in the register on that side
    // then shows up as a difference.
    if (Konto.isEmpty()) return 0;
    double suma = 0;
    for (const TWHDekret& d : Dekrety) {
        const double kwota = r2(d.Kwota);
        if (naKoncie(Konto, d.KontoMa)) suma = r2(Nalezny ? suma + kwota : suma - kwota);
        if (naKoncie(Konto, d.KontoWn)) suma = r2(Nalezny ? suma - kwota : suma + kwota);
    }
    return suma;
}

// The two sides are summed apart and are not set off against each other. A posting whose accounts
// are both flagged adds its amount to both sums.
TWHSumyNetto SumujKontaVatNetto(const QList<TWHDekret>& Dekrety)
{
    TWHSumyNetto s;
    for (const TWHDekret& d : Dekrety) {
        const double kwota = r2(d.Kwota);
        if (d.VatWn && !d.KontoWn.isEmpty()) s.Wn = r2(s.Wn + kwota);
        if (d.VatMa && !d.KontoMa.isEmpty()) s.Ma = r2(s.Ma + kwota);
    }
    return s;
}

// Looks at one side of the postings only: Wn chooses between the debit and the credit account, and
// the other account of the posting is ignored. Without a mask the result is 0.
double SumujKontoMaska(const QList<TWHDekret>& Dekrety, const QString& Maska, bool Wn)
{
    if (Maska.isEmpty()) return 0;
    double suma = 0;
    for (const TWHDekret& d : Dekrety)
        if (matches(Maska, Wn ? d.KontoWn : d.KontoMa)) suma = r2(suma + r2(d.Kwota));
    return suma;
}

// Works purely on the lists and parameters it is given, without reading the books. The checks do
// not stop at the first failure, so the user gets the reasons together. An empty result means the
// document passes; KoniecDokumentu refuses the document on any finding.
services::Findings KontrolaDokumentuWH(const QList<TWHDekret>& Dekrety, const QList<TWHWpisVat>& Wpisy,
                                       const QDate& DataKs, const TWHParametryKontroli& P)
{
    namespace K = DokumentZapisKey;
    services::Findings out;
    auto fail = [&out](const QString& key, const QString& text) { out << services::Finding::error(key, text); };

    // The register's VAT against the VAT accounts: every comparison that fails is said.
    if (!Wpisy.isEmpty() && P.ZgodnoscVat) {
        const TWHSumyRejestru rej = SumujRejestrVat(Wpisy, true, DataKs);
        const QString ewSprz = QStringLiteral("Kwota VAT wprowadzona do Ewidencji Sprzedaży nie jest równa kwocie "
                                              "zadekretowanej na ");
        const QString ewZak = QStringLiteral("Kwota VAT wprowadzona do Ewidencji Zakupu nie jest równa kwocie "
                                             "zadekretowanej na ");
        const QString podrzedne = QStringLiteral(" lub podrzędne).");
        const QString obaKonta =
            QStringLiteral("kontach określonych w parametrach jako służące do dekretowania kwot VAT (");
        // Compares one side of the register with its accounts. With separate accounts for current
        // and later months the two sums are checked one by one. With one shared account only their
        // total can be checked: 100 for this month and 50 for later ones need 150 on it.
        auto strona = [&](const QString& konto, const QString& kontoNast, bool nalezny, double okres, double nast,
                          const QString& poczatek, const QString& nazwa) {
            const double naKonto = SumujKontoVat(Dekrety, konto, nalezny);
            if (konto != kontoNast) {
                if (!sameAmount(okres, naKonto))
                    fail(K::KwotyVat, poczatek + QStringLiteral("koncie VAT ") + nazwa + QStringLiteral(" (") + konto +
                                          podrzedne);
                if (!sameAmount(nast, SumujKontoVat(Dekrety, kontoNast, nalezny)))
                    fail(K::KwotyVat, poczatek + QStringLiteral("koncie VAT ") + nazwa +
                                          QStringLiteral(" do odliczenia w następnych miesiącach (") + kontoNast +
                                          podrzedne);
            } else if (r2(okres + nast) != r2(naKonto)) {
                fail(K::KwotyVat, poczatek + obaKonta + kontoNast + podrzedne);
            }
        };
        strona(P.VatNalez, P.VatNalezNast, true, rej.SprzedazOkres, rej.SprzedazNast, ewSprz,
               QStringLiteral("Należny"));
        strona(P.VatNalicz, P.VatNaliczNast, false, rej.ZakupOkres, rej.ZakupNast, ewZak, QStringLiteral("Naliczony"));
    }

    // The register's net amounts against the postings on the VAT-flagged accounts.
    if (P.ZgodnoscNetto) {
        // Unlike the VAT comparison, this one also runs for a document without register entries.
        // The register's sums are then 0, so an amount posted on a VAT-flagged account on the
        // compared side is reported.
        const TWHSumyRejestru rej = SumujRejestrVat(Wpisy, false, DataKs);
        const TWHSumyNetto konta = SumujKontaVatNetto(Dekrety);
        if (r2(rej.SprzedazOkres + rej.SprzedazNast) != r2(konta.Ma))
            fail(K::KwotyNetto, QStringLiteral("Kwota netto wprowadzona do Ewidencji Sprzedaży nie jest równa kwocie "
                                               "zadekretowanej na kontach VAT."));
        if (r2(rej.ZakupOkres + rej.ZakupNast) != r2(konta.Wn))
            fail(K::KwotyNetto, QStringLiteral("Kwota netto wprowadzona do Ewidencji Zakupu nie jest równa kwocie "
                                               "zadekretowanej na kontach VAT."));
    }

    // The cost circle.
    if (P.KragZgodnosc &&
        !sameAmount(SumujKontoMaska(Dekrety, P.KragWyw, true), SumujKontoMaska(Dekrety, P.KragZam, false)))
        fail(K::KragBilans, QStringLiteral("Kwota na kontach wywołujących księgowanie kręgu kosztów i na koncie "
                                           "zamykającym nie są równe."));

    // The balance, also of the off-balance accounts.
    double wn = 0, ma = 0, pozaWn = 0, pozaMa = 0;
    // Off-balance amounts are counted in the general totals and once more in their own. A debit of
    // 100 on an ordinary account against a credit of 100 on an off-balance one passes the first
    // comparison but fails the second, 0 against 100.
    for (const TWHDekret& d : Dekrety) {
        const double kwota = r2(d.Kwota);
        // A posting may have one account only and then counts on that side alone. An invoice is
        // entered this way: 123 on Wn is balanced by separate postings of 100 and 23 on Ma.
        if (!d.KontoWn.isEmpty()) {
            wn = r2(wn + kwota);
            if (d.PozaWn) pozaWn = r2(pozaWn + kwota);
        }
        if (!d.KontoMa.isEmpty()) {
            ma = r2(ma + kwota);
            if (d.PozaMa) pozaMa = r2(pozaMa + kwota);
        }
    }
    if (!sameAmount(wn, ma))
        fail(K::SumaWnMa, QStringLiteral("Suma zadekretowanych kwot po stronie Wn i Ma musi być równa."));
    if (!sameAmount(pozaWn, pozaMa))
        fail(K::SumaPozabilansowe,
             QStringLiteral("Suma zadekretowanych kwot po stronie Wn i Ma na kontach pozabilansowych musi być równa."));
    return out;
}

// ---- the routine --------------------------------------------------------------------------

namespace {

// The counters that supply the ids of the VAT entries (R00030QZ) and of their items (R00031QZ).
constexpr int kLicznikVat = 6, kLicznikVatPoz = 9;

QString S(const char* text)
{
    return QString::fromUtf8(text);
}

// The members stand in the order of the columns selected in czytajKontrahenta, which fills them by
// position. Moving one here without moving its column puts values in the wrong fields.
struct TKontrahentWH
{
    QString Nip, Konto, NazwaSkr, NazwaPelna, Kod, Miejscowosc, UlicaDom, Regon, Bank, NrRach, Telefon, Fax,
        Reprezentant;
};

bool czytajKontrahenta(TZapytaniaWH& modul, int numer, TKontrahentWH& k)
{
    db::Statement& st = modul(S("select NIP, KONTOQZ, NAZWASKROCONA, NAZWAPELNA, KOD, MIEJSCOWOSC, ULICADOM, REGON, "
                                "BANK, KONTO, TELEFON, FAX, REPREZENTANT from KONTRAH where NUMER = ?"));
    // The guard resets the statement on both ways out, also when no row was found, so that it can
    // be bound again for the next invoice.
    db::ResetGuard reset(st);
    st.bind(1, numer);
    if (!st.step()) return false;
    k = {st.text(0), st.text(1), st.text(2),  st.text(3),  st.text(4),  st.text(5), st.text(6),
         st.text(7), st.text(8), st.text(9), st.text(10), st.text(11), st.text(12)};
    return true;
}

struct TDokumentWH
{
    // Tells a missing document from one whose fields are merely empty; czytajDokument sets it only
    // after a row was read.
    bool Jest = false;
    QString Numer, Uwagi, KontrahNip, KontrahNazwa, Rodzaj;
    QDateTime Data;
    QDate Termin;
    int KontrahId = 0;
    double DoZaplaty = 0;
    bool Ppo = false;
};

TDokumentWH czytajDokument(TZapytaniaWH& mag, int id)
{
    TDokumentWH d;
    db::Statement& st = mag(S("select NUMER, DATA, KONTRAHID, RODZAJDOKUMENTU, DOZAPLATY, UWAGI, TERMINPLATNOSCI, "
                              "CZYPPO, KONTRAHNIP, KONTRAHNAZWA from FAKTURY where ID = ?"));
    db::ResetGuard reset(st);
    st.bind(1, id);
    if (!st.step()) return d;
    d.Jest = true;
    d.Numer = st.text(0).trimmed();
    d.Data = db::dateTimeFromStorage(st.text(1));
    d.KontrahId = int(st.int64(2));
    d.Rodzaj = st.text(3);
    d.DoZaplaty = st.real(4);
    d.Uwagi = st.text(5);
    d.Termin = db::dateTimeFromStorage(st.text(6)).date();
    d.Ppo = st.int64(7) != 0;
    d.KontrahNip = st.text(8);
    d.KontrahNazwa = st.text(9);
    return d;
}

// The sale row's turnover by the recomputed document's rate buckets.
void obrotyStawek(TEksportWH& E, TWzorRow& r, const QList<TVAT>& stawki, const QString& numer)
{
    // Names of the rates that took the two additional slots, in order of appearance. With further
    // rates named A, B and C, A fills D1 and B fills D2; C is added to the sums of D2 with a
    // warning, and STAWKA_D2 remains that of B.
    QString d1, d2;
    for (const TVAT& b : stawki) {
        const QString nazwa = b.Nazwa.trimmed();
        if (nazwa == QLatin1String("22")) {
            r.OBROT_22 = r2(r.OBROT_22 + b.Netto);
            r.PODATEK_22 = r2(r.PODATEK_22 + b.VAT);
        } else if (nazwa == QLatin1String("7")) {
            r.OBROT_7 = r2(r.OBROT_7 + b.Netto);
            r.PODATEK_7 = r2(r.PODATEK_7 + b.VAT);
        } else if (nazwa == QLatin1String("0")) {
            r.OBROT0_KR = r2(r.OBROT0_KR + b.Netto);
        } else if (nazwa.compare(QLatin1String("ZW."), Qt::CaseInsensitive) == 0) {
            // For the exempt and the 0% buckets the row has turnover but no tax field to fill, so
            // only the net amount is added.
            r.OBROT_ZW = r2(r.OBROT_ZW + b.Netto);
        } else if (b.Netto != 0) {
            if (d1.isEmpty() || d1 == nazwa) {
                if (d1.isEmpty()) r.STAWKA_D1 = b.Stawka;
                d1 = nazwa;
                r.OBROT_D1 = r2(r.OBROT_D1 + b.Netto);
                r.PODATEK_D1 = r2(r.PODATEK_D1 + b.VAT);
            } else {
                if (d2.isEmpty()) {
                    r.STAWKA_D2 = b.Stawka;
                    d2 = nazwa;
                } else if (d2 != nazwa) {
                    const QString tekst =
                        S("Zbyt duża liczba dodatkowych stawek podatku VAT na dokumencie \"%1\" stawka \"%2\"! W "
                          "drugiej stawce podatku przewidzianej przez program księgowy zsumowano obroty i podatek dla "
                          "dwóch stawek z faktury.")
                            .arg(numer, nazwa);
                    if (E.PokazInformacje) E.PokazInformacje(tekst);
                    E.Raport.AddLine(tekst, 4);
                }
                r.OBROT_D2 = r2(r.OBROT_D2 + b.Netto);
                r.PODATEK_D2 = r2(r.PODATEK_D2 + b.VAT);
            }
        }
    }
}

} // namespace

// Invoice ids come from the separate database of a warehouse, so an id alone may occur in several
// of them. The warehouse number makes the key unique: document 15 of warehouse 2 is "2/15".
// Selection keys have to be built in this same form.
QString KluczFakturyWH(int Magazyn, int Id)
{
    return QStringLiteral("%1/%2").arg(Magazyn).arg(Id);
}

QList<TFakturaWH> ListaFakturWH(db::Database& Modul, const QString& Root, int Firma)
{
    QList<int> magazyny;
    {
        db::Statement st(Modul.connection(), S("select NUMER from MAGAZYN order by NUMER"));
        while (st.step())
            magazyny << int(st.int64(0));
    }
    QList<TFakturaWH> lista;
    for (int m : magazyny) {
        QString blad;
        auto mag = OpenMagazynWH(Root, Firma, m, blad, Modul.sessionName());
        // A warehouse that cannot be opened is left out of the list without a message; the reason
        // in blad is not passed on.
        if (!mag) continue;
        db::Statement st(mag->connection(), S("select ID, NUMER, DATA from FAKTURY order by NUMER, DATA, ID"));
        while (st.step())
            lista.append({m, int(st.int64(0)), st.text(1).trimmed(), db::dateTimeFromStorage(st.text(2))});
    }
    return lista;
}

TEksportWH::TEksportWH(const QString& User) : TEksportBase(User) {}

TEksportWH::~TEksportWH() = default;

void TEksportWH::BeforeExport(QString& Error)
{
    // The base class takes the numbering lock first. When that is refused no rate list is created,
    // and stawki_ stays empty.
    TEksportBase::BeforeExport(Error);
    if (!Error.isEmpty()) return;
    stawki_ = std::make_unique<TdmStawkiVat>(DM->dbFirmRok);
    stawki_->WczytajStawki();
}

void TEksportWH::AfterExport(QString& Summary)
{
    // The base class finishes its summary and gives up the lock before the caches go. Dropping
    // them makes the next run read rates and parameters from the books again and build new VAT
    // caches.
    TEksportBase::AfterExport(Summary);
    stawki_.reset();
    vat_.reset();
    vatPoz_.reset();
    parametry_.reset();
}

// Gives false when the run was broken off or saving threw. Skipped invoices and documents refused
// by the checks do not change the result; they appear in the counters and the report.
bool TEksportWH::ExportWH()
{
    const TExpUstawienia& p = Param.Ustawienia;
    auto tekst = [&p](const QString& t) { return ConvertPolishLetters(p.KonwersjaLiter, t); };
    Wybrane = Wyeksportowane = Pominiete = Wiersze = 0;
    GetWzorData().Clear();

    QList<TFakturaWH> lista;
    // The pointer is tested first because the other two conditions and the list itself read from
    // the module database.
    if (DaneModulu && db::tableExists(*DaneModulu, S("KONTRAH")) && db::tableExists(*DaneModulu, S("MAGAZYN")))
        lista = ListaFakturWH(*DaneModulu, RootModulu(3), Firma);
    else {
        const QString blad = S("Nie udało się otworzyć kartoteki kontrahentów modułu WH.");
        if (PokazBlad) PokazBlad(QString(), blad);
        Raport.AddLine(blad, 4);
        Raport.AddLine(S("Eksport danych został przerwany."), 6);
        return false;
    }
    Progress = {S("Eksport dokumentów do pliku..."), 0, int(lista.size()), true};
    ShowProgress(Progress);

    // The warehouses' folders stay open to the end: the documents are marked in them once saved.
    // Each with its statements, which go before it closes.
    struct TMagazyn
    {
        std::unique_ptr<db::Database> baza;
        std::unique_ptr<TZapytaniaWH> zapytania;
    };
    // Filled when the first selected invoice of a warehouse comes up. The marking actions given to
    // PoZapisie point at the statements held here, so the map must outlive the ImportToQZ call
    // below.
    std::map<int, TMagazyn> magazyny;
    TZapytaniaWH modul(*DaneModulu);
    int biezacy = 0;
    bool pomijany = false;
    TKontaMagazynu konta;
    // Clears the rows gathered so far, so that a broken run leaves nothing half-built to be
    // entered. It returns false so that the caller can return its result directly.
    auto przerwij = [this](const QString& powod) {
        if (!powod.isEmpty()) Raport.AddLine(powod, 4);
        Raport.AddLine(S("Eksport danych został przerwany."), 6);
        GetWzorData().Clear();
        return false;
    };
    for (const TFakturaWH& f : lista) {
        ++Progress.Position;
        ShowProgress(Progress);
        if (!Wybor.Wybrany(kSiatkaFakturWH, KluczFakturyWH(f.Magazyn, f.Id))) continue;
        ++Wybrane;
        // The list is ordered by warehouse, so accounts are read once when the number changes and
        // serve the invoices that follow. The skip decision is dropped at the same point.
        if (f.Magazyn != biezacy) {
            pomijany = false;
            // On a failed read the accounts are emptied, otherwise those of the previous warehouse
            // would be used for this one.
            if (!CzytajKontaMagazynu(*DaneModulu, f.Magazyn, konta)) konta = {};
            if (!magazyny.count(f.Magazyn)) {
                QString blad;
                auto mag = OpenMagazynWH(RootModulu(3), Firma, f.Magazyn, blad, DaneModulu->sessionName());
                if (!mag) {
                    const QString t =
                        S("Nie udało się otworzyć bazy danych z dokumentami płatności w magazynie nr %1.").arg(f.Magazyn);
                    if (PokazBlad) PokazBlad(QString(), t);
                    return przerwij(t);
                }
                auto zapytania = std::make_unique<TZapytaniaWH>(*mag);
                magazyny[f.Magazyn] = {std::move(mag), std::move(zapytania)};
            }
            if (BrakKontMagazynu(konta)) {
                Raport.AddLine(S("W magazynie \"%1\" nie zostały określone niektóre numery kont wymagane podczas "
                                 "procedury eksportu danych.")
                                   .arg(konta.Nazwa),
                               4);
                // The answer has three outcomes: break off the whole run, go on with completed
                // accounts, or skip this warehouse. After going on, the accounts are read again
                // and checked once more, since some may still be missing.
                const TDecyzjaKontMag decyzja = UzupelnijKontaMagazynu(*DaneModulu, f.Magazyn);
                if (decyzja == TDecyzjaKontMag::Przerwij) {
                    Raport.AddLine(S("Eksport danych został przerwany przez użytkownika."), 6);
                    GetWzorData().Clear();
                    return false;
                }
                if (decyzja == TDecyzjaKontMag::Kontynuuj) {
                    Raport.AddLine(S("Brakujące dane zostały uzupełnione."), 5);
                    if (!CzytajKontaMagazynu(*DaneModulu, f.Magazyn, konta)) konta = {};
                }
                // A warehouse whose accounts are still missing cannot be posted.
                if (decyzja == TDecyzjaKontMag::Pomin || BrakKontMagazynu(konta)) {
                    Raport.AddLine(S("Pominięto dokumenty płatnicze z magazynu nr %1.").arg(f.Magazyn), 6);
                    pomijany = true;
                }
            }
            biezacy = f.Magazyn;
        }
        if (pomijany) {
            ++Pominiete;
            continue;
        }
        TZapytaniaWH& mag = *magazyny[f.Magazyn].zapytania;
        const TDokumentWH d = czytajDokument(mag, f.Id);
        const QString naglowek = S("Magazyn nr %1, dokument \"%2\" - ").arg(f.Magazyn).arg(d.Jest ? d.Numer : f.Numer);
        // Reports the refusal and counts it, but does not leave the loop: the caller has to
        // continue by itself. It must be used before rows are appended, as it takes none back.
        auto odmowa = [&](const QString& powod) {
            Raport.AddLine(naglowek + powod + S("Dokument nie został wyeksportowany."), 4);
            ++Pominiete;
        };
        if (!d.Jest) {
            odmowa(S("brak dokumentu w bazie magazynu. "));
            continue;
        }
        TKontrahentWH k;
        if (!czytajKontrahenta(modul, d.KontrahId, k)) {
            odmowa(S("brak danych kontrahenta. "));
            continue;
        }
        QString kontoKontrah;
        if (p.KontoZNip) {
            // An empty result means the NIP is missing or malformed. The account is then composed
            // of the NIP and the contractor's own account, so both are required, and an empty
            // composed account refuses the invoice too.
            const QString nip = NormalizeNip(k.Nip, false);
            if (nip.isEmpty()) {
                odmowa(S("brak lub niewłaściwy format numeru NIP dla kontrahenta \"%1\". ").arg(d.KontrahNazwa));
                continue;
            }
            if (k.Konto.trimmed().isEmpty()) {
                odmowa(S("brak konta kontrahenta \"%1\". ").arg(d.KontrahNazwa));
                continue;
            }
            kontoKontrah = MakeKonto(nip, k.Konto);
            NipKonto = true;
            if (kontoKontrah.isEmpty()) {
                odmowa(S("nie można utworzyć konta z analityką opartą o numer NIP dla kontrahenta \"%1\". ")
                           .arg(d.KontrahNazwa));
                continue;
            }
        } else {
            kontoKontrah = k.Konto.trimmed();
            if (kontoKontrah.isEmpty()) {
                odmowa(S("brak konta kontrahenta \"%1\". ").arg(d.KontrahNazwa));
                continue;
            }
        }
        // A letter K anywhere in the document type, in either case, makes it a correction. This
        // chooses the description here and the row's type below, from which PoDekrecie sets
        // CZYKOR.
        const bool korekta = d.Rodzaj.contains(u'K', Qt::CaseInsensitive);
        const QString opis = tekst(korekta ? S("Korekta sprzedaży towaru/usługi") : S("Sprzedaż towaru/usługi"));

        TdmeWH& wh = dmeWH();
        // The amounts, rates, goods-issue documents and date used below come from this loading, so
        // it has to succeed before any of them is read.
        if (wh.LoadPozycje(mag, f.Id, 0) != TdmeWH::Gotowe) {
            odmowa(S("brak dokumentu w bazie magazynu. "));
            continue;
        }
        const double netto = wh.Netto, vat = wh.VAT;
        // A difference is reported and does not stop the invoice, which goes on with the
        // recomputed amounts. With 100.00 net and 23.00 VAT against a stored 123.01, the report
        // gets a line and 123.00 is posted.
        if (r2(d.DoZaplaty) != r2(netto + vat))
            Raport.AddLine(naglowek + S("różnica pomiędzy obliczoną a pierwotną wartością brutto [%1<>%2]!")
                                          .arg(sys::formatCurrency(r2(netto + vat)), sys::formatCurrency(d.DoZaplaty)),
                           4);

        // This one value goes into the rows and into PoZapisie. The two must agree, because the
        // engine finds the marking action by the number of the document it saved.
        const QString numer = p.UsunZera ? StripNumberZeros(d.Numer) : d.Numer;
        const QDate dataDok = d.Data.date();
        const QDate dataWz = wh.Data.isValid() ? wh.Data : dataDok;
        // The date given for the run is used only when it is switched on and valid; otherwise the
        // invoice date becomes the booking date, so the rows do not get an empty one from the
        // settings.
        const QDate dataKs = p.UseDataWprow && p.DataWprow.isValid() ? p.DataWprow : dataDok;
        // Sets what the invoice's rows share. The common NR_DOWODU is what joins them into one
        // document. It must be called before the row's own values are set, because it would
        // overwrite ROZL_WN.
        auto wspolne = [&](TWzorRow& r) {
            r.KOD_DEKRET = QStringLiteral("RWH");
            r.NR_DOWODU = numer;
            r.DATA_WPROW = dataKs;
            r.DATA_TRANS = dataWz;
            r.KOD_WAL = QStringLiteral("PZL");
            r.KWOTA_WAL = 0;
            r.ROZL_WN = true;
            r.ROZL_MA = true;
        };
        auto kontrahent = [&](TWzorRow& r) {
            // Empty names are not assigned, so the row keeps what Append gave it.
            if (!k.NazwaSkr.isEmpty()) r.NAZWA_SKR = PadToLength(tekst(k.NazwaSkr), 35);
            if (!k.NazwaPelna.isEmpty()) r.NAZWA_FULL = tekst(k.NazwaPelna);
            r.KOD_MIASTO = tekst(k.Kod + u' ' + k.Miejscowosc);
            r.ULICA_DOM = tekst(k.UlicaDom);
        };
        TWzorTable& t = GetWzorData();
        {
            TWzorRow& r = t.Append();
            wspolne(r);
            r.KONTO_WN = kontoKontrah;
            r.DATA_DOW = dataDok;
            r.DATA_PLATN = d.Termin;
            r.OPIS_TRANS = opis;
            // The first row carries the gross amount on the Wn side alone. The net and VAT rows
            // that follow stand on Ma, for example 123 against 100 and 23.
            r.KWOTA = r2(netto + vat);
            r.ROZL_WN = false;
            r.UWAGI = tekst(d.Uwagi);
            r.NR_NIP = k.Nip;
            kontrahent(r);
            r.REGON = tekst(k.Regon);
            r.BANK = tekst(k.Bank);
            r.NR_RACH = k.NrRach;
            r.TEL_FAX = tekst(k.Telefon + u' ' + k.Fax);
            r.REPREZENT = tekst(k.Reprezentant);
        }
        {
            TWzorRow& r = t.Append();
            wspolne(r);
            r.KONTO_MA = (d.Ppo ? konta.KontoPPO : konta.KontoQZMa).trimmed();
            r.DATA_DOW = dataDok;
            r.DATA_PLATN = d.Termin;
            // This date later becomes the VAT date of the register entry, and so decides both the
            // month the VAT falls in and whether the old or the new rate list applies.
            r.DATA_PODAT = p.DataPodat == 1 ? dataWz : dataDok;
            r.OPIS_TRANS = opis;
            r.KWOTA = netto;
            r.NR_NIP = d.KontrahNip;
            // Of the invoice's rows only this one gets a type. PoDekrecie makes a register entry
            // for rows typed "s" or "l", so the invoice gets one entry and not one per row.
            r.TYP_TRANS = korekta ? QStringLiteral("l") : QStringLiteral("s");
            r.RODZ_TRANS = QStringLiteral("1");
            kontrahent(r);
            obrotyStawek(*this, r, wh.Stawki, d.Numer);
        }
        // Counts the two rows that are made for an exported invoice in any case. With VAT and two
        // goods-issue documents the count reaches 5.
        int wiersze = 2;
        if (vat != 0) {
            TWzorRow& r = t.Append();
            wspolne(r);
            r.KONTO_MA = konta.KontoQZVATMa.trimmed();
            r.DATA_DOW = dataDok;
            r.DATA_PLATN = d.Termin;
            r.OPIS_TRANS = opis;
            r.KWOTA = vat;
            ++wiersze;
        }
        // A zero purchase value leaves out the cost rows altogether. Otherwise there is one per
        // goods-issue document, with both accounts filled, so such a row balances on its own.
        if (wh.WartoscZakupu != 0) {
            for (const TDokumentWZ& wz : wh.WZ) {
                TWzorRow& r = t.Append();
                wspolne(r);
                // The cost stays in the invoice's document, so that the two are entered
                // together or not at all; the goods-issue document is named as the original.
                r.NR_PIERW = wz.Numer.trimmed();
                r.KONTO_WN = konta.KontoQZWn.trimmed();
                r.KONTO_MA = konta.KontoQZ.trimmed();
                r.DATA_DOW = dataWz;
                r.OPIS_TRANS = tekst(S("Wartość towaru w cenie zakupu."));
                r.KWOTA = wz.Wartosc;
                ++wiersze;
            }
        }
        Wiersze += wiersze;
        if (p.OznaczZaks) {
            // The closure keeps a pointer to the statements and a copy of the id, because the
            // loop's reference and the current invoice are gone by the time it runs.
            TZapytaniaWH* baza = &mag;
            const int id = f.Id;
            // Marked once its document is in the books: a refused one is offered again.
            PoZapisie(numer, [baza, id] {
                db::Statement& st = (*baza)(S("update FAKTURY set ZAKSIEGOWANO = 1 where ID = ?"));
                db::ResetGuard reset(st);
                st.bind(1, id);
                st.exec();
            });
        }
        ++Wyeksportowane;
    }
    Progress.Position = Progress.Maximum;
    ShowProgress(Progress);

    bool wynik = true;
    TWzorTable& t = GetWzorData();
    if (!t.IsEmpty()) {
        Progress = {S("Zapis danych..."), 0, t.Count(), true};
        ShowProgress(Progress);
        try {
            if (p.Sortuj) t.Sort(p.SortKolejnosc);
            QString bledy;
            ImportToQZ(bledy);
            // Messages about refused documents arrive as lines of one text and are copied to the
            // report. They leave wynik true; only an exception during saving makes it false.
            for (const QString& linia : bledy.split(u'\n', Qt::SkipEmptyParts))
                Raport.AddLine(linia.trimmed(), 6);
        } catch (const std::exception&) {
            const QString blad = S("Błąd przy próbie zapisu danych.");
            if (PokazBlad) PokazBlad(QString(), blad);
            Raport.AddLine(blad, 6);
            wynik = false;
        }
        t.Clear();
    }
    Raport.AddLine(S("Podsumowanie:"), 1, 1);
    Raport.AddLine(S("Liczba dokumentów płatności wybranych do eksportu: %1").arg(Wybrane), 2);
    Raport.AddLine(S("- wyeksportowano: %1").arg(Wyeksportowane), 2);
    Raport.AddLine(S("- pominięto: %1").arg(Pominiete), 2);
    if (!PlikDocelowy.isEmpty()) {
        Raport.AddLine(S("Liczba utworzonych pozycji w pliku eksportu: %1").arg(Wiersze), 2);
        Raport.AddLine(S("Ogólna liczba pozycji w pliku eksportu: %1").arg(LiczbaPozycji), 2);
    }
    return wynik;
}

// ---- the engine's additions ------------------------------------------------------------------

void TEksportWH::NowyDokument(TDokumentImportu& D, const TWzorRow& Row)
{
    db::Dataset& dok = D.Dok;
    // A header already open for editing is left open for the engine to finish. One at rest is
    // opened here and posted again below, so the method leaves the state as it found it.
    const bool edycja = dok.state() == db::Dataset::State::Browse;
    if (edycja) dok.edit();
    auto set = [&dok](const char* pole, const QString& v) {
        // A blank value is passed over, so it cannot wipe out what the header already holds.
        if (!v.trimmed().isEmpty()) dok.fieldByName(QLatin1String(pole)).setAsString(v.trimmed());
    };
    set("NIP", Row.NR_NIP);
    set("NAZWASKROCONA", Row.NAZWA_SKR);
    set("MIEJSCOWOSC", Row.KOD_MIASTO);
    set("ULICA", Row.ULICA_DOM);
    if (edycja) dok.post();
    // The document's VAT entries, written with it; loaded empty once a run and
    // emptied again after each document.
    if (!vat_) {
        vat_ = std::make_unique<db::ChangeLog>();
        vatPoz_ = std::make_unique<db::ChangeLog>();
        vat_->setUpdateTable(S("R00030QZ"));
        vatPoz_->setUpdateTable(S("R00031QZ"));
        vat_->load(DM->dbFirmRok, S("select * from R00030QZ where ID = -1"));
        vatPoz_->load(DM->dbFirmRok, S("select * from R00031QZ where ID = -1"));
    }
    // The caches last for the run while D belongs to one document, so they have to be handed over
    // for each new one.
    D.Dodatkowe = {vat_.get(), vatPoz_.get()};
}

// Splits a row into turnovers by rate code, leaving out those with zero net. ImportToQZ and
// PoDekrecie both use it, so the rates prepared in advance are those asked for later, in the same
// order.
QList<TObrotStawki> ObrotyWiersza(const TWzorRow& Row)
{
    QList<TObrotStawki> out;
    auto dodaj = [&out](int kod, double netto, double vat, double stawka) { out.append({kod, netto, vat, stawka}); };
    if (Row.OBROT_22 != 0) dodaj(kwh22, Row.OBROT_22, Row.PODATEK_22, 22);
    if (Row.OBROT_7 != 0) dodaj(kwh7, Row.OBROT_7, Row.PODATEK_7, 7);
    if (Row.OBROT_ZW != 0) dodaj(kwhZw, Row.OBROT_ZW, 0, 0);
    if (Row.OBROT_D1 != 0) dodaj(kwhDodatkowa1, Row.OBROT_D1, Row.PODATEK_D1, Row.STAWKA_D1);
    if (Row.OBROT_D2 != 0) dodaj(kwhDodatkowa2, Row.OBROT_D2, Row.PODATEK_D2, Row.STAWKA_D2);
    // From the change of rates on, both kinds of 0% turnover go into one item: 100 domestic and 50
    // export give 150 under kwh0. Before that date, or without a valid one, they remain two items
    // with separate codes.
    if (Row.DATA_PODAT.isValid() && Row.DATA_PODAT >= DataZmianyStawek()) {
        if (Row.OBROT0_EKS != 0 || Row.OBROT0_KR != 0) dodaj(kwh0, r2(Row.OBROT0_KR + Row.OBROT0_EKS), 0, 0);
    } else {
        if (Row.OBROT0_EKS != 0) dodaj(kwh0Eksport, Row.OBROT0_EKS, 0, 0);
        if (Row.OBROT0_KR != 0) dodaj(kwh0Kraj, Row.OBROT0_KR, 0, 0);
    }
    return out;
}

void TEksportWH::ImportToQZ(QString& Errors)
{
    // Makes the first document of this import read the control parameters again, so that a change
    // in the books since the previous import is taken up.
    parametry_.reset();
    // User rates are made before any document's own transaction, so that a
    // refused document never takes a new rate (or its id) back with it.
    if (stawki_) {
        for (const TWzorRow& r : GetWzorData().Rows) {
            const QString typ = r.TYP_TRANS.trimmed();
            if (typ != QLatin1String("s") && typ != QLatin1String("l")) continue;
            for (const TObrotStawki& o : ObrotyWiersza(r)) {
                bool blad = false, dodano = false;
                QString komunikat;
                // Called for its effect on the rate list; the id and the message are dropped. A
                // refused rate is met again in PoDekrecie, which reports it against its document.
                stawki_->ZnajdzStawke(o.Kod, blad, komunikat, dodano, r.DATA_PODAT, o.Stawka);
                // PoDekrecie also stops at the first refused rate of a row, so no new rate is
                // created for the turnovers behind it.
                if (blad) break;
            }
        }
        stawki_->ZapiszNoweStawki();
    }
    TEksportBase::ImportToQZ(Errors);
}

// Adds one item to the register entry IdVatRej. When the rate is refused it returns false with the
// reason in Komunikat, before an item is appended or an id taken from the counter.
bool TEksportWH::DodajPozycjeVat(int IdVatRej, int Kod, QString& Komunikat, double Vat, double Netto,
                                 const QDate& DataPodat, double Stawka)
{
    bool blad = false, dodano = false;
    const int idStawki = stawki_->ZnajdzStawke(Kod, blad, Komunikat, dodano, DataPodat, Stawka);
    if (blad) return false;
    // A new user rate is written at once and stays, whatever becomes of the document.
    if (dodano) stawki_->ZapiszNoweStawki();
    db::ChangeLog& poz = *vatPoz_;
    poz.append();
    poz.fieldByName(S("ID")).setAsInt(int(NextStoredNumber(DM->dbFirmRok, kLicznikVatPoz)));
    poz.fieldByName(S("IDVATREJ")).setAsInt(IdVatRej);
    poz.fieldByName(S("KWOTANETTO")).setAsDouble(Netto);
    poz.fieldByName(S("IDSTAWKI")).setAsInt(idStawki);
    poz.fieldByName(S("KWOTAVAT")).setAsDouble(Vat);
    poz.post();
    return true;
}

void TEksportWH::PoDekrecie(TDokumentImportu& D, const TWzorRow& Row, QStringList& Bledy)
{
    const QString typ = Row.TYP_TRANS.trimmed();
    // The other rows of an invoice have no type and pass without a register entry.
    if (typ != QLatin1String("s") && typ != QLatin1String("l")) return;
    if (!vat_ || !stawki_) return;
    const QDate data = Row.DATA_PODAT;
    const bool nowe = data.isValid() && data >= DataZmianyStawek();
    db::ChangeLog& w = *vat_;
    // Kept in a variable because the items added below refer to the entry by this id through
    // IDVATREJ.
    const int id = int(NextStoredNumber(DM->dbFirmRok, kLicznikVat));
    w.append();
    w.fieldByName(S("ID")).setAsInt(id);
    w.fieldByName(S("IDRODZ")).setAsInt(IdRejestruSprzedazy);
    w.fieldByName(S("TYP")).setAsString(S("S"));
    w.fieldByName(S("IDDOK")).setAsInt(D.IdDok);
    // Without a valid date the field is left unset.
    if (data.isValid()) w.fieldByName(S("DATAVAT")).setAsDate(data);
    w.fieldByName(S("RODZAJ")).setAsInt(nowe ? 1 : 0);
    w.fieldByName(S("CZYKOR")).setAsString(typ == QLatin1String("l") ? S("T") : S("N"));
    w.post();

    // ZnajdzStawke clears the message at the start of a call, so the loop has to stop at the first
    // refusal; a later accepted rate would erase the reason, and the document would pass with an
    // item missing.
    QString komunikat;
    for (const TObrotStawki& o : ObrotyWiersza(Row))
        if (!DodajPozycjeVat(id, o.Kod, komunikat, o.Vat, o.Netto, data, o.Stawka)) break;
    if (!komunikat.isEmpty()) {
        // An entry already put in the cache needs no removal here: a document marked this way is
        // not written.
        D.Pomin = true;
        DodajBlad(Bledy, D.Numer, komunikat);
    }
}

// Copies the postings and VAT entries from the caches into plain lists and has KontrolaDokumentuWH
// judge them. It runs when the group is complete, since sums over half a document would not agree.
void TEksportWH::KoniecDokumentu(TDokumentImportu& D, QStringList& Bledy)
{
    QList<TWHDekret> dekrety;
    {
        // An empty account and one the chart does not have give two false flags. The record is
        // read at once and its pointer not kept, because the engine forgets its accounts when a
        // new one is added.
        auto flagi = [this](const QString& numer, bool& vat, bool& poza) {
            vat = poza = false;
            if (numer.isEmpty()) return;
            const TKontoRec* k = KontoRoku(numer);
            if (!k) return;
            vat = k->VAT == QLatin1String("T");
            poza = k->RODZAJ == QLatin1String("P");
        };
        db::Dataset& z = D.Zapis;
        for (z.first(); !z.eof(); z.next()) {
            TWHDekret d;
            d.KontoWn = z.fieldByName(S("KONTOWN")).asString().trimmed();
            d.KontoMa = z.fieldByName(S("KONTOMA")).asString().trimmed();
            d.Kwota = z.fieldByName(S("KWOTA")).asDouble();
            flagi(d.KontoWn, d.VatWn, d.PozaWn);
            flagi(d.KontoMa, d.VatMa, d.PozaMa);
            dekrety << d;
        }
    }
    QList<TWHWpisVat> wpisy;
    if (vat_) {
        for (vat_->first(); !vat_->eof(); vat_->next()) {
            TWHWpisVat w;
            const QString typ = vat_->fieldByName(S("TYP")).asString();
            // An entry without a type is treated as a purchase.
            w.Typ = typ.isEmpty() ? QChar(u'Z') : typ.at(0);
            w.DataVat = vat_->fieldByName(S("DATAVAT")).asDate();
            const int id = int(vat_->fieldByName(S("ID")).asInt());
            // The items of the document's entries lie together in one cache, so it is walked from
            // the start for each entry and filtered by IDVATREJ.
            for (vatPoz_->first(); !vatPoz_->eof(); vatPoz_->next()) {
                if (vatPoz_->fieldByName(S("IDVATREJ")).asInt() != id) continue;
                w.Netto = r2(w.Netto + r2(vatPoz_->fieldByName(S("KWOTANETTO")).asDouble()));
                w.Vat = r2(w.Vat + r2(vatPoz_->fieldByName(S("KWOTAVAT")).asDouble()));
            }
            wpisy << w;
        }
    }
    // Read for the first document that gets here and kept for the following ones; ImportToQZ drops
    // it at the start of the next import.
    if (!parametry_) parametry_ = std::make_unique<TWHParametryKontroli>(TWHParametryKontroli::zRoku());
    const services::Findings f = KontrolaDokumentuWH(dekrety, wpisy, D.DataKs, *parametry_);
    for (const services::Finding& x : f) {
        // One finding is enough to refuse the document, but the loop goes on so that the remaining
        // ones reach the error list too.
        D.Pomin = true;
        DodajBlad(Bledy, D.Numer, x.text);
    }
}

// Has to be called before an export of module 3 is started, since it ties that number to the
// catalogue and the routine. ExportWH asks RootModulu for the same number.
void RegisterEksportWH()
{
    RegisterModuleCatalogue(3, &ModuleCatalogueWH);
    RegisterModuleRoutine(3, [](TEksport& E, int) {
        // The routine receives the general engine type. An engine of another class lacks the rate
        // list and VAT hooks this import relies on, so the result is false and nothing is
        // exported.
        auto* wh = dynamic_cast<TEksportWH*>(&E);
        if (!wh) return false;
        return wh->ExportWH();
    });
}
