// The windows of one owner's monthly income-tax advance declaration with its
// PIT-5/A annex (edition 7) over its run (TPitRun): the positions on the form's
// pages, each an edit bound to the run's rows. TfrmPreViewPIT holds what the
// PIT-5 and the PIT-5L window share: the annex tab, the office chooser of
// position 5, leaving an amount that recalculates (a change of P19 or P20 kept
// as the user's correction until "&Przelicz"), the page keys. The rows stay in
// edit state, locked for other workstations, until the window closes; a
// declaration locked elsewhere opens read-only.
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
class TPitRun;
class TPit5Run;
class TPit5LRun;

class TfrmPreViewPIT : public widgets::Form
{
public:
    ~TfrmPreViewPIT() override;

    void SetDeklaracja(int Rok, int Miesiac, int OwnerId, bool IsNew);
    // Whether the declaration to edit is stored; says so when it is not, before
    // the window shows (there is nothing to show).
    bool Stored();

    // The derived positions again; a finding (no tax scale) is shown.
    void Recalculate();
    // The office chooser of the main window; the chosen office becomes POZ_5.
    void dbePoz_5ButtonClick();

    db::Table& tblPit();
    db::Table& tblPit5A();
    double Poz19Adjust() const;
    TPitRun& Run() { return *run_; }

    QTabWidget* pcDeklaracja;
    QTabWidget* pcPit; // the declaration's pages
    QTabWidget* pcPit5A;
    QPushButton* btnPoz_5;
    QPushButton* btnZatwierdz;
    QPushButton* btnAnuluj;
    QPushButton* btnPrzelicz;

protected:
    struct Strona
    {
        QScrollArea* scroll;
        QWidget* inner;
        QFormLayout* form;
    };

    TfrmPreViewPIT(std::unique_ptr<TPitRun> Run, QWidget* parent);

    Strona addPage(QTabWidget* Tabs, const QString& Caption);
    // An edit of POZ_<Name> on the page; Recalculates: leaving it changed recalculates.
    QWidget* addPosition(Strona& Page, bool Annex, const QString& Name, bool ReadOnly, bool Recalculates);
    // The declaration's pages: positions From..To of each (2 and 3 are not fields);
    // the office chooser follows position 5.
    void buildPages(std::span<const std::pair<int, int>> Pages, const QSet<int>& Computed,
                    const QSet<int>& Recalculating);
    void buildAnnex();

    bool editing() const;
    // The page keys: true when the key was taken (it is then 0).
    virtual bool pageKey(int& Key) = 0;
    void openPage(QTabWidget* Tabs, int Page, const QString& Focus);
    void scrollToEnd(QTabWidget* Tabs, int Page);
    QString focusedName() const;

    std::unique_ptr<TPitRun> run_;
    bool nowa_ = true;
    bool computing_ = false;

private:
    void formShow();
    void setFormats();
    void lockedElsewhere();
    bool formCloseQuery();
    void positionLeft(bool Annex, int Poz);

    widgets::DataSourceComponent* dsPit;
    widgets::DataSourceComponent* dsPit5A;
    QPointer<QWidget> leftControl_;
};

class TfrmPreViewPIT5_V15 : public TfrmPreViewPIT
{
public:
    explicit TfrmPreViewPIT5_V15(QWidget* parent = nullptr);

    void SetDeklaracja(int Rok, int Miesiac, int OwnerId, bool IsNew, bool FlatRate19);

    QTabWidget* pcPit5;

protected:
    bool pageKey(int& Key) override;
};

// Opens the window on a declaration; true when the user confirmed and it was stored.
bool EditDeklaracjaPIT5(int Year, int Month, int OwnerId, bool IsNew, bool FlatRate19);
