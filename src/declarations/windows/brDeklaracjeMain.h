// The common list window of the stored declarations of one kind (PIT-5, PIT-5L,
// CIT-2, VAT-7, VAT-UE, VAT-UEK, VAT-27, the declaration part of JPK-V7): one row
// per period, newest first, with new, edit, delete, print, the tax transfer of the
// amount to pay and, for the kinds filed electronically, sending with a qualified
// certificate or the income-amount signature, the status check, the official
// receipt (UPO), printing with the receipt's number and the export of the
// e-declaration. Each list is a descendant that binds its dataset to dseMain and
// supplies the new/edit/delete handlers and the virtual operations below; the base
// holds the window, the actions, the printing sequence after a save, the transfer
// command and the sending sequence through the window's TZoDeclarationSender.
#pragma once

#include "declarations/EDeklaracjeLib.h"
#include "platform/widgets/Form.h"
#include "plugins/ZxUnknown.h"
#include "settlements/Przelew.h"

#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;
class TDBGridSel;
class TGridSearch;
class TZoDeclarationSender;
class TPrintPit5Library;

namespace db {
class Dataset;
}
namespace widgets {
class DataSourceComponent;
}

class TfrmBrDeklaracjeMain : public widgets::Form
{
public:
    explicit TfrmBrDeklaracjeMain(QWidget* parent = nullptr);
    ~TfrmBrDeklaracjeMain() override; // frees the sender

    // ---- components (object names as given) -----------------------------------------
    widgets::DataSourceComponent* dseMain;
    TDBGridSel* dbgsDeklaracje;
    QPushButton* btnEdit;
    QPushButton* btnAdd;
    QPushButton* btnDelete;
    QPushButton* btnEdeklaracje; // "e-Deklaracje": the popup bpmEdeklaracje
    QPushButton* btnAnuluj;
    QToolButton* sbnDruk;
    QToolButton* sbPrzelew;
    QToolButton* sbnPomoc;
    TGridSearch* gsSzukaj;
    QMenu* pumFunkcje;
    QMenu* miOperacje;
    QMenu* bpmEdeklaracje;
    QAction* acnEdycja;
    QAction* acnNowy;
    QAction* acnUsun;
    QAction* acnZamknij;
    QAction* acnDruk;
    QAction* acnPrzelew;
    QAction* acnWyslijZCertyfikatem;
    QAction* acnWyslijZKwota;
    QAction* acnZweryfikuj;
    QAction* acnPobierzUPO;
    QAction* acnDrukujZNumeremUPO;
    QAction* acnEksportujEDeklaracjeDoPliku;
    // The tax transfer of the selected declaration (NIP, a monthly period, the form
    // set by the descendant), filled by PrintPrzelew and run through EditPrzelew.
    TPrzelew plwPrzelew;

    // ---- virtual operations, in slot order -------------------------------------------
    // Prepares the printout of the selected declaration in the shared preview;
    // FinishNow: prints or shows it at once, else leaves it for the caller. Base: nothing.
    virtual void PrintDeklaracja(bool FinishNow);
    // Releases what the printout needed. Base: nothing.
    virtual void AfterPrint();
    // Base: "Ta deklaracja nie obsługuje wydruku z numerem UPO."
    virtual void PrintWithUPO();
    // Fills the tax transfer of the selected declaration and runs its editor.
    // Base: nothing (a list that has no transfer).
    virtual void PrintPrzelew(bool FinishNow);
    // True makes the e-declaration actions and the "e-Deklaracje" button available.
    virtual bool SupportsEDeklaracje();
    // The export of the e-declaration data to a file is offered. Base: SupportsEDeklaracje.
    virtual bool EksportDoPlikuAvailable() { return SupportsEDeklaracje(); }
    // Signs and sends the selected declaration; true when it was sent (Dane holds
    // the answer). Base: false. SendThroughSender is the usual way.
    virtual bool SendEDeklaracja(TDaneWysylki& Dane, bool Certyfikat);
    // Writes the sending data into the row of the period and refreshes. Base: nothing.
    virtual void StoreDaneWysylki(const TDaneWysylki& Dane);
    // Checks the processing status of the selected row. Base: nothing.
    virtual void VerifyStatus();
    // The amount to pay of the selected declaration. Base: 0.
    virtual double GetKwotaPrzelewu();
    // The form name used with WERSJA to find a row's kind. Base: "".
    virtual void GetNazwaDeklaracji(QString& Nazwa);
    // The selected declaration's e-declaration data; base: with right 63 through
    // the dispatcher (nil without the right or the row).
    virtual ZxPtr<IZxDaneEDeklaracji> GetDaneEDeklaracji();
    // The kind of the selected row. Base: 0.
    virtual std::uint8_t GetRodzajDeklaracji();
    virtual int GetRokId();     // ROK_ID of the selected row
    virtual int GetMiesiacId(); // MIESIAC_ID of the selected row

    // ---- operations --------------------------------------------------------------------
    QString GetRefId();
    int GetId();
    int GetWersja();
    // The kind of the selected row from its form name and WERSJA.
    std::uint8_t FindRodzajDeklaracji();
    // The launcher's callback, run with the close action when the window closes.
    void SetOnClose(std::function<void(widgets::CloseAction&)> Callback)
    {
        onCloseCallback_ = std::move(Callback);
    }
    // "Czy chcesz wydrukować deklarację?"
    bool AskPrint();
    // After a new or edited declaration was saved: the declaration and, when there is
    // an amount to pay and the user wants it, the tax transfer into one print job;
    // a batched caller finishes the job itself.
    void PrintAfterSave(bool Batched);
    void SendSelected(bool Certyfikat);
    TZoDeclarationSender& GetSender();
    // The firm sends to the test environment (firm parameter SYSTEM_EDEKLARACJI "0").
    bool IsTestSystem();
    // Opens the list dataset when closed and sets every action by the rows and
    // SupportsEDeklaracje.
    void UpdateActions();

    // The dataset the list shows (dseMain's); nullptr when none is bound.
    db::Dataset* ListDataSet() const;

    // The handlers of the actions (public for the tests and the descendants' bindings).
    std::function<void()> onNowy, onEdycja, onUsun;
    void acnDrukExecute();
    void acnPrzelewExecute();
    void acnPobierzUPOExecute();
    void acnDrukujZNumeremUPOExecute();
    void acnEksportujEDeklaracjeDoPlikuExecute();

protected:
    // The sending sequence of an electronic list: the e-declaration data, the
    // sender's LoadDane (its errors shown when refused), Send and FinishSend; true
    // when a reference number came back.
    bool SendThroughSender(TDaneWysylki& Dane, bool Certyfikat);
    // Whether the tax transfer can be printed at all (the transfer printing is built).
    virtual bool PrzelewAvailable();
    // The transfer editor on plwPrzelew, printing as a tax transfer to an office
    // (FinishNow: at once, else into the shared preview's job); its result, 0 when
    // the transfer printing is not built.
    int EditPrzelew(bool FinishNow);
    // True while a transfer prints with FinishNow.
    bool FinishNow() const { return finishNow_; }
    void setFinishNow(bool on) { finishNow_ = on; }
    // Loads the tax-form print library; when it cannot be loaded, says so by its
    // file name and returns false (nothing is added to the preview).
    bool LoadPrintLibrary(TPrintPit5Library& Library);

private:
    bool printLibraryMissing_ = false;
    class DataLink;
    void refreshActions();
    bool isEmptyList() const;
    void keyDown(int& key, Qt::KeyboardModifiers shift);

    std::unique_ptr<TZoDeclarationSender> sender_;
    std::unique_ptr<DataLink> link_;
    std::function<void(widgets::CloseAction&)> onCloseCallback_;
    bool finishNow_ = false;
    bool updating_ = false;
    QPointer<QWidget> leftControl_;
};
