// The list of accounted documents ("Lista dokumentów rozksięgowanych"): the
// documents of one accounted document in a grid and, for the current one, its
// postings, VAT rows with their rate positions, settlement items, tax-book and
// lump-sum rows on tabs below. The user selects and deletes documents, saves
// them all to a file, reads documents from a file and opens the posting report.
// A modal close that confirms writes the selection back into the accounted
// document, which is how the import of posted documents learns the user's choice.
//
// Its view is the patterns' view template over this window.
#pragma once

#include "patterns/uZxAccountPatternIntf.h"
#include "patterns/windows/ZxPatternView.h"
#include "ui/brCxGrid.h"

#include <QHash>
#include <QPointer>

class QSplitter;
class QTabWidget;
class TZxButtonPopupMenu;
class TcxGridPopupMenu;

namespace widgets {
class DataSourceComponent;
class GridView;
class GridViewColumn;
} // namespace widgets

class TZxAccountedDocListFrm : public TfrmBrCxGrid
{
public:
    // Opening more documents than this shows the waiting window meanwhile.
    static constexpr int WaitThreshold = 500;
    static constexpr int HelpContext = 217;

    explicit TZxAccountedDocListFrm(QWidget* parent = nullptr);
    ~TZxAccountedDocListFrm() override;

    // ---- components ------------------------------------------------------------------------
    widgets::GridViewColumn* cxGvMainNUMER_KOLEJNY;
    QSplitter* splMain;
    QTabWidget* cxpcDetails;
    QWidget* tbsDekrety;
    QWidget* tbsVAT;
    QWidget* tbsRozrachunki;
    QWidget* tbsKsiega;
    QWidget* tbsRyczalt;
    QSplitter* splVAT;
    widgets::GridView* cxGvDekrety;
    widgets::GridView* cxGvVAT;
    widgets::GridView* cxGvVATPos;
    widgets::GridView* cxGvRozrach;
    widgets::GridView* cxGvKsiega;
    widgets::GridView* cxGvRyczalt;
    widgets::DataSourceComponent* dseDekrety;
    widgets::DataSourceComponent* dseVAT;
    widgets::DataSourceComponent* dsePosVat;
    widgets::DataSourceComponent* dseRozrachunki;
    widgets::DataSourceComponent* dseKsiega;
    widgets::DataSourceComponent* dseRyczalt;
    QAction* acnSaveToFile;
    QAction* acnShowReport;
    QAction* acnLoadFromFile;
    QPushButton* btnOperacje;
    TZxButtonPopupMenu* pmOperacje;
    QAction* miOperacjeReportSeparator;
    QMenu* miOperacje;

    // The accounted document shown; every action does nothing without it.
    ZxPtr<IZxAccountedDoc> AccountedDoc;

    // The item lists of the coded columns; the view calls it once it has given
    // the window its accounted document, before it binds the data sources.
    void SetupLookups();
    // Binds the data sources to the accounted document's data sets (the tax book
    // and the lump sum only with withBooks) and gives their fields the texts the
    // columns show.
    void BindDataSets(bool withBooks);
    // Lets go of every data set, so that nothing points into a released document.
    void UnbindDataSets();

    void AfterDataShown() override;
    // What its view calls: a modal list also shows the tax book and the lump sum.
    void BindData(IZxAccountedDoc* doc, bool modal);
    void UnbindData();
    void ViewKeyDown(int& Key, Qt::KeyboardModifiers Shift) { FormKeyDown(Key, Shift); }

protected:
    void FormShow() override;
    void acnDeleteExecute() override;
    void acnRefreshDataExecute() override {}
    // Shown on its own and hosted by nobody, the list closes itself.
    void acnCloseExecute() override;

private:
    bool FormCloseQuery();
    void acnSaveToFileExecute();
    void acnLoadFromFileExecute();
    void acnShowReportExecute();
    widgets::GridView* addDetailGrid(QWidget* parent, const QString& name,
                                     widgets::DataSourceComponent* source);
    // The NUMER_KOLEJNY of a record row of the main grid; nothing for a group row.
    QVariant numberAt(int row) const;

    QHash<QString, QString> kolumnaItems_;
    QHash<QString, QString> typRozrItems_;
    QHash<QString, QString> typRejItems_;
    QHash<QString, QString> typZakupuItems_;
    QHash<QString, QString> typSprzedazyItems_;
};

using TZxAccountedDocListView = TZxPatternView<TZxAccountedDocListFrm, IZxAccountedDoc>;

// The object behind INT_ZX_ACCOUNTED_DOC_LIST_VIEW.
ZxPtr<IUnknown> NewAccountedDocListView();
