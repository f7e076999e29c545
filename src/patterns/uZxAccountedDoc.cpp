// The accounted-document object: its datasets, the indexes over the pattern
// set and the source settlements, the contractor cache, the selection set,
// loading, saving and the report window. The posting run is uZxPostingRun.cpp.
#include "patterns/uZxAccountedDoc.h"

#include "patterns/uZxAccountReport.h"
#include "platform/db/Field.h"
#include "platform/sys/Dates.h"
#include "plugins/uZxVirtualDataset.h"
#include "services/MessageBoxes.h"
#include "services/WaitCursor.h"

#include <QCoreApplication>
#include <QFileInfo>

using D = TZxAccountedDocDm;

namespace {

// A source field read leniently: the source objects of other modules may not
// carry every field.
QVariant sourceValue(db::Dataset& ds, const char* name)
{
    // A missing field gives an invalid variant, so CopyContacts can go on with the rest of the
    // row.
    db::Field* f = ds.findField(QString::fromLatin1(name));
    return f ? f->value() : QVariant();
}

// A missing field, a null and a real zero all come back as 0.0, so the caller cannot tell them
// apart.
double sourceDouble(db::Dataset& ds, const char* name)
{
    db::Field* f = ds.findField(QString::fromLatin1(name));
    return f && !f->isNull() ? f->asDouble() : 0.0;
}

// A missing or null date becomes an invalid QDate, which setDateOrNull later writes as an empty
// field. The two belong together on the way from the source allocations to the payments set.
QDate sourceDate(db::Dataset& ds, const char* name)
{
    db::Field* f = ds.findField(QString::fromLatin1(name));
    return f && !f->isNull() ? f->asDate() : QDate();
}

// Keeps invalid dates out of the field by clearing it instead.
void setDateOrNull(db::Field& field, const QDate& date)
{
    if (date.isValid())
        field.setAsDate(date);
    else
        field.clear();
}

} // namespace

// Failures while setting up the datasets or fetching the two services are caught, so the object
// can exist without them. Methods therefore test ready_, dm_ and data_ before use. dm_ and ready_
// are not the same: if opening the sets throws, dm_ exists while ready_ is false.
TZxAccountedDoc::TZxAccountedDoc()
{
    try {
        dm_ = std::make_unique<TZxAccountedDocDm>();
        dm_->OpenDataSets();
        dm_->EnsureHeader();
        // Set last, so that it becomes true only after creating, opening and the header row have
        // all succeeded.
        ready_ = true;
    } catch (const std::exception&) {
        ready_ = false;
    }
    if (ready_) dm_->OpenDataSets();
    if (ZxAPI) {
        // Each service is fetched in its own try block, so that the loss of one does not prevent
        // fetching the other.
        try {
            report_ = Supports<IZxAccountReport>(ZxAPI->GetInterface(INT_ZX_ACCOUNT_REPORT));
        } catch (const std::exception&) {
            report_.reset();
        }
        try {
            data_ = Supports<IZxAccountData>(ZxAPI->GetInterface(INT_ZX_ACCOUNT_DATA));
        } catch (const std::exception&) {
            data_.reset();
        }
    }
    // data_ receives a bare pointer, so report_ has to stay alive for as long as it is set there.
    // The destructor takes the pointer back before it releases the report.
    if (data_) data_->SetReport(report_.get());
    // The callback holds this, so it may only be called during the lifetime of this object.
    onShowReport_ = [this] { ShowReport(); };
}

// The order counts: rows and pattern go first, the datasets are closed while dm_ still exists, and
// the report is released last.
TZxAccountedDoc::~TZxAccountedDoc()
{
    Postings.clear();
    Settlements.clear();
    KsiegaRows.clear();
    RyczaltRows.clear();
    pattern_.reset();
    if (dm_ && ready_) {
        // An exception leaving a destructor would end the program, so a failure to close is
        // swallowed here.
        try {
            dm_->CloseDataSets();
        } catch (const std::exception&) {
        }
    }
    dm_.reset();
    // Others may still hold the data object, so it must lose its pointer to the report before
    // report_ is released below.
    if (data_) data_->SetReport(nullptr);
    data_.reset();
    report_.reset();
}

bool TZxAccountedDoc::GetOwnInterface(const QUuid& iid, void** obj)
{
    if (iid == IZxAccountedDoc::IID) {
        *obj = static_cast<IZxAccountedDoc*>(this);
        return true;
    }
    return TZxAggregObject::GetOwnInterface(iid, obj);
}

ZxPtr<IUnknown> NewAccountedDoc()
{
    return ZxPtr<IUnknown>(static_cast<IZxAccountedDoc*>(new TZxAccountedDoc));
}

// Returns null if there is no dm_, which callers such as GetFileVersion and DeleteDocument check
// for. The index is passed on unchecked.
db::Dataset* TZxAccountedDoc::ds(int index) const
{
    return dm_ ? &dm_->dataset(index) : nullptr;
}

void TZxAccountedDoc::CloseDataSets()
{
    if (dm_) dm_->CloseDataSets();
}

void TZxAccountedDoc::DeferIds(bool on)
{
    if (dm_) dm_->setDeferredIds(on);
}

void TZxAccountedDoc::OpenDataSets()
{
    if (dm_) dm_->OpenDataSets();
}

void TZxAccountedDoc::DisableControls()
{
    if (dm_) dm_->setControlsEnabled(false);
}

void TZxAccountedDoc::EnableControls()
{
    if (dm_) dm_->setControlsEnabled(true);
}

void TZxAccountedDoc::AddSelected(int number)
{
    // The flag is raised only when the number was really new. The |= keeps it raised if an earlier
    // change has not been picked up by GetSelected yet.
    selectedDirty_ |= selected_.insert(number).second;
}

void TZxAccountedDoc::RemoveSelected(int number)
{
    selectedDirty_ |= selected_.erase(number) != 0;
}

void TZxAccountedDoc::ClearSelected()
{
    selected_.clear();
    selectedDirty_ = true;
}

// Callers walk the selection by index: the order is kept between changes.
int TZxAccountedDoc::GetSelected(int index)
{
    // Tested against the set, not against the ordered copy, which may be out of date at this
    // point. Once the copy is refreshed below, both have the same size, so the index is valid. Out
    // of range gives -1.
    if (index < 0 || index >= int(selected_.size())) return -1;
    // The copy is rebuilt once after a change, so walking n indexes costs one copy and not n.
    // Adding or removing a number during the walk can shift the remaining positions.
    if (selectedDirty_) {
        selectedOrder_.assign(selected_.begin(), selected_.end());
        selectedDirty_ = false;
    }
    return selectedOrder_[size_t(index)];
}

// Falls back to 3 when there is no open header row or the version text is blank. Moves the header
// set to its first row.
int TZxAccountedDoc::GetFileVersion()
{
    db::Dataset* header = GetHeader();
    if (!header || !header->isActive() || header->isEmpty()) return 3;
    header->first();
    const QString version = header->fieldByName(QStringLiteral("WERSJA")).asString().trimmed();
    if (version.isEmpty()) return 3;
    // "14.0": the whole part of the version.
    return version.section(QLatin1Char('.'), 0, 0).toInt();
}

// Deletes the current row of the documents set, so the caller must have positioned it. Returns
// false without a change when there is no row to delete.
bool TZxAccountedDoc::DeleteDocument()
{
    db::Dataset* documents = GetDocuments();
    if (!documents || !documents->isActive() || documents->isEmpty()) return false;
    // Read before the removal, since the deleted row can no longer be asked for its number. It is
    // needed to take the document out of the selection as well.
    const int number = documents->fieldByName(QStringLiteral("NUMER_KOLEJNY")).asInt();
    documents->remove();
    RemoveSelected(number);
    return true;
}

// ---- pattern set ------------------------------------------------------------------------------

void TZxAccountedDoc::SetPattern(IZxAccountPattern* pattern)
{
    // The new pattern is stored before BuildPatternIndex runs, because that method reads pattern_.
    // The two counters start again with each pattern set.
    pattern_ = pattern;
    ErrorNumber = 0;
    NoteNumber = 0;
    if (!data_) return;
    // The dictionaries are loaded first, as CopyContacts and BuildPaymentIndex then read their
    // source sets from data_.
    data_->LoadDictionaries();
    CopyContacts();
    BuildPatternIndex();
    BuildPaymentIndex();
}

// Drops the dictionaries, both indexes with the rows they refer to, and the pattern. The copied
// contacts stay in their set.
void TZxAccountedDoc::ClearPattern()
{
    if (data_) data_->ClearDictionaries();
    patternIndex_.clear();
    patternKinds_.clear();
    patternRows_.clear();
    pattern_.reset();
    paymentIndex_.clear();
    payments_.clear();
}

void TZxAccountedDoc::CopyContacts()
{
    db::Dataset* source = data_ ? data_->GetContactsDataSet() : nullptr;
    // Without usable source rows the method leaves before touching the target, so contacts copied
    // earlier remain.
    if (!source || !source->isActive() || source->isEmpty() || !dm_) return;
    TZxVirtualDataset& target = set(D::Contact);
    if (target.isActive()) target.close();
    target.open();
    // Each pair holds the source name, then the target name: NAZWA_SKROCONA is stored as
    // NAZWA_SKROC and NUMER_LOKALU as NR_MIESZKANIA. The target names must match those that
    // RebuildContactCache reads.
    static const std::pair<const char*, const char*> fields[] = {
        {"ID", "ID"},
        {"NAZWA_SKROCONA", "NAZWA_SKROC"},
        {"NAZWA_PELNA", "NAZWA_PELNA"},
        {"NAZWA_GRUPY", "NAZWA_GRUPY"},
        {"NUMER_LOKALU", "NR_MIESZKANIA"},
        {"WOJEWODZTWO", "WOJEWODZTWO"},
        {"NIP", "NIP"},
        {"ULICA", "ULICA"},
        {"MIEJSCOWOSC", "MIEJSCOWOSC"},
        {"NUMER_BUDYNKU", "NR_DOMU"},
        {"KOD_POCZTOWY", "KOD_POCZTOWY"},
        {"KRAJ", "KRAJ"},
        {"KOD_KRAJU_UE", "KOD_KRAJU"},
        {"TYP_KONTAKTU", "TYP_KONTAKTU"},
        {"DOSTAWCA", "DOSTAWCA"},
        {"ODBIORCA", "ODBIORCA"},
        {"AKWIZYTOR", "AKWIZYTOR"},
        {"KOD_KRESKOWY", "KOD_KRESKOWY"},
    };
    for (source->first(); !source->eof(); source->next()) {
        target.append();
        for (const auto& [from, to] : fields)
            target.fieldByName(QString::fromLatin1(to)).setValue(sourceValue(*source, from));
        target.post();
    }
}

// Looks a contact up by ID and returns null for an unknown one. The pointer leads into the cache
// and becomes invalid at the next rebuild, so it should be used at once and not stored.
const TZxAccountedDoc::rKontrahent* TZxAccountedDoc::FindContact(int id)
{
    if (!dm_) return nullptr;
    TZxVirtualDataset& header = set(D::Header);
    TZxVirtualDataset& contacts = set(D::Contact);
    // The row count serves as the sign of change: the cache is rebuilt when the set has another
    // number of rows than at the last rebuild.
    if (header.isActive() && contacts.isActive() && contacts.recordCount() != contactRows_)
        RebuildContactCache();
    const auto it = contactCache_.find(id);
    return it == contactCache_.end() ? nullptr : &it->second;
}

void TZxAccountedDoc::RebuildContactCache()
{
    contactCache_.clear();
    TZxVirtualDataset& contacts = set(D::Contact);
    // This is the number of rows in the set, not the size of the cache. With a duplicate ID, five
    // rows give four cache entries; comparing that size instead would rebuild the cache on each
    // lookup.
    contactRows_ = contacts.recordCount();
    const auto text = [&](const char* name, int width) {
        return contacts.fieldByName(QString::fromLatin1(name)).asString().left(width);
    };
    // Leaves the contacts set at its end, so code that relies on its current row must not call
    // FindContact in between.
    for (contacts.first(); !contacts.eof(); contacts.next()) {
        const int id = contacts.fieldByName(QStringLiteral("ID")).asInt();
        rKontrahent k;
        // Marks the contact with ID 1, wherever its row stands in the set.
        k.IsFirst = id == 1;
        k.NAZWA_SKROC = text("NAZWA_SKROC", 50);
        k.NAZWA_PELNA = text("NAZWA_PELNA", 200);
        k.TYP_KONTAKTU = contacts.fieldByName(QStringLiteral("TYP_KONTAKTU")).asInt();
        k.NIP = text("NIP", 20);
        k.KOD_POCZTOWY = text("KOD_POCZTOWY", 10);
        k.KOD_KRAJU = text("KOD_KRAJU", 2);
        k.MIEJSCOWOSC = text("MIEJSCOWOSC", 40);
        k.ULICA = text("ULICA", 60);
        k.NR_DOMU = text("NR_DOMU", 10);
        k.NR_MIESZKANIA = text("NR_MIESZKANIA", 10);
        contactCache_.emplace(id, k); // the first row of an ID wins
    }
}

// Maps document type and numeration code to a row of the pattern set. If row 4 has type 7 and the
// template "A, B", both (7, "A") and (7, "B") lead to 4; a later row 9 with type 7 and "B" does
// not replace that.
void TZxAccountedDoc::BuildPatternIndex()
{
    patternIndex_.clear();
    patternKinds_.clear();
    patternRows_.clear();
    if (!pattern_) return;
    db::Dataset* rows = pattern_->GetDataSet(2);
    if (!rows || !rows->isActive()) return;
    for (rows->first(); !rows->eof(); rows->next()) {
        // Only the position is stored, so the index holds as long as the pattern rows keep their
        // order. After a change it must be built again.
        const int recNo = rows->recNo();
        const int docType = rows->fieldByName(QStringLiteral("DOC_TYPE")).asInt();
        const QString numeration = rows->fieldByName(QStringLiteral("NUMERATION_TEMPLATE")).asString();
        // A row without a template goes under an empty code, which sets it apart from rows bound
        // to a numeration. Blank pieces of a list are skipped below, so a template such as "A,,B"
        // does not create that key by accident.
        if (numeration.isEmpty()) {
            patternIndex_.emplace(std::make_pair(docType, QString()), recNo);
        } else {
            for (const QString& entry : numeration.split(QLatin1Char(','))) {
                const QString code = entry.trimmed();
                // An existing key keeps its row: the first pattern in the file wins.
                if (!code.isEmpty()) patternIndex_.emplace(std::make_pair(docType, code), recNo);
            }
        }
        // Recorded for each row, even if its template held nothing but commas and produced no key.
        patternKinds_.insert(docType);
    }
}

// Gathers the allocations of each source settlement in one slot of payments_ and maps the
// settlement's ID to the slot number, for FlushSettlements to use.
void TZxAccountedDoc::BuildPaymentIndex()
{
    paymentIndex_.clear();
    payments_.clear();
    db::Dataset* settlements = data_ ? data_->GetSettlementsDataSet() : nullptr;
    if (!settlements || !settlements->isActive()) return;
    for (settlements->first(); !settlements->eof(); settlements->next()) {
        // Fetched and read after each step of settlements, because the allocations are taken to be
        // those of the current settlement.
        db::Dataset* allocations = data_->GetAllocationsDataSet();
        // A settlement without allocations gets no slot; FlushSettlements then finds no entry and
        // writes no payments for it.
        if (!allocations || !allocations->isActive() || allocations->isEmpty()) continue;
        std::vector<rRozliczenie> slot;
        for (allocations->first(); !allocations->eof(); allocations->next()) {
            rRozliczenie r;
            r.KWOTA = sourceDouble(*allocations, "KWOTA");
            r.KWOTA_WAL = sourceDouble(*allocations, "KWOTA_WAL");
            r.KWOTA_ORG = sourceDouble(*allocations, "KWOTA_ORG");
            r.KWOTA_ORG_WAL = sourceDouble(*allocations, "KWOTA_ORG_WAL");
            r.DATA_OPER = sourceDate(*allocations, "DATA_OPER");
            r.DATA_PLAT = sourceDate(*allocations, "DATA_PLAT");
            slot.push_back(r);
        }
        const int id = settlements->fieldByName(QStringLiteral("ID")).asInt();
        // The slot number is the size before the push, so it points at the element about to be
        // added. The push happens only for a new ID, which keeps numbers and slots in step: IDs
        // 12, 15, 12 give 12 → 0 and 15 → 1, and the third group is dropped.
        if (paymentIndex_.emplace(id, int(payments_.size())).second) payments_.push_back(std::move(slot));
    }
}

// ---- work arrays to datasets ------------------------------------------------------------------

void TZxAccountedDoc::FollowMaster(int master)
{
    // Notifies the sets whose descriptor names the given master. FlushSettlements calls this after
    // posting a settlement and before appending its payments.
    for (int i = 0; i < dm_->count(); ++i) {
        if (dm_->desc(i).master == master) set(i).DocumentReplaced();
    }
}

// Moves the collected postings into the accounts set, in their order, and empties the array.
void TZxAccountedDoc::FlushPostings()
{
    TZxVirtualDataset& accounts = set(D::Accounts);
    for (const rDekret& p : Postings) {
        // One account is enough, but a row with neither is skipped, and so is one whose PLN amount
        // is exactly zero, even if KWOTA_WAL is not.
        if ((p.KONTO_WN.isEmpty() && p.KONTO_MA.isEmpty()) || p.KWOTA_PLN == 0) continue;
        accounts.append();
        accounts.fieldByName(QStringLiteral("KONTO_WN")).setAsString(p.KONTO_WN);
        accounts.fieldByName(QStringLiteral("KONTO_MA")).setAsString(p.KONTO_MA);
        accounts.fieldByName(QStringLiteral("KWOTA_PLN")).setAsDouble(p.KWOTA_PLN);
        accounts.fieldByName(QStringLiteral("KWOTA_WAL")).setAsDouble(p.KWOTA_WAL);
        accounts.fieldByName(QStringLiteral("KOD_WAL")).setAsString(p.KOD_WAL);
        accounts.fieldByName(QStringLiteral("OPIS_OPERACJI")).setAsString(p.OPIS_OPERACJI);
        accounts.fieldByName(QStringLiteral("ID_ROZR")).setAsInt(p.ID_ROZR);
        accounts.fieldByName(QStringLiteral("STRONA_ROZR")).setAsString(p.STRONA_ROZR);
        accounts.fieldByName(QStringLiteral("TYP_WEW")).setAsInt(p.TYP_WEW);
        accounts.post();
    }
    // Emptied so that the next flush does not write the same rows again. The rows skipped above
    // are gone as well.
    Postings.clear();
}

// Writes each settlement and, straight after it, its payments, so that the master row is posted
// before the detail rows are added.
void TZxAccountedDoc::FlushSettlements()
{
    TZxVirtualDataset& settlements = set(D::Settlements);
    TZxVirtualDataset& payments = set(D::Payments);
    for (const rRozrach& s : Settlements) {
        // May be null; the settlement is written all the same, with an empty contractor name.
        const rKontrahent* contact = FindContact(s.ID_KONTAKTU);
        settlements.append();
        settlements.fieldByName(QStringLiteral("ID")).setAsInt(s.ID);
        settlements.fieldByName(QStringLiteral("ID_WEW")).setAsInt(s.ID_WEW);
        settlements.fieldByName(QStringLiteral("ID_KONTAKTU")).setAsInt(s.ID_KONTAKTU);
        settlements.fieldByName(QStringLiteral("KONTR_NAZWA"))
            .setAsString(contact ? contact->NAZWA_SKROC : QString());
        settlements.fieldByName(QStringLiteral("TYP_ROZR")).setAsString(s.TYP_ROZR);
        // Day number 0 means that there is no date, so the field is cleared and the number is not
        // converted.
        setDateOrNull(settlements.fieldByName(QStringLiteral("DATA_OPER")),
                      s.DATA_OPER ? sys::dateFromDayNumber(s.DATA_OPER) : QDate());
        setDateOrNull(settlements.fieldByName(QStringLiteral("DATA_PLAT")),
                      s.DATA_PLAT ? sys::dateFromDayNumber(s.DATA_PLAT) : QDate());
        settlements.fieldByName(QStringLiteral("KWOTA_PLN")).setAsDouble(s.KWOTA_PLN);
        settlements.fieldByName(QStringLiteral("KWOTA_WAL")).setAsDouble(s.KWOTA_WAL);
        settlements.fieldByName(QStringLiteral("KOD_WAL")).setAsString(s.KOD_WAL);
        settlements.fieldByName(QStringLiteral("OPIS")).setAsString(s.OPIS);
        settlements.post();
        // The search uses ID_WEW, because the index is keyed by the ID of the source settlement.
        // The ID field written above belongs to the new row and would not match.
        const auto slot = paymentIndex_.find(s.ID_WEW);
        if (slot == paymentIndex_.end()) continue;
        FollowMaster(D::Settlements);
        for (const rRozliczenie& r : payments_[size_t(slot->second)]) {
            payments.append();
            payments.fieldByName(QStringLiteral("KWOTA")).setAsDouble(r.KWOTA);
            payments.fieldByName(QStringLiteral("KWOTA_WAL")).setAsDouble(r.KWOTA_WAL);
            payments.fieldByName(QStringLiteral("KWOTA_ORG")).setAsDouble(r.KWOTA_ORG);
            payments.fieldByName(QStringLiteral("KWOTA_ORG_WAL")).setAsDouble(r.KWOTA_ORG_WAL);
            setDateOrNull(payments.fieldByName(QStringLiteral("DATA_OPER")), r.DATA_OPER);
            setDateOrNull(payments.fieldByName(QStringLiteral("DATA_PLAT")), r.DATA_PLAT);
            payments.post();
        }
    }
    Settlements.clear();
}

// Unlike FlushPostings this filters nothing, so rows with a zero amount are written too.
void TZxAccountedDoc::FlushKsiega()
{
    TZxVirtualDataset& rows = set(D::KsiegaPodat);
    for (const rKsiega& k : KsiegaRows) {
        rows.append();
        rows.fieldByName(QStringLiteral("KOLUMNA")).setAsInt(k.KOLUMNA);
        rows.fieldByName(QStringLiteral("KWOTA")).setAsDouble(k.KWOTA);
        rows.fieldByName(QStringLiteral("KWOTA_DODATKOWA")).setAsDouble(k.KWOTA_DODATKOWA);
        rows.fieldByName(QStringLiteral("OPIS")).setAsString(k.OPIS);
        rows.fieldByName(QStringLiteral("UWAGI")).setAsString(k.UWAGI);
        rows.fieldByName(QStringLiteral("ID_ROZR")).setAsInt(k.ID_ROZR);
        rows.fieldByName(QStringLiteral("TYP_WEW")).setAsInt(k.TYP_WEW);
        rows.post();
    }
    KsiegaRows.clear();
}

// Works like FlushKsiega, again without a filter, and empties the array for the next flush.
void TZxAccountedDoc::FlushRyczalt()
{
    TZxVirtualDataset& rows = set(D::Ryczalt);
    for (const rRyczalt& r : RyczaltRows) {
        rows.append();
        rows.fieldByName(QStringLiteral("STAWKA")).setAsDouble(r.STAWKA);
        rows.fieldByName(QStringLiteral("KWOTA")).setAsDouble(r.KWOTA);
        rows.fieldByName(QStringLiteral("OPIS")).setAsString(r.OPIS);
        rows.fieldByName(QStringLiteral("UWAGI")).setAsString(r.UWAGI);
        rows.fieldByName(QStringLiteral("ID_ROZR")).setAsInt(r.ID_ROZR);
        rows.post();
    }
    RyczaltRows.clear();
}

// ---- file and report --------------------------------------------------------------------------

uint8_t TZxAccountedDoc::LoadFromFile(const QString& fileName, bool showErrors)
{
    // Returns 1 for a file that does not exist and 2 when loading throws. showErrors decides only
    // about the message boxes; the returned code is the same either way.
    if (!QFileInfo::exists(fileName)) {
        if (showErrors)
            ShowMessageBox(QStringLiteral("Plik \"%1\" nie istnieje.").arg(fileName), SBlad(),
                           MB_OK | MB_ICONWARNING);
        return 1;
    }
    if (!ready_) return 0;
    try {
        dm_->Load(fileName);
        return 0;
    } catch (const std::exception&) {
        if (showErrors)
            ShowMessageBox(QStringLiteral("Nie udało się otworzyć pliku \"%1\". Prawdopodobnie została "
                                          "uszkodzona struktura pliku.")
                               .arg(fileName),
                           SBlad(), MB_OK | MB_ICONERROR);
        return 2;
    }
}

int TZxAccountedDoc::SaveToFile(const QString& fileName)
{
    if (!ready_) {
        ShowMessageBox(QStringLiteral("Nie można poprawnie zapisać do pliku ponieważ nie udało się utworzyć "
                                      "obiektu COM adaptera XML."),
                       SBlad(), MB_OK | MB_ICONWARNING);
        return 0;
    }
    // An exception from saving is not caught here and reaches the caller, unlike one from loading.
    dm_->Save(fileName); // a temporary file renamed into place
    return 0;
}

// Also the target of the onShowReport_ callback. Without the platform interface or a report view
// it returns silently.
void TZxAccountedDoc::ShowReport()
{
    if (!ZxAPI) return;
    ZxPtr<IZxReportView> view;
    try {
        view = Supports<IZxReportView>(ZxAPI->GetInterface(INT_ZX_REPORT_VIEW));
    } catch (const std::exception&) {
        return;
    }
    if (!view) return;
    {
        // The inner braces end the wait cursor once the text is built; otherwise it would stay on
        // while the user reads the modal window.
        services::WaitCursor wait;
        BuildAccountmentReport(view.get(), report_.get(),
                               QStringLiteral("Raport z rozksięgowania dokumentów"));
    }
    // The window is shown only if the view also offers IZxView. ShowViewModal comes back when the
    // user is done, and the view is hidden after that.
    if (const ZxPtr<IZxView> window = Supports<IZxView>(view)) {
        window->ShowViewModal({});
        window->HideView();
    }
    // Lets waiting events, such as repaints of what the window covered, run before the caller
    // continues.
    QCoreApplication::processEvents();
}
