// The accounted-document datasets, counters, header and the 1.0 upgrade.
#include "patterns/uZxAccountedDocDm.h"

#include "patterns/uZxAccountPatternTypes.h"
#include "platform/db/Field.h"

#include <QDateTime>

namespace {

// Takes a null-terminated UTF-16 literal, so the Polish letters in the descriptions do not depend
// on the narrow character set the compiler uses. The result is a QString with its own copy of the
// text.
QString S(const char16_t* text)
{
    return QString::fromUtf16(text);
}

// Builds the layout of the accounted-document file as a tree. The fourth value of each entry is
// the index of its master: -1 for the root vdstHeader, which holds the counters, documents and
// contacts. Document holds settlements, postings, VAT rows, tax-book and lump-sum rows;
// Settlements holds payments; VatRegister holds procedures, GTU codes and positions. An entry
// comes after its master in the list, and a new one should keep to that.
QList<ZxDatasetDesc> accountedDescriptors()
{
    using T = TZxAccountedDocDm;
    // Row name shared by the four plain lists: PROCEDURY, GTU, KSIEGA and RYCZALT.
    const QString wiersz = QStringLiteral("WIERSZ");
    const QString idRekordu = S(u"Unikalny numer rekordu");
    const QString idRozr = S(u"Identyfikator rozrachunku związanego z tą pozycją (lub puste).");
    QList<ZxDatasetDesc> d;
    d.append({QStringLiteral("vdstHeader"),
              QStringLiteral("ZOMU"),
              QStringLiteral("EKSPORT"),
              -1,
              {fDateTime(QStringLiteral("DATA_MODYFIKACJI"), false, S(u"Data ostatniej zmiany w pliku.")),
               fStr(QStringLiteral("WERSJA"), 10, false, S(u"Wersja formatu pliku."))},
              ZxIdMode::None,
              {}});
    // The six counters behind generated ids. Their column names are repeated as text in the last
    // value of the descriptors that draw from them, and two of the datasets also get ids in
    // UpgradeFile, which names ID_DEKRETU, ID_VAT and ID_VAT_POZ itself. Renaming a column here
    // means changing those places too.
    d.append(
        {QStringLiteral("vdstIDValues"),
         QStringLiteral("GENERATORY_ID"),
         QStringLiteral("GENERATOR_ID"),
         T::Header,
         {fInt(QStringLiteral("ID_KONTAKTU"), false,
               S(u"Największa użyta wartość identyfikatora kontaktów.")),
          fInt(QStringLiteral("ID_DEKRETU"), false, S(u"Największa użyta wartość identyfikatora dekretów.")),
          fInt(QStringLiteral("ID_VAT"), false,
               S(u"Największa użyta wartość identyfikatora wpisów do rejestru VAT.")),
          fInt(QStringLiteral("ID_VAT_POZ"), false,
               S(u"Największa użyta wartość identyfikatora pozycji rejestru VAT.")),
          fInt(QStringLiteral("ID_KSIEGA")), fInt(QStringLiteral("ID_RYCZALT"))},
         ZxIdMode::None,
         {}});
    // The document row has no counter, so NUMER_KOLEJNY must be set by the code that adds the row.
    // Contractor data is kept as text in the KONTR_ fields instead of a link to vdstContact, so
    // the document stays readable without its contact row.
    d.append(
        {QStringLiteral("vdstDocument"),
         QStringLiteral("DOKUMENTY"),
         QStringLiteral("DOKUMENT"),
         T::Header,
         {fInt(QStringLiteral("NUMER_KOLEJNY"), true, S(u"Numer dokumentu (numeracja nie musi być ciągła)")),
          fInt(QStringLiteral("ID_WEW"), false,
               S(u"Numer ID w bazie danych. W pliku powinno zawsze zostać puste.")),
          fInt(QStringLiteral("ID_DOK_KS"), false,
               S(u"ID dokumentu księgowego. Nadawane wewnętrznie po imporcie dokumentu. W pliku powinno "
                 u"pozostać puste.")),
          fInt(QStringLiteral("TYP_DOK"), true, S(u"Typ dokumentu (FZ, FS, WZ, WB...)")),
          fStr(QStringLiteral("NAZWA_DOK"), 50, true, S(u"Nazwa typu dokumentu.")),
          fStr(QStringLiteral("SYMBOL_DZIENNIKA"), 3, true,
               S(u"Symbol dziennika księgowego w którym należy zaksięgować ten dokument.")),
          fDate(QStringLiteral("DATA_KS"), true, S(u"Data pod którą należy zaksięgować dokument.")),
          fStr(QStringLiteral("NUMER_DOK"), 255, true, S(u"Numer dowodu księgowego.")),
          fDate(QStringLiteral("DATA_DOK"), true, S(u"Data dowodu księgowego.")),
          fStr(QStringLiteral("KONTR_NAZWA_SKROCONA"), 50, false,
               S(u"Nazwa skrócona kontrahenta, jeżeli wybrany.")),
          fStr(QStringLiteral("KONTR_NAZWA_PELNA"), 200, false,
               S(u"Nazwa pełna kontrahenta, jeżeli wybrany.")),
          fStr(QStringLiteral("KONTR_NIP"), 20),
          fStr(QStringLiteral("KONTR_KODPOCZ"), 10),
          fStr(QStringLiteral("KONTR_KODKRAJU"), 2),
          fStr(QStringLiteral("KONTR_MIEJSCOWOSC"), 40),
          fStr(QStringLiteral("KONTR_ADRES"), 60),
          fStr(QStringLiteral("KONTR_NRDOMU"), 10),
          fStr(QStringLiteral("KONTR_NRMIESZK"), 10),
          fDateTime(QStringLiteral("SOURCE_M_DATE")),
          fInt(QStringLiteral("SUGGESTED_CODE_NR")),
          fDate(QStringLiteral("DATA_OP_GOSP"))},
         ZxIdMode::None,
         {}});
    // The one dataset with a counter that uses BeforePostWhenNull instead of AfterInsert: a
    // contact may arrive with an ID of its own, and ID_KONTAKTU in the settlements refers to that
    // value.
    d.append({QStringLiteral("vdstContact"),
              QStringLiteral("KONTAKTY"),
              QStringLiteral("KONTAKT"),
              T::Header,
              {fInt(QStringLiteral("ID"), true, S(u"Identyfikator kontaktu.")),
               fStr(QStringLiteral("NAZWA_SKROC"), 50, true, S(u"Nazwa skrócona.")),
               fStr(QStringLiteral("NAZWA_PELNA"), 100, false, S(u"Nazwa pełna.")),
               fStr(QStringLiteral("NAZWA_GRUPY"), 50, false, S(u"Nazwa grupy do której należy kontrahent.")),
               fStr(QStringLiteral("NR_MIESZKANIA"), 10, false, S(u"Numer mieszkania.")),
               fStr(QStringLiteral("WOJEWODZTWO"), 30, false, S(u"Wojweództwo.")),
               fStr(QStringLiteral("NIP"), 20, true, S(u"Numer identyfikacji podatkowej.")),
               fStr(QStringLiteral("ULICA"), 40, false, S(u"Ulica.")),
               fStr(QStringLiteral("MIEJSCOWOSC"), 60, false, S(u"Miejscowość.")),
               fStr(QStringLiteral("NR_DOMU"), 10, false, S(u"Numer domu.")),
               fStr(QStringLiteral("KOD_POCZTOWY"), 10, false, S(u"Kod pocztowy.")),
               fStr(QStringLiteral("KRAJ"), 40, false, S(u"Nazwa kraju.")),
               fStr(QStringLiteral("KOD_KRAJU"), 2, true, S(u"Kod kraju UE.")),
               fInt(QStringLiteral("TYP_KONTAKTU")), fBool(QStringLiteral("DOSTAWCA")),
               fBool(QStringLiteral("ODBIORCA")), fBool(QStringLiteral("AKWIZYTOR")),
               fStr(QStringLiteral("KOD_KRESKOWY"), 40)},
              ZxIdMode::BeforePostWhenNull,
              QStringLiteral("ID_KONTAKTU")});
    // Settlement ids have no counter in vdstIDValues; the code that adds the rows sets them.
    // ID_ROZR in the postings, tax-book and lump-sum rows refers to this ID, so changing an id
    // here means changing it in those rows too.
    d.append(
        {QStringLiteral("vdstSettlements"),
         QStringLiteral("ROZRACHUNKI"),
         QStringLiteral("ROZRACHUNEK"),
         T::Document,
         {fInt(QStringLiteral("ID"), true, S(u"Identyfikator rozrachunku.")),
          fInt(QStringLiteral("ID_WEW"), false,
               S(u"Identyfikator rekordu rozrachunku w firmowej bazie danych.")),
          fInt(QStringLiteral("ID_KONTAKTU"), true,
               S(u"Identyfikator kontrahenta, dla którego jest wystawiony ten rozrachunek.")),
          fStr(QStringLiteral("KONTR_NAZWA"), 50),
          fStr(QStringLiteral("TYP_ROZR"), 1, true, S(u"Typ rozrachunku (N- należność, Z-zobowiązanie).")),
          fDate(QStringLiteral("DATA_OPER"), true,
                S(u"Data operacji (od tej daty lub do niej liczone są odsetki).")),
          fDate(QStringLiteral("DATA_PLAT"), true,
                S(u"Data płatności (do kiedy rozrachunek musi być rozliczony).")),
          fMoney(QStringLiteral("KWOTA_PLN"), true, S(u"Kwota rozrachunku w PLN.")),
          fMoney(QStringLiteral("KWOTA_WAL"), true, S(u"Kwota rozrachunku w walucie obcej.")),
          fStr(QStringLiteral("KOD_WAL"), 3, true, S(u"Kod waluty obcej lub PLN.")),
          fStr(QStringLiteral("OPIS"), 255, false, S(u"Opis rozrachunku."))},
         ZxIdMode::None,
         {}});
    // A payment has no id and belongs to the settlement row it hangs under. KWOTA and KWOTA_WAL
    // are the part settled, the _ORG pair the original amounts of the opposite settlement: 40 paid
    // against a settlement of 100 gives KWOTA 40 and KWOTA_ORG 100.
    d.append(
        {QStringLiteral("vdstPayments"),
         QStringLiteral("ROZLICZENIA"),
         QStringLiteral("ROZLICZENIE"),
         T::Settlements,
         {fFloat(QStringLiteral("KWOTA"), true, S(u"Kwota rozliczenia")),
          fFloat(QStringLiteral("KWOTA_WAL"), true, S(u"Kwota rozliczenia w walucie")),
          fFloat(QStringLiteral("KWOTA_ORG"), true, S(u"Oryginalna kwota rozrachunku z którym rozliczamy")),
          fFloat(QStringLiteral("KWOTA_ORG_WAL"), true,
                 S(u"Oryginalna kwota rozrachunku z którym rozliczamy w walucie")),
          fDate(QStringLiteral("DATA_OPER"), true, S(u"Data operacji rozrachunku z którym rozliczamy")),
          fDate(QStringLiteral("DATA_PLAT"), false, S(u"Data płatności rozrachunku z którym rozliczamy"))},
         ZxIdMode::None,
         {}});
    // One row carries both sides of a posting, KONTO_WN and KONTO_MA. When a settlement is
    // involved, ID_ROZR names it and STRONA_ROZR tells which side it is on: ID_ROZR 5 with N means
    // settlement 5 on the WN side, with Z on the MA side. Both stay empty for a posting without a
    // settlement.
    d.append({QStringLiteral("vdstAccounts"),
              QStringLiteral("DEKRETY"),
              QStringLiteral("DEKRET"),
              T::Document,
              {fInt(QStringLiteral("ID"), true, idRekordu),
               fStr(QStringLiteral("KONTO_WN"), 30, true, S(u"Konto po stronie Winien.")),
               fStr(QStringLiteral("KONTO_MA"), 30, true, S(u"Konto postronie Ma.")),
               fMoney(QStringLiteral("KWOTA_PLN"), true, S(u"Kwota w PLN.")),
               fMoney(QStringLiteral("KWOTA_WAL"), true, S(u"Kwota w walucie obcej.")),
               fStr(QStringLiteral("KOD_WAL"), 3, true, S(u"kod waluty obcej (lub PLN).")),
               fStr(QStringLiteral("OPIS_OPERACJI"), 100, false, S(u"Opis dekretu.")),
               fStr(QStringLiteral("STRONA_ROZR"), 1, false,
                    S(u"Strona po której jest rozrachunek (N-po stronie WN, Z-po stronie MA, lub puste).")),
               fInt(QStringLiteral("ID_ROZR"), false,
                    S(u"Identyfikator rozrachunku związanego z tym dekretem (lub puste).")),
               fInt(QStringLiteral("TYP_WEW"))},
              ZxIdMode::AfterInsert,
              QStringLiteral("ID_DEKRETU")});
    // Master of three datasets, so its current row decides which procedures, GTU codes and
    // positions are seen. Code that walks the details has to place this dataset first.
    d.append(
        {QStringLiteral("vdstVatRegister"),
         QStringLiteral("REJESTRY_VAT"),
         QStringLiteral("REJESTR_VAT"),
         T::Document,
         {fInt(QStringLiteral("ID"), true, idRekordu),
          fStr(QStringLiteral("TYP_REJ"), 1, true, S(u"Rodzaj rejestru (Z-zakup, S-sprzedaż).")),
          fStr(QStringLiteral("NAZWA_REJ"), 45, true, S(u"Nazwa rejestru VAT.")),
          fDate(QStringLiteral("DATA_OTRZYMANIA"), false, S(u"Data otrzymania dokumentu")),
          fDate(QStringLiteral("DATA_SPRZEDAZY"), false, S(u"Data sprzedazy")),
          fDate(QStringLiteral("DATA_VAT"), true, S(u"Data pod którą należy wpisać dane  do rejestru VAT.")),
          fInt(QStringLiteral("TYP_ZAKUPU"), true, S(u"Rodzaj zakupu.")),
          fInt(QStringLiteral("TYP_SPRZEDAZY"), true, S(u"Rodzaj sprzedaży.")),
          fInt(QStringLiteral("POWOD_NIEPODLEGANIA")), fStr(QStringLiteral("NAME_OF_SERVICE"), 250),
          fInt(QStringLiteral("TYP_DOWODU"), false, S(u"Typ dowodu.")),
          fMoney(QStringLiteral("SPRZEDAZ_BRUTTO_MARZA"), false, S(u"Kwota sprzedaz marza brutto.")),
          fMoney(QStringLiteral("ZAKUP_BRUTTO_MARZA"), false, S(u"Kwota zakup marza brutto."))},
         ZxIdMode::AfterInsert,
         QStringLiteral("ID_VAT")});
    // One procedure code per row, so a VAT entry can have none or several. The rows have no id and
    // are told apart by their master and OZNACZENIE.
    d.append({QStringLiteral("vdstProcedury"),
              QStringLiteral("PROCEDURY"),
              wiersz,
              T::VatRegister,
              {fStr(QStringLiteral("OZNACZENIE"), 30, true, S(u"Oznaczenie procedury"))},
              ZxIdMode::None,
              {}});
    d.append({QStringLiteral("vdstGTU"),
              QStringLiteral("GTU"),
              wiersz,
              T::VatRegister,
              {fStr(QStringLiteral("OZNACZENIE"), 10, true, S(u"Oznaczenie GTU"))},
              ZxIdMode::None,
              {}});
    // Amounts of a VAT entry split by rate. The rate is identified by ID_STAWKI; WARTOSC_STAWKI is
    // needed just for non-standard rates.
    d.append(
        {QStringLiteral("vdstVatRegisterPos"),
         QStringLiteral("POZYCJE"),
         QStringLiteral("POZYCJA"),
         T::VatRegister,
         {fInt(QStringLiteral("ID"), true, idRekordu),
          fMoney(QStringLiteral("KWOTA_NETTO"), true, S(u"Kwota netto wpisu do rejestru.")),
          fMoney(QStringLiteral("KWOTA_VAT"), true, S(u"Kwota VAT wpisu do rejestru.")),
          fFloat(QStringLiteral("KWOTA_BRUTTO")),
          fInt(QStringLiteral("ID_STAWKI"), true,
               S(u"Identyfikator stawki (część numerów ID określa stawki standardowe - szczegóły w "
                 u"dokumentacji).")),
          fMoney(QStringLiteral("WARTOSC_STAWKI"), true,
                 S(u"Procentowa wartość stawki (wymagane tylko dla niestandardowych stawek - przed 1 maja "
                   u"2004)."))},
         ZxIdMode::AfterInsert,
         QStringLiteral("ID_VAT_POZ")});
    // Tax-book rows: the amount goes to the book column numbered in KOLUMNA, and KWOTA_DODATKOWA
    // holds a second amount beside it.
    d.append({QStringLiteral("vdstKsiegaPodat"),
              QStringLiteral("KSIEGA"),
              wiersz,
              T::Document,
              {fInt(QStringLiteral("ID"), true, idRekordu),
               fInt(QStringLiteral("KOLUMNA"), false, S(u"Numer kolumny księgi")),
               fFloat(QStringLiteral("KWOTA"), false, S(u"Kwaota zapisu")),
               fStr(QStringLiteral("OPIS"), 255, false, S(u"Opis")),
               fStr(QStringLiteral("UWAGI"), 255, false, S(u"Uwagi do pozycji")),
               fInt(QStringLiteral("ID_ROZR"), false, idRozr), fFloat(QStringLiteral("KWOTA_DODATKOWA")),
               fInt(QStringLiteral("TYP_WEW"))},
              ZxIdMode::AfterInsert,
              QStringLiteral("ID_KSIEGA")});
    // Lump-sum rows have a tax rate in percent, STAWKA, where the tax-book rows have a column
    // number.
    d.append({QStringLiteral("vdstRyczalt"),
              QStringLiteral("RYCZALT"),
              wiersz,
              T::Document,
              {fInt(QStringLiteral("ID"), true, idRekordu),
               fFloat(QStringLiteral("STAWKA"), false, S(u"Stawka podatku w procentach.")),
               fFloat(QStringLiteral("KWOTA"), false, S(u"Kwota wpisu")),
               fStr(QStringLiteral("OPIS"), 255, false, S(u"Opis")),
               fStr(QStringLiteral("UWAGI"), 255, false, S(u"Uwagi do pozycji")),
               fInt(QStringLiteral("ID_ROZR"), false, idRozr)},
              ZxIdMode::AfterInsert,
              QStringLiteral("ID_RYCZALT")});
    return d;
}

} // namespace

// The second argument tells the base class which of the described datasets holds the id counters.
TZxAccountedDocDm::TZxAccountedDocDm() : TZxXmlDataModule(accountedDescriptors(), IDValues) {}

// Opens the datasets with the controls switched off, so bound views do not follow each step. The
// lower-case openDataSets is a different function, inherited from the base class; the two names
// differ in case alone.
void TZxAccountedDocDm::OpenDataSets()
{
    setControlsEnabled(false);
    try {
        openDataSets();
    } catch (...) {
        // Switches the controls on again before the error goes on to the caller; otherwise a
        // failed open would leave them off.
        setControlsEnabled(true);
        throw;
    }
    setControlsEnabled(true);
}

// Closes under the same pairing as OpenDataSets: one switch-off, and one switch-on on either way
// out.
void TZxAccountedDocDm::CloseDataSets()
{
    setControlsEnabled(false);
    try {
        closeDataSets();
    } catch (...) {
        setControlsEnabled(true);
        throw;
    }
    setControlsEnabled(true);
}

// Makes sure there is a header row, opening the dataset first if needed. The other datasets hang
// under this row directly or through their masters.
void TZxAccountedDocDm::EnsureHeader()
{
    TZxVirtualDataset& h = dataset(Header);
    if (!h.isActive()) h.open();
    h.last();
    h.first();
    // A header that came from a file keeps its date and version, which is how UpgradeFile can
    // still recognise a 1.0 file after this call.
    if (!h.isEmpty()) return;
    h.append();
    h.fieldByName(QStringLiteral("DATA_MODYFIKACJI")).setAsDateTime(QDateTime::currentDateTime());
    h.fieldByName(QStringLiteral("WERSJA")).setAsString(kAccountedDocVersion);
    h.post();
}

// Stamps the current time and format version on the first header row. Does nothing when the
// dataset is closed or empty, so it does not create a header. The old version is overwritten
// unread, so a 1.0 file must have gone through UpgradeFile before, or it would carry the new
// version while its ids are still null.
void TZxAccountedDocDm::UpdateHeader()
{
    TZxVirtualDataset& h = dataset(Header);
    if (!h.isActive() || h.isEmpty()) return;
    h.first();
    h.edit();
    h.fieldByName(QStringLiteral("DATA_MODYFIKACJI")).setAsDateTime(QDateTime::currentDateTime());
    h.fieldByName(QStringLiteral("WERSJA")).setAsString(kAccountedDocVersion);
    h.post();
}

void TZxAccountedDocDm::WriteMetadata()
{
    // With even one dataset closed the metadata is skipped without an error, and Save goes on to
    // write the file.
    if (!allOpen()) return;
    // Names all the described datasets, in an order of its own that differs from the descriptors.
    // A dataset added to the descriptors has to be added here as well.
    writeMetadata({Header, IDValues, Contact, Document, Accounts, Settlements, Payments, VatRegister,
                   Procedury, GTU, VatRegisterPos, KsiegaPodat, Ryczalt});
}

// Gives ids to the postings, VAT rows and VAT positions of a 1.0 file and marks it 2.0. It walks
// masters and relies on the details following them, so the controls must be enabled, as they are
// once OpenDataSets has returned. Any version text other than exactly "1.0" is left alone.
void TZxAccountedDocDm::UpgradeFile()
{
    TZxVirtualDataset& h = dataset(Header);
    if (h.isEmpty()) return;
    h.first();
    if (h.fieldByName(QStringLiteral("WERSJA")).asString() != QLatin1String("1.0")) return;
    // Fills null ids among the rows now visible in one dataset. Ids already present stay: for
    // null, 7, null the counter is drawn twice and 7 is kept.
    auto giveIds = [this](int index, const QString& counter, const std::function<void()>& after) {
        TZxVirtualDataset& ds = dataset(index);
        for (ds.first(); !ds.eof(); ds.next()) {
            db::Field& id = ds.fieldByName(QStringLiteral("ID"));
            if (!id.isNull()) continue;
            ds.edit();
            id.setAsInt(nextId(counter, 1));
            ds.post();
            // Runs after the post, while the row is still current, so a nested call sees the
            // details of this very row.
            if (after) after();
        }
    };
    TZxVirtualDataset& documents = dataset(Document);
    // The details show the rows of the current document, so each document has to be visited in
    // turn. The cursor ends past the last document; callers must position it again.
    for (documents.first(); !documents.eof(); documents.next()) {
        giveIds(Accounts, QStringLiteral("ID_DEKRETU"), {});
        // The positions of a VAT row get ids only with their row's new id.
        giveIds(VatRegister, QStringLiteral("ID_VAT"),
                [&] { giveIds(VatRegisterPos, QStringLiteral("ID_VAT_POZ"), {}); });
    }
    // The version changes last: if an id cannot be given and an error is thrown, the header still
    // says 1.0.
    h.first();
    h.edit();
    h.fieldByName(QStringLiteral("DATA_MODYFIKACJI")).setAsDateTime(QDateTime::currentDateTime());
    // A fixed text rather than kAccountedDocVersion, because this step leads to the 2.0 layout
    // whatever the current version is. UpdateHeader writes the current one on saving.
    h.fieldByName(QStringLiteral("WERSJA")).setAsString(QStringLiteral("2.0"));
    h.post();
}

// Replaces the contents with those of a file. The order matters: the old data is closed before
// reading, EnsureHeader supplies a header if the file had none, and UpgradeFile needs that row to
// read the version. Errors go to the caller, and the former contents are not restored.
void TZxAccountedDocDm::Load(const QString& fileName)
{
    CloseDataSets();
    OpenDataSets();
    loadFile(fileName);
    EnsureHeader();
    UpgradeFile();
}

// The header and metadata are brought up to date first so that they are part of the written file.
// If saveFile fails, the new date and version remain in memory.
void TZxAccountedDocDm::Save(const QString& fileName)
{
    UpdateHeader();
    WriteMetadata();
    saveFile(fileName);
}
