/*
 * Carries grid layouts and a few window values between a window and the data file whose name the
 * pattern set supplies. Add and AddValue register what takes part, so they have to run before the
 * loading and saving methods, which walk those two lists. Reading and writing go through a
 * property store created for the one call, so nothing from the file is kept in memory between
 * calls. Grids are held by guarded pointers, and one destroyed in the meantime is skipped.
 */
#include "patterns/windows/uZxPatternLayoutFile.h"

#include "patterns/uZxAccountPatternIntf.h"
#include "platform/widgets/GridView.h"
#include "plugins/ZxPropertyStore.h"
#include "plugins/windows/ZxStorage.h"

#include <QFileInfo>
#include <exception>

void TZxPatternLayoutFile::Add(widgets::GridView* View, const QString& Key)
{
    grids_.append({View, Key});
}

void TZxPatternLayoutFile::AddValue(const QString& Path)
{
    values_ << Path;
}

void TZxPatternLayoutFile::LoadValues(IZxAccountPattern* Set, TZxPropertyStore* WindowStore)
{
    const QString name = FileName(Set);
    if (!WindowStore || values_.isEmpty() || name.isEmpty() || !QFileInfo::exists(name)) return;
    TZxPropertyStore store;
    if (!store.loadFromFile(name)) return;
    // A path the file lacks is passed over, so the window store keeps what it already holds there.
    for (const QString& path : values_)
        if (store.hasValue(path)) WindowStore->setValue(path, store.value(path));
}

QString TZxPatternLayoutFile::FileName(IZxAccountPattern* Set)
{
    QString name;
    if (Set) Set->GetDataFileName(name);
    return name;
}

bool TZxPatternLayoutFile::Load(IZxAccountPattern* Set)
{
    const QString name = FileName(Set);
    if (name.isEmpty() || !QFileInfo::exists(name)) return false;
    TZxPropertyStore store;
    if (!store.loadFromFile(name)) return false;
    TZxStorage storage;
    storage.setStorage(&store);
    bool all = true;
    // A grid that fails only turns the result false; the loop goes on, so the others still get
    // their layouts.
    for (const auto& [view, key] : grids_) {
        if (!view) continue;
        try {
            if (!storage.LoadGridView(view, key)) all = false;
        } catch (const std::exception&) {
            // A damaged layout leaves the grid as it was designed.
            all = false;
        }
    }
    return all;
}

bool TZxPatternLayoutFile::Save(IZxAccountPattern* Set, TZxPropertyStore* WindowStore)
{
    const QString name = FileName(Set);
    if (name.isEmpty()) return false;
    TZxPropertyStore store;
    // The other window's layouts in the same file stay.
    if (QFileInfo::exists(name)) store.loadFromFile(name);
    TZxStorage storage;
    storage.setStorage(&store);
    for (const auto& [view, key] : grids_) {
        if (!view) continue;
        try {
            storage.SaveGridView(view, key);
        } catch (const std::exception&) {
            return false;
        }
    }
    // A value the window store lacks is not written, so an entry loaded from the file stays as it
    // was.
    if (WindowStore)
        for (const QString& path : values_)
            if (WindowStore->hasValue(path)) store.setValue(path, WindowStore->value(path));
    return store.saveToFile(name);
}
