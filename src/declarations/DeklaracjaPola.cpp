/*
 * Turns a form's "pola.xml" into field records and works out, from names and numbers alone, how
 * form fields map to dataset fields, check box groups and pixel positions. The path comes from the
 * folder function, which must be set first or the paths are empty. LoadFieldDefinitions keeps the
 * names IsDeklaracjaField accepts, and its records feed the joined name lists that
 * DeklaracjaNaLiscie searches. The folder function is the only state kept between calls.
 */
#include "declarations/DeklaracjaPola.h"

#include "platform/xml/Document.h"

#include <QFileInfo>

#include <cmath>

namespace {

bool digit1to9(QChar c)
{
    return c >= QLatin1Char('1') && c <= QLatin1Char('9');
}

// The forms' rounding: half to even, as the form library computed its places.
int roundHalfEven(double v)
{
    // nearbyint follows the current rounding mode, which is half to even by default: 2.5 gives 2
    // and 3.5 gives 4.
    return int(std::nearbyint(v));
}

// An attribute of a "pole" element whatever the letter case of its name.
QString attributeNoCase(const xml::Node& node, const QString& name)
{
    for (const QString& a : node.attributeNames())
        if (a.compare(name, Qt::CaseInsensitive) == 0) return node.attribute(a);
    // A missing attribute reads as empty text: an empty name leaves the element out, an empty type
    // is an error, and an empty flag is false.
    return {};
}

bool boolValue(const QString& text)
{
    const QString t = text.trimmed().toLower();
    return t == QLatin1String("true") || t == QLatin1String("1") || t == QLatin1String("t") ||
           t == QLatin1String("tak") || t == QLatin1String("yes");
}

QString joinNames(const DeclarationDataList& list, bool TDeclarationDataRecord::*flag)
{
    QStringList names;
    for (const TDeclarationDataRecord& r : list)
        if (r.*flag) names.append(r.Nazwa);
    return names.join(QLatin1Char(','));
}

} // namespace

bool IsDeklaracjaField(const QString& Nazwa)
{
    // "P10" passes here and "P0" does not; "PF1" passes by the next test. The size checks come
    // first so that the indexing stays in range.
    if (Nazwa.size() >= 2 && Nazwa[0] == QLatin1Char('P') && digit1to9(Nazwa[1])) return true;
    if (Nazwa.size() > 2 && Nazwa[0] == QLatin1Char('P') && digit1to9(Nazwa[2])) return true;
    return Nazwa == QLatin1String("REFID") || Nazwa == QLatin1String("KOD_US") ||
           Nazwa == QLatin1String("PFWIECEJ") || Nazwa == QLatin1String("PFKOLEJNY");
}

QString DeklaracjaPoleDataSetu(const QString& NazwaPdf, const QString& Prefix)
{
    if (Prefix.isEmpty()) return NazwaPdf;
    return Prefix + NazwaPdf.mid(1);
}

QString DeklaracjaGrupaCheckBoxa(const QString& PoleDataSetu)
{
    const QString n = PoleDataSetu.toUpper();
    QString part;
    // The prefix is cut before looking for an underscore, since "POZ_" has one itself: "POZ_7_2"
    // leaves "7_2", a group member, while "POZ_10" leaves "10", which has no group.
    if (n.contains(QLatin1String("POZ_")))
        part = n.mid(4);
    else if (IsDeklaracjaField(n))
        part = n.mid(1);
    else
        return {};
    if (!part.contains(QLatin1Char('_'))) return {};
    // Drops the last character only, so the mark after the underscore is taken to be one character
    // long. The result is in upper case.
    return n.left(n.size() - 1);
}

std::optional<bool> DeklaracjaStanPartnerow(bool Zaznaczony, int LiczbaPartnerow)
{
    if (LiczbaPartnerow <= 0) return std::nullopt;
    if (Zaznaczony) return false;
    if (LiczbaPartnerow == 1) return true;
    // With several partners, unchecking one box does not tell which other should be checked.
    return std::nullopt;
}

QRect DeklaracjaMiejscePola(double Left, double Top, double Width, double Height, double Wp, double Hp,
                            int Wb, int Hb)
{
    const int W = roundHalfEven(Width), H = roundHalfEven(Height), L = roundHalfEven(Left),
              T = roundHalfEven(Top);
    const int wp = roundHalfEven(Wp), hp = roundHalfEven(Hp);
    // A page size that rounds to zero would be a divisor below, so the answer is an empty
    // rectangle.
    if (wp <= 0 || hp <= 0) return {};
    // Page units count up from the bottom and pixels down from the top, hence hp - T. With a page
    // 842 high drawn at 1684 pixels, a top of 800 gives 42 * 1684 / 842 = 84.
    const int top = roundHalfEven(double(hp - T) * Hb / hp);
    const int left = roundHalfEven(double(L) * Wb / wp);
    const int height = roundHalfEven(double(H) * Hb / hp);
    const int width = roundHalfEven(double(W) * Wb / wp);
    return QRect(left, top, width, height);
}

DeclarationDataList LoadFieldDefinitions(const QString& PolaXmlPath)
{
    if (!QFileInfo(PolaXmlPath).isFile())
        throw EDeklaracjaWzor(QStringLiteral("Brak pliku opisu pól formularza \"%1\".").arg(PolaXmlPath));
    xml::Document doc;
    try {
        doc = xml::Document::load(PolaXmlPath);
    } catch (const xml::Error& e) {
        // XML errors are turned into EDeklaracjaWzor, so callers have one exception type for a
        // missing and a damaged file.
        throw EDeklaracjaWzor(QStringLiteral("Plik opisu pól formularza \"%1\" jest uszkodzony: %2")
                                  .arg(PolaXmlPath, e.message()));
    }
    const xml::Node root = doc.documentElement();
    if (!root || root.name() != QLatin1String("pola"))
        throw EDeklaracjaWzor(
            QStringLiteral("Plik opisu pól formularza \"%1\" jest uszkodzony: brak elementu \"pola\".")
                .arg(PolaXmlPath));
    DeclarationDataList list;
    for (xml::Node n = root.firstChild(); n; n = n.nextSibling()) {
        if (!n.isElement() || n.name() != QLatin1String("pole")) continue;
        TDeclarationDataRecord r;
        r.Nazwa = attributeNoCase(n, QStringLiteral("Nazwa"));
        // The name is tested before the type, so a bad type on an element that is left out does
        // not fail the file.
        if (!IsDeklaracjaField(r.Nazwa)) continue;
        bool ok = false;
        const int typ = attributeNoCase(n, QStringLiteral("Typ")).trimmed().toInt(&ok);
        if (!ok)
            throw EDeklaracjaWzor(
                QStringLiteral("Plik opisu pól formularza \"%1\" jest uszkodzony: pole \"%2\" nie "
                               "ma poprawnego typu.")
                    .arg(PolaXmlPath, r.Nazwa));
        // Codes beyond the table read as strings; the code is masked to 7 bits first.
        const int code = typ & 0x7F;
        // The code is cast straight to the enum, so the enumerators must keep the order of the
        // file's codes. Code 9 becomes String.
        r.Typ = code <= 6 ? TDeklaracjaPoleTyp(code) : TDeklaracjaPoleTyp::String;
        r.Format = attributeNoCase(n, QStringLiteral("Format"));
        r.Click = boolValue(attributeNoCase(n, QStringLiteral("ObslugaClick")));
        r.ReadOnly = boolValue(attributeNoCase(n, QStringLiteral("ReadOnly")));
        list.append(r);
    }
    return list;
}

QString DeklaracjaClickList(const DeclarationDataList& Lista)
{
    return joinNames(Lista, &TDeclarationDataRecord::Click);
}

QString DeklaracjaReadOnlyList(const DeclarationDataList& Lista)
{
    return joinNames(Lista, &TDeclarationDataRecord::ReadOnly);
}

bool DeklaracjaNaLiscie(const QString& Lista, const QString& Nazwa)
{
    // Compares whole items, so "P1" is not found in "P10,P11". The empty name is refused first
    // because splitting an empty list yields one empty item.
    return !Nazwa.isEmpty() && Lista.split(QLatin1Char(',')).contains(Nazwa);
}

std::function<QString(std::uint8_t)>& DeklaracjaWzorFolder()
{
    // Created on the first call, so it can be set at any point of start-up. The reference lets
    // callers assign the function.
    static std::function<QString(std::uint8_t)> folder;
    return folder;
}

QString DeklaracjaOknoDatPath(std::uint8_t Rodzaj)
{
    // Tested before the call because calling an empty std::function throws.
    const QString folder = DeklaracjaWzorFolder() ? DeklaracjaWzorFolder()(Rodzaj) : QString();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/okno.dat");
}

QString DeklaracjaPolaXmlPath(std::uint8_t Rodzaj)
{
    const QString folder = DeklaracjaWzorFolder() ? DeklaracjaWzorFolder()(Rodzaj) : QString();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/pola.xml");
}
