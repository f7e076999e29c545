// The F-01 formula language, its check, the default sets and the evaluation.
#include "ledger/F01.h"

#include "app/TableCatalogue.h"
#include "app/WildcardMask.h"
#include "ledger/SaldaOkresu.h"
#include "platform/calc/MEParser.h"
#include "platform/db/Database.h"
#include "platform/db/Schema.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Types.h"
#include "platform/sys/Format.h"
#include "platform/sys/Rounding.h"

#include <cmath>

namespace {

QString S(const char* text)
{
    return QString::fromUtf8(text);
}

bool isWhole(long double v)
{
    // An infinite value passes this test, since trunc leaves it as it is; a NaN fails, because it
    // never equals itself.
    return v == std::trunc(v);
}

// Cuts the fraction toward zero (2.7 gives 2, -2.7 gives -2) and clamps to the int32 range first,
// because casting a floating value that does not fit the target type is undefined behaviour.
int32_t whole(long double v)
{
    const long double t = std::trunc(v);
    if (t > INT32_MAX) return INT32_MAX;
    if (t < INT32_MIN) return INT32_MIN;
    return int32_t(t);
}

// Empty text gives a null QChar, which equals none of the side or period letters, so callers need
// no separate test for it.
QChar firstUpper(const QString& s)
{
    return s.isEmpty() ? QChar() : s.at(0).toUpper();
}

// Compares the whole text, unlike the evaluation, which looks at the first letter alone: 'nar' is
// refused here but would count as N in GetFunction.
bool isPeriod(const QString& s)
{
    const QString u = s.toUpper();
    return u == u"N" || u == u"O" || u == u"P";
}

bool isSide(const QString& s)
{
    const QString u = s.toUpper();
    return u == u"WN" || u == u"MA";
}

// The argument rules of the function table, in the order count, types, whole
// number, side, period; the last rule that fails gives the code.
int32_t checkArguments(const QString& name, const std::vector<rParam>& par, int32_t count)
{
    // The count rule comes first and its failure returns at once, because the rules after it index
    // par[0] to par[2] without looking at the size.
    auto countRule = [count](int32_t min, int32_t max) -> int32_t {
        if (count < min) return PARSER_ERR_TOO_FEW;
        if (count > max) return PARSER_ERR_TOO_MANY;
        return 0;
    };
    int32_t code = 0;
    // Names are compared in upper case, while the default sets write them in lower case, so this
    // chain relies on the parser handing over upper-case names.
    if (name == u"MIN" || name == u"MAX" || name == u"ZAOKR") {
        if ((code = countRule(2, 2))) return code;
        if (par[0].IsString || par[1].IsString) code = PARSER_ERR_ARG_TYPE;
    } else if (name == u"POZ") {
        if ((code = countRule(1, 1))) return code;
        if (par[0].IsString)
            code = PARSER_ERR_ARG_TYPE;
        else if (!isWhole(par[0].Value))
            code = PARSER_ERR_ARG_VALUE;
    } else if (name == u"SALDO" || name == u"OBROTY") {
        if ((code = countRule(3, 3))) return code;
        // Returns instead of just setting the code: the side and period tests below read StrValue,
        // which has a meaning only for string arguments.
        if (!par[0].IsString || !par[1].IsString || !par[2].IsString) return PARSER_ERR_ARG_TYPE;
        if (!isSide(par[1].StrValue)) code = F01_ERR_SIDE;
        // Overrides a side error set just above, so saldo('1';'x';'q') reports the period and not
        // the side.
        if (!isPeriod(par[2].StrValue)) code = F01_ERR_PERIOD;
    } else if (name == u"VAT7") {
        // Only the position number is examined; the optional version argument is left to
        // GetFunction, which gives 0 for a version outside 1 to 7.
        if ((code = countRule(1, 2))) return code;
        if (par[0].IsString)
            code = PARSER_ERR_ARG_TYPE;
        else if (!isWhole(par[0].Value))
            code = PARSER_ERR_ARG_VALUE;
    } else if (name == u"TB" || name == u"RW") {
        if ((code = countRule(2, 2))) return code;
        // Remembers a type error separately from the code, since the whole-number rule may replace
        // the code. tb(1.5;2) ends with PARSER_ERR_ARG_VALUE and skips the period rule, while
        // tb(1.5;'x') passes the types and ends with F01_ERR_PERIOD.
        bool typeWrong = false;
        if (par[0].IsString) {
            code = PARSER_ERR_ARG_TYPE;
            typeWrong = true;
        }
        if (!par[1].IsString) {
            code = PARSER_ERR_ARG_TYPE;
            typeWrong = true;
        }
        if (!par[0].IsString && !isWhole(par[0].Value)) code = PARSER_ERR_ARG_VALUE;
        if (!typeWrong && !isPeriod(par[1].StrValue)) code = F01_ERR_PERIOD;
    }
    return code;
}

// A parser with the F-01 settings: "'" strings, ";" between arguments.
void setUp(TMEParser& parser)
{
    parser.SetStringDelimiter(u'\'');
    parser.SetParSeparator(u';');
    parser.SetFunctions(F01Functions());
}

// Turns the exception for a malformed mask into a flag, so that it does not travel through the
// parser. The flag is never cleared here: the caller starts it at false and must test it whenever
// the result is false.
bool matches(const QString& mask, const QString& numer, bool& invalid)
{
    try {
        return MatchesWildcardMask(mask, numer);
    } catch (const InvalidMask&) {
        invalid = true;
        return false;
    }
}

double byPeriod(QChar period, const TF01Kwoty& k, bool& ok)
{
    ok = true;
    switch (period.unicode()) {
    case u'N':
        return k.Nar;
    case u'O':
        return k.Okr;
    case u'P':
        return k.Pop;
    default:
        ok = false;
        return 0;
    }
}

// ---- default sets -----------------------------------------------------------------------

QString R(int n)
{
    return QStringLiteral("zaokr(rw(%1;'n')/1000; 1)").arg(n);
}
QString Sd(const char* side)
{
    return QStringLiteral("zaokr(saldo('###-####-###';'%1';'n')/1000; 1)").arg(QLatin1String(side));
}
QString O()
{
    return QStringLiteral("zaokr(obroty('###-####-###';'wn';'n')/1000; 1)");
}
QString T(int n, char k)
{
    return QStringLiteral("zaokr(tb(%1;'%2')/1000;1)").arg(n).arg(QLatin1Char(k));
}
// The text is placed directly before "/1000", so a sum has to come in its own parentheses;
// otherwise the division would apply to its last term alone.
QString V(const char* x)
{
    return QStringLiteral("zaokr(%1/1000;1)").arg(QLatin1String(x));
}

// The formulas that do not depend on the profit and loss variant. Positions that do are absent
// here and added by F01DefaultFormulas, although some totals below, such as position 10, already
// refer to them.
QMap<int32_t, QString> commonFormulas()
{
    QMap<int32_t, QString> f;
    f[3] = QStringLiteral("poz(4)+poz(6)+poz(7)+poz(8)");
    f[4] = R(3);
    for (int id : {5, 9, 30})
        f[id] = Sd("ma");
    f[10] = QStringLiteral("poz(11)+poz(12)+poz(14)+poz(16)+poz(18)+poz(20)+poz(22)+poz(24)");
    for (int id : {13, 15, 19, 21, 23, 56, 57, 67, 68, 69, 70})
        f[id] = Sd("wn");
    // Result pairs like this one split a difference by sign. With poz(3) = 100 and poz(10) = 130,
    // position 25 gets 0 and position 26 gets -30, so the second of a pair holds a negative number
    // or zero.
    f[25] = QStringLiteral("MAX(0;poz(3)-poz(10))");
    f[26] = QStringLiteral("MIN(0;poz(3)-poz(10))");
    f[27] = QStringLiteral("poz(28)+poz(29)+poz(31)");
    f[32] = QStringLiteral("poz(33)+poz(34)+poz(35)");
    f[36] = QStringLiteral("MAX(0;poz(3)-poz(10)+poz(27)-poz(32))");
    f[37] = QStringLiteral("MIN(0;poz(3)-poz(10)+poz(27)-poz(32))");
    f[38] = QStringLiteral("poz(39)+poz(40)+poz(41)+poz(42)+poz(43)");
    f[44] = QStringLiteral("poz(45)+poz(46)+poz(47)+poz(48)");
    f[49] = QStringLiteral("MAX(0;poz(3)-poz(10)+poz(27)-poz(32)+poz(38)-poz(44))");
    f[50] = QStringLiteral("MIN(0;poz(3)-poz(10)+poz(27)-poz(32)+poz(38)-poz(44))");
    f[53] = QStringLiteral("MAX(0;poz(3)-poz(10)+poz(27)-poz(32)+poz(38)-poz(44)+poz(51)-poz(52))");
    f[54] = QStringLiteral("MIN(0;poz(3)-poz(10)+poz(27)-poz(32)+poz(38)-poz(44)+poz(51)-poz(52))");
    f[59] = QStringLiteral(
        "MAX(0;poz(3)-poz(10)+poz(27)-poz(32)+poz(38)-poz(44)+poz(51)-poz(52)-poz(55)-poz(58))");
    f[60] = QStringLiteral(
        "MIN(0;poz(3)-poz(10)+poz(27)-poz(32)+poz(38)-poz(44)+poz(51)-poz(52)-poz(55)-poz(58))");
    f[62] = V("vat7(20)");
    f[63] = V("vat7(32)");
    f[64] = V("vat7(30)");
    f[66] = V("vat7(19)");
    f[65] = V("(vat7(22)+vat7(25)+vat7(28)+vat7(34))");
    {
        // Two ids are used up for each balance-sheet number, the even one with the previous amount
        // and the odd one with the cumulative amount: 38 fills 74 and 75, and 42 ends the run at
        // 83.
        int id = 74;
        for (int n : {38, 39, 40, 41, 42}) {
            f[id++] = T(n, 'p');
            f[id++] = T(n, 'n');
        }
    }
    f[84] = QStringLiteral("poz(86)+poz(90)");
    f[85] = QStringLiteral("poz(87)+poz(91)");
    {
        // The same pairing, from 86 to 107: 45 fills 86 and 87, 50 fills 90 and 91, 74 fills 106
        // and 107. The totals 84, 85, 108 and 109 name these ids directly, so inserting or
        // reordering a number in the list shifts what they add up.
        int id = 86;
        for (int n : {45, 46, 50, 51, 54, 57, 58, 59, 64, 69, 74}) {
            f[id++] = T(n, 'p');
            f[id++] = T(n, 'n');
        }
    }
    f[108] = QStringLiteral("poz(74)+poz(84)+poz(96)+poz(106)");
    f[109] = QStringLiteral("poz(75)+poz(85)+poz(97)+poz(107)");
    f[110] = T(1, 'p');
    f[111] = T(1, 'n');
    // Refers to 116 and 121, which are totals with higher ids. The forward pass of Oblicz meets
    // this position before them, and the backward pass then gives it their finished values.
    f[113] = QStringLiteral("poz(114)+poz(116)+poz(121)+poz(129)");
    const std::pair<int, int> tbn[] = {{114, 86},  {115, 87},  {117, 95},  {118, 96},  {119, 97},
                                       {120, 98},  {122, 102}, {123, 103}, {124, 107}, {125, 108},
                                       {126, 109}, {127, 111}, {128, 116}, {129, 120}};
    for (auto [id, n] : tbn)
        f[id] = T(n, 'n');
    f[116] = QStringLiteral("poz(117)+poz(118)");
    f[121] = QStringLiteral("poz(122)+poz(124)");
    f[131] = V("vat7(38)");
    f[133] = V("vat7(63)");
    f[134] = V("vat7(67)");
    f[132] = V("(vat7(59)-vat7(39))");
    // These positions, and the run from 143 to 171 below, start with one and the same formula over
    // a single mask; nothing in it depends on the id.
    for (int id = 135; id <= 137; ++id)
        f[id] = O();
    for (int id = 143; id <= 171; ++id)
        f[id] = O();
    f[140] = QStringLiteral("poz(143)+poz(147)+poz(153)+poz(156)+poz(159)+poz(165)+poz(166)");
    f[141] = QStringLiteral("poz(154)+poz(157)+poz(160)+poz(167)");
    f[142] = QStringLiteral("poz(144)+poz(148)+poz(155)+poz(158)+poz(161)");
    return f;
}

} // namespace

const QStringList& F01Functions()
{
    static const QStringList list = {
        QStringLiteral("MIN"),  QStringLiteral("MAX"),   QStringLiteral("ZAOKR"),
        QStringLiteral("POZ"),  QStringLiteral("SALDO"), QStringLiteral("OBROTY"),
        QStringLiteral("VAT7"), QStringLiteral("TB"),    QStringLiteral("RW")};
    return list;
}

// F01_ERR_VAT7, F01_ERR_TB and F01_ERR_RW fall to the default and give an empty text:
// checkArguments never raises them, and Oblicz words them itself.
QString F01ErrorMessage(int32_t Code)
{
    switch (Code) {
    case 1:
        return S("Nieprawidłowy znak lub kolejność operatorów.");
    case 2:
        return S("Spodziewano się nawiasu zamykającego.");
    case 3:
        return S("Spodziewano się nawiasu otwierającego.");
    case 4:
        return S("Znaleziono pusty nawias.");
    case 5:
        return S("Nieznana funkcja.");
    case 6:
        return S("Niezakończony napis.");
    case 7:
        return S("Dzielenie przez zero.");
    case 100:
        return S("Niewłaściwy typ parametru.");
    case 101:
        return S("Niewłaściwa wartość parametru.");
    case 102:
        return S("Zbyt mało parametrów.");
    case 103:
        return S("Za dużo parametrów.");
    case F01_ERR_SIDE:
        return S("Parametr określający stronę jest nieprawidłowy (dozwolone: 'WN', 'MA').");
    case F01_ERR_PERIOD:
        return S("Parametr określający okres jest nieprawidłowy (dozwolone: 'N', 'O', 'P').");
    default:
        return QString();
    }
}

// Needs no books: the functions are replaced by an argument check, so whether a position, account
// or declaration field exists is not tested here and shows up only in the evaluation.
TF01Check CheckF01Formula(const QString& Formula)
{
    TF01Check out;
    // An empty formula does not parse, and no message says so.
    if (Formula.trimmed().isEmpty()) return out;
    TMEParser parser;
    setUp(parser);
    bool failed = false;
    parser.OnError = [&](int32_t pos, int32_t code) {
        // Keeps the first error reported, so that a later one caused by it does not replace the
        // code and the place shown to the user.
        if (failed) return;
        failed = true;
        out.Code = code;
        out.Pos = pos;
    };
    parser.OnGetFunction = [](const QString& name, const std::vector<rParam>& par, int32_t count,
                              int32_t& err, long double& result) {
        err = checkArguments(name, par, count);
        result = 1;
    };
    parser.SetText(QString());
    parser.SetText(Formula);
    if (!parser.Parse()) return out;
    try {
        if (!parser.Calculate()) return out;
    } catch (const EMathError&) {
        // An overflow no check catches: the formula cannot be saved either.
        out.Code = PARSER_ERR_SYNTAX;
        return out;
    }
    out.Ok = parser.Parsed() && parser.Calculated();
    return out;
}

// Both branches add the same 31 position ids, none of which is in the common set, so nothing gets
// overwritten. What differs is the source: position 28 reads rw(19) in variant 6 and rw(14) in
// variant 5, as the row numbers belong to the variant's own statement.
QMap<int32_t, QString> F01DefaultFormulas(int Wariant)
{
    if (Wariant != 5 && Wariant != 6) return {};
    QMap<int32_t, QString> f = commonFormulas();
    if (Wariant == 6) {
        const std::pair<int, int> rw[] = {
            {6, 4},   {7, 5},   {8, 6},   {11, 8},  {12, 9},  {14, 10}, {16, 11}, {17, 12},
            {18, 13}, {20, 14}, {22, 15}, {24, 16}, {28, 19}, {29, 20}, {31, 21}, {33, 23},
            {34, 24}, {35, 25}, {39, 28}, {40, 30}, {41, 32}, {42, 33}, {43, 34}, {45, 36},
            {46, 38}, {47, 39}, {48, 40}, {51, 43}, {52, 44}, {55, 46}, {58, 47}};
        for (auto [id, n] : rw)
            f[id] = R(n);
    } else {
        // In this variant these positions take account balances, where variant 6 reads them from
        // the profit and loss statement.
        f[6] = Sd("ma");
        for (int id : {7, 11, 12, 14, 16, 17, 18, 20, 22})
            f[id] = Sd("wn");
        const std::pair<int, int> rw[] = {{8, 4},   {24, 8},  {28, 14}, {29, 15}, {31, 16}, {33, 18},
                                          {34, 19}, {35, 20}, {39, 23}, {40, 25}, {41, 27}, {42, 28},
                                          {43, 29}, {45, 31}, {46, 33}, {47, 34}, {48, 35}, {51, 38},
                                          {52, 39}, {55, 41}, {58, 42}};
        for (auto [id, n] : rw)
            f[id] = R(n);
    }
    return f;
}

// Surrounding blanks are ignored, so " 6 " gives 6. The fallback 1 is a variant for which
// F01DefaultFormulas returns an empty set.
int F01WariantDomyslnych(const QString& Param)
{
    bool ok = false;
    const int v = Param.trimmed().toInt(&ok);
    return ok ? v : 1;
}

// Only rows already in the table are updated; a formula whose id has no row is dropped. A row
// without a formula in the set loses the one it had, so an empty set clears the whole column. The
// texts are stored without running CheckF01Formula.
void WriteF01Formulas(db::Database& Rok, const QMap<int32_t, QString>& Formulas)
{
    db::Transaction tx(Rok);
    // The ids are collected first, in a scope of their own, so that the reading statement is gone
    // before the updates of the same table begin.
    std::vector<int32_t> ids;
    {
        db::Statement st(Rok.connection(), QStringLiteral("select ID from R00035QZ order by ID"));
        while (st.step())
            ids.push_back(int32_t(st.int64(0)));
    }
    db::Statement up(Rok.connection(), QStringLiteral("update R00035QZ set FORMULA = ? where ID = ?"));
    for (int32_t id : ids) {
        const QString f = Formulas.value(id);
        // The prepared statement is used again for each row and has to be reset before new values
        // are bound.
        up.reset();
        // Blank strings are stored as NULL outside keys.
        up.bindAll({f.isEmpty() ? QVariant() : QVariant(f), id});
        up.exec();
    }
    tx.commit();
}

// ---- evaluation -----------------------------------------------------------------------

const std::array<const char*, 8>& F01Vat7Tabele()
{
    static const std::array<const char*, 8> t = {"F00005QZ", "F00007QZ", "F00012QZ", "F00013QZ",
                                                 "F00015QZ", "F00021QZ", "F00023QZ", "F00025QZ"};
    return t;
}

// Works out one function call from the loaded figures and the positions calculated so far. Stored
// formulas need not have passed the editor's check, so arguments are guarded again here. Err is
// written only on failure, and a return before Result is set leaves 0. The figures are held by
// reference, so the TF01Dane object must outlive this one.
void TF01Obliczenie::GetFunction(const QString& Name, const std::vector<rParam>& Par, int32_t ParCount,
                                 int32_t& Err, long double& Result) const
{
    Result = 0;
    // A missing argument or one of the wrong type reads as 0, and as empty text in the next
    // helper, so no branch using them reaches past the end of Par.
    auto num = [&](int i) { return i < ParCount && !Par[size_t(i)].IsString ? Par[size_t(i)].Value : 0; };
    auto str = [&](int i) {
        return i < ParCount && Par[size_t(i)].IsString ? Par[size_t(i)].StrValue : QString();
    };
    if (Name == u"MIN" || Name == u"MAX") {
        const long double a = num(0), b = num(1);
        Result = Name == u"MIN" ? std::min(a, b) : std::max(a, b);
    } else if (Name == u"ZAOKR") {
        const long double step = num(1);
        if (step == 0) {
            Err = PARSER_ERR_ARG_VALUE; // no multiple of nothing: an error of the position
            return;
        }
        // Rounds to the nearest multiple of the step: zaokr(1234;50) takes 24.68, rounds it to 25
        // and gives 1250.
        Result = RoundToDecimals(0, num(0) / step) * step;
    } else if (Name == u"POZ") {
        const int32_t id = whole(num(0));
        // Keeps the index inside Wartosci. A position not calculated yet reads as 0, which is why
        // Oblicz runs formulas with POZ after the others and twice.
        if (id < 1 || id > kF01MaxId) {
            Err = PARSER_ERR_ARG_VALUE;
            return;
        }
        Result = Wartosci[size_t(id)];
    } else if (Name == u"SALDO" || Name == u"OBROTY") {
        const bool saldo = Name == u"SALDO";
        const QString mask = str(0);
        const QChar side = firstUpper(str(1));
        const QChar period = firstUpper(str(2));
        long double sum = 0;
        bool invalid = false;
        for (const TF01Konto& k : dane_.Konta) {
            // A false result means either no match or a malformed mask; the flag tells them apart.
            // The mask is looked at only while going through accounts, so with an empty account
            // list even a malformed one gives 0.
            if (!matches(mask, k.Numer, invalid)) {
                if (invalid) {
                    Err = PARSER_ERR_ARG_VALUE;
                    return;
                }
                continue;
            }
            double add = 0;
            const bool wn = side == u'W';
            if (saldo) {
                // For balances an unknown side or period adds nothing and raises no error, so the
                // sum stays 0; the turnover branch reports an error for the same input.
                if (side != u'W' && side != u'M') continue;
                if (period == u'N')
                    add = wn ? k.SaldoNarWn : k.SaldoNarMa;
                else if (period == u'O')
                    add = wn ? k.SaldoWn : k.SaldoMa;
                else if (period == u'P')
                    add = wn ? k.SaldoPopWn : k.SaldoPopMa;
                else
                    continue;
            } else {
                // Tested inside the loop, hence only once an account matches the mask, and the
                // period comes before the side, so the period error wins when both are wrong.
                if (period != u'N' && period != u'O' && period != u'P') {
                    Err = F01_ERR_PERIOD;
                    return;
                }
                if (side != u'W' && side != u'M') {
                    Err = F01_ERR_SIDE;
                    return;
                }
                const double nar = wn ? k.ObrotyNarWn : k.ObrotyNarMa;
                const double okr = wn ? k.ObrotyWn : k.ObrotyMa;
                // There is no stored previous turnover, so it is what remains of the cumulative
                // one: 500 cumulative and 120 in the period give 380.
                add = period == u'N' ? nar : period == u'O' ? okr : nar - okr;
            }
            // Rounding to two decimals after each account keeps the small errors of binary
            // fractions from building up over a long list.
            sum = RoundToDecimals(2, sum + add);
        }
        Result = sum;
    } else if (Name == u"VAT7") {
        int version = 0;
        if (ParCount >= 2) {
            version = whole(num(1));
            // An explicit version 0 also ends here with 0; the table at index 0 is reached only by
            // leaving the argument out.
            if (version < 1 || version > 7) return; // no table: 0
        }
        const TF01Vat7Tabela& t = dane_.Vat7[size_t(version)];
        const QString field = QStringLiteral("POZ_%1").arg(whole(num(0)));
        // The set is empty for a table missing from the catalogue, so that case is an error too. A
        // known field with no declaration in the range passes and sums to 0.
        if (!t.PolaLiczbowe.contains(field)) {
            Err = F01_ERR_VAT7;
            return;
        }
        long double sum = 0;
        for (const auto& row : t.Wiersze)
            sum = RoundToDecimals(2, sum + row.value(field));
        Result = sum;
    } else if (Name == u"TB") {
        if (!dane_.Bilans) return;
        TF01Kwoty k;
        // The callback returns how many positions carry the number, so both none and duplicates
        // are errors, and k is read only when exactly one was found.
        if (dane_.Bilans(whole(num(0)), k) != 1) {
            Err = F01_ERR_TB;
            return;
        }
        bool ok = false;
        Result = byPeriod(firstUpper(str(1)), k, ok);
        if (!ok) Err = F01_ERR_PERIOD;
    } else if (Name == u"RW") {
        // This branch tests its arguments itself instead of using the lenient helpers, so by the
        // time Par is read directly both elements exist and have the right types.
        if (ParCount < 2) {
            Err = PARSER_ERR_TOO_FEW;
            return;
        }
        if (ParCount > 2) {
            Err = PARSER_ERR_TOO_MANY;
            return;
        }
        if (Par[0].IsString || !Par[1].IsString) {
            Err = PARSER_ERR_ARG_TYPE;
            return;
        }
        if (!isWhole(Par[0].Value)) {
            Err = PARSER_ERR_ARG_VALUE;
            return;
        }
        if (!dane_.Rachunek) return;
        TF01Kwoty k;
        if (dane_.Rachunek(whole(Par[0].Value), k) != 1) {
            Err = F01_ERR_RW;
            return;
        }
        bool ok = false;
        Result = byPeriod(firstUpper(Par[1].StrValue), k, ok);
        if (!ok) Err = F01_ERR_PERIOD;
    }
}

// Values and error lines are not cleared at the start: Wartosci is zeroed in the constructor, and
// a second run on the same object begins with the figures of the first. A position whose formula
// fails keeps the value it had.
void TF01Obliczenie::Oblicz(const std::vector<TF01Pozycja>& Pozycje)
{
    TMEParser parser;
    setUp(parser);
    // Captured by reference in OnError, so that an error line can name the position being
    // calculated; evaluate sets it before the parser sees the formula.
    int32_t currentId = 0;
    parser.OnGetFunction = [this](const QString& name, const std::vector<rParam>& par, int32_t count,
                                  int32_t& err,
                                  long double& result) { GetFunction(name, par, count, err, result); };
    parser.OnError = [&](int32_t pos, int32_t code) {
        QString text;
        switch (code) {
        case F01_ERR_VAT7:
            text = S("Niewłaściwy parametr w funkcji VAT7. ") +
                   S("Pozycja o podanym numerze nie istnieje lub nie jest typu liczbowego.");
            break;
        case F01_ERR_TB:
            text = S("Niewłaściwy parametr w funkcji TB. ") + S("Pozycja o podanym numerze nie istnieje.");
            break;
        case F01_ERR_RW:
            text = S("Niewłaściwy parametr w funkcji RW. ") + S("Pozycja o podanym numerze nie istnieje.");
            break;
        default:
            // Other errors, such as syntax, argument types, sides and periods, add no line to the
            // report; the position is passed over in silence.
            return;
        }
        // The place is counted from 1, as the user reads the formula.
        Bledy << QStringLiteral("Pozycja: %1 miejsce %2 : %3").arg(currentId).arg(pos + 1).arg(text);
    };

    auto evaluate = [&](const TF01Pozycja& p, bool withPoz) {
        currentId = p.Id;
        parser.SetText(p.Formula);
        if (p.Formula.isEmpty() || !parser.Parse()) return;
        // Sorts formulas into passes. It follows Parse because the identifiers are known only from
        // a parsed text.
        if (parser.UsesIdentifier(QStringLiteral("POZ")) != withPoz) return;
        try {
            if (!parser.Calculate()) return;
        } catch (const EMathError&) {
            return;
        }
        // The id comes from the database, so it is tested before it serves as an index. POZ in
        // later formulas sees the rounded value: 12.34 is read as 12.3.
        if (p.Id >= 1 && p.Id <= kF01MaxId)
            Wartosci[size_t(p.Id)] = double(RoundToDecimals(1, parser.Value()));
    };
    for (const TF01Pozycja& p : Pozycje)
        evaluate(p, false);
    // Forward order settles a formula that refers to lower ids, such as 25 with 3 and 10. The
    // backward pass settles one that refers to higher ids with POZ formulas of their own: in the
    // default sets 113 first adds 116 and 121 as 0 on a fresh object, then is recalculated after
    // them.
    for (const TF01Pozycja& p : Pozycje)
        evaluate(p, true);
    for (auto it = Pozycje.rbegin(); it != Pozycje.rend(); ++it)
        evaluate(*it, true);
}

TF01Okres F01Okres(const QDate& Od, const QDate& Do)
{
    TF01Okres o;
    if (!Od.isValid() || !Do.isValid() || Od.year() != Do.year()) return o;
    o.RokRaportu = Od.year();
    // Quarters here are cumulative from January, so January to September gives 3 while April to
    // June gives 0. Days are not looked at, only the months of both dates.
    if (Od.month() == 1) {
        switch (Do.month()) {
        case 3:
            o.Kwartal = 1;
            break;
        case 6:
            o.Kwartal = 2;
            break;
        case 9:
            o.Kwartal = 3;
            break;
        case 12:
            o.Kwartal = 4;
            break;
        default:
            break;
        }
    }
    return o;
}

QString F01BrakDeklaracjiText()
{
    return S("Dla wybranego zakresu dat brakuje deklaracji VAT-7.");
}

// ---- loaders ------------------------------------------------------------------------

std::vector<TF01Pozycja> LoadF01Pozycje(db::Database& Rok)
{
    std::vector<TF01Pozycja> out;
    // The order by ID matters: Oblicz takes the vector's order as its forward and backward
    // direction.
    db::Statement st(Rok.connection(),
                     QStringLiteral("select ID, NUMER, NAZWA, FORMULA, TYP from R00035QZ order by ID"));
    while (st.step()) {
        TF01Pozycja p;
        p.Id = int32_t(st.int64(0));
        // A NULL stays an empty optional, which keeps a heading distinct from a position numbered
        // 0.
        if (!st.isNull(1)) p.Numer = int32_t(st.int64(1));
        p.Nazwa = st.text(2);
        p.Formula = st.text(3);
        p.Typ = st.text(4);
        out.push_back(std::move(p));
    }
    return out;
}

std::vector<TF01Konto> F01Konta(const TSaldaOkresu& Salda)
{
    std::vector<TF01Konto> out;
    out.reserve(Salda.Konta().size());
    for (const TZestSaldRow& r : Salda.Konta())
        out.push_back({r.Numer, r.SaldoWn, r.SaldoMa, r.SaldoNarWn, r.SaldoNarMa, r.SaldoPopWn, r.SaldoPopMa,
                       r.ObrotyWn, r.ObrotyMa, r.ObrotyNarWn, r.ObrotyNarMa});
    return out;
}

// Fills only Dane.Vat7; accounts and the two statement callbacks are supplied separately. A result
// of 0 means that none of the tables holds a declaration for these months.
int LoadF01Vat7(db::Database& Firm, const QDate& Od, const QDate& Do, TF01Dane& Dane)
{
    int rows = 0;
    // Year and month become one ascending number, so a range may cross a year's end: November 2023
    // to February 2024 is 202311 to 202402. The query builds the same number from its columns.
    const int from = Od.year() * 100 + Od.month();
    const int to = Do.year() * 100 + Do.month();
    for (size_t i = 0; i < F01Vat7Tabele().size(); ++i) {
        TF01Vat7Tabela& t = Dane.Vat7[i];
        // Drops what an earlier load left, so that loading another range into the same object does
        // not add to the old rows.
        t = TF01Vat7Tabela();
        t.Tabela = QLatin1String(F01Vat7Tabele()[i]);
        const db::TableDef* def = FirmCatalogue().table(t.Tabela);
        if (!def) continue;
        QStringList fields;
        QSet<QString> texts;
        for (const db::FieldDef& f : def->fields) {
            using db::FieldType;
            const bool numeric = f.type == FieldType::Integer || f.type == FieldType::SmallInt ||
                                 f.type == FieldType::Float || f.type == FieldType::Money ||
                                 f.type == FieldType::LargeInt;
            // Some older versions keep an amount position as text: its number counts, blank is 0.
            const bool text = f.type == FieldType::String;
            if ((numeric || text) && f.name.startsWith(QLatin1String("POZ_"), Qt::CaseInsensitive)) {
                // The upper-case name is the key GetFunction looks up as POZ_ and the number; the
                // query keeps the name as the catalogue writes it.
                t.PolaLiczbowe.insert(f.name.toUpper());
                fields << f.name;
                if (text) texts.insert(f.name);
            }
        }
        // A fixed first column keeps the select list valid when no POZ_ field was found. It also
        // shifts the amounts by one, hence the 1 + c below.
        QString sql = QStringLiteral("select ROK_ID");
        for (const QString& f : fields)
            sql += QStringLiteral(", ") + f;
        sql += QStringLiteral(" from ") + t.Tabela +
               QStringLiteral(" where ROK_ID * 100 + MIESIAC_ID between ? and ? order by ROK_ID, MIESIAC_ID");
        db::Statement st(Firm.connection(), sql);
        st.bindAll({from, to});
        while (st.step()) {
            QHash<QString, double> row;
            for (int c = 0; c < fields.size(); ++c) {
                double v = st.real(1 + c);
                // Replaces the plain numeric reading for text columns, whose content has to go
                // through the amount parser.
                if (texts.contains(fields[c])) v = sys::parseAmount(st.text(1 + c).trimmed());
                row.insert(fields[c].toUpper(), v);
            }
            t.Wiersze.push_back(std::move(row));
            ++rows;
        }
    }
    return rows;
}
