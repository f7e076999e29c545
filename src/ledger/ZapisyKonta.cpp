// The account entries' query, opening balance, entries filter and dictionary
// description.
#include "ledger/ZapisyKonta.h"

#include "app/GlobalRoutines.h"
#include "ledger/LedgerFormats.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

namespace {

// Reads the postings, opening balance and dictionary description of one account. The caller sets
// up a query with PrepareZapisyKonta and AddZapisyKontaFields, opens it, and can test each row
// with FiltrZapisowPasses. All of these rest on one family rule, written once in KontoWRodzinie
// and again in SQL as a prefix comparison; the two must agree, since the SQL chooses the rows and
// the C++ test then decides which side their amounts belong to.
const QString kRok = QStringLiteral("dbFirmRok");
const QString kGlobal = QStringLiteral("dbGlobal");

QString S(const char* text)
{
    return QString::fromUtf8(text);
}

// One row of a statement with bound values; false when there is none.
bool readRow(const QString& database, const QString& sql, const QVariantMap& params, QVariantMap& row)
{
    db::Query q;
    q.setDatabaseName(database);
    q.setSql(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        q.paramByName(it.key()).setValue(it.value());
    q.open();
    // On this path the caller's map is left untouched. On success columns are added or
    // overwritten, but older keys are not cleared.
    if (q.isEmpty()) return false;
    // Upper-case keys let the lookups below use fixed names whatever case the database reports. A
    // null is stored as an invalid QVariant, so it reads the same as a missing column.
    for (db::Field* f : q.fields())
        row.insert(f->name().toUpper(), f->isNull() ? QVariant() : f->value());
    return true;
}

QString text(const QVariantMap& row, const char* field)
{
    // A column that is not in the row gives an empty string just as a null does, so a mistyped
    // field name shows as a blank and raises no error.
    const QVariant v = row.value(QLatin1String(field));
    return v.isNull() ? QString() : v.toString();
}

QString names(const QVariantMap& row)
{
    // The second name brings its own trailing space, so leaving it out does not put two spaces
    // before the surname.
    const QString drugie = text(row, "IMIEDRUGIE");
    return text(row, "IMIEPIERWSZE") + u' ' + (drugie.isEmpty() ? QString() : drugie + u' ') +
           text(row, "NAZWISKO");
}

} // namespace

QString DzienKs(const QDate& Date)
{
    // Year, month and day run from the largest unit to the smallest with fixed widths, so
    // comparing these texts orders the days. An invalid date gives an empty string.
    return Date.toString(Qt::ISODate);
}

bool KontoWRodzinie(const QString& Konto, const QString& Head)
{
    // The length test must come before at(), which needs an index inside the string. For Head
    // "201" the character at index 3 decides: "-" in "201-1" is accepted, "0" in "2010" is not.
    return Konto == Head ||
           (Konto.size() > Head.size() && Konto.startsWith(Head) && Konto.at(Head.size()) == u'-');
}

bool FiltrZapisowPasses(const TFiltrZapisow& Filtr, const QString& Konto, const db::Dataset& Postings)
{
    // The symbol must be equal in full, including case. A filter with both symbol and side set
    // needs both to hold.
    if (!Filtr.Symbol.isEmpty() && Postings.fieldByName(QStringLiteral("SYMBOL")).asString() != Filtr.Symbol)
        return false;
    // The side holds the account or one of its sub-accounts: "2010" is not on 201's side.
    if (Filtr.Strona == u'W')
        return KontoWRodzinie(Postings.fieldByName(QStringLiteral("KONTOWN")).asString(), Konto);
    if (Filtr.Strona == u'M')
        return KontoWRodzinie(Postings.fieldByName(QStringLiteral("KONTOMA")).asString(), Konto);
    return true;
}

void PrepareZapisyKonta(db::Query& Query, const QString& Konto, const QDate& DataDo, bool TylkoZaks)
{
    Query.close();
    Query.setDatabaseName(kRok);
    // The family test as a prefix comparison, so that no character of the number
    // acts as a wildcard.
    Query.setSql(QStringLiteral(
        "select Z.ID, D.SYMBOL, D.NUMER, D.DATAKS, D.NUMERDOW, Z.KWOTA, Z.KWOTAWAL, Z.KONTOWN, Z.KONTOMA, "
        "D.DATAOPERACJI, D.DATADOWODU, Z.OPIS, D.KODDEKR, D.ZAKS, Z.IDKS, Z.IDDOK, substr(D.DATAKS, 1, 10) "
        "as DZIENKS "
        "from R00032QZ Z join R00006QZ D on (Z.IDDOK = D.ID) "
        "where (D.DATAKS <= :DATADO) "
        "and ((Z.KONTOWN = :NUMER) or (substr(Z.KONTOWN, 1, :DLUGOSC) = :NUMERINNE) "
        "or (Z.KONTOMA = :NUMER) or (substr(Z.KONTOMA, 1, :DLUGOSC) = :NUMERINNE)) "
        "and (coalesce(D.ZAKS, '') <> :ZAKS) "
        "order by D.DATAKS, D.SYMBOL, D.NUMER, D.ID, Z.ID"));
    Query.paramByName(QStringLiteral("DATADO")).setAsDate(DataDo);
    Query.paramByName(QStringLiteral("NUMER")).setAsString(Konto);
    // NUMERINNE and DLUGOSC belong together: the prefix is the number plus "-", and the length
    // counts that dash. For "201" the first 4 characters are compared with "201-", so "201-1" fits
    // and "2010" does not. Changing one without the other breaks the family test.
    Query.paramByName(QStringLiteral("NUMERINNE")).setAsString(Konto + u'-');
    Query.paramByName(QStringLiteral("DLUGOSC")).setAsInt(Konto.size() + 1);
    // The bound value is the one to exclude: "N" when only posted documents are wanted, otherwise
    // "X". The coalesce in the SQL keeps rows whose ZAKS is null, which a bare "<>" would drop.
    Query.paramByName(QStringLiteral("ZAKS"))
        .setAsString(TylkoZaks ? QStringLiteral("N") : QStringLiteral("X"));
    // The window filters and walks the entries several times: they are copied
    // once into a temporary table of the connection and read from there in chunks.
    Query.setCopied(true);
}

// Call this before the query is opened, because the formats of the stored columns are set in its
// afterOpen handler.
void AddZapisyKontaFields(db::Query& Query, std::function<QString()> KontoOf)
{
    for (const char* name : {"KWOTAWN", "KWOTAMA", "KWOTAWNWAL", "KWOTAMAWAL"})
        Query.addCalcField(QLatin1String(name), db::FieldType::Float).setDisplayFormat(ledger::kMaskaSiatki);
    // The length of 20 is that of an account number, so the contra account fits whole.
    Query.addCalcField(QStringLiteral("KontoKor"), db::FieldType::String, 20);
    // The handler keeps KontoOf, so whatever it captures must live as long as the handler can run.
    // Both sides can be in the family: for account 201, a posting of 100 from Wn 201-1 to Ma 201-2
    // fills KWOTAWN and KWOTAMA with 100 each, and KontoKor takes the Ma account, 201-2. Amounts
    // of a side outside the family are cleared, not set to 0.
    Query.onCalcFields = [KontoOf = std::move(KontoOf)](db::Dataset& ds) {
        const QString konto = KontoOf();
        const QString wn = ds.fieldByName(QStringLiteral("KONTOWN")).asString();
        const QString ma = ds.fieldByName(QStringLiteral("KONTOMA")).asString();
        const QVariant kwota = ds.fieldByName(QStringLiteral("KWOTA")).value();
        const QVariant kwotaWal = ds.fieldByName(QStringLiteral("KWOTAWAL")).value();
        const bool w = KontoWRodzinie(wn, konto);
        const bool m = KontoWRodzinie(ma, konto);
        auto set = [&](const char* name, bool side, const QVariant& v) {
            db::Field& f = ds.fieldByName(QLatin1String(name));
            if (side && !v.isNull())
                f.setAsDouble(v.toDouble());
            else
                f.clear();
        };
        set("KWOTAWN", w, kwota);
        set("KWOTAWNWAL", w, kwotaWal);
        set("KWOTAMA", m, kwota);
        set("KWOTAMAWAL", m, kwotaWal);
        // The contra account: the side that is not the account's own.
        ds.fieldByName(QStringLiteral("KontoKor")).setAsString(w ? ma : wn);
    };
    // Journal number 0 (not posted) shows blank.
    Query.afterOpen = [](db::Dataset& ds) {
        // The columns are looked up with findField and tested, so a statement without one of them
        // still opens.
        for (const char* name : {"KWOTA", "KWOTAWAL"})
            if (db::Field* f = ds.findField(QLatin1String(name))) f->setDisplayFormat(ledger::kMaskaSiatki);
        if (db::Field* f = ds.findField(QStringLiteral("IDKS")))
            f->onGetText = [](const db::Field& field, QString& text, bool) {
                text = field.isNull() || field.asInt() == 0 ? QString() : QString::number(field.asInt());
            };
    };
}

TBilansOtwarcia ReadBilansOtwarciaKonta(db::Database& Rok, const QString& Konto, bool Approved)
{
    TBilansOtwarcia bo;
    if (!Approved) return bo;
    db::Query q;
    q.setDatabaseName(Rok.name());
    // Sums the account's own row together with those of its sub-accounts, by the same prefix test
    // as PrepareZapisyKonta. With no matching row the aggregate still returns one row, so the
    // fields are read without an emptiness test.
    q.setSql(QStringLiteral("select sum(B.SALDOWN), sum(B.SALDOMA), sum(B.SALDOWALWN), sum(B.SALDOWALMA) "
                            "from R00004QZ B join R00013QZ K on (K.ID = B.ID) "
                            "where (K.NUMER = :NUMER) or (substr(K.NUMER, 1, :DLUGOSC) = :NUMERINNE)"));
    q.paramByName(QStringLiteral("NUMER")).setAsString(Konto);
    q.paramByName(QStringLiteral("NUMERINNE")).setAsString(Konto + u'-');
    q.paramByName(QStringLiteral("DLUGOSC")).setAsInt(Konto.size() + 1);
    q.open();
    const double wn = q.field(0).asDouble(), ma = q.field(1).asDouble();
    const double walWn = q.field(2).asDouble(), walMa = q.field(3).asDouble();
    // Netting is done on the family's totals: a sub-account with 700 Wn and another with 450 Ma
    // give Wn 250 and Ma 0. The currency pair is netted apart from the złoty pair, so the two may
    // end up on different sides.
    bo.Wn = std::max(wn - ma, 0.0);
    bo.Ma = std::max(ma - wn, 0.0);
    bo.WalWn = std::max(walWn - walMa, 0.0);
    bo.WalMa = std::max(walMa - walWn, 0.0);
    return bo;
}

bool BilansOtwarciaZatwierdzony()
{
    QString value;
    GetRokParam(QStringLiteral("BILANS_ZATW"), value);
    // Anything other than exactly "T", an empty value included, counts as not approved.
    return value == QLatin1String("T");
}

namespace {

// Two parts of an address line joined by ", " only when both are there, so that
// a contractor without a country does not print "26-600 Radom,".
QString withComma(const QString& first, const QString& second)
{
    // Trimming comes first because callers pass a postal code and a town already joined by a
    // space: with both blank the part is " ", which would otherwise count as present and bring in
    // a comma. With one part empty, a + b is simply the other.
    const QString a = first.trimmed();
    const QString b = second.trimmed();
    return a.isEmpty() || b.isEmpty() ? QString(a + b) : QString(a + QStringLiteral(", ") + b);
}

} // namespace

void GetKartotekaOpis(QString& Line1, QString& Line2, QString& Line3, const QString& Account)
{
    // Cleared before any lookup, so each early return below leaves three empty lines and not the
    // text of a previous account.
    Line1.clear();
    Line2.clear();
    Line3.clear();
    QVariantMap konto;
    if (!readRow(kRok, QStringLiteral("SELECT IDKARTPOZ, IDKART FROM R00013QZ WHERE NUMER = :NUMER "),
                 {{QStringLiteral("NUMER"), Account}}, konto))
        return;
    // IDKART chooses the dictionary and IDKARTPOZ the entry in it. A null kind becomes 0, which
    // has no case and ends in the default branch.
    const int kind =
        konto.value(QStringLiteral("IDKART")).isNull() ? 0 : konto.value(QStringLiteral("IDKART")).toInt();
    const QVariant pozV = konto.value(QStringLiteral("IDKARTPOZ"));
    // A null position is looked up as ID -1; when no entry has that ID, the lines stay empty.
    const QVariantMap id{{QStringLiteral("ID"), pozV.isNull() ? -1 : pozV.toInt()}};
    QVariantMap r;
    auto row = [&](const char* table) {
        // A table name cannot be a bound parameter, so it is put into the text; it comes only from
        // the literals in the switch. The ID is bound.
        return readRow(kRok, QStringLiteral("select * from %1 where ID = :ID").arg(QLatin1String(table)), id,
                       r);
    };
    switch (kind) {
    case 1:
        if (!row("R00015QZ")) return;
        Line1 = text(r, "NAZWAPELNA");
        Line2 = text(r, "ULICA") + u' ' + text(r, "DOM");
        Line3 = withComma(text(r, "KOD") + u' ' + text(r, "MIEJSCOWOSC"), text(r, "PANSTWO"));
        break;
    case 2:
        if (!row("R00018QZ")) return;
        Line1 = names(r);
        Line2 = text(r, "NIP") + u' ' + text(r, "MIEJSCEURODZENIA");
        Line3 = text(r, "DZIAL");
        break;
    // The braces give lokal its own scope; without them the later case labels would jump over its
    // initialisation, which C++ does not allow.
    case 3: {
        // This dictionary is read from the global database, so the row helper, tied to the year's
        // database, cannot be used.
        if (!readRow(kGlobal, QStringLiteral("select * from D00008QZ where ID = :ID"), id, r)) return;
        Line1 = names(r);
        const QString lokal = text(r, "LOKAL");
        // The flat number is optional and brings its own label: street "Polna", house "5" and flat
        // "3" give "Polna 5 lok. 3", and without a flat "Polna 5".
        Line2 =
            text(r, "ULICA") + u' ' + text(r, "DOM") + (lokal.isEmpty() ? QString() : S(" lok. ") + lokal);
        Line3 = withComma(text(r, "KODPOCZTOWY") + u' ' + text(r, "MIEJSCOWOSC"), text(r, "KRAJ"));
        break;
    }
    case 4:
        if (!row("R00025QZ")) return;
        Line1 = text(r, "OKRESLENIE");
        Line2 = text(r, "KRST");
        Line3 = text(r, "UWAGI");
        break;
    case 5:
        if (!row("R00029QZ")) return;
        Line1 = text(r, "NAZWA");
        Line2 = text(r, "ULICA") + u' ' + text(r, "DOM");
        Line3 = text(r, "KODPOCZTOWY") + u' ' + text(r, "MIASTO");
        break;
    case 6:
        if (!row("R00001QZ")) return;
        Line1 = text(r, "NAZWA");
        Line2 = text(r, "ODDZIAL");
        // The name and the branch take the first two lines, so street and town share the third,
        // with a comma only when both are there.
        Line3 = withComma(text(r, "ULICA") + u' ' + text(r, "DOM"),
                          text(r, "KODPOCZTOWY") + u' ' + text(r, "MIASTO"));
        break;
    case 7:
        if (!row("R00012QZ")) return;
        // Line3 is not set for this kind and stays empty from the clearing at the top.
        Line1 = text(r, "NAZWAPOZYCJI");
        Line2 = text(r, "UWAGI");
        break;
    default:
        return;
    }
}
