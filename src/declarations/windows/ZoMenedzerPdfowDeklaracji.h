// The PDF documents of one declaration preview window: the main form first, then
// one document per attachment, each with its kind, loaded template, data source,
// field-name prefix and field flags. It owns the renderer; the window talks only
// to this object.
#pragma once

#include "declarations/windows/ShDeclararationPreviewUtils.h"

#include <QList>
#include <QString>

#include <cstdint>

class QPagedPaintDevice;
class QTabWidget;
namespace db {
class DataSource;
class Dataset;
} // namespace db

class TZoMenedzerPdfowDeklaracji
{
public:
    struct Zalacznik
    {
        std::uint8_t Rodzaj = 0;
        db::DataSource* Source = nullptr;
    };

    explicit TZoMenedzerPdfowDeklaracji(std::uint8_t Rodzaj);
    ~TZoMenedzerPdfowDeklaracji();

    // Fresh records: the main form over the declaration's source with the prefix,
    // then one per attachment (kind and source, no prefix).
    void Setup(db::DataSource* Deklaracja, const QList<Zalacznik>& Zalaczniki, const QString& Prefix);
    void SetZalaczniki(const QList<Zalacznik>& Zalaczniki);
    // Loads every record not loaded yet, in order; false at the first failure (no
    // later record is loaded). LastError names the file.
    bool LoadDocuments();
    QString LastError() const { return renderer_.LastError(); }
    // Throw EDeklaracjaWzor naming "pola.xml" when it is missing or damaged.
    void ApplyFieldDefinitions();
    void CollectFieldFlags();
    // Every float field after the first: display "### ### ##0", edit "########0".
    static void SetNumberFormats(db::Dataset& DataSet);

    // Appends an attachment record and loads its template; false (and no record)
    // when the template cannot be loaded.
    bool AddZalacznik(std::uint8_t Rodzaj, db::DataSource* Source);
    void RemoveLastZalacznik(QTabWidget* Pages);
    void RemoveZalaczniki();
    // The n-th (from 1) attachment record of the kind; nullptr when none.
    db::DataSource* FindZalacznik(std::uint8_t Rodzaj, int N) const;
    // The kind of record n (from 1); 0 outside.
    std::uint8_t GetDocumentRodzaj(int N) const;
    int Count() const { return int(recs_.size()); }
    const TZoPdfDeklaracji& Record(int Index) const { return *recs_[std::size_t(Index)]; } // from 0
    TZoPdfDeklaracji& Record(int Index) { return *recs_[std::size_t(Index)]; }

    void BuildPages(QTabWidget* Pages);
    void ShowLastZalacznik(QTabWidget* Pages);
    void Print(QWidget* Parent = nullptr);
    void PrintWithUPO(QWidget* Parent = nullptr);
    void PaintDocuments(QPagedPaintDevice& Device, bool WithUPO);

    TZoDeclararationPreview& Renderer() { return renderer_; }

private:
    std::uint8_t rodzaj_;
    TZoDeclararationPreview renderer_;
    TZoWielePdfowDeklaracji recs_;
};
