/*
 * Tests put rows into in-memory datasets here, and code that asks the plug-in registry for the
 * export and import engine reads them back. Text tables describe the datasets of a kind, and these
 * become descriptors from which a data module is built the first time a test uses the kind. The
 * constructor swaps the registered factory for one that returns the fixture's engine, and the
 * destructor puts the program's factories back. Rows go in through one append-and-post path, and
 * the shape methods are sequences of such calls. Order matters in them, because a detail row
 * attaches to whatever master row is current.
 */
#include "AccountDataFixture.h"

#include "patterns/ZxXmlDataModule.h"
#include "patterns/uZxEIVirtualDM.h"
#include "patterns/uZxExportImport.h"
#include "platform/db/Field.h"
#include "plugins/ZxAPI.h"
#include "plugins/ZxAggregObject.h"

#include <map>
#include <stdexcept>

namespace {

// Fields every warehouse-bound header carries.
const char* const kWarehouse =
    " ID_MAGAZYNU:i NUMER_MAGAZYNU:s NAZWA_MAGAZYNU:s ANALITYKA_QZ_MAGAZYNU:s ANALITYKA_QZ_GRUP_MAG:s";
// Payment rows, shared by the kinds whose last dataset holds them. The position of that dataset
// differs: it is 5 for kind 32 but 8 for kind 4.
const char* const kPayments =
    "ID_KONTAKTU:i KOD_WALUTY:s ID_ROZRACHUNKU:i WARTOSC_PLN:f WARTOSC_WAL:f "
    "DATA_PLATNOSCI:d ZNACZNIKI:s UWAGI:s ID_METODY_PLATNOSCI:i ID_SPOSOBU_PLATNOSCI:i";
// VAT-rate rows whose amounts carry the _PLN suffix; vatRow fills these names when plnFields is
// true.
const char* const kVatPln =
    "ID_STAWKI_VAT:i STAWKA_VAT:f WARTOSC_NETTO_PLN:f KWOTA_VAT_PLN:f WARTOSC_BRUTTO_PLN:f";
// The same VAT row without the suffix, matching vatRow with plnFields set to false. A row built
// for one list names fields the other does not have.
const char* const kVat = "ID_STAWKI_VAT:i STAWKA_VAT:f WARTOSC_NETTO:f KWOTA_VAT:f WARTOSC_BRUTTO:f";
// Placeholder for a dataset the fixture gives no real fields. The entry still has to be there,
// because datasets are fetched by position and leaving one out would shift those after it.
const char* const kNone = "X:i";

// One dataset of a kind: its index, master index and fields ("NAME:t", t one
// of i integer, f float, s string, d date, b logical).
struct SetDesc
{
    // Used to build the dataset and container names only. GetDataSet goes by position in the list,
    // so the entries of a kind must run 0, 1, 2 and so on without gaps.
    int index;
    // Index of the dataset this one hangs under, or -1 for the header. In kind 20 datasets 2 to 11
    // hang under 1, which itself hangs under 0, so that kind is three levels deep.
    int master;
    std::string fields;
};

// Joins the parts with one space between them. kWarehouse brings its own leading space, so a
// joined list holds a double space there; the split in descriptorsOf skips empty parts, which
// makes it harmless.
std::string cat(std::initializer_list<const char*> parts)
{
    std::string s;
    for (const char* p : parts) {
        if (!s.empty()) s += ' ';
        s += p;
    }
    return s;
}

// Built once, on the first call, and then handed out by reference. Field names must match the keys
// used by the shape methods below, since add looks fields up by name.
const std::map<int, std::vector<SetDesc>>& kindDescs()
{
    static const std::map<int, std::vector<SetDesc>> descs = {
        {32,
         {{0, -1,
           cat({"ID:i NUMER_DOKUMENTU:s KOD_DOKUMENTU:s KOD_WALUTY_DOKUMENTU:s ID_NABYWCY:i ID_AKWIZYTORA:i "
                "RODZAJ_DOK_SPRZEDAZY:s TRANSAKCJA_TROJSTRONNA:b ZAFISKALIZOWANY:b ID_RDS:i "
                "DATA_WYSTAWIENIA:d "
                "DATA_SPRZEDAZY:d DATA_PLATNOSCI:d DATA_ZMIANY:d WARTOSC_NETTO_ZLOTOWKOWA:f "
                "KWOTA_VAT_ZLOTOWKOWA:f "
                "WARTOSC_BRUTTO_ZLOTOWKOWA:f ZNACZNIKI:s UWAGI:s",
                kWarehouse})},
          {1, 0,
           "ID:i ID_ARTYKULU:i WARTOSC_NETTO_PLN:f KWOTA_VAT_PLN:f WARTOSC_BRUTTO_PLN:f WARTOSC_NETTO:f "
           "KWOTA_VAT:f WARTOSC_BRUTTO:f ZNACZNIKI:s UWAGI:s"},
          {2, 0, kVatPln},
          {3, 0,
           "ID_ARTYKULU:i WARTOSC_ZLOTOWKOWA_W_CENIE_SPRZEDAZY:f WARTOSC_W_CENIE_SPRZEDAZY:f ZNACZNIKI:s "
           "UWAGI:s"},
          {4, 0, kNone},
          {5, 0, kPayments}}},
        {4,
         {{0, -1,
           cat({"ID:i NUMER_DOKUMENTU:s KOD_DOKUMENTU:s KOD_WALUTY_DOKUMENTU:s ID_NABYWCY:i ID_AKWIZYTORA:i "
                "TRANSAKCJA_TROJSTRONNA:b DATA_WYSTAWIENIA:d DATA_PLATNOSCI:d DATA_KOREKTY:d "
                "DATA_PODPISANIA:d "
                "DATA_MAG:d DATA_ZMIANY:d WARTOSC_NETTO_ZLOTOWKOWA_PO:f WARTOSC_NETTO_ZLOTOWKOWA_PRZED:f "
                "KWOTA_VAT_ZLOTOWKOWA_PO:f KWOTA_VAT_ZLOTOWKOWA_PRZED:f WARTOSC_BRUTTO_ZLOTOWKOWA_PO:f "
                "WARTOSC_BRUTTO_ZLOTOWKOWA_PRZED:f ZNACZNIKI:s UWAGI:s",
                kWarehouse})},
          {1, 0, kNone},
          {2, 0,
           "ID_ARTYKULU:i WARTOSC_NETTO_PLN_PO:f WARTOSC_NETTO_PLN_PRZED:f KWOTA_VAT_PLN_PO:f "
           "KWOTA_VAT_PLN_PRZED:f "
           "WARTOSC_BRUTTO_PLN_PO:f WARTOSC_BRUTTO_PLN_PRZED:f WARTOSC_NETTO_PO:f WARTOSC_NETTO_PRZED:f "
           "KWOTA_VAT_PO:f KWOTA_VAT_PRZED:f WARTOSC_BRUTTO_PO:f WARTOSC_BRUTTO_PRZED:f ZNACZNIKI:s UWAGI:s"},
          {3, 0,
           "ID_ARTYKULU:i WARTOSC_ZLOTOWKOWA_W_CENIE_SPRZEDAZY_PO:f "
           "WARTOSC_ZLOTOWKOWA_W_CENIE_SPRZEDAZY_PRZED:f "
           "WARTOSC_W_CENIE_SPRZEDAZY_PO:f WARTOSC_W_CENIE_SPRZEDAZY_PRZED:f ZNACZNIKI:s UWAGI:s"},
          {4, 0, kVatPln},
          {5, 0, kVatPln},
          {6, 0, "WARTOSC_NETTO_ZAKUPU_PO:f WARTOSC_NETTO_ZAKUPU_PRZED:f"},
          {7, 0, "WARTOSC_NETTO_ZAKUPU_PO:f WARTOSC_NETTO_ZAKUPU_PRZED:f"},
          {8, 0, kPayments}}},
        {6,
         {{0, -1,
           cat({"ID:i NUMER_DOKUMENTU:s KOD_DOKUMENTU:s ID_NABYWCY:i ID_AKWIZYTORA:i ZAFISKALIZOWANY:b "
                "ID_RDS:i "
                "DATA_WYSTAWIENIA:d DATA_SPRZEDAZY:d DATA_PLATNOSCI:d DATA_ZMIANY:d WARTOSC_BRUTO_ZALICZKI:f "
                "KWOTA_VAT_W_ZALICZCE:f WARTOSC_KAUCJ:f WARTOSC_BRUTTO_ZAMOWIEN:f CZY_KONCOWY:b ZNACZNIKI:s "
                "UWAGI:s",
                kWarehouse})},
          {1, 0, "ID_ARTYKULU:i STAWKA_SPRZEDAZY:f WARTOSC_W_CENIE_SPRZEDAZY_BRUTTO:f ZNACZNIKI:s UWAGI:s"},
          {2, 0,
           "ID_ARTYKULU:i WARTOSC_W_CENIE_ZAKUPU_NETTO:f WARTOSC_W_CENIE_SPRZEDAZY:f ZNACZNIKI:s UWAGI:s"},
          {3, 0, kNone},
          {4, 0, kVat},
          {5, 0, kNone},
          {6, 0, "WARTOSC_ZALICZKI:f WARTOSC_NETTO_ZALICZKI:f WARTOSC_VAT_ZALICZKI:f"},
          {7, 0, kNone},
          {8, 0, kPayments}}},
        {7,
         {{0, -1,
           cat({"ID:i NUMER_DOKUMENTU:s KOD_DOKUMENTU:s ID_NABYWCY:i ID_AKWIZYTORA:i DATA_WYSTAWIENIA:d "
                "DATA_SPRZEDAZY:d DATA_PLATNOSCI:d DATA_ZMIANY:d WARTOSC_BRUTO_ZALICZKI:f "
                "KWOTA_VAT_W_ZALICZCE:f "
                "WARTOSC_BRUTTO_ZAMOWIEN_PRZED:f WARTOSC_BRUTTO_ZAMOWIEN_PO:f ZNACZNIKI:s UWAGI:s",
                kWarehouse})},
          {1, 0,
           "ID_ARTYKULU:i STAWKA_SPRZEDAZY_PRZED:f STAWKA_SPRZEDAZY_PO:f "
           "WARTOSC_W_CENIE_SPRZEDAZY_BRUTTO_PRZED:f "
           "WARTOSC_W_CENIE_SPRZEDAZY_BRUTTO_PO:f ZNACZNIKI:s UWAGI:s"},
          {2, 0, kNone},
          {3, 0, kNone},
          {4, 0, kVat},
          {5, 0, kNone},
          {6, 0, kVat},
          {7, 0, kVat},
          {8, 0, kNone},
          {9, 0, kNone},
          {10, 0, kNone},
          {11, 0, kPayments}}},
        {12,
         {{0, -1,
           cat({"ID:i NUMER_DOKUMENTU:s NUMER_FAKTURY_DOSTAWCY:s KOD_DOKUMENTU:s KOD_WALUTY:s ID_DOSTAWCY:i "
                "TRANSAKCJA_TROJSTRONNA:b DATA_WYSTAWIENIA:d DATA_ZAPLATY:d DATA_DOSTAWY:d "
                "DATA_WYSTAWIENIA_FV_DOSTAWCY:d DATA_ZMIANY:d WARTOSC_NETTO:f KWOTA_VAT:f WARTOSC_BRUTTO:f "
                "ZNACZNIKI:s UWAGI:s",
                kWarehouse})},
          {1, 0,
           "ID_ARTYKULU:i WARTOSC_ZAKUPU_NETTO:f KWOTA_VAT_ZAKUPU:f WARTOSC_ZAKUPU_BRUTTO:f "
           "WARTOSC_WALUTOWA:f "
           "WAGA_NETTO:f ZNACZNIKI:s UWAGI:s"},
          {2, 0,
           "BEZ_VAT:b ROZRACHUNEK:b WARTOSC_ZAKUPU_NETTO:f KWOTA_VAT_ZAKUPU:f WARTOSC_ZAKUPU_BRUTTO:f "
           "WARTOSC_WALUTOWA:f ZNACZNIKI:s UWAGI:s"},
          {3, 0, kVat},
          {4, 0, kNone},
          {5, 0, kPayments}}},
        {11,
         {{0, -1,
           cat({"ID:i NUMER_DOKUMENTU:s KOD_DOKUMENTU:s STATUS:i DATA_WYSTAWIENIA:d DATA_WYKONANIA:d "
                "DATAZMIANY:d "
                "WARTOSC_NETTO_ZAKUPU_PO:f ZNACZNIKI:s UWAGI:s",
                kWarehouse})},
          {1, 0, "ID_ARTYKULU:i ID_ROZMIARU:i WARTOSC_ZAKUPU:f UWAGI:s"},
          {2, 0, "ID_ARTYKULU:i ID_ROZMIARU:i WARTOSC_ZAKUPU:f UWAGI:s"}}},
        {13,
         {{0, -1,
           cat({"ID:i NUMER_DOKUMENTU:s NUMER_FAKTURY_WNT:s KOD_DOKUMENTU:s KOD_WALUTY:s ID_DOSTAWCY:i "
                "TRANSAKCJA_TROJSTRONNA:b DATA_WYSTAWIENIA:d DATA_ZAPLATY:d DATA_OTRZYMANIA_WNT:d "
                "DATA_WYSTAWIENIA_WNT:d DATA_MAG:d DATA_ZMIANY:d WARTOSC_NETTO_PO:f WARTOSC_NETTO_PRZED:f "
                "KWOTA_VAT_PO:f KWOTA_VAT_PRZED:f WARTOSC_BRUTO_PO:f WARTOSC_BRUTO_PRZED:f ZNACZNIKI:s "
                "UWAGI:s",
                kWarehouse})},
          {1, 0,
           "ID_ARTYKULU:i WARTOSC_ZAKUPU_NETTO_PO:f WARTOSC_ZAKUPU_NETTO_PRZED:f KWOTA_VAT_ZAKUPU_PO:f "
           "KWOTA_VAT_ZAKUPU_PRZED:f WARTOSC_ZAKUPU_BRUTTO_PO:f WARTOSC_ZAKUPU_BRUTTO_PRZED:f "
           "WARTOSC_WALUTOWA_PO:f WARTOSC_WALUTOWA_PRZED:f ZNACZNIKI:s UWAGI:s"},
          {2, 0, "WARTOSC_ZAKUPU_NETTO_PRZED:f WARTOSC_ZAKUPU_NETTO_PO:f"},
          {3, 0,
           "BEZ_VAT:b ROZRACHUNEK:b WARTOSC_ZAKUPU_NETTO_PO:f WARTOSC_ZAKUPU_NETTO_PRZED:f "
           "KWOTA_VAT_ZAKUPU_PO:f "
           "KWOTA_VAT_ZAKUPU_PRZED:f WARTOSC_ZAKUPU_BRUTTO_PO:f WARTOSC_ZAKUPU_BRUTTO_PRZED:f "
           "WARTOSC_WALUTOWA_PO:f WARTOSC_WALUTOWA_PRZED:f ZNACZNIKI:s UWAGI:s"},
          {4, 0, kVat},
          {5, 0, kVat},
          {6, 0, kNone},
          {7, 0, kNone},
          {8, 0, kPayments}}},
        {15,
         {{0, -1,
           cat({"ID:i NUMER_DOKUMENTU:s KOD_DOKUMENTU:s ID_NABYWCY:i PRZEKROCZENIE_GRANICY:i "
                "DATA_WYSTAWIENIA:d "
                "DATA_PLATNOSCI:d DATA_PRZEKROCZENIA_GRANICY:d DATA_ZMIANY:d WARTOSC_NETTO_ZWROTU:f "
                "KWOTA_VAT_ZWROTU:f WARTOSC_BRUTTO_ZWROTU:f ZNACZNIKI:s UWAGI:s",
                kWarehouse})},
          {1, 0, kNone},
          {2, 0, kNone},
          {3, 0, kNone},
          {4, 0, kVat},
          {5, 0, kPayments}}},
        {20,
         {{0, -1, "ID:i NUMER:s KOD:s DATA:d DATA_MODYFIKACJI:d ZNACZNIKI:s"},
          {1, 0,
           "ID:i ID_SRODKA:i WYD_TYP:i WYD_RODZAJ_AMORT:s WYD_DATA:d SR_NAZWA:s SR_NUMER_EWID:s "
           "SR_NUMER_ANALITYKI:s ID_MIEJSCA:i ID_RODZAJU_KS:i"},
          {2, 1, "WARTOSC_ZAKTUALIZOWANA_B:f"},
          {3, 1, "KWOTA_UMORZENIA:f"},
          {4, 1,
           "WARTOSC_ZAKT_PO_B:f WARTOSC_ZAKT_PRZED_B:f WARTOSC_ZAKT_PO_P:f WARTOSC_ZAKT_PRZED_P:f "
           "WARTOSC_UMORZ_PO_B:f WARTOSC_UMORZ_PRZED_B:f WARTOSC_UMORZ_PO_P:f WARTOSC_UMORZ_PRZED_P:f"},
          {5, 1, "WARTOSC_ZAKT_PO_B:f WARTOSC_ZAKT_PRZED_B:f"},
          {6, 1, "WARTOSC_ZAKTUALIZOWANA_B:f UMORZENIE_ZAKTUALIZOWANE_B:f"},
          {7, 1, "WARTOSC_ZAKTUALIZOWANA_B:f UMORZENIE_ZAKTUALIZOWANE_B:f"},
          {8, 1, "WARTOSC_ZAKTUALIZOWANA_B:f UMORZENIE_ZAKTUALIZOWANE_B:f ID_NOWEGO_MIEJSCA:i"},
          {9, 1, "KWOTA_ODPISU_AKTUALIZUJACEGO_B:f"},
          {10, 1, "KWOTA_STORNO_B:f"},
          {11, 1, "NAZWA:s NUMER_ANALITYKI:s PROCENT_KOSZTOW:f"}}},
        {37,
         {{0, -1,
           cat({"ID:i NUMER_DOKUMENTU:s NUMER_FAKTURY_DOSTAWCY:s KOD_DOKUMENTU:s KOD_WALUTY_DOKUMENTU:s "
                "ID_DOSTAWCY:i TYP_DOK_MAGAZYNOWEGO:s DATA_WYSTAWIENIA:d DATA_OTRZYMANIA_FAKTURY:d "
                "DATA_ZAPLATY:d "
                "DATA_WYSTAWIENIA_FV_DOSTAWCY:d DATA_ZMIANY:d WARTOSC_NETTO_ZAKUPU_PLN:f "
                "KWOTA_VAT_ZAKUPU_PLN:f "
                "WARTOSC_BRUTO_ZAKUPU_PLN:f KWOTA_VAT_ZAKUPU:f ZNACZNIKI:s UWAGI:s",
                kWarehouse})},
          {1, 0,
           "ID_ARTYKULU:i WARTOSC_ZAKUPU_NETTO_PLN:f KWOTA_VAT_ZAKUPU_PLN:f WARTOSC_ZAKUPU_BRUTTO_PLN:f "
           "WARTOSC_ZAKUPU_NETTO:f KWOTA_VAT_ZAKUPU:f WARTOSC_ZAKUPU_BRUTTO:f WAGA_NETTO:f ZNACZNIKI:s "
           "UWAGI:s"},
          {2, 0, kVatPln},
          {3, 0, kNone},
          {4, 0, "ROZRACHUNEK:i WARTOSC:f WARTOSC_PLN:f ZNACZNIKI:s UWAGI:s"},
          {5, 0, kNone},
          {6, 0, kPayments}}},
        {74,
         {{0, -1,
           "ID:i NUMER:s NAZWA_WZORCA:s RODZAJ_UMOWY:i DATA_WYPLATY:d MIESIAC_PLATNICZY:i ROK_PLATNICZY:i "
           "DATA_MODYFIKACJI:d"},
          {1, 0, "ID_PRACOWNIKA:i ID_DZIALU:i K_WYNAGRODZENIE_BRUTTO:f K_WYPLATA_PRZELEW:f"}}},
        {83,
         {{0, -1,
           "ID:i ID_NADRZEDNEJ:i NAZWA:s ANALITYKA_QZ_AKWIZYTORA:s ANALITYKA_QZ_DOSTAWCY:s "
           "ANALITYKA_QZ_ODBIORCY:s ANALITYKA_QZ_PRACOWNIKA:s"}}},
        {43,
         {{0, -1, "ID:i ID_GRUPY:i ANALITYKA_QZ:s NAZWA:s INDEKS:s NAZWA_JEDNOSTKI_MIARY:s"},
          {1, 0, "ID_TOWARU:i"}}},
        {44, {{0, -1, "ID:i ID_NADRZEDNEJ:i NAZWA:s ANALITYKA_QZ:s"}}},
        {92, {{0, -1, "NAZWA:s OPIS:s ANALITYKAQZ:s"}}},
        {25, {{0, -1, "ID:i ID_RODZICA:i NAZWA:s NR_ANALITYKI:s"}}},
        {26, {{0, -1, "ID:i ID_RODZICA:i NAZWA:s NR_ANALITYKI:s"}}},
        {87, {{0, -1, "ID:i NAZWA:s ANALITYKA_QZ:s"}}},
        {88, {{0, -1, "ID:i NAZWA:s ANALITYKA_QZ:s"}}},
        {104, {{0, -1, "ID:i ID_RODZICA:i KONTO_QZ:s"}}},
    };
    return descs;
}

// Turns a kind number into the descriptors a data module is built from. The engine's own
// descriptors win, so a table entry for a kind it serves would be ignored. Kind 82 has no table
// entry, so addContact depends on the engine describing it.
QList<ZxDatasetDesc> descriptorsOf(int kind)
{
    // The kinds the program's engine serves keep their own exchange formats.
    const QList<ZxDatasetDesc> served = EIKindDescriptors(kind);
    if (!served.isEmpty()) return served;
    const auto it = kindDescs().find(kind);
    // A kind known to neither source is refused here, before any dataset is made, so a mistyped
    // kind shows up in the test that used it.
    if (it == kindDescs().end())
        throw std::invalid_argument("no fixture datasets for kind " + std::to_string(kind));
    QList<ZxDatasetDesc> out;
    for (const SetDesc& s : it->second) {
        ZxDatasetDesc d;
        // Kind 32 with index 1 gives the name "vdst32_1" and, in the next line, the container
        // "ZBIOR_1"; index 0 gives "DOKUMENTY".
        d.name = QStringLiteral("vdst%1_%2").arg(kind).arg(s.index);
        d.container = s.index == 0 ? QStringLiteral("DOKUMENTY") : QStringLiteral("ZBIOR_%1").arg(s.index);
        d.row = QStringLiteral("WIERSZ");
        d.master = s.master;
        for (const QString& f :
             QString::fromStdString(s.fields).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QString name = f.section(QLatin1Char(':'), 0, 0);
            // Takes the first character after the colon, so "STATUS:i" yields the name STATUS and
            // the letter i. Each entry in the table must have a letter after its colon, because
            // at(0) needs a non-empty string.
            switch (f.section(QLatin1Char(':'), 1).at(0).unicode()) {
            case 'i':
                d.fields.append(fInt(name));
                break;
            case 'f':
                d.fields.append(fFloat(name));
                break;
            case 'd':
                d.fields.append(fDate(name));
                break;
            case 'b':
                d.fields.append(fBool(name));
                break;
            // Covers s, and also any letter not listed above, so a mistyped type turns into a
            // 255-character string field without an error.
            default:
                d.fields.append(fStr(name, 255));
            }
        }
        out.append(d);
    }
    return out;
}

} // namespace

// ---- the stand-in engine -------------------------------------------------------------------------

class AccountDataFixture::KindData : public TZxAggregObject, public IZxExportImportData
{
public:
    // Opens the datasets at once, so a test can append rows without calling OpenDataSets first.
    explicit KindData(int kind) : dm_(descriptorsOf(kind), -1) { dm_.openDataSets(); }
    void OpenDataSets() override { dm_.openDataSets(); }
    db::Dataset* GetDataSet(int index) override
    {
        // An index out of range gives null here; set turns that into an exception for tests, while
        // callers that come through the interface get the null itself.
        return index >= 0 && index < dm_.count() ? &dm_.dataset(index) : nullptr;
    }
    // Leaves the rows alone, so code under test that clears the data object does not lose what the
    // test put in.
    void Clear() override {}
    void WriteMetadata(int) override {}
    void WriteAllMetadata() override {}
    void DisableControls() override { dm_.setControlsEnabled(false); }
    void EnableControls() override { dm_.setControlsEnabled(true); }
    int GetDataSetCount() override { return dm_.count(); }
    void AfterLoad() override {}

protected:
    bool GetOwnInterface(const QUuid& iid, void** obj) override
    {
        // The class has two bases, so the pointer must be cast to the requested interface before
        // it is stored as void*. Storing plain this could point the caller at the wrong base.
        // Other identifiers are left to the aggregate base.
        if (iid == IZxExportImportData::IID) {
            *obj = static_cast<IZxExportImportData*>(this);
            return true;
        }
        return TZxAggregObject::GetOwnInterface(iid, obj);
    }

private:
    TZxXmlDataModule dm_;
};

// Keeps the data objects by kind and answers GetData from them. File loading and saving report
// failure and the remaining settings are inert, since tests supply their rows directly.
class AccountDataFixture::Engine : public TZxAggregObject, public IZxExportImport
{
public:
    // Holds an entry only for kinds that went through of(), which is how GetData tells an unused
    // kind from one that is merely empty.
    std::map<int, ZxPtr<KindData>> data;
    QStringList lines;
    // Last id drawn for each kind. A new entry starts at 0, so the first drawn id is 1, and kinds
    // count independently of each other.
    std::map<int, int> nextId;

    // Collects the text in call order and drops the second argument; GetReportLines returns the
    // same list by reference.
    void AddReportLine(const QString& text, uint8_t) override { lines.append(text); }
    void GetData(uint8_t kind, ZxPtr<IZxExportImportData>& out) override
    {
        // Uses find and not of(), because a query must not create the object: asking for an unused
        // kind has to keep giving an empty pointer. The argument is 8 bits wide, so only kinds up
        // to 255 can be asked for; the highest in the table is 104.
        const auto it = data.find(kind);
        out = it == data.end()
                  ? ZxPtr<IZxExportImportData>()
                  : ZxPtr<IZxExportImportData>(static_cast<IZxExportImportData*>(it->second.get()));
    }
    db::DataSource* GetHeaderDataSource() override { return nullptr; }
    void GetXmlAdapter(ZxPtr<IRxXMLVirtualDataSetAdapter>& adapter) override { adapter.reset(); }
    bool LoadFile(const QString&, QString&) override { return false; }
    bool SaveToFile(const QString&, bool, bool) override { return false; }
    bool SaveToStream(QIODevice*) override { return false; }
    QStringList& GetReportLines() override { return lines; }
    void Open() override {}
    void Close() override {}
    // True from the start, as Open and Close do nothing and the data is available as long as the
    // fixture lives.
    bool IsOpen() override { return true; }
    void GetKindName(uint8_t, QString& name) override { name.clear(); }
    void SetExportHeader(const QString&) override {}
    uint8_t GetExportState() override { return 0; }
    uint8_t GetImportState() override { return 0; }
    void SetUserFlag(bool) override {}
    bool GetUserFlag() override { return false; }

    // The one place where data objects are made. If the KindData constructor throws for an unknown
    // kind, an empty entry stays in the map; GetData still reports no object for it, and the next
    // call here tries again.
    KindData& of(int kind)
    {
        ZxPtr<KindData>& d = data[kind];
        if (!d) d = ZxPtr<KindData>(new KindData(kind));
        return *d;
    }

protected:
    bool GetOwnInterface(const QUuid& iid, void** obj) override
    {
        if (iid == IZxExportImport::IID) {
            *obj = static_cast<IZxExportImport*>(this);
            return true;
        }
        return TZxAggregObject::GetOwnInterface(iid, obj);
    }
};

AccountDataFixture::AccountDataFixture() : engine_(new Engine)
{
    // The constructor cannot work without the registry, so it stops here before any factory has
    // been changed.
    if (!ZxAPI) throw std::logic_error("the fixture needs the plug-in registry");
    // The factory already registered under this identifier is taken out before the fixture's own
    // goes in.
    ZxAPI->UnregisterFactory(INT_ZX_EXPORT_IMPORT);
    Engine* engine = engine_.get();
    // The lambda holds a raw pointer and returns the same engine on each request, so data filled
    // by the test is seen by whoever asks later. engine_ owns the object, so the fixture must
    // outlive the use of this factory.
    ZxAPI->RegisterFactory([engine](ZxPtr<IUnknown>& intf) { intf = static_cast<IZxExportImport*>(engine); },
                           INT_ZX_EXPORT_IMPORT, false, false);
}

AccountDataFixture::~AccountDataFixture()
{
    // With the registry already gone there is nothing to restore, and calling into it would
    // dereference null.
    if (!ZxAPI) return;
    // This runs in the destructor body, before the member engine_ is released, so the factories
    // are exchanged while the pointer held by the lambda is still valid.
    UnregisterExportImportFactories();
    RegisterExportImportFactories();
}

// The data object is made before the index is checked, so a refused index still leaves the kind
// with an object, as touch would.
db::Dataset& AccountDataFixture::set(int kind, int index)
{
    db::Dataset* ds = engine_->of(kind).GetDataSet(index);
    if (!ds) throw std::invalid_argument("no fixture dataset " + std::to_string(index));
    return *ds;
}

// Lets a test tell two cases apart: a kind with a data object but no rows, and a kind for which
// GetData returns nothing.
void AccountDataFixture::touch(int kind)
{
    engine_->of(kind);
}

// The keys of the map must be field names of that dataset. Fields the map does not mention are not
// set. To add a detail, first add its master row, as no link value is passed here.
void AccountDataFixture::add(int kind, int index, const FixtureRow& values)
{
    db::Dataset& ds = set(kind, index);
    ds.append();
    for (auto it = values.begin(); it != values.end(); ++it)
        ds.fieldByName(it.key()).setValue(it.value());
    ds.post();
}

// The header is taken by value so the id can be inserted without touching the caller's map. An id
// given by the caller does not move the counter: after an explicit 1, the first drawn id is 1 as
// well. A test that mixes both in one kind should give ids well away from 1, 2, 3.
int AccountDataFixture::addDocument(int kind, FixtureRow header)
{
    int& next = engine_->nextId[kind];
    if (!header.contains(QStringLiteral("ID"))) header.insert(QStringLiteral("ID"), ++next);
    add(kind, 0, header);
    return header.value(QStringLiteral("ID")).toInt();
}

// Goes through the registry, like other callers, and does not build the object directly. Supports
// then asks the result for the IZxAccountData interface.
ZxPtr<IZxAccountData> AccountDataFixture::newAccountData()
{
    return Supports<IZxAccountData>(ZxAPI->GetInterface(INT_ZX_ACCOUNT_DATA));
}

// ---- shapes ---------------------------------------------------------------------------------------

FixtureRow AccountDataFixture::saleItem(double net, double vat, double gross, int article)
{
    // Both sets of amounts get the same numbers: saleItem(100, 23, 123) puts 100 in
    // WARTOSC_NETTO_PLN and in WARTOSC_NETTO. For a currency invoice, overwrite one set in the
    // returned map. The names fit dataset 1 of kind 32; purchase items use other names.
    return {{QStringLiteral("ID_ARTYKULU"), article}, {QStringLiteral("WARTOSC_NETTO_PLN"), net},
            {QStringLiteral("KWOTA_VAT_PLN"), vat},   {QStringLiteral("WARTOSC_BRUTTO_PLN"), gross},
            {QStringLiteral("WARTOSC_NETTO"), net},   {QStringLiteral("KWOTA_VAT"), vat},
            {QStringLiteral("WARTOSC_BRUTTO"), gross}};
}

FixtureRow AccountDataFixture::vatRow(int rateId, double rate, double net, double vat, double gross,
                                      bool plnFields)
{
    // With plnFields the net goes to WARTOSC_NETTO_PLN, otherwise to WARTOSC_NETTO. The rate id
    // and the rate have the same name in both forms. The three amounts are stored as given, with
    // no check that net and VAT add up to gross.
    const QString suffix = plnFields ? QStringLiteral("_PLN") : QString();
    return {{QStringLiteral("ID_STAWKI_VAT"), rateId},
            {QStringLiteral("STAWKA_VAT"), rate},
            {QStringLiteral("WARTOSC_NETTO") + suffix, net},
            {QStringLiteral("KWOTA_VAT") + suffix, vat},
            {QStringLiteral("WARTOSC_BRUTTO") + suffix, gross}};
}

int AccountDataFixture::addSalesInvoice(const QString& number, const QList<FixtureRow>& items,
                                        const QList<FixtureRow>& vatRows, FixtureRow header)
{
    // The number argument replaces any NUMER_DOKUMENTU in the header, whereas the currency and
    // date below are filled in only when the header lacks them.
    header.insert(QStringLiteral("NUMER_DOKUMENTU"), number);
    if (!header.contains(QStringLiteral("KOD_WALUTY_DOKUMENTU")))
        header.insert(QStringLiteral("KOD_WALUTY_DOKUMENTU"), QStringLiteral("PLN"));
    // A fixed date keeps results independent of the day the test runs.
    if (!header.contains(QStringLiteral("DATA_WYSTAWIENIA")))
        header.insert(QStringLiteral("DATA_WYSTAWIENIA"), QDate(2024, 3, 10));
    // The header must come first: items and VAT rows attach to the current document, and adding
    // them earlier would not put them under this one.
    const int id = addDocument(32, header);
    for (const FixtureRow& item : items)
        add(32, 1, item);
    for (const FixtureRow& row : vatRows)
        add(32, 2, row);
    return id;
}

int AccountDataFixture::addPurchaseInvoice(const QString& number, const QList<FixtureRow>& items,
                                           const QList<FixtureRow>& vatRows, FixtureRow header)
{
    // The number goes into the supplier's invoice number; NUMER_DOKUMENTU stays unset unless the
    // header gives it. No date is filled in either, so a test that needs one must pass it.
    header.insert(QStringLiteral("NUMER_FAKTURY_DOSTAWCY"), number);
    if (!header.contains(QStringLiteral("KOD_WALUTY_DOKUMENTU")))
        header.insert(QStringLiteral("KOD_WALUTY_DOKUMENTU"), QStringLiteral("PLN"));
    const int id = addDocument(37, header);
    for (const FixtureRow& item : items)
        add(37, 1, item);
    for (const FixtureRow& row : vatRows)
        add(37, 2, row);
    return id;
}

int AccountDataFixture::addSalesCorrection(const QString& number, const QList<FixtureRow>& items,
                                           const QList<FixtureRow>& vatBefore,
                                           const QList<FixtureRow>& vatAfter, FixtureRow header)
{
    header.insert(QStringLiteral("NUMER_DOKUMENTU"), number);
    if (!header.contains(QStringLiteral("KOD_WALUTY_DOKUMENTU")))
        header.insert(QStringLiteral("KOD_WALUTY_DOKUMENTU"), QStringLiteral("PLN"));
    const int id = addDocument(4, header);
    // Items go to dataset 2, because dataset 1 of this kind is only a placeholder in the table.
    for (const FixtureRow& item : items)
        add(4, 2, item);
    // Rows before the correction go to dataset 4 and those after it to 5. The field names are
    // identical in both, so the dataset number alone tells them apart.
    for (const FixtureRow& row : vatBefore)
        add(4, 4, row);
    for (const FixtureRow& row : vatAfter)
        add(4, 5, row);
    return id;
}

int AccountDataFixture::addAdvanceInvoice(const QString& number, double advanceGross, double advanceVat,
                                          double orderedGross,
                                          const QList<std::pair<double, double>>& orderedItems,
                                          const QList<FixtureRow>& vatRows, FixtureRow header)
{
    // These four values replace any the header brought. Kind 6 has no currency field in its table
    // entry, so unlike the invoices above no currency is filled in.
    header.insert(QStringLiteral("NUMER_DOKUMENTU"), number);
    header.insert(QStringLiteral("WARTOSC_BRUTO_ZALICZKI"), advanceGross);
    header.insert(QStringLiteral("KWOTA_VAT_W_ZALICZCE"), advanceVat);
    header.insert(QStringLiteral("WARTOSC_BRUTTO_ZAMOWIEN"), orderedGross);
    const int id = addDocument(6, header);
    // Each pair is the rate first and the ordered gross second; {23, 123} sets STAWKA_SPRZEDAZY to
    // 23. No article id is set.
    for (const auto& [rate, gross] : orderedItems)
        add(6, 1,
            {{QStringLiteral("STAWKA_SPRZEDAZY"), rate},
             {QStringLiteral("WARTOSC_W_CENIE_SPRZEDAZY_BRUTTO"), gross}});
    // Dataset 4 of this kind uses the names without the suffix, so build these rows with vatRow
    // and plnFields set to false.
    for (const FixtureRow& row : vatRows)
        add(6, 4, row);
    return id;
}

int AccountDataFixture::addProduction(const QString& number, int status, const QList<double>& rwValues,
                                      double pwValue, FixtureRow header)
{
    header.insert(QStringLiteral("NUMER_DOKUMENTU"), number);
    header.insert(QStringLiteral("STATUS"), status);
    // The same value is written again below as the single row of dataset 2, which keeps the header
    // total and the product row equal.
    header.insert(QStringLiteral("WARTOSC_NETTO_ZAKUPU_PO"), pwValue);
    const int id = addDocument(11, header);
    // One row per value; an empty list gives a production without consumed items.
    for (double value : rwValues)
        add(11, 1, {{QStringLiteral("WARTOSC_ZAKUPU"), value}});
    add(11, 2, {{QStringLiteral("WARTOSC_ZAKUPU"), pwValue}});
    return id;
}

int AccountDataFixture::addDepreciation(const QString& number, double amount,
                                        const QList<CostPlace>& costPlaces, const QString& kindOfDepreciation)
{
    // The id is drawn by addDocument and the date is fixed. The number also serves as the asset
    // name in the next row.
    const int id =
        addDocument(20, {{QStringLiteral("NUMER"), number}, {QStringLiteral("DATA"), QDate(2024, 3, 31)}});
    // This row must exist before the two additions below: datasets 3 and 11 have dataset 1 as
    // their master, not the document header.
    add(20, 1,
        {{QStringLiteral("WYD_TYP"), 4},
         {QStringLiteral("WYD_RODZAJ_AMORT"), kindOfDepreciation},
         {QStringLiteral("SR_NAZWA"), number}});
    add(20, 3, {{QStringLiteral("KWOTA_UMORZENIA"), amount}});
    // Percentages are stored as given; nothing here requires them to add up to 100. An empty list
    // leaves the depreciation without cost places.
    for (const CostPlace& p : costPlaces)
        add(20, 11,
            {{QStringLiteral("NAZWA"), p.name},
             {QStringLiteral("NUMER_ANALITYKI"), p.analytic},
             {QStringLiteral("PROCENT_KOSZTOW"), p.percent}});
    return id;
}

void AccountDataFixture::addContact(int id, const QString& shortName, int type, const QString& roles,
                                    int group, const FixtureRow& accounts)
{
    // The role letters are matched in lower case and in any order: "do" sets DOSTAWCA and ODBIORCA
    // to true and AKWIZYTOR to false. The id comes from the caller and the counter for drawn ids
    // is not used.
    add(82, 0,
        {{QStringLiteral("ID"), id},
         {QStringLiteral("NAZWA_SKROCONA"), shortName},
         {QStringLiteral("TYP_KONTAKTU"), type},
         {QStringLiteral("ID_GRUPY"), group},
         {QStringLiteral("AKWIZYTOR"), roles.contains(QLatin1Char('a'))},
         {QStringLiteral("DOSTAWCA"), roles.contains(QLatin1Char('d'))},
         {QStringLiteral("ODBIORCA"), roles.contains(QLatin1Char('o'))}});
    // Copied because the parameter is const. The contact's id replaces any "ID" in the map, and
    // the row in dataset 5 is written even when no accounts are given.
    FixtureRow extra = accounts;
    extra.insert(QStringLiteral("ID"), id);
    add(82, 5, extra);
}

void AccountDataFixture::addContactGroup(int id, int parent, const QString& name,
                                         const QMap<QString, QString>& analytics)
{
    // A role missing from the map gives an empty string, so a test names only the analytics it
    // needs. The keys are upper case here, unlike the role letters of addContact.
    add(83, 0,
        {{QStringLiteral("ID"), id},
         {QStringLiteral("ID_NADRZEDNEJ"), parent},
         {QStringLiteral("NAZWA"), name},
         {QStringLiteral("ANALITYKA_QZ_AKWIZYTORA"), analytics.value(QStringLiteral("A"))},
         {QStringLiteral("ANALITYKA_QZ_DOSTAWCY"), analytics.value(QStringLiteral("D"))},
         {QStringLiteral("ANALITYKA_QZ_ODBIORCY"), analytics.value(QStringLiteral("O"))},
         {QStringLiteral("ANALITYKA_QZ_PRACOWNIKA"), analytics.value(QStringLiteral("P"))}});
}

void AccountDataFixture::addGoodsGroup(int id, int parent, const QString& name, const QString& analytic)
{
    // The parent id is stored without checking that such a group exists, so groups can be added in
    // any order.
    add(44, 0,
        {{QStringLiteral("ID"), id},
         {QStringLiteral("ID_NADRZEDNEJ"), parent},
         {QStringLiteral("NAZWA"), name},
         {QStringLiteral("ANALITYKA_QZ"), analytic}});
}

void AccountDataFixture::addGoods(int id, int group, const QString& name, const QString& analytic,
                                  const QList<int>& aliases)
{
    // The index is derived from the id, so goods 7 gets "IDX7", and distinct ids give distinct
    // indexes. The group id is not checked against the groups added.
    add(43, 0,
        {{QStringLiteral("ID"), id},
         {QStringLiteral("ID_GRUPY"), group},
         {QStringLiteral("NAZWA"), name},
         {QStringLiteral("ANALITYKA_QZ"), analytic},
         {QStringLiteral("INDEKS"), QStringLiteral("IDX%1").arg(id)},
         {QStringLiteral("NAZWA_JEDNOSTKI_MIARY"), QStringLiteral("szt.")}});
    // Aliases are detail rows of the goods just added, so they have to follow it before another
    // goods row becomes current.
    for (int alias : aliases)
        add(43, 1, {{QStringLiteral("ID_TOWARU"), alias}});
}
