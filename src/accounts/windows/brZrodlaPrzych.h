// The income sources "KARTOTEKI - [ ŹRÓDŁA PRZYCHODÓW ]" with each source's
// revenues and costs per year ("PRZYCHODY I KOSZTY"), and the owners' shares in
// the sources ("Udziały"): MDI list windows over the global data module's
// datasets, which the PIT declarations read.
#pragma once

#include "accounts/windows/brKartoteka.h"

class TfrmBrowseZrodlaPrzych : public TfrmBrowseKartoteka
{
public:
    explicit TfrmBrowseZrodlaPrzych(QWidget* parent = nullptr);

    widgets::DataSourceComponent* dseZysk;
    TDBGridSel* dbgZysk;
    QAction* acnZyskEdycja;
    QAction* acnZyskNowy;
    QAction* acnZyskUsun;
    QMenu* pumFunkcjeZysk;

    void BindZysk(db::Table& table);
    int CurrentZyskId() const;

    void SetupColumns() override;
    void StartSteps() override;
    void EnableActions() override;
    int EditEntry(int mode) override;
    void DeleteEntry() override;

    // The yearly rows' actions (public for tests).
    int EdytujZysk(int mode);
    void UsunZysk();

protected:
    void KeyDown(int& key, Qt::KeyboardModifiers shift) override;

private:
    void zrodloZmienione();
    db::Table* zysk_ = nullptr;
};

// The shares window: the sources at the left, the shares of the current one at the right.
class TfrmEditUdzialy : public TfrmBrowseKartoteka
{
public:
    explicit TfrmEditUdzialy(QWidget* parent = nullptr);

    widgets::DataSourceComponent* dseUdzialy;
    TDBGridSel* dbgUdzialy;

    void BindUdzialy(db::Dataset& shares);
    int CurrentUdzialId() const;
    // Reads the shares of the current source anew.
    void CzytajUdzialy();

    void SetupColumns() override;
    void StartSteps() override;
    void EnableActions() override;
    int EditEntry(int mode) override;
    void DeleteEntry() override;

private:
    db::Dataset* udzialy_ = nullptr;
};

extern QPointer<TfrmBrowseZrodlaPrzych> frmBrowseZrodlaPrzych;
extern QPointer<TfrmEditUdzialy> frmEditUdzialy;

void ShowZrodlaPrzych();
void ShowUdzialy();
