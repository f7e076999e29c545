// The declaration dispatcher; see ZoQZDeklaracjaPdf.h.
#include "declarations/windows/ZoQZDeklaracjaPdf.h"

#include "declarations/DeklaracjaRun.h"
#include "declarations/RodzajeDeklaracji.h"
#include "declarations/windows/PreViewDeclarationPDF.h"
#include "services/Services.h"

// The text is stored as UTF-8, so what() has to be decoded as such; Text() gives it as a QString
// directly.
EBrakFormularzaDeklaracji::EBrakFormularzaDeklaracji() : std::runtime_error(Text().toStdString()) {}

QString EBrakFormularzaDeklaracji::Text()
{
    return QStringLiteral("Brak obsługi podanego rodzaju i wersji deklaracji");
}

void TZoQZDeklaracjaPdf::WindowDeleter::operator()(TfrmPreViewDeclarationPDF* w) const
{
    // The header only declares the window type; the delete has to stand here, where the type is
    // complete and its destructor is known.
    delete w;
}

TZoQZDeklaracjaPdf::TZoQZDeklaracjaPdf() = default;
TZoQZDeklaracjaPdf::~TZoQZDeklaracjaPdf() = default;

// A trial run is made and thrown away just to learn whether the kind has one. The returned maker
// builds a fresh run at each call, so two windows do not share one.
std::function<TfrmPreViewDeclarationPDF*()> TZoQZDeklaracjaPdf::FormFactory(std::uint8_t Rodzaj)
{
    // Only a kind with a form (a template folder) and a built run has a window.
    if (GetDeklaracjaDataWzoru(Rodzaj).isEmpty() || !CreateDeklaracjaRun(Rodzaj)) return {};
    return [Rodzaj]() -> TfrmPreViewDeclarationPDF* {
        std::unique_ptr<TDeklaracjaRun> run = CreateDeklaracjaRun(Rodzaj);
        if (!run) return nullptr;
        auto* window = new TfrmPreViewDeclarationPDF;
        window->SetRun(std::move(run));
        return window;
    };
}

bool TZoQZDeklaracjaPdf::IsKwartalna(std::uint8_t Rodzaj)
{
    return IsDeklaracjaKwartalna(Rodzaj);
}

void TZoQZDeklaracjaPdf::OpenPreview(std::uint8_t Rodzaj, int Miesiac, int Rok)
{
    // The old window goes before the kind is checked, so after the exception below there is no
    // window at all.
    window_.reset();
    std::unique_ptr<TDeklaracjaRun> run =
        GetDeklaracjaDataWzoru(Rodzaj).isEmpty() ? nullptr : CreateDeklaracjaRun(Rodzaj);
    if (!run) throw EBrakFormularzaDeklaracji();
    window_.reset(new TfrmPreViewDeclarationPDF);
    window_->SetRun(std::move(run));
    window_->Prepare(Miesiac, Rok, IsKwartalna(Rodzaj));
}

bool TZoQZDeklaracjaPdf::NewDeklaracja(std::uint8_t Rodzaj, int Miesiac, int Rok)
{
    OpenPreview(Rodzaj, Miesiac, Rok);
    window_->AppendDeklaracja();
    // A run that is not in editing after the append means the new declaration was refused, so
    // nothing is computed or shown.
    if (window_->Run() && !window_->Run()->Editing()) return false; // refused (said)
    window_->Recalculate();
    return window_->showModal() == mrOk;
}

bool TZoQZDeklaracjaPdf::EditDeklaracja(std::uint8_t Rodzaj, int Miesiac, int Rok)
{
    OpenPreview(Rodzaj, Miesiac, Rok);
    return ShowLocated();
}

bool TZoQZDeklaracjaPdf::ShowLocated()
{
    // The row has to be found before BeginEdit, which works on the located declaration.
    if (!window_ || !window_->LocateDeklaracja()) return false;
    window_->BeginEdit();
    return window_->showModal() == mrOk;
}

ZxPtr<IZxDaneEDeklaracji> TZoQZDeklaracjaPdf::GetDaneEDeklaracji(std::uint8_t Rodzaj, int Miesiac, int Rok)
{
    // No window: the kind's run alone, located on the period.
    if (!HasForm(Rodzaj)) throw EBrakFormularzaDeklaracji();
    services::Findings found;
    // The leading colons pick the free function; without them the name would mean this method.
    // Findings are collected during the call and shown afterwards.
    ZxPtr<IZxDaneEDeklaracji> dane = ::GetDaneEDeklaracji(Rodzaj, Miesiac, Rok, found);
    ShowFindings(found);
    return dane;
}

void TZoQZDeklaracjaPdf::Print(std::uint8_t Rodzaj, int Miesiac, int Rok)
{
    OpenPreview(Rodzaj, Miesiac, Rok);
    if (!window_->LocateDeklaracja()) return;
    if (withUPO_)
        window_->PrintWithUPO();
    else
        window_->Print();
}

void TZoQZDeklaracjaPdf::PrintWithUPO(std::uint8_t Rodzaj, int Miesiac, int Rok)
{
    // Clears the flag on every way out, including the exception OpenPreview throws for a kind
    // without a form. Left set, it would make the next plain Print add the receipt.
    struct Flag
    {
        bool& on;
        ~Flag() { on = false; }
    } flag{withUPO_};
    withUPO_ = true;
    Print(Rodzaj, Miesiac, Rok);
}

void TZoQZDeklaracjaPdf::PrintCurrent()
{
    // Uses the window as the last OpenPreview left it and does not look at withUPO_.
    if (window_ && window_->LocateDeklaracja()) window_->Print();
}

bool TZoQZDeklaracjaPdf::GetKorektaWystawiona() const
{
    // The answer lives in the window, so it has to be read before the next OpenPreview replaces
    // it; with no window it is false.
    return window_ && window_->GetKorektaWystawiona();
}
