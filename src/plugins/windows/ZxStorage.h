// The layout storage of a window: a component that gathers the layout of the
// window's grid view and whatever its property saver keeps into a settings
// store, and persists the whole store in a file, and later reads it back and
// gives the window its layout again.
//
// Two ways to persist. The file way (LoadSettingsFromFile, SaveSettingsToFile)
// works in every run; the posting-pattern windows keep their grid layouts that
// way. The per-user database way (LoadSettings, SaveSettings, DeleteUserSettings)
// needs a settings transaction handed out by a settings-connection provider,
// and this program has neither: those operations check the component's set-up
// and then read and write nothing, so such windows open with their designed
// layout. The table and generator names stay as the window bases set them.
//
// Values kept for a grid view under its key K (a trailing backslash added when
// missing): K + "cxgrid" (the columns: visibility, width, alignment, sorting,
// grouping, summaries; the footer and the grouping box), the view options
// (RowAutoHeight, MultiSelect, InvertSelect, ShowGrid, GridOddStyle, Preview,
// Group_Footers_Mode, GrpAlwaysExpanded, FocusedColumnIndex), the view's column
// search parameters (GvSearch…) and GridVersion.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class TZxPropertyStore;
class TZxPropertySaver;
namespace widgets {
class GridView;
}

class TZxStorage : public QObject
{
public:
    // Written with every grid layout; a stored layout without it, or with a
    // smaller number, is of the old form.
    static constexpr int GridVersion = 516;

    explicit TZxStorage(QObject* owner = nullptr);
    ~TZxStorage() override;

    // ---- components (each cleared when it is destroyed) -----------------------------------
    // The database transaction of the per-user way; no kind of object enables it here.
    QObject* connection() const { return connection_; }
    void setConnection(QObject* connection) { connection_ = connection; }
    widgets::GridView* gridView() const;
    void setGridView(widgets::GridView* view);
    QString gridStorageKey() const { return gridStorageKey_; }
    void setGridStorageKey(const QString& key) { gridStorageKey_ = key; }
    TZxPropertySaver* propSaver() const;
    void setPropSaver(TZxPropertySaver* saver);
    TZxPropertyStore* storage() const;
    void setStorage(TZxPropertyStore* storage);

    // ---- the per-user tables (kept for the window bases' set-up) ---------------------------
    QString blobTableName() const { return blobTableName_; }
    void setBlobTableName(const QString& name) { blobTableName_ = name; }
    QString blobTableGenerator() const { return blobTableGenerator_; }
    void setBlobTableGenerator(const QString& name) { blobTableGenerator_ = name; }
    QString userSettingsTableName() const { return userSettingsTableName_; }
    void setUserSettingsTableName(const QString& name) { userSettingsTableName_ = name; }
    QString userSettingsTableGenerator() const { return userSettingsTableGenerator_; }
    void setUserSettingsTableGenerator(const QString& name) { userSettingsTableGenerator_ = name; }

    // ---- the per-user way -------------------------------------------------------------------
    // Throws std::runtime_error when the set-up is incomplete ("\"Transaction\"
    // must have a value.", then the four names). Nothing is read: false.
    bool LoadSettings(int UserID, int SettingsType);
    // Checks the set-up and gathers the layout into the store; nothing can be
    // written, so the result is false.
    bool SaveSettings(int UserID, int SettingsType, bool Commit);
    // Without a settings transaction: false, nothing deleted.
    bool DeleteUserSettings(int UserID, int SettingsType, bool Commit);
    void CheckProperties() const;

    // ---- the file way -----------------------------------------------------------------------
    // False (the window unchanged) without a store or when the file is missing
    // or is no settings file; otherwise the layout is applied and the result is true.
    bool LoadSettingsFromFile(const QString& FileName);
    // False without a store; otherwise the layout is gathered and the store
    // written to the file (its folder made when missing); true when every step succeeded.
    bool SaveSettingsToFile(const QString& FileName);

    // ---- single steps -----------------------------------------------------------------------
    // Gives the grid view the values stored under Key; false when there are
    // none (the view stays as it is). A damaged column layout throws std::runtime_error.
    bool LoadGridView(widgets::GridView* View, const QString& Key);
    bool SaveGridView(widgets::GridView* View, const QString& Key);
    // The property saver restores its values; false without one or when it fails.
    bool LoadPropSaver();
    // A binary value of the store (empty when absent), and writing one.
    QByteArray ReadStream(const QString& Key) const;
    void WriteStream(const QString& Key, const QByteArray& Stream);

    // Loads the grid view and the property saver in that order; a failure shows
    // "Podczas odczytu parametrów okna wystąpił błąd o treści:…" and gives false.
    bool ApplySettings();
    // Gathers the grid view and the property saver, then persists the store
    // through persist; a failure of the grid step shows "Podczas zapisu
    // parametrów okna wystąpił błąd o treści:…". True when every step succeeded.
    bool StoreAll(const std::function<bool()>& persist);

    // The state last handed to the per-user operations (-1 until set).
    int userId() const { return userId_; }
    int settingsType() const { return settingsType_; }

private:
    QPointer<QObject> connection_;
    QPointer<widgets::GridView> gridView_;
    QPointer<TZxPropertySaver> propSaver_;
    QPointer<TZxPropertyStore> storage_;
    QString gridStorageKey_;
    QString blobTableName_ = QStringLiteral("ZX_SETTINGS");
    QString blobTableGenerator_ = QStringLiteral("ZX_SETTINGS_ID_GEN");
    QString userSettingsTableName_ = QStringLiteral("ZX_USER_SETTINGS");
    QString userSettingsTableGenerator_ = QStringLiteral("ZX_USER_SETTINGS_ID_GEN");
    int userId_ = -1;
    int settingsType_ = -1;
    bool commit_ = false;
};
