// The export and import engine: the open exchange, its file, the run report
// and the kind names.
#include "patterns/uZxExportImport.h"

#include "platform/db/Field.h"
#include "services/MessageBoxes.h"
#include "services/WaitCursor.h"

#include <QDate>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace {

// The served kinds, in the order their data objects are made.
constexpr int kServedKinds[] = {89, 23, 82, 73, 81, 58, 28};

struct KindName
{
    int kind;
    const char16_t* name;
};
const KindName kKindNames[] = {
    {0, u"Nieznany"},
    {1, u"Aktualny stan magazynu"},
    {2, u"Aktualne ceny sprzedaży"},
    {3, u"Zamówienia do dostawców"},
    {4, u"Korekty sprzedaży"},
    {6, u"Faktury zaliczkowe"},
    {7, u"Korekty faktur zaliczkowych"},
    {8, u"Dokumenty przesunięć międzymagazynowych rozchodowych"},
    {9, u"Dokumenty przychodów wewnętrznych"},
    {10, u"Dokumenty rozchodów wewnętrznych"},
    {11, u"Szybka produkcja"},
    {12, u"Faktura wewnetrzna VAT WNT"},
    {13, u"Korekta faktury wewnetrznej VAT WNT"},
    {15, u"Zwrot VAT dla podróżnych"},
    {16, u"Raport dobowy sprzedaży"},
    {17, u"Raporty kasowe"},
    {19, u"Wyciągi bankowe"},
    {20, u"Dokumenty wydarzeń dla środków trwałych"},
    {21, u"Wydarzenia dla środków trwałych"},
    {22, u"Środki trwałe"},
    {23, u"Kody dokumentów"},
    {24, u"Grupy ewidencyjne"},
    {25, u"Miejsca użytkowania"},
    {26, u"Rodzaje księgowe"},
    {27, u"Typy środków trwałych"},
    {28, u"Konta księgowe"},
    {29, u"Miejsca powstawania kosztów"},
    {30, u"Spis z natury"},
    {32, u"Paragony, faktury i faktury eksportowe"},
    {33, u"Wydania zewnętrzne"},
    {34, u"Zamówienia od odbiorców"},
    {35, u"Korekty zakupu"},
    {37, u"Faktury zakupu"},
    {38, u"Przyjęcia zewnętrzne"},
    {39, u"Przesunięcia międzymagazynowe przychodowe importowane z MMR"},
    {40, u"Remanent importowany ze stanu magazynu (bilans otwarcia)"},
    {41, u"Dokumenty zmian cen sprzedaży"},
    {42, u"Receptury produkcyjne"},
    {43, u"Towary, rozmiary i jednostki miar"},
    {44, u"Grupy towarów"},
    {45, u"Opakowania zbiorcze"},
    {46, u"Schematy wynagrodzenia"},
    {47, u"Grupy schematów wynagrodzenia"},
    {48, u"Grupy składników"},
    {49, u"Znaczniki"},
    {50, u"Grupy znaczników"},
    {58, u"Rozrachunki z rozliczeniami"},
    {71, u"Zdarzenia"},
    {73, u"Lista płac"},
    {81, u"Lista rachunków do umów zleceń"},
    {82, u"Kontrahenci"},
    {83, u"Grupy kontrahentów"},
    {84, u"Rodzaje cen sprzedaży"},
    {85, u"Rodzaje rabatów"},
    {86, u"Stawki VAT"},
    {87, u"Sposoby zapłaty"},
    {88, u"Metody płatności"},
    {89, u"Rachunki bankowe i banki"},
    {90, u"Tabele kursowe"},
    {91, u"Notatki użytkownika"},
    {92, u"Znaczniki"},
    {93, u"Grupy operacji"},
    {94, u"Tabele odsetek"},
    {95, u"Dni świąteczne"},
    {96, u"Słownik zdarzeń"},
    {97, u"Słownik zdarzeń-grupy"},
    {98, u"Definicje komunikatów"},
    {99, u"Słownik danych stałych"},
    {106, u"Schematy wynagrodzenia-wersja"},
    {107, u"Schematy księgowania"},
    {109, u"Kartoteki dodatkowe"},
};

QString errorText(const std::exception& e)
{
    if (dynamic_cast<const SilentAbort*>(&e)) return QStringLiteral("Nie udał się zapis danych do pliku.");
    if (auto* z = dynamic_cast<const EZxError*>(&e)) return z->message();
    return QString::fromUtf8(e.what());
}

} // namespace

// ---- the data object ------------------------------------------------------------------------

TZxExportImportData::TZxExportImportData(int kind, TZxExportImport& engine)
    : kind_(kind), adapter_(engine.adapter())
{
    dm_ = std::make_unique<TZxEIVirtualDM>(kind_, adapter_, engine.GetHeaderDataSource());
}

TZxExportImportData::~TZxExportImportData()
{
    try {
        dm_->closeDataSets();
    } catch (...) {
    }
}

bool TZxExportImportData::GetOwnInterface(const QUuid& iid, void** obj)
{
    if (iid == IZxExportImportData::IID) {
        *obj = static_cast<IZxExportImportData*>(this);
        return true;
    }
    return TZxAggregObject::GetOwnInterface(iid, obj);
}

void TZxExportImportData::Clear()
{
    // A fresh module of the same kind, attached to no header and no document.
    dm_ = std::make_unique<TZxEIVirtualDM>(kind_, ZxPtr<TRxXMLVirtualDataSetAdapter>(), nullptr);
}

void TZxExportImportData::WriteMetadata(int index)
{
    db::Dataset* ds = dm_->GetDataSet(index);
    if (!adapter_ || !ds) return;
    adapter_->BuildMetadata(ds, {});
}

void TZxExportImportData::WriteAllMetadata()
{
    for (int i = 0; i < dm_->GetDataSetCount(); ++i)
        WriteMetadata(i);
}

// ---- the engine -----------------------------------------------------------------------------

TZxExportImport::TZxExportImport() = default;

TZxExportImport::~TZxExportImport()
{
    try {
        Close();
    } catch (...) {
    }
}

bool TZxExportImport::GetOwnInterface(const QUuid& iid, void** obj)
{
    if (iid == IZxExportImport::IID) {
        *obj = static_cast<IZxExportImport*>(this);
        return true;
    }
    return TZxAggregObject::GetOwnInterface(iid, obj);
}

ZxPtr<TRxXMLVirtualDataSetAdapter> TZxExportImport::adapter() const
{
    return header_ ? header_->adapterRef() : ZxPtr<TRxXMLVirtualDataSetAdapter>();
}

void TZxExportImport::Open()
{
    if (header_) return;
    reportLines_.clear();
    reportStyles_.clear();
    header_ = std::make_unique<TZxImportExportDM>();
    header_->vdstHeader().open();
    for (int kind : kServedKinds) {
        if (!data_[size_t(kind)])
            data_[size_t(kind)] = static_cast<IZxExportImportData*>(new TZxExportImportData(kind, *this));
    }
    for (auto& data : data_) {
        if (data) data->OpenDataSets();
    }
}

void TZxExportImport::Close()
{
    if (!header_) return;
    for (auto& data : data_) {
        if (!data) continue;
        if (auto* d = dynamic_cast<TZxExportImportData*>(data.get())) d->closeAll();
        data.reset();
    }
    header_->vdstHeader().close();
    header_.reset();
}

db::DataSource* TZxExportImport::GetHeaderDataSource()
{
    return header_ ? &header_->dseHeader() : nullptr;
}

void TZxExportImport::GetXmlAdapter(ZxPtr<IRxXMLVirtualDataSetAdapter>& out)
{
    out = header_ ? ZxPtr<IRxXMLVirtualDataSetAdapter>(
                        static_cast<IRxXMLVirtualDataSetAdapter*>(header_->adapterRef().get()))
                  : ZxPtr<IRxXMLVirtualDataSetAdapter>();
}

void TZxExportImport::GetData(uint8_t kind, ZxPtr<IZxExportImportData>& data)
{
    data.reset();
    if (!header_ || kind == 0 || kind > 110) return;
    data = data_[kind];
}

void TZxExportImport::SetExportHeader(const QString& exporter)
{
    if (!header_) return;
    TZxVirtualDataset& h = header_->vdstHeader();
    h.append();
    h.fieldByName(QStringLiteral("ID")).setAsInt(1);
    h.fieldByName(QStringLiteral("DATA_EKSPORTU")).setAsDate(QDate::currentDate());
    h.fieldByName(QStringLiteral("EKSPORTUJACY")).setAsString(exporter);
    h.fieldByName(QStringLiteral("WERSJA")).setAsInt(ExchangeVersion);
    h.post();
}

void TZxExportImport::AddReportLine(const QString& text, uint8_t style)
{
    if (!text.trimmed().isEmpty() && text != lastLine_) {
        reportLines_.append(text.trimmed());
        reportStyles_.append(style);
    }
    lastLine_ = text;
}

void TZxExportImport::GetKindName(uint8_t kind, QString& name)
{
    for (const KindName& k : kKindNames) {
        if (k.kind == kind) {
            name = QString::fromUtf16(k.name);
            return;
        }
    }
}

bool TZxExportImport::LoadFile(const QString& fileName, QString& usedFileName)
{
    if (!header_) return false;
    // Without the parameter object there is no dialog to offer: a blank name
    // is a cancelled choice.
    if (fileName.trimmed().isEmpty()) return false;
    usedFileName = fileName;
    bool loaded = false;
    {
        const services::WaitCursor hourglass;
        try {
            header_->loadFile(fileName);
            TZxVirtualDataset& h = header_->vdstHeader();
            h.refresh();
            loaded = !h.isEmpty();
        } catch (const std::exception&) {
            loaded = false;
        }
    }
    if (loaded) {
        for (auto& data : data_) {
            if (data) data->AfterLoad();
        }
    }
    checkVersion();
    return loaded;
}

void TZxExportImport::checkVersion()
{
    TZxVirtualDataset& h = header_->vdstHeader();
    const QString caption = QStringLiteral("Ostrzeżenie");
    const QString problems = QStringLiteral("W przypadku importu tego pliku mogą wystąpić problemy.");
    if (h.isEmpty() || h.fieldByName(QStringLiteral("WERSJA")).isNull()) {
        ShowMessageBox(QStringLiteral("We wskazanym pliku brak jest informacji o wersji eksportu.\r") +
                           problems,
                       caption, MB_OK | MB_ICONWARNING);
        return;
    }
    const QString value = h.fieldByName(QStringLiteral("WERSJA")).asString();
    if (value == QString::number(ExchangeVersion)) return;
    ShowMessageBox(QStringLiteral("Wersja pliku eksportu (") + value +
                       QStringLiteral(") nie jest zgodna z wersją importu obsługiwaną przez program (") +
                       QString::number(ExchangeVersion) + QStringLiteral(").") + QStringLiteral("\r") +
                       problems,
                   caption, MB_OK | MB_ICONWARNING);
}

bool TZxExportImport::SaveToFile(const QString& fileName, bool showFile, bool askFirst)
{
    if (!header_) return false;
    // Without the parameter object a blank name names no file.
    const QString target = fileName.trimmed();
    try {
        if (target.isEmpty()) throw EZxError(QStringLiteral("Nie podano nazwy pliku"));
        header_->adapter().SaveToFile(target, false, QString(), false);
    } catch (const std::exception& e) {
        AddReportLine(QStringLiteral("Wystąpił błąd przy zapisywaniu do pliku XML. [") + errorText(e) +
                          QStringLiteral("]"),
                      0);
        return false;
    }
    if (showFile) {
        const bool show =
            !askFirst || ShowMessageBox(QStringLiteral("Eksport zakończony pomyślnie.\r\nCzy chcesz obejrzeć "
                                                       "wyeksportowane dane?"),
                                        QStringLiteral("Informacja"), MB_YESNO | MB_ICONQUESTION) == mrYes;
        // Only the file just written here is handed to the desktop, as a file URL.
        if (show) QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(target).absoluteFilePath()));
    }
    return true;
}

bool TZxExportImport::SaveToStream(QIODevice* stream)
{
    if (!header_) return false;
    try {
        header_->adapter().SaveToStream(stream);
    } catch (const std::exception& e) {
        AddReportLine(QStringLiteral("Wystąpił błąd przy zapisywaniu do strumienia. [") + errorText(e) +
                          QStringLiteral("]"),
                      0);
        return false;
    }
    return true;
}

// ---- factories ---------------------------------------------------------------------------------

void RegisterExportImportFactories()
{
    if (!ZxAPI) return;
    ZxAPI->RegisterFactory(
        [](ZxPtr<IUnknown>& intf) { intf = static_cast<IZxExportImport*>(new TZxExportImport); },
        INT_ZX_EXPORT_IMPORT, true, true);
    // Served by no object in this program.
    ZxAPI->RegisterFactory([](ZxPtr<IUnknown>&) {}, INT_ZX_ORG_SCHEMA_EXPORT_IMPORT_NG, false, false);
}

void UnregisterExportImportFactories()
{
    if (!ZxAPI) return;
    ZxAPI->UnregisterFactory(INT_ZX_EXPORT_IMPORT);
    ZxAPI->UnregisterFactory(INT_ZX_ORG_SCHEMA_EXPORT_IMPORT_NG);
}
