// The classic VAT-7 print pages; see Vat7Druk.h.
#include "declarations/vat7/Vat7Druk.h"

#include "app/GlobalRoutines.h"
#include "declarations/vat7/Vat7Lista.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/sys/Format.h"
#include "platform/sys/Rounding.h"

#include <QFile>
#include <QMutex>

#include <map>
#include <stdexcept>

namespace vat7 {

namespace {

// Builds the printed sheets of a declaration from text descriptions and fills them with one table
// row. DrukujDeklaracjeVat7 finds the page set of a table, reads the row and has
// PrzygotujStronyVat7 make a page for each class in the set. OpisStrony parses a description once
// and caches it, TStronaDruku turns its elements into shapes and labels, and FillReport puts in
// the values. Element names tie the steps together, so they must be unique within a page. A faulty
// description throws std::invalid_argument, while a missing page set or row comes back as a
// finding.
[[noreturn]] void zlyOpis(int nr, const QString& linia, const char* powod)
{
    throw std::invalid_argument(
        QStringLiteral("opis strony, wiersz %1 (%2): %3").arg(nr).arg(linia, QLatin1String(powod)).toStdString());
}

// The words of a line; a text in double quotes is one word (\" \\ \n inside).
QStringList slowa(const QString& linia, int nr)
{
    QStringList out;
    int i = 0;
    const int n = int(linia.size());
    while (i < n) {
        if (linia[i].isSpace()) {
            ++i;
            continue;
        }
        QString w;
        if (linia[i] == u'"') {
            ++i;
            bool zamkniety = false;
            while (i < n) {
                const QChar c = linia[i++];
                if (c == u'"') {
                    zamkniety = true;
                    break;
                }
                // After a backslash, n becomes a line break and any other character stands for
                // itself, which is how a quote gets into a text. A backslash that ends the line is
                // kept as it is, and the text then fails as unclosed.
                if (c == u'\\' && i < n) {
                    const QChar e = linia[i++];
                    w += e == u'n' ? QChar(u'\n') : e;
                } else {
                    w += c;
                }
            }
            if (!zamkniety) zlyOpis(nr, linia, "unclosed text");
        } else {
            // A bare word runs to the next space, so a quote in the middle of it is an ordinary
            // character.
            while (i < n && !linia[i].isSpace())
                w += linia[i++];
        }
        // An empty quoted text is added too. Without it the words after it would move one place
        // and be read as the wrong parameters.
        out << w;
    }
    return out;
}

double liczba(const QString& s, int nr, const QString& linia)
{
    bool ok = false;
    const double v = s.toDouble(&ok);
    if (!ok) zlyOpis(nr, linia, "not a number");
    return v;
}

// The letter must match exactly, in upper case. No return is needed at the end because zlyOpis
// never returns.
report::HAlign wyrownanie(const QString& s, int nr, const QString& linia)
{
    if (s == u"L") return report::HAlign::Left;
    if (s == u"R") return report::HAlign::Right;
    if (s == u"C") return report::HAlign::Center;
    zlyOpis(nr, linia, "alignment is not L, C or R");
}

// The words accepted here are the second word of a "pole" line. A new kind needs an entry in this
// table and a case in FillReport.
TRodzajPolaDruku rodzajPola(const QString& s, int nr, const QString& linia)
{
    static const std::map<QString, TRodzajPolaDruku> rodzaje = {
        {QStringLiteral("tekst"), TRodzajPolaDruku::Tekst},   {QStringLiteral("kwota"), TRodzajPolaDruku::Kwota},
        {QStringLiteral("kwadrat"), TRodzajPolaDruku::Kwadrat}, {QStringLiteral("data"), TRodzajPolaDruku::Data},
        {QStringLiteral("liczba"), TRodzajPolaDruku::Liczba}, {QStringLiteral("stawka"), TRodzajPolaDruku::Stawka},
        {QStringLiteral("taknie"), TRodzajPolaDruku::TakNie},
    };
    const auto it = rodzaje.find(s);
    if (it == rodzaje.end()) zlyOpis(nr, linia, "unknown kind of value label");
    return it->second;
}

// These two kinds carry a fixed "x" that is shown or hidden, where the others get a new caption.
// The parser and the page builder both ask here, so they treat the same kinds as squares.
bool jestKwadratem(TRodzajPolaDruku r)
{
    return r == TRodzajPolaDruku::Kwadrat || r == TRodzajPolaDruku::TakNie;
}

// Pads and never cuts: 7 gives "07", 12 stays "12".
QString dwieCyfry(int v)
{
    return QString::number(v).rightJustified(2, u'0');
}

// "%.0n": whole units, halves away from zero, grouped by the program's separator.
QString kwotaCalkowita(double v)
{
    // The value is rounded before it is formatted, so formatFloat is left with the grouping:
    // 1234.5 becomes 1235 first.
    return sys::formatFloat(QStringLiteral("#,##0"), double(RoundToDecimals(0, v)));
}

// Prints day-month-year, so 5 March 2009 gives "05-03-2009". A null or invalid date gives an empty
// text.
QString dataDruku(const db::Field& f)
{
    if (f.isNull()) return QString();
    const QDate d = f.asDate();
    if (!d.isValid()) return QString();
    return dwieCyfry(d.day()) + u'-' + dwieCyfry(d.month()) + u'-' + QString::number(d.year());
}

// An offset of the margins in whole millimetres; "" and other texts count as 0.
int przesuniecie(const std::function<QString(const char*)>& param, const char* klucz, services::Findings& uwagi)
{
    const QString tekst = param(klucz).trimmed();
    bool ok = false;
    // Takes whole numbers, negative ones included. A text such as "2.5" fails as an empty one
    // does: the user gets a note and printing goes on with 0.
    const int v = tekst.toInt(&ok);
    if (ok) return v;
    uwagi << services::Finding::info(
        QString::fromLatin1(klucz),
        QStringLiteral("Przesunięcie marginesu wydruku VAT-7 (%1 = \"%2\") nie jest liczbą całkowitą [mm]. "
                       "Przyjęto 0 mm.")
            .arg(QLatin1String(klucz), tekst));
    return 0;
}

} // namespace

// ---- descriptions ------------------------------------------------------------------

std::vector<const TElementDruku*> TOpisStrony::pola() const
{
    // The pointers lead into elementy, so they hold only while the description lives and its list
    // is not changed.
    std::vector<const TElementDruku*> out;
    for (const TElementDruku& e : elementy)
        if (e.typ == TElementDruku::Typ::Pole) out.push_back(&e);
    return out;
}

// Returns the first match, or nullptr. The parser uses it both to refuse a repeated name and to
// check the names in quarterly changes.
const TElementDruku* TOpisStrony::element(const QString& nazwa) const
{
    for (const TElementDruku& e : elementy)
        if (e.nazwa == nazwa) return &e;
    return nullptr;
}

// Reads one element or quarterly change per line, after the page line. Elements keep the order of
// the text, which is also the order in which zbuduj adds them to the page.
TOpisStrony CzytajOpisStrony(const QString& tekst)
{
    TOpisStrony opis;
    bool strona = false;
    int nr = 0;
    for (const QString& surowa : tekst.split(u'\n')) {
        // Counted before blank and comment lines are skipped, so the number in an error message
        // matches the line in the text.
        ++nr;
        const QString linia = surowa.trimmed();
        if (linia.isEmpty() || linia.startsWith(u'#')) continue;
        const QStringList w = slowa(linia, nr);
        // The line is trimmed and not empty here, so there is at least one word.
        const QString& co = w[0];
        // The count includes the keyword itself: "strona" needs 4 words, the keyword and three
        // values.
        const auto wymagaj = [&](qsizetype ile) {
            if (w.size() < ile) zlyOpis(nr, linia, "too few words");
        };
        if (co == u"strona") {
            wymagaj(4);
            opis.klasa = w[1];
            opis.arkusz = int(liczba(w[2], nr, linia));
            opis.arkuszy = int(liczba(w[3], nr, linia));
            strona = true;
            continue;
        }
        if (!strona) zlyOpis(nr, linia, "the page line must come first");
        TElementDruku e;
        if (co == u"ramka" || co == u"tlo" || co == u"linia") {
            wymagaj(6);
            e.typ = co == u"ramka" ? TElementDruku::Typ::Ramka
                                   : (co == u"tlo" ? TElementDruku::Typ::Tlo : TElementDruku::Typ::Linia);
            e.nazwa = w[1];
            const double a = liczba(w[2], nr, linia), b = liczba(w[3], nr, linia);
            const double c = liczba(w[4], nr, linia), d = liczba(w[5], nr, linia);
            // Frames and backgrounds give x, y, width and height, but a line gives its two end
            // points. "10 20 110 20" is a rectangle 110 wide for a frame and a horizontal stroke
            // 100 long for a line.
            e.rect = e.typ == TElementDruku::Typ::Linia ? QRectF(QPointF(a, b), QPointF(c, d)) : QRectF(a, b, c, d);
            if (w.size() > 6) e.pioro = liczba(w[6], nr, linia);
            // Set after the optional pen width is read, so a background has no outline even when
            // its line gives one.
            if (e.typ == TElementDruku::Typ::Tlo) e.pioro = 0;
        } else if (co == u"tekst") {
            wymagaj(10);
            e.typ = TElementDruku::Typ::Tekst;
            e.nazwa = w[1];
            e.rect = QRectF(liczba(w[2], nr, linia), liczba(w[3], nr, linia), liczba(w[4], nr, linia),
                            liczba(w[5], nr, linia));
            e.wyrownanie = wyrownanie(w[6], nr, linia);
            e.rozmiar = liczba(w[7], nr, linia);
            // One word holds both flags, B for bold and W for wrapping. It has to be present even
            // when neither applies, because the text is taken from the tenth word.
            e.pogrubienie = w[8].contains(u'B');
            e.zawijanie = w[8].contains(u'W');
            e.tekst = w[9];
        } else if (co == u"pole") {
            wymagaj(10);
            e.typ = TElementDruku::Typ::Pole;
            e.rodzaj = rodzajPola(w[1], nr, linia);
            // The element's name and the table column are separate words, so several elements can
            // show the same column.
            e.nazwa = w[2];
            e.kolumna = w[3];
            e.rect = QRectF(liczba(w[4], nr, linia), liczba(w[5], nr, linia), liczba(w[6], nr, linia),
                            liczba(w[7], nr, linia));
            e.wyrownanie = wyrownanie(w[8], nr, linia);
            e.rozmiar = liczba(w[9], nr, linia);
            if (w.size() > 10) e.argument = w[10];
            // The meaning of the argument depends on the kind: for a number the column that
            // decides whether it prints, for a rate the elements that print along with it, for a
            // yes/no square which of the two answers it stands for.
            const bool zArgumentem = e.rodzaj == TRodzajPolaDruku::Liczba || e.rodzaj == TRodzajPolaDruku::Stawka ||
                                     e.rodzaj == TRodzajPolaDruku::TakNie;
            if (zArgumentem && e.argument.isEmpty()) zlyOpis(nr, linia, "this kind needs its argument");
            if (e.rodzaj == TRodzajPolaDruku::TakNie && e.argument != u"1" && e.argument != u"2")
                zlyOpis(nr, linia, "a yes/no square is 1 or 2");
            // Squares print their "x" bold, whatever the line says.
            e.pogrubienie = jestKwadratem(e.rodzaj);
            // The design caption: the label's own name, "x" for a square.
            e.tekst = jestKwadratem(e.rodzaj) ? QStringLiteral("x") : e.nazwa;
        } else if (co == u"kwartal") {
            // Quarterly changes are collected apart from the elements and skip the name check
            // below, since they refer to elements and do not create any.
            wymagaj(3);
            opis.kwartalne.push_back({TZmianaKwartalna::Typ::Napis, {w[1]}, w[2], QString(), 0});
            continue;
        } else if (co == u"kwartal-zamien") {
            wymagaj(4);
            opis.kwartalne.push_back({TZmianaKwartalna::Typ::Zamiana, {w[1]}, w[2], w[3], 0});
            continue;
        } else if (co == u"kwartal-przesun") {
            wymagaj(3);
            // The shift comes first and the names follow, so one line can move any number of
            // elements: the words from the third on are all names.
            opis.kwartalne.push_back(
                {TZmianaKwartalna::Typ::Przesuniecie, w.mid(2), QString(), QString(), liczba(w[1], nr, linia)});
            continue;
        } else {
            zlyOpis(nr, linia, "unknown line");
        }
        // Names are the keys of the page's element map, so a second element of the same name would
        // replace the first one there.
        if (opis.element(e.nazwa)) zlyOpis(nr, linia, "a second element of that name");
        opis.elementy.push_back(std::move(e));
    }
    if (!strona) throw std::invalid_argument("opis strony: no page line");
    // Checked after the whole text is read, so a change may stand above the element it names.
    for (const TZmianaKwartalna& z : opis.kwartalne)
        for (const QString& n : z.nazwy)
            if (!opis.element(n))
                throw std::invalid_argument(
                    QStringLiteral("opis strony %1: quarterly change of a missing element %2")
                        .arg(opis.klasa, n)
                        .toStdString());
    return opis;
}

const TOpisStrony& OpisStrony(const QString& klasa, const QString& katalog)
{
    static QMutex zamek;
    static std::map<QString, TOpisStrony> wczytane;
    // Held through the load, so two threads cannot read the same description at once. The returned
    // reference stays usable after the lock is released, because a std::map does not move its
    // entries when others are added.
    QMutexLocker lock(&zamek);
    // The key is the class name alone, so the directory matters only for the first load of a
    // class.
    const auto it = wczytane.find(klasa);
    if (it != wczytane.end()) return it->second;
    // "TfrmRepVAT7_V11_1" lies in ":/vat7/druki/RepVAT7_V11_1.txt".
    QFile plik(katalog + klasa.mid(4) + QStringLiteral(".txt"));
    // The prefix is tested before the file is opened; a class name without "Tfrm" ends in the same
    // error as an absent file.
    if (!klasa.startsWith(QLatin1String("Tfrm")) || !plik.open(QIODevice::ReadOnly))
        throw std::invalid_argument(
            QStringLiteral("brak opisu strony %1").arg(klasa).toStdString());
    TOpisStrony opis = CzytajOpisStrony(QString::fromUtf8(plik.readAll()));
    // The description must name the class it was loaded for, which catches a text stored under
    // another page's name.
    if (opis.klasa != klasa)
        throw std::invalid_argument(
            QStringLiteral("opis strony %1 nazywa klasę %2").arg(klasa, opis.klasa).toStdString());
    // Only a description that passed the checks gets here. After an exception nothing is cached
    // and the next call reads the file again.
    return wczytane.emplace(klasa, std::move(opis)).first->second;
}

// ---- settings ------------------------------------------------------------------------

TUstawieniaDrukuVat7 UstawieniaDrukuVat7(const std::function<QString(const char*)>& param,
                                         services::Findings& uwagi)
{
    TUstawieniaDrukuVat7 u;
    u.Oryginal = param("VAT7ORG") == QLatin1String("T");
    // Offsets matter only when printing on the paper form. Returning here leaves them at their
    // defaults and spares the user notes about settings that are not used.
    if (!u.Oryginal) return u;
    u.Lewy1 = przesuniecie(param, "VAT7LEWY1", uwagi);
    u.Gora1 = przesuniecie(param, "VAT7GORA1", uwagi);
    u.Lewy2 = przesuniecie(param, "VAT7LEWY2", uwagi);
    u.Gora2 = przesuniecie(param, "VAT7GORA2", uwagi);
    return u;
}

// The same reading with RokParam as the source; the other overload takes any function that returns
// a text for a key.
TUstawieniaDrukuVat7 UstawieniaDrukuVat7(services::Findings& uwagi)
{
    return UstawieniaDrukuVat7([](const char* klucz) { return RokParam(klucz); }, uwagi);
}

// ---- the page --------------------------------------------------------------------

TStronaDruku::TStronaDruku(const TOpisStrony& opis) : opis_(opis)
{
    zbuduj();
}

void TStronaDruku::zbuduj()
{
    title = opis_.klasa;
    orientation = report::Orientation::Portrait;
    paperSize = QSizeF(210, 297);
    topMargin = bottomMargin = leftMargin = rightMargin = 10;
    printIfEmpty = true;
    // One title band over the printable area: a page is always one sheet.
    report::Band* band = this->band(report::BandType::Title);
    // The sheet is 297 mm high with margins of 10 at the top and bottom, which leaves 277.
    band->height = 277;
    for (const TElementDruku& e : opis_.elementy) {
        report::Element* el = nullptr;
        switch (e.typ) {
        case TElementDruku::Typ::Ramka:
        case TElementDruku::Typ::Tlo: {
            report::Shape* s = band->addShape(e.nazwa, e.rect, report::Shape::Kind::Rectangle);
            s->penWidth = e.pioro;
            if (e.typ == TElementDruku::Typ::Tlo) s->fill = QColor(225, 225, 225);
            el = s;
            break;
        }
        case TElementDruku::Typ::Linia: {
            // qFuzzyCompare compares relatively and is of no use when a value is 0, hence the 1
            // added to both sides. A line with equal top and bottom is horizontal, any other is
            // drawn as vertical.
            const bool pozioma = qFuzzyCompare(e.rect.top() + 1, e.rect.bottom() + 1);
            report::Shape* s = band->addShape(
                e.nazwa, e.rect.normalized(),
                pozioma ? report::Shape::Kind::HorizontalLine : report::Shape::Kind::VerticalLine);
            // Gives the flat line a box 1 mm high centred on its own height: a line at 20 gets a
            // box from 19.5 to 20.5.
            if (pozioma) s->rect = QRectF(e.rect.left(), e.rect.top() - 0.5, e.rect.width(), 1);
            s->penWidth = e.pioro;
            el = s;
            break;
        }
        case TElementDruku::Typ::Tekst:
        case TElementDruku::Typ::Pole: {
            report::Label* l = band->addLabel(e.nazwa, e.rect, e.tekst);
            l->font.pointSize = e.rozmiar;
            l->font.bold = e.pogrubienie;
            l->alignment = e.wyrownanie;
            // Fixed boxes: a value wraps inside its box, never widens it.
            l->wordWrap = e.zawijanie || (e.typ == TElementDruku::Typ::Pole && !jestKwadratem(e.rodzaj));
            el = l;
            break;
        }
        }
        // component() calls below ask for elements by the description's names, so the map uses the
        // same names as keys.
        elementy_.insert(e.nazwa, el);
    }
}

void TfrmRepVat7Strona::ustawKwartalne()
{
    // Changes the page in place, so it may run once per page: a second pass would shift the
    // elements again. A change of caption aimed at something other than a label is passed over by
    // the casts.
    for (const TZmianaKwartalna& z : opis_.kwartalne) {
        switch (z.typ) {
        case TZmianaKwartalna::Typ::Napis:
            if (auto* l = dynamic_cast<report::Label*>(component(z.nazwy.first()))) l->caption = z.tekst;
            break;
        case TZmianaKwartalna::Typ::Zamiana:
            if (auto* l = dynamic_cast<report::Label*>(component(z.nazwy.first()))) {
                // Replaces the first occurrence only, and leaves the caption alone when the text
                // is not in it.
                const qsizetype at = l->caption.indexOf(z.tekst);
                if (at >= 0) l->caption.replace(at, z.tekst.size(), z.zamiennik);
            }
            break;
        case TZmianaKwartalna::Typ::Przesuniecie:
            // Moves sideways only: a dx of -5 puts each named element 5 mm to the left.
            for (const QString& n : z.nazwy)
                if (report::Element* e = component(n)) e->rect.translate(z.dx, 0);
            break;
        }
    }
}

void TfrmRepVat7Strona::FillReport(db::Dataset& wiersz, const TUstawieniaDrukuVat7& u)
{
    if (u.Oryginal) {
        // Values alone, onto the paper form laid in the printer at the user's offsets.
        const bool pierwsza = opis_.arkusz == 1;
        // The offset is added to the margin the page already has, so 3 turns 10 into 13 and a page
        // must be filled only once. The first sheet uses the first pair of offsets, any later
        // sheet the second.
        leftMargin += pierwsza ? u.Lewy1 : u.Lewy2;
        topMargin += pierwsza ? u.Gora1 : u.Gora2;
        // Frames, backgrounds and fixed texts are already on the paper, so they are switched off
        // and only value labels stay.
        for (const TElementDruku& e : opis_.elementy)
            component(e.nazwa)->enabled = e.typ == TElementDruku::Typ::Pole;
    }
    // A VAT-7D sheet's drawing already names its form; only VAT-7 sheets carry changes.
    if (!opis_.kwartalne.empty() && wiersz.fieldByName(QStringLiteral("OKRES")).asString() == u"K")
        ustawKwartalne();

    std::vector<std::pair<const TElementDruku*, bool>> stawki;
    for (const TElementDruku* p : opis_.pola()) {
        report::Element* el = component(p->nazwa);
        // The cast holds because zbuduj makes a label for each element of type Pole.
        auto* l = static_cast<report::Label*>(el);
        const db::Field& f = wiersz.fieldByName(p->kolumna);
        switch (p->rodzaj) {
        case TRodzajPolaDruku::Tekst:
            l->caption = f.asString();
            break;
        case TRodzajPolaDruku::Kwota:
            // A null amount prints as 0, not as an empty box.
            l->caption = kwotaCalkowita(f.isNull() ? 0.0 : f.asDouble());
            break;
        case TRodzajPolaDruku::Kwadrat:
            el->enabled = !f.isNull() && f.asBool();
            break;
        case TRodzajPolaDruku::Data:
            l->caption = dataDruku(f);
            break;
        case TRodzajPolaDruku::Liczba: {
            // The argument names a column that decides whether the number shows. Unset or null
            // leaves the box empty; when it is set, a null number prints as 0.
            const db::Field& bramka = wiersz.fieldByName(p->argument);
            const bool jest = !bramka.isNull() && bramka.asBool();
            l->caption = jest ? QString::number(f.isNull() ? 0 : f.asInt()) : QString();
            break;
        }
        case TRodzajPolaDruku::Stawka: {
            const double stawka = f.isNull() ? 0.0 : f.asDouble();
            l->caption = sys::formatFloat(QString(), stawka);
            // The percent sign is added only on the drawn page, not when values go onto the paper
            // form.
            if (!u.Oryginal) l->caption += QStringLiteral(" %");
            // The decision is put off until the loop is over, because a square handled later in
            // the loop would set its own enabled flag again.
            stawki.emplace_back(p, stawka > 0);
            break;
        }
        case TRodzajPolaDruku::TakNie: {
            // "T" is yes and any other text is no, so exactly one of the squares with arguments 1
            // and 2 on the same column shows.
            const bool tak = f.asString() == u"T";
            el->enabled = p->argument == u"1" ? tak : !tak;
            break;
        }
        }
    }
    // A row at an unprinted rate prints only with a rate above 0, its amounts too.
    for (const auto& [p, drukuj] : stawki) {
        component(p->nazwa)->enabled = drukuj;
        // The argument lists element names separated by commas, without spaces around them. Empty
        // parts and names not on this page are passed over.
        for (const QString& n : p->argument.split(u',', Qt::SkipEmptyParts))
            if (report::Element* e = component(n)) e->enabled = drukuj;
    }
}

// Two places build the format "#,##0.00", so 1234.5 shows two decimals. Zero or a negative count
// prints whole units, the same as the amounts on the page.
QString TekstKwotyDruku(double Kwota, int Miejsc)
{
    if (Miejsc <= 0) return kwotaCalkowita(Kwota);
    return sys::formatFloat(QStringLiteral("#,##0.") + QString(Miejsc, u'0'), double(RoundToDecimals(Miejsc, Kwota)));
}

// Gives code outside this unit the same date text as the pages use.
QString TekstDatyDruku(const db::Field& Pole)
{
    return dataDruku(Pole);
}

// ---- page sets ----------------------------------------------------------------------

const std::vector<TZestawDrukuVat7>& ZestawyDrukuVat7()
{
    // Built once on first use and never changed, so pointers into it stay valid until the program
    // ends.
    static const std::vector<TZestawDrukuVat7> zestawy = [] {
        std::vector<TZestawDrukuVat7> z;
        // Numbers the sheets of one set from 1: the stem "TfrmRepVAT7_V11_" with 3 gives the
        // classes ending in 1, 2 and 3. OpisStrony later turns each class name into a file name.
        const auto strony = [](const QString& rdzen, int ile) {
            QStringList s;
            for (int i = 1; i <= ile; ++i)
                s << rdzen + QString::number(i);
            return s;
        };
        // The oldest set stands apart from the table below because its class names carry no
        // version part.
        z.push_back({QStringLiteral("F00005QZ"), false, 7, strony(QStringLiteral("TfrmRepVAT7_"), 2)});
        // Pairs a table with its form version, and the version then gives the class names. Version
        // 11 has three sheets, the others two.
        const std::pair<const char*, int> vat7[] = {{"F00007QZ", 8},  {"F00012QZ", 9},  {"F00013QZ", 10},
                                                    {"F00015QZ", 11}, {"F00021QZ", 12}, {"F00023QZ", 13},
                                                    {"F00025QZ", 14}, {"F00031QZ", 15}};
        for (const auto& [tabela, ed] : vat7)
            z.push_back({QLatin1String(tabela), false, ed,
                         strony(QStringLiteral("TfrmRepVAT7_V%1_").arg(ed), ed == 11 ? 3 : 2)});
        // Here versions 1 to 4 have three sheets, 5 and 6 two.
        const std::pair<const char*, int> vat7d[] = {{"F00014QZ", 1}, {"F00016QZ", 2}, {"F00022QZ", 3},
                                                     {"F00024QZ", 4}, {"F00026QZ", 5}, {"F00032QZ", 6}};
        for (const auto& [tabela, ed] : vat7d)
            z.push_back({QLatin1String(tabela), true, ed,
                         strony(QStringLiteral("TfrmRepVAT7D_V%1_").arg(ed), ed <= 4 ? 3 : 2)});
        return z;
    }();
    return zestawy;
}

// Compares without regard to case and returns nullptr for a table that has no sheets.
const TZestawDrukuVat7* ZestawDrukuVat7(const QString& tabela)
{
    for (const TZestawDrukuVat7& z : ZestawyDrukuVat7())
        if (z.Tabela.compare(tabela, Qt::CaseInsensitive) == 0) return &z;
    return nullptr;
}

// For 2015 and earlier the choice is left to TabelaDruku; later years get an empty name without
// asking it.
QString TabelaDrukuVat7(int Rok, int Miesiac, bool Kwartalna, bool Vat7D)
{
    // From 2016 the declarations print on their PDF forms, not on these sheets.
    return Rok >= 2016 ? QString() : TabelaDruku(Rok, Miesiac, Kwartalna, Vat7D);
}

// Each call makes new pages, because filling shifts margins and may rewrite captions. All sheets
// read the same current row and come out in the order of the set.
std::vector<std::unique_ptr<TfrmRepVat7Strona>> PrzygotujStronyVat7(const TZestawDrukuVat7& zestaw,
                                                                     db::Dataset& wiersz,
                                                                     const TUstawieniaDrukuVat7& ustawienia)
{
    std::vector<std::unique_ptr<TfrmRepVat7Strona>> strony;
    for (const QString& klasa : zestaw.Strony) {
        auto strona = std::make_unique<TfrmRepVat7Strona>(OpisStrony(klasa));
        strona->FillReport(wiersz, ustawienia);
        strony.push_back(std::move(strona));
    }
    return strony;
}

TDrukVat7 DrukujDeklaracjeVat7(const QString& tabela, int Rok, int Miesiac)
{
    TDrukVat7 druk;
    const TZestawDrukuVat7* zestaw = ZestawDrukuVat7(tabela);
    // Checked before any setting or row is read, so an unsupported table gives this one finding
    // and no pages.
    if (!zestaw) {
        druk.Uwagi << services::Finding::error(QStringLiteral("zestaw"),
                                               QStringLiteral("Brak wydruku deklaracji tej wersji formularza."));
        return druk;
    }
    // Notes about offsets go into the same list as errors, so a successful print can come back
    // with entries in Uwagi.
    const TUstawieniaDrukuVat7 ustawienia = UstawieniaDrukuVat7(druk.Uwagi);

    db::Query qryVAT7Print;
    qryVAT7Print.setName(QStringLiteral("qryVAT7Print"));
    qryVAT7Print.setDatabaseName(QStringLiteral("dbFirm"));
    qryVAT7Print.setSessionName(QStringLiteral("ssnFirm"));
    // The table name comes from the page sets, never from outside.
    qryVAT7Print.setSql(QStringLiteral("select * from ") + zestaw->Tabela +
                        QStringLiteral(" where rok_id=:ROK and miesiac_id=:MIES"));
    qryVAT7Print.paramByName(QStringLiteral("ROK")).setAsInt(Rok);
    qryVAT7Print.paramByName(QStringLiteral("MIES")).setAsInt(Miesiac);
    // Closes the query on each way out, including an exception from a page description. It is
    // declared after the query, so it is destroyed while the query still exists.
    struct Zamknij
    {
        db::Query& q;
        ~Zamknij() { q.close(); }
    } zamknij{qryVAT7Print};
    qryVAT7Print.open();
    if (qryVAT7Print.isEmpty()) {
        druk.Uwagi << services::Finding::error(QStringLiteral("brak"),
                                               QStringLiteral("Nie znaleziono deklaracji za wybrany okres."));
        return druk;
    }
    // Filling copies the values into captions and flags while the query is open, so the pages no
    // longer need the row once it closes on return.
    druk.Strony = PrzygotujStronyVat7(*zestaw, qryVAT7Print, ustawienia);
    return druk;
}

} // namespace vat7
