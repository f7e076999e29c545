// The declaration dispatcher; see ZoQZDeklaracjaPdf.h.
#include "declarations/windows/ZoQZDeklaracjaPdf.h"

#include "declarations/DaneEDeklaracji.h"
#include "declarations/RodzajeDeklaracji.h"
#include "declarations/windows/PreViewDeclarationPDF.h"
#include "platform/db/DataSource.h"
#include "services/Services.h"

EBrakFormularzaDeklaracji::EBrakFormularzaDeklaracji() : std::runtime_error(Text().toStdString()) {}

QString EBrakFormularzaDeklaracji::Text()
{
    return QStringLiteral("Brak obsługi podanego rodzaju i wersji deklaracji");
}

void TZoQZDeklaracjaPdf::WindowDeleter::operator()(TfrmPreViewDeclarationPDF* w) const
{
    delete w;
}

TZoQZDeklaracjaPdf::TZoQZDeklaracjaPdf() = default;
TZoQZDeklaracjaPdf::~TZoQZDeklaracjaPdf() = default;

std::function<TfrmPreViewDeclarationPDF*()> TZoQZDeklaracjaPdf::FormFactory(std::uint8_t Rodzaj)
{
    const services::DeclarationForms& f = services::declarationForms();
    switch (Rodzaj) {
    case 2:
    case 3:
        return f.PreViewVAT7v16_VAT7Kv10;
    case 4:
        return f.PreViewVAT7D_V7;
    case 5:
    case 6:
        return f.PreViewVAT7v17_VAT7Kv11;
    case 7:
        return f.PreViewVAT7D_V8;
    case 8:
        return f.Vat27_V02;
    case 13:
        return f.PreViewVATUE_V4;
    case 17:
        return f.PreViewVATUEK_V4;
    case 22:
    case 23:
        return f.PreViewVAT7v18_VAT7Kv12;
    case 28:
    case 29:
        return f.PreViewVat7v20_Vat7Kv14;
    case 30:
        return f.PreViewVATUE_V5;
    case 35:
        return f.PreViewVATUEK_V5;
    case 36:
    case 37:
        return f.PreViewJpkV7Mv21_V7Kv15;
    default:
        return {};
    }
}

bool TZoQZDeklaracjaPdf::IsKwartalna(std::uint8_t Rodzaj)
{
    return IsDeklaracjaKwartalna(Rodzaj);
}

void TZoQZDeklaracjaPdf::OpenPreview(std::uint8_t Rodzaj, int Miesiac, int Rok)
{
    window_.reset();
    const auto create = FormFactory(Rodzaj);
    if (!create) throw EBrakFormularzaDeklaracji();
    window_.reset(create());
    if (!window_) throw EBrakFormularzaDeklaracji();
    window_->Prepare(Miesiac, Rok, IsKwartalna(Rodzaj));
}

bool TZoQZDeklaracjaPdf::NewDeklaracja(std::uint8_t Rodzaj, int Miesiac, int Rok)
{
    OpenPreview(Rodzaj, Miesiac, Rok);
    window_->AppendDeklaracja();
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
    if (!window_ || !window_->LocateDeklaracja()) return false;
    window_->BeginEdit();
    return window_->showModal() == mrOk;
}

ZxPtr<IZxDaneEDeklaracji> TZoQZDeklaracjaPdf::GetDaneEDeklaracji(std::uint8_t Rodzaj, int Miesiac, int Rok)
{
    OpenPreview(Rodzaj, Miesiac, Rok);
    if (!window_->LocateDeklaracja()) return {};
    return BuildDaneEDeklaracji(*window_);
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
    if (window_ && window_->LocateDeklaracja()) window_->Print();
}

bool TZoQZDeklaracjaPdf::GetKorektaWystawiona() const
{
    return window_ && window_->GetKorektaWystawiona();
}

ZxPtr<IZxDaneEDeklaracji> BuildDaneEDeklaracji(TfrmPreViewDeclarationPDF& Window)
{
    QList<db::Dataset*> zalaczniki;
    for (int n = 1; n <= Window.GetZalacznikCount(); ++n)
        if (db::DataSource* s = Window.GetZalacznikSource(n)) zalaczniki << s->dataSet();
    db::Dataset* deklaracja = Window.GetDeklaracjaDataSet();
    if (!deklaracja) return {};
    return BuildDaneEDeklaracji(*deklaracja, zalaczniki);
}
