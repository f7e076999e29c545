// The program's only door to the outside e-filing library (EDeklaracjeLib.h): it
// loads the library on first use, from the program's own folder and nowhere else,
// keeps the two interfaces it exports, and wraps every call with the hourglass,
// the progress window and the messages the declaration windows rely on.
//
// A library that is missing, refused or lacks an entry point is never called:
// LoadDane answers false, ShowErrors says where the library belongs, and the other
// calls tell the user and answer empty. Each declaration list keeps one sender, so
// the library stays loaded while the list is open.
#pragma once

#include "declarations/EDeklaracjeLib.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class TZoDeclarationSender
{
public:
    TZoDeclarationSender();
    ~TZoDeclarationSender(); // forgets the entry points, releases the interfaces, frees the library
    TZoDeclarationSender(const TZoDeclarationSender&) = delete;
    TZoDeclarationSender& operator=(const TZoDeclarationSender&) = delete;

    // The library's file name ("libEFilingGate.so").
    static QString LibraryFileName();
    // The folder the library is loaded from: the program's own, unless a test set another.
    static QString LibraryFolder();
    // "" restores the program's folder (tests point it at their fake).
    static void SetLibraryFolder(const QString& folder);
    // The receipt (UPO) page is opened through this; tests replace it. Answers
    // whether it opened. Default: the desktop's handler of the address.
    static std::function<bool(const QUrl&)>& UrlOpener();
    // The base address of the receipt service (user setting "UPO_ADRES", else the
    // default); only an http or https address is ever opened.
    static QString UpoBaseAddress();

    // Loads the library on first use; false when it cannot be used (no message).
    bool GetLibrary();
    // The interfaces, obtained on first use and kept; nullptr when unavailable.
    IZxDll_Deklaracje* GetDeklaracje();
    IZxDll_Jpk* GetJpk();

    // Hands over the declaration's field sets; false when the library rejects them,
    // raises, or is not there.
    bool LoadDane(IZxDaneEDeklaracji* Dane);
    // Signs and sends the data loaded last; Testowe shows the test-environment
    // notice first. Without the library: an empty record.
    TDaneWysylki Send(bool Certyfikat, bool Testowe);
    void FinishSend();
    // The library's list of the errors of the last LoadDane; without the library, a
    // message saying where to put it.
    void ShowErrors();
    // The processing status of a sent declaration; false (after a message) when the
    // reference number is empty or the library is not there.
    bool VerifyStatus(const QString& RefId, bool Testowe, TDaneWysylki& Dane);
    // Opens the receipt download page for an accepted declaration (number on the clipboard).
    void GetUPO(const QString& Stan, const QString& RefId);
    // Asks for a file and writes the e-declaration XML of the data there.
    void ExportToFile(IZxDaneEDeklaracji* Dane);

    ZxPtr<IUnknown> ShowJpk(IUnknown* JpkData, IUnknown* JpkTools);
    void SetJpkDateFormat(const QString& LongFormat, const QString& ShortFormat, QChar Separator);
    // "" when the library is not there or the code names no single office.
    QString GetKodUrzedu(const QString& KodPocztowy);

private:
    struct Library;
    std::unique_ptr<Library> lib_;
};
