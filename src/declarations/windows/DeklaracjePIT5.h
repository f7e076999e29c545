// The lists of an owner's PIT-5 and PIT-5L declarations: the owners on the left,
// the chosen owner's declarations on the right, newest first. They make the
// declaration of the month after the newest one, open the selected one, delete
// the newest one (whatever row is selected), print a stored declaration with
// its PIT-5/A annex on the official forms through the tax-form print library,
// and print the tax transfer of the amount to pay. The two lists are one class.
#pragma once

#include "app/PrintPit5Library.h"
#include "declarations/windows/brDeklaracjeMain.h"

#include <functional>
#include <memory>

class QSplitter;

namespace db {
class Field;
class Query;
} // namespace db

class TfrmDeklaracjePIT5 : public TfrmBrDeklaracjeMain
{
public:
    explicit TfrmDeklaracjePIT5(bool Pit5L, QWidget* parent = nullptr);
    ~TfrmDeklaracjePIT5() override;

    widgets::DataSourceComponent* dseUdzial;
    TDBGridSel* dbgUdzial;

    bool IsPit5L() const { return pit5L_; }

    void PrintDeklaracja(bool FinishNow) override;
    void AfterPrint() override;
    void PrintPrzelew(bool FinishNow) override;
    double GetKwotaPrzelewu() override;
    int GetRokId() override;
    int GetMiesiacId() override;

    void acnNowyExecute();
    void acnEdycjaExecute();
    void acnUsunExecute();
    // The owner changed: the declarations of the new one.
    void dseUdzialDataChange();
    // PIT-5L: the owners read again, the chosen one kept.
    void FormActivate();

    // Prints a stored declaration and its annex; Finish ends the job.
    void PrintStoredPit5(int OwnerId, int Year, int Month, bool Pit5L, bool Finish);
    void ReleasePit5PrintLibrary();

    // The PIT-5 or PIT-5L form window, modal: true when the user saved it.
    // Empty while the form windows are not built in; then new and edit stop
    // after their checks with the text of a form that is not handled.
    using Formularz = std::function<bool(bool Pit5L, int Rok, int Miesiac, int OwnerId, bool IsNew)>;
    static Formularz& FormularzPIT();

private:
    class OwnerLink;
    int ownerId() const;
    db::Field* ownerField(const char* name) const;
    void reopen(int Rok, int Miesiac);

    bool pit5L_;
    bool busy_ = false;
    std::unique_ptr<OwnerLink> ownerLink_;
    std::unique_ptr<db::Query> qryDekl_, qryZal_;
    TPrintPit5Library library_;
};
