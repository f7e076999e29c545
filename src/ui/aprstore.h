// The automatic properties store of a window: chosen properties of chosen
// components (panel sizes and visibility, grid columns, chosen options) kept
// between runs in a section of an INI file, or of the registry stand-in's user
// file. The window lists per component the property names to keep; when it opens
// it points the store at the user's settings file, switches it on and restores;
// the store saves again when the window closes.
//
// Values are kept as the form text writes them: numbers, True/False, identifiers
// (wsMaximized, [fsBold]), quoted texts ('Konto'#39's', broken into lines of 64
// characters), one key per value: "<component>.<property>" for a simple value
// ("@" and the keys "<component>.@<property>1", 2… for a text over several
// lines), "<component>.<property>(<n>)" for the lines of a string list,
// "<component>.<property><item(<n>)>.<item property>" for the items of a
// collection (grid columns), "<component>.<property>{}" naming the section of the
// binary file that holds binary data as lines of hexadecimal digits. A value that
// starts with a quote is written in one more pair of quotes (INI reading drops one).
//
// How a component's property turns into values and back is a table of handlers
// by class and property name (the geometry, visibility, texts, check states,
// indexes, lists, fonts and window state of Qt's widgets, the data grid's columns,
// and any Qt property of the same name); classes built later register theirs.
#pragma once

#include <QByteArray>
#include "platform/sys/Assert.h"
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

struct TStoredProperty;

// One kept property value in form-text terms.
struct TStoredValue
{
    enum Kind { Simple, StringList, Collection, Binary };
    Kind kind = Simple;
    // Simple: the value's lines (more than one for a text over 64 characters);
    // StringList: the lines of all its items, an item over several lines ending in " +".
    QStringList lines;
    std::vector<std::vector<TStoredProperty>> items; // Collection: each item's properties
    QByteArray data;                                 // Binary
};

struct TStoredProperty
{
    QString path; // relative to the component or item: "Width", "Font.Height", "Items", "Columns"
    TStoredValue value;
};

// Form-text forms of values, for handlers.
QStringList FormTextString(const QString& value);
QString ParseFormTextString(const QStringList& lines, bool* ok = nullptr);
QStringList FormTextStringList(const QStringList& items);
QStringList ParseFormTextStringList(const QStringList& lines);
inline QString FormTextBool(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}
bool ParseFormTextBool(const QString& text, bool* ok = nullptr);
TStoredProperty SimpleProperty(const QString& path, const QString& text);
TStoredProperty TextProperty(const QString& path, const QString& text);

// Reader: the property's values (false: the component has no such property).
// Writer: applies the values read back for one top-level property (all its paths).
using StoredPropertyReader = std::function<bool(QObject* component, std::vector<TStoredProperty>& out)>;
using StoredPropertyWriter =
    std::function<void(QObject* component, const std::vector<TStoredProperty>& values)>;
using StoredPropertyMatch = bool (*)(const QObject*);
// Later registrations win; the name is compared without regard to case.
void RegisterStoredProperty(StoredPropertyMatch matches, const QString& name, StoredPropertyReader reader,
                            StoredPropertyWriter writer);
template <class T>
void RegisterStoredProperty(const QString& name, StoredPropertyReader reader, StoredPropertyWriter writer)
{
    RegisterStoredProperty([](const QObject* o) { return dynamic_cast<const T*>(o) != nullptr; }, name,
                           std::move(reader), std::move(writer));
}

// A component and the names of its properties to keep.
class TAutoObjectStore
{
public:
    explicit TAutoObjectStore(QObject* owner = nullptr, QObject* component = nullptr)
        : owner_(owner), component_(component)
    {
    }
    QObject* component() const { return component_.data(); }
    // A new component starts with no properties listed.
    void setComponent(QObject* component);
    // The component is the owner window itself.
    bool isForm() const { return component_ && component_ == owner_; }
    const QStringList& storedProp() const { return storedProp_; }
    void setStoredProp(const QStringList& names) { storedProp_ = names; }

private:
    friend class TAutoObjectsStore;
    QObject* owner_;
    QPointer<QObject> component_;
    QStringList storedProp_;
};

class TAutoObjectsStore
{
public:
    explicit TAutoObjectsStore(QObject* owner = nullptr) : owner_(owner) {}
    TAutoObjectsStore(const TAutoObjectsStore& other) = default;
    TAutoObjectsStore&
    operator=(const TAutoObjectsStore& other); // copies components and lists, keeps the owner

    TAutoObjectStore* Find(QObject* component);
    // The item of the component (made when missing), with these names listed.
    TAutoObjectStore& Add(QObject* component, const QStringList& storedProp = {});
    void Delete(QObject* component);
    int count() const { return int(items_.size()); }
    TAutoObjectStore& at(int index)
    {
        ZO_ASSERT(index >= 0 && index < count());
        return items_[size_t(index)];
    }
    // Forgets the items whose component is gone.
    void purge();

private:
    QObject* owner_;
    std::vector<TAutoObjectStore> items_;
};

class TAutoPropertiesStore : public QObject
{
public:
    explicit TAutoPropertiesStore(QObject* owner);
    ~TAutoPropertiesStore() override;

    // Restore on loading and save on closing.
    bool active() const { return active_; }
    void setActive(bool active) { active_ = active; }
    // The INI file of binary values; default: the program's name + ".BIN".
    QString binaryFileName() const;
    void setBinaryFileName(const QString& name) { binaryFileName_ = name; }
    // The INI file, or with UseRegistry the registry key; default: the program's
    // name + ".INI", or "Software\" + the program's name. A bare file name lies in
    // the configuration folder.
    QString iniFileName() const;
    void setIniFileName(const QString& name) { iniFileName_ = name; }
    // The window's section (or subkey); default: the owner's class name.
    QString iniSection() const;
    void setIniSection(const QString& section) { iniSection_ = section; }
    TAutoObjectsStore& items() { return items_; }
    void setItems(const TAutoObjectsStore& items) { items_ = items; }
    // Keep the values under a key of the registry stand-in's user file.
    bool useRegistry() const { return useRegistry_; }
    void setUseRegistry(bool on) { useRegistry_ = on; }

    std::function<void()> onAfterRestore;
    std::function<void()> onAfterSave;
    std::function<void()> onBeforeRestore;
    std::function<void()> onBeforeSave;

    // Where the values go: the file and its section.
    QString storeFile() const;
    QString storeSection() const;

    void RestoreProperties();
    void SaveProperties();
    bool saved() const { return saved_; }

    // Called by the window once it has set its own handlers: puts the store's
    // handlers in front of the window's close query and release, and restores
    // when Active.
    void Loaded();
    void HookOwnerEvents();
    void UnhookOwnerEvents();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void closeQuery();
    void destroying();
    QObject* findComponent(const QString& name) const;

    bool active_ = false;
    QString binaryFileName_;
    QString iniFileName_;
    QString iniSection_;
    TAutoObjectsStore items_;
    bool useRegistry_ = false;
    bool saved_ = false;
    bool hooked_ = false;
};
