// The form renderer of the declaration windows: it loads the official PDF template
// of a declaration kind and of each attachment, shows every page as a picture on a
// tab of its own with an editor over each fillable field, bound to the field of
// the same name in the document's dataset, and prints the documents with the
// fields' display texts drawn over the pages (the template itself is never
// filled or changed). Which fields are edited, their formats and flags come from
// the kind's "pola.xml" (DeklaracjaPola.h).
//
// The document set of one preview window drives it with one record per loaded
// document; the window gets its three callbacks.
#pragma once

#include "declarations/DeklaracjaPola.h"
#include "platform/widgets/DBControls.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QPagedPaintDevice;
class QTabWidget;
class QWidget;
namespace db {
class DataSource;
}
namespace pdf {
class FormDocument;
}

// One loaded document: the main form or an attachment.
class TZoPdfDeklaracji
{
public:
    std::uint8_t Rodzaj = 0;
    int DocumentId = 0; // 0: not loaded
    db::DataSource* Source = nullptr;
    QString Prefix;
    QString ClickList;    // form field names with a look-up button, joined by ","
    QString ReadOnlyList; // form field names shown disabled, joined by ","
};
using TZoWielePdfowDeklaracji = std::vector<std::unique_ptr<TZoPdfDeklaracji>>;

// A form check box: its group name ties the purpose boxes of one position together.
class TDeklDbCheckBox : public widgets::DBCheck
{
public:
    explicit TDeklDbCheckBox(QWidget* parent = nullptr) : widgets::DBCheck(parent) {}
    QString GroupName;
    std::function<void(TDeklDbCheckBox*)> OnClicked; // after the field took the new state

protected:
    void nextCheckState() override;
};

class TZoDeclararationPreview
{
public:
    using FieldButtonCallback = std::function<void(const QString& FieldName, QWidget* Sender)>;
    using ValueChangedCallback =
        std::function<void(QWidget* Sender, const QString& FieldName, const QVariant& Previous)>;
    using CheckBoxCallback = std::function<void(const QString& FieldName, QWidget* Box)>;

    // The pictures of the pages: A4 at 96 dpi is 793 × 1123 pixels.
    static constexpr double ScreenDpi = 96.0;

    TZoDeclararationPreview();
    ~TZoDeclararationPreview();
    TZoDeclararationPreview(const TZoDeclararationPreview&) = delete;
    TZoDeclararationPreview& operator=(const TZoDeclararationPreview&) = delete;

    // Loads the template "okno.dat" of the kind as a new document; false when it
    // is missing or damaged (LastError names the file).
    bool LoadTemplate(std::uint8_t Rodzaj, int& DocumentId);
    // The main form: every document loaded before is dropped, whatever the load gives.
    bool LoadMainDocument(std::uint8_t Rodzaj, int& DocumentId);
    bool LoadZalacznikDocument(std::uint8_t Rodzaj, int& DocumentId);
    void RemoveDocument(int DocumentId);
    // Drops every document but the first.
    void CloseZalacznikDocuments();
    int DocumentCount() const;
    const pdf::FormDocument* Document(int DocumentId) const;
    QString LastError() const { return lastError_; }

    // Reads the kind's "pola.xml" (throws EDeklaracjaWzor naming the file) and sets
    // the display formats of the numeric dataset fields it describes.
    void ApplyFieldDefinitions(TZoPdfDeklaracji& Rec);
    void CollectFieldFlags(TZoPdfDeklaracji& Rec);

    // Tabs of every page of every document, pages numbered across the documents.
    // Throws std::logic_error when documents and records differ in number.
    void BuildAllPages(QTabWidget* Pages, const TZoWielePdfowDeklaracji& Recs);
    void AddLastDocumentPages(QTabWidget* Pages, const TZoPdfDeklaracji& Rec);
    // Removes the last document's tabs and the document (with two or more loaded).
    void RemoveLastDocumentPages(QTabWidget* Pages);
    void ClearPages(QTabWidget* Pages);
    const QList<QWidget*>& Editors() const { return editors_; }

    void SetOnFieldButtonClick(FieldButtonCallback Callback) { onFieldButton_ = std::move(Callback); }
    void SetOnValueChanged(ValueChangedCallback Callback) { onValueChanged_ = std::move(Callback); }
    void SetOnCheckBoxClick(CheckBoxCallback Callback) { onCheckBox_ = std::move(Callback); }

    // Prints the documents: print dialog, then every document on the printer.
    void Print(const TZoWielePdfowDeklaracji& Recs, QWidget* Parent = nullptr);
    void PrintWithUPO(const TZoWielePdfowDeklaracji& Recs, QWidget* Parent = nullptr);
    // Paints every document's pages with their values onto a paged device (a PDF
    // writer, a printer), one device page per form page; pages FromPage..ToPage of
    // each document (1-based; 0, 0 for all).
    void PaintDocuments(QPagedPaintDevice& Device, const TZoWielePdfowDeklaracji& Recs, bool WithUPO,
                        int FromPage = 0, int ToPage = 0);
    // The values printed over one document's fields.
    QList<QPair<QString, QString>> PrintedValues(const TZoPdfDeklaracji& Rec, bool WithUPO) const;

private:
    struct Loaded;
    void BuildDocumentPages(QTabWidget* Pages, const TZoPdfDeklaracji& Rec, int First);
    void CreateEditors(QWidget* Image, const TZoPdfDeklaracji& Rec, int Page, int Wb, int Hb);
    QWidget* CreateEditor(QWidget* Parent, const TZoPdfDeklaracji& Rec, const QString& DataField,
                          const QRect& Place, bool ReadOnly, bool Click);
    void CheckBoxClicked(TDeklDbCheckBox* Box);
    int FirstPageOf(int DocumentIndex) const;

    std::vector<std::unique_ptr<Loaded>> docs_;
    int nextId_ = 1;
    QString lastError_;
    bool printWithUPO_ = false;
    QList<QWidget*> editors_;
    FieldButtonCallback onFieldButton_;
    ValueChangedCallback onValueChanged_;
    CheckBoxCallback onCheckBox_;
};
