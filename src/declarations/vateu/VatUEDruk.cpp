// The printed sheets of VAT-UE and VAT-UEK versions 1 to 3; see VatUEDruk.h.
#include "declarations/vateu/VatUEDruk.h"

#include "app/GlobalRoutines.h"
#include "declarations/vateu/VatUEEdycje.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

#include <algorithm>
#include <set>
#include <stdexcept>

namespace {

const QString kKatalog = QStringLiteral(":/vateu/druki/");

// An offset in whole millimetres; anything else stops the printout.
std::optional<int> przesuniecie(const std::function<QString(const char*)>& param, const char* klucz,
                                services::Findings& F)
{
    // Surrounding blanks are accepted, but an empty text or one like "2.5" is not a whole number
    // and gives the error finding.
    const QString tekst = param(klucz);
    bool ok = false;
    const int v = tekst.trimmed().toInt(&ok);
    if (ok) return v;
    F << services::Finding::error(
        QString::fromLatin1(klucz),
        QStringLiteral("Przesunięcie marginesu wydruku VAT-UE (%1 = \"%2\") nie jest liczbą całkowitą [mm].")
            .arg(QLatin1String(klucz), tekst));
    return std::nullopt;
}

// A non-empty argument holds the line number of a part row; header fields have none.
bool jestWierszem(const vat7::TElementDruku& p)
{
    return !p.argument.isEmpty();
}

// "qrlPoz_D_B_C2" → 'D'; "qrlPoz_B_22_C" → 'B'.
QChar literaWiersza(const vat7::TElementDruku& p)
{
    // The prefix "qrlPoz_" takes seven characters, so the part letter sits at index 7. A shorter
    // name gives a null QChar.
    return p.nazwa.size() > 7 ? p.nazwa[7] : QChar();
}

// Gives the RODZAJ value that the row filter uses. Whatever is not C or D counts as 3, so callers
// pass part letters only.
int rodzajCzesci(QChar P)
{
    return P == u'C' ? 1 : (P == u'D' ? 2 : 3);
}

// Ends on the first matching row, or at eof when there is none; the callers rely on that starting
// position.
void filtruj(db::Dataset& Rows, int Rodzaj)
{
    Rows.setFilter(QStringLiteral("RODZAJ=%1").arg(Rodzaj));
    Rows.setFiltered(true);
    Rows.first();
}

} // namespace

// ---- settings ------------------------------------------------------------------------

std::optional<TUstawieniaDrukuVatUE> UstawieniaDrukuVatUE(const std::function<QString(const char*)>& param,
                                                          services::Findings& F)
{
    TUstawieniaDrukuVatUE u;
    u.Oryginal = param("VATUEORG") == QLatin1String("T");
    // The offsets matter only on the original paper form, so on plain paper a bad offset parameter
    // does not stop the printout.
    if (!u.Oryginal) return u;
    const auto lewy = przesuniecie(param, "VATUELEWY1", F);
    const auto gora = przesuniecie(param, "VATUEGORA1", F);
    // Both offsets are read before this test, so two bad values give two findings at once.
    if (!lewy || !gora) return std::nullopt;
    u.Lewy = *lewy;
    u.Gora = *gora;
    return u;
}

std::optional<TUstawieniaDrukuVatUE> UstawieniaDrukuVatUE(services::Findings& F)
{
    return UstawieniaDrukuVatUE([](const char* klucz) { return RokParam(klucz); }, F);
}

// ---- the page ----------------------------------------------------------------------------

TfrmRepVatUEStrona::TfrmRepVatUEStrona(const QString& Klasa, int Wersja, TArkuszVatUE Arkusz)
    : vat7::TStronaDruku(vat7::OpisStrony(Klasa, kKatalog)), wersja_(Wersja), arkusz_(Arkusz)
{
}

// Lists the part letters in the order their fields first occur in the page description. FillReport
// picks the first or second part of a sheet by this order.
QString TfrmRepVatUEStrona::Czesci() const
{
    QString out;
    for (const vat7::TElementDruku* p : opis_.pola())
        if (jestWierszem(*p) && !out.contains(literaWiersza(*p))) out += literaWiersza(*p);
    return out;
}

std::vector<int> TfrmRepVatUEStrona::Wiersze(QChar P) const
{
    std::set<int> r;
    for (const vat7::TElementDruku* p : opis_.pola())
        if (jestWierszem(*p) && (P.isNull() || literaWiersza(*p) == P)) r.insert(p->argument.toInt());
    return {r.begin(), r.end()};
}

void TfrmRepVatUEStrona::tryb(const TUstawieniaDrukuVatUE& U)
{
    // Once per page, also when it is filled once per part.
    if (trybUstawiony_) return;
    // The offsets are added to the margins, so a second run would shift the page twice: with Lewy
    // = 3 and two parts on a sheet the margin would grow by 6.
    trybUstawiony_ = true;
    if (!U.Oryginal) return;
    leftMargin += U.Lewy;
    topMargin += U.Gora;
    // On the original form only data fields print, since the paper already carries the rest. This
    // must run before the fields are filled: a square shows its mark through enabled, and a later
    // run would switch unmarked squares back on.
    for (const vat7::TElementDruku& e : opis_.elementy) {
        bool drukuj = e.typ == vat7::TElementDruku::Typ::Pole;
        // The main form's second sheet takes only its part rows onto the paper form.
        if (drukuj && arkusz_ == TArkuszVatUE::Glowny2)
            drukuj = e.kolumna.startsWith(QLatin1String("Poz_C_")) || e.kolumna.startsWith(QLatin1String("Poz_D_")) ||
                     e.kolumna.startsWith(QLatin1String("Poz_E_"));
        component(e.nazwa)->enabled = drukuj;
    }
}

// Null and zero differ: null prints nothing, while zero prints as an amount unless PustaGdyZero is
// set, as it is for correction rows.
QString TfrmRepVatUEStrona::kwota(const db::Field& f, const TUstawieniaDrukuVatUE& U, bool PustaGdyZero) const
{
    // An empty line of the form has no amount at all.
    if (f.isNull()) return QString();
    const double v = f.asDouble();
    if (PustaGdyZero && v == 0) return QString();
    // Two decimals are used only for version 1 on plain paper and only while PelneZlote is off;
    // other printouts show whole amounts.
    const bool grosze = wersja_ == 1 && !U.Oryginal && !PelneZlote;
    return vat7::TekstKwotyDruku(v, grosze ? 2 : 0);
}

void TfrmRepVatUEStrona::ustaw(const vat7::TElementDruku& p, const db::Field& f, const TUstawieniaDrukuVatUE& U,
                               bool PustaGdyZero)
{
    // The label pointer is used only for fields that carry text. A square has no caption to set
    // and is shown or hidden instead.
    report::Element* el = component(p.nazwa);
    auto* l = static_cast<report::Label*>(el);
    switch (p.rodzaj) {
    case vat7::TRodzajPolaDruku::Kwota:
        l->caption = kwota(f, U, PustaGdyZero);
        break;
    case vat7::TRodzajPolaDruku::Kwadrat:
        el->enabled = !f.isNull() && f.asBool();
        break;
    case vat7::TRodzajPolaDruku::Data:
        // No date, or the zero date of the old files, prints nothing.
        l->caption = !f.isNull() && f.asDate() > QDate(1899, 12, 30) ? vat7::TekstDatyDruku(f) : QString();
        break;
    default:
        l->caption = f.isNull() ? QString() : f.asString();
        break;
    }
}

void TfrmRepVatUEStrona::naglowek(db::Dataset& Header, const QString& Numer, const TUstawieniaDrukuVatUE& U)
{
    for (const vat7::TElementDruku* p : opis_.pola()) {
        // Part rows are filled separately, from the row dataset.
        if (jestWierszem(*p)) continue;
        if (p->kolumna.startsWith(u'=')) { // the attachment's number or the copy's text
            static_cast<report::Label*>(component(p->nazwa))->caption = Numer;
            continue;
        }
        ustaw(*p, Header.fieldByName(p->kolumna), U, false);
    }
    // From version 2 a monthly declaration shows its month, a quarterly one its quarter.
    auto* miesiac = dynamic_cast<report::Label*>(component(QStringLiteral("qrlPoz_4")));
    auto* kwartal = dynamic_cast<report::Label*>(component(QStringLiteral("qrlPoz_5")));
    // Needs both labels on the page; a sheet lacking either is left alone. A null or zero Poz_4
    // means a quarterly declaration, so the month is cleared; with Poz_4 = 7 the quarter is
    // cleared.
    if (wersja_ >= 2 && miesiac && kwartal) {
        const db::Field& m = Header.fieldByName(QStringLiteral("Poz_4"));
        if (m.isNull() || m.asInt() < 1)
            miesiac->caption.clear();
        else
            kwartal->caption.clear();
    }
    if (opis_.klasa == u"TfrmRepVATUE_V2_1") {
        const auto liczba = [&](const char* k) {
            const db::Field& f = Header.fieldByName(QLatin1String(k));
            return f.isNull() ? 0 : f.asInt();
        };
        const int rok = liczba("Poz_6");
        // The new wording starts with the third quarter or July of 2011. Quarter 2 of 2011 gives
        // the old text, and so does June; month 7 gives the new one.
        const bool nowe = rok > 2011 || (rok == 2011 && (liczba("Poz_5") >= 3 || liczba("Poz_4") >= 7));
        if (auto* l = dynamic_cast<report::Label*>(component(QStringLiteral("lblMiejsceSkladania1"))))
            l->caption = nowe ? QStringLiteral("Podatnicy nieposiadający siedziby działalności gospodarczej lub "
                                               "stałego miejsca prowadzenia działalności gospodarczej na")
                              : QStringLiteral("Podatnicy nieposiadający stałego miejsca zamieszkania lub siedziby "
                                               "albo stałego miejsca prowadzenia działalności na");
    }
}

// Prints from the dataset's current row and leaves the cursor after the last row used, without
// rewinding. That lets the second sheet of an attachment go on where the first stopped.
void TfrmRepVatUEStrona::wierszeZalacznika(db::Dataset& Rows, const TUstawieniaDrukuVatUE& U)
{
    for (int r : Wiersze()) {
        const QString nr = QString::number(r);
        const bool koniec = Rows.eof();
        for (const vat7::TElementDruku* p : opis_.pola()) {
            if (p->argument != nr) continue;
            // Lines beyond the last row are blanked explicitly, squares included.
            if (koniec) {
                if (p->rodzaj == vat7::TRodzajPolaDruku::Kwadrat)
                    component(p->nazwa)->enabled = false;
                else
                    static_cast<report::Label*>(component(p->nazwa))->caption.clear();
            } else {
                ustaw(*p, Rows.fieldByName(p->kolumna), U, false);
            }
        }
        if (!koniec) Rows.next();
    }
}

// Position carries the progress of a part between copies: 0 means not begun, -1 finished, and
// another value is the ID of the last row printed. Row IDs must therefore differ from 0 and -1.
void TfrmRepVatUEStrona::czescKorekty(QChar P, int& Position, db::Dataset& Rows, const TUstawieniaDrukuVatUE& U)
{
    std::vector<const vat7::TElementDruku*> pola;
    for (const vat7::TElementDruku* p : opis_.pola())
        if (jestWierszem(*p) && literaWiersza(*p) == P) pola.push_back(p);
    // Blanks the part's lines first, so that a finished part, or one with fewer rows than lines,
    // prints empty there.
    for (const vat7::TElementDruku* p : pola) {
        if (p->rodzaj == vat7::TRodzajPolaDruku::Kwadrat)
            component(p->nazwa)->enabled = false;
        else
            static_cast<report::Label*>(component(p->nazwa))->caption.clear();
    }
    if (Position == -1) return;
    // The row dataset is shared by the parts and refiltered between them, so its cursor cannot be
    // trusted to stay put. The place is found again by ID: with Position 12 and rows 11, 12, 15
    // printing resumes at 15.
    Rows.first();
    if (Position != 0) {
        while (!Rows.eof() && Rows.fieldByName(QStringLiteral("ID")).asInt() != Position)
            Rows.next();
        if (Rows.eof()) { // the row is gone: the part ends here
            Position = -1;
            return;
        }
        Rows.next();
    }
    for (int r : Wiersze(P)) {
        if (Rows.eof()) break;
        const QString nr = QString::number(r);
        for (const vat7::TElementDruku* p : pola)
            if (p->argument == nr) ustaw(*p, Rows.fieldByName(p->kolumna), U, true);
        // Saved before moving on, so Position names the last row really printed when the lines run
        // out.
        Position = Rows.fieldByName(QStringLiteral("ID")).asInt();
        Rows.next();
    }
    // Catches the exact fit: with six lines and six rows the part is finished at once, and the
    // next copy does not look for more.
    if (Rows.eof()) Position = -1;
}

void TfrmRepVatUEStrona::FillReport(db::Dataset& Data, const TUstawieniaDrukuVatUE& U)
{
    tryb(U);
    // An attachment's second sheet gets the row dataset as Data; the other sheets get the header.
    if (arkusz_ == TArkuszVatUE::Zalacznik2)
        wierszeZalacznika(Data, U);
    else
        naglowek(Data, QString(), U);
}

void TfrmRepVatUEStrona::FillReport(int Number, db::Dataset& Header, db::Dataset& Rows, const TUstawieniaDrukuVatUE& U)
{
    // The margins and switches come first, then the header, then the rows from the current cursor
    // position.
    tryb(U);
    naglowek(Header, QString::number(Number), U);
    wierszeZalacznika(Rows, U);
}

void TfrmRepVatUEStrona::FillReport(const QString& CopyText, int& Position, db::Dataset& Header, db::Dataset& Rows,
                                    bool FirstPart, const TUstawieniaDrukuVatUE& U)
{
    tryb(U);
    naglowek(Header, CopyText, U);
    const QString czesci = Czesci();
    if (czesci.isEmpty()) return;
    // Fills one part per call. A sheet with two parts needs two calls, the second with FirstPart
    // false; a sheet with a single part uses that part whichever value is passed.
    czescKorekty(FirstPart || czesci.size() < 2 ? czesci[0] : czesci[1], Position, Rows, U);
}

// ---- page sets ----------------------------------------------------------------------------

const std::vector<TZestawDrukuVatUE>& ZestawyDrukuVatUE()
{
    // Built once, on first use. The position of an attachment in its list is its RODZAJ less one,
    // so the order A, B, C must be kept. The last number is the count of rows of one part that fit
    // in a copy of a correction; declarations do not use it and have 0.
    static const std::vector<TZestawDrukuVatUE> zestawy = [] {
        const auto arkusze = [](const char* rdzen) {
            return QStringList{QLatin1String(rdzen) + QStringLiteral("_1"), QLatin1String(rdzen) + QStringLiteral("_2")};
        };
        std::vector<TZestawDrukuVatUE> z;
        z.push_back({false, 1, QStringLiteral("F00008QZ"), QStringLiteral("F00009QZ"), arkusze("TfrmRepVATUE_V1"),
                     {arkusze("TfrmRepVATUE_A_V1"), arkusze("TfrmRepVATUE_B_V1")}, 0});
        z.push_back({false, 2, QStringLiteral("F00017QZ"), QStringLiteral("F00018QZ"), arkusze("TfrmRepVATUE_V2"),
                     {arkusze("TfrmRepVATUE_A_V2"), arkusze("TfrmRepVATUE_B_V2"), arkusze("TfrmRepVATUE_C_V1")}, 0});
        z.push_back({false, 3, QStringLiteral("F00029QZ"), QStringLiteral("F00030QZ"), arkusze("TfrmRepVATUE_V3"),
                     {arkusze("TfrmRepVATUE_A_V3"), arkusze("TfrmRepVATUE_B_V3"), arkusze("TfrmRepVATUE_C_V2")}, 0});
        z.push_back({true, 1, QStringLiteral("F00010QZ"), QStringLiteral("F00011QZ"), arkusze("TfrmRepVATUEK_V1"), {}, 6});
        z.push_back({true, 2, QStringLiteral("F00019QZ"), QStringLiteral("F00020QZ"), arkusze("TfrmRepVATUEK_V2"), {}, 4});
        z.push_back({true, 3, QStringLiteral("F00027QZ"), QStringLiteral("F00028QZ"), arkusze("TfrmRepVATUEK_V3"), {}, 6});
        return z;
    }();
    return zestawy;
}

const TZestawDrukuVatUE& ZestawDrukuVatUE(bool Korekta, int Wersja)
{
    for (const TZestawDrukuVatUE& z : ZestawyDrukuVatUE())
        if (z.Korekta == Korekta && z.Wersja == Wersja) return z;
    // Callers must pass a version from 1 to 3; drukuj turns away higher ones before it gets here.
    throw std::invalid_argument("no VAT-UE print set of that version");
}

TStronyVatUE PrzygotujStronyVatUE(int Wersja, int Rok, db::Dataset& Header, db::Dataset& Rows,
                                  const TUstawieniaDrukuVatUE& U)
{
    const TZestawDrukuVatUE& z = ZestawDrukuVatUE(false, Wersja);
    // Version 1 was used across the change: 2005 may still print two decimals, 2006 prints whole
    // amounts.
    const bool pelne = Wersja == 1 && Rok > 2005;
    const auto strona = [&](const QString& klasa, TArkuszVatUE arkusz) {
        auto s = std::make_unique<TfrmRepVatUEStrona>(klasa, Wersja, arkusz);
        s->PelneZlote = pelne;
        return s;
    };
    TStronyVatUE strony;
    for (int i = 0; i < 2; ++i) {
        auto s = strona(z.Glowne[i], i == 0 ? TArkuszVatUE::Glowny1 : TArkuszVatUE::Glowny2);
        s->FillReport(Header, U);
        strony.push_back(std::move(s));
    }
    // Takes the filter off on every way out, exceptions included, so the caller gets its dataset
    // back unfiltered.
    struct Odfiltruj
    {
        db::Dataset& d;
        ~Odfiltruj() { d.setFiltered(false); }
    } odfiltruj{Rows};
    for (size_t k = 0; k < z.Zalaczniki.size(); ++k) {
        filtruj(Rows, int(k) + 1);
        // Numbering restarts at 1 for each kind, and a kind without rows adds no attachment. The
        // loop ends only because the two sheets move the cursor, so an attachment set needs at
        // least one part line.
        for (int numer = 1; !Rows.eof(); ++numer) {
            auto s1 = strona(z.Zalaczniki[k][0], TArkuszVatUE::Zalacznik1);
            auto s2 = strona(z.Zalaczniki[k][1], TArkuszVatUE::Zalacznik2);
            // The first sheet has to be filled before the second, as both read on from the same
            // cursor.
            s1->FillReport(numer, Header, Rows, U);
            s2->FillReport(Rows, U);
            strony.push_back(std::move(s1));
            strony.push_back(std::move(s2));
        }
    }
    return strony;
}

TStronyVatUE PrzygotujStronyVatUEK(int Wersja, int Rok, db::Dataset& Header, db::Dataset& Rows,
                                   const TUstawieniaDrukuVatUE& U)
{
    const TZestawDrukuVatUE& z = ZestawDrukuVatUE(true, Wersja);
    const QString czesci = Wersja == 1 ? QStringLiteral("CD") : QStringLiteral("CDE");
    struct Odfiltruj
    {
        db::Dataset& d;
        ~Odfiltruj() { d.setFiltered(false); }
    } odfiltruj{Rows};
    // The part with the most rows decides how many copies are needed, since the parts run side by
    // side on each copy. Counting happens under the filter of each part.
    int najwiecej = 0;
    for (QChar P : czesci) {
        filtruj(Rows, rodzajCzesci(P));
        najwiecej = std::max(najwiecej, Rows.recordCount());
    }
    // Division rounded up: 13 rows at 6 a copy give (13 + 5) / 6 = 3. Without rows the result is
    // still one copy, so the header gets printed.
    const int kopii = std::max(1, (najwiecej + z.WierszeKopii - 1) / z.WierszeKopii);
    // One progress value per part, indexed by kind less one. They live outside the loop so that
    // each copy continues from the one before.
    int pozycje[3] = {0, 0, 0};
    TStronyVatUE strony;
    for (int i = 1; i <= kopii; ++i) {
        // Stops early once the three parts have reported their end; otherwise the number of copies
        // ends the loop.
        if (i > 1 && std::all_of(std::begin(pozycje), std::end(pozycje), [](int p) { return p == -1; })) break;
        const QString tekst = QStringLiteral("%1/%2").arg(i).arg(kopii);
        for (int a = 0; a < 2; ++a) {
            auto s = std::make_unique<TfrmRepVatUEStrona>(z.Glowne[a], Wersja,
                                                          a == 0 ? TArkuszVatUE::Korekta1 : TArkuszVatUE::Korekta2);
            s->PelneZlote = Wersja == 1 && Rok > 2005;
            const QString naArkuszu = s->Czesci();
            for (qsizetype c = 0; c < naArkuszu.size(); ++c) {
                const int rodzaj = rodzajCzesci(naArkuszu[c]);
                filtruj(Rows, rodzaj);
                // The same page is filled once for each of its parts, and the position is passed
                // by reference so that it is updated for the next copy. The filter must be set
                // just before, as the part is searched from its first filtered row.
                s->FillReport(tekst, pozycje[rodzaj - 1], Header, Rows, c == 0, U);
            }
            strony.push_back(std::move(s));
        }
    }
    return strony;
}

// ---- from the tables ----------------------------------------------------------------------

namespace {

TDrukVatUE drukuj(bool Korekta, const TOkresUE& Okres)
{
    TDrukVatUE druk;
    const int wersja = WersjaVatUE(Okres.Rok, Okres.Kwartal, Okres.Miesiac);
    // Checked before the page set is looked up, as ZestawDrukuVatUE would throw for such a
    // version.
    if (wersja > 3) {
        druk.Uwagi << services::Finding::error(QStringLiteral("zestaw"),
                                               QStringLiteral("Brak wydruku deklaracji tej wersji formularza."));
        return druk;
    }
    const std::optional<TUstawieniaDrukuVatUE> ustawienia = UstawieniaDrukuVatUE(druk.Uwagi);
    // The reason is already in Uwagi, so the result goes back without pages.
    if (!ustawienia) return druk;
    const TZestawDrukuVatUE& z = ZestawDrukuVatUE(Korekta, wersja);

    const auto przygotuj = [](db::Query& q, const char* nazwa) {
        q.setName(QLatin1String(nazwa));
        q.setDatabaseName(QStringLiteral("dbFirm"));
        q.setSessionName(QStringLiteral("ssnFirm"));
    };
    db::Query naglowek, wiersze;
    przygotuj(naglowek, Korekta ? "qryVATUEKPrint" : "qryVATUEPrint");
    przygotuj(wiersze, Korekta ? "qryVATUEKPozPrint" : "qryVATUEPozPrint");
    // The table names come from the page sets, never from outside.
    if (wersja == 1) {
        naglowek.setSql(QStringLiteral("select * from ") + z.Naglowek + QStringLiteral(" where POZ_5=:ROK and POZ_4=:KW"));
        wiersze.setSql(QStringLiteral("select * from ") + z.Wiersze +
                       QStringLiteral(" where ROK=:ROK and KWARTAL=:KW order by ID"));
    } else {
        naglowek.setSql(QStringLiteral("select * from ") + z.Naglowek +
                        QStringLiteral(" where POZ_6=:ROK and POZ_5=:KW and POZ_4=:MIESIAC"));
        wiersze.setSql(QStringLiteral("select * from ") + z.Wiersze +
                       QStringLiteral(" where ROK=:ROK and KWARTAL=:KW and MIESIAC=:MIESIAC order by ID"));
    }
    for (db::Query* q : {&naglowek, &wiersze}) {
        q->paramByName(QStringLiteral("ROK")).setAsInt(Okres.Rok);
        q->paramByName(QStringLiteral("KW")).setAsInt(Okres.Kwartal);
        // The version 1 queries have no MIESIAC parameter, so it is set only for the later ones.
        if (wersja > 1) q->paramByName(QStringLiteral("MIESIAC")).setAsInt(Okres.Miesiac);
    }
    // Closes both queries on each way out, including the early return below and an exception. The
    // pages can outlive them, as the values are already written into their labels.
    struct Zamknij
    {
        db::Query& a;
        db::Query& b;
        ~Zamknij()
        {
            b.close();
            a.close();
        }
    } zamknij{naglowek, wiersze};
    naglowek.open();
    wiersze.open();
    // Only the header decides whether a declaration exists; one without rows is still printed.
    if (naglowek.isEmpty()) {
        druk.Uwagi << services::Finding::error(QStringLiteral("brak"),
                                               QStringLiteral("Nie znaleziono deklaracji za wybrany okres."));
        return druk;
    }
    druk.Strony = Korekta ? PrzygotujStronyVatUEK(wersja, Okres.Rok, naglowek, wiersze, *ustawienia)
                          : PrzygotujStronyVatUE(wersja, Okres.Rok, naglowek, wiersze, *ustawienia);
    return druk;
}

} // namespace

TDrukVatUE DrukujVatUEStara(const TOkresUE& Okres)
{
    return drukuj(false, Okres);
}

TDrukVatUE DrukujVatUEKStara(const TOkresUE& Okres)
{
    return drukuj(true, Okres);
}
