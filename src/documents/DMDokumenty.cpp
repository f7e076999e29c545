// The documents' part of the year data module: its statements, its datasets and
// the handlers bound to them, and the posting cache of the document editor.
#include "documents/DMDokumenty.h"

#include "accounts/DMKonta.h"
#include "app/DMServer.h"
#include "app/DMServerParts.h"
#include "app/TableCatalogue.h"
#include "app/VatDates.h"
#include "platform/db/DatasetGuards.h"
#include "platform/sys/Rounding.h"

// Sets up the year database's datasets, change logs and in-memory tables for documents, postings,
// VAT entries and settlements, and ties their event handlers to them. The constructor registers
// the datasets, bind() then attaches fields and handlers, and only after that is the module
// published through DMDok. Opening qryZapis or awcZapis fills the posting cache aZapisy; posts and
// deletes on awcZapis keep it in step. Other handlers compute display columns from the current
// row, from aBilansOtw, or from the kind texts below.
TDMDok* DMDok = nullptr;

using namespace dmserver;

namespace {

// Purchase texts for VAT dates from VatDate2004() on. The position is the meaning: kind n is entry
// n - 1, so inserting or reordering lines would relabel entries already stored. New kinds can only
// go at the end.
const char* const kZakupOd2004[] = {
    "Nabycie środka trwałego na własne potrzeby - odliczenie VAT w całości",
    "Nabycie pozostałych towarów i usług - odliczenie VAT w całości",
    "Nabycie środka trwałego na własne potrzeby - częściowe odliczenie VAT",
    "Nabycie pozostałych towarów i usług - częściowe odliczenie VAT",
    "Nabycie towarów i usług bez prawa odliczenia VAT",
    "Korekta podatku naliczonego od nabycia środków trwałych",
    "Korekta podatku naliczonego od pozostałych nabyć",
    "Korekta podatku naliczonego, o której mowa w art. 89b ust. 1 ustawy",
    "Korekta podatku naliczonego, o której mowa w art. 89b ust. 4 ustawy",
};
// Purchase texts for earlier dates, and for entries without a valid date. There are only five, so
// kind 6 has no text here although it has one in the later list.
const char* const kZakupDo2004[] = {
    "Zakup środków trwałych służący sprzedaży opodatkowanej.",
    "Zakup zaopatrzeniowy służący sprzedaży opodatkowanej.",
    "Zakup środków trwałych służący sprzedaży opodatkowanej i zwolnionej.",
    "Zakup zaopatrzeniowy służący sprzedaży opodatkowanej i zwolnionej.",
    "Zakup nieopodatkowany lub bez odliczeń podatku.",
};
// Sale texts, also found by kind minus one. They have no counterpart for earlier dates, so a sale
// dated before VatDate2004() shows no text.
const char* const kSprzedazOd2004[] = {
    "Dostawa towarów i usług na terytorium kraju",
    "Wewnątrzwspólnotowa dostawa towarów",
    "Wewnątrzwspólnotowa transakcja trójstronna (dostawa)",
    "Eksport towarów",
    "Wewnątrzwspólnotowe nabycie towarów",
    "Wewnątrzwspólnotowa transakcja trójstronna (nabycie)",
    "Import usług",
    "Dostawa nie podlegająca VAT z prawem odliczenia podatku",
    "Dostawa nie podlegająca VAT bez prawa odliczenia podatku",
    "Dostawa towarów i usług, dla których podatnikiem jest nabywca",
    "Dostawa towarów i usług poza terytorium kraju",
    "Import towarów podlegający rozliczeniu zgodnie z art.33a",
    "Nabycie usług, do których stosuje się art. 28b",
    "Świadczenie usług poza terytorium kraju wg art. 100 ust. 1 pkt 4",
    "Dostawa towarów zgodnie z art. 17 ust. 1 pkt 5 ustawy (dotyczy nabywcy)",
    "Dostawa towarów i usług zgodnie z art. 17 ust. 1 pkt 7 lub 8 ustawy (dot. nabywcy)",
    "Kwota podatku należnego od towarów i usług objętych spisem z natury",
    "Zwrot odliczonej lub zwróconej kwoty wydatkowanej na zakup kas rejestrujących",
    "Podatek należny od wewnątrzwspólnotowego nabycia środków transportu",
    "Kwota podatku od wewnątrzwspólnotowego nabycia paliw silnikowych",
    "Dostawa towarów wg art. 17 ust. 1 pkt 7 (dotyczy dostawcy)",
    "Świadczenie usług wg art. 17 ust. 1 pkt 8 (dotyczy dostawcy)",
    "Korekta dostawy towarów i usług na terytorium kraju zgodnie z art. 89a ust. 1 ustawy",
    "Korekta dostawy towarów i usług na terytorium kraju zgodnie z art. 89a ust. 4 ustawy",
};

std::unique_ptr<TYearModule> makeModule(TDM& dm)
{
    return std::make_unique<TDMDok>(dm);
}

// The variable is never read. Its initialiser runs during static initialisation, and that call is
// what makes the module known to the code that builds the year modules.
[[maybe_unused]] const bool registered = RegisterYearModule(5, makeModule);

} // namespace

// ---- statements ---------------------------------------------------------------------------

const QList<DMStatement>& TDMDok::Statements()
{
    // Built once, on the first call, and returned by reference. The constructor looks the texts up
    // by dataset name, so a name changed here must also change in the matching query() call, and
    // the parameter names in the text are the ones callers have to set.
    static const QList<DMStatement> list = {
        {QStringLiteral("qryZapis"), QStringLiteral("select * from R00032QZ")},
        {QStringLiteral("qryZapisy"), QStringLiteral("select * from R00032QZ where IDDOK=:IDDOK")},
        {QStringLiteral("qryFirmRokOpisy"), QStringLiteral("select * from R00014QZ order by OPIS")},
        {QStringLiteral("qryFirmRokOpisyDLG"), QStringLiteral("select * from R00014QZ order by OPIS")},
        {QStringLiteral("qryFirmRokOpisyDel"), QStringLiteral("delete from R00014QZ where ID=:iID")},
    };
    return list;
}

// ---- the module -------------------------------------------------------------------------

TDMDok::TDMDok(TDM& dm) : dm_(dm), sets_(kDb, kSsn, YearCatalogue())
{
    // The three helpers only convert the names and pass them on to sets_, so that each dataset
    // below takes one line. The settings are 0 unless given.
    auto table = [&](db::Table& t, const char* name, const char* tableName, const char* order,
                     int settings = 0) {
        sets_.table(t, QLatin1String(name), QLatin1String(tableName), QLatin1String(order), settings);
    };
    auto query = [&](db::Query& q, const char* name, int settings = 0) {
        sets_.query(q, QLatin1String(name), statementOf(Statements(), name), settings);
    };
    auto changeLog = [&](db::ChangeLog& c, const char* name, const char* tableName) {
        sets_.changeLog(c, QLatin1String(name), QLatin1String(tableName));
    };

    table(tblFirmRokVatRej, "tblFirmRokVatRej", "R00030QZ", "");
    table(tblStawkiVat, "tblStawkiVat", "R00026QZ", "", dmFiltered);
    table(tblStawkiVatDLG, "tblStawkiVatDLG", "R00026QZ", "", dmFiltered);
    query(qryZapis, "qryZapis");
    query(qryRozrPoz, "qryRozrPoz");
    query(qryVAT, "qryVAT");
    query(qryVATPoz, "qryVATPoz");
    table(tblBilansOtw, "tblBilansOtw", "R00004QZ", "", dmCachedUpdates);
    table(tblVatRejPoz, "tblVatRejPoz", "R00031QZ", "");
    table(tblKontaBO, "tblKontaBO", "R00013QZ", "NUMER", dmReadOnly);
    table(tblBO, "tblBO", "R00004QZ", "ID", dmReadOnly);
    query(qryZapisy, "qryZapisy");
    query(qryRozrach, "qryRozrach");
    sets_.memTable(mdRozrach, QStringLiteral("mdRozrach"), QStringLiteral("R00020QZ"));
    // Filtering is switched on here, while the handler that decides on the rows is attached later,
    // in bind().
    mdRozrach.setFiltered(true);
    query(qryDok, "qryDok");
    query(qryUpdateDok, "qryUpdateDok");
    changeLog(awcZapis, "awcZapis", "R00032QZ");
    changeLog(awcDok, "awcDok", "R00006QZ");
    changeLog(awcRozrPoz, "awcRozrPoz", "R00021QZ");
    changeLog(awcRozrach, "awcRozrach", "R00020QZ");
    changeLog(awcVAT, "awcVAT", "R00030QZ");
    changeLog(awcVATPoz, "awcVATPoz", "R00031QZ");
    sets_.memTable(mdVAT, QStringLiteral("mdVAT"), QStringLiteral("R00030QZ"));
    query(qryFirmRokOpisy, "qryFirmRokOpisy", dmRequestLive);
    query(qryFirmRokOpisyDLG, "qryFirmRokOpisyDLG", dmRequestLive);
    query(qryFirmRokOpisyDel, "qryFirmRokOpisyDel");

    // Must follow all the registrations, because bind() looks up fields and hands out pointers to
    // these datasets. DMDok is set last, so it does not point to the module while its handlers are
    // still being attached.
    bind();
    DMDok = this;
}

TDMDok::~TDMDok()
{
    // The two links hold raw pointers to datasets of this module, so both ends are cut before the
    // members are destroyed.
    dbsRozrach.SetSource(nullptr);
    dbsRozrach.SetDest(nullptr);
    dbsVAT.SetSource(nullptr);
    dbsVAT.SetDest(nullptr);
    // Cleared only if it still points here; if another module has been created in the meantime,
    // its pointer stays.
    if (DMDok == this) DMDok = nullptr;
}

// Runs once, from the constructor. DMKonta must already exist, because the lookup field below
// takes the address of one of its tables.
void TDMDok::bind()
{
    const auto Str = db::FieldType::String;
    const auto Flt = db::FieldType::Float;
    for (const char* name : {"CalcNal", "CalcZob", "CalcNalWal", "CalcZobWal", "CalcRozl", "CalcRozlWal"})
        mdRozrach.addCalcField(QLatin1String(name), Flt).setDisplayFormat(kShortAmount);
    mdRozrach.addCalcField(QStringLiteral("WALUTA"), Str, 5);
    mdRozrach.onCalcFields = [this](db::Dataset& ds) { mdRozrachCalcFields(ds); };
    mdRozrach.onFilterRecord = [this](db::Dataset& ds, bool& accept) { mdRozrachFilterRecord(ds, accept); };
    SetDisplayFormat(mdRozrach,
                     {QStringLiteral("KWOTA"), QStringLiteral("KWOTAROZL"), QStringLiteral("KWOTAWAL"),
                      QStringLiteral("KWOTAWALROZL")},
                     kAmount);

    // The query and its in-memory copy get the same extra fields, so a VAT entry reads alike in
    // both. CalcRodzZak gets its text from the handler when it is shown, and NAZWAREJ is found by
    // matching IDRODZ to the ID of the lookup table.
    for (db::Dataset* d : std::initializer_list<db::Dataset*>{&qryVAT, &mdVAT}) {
        d->addCalcField(QStringLiteral("CalcRodzZak"), Str, 70).onGetText = qryVATCalcRodzZakGetText;
        d->addLookupField(QStringLiteral("NAZWAREJ"), Str, 45,
                          {&DMKonta->tblFirmRokPrzedmiot, QStringLiteral("IDRODZ"), QStringLiteral("ID"),
                           QStringLiteral("NAZWA")});
    }

    tblKontaBO.onCalcFields = [this](db::Dataset& ds) { tblKontaBOCalcFields(ds); };
    tblKontaBO.beforeClose = [this](db::Dataset& ds) { tblKontaBOBeforeClose(ds); };
    // The four names exist on both tables: on tblKontaBO they are calculated from aBilansOtw, on
    // tblBO they are existing fields that only need the display format.
    for (const char* name : {"SALDOWN", "SALDOMA", "SALDOWALWN", "SALDOWALMA"}) {
        tblKontaBO.addCalcField(QLatin1String(name), Flt).setDisplayFormat(kShortAmount);
        tblBO.fieldByName(QLatin1String(name)).setDisplayFormat(kShortAmount);
    }

    // Results whose fields are made at open get their texts and formats then.
    auto postings = [](db::Dataset& ds) {
        SetDisplayFormat(ds, {QStringLiteral("KWOTA"), QStringLiteral("KWOTAWAL")}, kAmount);
    };
    // qryZapis and awcZapis both rebuild the one cache aZapisy, so it describes whichever of them
    // was opened last.
    qryZapis.afterOpen = [this, postings](db::Dataset& ds) {
        postings(ds);
        qryZapisAfterOpen(ds);
    };
    qryZapisy.afterOpen = postings;
    awcZapis.afterOpen = [this, postings](db::Dataset& ds) {
        postings(ds);
        qryZapisAfterOpen(ds);
    };
    auto dokNumber = [](db::Dataset& ds) {
        // findField rather than fieldByName, with a null test, so a result without this column is
        // simply left alone.
        if (db::Field* f = ds.findField(QStringLiteral("NUMERLICZBA")))
            f->onGetText = qryDokNUMERLICZBAGetText;
    };
    qryDok.afterOpen = dokNumber;
    awcDok.afterOpen = dokNumber;
    // Only the change log carries the editing handlers. A post runs in a fixed order: afterInsert
    // or beforeEdit sets the earlier values, beforePost rounds the amounts, afterPost copies the
    // row into the cache. The cache therefore holds the rounded amounts.
    awcZapis.afterInsert = [this](db::Dataset& ds) { qryZapisAfterInsert(ds); };
    awcZapis.beforeEdit = [this](db::Dataset& ds) { qryZapisBeforeEdit(ds); };
    awcZapis.beforePost = awcZapisBeforePost;
    awcZapis.afterPost = [this](db::Dataset& ds) { qryZapisAfterPost(ds); };
    awcZapis.beforeDelete = [this](db::Dataset& ds) { qryZapisBeforeDelete(ds); };

    // The settlement items read for the editor, with the amounts' format.
    auto settlements = [](db::Dataset& ds) {
        SetDisplayFormat(ds,
                         {QStringLiteral("KWOTA"), QStringLiteral("KWOTAROZL"), QStringLiteral("KWOTAWAL"),
                          QStringLiteral("KWOTAWALROZL")},
                         kAmount);
    };
    qryRozrach.afterOpen = settlements;
    awcRozrach.afterOpen = settlements;

    dbsRozrach.SetSource(&qryRozrach);
    dbsRozrach.SetFieldID(QStringLiteral("ID"));
    // VAT entries go from the query to the in-memory table, with ID as the key field.
    dbsVAT.SetSource(&qryVAT);
    dbsVAT.SetDest(&mdVAT);
    dbsVAT.SetFieldID(QStringLiteral("ID"));
}

// Searches by the posting's ID and returns its index, or -1 when it is not cached. Indexes shift
// when an entry is removed, so they must not be kept across a delete.
int TDMDok::FindPostingInCache(int32_t Id) const
{
    for (int i = 0; i < aZapisy.size(); ++i) {
        if (aZapisy[i].Id == Id) return i;
    }
    return -1;
}

// Copies the current row of DataSet into an existing slot, together with the kind and VAT flag of
// both accounts. The caller must have positioned the dataset and made sure that Index is within
// aZapisy.
void TDMDok::StorePostingInCache(db::Dataset& DataSet, int Index)
{
    TZapisCache& e = aZapisy[Index];
    // Reset first, because the account lookup leaves its outputs untouched for an empty number.
    // Without this, a side whose account was removed would keep the old kind and VAT flag.
    e = TZapisCache();
    e.Id = int32_t(DataSet.fieldByName(QStringLiteral("ID")).asInt());
    e.KontoWn = DataSet.fieldByName(QStringLiteral("KONTOWN")).asString();
    e.KontoMa = DataSet.fieldByName(QStringLiteral("KONTOMA")).asString();
    e.Kwota = DataSet.fieldByName(QStringLiteral("KWOTA")).asDouble();
    e.KwotaWal = DataSet.fieldByName(QStringLiteral("KWOTAWAL")).asDouble();
    e.IdRozr = int32_t(DataSet.fieldByName(QStringLiteral("IDROZR")).asInt());
    // Uses the shared query qryKonto, which is closed before the new number is set and again after
    // reading. Any result another caller had open in it is lost.
    auto account = [this](const QString& numer, QString& rodzaj, QString& vat) {
        if (numer.isEmpty()) return;
        dm_.qryKonto.close();
        dm_.qryKonto.paramByName(QStringLiteral("NUMER")).setAsString(numer);
        dm_.qryKonto.open();
        rodzaj = dm_.qryKonto.fieldByName(QStringLiteral("RODZAJ")).asString();
        vat = dm_.qryKonto.fieldByName(QStringLiteral("VAT")).asString();
        dm_.qryKonto.close();
    };
    account(e.KontoWn, e.RodzajWn, e.VatWn);
    account(e.KontoMa, e.RodzajMa, e.VatMa);
}

void TDMDok::qryZapisAfterOpen(db::Dataset& DataSet)
{
    // Holds the bound controls still for the whole walk and releases them when the handler
    // returns.
    db::ControlsDisabled quiet(DataSet);
    // Replaces the old cache entirely, with one empty slot for each record.
    aZapisy = QVector<TZapisCache>(DataSet.recordCount());
    int i = int(aZapisy.size()) - 1;
    // Walks backwards so that slot and record order agree: with three postings the last goes to
    // slot 2, then 1, then 0. An empty result starts with i at -1 and stores nothing. Later
    // inserts are appended, so after editing a posting must be found by its ID, not by its row
    // number.
    for (DataSet.last(); i >= 0; DataSet.prior(), --i) {
        StorePostingInCache(DataSet, i);
    }
}

QString TDMDok::RodzajZakupuText(const QString& Typ, int Rodzaj, const QDate& DataVat)
{
    // A missing date counts as earlier than the limit, and the limit day itself already belongs to
    // the newer lists.
    const bool od2004 = DataVat.isValid() && DataVat >= VatDate2004();
    const QString typ = Typ.toUpper();
    // The upper bound comes from the array itself, so an added text is reachable without a change
    // here. Purchase kind 5 on a later date reads entry 4; kind 10 is past the nine entries and
    // falls through to the empty result.
    if (typ == QLatin1String("Z") && od2004 && Rodzaj >= 1 && Rodzaj <= int(std::size(kZakupOd2004)))
        return S(kZakupOd2004[Rodzaj - 1]);
    if (typ == QLatin1String("Z") && !od2004 && Rodzaj >= 1 && Rodzaj <= int(std::size(kZakupDo2004)))
        return S(kZakupDo2004[Rodzaj - 1]);
    if (typ == QLatin1String("S") && od2004 && Rodzaj >= 1 && Rodzaj <= int(std::size(kSprzedazOd2004)))
        return S(kSprzedazOd2004[Rodzaj - 1]);
    return QString();
}

void TDMDok::qryVATCalcRodzZakGetText(const db::Field& Sender, QString& Text, bool)
{
    db::Dataset& ds = Sender.dataset();
    const db::Field* data = ds.findField(QStringLiteral("DATAVAT"));
    const db::Field* rodzaj = ds.findField(QStringLiteral("RODZAJ"));
    // Both fields are needed to choose a text. If either is missing from the dataset, the column
    // stays blank instead of failing.
    if (!data || !rodzaj) {
        Text.clear();
        return;
    }
    Text = RodzajZakupuText(fieldText(ds, "TYP"), rodzaj->asInt(), data->asDate());
}

void TDMDok::tblKontaBOBeforeClose(db::Dataset& DataSet)
{
    // The opening-balance module hangs its own handler here while it works; it
    // must not outlive that module, so the view goes back to ours.
    DataSet.onCalcFields = [this](db::Dataset& ds) { tblKontaBOCalcFields(ds); };
}

void TDMDok::tblKontaBOCalcFields(db::Dataset& DataSet)
{
    const int id = DataSet.fieldByName(QStringLiteral("ID")).asInt();
    db::Field& wn = DataSet.fieldByName(QStringLiteral("SALDOWN"));
    db::Field& ma = DataSet.fieldByName(QStringLiteral("SALDOMA"));
    db::Field& walWn = DataSet.fieldByName(QStringLiteral("SALDOWALWN"));
    db::Field& walMa = DataSet.fieldByName(QStringLiteral("SALDOWALMA"));
    // aBilansOtw is indexed directly by account ID. The bounds are tested before the slot is read,
    // and Jest tells a slot with a balance from an unused one.
    if (id >= 0 && id < aBilansOtw.size() && aBilansOtw[id].Jest) {
        const TBilansOtwCache& b = aBilansOtw[id];
        wn.setAsDouble(b.SaldoWn);
        ma.setAsDouble(b.SaldoMa);
        walWn.setAsDouble(b.SaldoWalWn);
        walMa.setAsDouble(b.SaldoWalMa);
    } else {
        // Cleared rather than set to 0, so an account without an opening balance differs from one
        // whose balance is zero.
        wn.clear();
        ma.clear();
        walWn.clear();
        walMa.clear();
    }
}

void TDMDok::mdRozrachCalcFields(db::Dataset& DataSet)
{
    db::Field& nal = DataSet.fieldByName(QStringLiteral("CalcNal"));
    db::Field& nalWal = DataSet.fieldByName(QStringLiteral("CalcNalWal"));
    db::Field& zob = DataSet.fieldByName(QStringLiteral("CalcZob"));
    db::Field& zobWal = DataSet.fieldByName(QStringLiteral("CalcZobWal"));
    const double kwota = DataSet.fieldByName(QStringLiteral("KWOTA")).asDouble();
    const double kwotaWal = DataSet.fieldByName(QStringLiteral("KWOTAWAL")).asDouble();
    // Splits one amount into two columns by side. An item of 100.00 with STRONA "W" fills CalcNal
    // and leaves CalcZob null; any other value, an empty one included, fills CalcZob. The unused
    // pair is cleared so that nothing is left in it from before.
    if (fieldText(DataSet, "STRONA") == QLatin1String("W")) {
        nal.setAsDouble(kwota);
        nalWal.setAsDouble(kwotaWal);
        zob.clear();
        zobWal.clear();
    } else {
        zob.setAsDouble(kwota);
        zobWal.setAsDouble(kwotaWal);
        nal.clear();
        nalWal.clear();
    }
}

void TDMDok::mdRozrachFilterRecord(db::Dataset& DataSet, bool& Accept)
{
    // The decision belongs to the settlementShown callback, asked by settlement ID. While none is
    // set, the test stops at its first half and no row is shown.
    Accept = dm_.settlementShown && dm_.settlementShown(DataSet.fieldByName(QStringLiteral("ID")).asInt());
}

void TDMDok::qryDokNUMERLICZBAGetText(const db::Field& Sender, QString& Text, bool)
{
    // A number that is null or 0 is shown as blank; the stored value does not change.
    Text = (Sender.isNull() || Sender.asInt() == 0) ? QString() : Sender.asString();
}

void TDMDok::qryZapisAfterInsert(db::Dataset&)
{
    // A new posting has no earlier values, so those left from the last edited row are dropped.
    ZapisPrzed = TZapisPrzed();
}

void TDMDok::qryZapisBeforeEdit(db::Dataset& DataSet)
{
    // Taken before the edit starts, while the fields still hold the old accounts and amounts. Once
    // the edit has changed them, they can no longer be read from the row.
    ZapisPrzed.KontoWn = DataSet.fieldByName(QStringLiteral("KONTOWN")).asString();
    ZapisPrzed.KontoMa = DataSet.fieldByName(QStringLiteral("KONTOMA")).asString();
    ZapisPrzed.Kwota = DataSet.fieldByName(QStringLiteral("KWOTA")).asDouble();
    ZapisPrzed.KwotaWal = DataSet.fieldByName(QStringLiteral("KWOTAWAL")).asDouble();
}

void TDMDok::awcZapisBeforePost(db::Dataset& DataSet)
{
    for (const char* name : {"KWOTA", "KWOTAWAL"}) {
        db::Field& f = DataSet.fieldByName(QLatin1String(name));
        // The same rounding as in CheckDekret, so the amounts judged there are the amounts stored:
        // 12.346 is kept as 12.35. It has to happen before the post, because the cache is filled
        // from the row afterwards.
        f.setAsDouble(double(RoundToDecimals(2, f.asDouble())));
    }
}

void TDMDok::qryZapisAfterPost(db::Dataset& DataSet)
{
    // An edited posting is found by its ID and overwritten in place. A new one is not found, gets
    // a slot at the end and is then filled the same way, so posting twice does not duplicate it.
    int i = FindPostingInCache(int32_t(DataSet.fieldByName(QStringLiteral("ID")).asInt()));
    if (i < 0) {
        aZapisy.append(TZapisCache());
        i = int(aZapisy.size()) - 1;
    }
    StorePostingInCache(DataSet, i);
}

void TDMDok::qryZapisBeforeDelete(db::Dataset& DataSet)
{
    // Done before the delete, while the row and its ID can still be read. A posting that is not in
    // the cache is ignored.
    const int i = FindPostingInCache(int32_t(DataSet.fieldByName(QStringLiteral("ID")).asInt()));
    if (i >= 0) aZapisy.removeAt(i);
}
