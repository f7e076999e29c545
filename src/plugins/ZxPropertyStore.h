// The hierarchical settings store behind the windows' layout storage: a tree of
// named sections holding typed values (Boolean, integer, floating, text and
// binary), addressed by backslash-separated paths such as
// "\root\variables\printmenuid". Names compare without regard to letter case and
// keep the case they were first written in. The whole tree goes to a byte block
// or a file and back in one versioned binary form; a file is written to a
// temporary name and renamed into place, and a block that is not a complete
// store is refused without touching what the store holds.
//
// The property saver beside it keeps chosen values of its owner (the window's
// placement, for instance) in one section of a store, read and written only
// when asked.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class TZxPropertyStore : public QObject
{
public:
    explicit TZxPropertyStore(QObject* owner = nullptr);
    ~TZxPropertyStore() override;

    // A path names a section ("\grid\dekrety") or, by its last part, a value in
    // the section before it ("\grid\dekrety\GridVersion"). The leading backslash
    // and empty parts do not count; the empty path is the top of the tree.
    bool hasSection(const QString& path) const;
    bool hasValue(const QString& path) const;
    // A section or a value.
    bool hasKey(const QString& path) const;

    // The stored value (invalid when absent): bool, int, qlonglong, double,
    // QString or QByteArray.
    QVariant value(const QString& path) const;
    // Writes a value, making the sections on its way. Other value types than the
    // six above are a programming error (std::invalid_argument).
    void setValue(const QString& path, const QVariant& value);

    // Typed reads: the default when the value is absent or does not convert.
    bool readBool(const QString& path, bool defaultValue = false) const;
    int readInteger(const QString& path, int defaultValue = 0) const;
    double readFloat(const QString& path, double defaultValue = 0) const;
    QString readString(const QString& path, const QString& defaultValue = QString()) const;
    QByteArray readBinary(const QString& path) const;
    void writeBool(const QString& path, bool value) { setValue(path, value); }
    void writeInteger(const QString& path, int value) { setValue(path, value); }
    void writeFloat(const QString& path, double value) { setValue(path, value); }
    void writeString(const QString& path, const QString& value) { setValue(path, value); }
    void writeBinary(const QString& path, const QByteArray& value) { setValue(path, value); }

    // Removes the section (with all below it) or the value of that path; false
    // when there was none. A section wins over a value of the same name.
    bool deleteKey(const QString& path);
    void clear();
    // Names directly below a section, in the order they were first written.
    QStringList sectionNames(const QString& path = QString()) const;
    QStringList valueNames(const QString& path = QString()) const;

    // The whole tree in its stored form, and back. loadFromBytes replaces the
    // contents only when the block is a whole, undamaged store.
    QByteArray saveToBytes() const;
    bool loadFromBytes(const QByteArray& data);
    // The file is replaced as a whole, its folder made when missing; false with
    // the reason in error when it cannot be written.
    bool saveToFile(const QString& fileName, QString* error = nullptr) const;
    // False (contents unchanged) when the file is missing, unreadable or not a store.
    bool loadFromFile(const QString& fileName);

    struct Section;

private:
    std::unique_ptr<Section> root_;
};

// Keeps the values of named properties of its owner in the section
// "\" + rootSection of a store, each as a value named after the property.
class TZxPropertySaver : public QObject
{
public:
    using Reader = std::function<QVariant()>;
    using Writer = std::function<void(const QVariant& value)>;

    explicit TZxPropertySaver(QObject* owner = nullptr);

    TZxPropertyStore* storage() const { return storage_; }
    void setStorage(TZxPropertyStore* storage) { storage_ = storage; }
    QString rootSection() const { return rootSection_; }
    void setRootSection(const QString& section) { rootSection_ = section; }

    // A property to keep: how to read its value and how to put a stored one back.
    // A second entry of the same name replaces the first.
    void addProperty(const QString& name, Reader reader, Writer writer);
    void removeProperty(const QString& name);
    QStringList properties() const;

    // Writes every property's value; throws std::logic_error without a store.
    void save();
    // Gives every property its stored value (those never stored stay as they
    // are); throws std::logic_error without a store.
    void load();

private:
    struct Entry
    {
        QString name;
        Reader reader;
        Writer writer;
    };
    QString pathOf(const QString& name) const;

    QPointer<TZxPropertyStore> storage_;
    QString rootSection_ = QStringLiteral("properties");
    std::vector<Entry> entries_;
};
