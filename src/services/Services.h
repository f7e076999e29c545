// Upward calls: the entry points that a lower subsystem calls and a higher one
// fills, as std::function slots grouped in one struct per subsystem that fills
// them. The filling subsystem sets its slots in its register…Services() routine
// (registerAllServices() calls them all at start-up; test fixtures call the ones
// they need). An empty optional slot means "not built yet": the caller skips the
// call or disables its action. A required slot (services::Required) has no such
// reading: calling it empty throws MissingService. Each struct lists its slots in
// forEachSlot, checked against its size, so a test can see them all.
#pragma once

#include "services/ModalResult.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

class QWidget;
class TPrzelew;
struct TRozrachKontekst; // settlements/RozrachStan.h
class TfrmBrDeklaracjeMain;
class TDeklaracjaRun;

namespace db {
class Dataset;
}
namespace report {
class TextReport;
}

namespace services {

// A required slot called before anybody filled it: a fault of the start-up, never
// a state the caller may read as "accept" or "not built yet".
class MissingService : public std::logic_error
{
public:
    using std::logic_error::logic_error;
};

// The name of a required slot, carried in its type so the slot keeps the size of
// a plain std::function.
template <std::size_t N> struct SlotName
{
    constexpr SlotName(const char (&name)[N]) { std::copy_n(name, N, text); }
    char text[N];
};

template <SlotName Name, class Signature> class Required;

// A slot that must be filled: calling it empty throws MissingService naming it.
template <SlotName Name, class R, class... Args>
class Required<Name, R(Args...)> : public std::function<R(Args...)>
{
public:
    using std::function<R(Args...)>::function;
    using std::function<R(Args...)>::operator=;

    R operator()(Args... args) const
    {
        if (!*this)
            throw MissingService(std::string("required service slot \"") + Name.text +
                                 "\" is not registered");
        return std::function<R(Args...)>::operator()(std::forward<Args>(args)...);
    }
};

template <class Slot> struct IsRequired : std::false_type
{
};
template <SlotName Name, class Signature> struct IsRequired<Required<Name, Signature>> : std::true_type
{
};
// Whether a slot handed out by forEachSlot is required.
template <class Slot> constexpr bool isRequired(const Slot&)
{
    return IsRequired<std::remove_cvref_t<Slot>>::value;
}

// Filled by the window framework (subsystem 2).
struct Ui
{
    // A message box; the pressed button.
    std::function<ModalResult(const MessageRequest& request)> messageBox;
    // Shows the hourglass of a long operation; the call returned puts back the
    // cursor that was there before (services::WaitCursor holds it for a scope).
    std::function<std::function<void()>()> showWaitCursor;

    // Every slot with its name, for the checks of what start-up has filled.
    template <class F> void forEachSlot(F&& f)
    {
        f("messageBox", messageBox);
        f("showWaitCursor", showWaitCursor);
    }
};
static_assert(sizeof(Ui) == 2 * sizeof(std::function<void()>), "forEachSlot lists every slot");

inline Ui& ui()
{
    static Ui filled;
    return filled;
}

// Filled by the application shell's engine (subsystem 3).
struct App
{
    // The registry stand-in's file of the current user: the INI file whose sections
    // are the key paths under the current user ("Software\zomuqz\TfrmX").
    std::function<QString()> registryUserFile;
    // One value of the current user's own settings (section "USER_DATA"); "" when
    // missing or when nobody is logged in.
    std::function<QString(const QString& key)> readUserData;

    // Every slot with its name, for the checks of what start-up has filled.
    template <class F> void forEachSlot(F&& f)
    {
        f("registryUserFile", registryUserFile);
        f("readUserData", readUserData);
    }
};
static_assert(sizeof(App) == 2 * sizeof(std::function<void()>), "forEachSlot lists every slot");

inline App& app()
{
    static App filled;
    return filled;
}

// One firm offered by the firm chooser.
struct FirmChoice
{
    int id = 0;
    QString nazwaPelna;
    QString nazwaSkrocona;
    int numer = 0;
};

// Filled by the application shell's windows (subsystem 3): the windows its
// engine opens while it logs in, chooses the firm and the year, or reports a failure.
struct AppWindows
{
    // The error window of a failure the user can act on: the message, preceded by
    // "BŁĄD NR <errorNo>." when one is given, with the exception's own text among
    // the collapsed details.
    std::function<void(const std::exception& error, const QString& message, const QString& errorNo)>
        showErrorInfo;
    // The login window for the module of that name; on mrOk the identifier and
    // password the user typed.
    std::function<ModalResult(const QString& moduleName, const QString& helpFile, int helpContext,
                              QString& identifier, QString& password)>
        login;
    // The firm chooser of a module over the firms offered (restricted: only those
    // where the user has rights), on the firm currentId; on mrOk the chosen firm's id.
    std::function<ModalResult(int module, bool restricted, const QList<FirmChoice>& firms, int currentId,
                              int& chosenId)>
        chooseFirm;
    // The firm's year list "Wybór roku" over its open table of years; on mrOk the
    // chosen year is the table's current row.
    std::function<ModalResult(db::Dataset& years)> chooseRok;
    // Ends the session's message loop without the close question, or keeps it from
    // starting; start-up then logs out and frees everything.
    std::function<void()> terminateApplication;

    // Every slot with its name, for the checks of what start-up has filled.
    template <class F> void forEachSlot(F&& f)
    {
        f("showErrorInfo", showErrorInfo);
        f("login", login);
        f("chooseFirm", chooseFirm);
        f("chooseRok", chooseRok);
        f("terminateApplication", terminateApplication);
    }
};
static_assert(sizeof(AppWindows) == 5 * sizeof(std::function<void()>), "forEachSlot lists every slot");

inline AppWindows& appWindows()
{
    static AppWindows filled;
    return filled;
}

// Filled by the chart of accounts and dictionaries (subsystem 4).
struct Accounts
{
    // The browser of shareholders' shares in sources of income.
    std::function<void()> showUdzialy;
    // The dictionary chooser "Kartoteki - [ Wybór ]", preset to kind when above 0;
    // true when confirmed, with the chosen kind and, for user dictionaries, its id.
    std::function<bool(int& kind, int& id)> chooseKartoteka;

    // Every slot with its name, for the checks of what start-up has filled.
    template <class F> void forEachSlot(F&& f)
    {
        f("showUdzialy", showUdzialy);
        f("chooseKartoteka", chooseKartoteka);
    }
};
static_assert(sizeof(Accounts) == 2 * sizeof(std::function<void()>), "forEachSlot lists every slot");

inline Accounts& accounts()
{
    static Accounts filled;
    return filled;
}

// Filled by documents, postings and VAT registers (subsystem 5).
struct Documents
{
    // Opens the document editor (mode 0 edit, 1 new with id -1 on entry; kind "T"
    // VAT-only, else "N"; the fourth character is kept by the editor). The modal
    // result (mrCancel: cancelled); the id of a new document comes back in `id`.
    std::function<ModalResult(int& id, int mode, QChar kind, QChar origin)> editDokument;
    // Validates one posting; any flag set refuses it, the text (when not empty) says why.
    // Required: nothing may be posted or stored unchecked.
    Required<"checkDekret", void(const QString& kontoWn, const QString& kontoMa, double kwota, bool& errorWn,
                                 bool& errorMa, QString& errorText)>
        checkDekret;
    std::function<void()> showOpisy;
    // Rate-set bits: 2 until 30.04.2004, 4 and 8 from 01.05.2004, 16 from 01.01.2011.
    std::function<void(int rateSets)> showStawkiVat;

    // Every slot with its name, for the checks of what start-up has filled.
    template <class F> void forEachSlot(F&& f)
    {
        f("editDokument", editDokument);
        f("checkDekret", checkDekret);
        f("showOpisy", showOpisy);
        f("showStawkiVat", showStawkiVat);
    }
};
static_assert(sizeof(Documents) == 4 * sizeof(std::function<void()>), "forEachSlot lists every slot");

inline Documents& documents()
{
    static Documents filled;
    return filled;
}

// One VAT account offered by the automatic VAT posting.
struct KontoVat
{
    QString Numer;
    QString Nazwa;
};

// Filled by the document windows (subsystem 5): the steps of the document editor
// that its later windows fill (VAT register entries, automatic postings and VAT
// checks, the settlement item editor, descriptions, accounts of a dictionary
// entry, posting templates, the posting record printout) and the choosers the
// documents engine and the VAT entry windows ask. An empty slot skips its step
// and disables the button that runs it.
struct DocumentEditor
{
    // ---- VAT register entries of the working set ----------------------------------
    // The VAT entry editor: Mode 0 edits the current entry of DMDok->mdVAT, 1 adds one
    // on Side with the proposed nets. On true an entry was saved into the working
    // set; Opis, TypRozr and KontoWn carry what the automatic VAT posting needs.
    std::function<bool(int Mode, QChar Side, double PropZakup, double PropSprzedaz, bool SamVat,
                       QString& Opis, int& TypRozr, QString& KontoWn)>
        editVatRej;
    // Deletes the current entry of DMDok->mdVAT with its rate rows.
    std::function<void()> deleteVatRej;

    // ---- automatic postings and checks of a document ------------------------------
    // The automatic VAT posting; true when it posted something, else Message may say why.
    std::function<bool(const QString& Opis, int TypRozr, const QString& KontoWn, QString& Message)> autoVat;
    // The cost circle; true when it opened a closing posting.
    std::function<bool(QString& Message)> kragKosztow;
    // The closing posting of the cost circle for one posting.
    std::function<void(const QString& Opis, double Kwota)> postKragKosztow;
    // Proposed nets of a new VAT entry of an ordinary document.
    std::function<void(const QDate& DataKs, bool Edit, double& PropZakup, double& PropSprzedaz)> vatProposals;

    // ---- other editors and choosers -------------------------------------------------
    // The settlement item editor on item IdRozr of the working set.
    std::function<int(int IdRozr, int Mode, const QString& CzyBo, int IdDok, bool AutoAllocate,
                      bool NumerDowRequired)>
        editRozrach;
    // Standard operation descriptions; true with the chosen text.
    std::function<bool(QString& Opis)> chooseOpis;
    // The account linked to a dictionary entry (kind 1..7, entry id, its number and
    // name); "" when none was taken. Single: one linked account is returned unasked.
    std::function<QString(int Kind, int Id, const QString& Numer, const QString& Nazwa, bool Single)>
        selectKontoKartoteki;
    // Asks for a contractor among the accounts (the postings' account numbers) and
    // copies it into the header DMDok->awcDok.
    std::function<void(const QStringList& Konta)> chooseKontrahDok;
    // Postings of the posting template chosen in the template chooser.
    std::function<void()> wprowadzWzorzec;
    // The posting record printout of a saved document.
    std::function<void(db::Dataset& Zapisy, int Rok, int Miesiac, const QString& NumerDow,
                       const QString& Numer, const QString& Symbol)>
        printDekretacja;
    // "Oblicz saldo konta" of the posting under the cursor.
    std::function<void(const QString& Konto)> showSaldoKonta;
    // The VAT rates chooser over the rate-set bits; true with the chosen rate's id.
    std::function<bool(int RateSets, int& IdStawki)> chooseStawkaVat;
    // The VAT account among several candidates of the automatic VAT posting ("" when
    // cancelled); empty: nothing is chosen.
    std::function<QString(const QList<KontoVat>& Konta, const QString& Sugerowane)> chooseKontoVat;

    // Every slot with its name, for the checks of what start-up has filled.
    template <class F> void forEachSlot(F&& f)
    {
        f("editVatRej", editVatRej);
        f("deleteVatRej", deleteVatRej);
        f("autoVat", autoVat);
        f("kragKosztow", kragKosztow);
        f("postKragKosztow", postKragKosztow);
        f("vatProposals", vatProposals);
        f("editRozrach", editRozrach);
        f("chooseOpis", chooseOpis);
        f("selectKontoKartoteki", selectKontoKartoteki);
        f("chooseKontrahDok", chooseKontrahDok);
        f("wprowadzWzorzec", wprowadzWzorzec);
        f("printDekretacja", printDekretacja);
        f("showSaldoKonta", showSaldoKonta);
        f("chooseStawkaVat", chooseStawkaVat);
        f("chooseKontoVat", chooseKontoVat);
    }
};
static_assert(sizeof(DocumentEditor) == 15 * sizeof(std::function<void()>), "forEachSlot lists every slot");

inline DocumentEditor& documentEditor()
{
    static DocumentEditor filled;
    return filled;
}

// The progress box of loading a document ("Otwieranie dokumentu." with its step
// texts): the document editor fills it for the length of a load, so it is empty
// after start-up; empty, the load shows nothing.
struct DocumentProgress
{
    std::function<void(const QString& Caption, int Steps)> start;
    std::function<void(const QString& Text)> step; // before each step
    std::function<void()> finish;                  // on every way out

    // Every slot with its name, for the checks of what start-up has filled.
    template <class F> void forEachSlot(F&& f)
    {
        f("start", start);
        f("step", step);
        f("finish", finish);
    }
};
static_assert(sizeof(DocumentProgress) == 3 * sizeof(std::function<void()>), "forEachSlot lists every slot");

inline DocumentProgress& documentProgress()
{
    static DocumentProgress filled;
    return filled;
}

// An account's balances at a period's end, as the opening balance's carry-over takes them.
struct SaldoKonta
{
    QString Numer;
    QString Typ;
    QString Waluta;
    int Childs = 0; // 1 when the account has sub-accounts
    double SaldoNarWn = 0;
    double SaldoNarMa = 0;
};

// Filled by ledger reports and financial statements (subsystem 6).
struct Ledger
{
    std::function<void()> showZapisyKonta;
    std::function<void()> showZapisyGrupy;
    std::function<void()> showZapisySeria;
    std::function<void()> showZestDziennik;
    std::function<void()> showObrDziennikiZest;
    std::function<void()> showDziennik;
    std::function<void()> showDefF01;
    std::function<void()> showBilansTab;
    std::function<void()> showZestF01;
    std::function<void()> exportSprawozdanieFinansowe;
    std::function<void()> runESprawozdaniaOnline;
    // The profit-and-loss statement of the variant RACHWYNPODATK into the work table.
    std::function<void(int resultRecord, int flags, const QString& workTable)> showRachunekWyn;
    // The name of one of the 18 text-printer escape codes, its current code; the new
    // code (the old one when cancelled).
    std::function<QString(const QString& name, const QString& code)> editEscCode;
    std::function<QStringList()> escCodeNames;
    // The balances of every account of the firm's chart over [from, to], in the
    // amounts of currency ("PLN": złoty amounts of all accounts). None while the
    // turnover list is open or after a failure.
    std::function<std::optional<std::vector<SaldoKonta>>(int firmNumber, const QDate& from, const QDate& to,
                                                         const QString& currency)>
        computeSaldaOkresu;

    // Every slot with its name, for the checks of what start-up has filled.
    template <class F> void forEachSlot(F&& f)
    {
        f("showZapisyKonta", showZapisyKonta);
        f("showZapisyGrupy", showZapisyGrupy);
        f("showZapisySeria", showZapisySeria);
        f("showZestDziennik", showZestDziennik);
        f("showObrDziennikiZest", showObrDziennikiZest);
        f("showDziennik", showDziennik);
        f("showDefF01", showDefF01);
        f("showBilansTab", showBilansTab);
        f("showZestF01", showZestF01);
        f("exportSprawozdanieFinansowe", exportSprawozdanieFinansowe);
        f("runESprawozdaniaOnline", runESprawozdaniaOnline);
        f("showRachunekWyn", showRachunekWyn);
        f("editEscCode", editEscCode);
        f("escCodeNames", escCodeNames);
        f("computeSaldaOkresu", computeSaldaOkresu);
    }
};
static_assert(sizeof(Ledger) == 15 * sizeof(std::function<void()>), "forEachSlot lists every slot");

inline Ledger& ledger()
{
    static Ledger filled;
    return filled;
}

// Filled by later units of the application shell (subsystem 3): the data check
// and the ledger commands of the main window.
struct Shell
{
    // Account assignments of the statements, the data check.
    std::function<void()> showKontrola;
    // Ledger commands of the main window.
    std::function<void()> wynikFinansowy;
    std::function<void()> obrotyMiesieczne;
    std::function<void()> obrotyAnalityczne;
    std::function<void()> obrotyWybranych;
    std::function<void()> eksportDoVanta;

    // Every slot with its name, for the checks of what start-up has filled.
    template <class F> void forEachSlot(F&& f)
    {
        f("showKontrola", showKontrola);
        f("wynikFinansowy", wynikFinansowy);
        f("obrotyMiesieczne", obrotyMiesieczne);
        f("obrotyAnalityczne", obrotyAnalityczne);
        f("obrotyWybranych", obrotyWybranych);
        f("eksportDoVanta", eksportDoVanta);
    }
};
static_assert(sizeof(Shell) == 6 * sizeof(std::function<void()>), "forEachSlot lists every slot");

inline Shell& shell()
{
    static Shell filled;
    return filled;
}

// The list windows of the other subsystems as the main window opens them: as an
// MDI child (show…) or as a modal chooser (choose…, the modal result: mrOk = chosen).
// Filled by the subsystem that builds the window.
struct Windows
{
    std::function<void()> showDokumenty, showPlanKont, showGrupyKont, showKontrahenci, showPracownicy,
        showUdzialowcy, showZrodlaPrzych, showStawkiPod, showUrzedy, showSrodkiTrwale, showInneKartoteki,
        showSymbole, showWaluty, showRodzajeKursow, showTabeleKursow, showBanki, showWzorceKS, showZnaczniki,
        showBilansTab, showRachunek, showBilansOtw, showRozrachunki, showOdsetkiTab;
    // Register side "Z" purchase, "S" sale.
    std::function<void(QChar side)> showPrzedmioty, showVatRej;
    std::function<ModalResult()> chooseWaluta, chooseRodzajKursu, chooseGrupaKont, chooseUrzad, chooseBank,
        choosePracownik, chooseKontrahent, chooseUdzialowiec, chooseSrodekTrwaly, chooseSymbol,
        chooseWzorzecKS;
    std::function<ModalResult(const QString& kodWal, double date)> chooseTabelaKursow;
    std::function<ModalResult(int kartotekaId)> chooseInnaKartotekaPoz;
    // Register side Z/S; Id: the register to start on, and on mrOk the chosen one.
    std::function<ModalResult(QChar side, int& id)> choosePrzedmiot;
    std::function<ModalResult(db::Dataset* dataset, const QString& konto, double kwota, const QString& side)>
        chooseRozrachunki;
    std::function<ModalResult(const QString& numer, int mode)> chooseKonto;

    // Every slot with its name, for the checks of what start-up has filled.
    template <class F> void forEachSlot(F&& f)
    {
        f("showDokumenty", showDokumenty);
        f("showPlanKont", showPlanKont);
        f("showGrupyKont", showGrupyKont);
        f("showKontrahenci", showKontrahenci);
        f("showPracownicy", showPracownicy);
        f("showUdzialowcy", showUdzialowcy);
        f("showZrodlaPrzych", showZrodlaPrzych);
        f("showStawkiPod", showStawkiPod);
        f("showUrzedy", showUrzedy);
        f("showSrodkiTrwale", showSrodkiTrwale);
        f("showInneKartoteki", showInneKartoteki);
        f("showSymbole", showSymbole);
        f("showWaluty", showWaluty);
        f("showRodzajeKursow", showRodzajeKursow);
        f("showTabeleKursow", showTabeleKursow);
        f("showBanki", showBanki);
        f("showWzorceKS", showWzorceKS);
        f("showZnaczniki", showZnaczniki);
        f("showBilansTab", showBilansTab);
        f("showRachunek", showRachunek);
        f("showBilansOtw", showBilansOtw);
        f("showRozrachunki", showRozrachunki);
        f("showOdsetkiTab", showOdsetkiTab);
        f("showPrzedmioty", showPrzedmioty);
        f("showVatRej", showVatRej);
        f("chooseWaluta", chooseWaluta);
        f("chooseRodzajKursu", chooseRodzajKursu);
        f("chooseGrupaKont", chooseGrupaKont);
        f("chooseUrzad", chooseUrzad);
        f("chooseBank", chooseBank);
        f("choosePracownik", choosePracownik);
        f("chooseKontrahent", chooseKontrahent);
        f("chooseUdzialowiec", chooseUdzialowiec);
        f("chooseSrodekTrwaly", chooseSrodekTrwaly);
        f("chooseSymbol", chooseSymbol);
        f("chooseWzorzecKS", chooseWzorzecKS);
        f("chooseTabelaKursow", chooseTabelaKursow);
        f("chooseInnaKartotekaPoz", chooseInnaKartotekaPoz);
        f("choosePrzedmiot", choosePrzedmiot);
        f("chooseRozrachunki", chooseRozrachunki);
        f("chooseKonto", chooseKonto);
    }
};
static_assert(sizeof(Windows) == 41 * sizeof(std::function<void()>), "forEachSlot lists every slot");

inline Windows& windows()
{
    static Windows filled;
    return filled;
}

// Filled by settlements (subsystem 7): what the shell's data check asks of them.
struct Settlements
{
    // Deletes settlement item IdRozr with its allocations, in one transaction; false
    // with the refusal in Message (an item of a posted document is refused).
    std::function<bool(int IdRozr, QString& Message)> deleteRozrach;

    // Every slot with its name, for the checks of what start-up has filled.
    template <class F> void forEachSlot(F&& f) { f("deleteRozrach", deleteRozrach); }
};
static_assert(sizeof(Settlements) == 1 * sizeof(std::function<void()>), "forEachSlot lists every slot");

inline Settlements& settlements()
{
    static Settlements filled;
    return filled;
}

// The commands of the settlements window that other units of the settlements
// subsystem build (interest, ageing, exchange differences, carrying items over,
// transfers, letters, the XML export). Each gets the window's filter, currency
// switch, state day and items; the window reads its data again after each. An
// empty slot disables its action.
struct SettlementCommands
{
    using Command = std::function<void(const TRozrachKontekst& kontekst)>;
    Command odsetkiRozrach;     // statement with interest (Alt+O)
    Command notaOdsetkowa;      // interest note (Ctrl+O)
    Command wiekowanie;         // ageing (Alt+W)
    Command rozniceKursowe;     // exchange differences on a day
    Command importPoprzedniRok; // "&Import": open items of the previous year
    Command importBO;           // "Import z &BO": items from the opening balance
    Command przelewBankowy;     // Ctrl+P
    Command przelewPodatkowy;   // Ctrl+T
    Command wezwanieDoZaplaty;  // Ctrl+Z
    Command potwierdzenieSald;  // Ctrl+Alt+W
    Command eksportXML;

    // Every slot with its name, for the checks of what start-up has filled.
    template <class F> void forEachSlot(F&& f)
    {
        f("odsetkiRozrach", odsetkiRozrach);
        f("notaOdsetkowa", notaOdsetkowa);
        f("wiekowanie", wiekowanie);
        f("rozniceKursowe", rozniceKursowe);
        f("importPoprzedniRok", importPoprzedniRok);
        f("importBO", importBO);
        f("przelewBankowy", przelewBankowy);
        f("przelewPodatkowy", przelewPodatkowy);
        f("wezwanieDoZaplaty", wezwanieDoZaplaty);
        f("potwierdzenieSald", potwierdzenieSald);
        f("eksportXML", eksportXML);
    }
};
static_assert(sizeof(SettlementCommands) == 11 * sizeof(std::function<void()>),
              "forEachSlot lists every slot");

inline SettlementCommands& settlementCommands()
{
    static SettlementCommands filled;
    return filled;
}

// Filled by declarations (subsystems 8 and 9).
struct Declarations
{
    std::function<void()> openVAT7, openVAT27, openVATUE, openVATUEK, openCIT2, openPIT5, openPIT5L,
        openJpkVAT7;
    std::function<bool()> showJpkVatWartosciPoczatkowe;
    std::function<void()> showJpkExport;
    std::function<bool()> showWartPoczVAT;

    // Every slot with its name, for the checks of what start-up has filled.
    template <class F> void forEachSlot(F&& f)
    {
        f("openVAT7", openVAT7);
        f("openVAT27", openVAT27);
        f("openVATUE", openVATUE);
        f("openVATUEK", openVATUEK);
        f("openCIT2", openCIT2);
        f("openPIT5", openPIT5);
        f("openPIT5L", openPIT5L);
        f("openJpkVAT7", openJpkVAT7);
        f("showJpkVatWartosciPoczatkowe", showJpkVatWartosciPoczatkowe);
        f("showJpkExport", showJpkExport);
        f("showWartPoczVAT", showWartPoczVAT);
    }
};
static_assert(sizeof(Declarations) == 11 * sizeof(std::function<void()>), "forEachSlot lists every slot");

inline Declarations& declarations()
{
    static Declarations filled;
    return filled;
}

// The declaration forms: one maker of a kind's headless run (a new run, owned
// by the caller; nullptr when the kind's run is not built yet), filled by the
// subsystems that build the kinds. The declaration dispatcher shows any run in
// the one PDF form window over its kind's template, and the e-declaration data
// come from the run alone.
struct DeclarationForms
{
    std::function<TDeklaracjaRun*(std::uint8_t Rodzaj)> create;

    // Every slot with its name, for the checks of what start-up has filled.
    template <class F> void forEachSlot(F&& f) { f("create", create); }
};
static_assert(sizeof(DeclarationForms) == sizeof(std::function<void()>), "forEachSlot lists every slot");

inline DeclarationForms& declarationForms()
{
    static DeclarationForms filled;
    return filled;
}

// The declaration list windows the launchers of the main window's commands open,
// one slot per list class, filled by the declaration lists (CIT-2, PIT-5, PIT-5L,
// JPK-V7, VAT-7, VAT-27 of subsystem 8, VAT-UE and VAT-UEK of subsystem 11). A slot
// makes a new window; an empty one: the launcher opens an empty list that says the
// form comes later.
struct DeclarationLists
{
    using Create = std::function<TfrmBrDeklaracjeMain*()>;
    Create BrDeklaracjeCIT;    // "Deklaracje CIT-2"
    Create DeklaracjePIT5;     // "Deklaracje PIT-5"
    Create DeklaracjePIT5L;    // "Deklaracje PIT-5L"
    Create BrDeklaracjeVAT;    // "Deklaracje VAT-7"
    Create BrDeklaracjeVATUE;  // "Deklaracje VAT UE"
    Create BrDeklaracjeVATUEK; // "Korekty deklaracji Vat-UE"
    Create BrDeklaracjeVAT27;  // "Deklaracje VAT-27"
    Create BrJpkVAT7;          // "Część deklaracyjna JPK-V7M/JPK-V7K"

    // Every slot with its name, for the checks of what start-up has filled.
    template <class F> void forEachSlot(F&& f)
    {
        f("BrDeklaracjeCIT", BrDeklaracjeCIT);
        f("DeklaracjePIT5", DeklaracjePIT5);
        f("DeklaracjePIT5L", DeklaracjePIT5L);
        f("BrDeklaracjeVAT", BrDeklaracjeVAT);
        f("BrDeklaracjeVATUE", BrDeklaracjeVATUE);
        f("BrDeklaracjeVATUEK", BrDeklaracjeVATUEK);
        f("BrDeklaracjeVAT27", BrDeklaracjeVAT27);
        f("BrJpkVAT7", BrJpkVAT7);
    }
};
static_assert(sizeof(DeclarationLists) == 8 * sizeof(std::function<void()>), "forEachSlot lists every slot");

inline DeclarationLists& declarationLists()
{
    static DeclarationLists filled;
    return filled;
}

// Filled by posting patterns and accounted-document services (subsystem 12).
struct Patterns
{
    // A modal information box (caption "Informacja", one button); afterwards the
    // control, when given and able to take it, gets the focus.
    std::function<void(const QString& text, QWidget* control)> showInfo;

    // Every slot with its name, for the checks of what start-up has filled.
    template <class F> void forEachSlot(F&& f) { f("showInfo", showInfo); }
};
static_assert(sizeof(Patterns) == 1 * sizeof(std::function<void()>), "forEachSlot lists every slot");

inline Patterns& patterns()
{
    static Patterns filled;
    return filled;
}

// Filled by ledger reports (subsystem 6), whose text-printer settings the
// character-printer printouts of lower subsystems take.
struct TextPrinter
{
    // Puts the logged-in user's text-printer settings on the report.
    std::function<void(report::TextReport& report)> applySettings;

    // Every slot with its name, for the checks of what start-up has filled.
    template <class F> void forEachSlot(F&& f) { f("applySettings", applySettings); }
};
static_assert(sizeof(TextPrinter) == 1 * sizeof(std::function<void()>), "forEachSlot lists every slot");

inline TextPrinter& textPrinter()
{
    static TextPrinter filled;
    return filled;
}

// The export of journal documents for the SQL edition: one object per export.
class DokXmlExport
{
public:
    virtual ~DokXmlExport() = default;
    virtual bool ChooseFile() = 0; // the save dialog "Plik XML"; false when cancelled
    virtual void BeginExport() = 0;
    virtual void ExportDokument(int id) = 0;
    virtual void SaveToFile(const QString& fileName) = 0; // "" for the chosen file
    virtual bool HasWarnings() const = 0;
    virtual void FinishRaport() = 0; // the export log, shown
};

// Filled by data exchange (subsystem 13).
struct Exchange
{
    std::function<void()> openImportFA;
    // Module 3 warehouse, 4 cash and bank, 5 payroll.
    std::function<void(int module)> importZModulu;
    // The sales module's XML import into the open year.
    std::function<void()> importJXXML;
    // The XML exchange of journal documents of the open year: the marked documents
    // with the dictionary rows they use into one file; documents and dictionaries
    // from such a file.
    std::function<void(const QList<int>& ids)> exportDokumentyXML;
    std::function<void()> importDokumentyXML;
    std::function<std::unique_ptr<DokXmlExport>()> createDokXML;
    // XML exports of the list windows into a file the user chooses: the rows of the
    // dataset (only the comma-separated ids when not empty). True when it ran to its end.
    std::function<bool(db::Dataset&dataset, const QString&ids)> exportPlanKont, exportKontrahenci,
        exportSymbole;

    // Every slot with its name, for the checks of what start-up has filled.
    template <class F> void forEachSlot(F&& f)
    {
        f("openImportFA", openImportFA);
        f("importZModulu", importZModulu);
        f("importJXXML", importJXXML);
        f("exportDokumentyXML", exportDokumentyXML);
        f("importDokumentyXML", importDokumentyXML);
        f("createDokXML", createDokXML);
        f("exportPlanKont", exportPlanKont);
        f("exportKontrahenci", exportKontrahenci);
        f("exportSymbole", exportSymbole);
    }
};
static_assert(sizeof(Exchange) == 9 * sizeof(std::function<void()>), "forEachSlot lists every slot");

inline Exchange& exchange()
{
    static Exchange filled;
    return filled;
}

// Filled by the settlements windows (subsystem 7): the transfer order's editor and
// printer, shared by the settlements window and the declaration lists. The record
// type lives in settlements/Przelew.h.
struct PrzelewDruk
{
    bool podatkowy = false;     // a transfer to a tax office (tax layouts)
    bool odbiorcaUrzad = false; // the recipient look-up offers the tax offices, else the contractors
    // False: the printout only joins the shared preview (the caller shows it later).
    bool finishNow = true;
};

struct Transfers
{
    // The editor "Drukowanie polecenia przelewu" on the record; its print button
    // prints with the layout the user's settings choose (WERSJA_PRZEL,
    // PRZEL_LICZBAODC, PRZEL_OSTRZEZ, PRZEL_PRAWO, PRZEL_DOL, PRZEL_ADRESY) through
    // the shared preview, or the printer when DRUKBEZP is "T". The dialog's result:
    // 1 printed, 2 cancelled, 0 no record.
    std::function<int(TPrzelew& przelew, const PrzelewDruk& druk)> editPrzelew;
    // The same print without the editor.
    std::function<void(const TPrzelew& przelew, const PrzelewDruk& druk)> printPrzelew;

    // Every slot with its name, for the checks of what start-up has filled.
    template <class F> void forEachSlot(F&& f)
    {
        f("editPrzelew", editPrzelew);
        f("printPrzelew", printPrzelew);
    }
};
static_assert(sizeof(Transfers) == 2 * sizeof(std::function<void()>), "forEachSlot lists every slot");

inline Transfers& transfers()
{
    static Transfers filled;
    return filled;
}

} // namespace services
