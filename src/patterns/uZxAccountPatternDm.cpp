// The pattern set's datasets, their new-row rules and the upgrade chain of the
// pattern file. Upgrade steps run in table order; each runs when the version
// reached so far is its source and ends by writing its target into the header,
// so the steps chain up to the current layout. Before layout 13.0 document
// types were stored one lower, hence c = DOC_TYPE + 1 in the early steps.
#include "patterns/uZxAccountPatternDm.h"

#include "patterns/uZxAccountPatternTypes.h"
#include "platform/db/Field.h"

#include <QBuffer>
#include <QDateTime>

namespace {

// These shared texts describe columns that recur in the positions, tax-book and lump-sum datasets,
// so one edit here changes the description in all three. The codes they spell out are the ones the
// upgrade steps write, for example 0 to 4 for the contact type in step6() and step7().
const QString kPositionAmountType = QStringLiteral("Rodzaj kwoty.");
const QString kPositionSign = QStringLiteral("Ograniczenia dla znaku kwoty (dodatnie, ujemne, wszystkie).");
const QString kPositionContact =
    QStringLiteral("Ograniczenie użycia pozycji w zależności od typu kontaktu (0-zawsze, 1-bez kontrahenta, "
                   "2-kontrahent, 3-pracownik, 4-sprzedaż detaliczna)");
const QString kPositionSettlement =
    QStringLiteral("Storna po której zostało wpisane konto rozrachunkowe (0-brak, 1-WN, 2-MA).");
const QString kPositionSettleOperation = QStringLiteral("Rodzaj daty operacji rozrachunku");
const QString kPositionSettlePayment = QStringLiteral("Rodzaj daty dla terminu płatności rozrachunku");

// The place of a descriptor in this list is the dataset's index: header 0, ID counters 1, patterns
// 2, then the four kinds of detail row from 3 to 6. CopyPattern() depends on these numbers, so a
// new dataset can't be put in the middle. The number after the three names is the parent's index,
// -1 for the root, and the closing string names the counter field in the ID dataset that numbers
// the rows.
QList<ZxDatasetDesc> patternDescriptors()
{
    using T = TZxAccountPatternDm;
    QList<ZxDatasetDesc> d;
    d.append(
        {QStringLiteral("vdstHeaderXML"),
         QStringLiteral("main"),
         QStringLiteral("header"),
         -1,
         {fDateTime(QStringLiteral("DATA_MODYFIKACJI"), false, QStringLiteral("Data modyfikacji pliku.")),
          fStr(QStringLiteral("WERSJA"), 10)},
         ZxIdMode::None,
         {}});
    d.append({QStringLiteral("vdstIDValues"),
              QStringLiteral("id_values"),
              QStringLiteral("values"),
              T::Header,
              {fInt(QStringLiteral("PATTERNS_ID"), false,
                    QStringLiteral("Ostatnio użyty identyfikator nagłówków wzorców.")),
               fInt(QStringLiteral("POSITIONS_ID"), false,
                    QStringLiteral("Ostatnio użyty identyfikator pozycji wzorców.")),
               fInt(QStringLiteral("REGISTERS_ID")), fInt(QStringLiteral("KSIEGAPOD_ID")),
               fInt(QStringLiteral("REJESTRPRZ_ID"))},
              ZxIdMode::None,
              {}});
    // Patterns hang under the header, and the four datasets that follow name this one as their
    // parent. Stepping through patterns therefore changes which detail rows are in reach, which is
    // what eachPattern() with a nested eachRow() builds on. The four legacy fields are not listed
    // here; AddLegacyFields() adds them for the time of an old file's upgrade.
    d.append(
        {QStringLiteral("vdstDokumenty"),
         QStringLiteral("patterns"),
         QStringLiteral("pattern"),
         T::Header,
         {fInt(QStringLiteral("ID"), true, QStringLiteral("Identyfikator wzroca.")),
          fStr(QStringLiteral("DESCRIPTION"), 200, true, QStringLiteral("Opis")),
          fInt(QStringLiteral("DOC_TYPE"), true,
               QStringLiteral("Typ dokumentu do którego odnosi się wzorzec."), 15),
          fStr(QStringLiteral("DAYBOOK_SYMBOL"), 3, true, QStringLiteral("Symbol dziennika księgowego.")),
          fStr(QStringLiteral("NUMERATION_TEMPLATE"), 250, false,
               QStringLiteral("Kod dokumentu, którego wzorzec dotyczy (jeżeli puste to dotyczy wszystkich "
                              "dokumentów określonego rodzaju).")),
          fInt(QStringLiteral("ACCOUNT_DATE_SOURCE")),
          fBool(QStringLiteral("JOIN_SETTLE_FOR_CONTACT"), true,
                QStringLiteral("Czy łączyć rozrachunki dla kontrahenta (w ramach dokumentu)."), true),
          fBool(QStringLiteral("MISS_INVOICE_FIS"), true,
                QStringLiteral("Czy pomijać zafiskalizowane faktury sprzedaży."), true),
          fBool(QStringLiteral("KSIEG_ROZNIC")), fInt(QStringLiteral("OPERATION_DATE_SOURCE")),
          fBool(QStringLiteral("MISS_AGGREGATED_FIS"), false, {}, true),
          fBool(QStringLiteral("SCALAJ_DEKRETY_ROZNIC"), false, {}, false)},
         ZxIdMode::AfterInsert,
         QStringLiteral("PATTERNS_ID")});
    // USE_FOR_POSITION_WITHOUT_CONTACT is marked as withdrawn in its own description but has to
    // stay, since step6() reads it to work out USE_FOR_CONTACT_TYPE. USE_FOR_DOCS is likewise the
    // input from which step9() derives USE_TAGS_PARAM.
    d.append({QStringLiteral("vdstDekrety"),
              QStringLiteral("positions"),
              QStringLiteral("position"),
              T::Dokumenty,
              {fInt(QStringLiteral("ID"), true, QStringLiteral("Identyfikator pozycji.")),
               fStr(QStringLiteral("OPERATION_DESC"), 40, true, QStringLiteral("Opis operacji.")),
               fStr(QStringLiteral("ACCOUNT_WN"), 50, true, QStringLiteral("maska konta po stronie WN.")),
               fStr(QStringLiteral("ACCOUNT_MA"), 50, true, QStringLiteral("maska konta po stronie MA.")),
               fInt(QStringLiteral("AMOUNT_TYPE"), true, kPositionAmountType),
               fInt(QStringLiteral("USE_WITH_AMOUNT"), true, kPositionSign, 2),
               fBool(QStringLiteral("CHANGE_SIGN"), true, QStringLiteral("Zmiana znaku kwoty."), false),
               fBool(QStringLiteral("USE_FOR_POSITION_WITHOUT_CONTACT"), false,
                     QStringLiteral("POLE WYCOFANE. Patrz: USE_FOR_CONTACT_TYPE")),
               fInt(QStringLiteral("USE_FOR_CONTACT_TYPE"), true, kPositionContact, 0),
               fInt(QStringLiteral("GENERATE_SETTLEMENT"), true, kPositionSettlement, 0),
               fInt(QStringLiteral("SETTLE_OPERATION_DATE"), true, kPositionSettleOperation),
               fInt(QStringLiteral("SETTLE_PAYMENT_DATE"), true, kPositionSettlePayment),
               fInt(QStringLiteral("VAT_DATE_CONDITION"), true,
                    QStringLiteral(
                        "Ograniczenie według daty VAT (0-brak ograniczenia, 1-użyj tylko gdy data VAT w tym "
                        "san\\mym miesiącu co data księgowania, 2-użyj gdy data VAT w późniejszym miesiącu "
                        "niż data księgowania)."),
                    0),
               fStr(QStringLiteral("USE_TAGS"), 255),
               fInt(QStringLiteral("USE_TAGS_PARAM"), false, {}, 0),
               fInt(QStringLiteral("USE_FOR_DOCS"), false, {}, 0),
               fInt(QStringLiteral("CURRENCY_SOURCE"), false,
                    QStringLiteral("Sposób ustalenia waluty: 0-waluta dokumentu, 1-waluta pozycji"), 0),
               fInt(QStringLiteral("POS_TYPE")),
               fStr(QStringLiteral("POS_CODE"), 250),
               fBool(QStringLiteral("DEKRET_WAL"), false,
                     QStringLiteral("Czy dekret nalezy wygenerować w walucie."), false),
               fBool(QStringLiteral("ROZBIJ_POZYCJE"), false, {}, false),
               fInt(QStringLiteral("ZAKRES_OBOWIAZYWANIA"), false, {}, 0),
               fStr(QStringLiteral("AMOUNT_NAME"), 80)},
              ZxIdMode::BeforePostWhenNull,
              QStringLiteral("POSITIONS_ID")});
    d.append(
        {QStringLiteral("vdstVatPos"),
         QStringLiteral("registers"),
         QStringLiteral("register"),
         T::Dokumenty,
         {fInt(QStringLiteral("ID"), true, QStringLiteral("Identyfikator wzroca.")),
          fInt(QStringLiteral("FOR_AMOUNT"), true,
               QStringLiteral(
                   "Czy ta definicja jest uzywana dla kwot: 0-dodatnich, 1-ujemnych, 2-wszystkich")),
          fStr(QStringLiteral("VAT_REGISTER_TYPE"), 1, false,
               QStringLiteral("Rodzaj rejstru VAT: N - należny, O - odliczany")),
          fStr(QStringLiteral("VAT_REGISTER"), 45, false, QStringLiteral("Nazwa rejestru VAT.")),
          fInt(QStringLiteral("VAT_DATE_SOURCE"), true,
               QStringLiteral("Źródło daty VAT (0-data sprzedaży/otrzymania faktury, 1-data wystawienia, "
                              "2-data płatności).")),
          fInt(QStringLiteral("AMOUNT_TYPE"), true, QStringLiteral("Rodzaj rejestru VAT")),
          fInt(QStringLiteral("USE_TAGS_PARAM")), fStr(QStringLiteral("USE_TAGS"), 255),
          fStr(QStringLiteral("AMOUNT_NAME"), 80)},
         ZxIdMode::BeforePostWhenNull,
         QStringLiteral("REGISTERS_ID")});
    d.append({QStringLiteral("vdstKsiega"),
              QStringLiteral("wpisksiegi"),
              QStringLiteral("wpisyksiegi"),
              T::Dokumenty,
              {fInt(QStringLiteral("ID"), true, QStringLiteral("Identyfikator pozycji.")),
               fInt(QStringLiteral("NR_KOLUMNY"), true, QStringLiteral("Numer kolumny księgi podatkowej")),
               fStr(QStringLiteral("OPIS"), 255, false, QStringLiteral("Opis operacji")),
               fStr(QStringLiteral("UWAGI"), 255, false, QStringLiteral("Uwagi do operacji")),
               fInt(QStringLiteral("AMOUNT_TYPE"), true, kPositionAmountType),
               fInt(QStringLiteral("USE_WITH_AMOUNT"), true, kPositionSign, 2),
               fInt(QStringLiteral("USE_FOR_CONTACT_TYPE"), true, kPositionContact, 0),
               fInt(QStringLiteral("GENERATE_SETTLEMENT"), true, kPositionSettlement, 0),
               fInt(QStringLiteral("SETTLE_OPERATION_DATE"), true, kPositionSettleOperation),
               fInt(QStringLiteral("SETTLE_PAYMENT_DATE"), true, kPositionSettlePayment),
               fStr(QStringLiteral("USE_TAGS"), 255), fInt(QStringLiteral("USE_TAGS_PARAM"), false, {}, 0),
               fInt(QStringLiteral("POS_TYPE")), fStr(QStringLiteral("POS_CODE"), 255),
               fBool(QStringLiteral("CHANGE_SIGN"), false, {}, false),
               fSmall(QStringLiteral("SETTLE_AMOUNT_TYPE")), fStr(QStringLiteral("AMOUNT_NAME"), 80),
               fInt(QStringLiteral("KWOTA_DODATKOWA_TYP"), false, {}, 0),
               fInt(QStringLiteral("ZAKRES_OBOWIAZYWANIA"), false, {}, 0)},
              ZxIdMode::BeforePostWhenNull,
              QStringLiteral("KSIEGAPOD_ID")});
    d.append(
        {QStringLiteral("vdstRyczalt"),
         QStringLiteral("wpisryczaltu"),
         QStringLiteral("wpisyryczaltu"),
         T::Dokumenty,
         {fInt(QStringLiteral("ID"), true, QStringLiteral("Identyfikator pozycji.")),
          fFloat(QStringLiteral("STAWKA")),
          fStr(QStringLiteral("OPIS"), 255, false, QStringLiteral("Opis operacji")),
          fStr(QStringLiteral("UWAGI"), 255, false, QStringLiteral("Uwagi do operacji")),
          fInt(QStringLiteral("AMOUNT_TYPE"), true, kPositionAmountType),
          fInt(QStringLiteral("USE_WITH_AMOUNT"), true, kPositionSign, 2),
          fInt(QStringLiteral("USE_FOR_CONTACT_TYPE"), true, kPositionContact, 0),
          fInt(QStringLiteral("GENERATE_SETTLEMENT"), true, kPositionSettlement, 0),
          fInt(QStringLiteral("SETTLE_OPERATION_DATE"), true, kPositionSettleOperation),
          fInt(QStringLiteral("SETTLE_PAYMENT_DATE"), true, kPositionSettlePayment),
          fStr(QStringLiteral("USE_TAGS"), 255), fInt(QStringLiteral("USE_TAGS_PARAM"), false, {}, 0),
          fInt(QStringLiteral("POS_TYPE")), fStr(QStringLiteral("POS_CODE"), 255),
          fBool(QStringLiteral("STAWKA_AUTO"), false, {}, false), fStr(QStringLiteral("AMOUNT_NAME"), 80)},
         ZxIdMode::BeforePostWhenNull,
         QStringLiteral("REJESTRPRZ_ID")});
    return d;
}

// Layouts whose pattern rows still carry the four legacy fields. The list ends at 5.0 because
// step5(), which leads to 6.0, is the last step to read them and then drops them. The empty string
// stands for a header without a version, which Upgrade() treats as 1.0.
const QStringList kLegacyVersions = {QString(),
                                     QStringLiteral("1.0"),
                                     QStringLiteral("2.0"),
                                     QStringLiteral("3.0"),
                                     QStringLiteral("4.0"),
                                     QStringLiteral("5.0")};

} // namespace

// Has to equal the target of the last row in Steps. If it were raised to "23.0" without a new
// step, a 22.0 set would enter Upgrade(), match no row and stay at 22.0. A newly made header is
// stamped with this value directly and so skips the chain.
const QString TZxAccountPatternDm::CurrentVersion = QStringLiteral("22.0");

// Versions are compared as exact strings in a single pass from top to bottom, so a row must stand
// below the one that leads to it or it is not reached. A step's number is the major version it
// starts from. Layouts that changed no existing rows still need a row, with versionOnly, to keep
// the chain unbroken.
const TZxAccountPatternDm::Step TZxAccountPatternDm::Steps[] = {
    {"1.0", "2.0", &TZxAccountPatternDm::step1},    {"2.0", "3.0", &TZxAccountPatternDm::versionOnly},
    {"3.0", "4.0", &TZxAccountPatternDm::step3},    {"4.0", "5.0", &TZxAccountPatternDm::step4},
    {"5.0", "6.0", &TZxAccountPatternDm::step5},    {"6.0", "7.0", &TZxAccountPatternDm::step6},
    {"7.0", "8.0", &TZxAccountPatternDm::step7},    {"8.0", "9.0", &TZxAccountPatternDm::step8},
    {"9.0", "10.0", &TZxAccountPatternDm::step9},   {"10.0", "11.0", &TZxAccountPatternDm::step10},
    {"11.0", "12.0", &TZxAccountPatternDm::step11}, {"12.0", "13.0", &TZxAccountPatternDm::step12},
    {"13.0", "14.0", &TZxAccountPatternDm::step13}, {"14.0", "15.0", &TZxAccountPatternDm::step14},
    {"15.0", "16.0", &TZxAccountPatternDm::step15}, {"16.0", "17.0", &TZxAccountPatternDm::step16},
    {"17.0", "18.0", &TZxAccountPatternDm::step17}, {"18.0", "19.0", &TZxAccountPatternDm::versionOnly},
    {"19.0", "20.0", &TZxAccountPatternDm::step19}, {"20.0", "21.0", &TZxAccountPatternDm::step20},
    {"21.0", "22.0", &TZxAccountPatternDm::step21},
};

TZxAccountPatternDm::TZxAccountPatternDm() : TZxXmlDataModule(patternDescriptors(), IDValues)
{
    // Position rows may hold nulls in these two columns. Entering edit mode fills them with 0,
    // meaning no restriction by VAT date and the document's own currency, while values already
    // present are kept. The handler belongs to the dataset, so it applies to edits made by the
    // upgrade steps as well as to those of an editor.
    dataset(Dekrety).afterEdit = [this](db::Dataset&) {
        for (const char* name : {"VAT_DATE_CONDITION", "CURRENCY_SOURCE"}) {
            db::Field& field = f(Dekrety, name);
            if (field.isNull()) field.setAsInt(0);
        }
    };
}

// New VAT rows take their register kind, date source and VAT kind from the
// pattern's document type.
void TZxAccountPatternDm::afterInsert(int index)
{
    // The values come from the pattern row that is current at the moment of the insert, so the
    // cursor of the patterns dataset must already stand on the owner. A pattern without a document
    // type gives -1 here.
    if (index != VatPos) return;
    const int t = docType();
    const bool output = hasDocType(OutputVatDocTypes, t);
    const bool input = hasDocType(InputVatDocTypes, t);
    if (output) f(VatPos, "VAT_REGISTER_TYPE").setAsString(QStringLiteral("N"));
    if (input) f(VatPos, "VAT_REGISTER_TYPE").setAsString(QStringLiteral("O"));
    // The first entry whose top level lists the document type wins, so the order of DateSources
    // decides when a type appears under more than one source. With no match the date source is
    // left as it was.
    for (const DateSourceRow& source : DateSources) {
        if (hasDocType(source.levels[0], t)) {
            f(VatPos, "VAT_DATE_SOURCE").setAsInt(source.code);
            break;
        }
    }
    // Output registers count their VAT kinds from 50 and input registers from 0. insertVatRow()
    // keeps the same split when it adds 50 to a legacy SELL_TYPE.
    if (output) f(VatPos, "AMOUNT_TYPE").setAsInt(50);
    if (input) f(VatPos, "AMOUNT_TYPE").setAsInt(0);
}

// Gives the field of the row the dataset currently stands on, so what it reads or writes depends
// on the cursor. Names such as SELL_TYPE or PURCHASE_TYPE can be asked for only between
// AddLegacyFields() and DropLegacyFields().
db::Field& TZxAccountPatternDm::f(int kind, const char* name)
{
    return dataset(kind).fieldByName(QString::fromLatin1(name));
}

// Opens and posts an edit of its own, for places where a single field changes. Between another
// edit() and its post() it would post that row early, which is why steps that set several fields
// write through f() instead.
void TZxAccountPatternDm::setInt(int kind, const char* name, int value)
{
    TZxVirtualDataset& ds = dataset(kind);
    ds.edit();
    f(kind, name).setAsInt(value);
    ds.post();
}

// Null becomes -1, a value none of the type tests in the steps name, so a pattern without a type
// falls through to their default branches.
int TZxAccountPatternDm::docType()
{
    const db::Field& field = f(Dokumenty, "DOC_TYPE");
    return field.isNull() ? -1 : field.asInt();
}

// Turns the stored type into the numbering used by the early steps: a stored 0 gives 1, a stored
// 14 gives 15, and a null type gives 0, below the ranges those steps test. Once step13() has
// raised the stored values, docType() returns this numbering itself, so later steps must not call
// c().
int TZxAccountPatternDm::c()
{
    return docType() + 1;
}

QString TZxAccountPatternDm::version()
{
    TZxVirtualDataset& h = dataset(Header);
    if (h.isEmpty()) return QString();
    h.first();
    return h.fieldByName(QStringLiteral("WERSJA")).asString();
}

// Needs a header row to edit. CheckHeader() appends one to an empty set before it starts the
// upgrade, so the steps can count on it.
void TZxAccountPatternDm::setVersion(const QString& value)
{
    TZxVirtualDataset& h = dataset(Header);
    h.first();
    h.edit();
    h.fieldByName(QStringLiteral("WERSJA")).setAsString(value);
    h.post();
}

// Brings the set to the current layout, whatever state it is in. An empty header gets a row
// stamped with CurrentVersion, so a new set needs no upgrade; a header with another version goes
// through Upgrade().
void TZxAccountPatternDm::CheckHeader()
{
    TZxVirtualDataset& h = dataset(Header);
    if (!h.isActive()) h.open();
    if (h.isEmpty()) {
        h.append();
        h.fieldByName(QStringLiteral("DATA_MODYFIKACJI")).setAsDateTime(QDateTime::currentDateTime());
        h.fieldByName(QStringLiteral("WERSJA")).setAsString(CurrentVersion);
        h.post();
    }
    QString from;
    try {
        from = version();
    } catch (const std::exception&) {
        // A version that cannot be read counts as the oldest layout, so the whole chain runs.
        from = QStringLiteral("1.0");
    }
    if (from != CurrentVersion) Upgrade(from);
}

// Stamps the time and layout just before a save. It converts no rows: writing CurrentVersion is
// right only because loading has already taken them through CheckHeader(). A closed or empty
// header is left alone.
void TZxAccountPatternDm::UpdateHeader()
{
    TZxVirtualDataset& h = dataset(Header);
    if (!h.isActive() || h.isEmpty()) return;
    h.first();
    h.edit();
    h.fieldByName(QStringLiteral("DATA_MODYFIKACJI")).setAsDateTime(QDateTime::currentDateTime());
    h.fieldByName(QStringLiteral("WERSJA")).setAsString(CurrentVersion);
    h.post();
}

// Does nothing while any of the five datasets tested here is closed. SaveToFile() calls it after
// UpdateHeader() and before the file is written, so the metadata goes into the same save.
void TZxAccountPatternDm::WriteMetadata()
{
    for (int i : {Header, IDValues, Dokumenty, Dekrety, VatPos}) {
        if (!dataset(i).isActive()) return;
    }
    writeMetadata({Header, IDValues, Dokumenty, Dekrety, VatPos, Ksiega, Ryczalt});
}

void TZxAccountPatternDm::LoadFromFile(const QString& fileName)
{
    // The guard clears loadingFile_ on every way out, including an exception from the read or from
    // an upgrade step, so the name is set only while a load is running.
    struct Loading
    {
        QString& name;
        ~Loading() { name.clear(); }
    } loading{loadingFile_};
    loadingFile_ = fileName;
    loadFile(fileName);
    // Must be taken before CheckHeader(), which overwrites the version in the header as it
    // upgrades. TZxAccountPattern::LoadFromFile() compares this value with CurrentVersion to
    // decide whether the first save has to keep a copy of the old file.
    loadedVersion_ = version();
    // The legacy fields can join the pattern dataset only while the datasets are closed, hence the
    // close and reopen around the call. They have to be there before CheckHeader() runs, because
    // step1() and step5() address them by name.
    if (kLegacyVersions.contains(loadedVersion_)) {
        closeDataSets();
        AddLegacyFields();
        openDataSets();
        dataset(Header).last();
        dataset(Header).first();
    }
    CheckHeader();
}

// Writes all rows into memory through the same adapter that Restore() reads them back with. The
// loaded version is not part of the bytes, so the caller keeps it separately and hands both back.
QByteArray TZxAccountPatternDm::Snapshot()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    adapter().SaveToStream(&buffer);
    return buffer.data();
}

// Puts back the rows of a Snapshot() after a failed load. That load may have stopped while the
// legacy fields were still present, so they are dropped before the rows are read into the normal
// layout. CheckHeader() is not called: the rows return as they were taken, along with the version
// that went with them.
void TZxAccountPatternDm::Restore(const QByteArray& rows, const QString& loadedVersion)
{
    closeDataSets();
    DropLegacyFields();
    // QBuffer works on a non-const byte array, hence the local copy, which has to outlive the
    // buffer.
    QByteArray bytes = rows;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    adapter().LoadFromStream(&buffer);
    openDataSets();
    loadedVersion_ = loadedVersion;
}

// The fallback when Restore() has nothing to work with or fails itself. It only brings back the
// normal field layout and forgets the loaded version; GoBackAfterFailedLoad() calls Clear()
// afterwards to empty the set and give it a fresh header.
void TZxAccountPatternDm::Reset()
{
    closeDataSets();
    DropLegacyFields();
    openDataSets();
    loadedVersion_.clear();
}

// legacy_ records the names that were added and doubles as the flag that they are present, so a
// second call adds nothing twice. The caller has to close the datasets first.
void TZxAccountPatternDm::AddLegacyFields()
{
    if (!legacy_.isEmpty()) return;
    const QList<ZxFieldDesc> fields = {
        fStr(QStringLiteral("VAT_REGISTER"), 45), fInt(QStringLiteral("VAT_DATE_SOURCE")),
        fInt(QStringLiteral("PURCHASE_TYPE")), fInt(QStringLiteral("SELL_TYPE"))};
    for (const ZxFieldDesc& field : fields) {
        addField(Dokumenty, field);
        legacy_.append(field.name);
    }
}

// Like the adding, this changes the field list, so each caller closes the datasets beforehand.
// With no legacy fields present it does nothing.
void TZxAccountPatternDm::DropLegacyFields()
{
    for (const QString& name : std::as_const(legacy_))
        removeField(Dokumenty, name);
    legacy_.clear();
}

// The legacy pattern fields go: the document is passed through memory and
// read back without them. The file being loaded is not written; it keeps its
// old layout until the set is saved.
void TZxAccountPatternDm::SaveAndReload()
{
    // Without legacy fields there is nothing to strip, so the pass through memory is skipped.
    // Otherwise the datasets are closed and filled again, which loses the cursor positions; that
    // is why step5() calls this after its eachPattern() loop and not inside it.
    if (legacy_.isEmpty()) return;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    adapter().SaveToStream(&buffer);
    buffer.close();
    closeDataSets();
    DropLegacyFields();
    buffer.open(QIODevice::ReadOnly);
    adapter().LoadFromStream(&buffer);
    openDataSets();
}

// Runs the steps from the given version to the end of the table. From "20.0", for example, the
// first nineteen rows are passed over, step20() runs and the header becomes 21.0, then step21()
// runs and it becomes 22.0. A version that is no step's source matches nothing and the rows stay
// unchanged. Exceptions pass through to the caller, which has to restore the earlier rows, since a
// step may have changed only some of them.
void TZxAccountPatternDm::Upgrade(const QString& fromVersion)
{
    QString reached = fromVersion.isEmpty() ? QStringLiteral("1.0") : fromVersion;
    for (const Step& step : Steps) {
        if (reached != QLatin1String(step.from)) continue;
        // When set, failStepFrom stops the chain just before the step that starts from that
        // version. The header then still holds the last version that was reached in full.
        if (!failStepFrom.isEmpty() && failStepFrom == reached)
            throw db::Error(QStringLiteral("Przerwano aktualizację wzorców od wersji %1").arg(reached));
        (this->*step.run)();
        // The version is written only after the step returns. Several steps, such as the shifts in
        // step10() and step13(), would give wrong values if applied to the same rows twice, so the
        // header must not lag behind a finished step.
        reached = QString::fromLatin1(step.to);
        setVersion(reached);
    }
}

// Makes each pattern current in turn. The callback may edit and post the row, but must not remove
// it or append patterns, because next() follows unconditionally and would skip or revisit rows.
// Steps that merge or delete collect their work first or use a loop of their own.
void TZxAccountPatternDm::eachPattern(const std::function<void()>& fn)
{
    TZxVirtualDataset& p = dataset(Dokumenty);
    p.first();
    while (!p.eof()) {
        fn();
        p.next();
    }
}

// Visits the detail rows of one kind that belong to the current pattern, so it is normally called
// from within eachPattern(). The same limit applies: the callback must not add or remove rows of
// this kind. Afterwards the cursor is past the last row.
void TZxAccountPatternDm::eachRow(int kind, const std::function<void()>& fn)
{
    TZxVirtualDataset& r = dataset(kind);
    r.first();
    while (!r.eof()) {
        fn();
        r.next();
    }
}

// ---- the steps ------------------------------------------------------------------------------

void TZxAccountPatternDm::step1()
{
    // Prepares the legacy fields that insertVatRow() reads in step5(). Types 1 to 5 get VAT date
    // source 0 and the others null; types 1 to 3 get sale type 0, which later turns into VAT kind
    // 50. For types 4 and 5 purchase type 5 is folded into 0.
    eachPattern([this] {
        const int cc = c();
        TZxVirtualDataset& p = dataset(Dokumenty);
        p.edit();
        if (cc >= 1 && cc <= 5)
            f(Dokumenty, "VAT_DATE_SOURCE").setAsInt(0);
        else
            f(Dokumenty, "VAT_DATE_SOURCE").clear();
        if (cc >= 1 && cc <= 3) f(Dokumenty, "SELL_TYPE").setAsInt(0);
        db::Field& purchase = f(Dokumenty, "PURCHASE_TYPE");
        if ((cc == 4 || cc == 5) && !purchase.isNull() && purchase.asInt() == 5) purchase.setAsInt(0);
        p.post();
    });
}

void TZxAccountPatternDm::step3()
{
    // Zero is only an interim value: step5() turns it into the real date source for each document
    // type.
    eachPattern([this] { setInt(Dokumenty, "ACCOUNT_DATE_SOURCE", 0); });
}

void TZxAccountPatternDm::step4()
{
    bool deleted = false;
    eachPattern([this, &deleted] {
        // Compares the stored type, not c(), so the sales invoice named in the warning is a stored
        // 1, which c() would report as 2.
        const bool invoice = docType() == 1;
        TZxVirtualDataset& r = dataset(Dekrety);
        r.first();
        while (!r.eof()) {
            const db::Field& amount = f(Dekrety, "AMOUNT_TYPE");
            if (invoice && !amount.isNull() && amount.asInt() == 3) {
                r.remove();
                deleted = true;
                // Relies on remove() leaving the cursor on the following row, so next() is skipped
                // here. This is also why the loop is written out rather than passed to eachRow(),
                // which would step over a row after each removal.
                continue;
            }
            r.edit();
            f(Dekrety, "USE_TAGS_PARAM").setAsInt(2);
            f(Dekrety, "USE_FOR_DOCS").setAsInt(0);
            r.post();
            r.next();
        }
    });
    // One message after all patterns are done, however many rows went, and only if a handler is
    // set. TZxAccountPattern connects it before it opens the datasets.
    if (deleted && onWarning)
        onWarning(
            QStringLiteral("Wzorce księgowań zostały zmodyfikowane. Dla faktur sprzedaży usunięto pozycje "
                           "z typem kwoty \"Wartość opakowań kaucjonowanych w cenach zakupu\"."));
}

void TZxAccountPatternDm::step5()
{
    eachPattern([this] {
        const int cc = c();
        TZxVirtualDataset& p = dataset(Dokumenty);
        // (a) the posting date source
        db::Field& date = f(Dokumenty, "ACCOUNT_DATE_SOURCE");
        // The two blocks work in sequence, the second reading what the first wrote. A 0 in type 2
        // becomes 1 and then 8; in type 1 it becomes 1 and then 0 again; in type 4 it becomes -1
        // and the second block no longer applies. A value that was 1 from the start passes through
        // the second block only, so in type 4 it stays 1.
        if (!date.isNull() && date.asInt() == 0) {
            p.edit();
            date.setAsInt(cc == 4 ? -1 : cc == 19 ? 7 : 1);
            p.post();
        }
        if (!date.isNull() && date.asInt() == 1) {
            p.edit();
            date.setAsInt(cc == 1 ? 0 : cc == 2 ? 8 : (cc == 16 || cc == 17) ? 0 : 1);
            p.post();
        }
        // (b) settlement dates of the positions
        eachRow(Dekrety, [this, cc] {
            const db::Field& side = f(Dekrety, "GENERATE_SETTLEMENT");
            // Positions that create no settlement keep their date fields untouched.
            if (side.isNull() || side.asInt() == 0) return;
            TZxVirtualDataset& r = dataset(Dekrety);
            r.edit();
            f(Dekrety, "SETTLE_OPERATION_DATE").setAsInt(cc == 4 ? -1 : cc == 19 ? 7 : 1);
            // For the listed types the payment date source is 2, for type 15 it is 9, otherwise 1.
            // Type 4 thus gets operation date -1 with payment date 2, and type 19 gets 7 with 1.
            const bool due = cc == 1 || cc == 2 || cc == 4 || cc == 5 || cc == 16 || cc == 17;
            f(Dekrety, "SETTLE_PAYMENT_DATE").setAsInt(due ? 2 : cc == 15 ? 9 : 1);
            r.post();
        });
        // (c) the pattern's VAT register becomes a VAT row
        if (!f(Dokumenty, "VAT_REGISTER").asString().isEmpty()) insertVatRow();
    });
    // Comes after the loop that moved the legacy values into VAT rows, since it drops the fields
    // they were read from.
    SaveAndReload();
    // A posted row loses the attributes that are no fields of its dataset.
    eachPattern([this] {
        TZxVirtualDataset& p = dataset(Dokumenty);
        p.edit();
        p.post();
    });
    // The step writes its target version itself so that the header is already at 6.0 when the
    // metadata is written; Upgrade() repeats the same value on return.
    setVersion(QStringLiteral("6.0"));
    WriteMetadata();
}

// Builds one VAT row from the legacy fields of the current pattern, so it has to run before
// SaveAndReload() removes them. The register applies to amounts of either sign (FOR_AMOUNT 2). If
// the document type yields no register kind, the appended row is cancelled and the pattern gets
// none.
void TZxAccountPatternDm::insertVatRow()
{
    const int cc = c();
    const QString name = f(Dokumenty, "VAT_REGISTER").asString();
    const db::Field& legacyDate = f(Dokumenty, "VAT_DATE_SOURCE");
    const QVariant purchase = f(Dokumenty, "PURCHASE_TYPE").value();
    const QVariant sell = f(Dokumenty, "SELL_TYPE").value();
    TZxVirtualDataset& v = dataset(VatPos);
    v.append();
    f(VatPos, "FOR_AMOUNT").setAsInt(2);
    f(VatPos, "VAT_REGISTER").setAsString(name);
    db::Field& kind = f(VatPos, "VAT_REGISTER_TYPE");
    if (hasDocType(OutputVatDocTypes, cc)) kind.setAsString(QStringLiteral("N"));
    if (hasDocType(InputVatDocTypes, cc)) kind.setAsString(QStringLiteral("O"));
    if (kind.asString().isEmpty()) {
        v.cancel();
        return;
    }
    db::Field& date = f(VatPos, "VAT_DATE_SOURCE");
    // Legacy source 0 meant something different per document type, so it is split into 0, 8 or -1.
    // Source 1 becomes 4 for types 4 and 5 and stays 1 elsewhere. A null or any other value leaves
    // the date as the append left it.
    if (!legacyDate.isNull() && legacyDate.asInt() == 0) {
        if (cc == 1 || cc == 16 || cc == 17)
            date.setAsInt(0);
        else if (cc == 2)
            date.setAsInt(8);
        else if (cc == 4 || cc == 5)
            date.setAsInt(-1);
    } else if (!legacyDate.isNull() && legacyDate.asInt() == 1) {
        date.setAsInt(cc == 4 || cc == 5 ? 4 : 1);
    }
    db::Field& amount = f(VatPos, "AMOUNT_TYPE");
    // Input registers take the purchase type unchanged. Others take the sale type moved up by 50,
    // so 3 becomes 53. A missing sale type has to be cleared explicitly, as toInt() would read it
    // as 0 and turn it into kind 50.
    if (hasDocType(InputVatDocTypes, cc))
        amount.setValue(purchase);
    else if (sell.isNull() || !sell.isValid())
        amount.clear();
    else
        amount.setAsInt(sell.toInt() + 50);
    v.post();
}

void TZxAccountPatternDm::step6()
{
    eachPattern([this] {
        const int cc = c();
        eachRow(Dekrety, [this, cc] {
            // Replaces a yes/no flag with the contact code. Only type 15 used the flag: set gives
            // 1 (no contractor), unset gives 2 (contractor). Positions of other types get 0 and
            // apply regardless of contact.
            int type = 0;
            if (cc == 15) type = f(Dekrety, "USE_FOR_POSITION_WITHOUT_CONTACT").asBool() ? 1 : 2;
            setInt(Dekrety, "USE_FOR_CONTACT_TYPE", type);
        });
    });
}

void TZxAccountPatternDm::step7()
{
    // ID is left out on purpose, so that a copy does not carry the number of its original. The
    // values are collected and written back by position in this array, so both loops must go
    // through it in the same order.
    static const char* const copied[] = {"OPERATION_DESC",
                                         "ACCOUNT_WN",
                                         "ACCOUNT_MA",
                                         "AMOUNT_TYPE",
                                         "USE_WITH_AMOUNT",
                                         "CHANGE_SIGN",
                                         "GENERATE_SETTLEMENT",
                                         "SETTLE_OPERATION_DATE",
                                         "SETTLE_PAYMENT_DATE",
                                         "VAT_DATE_CONDITION",
                                         "USE_TAGS",
                                         "USE_TAGS_PARAM"};
    // Positions limited to contractors (2) also covered retail sales, so each gets a twin with
    // code 4. The copies are gathered first and appended after the scan; appending during
    // eachRow() would change the rows it is walking through.
    eachPattern([this] {
        QList<QVariantList> copies;
        eachRow(Dekrety, [this, &copies] {
            const db::Field& contact = f(Dekrety, "USE_FOR_CONTACT_TYPE");
            if (contact.isNull() || contact.asInt() != 2) return;
            QVariantList values;
            for (const char* name : copied)
                values.append(f(Dekrety, name).value());
            copies.append(values);
        });
        TZxVirtualDataset& r = dataset(Dekrety);
        for (const QVariantList& values : std::as_const(copies)) {
            r.append();
            for (int i = 0; i < values.size(); ++i)
                f(Dekrety, copied[i]).setValue(values[i]);
            f(Dekrety, "USE_FOR_CONTACT_TYPE").setAsInt(4);
            r.post();
        }
    });
}

void TZxAccountPatternDm::step8()
{
    eachPattern([this] { eachRow(Dekrety, [this] { setInt(Dekrety, "CURRENCY_SOURCE", 0); }); });
}

void TZxAccountPatternDm::step9()
{
    eachPattern([this] {
        eachRow(Dekrety, [this] {
            TZxVirtualDataset& r = dataset(Dekrety);
            const db::Field& docs = f(Dekrety, "USE_FOR_DOCS");
            db::Field& param = f(Dekrety, "USE_TAGS_PARAM");
            r.edit();
            // Folds two fields into one: USE_FOR_DOCS 0 gives 0 and 1 gives 1, whatever the old
            // parameter was, while 2 gives 2 or 3 for an old parameter of 0 or 1. Other
            // combinations are left alone. Rows that came through step4() have docs 0 and
            // parameter 2, so they end at 0 here.
            const int d = docs.isNull() ? -1 : docs.asInt();
            const int p = param.isNull() ? -1 : param.asInt();
            if (d == 0)
                param.setAsInt(0);
            else if (d == 1)
                param.setAsInt(1);
            else if (d == 2 && p == 0)
                param.setAsInt(2);
            else if (d == 2 && p == 1)
                param.setAsInt(3);
            f(Dekrety, "CURRENCY_SOURCE").setAsInt(0);
            r.post();
        });
    });
}

void TZxAccountPatternDm::step10()
{
    // Moves the amount kinds, numbered per document type until now, into a common numbering. Kind
    // 3 becomes 11 for type 2, 8 for type 4, 16 for type 5 and 20 for type 20. Types 6 to 15, 18
    // and 19 change only kind 2, to 20; type 1 and unlisted types keep their values.
    eachPattern([this] {
        const int cc = c();
        eachRow(Dekrety, [this, cc] {
            const db::Field& amount = f(Dekrety, "AMOUNT_TYPE");
            if (amount.isNull()) return;
            const int a = amount.asInt();
            int to = a;
            if (cc == 2 || cc == 17)
                to = a + 8;
            else if (cc == 4)
                to = a + 5;
            else if (cc == 5)
                to = a + 13;
            else if ((cc >= 6 && cc <= 15) || cc == 18 || cc == 19)
                to = a == 2 ? 20 : a;
            else if (cc == 20 || cc == 21)
                to = a + 17;
            if (to != a) setInt(Dekrety, "AMOUNT_TYPE", to);
        });
    });
}

// Cash-document patterns (12 and 13) become one pattern whose positions name
// the item type and the document codes they came with.
void TZxAccountPatternDm::step11()
{
    TZxVirtualDataset& p = dataset(Dokumenty);
    TZxVirtualDataset& r = dataset(Dekrety);
    QList<int> converted;
    eachPattern([&] {
        const int t = docType();
        if (t != 12 && t != 13) return;
        // Read before NUMERATION_TEMPLATE is cleared below, because the positions have to take
        // over the codes their pattern was limited to. From then on each position carries that
        // limit and the merged pattern can cover all codes.
        const QString codes = f(Dokumenty, "NUMERATION_TEMPLATE").asString();
        eachRow(Dekrety, [&] {
            r.edit();
            f(Dekrety, "POS_TYPE").setAsInt(t == 12 ? 22 : 23);
            f(Dekrety, "POS_CODE").setAsString(codes);
            r.post();
        });
        p.edit();
        f(Dokumenty, "DOC_TYPE").setAsInt(12);
        f(Dokumenty, "NUMERATION_TEMPLATE").clear();
        p.post();
        converted.append(f(Dokumenty, "ID").asInt());
    });
    // A single converted pattern already has its final form; only two or more need merging.
    if (converted.size() < 2) return;
    QList<QList<QPair<QString, QVariant>>> remembered;
    // The last converted pattern is the one that stays. With IDs 3, 7 and 9, the rows of 3 and 7
    // are remembered and both patterns removed, then the rows are appended to 9. Rows must be read
    // before p.remove(), while their pattern is still current.
    for (int i = 0; i + 1 < converted.size(); ++i) {
        if (!p.locate(QStringLiteral("ID"), converted[i])) continue;
        eachRow(Dekrety, [&] {
            QList<QPair<QString, QVariant>> row;
            for (db::Field* field : r.fields()) {
                // The old number is not carried over, so the appended row does not bring an ID
                // from the removed pattern.
                if (field->name() != QLatin1String("ID")) row.append({field->name(), field->value()});
            }
            remembered.append(row);
        });
        p.remove();
    }
    // The cursor has to stand on the surviving pattern before anything is appended, since new
    // positions go to the current one.
    if (!p.locate(QStringLiteral("ID"), converted.last())) return;
    for (const auto& row : std::as_const(remembered)) {
        r.append();
        for (const auto& [name, value] : row)
            r.fieldByName(name).setValue(value);
        r.post();
    }
}

void TZxAccountPatternDm::step12()
{
    eachPattern([this] {
        eachRow(Dekrety, [this] {
            TZxVirtualDataset& r = dataset(Dekrety);
            r.edit();
            f(Dekrety, "DEKRET_WAL").setAsBool(false);
            r.post();
        });
        eachRow(Ryczalt, [this] {
            TZxVirtualDataset& r = dataset(Ryczalt);
            r.edit();
            f(Ryczalt, "STAWKA_AUTO").setAsBool(false);
            r.post();
        });
    });
}

void TZxAccountPatternDm::step13()
{
    eachPattern([this] {
        // From here on the stored type equals what c() returned earlier, so the 12 left by
        // step11() becomes 13. The null test matters: docType() gives -1 for null, and adding 1
        // would store a type 0 where there was none.
        if (!f(Dokumenty, "DOC_TYPE").isNull()) setInt(Dokumenty, "DOC_TYPE", docType() + 1);
    });
}

void TZxAccountPatternDm::step14()
{
    eachPattern([this] {
        eachRow(Dekrety, [this] {
            TZxVirtualDataset& r = dataset(Dekrety);
            r.edit();
            f(Dekrety, "ROZBIJ_POZYCJE").setAsBool(false);
            r.post();
        });
    });
}

void TZxAccountPatternDm::step15()
{
    eachPattern([this] {
        eachRow(Ksiega, [this] {
            TZxVirtualDataset& r = dataset(Ksiega);
            r.edit();
            f(Ksiega, "CHANGE_SIGN").setAsBool(false);
            r.post();
        });
        eachRow(VatPos, [this] {
            TZxVirtualDataset& r = dataset(VatPos);
            r.edit();
            f(VatPos, "USE_TAGS").clear();
            f(VatPos, "USE_TAGS_PARAM").setAsInt(0);
            r.post();
        });
    });
}

void TZxAccountPatternDm::step16()
{
    eachPattern([this] {
        TZxVirtualDataset& p = dataset(Dokumenty);
        p.edit();
        f(Dokumenty, "KSIEG_ROZNIC").setAsBool(false);
        p.post();
        eachRow(Dekrety, [this] {
            // Unlike the flag above, this fills only nulls. A scope already set must survive,
            // because step21() deletes the positions whose scope is 1.
            if (f(Dekrety, "ZAKRES_OBOWIAZYWANIA").isNull()) setInt(Dekrety, "ZAKRES_OBOWIAZYWANIA", 0);
        });
    });
}

void TZxAccountPatternDm::step17()
{
    eachPattern([this] {
        const int t = docType();
        // Splits the settlement amount off from the entry's own amount. Types 20, 36, 40 and 41
        // get 17, type 44 gets 5 and type 45 gets 13; the rest copy AMOUNT_TYPE as it is, a null
        // included.
        eachRow(Ksiega, [this, t] {
            TZxVirtualDataset& r = dataset(Ksiega);
            r.edit();
            db::Field& settle = f(Ksiega, "SETTLE_AMOUNT_TYPE");
            if (t == 20 || t == 36 || t == 40 || t == 41)
                settle.setAsInt(17);
            else if (t == 44)
                settle.setAsInt(5);
            else if (t == 45)
                settle.setAsInt(13);
            else
                settle.setValue(f(Ksiega, "AMOUNT_TYPE").value());
            r.post();
        });
    });
}

void TZxAccountPatternDm::step19()
{
    // Sets the operation date source from the document type, using the stored numbering after
    // step13(). Type 43 gives 8, for example, and type 20, which has no case of its own, gives 1.
    eachPattern([this] {
        const int t = docType();
        int source;
        switch (t) {
        case 1:
        case 3:
        case 16:
        case 17:
        case 42:
            source = 0;
            break;
        case 2:
        case 43:
            source = 8;
            break;
        case 4:
        case 5:
        case 44:
        case 45:
            source = -1;
            break;
        case 14:
            source = 10;
            break;
        case 19:
            source = 7;
            break;
        case 21:
            source = 6;
            break;
        case 46:
        case 47:
            source = 13;
            break;
        default:
            // Types outside the known range, 24 to 33, and patterns without a type (-1) keep the
            // field as it is. The return leaves only the callback, so the loop goes on with the
            // next pattern.
            if (t <= 0 || (t >= 24 && t <= 33) || t > 47) return;
            source = 1;
        }
        setInt(Dokumenty, "OPERATION_DATE_SOURCE", source);
    });
}

void TZxAccountPatternDm::step20()
{
    eachPattern([this] {
        TZxVirtualDataset& p = dataset(Dokumenty);
        p.edit();
        // The same value patternDescriptors() lists for this field, so upgraded patterns match
        // newly made ones.
        f(Dokumenty, "MISS_AGGREGATED_FIS").setAsBool(true);
        p.post();
    });
}

void TZxAccountPatternDm::step21()
{
    eachPattern([this] {
        TZxVirtualDataset& p = dataset(Dokumenty);
        p.edit();
        f(Dokumenty, "SCALAJ_DEKRETY_ROZNIC").setAsBool(false);
        p.post();
        TZxVirtualDataset& r = dataset(Dekrety);
        // Deletes the positions with scope 1. As in step4(), the loop advances only when nothing
        // was removed, because remove() already brings up the following row. A null scope counts
        // as not 1 and the row stays.
        r.first();
        while (!r.eof()) {
            const db::Field& scope = f(Dekrety, "ZAKRES_OBOWIAZYWANIA");
            if (!scope.isNull() && scope.asInt() == 1)
                r.remove();
            else
                r.next();
        }
        // Tax-book entries are not filtered by scope: both new fields simply start at 0,
        // overwriting whatever the row held.
        eachRow(Ksiega, [this] {
            TZxVirtualDataset& k = dataset(Ksiega);
            k.edit();
            f(Ksiega, "KWOTA_DODATKOWA_TYP").setAsInt(0);
            f(Ksiega, "ZAKRES_OBOWIAZYWANIA").setAsInt(0);
            k.post();
        });
    });
}
