// The context menus of a grid view: the grid popup menu component placed beside
// a view on a window. For a place of the view (a cell, a record, the empty area,
// a column header, the footer, the group-by box) it opens the window's menu
// registered for that place, or one of its own: the column-header menu (sorting,
// grouping, the view options the user may switch, the column chooser, sizing,
// the filter builder and the column search) and the footer menu (the kind of a
// column's summary). The header menu's items act on the menu attached or opened
// last, which is remembered for the whole program, and on the column it was
// opened on.
#pragma once

#include "platform/widgets/GridView.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class QAction;
class QIcon;
class QMenu;

// The pictures of the header menu's items, drawn in code (1 to 14).
QIcon HeaderMenuIcon(int number);

class TcxGridPopupMenu : public QObject
{
public:
    // A menu of the window for some places of one view (view nullptr: of any view).
    struct TPopupMenuInfo
    {
        QPointer<widgets::GridView> view;
        QList<widgets::GridHitType> hitTypes;
        QPointer<QMenu> menu;
    };

    explicit TcxGridPopupMenu(QObject* owner, const QString& name = QString());
    ~TcxGridPopupMenu() override;

    widgets::GridView* grid() const { return grid_; }
    // Attaching takes the name of the view's odd-row style, when it has one, and
    // makes this the last menu.
    void setGrid(widgets::GridView* grid);
    QList<TPopupMenuInfo>& popupMenus() { return popupMenus_; }
    bool useBuiltInPopupMenus() const { return useBuiltIn_; }
    void setUseBuiltInPopupMenus(bool on) { useBuiltIn_ = on; }
    bool alwaysFireOnPopup() const { return alwaysFire_; }
    void setAlwaysFireOnPopup(bool on) { alwaysFire_ = on; }
    // Asked before a menu opens (menu nullptr when there is none for the place,
    // asked then only with alwaysFireOnPopup); allowPopup false keeps it shut.
    std::function<void(QMenu* menu, const widgets::GridHit& hit, const QPoint& globalPos, bool& allowPopup)>
        onPopup;

    const QString& oddStyleName() const { return oddStyleName_; }
    void setOddStyleName(const QString& name) { oddStyleName_ = name; }
    // The column the "Opisy" item shows as the description line; empty: no item.
    const QString& previewColumnName() const { return previewColumnName_; }
    void setPreviewColumnName(const QString& name) { previewColumnName_ = name; }

    // A menu asked for at pos (view coordinates): from the keyboard the place is the
    // focused cell (or record), or the empty area when no row is focused; with the
    // mouse the place under pos. True when a menu opened.
    bool Popup(const QPoint& pos, bool byKeyboard);
    bool PopupAt(const widgets::GridHit& hit, const QPoint& globalPos);

    QMenu* headerMenu() const;
    QMenu* footerMenu() const;
    // The view and column the menu was last opened on.
    widgets::GridView* hitView() const { return hitView_; }
    widgets::GridViewColumn* hitColumn() const { return hitColumn_; }

    // The grid popup menu attached or opened last (nullptr once it is gone).
    static TcxGridPopupMenu* last();

private:
    class Menus;
    void updateHeaderMenu();
    void updateFooterMenu();

    QPointer<widgets::GridView> grid_;
    QList<TPopupMenuInfo> popupMenus_;
    bool useBuiltIn_ = true;
    bool alwaysFire_ = false;
    QString oddStyleName_;
    QString previewColumnName_;
    QPointer<widgets::GridView> hitView_;
    QPointer<widgets::GridViewColumn> hitColumn_;
    std::unique_ptr<Menus> menus_;
};
