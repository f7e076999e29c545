// The launchers of the declaration lists: each main-window command opens its list
// as an MDI child (or brings the open one to the front), gives it its close
// callback and binds the shared datasets of the income-tax lists; the CIT-2 and
// PIT-5 launchers first warn about declarations stored by an older version that
// must be issued again. A list whose window is not built yet (its slot of
// services::declarationLists() empty) opens as an empty list that says the form
// comes later, its commands off.
#pragma once

#include "declarations/windows/brDeklaracjeMain.h"

#include <QPointer>
#include <QString>

class QLabel;

namespace db {
class MemTable;
}

// One global reference per list (null while it is closed).
extern QPointer<TfrmBrDeklaracjeMain> frmBrDeklaracjeCIT;
extern QPointer<TfrmBrDeklaracjeMain> frmDeklaracjePIT5;
extern QPointer<TfrmBrDeklaracjeMain> frmDeklaracjePIT5L;
extern QPointer<TfrmBrDeklaracjeMain> frmBrDeklaracjeVAT;
extern QPointer<TfrmBrDeklaracjeMain> frmBrDeklaracjeVATUE;
extern QPointer<TfrmBrDeklaracjeMain> frmBrDeklaracjeVATUEK;
extern QPointer<TfrmBrDeklaracjeMain> frmBrDeklaracjeVAT27;
extern QPointer<TfrmBrDeklaracjeMain> frmBrJpkVAT7;

void OpenDeklaracjeCIT2();
void OpenDeklaracjePIT5();
void OpenDeklaracjePIT5L();
void OpenDeklaracjeVAT7();
void OpenDeklaracjeVATUE();
void OpenDeklaracjeVATUEK();
void OpenDeklaracjeVAT27();
void OpenDeklaracjeJpkVAT7();

// The warnings of the income-tax launchers about declarations of an older
// program version: CIT-2 rows of 2004 not in version 15 or of 2006 not in
// version 17 (in the open fiscal year), PIT-5 rows of 2004 not in version 13 or
// of 2005 not in version 14. Each shows its information box when it finds any.
void CheckStareDeklaracjeCIT2();
void CheckStareDeklaracjePIT5();

// The list of a form that is not built yet: no rows, no commands, and the text
// "Brak obsługi podanego rodzaju i wersji deklaracji" above the grid.
class TfrmBrDeklaracjeBrakFormularza : public TfrmBrDeklaracjeMain
{
public:
    explicit TfrmBrDeklaracjeBrakFormularza(const QString& Caption, QWidget* parent = nullptr);
    ~TfrmBrDeklaracjeBrakFormularza() override;
    QLabel* lblBrakFormularza;

private:
    std::unique_ptr<db::MemTable> rows_;
};
