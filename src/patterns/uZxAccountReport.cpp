// The account report: entries keyed per group, flags per problem code, and
// the report text grouped under headings.
#include "patterns/uZxAccountReport.h"

#include "patterns/uZxAccountPatternTypes.h"
#include "platform/sys/Format.h"
#include "services/MessageBoxes.h"

#include <QColor>
#include <QDate>
#include <QFont>

namespace {

// Placeholder for text that cannot be determined. documentEntry starts both name and message with
// it, and documentMessage returns it for a code outside its table.
const QString kBrak = QStringLiteral("[brak]");

// Codes count from 1 while the array counts from 0: code 4 reads texts[3], the missing cash desk
// analytics. A code such as 0 or 33 gives the placeholder instead of reading outside the array.
QString documentMessage(int code)
{
    static const char16_t* const texts[] = {
        u"Symbol specjalny nie pasuje do typu kontaktu.",
        u"Brak numeru analityki kontaktu.",
        u"Brak analityki grupy kontaktów.",
        u"Brak analityki kasy.",
        u"Brak analityki rachunku bankowego.",
        u"Brak analityki artykułu.",
        u"Brak analityki grupy artykułów.",
        u"Brak analityki magazynu.",
        u"Brak wzorca dla zadanej serii numeracyjnej i typu dokumentu.",
        u"Wszystkie dekrety z wzorca zostały odrzucone.",
        u"Brak grupy kontrahentów.",
        u"Brak grupy artykułów.",
        u"Wystąpiła stawka VAT (standardowa) niedozwolona po 1 maja 2004.",
        u"Wystąpiła stawka VAT (standardowa) niedozwolona przed 1 maja 2004.",
        u"Wystąpiła stawka VAT (użytkownika) niedozwolona po 1 maja 2004.",
        u"Wygenerowano zbyt długi numer konta (ponad 30 znaków).",
        u"Nie znaleziono znacznika wskazanego we wzorcu.",
        u"Brak numeru konta dla znacznika.",
        u"W rejestrze VAT występują różne daty VAT, (lub brak rejestracji VAT) a pozycja wzorca ma warunek "
        u"na "
        u"datę VAT.",
        u"Brak artykułu w pliku rozksięgowywanym.",
        u"W numerze konta występuje symbol specjalny, który nie jest dozwolony dla tego typu dokumentu.",
        u"Brak analityki środka trwałego.",
        u"Brak analityki rodzaju księgowego.",
        u"Brak analityki miejsca użytkowania.",
        u"Brak analityki miejsca powstawania kosztu.",
        u"Użyto symbolu kontrahenta dla pozycji bez kontrahenta.",
        u"Użyto symbolu akwizytora dla pozycji bez akwizytora.",
        u"Brak identyfikatora metody płatności.",
        u"Brak numeru analityki dla metody płatności.",
        u"Brak identyfikatora sposobu płatności.",
        u"Brak numeru analityki dla sposobu płatności.",
        u"Brak analityki grupy magazynu.",
    };
    // The upper bound 32 is written by hand and equals the number of texts, so adding or removing
    // a text means changing it here too. The order of the texts is fixed by the codes that
    // AddError receives.
    return code >= 1 && code <= 32 ? QString::fromUtf16(texts[code - 1]) : kBrak;
}

// A list shorter than expected yields an empty string, so callers may pass fewer values than a
// group can use. Only the upper end is checked: i must not be negative, which holds for the
// constants passed in AddError.
QString at(const QVariantList& values, int i, int width)
{
    return i < values.size() ? values[i].toString().left(width) : QString();
}

// The part a token sets: base + 0 agent, 1 supplier, 2 customer, 3 employee.
int tokenPart(const QString& token, int base, bool symbols, bool analytics)
{
    // The result is -1 for whatever is no recognised token, including the empty string that
    // AddError gets when no token was passed.
    if (token.size() != 2) return -1;
    // The two switches say which leading mark the caller accepts. With base 1 and both allowed,
    // "*o" gives 1 + 2 = 3; with base 6 and only analytics allowed, "#p" gives 9 while "*p" gives
    // -1.
    if (!((symbols && token[0] == QLatin1Char('*')) || (analytics && token[0] == QLatin1Char('#'))))
        return -1;
    // The offsets must keep step with the part numbers in flagParts and in the report texts: 1 to
    // 4 for a wrong contact type, 6 to 9 for missing analytics.
    switch (token[1].unicode()) {
    case 'a':
        return base;
    case 'd':
        return base + 1;
    case 'o':
        return base + 2;
    case 'p':
        return base + 3;
    default:
        return -1;
    }
}

// The flag parts each group answers.
const std::set<int>& flagParts(int group)
{
    // Indexed by group, so the order of the sets matters and the caller must already have checked
    // the range. Groups 0 and 8 are empty because valueOf answers them before it comes here. A new
    // flag has to be listed here as well as set in AddError; otherwise it is stored but cannot be
    // read back.
    static const std::set<int> parts[TZxAccountReport::GroupCount] = {{},
                                                                      {1, 2, 3, 4, 6, 7, 8, 9, 19},
                                                                      {6, 7, 8, 9, 19},
                                                                      {5},
                                                                      {5, 19, 25},
                                                                      {5, 19},
                                                                      {5},
                                                                      {5},
                                                                      {},
                                                                      {20, 21, 22},
                                                                      {23, 24},
                                                                      {26},
                                                                      {28},
                                                                      {27},
                                                                      {5},
                                                                      {5}};
    return parts[group];
}

} // namespace

// Answers for its own interface and leaves the other identifiers to the base class.
bool TZxAccountReport::GetOwnInterface(const QUuid& iid, void** obj)
{
    // The cast matters because obj is untyped: with two base classes the IZxAccountReport part may
    // lie at another address than the object itself, and the receiver uses the pointer as that
    // interface.
    if (iid == IZxAccountReport::IID) {
        *obj = static_cast<IZxAccountReport*>(this);
        return true;
    }
    return TZxAggregObject::GetOwnInterface(iid, obj);
}

// Builds the entry for both document errors and document notes. The values are read by position, 0
// the date, 1 the name and 2 the document type, and a short list leaves the remaining fields at
// their defaults. The note switch only chooses which set of messages the code refers to, so code 1
// means different things in the two cases.
TZxAccountReport::Entry TZxAccountReport::documentEntry(int code, const QVariantList& values, bool note)
{
    Entry e;
    e.name = kBrak;
    e.message = kBrak;
    // Values that are no date or number leave what was filled.
    if (values.size() > 1) e.name = values[1].toString().left(200);
    if (!values.isEmpty() && values[0].canConvert<QDate>()) e.date = values[0].toDate();
    bool ok = false;
    if (values.size() > 2) {
        const int t = values[2].toInt(&ok);
        // The type is taken over only when the conversion succeeds; otherwise it stays at the 0
        // set by Entry.
        if (ok) e.docType = t;
    }
    // Notes know codes 1 and 2 only; another code keeps the placeholder as its message.
    if (note)
        e.message = code == 1 ? QStringLiteral("Dokument zafiskalizowany, pominięto.")
                    : code == 2
                        ? QStringLiteral("Dokument znajduje się na dobowym raporcie sprzedaży, pominięto.")
                        : kBrak;
    else
        e.message = documentMessage(code).left(255);
    return e;
}

// Keeps one entry per number within a group. The first call for a number fills the description,
// and later calls can only add flags. For group 1 and number 7, code 1 with "*o" creates the entry
// with part 3, then code 2 with "#o" adds part 8, and GetErrorCount still returns 1. For group 0,
// which has no flags, this means that the first message of a document is the one kept.
void TZxAccountReport::AddError(uint8_t group, int number, int code, const QVariantList& values)
{
    // An unknown group is dropped silently. The type is unsigned, so the upper bound is enough to
    // protect the array index.
    if (group >= GroupCount) return;
    Group& list = errors_[group];
    // Group 8 ignores number and code. Its identity is the document type and document code taken
    // from values, so the same missing pattern met in many documents is stored once. The Entry
    // stays empty because valueOf reads this group from the key.
    if (group == 8) {
        list.try_emplace({values.value(0).toInt(), values.value(1).toString()});
        return;
    }
    // The text half of the key is used by group 8 alone; here it is empty, so entries are told
    // apart and sorted by number.
    const Key key{number, QString()};
    auto it = list.find(key);
    // Description fields are filled on creation only. Values passed later for the same number are
    // ignored, apart from the token.
    if (it == list.end()) {
        Entry e;
        // Both the position and the width of the texts depend on the group. Group 3 has its number
        // first and the name second, whereas group 4 has the name first, so the caller must build
        // the list to suit the group.
        switch (group) {
        case 0:
            e = documentEntry(code, values, false);
            break;
        case 1:
        case 2:
            e.name = at(values, 1, 50);
            break;
        case 3:
            e.name = at(values, 1, 25);
            e.text3 = at(values, 0, 5);
            break;
        case 4:
            e.name = at(values, 0, 255);
            e.text2 = at(values, 1, 25);
            e.text3 = at(values, 2, 25);
            break;
        case 5:
            e.name = at(values, 0, 25);
            break;
        case 6:
            e.name = at(values, 0, 30);
            break;
        default:
            e.name = at(values, 0, 255);
            break;
        }
        it = list.emplace(key, e).first;
    }
    Entry& e = it->second;
    // The token is the fourth value and matters to groups 1 and 2. A shorter list gives an empty
    // token here, which tokenPart turns into -1.
    const QString token = values.value(3).toString();
    // Stays -1 when the code has no flag in this group. The entry has been created by then, so it
    // still counts in GetErrorCount and makes HasErrors true.
    int part = -1;
    switch (group) {
    case 1:
        // Code 1 accepts both marks and lands in parts 1 to 4, code 2 accepts '#' alone and lands
        // in 6 to 9. For a supplier, "*d" with code 1 gives 2 and "#d" with code 2 gives 7.
        if (code == 1) part = tokenPart(token, 1, true, true);
        if (code == 2) part = tokenPart(token, 6, false, true);
        if (code == 11) part = 19;
        break;
    case 2:
        // For contact groups the symbol mark leads to the analytics parts 6 to 9, so "*a" with
        // code 3 gives 6.
        if (code == 3) part = tokenPart(token, 6, true, false);
        if (code == 11) part = 19;
        break;
    case 3:
        part = code == 8 ? 5 : -1;
        break;
    case 4:
        // Part 5 stands for missing analytics in several groups, while the code that leads to it
        // differs: 6 here, 7 in group 5, 8 in group 3. The same number is unambiguous because
        // flags are read per group.
        part = code == 6 ? 5 : code == 12 ? 19 : code == 20 ? 25 : -1;
        break;
    case 5:
        part = code == 7 ? 5 : code == 12 ? 19 : -1;
        break;
    case 6:
        part = code == 4 ? 5 : -1;
        break;
    case 7:
        part = code == 5 ? 5 : -1;
        break;
    case 9:
        part = code == 13 ? 20 : code == 14 ? 21 : code == 15 ? 22 : -1;
        break;
    case 10:
        part = code == 17 ? 23 : code == 18 ? 24 : -1;
        break;
    case 11:
        part = code == 22 ? 26 : -1;
        break;
    case 12:
        part = code == 24 ? 28 : -1;
        break;
    case 13:
        part = code == 23 ? 27 : -1;
        break;
    case 14:
        part = code == 29 ? 5 : -1;
        break;
    case 15:
        part = code == 31 ? 5 : -1;
        break;
    default:
        break;
    }
    // The parts form a set, so reporting the same problem again for an entity changes nothing.
    if (part >= 0) e.parts.insert(part);
}

// Counts entities, not problems: an article with three flags adds one. A group out of range counts
// as empty.
int TZxAccountReport::GetErrorCount(uint8_t group)
{
    return group < GroupCount ? int(errors_[group].size()) : 0;
}

// Looks at errors only; notes have their own test in HasWarnings, and AccountmentReportLines
// depends on the two being separate.
bool TZxAccountReport::HasErrors()
{
    for (const Group& g : errors_) {
        if (!g.empty()) return true;
    }
    return false;
}

// Translates a part number into stored data. Groups 0 and 8 have part numbers of their own; the
// rest share part 0 for the name, a few have extra texts, and what remains is looked up as a flag.
QVariant TZxAccountReport::valueOf(int group, const Entry& e, const Key& key, int part)
{
    if (group == 0) {
        switch (part) {
        case 10:
            return e.name;
        case 11:
            return e.date;
        case 12:
            return e.docType;
        case 13:
            return e.message;
        default:
            return {};
        }
    }
    // Nothing was stored in the entry for this group, so both answers come from the key.
    if (group == 8) return part == 17 ? QVariant(key.first) : part == 18 ? QVariant(key.second) : QVariant();
    if (part == 0) return e.name;
    if (group == 3 && part == 16) return e.text3;
    if (group == 4 && part == 14) return e.text2;
    if (group == 4 && part == 15) return e.text3;
    // A flag the group knows but that was not set reads as false, while a part foreign to the
    // group gives an invalid variant. In group 5, part 19 may be false, but part 25 is invalid.
    if (flagParts(group).count(part)) return e.parts.count(part) > 0;
    return {};
}

// The index is a position in key order, which is by number and not by order of arrival. Adding an
// error with a lower number shifts the positions behind it, so indexes should not be kept across
// calls to AddError.
void TZxAccountReport::GetErrorValue(uint8_t group, int index, QVariant& value, int part)
{
    // Cleared first, so that a bad group or index does not leave the caller with the value of the
    // previous read.
    value = QVariant();
    // The index must be checked before std::next, because stepping beyond the end of a map is
    // undefined. The map has no random access, so each read walks from the first entry.
    if (group >= GroupCount || index < 0 || index >= int(errors_[group].size())) return;
    const auto it = std::next(errors_[group].begin(), index);
    value = valueOf(group, it->second, it->first, part);
}

void TZxAccountReport::ClearErrors()
{
    for (Group& g : errors_)
        g.clear();
}

void TZxAccountReport::AddWarning(uint8_t group, int number, int code, const QVariantList& values)
{
    // Notes exist for documents only; other groups are ignored, which is why HasWarnings and
    // GetWarningValue look at group 0 alone.
    if (group != 0) return;
    // try_emplace keeps the existing entry, so the first note for a document number stays and
    // later ones are dropped.
    notes_[0].try_emplace({number, QString()}, documentEntry(code, values, true));
}

int TZxAccountReport::GetWarningCount(uint8_t group)
{
    return group < GroupCount ? int(notes_[group].size()) : 0;
}

bool TZxAccountReport::HasWarnings()
{
    return !notes_[0].empty();
}

void TZxAccountReport::GetWarningValue(uint8_t group, int index, QVariant& value, int part)
{
    value = QVariant();
    if (group != 0 || index < 0 || index >= int(notes_[0].size())) return;
    const auto it = std::next(notes_[0].begin(), index);
    value = valueOf(0, it->second, it->first, part);
}

void TZxAccountReport::ClearWarnings()
{
    for (Group& g : notes_)
        g.clear();
}

// Each call makes a new, empty collector. The cast settles that the IUnknown pointer is reached
// through IZxAccountReport.
ZxPtr<IUnknown> NewAccountReport()
{
    return ZxPtr<IUnknown>(static_cast<IZxAccountReport*>(new TZxAccountReport));
}

// ---- the report text ------------------------------------------------------------------------

namespace {

using Line = AccountReportLine;

// Joins the two reading methods into one call, so that documents can serve errors and notes with
// the same code.
QVariant value(IZxAccountReport& r, bool note, int group, int index, int part)
{
    QVariant v;
    if (note)
        r.GetWarningValue(uint8_t(group), index, v, part);
    else
        r.GetErrorValue(uint8_t(group), index, v, part);
    return v;
}

// Writes a subheading whenever the title differs from that of the previous entry. Entries come in
// the collector's order and are not regrouped by type, so a title can return: types 22, 23, 1, 22
// put the cash title before the first and again before the last.
void documents(QList<Line>& out, IZxAccountReport& r, bool note)
{
    const int count = note ? r.GetWarningCount(0) : r.GetErrorCount(0);
    QString previous;
    for (int i = 0; i < count; ++i) {
        const int t = value(r, note, 0, i, 12).toInt();
        // Types 22 and 23 share one title and therefore one subheading; the prefix KP or KW on the
        // item tells them apart.
        const QString title = t == 22 || t == 23 ? QStringLiteral("Dokumenty kasowe") : docTypeName(t);
        // The test for i == 0 makes sure the first entry gets a subheading even if its title is
        // empty, which would equal the initial value of previous.
        if (i == 0 || title != previous) out.append({Line::Subheading, title + QLatin1Char(':')});
        previous = title;
        const QString prefix = t == 22 ? QStringLiteral("KP ") : t == 23 ? QStringLiteral("KW ") : QString();
        const QVariant date = value(r, note, 0, i, 11);
        out.append({Line::Item, prefix + QStringLiteral("z dnia: ") + sys::formatDate(date.toDate()) +
                                    QStringLiteral(" Numer: \"") + value(r, note, 0, i, 10).toString() +
                                    QStringLiteral("\" ") + value(r, note, 0, i, 13).toString()});
    }
}

} // namespace

// Collects the report through the interface alone and changes nothing in it. The order of the
// sections is the order of the blocks below, not that of the group numbers: 0, 8, 2, 1, 3, 5, 4,
// then 6, 7 and 9 to 15, with the notes last.
QList<AccountReportLine> AccountmentReportLines(IZxAccountReport& r)
{
    QList<Line> out;
    // With notes but no errors, the success line is followed by the blocks below; their headings
    // stay out because the counts are zero, and only the notes section is added.
    if (!r.HasErrors()) {
        out.append({Line::Text, QStringLiteral("Rozksięgowanie dokumentów zakończono bez błędów.")});
        if (!r.HasWarnings()) return out;
    }
    // An invalid variant converts to false, so asking for a part that a group does not have prints
    // nothing.
    auto flag = [&r](int g, int i, int part) { return value(r, false, g, i, part).toBool(); };
    auto name = [&r](int g, int i) { return value(r, false, g, i, 0).toString(); };
    // Adds the heading only if the group has entries and returns whether it did, so each section's
    // body hangs on this call.
    auto heading = [&](int g, const QString& text) {
        if (r.GetErrorCount(uint8_t(g)) == 0) return false;
        out.append({Line::Heading, text});
        return true;
    };
    // suffixName works as a switch: only whether it is null is tested, and its text is not
    // printed. When it is not null, the entry's own name is appended to the flag text. Left at the
    // default, the text stands alone.
    auto items = [&](int g, const QList<std::pair<int, QString>>& flags, const QString& suffixName = {}) {
        for (int i = 0; i < r.GetErrorCount(uint8_t(g)); ++i)
            for (const auto& [part, text] : flags)
                if (flag(g, i, part))
                    out.append({Line::Item, text + (suffixName.isNull() ? QString() : name(g, i))});
    };
    const QString q = QStringLiteral("\"");

    if (heading(0, QStringLiteral("Błędy dla dokumentów:"))) documents(out, r, false);
    if (heading(8, QStringLiteral("Brak wzorców rozksięgowań dla:"))) {
        for (int i = 0; i < r.GetErrorCount(8); ++i)
            out.append({Line::Item, docTypeName(value(r, false, 8, i, 17).toInt()) +
                                        QStringLiteral(" Kod dokumentu: ") + q +
                                        value(r, false, 8, i, 18).toString() + q});
    }
    if (heading(2, QStringLiteral("Błędy dla grup kontrahentów:"))) {
        for (int i = 0; i < r.GetErrorCount(2); ++i) {
            out.append({Line::Subheading, name(2, i)});
            // Built anew for each entry because the last text contains the entry's name. The order
            // of the list is the order of printing.
            const QList<std::pair<int, QString>> texts = {
                {6, QStringLiteral("Brak numeru analityki akwizytorów.")},
                {7, QStringLiteral("Brak numeru analityki dostawców.")},
                {8, QStringLiteral("Brak numeru analityki odbiorców.")},
                {9, QStringLiteral("Brak numeru analityki pracowników.")},
                {19, QStringLiteral("Brak grupy o identyfikatorze: ") + name(2, i)}};
            for (const auto& [part, text] : texts)
                if (flag(2, i, part)) out.append({Line::Item, text});
        }
    }
    if (heading(1, QStringLiteral("Błędy dla kontrahentów:"))) {
        for (int i = 0; i < r.GetErrorCount(1); ++i) {
            // The subheading is written before the flags are looked at, so a contractor without a
            // recognised flag still appears by name.
            out.append({Line::Subheading, name(1, i)});
            // Customer comes before supplier in both halves, so the part numbers run 1, 3, 2, 4
            // and 6, 8, 7, 9. Each text is tied to its number, not to its place in the list.
            const QList<std::pair<int, QString>> texts = {
                {1, QStringLiteral("Żądanie symbolu akwizytora (kontrahent nie jest akwizytorem).")},
                {3, QStringLiteral("Żądanie symbolu odbiorcy (kontrahent nie jest odbiorcą).")},
                {2, QStringLiteral("Żądanie symbolu dostawcy (kontrahent nie jest dostawcą).")},
                {4, QStringLiteral("Żądanie symbolu pracownika (kontrahent nie jest pracownikiem).")},
                {6, QStringLiteral("Brak analityki akwizytora.")},
                {8, QStringLiteral("Brak analityki odbiorcy.")},
                {7, QStringLiteral("Brak analityki dostawcy.")},
                {9, QStringLiteral("Brak analityki pracownika.")},
                {19, QStringLiteral("Żądanie analityki grupy (kontrahent nie należy do grupy).")}};
            for (const auto& [part, text] : texts)
                if (flag(1, i, part)) out.append({Line::Item, text});
        }
    }
    if (heading(3, QStringLiteral("Brak analityki dla magazynów:"))) {
        for (int i = 0; i < r.GetErrorCount(3); ++i)
            if (flag(3, i, 5))
                out.append({Line::Item, QStringLiteral("NR ") + value(r, false, 3, i, 16).toString() +
                                            QStringLiteral("Nazwa: ") + name(3, i)});
    }
    if (heading(5, QStringLiteral("Błędy dla grup artykułów:"))) {
        for (int i = 0; i < r.GetErrorCount(5); ++i) {
            if (flag(5, i, 5))
                out.append({Line::Item,
                            QStringLiteral("Grupa: ") + name(5, i) + QStringLiteral(" - brak analityki")});
            if (flag(5, i, 19))
                out.append({Line::Item, QStringLiteral("Brak grupy o identyfikatorze: ") + name(5, i)});
        }
    }
    if (heading(4, QStringLiteral("Błędy dla artykułów:"))) {
        for (int i = 0; i < r.GetErrorCount(4); ++i) {
            // Each of the three texts gets its own pair of quotation marks, so the name A with
            // texts B and C reads "A""B""C". The string is shared by the first two messages; the
            // third uses the name alone.
            const QString quoted = q + name(4, i) + q + q + value(r, false, 4, i, 14).toString() + q + q +
                                   value(r, false, 4, i, 15).toString() + q;
            if (flag(4, i, 5)) out.append({Line::Item, QStringLiteral("brak analityki - ") + quoted});
            if (flag(4, i, 19))
                out.append(
                    {Line::Item,
                     QStringLiteral("żądanie analityki grupy (artykuł nie jest przypisany do grupy) - ") +
                         quoted});
            if (flag(4, i, 25))
                out.append(
                    {Line::Item, QStringLiteral("brak w pliku eksportowym artykułu o ID=") + name(4, i)});
        }
    }
    // The flag text is empty here, so the line consists of the name that items appends. A literal
    // argument is not null whatever it contains, and that is what turns the name on.
    if (heading(6, QStringLiteral("Brak analityki dla kas:"))) items(6, {{5, QString()}}, QStringLiteral(""));
    if (heading(7, QStringLiteral("Brak analityk dla rachunków:")))
        items(7, {{5, QString()}}, QStringLiteral(""));
    if (heading(9, QStringLiteral("Błędy dla stawek VAT:"))) {
        for (int i = 0; i < r.GetErrorCount(9); ++i) {
            if (flag(9, i, 20))
                out.append({Line::Item, QStringLiteral("Stawka: ") + name(9, i) +
                                            QStringLiteral(" - użyta w dokumencie po 1 maja 2004")});
            if (flag(9, i, 21))
                out.append({Line::Item, QStringLiteral("Stawka: ") + name(9, i) +
                                            QStringLiteral(" - użyta w dokumencie przed 1 maja 2004")});
            if (flag(9, i, 22))
                out.append({Line::Item, QStringLiteral("Stawka użytkownika: ") + name(9, i) +
                                            QStringLiteral(" - użyta w dokumencie po 1 maja 2004")});
        }
    }
    if (heading(10, QStringLiteral("Błędy dla znaczników.")))
        items(10,
              {{23, QStringLiteral("Brak znacznika: ")}, {24, QStringLiteral("Brak konta dla znacznika: ")}},
              QStringLiteral(""));
    if (heading(11, QStringLiteral("Błędy dla środków trwałych.")))
        items(11, {{26, QStringLiteral("Brak analityki dla środka: ")}}, QStringLiteral(""));
    if (heading(12, QStringLiteral("Błędy dla miejsc użytkowania środków trwałych.")))
        items(12, {{28, QStringLiteral("Brak analityki dla miejsca: ")}}, QStringLiteral(""));
    if (heading(13, QStringLiteral("Błędy dla rodzajów księgowych środków trwałych.")))
        items(13, {{27, QStringLiteral("Brak analityki dla rodzaju księgowego: ")}}, QStringLiteral(""));
    if (heading(14, QStringLiteral("Błędy dla metod płatności.")))
        items(14, {{5, QStringLiteral("Brak analityki dla metody płatności: ")}}, QStringLiteral(""));
    if (heading(15, QStringLiteral("Błędy dla sposobów płatności.")))
        items(15, {{5, QStringLiteral("Brak analityki dla sposobu płatności: ")}}, QStringLiteral(""));
    // Goes through the same documents function with the note switch on, so notes get the same
    // subheadings and line layout as document errors.
    if (r.HasWarnings()) {
        out.append({Line::Heading, QStringLiteral("Informacje dodatkowe dla dokumentów:")});
        documents(out, r, true);
    }
    return out;
}

// Heading, subheading and item differ by three values that move together: 5, 15, 25, then the
// style, and finally 10, 9, 8. The two headings also put an empty line in front, sized like their
// own text.
void AddReportHeading(IZxReportView& view, const QString& text)
{
    view.AddEmptyLinesSized(1, 10);
    view.AddFormattedLine(text, QColor(), 0, false, 5, QStringLiteral("Tahoma"), 5 /* bold, underlined */,
                          10);
}

void AddReportSubheading(IZxReportView& view, const QString& text)
{
    view.AddEmptyLinesSized(1, 9);
    view.AddFormattedLine(text, QColor(), 0, false, 15, QStringLiteral("Tahoma"), 1 /* bold */, 9);
}

void AddReportItem(IZxReportView& view, const QString& text)
{
    view.AddFormattedLine(text, QColor(), 0, true, 25, QStringLiteral("Tahoma"), 0, 8);
}

void BuildAccountmentReport(IZxReportView* view, IZxAccountReport* report, const QString& title)
{
    // Checked before either pointer is used. One missing argument is enough to show the message
    // and leave the view untouched.
    if (!view || !report) {
        ShowMessageBox(QStringLiteral("Nie podano iView lub iReport do funkcji BuildAccountmentReport."),
                       QString(), MB_OK);
        return;
    }
    view->SetHeader(title);
    // Must come before the loop, since it would otherwise remove the lines just added.
    view->Clear();
    for (const AccountReportLine& line : AccountmentReportLines(*report)) {
        // There is no default branch: a new kind added to AccountReportLine needs a case here, or
        // its lines will be left out of the view without notice.
        switch (line.kind) {
        case AccountReportLine::Text:
            view->AddFormattedLine(line.text, QColor(), 0, false, 0, QStringLiteral("Tahoma"), 0, 10);
            break;
        case AccountReportLine::Heading:
            AddReportHeading(*view, line.text);
            break;
        case AccountReportLine::Subheading:
            AddReportSubheading(*view, line.text);
            break;
        case AccountReportLine::Item:
            AddReportItem(*view, line.text);
            break;
        }
    }
}
