// The document editor: every document is entered or changed here, whoever asks.
// The window works on the working set of the year data module (the header in
// awcDok, postings in awcZapis, settlement items in mdRozrach, VAT entries in
// mdVAT); the dialogs it opens change only that set, and saving writes it in one
// transaction after the checks, with the final number fixed under the numbering
// lock; the checks and the save are the documents engine's (DokumentZapis.h),
// the window asks their questions and focuses what they name. Steps that later parts of the program fill (VAT
// entries, automatic postings, the settlement item editor) run through services::documentEditor(); an empty
// slot skips its step and disables its button.
#pragma once

#include "platform/db/DataSource.h"
#include "platform/widgets/Form.h"
#include "services/Findings.h"

#include <QChar>
#include <QPointer>
#include <QString>

class QComboBox;
class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolButton;
struct TDokumentZapis;

namespace widgets {
class DBDateEdit;
class DBEdit;
class DBGrid;
} // namespace widgets

// Mode 0 edits document ID, 1 enters a new one (ID -1 on entry, the new id on
// return). Kind 'N' ordinary, 'T' VAT-only; VatSide 'Z'/'S' for a VAT-only
// document's register entry. mrOk when the document was saved, mrCancel otherwise.
ModalResult EditDokument(int& ID, int Mode, QChar Kind, QChar VatSide);

// The result of the editor's "&Dalej": saved, and the next part follows.
constexpr ModalResult kModalResultDalej = mrRetry;

class TfrmEditDokument : public widgets::Form
{
public:
    explicit TfrmEditDokument(QWidget* parent = nullptr);
    ~TfrmEditDokument() override;

    // ---- header pages ------------------------------------------------------------------
    QTabWidget* pgcNaglowek;
    QWidget* tshNaglowek;
    QWidget* tshKontrahent;
    widgets::DBEdit* edtSymbol;
    QToolButton* btnSymbol;
    widgets::DBEdit* edtNumer;
    QLabel* lblNumerTekst; // NUMER as expanded
    widgets::DBDateEdit* detDataKs;
    widgets::DBDateEdit* detDataOperacji;
    widgets::DBDateEdit* detDataDowodu;
    widgets::DBEdit* edtKodDekr;
    widgets::DBEdit* edtNumerDow;
    QComboBox* cbxRodzajDow;
    widgets::DBEdit* edtNazwaSkrocona;
    QToolButton* btnKontrahent;
    widgets::DBEdit* edtNip;
    widgets::DBEdit* edtMiejscowosc;
    widgets::DBEdit* edtUlica;
    widgets::DBEdit* edtKod;
    widgets::DBEdit* edtDom;
    widgets::DBEdit* edtKodKraju;

    // ---- lower pages -------------------------------------------------------------------
    QTabWidget* pgcDane;
    QWidget* tshDekrety;
    QWidget* tshVAT;
    QWidget* tshRozrachunki;
    widgets::DBGrid* grdDekrety;
    widgets::DBGrid* grdVAT;
    widgets::DBGrid* grdRozrachunki;
    QPushButton* btnDekretEdytuj;
    QPushButton* btnDekretNowy;
    QPushButton* btnDekretUsun;
    QPushButton* btnWzorce;
    QPushButton* btnKrag;
    QPushButton* btnVatEdytuj;
    QPushButton* btnVatNowy;
    QPushButton* btnVatUsun;
    QPushButton* btnAutoVat;
    QPushButton* btnRozrEdytuj;
    QPushButton* btnRozrUsun;
    QLabel* lblSumaWn; // the amounts beside "Suma WINIEN:", "Suma MA:", "Różnica:"
    QLabel* lblSumaMa;
    QLabel* lblRoznica;
    QLabel* lblNetto; // beside "Netto:", "VAT:", "Brutto:"
    QLabel* lblVat;
    QLabel* lblBrutto;
    QMenu* pumDekrety; // the grids' popup menus: their page's buttons, and the account balance
    QMenu* pumVAT;
    QMenu* pumRozrachunki;
    QAction* miSaldoKonta;

    QPushButton* btnOK; // "&Zapisz"
    QPushButton* btnAnuluj;
    QPushButton* btnDalej;

    db::DataSource dsDok;
    db::DataSource dsZapis;
    db::DataSource dsVAT;
    db::DataSource dsRozrach;

    // ---- state -------------------------------------------------------------------------
    int Mode = 0;            // 0 an existing document, 1 a new one
    QChar Kind = u'N';       // SAMVAT of a new document
    QChar VatSide = u'Z';    // the register side of a VAT-only document's entry
    bool Continues = false;  // continues a collective document ("&Dalej" before)
    QString SymbolAtOpening; // the values the document had when the editor opened
    int NumerLiczbaAtOpening = 0;
    QString NumerAtOpening;
    int TypDokAtOpening = 0;
    double SumaWn = 0, SumaMa = 0, SumaPozaWn = 0, SumaPozaMa = 0, RejNetto = 0, RejVat = 0;
    bool Shown = false;
    bool AutoPostingOffered = false;
    services::Findings LastFindings; // what the last "&Zapisz" found, in the order met
    bool VatEntryAdded = false;      // the last AddVatRej saved an entry
    QString KindSymbol;              // the symbol whose default kind the list last took

    // ---- header and numbering ----------------------------------------------------------
    void SymbolChange();
    void NumerChange();
    QString GetSymbolRodzajDowodu(const QString& Symbol);
    int GetTypDok() const;
    void FillKontrahentFromDekrety();
    void SetRozrachNumerDow(const QString& NumerDow);
    void FillRodzajeDowodow();

    // ---- saving ------------------------------------------------------------------------
    bool CheckAndSave();
    TDokumentZapis zapis();
    bool takeStep(const QString& Key);
    void stoppedAt(const services::Finding& f);
    void showField(const QString& Field);
    void RefreshEditorState();

    // ---- the lower pages' actions -----------------------------------------------------
    void DekretNowy();
    void DekretEdytuj();
    void DekretUsun();
    void DekretKrag();
    void DekretWzorce();
    void SaldoKonta();
    void AddVatRej(const QString& Opis = QString(), int TypRozr = 0, const QString& KontoWn = QString());
    void VatEdytuj();
    void VatUsun();
    void VatAuto();
    void RozrachEdytuj();
    void RozrachUsun();

private:
    void buildHeaderPages();
    void buildLowerPages();
    void buildGridMenus();
    void formShow();
    void formKeyDown(int& key, Qt::KeyboardModifiers modifiers);
    void dokDataChange(db::Field* field);
    void chooseSymbol();
    void chooseKontrahent();
    void dataKsExited();
    void numerDowExited();
    void rodzajDowChosen();
    void save(ModalResult result);
    // Writes what the header's controls hold and puts the header into edit state.
    void flushHeader();
    bool editingHeader() const;
    bool posted() const;
    bool vatOnly() const;
    // A refused check: the page shown and the control focused (each when given).
    void showAt(QWidget* page, QWidget* control);

    QPointer<QWidget> leftControl_;
    bool inSymbolChange_ = false;
    bool inNumerChange_ = false;
    bool fillingKinds_ = false;
};

extern QPointer<TfrmEditDokument> frmEditDokument;
