// The document browser "Dokumenty - [ Przeglądanie i księgowanie ]": the
// documents of the fiscal year on the left, the postings of the current one on
// the right. Documents are filtered, marked, edited, deleted, summed, printed,
// exported and imported here, and posted to the journal; typing the unposting
// access code first turns posting into unposting.
#pragma once

#include "documents/DokFilter.h"
#include "platform/widgets/Form.h"
#include "ui/ListWindowBase.h"

#include <QPointer>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QSplitter;
class QTimer;
class QToolButton;
class TAutoPropertiesStore;
class TBitSelect;
class TDBGridSel;
class TGridColumns;
class TGridSearch;
class TZoFilterButton;

namespace db {
class Dataset;
class Query;
} // namespace db
namespace widgets {
class DataSourceComponent;
}

class TfrmBrowseDokPrzeglad : public listkit::TListWindowBase
{
public:
    explicit TfrmBrowseDokPrzeglad(QWidget* parent = nullptr);
    ~TfrmBrowseDokPrzeglad() override;

    static constexpr int HelpContext = 1300;

    // ---- components -------------------------------------------------------------------
    QLabel* pnlDokumenty; // the header over the documents
    QSplitter* splMain;
    QWidget* pnlZapisy;
    widgets::DataSourceComponent* dseDokumenty;
    widgets::DataSourceComponent* dseZapisy;
    TDBGridSel* dbgDokumenty;
    TDBGridSel* dbgZapisy;
    QToolButton* sbnZaznacz;
    QToolButton* sbnZaznaczAll;
    QToolButton* sbnOdznaczAll;
    TZoFilterButton* sbnFiltrDok;
    QToolButton* sbnDruk;
    QToolButton* sbnEksportDok;
    QToolButton* sbnExportZapis;
    QToolButton* sbnEksportXml;
    TGridColumns* gcKolumnyDok;
    TGridColumns* gcKolumnyPoz;
    TGridSearch* gsSzukajDok;
    TGridSearch* gsSzukajPoz;
    QToolButton* sbnPomoc;
    QPushButton* btnEdycja;
    QPushButton* btnNowy;
    QPushButton* btnUsun;
    QPushButton* btnKsieguj;
    QPushButton* btnSumuj;
    QPushButton* btnEksportXML;
    QPushButton* btnImportXML;
    QPushButton* btnZamknij;
    QAction* acnEdycja;
    QAction* acnNowy;
    QAction* acnUsun;
    QAction* acnZamknij;
    QAction* acnKsieguj;
    QAction* acnSumuj;
    QAction* acnEksportXML;
    QAction* acnImportXML;
    QMenu* pumFunkcje;
    QMenu* miSortuj;
    QAction* miSortSymbol;
    QAction* miSortNumer;
    QAction* miSortData;
    QAction* miSzukaj;
    QAction* miPomoc;
    QAction* miKolumny; // the window's keys Ctrl+W, Ctrl+E, Ctrl+F and Ctrl+D that the hints name
    QAction* miEksport;
    QAction* miFiltr;
    QAction* miDruk;
    QTimer* tmrRefreshDekrety;
    TAutoPropertiesStore* apsDok;

    // ---- state ------------------------------------------------------------------------
    QString KeyBuffer;
    rFltDok Criteria;   // of the filter in force
    QString FilterText; // its expression on the documents table
    bool Busy = false;  // an action runs

    // ---- operations -----------------------------------------------------------------
    // Enables what needs documents to act on.
    void EnableActions();
    // Reads the current document's postings into the right pane (what the timer runs).
    void RefreshDekrety();
    // Puts the criteria's filter on the documents table.
    void ApplyFilter();
    void Filtruj();
    void Ksieguj();
    void Usun();
    void Sumuj();
    void Drukuj();
    void EksportXML();
    void ImportXML();
    void EksportSQL();
    // Whether the logged-in user may delete a document entered by Operator:
    // right 24 for his own documents, right 114 for those of other users.
    static bool CanDeleteDokument(const QString& Operator);
    // The record filters: the proof-number text, and only marked documents.
    void FilterByNumerDow(db::Dataset& DataSet, bool& Accept);
    void FilterMarked(db::Dataset& DataSet, bool& Accept);

private:
    void FormShow();
    void KeyDown(int& Key, Qt::KeyboardModifiers Shift);
    void SetHeader();
    void Edytuj(int Mode);
    TDBGridSel* FocusedGrid() const;
    int CurrentId() const;
    TBitSelect* Marks() const;
    void exportGrid(TDBGridSel* grid, const QString& file);

    std::unique_ptr<listkit::GridTools> zapisyTools_; // the postings pane's tools

    QPointer<QWidget> leftControl_;
    bool refreshing_ = false; // the postings pane is being read: moves do not restart the timer
    bool shown_ = false;
};

extern QPointer<TfrmBrowseDokPrzeglad> frmBrowseDokPrzeglad;

// The open browser, or nullptr.
TfrmBrowseDokPrzeglad* DokBrowser();
// Opens the browser as an MDI child, or brings the open one to the front.
void ShowDokumenty();

// The printout "Dekretacja wybranych dokumentów" of the marked documents that
// Documents yields, with their postings read through Postings (parameter IDDOK);
// previewed, or printed at once with the user's setting DRUKBEZP "T".
void PrintDokumenty(db::Dataset& Documents, db::Query& Postings, TBitSelect& Marks);
