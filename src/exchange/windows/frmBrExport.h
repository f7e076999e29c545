// The window "Eksport do pliku .dbf" in which the user picks the source records
// of one export run: one page per sibling module, a grid of parents
// (warehouses, departments) where the module has them and the document grids,
// each with its filter (exchange/ZoFiltr.h) kept in the user's expfilter.ini.
// Confirming hands the marked keys of every grid to the run (TEksport::Wybor).
#pragma once

#include "exchange/ModulDane.h"
#include "exchange/ZoFiltr.h"
#include "platform/widgets/Form.h"

#include <QList>
#include <QSet>
#include <QString>
#include <memory>

class QMenu;
class QPushButton;
class QTabWidget;
class TBitSelect;
class TDBGridSel;
class TEksport;

namespace db {
class MemTable;
}
namespace listkit {
class ActionTable;
class GridTools;
} // namespace listkit
namespace widgets {
class DataSourceComponent;
}

class TfrmBrExport : public widgets::Form
{
public:
    explicit TfrmBrExport(TEksport& E, QWidget* parent = nullptr);
    ~TfrmBrExport() override; // saves the filters

    // One grid of the page: the framework's selection grid over a memory table of
    // the rows shown (field "LP", the row of Dane + 1, numbers the marks), with the
    // shared tools (marking, columns Ctrl+K, search Ctrl+S, text export Ctrl+E)
    // and, for a document grid, the filter (Ctrl+F).
    struct Siatka
    {
        TSiatkaWyboru Dane;
        TDBGridSel* Grid = nullptr;
        QPushButton* BtnFiltr = nullptr;
        TZoFiltr* Filtr = nullptr;
        QList<int> Widoczne; // rows of Dane shown, in order
        QSet<QString> Wybrane;
        std::shared_ptr<db::MemTable> Tabela;
        widgets::DataSourceComponent* Zrodlo = nullptr;
        TBitSelect* Znaczniki = nullptr;
        std::shared_ptr<listkit::GridTools> Narzedzia;
        std::shared_ptr<listkit::ActionTable> Akcje;
        QMenu* Menu = nullptr;
    };

    QTabWidget* nbExport;
    QPushButton *btnZatwierdz, *btnAnuluj;
    TZoFiltr FFiltr1, FFiltr2, FFiltr3;
    QString FPlikFiltru, FSekcjaFiltru;

    // Reads the page's grids from the run's open data; false (said) when it cannot.
    bool Wczytaj();
    Siatka* Znajdz(const QString& Nazwa);
    const QList<Siatka>& Siatki() const { return siatki_; }

    // Shows the grid's records that its parent's selection and its filter accept
    // and clears its selection.
    void Zastosuj(Siatka& S);
    void Przelacz(Siatka& S, int Wiersz); // Space on a shown row
    void ZaznaczWszystkie(Siatka& S, bool Stan); // + and -: only the shown rows
    // The filter dialog of a document grid, with the payroll and register pages'
    // copy questions.
    void Filtruj(Siatka& S);
    // The grid's shown columns into its text file ("EksportWX_KpKw.txt"…).
    void EksportujTekst(Siatka& S);
    // "&Zatwierdź" follows every document grid of the page.
    void OdswiezPrzyciski();
    // The marked keys into the run's selection.
    void DoWyboru() const;

private:
    void pokaz(Siatka& S);
    void wybranoW(Siatka& S);
    void zbuduj(Siatka& S, QWidget* panel);
    void wczytajTabele(Siatka& S);

    TEksport& e_;
    QList<Siatka> siatki_;
};

// The selection step of a run: the window over the run's data; true when confirmed.
bool WybierzDoEksportu(TEksport& E);
