// The export and import engine: the open exchange, its file, the adapter
// groups, the progress of a run, the run report and the kind names. The runs
// themselves are in uZxExportImportRuns.cpp.
#include "patterns/uZxExportImport.h"

#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "services/Findings.h"
#include "services/MessageBoxes.h"
#include "services/WaitCursor.h"

#include <QColor>
#include <QCoreApplication>
#include <QDate>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace {

// The progress of a run where no window framework supplies one: it keeps the
// shown state the wrappers test and never reports a stop.
class HeadlessProgress : public TZxEIProgress
{
public:
    void SetText(const QString&) override {}
    void SetTextBis(const QString&) override {}
    void SetCanAbort(bool) override {}
    void SetBlockStopBis(bool) override {}
    // Start and Finish must keep this flag: progressShown() reads it through IsShown(), and
    // without it the engine's step and finish calls would return before reaching the progress
    // object.
    void Start(int, int) override { shown_ = true; }
    bool Step() override { return false; }
    void StartBis(int, int) override {}
    bool StepBis() override { return false; }
    void FinishBis() override {}
    void Finish() override { shown_ = false; }
    bool IsShown() const override { return shown_; }

private:
    bool shown_ = false;
};

TZxEIProgressMaker& progressMaker()
{
    // A function-local static is built on first use, so a setter called early in start-up finds a
    // constructed object. It stays empty until a maker is set, and Open then falls back to
    // HeadlessProgress.
    static TZxEIProgressMaker maker;
    return maker;
}

TZxEIFileOpener& fileOpener()
{
    static TZxEIFileOpener opener;
    return opener;
}

TZxEIFileChooser& fileChooser()
{
    static TZxEIFileChooser chooser;
    return chooser;
}

// The module lists asked for at initialisation, in this order.
const QUuid kModuleLists[] = {INT_ZX_EXPIMP_MODULES_IB, INT_ZX_EXPIMP_MODULES_MF, INT_ZX_EXPIMP_MODULES_TC,
                              INT_ZX_EXPIMP_MODULES_INNE};

// The served kinds, in the order their data objects are made.
constexpr int kServedKinds[] = {89, 23, 82, 73, 81, 58, 28};

// The names are plain UTF-16 literals, so the table needs no construction at start-up; GetKindName
// builds a QString only for the entry it finds.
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

// Turns a caught exception into the text shown to the user or put in the run report. SilentAbort
// is tested first, so it gets the fixed sentence whatever other exception type it derives from; an
// exception that is neither type gives its what() text, read as UTF-8.
QString errorText(const std::exception& e)
{
    if (dynamic_cast<const SilentAbort*>(&e)) return QStringLiteral("Nie udał się zapis danych do pliku.");
    if (auto* z = dynamic_cast<const EZxError*>(&e)) return z->message();
    return QString::fromUtf8(e.what());
}

} // namespace

void SetExportImportProgressMaker(TZxEIProgressMaker maker)
{
    // Open calls the maker once for each exchange, so a new maker takes effect at the next Open
    // and leaves a progress object already in use alone.
    progressMaker() = std::move(maker);
}

void SetExportImportFileOpener(TZxEIFileOpener opener)
{
    fileOpener() = std::move(opener);
}

void SetExportImportFileChooser(TZxEIFileChooser chooser)
{
    fileChooser() = std::move(chooser);
}

// Only a file the program has just written reaches the desktop, and only as a
// file URL: no shell sees its name.
void OpenWrittenFile(const QString& fileName)
{
    // The path is made absolute because a file URL has no working directory against which a
    // relative name could be resolved.
    const QString path = QFileInfo(fileName).absoluteFilePath();
    if (fileOpener())
        fileOpener()(path);
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

// ---- the data object ------------------------------------------------------------------------

TZxExportImportData::TZxExportImportData(int kind, TZxExportImport& engine)
    : kind_(kind), adapter_(engine.adapter())
{
    // The engine must already hold its header module: both the adapter and the master source come
    // from it, and a closed engine would hand over an empty adapter and a null source. Open
    // therefore creates the header before these objects.
    dm_ = std::make_unique<TZxEIVirtualDM>(kind_, adapter_, engine.GetHeaderDataSource());
}

TZxExportImportData::~TZxExportImportData()
{
    // An exception leaving a destructor would end the program, so a failure while closing the
    // datasets is dropped.
    try {
        dm_->closeDataSets();
    } catch (...) {
    }
}

bool TZxExportImportData::GetOwnInterface(const QUuid& iid, void** obj)
{
    // The cast comes before the store because the caller reads the void pointer back as exactly
    // this interface. With several base classes, the address of the interface part can differ from
    // that of the whole object.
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
    // An index out of range gives a null dataset and is ignored, as is a call on an object made
    // without an adapter.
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
    // Close drops the data objects and the header first, then the adapter instances go. Exceptions
    // are swallowed because none may leave a destructor.
    try {
        Close();
        for (size_t g = 0; g < groups_.size(); ++g)
            releaseGroup(int(g));
    } catch (...) {
    }
    // The groups hold factories handed in through RegisterAdapter, so they are emptied before the
    // module lists are released; a list that registered a group thus outlives what it registered.
    groups_.clear();
    for (auto& list : modules_)
        list.reset();
}

void TZxExportImport::Initialize()
{
    TZxAggregObject::Initialize();
    if (!ZxAPI) return;
    for (size_t i = 0; i < std::size(kModuleLists); ++i) {
        // A list the program does not offer leaves its slot empty and is skipped. The pointer is
        // kept, so a list that registered adapters stays referenced until the engine is destroyed.
        modules_[i] = Supports<IZxExpImpModules>(ZxAPI->GetInterface(kModuleLists[i]));
        if (modules_[i]) modules_[i]->RegisterModules(this);
    }
}

bool TZxExportImport::GetOwnInterface(const QUuid& iid, void** obj)
{
    // Each branch casts to the interface that was asked for, so the stored address fits the type
    // the caller will use. Other ids go on to the base class.
    if (iid == IZxExportImport::IID) {
        *obj = static_cast<IZxExportImport*>(this);
        return true;
    }
    if (iid == IZxExportImportEngine::IID) {
        *obj = static_cast<IZxExportImportEngine*>(this);
        return true;
    }
    return TZxAggregObject::GetOwnInterface(iid, obj);
}

// Gives the concrete adapter type that the data objects need, or an empty pointer while the
// exchange is closed. GetXmlAdapter hands out the same object through its interface.
ZxPtr<TRxXMLVirtualDataSetAdapter> TZxExportImport::adapter() const
{
    return header_ ? header_->adapterRef() : ZxPtr<TRxXMLVirtualDataSetAdapter>();
}

void TZxExportImport::Open()
{
    // A second Open keeps the running exchange, with its document, report lines and progress, as
    // it is.
    if (header_) return;
    params_ = ZxAPI ? Supports<IZxExportImportParams>(ZxAPI->GetInterface(INT_ZX_EXPORT_IMPORT_PARAMS))
                    : ZxPtr<IZxExportImportParams>();
    reportLines_.clear();
    reportStyles_.clear();
    // This must precede the data objects below: their constructor asks the engine for its adapter
    // and header source, and both are read from header_.
    header_ = std::make_unique<TZxImportExportDM>();
    progress_ = progressMaker() ? progressMaker()() : nullptr;
    // A missing maker and a maker that returns nothing both end here, so an open exchange has a
    // progress object.
    if (!progress_) progress_ = std::make_unique<HeadlessProgress>();
    // The header dataset is opened before the kinds' datasets, since it is the master they are
    // attached to.
    header_->vdstHeader().open();
    for (int kind : kServedKinds) {
        if (!data_[size_t(kind)])
            data_[size_t(kind)] = static_cast<IZxExportImportData*>(new TZxExportImportData(kind, *this));
    }
    // Opening is a second pass, after every served kind has its object. Slots of kinds that are
    // not served stay empty and are skipped.
    for (auto& data : data_) {
        if (data) data->OpenDataSets();
    }
}

void TZxExportImport::Close()
{
    if (!header_) return;
    for (auto& data : data_) {
        if (!data) continue;
        // The datasets are closed explicitly because resetting the slot drops only the engine's
        // reference. A caller that got the object from GetData may still hold it, and its
        // destructor would then not run yet.
        if (auto* d = dynamic_cast<TZxExportImportData*>(data.get())) d->closeAll();
        data.reset();
    }
    // The header goes after the kinds because their datasets hang under its row and use its data
    // source as master.
    header_->vdstHeader().close();
    if (progress_) progress_->Finish();
    progress_.reset();
    header_.reset();
    params_.reset();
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
    // data_ has 111 slots, so 110 is the last index that may be read. Kind 0 is refused, and a
    // kind in range that is not served gives an empty pointer, so callers must test the result.
    if (!header_ || kind == 0 || kind > 110) return;
    data = data_[kind];
}

void TZxExportImport::SetExportHeader(const QString& exporter)
{
    if (!header_) return;
    TZxVirtualDataset& h = header_->vdstHeader();
    // Each call appends a row, and post() completes it, so the fields have to be set between the
    // two. The version written here is the one checkVersion compares with on import.
    h.append();
    h.fieldByName(QStringLiteral("ID")).setAsInt(1);
    h.fieldByName(QStringLiteral("DATA_EKSPORTU")).setAsDate(QDate::currentDate());
    h.fieldByName(QStringLiteral("EKSPORTUJACY")).setAsString(exporter);
    h.fieldByName(QStringLiteral("WERSJA")).setAsInt(ExchangeVersion);
    h.post();
}

void TZxExportImport::AddReportLine(const QString& text, uint8_t style)
{
    // Blank text and a repeat of the text just before it are not stored. The line and its style
    // are appended together so that both lists stay in step.
    if (!text.trimmed().isEmpty() && text != lastLine_) {
        reportLines_.append(text.trimmed());
        reportStyles_.append(style);
    }
    // The raw text is remembered even when it was not stored. The calls "A", "A" store one line,
    // while "A", "", "A" store two, because the blank call comes between them.
    lastLine_ = text;
}

void TZxExportImport::GetKindName(uint8_t kind, QString& name)
{
    // A kind missing from the table leaves name as the caller passed it. Kind 5, for example,
    // changes nothing, whereas kind 0 has an entry of its own.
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
    QString name = fileName;
    if (name.trimmed().isEmpty() && fileChooser()) name = fileChooser()();
    if (name.trimmed().isEmpty()) return false; // the choice was cancelled
    // Set before the file is read, so the caller learns the chosen name even when loading fails.
    // After a cancelled choice it stays untouched.
    usedFileName = name;
    bool loaded = false;
    QString failure;
    {
        // The inner block ends the wait cursor before any message is shown further down.
        const services::WaitCursor hourglass;
        try {
            header_->loadFile(name);
            TZxVirtualDataset& h = header_->vdstHeader();
            // The document has just been replaced, so the header dataset must be read again before
            // isEmpty() can tell whether the new file holds a header row.
            h.refresh();
            loaded = !h.isEmpty();
        } catch (const std::exception& e) {
            loaded = false;
            failure = errorText(e);
        }
    }
    if (loaded) {
        for (auto& data : data_) {
            if (data) data->AfterLoad();
        }
    }
    // A file that could not be read at all (not XML, unreadable) is named with
    // the reason: a warning about its version would point the user elsewhere.
    if (!failure.isEmpty()) {
        services::Finding f = services::Finding::info(QStringLiteral("plik-nieczytelny"),
                                                      QStringLiteral("Nie udało się wczytać pliku ") + name +
                                                          QStringLiteral(".\r") + failure);
        f.icon = services::MessageIcon::Warning;
        Tell(f);
        return false;
    }
    // Reached by any file that could be read, including one without a header row. The check only
    // warns: a file of another version still returns true, and one without a header row is warned
    // about and returns false.
    checkVersion();
    return loaded;
}

void TZxExportImport::checkVersion()
{
    TZxVirtualDataset& h = header_->vdstHeader();
    const QString problems = QStringLiteral("W przypadku importu tego pliku mogą wystąpić problemy.");
    const auto warn = [](const QString& key, const QString& text) {
        services::Finding f = services::Finding::info(key, text);
        f.icon = services::MessageIcon::Warning;
        Tell(f);
    };
    // The emptiness test comes first, so the field is read only when there is a row to read it
    // from.
    if (h.isEmpty() || h.fieldByName(QStringLiteral("WERSJA")).isNull()) {
        warn(QStringLiteral("brak-wersji-eksportu"),
             QStringLiteral("We wskazanym pliku brak jest informacji o wersji eksportu.\r") + problems);
        return;
    }
    const QString value = h.fieldByName(QStringLiteral("WERSJA")).asString();
    // The comparison is on text. With ExchangeVersion at 11, "11" passes silently, while "10"
    // brings a warning that names both 10 and 11.
    if (value == QString::number(ExchangeVersion)) return;
    warn(QStringLiteral("inna-wersja-eksportu"),
         QStringLiteral("Wersja pliku eksportu (") + value +
             QStringLiteral(") nie jest zgodna z wersją importu obsługiwaną przez program (") +
             QString::number(ExchangeVersion) + QStringLiteral(").") + QStringLiteral("\r") + problems);
}

// Works like LoadFile but shows no message box and checks no version. An exception becomes a
// report line, while a document without a header row just returns false.
bool TZxExportImport::LoadFromStream(QIODevice* stream, bool showProgress)
{
    if (!header_) return false;
    const services::WaitCursor hourglass;
    // Decided once and kept, so the final step is made only if the bar was started here. Quiet
    // mode wins over the caller's wish to see progress.
    const bool shown = showProgress && !quiet_ && progress_;
    if (shown) {
        progress_->SetCanAbort(false);
        progress_->SetText(QStringLiteral("Trwa ładowanie danych"));
        progress_->Start(0, 1);
    }
    try {
        header_->adapter().LoadFromStream(stream);
        TZxVirtualDataset& h = header_->vdstHeader();
        h.refresh();
        if (h.isEmpty()) return false;
    } catch (const std::exception& e) {
        // A refused document (a DTD, an entity) or a broken one: the run's report names it.
        AddReportLine(QStringLiteral("Wystąpił błąd przy wczytywaniu danych. [") + errorText(e) +
                          QStringLiteral("]"),
                      0);
        return false;
    }
    if (shown) progress_->Step();
    return true;
}

bool TZxExportImport::SaveToFile(const QString& fileName, bool showFile, bool askFirst)
{
    if (!header_) return false;
    // Without the parameter object a blank name names no file.
    QString target = fileName.trimmed();
    // paramValue gives an invalid QVariant when the parameter is missing, null or its dataset
    // closed. That turns into an empty string, so each of these cases ends as a blank name.
    if (target.isEmpty()) target = paramValue(QStringLiteral("FILE_NAME")).toString().trimmed();
    try {
        // Thrown inside the try so that a missing name takes the same way out as a failed write:
        // one report line and false.
        if (target.isEmpty()) throw EZxError(QStringLiteral("Nie podano nazwy pliku"));
        header_->adapter().SaveToFile(target, false, QString(), false);
    } catch (const std::exception& e) {
        AddReportLine(QStringLiteral("Wystąpił błąd przy zapisywaniu do pliku XML. [") + errorText(e) +
                          QStringLiteral("]"),
                      0);
        return false;
    }
    if (showFile) {
        bool show = true;
        // With askFirst the user decides, otherwise the file opens at once. Declining does not
        // change the result, since the save has already succeeded by then.
        if (askFirst) {
            services::Finding ask = services::Finding::question(
                QStringLiteral("obejrzec-eksport"),
                QStringLiteral("Eksport zakończony pomyślnie.\r\nCzy chcesz obejrzeć wyeksportowane dane?"));
            ask.caption = SInformacja();
            show = Tell(ask) == services::Answer::Yes;
        }
        if (show) OpenWrittenFile(target);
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

// ---- adapter groups ----------------------------------------------------------------------------

int TZxExportImport::findGroup(const QString& groupName) const
{
    // Names are stored in upper case, so "abc" and "Abc" find the same group. The empty name is
    // refused because a cleared group keeps its entry under an empty name and must not be found.
    const QString name = groupName.toUpper();
    if (name.isEmpty()) return -1;
    for (size_t g = 0; g < groups_.size(); ++g) {
        if (groups_[g].name == name) return int(g);
    }
    return -1;
}

TZxExportImport::TZxAdapterRec* TZxExportImport::findAdapter(int group, uint8_t kind)
{
    // Accepts the -1 of findGroup, so the two calls can be chained. The pointer returned points
    // into a vector and must not be used after anything that may register another adapter.
    if (group < 0) return nullptr;
    for (TZxAdapterRec& a : groups_[size_t(group)].adapters) {
        if (a.kind == kind) return &a;
    }
    return nullptr;
}

void TZxExportImport::releaseGroup(int group)
{
    if (group < 0) return;
    // An adapter freed here may call back into the engine: drop each reference
    // only after its slot reads empty.
    for (size_t i = 0; i < groups_[size_t(group)].adapters.size(); ++i) {
        ZxPtr<IUnknown> gone = std::move(groups_[size_t(group)].adapters[i].instance);
        gone.reset();
    }
}

bool TZxExportImport::RegisterAdapterGroup(const QString& groupName, const QString& caption)
{
    // A name already in use is refused in whatever case it is written. After ClearAdapterGroup the
    // name is free again, and registering it adds a new entry at the end.
    if (groupName.isEmpty() || findGroup(groupName) >= 0) return false;
    groups_.push_back({groupName.toUpper(), caption, {}});
    return true;
}

bool TZxExportImport::RegisterAdapter(const QString& groupName, uint8_t kind, bool canImport, bool canExport,
                                      TZxAdapterFactory factory)
{
    const int group = findGroup(groupName);
    if (group < 0 || !factory || findAdapter(group, kind)) return false;
    // Only the factory is stored here; the instance stays empty until PrepareAdapters or
    // CreateAdapter calls makeInstance.
    groups_[size_t(group)].adapters.push_back({kind, canImport, canExport, std::move(factory), {}});
    return true;
}

void TZxExportImport::ClearAdapterGroup(const QString& groupName)
{
    const int group = findGroup(groupName);
    if (group < 0) return;
    // The instances are released one by one before the vector is cleared, so a callback from one
    // of them still finds the group's entries in place.
    releaseGroup(group);
    // The entry stays where it is, so the indexes of the later groups hold.
    TZxAdapterGroupRec& g = groups_[size_t(group)];
    g.adapters.clear();
    g.name.clear();
    g.caption.clear();
}

void TZxExportImport::makeInstance(int group, size_t index)
{
    // The factory is copied out of the slot because its call may register adapters and move the
    // vector, which would destroy the function object while it is running.
    TZxAdapterFactory factory = groups_[size_t(group)].adapters[index].factory;
    ZxPtr<IUnknown> made;
    factory(made);
    // The factory may have registered further adapters: find the slot again.
    groups_[size_t(group)].adapters[index].instance = made;
}

void TZxExportImport::applyDefaults(const ZxPtr<IUnknown>& adapter, bool forImport)
{
    if (!adapter) return;
    db::Dataset* params = paramData();
    // SetDefaults may write parameter values, so the row is put into edit state first. While the
    // exchange is closed there is no parameter dataset, and SetDefaults runs without this step.
    if (params) params->edit();
    if (forImport) {
        if (const ZxPtr<IZxImportAdapter> a = Supports<IZxImportAdapter>(adapter)) a->SetDefaults();
    } else {
        if (const ZxPtr<IZxExportAdapter> a = Supports<IZxExportAdapter>(adapter)) a->SetDefaults();
    }
    // The adapter may have posted or cancelled the row itself, so post() is called only if an edit
    // is still pending.
    if (params &&
        (params->state() == db::Dataset::State::Edit || params->state() == db::Dataset::State::Insert))
        params->post();
}

// Makes the missing instances of a group and keeps those already there, whereas CreateAdapter
// replaces one. A known group returns true even if none of its adapters fits the requested
// direction.
bool TZxExportImport::PrepareAdapters(const QString& groupName, bool forExport, bool forImport,
                                      bool applyDefaults)
{
    const int group = findGroup(groupName);
    if (group < 0) return false;
    for (size_t i = 0; i < groups_[size_t(group)].adapters.size(); ++i) {
        const TZxAdapterRec& a = groups_[size_t(group)].adapters[i];
        // One matching direction is enough. An adapter that can only import is skipped when
        // forExport alone is set and taken when both flags are.
        if (!((forExport && a.canExport) || (forImport && a.canImport))) continue;
        if (!a.instance) makeInstance(group, i);
        // Read again through the index, since makeInstance may have moved the vector and left the
        // reference above invalid.
        const ZxPtr<IUnknown> instance = groups_[size_t(group)].adapters[i].instance;
        if (instance && applyDefaults) this->applyDefaults(instance, forImport);
    }
    return true;
}

void TZxExportImport::CreateAdapter(const QString& groupName, uint8_t kind, bool forExport, bool forImport,
                                    bool applyDefaults, ZxPtr<IUnknown>& adapter)
{
    adapter.reset();
    const int group = findGroup(groupName);
    TZxAdapterRec* a = findAdapter(group, kind);
    if (!a || !((forExport && a->canExport) || (forImport && a->canImport))) return;
    // The position is worked out while the pointer is still valid. Releasing the old instance or
    // running the factory may move the vector, while the index still leads to the slot.
    const size_t index = size_t(a - groups_[size_t(group)].adapters.data());
    // The slot is emptied before the old instance is released, so a callback made during the
    // release does not find the dying object through GetAdapter.
    ZxPtr<IUnknown> old = std::move(a->instance);
    old.reset();
    makeInstance(group, index);
    adapter = groups_[size_t(group)].adapters[index].instance;
    if (adapter && applyDefaults) this->applyDefaults(adapter, forImport);
}

void TZxExportImport::GetAdapter(const QString& groupName, uint8_t kind, ZxPtr<IUnknown>& adapter)
{
    // Only looks up, never creates: an adapter that is registered but not yet made gives an empty
    // pointer, just like an unknown one.
    const TZxAdapterRec* a = findAdapter(findGroup(groupName), kind);
    adapter = a ? a->instance : ZxPtr<IUnknown>();
}

void TZxExportImport::ReleaseAdapter(const QString& groupName, uint8_t kind)
{
    if (TZxAdapterRec* a = findAdapter(findGroup(groupName), kind)) {
        // Drops the engine's reference and leaves the registration, so CreateAdapter can make the
        // adapter again.
        ZxPtr<IUnknown> gone = std::move(a->instance);
        gone.reset();
    }
}

void TZxExportImport::EndAdapterSession(const QString& groupName, bool closeParams)
{
    if (closeParams) {
        // Must run before Close, which drops params_; after that paramData() gives null and the
        // dataset could no longer be reached from here.
        if (db::Dataset* params = paramData(); params && params->isActive()) params->close();
    }
    Close();
    releaseGroup(findGroup(groupName));
}

// ---- parameters --------------------------------------------------------------------------------

db::Dataset* TZxExportImport::paramData() const
{
    return params_ ? params_->GetDataSet() : nullptr;
}

void TZxExportImport::loadParams(const QString& key)
{
    if (params_) params_->LoadParams(key);
}

void TZxExportImport::saveParams(const QString& key)
{
    if (params_) params_->SaveParams(key);
}

QVariant TZxExportImport::paramValue(const QString& name) const
{
    db::Dataset* params = paramData();
    // An unknown name, a null value, an empty or closed dataset and a closed exchange all give an
    // invalid QVariant, so callers need no checks of their own.
    if (!params || !params->isActive() || params->isEmpty()) return {};
    const db::Field* f = params->findField(name);
    return f && !f->isNull() ? f->value() : QVariant();
}

void TZxExportImport::setParam(const QString& name, const QVariant& value)
{
    db::Dataset* params = paramData();
    // Without an active dataset that has this field, the call does nothing. The field is checked
    // before edit(), so an unknown name does not leave the row in edit state.
    if (!params || !params->isActive() || !params->findField(name)) return;
    params->edit();
    params->fieldByName(name).setValue(value);
    params->post();
}

// ---- progress ----------------------------------------------------------------------------------

bool TZxExportImport::progressShown() const
{
    return header_ && progress_ && progress_->IsShown();
}

void TZxExportImport::SetProgressText(const QString& text)
{
    // Does not ask whether the bar is shown, so the text can be set before the bar is started.
    if (header_ && progress_) progress_->SetText(text);
}

void TZxExportImport::SetProgressCanAbort(bool value)
{
    if (progressShown()) progress_->SetCanAbort(value);
}

void TZxExportImport::ProgressStep(bool& stopped, const QString& text)
{
    // Without a visible bar, stopped keeps the value the caller gave it, so the caller must set it
    // before the first call.
    if (!progressShown()) return;
    if (!text.isEmpty()) progress_->SetText(text);
    stopped = progress_->Step();
}

void TZxExportImport::ProgressStepBis(bool& stopped)
{
    if (progressShown()) stopped = progress_->StepBis();
}

void TZxExportImport::StartProgressBis(int max, const QString& text, int mainMin, int bisMin)
{
    // Quiet mode is tested where bars are started; the step and finish calls then do nothing as
    // long as no bar is shown.
    if (quiet_ || !header_ || !progress_) return;
    // The main bar is started only if it is not yet running, and then with the same max as the
    // second one. A call with max 5 and both minimums 0 on a hidden bar gives Start(0, 5) and
    // StartBis(0, 5).
    if (!progress_->IsShown()) progress_->Start(mainMin, max);
    progress_->SetTextBis(text);
    progress_->StartBis(bisMin, max);
}

void TZxExportImport::FinishProgressBis()
{
    if (progressShown()) progress_->FinishBis();
}

void TZxExportImport::FinishProgress()
{
    // The bar is ended but the progress object stays, so another run in the same exchange can
    // start it again; Close disposes of it.
    if (progressShown()) progress_->Finish();
}

void TZxExportImport::SetProgressBlockStopBis(bool value)
{
    if (header_ && progress_) progress_->SetBlockStopBis(value);
}

// ---- caller context and report -----------------------------------------------------------------

void TZxExportImport::SetCallerContext(const ZxPtr<IUnknown>& context, int value)
{
    // The context stays referenced until another replaces it or ClearCallerContext passes an empty
    // one.
    callerContext_ = context;
    callerValue_ = value;
}

void TZxExportImport::ShowReport(const QString& title)
{
    // The lines go in every case, shown or not.
    const QStringList lines = std::exchange(reportLines_, {});
    const QList<uint8_t> styles = std::exchange(reportStyles_, {});
    if (lines.isEmpty() || !ZxAPI) return;
    const ZxPtr<IZxReportView> report = Supports<IZxReportView>(ZxAPI->GetInterface(INT_ZX_REPORT_VIEW));
    const ZxPtr<IZxView> view = Supports<IZxView>(report);
    // Both interfaces are needed, one to fill the report and one to show it. If either is missing,
    // the method leaves quietly with the lines already taken.
    if (!report || !view) return;

    const QString tahoma = QStringLiteral("Tahoma");
    const QColor navy(0, 0, 128);
    constexpr int kSize = 8;
    constexpr int kBold = 1, kItalic = 2, kUnderline = 4;
    report->Clear();
    report->SetHeader(title);
    report->SetFontAttributes(Qt::black, kSize, 0, false, 0, tahoma, 0);
    // The heading is added only when a file name for the report is set; otherwise the lines follow
    // the title directly.
    if (!reportFile_.isEmpty()) {
        // The rest of the heading names the program and the user through the
        // suite's login services, which this program does not have.
        const QString what = reportExport_ ? QStringLiteral("eksportu") : QStringLiteral("importu");
        report->AddFormattedLine(QStringLiteral("Raport z ") + what, Qt::black, 0, false, 0, tahoma, kBold,
                                 12);
        report->AddFormattedLine(QString(), navy, 0, false, 0, tahoma, 0, 4);
    }
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& text = lines[i];
        // GetReportLines hands out the list itself, so a caller may add lines that have no style.
        // Those fall back to style 0, a plain line with a dash; a style above 3 adds nothing.
        switch (i < styles.size() ? styles[i] : 0) {
        case 0:
            report->AddLine(QStringLiteral("- ") + text);
            break;
        case 1:
            report->AddFormattedLine(text, Qt::black, 0, false, 0, tahoma, kBold, kSize);
            break;
        case 2:
            report->AddFormattedLine(text, navy, 0, false, 0, tahoma, kItalic, kSize);
            // Style 2 is followed by an empty line, which sets it apart from what comes next.
            report->AddFormattedLine(QString(), navy, 0, false, 0, tahoma, kItalic, kSize);
            break;
        case 3:
            report->AddFormattedLine(text, Qt::black, 0, false, 0, tahoma, kUnderline, kSize);
            break;
        default:
            break;
        }
    }
    view->ShowViewModal({});
    view->HideView();
    QCoreApplication::processEvents();
}

// ---- factories ---------------------------------------------------------------------------------

void RegisterExportImportFactories()
{
    if (!ZxAPI) return;
    // The factory hands out the engine as IZxExportImport; the wider engine interface is then
    // reached through GetOwnInterface.
    ZxAPI->RegisterFactory(
        [](ZxPtr<IUnknown>& intf) { intf = static_cast<IZxExportImport*>(new TZxExportImport); },
        INT_ZX_EXPORT_IMPORT, true, true);
    // Served by no object in this program.
    ZxAPI->RegisterFactory([](ZxPtr<IUnknown>&) {}, INT_ZX_ORG_SCHEMA_EXPORT_IMPORT_NG, false, false);
}

void UnregisterExportImportFactories()
{
    if (!ZxAPI) return;
    // Both ids registered above are removed, including the one whose factory makes no object.
    ZxAPI->UnregisterFactory(INT_ZX_EXPORT_IMPORT);
    ZxAPI->UnregisterFactory(INT_ZX_ORG_SCHEMA_EXPORT_IMPORT_NG);
}
