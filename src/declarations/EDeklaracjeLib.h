// The contract with the outside e-filing library: the two interfaces it hands out
// through its C entry points "DllEksportDeklaracji" and "DllEksportJpk", the
// sending record it answers with, and the declaration data object it reads.
//
// The library is a plug-in shared library of our own build family, loaded at run
// time from the program's folder only (TZoDeclarationSender). Slots keep the order
// the library was built to: slots 0 to 2 are the reference counting of IUnknown,
// and the slots the program never calls are still declared so the order stays.
// Texts cross the boundary as QString (UTF-8 inside; the library converts what it
// writes); Booleans as bool.
#pragma once

#include "plugins/ZxUnknown.h"

#include <QString>
#include <QVariant>

#include <cstdint>

class QDialog;

// What the library answers about a sent declaration.
struct TDaneWysylki
{
    QString RefId; // reference number; "" when nothing was sent
    QString Stan;  // "w trakcie przetwarzania", "odrzucona", "przyjęta", "przyjęta (środowisko testowe)"
    std::int32_t Status = 0;
    QString StatusOpis;
};

// The sending states of a declaration row (column STAN), as the library gives them.
namespace StanEDeklaracji {
inline const QString Niewyslana = QStringLiteral("niewysłana");
inline const QString WTrakcie = QStringLiteral("w trakcie przetwarzania");
inline const QString Odrzucona = QStringLiteral("odrzucona");
inline const QString Przyjeta = QStringLiteral("przyjęta");
inline const QString PrzyjetaTest = QStringLiteral("przyjęta (środowisko testowe)");
} // namespace StanEDeklaracji

// The declaration's field sets as the library reads them: one set for the
// declaration row, then one per attachment, each an ordered list of
// (name, value, type) triples. A freshly built object stands on its first set.
class IZxDaneEDeklaracji : public virtual IUnknown
{
public:
    static constexpr QUuid IID = ZxGuid("{069EE931-F2E3-4C21-B928-73E339095D2E}");

    virtual bool NextZestaw() = 0;                  // slot 3
    virtual void ResetZestaw() = 0;                 // slot 4
    virtual bool NextPole() = 0;                    // slot 5
    virtual void GetPoleNazwa(QString& Nazwa) = 0;  // slot 6
    virtual void GetPoleWartosc(QVariant& Val) = 0; // slot 7
    virtual std::uint8_t GetPoleTyp() = 0;          // slot 8
};

class IZxDll_Deklaracje : public virtual IUnknown
{
public:
    static constexpr QUuid IID = ZxGuid("{122C2452-5BD0-417E-A1EE-DCCBE7C52EC6}");

    virtual void Reserved3() = 0;                                              // slot 3, not called
    virtual bool LoadDane(IZxDaneEDeklaracji* Dane) = 0;                       // slot 4
    virtual void Reserved5() = 0;                                              // slot 5, not called
    virtual TDaneWysylki Send(bool Certyfikat, bool Testowe) = 0;              // slot 6
    virtual void FinishSend() = 0;                                             // slot 7
    virtual TDaneWysylki VerifyStatus(const QString& RefId, bool Testowe) = 0; // slot 8
    virtual void ShowErrors() = 0;                                             // slot 9
    virtual void Reserved10() = 0;                                             // slot 10, not called
    virtual void Reserved11() = 0;                                             // slot 11, not called
    virtual void SaveToFile(const QString& FileName) = 0;                      // slot 12
};

class IZxDll_Jpk : public virtual IUnknown
{
public:
    static constexpr QUuid IID = ZxGuid("{CAEB3921-2E36-4CAA-A937-0D874187D86E}");

    virtual void SetDateFormat(const QString& LongFormat, const QString& ShortFormat,
                               QChar Separator) = 0; // slot 3
    // The library's JPK sending window for the program's data and tools objects.
    virtual ZxPtr<IUnknown> Show(IUnknown* JpkData, IUnknown* JpkTools) = 0; // slot 4
    // The 4-character tax office code of a postal code; "" when it names no single office.
    virtual QString GetKodUrzedu(const QString& KodPocztowy) = 0; // slot 5
};

// The library's entry points: each hands out one interface with a reference taken.
extern "C" {
using TDllEksportDeklaracji = void (*)(IZxDll_Deklaracje** Intf);
using TDllEksportJpk = void (*)(IZxDll_Jpk** Intf);
// Optional, ours: the program hands the library a way to show a plain message
// (caption, text) through the program's own message boxes. A library that shows
// its own windows need not export it.
using TDllUstawKomunikaty = void (*)(void (*Show)(const QString& Caption, const QString& Text));
// Optional, ours: the program hands the library the way it runs a modal window
// (its own dialog service), so the library's windows behave as the program's.
using TDllUstawOkna = void (*)(int (*RunModal)(QDialog& Dialog));
}

// The library's base name ("EFilingGate" → "libEFilingGate.so" on this platform).
inline const QString EFilingGateBaseName = QStringLiteral("EFilingGate");
