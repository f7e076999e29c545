// The pattern set object and the factories of the pattern services.
#include "patterns/uZxAccountPattern.h"

#include "platform/db/Field.h"
#include "platform/sys/FileLock.h"
#include "platform/sys/Paths.h"
#include "platform/sys/Permissions.h"
#include "services/MessageBoxes.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

namespace {

void ShowPatternWarning(const QString& text)
{
    ShowMessageBox(text, SBlad(), MB_OK | MB_ICONWARNING);
}

void ShowPatternError(const QString& text)
{
    ShowMessageBox(text, SBlad(), MB_OK | MB_ICONERROR);
}

// What a file held when it was read ("" for no file), to know at a save whether
// another program has written it since.
QByteArray fileDigest(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QByteArray();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&f);
    return hash.result();
}

// Temporary files of the set's earlier saves ("patterns.xml.XXXXXX") that a
// killed program left behind. Called under the set's lock, when no other save
// of the set can be writing one.
void removeStaleTemporaries(const QString& name)
{
    const QFileInfo info(name);
    const QRegularExpression temporary(QLatin1Char('^') + QRegularExpression::escape(info.fileName()) +
                                       QStringLiteral("\\.[A-Za-z0-9]{6}$"));
    const QFileInfoList found =
        QDir(info.path())
            .entryInfoList({info.fileName() + QStringLiteral(".??????")}, QDir::Files | QDir::Hidden);
    for (const QFileInfo& f : found)
        if (temporary.match(f.fileName()).hasMatch()) QFile::remove(f.filePath());
}

} // namespace

TZxAccountPattern::TZxAccountPattern()
{
    try {
        dm_ = std::make_unique<TZxAccountPatternDm>();
        dm_->onWarning = ShowPatternWarning;
        dm_->OpenDataSets();
        dm_->CheckHeader();
        ready_ = true;
    } catch (const std::exception&) {
        ready_ = false;
    }
}

TZxAccountPattern::~TZxAccountPattern()
{
    Clear();
}

bool TZxAccountPattern::GetOwnInterface(const QUuid& iid, void** obj)
{
    if (iid == IZxAccountPattern::IID) {
        *obj = static_cast<IZxAccountPattern*>(this);
        return true;
    }
    return TZxAggregObject::GetOwnInterface(iid, obj);
}

QString TZxAccountPattern::DefaultFileName()
{
    return sys::configDir() + QStringLiteral("/xml/patterns.xml");
}

void TZxAccountPattern::Clear()
{
    if (!dm_) return;
    try {
        dm_->OpenDataSets();
        TZxVirtualDataset& header = dm_->dataset(TZxAccountPatternDm::Header);
        if (!header.isEmpty()) header.remove();
        dm_->CheckHeader();
    } catch (const std::exception&) {
        // An emptied set that could not be refilled stays as it is.
    }
}

void TZxAccountPattern::GetDataFileName(QString& name)
{
    name.clear();
    const QFileInfo info(fileName_);
    if (fileName_.isEmpty() || info.fileName().isEmpty() || !fileName_.contains(QLatin1Char('/'))) return;
    name = info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".dat");
}

void TZxAccountPattern::DisableControls()
{
    if (dm_) dm_->setControlsEnabled(false);
}

void TZxAccountPattern::EnableControls()
{
    if (dm_) dm_->setControlsEnabled(true);
}

db::Dataset* TZxAccountPattern::GetDataSet(uint8_t index)
{
    if (!dm_ || index > TZxAccountPatternDm::Ryczalt) return nullptr;
    return &dm_->dataset(index);
}

int TZxAccountPattern::NextID(const QString& fieldName, int step)
{
    return dm_->NextID(fieldName, step);
}

bool TZxAccountPattern::CopyRecord(db::Dataset* dataSet, uint8_t kind)
{
    if (!dataSet || dataSet->isEmpty()) return false;
    Rec rec{kind, {}};
    for (db::Field* field : dataSet->fields())
        rec.values.append({field->name(), field->value()});
    buffer_.append(rec);
    return true;
}

void TZxAccountPattern::CopyRecords(db::Dataset* dataSet, uint8_t kind)
{
    if (!dataSet) return;
    const QVariant id = dataSet->isEmpty() ? QVariant() : dataSet->fieldByName(QStringLiteral("ID")).value();
    dataSet->first();
    while (!dataSet->eof()) {
        CopyRecord(dataSet, kind);
        dataSet->next();
    }
    if (id.isValid() && !id.isNull()) dataSet->locate(QStringLiteral("ID"), id);
}

void TZxAccountPattern::PasteRecords(bool post)
{
    const QList<Rec> rows = std::exchange(buffer_, {});
    for (const Rec& rec : rows) {
        db::Dataset* target = GetDataSet(rec.kind);
        if (!target) continue;
        target->append();
        for (const FieldValue& v : rec.values) {
            if (v.name == QLatin1String("ID") || v.name == QLatin1String("NUMERATION_TEMPLATE")) continue;
            if (db::Field* field = target->findField(v.name)) field->setValue(v.value);
        }
        if (post) target->post();
    }
}

void TZxAccountPattern::CopyPattern(uint8_t kind, IZxAccountPattern* source)
{
    if (kind <= 1 || (kind == 2 && !source)) return;
    const bool given = source != nullptr;
    if (!source) source = this;
    if (!CopyRecord(source->GetDataSet(kind), kind)) return;
    if (kind == 2) {
        source->DisableControls();
        try {
            for (uint8_t k = 3; k <= 6; ++k)
                CopyRecords(source->GetDataSet(k), k);
        } catch (...) {
            source->EnableControls();
            throw;
        }
        source->EnableControls();
        // The pattern row goes first, so the rows pasted after it are its own.
        PasteRecords(given);
        return;
    }
    PasteRecords(given);
}

uint8_t TZxAccountPattern::LoadFromFile(const QString& fileName, bool remember, bool showErrors)
{
    QString name = fileName;
    if (name.isEmpty()) {
        // Folders are made only for the program's own default location.
        name = DefaultFileName();
        (void)sys::makePath(QFileInfo(name).path());
    }
    if (!QFileInfo::exists(name)) {
        if (showErrors) ShowPatternWarning(QStringLiteral("Plik \"%1\" nie istnieje.").arg(name));
        return 1;
    }
    if (!ready_) return 0;
    // What the set holds now: a load that fails half-way puts it back, so that
    // no later save writes half-upgraded rows over a sound file.
    QByteArray before;
    const QString beforeVersion = dm_->loadedVersion();
    try {
        before = dm_->Snapshot();
    } catch (const std::exception&) {
        before.clear();
    }
    try {
        // Taken before the read: a save elsewhere in between makes the digest older
        // than the rows, which refuses a later save rather than losing that one.
        const QByteArray digest = fileDigest(name);
        dm_->CloseDataSets();
        dm_->OpenDataSets();
        dm_->LoadFromFile(name);
        digests_.insert(QFileInfo(name).absoluteFilePath(), digest);
        upgradedFile_ = dm_->loadedVersion() != TZxAccountPatternDm::CurrentVersion ? name : QString();
        if (remember) fileName_ = name;
        return 0;
    } catch (const std::exception&) {
        if (showErrors)
            ShowPatternError(QStringLiteral("Nie udało się otworzyć pliku \"%1\". Prawdopodobnie została "
                                            "uszkodzona struktura pliku.")
                                 .arg(name));
        GoBackAfterFailedLoad(before, beforeVersion);
        return 2;
    }
}

void TZxAccountPattern::GoBackAfterFailedLoad(const QByteArray& before, const QString& beforeVersion)
{
    if (!before.isEmpty()) {
        try {
            dm_->Restore(before, beforeVersion);
            return;
        } catch (const std::exception&) {
        }
    }
    // Nothing to go back to: an empty set that names no file.
    fileName_.clear();
    upgradedFile_.clear();
    try {
        dm_->Reset();
    } catch (const std::exception&) {
    }
    Clear();
}

int TZxAccountPattern::SaveToFile(const QString& fileName, bool remember)
{
    const QString name = fileName.isEmpty() ? DefaultFileName() : fileName;
    if (!ready_) {
        ShowPatternWarning(
            QStringLiteral("Nie można poprawnie zapisać do pliku ponieważ nie udało się utworzyć "
                           "obiektu COM adaptera XML."));
        return 0;
    }
    // Another program may save the same set: one save at a time, and none over
    // a file written since this set was read from it.
    sys::FileLock lock(name);
    if (!lock.acquire()) {
        ShowPatternWarning(
            QStringLiteral("Plik \"%1\" jest właśnie zapisywany przez innego użytkownika. Spróbuj ponownie.")
                .arg(name));
        return 1;
    }
    const QString key = QFileInfo(name).absoluteFilePath();
    if (digests_.contains(key) && fileDigest(name) != digests_.value(key)) {
        ShowPatternWarning(QStringLiteral("Plik \"%1\" został zmieniony przez innego użytkownika po jego "
                                          "odczytaniu. Zmiany nie zostały zapisane: odczytaj plik ponownie "
                                          "i wprowadź je jeszcze raz.")
                               .arg(name));
        return 1;
    }
    removeStaleTemporaries(name);
    // The first save over a file read in an older layout keeps the user's
    // file beside it, since the older program cannot read the new layout.
    if (!upgradedFile_.isEmpty() && QFileInfo(name) == QFileInfo(upgradedFile_)) {
        const QString backup = name + QStringLiteral(".bak");
        if (!QFileInfo::exists(backup) && !QFile::copy(name, backup))
            throw db::Error(QStringLiteral("Nie można utworzyć kopii pliku %1").arg(name));
        upgradedFile_.clear();
    }
    dm_->UpdateHeader();
    dm_->WriteMetadata();
    dm_->saveFile(name); // a temporary file renamed into place
    if (remember) fileName_ = name;
    digests_.insert(key, fileDigest(name));
    return 0;
}

// ---- factories ---------------------------------------------------------------------------------

namespace {

// The pattern services in the order the plug-in framework lists them; the
// windows and objects that come later yield nothing yet.
const QUuid kPatternFactories[] = {INT_ZX_ACCOUNT_PATTERN,
                                   INT_ZX_ACCOUNT_PATTERN_VIEW,
                                   INT_ZX_PATTERN_VAT_VIEW,
                                   INT_ZX_ACCOUNT_PATTERN_LIST_VIEW,
                                   INT_ZX_ACCOUNT_PATTERN_POSITION_VIEW,
                                   INT_ZX_ACCOUNT_PATTERN_KSIEGAPOD_VIEW,
                                   INT_ZX_ACCOUNTED_DOC_LIST_VIEW,
                                   INT_ZX_ACCOUNT_PATTERN_RYCZALT_VIEW,
                                   INT_ZX_ACCOUNTED_DOC,
                                   INT_ZX_ACCOUNT_DATA,
                                   INT_ZX_ACCOUNT_REPORT,
                                   INT_ZX_ACCOUNT_MAKER};

} // namespace

ZxPtr<IUnknown> NewAccountReport(); // uZxAccountReport.cpp

namespace {

ZxPtr<IUnknown> NewAccountPattern()
{
    return ZxPtr<IUnknown>(static_cast<IZxAccountPattern*>(new TZxAccountPattern));
}

QHash<QUuid, TZxPatternObjectMaker>& objectMakers()
{
    static QHash<QUuid, TZxPatternObjectMaker> makers{
        {INT_ZX_ACCOUNT_PATTERN, NewAccountPattern},
        {INT_ZX_ACCOUNT_REPORT, NewAccountReport},
    };
    return makers;
}

} // namespace

void SetPatternObjectMaker(const QUuid& iid, TZxPatternObjectMaker maker)
{
    objectMakers().insert(iid, maker);
}

void RegisterAccountPatternFactories()
{
    if (!ZxAPI) return;
    for (const QUuid& iid : kPatternFactories) {
        TZxInterfaceFactory factory = [iid](ZxPtr<IUnknown>& intf) {
            if (TZxPatternObjectMaker maker = objectMakers().value(iid)) intf = maker();
        };
        ZxAPI->RegisterFactory(factory, iid, false, false);
    }
}

void UnregisterAccountPatternFactories()
{
    if (!ZxAPI) return;
    for (const QUuid& iid : kPatternFactories)
        ZxAPI->UnregisterFactory(iid);
}
