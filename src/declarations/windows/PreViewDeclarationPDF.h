// The one window of every declaration filled on the official PDF form: the
// form's pages as tabs with editors over its fields (through the document set
// and the renderer), recalculation, saving and cancelling, the lock of a
// declaration sent electronically with the question that turns it into a
// correction, printing, and the header texts the forms share.
//
// The window shows a run (TDeklaracjaRun, SetRun): the run holds the rows, the
// computation and the save; the window asks what the run's findings ask and
// draws the form of the run's kind. The virtual operations below default to
// the run's; a form that needs more (look-up buttons, check boxes that add
// attachments) overrides them. The dispatcher creates the window for a kind's
// run, prepares it for a period and runs it; printing prepares and locates it
// without showing it. The e-declaration data come from the run alone.
//
// Stored attachments are read and written by the attachment store through the two
// hooks LoadZalaczniki/SaveZalaczniki; the base keeps the attachments' data sources
// and documents.
#pragma once

#include "platform/widgets/Form.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <memory>

class QPushButton;
class QTabWidget;
class QWidget;
class TZoFirm;
class TZoMenedzerPdfowDeklaracji;
class TDeklaracjaRun;
namespace services {
class Findings;
}
namespace db {
class Dataset;
class DataSource;
} // namespace db

class TfrmPreViewDeclarationPDF : public widgets::Form
{
public:
    explicit TfrmPreViewDeclarationPDF(QWidget* parent = nullptr);
    ~TfrmPreViewDeclarationPDF() override;

    // --- virtual operations, in slot order ---
    // Recomputes the derived positions from the entered ones; after every edited value.
    virtual void RecalculateSums();
    // The table holding the declaration rows.
    virtual db::Dataset* GetDeklaracjaDataSet();
    // A look-up button of a form field was pressed.
    virtual void FieldButtonClick(const QString& FieldName, QWidget* Sender);
    // A form check box was clicked; GetCurrentZalacznik tells in which attachment.
    virtual void CheckBoxClick(const QString& FieldName);
    virtual void SetOkres(bool Kwartalna);
    virtual std::uint8_t GetRodzajDeklaracji();
    // Computes all positions of the period from the books (and adds the attachments it needs).
    virtual void ComputeFromBooks();
    // On confirmation, just before the row is posted.
    virtual void BeforeSave();
    // The dataset field-name prefix of the form version ("POZ_" for the older tables).
    virtual void GetPolePrefix(QString& Prefix);
    virtual void Prepare(int MiesiacId, int RokId, bool Kwartalna);
    // Appends a new row for the period and fills its header.
    virtual void AppendDeklaracja();
    // Locates the period's row; false, after telling the user, when it is missing.
    virtual bool LocateDeklaracja();

    // The run the window shows; the window owns it.
    void SetRun(std::unique_ptr<TDeklaracjaRun> Run);
    TDeklaracjaRun* Run() const { return run_.get(); }

    // --- operations the dispatcher and the lists use ---
    // ComputeFromBooks on a clean set of attachments, then the pages again.
    void Recalculate();
    void BuildPages();
    bool IsLockedBySending();
    // The row into edit state; a sent declaration locks the editing buttons.
    void BeginEdit();
    void DisableEditing();
    void EnableEditing();
    // The user agreed to turn a sent declaration into a correction.
    bool GetKorektaWystawiona() const { return korektaWystawiona_; }
    // Prints every document of the declaration (print dialog first).
    void Print();
    // The same with the form field "NR_REF" filled from the row's REFID.
    void PrintWithUPO();
    // Writes the filled documents into a PDF file (temporary name, then renamed);
    // false, after a message naming the file, when it cannot be written.
    bool PrintToPdf(const QString& FileName, bool WithUPO = false);
    // Kinds 36 and 37: the declaration part of JPK-V7, without attachments.
    bool IsJpk();

    // --- attachments ---
    // A new attachment document of the kind over the data source (its dataset
    // appended by the caller); false when its template cannot be loaded.
    bool AddZalacznik(std::uint8_t Rodzaj, db::DataSource* Source);
    void ShowLastZalacznik();
    // The n-th (from 1) attachment of the kind; nullptr when there is none.
    db::DataSource* FindZalacznik(std::uint8_t Rodzaj, int N);
    int GetZalacznikCount() const;
    db::DataSource* GetZalacznikSource(int N) const; // from 1
    std::uint8_t GetDocumentRodzaj(int N) const;     // from 1 (1: the main form); 0 outside
    int GetCurrentZalacznik() const { return currentZalacznik_; }
    void RemoveZalaczniki();
    void RemoveLastZalacznik();

    // --- header texts ---
    static QString FormatData(const QDate& Data);
    static QString FormatAdres(const QString& Nazwa, const QString& Ulica, const QString& Dom,
                               const QString& KodPocztowy, const QString& Miasto);
    // The session's firm: full name; name and REGON; surname, first name and birth
    // date; its tax office as an address line; its tax office code (the library is
    // asked by postal code when the firm has none; "" after a warning when that fails).
    static QString GetFirmaNazwa();
    static QString GetPodatnikNazwa();
    static QString GetOsobaFizyczna();
    static QString GetUrzadSkarbowy();
    // The address line of the office the user picks in the office chooser; "" when
    // none is picked (or there is no chooser).
    static QString ChooseUrzadSkarbowy();
    static QString GetKodUS();
    // False when the form's template or its "pola.xml" could not be read: the window
    // shows no pages and changes nothing.
    bool IsTemplateOk() const { return templateOk_; }

    // The page tabs and the buttons, for the dispatcher and the tests.
    QTabWidget* pgcMain = nullptr;
    QPushButton* btnPrzelicz = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnAnuluj = nullptr;
    TZoMenedzerPdfowDeklaracji* Documents() const { return documents_.get(); }

protected:
    // Stored attachments of the row `Id`: the store loads them (adding each through
    // AddZalacznik) and saves them. The base keeps none.
    virtual void LoadZalaczniki(int Id);
    virtual void SaveZalaczniki(int Id);

    // The purpose check boxes: first filing and correction ("P7_1", "P7_2"). A form
    // without them sets both to one text that names no field.
    void SetPolaCelu(const QString& PoleZlozenie, const QString& PoleKorekta);
    int GetMiesiacId() const { return miesiacId_; }
    int GetRokId() const { return rokId_; }

    db::DataSource* dseDeclaration = nullptr;

private:
    void ValueChanged(QWidget* Sender, const QString& FieldName, const QVariant& Previous);
    void CheckBoxClicked(const QString& FieldName, QWidget* Box);
    void ConfirmKorekta(const QString& FieldName);
    bool CloseQuery();
    void SetNumberFormats();

    std::unique_ptr<TDeklaracjaRun> run_;
    std::unique_ptr<db::DataSource> source_;
    std::unique_ptr<TZoMenedzerPdfowDeklaracji> documents_;
    QString poleZlozenie_, poleKorekta_;
    int miesiacId_ = 0, rokId_ = 0;
    bool korektaWystawiona_ = false;
    bool templateOk_ = true;
    QString templateError_;
    int currentZalacznik_ = 0;
};

// Shows a run's findings through the message boxes, in order.
void ShowFindings(const services::Findings& F);
// Saves a run: its check questions asked through the boxes, its errors shown.
// True when the rows were saved.
bool SaveDeklaracjaRun(TDeklaracjaRun& Run);
