// The settings tree and its stored form. The form is a QDataStream block: a
// magic number and a version, then the top section written depth first (its
// name, its values as name, type tag and payload, then its sections). Reading
// builds a separate tree and swaps it in only when the whole block was read
// without error and nothing follows it.
#include "plugins/ZxPropertyStore.h"

#include "platform/sys/Permissions.h"

#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <stdexcept>

namespace {

constexpr quint32 kMagic = 0x5A585053; // "ZXPS"
// loadFromBytes accepts this exact number only, so a change to the stored layout needs a new one,
// and blocks written under the old number are then refused.
constexpr quint16 kVersion = 1;
// Deeper trees are not written by the program; a block claiming one is damaged.
constexpr int kMaxDepth = 64;

// These numbers are part of the stored form: renumbering one would make existing blocks read
// wrongly. Zero stays free because tagOf uses it for "cannot be stored".
enum Tag : quint8 { TagBool = 1, TagInt = 2, TagLong = 3, TagDouble = 4, TagString = 5, TagBinary = 6 };

// Splits "\grid\dekrety\GridVersion" into three parts; "\" alone gives an empty list. A section or
// value name therefore cannot contain a backslash.
QStringList partsOf(const QString& path)
{
    return path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The six types here must match the cases in write and read. Any other type, an invalid variant
// included, gives 0, which setValue turns into an exception before the tree is touched.
int tagOf(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return TagBool;
    case QMetaType::Int:
        return TagInt;
    case QMetaType::LongLong:
        return TagLong;
    case QMetaType::Double:
        return TagDouble;
    case QMetaType::QString:
        return TagString;
    case QMetaType::QByteArray:
        return TagBinary;
    default:
        return 0;
    }
}

} // namespace

// One node of the tree. Values and subsections sit in separate lists, so the same name may occur
// in both, and each list keeps the order of first writing.
struct TZxPropertyStore::Section
{
    QString name;
    std::vector<std::pair<QString, QVariant>> values;
    std::vector<std::unique_ptr<Section>> sections;

    Section* child(const QString& n) const
    {
        for (const auto& s : sections)
            if (sameName(s->name, n)) return s.get();
        return nullptr;
    }
    // An existing section is returned with its old spelling. The pointer stays owned by this node
    // and survives growth of the vector, since the vector moves the unique_ptrs and not the
    // sections.
    Section* makeChild(const QString& n)
    {
        if (Section* s = child(n)) return s;
        sections.push_back(std::make_unique<Section>());
        sections.back()->name = n;
        return sections.back().get();
    }
    // The pointer leads into the values vector and is good only until that vector changes, so
    // value() copies the variant out at once.
    const QVariant* find(const QString& n) const
    {
        for (const auto& v : values)
            if (sameName(v.first, n)) return &v.second;
        return nullptr;
    }

    // Must mirror read step for step: each count precedes its items, and integers go out at fixed
    // widths of 32 and 64 bits.
    void write(QDataStream& out) const
    {
        out << name << quint32(values.size());
        for (const auto& [n, v] : values) {
            out << n << quint8(tagOf(v));
            switch (tagOf(v)) {
            case TagBool:
                out << v.toBool();
                break;
            case TagInt:
                out << qint32(v.toInt());
                break;
            case TagLong:
                out << qint64(v.toLongLong());
                break;
            case TagDouble:
                out << v.toDouble();
                break;
            case TagString:
                out << v.toString();
                break;
            case TagBinary:
                out << v.toByteArray();
                break;
            }
        }
        out << quint32(sections.size());
        for (const auto& s : sections)
            s->write(out);
    }

    // Fills this node from the stream. After a failure the node may be half filled, which is why
    // loadFromBytes reads into a tree of its own and drops it on false.
    bool read(QDataStream& in, int depth)
    {
        // Bounds the recursion, which follows nesting claimed by the data. The top is depth 0, so
        // depth 64 is still accepted and 65 is refused.
        if (depth > kMaxDepth) return false;
        quint32 count = 0;
        in >> name >> count;
        // The count comes from the block and may be far too large. The status test, and the tag
        // left at 0 by a short read, end the loop long before the count does.
        for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
            QString n;
            quint8 tag = 0;
            in >> n >> tag;
            // Each case leaves a type that tagOf knows, so a loaded tree can be saved again.
            QVariant v;
            switch (tag) {
            case TagBool: {
                bool b = false;
                in >> b;
                v = b;
                break;
            }
            case TagInt: {
                qint32 x = 0;
                in >> x;
                v = int(x);
                break;
            }
            case TagLong: {
                qint64 x = 0;
                in >> x;
                v = qlonglong(x);
                break;
            }
            case TagDouble: {
                double x = 0;
                in >> x;
                v = x;
                break;
            }
            case TagString: {
                QString x;
                in >> x;
                v = x;
                break;
            }
            case TagBinary: {
                QByteArray x;
                in >> x;
                v = x;
                break;
            }
            default:
                // The length of an unknown payload is not known, so the reader cannot skip it and
                // go on.
                return false;
            }
            values.emplace_back(n, v);
        }
        if (in.status() != QDataStream::Ok) return false;
        in >> count;
        for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
            sections.push_back(std::make_unique<Section>());
            if (!sections.back()->read(in, depth + 1)) return false;
        }
        return in.status() == QDataStream::Ok;
    }
};

namespace {

using Section = TZxPropertyStore::Section;

// The section that holds the last part of parts, or nullptr.
const Section* walk(const Section* top, const QStringList& parts, qsizetype count)
{
    // The count says how many parts to follow: all of them to reach a section, one fewer to reach
    // the section holding a value. Zero gives the top itself, and a missing part ends the loop
    // with nullptr.
    const Section* s = top;
    for (qsizetype i = 0; s && i < count; ++i)
        s = s->child(parts[i]);
    return s;
}

} // namespace

// The tree has a top section from the start, and clear and loadFromBytes replace it with another,
// so the methods use root_ without a null test.
TZxPropertyStore::TZxPropertyStore(QObject* owner) : QObject(owner), root_(std::make_unique<Section>()) {}

// Defined here because destroying the unique_ptr needs the complete Section, which the header only
// declares.
TZxPropertyStore::~TZxPropertyStore() = default;

bool TZxPropertyStore::hasSection(const QString& path) const
{
    const QStringList parts = partsOf(path);
    return walk(root_.get(), parts, parts.size()) != nullptr;
}

bool TZxPropertyStore::hasValue(const QString& path) const
{
    // An invalid variant can stand for "absent" because setValue refuses to store one.
    return value(path).isValid();
}

bool TZxPropertyStore::hasKey(const QString& path) const
{
    return hasSection(path) || hasValue(path);
}

QVariant TZxPropertyStore::value(const QString& path) const
{
    const QStringList parts = partsOf(path);
    if (parts.isEmpty()) return QVariant();
    const Section* s = walk(root_.get(), parts, parts.size() - 1);
    const QVariant* v = s ? s->find(parts.last()) : nullptr;
    return v ? *v : QVariant();
}

void TZxPropertyStore::setValue(const QString& path, const QVariant& value)
{
    const QStringList parts = partsOf(path);
    if (parts.isEmpty()) throw std::invalid_argument("TZxPropertyStore: a value needs a name");
    // Both checks come before makeChild, so a refused value leaves no empty sections behind.
    if (!tagOf(value))
        throw std::invalid_argument(QStringLiteral("TZxPropertyStore: a value of type %1 cannot be stored")
                                        .arg(QString::fromLatin1(value.typeName()))
                                        .toStdString());
    Section* s = root_.get();
    // Stops before the last part: for "\grid\dekrety\GridVersion" it makes or finds grid and
    // dekrety, and GridVersion becomes the value's name.
    for (qsizetype i = 0; i + 1 < parts.size(); ++i)
        s = s->makeChild(parts[i]);
    for (auto& v : s->values)
        if (sameName(v.first, parts.last())) {
            // Only the content changes; the value keeps its place in the list and the spelling of
            // its name.
            v.second = value;
            return;
        }
    s->values.emplace_back(parts.last(), value);
}

// Text is tried as a number first: "2" gives true, " 0 " false, "TRUE" true, and "yes" the
// default. Stored numbers are true when not zero.
bool TZxPropertyStore::readBool(const QString& path, bool defaultValue) const
{
    const QVariant v = value(path);
    if (v.typeId() == QMetaType::QString) {
        // Text as the values were written by hand: a number or true/false.
        bool ok = false;
        const int n = v.toString().trimmed().toInt(&ok);
        if (ok) return n != 0;
        const QString t = v.toString().trimmed();
        if (sameName(t, QStringLiteral("true"))) return true;
        if (sameName(t, QStringLiteral("false"))) return false;
        return defaultValue;
    }
    return v.isValid() && v.typeId() != QMetaType::QByteArray ? v.toBool() : defaultValue;
}

// Text must be a whole number within int range after trimming: " 12 " gives 12, while "12abc" and
// "2147483648" give the default. A stored double is rounded, so 2.6 reads as 3.
int TZxPropertyStore::readInteger(const QString& path, int defaultValue) const
{
    const QVariant v = value(path);
    if (!v.isValid() || v.typeId() == QMetaType::QByteArray) return defaultValue;
    if (v.typeId() == QMetaType::Bool) return v.toBool() ? 1 : 0;
    bool ok = false;
    const int n = v.typeId() == QMetaType::QString ? v.toString().trimmed().toInt(&ok) : v.toInt(&ok);
    return ok ? n : defaultValue;
}

// Unlike readInteger, a stored Boolean gives the default here. Text is parsed with a decimal point
// whatever the locale, so "1.5" converts and "1,5" does not.
double TZxPropertyStore::readFloat(const QString& path, double defaultValue) const
{
    const QVariant v = value(path);
    if (!v.isValid() || v.typeId() == QMetaType::QByteArray || v.typeId() == QMetaType::Bool)
        return defaultValue;
    bool ok = false;
    const double n =
        v.typeId() == QMetaType::QString ? v.toString().trimmed().toDouble(&ok) : v.toDouble(&ok);
    return ok ? n : defaultValue;
}

QString TZxPropertyStore::readString(const QString& path, const QString& defaultValue) const
{
    const QVariant v = value(path);
    if (!v.isValid() || v.typeId() == QMetaType::QByteArray) return defaultValue;
    return v.toString();
}

// An empty result may mean an absent value, one of another type or a stored empty array; hasValue
// tells absence apart.
QByteArray TZxPropertyStore::readBinary(const QString& path) const
{
    const QVariant v = value(path);
    return v.typeId() == QMetaType::QByteArray ? v.toByteArray() : QByteArray();
}

bool TZxPropertyStore::deleteKey(const QString& path)
{
    const QStringList parts = partsOf(path);
    // The top section cannot be deleted by path; clear is the way to empty the store.
    if (parts.isEmpty()) return false;
    auto* s = const_cast<Section*>(walk(root_.get(), parts, parts.size() - 1));
    if (!s) return false;
    // Sections are searched first and the function returns at the first hit, so when a section and
    // a value share a name, a second call is needed to remove the value.
    for (auto it = s->sections.begin(); it != s->sections.end(); ++it)
        if (sameName((*it)->name, parts.last())) {
            s->sections.erase(it);
            return true;
        }
    for (auto it = s->values.begin(); it != s->values.end(); ++it)
        if (sameName(it->first, parts.last())) {
            s->values.erase(it);
            return true;
        }
    return false;
}

void TZxPropertyStore::clear()
{
    root_ = std::make_unique<Section>();
}

// The empty path lists the top level. A missing section gives an empty list, the same as one
// without subsections.
QStringList TZxPropertyStore::sectionNames(const QString& path) const
{
    const QStringList parts = partsOf(path);
    QStringList names;
    if (const Section* s = walk(root_.get(), parts, parts.size()))
        for (const auto& c : s->sections)
            names << c->name;
    return names;
}

QStringList TZxPropertyStore::valueNames(const QString& path) const
{
    const QStringList parts = partsOf(path);
    QStringList names;
    if (const Section* s = walk(root_.get(), parts, parts.size()))
        for (const auto& v : s->values)
            names << v.first;
    return names;
}

QByteArray TZxPropertyStore::saveToBytes() const
{
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    // Pins the encoding of strings, doubles and byte arrays whatever Qt the program is built with.
    // loadFromBytes must set the same version.
    out.setVersion(QDataStream::Qt_6_0);
    out << kMagic << kVersion;
    root_->write(out);
    return data;
}

bool TZxPropertyStore::loadFromBytes(const QByteArray& data)
{
    QDataStream in(data);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0;
    quint16 version = 0;
    in >> magic >> version;
    if (in.status() != QDataStream::Ok || magic != kMagic || version != kVersion) return false;
    auto tree = std::make_unique<Section>();
    // Bytes left over after the top section mean the block is not a plain store, so it is refused
    // as well. The old tree is still in place at this point.
    if (!tree->read(in, 0) || !in.atEnd()) return false;
    root_ = std::move(tree);
    return true;
}

bool TZxPropertyStore::saveToFile(const QString& fileName, QString* error) const
{
    const auto fail = [error](const QString& why) {
        if (error) *error = why;
        return false;
    };
    const QFileInfo info(fileName);
    if (!sys::makePath(info.absolutePath()))
        return fail(QStringLiteral("Nie można utworzyć folderu %1").arg(info.absolutePath()));
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) return fail(file.errorString());
    const QByteArray data = saveToBytes();
    // The target file is replaced only by commit. After a short write commit is not reached, and
    // the QSaveFile destructor discards the temporary file, leaving the old one as it was.
    if (file.write(data) != data.size() || !file.commit()) return fail(file.errorString());
    return true;
}

bool TZxPropertyStore::loadFromFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) return false;
    return loadFromBytes(file.readAll());
}

// ---- TZxPropertySaver ----------------------------------------------------------------------

TZxPropertySaver::TZxPropertySaver(QObject* owner) : QObject(owner) {}

void TZxPropertySaver::addProperty(const QString& name, Reader reader, Writer writer)
{
    // Removing first keeps names unique regardless of case. The new entry goes to the end, so
    // re-adding a property changes its turn in save and load.
    removeProperty(name);
    entries_.push_back({name, std::move(reader), std::move(writer)});
}

void TZxPropertySaver::removeProperty(const QString& name)
{
    std::erase_if(entries_, [&](const Entry& e) { return sameName(e.name, name); });
}

QStringList TZxPropertySaver::properties() const
{
    QStringList names;
    for (const Entry& e : entries_)
        names << e.name;
    return names;
}

// With the default root, a property "placement" is kept at "\properties\placement". Backslashes
// inside rootSection_ simply make deeper sections, because the store splits the path again.
QString TZxPropertySaver::pathOf(const QString& name) const
{
    return QLatin1Char('\\') + rootSection_ + QLatin1Char('\\') + name;
}

void TZxPropertySaver::save()
{
    // The QPointer becomes null when the store is destroyed, so a store that is gone ends up here
    // too.
    if (!storage_) throw std::logic_error("TZxPropertySaver: no storage");
    // An entry without a reader is skipped. When a reader returns a type the store refuses,
    // setValue throws and the entries before it remain written.
    for (const Entry& e : entries_)
        if (e.reader) storage_->setValue(pathOf(e.name), e.reader());
}

void TZxPropertySaver::load()
{
    if (!storage_) throw std::logic_error("TZxPropertySaver: no storage");
    for (const Entry& e : entries_) {
        const QVariant v = storage_->value(pathOf(e.name));
        // The writer gets the variant in its stored type, so it has to do any conversion itself.
        if (v.isValid() && e.writer) e.writer(v);
    }
}
