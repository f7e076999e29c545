// The list window whose rows are shown in one grid view. It answers the list
// window base's selection questions from the grid's selection, decides what Enter
// and a double click do (choose or edit), keeps the focused record across a refresh
// and a delete, and adds the printout of the grid, its export to seven file
// formats, selecting all rows and the column search.
//
// The view is bound to the window's data source only while showing, so a derived
// window (or its view) sets the datasets, StartId and SelectedIdsText before Show.
#pragma once

#include "ui/brPanels.h"

#include <memory>

class QStackedWidget;
class QTabWidget;
class QAbstractItemModel;
class TZxButtonPopupMenu;
class TcxGridPopupMenu;
struct TGridExportTable;

namespace widgets {
class GridView;
class GridViewColumn;
class GridStyle;
} // namespace widgets

class TfrmBrCxGrid : public TfrmBrPanels
{
public:
    explicit TfrmBrCxGrid(QWidget* parent = nullptr);
    ~TfrmBrCxGrid() override;

    // ---- components ------------------------------------------------------------------------
    QWidget* pnlGrid;
    QTabWidget* cxpclMain;
    QWidget* tbsMainGrid;
    QWidget* cxGrMain;
    widgets::GridView* cxGvMain;
    widgets::GridViewColumn* cxGvMainID;
    widgets::GridStyle* cxsGRContentEven;
    widgets::GridStyle* cxsGRContentOdd;
    TcxGridPopupMenu* cxGridPmMain;
    QToolButton* sbnPrintGrid;
    QToolButton* sbnExportFromGrid;
    TZxButtonPopupMenu* ZxpmPrint;
    TZxButtonPopupMenu* zxbpmExport;
    QMenu* miDrukuj;
    QMenu* miEksportImport;
    QAction* acnExportFromGrid;
    QAction* acnPrintGrid;
    QAction* acnPrint;
    QAction* acnExportMenu;
    QAction* acnSelectAll;
    QAction* acnUnselectAll;
    QAction* acnSearchGrid;

    // ---- state -----------------------------------------------------------------------------
    bool PreferEdit = true;
    int FocusedIdBeforeDelete = -1;
    int NeighbourIdBeforeDelete = -1;
    int TopRowBeforeDelete = 0;
    bool ForceExportButton = false;
    int StartId = -1;

    // ---- operations descendants override ---------------------------------------------------
    virtual void BeforeGridShown() {}
    // Action: 1 edit, 2 select.
    virtual void ResolveDefaultAction(uint8_t& Action);
    virtual int QueryCustomFlag(bool& Flag);
    // The sorted field names, each once, of the view's columns that are shown,
    // sorted, summed or grouped (View nullptr: cxGvMain).
    virtual QString GetUsedFieldNames(widgets::GridView* View = nullptr);

    int GetSelectedCount() override;
    int GetSelectedId(int Index) override;
    QString GetSelectedIds() override;
    QString GetFieldText(const QString& FieldName, int Index) override;
    QVariant GetFieldValue(const QString& FieldName, int Index) override;
    void SetStartId(int ID) override;
    void AfterDataShown() override;

    // Enter in the view and a double click on a record: choose or edit.
    void RunDefaultAction();
    // Around a delete: where the focus was, and where it goes back to.
    void RememberPosition();
    void RestorePosition();
    // Enables the action when the window's data is open and not empty and the view shows rows.
    void UpdateDataAction(QAction* Action);

    // The grid's contents for export and printing: its shown columns and every row,
    // with all groups opened first.
    TGridExportTable ExportTable();
    // Writes the grid to the file in the format its extension names (txt, html, xml,
    // xls/xlsx, pdf, rtf, tif/tiff; any other: text). The name actually written:
    // text, HTML, XML and workbook files get their format's extension.
    QString ExportToFile(const QString& FileName);

protected:
    void FormShow() override;
    void acnEditExecute() override;
    void acnAddExecute() override;
    void acnDeleteExecute() override;
    void acnEditUpdate(QAction* Action) override;
    void acnRefreshDataExecute() override;

    virtual void acnExportFromGridExecute();
    virtual void acnPrintGridExecute();
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The record row GetFieldText/GetFieldValue read: the Index-th selected row, or
    // the focused row when none is selected; -1 for none or a group row.
    int fieldRow(int Index) const;
    void FocusGrid();
    int RowId(int Row) const;
    void UpdateGridActions();

    std::unique_ptr<QAbstractItemModel> printModel_;
};
