// The JPK writers. The register rows arrive as the program's fixed records;
// which record amount goes to which element of the structure is a table here,
// so an edition that renames or adds an element changes a row, not the code.
#include "declarations/efiling/JpkZapis.h"

#include "app/CodePages.h"
#include "declarations/efiling/JpkDeklaracja.h"
#include "declarations/efiling/Nip.h"
#include "platform/sys/Rounding.h"
#include "platform/xml/Document.h"
#include "platform/xml/StreamWriter.h"

#include <QIODevice>
#include <QTemporaryFile>

#include <cmath>
#include <cstring>
#include <iterator>

namespace {

// Turns a fixed record text into a trimmed QString; bytes outside ASCII are read as Windows-1250.
// A field holding just spaces comes out empty, which the emptiness tests further down rely on.
template <int N> QString tekst(const TZxShortText<N>& t)
{
    // Most texts are plain ASCII: no code-page decoder for them (one is built per
    // call, and a month's file reads millions of texts).
    const int n = t.size();
    bool ascii = true;
    // Stops at the first byte from 0x80 up. Below that Latin-1 and Windows-1250 agree, so the
    // quick path gives the same text.
    for (int i = 0; i < n && ascii; ++i)
        ascii = static_cast<unsigned char>(t.Data[i]) < 0x80;
    if (ascii) return QString::fromLatin1(t.Data, n).trimmed();
    return DecodeCodePage(CodePage::Windows1250, QByteArray(t.Data, n)).trimmed();
}

// Zero or a negative number means no date and gives an invalid QDate. The fraction, a time of day,
// is dropped: 45292.75 is 1 January 2024.
QDate data(double dzien)
{
    if (dzien <= 0) return {};
    return QDate(1899, 12, 30).addDays(qint64(std::floor(dzien)));
}

// An invalid date gives an empty string, so callers with an optional date element test isValid
// first.
QString dataJpk(const QDate& d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// The inverse of data for whole days; the data sources take their period in this form.
double dzien(const QDate& d)
{
    return double(QDate(1899, 12, 30).daysTo(d));
}

QString ns(const TJpkStruktura& s)
{
    return QString::fromLatin1(s.Namespace);
}

// An amount element of a register row: the record amounts it sums and how it
// counts into the control sum of the side (+1, -1, or 0 for a tax base).
struct TPoleKwoty
{
    const char* Nazwa;
    // Index into the row's amounts. On the sale side it is the K number less 10 up to K_31 and
    // less 9 from K_32, because K_31 takes two amounts: K_30 reads 20, K_32 reads 23.
    int Indeks;
    int Indeks2; // -1 when one amount
    // Multiplier for the control sum. K_38 and K_39 carry -1 and so lower the tax due; a base
    // carries 0 and is written without being counted.
    int Podatek;
};

// The sale row's 31 amounts (record offsets 1104..1344, 8 bytes each) on the
// elements K_10..K_39. The record keeps the supplies taxed by the buyer in two
// amounts (goods and services); the structure has one element for both.
const TPoleKwoty kSprzedaz[] = {
    {"K_10", 0, -1, 0},  {"K_11", 1, -1, 0},  {"K_12", 2, -1, 0},  {"K_13", 3, -1, 0},   {"K_14", 4, -1, 0},
    {"K_15", 5, -1, 0},  {"K_16", 6, -1, 1},  {"K_17", 7, -1, 0},  {"K_18", 8, -1, 1},   {"K_19", 9, -1, 0},
    {"K_20", 10, -1, 1}, {"K_21", 11, -1, 0}, {"K_22", 12, -1, 0}, {"K_23", 13, -1, 0},  {"K_24", 14, -1, 1},
    {"K_25", 15, -1, 0}, {"K_26", 16, -1, 1}, {"K_27", 17, -1, 0}, {"K_28", 18, -1, 1},  {"K_29", 19, -1, 0},
    {"K_30", 20, -1, 1}, {"K_31", 21, 22, 0}, {"K_32", 23, -1, 0}, {"K_33", 24, -1, 1},  {"K_34", 25, -1, 0},
    {"K_35", 26, -1, 1}, {"K_36", 27, -1, 1}, {"K_37", 28, -1, 1}, {"K_38", 29, -1, -1}, {"K_39", 30, -1, -1},
};

// The purchase row's eight amounts: six at 1096..1136, two at 1152 and 1160
// (indexes 6 and 7 here).
const TPoleKwoty kZakup[] = {
    {"K_40", 0, -1, 0}, {"K_41", 1, -1, 1}, {"K_42", 2, -1, 0}, {"K_43", 3, -1, 1},
    {"K_44", 4, -1, 1}, {"K_45", 5, -1, 1}, {"K_46", 6, -1, 1}, {"K_47", 7, -1, 1},
};

// Procedure numbers of the VAT register source and their elements, in the
// order the structure lists them; an edition without an element has "".
struct TProcedura
{
    int Numer;
    const char* Wariant1;
    const char* Wariant2;
};
// Numbers 1 and 2 share WSTO_EE in the second edition and must stay next to each other, because
// procedury drops a repeat by comparing with the element it wrote last.
const TProcedura kProceduryS[] = {
    {1, "SW", "WSTO_EE"},
    {2, "EE", "WSTO_EE"},
    {3, "TP", "TP"},
    {4, "TT_WNT", "TT_WNT"},
    {5, "TT_D", "TT_D"},
    {6, "MR_T", "MR_T"},
    {7, "MR_UZ", "MR_UZ"},
    {8, "I_42", "I_42"},
    {9, "I_63", "I_63"},
    {10, "B_SPV", "B_SPV"},
    {11, "B_SPV_DOSTAWA", "B_SPV_DOSTAWA"},
    {12, "B_MPV_PROWIZJA", "B_MPV_PROWIZJA"},
    {13, "MPP", ""},
};
// MPP stands before IMP although its number is higher: the place in the table decides the output
// order, not the number.
const TProcedura kProceduryZ[] = {{15, "MPP", ""}, {14, "IMP", "IMP"}};

// Code g is at index g - 1; the loop in sprzedaz runs from 1 to 13 to match.
const char* const kGtu[] = {"GTU_01", "GTU_02", "GTU_03", "GTU_04", "GTU_05", "GTU_06", "GTU_07",
                            "GTU_08", "GTU_09", "GTU_10", "GTU_11", "GTU_12", "GTU_13"};

// Indexed by the row's TypDowodu. The callers check for 0 to 2 before using this table and the
// next, so a longer table needs that check changed too.
const char* const kTypDowoduSprzedazy[] = {"RO", "WEW", "FP"};
const char* const kTypDowoduZakupu[] = {"VAT_RR", "WEW", "MK"};

// For K_31 this adds amounts 21 and 22; an Indeks2 of -1 leaves the single amount.
double suma(const double* kwoty, const TPoleKwoty& p)
{
    double v = kwoty[p.Indeks];
    if (p.Indeks2 >= 0) v += kwoty[p.Indeks2];
    return v;
}

// Less than half a grosz counts as zero, which absorbs floating-point residue such as 0.1 + 0.2 -
// 0.3. The test is on the absolute value, so negative corrections of a grosz or more are kept.
bool zero(double v)
{
    return std::fabs(v) < 0.005;
}

// The row's codes, through one dictionary kept for the whole file.
QVector<std::int32_t> numery(IZxJPKDaneEVAT* ev, ZxPtr<IZxJPKRejestrVatSlownik>& s, bool gtu,
                             std::int32_t klucz)
{
    // A source without the code interface gives an empty list, and its rows are written without
    // codes.
    if (!ev) return {};
    const bool jest = gtu ? ev->GetGTU(klucz, s) : ev->GetProcedury(klucz, s);
    // The dictionary is shared between rows and between both kinds of query. A refused query must
    // return an empty list here, or codes left from an earlier query could be taken for this
    // row's.
    if (!jest || !s) return {};
    return s->Wartosci();
}

// One writing of one file. run checks the request, then writes the header and the rows straight
// from the sources, while the row methods add to the counts and sums in w_ that the control
// sections print afterwards. The totals are not reset, so an object serves a single run.
class TZapis
{
public:
    TZapis(const TJpkZrodla& z, const TJpkParametry& p, QIODevice& out) : z_(z), p_(p), out_(out) {}

    TJpkPodsumowanie run()
    {
        // Chosen before the checks because sprawdz reports a missing edition, and everything
        // written later reads the codes and namespaces from it.
        w_.Struktura = WybierzStrukture(p_.Kategoria, p_.DataOd);
        sprawdz();
        // Findings end the run before a writer exists, so a refused request leaves the output
        // device untouched.
        if (!w_.Bledy.isEmpty()) return w_;
        xml::StreamWriter x(out_);
        x.startDocument();
        x.startElement("JPK");
        x.namespaceDeclaration(QString(), ns(*w_.Struktura));
        x.namespaceDeclaration(QStringLiteral("etd"), QString::fromLatin1(w_.Struktura->NamespaceEtd));
        // The other branch needs no category test: the structure table holds just KR, V7M and V7K,
        // and a category without a row was refused by sprawdz.
        if (p_.Kategoria == KategoriaJPK::KR)
            zapiszKR(x);
        else
            zapiszV7(x);
        x.endElement();
        x.endDocument();
        return w_;
    }

private:
    // Gathers findings so the user sees several at once. A bad period or a missing structure
    // returns at once, since the later checks assume both.
    void sprawdz()
    {
        const QString okres = QStringLiteral("%1 – %2").arg(p_.DataOd.toString(QStringLiteral("dd-MM-yyyy")),
                                                            p_.DataDo.toString(QStringLiteral("dd-MM-yyyy")));
        if (!p_.DataOd.isValid() || !p_.DataDo.isValid() || p_.DataDo < p_.DataOd) {
            w_.Bledy << QStringLiteral("Niepoprawny okres pliku JPK.");
            return;
        }
        if (!w_.Struktura) {
            w_.Bledy << QStringLiteral("Brak struktury pliku JPK tego rodzaju dla okresu %1.").arg(okres);
            return;
        }
        // Holds for V7K as well, whose files are also monthly. From 1 February 2024, a month on
        // and a day back gives 29 February, the one end date accepted.
        if (p_.Kategoria != KategoriaJPK::KR &&
            (p_.DataOd.day() != 1 || p_.DataDo != p_.DataOd.addMonths(1).addDays(-1)))
            w_.Bledy << QStringLiteral("Plik JPK_V7 obejmuje jeden pełny miesiąc.");
        const QString nip = tekst(podmiot_.NIP);
        if (!PoprawnyNip(nip))
            w_.Bledy << (nip.isEmpty() ? QStringLiteral("Firma nie ma numeru NIP.")
                                       : QStringLiteral("Numer NIP firmy \"%1\" jest niepoprawny.").arg(nip));
        const QString us = tekst(podmiot_.KodUrzedu);
        if (us.size() != 4 || !std::all_of(us.begin(), us.end(), [](QChar c) { return c.isDigit(); }))
            w_.Bledy << QStringLiteral("Nie podano czterocyfrowego kodu urzędu skarbowego firmy.");
        if (p_.Kategoria != KategoriaJPK::KR && p_.Email.trimmed().isEmpty())
            w_.Bledy << QStringLiteral("Podaj adres e-mail podatnika: plik JPK_V7 go wymaga.");
        if (p_.Kategoria == KategoriaJPK::KR) {
            if (z_.Ksiegi) zakres(*z_.Ksiegi);
        } else {
            if (z_.Vat) zakres(*z_.Vat);
        }
    }

    // The books sources belong to the logged-in year: a period reaching outside it is refused.
    bool zakres(IZxJPKZrodloDanychRokObrotowy& z)
    {
        TZxJPKOkres o{};
        o.DataOd = dzien(p_.DataOd);
        o.DataDo = dzien(p_.DataDo);
        TZxShortText<255> pole{}, komunikat{};
        // The source's own message becomes the finding. An empty message still refuses the file,
        // because run looks at whether the list has entries, not at their text. The return value
        // is not used by sprawdz.
        if (z.SprawdzZakres(o, pole, komunikat)) return true;
        w_.Bledy << tekst(komunikat);
        return false;
    }

    // Writes the header and the taxpayer, the two sections a V7 file opens with. The KR header
    // differs in elements and order, so zapiszKR writes its own.
    void naglowekV7(xml::StreamWriter& x)
    {
        const TJpkStruktura& s = *w_.Struktura;
        x.startElement("Naglowek");
        x.startElement("KodFormularza");
        x.attribute("kodSystemowy", QString::fromLatin1(s.KodSystemowy));
        x.attribute("wersjaSchemy", QString::fromLatin1(s.WersjaSchemy));
        x.text(QString::fromLatin1(s.KodFormularza));
        x.endElement();
        x.element("WariantFormularza", QString::number(s.Wariant));
        x.element("DataWytworzeniaJPK", p_.DataWytworzenia.toString(Qt::ISODate));
        x.element("NazwaSystemu", nazwaSystemu());
        x.startElement("CelZlozenia");
        x.attribute("poz", QStringLiteral("P_7"));
        x.text(QString::number(p_.CelZlozenia));
        x.endElement();
        x.element("KodUrzedu", tekst(podmiot_.KodUrzedu));
        // Year and month can come from the first day alone because sprawdz accepted just one full
        // calendar month.
        x.element("Rok", QString::number(p_.DataOd.year()));
        x.element("Miesiac", QString::number(p_.DataOd.month()));
        x.endElement();

        x.startElement("Podmiot1");
        x.attribute("rola", QStringLiteral("Podatnik"));
        // Both branches leave their element open, so that the e-mail and telephone shared below
        // land inside it; the first of the two closing calls ends it and the second ends Podmiot1.
        // The names for a natural person come from the etd namespace, those for other taxpayers
        // from the structure's own.
        if (podmiot_.OsobaFizyczna) {
            x.startElement("OsobaFizyczna");
            x.element("etd:NIP", NipCyfry(tekst(podmiot_.NIP)));
            x.element("etd:ImiePierwsze", tekst(podmiot_.ImiePierwsze));
            x.element("etd:Nazwisko", tekst(podmiot_.Nazwisko));
            x.element("etd:DataUrodzenia", dataJpk(data(podmiot_.DataUrodzenia)));
        } else {
            x.startElement("OsobaNiefizyczna");
            x.element("NIP", NipCyfry(tekst(podmiot_.NIP)));
            x.element("PelnaNazwa", tekst(podmiot_.NazwaPelna));
        }
        x.element("Email", p_.Email.trimmed());
        if (!p_.Telefon.trimmed().isEmpty()) x.element("Telefon", p_.Telefon.trimmed());
        x.endElement();
        x.endElement();
    }

    QString nazwaSystemu() { return z_.NazwaSystemu; }

    // The order of the calls is the order of the sections: header, declaration, then the register
    // with sales, their control, purchases and their control.
    void zapiszV7(xml::StreamWriter& x)
    {
        IZxJPKZrodloEVAT* zrodlo = z_.Vat.get();
        naglowekV7(x);
        // The declaration part is written when the period has a stored one and the edition has a
        // form for it; otherwise the file goes straight on to the register.
        if (z_.Deklaracja)
            if (const TJpkDeklaracjaWzor* wzor = WzorDeklaracjiJpk(*w_.Struktura))
                ZapiszDeklaracjeJpk(x, *wzor, *z_.Deklaracja);
        const bool wariant1 = w_.Struktura->Wariant == 1;
        // The codes come through a second interface of the same source. When it is not supported,
        // ev is null and numery answers with empty lists.
        auto ev = Supports<IZxJPKDaneEVAT>(static_cast<IUnknown*>(zrodlo));
        x.startElement("Ewidencja");
        const double od = dzien(p_.DataOd), doDnia = dzien(p_.DataDo);
        // A side that does not open still gets its control section, with a count of 0 and a tax of
        // 0.00.
        if (zrodlo->OtworzSprzedaz(od, doDnia)) {
            TZxJPKWierszSprzedazy r{};
            while (zrodlo->NastepnaSprzedaz(r))
                sprzedaz(x, r, ev.get(), wariant1);
        }
        // Must follow the row loop: the count and the tax are built up by sprzedaz as it writes.
        kontrola(x, "SprzedazCtrl", "LiczbaWierszySprzedazy", w_.WierszeSprzedazy, "PodatekNalezny",
                 w_.PodatekNalezny);
        if (zrodlo->OtworzZakup(od, doDnia)) {
            TZxJPKWierszZakupu r{};
            while (zrodlo->NastepnyZakup(r))
                zakup(x, r, ev.get(), wariant1);
        }
        kontrola(x, "ZakupCtrl", "LiczbaWierszyZakupow", w_.WierszeZakupu, "PodatekNaliczony",
                 w_.PodatekNaliczony);
        x.endElement();
    }

    // A side's control section: its row count and its tax.
    static void kontrola(xml::StreamWriter& x, const char* sekcja, const char* liczba, int wiersze,
                         const char* podatek, double kwota)
    {
        x.startElement(sekcja);
        x.element(liczba, QString::number(wiersze));
        x.element(podatek, KwotaJpk(kwota));
        x.endElement();
    }

    static void kontrahent(xml::StreamWriter& x, const QString& kraj, const QString& nip,
                           const QString& nazwa, const char* elNr, const char* elNazwa)
    {
        if (!kraj.isEmpty()) x.element("KodKrajuNadaniaTIN", kraj);
        // The number and name elements are written even without data, with BRAK in place of the
        // value. The country code above is simply left out.
        x.element(elNr, nip.isEmpty() ? QStringLiteral("BRAK") : nip);
        x.element(elNazwa, nazwa.isEmpty() ? QStringLiteral("BRAK") : nazwa);
    }

    // Walks the table rather than the row's list, so the elements come out in table order whatever
    // order the codes arrived in.
    static void procedury(xml::StreamWriter& x, const QVector<std::int32_t>& nr, const TProcedura* tab,
                          int ile, bool wariant1)
    {
        const char* ostatni = nullptr;
        for (int i = 0; i < ile; ++i) {
            const char* el = wariant1 ? tab[i].Wariant1 : tab[i].Wariant2;
            // An empty name means the edition has no such element: number 13 gives MPP in the
            // first edition and nothing in the second.
            if (!*el || !nr.contains(tab[i].Numer)) continue;
            // A row with numbers 1 and 2 gets one WSTO_EE in the second edition; in the first the
            // names differ, and both SW and EE are written.
            if (ostatni && std::strcmp(ostatni, el) == 0) continue; // two numbers on one element
            x.element(el, QStringLiteral("1"));
            ostatni = el;
        }
    }

    void sprzedaz(xml::StreamWriter& x, const TZxJPKWierszSprzedazy& r, IZxJPKDaneEVAT* ev, bool wariant1)
    {
        // Counted before writing, so the rows number from 1 and the last number equals the count
        // in the control section.
        ++w_.WierszeSprzedazy;
        x.startElement("SprzedazWiersz");
        x.element("LpSprzedazy", QString::number(w_.WierszeSprzedazy));
        kontrahent(x, tekst(r.KodKraju), tekst(r.NIP), tekst(r.Kontrahent), "NrKontrahenta",
                   "NazwaKontrahenta");
        x.element("DowodSprzedazy", tekst(r.NumerDowodu));
        // An entry without its document's date is dated by its VAT date.
        const QDate wystawienia = data(r.DataDowodu > 0 ? r.DataDowodu : r.DataVat);
        x.element("DataWystawienia", dataJpk(wystawienia));
        const QDate sprzedazy = data(r.DataSprzedazy);
        // The sale date is written when the row has one and it differs from the date of issue just
        // written.
        if (sprzedazy.isValid() && sprzedazy != wystawienia) x.element("DataSprzedazy", dataJpk(sprzedazy));
        // A type outside 0 to 2 marks no special document, and the element is left out.
        if (r.TypDowodu >= 0 && r.TypDowodu < 3)
            x.element("TypDokumentu", QString::fromLatin1(kTypDowoduSprzedazy[r.TypDowodu]));
        // Kept in a local list because the procedure query below reuses the same dictionary
        // object.
        const QVector<std::int32_t> gtu = numery(ev, slownik_, true, r.Klucz);
        for (int g = 1; g <= 13; ++g)
            if (gtu.contains(g)) x.element(kGtu[g - 1], QStringLiteral("1"));
        procedury(x, numery(ev, slownik_, false, r.Klucz), kProceduryS, int(std::size(kProceduryS)),
                  wariant1);
        for (const TPoleKwoty& p : kSprzedaz) {
            const double v = suma(r.Kwoty, p);
            if (zero(v)) continue;
            x.element(p.Nazwa, KwotaJpk(v));
            // With K_19 at 1000, K_20 at 230 and K_38 at 30, the row adds 0 + 230 - 30 = 200 to
            // the tax due.
            w_.PodatekNalezny += p.Podatek * v;
        }
        // Written for information beside the K elements; it does not enter the control sum.
        if (!zero(r.SprzedazBruttoMarza)) x.element("SprzedazVAT_Marza", KwotaJpk(r.SprzedazBruttoMarza));
        x.endElement();
    }

    // The purchase counterpart of sprzedaz: same numbering from 1 and same skipping of zero
    // amounts, but with no GTU codes and with its own tables.
    void zakup(xml::StreamWriter& x, const TZxJPKWierszZakupu& r, IZxJPKDaneEVAT* ev, bool wariant1)
    {
        ++w_.WierszeZakupu;
        x.startElement("ZakupWiersz");
        x.element("LpZakupu", QString::number(w_.WierszeZakupu));
        kontrahent(x, tekst(r.KodKraju), tekst(r.NIP), tekst(r.Kontrahent), "NrDostawcy", "NazwaDostawcy");
        x.element("DowodZakupu", tekst(r.NumerDowodu));
        // As with sales, the VAT date stands in when the document has no date of its own.
        x.element("DataZakupu", dataJpk(data(r.DataDowodu > 0 ? r.DataDowodu : r.DataVat)));
        const QDate wplywu = data(r.DataOtrzymania);
        if (wplywu.isValid()) x.element("DataWplywu", dataJpk(wplywu));
        if (r.TypDowodu >= 0 && r.TypDowodu < 3)
            x.element("DokumentZakupu", QString::fromLatin1(kTypDowoduZakupu[r.TypDowodu]));
        procedury(x, numery(ev, slownik_, false, r.Klucz), kProceduryZ, int(std::size(kProceduryZ)),
                  wariant1);
        // The record keeps its amounts in two arrays. Joining them lets kZakup use one index: K_45
        // reads index 5 from the first array, K_46 reads index 6, which is Kwoty2[0].
        double kwoty[8];
        std::copy(std::begin(r.Kwoty), std::end(r.Kwoty), kwoty);
        kwoty[6] = r.Kwoty2[0];
        kwoty[7] = r.Kwoty2[1];
        for (const TPoleKwoty& p : kZakup) {
            const double v = suma(kwoty, p);
            if (zero(v)) continue;
            x.element(p.Nazwa, KwotaJpk(v));
            // The tax amounts count with +1, so a negative correction lowers the sum by itself;
            // the bases K_40 and K_42 add nothing.
            w_.PodatekNaliczony += p.Podatek * v;
        }
        if (!zero(r.ZakupBruttoMarza)) x.element("ZakupVAT_Marza", KwotaJpk(r.ZakupBruttoMarza));
        x.endElement();
    }

    // Writes the books in section order: header, firm, accounts, journal with its control,
    // postings with theirs. Journal and postings are produced in one pass over the documents,
    // which is why a second writer is needed.
    void zapiszKR(xml::StreamWriter& x)
    {
        IZxJPKDaneKR* kr = z_.Ksiegi.get();
        const TJpkStruktura& s = *w_.Struktura;
        x.startElement("Naglowek");
        x.startElement("KodFormularza");
        x.attribute("kodSystemowy", QString::fromLatin1(s.KodSystemowy));
        x.attribute("wersjaSchemy", QString::fromLatin1(s.WersjaSchemy));
        x.text(QString::fromLatin1(s.KodFormularza));
        x.endElement();
        x.element("WariantFormularza", QString::number(s.Wariant));
        x.element("CelZlozenia", QString::number(p_.CelZlozenia));
        x.element("DataWytworzeniaJPK", p_.DataWytworzenia.toString(Qt::ISODate));
        x.element("DataOd", dataJpk(p_.DataOd));
        x.element("DataDo", dataJpk(p_.DataDo));
        x.element("DomyslnyKodWaluty", QStringLiteral("PLN"));
        x.element("KodUrzedu", tekst(podmiot_.KodUrzedu));
        x.endElement();
        podmiotKR(x);

        // The period is set before the accounts and documents are opened, as the opening calls do
        // not carry it.
        kr->UstawOkres(dzien(p_.DataOd), dzien(p_.DataDo));
        if (kr->OtworzKonta()) {
            TZxJPKKonto k{};
            while (kr->NastepneKonto(k))
                konto(x, k);
        }
        // The postings' section follows the journal's control: it goes to a
        // scratch file while the journal is written, then is copied after it.
        QTemporaryFile zapisy;
        // Throws instead of adding a finding, because the header and the accounts have already
        // been sent to the output by now.
        if (!zapisy.open()) throw xml::Error(QStringLiteral("Nie można utworzyć pliku tymczasowego."));
        {
            // This writer starts no document and declares no namespaces, so it leaves a bare run
            // of KontoZapis elements that fits inside the JPK element of the main file.
            xml::StreamWriter z(zapisy);
            std::int32_t liczba = 0;
            if (kr->OtworzDokumenty(liczba)) {
                TZxJPKDokument d{};
                while (kr->NastepnyDokument(d))
                    dokument(x, z, *kr, d);
            }
            // Without this the last postings could still sit in the writer when the scratch file
            // is read back.
            z.flush();
        }
        x.startElement("DziennikCtrl");
        x.element("LiczbaWierszyDziennika", QString::number(w_.WierszeDziennika));
        x.element("SumaKwotOperacji", KwotaJpk(w_.SumaDziennika));
        x.endElement();
        x.flush();
        // The writing left the scratch file at its end. It is rewound, then copied in pieces of
        // 65536 bytes so a large set of postings is not held in memory. The copy is raw because
        // the text is finished markup and escaping it again would spoil it.
        zapisy.seek(0);
        while (!zapisy.atEnd())
            x.raw(zapisy.read(1 << 16));
        x.startElement("KontoZapisCtrl");
        x.element("LiczbaWierszyKontoZapisj", QString::number(w_.WierszeZapisow));
        x.element("SumaWinien", KwotaJpk(w_.SumaWinien));
        x.element("SumaMa", KwotaJpk(w_.SumaMa));
        x.endElement();
    }

    void podmiotKR(xml::StreamWriter& x)
    {
        // For elements that may be missing, here REGON, street and flat number. The others are
        // written even when their text is empty.
        const auto opt = [&x](const char* el, const QString& v) {
            if (!v.isEmpty()) x.element(el, v);
        };
        x.startElement("Podmiot1");
        x.startElement("IdentyfikatorPodmiotu");
        x.element("etd:NIP", NipCyfry(tekst(podmiot_.NIP)));
        x.element("etd:PelnaNazwa", tekst(podmiot_.NazwaPelna));
        opt("etd:REGON", tekst(podmiot_.REGON));
        x.endElement();
        x.startElement("AdresPodmiotu");
        const QString kraj = tekst(podmiot_.KodKraju);
        // A firm without a country code is taken as Polish.
        x.element("etd:KodKraju", kraj.isEmpty() ? QStringLiteral("PL") : kraj);
        x.element("etd:Wojewodztwo", tekst(podmiot_.Wojewodztwo));
        x.element("etd:Powiat", tekst(podmiot_.Powiat));
        x.element("etd:Gmina", tekst(podmiot_.Gmina));
        opt("etd:Ulica", tekst(podmiot_.Ulica));
        x.element("etd:NrDomu", tekst(podmiot_.Dom));
        opt("etd:NrLokalu", tekst(podmiot_.Lokal));
        x.element("etd:Miejscowosc", tekst(podmiot_.Miejscowosc));
        x.element("etd:KodPocztowy", tekst(podmiot_.KodPocztowy));
        x.element("etd:Poczta", tekst(podmiot_.Poczta));
        x.endElement();
        x.endElement();
    }

    // Writes one account with its balances and turnovers and counts it; the accounts section has
    // no control element.
    void konto(xml::StreamWriter& x, const TZxJPKKonto& k)
    {
        ++w_.Konta;
        const QString numer = tekst(k.Numer);
        x.startElement("ZOiS");
        x.attribute("typ", QStringLiteral("G"));
        x.element("KodKonta", numer);
        x.element("OpisKonta", tekst(k.Nazwa));
        x.element("TypKonta", tekst(k.Typ));
        // The group is the first character of the account number: 201-1 gives code 2 and the
        // description Zespół 2.
        x.element("KodZespolu", numer.left(1));
        x.element("OpisZespolu", QStringLiteral("Zespół %1").arg(numer.left(1)));
        x.element("KodKategorii", tekst(k.Syntetyka));
        x.element("OpisKategorii", tekst(k.NazwaSyntetyki));
        const QString analityka = tekst(k.Analityka);
        // The subcategory pair is written together or not at all, depending on whether the account
        // has an analytic part.
        if (!analityka.isEmpty()) {
            x.element("KodPodkategorii", analityka);
            x.element("OpisPodkategorii", tekst(k.NazwaAnalityki));
        }
        x.element("BilansOtwarciaWinien", KwotaJpk(k.BoSaldoWn));
        x.element("BilansOtwarciaMa", KwotaJpk(k.BoSaldoMa));
        x.element("ObrotyWinien", KwotaJpk(k.ObrotyWn));
        x.element("ObrotyMa", KwotaJpk(k.ObrotyMa));
        x.element("ObrotyWinienNarast", KwotaJpk(k.ObrotyNarWn));
        x.element("ObrotyMaNarast", KwotaJpk(k.ObrotyNarMa));
        // The closing balances come from the cumulative fields, like the Narast turnovers above,
        // and not from the period's turnovers.
        x.element("SaldoWinien", KwotaJpk(k.SaldoNarWn));
        x.element("SaldoMa", KwotaJpk(k.SaldoNarMa));
        x.endElement();
    }

    // Reads the document's postings before writing its journal row, because the row carries their
    // sum. Postings go to z and the journal row to x: two postings of 100.00 and 23.00 give two
    // KontoZapis elements and one row of 123.00. A document without postings still gets a row,
    // with 0.00.
    void dokument(xml::StreamWriter& x, xml::StreamWriter& z, IZxJPKDaneKR& kr, const TZxJPKDokument& d)
    {
        double kwota = 0;
        if (kr.OtworzZapisy(d.ID)) {
            TZxJPKZapis r{};
            while (kr.NastepnyZapis(r)) {
                kwota += r.Kwota;
                zapis(z, r);
            }
        }
        ++w_.WierszeDziennika;
        w_.SumaDziennika += kwota;
        x.startElement("Dziennik");
        x.attribute("typ", QStringLiteral("G"));
        x.element("LpZapisuDziennika", QString::number(w_.WierszeDziennika));
        x.element("NrZapisuDziennika", tekst(d.Numer));
        x.element("OpisDziennika", tekst(d.Dziennik));
        x.element("NrDowoduKsiegowego", tekst(d.NumerDowodu));
        x.element("RodzajDowodu", tekst(d.OpisTypu));
        // No operation date of its own: the document's.
        x.element("DataOperacji", dataJpk(data(d.DataOperacji > 0 ? d.DataOperacji : d.DataDowodu)));
        x.element("DataDowodu", dataJpk(data(d.DataDowodu)));
        x.element("DataKsiegowania", dataJpk(data(d.DataKs)));
        x.element("KodOperatora", tekst(d.KodOper));
        x.element("OpisOperacji", tekst(d.Opis));
        x.element("DziennikKwotaOperacji", KwotaJpk(kwota));
        x.endElement();
    }

    // Writes one posting with both its sides and adds to the two sums. Postings are numbered
    // through the whole file, not anew for each document.
    void zapis(xml::StreamWriter& z, const TZxJPKZapis& r)
    {
        ++w_.WierszeZapisow;
        const QString wn = tekst(r.KontoWn), ma = tekst(r.KontoMa);
        const QString wal = tekst(r.KodWal);
        // An empty currency code counts as złoty, like PLN, and brings no currency elements.
        const bool obca = !wal.isEmpty() && wal != QLatin1String("PLN");
        // A side without an account counts as zero: 50.00 with just a debit account adds 50 to
        // SumaWinien and nothing to SumaMa, so one-sided postings make the two totals differ.
        const double kwotaWn = wn.isEmpty() ? 0 : r.Kwota, kwotaMa = ma.isEmpty() ? 0 : r.Kwota;
        w_.SumaWinien += kwotaWn;
        w_.SumaMa += kwotaMa;
        z.startElement("KontoZapis");
        z.attribute("typ", QStringLiteral("G"));
        z.element("LpZapisu", QString::number(w_.WierszeZapisow));
        z.element("NrZapisu", tekst(r.NumerDokumentu));
        // Writes one side of the posting. A side without an account keeps its first two elements,
        // with the text null and 0.00, and loses the currency and description. Both sides share
        // the posting's one foreign amount and one description.
        const auto strona = [&](const char* konto, const char* kwota, const char* kwotaWal,
                                const char* kodWal, const char* opis, const QString& numer, double v) {
            z.element(konto, numer.isEmpty() ? QStringLiteral("null") : numer);
            z.element(kwota, KwotaJpk(v));
            if (obca && !numer.isEmpty()) {
                z.element(kwotaWal, KwotaJpk(r.KwotaWal));
                z.element(kodWal, wal);
            }
            if (!numer.isEmpty()) z.element(opis, tekst(r.Opis));
        };
        strona("KodKontaWinien", "KwotaWinien", "KwotaWinienWaluta", "KodWalutyWinien", "OpisZapisuWinien",
               wn, kwotaWn);
        strona("KodKontaMa", "KwotaMa", "KwotaMaWaluta", "KodWalutyMa", "OpisZapisuMa", ma, kwotaMa);
        z.endElement();
    }

    // The sources, the parameters and the device are held by reference and must outlive the
    // object.
    const TJpkZrodla& z_;
    const TJpkParametry& p_;
    QIODevice& out_;
    TJpkPodsumowanie w_;
    // A shortcut into z_, so it has to stay declared after it: members are initialised in the
    // order of their declaration.
    const TZxJPKPodmiot& podmiot_ = z_.Podmiot;
    ZxPtr<IZxJPKRejestrVatSlownik> slownik_;
};

} // namespace

// Rounds to the grosz and writes two decimals with a dot and no thousands separator, whatever the
// user's locale: 1234.5 becomes 1234.50.
QString KwotaJpk(double Kwota)
{
    return QString::number(double(RoundToDecimals(2, Kwota)), 'f', 2);
}

// Works on sources already gathered by the caller; the overload below collects them from the
// program's data object first.
TJpkPodsumowanie ZapiszJpk(const TJpkZrodla& Zrodla, const TJpkParametry& P, QIODevice& Out)
{
    TZapis z(Zrodla, P, Out);
    return z.run();
}

// Asks the provider just for what the category needs: the books for KR, the VAT register and the
// stored declaration for the others.
TJpkPodsumowanie ZapiszJpk(IZxJPKDane& Dane, const TJpkParametry& P, QIODevice& Out)
{
    TJpkZrodla z;
    ZxPtr<IZxJPKAdmin> admin;
    Dane.GetAdmin(admin);
    if (admin) admin->GetPodmiot(z.Podmiot);
    Dane.GetNazwaSystemu(z.NazwaSystemu);
    if (P.Kategoria == KategoriaJPK::KR) {
        Dane.GetZrodloKR(z.Ksiegi);
    } else {
        Dane.GetZrodloVat7(z.Vat);
        // The declaration part stored for the period (for V7K, in the file of the quarter's last month).
        ZxPtr<IZxJPKDeklaracje> deklaracje;
        Dane.GetDeklaracje(deklaracje);
        if (deklaracje) {
            TZxJPKOkres o{};
            o.Rodzaj = P.Kategoria;
            o.DataOd = dzien(P.DataOd);
            o.DataDo = dzien(P.DataDo);
            TZxJPKDeklaracjaInfo info{};
            // The info record starts zeroed, so when no declaration is found its ID stays 0, none
            // is fetched, and zapiszV7 leaves the declaration part out.
            deklaracje->Znajdz(o, info);
            if (info.ID > 0) deklaracje->GetDeklaracja(info.ID, z.Deklaracja);
        }
    }
    return ZapiszJpk(z, P, Out);
}
