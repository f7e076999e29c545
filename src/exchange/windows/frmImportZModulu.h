// The road into an import from a sibling module: ImportZModulu, which the main
// window's three import actions call, and the modal dialogs in which the user
// picks the journal symbol, the posting scheme (payroll, cash), the booking
// date (payroll) or the sales register (warehouse). Confirming runs the
// module's engine while the dialog closes; the closing information or the
// run's report follows (exchange/ImportZModulu.h).
#pragma once

#include "exchange/ImportZModulu.h"
#include "platform/widgets/Form.h"

#include <QPointer>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TEksportBase;
class TUMConnect;
class TWzorce;
class TZoRegistry;
namespace widgets {
class DateEdit;
}

class TfrmImportBase : public widgets::Form
{
public:
    ~TfrmImportBase() override;

    int Modul() const { return modul_; }
    TEksportBase& Eksport() { return *eksport_; }
    TWzorce& Wzorce() { return *wzorce_; }

    QLineEdit* cetSymbolDok;
    QToolButton* btnSymbolDok;
    QLabel* lblWzorzec;
    QLineEdit* cetWzorzec;
    QToolButton* btnWzorzec;
    QPushButton *btnParams, *btnOK, *btnAnuluj;
    widgets::DateEdit* detDataKs = nullptr; // payroll
    QLineEdit* cetRejestr = nullptr;        // warehouse
    QToolButton* btnRejestr = nullptr;

    int SchematId = 0;
    QString SchematNazwa;
    int RejestrId = 0;
    QString RejestrNazwa;

    void cetSymbolDokButtonClick();
    void cetWzorzecButtonClick();
    void btnParamsClick();
    void cetRejestrButtonClick();

    // Whether the run was started (the dialog confirmed).
    bool Uruchomiono() const { return uruchomiono_; }

protected:
    TfrmImportBase(int Modul, std::unique_ptr<TEksportBase> Eksport, QWidget* parent);
    void dodajDateKs();
    void dodajRejestr();

private:
    bool formCloseQuery();
    void formClose();

    int modul_;
    std::unique_ptr<TZoRegistry> registry_;
    std::unique_ptr<TUMConnect> connect_;
    std::unique_ptr<TWzorce> wzorce_;
    std::unique_ptr<TEksportBase> eksport_;
    QPointer<QWidget> leftControl_;
    bool uruchomiono_ = false;
};

class TfrmImportYW : public TfrmImportBase
{
public:
    explicit TfrmImportYW(QWidget* parent = nullptr);
};

class TfrmImportWX : public TfrmImportBase
{
public:
    explicit TfrmImportWX(QWidget* parent = nullptr);
};

class TfrmImportWH : public TfrmImportBase
{
public:
    explicit TfrmImportWH(QWidget* parent = nullptr);
};

// The entry of the main window's import actions (3, 4, 5).
void ImportZModulu(int Modul);
