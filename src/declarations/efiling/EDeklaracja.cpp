// The e-declaration writer: every position of the row goes into the form's
// detailed positions as P_n, typed by its field (amounts with two decimals,
// dates as yyyy-MM-dd, texts escaped by the XML layer); the header takes the
// form's codes, the period and the purpose from the map and the row.
#include "declarations/efiling/EDeklaracja.h"

#include "declarations/efiling/Nip.h"
#include "platform/sys/Rounding.h"
#include "platform/xml/StreamWriter.h"

#include <QBuffer>
#include <QDate>
#include <QRegularExpression>
#include <QSet>

#include <cmath>
#include <iterator>

namespace {

// CIT-2 (17) with its CIT-2/O annex, PIT-5 (15) and PIT-5L (2). No published
// e-declaration schema of these editions is at hand: the namespaces are the
// program's own and the structure follows the layout of the ministry's
// e-declaration forms of the same years (header, taxpayer, detailed positions,
// attachments); see README.
const TMapaFormularza kFormularze[] = {
    // VAT-7, VAT-7K and VAT-7D of 2016 to 2020, told apart by TYP and WERSJA.
    // No published e-declaration schema of these editions is at hand either: the
    // program's own namespaces, the same layout; see README.
    {"VAT-7", 16, "", "VAT-7 (16)", "VAT", "1-0E", "urn:zomuqz:e-deklaracja:VAT-7:16", "10-59", "1,4,5,9", "1",
     "VAT-7"},
    {"VAT-7K", 10, "", "VAT-7K (10)", "VAT", "1-0E", "urn:zomuqz:e-deklaracja:VAT-7K:10", "10-59", "1,4,5,9",
     "1", "VAT-7K"},
    {"VAT-7", 17, "", "VAT-7 (17)", "VAT", "1-0E", "urn:zomuqz:e-deklaracja:VAT-7:17", "10-61", "1,4,5,9", "1",
     "VAT-7"},
    {"VAT-7K", 11, "", "VAT-7K (11)", "VAT", "1-0E", "urn:zomuqz:e-deklaracja:VAT-7K:11", "10-61", "1,4,5,9",
     "1", "VAT-7K"},
    {"VAT-7", 18, "", "VAT-7 (18)", "VAT", "1-0E", "urn:zomuqz:e-deklaracja:VAT-7:18", "10-62", "1,4,5,9", "1",
     "VAT-7"},
    {"VAT-7K", 12, "", "VAT-7K (12)", "VAT", "1-0E", "urn:zomuqz:e-deklaracja:VAT-7K:12", "10-62", "1,4,5,9",
     "1", "VAT-7K"},
    {"VAT-7", 20, "", "VAT-7 (20)", "VAT", "1-0E", "urn:zomuqz:e-deklaracja:VAT-7:20", "10-62", "1,4,5,9", "1",
     "VAT-7"},
    {"VAT-7K", 14, "", "VAT-7K (14)", "VAT", "1-0E", "urn:zomuqz:e-deklaracja:VAT-7K:14", "10-62", "1,4,5,9",
     "1", "VAT-7K"},
    // VAT-7D: the advances and what follows from them may hold grosze.
    {"VAT-7D", 7, "", "VAT-7D (7)", "VAT", "1-0E", "urn:zomuqz:e-deklaracja:VAT-7D:7", "10-52,59-65", "1,4,5,9",
     "1", "VAT-7D"},
    {"VAT-7D", 8, "", "VAT-7D (8)", "VAT", "1-0E", "urn:zomuqz:e-deklaracja:VAT-7D:8", "10-54,61-67", "1,4,5,9",
     "1", "VAT-7D"},
    {"CIT-2", 17, "ROK_ID", "CIT-2 (17)", "CIT", "1-0E", "urn:zomuqz:e-deklaracja:CIT-2:17", "35,40,47",
     "1,4,5,7", "1", ""},
    {"PIT-5", 15, "POZ_149", "PIT-5 (15)", "PIT", "1-0E", "urn:zomuqz:e-deklaracja:PIT-5:15",
     "44,52,53,54,57,58,59,60,61,62,63", "1,4,6,7", "1", ""},
    {"PIT-5L", 2, "POZ_81", "PIT-5L (2)", "PIT", "1-0E", "urn:zomuqz:e-deklaracja:PIT-5L:2", "27", "1,4,6,7",
     "1", ""},
    // The EU VAT summaries: a correction is told by its "after" columns; the rows
    // of the parts go per part, the version-5 schema version from the row itself.
    {"VAT-UEK", 4, "PC1AK", "VAT-UEK (4)", "VAT", "1-0E", "urn:zomuqz:e-deklaracja:VAT-UEK:4", "", "1,4,5", "1", "", "CDE"},
    {"VAT-UEK", 5, "PC1AK", "VAT-UEK (5)", "VAT", "1-0E", "urn:zomuqz:e-deklaracja:VAT-UEK:5", "", "1,4,5", "1", "", "CDEF"},
    {"VAT-UE", 4, "PC1A", "VAT-UE (4)", "VAT", "1-0E", "urn:zomuqz:e-deklaracja:VAT-UE:4", "", "1,4,5", "1", "", "CDE"},
    {"VAT-UE", 5, "PC1A", "VAT-UE (5)", "VAT", "1-0E", "urn:zomuqz:e-deklaracja:VAT-UE:5", "", "1,4,5", "1", "", "CDEF"},
    {"VAT-27", 2, "ISTNIEJA_ZALACZNIKI_VAT27", "VAT-27 (2)", "VAT", "1-0E", "urn:zomuqz:e-deklaracja:VAT-27:2", "",
     "1,4,5", "1", "", "CD"},
};

// Field-type codes of the field sets.
constexpr std::uint8_t kTypFloat = 6;
constexpr std::uint8_t kTypCurrency = 7;
constexpr std::uint8_t kTypBcd = 8;
// Dates and date-times are written alike, as the day alone; the time of day is dropped.
constexpr std::uint8_t kTypDate = 9;
constexpr std::uint8_t kTypDateTime = 11;

// Finds a field by its name in any letter case; the first match wins. The pointer leads into the
// set, so the set must not change while it is used.
const TPoleEDeklaracji* pole(const TZestawEDeklaracji& z, const QString& nazwa)
{
    for (const TPoleEDeklaracji& p : z)
        if (p.Nazwa.compare(nazwa, Qt::CaseInsensitive) == 0) return &p;
    return nullptr;
}

// Compares the number as text after the prefix is cut: "POZ_10" and "P10" both answer to "10",
// while "POZ_010" does not.
const TPoleEDeklaracji* pozycja(const TZestawEDeklaracji& z, const QString& numer)
{
    for (const TPoleEDeklaracji& p : z)
        if (NumerPozycji(p.Nazwa) == numer) return &p;
    return nullptr;
}

bool kwota(std::uint8_t typ)
{
    return typ == kTypFloat || typ == kTypCurrency || typ == kTypBcd;
}

// A missing field, a null and a text of blanks are all empty. A zero is not: an amount of 0 counts
// as filled in.
bool pusta(const TPoleEDeklaracji* p)
{
    return !p || p->Wartosc.isNull() || p->Wartosc.toString().trimmed().isEmpty();
}

// Expands the lists of the form map: "10-52,59-65" becomes 10 to 52 and 59 to 65, 50 numbers in
// all. An empty list gives an empty set. The set has no order, so messages made by walking it come
// in no fixed order.
QSet<QString> lista(const char* l)
{
    QSet<QString> s;
    for (const QString& n : QString::fromLatin1(l).split(u',', Qt::SkipEmptyParts)) {
        const QStringList zakres = n.trimmed().split(u'-');
        if (zakres.size() == 2)
            for (int i = zakres[0].toInt(); i <= zakres[1].toInt(); ++i)
                s.insert(QString::number(i));
        else
            s.insert(n.trimmed());
    }
    return s;
}

// An empty result tells the callers to leave the element out. An amount of 12.5 gives "12.50" and
// a zero gives "0.00", so zeros are written; a null or an invalid date is not.
QString wartosc(const TPoleEDeklaracji& p)
{
    if (p.Wartosc.isNull()) return QString();
    if (kwota(p.Typ)) return QString::number(double(RoundToDecimals(2, p.Wartosc.toDouble())), 'f', 2);
    if (p.Typ == kTypDate || p.Typ == kTypDateTime) {
        const QDate d = p.Wartosc.toDate();
        return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
    }
    return p.Wartosc.toString().trimmed();
}

// Positions in their form's order: by number, then by the part after "_".
bool przed(const QString& a, const QString& b)
{
    // The parts are compared as numbers, since as text "10" would come before "9". The order is 9,
    // 10, 10_1, 10_2, 11.
    const QStringList x = a.split(u'_'), y = b.split(u'_');
    for (int i = 0; i < std::min(x.size(), y.size()); ++i) {
        const int u = x[i].toInt(), v = y[i].toInt();
        if (u != v) return u < v;
    }
    // All shared parts are equal here, so the shorter number goes first: 10 before 10_1. Equal
    // numbers give false, as the sort needs from a strict order.
    return x.size() < y.size();
}

// The rows of a form's parts: "PC12B" is column B of row 12 of part C.
struct TKomorka
{
    QChar czesc;
    int wiersz = 0;
    QString kolumna;
    // Points into the set the cell was collected from; the set has to outlive the cells.
    const TPoleEDeklaracji* pole = nullptr;
};

// Collects the cells of the parts named in czesci and sorts them by part, row and column, so that
// the cells of one row lie next to each other. The grouping in the function below depends on this.
QVector<TKomorka> komorki(const TZestawEDeklaracji& z, const QString& czesci)
{
    // Capital letters only: "PC1AK" is part C, row 1, column AK. Plain positions such as "P10" or
    // "POZ_10" do not match, so a field is never written both as a position and as a cell.
    static const QRegularExpression kWiersz(QStringLiteral("^P([A-Z])(\\d+)([A-Z]{1,2})$"));
    QVector<TKomorka> out;
    if (czesci.isEmpty()) return out;
    for (const TPoleEDeklaracji& f : z) {
        const QRegularExpressionMatch m = kWiersz.match(f.Nazwa);
        if (m.hasMatch() && czesci.contains(m.captured(1)))
            out.append({m.captured(1).at(0), m.captured(2).toInt(), m.captured(3), &f});
    }
    std::stable_sort(out.begin(), out.end(), [](const TKomorka& a, const TKomorka& b) {
        if (a.czesc != b.czesc) return a.czesc < b.czesc;
        // Rows are compared as numbers, so row 2 precedes row 10; columns are compared as text, so
        // A, AK, B.
        if (a.wiersz != b.wiersz) return a.wiersz < b.wiersz;
        return a.kolumna < b.kolumna;
    });
    return out;
}

// Walks the sorted cells one row at a time and writes a part's element only when its first row
// with a value turns up. With values in PC1A and PD1A and an empty PC2A, the result is part C with
// row 1 and part D with row 1; the empty row 2 leaves no trace.
void czesci(xml::StreamWriter& x, const TZestawEDeklaracji& z, const QString& litery)
{
    const QVector<TKomorka> k = komorki(z, litery);
    QChar czesc;
    bool otwarta = false;
    for (int i = 0; i < k.size();) {
        // One row: the cells of the same part and number, written when one holds a value.
        int j = i;
        bool wartosci = false;
        while (j < k.size() && k[j].czesc == k[i].czesc && k[j].wiersz == k[i].wiersz) {
            const QString v = wartosc(*k[j].pole);
            // A false flag alone does not make a row worth writing, though its text "false" is not
            // empty. A zero amount does, because its text is "0.00".
            if (!v.isEmpty() && !(k[j].pole->Wartosc.typeId() == QMetaType::Bool && !k[j].pole->Wartosc.toBool()))
                wartosci = true;
            ++j;
        }
        if (wartosci) {
            // The rows of a part are adjacent, so a change of letter means the previous part is
            // finished and its element can be closed before the next one opens.
            if (!otwarta || czesc != k[i].czesc) {
                if (otwarta) x.endElement();
                x.startElement(QStringLiteral("Czesc"));
                x.attribute(QStringLiteral("symbol"), QString(k[i].czesc));
                czesc = k[i].czesc;
                otwarta = true;
            }
            x.startElement(QStringLiteral("Wiersz"));
            x.attribute(QStringLiteral("nr"), QString::number(k[i].wiersz));
            for (int c = i; c < j; ++c) {
                // Once the row is written, only empty cells are left out; a false flag that did
                // not count above is written here as "false".
                const QString v = wartosc(*k[c].pole);
                if (!v.isEmpty()) x.element(QStringLiteral("P_") + k[c].kolumna, v);
            }
            x.endElement();
        }
        // The inner loop has moved j past at least one cell, so the walk always advances and lands
        // on the first cell of the next row.
        i = j;
    }
    // Closes the last part; when no row held a value, nothing was opened and nothing may be
    // closed.
    if (otwarta) x.endElement();
}

// Gathers the fields that carry a position number and writes them in the form's order, whatever
// their order in the set. The enclosing element is written even if every position is empty.
void pozycje(xml::StreamWriter& x, const TZestawEDeklaracji& z)
{
    QVector<QPair<QString, const TPoleEDeklaracji*>> p;
    for (const TPoleEDeklaracji& f : z) {
        const QString n = NumerPozycji(f.Nazwa);
        if (!n.isEmpty()) p.append({n, &f});
    }
    // A stable sort: two fields with the same number, such as "P10" and "POZ_10", keep the order
    // they have in the set.
    std::stable_sort(p.begin(), p.end(),
                     [](const auto& a, const auto& b) { return przed(a.first, b.first); });
    x.startElement(QStringLiteral("PozycjeSzczegolowe"));
    for (const auto& [n, f] : p) {
        const QString v = wartosc(*f);
        if (!v.isEmpty()) x.element(QStringLiteral("P_") + n, v);
    }
    x.endElement();
}

} // namespace

// Gives the number part of a position's name: "POZ_10" gives "10" and "P10_2" gives "10_2". Other
// names, among them the row cells like "PC12B", give "". This decides which fields are written as
// positions, and the lookups by number rest on it too.
QString NumerPozycji(const QString& Pole)
{
    QString reszta;
    if (Pole.startsWith(QLatin1String("POZ_"), Qt::CaseInsensitive))
        reszta = Pole.mid(4);
    else if (Pole.size() > 1 && (Pole[0] == u'P') && Pole[1].isDigit())
        reszta = Pole.mid(1);
    else
        return QString();
    // Catches a bare "POZ_" and names whose remainder starts with a letter or an underscore.
    if (reszta.isEmpty() || !reszta[0].isDigit()) return QString();
    for (const QChar c : reszta)
        if (!c.isDigit() && c != u'_') return QString();
    return reszta;
}

// Takes the first row of the map that fits the version, the distinguishing field and the TYP.
// Version 17 is both VAT-7 and CIT-2: TYP "VAT-7" picks the first, while a set without TYP but
// with ROK_ID goes on to CIT-2. The pointer leads into the constant table and stays valid.
const TMapaFormularza* ZnajdzFormularz(const TZestawEDeklaracji& Deklaracja)
{
    const TPoleEDeklaracji* w = pole(Deklaracja, QStringLiteral("WERSJA"));
    if (!w) return nullptr;
    for (const TMapaFormularza& m : kFormularze) {
        if (w->Wartosc.toInt() != m.Wersja) continue;
        // Only the presence of the field counts, not its value. The order of the map matters here:
        // a set that has both PC1AK and PC1A is taken as VAT-UEK, since that row stands before
        // VAT-UE of the same version.
        if (*m.Wyroznik && !pole(Deklaracja, QString::fromLatin1(m.Wyroznik))) continue;
        if (*m.Typ) {
            const TPoleEDeklaracji* typ = pole(Deklaracja, QStringLiteral("TYP"));
            if (!typ || typ->Wartosc.toString().trimmed() != QLatin1String(m.Typ)) continue;
        }
        return &m;
    }
    return nullptr;
}

// Copies everything from the data source into sets; the first set is the declaration and the later
// ones are its attachments, as the other functions here expect.
QVector<TZestawEDeklaracji> CzytajZestawy(IZxDaneEDeklaracji& Dane)
{
    QVector<TZestawEDeklaracji> wynik;
    do {
        Dane.ResetZestaw();
        TZestawEDeklaracji z;
        do {
            TPoleEDeklaracji p;
            Dane.GetPoleNazwa(p.Nazwa);
            Dane.GetPoleWartosc(p.Wartosc);
            p.Typ = Dane.GetPoleTyp();
            // Fields without a name are dropped, but a set left with no fields is still added. If
            // that is the first set, SprawdzEDeklaracje answers that there is no declaration data.
            if (!p.Nazwa.isEmpty()) z.append(p);
        } while (Dane.NextPole());
        wynik.append(z);
    } while (Dane.NextZestaw());
    return wynik;
}

// An empty list means that nothing was found. Missing data or an unknown form ends the check at
// once, as the later tests need the map's row; after that all messages are collected together. The
// tests read the declaration, the first set, only.
QStringList SprawdzEDeklaracje(const QVector<TZestawEDeklaracji>& Zestawy)
{
    QStringList bledy;
    if (Zestawy.isEmpty() || Zestawy.first().isEmpty()) return {QStringLiteral("Brak danych deklaracji.")};
    const TZestawEDeklaracji& d = Zestawy.first();
    const TMapaFormularza* m = ZnajdzFormularz(d);
    if (!m) return {QStringLiteral("Biblioteka nie obsługuje tego rodzaju lub wersji deklaracji.")};
    for (const QString& n : lista(m->Wymagane))
        if (pusta(pozycja(d, n)))
            bledy << QStringLiteral("Pozycja P_%1 deklaracji musi być wypełniona.").arg(n);
    const TPoleEDeklaracji* nip = pozycja(d, QString::fromLatin1(m->PozycjaNip));
    // The number is checked only when filled in: its position is also among the required ones, so
    // an empty one has been reported already and gets no second message.
    if (!pusta(nip) && !PoprawnyNip(nip->Wartosc.toString()))
        bledy << QStringLiteral("Numer NIP \"%1\" (pozycja P_%2) jest niepoprawny.")
                     .arg(nip->Wartosc.toString().trimmed(), QString::fromLatin1(m->PozycjaNip));
    for (const QString& n : lista(m->PelneZlote)) {
        const TPoleEDeklaracji* p = pozycja(d, n);
        if (pusta(p)) continue;
        const double v = p->Wartosc.toDouble();
        // The margin lets through the tiny errors of a double but not a single grosz: 100.00
        // passes, while 100.01 differs from 100 by 0.01 and is reported.
        if (std::fabs(v - double(RoundToDecimals(0, v))) > 0.004)
            bledy << QStringLiteral("Kwota w pozycji P_%1 musi być podana w pełnych złotych.").arg(n);
    }
    return bledy;
}

// Call it only for sets that SprawdzEDeklaracje accepted: the first set and its row in the map are
// used here without a test. The parts are written in a fixed order: header, taxpayer, positions,
// part rows, attachments, closing note.
QByteArray EDeklaracjaXml(const QVector<TZestawEDeklaracji>& Zestawy)
{
    const TZestawEDeklaracji& d = Zestawy.first();
    const TMapaFormularza& m = *ZnajdzFormularz(d);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    xml::StreamWriter x(out);
    x.startDocument();
    x.startElement(QStringLiteral("Deklaracja"));
    x.namespaceDeclaration(QString(), QString::fromLatin1(m.Namespace));
    x.startElement(QStringLiteral("Naglowek"));
    x.startElement(QStringLiteral("KodFormularza"));
    x.attribute(QStringLiteral("kodSystemowy"), QString::fromLatin1(m.KodSystemowy));
    x.attribute(QStringLiteral("kodPodatku"), QString::fromLatin1(m.KodPodatku));
    x.attribute(QStringLiteral("rodzajZobowiazania"), QStringLiteral("Z"));
    // A row that names its schema version (the EU VAT forms of 2020 on) is written in it.
    const TPoleEDeklaracji* schema = pole(d, QStringLiteral("WERSJA_SCHEMY"));
    // A schema version that is present but blank counts as not given, and the map's own version is
    // used.
    x.attribute(QStringLiteral("wersjaSchemy"), schema && !wartosc(*schema).isEmpty()
                                                    ? wartosc(*schema)
                                                    : QString::fromLatin1(m.WersjaSchemy));
    x.text(QString::fromLatin1(m.Formularz));
    x.endElement();
    x.element(QStringLiteral("WariantFormularza"), QString::number(m.Wersja));
    const TPoleEDeklaracji* rok = pole(d, QStringLiteral("ROK_ID"));
    // The year and the month may come under either spelling of the field name. When neither is
    // there, the element is left out rather than written as 0.
    if (!rok) rok = pole(d, QStringLiteral("ROKID"));
    const TPoleEDeklaracji* mies = pole(d, QStringLiteral("MIESIAC_ID"));
    if (!mies) mies = pole(d, QStringLiteral("MIESIACID"));
    if (rok) x.element(QStringLiteral("Rok"), QString::number(rok->Wartosc.toInt()));
    if (mies) x.element(QStringLiteral("Miesiac"), QString::number(mies->Wartosc.toInt()));
    x.endElement();
    x.startElement(QStringLiteral("Podmiot1"));
    x.attribute(QStringLiteral("rola"), QStringLiteral("Podatnik"));
    const TPoleEDeklaracji* nip = pozycja(d, QString::fromLatin1(m.PozycjaNip));
    // Written from the digits that NipCyfry returns; without the field the element is still there,
    // but empty.
    x.element(QStringLiteral("NIP"), nip ? NipCyfry(nip->Wartosc.toString()) : QString());
    x.endElement();
    pozycje(x, d);
    // Writes nothing for the forms whose map row names no parts.
    czesci(x, d, QString::fromLatin1(m.Czesci));
    // With the declaration alone the attachments element is left out altogether, not written
    // empty.
    if (Zestawy.size() > 1) {
        x.startElement(QStringLiteral("Zalaczniki"));
        for (int i = 1; i < Zestawy.size(); ++i) {
            x.startElement(QStringLiteral("Zalacznik"));
            if (const TPoleEDeklaracji* w = pole(Zestawy[i], QStringLiteral("WERSJA")))
                x.attribute(QStringLiteral("wersja"), QString::number(w->Wartosc.toInt()));
            pozycje(x, Zestawy[i]);
            // The letters of the parts come from the declaration's row of the map; the attachment
            // is not looked up in the map itself.
            czesci(x, Zestawy[i], QString::fromLatin1(m.Czesci));
            x.endElement();
        }
        x.endElement();
    }
    x.element(QStringLiteral("Pouczenie"), QStringLiteral("1"));
    x.endElement();
    x.endDocument();
    return out.data();
}
