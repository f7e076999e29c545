// The engine's runs step a TZxProgressForm: "Przerwij" reaches the run as the
// stop answer of its next step.
#include "patterns/windows/uZxExportImportProgress.h"

#include "patterns/uZxExportImportAdapters.h"
#include "patterns/windows/uZxPatternWindowHelpers.h"
#include "ui/uZxProgressForm.h"

namespace {

// Adapts a TZxProgressForm to the engine's progress interface: each call goes straight to the
// form, and the answers of Step and StepBis come back unchanged. Below it, two registrations give
// the engine a maker for such adapters and a chooser for the import file.
class ExportImportProgressWindow : public TZxEIProgress
{
public:
    // Aborting stays off until the run allows it through SetCanAbort.
    ExportImportProgressWindow() { form_.setMoznaPrzerwac(false); }
    void SetText(const QString& text) override { form_.setOpis(text); }
    void SetTextBis(const QString& text) override { form_.setOpisBis(text); }
    void SetCanAbort(bool value) override { form_.setMoznaPrzerwac(value); }
    void SetBlockStopBis(bool value) override { form_.setBlokadaStopBis(value); }
    void Start(int min, int max) override { form_.Start(min, max); }
    bool Step() override { return form_.Step(); }
    void StartBis(int min, int max) override { form_.StartBis(min, max); }
    bool StepBis() override { return form_.StepBis(); }
    void FinishBis() override { form_.FinishBis(); }
    void Finish() override { form_.Finish(); }
    bool IsShown() const override { return form_.Window() != nullptr; }

private:
    TZxProgressForm form_;
};

} // namespace

void RegisterExportImportProgressWindow()
{
    // Each call makes a new adapter with its own form, owned by whoever takes the unique_ptr, so
    // two runs share no counters.
    SetExportImportProgressMaker([] { return std::make_unique<ExportImportProgressWindow>(); });
}

void RegisterExportImportFileChooser()
{
    SetExportImportFileChooser(
        [] { return AskPatternXmlFile(nullptr, QStringLiteral("Wybór pliku do zaimportowania"), false); });
}
