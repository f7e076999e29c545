// The windows of one owner's monthly income-tax advance declaration with its
// PIT-5/A annex (edition 7): the positions on the form's pages, each an edit
// bound to its field. TfrmPreViewPIT holds what the PIT-5 and the PIT-5L window
// share: the two rows and their opening, the header from the owner, the income
// sources from typed months or a firm's books, the annex tab, the office chooser
// of position 5, leaving an amount that recalculates, the corrections of P19
// and P20 kept until "&Przelicz", and saving both rows in one transaction. The
// rows stay in edit state, locked for other workstations, until the window
// closes; a declaration locked elsewhere opens read-only.
//
// TfrmPreViewPIT5_V15 is the PIT-5 (edition 15): business and letting sources,
// the tax by the scale of the year.
#pragma once

#include "platform/widgets/Form.h"

#include <QPointer>
#include <QSet>
#include <QVariantMap>
#include <memory>
#include <span>
#include <vector>

class QFormLayout;
class QPushButton;
class QScrollArea;
class QTabWidget;

namespace db {
class Table;
}
namespace widgets {
class DataSourceComponent;
}
struct TPit5Kwoty;

// One income source of the owner as the query of shares and sources gives it.
struct TPitZrodlo
{
    QString Nip, Regon, Nazwa, Miejsce;
    double Udzial = 0;
    double Przychod[12]{}, Koszty[12]{};
    int Numer = 0; // the firm in this program whose books the source is; 0: typed months
    int MiesStart = 1, MiesKoniec = 12;
};

class TfrmPreViewPIT : public widgets::Form
{
public:
    ~TfrmPreViewPIT() override;

    void SetDeklaracja(int Rok, int Miesiac, int OwnerId, bool IsNew);
    // Whether the declaration to edit is stored; says so when it is not, before
    // any window shows (there is nothing to show).
    static bool Stored(const char* Tabela, int Rok, int Miesiac, int OwnerId);

    virtual void CarryFromPrevious() = 0;
    virtual void FillHeaderAndSources() = 0;
    virtual void Recalculate() = 0;
    // The office chooser of the main window; the chosen office becomes POZ_5.
    void dbePoz_5ButtonClick();

    db::Table& tblPit() { return *tblPit_; }
    db::Table& tblPit5A() { return *tblPit5A_; }
    double Poz19Adjust() const { return poz19Adjust_; }

    QTabWidget* pcDeklaracja;
    QTabWidget* pcPit; // the declaration's pages
    QTabWidget* pcPit5A;
    QPushButton* btnPoz_5;
    QPushButton* btnZatwierdz;
    QPushButton* btnAnuluj;
    QPushButton* btnPrzelicz;

protected:
    // What tells the two declarations apart where the window is shared.
    struct Rodzaj
    {
        const char* Nazwa;    // "PIT-5", "PIT-5L": the window's and the tab's caption
        const char* Tabela;   // the declaration table
        int Wersja;           // WERSJA of a new declaration row
        int Deklaracja;       // DEKLARACJA of its annex row
        const char* ZestSald; // the work table of the books' turnover list
        int PozCalkowita;     // the base, shown in whole złoty
        int PozZero;          // an empty one is stored as 0
    };
    struct Strona
    {
        QScrollArea* scroll;
        QWidget* inner;
        QFormLayout* form;
    };

    TfrmPreViewPIT(const Rodzaj& R, QWidget* parent);

    Strona addPage(QTabWidget* Tabs, const QString& Caption);
    // An edit of POZ_<Name> on the page; Recalculates: leaving it changed recalculates.
    QWidget* addPosition(Strona& Page, bool Annex, const QString& Name, bool ReadOnly, bool Recalculates);
    // The declaration's pages: positions From..To of each (2 and 3 are not fields);
    // the office chooser follows position 5.
    void buildPages(std::span<const std::pair<int, int>> Pages, const QSet<int>& Computed,
                    const QSet<int>& Recalculating);
    void buildAnnex();

    // Positions 1 and 4 to 18 and the annex's 1 and 4 to 8 from the owner.
    void fillHeader();
    // Up to Limit sources of a type (0 business, 2 letting) in the order of their first month.
    std::vector<TPitZrodlo> readZrodla(int Typ, int Limit) const;
    // The source's income and costs from its first month to the declaration's
    // (its share's last when earlier); from the books when FromBooks and it has a firm.
    void sourceAmounts(const TPitZrodlo& Z, bool FromBooks, double& Income, double& Costs) const;
    // A business source's nine positions from Base on (tax number .. costs shared).
    static void putBusinessSource(db::Table& T, int Base, const TPitZrodlo& Z, double Income, double Costs);

    // The amount fields of a row by position (index = position); others 0.
    static void readAmounts(const db::Table& T, std::span<double> Values);
    // Writes the positions whose value changed.
    static void writeAmounts(db::Table& T, std::span<const double> Values);
    static QString poz(int n); // "POZ_n"
    // Copies the named fields of the previous month's declaration into the new one.
    void carry(const QStringList& Names);
    double previous(int Poz) const;
    bool hasPrevious() const { return !poprzednia_.isEmpty(); }

    bool editing() const;
    // The page keys: true when the key was taken (it is then 0).
    virtual bool pageKey(int& Key) = 0;
    void openPage(QTabWidget* Tabs, int Page, const QString& Focus);
    void scrollToEnd(QTabWidget* Tabs, int Page);
    QString focusedName() const;

    std::unique_ptr<db::Table> tblPit_, tblPit5A_;
    int rok_ = 0, miesiac_ = 0, owner_ = 0;
    bool nowa_ = true;
    double poz19Adjust_ = 0, poz20Adjust_ = 0;
    bool computing_ = false;

private:
    void formShow();
    void openRows();
    void lockedElsewhere();
    bool formCloseQuery();
    void positionLeft(bool Annex, int Poz);

    Rodzaj rodzaj_;
    widgets::DataSourceComponent* dsPit;
    widgets::DataSourceComponent* dsPit5A;
    QVariantMap poprzednia_; // the previous month's declaration; empty when none
    QPointer<QWidget> leftControl_;
};

class TfrmPreViewPIT5_V15 : public TfrmPreViewPIT
{
public:
    explicit TfrmPreViewPIT5_V15(QWidget* parent = nullptr);

    void SetDeklaracja(int Rok, int Miesiac, int OwnerId, bool IsNew, bool FlatRate19);

    void CarryFromPrevious() override;
    void FillHeaderAndSources() override;
    void Recalculate() override;

    QTabWidget* pcPit5;

protected:
    bool pageKey(int& Key) override;

private:
    bool flatRate19_ = false;
};

// Opens the window on a declaration; true when the user confirmed and it was stored.
bool EditDeklaracjaPIT5(int Year, int Month, int OwnerId, bool IsNew, bool FlatRate19);
