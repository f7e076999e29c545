// Opening and printing a declaration on its official form: a four-page form with
// 300 fields (tools/formgen, bench300.cmake), 240 amounts, 40 texts and 20 check
// boxes, in the PDF preview base. Opening = preparing the window (template and
// "pola.xml" read, formats applied) and building the pages (every page rendered,
// an editor placed over every field); printing = the four filled pages written to
// a PDF file. The baselines in the same run are the raw poppler work under them:
// loading and rendering the four pages, and writing the four rendered pages to a
// PDF without any field.
//
//   build/bench/declaration_form_bench [google benchmark flags]
#include "declarations/DeklaracjaPola.h"
#include "declarations/windows/PreViewDeclarationPDF.h"
#include "platform/db/Field.h"
#include "platform/db/MemTable.h"
#include "platform/pdf/FormDocument.h"

#include <QApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

const QString kFolder = QStringLiteral(ZO_BENCH_FORM_DIR);
QString g_out;

class TfrmBenchDeklaracja : public TfrmPreViewDeclarationPDF
{
public:
    TfrmBenchDeklaracja()
    {
        table.addField(QStringLiteral("ID"), db::FieldType::Integer);
        table.addField(QStringLiteral("ROK_ID"), db::FieldType::Integer);
        table.addField(QStringLiteral("MIESIAC_ID"), db::FieldType::Integer);
        table.addField(QStringLiteral("STAN"), db::FieldType::String, 40);
        // The layout's kinds: of each 15 fields, 12 amounts, 2 texts, 1 check box.
        for (int i = 0; i < 300; ++i) {
            const QString name = QStringLiteral("P%1").arg(i + 10);
            const int kind = (i % 75) % 15;
            table.addField(name,
                           kind < 12   ? db::FieldType::Float
                           : kind < 14 ? db::FieldType::String
                                       : db::FieldType::Logical,
                           kind < 12 ? 0 : 60);
        }
        table.open();
        table.append();
        for (db::Field* f : table.fields()) {
            if (f->type() == db::FieldType::Float)
                f->setAsDouble(1234567.0 + f->name().mid(1).toInt());
            else if (f->type() == db::FieldType::String)
                f->setAsString(QStringLiteral("Tekst pola ") + f->name());
            else if (f->type() == db::FieldType::Logical)
                f->setAsBool(true);
        }
        table.fieldByName(QStringLiteral("ROK_ID")).setAsInt(1);
        table.fieldByName(QStringLiteral("MIESIAC_ID")).setAsInt(1);
        table.post();
    }
    void RecalculateSums() override {}
    db::Dataset* GetDeklaracjaDataSet() override { return &table; }
    void CheckBoxClick(const QString&) override {}
    std::uint8_t GetRodzajDeklaracji() override { return 22; }
    void ComputeFromBooks() override {}
    bool LocateDeklaracja() override { return true; }

    db::MemTable table;
};

void BM_RawRender(benchmark::State& state)
{
    for (auto _ : state) {
        const auto doc = pdf::FormDocument::load(kFolder + QStringLiteral("/okno.dat"));
        for (int p = 0; p < doc->pageCount(); ++p)
            benchmark::DoNotOptimize(doc->renderPage(p, 96).width());
    }
}

void BM_OpenForm(benchmark::State& state)
{
    int editors = 0;
    for (auto _ : state) {
        TfrmBenchDeklaracja form;
        form.Prepare(1, 1, false);
        form.BeginEdit();
        form.BuildPages();
        editors = form.findChildren<QWidget*>(QRegularExpression(QStringLiteral("^TmpCompDekl"))).size();
    }
    state.counters["editors"] = editors;
}

void BM_RawPdf(benchmark::State& state)
{
    const auto doc = pdf::FormDocument::load(kFolder + QStringLiteral("/okno.dat"));
    for (auto _ : state) {
        QPdfWriter writer(g_out + QStringLiteral("/surowy.pdf"));
        writer.setResolution(150);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        QPainter painter(&writer);
        for (int p = 0; p < doc->pageCount(); ++p) {
            if (p > 0) writer.newPage();
            painter.drawImage(QRectF(0, 0, writer.width(), writer.height()), doc->renderPage(p, 150));
        }
    }
}

void BM_PrintToPdf(benchmark::State& state)
{
    TfrmBenchDeklaracja form;
    form.Prepare(1, 1, false);
    for (auto _ : state)
        form.PrintToPdf(g_out + QStringLiteral("/deklaracja.pdf"));
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    DeklaracjaWzorFolder() = [](std::uint8_t) { return kFolder; };
    QTemporaryDir dir;
    g_out = dir.path();
    benchmark::RegisterBenchmark("RawRender4Pages", BM_RawRender)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    benchmark::RegisterBenchmark("OpenForm300Fields", BM_OpenForm)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    benchmark::RegisterBenchmark("RawPdf4Pages", BM_RawPdf)->Unit(benchmark::kMillisecond)->Iterations(5);
    benchmark::RegisterBenchmark("PrintToPdf300Fields", BM_PrintToPdf)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\ntargets: OpenForm300Fields <= 1000 ms; PrintToPdf300Fields <= 1000 ms\n");
    benchmark::Shutdown();
    return 0;
}
