// The grid layouts of the pattern editor and the pattern list, kept in the
// pattern set's companion file (its name with ".dat"): read when the window is
// shown, written back when it closes, through the framework's layout store. A
// set without such a name (no folder or no file part) keeps nothing. Values of
// the window's own store (its splitters) ride along in the same file.
#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <utility>

class IZxAccountPattern;
class TZxPropertyStore;
namespace widgets {
class GridView;
}

class TZxPatternLayoutFile
{
public:
    // A grid and the key of its layout ("\grid\dekrety").
    void Add(widgets::GridView* View, const QString& Key);
    // A value of the window's store kept in the file too ("\root\variables\…").
    void AddValue(const QString& Path);
    // The file's values into the window's store (before the window restores from it).
    void LoadValues(IZxAccountPattern* Set, TZxPropertyStore* WindowStore);
    // True when the file was there and every grid took its stored layout.
    bool Load(IZxAccountPattern* Set);
    // True when the file was written; the window's values (when given) go with it.
    bool Save(IZxAccountPattern* Set, TZxPropertyStore* WindowStore = nullptr);

    static QString FileName(IZxAccountPattern* Set);

private:
    QList<std::pair<QPointer<widgets::GridView>, QString>> grids_;
    QStringList values_;
};
