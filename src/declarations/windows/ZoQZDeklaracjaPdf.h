// The declaration dispatcher: a declaration list asks it to create, edit, print or
// export a declaration by (kind, month, year); it makes the kind's run (through
// services::declarationForms().create, filled by the subsystem that builds the
// kind), shows it in the one PDF form window prepared for the period and runs
// the operation on it; the e-declaration data come from the run with no window.
// The lists never name form windows themselves. One window at a time: every
// OpenPreview releases the previous one; the dispatcher owns the window it made.
#pragma once

#include "declarations/EDeklaracjeLib.h"
#include "plugins/ZxUnknown.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>

class TfrmPreViewDeclarationPDF;

// A kind without a form window (or whose window is not built yet).
class EBrakFormularzaDeklaracji : public std::runtime_error
{
public:
    EBrakFormularzaDeklaracji();
    static QString Text(); // "Brak obsługi podanego rodzaju i wersji deklaracji"
};

class TZoQZDeklaracjaPdf
{
public:
    TZoQZDeklaracjaPdf();
    ~TZoQZDeklaracjaPdf(); // releases its window
    TZoQZDeklaracjaPdf(const TZoQZDeklaracjaPdf&) = delete;
    TZoQZDeklaracjaPdf& operator=(const TZoQZDeklaracjaPdf&) = delete;

    // The maker of the kind's form window; empty when the kind has no form or its
    // run is not built yet.
    static std::function<TfrmPreViewDeclarationPDF*()> FormFactory(std::uint8_t Rodzaj);
    // Whether the kind has a form window to open.
    static bool HasForm(std::uint8_t Rodzaj) { return bool(FormFactory(Rodzaj)); }
    static bool IsKwartalna(std::uint8_t Rodzaj);

    // Releases the previous window, makes the kind's window and prepares it for the
    // period. Throws EBrakFormularzaDeklaracji for a kind without a window.
    void OpenPreview(std::uint8_t Rodzaj, int Miesiac, int Rok);
    // A new declaration: appended, computed, shown modally; true when confirmed.
    bool NewDeklaracja(std::uint8_t Rodzaj, int Miesiac, int Rok);
    // The period's declaration shown for editing; true when confirmed, false when
    // not found (the window said so).
    bool EditDeklaracja(std::uint8_t Rodzaj, int Miesiac, int Rok);
    bool ShowLocated();
    // The e-declaration data of the period's declaration, from its run alone; nil
    // when not found (said). Throws EBrakFormularzaDeklaracji for a kind without a run.
    ZxPtr<IZxDaneEDeklaracji> GetDaneEDeklaracji(std::uint8_t Rodzaj, int Miesiac, int Rok);
    // Prints the stored declaration (with the receipt's reference number while
    // PrintWithUPO runs) without showing the window.
    void Print(std::uint8_t Rodzaj, int Miesiac, int Rok);
    void PrintWithUPO(std::uint8_t Rodzaj, int Miesiac, int Rok);
    // Prints the window already prepared when its row can be located.
    void PrintCurrent();
    // The user agreed to turn a sent declaration into a correction.
    bool GetKorektaWystawiona() const;

    TfrmPreViewDeclarationPDF* Window() const { return window_.get(); }

private:
    struct WindowDeleter
    {
        void operator()(TfrmPreViewDeclarationPDF* w) const;
    };
    std::unique_ptr<TfrmPreViewDeclarationPDF, WindowDeleter> window_;
    bool withUPO_ = false;
};
