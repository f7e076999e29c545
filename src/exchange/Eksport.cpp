// The export engine of one run; see Eksport.h.
#include "exchange/Eksport.h"

#include "app/DataPaths.h"
#include "app/GlobalRoutines.h"
#include "app/ZoLogin.h"
#include "app/ZoRegistry.h"
#include "exchange/ImportFA.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Schema.h"
#include "platform/db/Sqlite.h"
#include "platform/sys/Format.h"
#include "platform/sys/Rounding.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace {

// What one module supplies to the export. Each field is registered separately and may be missing,
// so readers test it before use.
struct TModulRejestr
{
    TModuleRoutine routine;
    const db::Schema& (*catalogue)() = nullptr;
    TModuleOpen open;
};

// The local static is created at the first call, so a registration made during program start finds
// the table ready whatever the order in which the source files are initialised.
QHash<int, TModulRejestr>& rejestr()
{
    static QHash<int, TModulRejestr> r;
    return r;
}

QString kodModulu(int Modul)
{
    return ModuleCode(TZoModule(Modul));
}

// The error number of a module's failed opening.
QString numerBledu(int Modul)
{
    switch (Modul) {
    case 3: return QStringLiteral("UM_0394");
    case 4: return QStringLiteral("UM_0400");
    case 5: return QStringLiteral("UM_0399");
    case 6: return QStringLiteral("UM_0398");
    case 8: return QStringLiteral("UM_0401");
    default: return QStringLiteral("UM_0392");
    }
}

QString brakDostepu(int Modul)
{
    return QStringLiteral("Brak dostępu do baz danych modułu %1.").arg(kodModulu(Modul));
}

} // namespace

// The first registration of a module creates its entry; a repeated one replaces only this field
// and leaves the catalogue and the opening routine as they were.
void RegisterModuleRoutine(int Modul, TModuleRoutine Routine)
{
    rejestr()[Modul].routine = std::move(Routine);
}

void RegisterModuleCatalogue(int Modul, const db::Schema& (*Catalogue)())
{
    rejestr()[Modul].catalogue = Catalogue;
}

void RegisterModuleOpen(int Modul, TModuleOpen Open)
{
    rejestr()[Modul].open = std::move(Open);
}

// Returns null both for an unknown module and for one without a routine. The pointer leads into
// the hash, so a later registration may invalidate it: use it at once and don't store it.
const TModuleRoutine* ModuleRoutine(int Modul)
{
    auto it = rejestr().constFind(Modul);
    if (it == rejestr().constEnd() || !it->routine) return nullptr;
    return &it->routine;
}

// Number 6 has no folder of its own here: it reads the data of module 3. The same replacement
// recurs wherever a folder, a root path, a schema or an access message is needed.
QString FolderModulu(const QString& Root, int Firma, int Modul)
{
    return TZoLogin::FirmFolder(Root, Firma, TZoModule(Modul == 6 ? 3 : Modul));
}

// The registry is read with its error messages off, since a missing root path is no failure here:
// DataDir takes its place.
QString RootModulu(int Modul)
{
    TZxRegistry registry;
    registry.SetShowErrors(evNone);
    registry.ReadAndCheck();
    const QString root = registry.GetEntry(TZoModule(Modul == 6 ? 3 : Modul), ekRootPath);
    return root.isEmpty() ? DataDir : root;
}

// Returns null with Blad filled when the data can't be opened. The schema is the registered
// catalogue, else the built-in one for module 8, else null.
std::unique_ptr<db::Database> OtworzModul(int Modul, int Firma, QString& Blad)
{
    const int zrodlo = Modul == 6 ? 3 : Modul;
    const db::Schema* schema = nullptr;
    auto it = rejestr().constFind(zrodlo);
    if (it != rejestr().constEnd() && it->catalogue) schema = &it->catalogue();
    else if (zrodlo == 8) schema = &ModuleCatalogueFA();
    const QString root = RootModulu(Modul);
    const QString folder = root.isEmpty() ? QString() : FolderModulu(root, Firma, Modul);
    // The file is looked for before opening, so a missing firm or module ends with the access
    // message and no attempt to open it.
    if (folder.isEmpty() || !QFileInfo(folder + QStringLiteral("/data.sqlite")).isFile()) {
        Blad = brakDostepu(zrodlo);
        return {};
    }
    try {
        return OpenModuleLocation(QStringLiteral("FIRMA") + kodModulu(zrodlo), QStringLiteral("ssnModExp"), folder,
                                  schema);
    } catch (const std::exception&) {
        Blad = brakDostepu(zrodlo);
        return {};
    }
}

// A key counts only if it was chosen in its grid and Akceptuj, when set, agrees. Akceptuj can
// refuse a chosen key but can't add one, as it isn't asked about the others.
bool TWyborEksportu::Wybrany(const QString& Siatka, const QString& Klucz) const
{
    auto it = Klucze.constFind(Siatka);
    if (it == Klucze.constEnd() || !it->contains(Klucz)) return false;
    return !Akceptuj || Akceptuj(Siatka, Klucz);
}

// Param gets the full user name, while the field keeps its first eight characters.
TEksport::TEksport(const QString& User) : Param(User), User(User.left(8)) {}

TEksport::~TEksport() = default;

// By default there is neither an error nor a target file. Execute stops if an override fills
// Error, and names the target in the report if it isn't empty.
void TEksport::PrepareTarget(int, QString& Error, QString& Target)
{
    Error.clear();
    Target.clear();
}

void TEksport::BeforeExport(QString&) {}
void TEksport::AfterExport(QString&) {}
void TEksport::ImportToQZ(QString&) {}
void TEksport::ShowProgress(const TProgressInfo&) {}

void TEksport::ShowRaport()
{
    if (PokazRaport) PokazRaport(*this);
}

bool TEksport::OpenModuleData(int Modul, int Firma)
{
    this->Firma = Firma;
    Progress = {QStringLiteral("Przygotowywanie danych..."), 0, Progress.Maximum, true};
    ShowProgress(Progress);
    // Clears the progress on every way out, including success and exceptions, so no return below
    // has to do it.
    struct Reset
    {
        TEksport& e;
        ~Reset()
        {
            e.Progress = {};
            e.ShowProgress(e.Progress);
        }
    } reset{*this};

    QString blad;
    DaneModulu = OtworzModul(Modul, Firma, blad);
    if (!DaneModulu) {
        if (PokazBlad) PokazBlad(QStringLiteral("UM_0392"), brakDostepu(Modul == 6 ? 3 : Modul));
        return false;
    }
    // The variant is set before the module's opening routine runs, because that routine receives
    // this object and may need it.
    if (Modul == 5) WariantYW = WariantDanychYW(GetWersjaDanych(*DaneModulu));
    auto it = rejestr().constFind(Modul);
    if (it != rejestr().constEnd() && it->open) {
        blad.clear();
        bool ok = false;
        // An exception counts as a failed opening. Its text is dropped, so the user gets the
        // general access message under the module's own error number.
        try {
            ok = it->open(*this, blad);
        } catch (const std::exception&) {
            ok = false;
            blad.clear();
        }
        if (!ok) {
            if (PokazBlad) PokazBlad(numerBledu(Modul), blad.isEmpty() ? brakDostepu(Modul == 6 ? 3 : Modul) : blad);
            // A refused opening must not leave the database open for a caller that was told false.
            DaneModulu.reset();
            return false;
        }
    }
    Progress.Position = Progress.Maximum;
    ShowProgress(Progress);
    return true;
}

// Runs one export: open the data, prepare the target, let the user choose, write the report's
// head, then run the routine. The result is the routine's own, and stays false if the run ends
// earlier or no routine exists.
bool TEksport::Execute(int Modul, int Firma, int SchemeId)
{
    this->Modul = Modul;
    bool wynik = false;
    // Declared first and so destroyed last: the database stays open and the waiting steps stay
    // kept until the summary is made and the report shown.
    struct Koniec
    {
        TEksport& e;
        ~Koniec()
        {
            e.DaneModulu.reset();
            e.PorzucPoZapisie();
        }
    } koniec{*this};

    if (!OpenModuleData(Modul, Firma)) return false;

    QString blad, cel;
    PrepareTarget(Modul, blad, cel);
    PlikDocelowy = cel;
    if (!blad.isEmpty()) {
        Raport.AddLine(blad, 6, 1);
        return false;
    }
    // Without a Wybierz hook the run goes on. A refusal leaves before the report is cleared, so
    // the previous text stays.
    if (Wybierz && !Wybierz(*this)) return false;

    Raport.Clear();
    Raport.AddLine(QStringLiteral("Raport z eksportu danych"), 0);
    Raport.AddLine(QStringLiteral(" "), 2);
    Raport.AddLine(QStringLiteral("Parametry eksportu:"), 1);
    // Module 6 exports from 3 to 6; the others export from themselves to 2.
    const int zrodlo = Modul == 6 ? 3 : Modul, cel2 = Modul == 6 ? 6 : 2;
    Raport.AddLine(QStringLiteral("Moduł źródłowy: %1").arg(ModuleName(TZoModule(zrodlo))), 2);
    Raport.AddLine(QStringLiteral("Moduł docelowy: %1").arg(ModuleName(TZoModule(cel2))), 2);
    Raport.AddLine(QStringLiteral("Nr firmy: \"%1\"").arg(Firma), 2);
    if (!PlikDocelowy.isEmpty()) Raport.AddLine(QStringLiteral("Plik docelowy: \"%1\"").arg(PlikDocelowy), 2);
    const QDateTime teraz = QDateTime::currentDateTime();
    Raport.AddLine(QStringLiteral("Data, godzina: %1, %2").arg(sys::formatDate(teraz.date()), sys::formatTime(teraz.time())), 2, 1);
    Raport.AddLine(QStringLiteral("Użytkownik: %1").arg(User), 2);
    Raport.AddLine(QStringLiteral(" "), 2);
    Raport.AddLine(QStringLiteral("Przebieg eksportu:"), 1);

    blad.clear();
    BeforeExport(blad);
    // The end of every run that got this far: the report shown, the progress gone.
    struct Koniec11
    {
        TEksport& e;
        ~Koniec11()
        {
            if (e.Param.GetRaportShow()) e.ShowRaport();
            e.Progress = {};
            e.ShowProgress(e.Progress);
        }
    } koniec11{*this};
    // This check stands after the guard above, so a reason given by BeforeExport still reaches the
    // user in the shown report, though the routine doesn't run.
    if (!blad.isEmpty()) {
        Raport.AddLine(blad, 2, 1);
        return false;
    }
    {
        // After the routine in every case: the summary (never in the saved file).
        struct Koniec10
        {
            TEksport& e;
            ~Koniec10()
            {
                QString podsumowanie;
                // An exception leaving a destructor would end the program, so a failure of
                // AfterExport is caught and its text becomes the summary.
                try {
                    e.AfterExport(podsumowanie);
                } catch (const std::exception& ex) {
                    podsumowanie = QString::fromUtf8(ex.what());
                }
                if (!podsumowanie.isEmpty()) e.Raport.AddLine(podsumowanie, 2, 1);
            }
        } koniec10{*this};
        Progress = {QString(), 0, 100, true};
        ShowProgress(Progress);
        // A routine set on this object takes precedence over the one registered for the module.
        const TModuleRoutine* routine = Routine ? &Routine : ModuleRoutine(Modul);
        if (routine) wynik = (*routine)(*this, SchemeId);
        if (Param.GetRaportSave() && ZapiszRaport) {
            // A report that can't be saved is only announced; the result of the export stays as it
            // was.
            try {
                ZapiszRaport(*this, Param.GetRaportFile());
            } catch (const std::exception&) {
                if (PokazBlad)
                    PokazBlad(QStringLiteral("UM_0402"),
                              QStringLiteral("Wystąpił błąd przy próbie zapisu raportu do pliku."));
            }
        }
    }
    return wynik;
}

// Puts off a step until the document with this number is saved. The number is trimmed here and in
// the functions below, so "12 " and "12" share one list, kept in order of arrival.
void TEksport::PoZapisie(const QString& NrDowodu, std::function<void()> Krok)
{
    poZapisie_[NrDowodu.trimmed()].append(std::move(Krok));
}

bool TEksport::WykonajPoZapisie(const QString& NrDowodu, QString& Blad)
{
    // The list is taken out before it runs, so no step runs twice, and a step that queues another
    // for the same number starts a new list.
    const QList<std::function<void()>> kroki = poZapisie_.take(NrDowodu.trimmed());
    bool ok = true;
    for (const auto& k : kroki) {
        // One failing step doesn't stop the rest: the messages are gathered in Blad, one to a
        // line, and the result becomes false.
        try {
            k();
        } catch (const std::exception& e) {
            ok = false;
            if (!Blad.isEmpty()) Blad += QLatin1Char('\n');
            Blad += QString::fromUtf8(e.what());
        }
    }
    return ok;
}

void TEksport::PorzucPoZapisie(const QString& NrDowodu)
{
    poZapisie_.remove(NrDowodu.trimmed());
}

void TEksport::PorzucPoZapisie()
{
    poZapisie_.clear();
}

void TEksport::CleanKonto(QString& Konto)
{
    Konto.replace(QLatin1Char('?'), QLatin1Char(' '));
    Konto = Konto.trimmed();
    if (Konto.isEmpty()) return;
    if (Konto.endsWith(QLatin1Char('-'))) Konto.chop(1);
    if (Konto.endsWith(QLatin1String("-0000"))) Konto.chop(5);
    // Takes out the first blank four-character segment with its leading dash: "201-    -5" becomes
    // "201-5".
    const int i = int(Konto.indexOf(QLatin1String("-    ")));
    if (i >= 0) Konto.remove(i, 5);
    // Removing a dash can uncover a blank, and trimming that can uncover another dash, so both are
    // repeated until the end is no blank. The empty checks end the loop when nothing remains.
    do {
        Konto = Konto.trimmed();
        if (Konto.isEmpty()) return;
        if (Konto.endsWith(QLatin1Char('-'))) Konto.chop(1);
        if (Konto.isEmpty()) return;
    } while (Konto.endsWith(QLatin1Char(' ')));
}

// The last segment of the cleaned prefix gives way to the analytic part: "201-1" with "0007" gives
// "201-0007". A prefix without a dash, such as "201", is kept whole and gets the same result.
QString TEksport::MakeKonto(const QString& Analityka, const QString& Prefix)
{
    QString prefix = Prefix;
    CleanKonto(prefix);
    if (prefix.isEmpty()) return {};
    const int i = int(prefix.lastIndexOf(QLatin1Char('-')));
    if (i < 0) return prefix + QLatin1Char('-') + Analityka.trimmed();
    return prefix.left(i + 1) + Analityka.trimmed();
}

// Fills the first run of each mark in the mask: @ with text, # with a number, % with Nip. An empty
// result means a needed value is missing or not numeric; a mask without marks comes back
// unchanged.
QString TEksport::FillMaska(const QString& Analityka, const QString& Nip, const QString& Maska)
{
    const int at = int(Maska.indexOf(QLatin1Char('@'))), hash = int(Maska.indexOf(QLatin1Char('#'))),
              pct = int(Maska.indexOf(QLatin1Char('%')));
    if (at < 0 && hash < 0 && pct < 0) return Maska;
    const QString analityka = Analityka.trimmed();
    if ((at >= 0 || hash >= 0) && analityka.isEmpty()) return {};
    if (pct >= 0 && Nip.trimmed().isEmpty()) return {};

    struct Zmiana
    {
        int pos, len;
        QString text;
    };
    QList<Zmiana> zmiany;
    auto run = [&](int from, QChar c) {
        int n = 0;
        while (from + n < Maska.size() && Maska.at(from + n) == c) ++n;
        return n;
    };
    const bool gwiazdkaAt = at > 0 && Maska.at(at - 1) == QLatin1Char('*');
    if (at >= 0) {
        const int n = run(at, QLatin1Char('@'));
        // A star before the run lifts the length limit and is replaced with it. For "ABCDE",
        // "201-@@@" gives "201-ABC" and "201-*@" gives "201-ABCDE".
        if (gwiazdkaAt) zmiany.append({at - 1, n + 1, analityka});
        else zmiany.append({at, n, analityka.left(n)});
    }
    if (hash >= 0) {
        const int n = run(hash, QLatin1Char('#'));
        bool ok = false;
        if (hash > 0 && Maska.at(hash - 1) == QLatin1Char('*')) {
            const qlonglong v = analityka.toLongLong(&ok);
            if (!ok) return {};
            zmiany.append({hash - 1, n + 1, QString::number(v)});
        } else {
            // The last n characters are taken and padded with zeros: under "####", "12" gives
            // "0012" and "123456" gives "3456". With a star the whole number is used without
            // leading zeros, so "0012" gives "12".
            const qlonglong v = analityka.right(n).toLongLong(&ok);
            if (!ok) return {};
            zmiany.append({hash, n, QStringLiteral("%1").arg(v, n, 10, QLatin1Char('0'))});
        }
    }
    if (pct >= 0) {
        // Nip goes in whole, however many percent signs there are. The flag tells later readers
        // that the account was built with it; this function never clears it.
        zmiany.append({pct, run(pct, QLatin1Char('%')), Nip});
        NipKonto = true;
    }
    // Positions are those of the mask as given: replaced from the right.
    std::sort(zmiany.begin(), zmiany.end(), [](const Zmiana& a, const Zmiana& b) { return a.pos > b.pos; });
    QString wynik = Maska;
    for (const Zmiana& z : zmiany)
        wynik.replace(z.pos, z.len, z.text);
    return wynik;
}

// Reads an amount from the sums row of kind 1 or 2; another kind gives 0. Symbols W and D add up
// three fixed columns, and any other symbol reads the single column named in Pole.
double TEksport::GetKwotaYW(int Rodzaj, const QString& Symbol, const QString& Pole) const
{
    if (Rodzaj != 1 && Rodzaj != 2) return 0;
    const QHash<QString, QVariant>& wiersz = Rodzaj == 1 ? SumyEtaty : SumyZlec;
    // Column names compared without regard to case, as the tables' readers do.
    auto kolumna = [&](const QString& name) -> QVariant {
        for (auto it = wiersz.constBegin(); it != wiersz.constEnd(); ++it)
            if (it.key().compare(name, Qt::CaseInsensitive) == 0) return it.value();
        // A missing column gives an invalid value, which counts as 0 in the sums.
        return {};
    };
    auto suma = [&](std::initializer_list<const char*> pola) {
        long double s = 0;
        for (const char* p : pola)
            s += kolumna(QString::fromLatin1(p)).toDouble();
        // The columns are added first and rounded once, so rounding differences don't pile up.
        return double(RoundToDecimals(2, s));
    };
    if (Symbol == QLatin1String("W"))
        return Rodzaj == 1 ? suma({"ZUSKwotaEmeryt_Pracownik", "ZUSKwotaRentowe_Pracownik", "ZUSKwotaChorob_Pracownik"})
                           : suma({"KwotaEmerPrac", "KwotaRentPrac", "KwotaChroPrac"});
    if (Symbol == QLatin1String("D"))
        return Rodzaj == 1 ? suma({"ZUSKwotaEmeryt_Pracodaw", "ZUSKwotaRentowe_Pracodaw", "ZUSKwotaWypadkow_Pracodaw"})
                           : suma({"KwotaEmerPracod", "KwotaRentPracod", "KwotaWypadPracod"});
    static const QRegularExpression nazwa(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    // Only a plain column name is looked up; an empty text or an expression gives 0.
    if (!nazwa.match(Pole).hasMatch()) return 0;
    return kolumna(Pole).toDouble();
}

// Returns -1 whenever no version can be read: no table, no row, a null, a text that isn't a whole
// number, or a database error. Callers therefore need no exception handling of their own.
int TEksport::GetWersjaDanych(db::Database& Dane)
{
    try {
        if (!db::tableExists(Dane, QStringLiteral("verinf"))) return -1;
        db::Statement st(Dane.connection(), QStringLiteral("select Wersja from verinf"));
        if (!st.step() || st.isNull(0)) return -1;
        bool ok = false;
        const int v = st.text(0).trimmed().toInt(&ok);
        return ok ? v : -1;
    } catch (const std::exception&) {
        return -1;
    }
}
