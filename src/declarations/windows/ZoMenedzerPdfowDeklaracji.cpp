/*
 * Keeps the list of PDF documents of one declaration and hands it to the renderer for loading,
 * page building and printing. Position decides the role: record 0 is the main form, the rest are
 * attachments in the order they were added. Setup has to run first, then LoadDocuments, which
 * gives the records their document numbers. The renderer holds the loaded documents, so records
 * and documents have to be added and removed together.
 */
#include "declarations/windows/ZoMenedzerPdfowDeklaracji.h"

#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"

TZoMenedzerPdfowDeklaracji::TZoMenedzerPdfowDeklaracji(std::uint8_t Rodzaj) : rodzaj_(Rodzaj) {}
TZoMenedzerPdfowDeklaracji::~TZoMenedzerPdfowDeklaracji() = default;

void TZoMenedzerPdfowDeklaracji::Setup(db::DataSource* Deklaracja, const QList<Zalacznik>& Zalaczniki,
                                       const QString& Prefix)
{
    recs_.clear();
    auto main = std::make_unique<TZoPdfDeklaracji>();
    main->Rodzaj = rodzaj_;
    main->Source = Deklaracja;
    main->Prefix = Prefix;
    recs_.push_back(std::move(main));
    SetZalaczniki(Zalaczniki);
}

void TZoMenedzerPdfowDeklaracji::SetZalaczniki(const QList<Zalacznik>& Zalaczniki)
{
    // Cuts the list back to the main form. On an empty list this would add a null record instead,
    // so Setup must have run before.
    recs_.resize(1);
    for (const Zalacznik& z : Zalaczniki) {
        auto rec = std::make_unique<TZoPdfDeklaracji>();
        rec->Rodzaj = z.Rodzaj;
        rec->Source = z.Source;
        recs_.push_back(std::move(rec));
    }
}

bool TZoMenedzerPdfowDeklaracji::LoadDocuments()
{
    for (std::size_t i = 0; i < recs_.size(); ++i) {
        TZoPdfDeklaracji& rec = *recs_[i];
        // Number 0 marks a record not loaded yet, so a repeated call goes on from the first record
        // still missing its document.
        if (rec.DocumentId != 0) continue;
        const bool ok = i == 0 ? renderer_.LoadMainDocument(rec.Rodzaj, rec.DocumentId)
                               : renderer_.LoadZalacznikDocument(rec.Rodzaj, rec.DocumentId);
        if (!ok) return false;
    }
    return true;
}

void TZoMenedzerPdfowDeklaracji::ApplyFieldDefinitions()
{
    for (auto& rec : recs_)
        renderer_.ApplyFieldDefinitions(*rec);
}

void TZoMenedzerPdfowDeklaracji::CollectFieldFlags()
{
    for (auto& rec : recs_)
        renderer_.CollectFieldFlags(*rec);
}

void TZoMenedzerPdfowDeklaracji::SetNumberFormats(db::Dataset& DataSet)
{
    // The first float or money field keeps its format, whatever its place among the other types.
    // With fields integer, float A, money B, float C, the new formats go to B and C.
    bool first = true;
    for (db::Field* f : DataSet.fields()) {
        if (f->type() != db::FieldType::Float && f->type() != db::FieldType::Money) continue;
        if (first) {
            first = false;
            continue;
        }
        f->setDisplayFormat(QStringLiteral("### ### ##0"));
        f->setEditFormat(QStringLiteral("########0"));
    }
}

bool TZoMenedzerPdfowDeklaracji::AddZalacznik(std::uint8_t Rodzaj, db::DataSource* Source)
{
    // LoadDocuments skips loaded records, so normally just this one is loaded. If an earlier
    // record is still unloaded and fails, the new one is dropped too.
    auto rec = std::make_unique<TZoPdfDeklaracji>();
    rec->Rodzaj = Rodzaj;
    rec->Source = Source;
    recs_.push_back(std::move(rec));
    // An attachment whose template cannot be loaded is not kept: the records and
    // the loaded documents stay one to one.
    if (LoadDocuments()) return true;
    recs_.pop_back();
    return false;
}

void TZoMenedzerPdfowDeklaracji::RemoveLastZalacznik(QTabWidget* Pages)
{
    // The main form is not an attachment and stays.
    if (recs_.size() < 2) return;
    renderer_.RemoveLastDocumentPages(Pages);
    recs_.pop_back();
}

void TZoMenedzerPdfowDeklaracji::RemoveZalaczniki()
{
    renderer_.CloseZalacznikDocuments();
    // The size test matters for an empty list, where resize(1) would create a null record.
    if (recs_.size() > 1) recs_.resize(1);
}

db::DataSource* TZoMenedzerPdfowDeklaracji::FindZalacznik(std::uint8_t Rodzaj, int N) const
{
    // N counts down on records of the wanted kind alone. With attachment kinds 5, 7, 5 and a
    // search for kind 5 with N = 2, the first match leaves 1, the 7 is passed over and the third
    // record's source is returned.
    if (N <= 0) return nullptr;
    for (std::size_t i = 1; i < recs_.size(); ++i)
        if (recs_[i]->Rodzaj == Rodzaj && --N == 0) return recs_[i]->Source;
    return nullptr;
}

std::uint8_t TZoMenedzerPdfowDeklaracji::GetDocumentRodzaj(int N) const
{
    // N counts from 1 and includes the main form, so 1 gives its kind, while Record counts from 0.
    return N >= 1 && N <= int(recs_.size()) ? recs_[std::size_t(N - 1)]->Rodzaj : 0;
}

void TZoMenedzerPdfowDeklaracji::BuildPages(QTabWidget* Pages)
{
    renderer_.BuildAllPages(Pages, recs_);
}

void TZoMenedzerPdfowDeklaracji::ShowLastZalacznik(QTabWidget* Pages)
{
    // Meant to follow a successful AddZalacznik, which leaves the new attachment as the last
    // record.
    if (!recs_.empty()) renderer_.AddLastDocumentPages(Pages, *recs_.back());
}

void TZoMenedzerPdfowDeklaracji::Print(QWidget* Parent)
{
    renderer_.Print(recs_, Parent);
}

void TZoMenedzerPdfowDeklaracji::PrintWithUPO(QWidget* Parent)
{
    renderer_.PrintWithUPO(recs_, Parent);
}

void TZoMenedzerPdfowDeklaracji::PaintDocuments(QPagedPaintDevice& Device, bool WithUPO)
{
    renderer_.PaintDocuments(Device, recs_, WithUPO);
}
